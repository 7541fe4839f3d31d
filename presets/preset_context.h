// What the preset library needs of the program around it: the protocol object, the on-line state, the live
// slots, the preset table, the message boxes and the summary-changed announcement.
#pragma once

#include <functional>

class PSET_SUM_TABLE;
class QWidget;
class tcApIface;
class tcLiveSettings;
class tcMessageBoxRunner;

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

    tcApIface* current_iface() const { return iface ? iface() : nullptr; }
    bool is_online() const { return online && online(); }
};
