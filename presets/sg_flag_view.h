// The "SG Flag View": a list of presets with the settings-map version each one carries, coloured by kind.
#pragma once

#include <QList>
#include <QRgb>
#include <QString>
#include <cstdint>

#include "presets/preset_context.h"

class QDialog;
class QWidget;

struct SG_FLAG_ENTRY {
    QString text;          // the preset as the list shows it
    uint16_t map_version;  // PSET_SUM::map_version
};

// Text colour of a map version: legacy 0xFFC00000, GUI Pro Tweeked 0xFFC00080, factory 0xFF0000C0, a
// settings map (1 to 4095) 0xFFC08000, anything else black.
QRgb sg_flag_colour(uint16_t map_version);

// The dialog with its list filled, not yet shown; the caller owns it.
QDialog* make_sg_flag_view(const tsPresetContext& context, QWidget* parent,
                           const QList<SG_FLAG_ENTRY>& entries);

// Runs the view modally (through the context's dialog runner) and returns when the user closed it.
void show_sg_flag_view(const tsPresetContext& context, QWidget* parent, const QList<SG_FLAG_ENTRY>& entries);
