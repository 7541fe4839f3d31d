/*
 * Arrow presses, held ticks and list choices become index changes or bare steps, which go to the
 * page's handlers. left_press records the half in m_upper and m_lower, tick rolls while
 * m_arrow_down holds, and left_release opens the list or makes a single step. Steps pass through
 * arrow_step for their direction and roll for their effect, and index changes end in set_index,
 * which keeps the index within the items. The lock is asked again at each stage, since it can
 * change during a gesture. prepare has to run first, because it takes the button width and the
 * height from the arrow image.
 */
#include "skin/gui_combo.h"

#include <QPainter>
#include <cstring>

#include "skin/bench.h"
#include "skin/combo_popup.h"
#include "skin/gui_image.h"
#include "skin/gui_mechanics.h"
#include "skin/skin_font.h"

namespace {

// The position of a word is its teComboType value, so both must keep the same order.
const char* const TYPE_WORDS[] = {"DROP", "ROLL", "USER"};

}  // namespace

// The comparison is case-sensitive, and a null word gives -1.
int combo_type_of(const char* word) {
    for (int i = 0; i < 3; ++i) {
        if (word && std::strcmp(word, TYPE_WORDS[i]) == 0) return i;
    }
    return -1;
}

// The step grows with the hold: ticks 5 to 14 move one row each, 10 in all, and ticks 15 to 24
// move five each, so 24 ticks cover 60 rows.
int combo_roll_step(int count) {
    if (count < 5) return 0;
    if (count < 15) return 1;
    if (count < 25) return 5;
    return 10;
}

tcGuiCombo::tcGuiCombo(const tcString& name, tcBench* bench, int id)
    : tcGuiObject(name, bench, id, GUI_KIND_COMBO) {
    m_height = 20;
    m_width = 50;
    m_text_x = 0;
    m_text_y = 0;
}

// The QPointer is null if the host widget has already deleted the list, which prevents a second
// delete.
tcGuiCombo::~tcGuiCombo() {
    if (m_popup) {
        m_popup->hide();
        delete m_popup.data();
    }
}

tcComboPopup* tcGuiCombo::popup() const { return m_popup.data(); }

tcGuiObject* tcGuiCombo::clone(tcBench* bench) const {
    auto* copy = new tcGuiCombo(m_name, bench, m_id);
    copy->inherit_from(this);
    return copy;
}

// Font and arrow are copied as pointers, so both combos share them. Items, index, user text and
// handlers stay behind and have to be set on the copy.
void tcGuiCombo::inherit_from(const tcGuiObject* source) {
    copy_common(source);
    if (!source || source == this || source->kind() != GUI_KIND_COMBO) return;
    const auto* combo = static_cast<const tcGuiCombo*>(source);
    m_type = combo->m_type;
    m_list_font = combo->m_list_font;
    m_colours = combo->m_colours;
    m_drop_rows = combo->m_drop_rows;
    m_reverse = combo->m_reverse;
    m_entry = combo->m_entry;
    m_arrow = combo->m_arrow;
}

void tcGuiCombo::prepare() {
    tcGuiObject::prepare();
    use_default_font("MQGUI_HFONT");
    if (!m_list_font && m_bench) m_list_font = m_bench->find_font("MQGUI_HFONT");
    // The arrow's size must be known before the object rectangle is updated, as it replaces the
    // height set earlier.
    if (m_arrow) {
        m_arrow->prepare();
        m_button_width = m_arrow->section_width();
        m_height = m_arrow->section_height();
    }
    update_object_rect();
    // The caption sits 12 px above the field unless the skin placed it.
    if (!m_text_x_given) m_text_x = 0;
    if (!m_text_y_given) m_text_y = -12;
    update_text_rect(GUI_ALIGN_TOP_LEFT);
}

// The list is a child widget of the host, not of the combo, so it has to be hidden separately.
void tcGuiCombo::hide() {
    tcGuiObject::hide();
    if (m_popup) m_popup->hide();
}

// The edges are inclusive: with x 10, width 50 and a 12 px button, px 48 to 60 hits. The sums are
// made in 64 bits so that large skin coordinates cannot overflow.
bool tcGuiCombo::on_upper(int px, int py) const {
    return m_visible && int64_t{m_x} + m_width - m_button_width <= px && px <= int64_t{m_x} + m_width &&
           m_y <= py && py <= int64_t{m_y} + m_height / 2;
}

