// What the model's bench and its control pages use of the program around them: the live slots, the
// device-wide settings, the main configuration, the settings map, the message-box and dialog seams, the
// quick-save pair and the preset library's context for the Presets page, and the main window's narrow
// interface. The main window fills one; tests build their own.
#pragma once

#include <functional>

class tcControlPageHost;
class tcDialogRunner;
class tcGlobals;
class tcIniFile;
class tcLiveSettings;
class tcMessageBoxRunner;
class tcQSaveAB;
class tcReadState;
class tcSgMaps;
struct tsPresetContext;

// Every member may be null or empty: what it would serve is then treated as absent (a page reads and writes
// no value there, shows no box of its own making through a runner it lacks but the toolkit's).
struct tsControlPageContext {
    tcLiveSettings* live_settings = nullptr;
    tcGlobals* globals = nullptr;
    // What has been read from the processor on this link: the Sound page tweaks, and the quick-save pair
    // keeps, the live preset only once it is. Null: nothing is read.
    const tcReadState* read_state = nullptr;
    // True while the program is on line with the processor: what is read counts only then. Empty: never.
    std::function<bool()> online;
    // True while the on-line mode is on and the link is up but its login not answered yet: a refusal says
    // that rather than that the program is off line. Empty: never.
    std::function<bool()> login_unanswered;
    // [OPTIONS] CONTROL (the last shown page), ONLINE, and the [FACTORY] switches.
    tcIniFile* main_ini = nullptr;
    // The tweak tables of the Sound page and the map version of the restricted-preset check.
    tcSgMaps* sg_maps = nullptr;
    // Who shows message boxes and runs the objects' edit dialogs; null: the toolkit's own.
    tcMessageBoxRunner* boxes = nullptr;
    tcDialogRunner* dialogs = nullptr;
    tcControlPageHost* host = nullptr;
    // The quick-save pair behind the Presets page's A, B and copy buttons; null: they do nothing.
    tcQSaveAB* qsave_ab = nullptr;
    // What the Presets page's preset tree lists and takes presets through (the tree keeps a copy, so
    // the pointer is read only while the page is made); null: the page has no tree.
    const tsPresetContext* presets = nullptr;
};
