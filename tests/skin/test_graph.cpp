// Graphs: the plot inside its gutters, label places, the cache drawn once until marked dirty, major and
// minor grid colours, input handed to drag handles in plot coordinates, external trace hooks, and sizes
// a graph cannot hold.
#include <gtest/gtest.h>

#include <cmath>

#include "kind_fixtures.h"
#include "skin/graph_axis.h"
#include "skin/gui_ap_graph.h"
#include "skin/gui_dyn_graph.h"

namespace {

constexpr QRgb PLOT = 0xFF000000u, GUTTER = 0xFF303030u, MAJOR = 0xFFFF0000u, MINOR = 0xFF00FF00u;
const char* const COLOURS =
    R"(<color plot_bg="000000" gutter_bg="303030" gutter_fg="FFFFFF" axis_major="FF0000" axis_minor="00FF00"/>)";

// The frequency pixel of a log axis over 20 Hz to 20 kHz, worked out here.
int freq_pixel(double hz, int length) { return static_cast<int>(std::log10(hz / 20) * length / 3 + 0.5); }

// A drag handle that records what reaches it and answers with bits the test chooses.
class tcRecordingDragger : public tcGuiGraphDragger {
  public:
    using tcGuiGraphDragger::tcGuiGraphDragger;
    int left_press(int x, int y) override { return note("press", x, y); }
    int drag(int dx, int dy) override { return note("drag", dx, dy); }
    int wheel(int delta) override { return note("wheel", delta, 0); }
    int double_click(int x, int y) override { return note("double", x, y); }
    std::vector<std::string> calls;
    int answer = 0;

  private:
    int note(const char* what, int a, int b) {
        calls.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b));
        return answer;
    }
};

// A dyngraph that counts how often its cache is drawn.
class tcCountingGraph : public tcGuiDynGraph {
  public:
    using tcGuiDynGraph::tcGuiDynGraph;
    void draw_frame_layer(QPainter&) override { ++drawn; }
    int drawn = 0;
};

class Graph : public KindTest {};

}  // namespace

TEST_F(Graph, PlotsSitInsideTheirGutters) {
    load(QByteArray("<ap_graph id=\"A\"/><dyngraph id=\"D\"/>"));
    auto* ap = object<tcGuiApGraph>("A");
    EXPECT_EQ(QRect(ap->plot_left(), ap->plot_top(), ap->plot_width(), ap->plot_height()),
              QRect(30, 15, 500, 215));
    EXPECT_EQ(ap->bottom_label_y(), 233);
    EXPECT_EQ(ap->left_label_x(), 27);
    EXPECT_EQ(ap->right_label_x(), 533);
    EXPECT_TRUE(ap->title().isEmpty());
    auto* dyn = object<tcGuiDynGraph>("D");
    EXPECT_EQ(QRect(dyn->plot_left(), dyn->plot_top(), dyn->plot_width(), dyn->plot_height()),
              QRect(30, 9, 141, 136));
    EXPECT_EQ(dyn->left_label_x(), 28);
    EXPECT_EQ(dyn->bottom_label_y(), 147);
    EXPECT_EQ(dyn->plot_rect(), QRect(30, 9, 141, 136));
    // Input runs from -80 dBFS at the left, output from 0 dBFS at the top; major every 20 dB.
    ASSERT_NE(dyn->bottom_axis(), nullptr);
    const tsAxisTick& left_end = dyn->bottom_axis()->tick(8);
    EXPECT_FLOAT_EQ(left_end.value, -80);
    EXPECT_EQ(left_end.pixel, 0);
    EXPECT_EQ(left_end.label, QStringLiteral("-80"));
    EXPECT_EQ(dyn->left_axis()->tick(0).pixel, 0);
    EXPECT_EQ(dyn->left_axis()->tick(1).flags, AXIS_TICK_MINOR | AXIS_TICK_GRID);
}

TEST_F(Graph, FrequencyGridInMajorAndMinorColoursAndLabelsUnderThePlot) {
    load(QByteArray("<ap_graph id=\"A\"><position x=\"0\" y=\"0\"/>") + COLOURS + "</ap_graph>");
    const QImage out = render(QSize(600, 300));
    const int y = 15 + 10;  // clear of the level rows
    const struct {
        double hz;
        QRgb colour;
    } lines[] = {{1000, MAJOR}, {10000, MAJOR}, {100, MAJOR}, {2000, MINOR},
                 {9000, MINOR}, {30, MINOR},    {60, MINOR}};
    for (const auto& l : lines) EXPECT_EQ(out.pixel(30 + freq_pixel(l.hz, 500), y), l.colour) << l.hz;
    EXPECT_EQ(out.pixel(30 + freq_pixel(1500, 500), y), PLOT);
    EXPECT_EQ(out.pixel(5, 5), GUTTER);
    // "1K" hangs from y 233 under its line; 30 Hz has no label.
    const int x1k = 30 + freq_pixel(1000, 500);
    // (The grid line itself reaches one row past the plot, to y 231.)
    const QRect label = ink_rect(out.copy(x1k - 15, 232, 30, 20), GUTTER);
    ASSERT_FALSE(label.isNull());
    EXPECT_GE(label.top() + 232, 233);
    EXPECT_LE(label.top() + 232, 237);
    EXPECT_NEAR((label.left() + label.right()) / 2.0 + x1k - 15, x1k, 2);
    EXPECT_EQ(out.pixel(x1k, 231), MAJOR);
    EXPECT_EQ(out.pixel(x1k, 232), GUTTER);
    const int x30 = 30 + freq_pixel(30, 500);
    EXPECT_TRUE(ink_rect(out.copy(x30 - 3, 232, 6, 15), GUTTER).isNull());
}

