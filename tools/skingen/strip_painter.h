// Draws the control strips of the default skin: knobs, the LED ring, buttons, check boxes, radio items,
// lamps, combo arrows, the slider rail and thumb. Everything is drawn anti-aliased from shapes and gradients.
#pragma once

#include <QImage>

#include "tools/skingen/skin_images.h"

// The whole strip, sections side by side; a transparent picture for a recipe that is not a strip.
QImage paint_strip(const tsSkinImage& image);
