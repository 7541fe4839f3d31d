/*
 * Draws a level meter by cutting pieces out of image strips at positions looked up in precomputed
 * tables. prepare() reads the strip sizes and from them derives the label offsets and one table
 * per decibel span, so images and orientation have to be set before it runs. Afterwards
 * set_channel() and set_active() only store state and request a repaint, and paint() looks up each
 * byte and joins an empty and a lit piece of the bar. The style row decides which table, which
 * sections and which labels are used.
 */
#include "skin/gui_meter.h"

#include <QPainter>
#include <cmath>
#include <cstring>

#include "skin/bench.h"
#include "skin/gui_image.h"
#include "skin/gui_mechanics.h"

namespace {

// Sections every strip of a meter is drawn from.
constexpr int METER_STRIP_SECTIONS = 6;

struct tsMeterStyleRow {
    const char* word;
    int table;     // which position table: spans 30, 40, 60, 30 (gain reduction), 20, 15 dB
    int empty;     // bar section above (vertical) or right of the level
    int lit;       // bar section of the level itself
    int over_lit;  // over strip: lit and off sections
    int over_off;
    const char* labels[METER_LABELS];  // from the top (vertical) or the right (horizontal)
};

// The rows stand in the order of teMeterStyle, because a style number indexes this array directly
// and meter_style_of() returns the row's index. A new style needs its row at the same place in
// both.
const tsMeterStyleRow STYLES[METER_STYLE_COUNT] = {
    {"VU30", 0, 1, 0, 0, 1, {"+20", "+17", "+14", "+11", "+8", "+5", "+2", "-1", "-4", "-7", "-10"}},
    {"VU40", 1, 1, 0, 0, 1, {"+20", "+16", "+12", "+8", "+4", "0", "-4", "-8", "-12", "-16", "-20"}},
    {"VU60", 2, 3, 2, 2, 3, {"+20", "+14", "+8", "+2", "-4", "-10", "-16", "-22", "-28", "-34", "-40"}},
    {"VUFS30", 0, 1, 0, 0, 1, {"0", "-3", "-6", "-9", "-12", "-15", "-18", "-21", "-24", "-27", "-30"}},
    {"VUFS40", 1, 1, 0, 0, 1, {"0", "-4", "-8", "-12", "-16", "-20", "-24", "-28", "-32", "-36", "-40"}},
    {"VUFS60", 2, 3, 2, 2, 3, {"0", "-6", "-12", "-18", "-24", "-30", "-36", "-42", "-48", "-54", "-60"}},
    {"GR15", 5, 4, 5, 0, 1, {"0", "", "-3", "", "-6", "", "-9", "", "-12", "", "-15"}},
    {"GR20", 4, 4, 5, 4, 5, {"0", "-2", "-4", "-6", "-8", "-10", "-12", "-14", "-16", "-18", "-20"}},
    {"GR30", 3, 4, 5, 4, 5, {"0", "-3", "-6", "-9", "-12", "-15", "-18", "-21", "-24", "-27", "-30"}},
};
// Indexed by the table number in a style row. Entries 0 and 3 are both 30, so these two tables
// hold the same positions.
const double TABLE_SPANS[6] = {30, 40, 60, 30, 20, 15};

// Relies on the gain-reduction styles standing last in the enumeration.
bool gain_reduction(int style) { return style >= METER_GR15; }

// A number outside the table, such as the -1 of an unknown style word, falls back to the first
// row, so callers can use the result unchecked.
const tsMeterStyleRow& style_row(int style) {
    return STYLES[style >= 0 && style < METER_STYLE_COUNT ? style : METER_VU30];
}

// The floor makes halves go up for negative values as well: -2.5 becomes -2. Truncation then only
// changes the type.
int half_up(double value) { return truncate_to_int(std::floor(value + 0.5)); }

}  // namespace

int meter_style_of(const char* word) {
    for (int i = 0; i < METER_STYLE_COUNT; ++i) {
        if (word && std::strcmp(word, STYLES[i].word) == 0) return i;
    }
    return -1;
}

tcGuiMeter::tcGuiMeter(const tcString& name, tcBench* bench, int id)
    : tcGuiObject(name, bench, id, GUI_KIND_METER) {
    m_height = 250;
    m_width = 15;
    m_text_x = 0;
    m_text_y = 0;
    for (int c = 0; c < METER_MAX_CHANNELS; ++c) {
        // Until set_bar_position() replaces them, channel 1 has its bar and over indicator 10
        // pixels to the right of channel 0's.
        m_positions[c] = {c, 10 * c, 0, 10 * c, 0};
    }
}

int tcGuiMeter::channel_index(int channel) { return clamp_to_range(channel, 0, METER_MAX_CHANNELS - 1); }