TEST_F(Graph, DyngraphLabelsEndBesideThePlot) {
    load(QByteArray("<dyngraph id=\"D\"><position x=\"0\" y=\"0\"/>") + COLOURS + "</dyngraph>");
    const QImage out = render(QSize(200, 200));
    // Left labels end at x 28; the side name stands rotated at the left edge, so look right of it.
    const QRect left = ink_rect(out.copy(14, 0, 16, 145), GUTTER);
    ASSERT_FALSE(left.isNull());
    EXPECT_LE(left.right() + 14, 28);
    EXPECT_GE(left.right() + 14, 25);
    const QRect bottom = ink_rect(out.copy(30, 147, 145, 10), GUTTER);
    ASSERT_FALSE(bottom.isNull());
    EXPECT_LE(bottom.top() + 147, 150);
    // The output axis draws the horizontal grid: 0 dBFS on the top edge of the plot in the major colour.
    EXPECT_EQ(out.pixel(110, 9), MAJOR);
    EXPECT_EQ(out.pixel(110, 10), PLOT);
}

TEST_F(Graph, CacheIsDrawnOnceUntilMarkedDirty) {
    load("");
    auto* graph = new tcCountingGraph("G", bench.get(), bench->take_id());
    bench->add_object(graph);
    graph->prepare();
    graph->set_visible(true);
    render();
    render();
    EXPECT_EQ(graph->drawn, 1);
    graph->mark_dirty();
    render();
    EXPECT_EQ(graph->drawn, 2);
}

TEST_F(Graph, InputReachesTheDragHandleInPlotCoordinates) {
    load(QByteArray("<ap_graph id=\"A\"><position x=\"10\" y=\"20\"/></ap_graph>"));
    auto* ap = object<tcGuiApGraph>("A");
    tcRecordingDragger trace(ap);
    ap->set_trace_dragger(&trace, false);
    ap->set_trace_name("Trace", true);
    EXPECT_EQ(ap->title(), QStringLiteral("Trace"));
    EXPECT_EQ(trace.plot_width(), 500);

    // Beside the plot: taken, and the whole gesture stays with the graph's own handle.
    bench->invalidated.clear();
    EXPECT_EQ(bench->press_left(15, 100), BENCH_PRESS_TAKEN);
    bench->mouse_move(15, 50, 0);
    bench->release_left(15, 50);
    EXPECT_TRUE(trace.calls.empty());
    EXPECT_TRUE(bench->invalidated.empty());

    // Inside: plot coordinates, Shift scaling, and the answered bits applied.
    render(QSize(600, 300));
    EXPECT_FALSE(ap->cache_dirty());
    EXPECT_EQ(bench->press_left(60, 45), BENCH_PRESS_TAKEN);
    bench->mouse_move(62, 44, GUI_MOD_SHIFT);
    bench->wheel(60, 45, 1, 0);
    bench->wheel(60, 45, -1, GUI_MOD_SHIFT);
    trace.answer = GRAPH_CACHE_DIRTY | GRAPH_REPAINT;
    bench->double_click(60, 45);
    EXPECT_EQ(trace.calls, (std::vector<std::string>{"press 20 10", "drag 10 -5", "wheel 3 0", "wheel -10 0",
                                                     "double 20 10"}));
    EXPECT_TRUE(ap->cache_dirty());
    EXPECT_FALSE(bench->invalidated.empty());
    bench->release_left(60, 45);
    ap->set_trace_dragger(nullptr, false);
}

// A graph's cached picture counts against what the skin's pictures may take together, so graphs
// repeated by the thousand hold no more than the pictures could.
TEST_F(Graph, CachesShareThePicturesBudget) {
    static_assert(int64_t{3000} * 3000 <= BENCH_PICTURE_BUDGET, "one fits");
    static_assert(int64_t{2} * 3000 * 3000 > BENCH_PICTURE_BUDGET, "two do not");
    load(R"(<ap_graph id="A"><position x="0" y="0" w="3000" h="3000"/></ap_graph>
            <dyngraph id="B"><position x="0" y="0" w="3000" h="3000"/></dyngraph>)",
         false);
    EXPECT_FALSE(object<tcGuiApGraph>("A")->cache().isNull());
    EXPECT_TRUE(object<tcGuiDynGraph>("B")->cache().isNull());
    EXPECT_EQ(bench->errors(), Calls{"ERROR: Graph B of 3000 x 3000 pixels cannot be drawn"});
    // Preparing again takes nothing more.
    object<tcGuiApGraph>("A")->prepare();
    EXPECT_FALSE(object<tcGuiApGraph>("A")->cache().isNull());
    EXPECT_EQ(bench->errors().size(), 1u);
}

TEST_F(Graph, SizesAGraphCannotHoldAreReportedAndDrawNothing) {
    load(R"(<ap_graph id="BIG"><position x="0" y="0" w="100000" h="100000"/></ap_graph>
            <dyngraph id="NONE"><position x="0" y="0" w="0" h="-5"/></dyngraph>)",
         false);
    EXPECT_TRUE(bench->reported("Graph BIG of 100000 x 100000 pixels cannot be drawn"));
    EXPECT_TRUE(bench->reported("Graph NONE of 0 x -5 pixels cannot be drawn"));
    EXPECT_TRUE(object<tcGuiApGraph>("BIG")->cache().isNull());
    EXPECT_EQ(ink_rect(render(), BACKGROUND), QRect());
}
