#include "skin/combo_popup.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "skin/gui_combo.h"
#include "skin/gui_image.h"
#include "skin/gui_mechanics.h"
#include "skin/gui_object.h"

namespace {

// Qt's own limit on a widget's size.
constexpr int64_t MAX_WINDOW_SIDE = 16777215;

// The top of a list of that height in an area of that height (the host widget's), the field reaching from
// field_top to below: under the field when the list fits there, else over it when it fits there, else as
// low as keeps it whole in the area; a list taller than the area opens under the field. The window system
// may cut a pop-up at the edge of the window it belongs to: a list inside the area shows whole wherever the
// program runs.
int list_top(int area_height, int field_top, int below, int64_t list_height) {
    if (int64_t{below} + list_height <= area_height) return below;
    if (int64_t{field_top} - list_height >= 0) return static_cast<int>(field_top - list_height);
    if (list_height <= area_height) return static_cast<int>(area_height - list_height);
    return below;
}

}  // namespace

tcComboPopup::tcComboPopup(tcGuiCombo* combo, QWidget* host)
    : QFrame(host, Qt::Popup | Qt::FramelessWindowHint), m_combo(combo) {
    setMouseTracking(true);
}

void tcComboPopup::configure(const tsComboPopupConfig& config) {
    m_config = config;
    m_config.row_height = std::max(m_config.row_height, 1);
    m_config.rows = std::clamp(m_config.rows, 1, COMBO_POPUP_MAX_ROWS);
    m_config.width = std::max(m_config.width, 1);
    m_selected = m_config.index;
    m_hover_row = 0;
    m_first_row = 0;
    m_thumb_offset = 0;
    m_dragging = false;
    m_scrollable = m_config.rows < item_count();
    if (m_scrollable && m_config.rows < 3) {
        m_config.rows = 3;
        m_scrollable = item_count() > 3;
    }
    const int64_t height = std::min<int64_t>(int64_t{m_config.row_height} * m_config.rows, MAX_WINDOW_SIDE);
    resize(static_cast<int>(std::min<int64_t>(m_config.width, MAX_WINDOW_SIDE)), static_cast<int>(height));
    QWidget* host = parentWidget();
    QPoint at = m_config.at;
    if (host) at.setY(list_top(host->height(), m_config.field_top, at.y(), height));
    move(host ? host->mapToGlobal(at) : at);
}

void tcComboPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(m_config.font);
    const tsListColours& c = m_config.colours;
    const int rh = m_config.row_height;
    for (int r = 0; r < m_config.rows; ++r) {
        const int i = m_first_row + r;
        const bool hovered = i == m_hover_row;
        const bool selected = i == m_selected;
        const uint32_t fg = hovered ? c[LIST_FG_HILITE] : selected ? c[LIST_FG_SELECT] : c[LIST_FG_LIST];
        const uint32_t bg = hovered ? c[LIST_BG_HILITE] : selected ? c[LIST_BG_SELECT] : c[LIST_BG_LIST];
        const QRect row(0, r * rh, width(), rh);
        fill_rect_solid(painter, row, bg);
        if (i < 0 || i >= item_count()) continue;
        painter.setPen(QColor::fromRgba(fg));
        painter.drawText(
            row.adjusted(3, 0, 0, 0),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextIncludeTrailingSpaces,
            m_config.items[i]);
    }
    if (!m_scrollable || !m_config.arrow) return;
    const int bw = m_config.button_width;
    const int rail_x = width() - bw;
    fill_rect_solid(painter, QRect(rail_x, 0, bw, height()), c[LIST_BG_LIST]);
    if (bw > 10) fill_rect_solid(painter, QRect(rail_x + 5, 0, bw - 11, height()), c[LIST_BG_RAIL]);
    m_config.arrow->draw_section_part(painter, rail_x, m_thumb_offset,
                                      choose_section(m_config.arrow, m_dragging ? 6 : 5), 0, 0, bw, rh);
}

void tcComboPopup::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int rh = m_config.row_height;
    if (m_dragging) {
        const int64_t travel = int64_t{rh} * (m_config.rows - 1);
        m_thumb_offset = static_cast<int>(
            std::clamp<int64_t>(int64_t{m_thumb_offset} + at.y() - m_last_drag_y, 0, travel));
        m_last_drag_y = at.y();
        const int64_t hidden = item_count() - m_config.rows;
        const int64_t first = travel > 0 ? hidden * m_thumb_offset / travel : 0;
        m_first_row = static_cast<int>(std::clamp<int64_t>(first, 0, item_count()));
        update();
        return;
    }
    if (on_rail(at.x())) return;
    const int row = row_at(at.y());
    if (row == m_hover_row) return;
    m_hover_row = row;
    update();
}

void tcComboPopup::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (!rect().contains(at)) {
        // Outside: the toolkit closes a pop-up window.
        QFrame::mousePressEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (on_rail(at.x())) {
        m_dragging = true;
        m_last_drag_y = at.y();
        update();
        return;
    }
    const int row = row_at(at.y());
    hide();
    if (row < 0 || row >= item_count()) return;
    m_selected = row;
    if (m_combo) m_combo->choose(row);
}

void tcComboPopup::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        update();
    } else if (event->button() == Qt::RightButton) {
        hide();
    }
}