// The copy takes the configuration but not the channel levels, the measured bar size or the
// tables, so it needs its own prepare() before it can be painted. The caller receives the new
// object as a plain pointer.
tcGuiObject* tcGuiMeter::clone(tcBench* bench) const {
    auto* copy = new tcGuiMeter(m_name, bench, m_id);
    copy->inherit_from(this);
    return copy;
}

void tcGuiMeter::inherit_from(const tcGuiObject* source) {
    copy_common(source);
    if (!source || source == this || source->kind() != GUI_KIND_METER) return;
    const auto* meter = static_cast<const tcGuiMeter*>(source);
    m_peak_thickness = meter->m_peak_thickness;
    m_labels_placed = meter->m_labels_placed;
    m_positions = meter->m_positions;
    m_bar = meter->m_bar;
    m_over = meter->m_over;
    m_background_image = meter->m_background_image;
    m_style = meter->m_style;
    m_clip = meter->m_clip;
    m_channels = std::min(meter->m_channels, METER_MAX_CHANNELS);
    m_vertical = meter->m_vertical;
    m_ticks = meter->m_ticks;
}

void tcGuiMeter::set_channel_count(int count) {
    if (count > METER_MAX_CHANNELS && m_bench)
        m_bench->report("ERROR: Maximimum meter channels exceeded, use tcGuiMeter::set_max_chans()");
    // A count of 0 is kept and draws no bars. A count of 2 fails the comparison but gets the same
    // 2 from the other branch, as does -1.
    m_channels = (count >= 0 && count < METER_MAX_CHANNELS) ? count : METER_MAX_CHANNELS;
}

void tcGuiMeter::set_bar_position(const tsMeterBarPos& position) {
    // A record whose channel was never filled in still holds -1 and is dropped here.
    if (position.channel < 0 || position.channel >= METER_MAX_CHANNELS) return;
    m_positions[static_cast<size_t>(position.channel)] = position;
}

void tcGuiMeter::set_channel(int channel, uint8_t level, uint8_t peak, bool over) {
    if (channel < 0 || channel >= METER_MAX_CHANNELS) return;
    tsChannel& c = m_state[static_cast<size_t>(channel)];
    // A program may send the same bytes over and over; only a change costs a repaint.
    if (c.level == level && c.peak == peak && c.over == over) return;
    c.level = level;
    c.peak = peak;
    c.over = over;
    repaint_if_visible();
}

void tcGuiMeter::set_active(int channel, bool active) {
    if (channel < 0 || channel >= METER_MAX_CHANNELS) return;
    tsChannel& c = m_state[static_cast<size_t>(channel)];
    if (c.active == active) return;
    c.active = active;
    repaint_if_visible();
}

// The order matters. The bar's size must be known before labels and tables are computed from it,
// and the background's size before the object rectangle. The text rectangle comes last, since it
// falls back to the object rectangle when there is no text.
void tcGuiMeter::prepare() {
    tcGuiObject::prepare();
    use_default_font("MQGUI_HFONT");
    if (m_bar) {
        // A wrong count is only reported. Painting goes through choose_section(), which holds the
        // index inside what the strip has.
        if (m_bar->sections() != METER_STRIP_SECTIONS && m_bench)
            m_bench->report("WARNING: Meter bar image does not have 6 sections.");
        m_bar->prepare();
        m_bar_length = m_bar->section_height();
        m_bar_width = m_bar->section_width();
    }
    // Eleven labels divide the bar into ten equal steps. On a vertical bar of 200 pixels, label 5
    // lies at 0.5 x 199 = 99.5, rounded to 100.
    for (int k = 0; k < METER_LABELS; ++k) {
        if (m_vertical) {
            m_label_x[k] = 0;
            m_label_y[k] = half_up(k / 10.0 * (m_bar_length - 1));
        } else {
            // Horizontal labels run from the right end to the left: a width of 200 puts label 0 at
            // 200 and label 10 at 200 - 199 = 1.
            m_label_x[k] = clamp_to_int(int64_t{m_bar_width} - half_up(k / 10.0 * (m_bar_width - 1)));
            m_label_y[k] = 0;
        }
    }
    if (m_over) {
        if (m_over->sections() != METER_STRIP_SECTIONS && m_bench)
            m_bench->report("WARNING: Meter ovr image does not have 6 sections.");
        m_over->prepare();
    }
    if (m_background_image) {
        m_background_image->prepare();
        m_width = m_background_image->width();
        m_height = m_background_image->height();
    }
    build_tables();
    update_object_rect();
    update_text_rect(GUI_ALIGN_TOP_LEFT);
}

void tcGuiMeter::build_tables() {
    for (size_t t = 0; t < m_tables.size(); ++t) {
        for (int b = 0; b < 256; ++b) {
            // Distance in dB below the top byte. Byte 195 gives 60 x 0.25 = 15 dB, which on a
            // vertical bar of 200 pixels with a 30 dB span is 199 x 15 / 30 = 99.5, stored as 100.
            // Byte 0 lies 63.75 dB down and gives 423, beyond the bar; on a horizontal bar of that
            // width it gives 200 - 423 = -223.
            const double below = (255 - b) * 0.25;
            m_tables[t][static_cast<size_t>(b)] =
                m_vertical ? half_up((m_bar_length - 1.0) * below / TABLE_SPANS[t])
                           : clamp_to_int(int64_t{m_bar_width} -
                                          half_up((m_bar_width - 1.0) * below / TABLE_SPANS[t]));
        }
    }
}

