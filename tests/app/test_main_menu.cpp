// The context menu as a table: its menus and entries in order for each kind of window, which entries are
// offered, the on-line tick, and that each entry leads to its own action.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <map>

#include "app/ap_widget.h"
#include "app/main_menu.h"
#include "tests/app/main_menu_lines.h"

using namespace main_menu_test;

namespace {

// Finds an entry by its exact visible texts, dots included: first the top-level menu named top,
// then the entry inside it. Both are needed because "Presets" is a top-level menu and also a page
// entry under "View". Returns null when either text has no match.
QAction* entry(const QMenu& menu, const QString& top, const QString& text) {
    for (QAction* t : menu.actions())
        if (t->text() == top)
            for (QAction* a : t->menu()->actions())
                if (a->text() == text) return a;
    return nullptr;
}

}  // namespace

// The handlers in the plan stay empty here, since no entry is triggered; only the layout and the
// recorded action pointers are compared.
TEST(MainMenu, EntriesFollowTheKindOfWindowTheSkinChoiceAndTheLoader) {
    const QString pages = PAGE_LINES;
    const QString hardware = HARDWARE_LINE;
    const QString presets = PRESETS_LINE;
    // Each expected string is one top-level menu: its title, then its entries joined by "|", with
    // "-" for a separator.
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
        tsMainMenuPlan plan;
        plan.menu_is_view = c.view;
        // Set for the "File" row too, whose expected line holds no pages: the callback may only
        // take effect when menu_is_view is true.
        plan.add_view_items = [](QMenu* view) { add_page_menu_items(view, nullptr); };
        plan.skin_choice_allowed = c.skin;
        plan.front_panel_loader = c.loader;
        tsMainMenuActions actions;
        build_main_menu(&menu, plan, actions);
        EXPECT_EQ(menu_lines(menu), c.expected) << c.view << c.skin << c.loader;
        // An entry that is not offered leaves its pointer null, so code using these two actions
        // has to allow for that.
        EXPECT_EQ(actions.choose_skin != nullptr, c.skin);
        EXPECT_EQ(actions.update_front_panel != nullptr, c.loader);
        for (QAction* top : menu.actions())
            for (QAction* a : top->menu()->actions()) {
                EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
                EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
                // The on-line entry is the one that carries a tick; separators pass through this
                // loop as well and must not be checkable.
                EXPECT_EQ(a->isCheckable(), a == actions.online) << a->text().toStdString();
            }
    }
}

TEST(MainMenu, EachEntryRunsItsOwnActionAndTheOnLineEntryShowsTheMode) {
    std::map<QString, int> runs;
    // The lambda keeps a reference to runs and the bare name pointer, which is fine for the string
    // literals of the table below. The key is the entry's own text.
    auto counter = [&runs](const char* name) { return [&runs, name] { ++runs[QString::fromLatin1(name)]; }; };
    std::vector<int> pages_shown;
    tsMainMenuPlan plan;
    plan.menu_is_view = true;
    plan.add_view_items = [&](QMenu* view) {
        add_page_menu_items(view, [&](int kind) { pages_shown.push_back(kind); });
    };
    // skin_choice_allowed is not set in this test, yet the table expects "Choose Skin...", so the
    // test relies on that field being true by default.
    plan.front_panel_loader = true;
    plan.online_mode = true;
    using tdRun = std::function<void()> tsMainMenuPlan::*;
    using tdRecorded = QAction* tsMainMenuActions::*;
    // Member pointers tie each visible text to the plan's handler and to the action the builder
    // records, so a swapped pair fails on its own row.
    const struct {
        const char* top;
        const char* text;
        tdRun run;
        tdRecorded recorded;
    } rows[] = {
        {"View", "About...", &tsMainMenuPlan::about, &tsMainMenuActions::about},
        {"View", "Choose Skin...", &tsMainMenuPlan::choose_skin, &tsMainMenuActions::choose_skin},
        {"Hardware", "Devices...", &tsMainMenuPlan::devices, &tsMainMenuActions::devices},
        {"Hardware", "On-Line Mode...", &tsMainMenuPlan::online, &tsMainMenuActions::online},
        {"Hardware", "Event Scheduler...", &tsMainMenuPlan::event_scheduler,
         &tsMainMenuActions::event_scheduler},
        {"Hardware", "Login Password...", &tsMainMenuPlan::login_password,
         &tsMainMenuActions::login_password},
        {"Hardware", "Version...", &tsMainMenuPlan::version, &tsMainMenuActions::version},
        {"Hardware", "Update...", &tsMainMenuPlan::update, &tsMainMenuActions::update},
        {"Hardware", "Update Front Panel...", &tsMainMenuPlan::update_front_panel,
         &tsMainMenuActions::update_front_panel},
        {"Presets", "Take...", &tsMainMenuPlan::take, &tsMainMenuActions::take},
        {"Presets", "Save...", &tsMainMenuPlan::save, &tsMainMenuActions::save},
        {"Presets", "Library...", &tsMainMenuPlan::library, &tsMainMenuActions::library},
    };
    for (const auto& r : rows) plan.*(r.run) = counter(r.text);
    QMenu menu;
    tsMainMenuActions actions;
    build_main_menu(&menu, plan, actions);
    // Checked before the loop below, because triggering a checkable action flips its tick.
    EXPECT_TRUE(actions.online->isChecked());

    for (const auto& r : rows) {
        const QString text = QString::fromLatin1(r.text);
        QAction* a = entry(menu, QString::fromLatin1(r.top), text);
        ASSERT_NE(a, nullptr) << r.text;
        EXPECT_EQ(a, actions.*(r.recorded)) << r.text;
        // Comparing the whole map also catches a wrong or second handler: after "About...",
        // triggering "Choose Skin..." must give exactly one run of each.
        const std::map<QString, int> before = runs;
        a->trigger();
        std::map<QString, int> expected = before;
        ++expected[text];
        EXPECT_EQ(runs, expected) << r.text << " runs its own action only";
    }
    for (const char* page : {"Input", "Output", "ST Encoder", "Presets", "System", "Sound"})
        entry(menu, QStringLiteral("View"), QString::fromLatin1(page))->trigger();
    // The kinds are the pages' positions in the menu, "Input" 0 up to "Sound" 5, and each trigger
    // reports once.
    EXPECT_EQ(pages_shown, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}
