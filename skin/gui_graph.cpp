/*
 * Draws a plot with gutters, grid, labels and names into a cached image and copies that image when
 * painting. prepare fixes the geometry and marks the cache dirty; the next visible paint fills it
 * through rebuild_cache, and later ones reuse it until it is marked dirty again. Inside the cache,
 * coordinates start at the object's top left, while tick pixels count from the plot's origin. Axes
 * may be null and are then skipped.
 */
#include "skin/gui_graph.h"

#include <QPainter>

#include "core/base/quoted_text.h"
#include "skin/bench.h"
#include "skin/graph_axis.h"
#include "skin/gui_mechanics.h"

void tcGuiGraphDragger::resize(int width, int height) {
    m_width = width;
    m_height = height;
}

int tcGuiGraphDragger::left_press(int x, int y) {
    m_left_press = QPoint(x, y);
    // 0 asks for neither a repaint nor a new cache; an override that changes the picture returns
    // the GRAPH_ bits for it.
    return 0;
}

int tcGuiGraphDragger::right_press(int x, int y) {
    m_right_press = QPoint(x, y);
    return 0;
}

tcGuiGraph::tcGuiGraph(const tcString& name, tcBench* bench, int id, int kind)
    : tcGuiObject(name, bench, id, kind) {}

tcGuiGraph::~tcGuiGraph() = default;

void tcGuiGraph::inherit_graph(const tcGuiObject* source) {
    copy_common(source);
    if (!source || source == this || source->kind() != m_kind) return;
    const auto* graph = static_cast<const tcGuiGraph*>(source);
    for (int i = 0; i < GRAPH_COLOUR_COUNT; ++i) m_colours[i] = graph->m_colours[i];
}

void tcGuiGraph::set_colour(int which, uint32_t argb) {
    // The cache stays as it is, so a colour changed after a paint shows only once the graph is
    // marked dirty or prepared again.
    if (which >= 0 && which < GRAPH_COLOUR_COUNT) m_colours[which] = argb;
}

uint32_t tcGuiGraph::colour(int which) const {
    return which >= 0 && which < GRAPH_COLOUR_COUNT ? m_colours[which] : 0xFF000000u;
}

void tcGuiGraph::lay_out_plot() {
    m_plot_left = m_left_gutter;
    // Computed in 64 bits and then clamped, so extreme sizes cannot overflow. Gutters wider than
    // the object give a negative size, as 40 - 30 - 30 = -20, which rebuild_cache treats as no
    // plot.
    m_plot_width = clamp_to_int(int64_t{m_width} - m_left_gutter - m_right_gutter);
    m_plot_top = m_top_gutter;
    m_plot_height = clamp_to_int(int64_t{m_height} - m_bottom_gutter - m_top_gutter);
}

void tcGuiGraph::prepare_cache() {
    bool fits = m_width > 0 && m_height > 0 && m_width <= GRAPH_MAX_SIDE && m_height <= GRAPH_MAX_SIDE;
    // The cache is a picture of the skin like the others, and takes its pixels from the same budget,
    // once however often the graph is prepared.
    const int64_t pixels = fits ? int64_t{m_width} * m_height : 0;
    if (fits && pixels > m_cache_pixels) {
        // Only growth is charged: going from 180 x 170 (30600 pixels) to 200 x 170 (34000) takes
        // 3400 more. A smaller size gives nothing back, and m_cache_pixels keeps the largest size
        // paid for.
        fits = !m_bench || m_bench->take_picture_pixels(pixels - m_cache_pixels);
        if (fits) m_cache_pixels = pixels;
    }
    if (!fits && m_bench)
        m_bench->report("ERROR: Graph %s of %d x %d pixels cannot be drawn", quoted_bytes(m_name).constData(),
                        m_width, m_height);
    m_cache = fits ? QImage(m_width, m_height, QImage::Format_ARGB32_Premultiplied) : QImage();
    m_plot_rect = clamped_rect(int64_t{m_x} + m_plot_left, int64_t{m_y} + m_plot_top,
                               int64_t{m_x} + m_plot_left + m_plot_width - 1,
                               int64_t{m_y} + m_plot_top + m_plot_height - 1);
    m_cache_dirty = true;
}

void tcGuiGraph::prepare() {
    tcGuiObject::prepare();
    lay_out_plot();
    update_object_rect();
    m_text_rect = m_object_rect;
    prepare_cache();
}

void tcGuiGraph::paint(QPainter& painter) {
    if (!m_visible) return;
    if (m_cache_dirty && !m_cache.isNull()) {
        // Cleared before the rebuild, so a layer that marks the graph dirty while drawing gets
        // another rebuild at the next paint.
        m_cache_dirty = false;
        rebuild_cache();
    }
    if (!m_cache.isNull()) painter.drawImage(QPoint(m_x, m_y), m_cache);
    draw_live_layer(painter);
}

