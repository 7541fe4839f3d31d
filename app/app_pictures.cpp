#include "app/app_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

#include "ui/fonts.h"

namespace {

constexpr int SPLASH_WIDTH = 480;
constexpr int SPLASH_HEIGHT = 300;
constexpr int SPLASH_LIGHT_BAND = 140;  // the splash's own texts lie above this line

QImage blank_image(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Letters set one by one with extra room between them, centred on cx.
void draw_spaced_text(QPainter& p, const QString& text, int cx, int baseline, int spacing) {
    const QFontMetrics metrics(p.font());
    int width = 0;
    for (const QChar c : text) width += metrics.horizontalAdvance(c) + spacing;
    width -= spacing;
    int x = cx - width / 2;
    for (const QChar c : text) {
        p.drawText(x, baseline, QString(c));
        x += metrics.horizontalAdvance(c) + spacing;
    }
}

void draw_splash_top(QPainter& p) {
    QLinearGradient sky(0, 0, 0, SPLASH_LIGHT_BAND);
    sky.setColorAt(0.0, QColor(255, 255, 255));
    sky.setColorAt(1.0, QColor(226, 234, 244));
    p.fillRect(0, 0, SPLASH_WIDTH, SPLASH_LIGHT_BAND, sky);

    p.setPen(QColor(29, 43, 58));
    p.setFont(make_font(QStringLiteral("Arial"), 20, 75));
    draw_spaced_text(p, QStringLiteral("PELLMASTON"), SPLASH_WIDTH / 2, 42, 5);

    // A thin rule under the maker's name that fades out towards both sides.
    QLinearGradient rule(40, 0, SPLASH_WIDTH - 40, 0);
    rule.setColorAt(0.0, QColor(255, 140, 0, 0));
    rule.setColorAt(0.5, QColor(255, 140, 0, 255));
    rule.setColorAt(1.0, QColor(255, 140, 0, 0));
    p.fillRect(40, 50, SPLASH_WIDTH - 80, 2, rule);
}

// The dark lower panel: a spectrum of meter bars and an FM carrier wave under the model name.
void draw_splash_panel(QPainter& p) {
    const int top = SPLASH_LIGHT_BAND;
    QLinearGradient panel(0, top, 0, SPLASH_HEIGHT);
    panel.setColorAt(0.0, QColor(27, 53, 88));
    panel.setColorAt(1.0, QColor(10, 22, 40));
    p.fillRect(0, top, SPLASH_WIDTH, SPLASH_HEIGHT - top, panel);

    QLinearGradient shade(0, top, 0, top + 8);
    shade.setColorAt(0.0, QColor(0, 0, 0, 110));
    shade.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(0, top, SPLASH_WIDTH, 8, shade);

    // Meter bars: green at the floor, amber, red near the top.
    const int floor_y = SPLASH_HEIGHT - 24;
    const int bar_top = top + 26;
    QLinearGradient level(0, floor_y, 0, bar_top);
    level.setColorAt(0.0, QColor(40, 200, 90));
    level.setColorAt(0.65, QColor(250, 210, 40));
    level.setColorAt(1.0, QColor(235, 60, 40));
    const int bars = 18;
    for (int i = 0; i < bars; ++i) {
        const double shape = 0.55 + 0.4 * std::sin(i * 0.7) * std::cos(i * 0.23);
        const int height = static_cast<int>((floor_y - bar_top) * shape);
        const int x = 262 + i * 11;
        p.fillRect(x, floor_y - height, 8, height, level);
        p.fillRect(x, floor_y - height - 4, 8, 2, QColor(255, 255, 255, 160));  // peak hold
    }

    // The carrier: a sine whose frequency follows a slower one, as FM does.
    QPainterPath wave;
    const int mid = SPLASH_HEIGHT - 42;
    for (int x = 0; x <= SPLASH_WIDTH; ++x) {
        const double phase = x * 0.09 + 3.0 * std::sin(x * 0.018);
        const double y = mid + 9.0 * std::sin(phase);
        if (x == 0)
            wave.moveTo(x, y);
        else
            wave.lineTo(x, y);
    }
    QPen pen(QColor(80, 200, 255, 200), 2.0);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);

    p.setPen(QColor(255, 255, 255));
    QFont model = make_font(QStringLiteral("Arial"), 30, 75, true);
    p.setFont(model);
    p.drawText(24, top + 64, QStringLiteral("KR770HD"));
    p.setPen(QColor(170, 190, 215));
    p.setFont(make_font(QStringLiteral("Arial"), 9, 50));
    draw_spaced_text(p, QStringLiteral("FM / HD AUDIO PROCESSOR"), 118, top + 86, 2);
}

}  // namespace

QImage splash_picture() {
    QImage image = blank_image(SPLASH_WIDTH, SPLASH_HEIGHT);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw_splash_top(p);
    draw_splash_panel(p);
    // A one-pixel frame on the outermost pixels, not smeared over two.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(10, 22, 40));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, SPLASH_WIDTH - 1, SPLASH_HEIGHT - 1);
    return image;
}

QImage window_icon_picture(int size) {
    if (size < 8) size = 8;
    QImage image = blank_image(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    QLinearGradient tile(0, 0, 0, s);
    tile.setColorAt(0.0, QColor(40, 120, 220));
    tile.setColorAt(1.0, QColor(10, 55, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(0.5, 0.5, s - 1.0, s - 1.0), s * 0.18, s * 0.18);

    // A white tee made of two bars, so it stays sharp at 16 pixels where a letter would blur.
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.17));
    p.drawRect(QRectF(s * 0.415, s * 0.2, s * 0.17, s * 0.62));
    // An orange underline: the carrier.
    p.setBrush(QColor(255, 140, 0));
    p.drawRect(QRectF(s * 0.2, s * 0.86, s * 0.6, qMax(1.0, s * 0.06)));
    return image;
}

QIcon window_icon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(QPixmap::fromImage(window_icon_picture(size)));
    return icon;
}

QImage keyboard_picture() {
    const int width = 24;
    const int height = 16;
    QImage image = blank_image(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(30, 34, 38));
    p.setBrush(QColor(70, 76, 84));
    p.drawRoundedRect(QRectF(0.5, 1.5, width - 1.0, height - 2.0), 2.0, 2.0);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor key(225, 228, 232);
    for (int row = 0; row < 3; ++row) {
        const int y = 4 + row * 3;
        const int shift = row == 1 ? 1 : 0;  // the middle row sits half a key over, as on a keyboard
        for (int x = 3 + shift; x + 2 <= width - 3; x += 3) p.fillRect(x, y, 2, 2, key);
    }
    p.fillRect(7, 13, 10, 1, key);  // space bar
    return image;
}