bool tcGuiCombo::on_lower(int px, int py) const {
    return m_visible && int64_t{m_x} + m_width - m_button_width <= px && px <= int64_t{m_x} + m_width &&
           int64_t{m_y} + m_height / 2 <= py && py <= int64_t{m_y} + m_height;
}

// The new index is stored before the handler runs, so a handler that reads index() sees it. An
// index that clamps to the present one is neither reported nor repainted.
void tcGuiCombo::set_index(int index, bool notify) {
    const int count = static_cast<int>(m_items.size());
    const int clamped = count > 0 ? clamp_to_range(index, 0, count - 1) : 0;
    if (clamped == m_index) return;
    m_index = clamped;
    if (notify && m_index_callback) m_index_callback(m_owner, m_key, m_index);
    repaint_if_visible();
}

void tcGuiCombo::choose(int index) {
    // The list may have been opened before the setting went unread.
    if (!key_locked()) set_index(index, true);
}

void tcGuiCombo::set_user_text(const tcString& text) {
    if (m_type != COMBO_USER || text == m_user_text) return;
    m_user_text = text;
    repaint_if_visible();
}

// m_index is left alone; if the new list is too short for it, paint leaves the field empty until
// the index is set again.
void tcGuiCombo::set_items(const std::vector<tcString>& items) {
    m_items = items;
    repaint_if_visible();
}

// The upper half with a magnitude of 5 gives -5, or +5 when reversed.
int tcGuiCombo::arrow_step(int magnitude) const {
    // The upper half steps down the list (toward index 0); reverse swaps the directions.
    const int step = m_upper ? -magnitude : magnitude;
    return m_reverse ? -step : step;
}

void tcGuiCombo::roll(int step) {
    // Asked at every step: an arrow held down rolls on after its press was taken.
    if (step == 0 || key_locked()) return;
    if (m_type == COMBO_USER) {
        if (m_index_callback) m_index_callback(m_owner, m_key, step);
        return;
    }
    // Without items there is nothing to step to.
    if (m_type != COMBO_ROLL || m_items.empty()) return;
    // Comparing with the old index keeps the ends of the list silent: from index 6 of 8 items a
    // step of 5 stops at 7 and reports 7, and the next step reports nothing.
    const int before = m_index;
    set_index(clamp_to_int(int64_t{m_index} + step), false);
    if (m_index != before && m_index_callback) m_index_callback(m_owner, m_key, m_index);
}

void tcGuiCombo::hover(int x, int y, int) {
    const bool upper = on_upper(x, y);
    const bool lower = on_lower(x, y);
    if (upper && !m_upper) {
        m_hover = m_upper = true;
        m_lower = false;
    } else if (lower && !m_lower) {
        m_hover = m_lower = true;
        m_upper = false;
    } else if (m_hover && !upper && !lower) {
        m_hover = m_upper = m_lower = false;
    } else {
        return;
    }
    repaint_if_visible();
}

// Only the arrow takes a press; the text field refuses it. On the middle line both halves are set,
// and arrow_step then follows the upper one.
bool tcGuiCombo::left_press(int x, int y) {
    const bool upper = on_upper(x, y);
    const bool lower = on_lower(x, y);
    if (!(upper || lower) || key_locked()) return false;
    if (m_pressed) return true;
    m_upper = upper;
    m_lower = lower;
    m_roll_count = 0;
    m_arrow_down = m_pressed = m_hover = true;
    repaint_if_visible();
    return true;
}

// Coming back onto the arrow restarts the count, so the roll begins slowly again. The half
// recorded by the press is not changed here.
void tcGuiCombo::drag(int x, int y, int) {
    if (!m_pressed) return;
    const bool on_arrow = on_upper(x, y) || on_lower(x, y);
    if (m_arrow_down && !on_arrow) {
        m_arrow_down = false;
        repaint_if_visible();
    } else if (!m_arrow_down && on_arrow) {
        m_roll_count = 0;
        m_arrow_down = true;
        repaint_if_visible();
    }
}

// Without autoroll the count stays at 0, which lets left_release make its single step after a hold
// of any length.
void tcGuiCombo::tick() {
    if (!m_arrow_down || !autoroll() || (m_type != COMBO_ROLL && m_type != COMBO_USER)) return;
    ++m_roll_count;
    roll(arrow_step(combo_roll_step(m_roll_count)));
}

