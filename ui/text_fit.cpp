/*
 * Shrinks a font until a set of texts fits a box. Each candidate is measured anew, going down one
 * pixel at a time, so the first fit found is the largest.
 */
#include "ui/text_fit.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>
#include <cmath>

namespace {

QFontMetricsF metrics(const QFont& font, const QPaintDevice* device) {
    return device ? QFontMetricsF(font, device) : QFontMetricsF(font);
}

bool fits(const QFont& font, const QStringList& texts, const QSizeF& box, const QPaintDevice* device) {
    const QFontMetricsF fm = metrics(font, device);
    if (fm.height() > box.height()) return false;
    for (const QString& text : texts)
        if (fm.horizontalAdvance(text) > box.width()) return false;
    return true;
}

// The font's size in the device's pixels.
double pixel_size(const QFont& font, const QPaintDevice* device) {
    // A font set in points answers -1 here and is converted: 12 points at 96 dpi give 16 pixels.
    if (font.pixelSize() > 0) return font.pixelSize();
    double dpi = 96.0;
    if (device)
        dpi = device->logicalDpiY();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInchY();
    return font.pointSizeF() * dpi / 72.0;
}

}  // namespace

QFont font_to_fit(const QFont& font, const QStringList& texts, const QSizeF& box,
                  const QPaintDevice* device) {
    if (fits(font, texts, box, device)) return font;
    QFont smaller = font;
    // The largest whole pixel size below the font's own.
    int size = static_cast<int>(std::ceil(pixel_size(font, device))) - 1;
    // Rounding up and taking one off stays below the font's own size: 13.3 gives 13, and 13 gives
    // 12. A font of 6 pixels or less is returned unchanged, never enlarged.
    if (size < SMALLEST_FITTED_PIXEL_SIZE) return font;
    for (; size > SMALLEST_FITTED_PIXEL_SIZE; --size) {
        smaller.setPixelSize(size);
        if (fits(smaller, texts, box, device)) return smaller;
    }
    smaller.setPixelSize(SMALLEST_FITTED_PIXEL_SIZE);
    return smaller;
}
