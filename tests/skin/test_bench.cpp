// The bench as dispatcher: which object a press, wheel step or double click reaches, capture of
// drags and releases, hover moves, hidden objects, zoom mapping of input and paint, and ticks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "skin/gui_label_frame.h"
#include "skin_fixtures.h"

namespace {

using Calls = std::vector<std::string>;

class Bench : public ::testing::Test {
  protected:
    tcProbeObject* probe(const char* name, QRect area, bool takes_press = true) {
        auto* p = new tcProbeObject(name, &bench, bench.take_id(), area, takes_press);
        bench.add_object(p);
        p->set_visible(true);
        return p;
    }
    tcRecordingBench bench;
};

}  // namespace

TEST_F(Bench, PressGoesToTheFirstObjectThatWantsIt) {
    tcProbeObject* label_like = probe("cover", QRect(0, 0, 100, 100));
    label_like->wants_left = false;
    label_like->wants_right = false;
    tcProbeObject* first = probe("first", QRect(10, 10, 40, 40));
    tcProbeObject* second = probe("second", QRect(20, 20, 40, 40));
    // Overlapping: the one named first takes it; the cover that wants no press never shields it.
    EXPECT_EQ(bench.press_left(30, 30), BENCH_PRESS_TAKEN);
    EXPECT_EQ(first->calls, Calls{"left_press 30 30"});
    EXPECT_TRUE(second->calls.empty());
    EXPECT_TRUE(label_like->calls.empty());
    EXPECT_EQ(bench.left_capture(), first);
    // Hidden objects are never hit.
    first->hide();
    EXPECT_EQ(bench.press_left(30, 30), BENCH_PRESS_TAKEN);
    EXPECT_EQ(second->calls, Calls{"left_press 30 30"});
    // Empty skin area: nothing there, and no capture kept.
    EXPECT_EQ(bench.press_left(200, 200), BENCH_PRESS_MISSED);
    EXPECT_EQ(bench.press_right(200, 200), BENCH_PRESS_MISSED);
    EXPECT_EQ(bench.left_capture(), nullptr);
    EXPECT_EQ(bench.right_capture(), nullptr);
    // An object that declines keeps no capture.
    tcProbeObject* shy = probe("shy", QRect(300, 300, 10, 10), false);
    EXPECT_EQ(bench.press_left(305, 305), BENCH_PRESS_DECLINED);
    EXPECT_EQ(shy->calls, Calls{"left_press 305 305"});
    EXPECT_EQ(bench.left_capture(), nullptr);
    EXPECT_FALSE(bench.release_left(305, 305));
}

TEST_F(Bench, CaptureTakesDragsAndTheRelease) {
    tcProbeObject* knob = probe("knob", QRect(10, 10, 20, 20));
    tcProbeObject* other = probe("other", QRect(100, 100, 20, 20));
    ASSERT_EQ(bench.press_left(15, 15), BENCH_PRESS_TAKEN);
    EXPECT_TRUE(bench.mouse_move(200, 5, GUI_MOD_SHIFT));  // far outside: still the knob's drag
    EXPECT_TRUE(bench.release_left(300, 300));
    EXPECT_EQ(knob->calls, (Calls{"left_press 15 15", "drag 200 5", "left_release 300 300"}));
    EXPECT_EQ(bench.left_capture(), nullptr);
    EXPECT_FALSE(bench.release_left(15, 15));
    // Without a capture a move goes to every hovering object, the one under the pointer or not.
    knob->calls.clear();
    EXPECT_FALSE(bench.mouse_move(105, 105, 0));
    EXPECT_EQ(knob->calls, Calls{"hover 105 105"});
    EXPECT_EQ(other->calls, Calls{"hover 105 105"});
    EXPECT_TRUE(other->hovered());
    EXPECT_FALSE(knob->hovered());

    // The right button captures for its release only; moves are no drags of it.
    other->calls.clear();
    ASSERT_EQ(bench.press_right(105, 105), BENCH_PRESS_TAKEN);
    EXPECT_EQ(bench.right_capture(), other);
    EXPECT_FALSE(bench.mouse_move(110, 110, 0));
    EXPECT_TRUE(bench.release_right(0, 0));
    EXPECT_EQ(other->calls, (Calls{"right_press 105 105", "hover 110 110", "right_release 0 0"}));
    EXPECT_FALSE(bench.release_right(0, 0));
}

