// The drop-down window of a DROP combo: a frameless pop-up under the field (over it when the host window
// has no room for it there) listing the items, the selected row and the row under the pointer marked, with
// a draggable thumb when there are more items than rows. Choosing a row sets the combo's index and reports a
// changed choice.
#pragma once

#include <QFont>
#include <QFrame>
#include <QStringList>

#include "skin/list_colours.h"

class tcGuiCombo;
class tcGuiImage;

// What the combo hands over on each drop, in device pixels.
struct tsComboPopupConfig {
    QPoint at;          // top left under the field, in the host widget's coordinates
    int field_top = 0;  // the field's top edge there: a list with no room under the field opens over it
    int width = 0;
    int row_height = 1;
    int rows = 4;
    QStringList items;
    int index = 0;
    int button_width = 0;
    QFont font;
    tsListColours colours;
    const tcGuiImage* arrow = nullptr;
};

// Rows of a window are held to this, whatever the skin asks.
constexpr int COMBO_POPUP_MAX_ROWS = 1000;

class tcComboPopup : public QFrame {
  public:
    tcComboPopup(tcGuiCombo* combo, QWidget* host);

    // Takes the combo's state and places the window; a row height below 1 counts as 1.
    void configure(const tsComboPopupConfig& config);

    int selected() const { return m_selected; }
    int hover_row() const { return m_hover_row; }
    int first_row() const { return m_first_row; }
    int rows() const { return m_config.rows; }
    bool scrollable() const { return m_scrollable; }
    bool dragging() const { return m_dragging; }
    int thumb_offset() const { return m_thumb_offset; }
    const tsComboPopupConfig& config() const { return m_config; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int item_count() const { return static_cast<int>(m_config.items.size()); }
    bool on_rail(int x) const { return m_scrollable && x >= m_config.width - m_config.button_width; }
    int row_at(int y) const { return y / m_config.row_height + m_first_row; }

    tcGuiCombo* m_combo;
    int m_selected = 0;
    int m_hover_row = 0;
    int m_first_row = 0;
    bool m_scrollable = false;
    bool m_dragging = false;
    int m_last_drag_y = 0;
    int m_thumb_offset = 0;
    tsComboPopupConfig m_config;
};
