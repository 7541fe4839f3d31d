/*
 * Keeps at most one item of a set selected and tells the owner when the user changes it. add_item
 * ties an item to its group; the group's prepare then places the items, settles which one is
 * chosen and opens the program and user paths, which are ignored earlier. An item turns press,
 * drag and release into one item_chosen call, and the group answers by setting the selected flags
 * on its items. The choice is held twice, as the group's value by name and as the items' flags, so
 * both must change together.
 */
#include "skin/gui_radio.h"

#include <QtDebug>

#include "core/base/quoted_text.h"
#include "skin/gui_image.h"
#include "skin/gui_label_frame.h"
#include "skin/gui_mechanics.h"

tcGuiRadioGroup::tcGuiRadioGroup(const tcString& name, tcBench* bench, int id)
    : tcGuiObject(name, bench, id, GUI_KIND_RADIOGROUP) {
    m_height = 0;
    m_width = 0;
}

tcGuiObject* tcGuiRadioGroup::clone(tcBench* bench) const {
    auto* copy = new tcGuiRadioGroup(m_name, bench, m_id);
    copy->inherit_from(this);
    return copy;
}

void tcGuiRadioGroup::inherit_from(const tcGuiObject* source) {
    copy_common(source);
    if (!source || source == this || source->kind() != GUI_KIND_RADIOGROUP) return;
    m_item_image = static_cast<const tcGuiRadioGroup*>(source)->m_item_image;
}

void tcGuiRadioGroup::add_item(tcGuiRadioItem* item) {
    if (!item) return;
    item->set_group(this);
    m_items.push_back(item);
}

tcGuiRadioItem* tcGuiRadioGroup::item_named(const tcString& name) const {
    for (tcGuiRadioItem* item : m_items) {
        if (item->name() == name) return item;
    }
    return nullptr;
}

void tcGuiRadioGroup::prepare() {
    tcGuiObject::prepare();
    use_default_font("MQGUI_HFONT");
    if (m_attached_frame) {
        // The frame stands later in the document; it must know its size before it lends it.
        if (!m_attached_frame->prepared()) m_attached_frame->prepare();
        m_width = m_attached_frame->width();
        m_height = m_attached_frame->height();
    }
    // Prepared ahead of the items, because those without an image of their own take this one in
    // prepare_in_group.
    if (m_item_image) m_item_image->prepare();
    for (tcGuiRadioItem* item : m_items) item->prepare_in_group(m_x, m_y, m_item_image);
    // On a repeated prepare the earlier choice is found again by its name; on the first one the
    // value is still empty and the front item is normally taken. Neither case calls back.
    tcGuiRadioItem* chosen = item_named(m_value);
    if (!chosen && !m_items.empty()) chosen = m_items.front();
    if (chosen) {
        m_value = chosen->name();
        for (tcGuiRadioItem* item : m_items) item->set_selected(item == chosen);
    } else {
        qDebug("WARNING: Radio group \"%s\" has no defined radio items.", quoted_bytes(m_name).constData());
        m_value = "";
    }
    update_object_rect();
    update_text_rect(GUI_ALIGN_TOP_LEFT);
}

void tcGuiRadioGroup::select_item(tcGuiRadioItem* item) {
    if (!m_prepared || !item) return;
    for (tcGuiRadioItem* other : m_items) {
        // The item itself is passed over, so selecting the current one again does not switch it
        // off and on.
        if (other != item) other->set_selected(false);
    }
    m_value = item->name();
    item->set_selected(true);
}

void tcGuiRadioGroup::clear_selection() {
    if (!m_prepared) return;
    for (tcGuiRadioItem* item : m_items) item->set_selected(false);
    m_value = "";
}

void tcGuiRadioGroup::item_chosen(tcGuiRadioItem* item) {
    // A click on the current item is no change and is not reported. After clear_selection the
    // value is empty, so any named item gets through.
    if (!m_prepared || !item || item->name() == m_value) return;
    if (tcGuiRadioItem* before = item_named(m_value)) before->set_selected(false);
    item->set_selected(true);
    m_value = item->name();
    // Called last, so a handler that reads value() or the items already sees the new choice.
    if (m_callback) m_callback(m_owner, m_key, item->key());
}

void tcGuiRadioGroup::show_items(bool visible) {
    for (tcGuiRadioItem* item : m_items) item->set_visible(visible);
}

void tcGuiRadioGroup::set_visible(bool visible) {
    if (!visible) {
        hide();
        return;
    }
    m_visible = true;
    show_items(true);
    invalidate();
}

