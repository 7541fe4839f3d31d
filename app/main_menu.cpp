/*
 * Builds the submenus and entries of a menu from a plan of flags and functions, and hands back
 * pointers to the entries the caller follows. Each entry, the page entries included, is made and
 * connected by the same helper.
 */
#include "app/main_menu.h"

#include <QMenu>

#include "app/ap_widget.h"

namespace {

// The menu owns the action and is the connection's context. run is copied into the lambda, so the
// plan need not outlive the build. An empty run is left unconnected, because calling it would
// throw std::bad_function_call.
QAction* add_entry(QMenu* menu, const char* text, const std::function<void()>& run) {
    QAction* action = menu->addAction(QString::fromLatin1(text));
    if (run) QObject::connect(action, &QAction::triggered, menu, [run] { run(); });
    return action;
}

}  // namespace

void build_main_menu(QMenu* menu, const tsMainMenuPlan& plan, tsMainMenuActions& actions) {
    // Pointers from an earlier build are cleared first, so an entry skipped below does not keep an
    // old one.
    actions = tsMainMenuActions();
    QMenu* first = menu->addMenu(plan.menu_is_view ? QStringLiteral("View") : QStringLiteral("File"));
    if (plan.menu_is_view && plan.add_view_items) plan.add_view_items(first);
    first->addSeparator();
    actions.about = add_entry(first, "About...", plan.about);
    if (plan.skin_choice_allowed) {
        first->addSeparator();
        actions.choose_skin = add_entry(first, "Choose Skin...", plan.choose_skin);
    }

    QMenu* hardware = menu->addMenu(QStringLiteral("Hardware"));
    actions.devices = add_entry(hardware, "Devices...", plan.devices);
    hardware->addSeparator();
    actions.online = add_entry(hardware, "On-Line Mode...", plan.online);
    // Checkable comes first, as setChecked has no effect without it. Setting the tick emits
    // toggled, not triggered, so plan.online does not run during the build.
    actions.online->setCheckable(true);
    actions.online->setChecked(plan.online_mode);
    actions.event_scheduler = add_entry(hardware, "Event Scheduler...", plan.event_scheduler);
    actions.login_password = add_entry(hardware, "Login Password...", plan.login_password);
    hardware->addSeparator();
    actions.version = add_entry(hardware, "Version...", plan.version);
    hardware->addSeparator();
    actions.update = add_entry(hardware, "Update...", plan.update);
    if (plan.front_panel_loader)
        actions.update_front_panel = add_entry(hardware, "Update Front Panel...", plan.update_front_panel);

    QMenu* presets = menu->addMenu(QStringLiteral("Presets"));
    actions.take = add_entry(presets, "Take...", plan.take);
    actions.save = add_entry(presets, "Save...", plan.save);
    actions.library = add_entry(presets, "Library...", plan.library);
}

void add_page_menu_items(QMenu* view, const std::function<void(int kind)>& show_group) {
    static const char* const names[] = {"Input", "Output", "ST Encoder", "Presets", "System", "Sound"};
    int kind = 0;
    for (const char* name : names) {
        const int k = kind++;
        // The position in names is the kind passed on: "Input" gives 0, "Presets" 3, "Sound" 5. An
        // empty show_group is handed on as an empty function, since a lambda around it would count
        // as set and throw when clicked.
        add_entry(
            view, name,
            show_group ? std::function<void()>([show_group, k] { show_group(k); }) : std::function<void()>());
    }
    view->addSeparator();
}