TEST_F(Bench, HiddenAndUnwillingObjectsAreNotHovered) {
    tcProbeObject* hidden = probe("hidden", QRect(0, 0, 50, 50));
    hidden->hide();
    tcProbeObject* plain = probe("plain", QRect(0, 0, 50, 50));
    plain->wants_hovering = false;
    bench.mouse_move(10, 10, 0);
    EXPECT_FALSE(hidden->hovered());
    EXPECT_TRUE(plain->calls.empty());
}

TEST_F(Bench, WheelAndDoubleClickReachTheFirstThatWantsThem) {
    tcProbeObject* under = probe("under", QRect(0, 0, 50, 50));
    under->wants_wheel_steps = false;
    under->wants_double = false;
    tcProbeObject* a = probe("a", QRect(0, 0, 50, 50));
    tcProbeObject* b = probe("b", QRect(0, 0, 50, 50));
    EXPECT_TRUE(bench.wheel(10, 10, -1, GUI_MOD_CONTROL));
    EXPECT_TRUE(bench.double_click(11, 12));
    EXPECT_EQ(a->calls, (Calls{"wheel -1 0", "double_click 11 12"}));
    EXPECT_TRUE(b->calls.empty());
    EXPECT_TRUE(under->calls.empty());
    EXPECT_FALSE(bench.wheel(100, 100, 1, 0));
    EXPECT_FALSE(bench.double_click(100, 100));
}

TEST_F(Bench, ZoomMapsDevicePointsToSkinPoints) {
    tcProbeObject* p = probe("p", QRect(10, 10, 1, 1));
    bench.set_scale(1.5f, 1.5f);
    EXPECT_TRUE(bench.zoom_on());
    const struct { int device, skin; } points[] = {{15, 10}, {16, 11}, {0, 0}, {14, 9}, {1199, 799}};
    for (const auto& pt : points) EXPECT_EQ(bench.skin_x(pt.device), pt.skin) << pt.device;
    EXPECT_EQ(bench.press_left(15, 15), BENCH_PRESS_TAKEN);
    EXPECT_EQ(bench.press_left(16, 16), BENCH_PRESS_TAKEN);
    EXPECT_EQ(p->calls, (Calls{"left_press 10 10", "left_press 11 11"}));
    EXPECT_EQ(bench.scale_x(10), 15);
    EXPECT_EQ(bench.scale_y(11), 17);  // 16.5 rounds up

    // 1.0 on both axes is no zoom at all.
    bench.set_scale(1.0f, 1.0f);
    EXPECT_FALSE(bench.zoom_on());
    EXPECT_EQ(bench.skin_x(15), 15);
    EXPECT_EQ(bench.scale_x(15), 15);
    bench.set_scale(2.0f, 1.0f);
    EXPECT_TRUE(bench.zoom_on());
    EXPECT_EQ(bench.skin_y(15), 15);
    EXPECT_EQ(bench.skin_x(15), 8);
}

TEST_F(Bench, UnusableZoomCountsAsOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float x, y;
        float want_x, want_y;
        bool reported;
    } cases[] = {{nan, 1.5f, 1.0f, 1.5f, true},
                 {0.0f, 0.0f, 1.0f, 1.0f, true},
                 {-2.0f, 2.0f, 1.0f, 2.0f, true},
                 {inf, inf, 1.0f, 1.0f, true},
                 {1.5f, 1.25f, 1.5f, 1.25f, false}};
    for (const auto& c : cases) {
        bench.reports.clear();
        bench.set_scale(c.x, c.y);
        EXPECT_EQ(bench.zoom_x(), c.want_x);
        EXPECT_EQ(bench.zoom_y(), c.want_y);
        EXPECT_EQ(bench.zoom_on(), !(c.want_x == 1.0f && c.want_y == 1.0f));
        EXPECT_EQ(!bench.errors().empty(), c.reported);
    }
    // Even a tiny factor keeps every mapping inside the int range.
    bench.set_scale(1e-30f, 1e-30f);
    EXPECT_EQ(bench.skin_x(1000), std::numeric_limits<int>::max());
    EXPECT_EQ(bench.skin_x(-1000), std::numeric_limits<int>::min());
}

