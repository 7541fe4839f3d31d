// Colour gradients of the analysis views: the text form "position,RRGGBB;..." and filling a picture with
// one, and the six-digit colour texts of the configuration file.
#pragma once

#include <QGradientStops>
#include <QRgb>
#include <QString>
#include <vector>

class QPaintDevice;

// The gradient every view but the L-Clip view starts with: purple at the bottom through blue, green and
// yellow to red at the top.
extern const char* const SHARED_DEFAULT_GRADIENT;

// Directions of fill_gradient: where position 0 lies and where position 1.
enum : int {
    GRADIENT_BOTTOM_TO_TOP = 0,  // also any unknown number
    GRADIENT_TOP_TO_BOTTOM = 1,
    GRADIENT_RIGHT_TO_LEFT = 2,
    GRADIENT_LEFT_TO_RIGHT = 3,
};

struct tsGradientStop {
    double position;  // 0 .. 1
    QRgb colour;      // alpha always 255
};

// The stops of a gradient text, in text order. Pieces are split at ";" (empty pieces kept and skipped),
// each must be exactly "position,colour": the position a decimal number read in the C locale whatever the
// user's, the colour hexadecimal digits read as far as they go. A piece of any other form, or whose
// position is not a finite number from 0 to 1, is skipped.
std::vector<tsGradientStop> parse_gradient_stops(const QString& text);

// The stops a fill uses: for an empty text five built-in ones (dark blue, blue, green, yellow, red); for a
// text without one usable stop black at 0 and white at 1; otherwise the parsed stops ordered by position,
// a later stop at the same position replacing the earlier one.
QGradientStops gradient_stops(const QString& text);

// Fills the whole device with the gradient along the direction, without a pen.
void fill_gradient(QPaintDevice& device, const QString& text, int direction);

// A colour text as stored: its leading hexadecimal number (strtoul, base 16), 0 when there is none; the low
// 24 bits as red, green, blue, full opacity.
QRgb parse_rgb_text(const QString& text);
// A colour as six upper-case hexadecimal digits.
QString rgb_text(QRgb colour);
