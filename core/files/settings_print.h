// The printed report of one preset's values, optionally with the device-wide settings and the
// hidden parameters (factory view).
#pragma once

#include "core/base/tc_string.h"

class QWidget;
class tcGlobals;
class tcIniFile;
class tcPrintDialogRunner;
class tcSettings;

// Product text at the head of every page of the report.
extern const char* const SETTINGS_REPORT_PRODUCT;  // "Pellmaston KR770HD Mavo"

// Where the report finds what it does not get from the preset.
struct tsSettingsReportSources {
    const tcIniFile* main_ini = nullptr;    // its FACTORY MAVO switch turns on the factory view
    const tcGlobals* globals = nullptr;     // listed first in the factory view; none leaves them out
    tcPrintDialogRunner* runner = nullptr;  // asks for the printer; none means the system dialog
};

// The report's lines. The ordinary view lists every parameter but the Secret ones, numbered from 1
// without gaps; the factory view lists the device-wide settings (when given) and every parameter
// with its range, default and flags. Password checksums are never printed.
tcStringArray settings_report_lines(const tcSettings& settings, bool factory_view, const tcGlobals* globals);

// Prints the report under the page title. 0 when printed, -1 when the dialog was cancelled or the
// printer did not start.
int settings_print(QWidget* parent, const tcSettings& settings, const tcString& title,
                   const tsSettingsReportSources& sources = tsSettingsReportSources());
