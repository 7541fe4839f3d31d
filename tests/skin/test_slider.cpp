// Sliders: thumb position and value in both directions, the thumb row a value shows, drags and wheel
// notches with their modifiers, clamping at the ends, highlighted rails and thumbs, and sliders that have
// no range or no travel.
#include <gtest/gtest.h>

#include "kind_fixtures.h"
#include "skin/gui_slider.h"

namespace {

constexpr QRgb RAIL = 0xFF101080u, RAIL_LIT = 0xFF1010F0u, THUMB = 0xFF80F010u, THUMB_LIT = 0xFFF0F010u;

class Slider : public KindTest {
  protected:
    // A vertical slider V (100 high, thumb 20) at (0, 0) and a horizontal one H (120 wide, thumb 20) at
    // (50, 150); both rails and thumbs have a lit section.
    void SetUp() override {
        load(strip("VRAIL", {RAIL, RAIL_LIT}, 20, 100) + strip("VTHUMB", {THUMB, THUMB_LIT}, 20, 20) +
             strip("HRAIL", {RAIL, RAIL_LIT}, 120, 20) + strip("HTHUMB", {THUMB, THUMB_LIT}, 20, 20) +
             strip("FLAT", {THUMB}, 20, 20) +
             R"(<slider id="V"><position x="0" y="0"/><bitmap rail="VRAIL" thumb="VTHUMB"/></slider>
                <slider id="H" direction="horz"><position x="50" y="150"/><bitmap rail="HRAIL" thumb="HTHUMB"/></slider>
                <slider id="F"><position x="100" y="0"/><bitmap rail="VRAIL" thumb="FLAT"/></slider>)");
        v = object<tcGuiSlider>("V");
        h = object<tcGuiSlider>("H");
        v->set_value_callback(tcCallbackLog::value);
        h->set_value_callback(tcCallbackLog::value);
    }
    tcGuiSlider* v = nullptr;
    tcGuiSlider* h = nullptr;
};

}  // namespace

TEST_F(Slider, ThumbPositionAndValueBothWays) {
    EXPECT_EQ(v->height(), 100);
    const struct {
        tcGuiSlider* slider;
        int value;
        int pos;
    } rows[] = {{v, 255, 10}, {v, 0, 90}, {v, 128, 50}, {h, 0, 10}, {h, 255, 110}, {h, 51, 30}};
    for (const auto& r : rows) {
        EXPECT_EQ(r.slider->value_to_pos(r.value), r.pos) << r.slider->name().text() << " " << r.value;
        EXPECT_EQ(r.slider->pos_to_value(r.pos), r.value) << r.slider->name().text() << " " << r.pos;
    }
    // The thumb is drawn where the value puts it: at the top for the maximum.
    v->set_value(255);
    QImage out = render();
    EXPECT_EQ(out.pixel(10, 5), THUMB);
    EXPECT_EQ(out.pixel(10, 25), RAIL);
    v->set_value(0);
    out = render();
    EXPECT_EQ(out.pixel(10, 95), THUMB);
    EXPECT_EQ(out.pixel(10, 75), RAIL);
}

TEST_F(Slider, DragsMoveTheThumbPixelByPixel) {
    ASSERT_EQ(bench->press_left(10, 90), BENCH_PRESS_TAKEN);
    bench->mouse_move(10, 82, 0);  // 8 px up: 8 x 255 / 80 = 25.5
    EXPECT_EQ(v->value(), 26);
    EXPECT_EQ(log.take(), Calls{"value 7 26"});
    // Small moves add up on the thumb, not on the rounded value.
    for (int y = 81; y >= 78; --y) bench->mouse_move(10, y, 0);
    EXPECT_EQ(v->thumb_pos(), 78);
    EXPECT_EQ(v->value(), v->pos_to_value(78));
    // Shift: five pixels per pixel; Control: one value per move, whatever the distance.
    const int before = v->value();
    bench->mouse_move(10, 77, GUI_MOD_SHIFT);
    EXPECT_EQ(v->thumb_pos(), 73);
    bench->mouse_move(10, 40, GUI_MOD_CONTROL);
    EXPECT_EQ(v->value(), v->pos_to_value(73) + 1);
    EXPECT_GT(v->value(), before);
    bench->release_left(10, 40);
    log.take();

    // Beyond the end: clamped to the bound and seated there, reported once.
    ASSERT_EQ(bench->press_left(60, 160), BENCH_PRESS_TAKEN);
    bench->mouse_move(400, 160, 0);
    bench->mouse_move(500, 160, 0);
    EXPECT_EQ(h->value(), 255);
    EXPECT_EQ(h->thumb_pos(), 110);
    EXPECT_EQ(log.take(), Calls{"value 7 255"});
    bench->release_left(500, 160);
}

