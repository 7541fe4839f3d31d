/*
 * Draws a thumb on a rail and turns drags and wheel notches into an integer value between m_min
 * and m_max. The value and the thumb's centre in pixels are kept side by side, and value_to_pos
 * and pos_to_value convert between them over the travel, the rail length less the thumb length.
 * Drag and wheel both scale their movement and end in step, the one place that reports to the
 * owner; set_value changes the same state silently. The conversions are right only after prepare
 * has taken the sizes from the images.
 */
#include "skin/gui_slider.h"

#include <algorithm>

#include "skin/gui_image.h"

namespace {

// Drags: Shift five pixels per pixel. Wheel notches: three pixels, Shift ten. Control is handled by
// the step itself (one value per event).
constexpr tsStepScale DRAG_SCALE{1, 5, false};
constexpr tsStepScale WHEEL_SCALE{3, 10, false};

}  // namespace

tcGuiSlider::tcGuiSlider(const tcString& name, tcBench* bench, int id)
    : tcGuiObject(name, bench, id, GUI_KIND_SLIDER) {
    m_height = 100;
    m_width = 40;
    m_min = 0;
    m_max = 255;
}

tcGuiObject* tcGuiSlider::clone(tcBench* bench) const {
    auto* copy = new tcGuiSlider(m_name, bench, m_id);
    copy->inherit_from(this);
    return copy;
}

void tcGuiSlider::inherit_from(const tcGuiObject* source) {
    copy_common(source);
    if (!source || source == this || source->kind() != GUI_KIND_SLIDER) return;
    const auto* slider = static_cast<const tcGuiSlider*>(source);
    m_horizontal = slider->m_horizontal;
    m_rail = slider->m_rail;
    m_thumb = slider->m_thumb;
}

// Zero or negative when the thumb is at least as long as the rail; value_to_pos then keeps the
// thumb at the start and pos_to_value answers m_min.
int64_t tcGuiSlider::travel() const {
    return (m_horizontal ? int64_t{m_width} : int64_t{m_height}) - thumb_length();
}

// A vertical slider counts from the bottom. With range 0 to 255, length 100 and thumb 20, value 64
// lies 80 * 64 / 255, rounded to 20, along the travel: position 30 when horizontal, 70 when
// vertical.
int tcGuiSlider::value_to_pos(int value) const {
    const int64_t half = thumb_length() / 2;
    const int64_t range = int64_t{m_max} - m_min;
    const int64_t length = travel();
    int64_t along = 0;
    if (range != 0 && length > 0) {
        const float f =
            static_cast<float>(static_cast<double>(int64_t{value} - m_min) / static_cast<double>(range));
        const float h = value >= 0 ? 0.5f : -0.5f;
        along = truncate_to_int(static_cast<double>(static_cast<float>(length) * f + h));
    }
    const int64_t pos = m_horizontal ? along + half : int64_t{m_height} - half - along;
    return clamp_to_int(pos);
}

// The inverse of value_to_pos: vertical position 70 gives t = 20, and 20 * 255 / 80 = 63.75 rounds
// back to 64. A position beyond the travel gives a value outside the range, which step clamps.
int tcGuiSlider::pos_to_value(int pos) const {
    const int64_t half = thumb_length() / 2;
    const int64_t range = int64_t{m_max} - m_min;
    const int64_t length = travel();
    if (range == 0 || length <= 0) return m_min;
    const int64_t t = m_horizontal ? int64_t{pos} - half : int64_t{m_height} - half - pos;
    const float scaled = static_cast<float>(static_cast<double>(t) * static_cast<double>(range));
    const float v = static_cast<float>(scaled / static_cast<float>(length)) + static_cast<float>(m_min);
    // Truncation goes towards zero, so the half is added away from zero: -2.6 becomes -3.1 and
    // then -3.
    return truncate_to_int(v < 0 ? static_cast<double>(v) - 0.5 : static_cast<double>(v) + 0.5);
}

void tcGuiSlider::prepare() {
    // set_range leaves the value as it was, so it is brought into the range here before the thumb
    // is placed from it.
    m_value = clamp_to_range(m_value, m_min, m_max);
    tcGuiObject::prepare();
    use_default_font("MQGUI_HFONT");
    take_section_size(m_rail, &m_width, &m_height);
    if (m_thumb) {
        take_section_size(m_thumb, &m_thumb_width, &m_thumb_height);
        m_thumb_highlights = m_thumb->sections() > 1;
    }
    m_thumb_pos = value_to_pos(m_value);
    update_object_rect();
    update_text_rect(m_text_alignment);
}

