// What the model's bench and its control pages use of the program around them: the live slots, the
// device-wide settings, the main configuration, the settings map, the message-box and dialog seams and
// the main window's narrow interface. The main window fills one; tests build their own.
#pragma once

class tcControlPageHost;
class tcDialogRunner;
class tcGlobals;
class tcIniFile;
class tcLiveSettings;
class tcMessageBoxRunner;
class tcSgMaps;

// Every member may be null: what it would serve is then treated as absent (a page reads and writes no
// value there, shows no box of its own making through a runner it lacks but the toolkit's).
struct tsControlPageContext {
    tcLiveSettings* live_settings = nullptr;
    tcGlobals* globals = nullptr;
    // [OPTIONS] CONTROL (the last shown page), ONLINE, and the [FACTORY] switches.
    tcIniFile* main_ini = nullptr;
    // The tweak tables of the Sound page and the map version of the restricted-preset check.
    tcSgMaps* sg_maps = nullptr;
    // Who shows message boxes and runs the objects' edit dialogs; null: the toolkit's own.
    tcMessageBoxRunner* boxes = nullptr;
    tcDialogRunner* dialogs = nullptr;
    tcControlPageHost* host = nullptr;
};
