// Preset packages dropped into the "autoload" folder of the presets folder are installed at start-up.
#pragma once

#include <QStringList>

#include "presets/preset_context.h"

class QWidget;

struct tsPackageAutoload {
    QStringList installed;  // file names of the packages installed (and deleted)
    QStringList failed;     // file names of the packages that could not be installed
};

// Makes the "autoload" folder when missing and installs its "*.pkg" files in name order. A package is
// deleted only once it installed. One that could not be installed is reported in an "Error" box ("Unable to
// install preset package") and renamed with ".failed" added, so it is kept for the user but not tried again
// at the next start.
tsPackageAutoload autoload_preset_packages(const tsPresetContext& context, QWidget* parent);
