// A bar-graph level meter drawn from skin strips: one or two channels, vertical or horizontal, in one
// of nine scale styles (VU meters of 30, 40 or 60 dB, their full-scale forms, gain-reduction meters of
// 15, 20 or 30 dB), with a peak marker, an over indicator, a background picture and a printed scale.
// Levels are bytes, b standing for (b - 255) x 0.25 dB.
#pragma once

#include <array>
#include <vector>

#include "skin/gui_object.h"

enum teMeterStyle : int {
    METER_VU30 = 0,
    METER_VU40,
    METER_VU60,
    METER_VUFS30,
    METER_VUFS40,
    METER_VUFS60,
    METER_GR15,
    METER_GR20,
    METER_GR30,
    METER_STYLE_COUNT,
};
// The style of a style word, or -1 for a word that is none.
int meter_style_of(const char* word);

// The most channels a meter has.
constexpr int METER_MAX_CHANNELS = 2;
constexpr int METER_LABELS = 11;

// Where one channel's bar and over indicator sit, relative to the meter; the barpos element's record.
struct tsMeterBarPos {
    int channel = -1;
    int x = 0;
    int y = 0;
    int over_x = 0;
    int over_y = 0;
};

class tcGuiMeter : public tcGuiObject {
  public:
    tcGuiMeter(const tcString& name, tcBench* bench, int id);

    tcGuiObject* clone(tcBench* bench) const override;
    // From a meter: peak thickness, label placement, channel positions, strips, style and switches.
    void inherit_from(const tcGuiObject* source) override;
    void prepare() override;
    bool wants_left_press() const override { return false; }
    void paint(QPainter& painter) override;

    // The bar position for a level byte in the current style: vertical, the distance from the top of
    // the bar to the level; horizontal, the length lit from the left. Beyond the bar (or negative)
    // for a level below the span.
    int bar_position(int level) const;

    // Program path: a channel's bytes and flags; channels the meter lacks are ignored. A change
    // repaints a visible meter.
    void set_channel(int channel, uint8_t level, uint8_t peak, bool over);
    void set_active(int channel, bool active);
    // The skin reader's: a barpos record, applied when its channel is one the meter has.
    void set_bar_position(const tsMeterBarPos& position);
    // The channel count: above the capacity reported and cut to it; below 0 the capacity.
    void set_channel_count(int count);

    void set_style(int style) { m_style = style; }
    void set_clip(bool on) { m_clip = on; }
    void set_vertical(bool on) { m_vertical = on; }
    void set_ticks(bool on) { m_ticks = on; }
    void set_labels_placed() { m_labels_placed = true; }
    void set_bar_image(tcGuiImage* image) { m_bar = image; }
    void set_over_image(tcGuiImage* image) { m_over = image; }
    void set_background_image(tcGuiImage* image) { m_background_image = image; }
    void set_scale_hidden(bool hidden) { m_hidden_scale = hidden; }

    int style() const { return m_style; }
    int channel_count() const { return m_channels; }
    bool clip() const { return m_clip; }
    bool vertical() const { return m_vertical; }
    bool ticks() const { return m_ticks; }
    bool labels_placed() const { return m_labels_placed; }
    int bar_length() const { return m_bar_length; }
    int bar_width() const { return m_bar_width; }
    const tsMeterBarPos& channel_position(int channel) const { return m_positions[channel_index(channel)]; }
    tcGuiImage* bar_image() const { return m_bar; }
    tcGuiImage* over_image() const { return m_over; }
    tcGuiImage* background_image() const { return m_background_image; }

  private:
    struct tsChannel {
        bool active = true;
        uint8_t level = 0;
        uint8_t peak = 0;
        bool over = false;
    };
    static int channel_index(int channel);
    void build_tables();
    void paint_channel(QPainter& painter, int channel);

    bool m_labels_placed = false;
    int m_style = METER_VU30;
    bool m_clip = false;
    bool m_vertical = true;
    bool m_ticks = true;
    int m_channels = METER_MAX_CHANNELS;
    std::array<tsMeterBarPos, METER_MAX_CHANNELS> m_positions;
    std::array<tsChannel, METER_MAX_CHANNELS> m_state;
    int m_peak_thickness = 5;
    int m_bar_length = 200;
    int m_bar_width = 8;
    // Bar positions of every byte for each span: 30, 40, 60, 30 (gain reduction), 20 and 15 dB.
    std::array<std::array<int, 256>, 6> m_tables{};
    std::array<int, METER_LABELS> m_label_x{};
    std::array<int, METER_LABELS> m_label_y{};
    tcGuiImage* m_bar = nullptr;
    tcGuiImage* m_over = nullptr;
    tcGuiImage* m_background_image = nullptr;
    bool m_hidden_scale = false;
};
