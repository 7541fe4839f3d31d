// What the preset library needs of the program around it: the protocol object, the on-line state, the live
// slots and the device-wide settings, the preset table, the main window's record of the live preset and its
// announcements, the message, dialog, print, file and drag seams, the preset grabber and pusher, the presets
// and favourites folders, the main configuration file and the tree icons.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "core/link/read_state.h"

class PSET_SUM_TABLE;
class QObject;
class QWidget;
class tcApIface;
class tcDialogRunner;
class tcDragRunner;
class tcFileDialogRunner;
class tcGlobals;
class tcIniFile;
class tcLiveSettings;
class tcMessageBoxRunner;
class tcPresetGrabber;
class tcPresetPusher;
class tcPrintDialogRunner;
struct PSET_SUM;
struct tsTreeIcons;

// The main window fills one of these with its own objects; tests build their own. Every member may be
// empty: what it would serve is then treated as absent (no protocol object, off line, no live slot).
struct tsPresetContext {
    // The current protocol object, or null while there is none. Asked afresh at every use: the main
    // window makes and deletes it as the link comes and goes, also while a transfer waits.
    std::function<tcApIface*()> iface;
    // True while the main window exists and is on line (its link state 3) with a connected link.
    std::function<bool()> online;
    // True while the on-line mode is on and the link is up but its login not answered yet: refusals say
    // that rather than that the program is off line. Empty: never.
    std::function<bool()> login_unanswered;
    tcLiveSettings* live_settings = nullptr;
    // The device-wide settings: S_FOLLOW decides what a take brings along (null: clear), and the
    // factory view lists them.
    tcGlobals* globals = nullptr;
    PSET_SUM_TABLE* table = nullptr;
    // What has been read from the processor on this link: the preset table slot by slot, the live preset
    // and the device-wide settings are shown, compared, stored or sent only once read, and only while on
    // line. Null: nothing is.
    const tcReadState* read_state = nullptr;
    // Who shows message boxes; null: the toolkit's own.
    tcMessageBoxRunner* boxes = nullptr;
    // The parent of those boxes; may be null.
    QWidget* box_parent = nullptr;
    // Who runs modal dialogs, and who asks for a printer; null: the toolkit's own.
    tcDialogRunner* dialogs = nullptr;
    tcPrintDialogRunner* printers = nullptr;
    // Who asks for files (preset packages) and who runs a drag; null: the toolkit's own.
    tcFileDialogRunner* file_dialogs = nullptr;
    tcDragRunner* drags = nullptr;
    // The program's one preset grabber and pusher, made at start-up; null: no preset can be read from or
    // written to the processor.
    tcPresetGrabber* grabber = nullptr;
    tcPresetPusher* pusher = nullptr;
    // Emits the main window's sig_summary_changed.
    std::function<void()> summary_changed;
    // The main window's update_settings_info: a new summary record for a live slot, which it stores and
    // checks. Empty: the record is not kept anywhere.
    std::function<void(uint16_t slot, const PSET_SUM& record)> update_settings_info;
    // The main window as the sender of its announcements: sig_summary_changed() (the processor's preset
    // table changed; emitted on the link thread) and sig_ptree_change() (the favourites changed). Views
    // that follow them connect queued; a sender without one of the two just lacks that announcement.
    QObject* announcer = nullptr;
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
    bool is_read(tcReadKind kind) const { return read_state && read_state->is_read(kind); }
    // One device-wide setting, one live value or one preset slot.
    bool is_read(tcReadKind kind, uint16_t item) const {
        return read_state && read_state->is_read(kind, item);
    }
};
