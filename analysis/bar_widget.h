// One bar of the level and gain-reduction panels: a level byte and a held peak byte on a dB scale, drawn by
// copying parts of a lit and an unlit picture of the bar.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>

// Bar types, numbered as the skin meter styles. Level bars (0 .. 5) fill from their start as the level
// rises; gain-reduction bars (6 .. 8) fill from their far end as the reduction grows.
enum : int {
    BAR_VU30 = 0,
    BAR_VU40 = 1,
    BAR_VU60 = 2,
    BAR_VU30_B = 3,
    BAR_VU40_B = 4,
    BAR_VU60_B = 5,
    BAR_GR15 = 6,
    BAR_GR20 = 7,
    BAR_GR30 = 8,
};

// A type outside 0 .. 8 is taken as 0.
int bar_type_checked(int type);
// The dB span of a type: 30, 40, 60 (level bars) or 15, 20, 30 (gain reduction).
int bar_span_db(int type);
bool bar_is_gain_reduction(int type);

// The pixel position of a fraction d of the span below the top (0 the top, 1 the bottom of the span; more
// lies past it): horizontally the length lit from the left end, width - trunc(d (width - 1) + 0.5);
// vertically the distance from the top, trunc(d (height - 1) + 0.5).
int bar_position(double fraction, int length, bool horizontal);

// The colour of the separator lines between LEDs.
constexpr QRgb BAR_LED_LINE_COLOUR = 0xFF404040u;
// Separators are drawn only when the LEDs are at least this many pixels apart.
constexpr double BAR_MIN_LED_STEP = 4.0;

class tcBarWidget : public QWidget {
    Q_OBJECT
  public:
    // rect: the bar's place in the parent panel. The stop texts are gradient texts ("position,RRGGBB;..."),
    // an empty one giving the built-in five stops. A LED count of 0 or 1 (or less) draws a continuous bar.
    tcBarWidget(int type, bool horizontal, int led_count, const QString& fg_stops, const QString& bg_stops,
                const QRect& rect, QWidget* parent);

    // Stores both bytes and repaints, only when either changed.
    void set_level(uint8_t level, uint8_t peak);
    // The bytes a bar starts with: a level bar empty, a gain-reduction bar without reduction, no peak.
    void show_no_signal();
    // Replaces both pictures (the panel's settings changed).
    void make_pictures(const QString& fg_stops, const QString& bg_stops, int led_count);

    // Position of a dB value at or below 0, by the same rule as the bytes (d = -dB / span).
    int position_of_db(double db) const;
    int position_of_byte(uint8_t value) const { return m_positions[value]; }

    // What a paint copies from the lit picture for the current bytes, held to the bar; empty for nothing.
    QRect lit_part() const;
    QRect peak_part() const;

    int type() const { return m_type; }
    bool horizontal() const { return m_horizontal; }
    int bar_width() const { return m_width; }
    int bar_height() const { return m_height; }
    int peak_thickness() const { return m_peak_thickness; }
    int led_count() const { return m_led_count; }
    uint8_t level() const { return m_level; }
    uint8_t peak() const { return m_peak; }
    const QImage& lit_picture() const {
        build_pictures();
        return m_lit;
    }
    const QImage& unlit_picture() const {
        build_pictures();
        return m_unlit;
    }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void build_positions();
    QImage make_picture(const QString& stops) const;
    // The pictures are made when first painted or asked for: a panel lays its bars out again at every size
    // it passes through, and bars replaced before they are shown need none.
    void build_pictures() const;
    int length() const { return m_horizontal ? m_width : m_height; }
    // The byte of no signal: the top of the scale is no reduction for a gain-reduction bar.
    uint8_t floor_byte() const { return bar_is_gain_reduction(m_type) ? 255 : 0; }
    // The columns (horizontal) or rows (vertical) from .. to - 1 across the whole bar, held to the bar.
    QRect span(int from, int to) const;

    int m_type;
    bool m_horizontal;
    int m_width;
    int m_height;
    int m_peak_thickness;
    QString m_fg_stops;
    QString m_bg_stops;
    mutable QImage m_lit;
    mutable QImage m_unlit;
    mutable bool m_pictures_stale = true;
    int m_led_count;
    uint8_t m_level;
    uint8_t m_peak;
    int m_positions[256];
};
