/*
 * Turns a level byte and a peak byte into rectangles of a bar and copies those from a lit picture
 * over an unlit one. The constructor fixes type, direction and size, then tabulates a pixel
 * position for each byte value, so that painting needs no dB arithmetic. New bytes or gradients
 * only store state and request a repaint. The pictures are built by the first paint or picture
 * accessor that finds them stale.
 */
#include "analysis/bar_widget.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "analysis/gradient.h"

int bar_type_checked(int type) { return type >= BAR_VU30 && type <= BAR_GR30 ? type : BAR_VU30; }

int bar_span_db(int type) {
    static const int spans[] = {30, 40, 60, 30, 40, 60, 15, 20, 30};
    return spans[bar_type_checked(type)];
}

bool bar_is_gain_reduction(int type) { return bar_type_checked(type) >= BAR_GR15; }

// The two directions count opposite ways. At length 200 a fraction of 0 gives 200 horizontally but
// 0 vertically, and 0.5 gives 100 in both. Well past 1 the result turns negative horizontally and
// exceeds the length vertically, so callers must handle both.
int bar_position(double fraction, int length, bool horizontal) {
    const int along = static_cast<int>(std::trunc(fraction * (length - 1) + 0.5));
    return horizontal ? length - along : along;
}

tcBarWidget::tcBarWidget(int type, bool horizontal, int led_count, const QString& fg_stops,
                         const QString& bg_stops, const QRect& rect, QWidget* parent)
    : QWidget(parent),
      m_type(bar_type_checked(type)),
      m_horizontal(horizontal),
      m_width(std::max(0, rect.width())),
      m_height(std::max(0, rect.height())),
      m_led_count(led_count) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The bar covers every pixel it owns on each paint: nothing beneath it needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    m_level = m_peak = floor_byte();
    // This is 1.5 percent of the length, 6 pixels at 400, held to 4 .. 16 so that the peak stays
    // visible on short bars.
    m_peak_thickness = std::clamp(length() * 3 / 200, 4, 16);
    build_positions();
    make_pictures(fg_stops, bg_stops, led_count);
    setGeometry(rect.x(), rect.y(), m_width, m_height);
}

void tcBarWidget::build_positions() {
    const double span = bar_span_db(m_type);
    // One byte step is 0.25 dB and 255 is the top, so byte 195 lies 15 dB down, half of a 30 dB
    // span.
    for (int b = 0; b < 256; ++b)
        m_positions[b] = bar_position((255 - b) * 0.25 / span, length(), m_horizontal);
}

int tcBarWidget::position_of_db(double db) const {
    return bar_position(-db / bar_span_db(m_type), length(), m_horizontal);
}

QImage tcBarWidget::make_picture(const QString& stops) const {
    if (m_width <= 0 || m_height <= 0) return QImage();
    QImage picture(m_width, m_height, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // Position 0 of the gradient lies where the bar starts to fill.
    int direction;
    if (bar_is_gain_reduction(m_type))
        direction = m_horizontal ? GRADIENT_RIGHT_TO_LEFT : GRADIENT_TOP_TO_BOTTOM;
    else
        direction = m_horizontal ? GRADIENT_LEFT_TO_RIGHT : GRADIENT_BOTTOM_TO_TOP;
    fill_gradient(picture, stops, direction);
    if (m_led_count > 1) {
        const double step = double(length()) / m_led_count;
        if (step >= BAR_MIN_LED_STEP) {
            QPainter painter(&picture);
            const QColor line = QColor::fromRgb(BAR_LED_LINE_COLOUR);
            for (int i = 1; i < m_led_count; ++i) {
                // Each line is rounded from its own multiple, so rounding errors do not add up:
                // 200 pixels with 30 LEDs give lines at 7, 13 and 20.
                const int at = static_cast<int>(std::trunc(step * i + 0.5));
                if (m_horizontal)
                    painter.fillRect(at, 0, 1, m_height, line);
                else
                    painter.fillRect(0, at, m_width, 1, line);
            }
        }
    }
    return picture;
}

void tcBarWidget::make_pictures(const QString& fg_stops, const QString& bg_stops, int led_count) {
    m_led_count = led_count;
    m_fg_stops = fg_stops;
    m_bg_stops = bg_stops;
    m_lit = QImage();
    m_unlit = QImage();
    m_pictures_stale = true;
    update();
}

void tcBarWidget::build_pictures() const {
    if (!m_pictures_stale) return;
    // A flag is used instead of a null test because a bar without area has null pictures and would
    // otherwise try to rebuild them at every paint.
    m_pictures_stale = false;
    m_lit = make_picture(m_fg_stops);
    m_unlit = make_picture(m_bg_stops);
}

void tcBarWidget::set_level(uint8_t level, uint8_t peak) {
    if (level == m_level && peak == m_peak) return;
    m_level = level;
    m_peak = peak;
    update();
}

void tcBarWidget::show_no_signal() { set_level(floor_byte(), floor_byte()); }

QRect tcBarWidget::span(int from, int to) const {
    // The toolkit would normalise a reversed rectangle instead of taking it as empty.
    if (to <= from) return QRect();
    const QRect part =
        m_horizontal ? QRect(from, 0, to - from, m_height) : QRect(0, from, m_width, to - from);
    // A level past the span or a peak near either end would reach outside the bar.
    return part.intersected(QRect(0, 0, m_width, m_height));
}

QRect tcBarWidget::lit_part() const {
    const int p = m_positions[m_level];
    if (!bar_is_gain_reduction(m_type)) {
        // Only a horizontal bar gets here with a level below the span; vertically the position
        // passes the height and span returns nothing.
        if (p < 0) return QRect();
        return m_horizontal ? span(0, p) : span(p, m_height);
    }
    // Horizontally, a reduction past the span fills the whole bar; vertically, span cuts the
    // excess off.
    if (p < 0) return QRect(0, 0, m_width, m_height);
    return m_horizontal ? span(p, m_width) : span(0, p);
}

QRect tcBarWidget::peak_part() const {
    const int q = m_positions[m_peak];
    if (q < 0) return QRect();
    if (!bar_is_gain_reduction(m_type)) {
        // A peak equal to the level adds nothing to show, and 255 is the very top, where a
        // horizontal strip would start outside the bar.
        if (m_peak == m_level || m_peak == 255) return QRect();
        return span(q, q + m_peak_thickness);
    }
    // A gain-reduction peak shows only where more reduction is held than the bar shows now.
    if (m_peak >= m_level) return QRect();
    return span(q - m_peak_thickness, q);
}

void tcBarWidget::paintEvent(QPaintEvent*) {
    build_pictures();
    if (m_unlit.isNull() || m_lit.isNull()) return;
    QPainter painter(this);
    // The order matters: the unlit picture covers the whole bar and erases the previous state,
    // then the lit parts go over it. Source and target corners are the same, so gradient and LED
    // lines stay in place while the level moves.
    painter.drawImage(0, 0, m_unlit);
    const QRect lit = lit_part();
    if (!lit.isEmpty()) painter.drawImage(lit.topLeft(), m_lit, lit);
    const QRect peak = peak_part();
    if (!peak.isEmpty()) painter.drawImage(peak.topLeft(), m_lit, peak);
}
