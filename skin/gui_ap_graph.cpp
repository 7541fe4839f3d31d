/*
 * Shows a frequency plot with switchable level axes and lets either an attached trace or the graph
 * itself handle the mouse. prepare lays out the plot, builds the axes for its size and picks those
 * to show; the setters for the trace pick again without rebuilding. Mouse input is turned into
 * plot coordinates or scaled steps and passed to a dragger, whose answer bits tell the graph
 * whether to refresh its cache and repaint. The drawing layers go to the active dragger in the
 * same coordinates.
 */
#include "skin/gui_ap_graph.h"

#include <QByteArray>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "skin/bench.h"
#include "skin/graph_axis.h"

namespace {

// The grid is drawn in two passes by these flags, so a row carries either the minor or the major
// bit.
constexpr int MINOR_GRID = AXIS_TICK_MINOR | AXIS_TICK_GRID;
constexpr int MINOR_LABELLED = MINOR_GRID | AXIS_TICK_LABEL;
constexpr int MAJOR_LABELLED = AXIS_TICK_MAJOR | AXIS_TICK_GRID | AXIS_TICK_LABEL;

// The frequency axis: grid lines at every decade step, major at 100 Hz, 1 kHz and 10 kHz.
const tsAxisTickDef FREQ_TICKS[] = {
    {20, MINOR_LABELLED, "20"},     {30, MINOR_GRID, ""},   {40, MINOR_GRID, ""},
    {50, MINOR_LABELLED, "50"},     {60, MINOR_GRID, ""},   {70, MINOR_GRID, ""},
    {80, MINOR_GRID, ""},           {90, MINOR_GRID, ""},   {100, MAJOR_LABELLED, "100"},
    {200, MINOR_LABELLED, "200"},   {300, MINOR_GRID, ""},  {400, MINOR_GRID, ""},
    {500, MINOR_LABELLED, "500"},   {600, MINOR_GRID, ""},  {700, MINOR_GRID, ""},
    {800, MINOR_GRID, ""},          {900, MINOR_GRID, ""},  {1000, MAJOR_LABELLED, "1K"},
    {2000, MINOR_LABELLED, "2K"},   {3000, MINOR_GRID, ""}, {4000, MINOR_GRID, ""},
    {5000, MINOR_LABELLED, "5K"},   {6000, MINOR_GRID, ""}, {7000, MINOR_GRID, ""},
    {8000, MINOR_GRID, ""},         {9000, MINOR_GRID, ""}, {10000, MAJOR_LABELLED, "10K"},
    {20000, MINOR_LABELLED, "20K"},
};
constexpr int FREQ_TICK_ROWS = static_cast<int>(sizeof(FREQ_TICKS) / sizeof(FREQ_TICKS[0]));

// Eleven ticks every 3 dB from top down to bottom; labels, when flagged, read shift dB lower.
std::unique_ptr<tcGraphAxis> level_axis(const char* name, float minimum, float maximum, int length, int flags,
                                        int shift) {
    // Holds the label text that the tick rows point into; it has to live until the axis has copied
    // it at the end of this function.
    std::vector<QByteArray> labels;
    std::vector<tsAxisTickDef> defs;
    labels.reserve(11);
    for (int i = 0; i < 11; ++i) {
        // With a maximum of 15 the values run 15, 12 and so on to -15. The ticks follow from the
        // maximum alone, so they fill the axis exactly when the range spans 30 dB.
        const int value = static_cast<int>(maximum) - 3 * i;
        labels.push_back(QByteArray::number(value - shift));
        defs.push_back(
            {static_cast<float>(value), flags, (flags & AXIS_TICK_LABEL) ? labels.back().constData() : ""});
    }
    // Inverted mode puts the maximum at pixel 0, the top of the plot.
    return std::make_unique<tcGraphAxis>(QString::fromLatin1(name), 11, AXIS_MODE_INVERTED, minimum, maximum,
                                         length, defs.data());
}

}  // namespace

tcSpectrumDragger::tcSpectrumDragger(tcGuiApGraph* graph) : tcGuiGraphDragger(graph), m_ap_graph(graph) {}

