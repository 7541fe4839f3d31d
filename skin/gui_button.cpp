/*
 * Each control stores a small state and turns it into a strip section only when painted; setters
 * and mouse handlers change the state and ask for a repaint. A button gesture runs from left_press
 * through drag and tick to left_release. During it m_pressed marks the gesture itself, m_down says
 * whether the pointer is still on the face, and m_repeat_count tells the release whether the hold
 * has already clicked. The check box leaves the tracking of its press to the shared toggle helpers
 * and flips only when release_toggle accepts the release.
 */
#include "skin/gui_button.h"

#include "skin/gui_image.h"

tcGuiLamp::tcGuiLamp(const tcString& name, tcBench* bench, int id)
    : tcGuiLamp(name, bench, id, GUI_KIND_LAMP) {
    m_height = 16;
    m_width = 16;
    m_text_x = 20;
    m_text_y = 0;
}

// Lets a derived control reuse the lamp's state under its own kind, the value inherit_from tests
// before it casts.
tcGuiLamp::tcGuiLamp(const tcString& name, tcBench* bench, int id, int kind)
    : tcGuiStripObject(name, bench, id, kind) {}

tcGuiObject* tcGuiLamp::clone(tcBench* bench) const {
    auto* copy = new tcGuiLamp(m_name, bench, m_id);
    copy->inherit_from(this);
    return copy;
}

void tcGuiLamp::prepare() {
    prepare_strip();
    update_text_rect(m_text_alignment);
}

// The value is stored unchecked and paint picks a section that exists, so state() can return a
// number the strip has no section for.
void tcGuiLamp::set_state(int state) {
    if (state == m_state) return;
    m_state = state;
    repaint_if_visible();
}

void tcGuiLamp::paint(QPainter& painter) {
    if (!m_visible) return;
    // A state the strip does not have shows the resting section.
    const int sections = m_image ? m_image->sections() : 0;
    draw_strip_section(painter, m_state >= 0 && m_state < sections ? m_state : 0);
    draw_text(painter, m_text_alignment, 0, 0, 0);
}

tcGuiButton::tcGuiButton(const tcString& name, tcBench* bench, int id)
    : tcGuiLamp(name, bench, id, GUI_KIND_BUTTON) {
    m_height = 20;
    m_width = 50;
    m_text_x = 0;
    m_text_y = 0;
    m_text_alignment = GUI_ALIGN_CENTRE;
}

tcGuiObject* tcGuiButton::clone(tcBench* bench) const {
    auto* copy = new tcGuiButton(m_name, bench, m_id);
    copy->inherit_from(this);
    return copy;
}

// The kind test is what makes the cast valid. The flags must come along because prepare would
// otherwise centre a text that the source had placed. The click handler is not copied, so a clone
// reports nothing until it is given its own.
void tcGuiButton::inherit_from(const tcGuiObject* source) {
    inherit_strip(source);
    if (!source || source == this || source->kind() != GUI_KIND_BUTTON) return;
    const auto* button = static_cast<const tcGuiButton*>(source);
    m_text_x_given = button->m_text_x_given;
    m_text_y_given = button->m_text_y_given;
}

void tcGuiButton::prepare() {
    prepare_strip();
    // Centred text sits on the middle of the face, which moves by the press shift while down.
    if (!m_text_x_given) m_text_x = (m_width - PRESS_SHIFT) / 2;
    if (!m_text_y_given) m_text_y = (m_height - PRESS_SHIFT) / 2;
    update_text_rect(m_text_alignment);
}

// A second press during a hold is taken but does not restart the repeat count.
bool tcGuiButton::left_press(int, int) {
    if (key_locked()) return false;
    if (m_pressed) return true;
    m_repeat_count = 0;
    m_pressed = true;
    m_down = true;
    repaint_if_visible();
    return true;
}

void tcGuiButton::drag(int x, int y, int) {
    if (!m_pressed) return;
    const bool inside = contains(x, y);
    if (m_down && !inside) {
        m_down = false;
        repaint_if_visible();
    } else if (!m_down && inside) {
        // Back over the button: the hold starts again.
        m_down = true;
        m_repeat_count = 0;
        repaint_if_visible();
    }
}

// With autorepeat on, the counts 11, 13, 15 and so on click. Dragging off the face clears m_down
// and so pauses the count.
void tcGuiButton::tick() {
    if (!m_down || !autorepeat()) return;
    ++m_repeat_count;
    if (m_repeat_count > REPEAT_AFTER_TICKS && (m_repeat_count % 2) == 1) click();
}

// With autorepeat on, a hold of 10 ticks clicks here, while one of 11 has clicked in tick and adds
// nothing. A release off the face finds m_down false and never clicks.
void tcGuiButton::left_release(int x, int y) {
    m_pressed = false;
    const bool had_hover = m_hover;
    if (m_hover) m_hover = contains(x, y);
    if (m_down) {
        m_down = false;
        // A hold that already repeated has given its clicks; a short one clicks now.
        if (!(autorepeat() && m_repeat_count > REPEAT_AFTER_TICKS)) click();
        repaint_if_visible();
    } else if (had_hover) {
        repaint_if_visible();
    }
}

void tcGuiButton::click() {
    if (m_click) m_click(m_owner, m_key);
}

// State 2 held down gives 3 * 2 + 2 = section 8. A state outside 1 to 3 uses the first group, and
// down wins over hover.
void tcGuiButton::paint(QPainter& painter) {
    if (!m_visible) return;
    const int group = (m_state >= 1 && m_state <= 3) ? 3 * m_state : 0;
    draw_strip_section(painter, group + (m_down ? 2 : m_hover ? 1 : 0));
    draw_text(painter, m_text_alignment, m_down ? PRESS_SHIFT : 0, 0, 0);
    draw_focus(painter);
}

tcGuiCheckBox::tcGuiCheckBox(const tcString& name, tcBench* bench, int id)
    : tcGuiStripObject(name, bench, id, GUI_KIND_CHECKBOX) {
    m_height = 20;
    m_width = 20;
}

tcGuiObject* tcGuiCheckBox::clone(tcBench* bench) const {
    auto* copy = new tcGuiCheckBox(m_name, bench, m_id);
    copy->inherit_from(this);
    return copy;
}

void tcGuiCheckBox::prepare() {
    prepare_strip();
    update_text_rect(m_text_alignment);
}

void tcGuiCheckBox::set_checked(bool ticked) {
    if (ticked == m_ticked) return;
    m_ticked = ticked;
    repaint_if_visible();
}

bool tcGuiCheckBox::left_press(int, int) { return press_toggle(); }

void tcGuiCheckBox::drag(int x, int y, int) { drag_toggle(x, y); }

// release_toggle stands first in the test so that it runs, and ends the press, even when the key
// is locked.
void tcGuiCheckBox::left_release(int x, int y) {
    // A press taken before the setting went unread ends without a change.
    if (!release_toggle(x, y) || key_locked()) return;
    m_ticked = !m_ticked;
    if (m_state_callback) m_state_callback(m_owner, m_key, m_ticked ? 1 : 0);
}

void tcGuiCheckBox::paint(QPainter& painter) {
    if (!m_visible) return;
    draw_strip_section(painter, toggle_section(m_ticked, m_held, m_hover));
    draw_text(painter, m_text_alignment, 0, 0, 0);
    draw_focus(painter);
}
