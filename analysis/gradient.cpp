/*
 * Converts gradient and colour texts into colours and paints gradients onto a device. A fill picks
 * its start and end points from the direction, then takes its stops from gradient_stops, which
 * parses the text or falls back to fixed colours. Malformed pieces are dropped one by one, so a
 * damaged text still yields a gradient.
 */
#include "analysis/gradient.h"

#include <QColor>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QStringList>
#include <cmath>
#include <cstdlib>

#include "core/base/locale_free.h"

const char* const SHARED_DEFAULT_GRADIENT =
    "0.00,660099;0.10,330099;0.20,0033CC;0.30,009999;0.40,00CC00;0.50,99FF00;0.60,FFFF00;0.70,FFCC00;"
    "0.80,FF9900;0.90,FF6600;1.00,FF0000";

QRgb parse_rgb_text(const QString& text) {
    // strtoul reads blanks, a sign, "0x" and the hexadecimal digits as far as they go; its result is not
    // touched by the numeric locale.
    const QByteArray bytes = text.toLatin1();
    const unsigned long value = std::strtoul(bytes.constData(), nullptr, 16);
    // The mask keeps the last six digits of a longer number, so "1FF0000" gives red, and a text
    // without digits gives opaque black.
    return 0xFF000000u | static_cast<QRgb>(value & 0xFFFFFFu);
}

QString rgb_text(QRgb colour) { return QString::asprintf("%06X", static_cast<unsigned>(colour & 0xFFFFFFu)); }

std::vector<tsGradientStop> parse_gradient_stops(const QString& text) {
    std::vector<tsGradientStop> stops;
    if (text.isEmpty()) return stops;
    const QStringList pieces = text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    for (const QString& piece : pieces) {
        const QStringList parts = piece.split(QLatin1Char(','), Qt::KeepEmptyParts);
        // A trailing ";" leaves an empty piece, which splits into one part and is dropped here.
        if (parts.size() != 2) continue;
        const double position = c_locale_strtod(parts[0].toLatin1().constData());
        // A position the toolkit would refuse, or order by chance (NaN), is no stop.
        if (!std::isfinite(position) || position < 0.0 || position > 1.0) continue;
        stops.push_back({position, parse_rgb_text(parts[1])});
    }
    return stops;
}

QGradientStops gradient_stops(const QString& text) {
    QLinearGradient gradient;
    if (text.isEmpty()) {
        gradient.setColorAt(0.0, QColor::fromRgb(0xFF000040));
        gradient.setColorAt(0.1, QColor::fromRgb(0xFF0000FF));
        gradient.setColorAt(0.5, QColor::fromRgb(0xFF00FF00));
        gradient.setColorAt(0.75, QColor::fromRgb(0xFFFFFF00));
        gradient.setColorAt(1.0, QColor::fromRgb(0xFFFF0000));
        return gradient.stops();
    }
    const std::vector<tsGradientStop> stops = parse_gradient_stops(text);
    // Reached when the text is not empty but no piece survived parsing, which keeps this case
    // distinct from the built-in colours above.
    if (stops.empty()) {
        gradient.setColorAt(0.0, Qt::black);
        gradient.setColorAt(1.0, Qt::white);
        return gradient.stops();
    }
    // The toolkit keeps its stops ordered and lets a later one at the same position replace the earlier.
    for (const tsGradientStop& stop : stops) gradient.setColorAt(stop.position, QColor::fromRgb(stop.colour));
    return gradient.stops();
}

void fill_gradient(QPaintDevice& device, const QString& text, int direction) {
    const qreal w = device.width();
    const qreal h = device.height();
    if (w <= 0 || h <= 0) return;
    QLinearGradient gradient;
    switch (direction) {
        case GRADIENT_TOP_TO_BOTTOM:
            gradient.setStart(0, 0);
            gradient.setFinalStop(0, h);
            break;
        case GRADIENT_RIGHT_TO_LEFT:
            gradient.setStart(w, 0);
            gradient.setFinalStop(0, 0);
            break;
        case GRADIENT_LEFT_TO_RIGHT:
            gradient.setStart(0, 0);
            gradient.setFinalStop(w, 0);
            break;
        // Position 0 lies at the bottom edge, y = h, and position 1 at y = 0. Pixels are sampled
        // at their centres, so the top row of a 50-pixel picture takes the colour near 0.99, not
        // exactly the last stop.
        default:
            gradient.setStart(0, h);
            gradient.setFinalStop(0, 0);
            break;
    }
    gradient.setStops(gradient_stops(text));
    QPainter painter(&device);
    // With a pen, the rectangle would get an outline in the pen's colour over the edge pixels,
    // which colour tables and bars read.
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRect(QRectF(0, 0, w, h));
}
