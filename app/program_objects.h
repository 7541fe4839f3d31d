// The program-wide objects the main window makes at start-up and frees at shut-down, in the order they are
// made, and the folders they live in. Other windows get what they use of them through their contexts.
#pragma once

#include <QString>
#include <memory>

#include "ui/tree_icons.h"

class GLOBALS;
class GLOBALS_FLAGS;
class METERIFACE;
class PSET_SUM_TABLE;
class tcDeviceList;
class tcIniFile;
class tcLiveSettings;
class tcLiveSettingsDirty;
class tcPresetGrabber;
class tcPresetPusher;
class tcQSaveAB;
class tcSgMaps;

// Absolute paths; empty until the start-up made them.
struct tsProgramDirs {
    QString app;        // the working folder at start-up
    QString data;       // <documents>/Pellmaston/<data name>
    QString maps;       // "maps" in the data folder: the device files
    QString presets;    // "presets" in the data folder
    QString favorites;  // "favorites" in the presets folder
    QString skins;      // "fl_skins" in the working folder
};

// A null member was not made yet, or was freed at shut-down.
struct tcProgramObjects {
    tcProgramObjects();
    // Frees what is left in the reverse order of making.
    ~tcProgramObjects();
    tcProgramObjects(const tcProgramObjects&) = delete;
    tcProgramObjects& operator=(const tcProgramObjects&) = delete;

    tsProgramDirs dirs;
    QString data_name;  // "KR770HD" unless the command line names another

    // "kr770xmavo.ini", "kr770xmavo_analysis.ini", "kr770xmavo_analysis_cfg.ini" of the data folder.
    std::unique_ptr<tcIniFile> main_ini;
    std::unique_ptr<tcIniFile> analysis_ini;
    std::unique_ptr<tcIniFile> cfg_ini;
    tsTreeIcons icons;

    std::unique_ptr<tcPresetGrabber> grabber;
    std::unique_ptr<tcPresetPusher> pusher;
    // Change flags of the live settings and the device-wide settings, toward the processor (map) and
    // toward the windows (gui).
    std::unique_ptr<tcLiveSettingsDirty> map_settings_dirty;
    std::unique_ptr<tcLiveSettingsDirty> gui_settings_dirty;
    std::unique_ptr<GLOBALS_FLAGS> map_globals_dirty;
    std::unique_ptr<GLOBALS_FLAGS> gui_globals_dirty;
    std::unique_ptr<GLOBALS> globals;
    std::unique_ptr<tcLiveSettings> live_settings;
    std::unique_ptr<tcQSaveAB> qsave_ab;
    std::unique_ptr<METERIFACE> meter_iface;
    std::unique_ptr<tcDeviceList> device_list;
    std::unique_ptr<PSET_SUM_TABLE> pset_sum_table;
    std::unique_ptr<tcSgMaps> sg_maps;
};
