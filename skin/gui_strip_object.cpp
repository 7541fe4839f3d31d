/*
 * Sizes, inherits and draws objects whose state picks one section of an image strip, and runs a
 * toggle's press, drag and release. Those three steps share m_held: press sets it, drag makes it
 * follow the pointer, release clears it and returns its last value.
 */
#include "skin/gui_strip_object.h"

#include "skin/gui_image.h"
#include "skin/gui_mechanics.h"

void tcGuiStripObject::prepare_strip() {
    tcGuiObject::prepare();
    use_default_font("MQGUI_HFONT");
    take_section_size(m_image, &m_width, &m_height);
    update_object_rect();
}

void tcGuiStripObject::inherit_strip(const tcGuiObject* source) {
    copy_common(source);
    if (!source || source == this || source->kind() != m_kind) return;
    m_image = static_cast<const tcGuiStripObject*>(source)->m_image;
}

void tcGuiStripObject::draw_strip_section(QPainter& painter, int section) const {
    if (m_image) m_image->draw_section(painter, m_x, m_y, choose_section(m_image, section));
}

bool tcGuiStripObject::press_toggle() {
    if (key_locked()) return false;
    if (!m_held) {
        m_held = true;
        repaint_if_visible();
    }
    return true;
}

void tcGuiStripObject::drag_toggle(int x, int y) {
    const bool inside = contains(x, y);
    if (inside == m_held) return;
    m_held = inside;
    repaint_if_visible();
}

bool tcGuiStripObject::release_toggle(int x, int y) {
    const bool had_hover = m_hover;
    // A release can only clear hover, never start it.
    if (m_hover) m_hover = contains(x, y);
    const bool was_held = m_held;
    m_held = false;
    if (was_held || had_hover) repaint_if_visible();
    return was_held;
}

// Pressed outranks hovered: ticked with both gives 3 + 2 = 5, ticked and hovered 3 + 1 = 4.
int toggle_section(bool ticked, bool pressed, bool hovered) {
    return (ticked ? 3 : 0) + (pressed ? 2 : hovered ? 1 : 0);
}
