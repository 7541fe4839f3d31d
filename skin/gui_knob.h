// The rotary control of the skin: a film strip of knob positions, or a knob picture with a ring of 21
// LEDs drawn from a second strip. Turned by dragging or with the wheel; user changes are reported,
// values set by the program are not.
#pragma once

#include <cstdint>

#include "skin/gui_mechanics.h"
#include "skin/gui_object.h"

// How a knob shows its value; the skin's type words in this order.
enum teKnobStyle : int {
    KNOB_SIMPLE = 0,   // the knob strip only
    KNOB_RING_DOT,     // one LED at the value
    KNOB_RING_BAR,     // LEDs from the start up to the value
    KNOB_RING_REBAR,   // LEDs from the value to the end
    KNOB_RING_SPREAD,  // LEDs spreading both ways from the centre, wider with the value
    KNOB_RING_Q,       // the same, narrower with the value
    KNOB_RING_PAN,     // LEDs from the centre to the value, on either side
};
// The style of a type word, or -1 for a word that is none.
int knob_style_of(const char* word);

// The ring's LEDs 0..20 lie in bits 2..22 of the mask (the centre LED 10 is bit 12), so LED p lights
// section p + 2 of the LED strip.
constexpr int KNOB_LEDS = 21;
constexpr int KNOB_LED_BIT0 = 2;
constexpr int KNOB_LED_SECTIONS = 24;

// The lit LEDs for a value: 0 for SIMPLE, for a value outside the range and for a range of width 0.
uint32_t knob_led_mask(int style, int value, int minimum, int maximum);

class tcGuiKnob : public tcGuiObject {
  public:
    tcGuiKnob(const tcString& name, tcBench* bench, int id);

    tcGuiObject* clone(tcBench* bench) const override;
    // Base properties always; style and both strips from a knob. Range and value never.
    void inherit_from(const tcGuiObject* source) override;
    void prepare() override;
    bool left_press(int x, int y) override;
    void left_release(int x, int y) override;
    void drag(int x, int y, int modifiers) override;
    void wheel(int delta, int modifiers) override;
    bool wants_wheel() const override { return true; }
    bool wants_hover() const override { return true; }
    void paint(QPainter& painter) override;

    // Program path: clamps into the range, stores a changed value and repaints a visible knob; never
    // calls back.
    void set_value(int value);
    // User path: moves by delta within the range; a change repaints and then calls back once.
    void step(int delta);
    // The range a control page binds (0..255 until then); the value is left as it is.
    void set_range(int minimum, int maximum);
    // The control page's handler of user changes; called with (owner, key, new value).
    void set_value_callback(tcGuiValueCallback callback) { m_callback = callback; }

    void set_knob_image(tcGuiImage* image) { m_knob_image = image; }
    void set_led_image(tcGuiImage* image) { m_led_image = image; }
    void set_style(int style) { m_style = style; }

    int value() const { return m_value; }
    int style() const { return m_style; }
    uint32_t led_mask() const { return m_led_mask; }
    tcGuiImage* knob_image() const { return m_knob_image; }
    tcGuiImage* led_image() const { return m_led_image; }
    // The knob-strip section the value shows.
    int knob_section() const;

  private:
    void update_mask() { m_led_mask = knob_led_mask(m_style, m_value, m_min, m_max); }

    tcGuiImage* m_knob_image = nullptr;
    tcGuiImage* m_led_image = nullptr;
    int m_value = 0;
    int m_style = KNOB_SIMPLE;
    uint32_t m_led_mask = 0;
    tcGuiValueCallback m_callback = nullptr;
    tcDragSteps m_drag;
};
