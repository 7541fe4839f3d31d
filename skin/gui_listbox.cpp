/*
 * Shows rows of text in a box and lets the user select one row or switch several on and off.
 * prepare fixes the row height that paint and row_at both divide the box by, so it has to run
 * before either. A click or double click becomes a row through hover and row_at, then goes to
 * set_selected, which stores the change, tells the handler if asked and repaints. SINGLE keeps its
 * choice in m_selected, MULTI in each item's flag.
 */
#include "skin/gui_listbox.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "skin/bench.h"
#include "skin/gui_mechanics.h"
#include "skin/skin_font.h"

int listbox_type_of(const char* word) {
    if (word && std::strcmp(word, "SINGLE") == 0) return LISTBOX_SINGLE;
    if (word && std::strcmp(word, "MULTI") == 0) return LISTBOX_MULTI;
    return -1;
}

tcGuiListbox::tcGuiListbox(const tcString& name, tcBench* bench, int id)
    : tcGuiObject(name, bench, id, GUI_KIND_LISTBOX) {
    m_height = 20;
    m_width = 50;
    m_text_x = 0;
    m_text_y = 0;
}

tcGuiObject* tcGuiListbox::clone(tcBench* bench) const {
    auto* copy = new tcGuiListbox(m_name, bench, m_id);
    copy->inherit_from(this);
    return copy;
}

void tcGuiListbox::inherit_from(const tcGuiObject* source) {
    copy_common(source);
    if (!source || source == this || source->kind() != GUI_KIND_LISTBOX) return;
    const auto* list = static_cast<const tcGuiListbox*>(source);
    // Items, selection and hover row are not taken over, so a clone starts as an empty list with
    // the same look and click behaviour.
    m_type = list->m_type;
    m_sclickable = list->m_sclickable;
    m_item_font = list->m_item_font;
    m_colours = list->m_colours;
}

void tcGuiListbox::prepare() {
    tcGuiObject::prepare();
    use_default_font("MQGUI_HFONT");
    if (!m_item_font && m_bench) m_item_font = m_bench->find_font("MQGUI_HFONT");
    // A skin font with a line step of 0 or less would divide by zero.
    m_row_height = std::max(m_item_font ? m_item_font->line_step() : 10, 1);
    // Whole rows only: a height of 55 with rows of 12 gives 4, and the 7 pixels left show the list
    // background.
    m_visible_rows = std::max(m_height / m_row_height, 0);
    update_object_rect();
    if (!m_text_x_given) m_text_x = 0;
    if (!m_text_y_given) m_text_y = -12;
    update_text_rect(GUI_ALIGN_TOP_LEFT);
}

void tcGuiListbox::set_items(const std::vector<tcString>& texts) {
    m_items.clear();
    for (const tcString& text : texts) m_items.push_back({text, false});
    // A row number from the old items would point at some unrelated new one. No callback reports
    // that the selection is gone.
    m_selected = -1;
    if (m_hover_row >= static_cast<int>(m_items.size())) m_hover_row = -1;
    repaint_if_visible();
}

void tcGuiListbox::set_selected(int row, bool flag, bool notify) {
    if (row < 0 || row >= static_cast<int>(m_items.size())) return;
    if (m_type == LISTBOX_MULTI) {
        tsListboxItem& item = m_items[static_cast<size_t>(row)];
        if (item.selected == flag) return;
        item.selected = flag;
        // The flag is stored before the handler runs, and item is not used afterwards: a handler
        // that calls set_items would leave the reference dangling.
        if (notify && m_multi_callback) m_multi_callback(m_owner, m_key, row, flag ? 1 : 0);
        repaint_if_visible();
        return;
    }
    // With row 3 selected, setting row 5 moves the selection to 5, clearing row 3 gives -1, and
    // clearing row 2 changes nothing and calls nobody.
    int now = m_selected;
    if (flag && row != m_selected) now = row;
    if (!flag && row == m_selected) now = -1;
    if (now == m_selected) return;
    m_selected = now;
    if (notify && m_select_callback) m_select_callback(m_owner, m_key, m_selected);
    repaint_if_visible();
}