void tcGuiGraph::rebuild_cache() {
    QPainter p(&m_cache);
    // A new QImage holds undefined pixels, so the whole area is filled before anything else is
    // drawn on it.
    fill_rect_solid(p, m_cache.rect(), m_colours[GRAPH_GUTTER_BG]);
    const QRect plot(m_plot_left, m_plot_top, m_plot_width, m_plot_height);
    const bool has_plot = m_plot_width > 0 && m_plot_height > 0;
    if (has_plot) fill_rect_solid(p, plot, m_colours[GRAPH_PLOT_BG]);
    p.setPen(QColor::fromRgba(m_colours[GRAPH_GUTTER_FG]));
    p.setBackgroundMode(Qt::TransparentMode);
    if (m_bench && m_bench->default_font()) p.setFont(*m_bench->default_font());
    if (m_show_title && !m_title.isEmpty())
        p.drawText(QRect(m_title_x, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, m_title);
    draw_frame_layer(p);
    // Layers inside the plot never spill into the gutters.
    const QRect clip = has_plot ? plot : QRect();
    // The clip must be gone again before draw_grid, whose labels lie in the gutters; save and
    // restore also undo pen or transform changes a layer makes.
    p.save();
    p.setClipRect(clip);
    draw_under_grid_layer(p);
    p.restore();
    draw_grid(p);
    p.save();
    p.setClipRect(clip);
    draw_data_layer(p);
    p.restore();
    draw_overlay_layer(p);
}

void tcGuiGraph::draw_grid(QPainter& p) {
    const int left = m_plot_left;
    const int top = m_plot_top;
    // Grid lines end beyond the plot: with a left edge of 30 and a width of 141 the last plot
    // column is 170 and the lines run to 172.
    const int64_t right_end = int64_t{left} + m_plot_width + 1;
    const int64_t bottom_end = int64_t{top} + m_plot_height + 1;
    const QColor labels = QColor::fromRgba(m_colours[GRAPH_GUTTER_FG]);
    constexpr int text = Qt::TextDontClip | Qt::TextSingleLine;
    // Minor ticks go first, so major lines cover them where they cross.
    for (const int pass : {AXIS_TICK_MINOR, AXIS_TICK_MAJOR}) {
        QPen line(QColor::fromRgba(m_colours[pass == AXIS_TICK_MAJOR ? GRAPH_AXIS_MAJOR : GRAPH_AXIS_MINOR]));
        line.setCosmetic(true);
        p.setPen(line);
        auto grid = [pass](const tsAxisTick& t) { return (t.flags & pass) && (t.flags & AXIS_TICK_GRID); };
        if (m_bottom_axis) {
            for (const tsAxisTick& t : m_bottom_axis->ticks()) {
                const int x = clamp_to_int(int64_t{left} + t.pixel);
                if (grid(t)) p.drawLine(x, top, x, clamp_to_int(bottom_end));
            }
        }
        // One side axis alone gives the horizontal lines; both can still carry labels.
        const tcGraphAxis* horizontal = m_grid_axis == 0 ? m_left_axis : m_right_axis;
        if (horizontal) {
            for (const tsAxisTick& t : horizontal->ticks()) {
                const int y = clamp_to_int(int64_t{top} + t.pixel);
                if (grid(t)) p.drawLine(left, y, clamp_to_int(right_end), y);
            }
        }
        p.setPen(labels);
        auto labelled = [pass](const tsAxisTick& t) {
            return (t.flags & pass) && (t.flags & AXIS_TICK_LABEL);
        };
        if (m_bottom_axis) {
            for (const tsAxisTick& t : m_bottom_axis->ticks()) {
                // The rectangle of no size is just an anchor point: the alignment places the text
                // around it and TextDontClip lets it show.
                if (labelled(t))
                    p.drawText(QRect(clamp_to_int(int64_t{left} + t.pixel), m_bottom_label_y, 0, 0),
                               Qt::AlignHCenter | Qt::AlignTop | text, t.label);
            }
        }
        const struct {
            const tcGraphAxis* axis;
            int x;
            int align;
        } sides[] = {{m_left_axis, m_left_label_x, Qt::AlignRight},
                     {m_right_axis, m_right_label_x, Qt::AlignLeft}};
        for (const auto& side : sides) {
            if (!side.axis) continue;
            for (const tsAxisTick& t : side.axis->ticks()) {
                if (labelled(t))
                    p.drawText(QRect(side.x, clamp_to_int(int64_t{top} + t.pixel), 0, 0),
                               side.align | Qt::AlignVCenter | text, t.label);
            }
        }
    }
    draw_axis_names(p);
}

void tcGuiGraph::draw_axis_names(QPainter& p) {
    p.setPen(QColor::fromRgba(m_colours[GRAPH_GUTTER_FG]));
    if (m_bench && m_bench->default_font()) p.setFont(*m_bench->default_font());
    constexpr int text = Qt::TextDontClip | Qt::TextSingleLine;
    const int middle = clamp_to_int(int64_t{m_plot_top} + m_plot_height / 2);
    // Side names read upward: the left one with its top at the object's left edge, the right one with
    // its bottom at the object's right edge.
    const struct {
        const tcGraphAxis* axis;
        int x;
        int align;
    } sides[] = {{m_left_axis, 0, Qt::AlignTop}, {m_right_axis, m_width, Qt::AlignBottom}};
    for (const auto& side : sides) {
        if (!side.axis || side.axis->name().isEmpty()) continue;
        // Translation and rotation add up on the painter, so each name needs its own save and
        // restore. After the turn the text's downward direction points right: top alignment at 0
        // and bottom alignment at m_width both make the name extend inward.
        p.save();
        p.translate(side.x, middle);
        p.rotate(270);
        p.drawText(QRect(0, 0, 0, 0), Qt::AlignHCenter | side.align | text, side.axis->name());
        p.restore();
    }
    if (m_bottom_axis && !m_bottom_axis->name().isEmpty()) {
        const int x = clamp_to_int(int64_t{m_plot_left} + m_plot_width / 2);
        // With a plot top of 9 and a height of 136 the name starts at 157.
        const int y = clamp_to_int(int64_t{m_plot_top} + m_plot_height + 12);
        p.drawText(QRect(x, y, 0, 0), Qt::AlignHCenter | Qt::AlignTop | text, m_bottom_axis->name());
    }
}
