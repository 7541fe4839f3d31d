// The context menu as a table: its menus and entries in order for each kind of window, which entries are
// offered, the on-line tick, and that each entry leads to its own action.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <map>

#include "app/ap_widget.h"
#include "app/main_menu.h"

namespace {

// A menu as text: "Menu: entry|entry|-|entry"; "-" a separator.
QStringList menu_lines(const QMenu& menu) {
    QStringList lines;
    for (QAction* top : menu.actions()) {
        QStringList entries;
        for (QAction* a : top->menu()->actions())
            entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
        lines << top->text() + QStringLiteral(": ") + entries.join(QLatin1Char('|'));
    }
    return lines;
}

QAction* entry(const QMenu& menu, const QString& top, const QString& text) {
    for (QAction* t : menu.actions())
        if (t->text() == top)
            for (QAction* a : t->menu()->actions())
                if (a->text() == text) return a;
    return nullptr;
}

}  // namespace

TEST(MainMenu, EntriesFollowTheKindOfWindowTheSkinChoiceAndTheLoader) {
    const QString pages = QStringLiteral("Input|Output|ST Encoder|Presets|System|Sound|-|");
    const QString hardware = QStringLiteral(
        "Hardware: Devices...|-|On-Line Mode...|Event Scheduler...|Login Password...|-|Version...|-|"
        "Update...");
    const QString presets = QStringLiteral("Presets: Take...|Save...|Library...");
    const struct {
        bool view, skin, loader;
        QStringList expected;
    } cases[] = {
        {false, true, false, {QStringLiteral("File: -|About...|-|Choose Skin..."), hardware, presets}},
        {true,
         false,
         false,
         {QStringLiteral("View: ") + pages + QStringLiteral("-|About..."), hardware, presets}},
        {true,
         true,
         true,
         {QStringLiteral("View: ") + pages + QStringLiteral("-|About...|-|Choose Skin..."),
          hardware + QStringLiteral("|Update Front Panel..."), presets}},
    };
    for (const auto& c : cases) {
        QMenu menu;
        tsMainMenuSpec spec;
        spec.menu_is_view = c.view;
        spec.add_view_items = [](QMenu* view) { add_page_menu_items(view, nullptr); };
        spec.skin_choice_allowed = c.skin;
        spec.front_panel_loader = c.loader;
        tsMainMenuActions actions;
        build_main_menu(&menu, spec, actions);
        EXPECT_EQ(menu_lines(menu), c.expected) << c.view << c.skin << c.loader;
        EXPECT_EQ(actions.choose_skin != nullptr, c.skin);
        EXPECT_EQ(actions.update_front_panel != nullptr, c.loader);
        for (QAction* top : menu.actions())
            for (QAction* a : top->menu()->actions()) {
                EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
                EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
                EXPECT_EQ(a->isCheckable(), a == actions.online) << a->text().toStdString();
            }
    }
}

TEST(MainMenu, EachEntryRunsItsOwnActionAndTheOnLineEntryShowsTheMode) {
    std::map<QString, int> runs;
    auto counter = [&runs](const char* name) { return [&runs, name] { ++runs[QString::fromLatin1(name)]; }; };
    std::vector<int> pages_shown;
    tsMainMenuSpec spec;
    spec.menu_is_view = true;
    spec.add_view_items = [&](QMenu* view) {
        add_page_menu_items(view, [&](int kind) { pages_shown.push_back(kind); });
    };
    spec.front_panel_loader = true;
    spec.online_mode = true;
    spec.about = counter("About...");
    spec.choose_skin = counter("Choose Skin...");
    spec.devices = counter("Devices...");
    spec.online = counter("On-Line Mode...");
    spec.event_scheduler = counter("Event Scheduler...");
    spec.login_password = counter("Login Password...");
    spec.version = counter("Version...");
    spec.update = counter("Update...");
    spec.update_front_panel = counter("Update Front Panel...");
    spec.take = counter("Take...");
    spec.save = counter("Save...");
    spec.library = counter("Library...");
    QMenu menu;
    tsMainMenuActions actions;
    build_main_menu(&menu, spec, actions);
    EXPECT_TRUE(actions.online->isChecked());

    const struct {
        const char* top;
        const char* text;
        QAction* recorded;
    } rows[] = {
        {"View", "About...", actions.about},
        {"View", "Choose Skin...", actions.choose_skin},
        {"Hardware", "Devices...", actions.devices},
        {"Hardware", "On-Line Mode...", actions.online},
        {"Hardware", "Event Scheduler...", actions.event_scheduler},
        {"Hardware", "Login Password...", actions.login_password},
        {"Hardware", "Version...", actions.version},
        {"Hardware", "Update...", actions.update},
        {"Hardware", "Update Front Panel...", actions.update_front_panel},
        {"Presets", "Take...", actions.take},
        {"Presets", "Save...", actions.save},
        {"Presets", "Library...", actions.library},
    };
    for (const auto& r : rows) {
        const QString text = QString::fromLatin1(r.text);
        QAction* a = entry(menu, QString::fromLatin1(r.top), text);
        ASSERT_NE(a, nullptr) << r.text;
        EXPECT_EQ(a, r.recorded) << r.text;
        const std::map<QString, int> before = runs;
        a->trigger();
        std::map<QString, int> expected = before;
        ++expected[text];
        EXPECT_EQ(runs, expected) << r.text << " runs its own action only";
    }
    for (const char* page : {"Input", "Output", "ST Encoder", "Presets", "System", "Sound"})
        entry(menu, QStringLiteral("View"), QString::fromLatin1(page))->trigger();
    EXPECT_EQ(pages_shown, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}
