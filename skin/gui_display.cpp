/*
 * Paints a stored window of characters cut from the object's text, not the text itself. A changed
 * text, a marquee step and a changed character count lead to cut_shown, which keeps the window and
 * its split lines and asks for a repaint only when the window differs. restart_marquee and tick
 * share the scroll offset and the cycle length, so a new text has to be assigned before the
 * restart measures it.
 */
#include "skin/gui_display.h"

#include <QPainter>
#include <cstring>

#include "skin/edit_entry.h"

namespace {

const int GAP_LENGTH = static_cast<int>(std::strlen(tcGuiDisplay::MARQUEE_GAP));

}  // namespace

tcGuiDisplay::tcGuiDisplay(const tcString& name, tcBench* bench, int id)
    : tcGuiObject(name, bench, id, GUI_KIND_DISPLAY) {
    m_height = 10;
    m_width = 10;
    m_text_alignment = GUI_ALIGN_CENTRE;
    // Padding spaces are part of what a fixed-width display shows.
    m_text_flags = GUI_TEXT_FLAGS | Qt::TextIncludeTrailingSpaces;
    m_cycle = GAP_LENGTH;
}

tcGuiObject* tcGuiDisplay::clone(tcBench* bench) const {
    auto* copy = new tcGuiDisplay(m_name, bench, m_id);
    copy->inherit_from(this);
    return copy;
}

void tcGuiDisplay::inherit_from(const tcGuiObject* source) {
    copy_common(source);
    // The kind check makes the cast below valid. m_chars, the handlers and the colour state are
    // not taken over here; prepare brings m_chars in line with m_skin_chars.
    if (!source || source == this || source->kind() != GUI_KIND_DISPLAY) return;
    const auto* display = static_cast<const tcGuiDisplay*>(source);
    m_skin_chars = display->m_skin_chars;
    m_pad = display->m_pad;
    m_foreground = display->m_foreground;
    m_background = display->m_background;
    m_error_fg = display->m_error_fg;
    m_error_bg = display->m_error_bg;
    m_warn_fg = display->m_warn_fg;
    m_warn_bg = display->m_warn_bg;
    m_entry = display->m_entry;
    m_text_x_given = display->m_text_x_given;
    m_text_y_given = display->m_text_y_given;
}

void tcGuiDisplay::prepare() {
    tcGuiObject::prepare();
    use_default_font("MQGUI_MONOFONT");
    update_object_rect();
    if (!m_text_x_given) m_text_x = m_width / 2;
    if (!m_text_y_given) m_text_y = m_height / 2;
    // m_chars is the count in use, m_skin_chars the one asked for. Preparing again without a
    // change leaves a running marquee where it is.
    if (m_skin_chars != m_chars) {
        m_chars = m_skin_chars;
        restart_marquee();
        cut_shown(text(), 0);
    }
    update_text_rect(m_text_alignment);
}

void tcGuiDisplay::set_text(const tcString& text) {
    // The same text again must not restart the marquee: a program that refreshes its text
    // regularly would hold it at the start.
    if (text == this->text()) return;
    assign_text(text);
    restart_marquee();
    cut_shown(text, 0);
}

void tcGuiDisplay::set_state(int state) {
    if (state == m_state) return;
    m_state = state;
    repaint_if_visible();
}

void tcGuiDisplay::set_transparent(int state, bool transparent) {
    if (state >= 0 && state < 3) m_transparent[state] = transparent;
}

bool tcGuiDisplay::transparent(int state) const { return state >= 0 && state < 3 && m_transparent[state]; }

void tcGuiDisplay::restart_marquee() {
    m_offset = 0;
    m_cycle = GAP_LENGTH + text().length();
}

void tcGuiDisplay::cut_shown(const tcString& source, int start) {
    // A start past the end gives an empty window, which padding can still fill: "-3.5" in a padded
    // display of 8 becomes four characters and four spaces.
    const int from = std::min(std::max(start, 0), source.length());
    const int length = std::min(static_cast<int>(m_chars), source.length() - from);
    QByteArray window(source.text() + from, length);
    if (m_pad && window.size() < m_chars) window.append(m_chars - window.size(), ' ');
    const tcString shown(window.constData());
    if (shown == m_shown) return;
    m_shown = shown;
    m_shown_lines = QString::fromLatin1(window).split(QLatin1Char('\n'));
    repaint_if_visible();
}

void tcGuiDisplay::tick() {
    if (!m_auto_mode || text().length() <= m_chars) return;
    // One character every second tick.
    m_delay = std::min(std::max(m_delay - 1, 0), 2);
    if (m_delay != 0) return;
    m_delay = 2;
    if (++m_offset >= m_cycle) m_offset = 0;
    // The second copy lets a window near the end of the cycle run on into the next start. With 12
    // characters, a gap of 7 and a window of 8, the last offset is 18 and takes characters 18 to
    // 25.
    tcString looped = text();
    looped += MARQUEE_GAP;
    looped += text();
    cut_shown(looped, m_offset);
}

void tcGuiDisplay::double_click(int, int) {
    const bool edits = m_entry.editable && m_text_callback;
    const bool reports = m_entry.dclickable && m_click_callback;
    if (!(edits || reports) || key_locked()) return;
    QString entered;
    // The dialog serves events while it is open: the setting may have gone unread meanwhile.
    if (edits && run_edit_entry(*this, m_entry, &entered) && !key_locked()) {
        // The handler gets a pointer into this local array, valid only until the call returns.
        const QByteArray text = entered.toLatin1();
        m_text_callback(m_owner, m_key, text.constData());
    }
    // Reported whether or not a dialog ran or was cancelled.
    if (reports) m_click_callback(m_owner, m_key);
}

void tcGuiDisplay::paint(QPainter& painter) {
    if (!m_visible) return;
    painter.save();
    painter.setClipRect(m_object_rect);
    // An unknown state paints as normal, which also keeps the index into m_transparent within its
    // three entries.
    const int state = (m_state == DISPLAY_ERROR || m_state == DISPLAY_WARNING) ? m_state : DISPLAY_NORMAL;
    const uint32_t fg = state == DISPLAY_ERROR     ? m_error_fg
                        : state == DISPLAY_WARNING ? m_warn_fg
                                                   : m_foreground;
    const uint32_t bg = state == DISPLAY_ERROR     ? m_error_bg
                        : state == DISPLAY_WARNING ? m_warn_bg
                                                   : m_background;
    if (!m_transparent[state]) fill_rect_solid(painter, m_object_rect, bg);
    draw_text_lines(painter, m_shown_lines, fg, m_text_alignment, 0, 0, 0);
    draw_focus(painter);
    painter.restore();
}