// Uses the sign of the movement alone: a dy of -7 is one step up, and sideways movement is
// ignored. Widening before the minus keeps the smallest int from overflowing. At the end of the
// range the answer is 0, so nothing is repainted.
int tcSpectrumDragger::drag(int, int dy) {
    // Upward moves raise the axis.
    return m_ap_graph->step_audio_axis(clamp_to_range(-int64_t{dy}, -1, 1))
               ? GRAPH_REPAINT | GRAPH_CACHE_DIRTY
               : 0;
}

// Larger turns still count as a single step; positive ones move to a higher axis index, like an
// upward drag.
int tcSpectrumDragger::wheel(int delta) {
    return m_ap_graph->step_audio_axis(clamp_to_range(delta, -1, 1)) ? GRAPH_REPAINT | GRAPH_CACHE_DIRTY : 0;
}

tcGuiApGraph::tcGuiApGraph(const tcString& name, tcBench* bench, int id)
    : tcGuiGraph(name, bench, id, GUI_KIND_AP_GRAPH), m_own_dragger(this) {
    m_width = 560;
    m_height = 250;
    m_grid_axis = 1;
}

tcGuiApGraph::~tcGuiApGraph() = default;

tcGuiObject* tcGuiApGraph::clone(tcBench* bench) const {
    auto* copy = new tcGuiApGraph(m_name, bench, m_id);
    copy->inherit_from(this);
    return copy;
}

// The source may be null, this same object or another kind of graph, so the trace colour is read
// only after all three are ruled out.
void tcGuiApGraph::inherit_from(const tcGuiObject* source) {
    inherit_graph(source);
    if (source && source != this && source->kind() == GUI_KIND_AP_GRAPH)
        m_trace_colour = static_cast<const tcGuiApGraph*>(source)->m_trace_colour;
}

// The order matters: the layout yields the gutters and plot size that the label positions, axes
// and draggers use, and the axes must exist before select_axes takes pointers to them.
void tcGuiApGraph::prepare() {
    // Kept because the steps below can move or resize the object; the final invalidate covers both
    // the old and the new area.
    const QRect before = m_object_rect;
    tcGuiObject::prepare();
    lay_out_plot();
    update_object_rect();
    m_text_rect = m_object_rect;
    m_left_label_x = m_left_gutter - 3;
    // Computed in 64 bits and then clamped, so extreme sizes from a skin do not overflow.
    m_bottom_label_y = clamp_to_int(int64_t{m_height} - m_bottom_gutter + 3);
    m_title_x = m_left_gutter + 10;
    m_right_label_x = clamp_to_int(int64_t{m_width} - m_right_gutter + 3);
    prepare_cache();
    build_axes();
    select_axes();
    rebuild_title();
    // Both draggers get the new size, as the graph's own one can take over a gesture even while a
    // trace is attached.
    if (m_trace_dragger) m_trace_dragger->resize(m_plot_width, m_plot_height);
    m_own_dragger.resize(m_plot_width, m_plot_height);
    m_cache_dirty = true;
    if (m_bench) m_bench->invalidate(before | m_object_rect, nullptr);
}

// Assigning new axes destroys the old ones, which leaves the pointers chosen by select_axes
// invalid. It has to run again before anything draws.
void tcGuiApGraph::build_axes() {
    m_gain_axis = level_axis("", -15, 15, m_plot_height, MINOR_GRID, 0);
    // These axes have equal tick positions and differ in their labels: for k = 2 the shift is 6,
    // so the top tick reads -6 and the bottom one -36.
    for (int k = 0; k < AP_AUDIO_AXES; ++k)
        m_audio_axes[static_cast<size_t>(k)] =
            level_axis("Audio Spectrum dBFS", -30, 0, m_plot_height, MINOR_LABELLED, 3 * k);
    m_level_axis = level_axis("", -30, 0, m_plot_height, MINOR_GRID, 0);
    m_freq_axis = std::make_unique<tcGraphAxis>(QString(), FREQ_TICK_ROWS, AXIS_MODE_LOG10, 20, 20000,
                                                m_plot_width, FREQ_TICKS);
}