void tcGuiSlider::set_range(int minimum, int maximum) {
    m_min = minimum;
    m_max = maximum;
    m_thumb_pos = value_to_pos(m_value);
}

void tcGuiSlider::set_value(int value) {
    const int clamped = clamp_to_range(value, m_min, m_max);
    // An unchanged value leaves the thumb position alone, so an owner that writes back the value
    // just reported does not wipe out the pixels a slow drag has gathered.
    if (clamped == m_value) return;
    m_value = clamped;
    m_thumb_pos = value_to_pos(m_value);
    repaint_if_visible();
}

void tcGuiSlider::step(int delta, int modifiers) {
    const int before = m_value;
    if (modifiers & GUI_MOD_CONTROL) {
        m_value = clamp_to_int(int64_t{m_value} + clamp_to_range(delta, -1, 1));
        m_thumb_pos = value_to_pos(m_value);
    } else {
        // The position is not snapped back to the value, so small moves add up.
        const int64_t moved = m_horizontal ? int64_t{m_thumb_pos} + delta : int64_t{m_thumb_pos} - delta;
        m_thumb_pos = clamp_to_int(moved);
        // With a range of 10 over 80 pixels, three one-pixel moves from the start leave the value
        // at 0; the fourth gives 4 * 10 / 80 = 0.5, which rounds to 1.
        m_value = pos_to_value(m_thumb_pos);
    }
    // Past an end the thumb is put back as well, so the excess movement is not stored up for a
    // move back to undo first.
    if (m_value < m_min || m_value > m_max) {
        m_value = clamp_to_range(m_value, m_min, m_max);
        m_thumb_pos = value_to_pos(m_value);
    }
    if (m_value == before) return;
    repaint_if_visible();
    if (m_prepared && m_callback) m_callback(m_owner, m_key, m_value);
}

// With a single section in both images a press looks no different, so press and release skip the
// repaint.
bool tcGuiSlider::highlights() const { return m_thumb_highlights || (m_rail && m_rail->sections() > 1); }

bool tcGuiSlider::left_press(int x, int y) {
    if (key_locked()) return false;
    m_drag.start(x, y);
    if (!m_pressed) {
        m_pressed = true;
        if (highlights()) repaint_if_visible();
    }
    return true;
}

void tcGuiSlider::left_release(int x, int y) {
    if (!m_pressed) return;
    m_pressed = false;
    m_hover = contains(x, y);
    if (highlights()) repaint_if_visible();
}

void tcGuiSlider::drag(int x, int y, int modifiers) {
    // Only the slider that took the press receives drags; the lock may have come since. The pointer is
    // followed all the same, so a drag that goes on once the setting is read does not jump.
    const int64_t moved = m_drag.move(x, y, m_horizontal ? DRAG_HORIZONTAL : DRAG_VERTICAL);
    if (key_locked()) return;
    step(scale_steps(moved, modifiers, DRAG_SCALE), modifiers);
}

void tcGuiSlider::wheel(int delta, int modifiers) {
    if (key_locked()) return;
    step(scale_steps(delta, modifiers, WHEEL_SCALE), modifiers);
}

void tcGuiSlider::paint(QPainter& painter) {
    if (!m_visible || !m_rail) return;
    const bool lit = is_highlighted();
    m_rail->draw_section(painter, m_x, m_y, choose_section(m_rail, lit ? 1 : 0));
    if (m_thumb) {
        // Taken from the value, not from m_thumb_pos, so pixels gathered by a drag stay unseen
        // until the value changes.
        const int pos = value_to_pos(m_value);
        const int64_t tx = m_horizontal ? int64_t{m_x} + pos - m_thumb_width / 2 : m_x;
        const int64_t ty = m_horizontal ? m_y : int64_t{m_y} + pos - m_thumb_height / 2;
        m_thumb->draw_section(painter, clamp_to_int(tx), clamp_to_int(ty),
                              choose_section(m_thumb, m_thumb_highlights && lit ? 1 : 0));
    }
    draw_text(painter, m_text_alignment, 0, 0, 0);
    draw_focus(painter);
}
