// Knobs: the LED ring of every style, the knob section a value shows, drags and wheel steps turned into
// steps with their modifiers, clamping at the ends, locks, and a range of width 0.
#include <gtest/gtest.h>

#include "kind_fixtures.h"
#include "skin/gui_knob.h"

namespace {

// The mask bits of LEDs first..last (LED p is bit p + 2).
uint32_t leds(int first, int last) {
    uint32_t mask = 0;
    for (int p = first; p <= last; ++p) mask |= 1u << (p + 2);
    return mask;
}

class Knob : public KindTest {
  protected:
    // A knob strip of n sections, section i in a colour of its own, 10 x 10 each.
    QByteArray knob_strip(const char* id, int n) {
        std::vector<QRgb> colours;
        for (int i = 0; i < n; ++i) colours.push_back(qRgb(i, 255 - i, 7));
        return strip(id, colours, 10, 10);
    }
    // 24 LED sections of 30 x 10, transparent but for a white dot at (section, 0).
    QByteArray led_strip(const char* id) {
        QImage image(30 * 24, 10, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        for (int i = 0; i < 24; ++i) image.setPixel(30 * i + i, 0, 0xFFFFFFFFu);
        image.save(skin.file(QStringLiteral("%1.png").arg(QLatin1String(id))), "PNG");
        return QByteArray("<image id=\"") + id + "\" file=\"" + id + ".png\" sections=\"24\"/>";
    }
};

}  // namespace

TEST(KnobLedMask, EveryStyleAtItsEndsAndBetween) {
    const struct {
        int style, value, minimum, maximum;
        uint32_t mask;
    } rows[] = {
        {KNOB_RING_BAR, 0, 0, 255, 0},
        {KNOB_RING_BAR, 255, 0, 255, leds(0, 20)},
        {KNOB_RING_BAR, 128, 0, 255, leds(0, 10)},  // 128 / 255 x 21 = 10.54, rounded to 11 LEDs
        {KNOB_RING_REBAR, 255, 0, 255, 0},
        {KNOB_RING_REBAR, 0, 0, 255, leds(0, 20)},
        {KNOB_RING_SPREAD, 0, 0, 255, leds(10, 10)},
        {KNOB_RING_SPREAD, 255, 0, 255, leds(0, 20)},
        {KNOB_RING_Q, 0, 0, 255, leds(0, 20)},
        {KNOB_RING_Q, 255, 0, 255, leds(10, 10)},
        {KNOB_RING_DOT, 50, 0, 100, leds(10, 10)},
        {KNOB_RING_DOT, 0, 0, 100, leds(0, 0)},
        {KNOB_RING_DOT, 100, 0, 100, leds(20, 20)},
        {KNOB_RING_DOT, -40, -50, 50, leds(2, 2)},  // 10 / 100 x 20 = 2
        {KNOB_RING_PAN, 0, 0, 210, leds(0, 10)},
        {KNOB_RING_PAN, 100, 0, 210, leds(10, 10)},  // 100 x 21 / 210 = 10: the centre alone
        {KNOB_RING_PAN, 210, 0, 210, leds(10, 20)},
        {KNOB_RING_PAN, 150, 0, 210, leds(10, 15)},
        {KNOB_SIMPLE, 100, 0, 255, 0},
        {KNOB_RING_BAR, 256, 0, 255, 0},  // outside the range
        {KNOB_RING_SPREAD, 5, 5, 5, 0},   // a range of width 0
    };
    for (const auto& r : rows) {
        EXPECT_EQ(knob_led_mask(r.style, r.value, r.minimum, r.maximum), r.mask)
            << "style " << r.style << " value " << r.value << " in " << r.minimum << ".." << r.maximum;
    }
}

TEST_F(Knob, SectionForAValueAndRingLedsOverIt) {
    load(knob_strip("K64", 64) + knob_strip("K30", 30) + led_strip("LEDS") +
         R"(<knob id="S"><position x="0" y="0"/><bitmap kimage="K64"/></knob>
            <knob id="R" type="RING_BAR"><position x="0" y="50"/><bitmap kimage="K30" limage="LEDS"/></knob>)");
    auto* simple = object<tcGuiKnob>("S");
    EXPECT_EQ(simple->width(), 10);
    const struct {
        int value;
        int section;
    } rows[] = {{0, 0}, {128, 32}, {255, 63}, {2, 0}, {3, 1}};  // 3 / 255 x 63 = 0.74: rounded up
    for (const auto& r : rows) {
        simple->set_value(r.value);
        EXPECT_EQ(qRed(render().pixel(5, 5)), r.section) << r.value;
    }

    // The LED strip decides the size; lit LEDs are drawn over the knob section.
    auto* ring = object<tcGuiKnob>("R");
    EXPECT_EQ(ring->width(), 30);
    ring->set_value(255);
    QImage out = render();
    for (int i = 0; i < 24; ++i) {
        const bool lit = i >= 2 && i <= 22;
        EXPECT_EQ(out.pixel(i, 50) == 0xFFFFFFFFu, lit) << "LED section " << i;
    }
    ring->set_value(0);
    out = render();
    for (int i = 0; i < 24; ++i) EXPECT_NE(out.pixel(i, 50), 0xFFFFFFFFu) << i;
    EXPECT_EQ(qRed(out.pixel(5, 55)), 0);
}

TEST_F(Knob, DragsAndWheelStepsWithTheirModifiers) {
    load(knob_strip("KS", 8) + R"(<knob id="K"><position x="100" y="100"/><bitmap kimage="KS"/></knob>)");
    auto* knob = object<tcGuiKnob>("K");
    knob->set_value_callback(tcCallbackLog::value);
    const struct {
        int dx, dy;  // screen move: down is positive
        int modifiers;
        int step;
    } drags[] = {
        {7, 3, 0, 0},                                 // right and down: ignored
        {7, -3, 0, 7},                                // the longer one, right
        {2, -9, 0, 9},                                // the longer one, up
        {-5, 2, 0, -5},                               // left and down agree
        {0, -3, GUI_MOD_SHIFT, 15},                   // five times
        {0, -3, GUI_MOD_SHIFT | GUI_MOD_CONTROL, 1},  // Control wins
        {0, 30, GUI_MOD_CONTROL, -1},
    };
    for (const auto& d : drags) {
        knob->set_value(100);
        ASSERT_EQ(bench->press_left(105, 105), BENCH_PRESS_TAKEN);
        bench->mouse_move(105 + d.dx, 105 + d.dy, d.modifiers);
        bench->release_left(105 + d.dx, 105 + d.dy);
        EXPECT_EQ(knob->value(), 100 + d.step) << d.dx << "," << d.dy << " mods " << d.modifiers;
        EXPECT_EQ(log.take().size(), d.step != 0 ? 1u : 0u);
    }
    const struct {
        int delta, modifiers, step;
    } wheels[] = {{1, 0, 1},
                  {-1, 0, -1},
                  {1, GUI_MOD_SHIFT, 10},
                  {-1, GUI_MOD_SHIFT, -10},
                  {1, GUI_MOD_CONTROL, 1},
                  {-1, GUI_MOD_SHIFT | GUI_MOD_CONTROL, -1}};
    for (const auto& w : wheels) {
        knob->set_value(100);
        bench->wheel(105, 105, w.delta, w.modifiers);
        EXPECT_EQ(knob->value(), 100 + w.step) << w.delta << " mods " << w.modifiers;
    }
}

TEST_F(Knob, EndsReportOnceAndLocksStopDrags) {
    load(knob_strip("KS", 8) + R"(<knob id="K"><position x="0" y="0"/><bitmap kimage="KS"/></knob>)");
    auto* knob = object<tcGuiKnob>("K");
    knob->set_value_callback(tcCallbackLog::value);
    knob->set_range(-10, 10);
    knob->set_value(8);
    bench->wheel(5, 5, 1, GUI_MOD_SHIFT);
    bench->wheel(5, 5, 1, 0);
    EXPECT_EQ(log.take(), Calls{"value 7 10"});

    // A press taken before the lock: the drags after it change nothing.
    ASSERT_EQ(bench->press_left(5, 5), BENCH_PRESS_TAKEN);
    bench->locked_keys = {7};
    bench->mouse_move(5, -20, 0);
    bench->wheel(5, 5, -1, 0);
    EXPECT_EQ(knob->value(), 10);
    EXPECT_TRUE(log.take().empty());
    bench->release_left(5, 5);
    EXPECT_EQ(bench->press_left(5, 5), BENCH_PRESS_DECLINED);
}

TEST_F(Knob, RangeOfWidthZeroShowsSectionZeroAndHoldsTheMinimum) {
    load(knob_strip("KS", 8) +
         R"(<knob id="K" type="RING_DOT"><position x="0" y="0"/><bitmap kimage="KS"/></knob>)");
    auto* knob = object<tcGuiKnob>("K");
    knob->set_value_callback(tcCallbackLog::value);
    knob->set_range(40, 40);
    knob->set_value(99);
    EXPECT_EQ(knob->value(), 40);
    EXPECT_EQ(knob->knob_section(), 0);
    EXPECT_EQ(knob->led_mask(), 0u);
    EXPECT_EQ(qRed(render().pixel(5, 5)), 0);
    bench->wheel(5, 5, 1, 0);
    EXPECT_EQ(knob->value(), 40);
    EXPECT_TRUE(log.take().empty());
    // A reversed range holds at its minimum too, without undefined arithmetic.
    knob->set_range(10, -10);
    knob->set_value(0);
    EXPECT_EQ(knob->value(), 10);
}
