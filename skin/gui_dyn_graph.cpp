/*
 * Sets up a graph whose bottom and left axes carry ticks in 10 dB steps, and leaves the drawing to
 * tcGuiGraph. prepare lays out the plot, builds the axes to its size and lends two of them to the
 * base class, which draws from them into its cache. The object owns the axes, so the lent pointers
 * hold only until the next build_axes.
 */
#include "skin/gui_dyn_graph.h"

#include <QByteArray>
#include <vector>

#include "skin/graph_axis.h"
#include "skin/gui_mechanics.h"

namespace {

// Ticks every 10 dB from top down to bottom: every second one from the top is major and labelled,
// the others minor.
std::unique_ptr<tcGraphAxis> ten_db_axis(const char* name, int count, int mode, float minimum, float maximum,
                                         int top, int length) {
    // The tick definitions point into these strings, so they have to live until the axis has been
    // constructed.
    std::vector<QByteArray> labels;
    std::vector<tsAxisTickDef> defs;
    labels.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The count has to match the range: from a top of 20, 9 ticks end at 20 - 80 = -60 and 11
        // ticks at -80.
        const int value = top - 10 * i;
        const bool major = i % 2 == 0;
        labels.push_back(value > 0 ? "+" + QByteArray::number(value) : QByteArray::number(value));
        defs.push_back(
            {static_cast<float>(value),
             major ? AXIS_TICK_MAJOR | AXIS_TICK_GRID | AXIS_TICK_LABEL : AXIS_TICK_MINOR | AXIS_TICK_GRID,
             major ? labels.back().constData() : ""});
    }
    return std::make_unique<tcGraphAxis>(QString::fromLatin1(name), count, mode, minimum, maximum, length,
                                         defs.data());
}

}  // namespace

tcGuiDynGraph::tcGuiDynGraph(const tcString& name, tcBench* bench, int id)
    : tcGuiGraph(name, bench, id, GUI_KIND_DYNGRAPH) {
    m_width = 180;
    m_height = 170;
    m_left_gutter = 30;
    m_right_gutter = 9;
    m_top_gutter = 9;
    m_bottom_gutter = 25;
    m_grid_axis = 0;
}

tcGuiDynGraph::~tcGuiDynGraph() = default;

tcGuiObject* tcGuiDynGraph::clone(tcBench* bench) const {
    auto* copy = new tcGuiDynGraph(m_name, bench, m_id);
    copy->inherit_from(this);
    return copy;
}

void tcGuiDynGraph::inherit_from(const tcGuiObject* source) {
    inherit_graph(source);
    if (source && source != this && source->kind() == GUI_KIND_DYNGRAPH)
        m_curve_colours = static_cast<const tcGuiDynGraph*>(source)->m_curve_colours;
}

void tcGuiDynGraph::set_curve_colour(int curve, uint32_t argb) {
    if (curve >= 0 && curve < DYN_CURVES) m_curve_colours[static_cast<size_t>(curve)] = argb;
}

uint32_t tcGuiDynGraph::curve_colour(int curve) const {
    return curve >= 0 && curve < DYN_CURVES ? m_curve_colours[static_cast<size_t>(curve)] : 0xFF000000u;
}

void tcGuiDynGraph::build_axes() {
    // Input: -80 dBFS at the left; output: 0 dBFS at the top.
    m_input_axis = ten_db_axis("dBFS", 9, AXIS_MODE_INVERTED, 0, -80, 0, m_plot_width);
    m_output_axis = ten_db_axis("dBFS", 9, AXIS_MODE_INVERTED, -80, 0, 0, m_plot_height);
    m_db_axes[0] = ten_db_axis("dB", 9, AXIS_MODE_INVERTED, -60, 20, 20, m_plot_height);
    m_db_axes[1] = ten_db_axis("dB", 9, AXIS_MODE_LINEAR, -60, 20, 20, m_plot_width);
    m_db_axes[2] = ten_db_axis("dB", 11, AXIS_MODE_INVERTED, -80, 20, 20, m_plot_height);
    m_db_axes[3] = ten_db_axis("dB", 11, AXIS_MODE_LINEAR, -80, 20, 20, m_plot_width);
}

void tcGuiDynGraph::prepare() {
    // Needed before the base class lays out the plot again, because the axes take their pixel
    // lengths from it: at 180 x 170 the plot is 180 - 30 - 9 = 141 wide and 170 - 25 - 9 = 136
    // high.
    lay_out_plot();
    m_right_label_x = clamp_to_int(int64_t{m_width} - m_right_gutter + 2);
    m_left_label_x = m_left_gutter - 2;
    m_bottom_label_y = clamp_to_int(int64_t{m_height} - m_bottom_gutter + 2);
    m_title_x = m_left_gutter + 10;
    build_axes();
    // build_axes has just destroyed the axes of an earlier preparation, so both lent pointers must
    // be renewed before the next paint.
    m_left_axis = m_output_axis.get();
    m_bottom_axis = m_input_axis.get();
    tcGuiGraph::prepare();
    update_text_rect(GUI_ALIGN_TOP_LEFT);
}
