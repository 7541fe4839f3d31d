// What a meter panel needs from the window that holds it: the analysis configuration file and the seams for
// its settings dialog and error boxes.
#pragma once

class tcDialogRunner;
class tcIniFile;
class tcMessageBoxRunner;

// Every member may be null: without a file the panel keeps its defaults and stores nothing, without runners
// it uses the toolkit's own dialogs and boxes.
struct tsMetersContext {
    tcIniFile* cfg_ini = nullptr;  // "kr770xmavo_analysis_cfg.ini"
    tcDialogRunner* dialogs = nullptr;
    tcMessageBoxRunner* boxes = nullptr;
};