void tcGuiRadioGroup::hide() {
    tcGuiObject::hide();
    show_items(false);
}

void tcGuiRadioGroup::paint(QPainter& painter) {
    if (!m_visible) return;
    // Children come first so that the caption and the focus picture lie over the attached frame.
    draw_children(painter, 0, 0, 0);
    draw_text(painter, GUI_ALIGN_TOP_LEFT, 0, 0, 0);
    draw_focus(painter);
}

tcGuiRadioItem::tcGuiRadioItem(const tcString& name, tcBench* bench, int id)
    : tcGuiStripObject(name, bench, id, GUI_KIND_RADIOITEM) {}

tcGuiObject* tcGuiRadioItem::clone(tcBench* bench) const {
    auto* copy = new tcGuiRadioItem(m_name, bench, m_id);
    copy->inherit_from(this);
    return copy;
}

void tcGuiRadioItem::inherit_from(const tcGuiObject* source) {
    inherit_strip(source);
    if (!source || source == this || source->kind() != GUI_KIND_RADIOITEM) return;
    const auto* item = static_cast<const tcGuiRadioItem*>(source);
    // The group pointer is not carried over, so set_visible(true) does nothing on a clone until
    // set_group attaches it.
    m_group_name = item->m_group_name;
    // Only what the source was given is taken, and through the setters, so the given flags follow;
    // otherwise this item keeps its own offset.
    if (item->m_x_given) set_offset_x(item->m_offset_x);
    if (item->m_y_given) set_offset_y(item->m_offset_y);
    if (item->m_tx_given) set_caption_x(item->m_tx);
    if (item->m_ty_given) set_caption_y(item->m_ty);
}

tcGuiObject* tcGuiRadioItem::get_parent() const { return m_group; }

void tcGuiRadioItem::set_group(tcGuiRadioGroup* group) {
    m_group = group;
    m_group_name = group ? group->name() : tcString();
}

void tcGuiRadioItem::set_offset_x(int x) {
    m_offset_x = x;
    m_x_given = true;
}

void tcGuiRadioItem::set_offset_y(int y) {
    m_offset_y = y;
    m_y_given = true;
}

void tcGuiRadioItem::set_caption_x(int x) {
    m_tx = x;
    m_tx_given = true;
}

void tcGuiRadioItem::set_caption_y(int y) {
    m_ty = y;
    m_ty_given = true;
}

void tcGuiRadioItem::set_selected(bool selected) {
    if (selected == m_selected) return;
    m_selected = selected;
    repaint_if_visible();
}

void tcGuiRadioItem::prepare_in_group(int group_x, int group_y, tcGuiImage* default_image) {
    // Added in 64 bits so that extreme skin numbers cannot overflow before the clamp; a group at
    // 100 with an offset of -30 puts the item at 70.
    m_x = clamp_to_int(int64_t{group_x} + m_offset_x);
    m_y = clamp_to_int(int64_t{group_y} + m_offset_y);
    if (!m_image) m_image = default_image;
    prepare_item();
}

void tcGuiRadioItem::prepare() {
    // An item already prepared by its group is left alone. Without a group the offsets play no
    // part, as only prepare_in_group adds them.
    if (!m_prepared) prepare_item();
}

void tcGuiRadioItem::prepare_item() {
    // Must run before the caption is placed, which depends on m_width: a button 20 wide puts its
    // caption at 20 + 10 = 30.
    prepare_strip();
    // The caption starts to the right of the button unless the skin placed it.
    m_text_x = m_tx_given ? m_tx : m_width + m_width / 2;
    m_text_y = m_ty_given ? m_ty : 0;
    update_text_rect(GUI_ALIGN_TOP_LEFT);
}

void tcGuiRadioItem::set_visible(bool visible) {
    if (visible && !m_group) return;
    tcGuiObject::set_visible(visible);
}

bool tcGuiRadioItem::left_press(int, int) { return press_toggle(); }

void tcGuiRadioItem::drag(int x, int y, int) { drag_toggle(x, y); }

// release_toggle stands first in the condition so that it runs even when a missing group or a
// locked key then stops the choice.
void tcGuiRadioItem::left_release(int x, int y) {
    // A press taken before the setting went unread ends without a choice.
    if (release_toggle(x, y) && m_group && !key_locked()) m_group->item_chosen(this);
}

void tcGuiRadioItem::paint(QPainter& painter) {
    if (!m_visible) return;
    draw_strip_section(painter, toggle_section(m_selected, m_held, m_hover));
    draw_text(painter, GUI_ALIGN_TOP_LEFT, 0, 0, 0);
    draw_focus(painter);
}