int tcGuiMeter::bar_position(int level) const {
    return m_tables[static_cast<size_t>(style_row(m_style).table)]
                   [static_cast<size_t>(clamp_to_range(level, 0, 255))];
}

void tcGuiMeter::paint_channel(QPainter& painter, int channel) {
    const tsMeterBarPos& at = m_positions[static_cast<size_t>(channel)];
    const tsChannel& c = m_state[static_cast<size_t>(channel)];
    const tsMeterStyleRow& row = style_row(m_style);
    const bool gr = gain_reduction(m_style);
    const int ox = clamp_to_int(int64_t{m_x} + at.x);
    const int oy = clamp_to_int(int64_t{m_y} + at.y);
    if (m_bar) {
        // A channel that is not active shows its lit part unlit.
        const int empty = choose_section(m_bar, gr && !c.active ? row.lit : row.empty);
        // In a level style, lit + 1 is the number of the empty section (VU60: 2 becomes 3), so an
        // inactive bar looks empty throughout. In a gain-reduction style the empty part takes the
        // lit section's number instead, and again both parts look alike.
        const int lit = choose_section(m_bar, !gr && !c.active ? row.lit + 1 : row.lit);
        const int w = m_bar_width;
        const int l = m_bar_length;
        const int p = bar_position(c.level);
        // On a horizontal bar a level below the span gives a negative length, so the whole bar is
        // drawn empty.
        if (p < 0) {
            m_bar->draw_section(painter, ox, oy, empty);
        } else if (m_vertical) {
            // Source and target offsets are equal, so the two pieces meet without a shift in the
            // picture: with a length of 200 and p = 100, rows 0 to 99 come from the empty section
            // and 100 to 199 from the lit one.
            m_bar->draw_section_part(painter, ox, oy, empty, 0, 0, w, p);
            m_bar->draw_section_part(painter, ox, clamp_to_int(int64_t{oy} + p), lit, 0, p, w, l - p);
        } else {
            m_bar->draw_section_part(painter, clamp_to_int(int64_t{ox} + p), oy, empty, p, 0, w - p, l);
            m_bar->draw_section_part(painter, ox, oy, lit, 0, 0, p, l);
        }
        // The peak marker is a strip of the lit section, cut at the peak's own position so that it
        // has the colour the bar has there. It is drawn after the bar to stay visible over the
        // empty part. Gain-reduction styles and a peak byte of 255 draw none.
        if (!gr && c.peak != 255) {
            const int q = bar_position(c.peak);
            if (m_vertical)
                m_bar->draw_section_part(painter, ox, clamp_to_int(int64_t{oy} + q), lit, 0, q, w,
                                         m_peak_thickness);
            else
                m_bar->draw_section_part(painter, clamp_to_int(int64_t{ox} + q), oy, lit, q, 0,
                                         m_peak_thickness, l);
        }
    }
    if (m_clip && m_over) {
        const int section = choose_section(m_over, c.active && c.over ? row.over_lit : row.over_off);
        m_over->draw_section(painter, clamp_to_int(int64_t{m_x} + at.over_x),
                             clamp_to_int(int64_t{m_y} + at.over_y), section);
    }
}

void tcGuiMeter::paint(QPainter& painter) {
    if (!m_visible) return;
    if (m_background_image && !m_hidden_scale) m_background_image->draw_at(painter, m_x, m_y);
    for (int channel = 0; channel < m_channels; ++channel) paint_channel(painter, channel);
    // A hidden scale suppresses the background and the labels, while the bars above are still
    // drawn.
    if (!m_ticks || !m_labels_placed || m_hidden_scale) return;
    painter.save();
    painter.setPen(QColor::fromRgba(m_text_color));
    painter.setBackgroundMode(Qt::TransparentMode);
    if (m_bench && m_bench->default_font()) painter.setFont(*m_bench->default_font());
    const tsMeterStyleRow& row = style_row(m_style);
    for (int k = 0; k < METER_LABELS; ++k) {
        const int cx = clamp_to_int(int64_t{m_x} + m_text_x + m_label_x[k]);
        const int cy = clamp_to_int(int64_t{m_y} + m_text_y + m_label_y[k]);
        // The empty rectangle serves as a point: the text is centred on it and may spill out
        // because clipping is off.
        painter.drawText(QRect(cx, cy, 0, 0), Qt::AlignCenter | Qt::TextDontClip,
                         QString::fromLatin1(row.labels[k]));
    }
    painter.restore();
}