void tcGuiCombo::left_release(int x, int y) {
    m_arrow_down = false;
    m_pressed = false;
    if (on_upper(x, y) || on_lower(x, y)) {
        if (m_type == COMBO_DROP) {
            if (!key_locked()) open_popup();
        } else if (!autoroll() || m_roll_count <= 5) {
            // A short press steps once; a longer one has already rolled.
            roll(arrow_step(1));
        }
    }
    // The halves are cleared only now because arrow_step has just read m_upper for the direction.
    m_hover = m_upper = m_lower = false;
    repaint_if_visible();
}

const QFont& tcGuiCombo::list_qfont() const { return m_list_font ? m_list_font->font() : text_font(); }

// Skin coordinates are scaled to the host widget here. The list window is created at the first
// opening and configured anew at each one; if the host has deleted it, the null QPointer leads to
// a new one.
void tcGuiCombo::open_popup() {
    QWidget* host = get_widget();
    if (!host || !m_bench) return;
    tsComboPopupConfig config;
    config.at = QPoint(m_bench->scale_x(m_x), m_bench->scale_y(clamp_to_int(int64_t{m_y} + m_height)));
    config.field_top = m_bench->scale_y(m_y);
    config.width = m_bench->scale_x(m_width);
    config.row_height = m_bench->scale_y(m_height);
    config.rows = m_drop_rows;
    for (const tcString& item : m_items) config.items << QString::fromLatin1(item.text(), item.length());
    config.index = m_index;
    config.button_width = m_button_width;
    config.font = list_qfont();
    config.colours = m_colours;
    config.arrow = m_arrow;
    if (!m_popup) m_popup = new tcComboPopup(this, host);
    m_popup->configure(config);
    m_popup->show();
}

// The arrow area is left out, so quick clicks on it do not open the dialog.
void tcGuiCombo::double_click(int x, int) {
    if (!m_visible || x < m_x || x >= int64_t{m_x} + m_width - m_button_width) return;
    if (!m_entry.editable || !m_text_callback || key_locked()) return;
    QString entered;
    // The dialog serves events while it is open: the setting may have gone unread meanwhile.
    if (!run_edit_entry(*this, m_entry, &entered) || key_locked()) return;
    // The bytes live only until this function returns, so a handler that keeps the text must copy
    // it.
    const QByteArray text = entered.toLatin1();
    m_text_callback(m_owner, m_key, text.constData());
}

void tcGuiCombo::paint(QPainter& painter) {
    if (!m_visible) return;
    painter.save();
    painter.setClipRect(m_object_rect);
    painter.setFont(list_qfont());
    fill_rect_solid(painter, m_object_rect, m_colours[LIST_BG]);
    painter.setPen(QColor::fromRgba(m_colours[LIST_FG]));
    // Stays null when the index fits no item; the field then shows just its background.
    const tcString* shown = nullptr;
    if (m_type == COMBO_USER)
        shown = &m_user_text;
    else if (m_index >= 0 && m_index < static_cast<int>(m_items.size()))
        shown = &m_items[static_cast<size_t>(m_index)];
    if (shown) {
        const QRect field(QPoint(clamp_to_int(int64_t{m_x} + 3), m_y), m_object_rect.bottomRight());
        painter.drawText(field, Qt::AlignLeft | Qt::AlignTop | Qt::TextIncludeTrailingSpaces,
                         QString::fromLatin1(shown->text(), shown->length()));
    }
    if (m_arrow) {
        // Hovering over the upper half gives 1 and over the lower 2, and a held arrow adds 2, so
        // the lower half held down is section 4.
        const int section = (m_hover ? (m_upper ? 1 : m_lower ? 2 : 0) : 0) + (m_arrow_down ? 2 : 0);
        m_arrow->draw_section(painter, clamp_to_int(int64_t{m_x} + m_width - m_button_width), m_y,
                              choose_section(m_arrow, section));
    }
    painter.restore();
    // The caption comes after the restore because its default place, 12 px above the field, lies
    // outside the clip rectangle.
    draw_text(painter, GUI_ALIGN_TOP_LEFT, 0, 0, 0);
    draw_focus(painter);
}