TEST_F(Slider, WheelNotchesMoveThreeOrTenPixelsAndControlOneValue) {
    const struct {
        int delta, modifiers;
        int moved;  // thumb pixels to the right, or with Control the value
    } rows[] = {{1, 0, 3},
                {-1, 0, -3},
                {1, GUI_MOD_SHIFT, 10},
                {-1, GUI_MOD_SHIFT, -10},
                {1, GUI_MOD_CONTROL, 1},
                {-1, GUI_MOD_CONTROL | GUI_MOD_SHIFT, -1}};
    for (const auto& r : rows) {
        h->set_value(100);
        const int pos = h->thumb_pos();
        bench->wheel(60, 160, r.delta, r.modifiers);
        if (r.modifiers & GUI_MOD_CONTROL) {
            EXPECT_EQ(h->value(), 100 + r.moved) << r.delta << " mods " << r.modifiers;
        } else {
            EXPECT_EQ(h->thumb_pos(), pos + r.moved) << r.delta << " mods " << r.modifiers;
            EXPECT_EQ(h->value(), h->pos_to_value(pos + r.moved));
        }
    }
}

TEST_F(Slider, RailAndThumbLightWhilePointedAtOrHeld) {
    auto probe = [this](int x, int y) { return render().pixel(x, y); };
    v->set_value(255);
    EXPECT_EQ(probe(10, 50), RAIL);
    EXPECT_EQ(probe(10, 5), THUMB);
    bench->mouse_move(10, 50, 0);
    EXPECT_EQ(probe(10, 50), RAIL_LIT);
    EXPECT_EQ(probe(10, 5), THUMB_LIT);
    bench->mouse_move(150, 150, 0);
    bench->press_left(10, 50);
    EXPECT_EQ(probe(10, 50), RAIL_LIT);
    bench->release_left(150, 150);
    EXPECT_EQ(probe(10, 50), RAIL);
    // A thumb of one section never changes.
    auto* flat = object<tcGuiSlider>("F");
    flat->set_value(255);
    bench->mouse_move(110, 50, 0);
    EXPECT_EQ(probe(110, 50), RAIL_LIT);
    EXPECT_EQ(probe(110, 5), THUMB);
}

TEST_F(Slider, NoRangeOrNoTravelKeepsTheThumbAtItsStart) {
    // Range of width 0.
    v->set_range(30, 30);
    v->set_value(99);
    EXPECT_EQ(v->value(), 30);
    EXPECT_EQ(v->thumb_pos(), 90);
    EXPECT_EQ(v->pos_to_value(10), 30);
    bench->wheel(10, 50, 1, 0);
    EXPECT_EQ(v->value(), 30);
    EXPECT_TRUE(log.take().empty());

    // A thumb as tall as its rail: no travel.
    load(strip("R", {RAIL}, 20, 40) + strip("T", {THUMB}, 20, 40) +
         R"(<slider id="S"><position x="0" y="0"/><bitmap rail="R" thumb="T"/></slider>)");
    auto* s = object<tcGuiSlider>("S");
    s->set_value_callback(tcCallbackLog::value);
    s->set_value(200);
    EXPECT_EQ(s->thumb_pos(), 20);
    ASSERT_EQ(bench->press_left(10, 20), BENCH_PRESS_TAKEN);
    bench->mouse_move(10, 0, 0);
    bench->release_left(10, 0);
    EXPECT_EQ(s->value(), 0);
    EXPECT_EQ(log.take(), Calls{"value 7 0"});
    EXPECT_EQ(render().pixel(10, 20), THUMB);
}
