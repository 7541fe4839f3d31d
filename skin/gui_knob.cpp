/*
 * Turns a value within a range into a knob picture and a ring of LEDs, and user input into new
 * values. The program sets a value through set_value; drag and wheel scale their movement and go
 * through step, which alone calls the handler. Both clamp the value and rebuild m_led_mask, the
 * state that paint reads to draw one LED section for each set bit. prepare has to run before the
 * first paint, since it takes the size from the strips and builds the mask for the style.
 */
#include "skin/gui_knob.h"

#include <algorithm>
#include <cstring>

#include "skin/gui_image.h"

namespace {

// The index in this table is the style number, so the order has to match teKnobStyle.
const char* const STYLE_WORDS[] = {"SIMPLE",      "RING_DOT", "RING_BAR", "RING_REBAR",
                                   "RING_SPREAD", "RING_Q",   "RING_PAN"};

// Drags: Shift five times as fast, Control one step per move. Wheel notches: Shift ten steps.
constexpr tsStepScale DRAG_SCALE{1, 5, true};
constexpr tsStepScale WHEEL_SCALE{1, 10, true};

// A fraction of the ring's positions, rounded half up after the product is taken in single precision.
int64_t ring_position(int64_t a, int64_t r, int positions) {
    // With 21 positions, 128 of 0..255 gives 10.54 and ends as 11; with 20 it gives 10.04 and ends
    // as 10. The caller keeps r from being 0.
    const float product = static_cast<float>(static_cast<double>(a) / static_cast<double>(r) * positions);
    return static_cast<int64_t>(static_cast<double>(product) + 0.5);
}

uint32_t leds(int64_t first, int64_t last) {
    uint32_t mask = 0;
    // Ends outside the ring are cut to 0..20, and a first past the last gives an empty mask: a bar
    // at the minimum asks for 0..-1 and lights nothing.
    for (int64_t p = std::max<int64_t>(first, 0); p <= std::min<int64_t>(last, KNOB_LEDS - 1); ++p)
        mask |= 1u << (p + KNOB_LED_BIT0);
    return mask;
}

}  // namespace

int knob_style_of(const char* word) {
    for (int i = 0; i < static_cast<int>(sizeof(STYLE_WORDS) / sizeof(STYLE_WORDS[0])); ++i) {
        if (word && std::strcmp(word, STYLE_WORDS[i]) == 0) return i;
    }
    return -1;
}

uint32_t knob_led_mask(int style, int value, int minimum, int maximum) {
    // Taken in 64 bits because a range as wide as int itself would overflow. A reversed range
    // makes r negative, so no value passes the test below and no LED lights.
    const int64_t a = int64_t{value} - minimum;
    const int64_t r = int64_t{maximum} - minimum;
    if (a < 0 || a > r || r == 0) return 0;
    constexpr int centre = KNOB_LEDS / 2;
    switch (style) {
        case KNOB_RING_DOT: {
            const int64_t n = ring_position(a, r, KNOB_LEDS - 1);
            return leds(n, n);
        }
        case KNOB_RING_BAR:
            return leds(0, ring_position(a, r, KNOB_LEDS) - 1);
        case KNOB_RING_REBAR:
            return leds(ring_position(a, r, KNOB_LEDS), KNOB_LEDS - 1);
        case KNOB_RING_SPREAD: {
            // 128 of 0..255 gives 1344 / 255 = 5 and lights LEDs 5..15; the minimum lights the
            // centre alone, the maximum all 21.
            const int64_t g = (a * KNOB_LEDS / 2) / r;
            return leds(centre - g, centre + g);
        }
        case KNOB_RING_Q: {
            const int64_t g = ((r - a) * KNOB_LEDS / 2) / r;
            return leds(centre - g, centre + g);
        }
        case KNOB_RING_PAN: {
            // 64 of 0..255 gives 5 and lights 5..10; 192 gives 15 and lights 10..15. The maximum
            // gives 21, which leds cuts to 20.
            const int64_t d = (a * KNOB_LEDS) / r;
            return d <= centre ? leds(d, centre) : leds(centre, d);
        }
        default:
            return 0;
    }
}