// Holds plain pointers into the axes owned here, or to the trace's axis. That one is used only
// while a trace dragger is attached as well; otherwise the gain axis stands on the left.
void tcGuiApGraph::select_axes() {
    m_left_axis = (m_trace_dragger && m_trace_audio_axis) ? m_trace_audio_axis : m_gain_axis.get();
    // The index needs no check because step_audio_axis keeps it from 0 to AP_AUDIO_AXES - 1.
    m_right_axis =
        m_spectrum_shown ? m_audio_axes[static_cast<size_t>(m_audio_axis)].get() : m_level_axis.get();
    m_bottom_axis = m_freq_axis.get();
}

// The title lists what is on show: with the spectrum and a trace named X it reads Audio & X, with
// neither it is empty. A name without a dragger is left out.
void tcGuiApGraph::rebuild_title() {
    QStringList parts;
    if (m_spectrum_shown) parts << QStringLiteral("Audio");
    if (m_trace_dragger && !m_trace_name.empty())
        parts << QString::fromLatin1(m_trace_name.text(), m_trace_name.length());
    m_title = parts.join(QStringLiteral(" & "));
}

// Answers true only when another axis was chosen; the caller then asks for the repaint. At index 0
// a step of -1 is clamped back to 0 and answers false.
bool tcGuiApGraph::step_audio_axis(int step) {
    if (!m_spectrum_shown) return false;
    const int next = clamp_to_range(int64_t{m_audio_axis} + step, 0, AP_AUDIO_AXES - 1);
    if (next == m_audio_axis) return false;
    m_audio_axis = next;
    select_axes();
    return true;
}

// A change without repaint still marks the cache, so the new title appears with the next drawing.
// This lets a caller set several things and ask for a repaint with the last.
void tcGuiApGraph::set_trace_name(const tcString& name, bool repaint) {
    if (!(name == m_trace_name)) {
        m_trace_name = name;
        rebuild_title();
        m_cache_dirty = true;
    }
    if (repaint) repaint_if_visible();
}

// The axes stay the caller's. Their pointers are kept, so they must live until other ones, or
// null, are set here.
void tcGuiApGraph::set_trace_axes(const tcGraphAxis* audio, const tcGraphAxis* gain_reduction, bool repaint) {
    if (audio != m_trace_audio_axis || gain_reduction != m_trace_gain_axis) {
        m_trace_audio_axis = audio;
        m_trace_gain_axis = gain_reduction;
        select_axes();
        m_cache_dirty = true;
    }
    if (repaint) repaint_if_visible();
}

// Null detaches the trace and gives input and drawing back to the graph's own dragger. The dragger
// is not owned and must outlive its use here.
void tcGuiApGraph::set_trace_dragger(tcGuiGraphDragger* dragger, bool repaint) {
    if (dragger != m_trace_dragger) {
        m_trace_dragger = dragger;
        // prepare resized just the draggers it knew, so a newly attached one needs the plot size
        // now.
        if (dragger) dragger->resize(m_plot_width, m_plot_height);
        select_axes();
        rebuild_title();
        m_cache_dirty = true;
    }
    if (repaint) repaint_if_visible();
}

tcGuiGraphDragger* tcGuiApGraph::active_dragger() {
    return m_trace_dragger ? m_trace_dragger : &m_own_dragger;
}

// Used for left press, drag and left release, which must all reach the same dragger wherever the
// mouse goes meanwhile.
tcGuiGraphDragger* tcGuiApGraph::gesture_dragger() {
    return m_gesture_own ? &m_own_dragger : active_dragger();
}

// The cache is marked before the repaint is requested, so that the repaint sees it as out of date.
void tcGuiApGraph::apply(int bits) {
    if (bits & GRAPH_CACHE_DIRTY) m_cache_dirty = true;
    if (bits & GRAPH_REPAINT) repaint_if_visible();
}

// Takes off the object's position and then the plot's offset in it: x = 50 with m_x = 10 and
// m_plot_left = 30 gives 10. Points outside the plot come out negative or beyond its size.
QPoint tcGuiApGraph::plot_point(int x, int y) const {
    return QPoint(clamp_to_int(int64_t{x} - m_x - m_plot_left), clamp_to_int(int64_t{y} - m_y - m_plot_top));
}