TEST_F(Bench, PaintDrawsVisibleObjectsInOrderUnderZoom) {
    tcProbeObject* a = probe("a", QRect(10, 10, 10, 10));
    a->colour = 0xFFFF0000u;
    tcProbeObject* b = probe("b", QRect(15, 15, 10, 10));
    b->colour = 0xFF00FF00u;
    tcProbeObject* hidden = probe("hidden", QRect(0, 0, 5, 5));
    hidden->colour = 0xFF0000FFu;
    hidden->hide();
    QImage out = render_bench(bench, QSize(60, 60));
    EXPECT_EQ(out.pixel(12, 12), 0xFFFF0000u);
    EXPECT_EQ(out.pixel(17, 17), 0xFF00FF00u);  // later objects lie over earlier ones
    EXPECT_EQ(out.pixel(2, 2), 0xFF202020u);

    // Zoom 1.5: skin (10, 10)-(19, 19) covers device 15 to 29.
    bench.set_scale(1.5f, 1.5f);
    out = render_bench(bench, QSize(60, 60));
    EXPECT_EQ(out.pixel(14, 15), 0xFF202020u);
    EXPECT_EQ(out.pixel(15, 15), 0xFFFF0000u);
    EXPECT_EQ(out.pixel(22, 22), 0xFFFF0000u);
    EXPECT_EQ(out.pixel(23, 23), 0xFF00FF00u);
    EXPECT_EQ(out.pixel(37, 37), 0xFF00FF00u);
    EXPECT_EQ(out.pixel(38, 38), 0xFF202020u);

    // Only objects that meet the update rectangle are painted.
    QImage part(60, 60, QImage::Format_ARGB32);
    part.fill(0xFF202020u);
    QPainter painter(&part);
    bench.paint(painter, QRect(0, 0, 14, 14));  // skin (0, 0)-(9, 9): neither object
    painter.end();
    EXPECT_EQ(part.pixel(20, 20), 0xFF202020u);
}

TEST_F(Bench, TicksReachEveryObjectAndClearForgetsAll) {
    tcProbeObject* a = probe("a", QRect(0, 0, 5, 5));
    tcProbeObject* b = probe("b", QRect(0, 0, 5, 5));
    b->hide();
    bench.tick_all();
    bench.tick_all();
    EXPECT_EQ(a->ticks, 2);
    EXPECT_EQ(b->ticks, 2);
    ASSERT_EQ(bench.press_left(1, 1), BENCH_PRESS_TAKEN);
    bench.clear();
    EXPECT_EQ(bench.left_capture(), nullptr);
    EXPECT_FALSE(bench.release_left(1, 1));
    EXPECT_EQ(bench.find_object("a"), nullptr);
    bench.tick_all();
}

TEST_F(Bench, FindByNameAndKind) {
    tcProbeObject* a = probe("same", QRect(0, 0, 5, 5));  // kind button
    auto* l = new tcGuiLabel("same", &bench, bench.take_id());
    bench.add_object(l);  // a second object of that name, as a reader never makes one
    EXPECT_EQ(bench.find_object("same"), a);
    EXPECT_EQ(bench.find_object("same", GUI_KIND_BUTTON), a);
    EXPECT_EQ(bench.find_object("same", GUI_KIND_LABEL), l);
    EXPECT_EQ(bench.find_object("same", GUI_KIND_KNOB), nullptr);
    EXPECT_EQ(bench.find_object("Same"), nullptr);
    EXPECT_EQ(bench.find_object(""), nullptr);
}