tcGuiKnob::tcGuiKnob(const tcString& name, tcBench* bench, int id)
    : tcGuiObject(name, bench, id, GUI_KIND_KNOB) {
    m_height = 20;
    m_width = 20;
    m_min = 0;
    m_max = 255;
}

tcGuiObject* tcGuiKnob::clone(tcBench* bench) const {
    auto* copy = new tcGuiKnob(m_name, bench, m_id);
    copy->inherit_from(this);
    return copy;
}

void tcGuiKnob::inherit_from(const tcGuiObject* source) {
    copy_common(source);
    if (!source || source == this || source->kind() != GUI_KIND_KNOB) return;
    const auto* knob = static_cast<const tcGuiKnob*>(source);
    m_style = knob->m_style;
    m_knob_image = knob->m_knob_image;
    m_led_image = knob->m_led_image;
}

void tcGuiKnob::prepare() {
    tcGuiObject::prepare();
    use_default_font("MQGUI_HFONT");
    // With both strips the LED strip decides the size.
    take_section_size(m_knob_image, &m_width, &m_height);
    take_section_size(m_led_image, &m_width, &m_height);
    // set_style and inherit_from leave the mask as it was, so it is rebuilt here.
    update_mask();
    update_object_rect();
    update_text_rect(m_text_alignment);
}

void tcGuiKnob::set_range(int minimum, int maximum) {
    m_min = minimum;
    m_max = maximum;
    // A value now outside the range lights no LED until set_value or step brings it inside.
    update_mask();
}

void tcGuiKnob::set_value(int value) {
    const int clamped = clamp_to_range(value, m_min, m_max);
    if (clamped == m_value) return;
    m_value = clamped;
    update_mask();
    repaint_if_visible();
}

void tcGuiKnob::step(int delta) {
    const int before = m_value;
    // The 64-bit sum lets a large delta stop at the limit instead of overflowing.
    m_value = clamp_to_range(int64_t{m_value} + delta, m_min, m_max);
    update_mask();
    if (m_value == before) return;
    repaint_if_visible();
    // Called last, with value and mask stored: a handler that passes the same value back to
    // set_value changes nothing and starts no loop.
    if (m_callback) m_callback(m_owner, m_key, m_value);
}

bool tcGuiKnob::left_press(int x, int y) {
    if (key_locked()) return false;
    m_drag.start(x, y);
    if (!m_pressed) {
        m_pressed = true;
        repaint_if_visible();
    }
    return true;
}

void tcGuiKnob::left_release(int x, int y) {
    // The key lock is not tested, so a lock set during a drag cannot leave the knob pressed.
    if (!m_pressed) return;
    m_pressed = false;
    m_hover = contains(x, y);
    repaint_if_visible();
}

void tcGuiKnob::drag(int x, int y, int modifiers) {
    if (key_locked()) return;
    const int steps = scale_steps(m_drag.move(x, y, DRAG_EITHER), modifiers, DRAG_SCALE);
    if (steps != 0) step(steps);
}

void tcGuiKnob::wheel(int delta, int modifiers) {
    if (key_locked()) return;
    const int steps = scale_steps(delta, modifiers, WHEEL_SCALE);
    if (steps != 0) step(steps);
}

int tcGuiKnob::knob_section() const {
    return fraction_section(m_value, m_min, m_max, m_knob_image ? m_knob_image->sections() : 1);
}

void tcGuiKnob::paint(QPainter& painter) {
    if (!m_visible) return;
    if (m_knob_image) m_knob_image->draw_section(painter, m_x, m_y, knob_section());
    const bool ring = m_style >= KNOB_RING_DOT && m_style <= KNOB_RING_PAN;
    if (ring && m_led_image) {
        // An LED the strip has no section for stays dark rather than lighting another one.
        const int sections = std::min(KNOB_LED_SECTIONS, m_led_image->sections());
        for (int i = 0; i < sections; ++i) {
            if (m_led_mask & (1u << i)) m_led_image->draw_section(painter, m_x, m_y, i);
        }
    }
    draw_text(painter, m_text_alignment, 0, 0, 0);
    draw_focus(painter);
}
