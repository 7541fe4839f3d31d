// What the preset library needs of the program around it: the protocol object, the on-line state, the live
// slots, the preset table, the message boxes, the summary-changed announcement, the presets and favourites
// folders, the main configuration file and the tree icons.
#pragma once

#include <QString>
#include <functional>

class PSET_SUM_TABLE;
class QWidget;
class tcApIface;
class tcIniFile;
class tcLiveSettings;
class tcMessageBoxRunner;
struct tsTreeIcons;

// The main window fills one of these with its own objects; tests build their own. Every member may be
// empty: what it would serve is then treated as absent (no protocol object, off line, no live slot).
struct tsPresetContext {
    // The current protocol object, or null while there is none. Asked afresh at every use: the main
    // window makes and deletes it as the link comes and goes, also while a transfer waits.
    std::function<tcApIface*()> iface;
    // True while the main window exists and is on line (its link state 3) with a connected link.
    std::function<bool()> online;
    tcLiveSettings* live_settings = nullptr;
    PSET_SUM_TABLE* table = nullptr;
    // Who shows message boxes; null: the toolkit's own.
    tcMessageBoxRunner* boxes = nullptr;
    // The parent of those boxes; may be null.
    QWidget* box_parent = nullptr;
    // Emits the main window's sig_summary_changed.
    std::function<void()> summary_changed;
    // Absolute paths of the presets folder ("presets" in the data folder) and of the favourites root
    // ("favorites" in it). Empty: there is none, and nothing is read or written there.
    QString presets_dir;
    QString favorites_dir;
    // Holds the installed packages list (PRESETS packages); null: no package is installed or recorded.
    tcIniFile* main_ini = nullptr;
    // The tree icons made at start-up; null: tree items get no icon.
    const tsTreeIcons* icons = nullptr;

    tcApIface* current_iface() const { return iface ? iface() : nullptr; }
    bool is_online() const { return online && online(); }
};
