// The main window's context menu: its three menus and their entries in order, each entry leading to one
// action of the window. No entry has a keyboard shortcut.
#pragma once

#include <QString>
#include <functional>

class QAction;
class QMenu;
struct tsMainMenuActions;

// What the menu is made of and what each entry does; an empty function leaves its entry doing nothing.
struct tsMainMenuPlan {
    // true: the first menu is "View" and starts with the page entries add_view_items makes, then a
    // separator; false: it is "File" and starts with the separator.
    bool menu_is_view = false;
    std::function<void(QMenu*)> add_view_items;
    // "Choose Skin..." is offered only when the skin may be chosen.
    bool skin_choice_allowed = true;
    // "Update Front Panel..." is offered only when the loader was found at start-up.
    bool front_panel_loader = false;
    // The tick of "On-Line Mode...".
    bool online_mode = false;

    std::function<void()> about;
    std::function<void()> choose_skin;
    std::function<void()> devices;
    std::function<void()> online;
    std::function<void()> event_scheduler;
    std::function<void()> login_password;
    std::function<void()> version;
    std::function<void()> update;
    std::function<void()> update_front_panel;
    std::function<void()> take;
    std::function<void()> save;
    std::function<void()> library;
};

// Fills the empty menu with "View"/"File", "Hardware" and "Presets" and records the entries the window
// follows in actions (null for an entry not offered). The entries' triggers are connected to the plan's
// functions in the menu's own context, so they end with the menu.
void build_main_menu(QMenu* menu, const tsMainMenuPlan& plan, tsMainMenuActions& actions);

// The page entries of the model's "View" menu: "Input", "Output", "ST Encoder", "Presets", "System",
// "Sound", each showing the page of its kind 0 to 5.
void add_page_menu_items(QMenu* view, const std::function<void(int kind)>& show_group);
