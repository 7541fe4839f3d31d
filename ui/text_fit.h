// Fitting drawn text to the room it has: the same font made smaller until the texts fit their box.
#pragma once

#include <QFont>
#include <QSizeF>
#include <QStringList>

class QPaintDevice;

// font_to_fit goes no smaller: smaller text can no longer be read at a glance.
constexpr int SMALLEST_FITTED_PIXEL_SIZE = 6;

// The font itself when every text fits the box as drawn on the device (its advance no wider than the box,
// its line no taller); otherwise the font at the largest pixel size at which they all fit, and at the
// smallest fitted size when even that is too large. A null device measures as the screen does.
QFont font_to_fit(const QFont& font, const QStringList& texts, const QSizeF& box, const QPaintDevice* device);