int tcGuiListbox::row_at(int x, int y) const {
    if (!contains(x, y)) return -1;
    // With the box at y = 100 and rows of 12, a click at y = 125 gives 25 / 12 = row 2. Below the
    // last item the result is -1.
    const int64_t row = (int64_t{y} - m_y) / m_row_height;
    return row < static_cast<int64_t>(m_items.size()) ? static_cast<int>(row) : -1;
}

void tcGuiListbox::hover(int x, int y, int) {
    const int row = row_at(x, y);
    if (row == m_hover_row) return;
    m_hover_row = row;
    repaint_if_visible();
}

bool tcGuiListbox::left_press(int, int) {
    if (!m_sclickable || key_locked()) return false;
    m_press_pending = true;
    return true;
}

void tcGuiListbox::left_release(int x, int y) {
    // Only a press this list accepted leads to a click, and the mark is used up before acting. The
    // row counts where the button is released, so letting go outside the box selects nothing.
    const bool pending = m_press_pending;
    m_press_pending = false;
    if (pending && m_sclickable) double_click(x, y);
}

void tcGuiListbox::double_click(int x, int y) {
    // Tested again because the lock may have been set between press and release.
    if (key_locked()) return;
    // The row under the click, which the hover row is whenever the pointer moved there first.
    hover(x, y, 0);
    if (m_hover_row < 0) return;
    // MULTI switches the row over with each click; SINGLE only ever selects, so clicking the
    // selected row again calls no handler.
    if (m_type == LISTBOX_MULTI)
        set_selected(m_hover_row, !m_items[static_cast<size_t>(m_hover_row)].selected, true);
    else
        set_selected(m_hover_row, true, true);
}

void tcGuiListbox::paint(QPainter& painter) {
    if (!m_visible) return;
    painter.save();
    painter.setClipRect(m_object_rect);
    painter.setFont(m_item_font ? m_item_font->font() : text_font());
    fill_rect_solid(painter, m_object_rect, m_colours[LIST_BG_LIST]);
    const int rows = std::min(m_visible_rows, static_cast<int>(m_items.size()));
    for (int r = 0; r < rows; ++r) {
        const tsListboxItem& item = m_items[static_cast<size_t>(r)];
        // Selection wins over hover, so the pointer does not hide which rows are selected.
        const bool selected = m_type == LISTBOX_MULTI ? item.selected : r == m_selected;
        const bool hovered = r == m_hover_row;
        const uint32_t fg = selected  ? m_colours[LIST_FG_SELECT]
                            : hovered ? m_colours[LIST_FG_HILITE]
                                      : m_colours[LIST_FG_LIST];
        const uint32_t bg = selected  ? m_colours[LIST_BG_SELECT]
                            : hovered ? m_colours[LIST_BG_HILITE]
                                      : m_colours[LIST_BG_LIST];
        // The ends are inclusive: at y = 100 with rows of 12, row 2 covers 124..135 and row 3
        // starts at 136, without gap or overlap.
        const QRect row =
            clamped_rect(m_x, int64_t{m_y} + int64_t{r} * m_row_height, int64_t{m_x} + m_width - 1,
                         int64_t{m_y} + int64_t{r + 1} * m_row_height - 1);
        fill_rect_solid(painter, row, bg);
        painter.setPen(QColor::fromRgba(fg));
        // Row texts are shown as they are, never read as markup.
        painter.drawText(
            row.adjusted(3, 0, 0, 0),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextIncludeTrailingSpaces,
            QString::fromLatin1(item.text.text(), item.text.length()));
    }
    // The clip has to end here, since the object's own text can lie outside the box, as a negative
    // m_text_y allows.
    painter.restore();
    draw_text(painter, GUI_ALIGN_TOP_LEFT, 0, 0, 0);
    draw_focus(painter);
}
