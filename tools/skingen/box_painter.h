// Draws the panel background and the decoration boxes of the pages. A box carries the recessed wells of
// the displays, combos and regions that lie in it, taken from the object list.
#pragma once

#include <QImage>

#include "tools/skingen/skin_objects.h"

// The panel behind every page ("BKGRND").
QImage paint_background();

// The image of one decoration frame of the object list, sized to its rectangle.
QImage paint_box(const tsSkinObject& frame);
