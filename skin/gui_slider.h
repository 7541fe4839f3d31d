// The linear control of the skin: a rail strip with a thumb strip moving along it, vertical or
// horizontal. The thumb's pixel position is kept apart from the value, so a drag moves the thumb pixel
// by pixel and the value follows it.
#pragma once

#include "skin/gui_mechanics.h"
#include "skin/gui_object.h"

class tcGuiSlider : public tcGuiObject {
  public:
    tcGuiSlider(const tcString& name, tcBench* bench, int id);

    tcGuiObject* clone(tcBench* bench) const override;
    // Base properties always; direction, rail and thumb from a slider.
    void inherit_from(const tcGuiObject* source) override;
    void prepare() override;
    void set_bitmap(tcGuiImage* image) override { m_rail = image; }
    bool left_press(int x, int y) override;
    void left_release(int x, int y) override;
    void drag(int x, int y, int modifiers) override;
    void wheel(int delta, int modifiers) override;
    bool wants_wheel() const override { return true; }
    bool wants_hover() const override { return true; }
    void paint(QPainter& painter) override;

    // Program path: clamps, stores a changed value, seats the thumb on it and repaints a visible
    // slider; never calls back.
    void set_value(int value);
    // User path: moves the thumb by delta pixels (with Control: the value by one), clamps to the
    // range; a change repaints and, once prepared, calls back once.
    void step(int delta, int modifiers);
    // The range a control page binds (0..255 until then); the value is left as it is.
    void set_range(int minimum, int maximum);
    // The control page's handler of user changes; called with (owner, key, new value).
    void set_value_callback(tcGuiValueCallback callback) { m_callback = callback; }

    void set_thumb(tcGuiImage* image) { m_thumb = image; }
    void set_horizontal(bool horizontal) { m_horizontal = horizontal; }

    // Thumb centre along the axis for a value, from the slider's top left, and back. A range of width
    // 0 or a thumb as long as the rail (no travel) puts the thumb at its start and reads the minimum.
    int value_to_pos(int value) const;
    int pos_to_value(int pos) const;

    int value() const { return m_value; }
    int thumb_pos() const { return m_thumb_pos; }
    bool horizontal() const { return m_horizontal; }
    tcGuiImage* rail() const { return m_rail; }
    tcGuiImage* thumb() const { return m_thumb; }

  private:
    int thumb_length() const { return m_horizontal ? m_thumb_width : m_thumb_height; }
    // The pixels the thumb centre can travel.
    int64_t travel() const;
    bool highlights() const;

    tcGuiImage* m_rail = nullptr;
    tcGuiImage* m_thumb = nullptr;
    int m_thumb_width = 0;
    int m_thumb_height = 0;
    bool m_thumb_highlights = false;
    int m_value = 0;
    int m_thumb_pos = 0;
    bool m_horizontal = false;
    tcGuiValueCallback m_callback = nullptr;
    tcDragSteps m_drag;
};