bool tcGuiApGraph::left_press(int x, int y) {
    // A press beside the plot (over the labels) belongs to the graph's own handle to its end.
    m_gesture_own = x < m_plot_rect.left() || x > m_plot_rect.right();
    // Sets the starting point from which drag measures its movement.
    m_drag.start(x, y);
    const QPoint at = plot_point(x, y);
    apply(gesture_dragger()->left_press(at.x(), at.y()));
    return true;
}

void tcGuiApGraph::left_release(int x, int y) {
    const QPoint at = plot_point(x, y);
    apply(gesture_dragger()->left_release(at.x(), at.y()));
    // Cleared after the release has gone out; any earlier, the release could reach a dragger that
    // never saw the press.
    m_gesture_own = false;
    tcGuiObject::left_release(x, y);
}

// Goes to the active dragger even beside the plot, as the own-gesture rule covers the left button
// alone.
bool tcGuiApGraph::right_press(int x, int y) {
    const QPoint at = plot_point(x, y);
    apply(active_dragger()->right_press(at.x(), at.y()));
    return true;
}

void tcGuiApGraph::right_release(int x, int y) {
    const QPoint at = plot_point(x, y);
    apply(active_dragger()->right_release(at.x(), at.y()));
    tcGuiObject::right_release(x, y);
}

// Passes on scaled movement, not a position, in contrast to the press and hover handlers.
void tcGuiApGraph::drag(int x, int y, int modifiers) {
    int64_t dx = 0, dy = 0;
    m_drag.move_by(x, y, &dx, &dy);
    constexpr tsStepScale DRAG_SCALE{1, 5, false};
    apply(gesture_dragger()->drag(scale_steps(dx, modifiers, DRAG_SCALE),
                                  scale_steps(dy, modifiers, DRAG_SCALE)));
}

void tcGuiApGraph::hover(int x, int y, int modifiers) {
    tcGuiObject::hover(x, y, modifiers);
    const QPoint at = plot_point(x, y);
    apply(active_dragger()->hover(at.x(), at.y()));
}

// Has no position to go by, so the turn goes to the active dragger wherever the mouse is.
void tcGuiApGraph::wheel(int delta, int modifiers) {
    constexpr tsStepScale WHEEL_SCALE{3, 10, false};
    apply(active_dragger()->wheel(scale_steps(delta, modifiers, WHEEL_SCALE)));
}

void tcGuiApGraph::double_click(int x, int y) {
    const QPoint at = plot_point(x, y);
    apply(active_dragger()->double_click(at.x(), at.y()));
}

// Moves the origin to the plot's corner, so a dragger draws in the same coordinates it gets from
// plot_point. Save and restore keep its painter settings out of the next layer.
void tcGuiApGraph::draw_plot_layer(QPainter& painter, void (tcGuiGraphDragger::*layer)(QPainter&)) {
    painter.save();
    painter.translate(m_plot_left, m_plot_top);
    (active_dragger()->*layer)(painter);
    painter.restore();
}

void tcGuiApGraph::draw_under_grid_layer(QPainter& painter) {
    draw_plot_layer(painter, &tcGuiGraphDragger::draw_under_grid);
}

void tcGuiApGraph::draw_data_layer(QPainter& painter) {
    draw_plot_layer(painter, &tcGuiGraphDragger::draw_data);
}

void tcGuiApGraph::draw_overlay_layer(QPainter& painter) {
    draw_plot_layer(painter, &tcGuiGraphDragger::draw_overlay);
}

void tcGuiApGraph::draw_live_layer(QPainter& painter) {
    // The live layer draws on the bench's painter, in skin coordinates.
    painter.save();
    // Adds the object's position on top of the plot offset applied in draw_plot_layer; the other
    // three layers are drawn without it.
    painter.translate(m_x, m_y);
    draw_plot_layer(painter, &tcGuiGraphDragger::draw_live);
    painter.restore();
}
