// A list of text rows drawn inside the skin, with one selected row (SINGLE) or a flag per row
// (MULTI), the row under the pointer highlighted, and selection by a single click or a double click.
#pragma once

#include <vector>

#include "skin/gui_object.h"
#include "skin/list_colours.h"

enum teListboxType : int { LISTBOX_SINGLE = 0, LISTBOX_MULTI = 1 };
// The type of a type word, or -1 for a word that is none.
int listbox_type_of(const char* word);

// A MULTI list's report: (owner, key, row, new flag).
using tcGuiRowFlagCallback = int (*)(void* owner, int key, int row, int flag);

struct tsListboxItem {
    tcString text;
    bool selected = false;
};

class tcGuiListbox : public tcGuiObject {
  public:
    tcGuiListbox(const tcString& name, tcBench* bench, int id);

    tcGuiObject* clone(tcBench* bench) const override;
    // From any list box: type, single-click flag, item font, colours.
    void inherit_from(const tcGuiObject* source) override;
    void prepare() override;
    bool left_press(int x, int y) override;
    void left_release(int x, int y) override;
    void hover(int x, int y, int modifiers) override;
    void double_click(int x, int y) override;
    bool wants_double_click() const override { return true; }
    bool wants_hover() const override { return true; }
    void paint(QPainter& painter) override;

    // Ignored for a row the list does not have. MULTI: sets the row's flag. SINGLE: a flag of 1
    // selects the row, a flag of 0 on the selected row clears the selection. A change is reported
    // when notify is set and repaints a visible list.
    void set_selected(int row, bool flag, bool notify);
    // The rows, written by the list's owner.
    void set_items(const std::vector<tcString>& texts);
    void set_selection_callback(tcGuiValueCallback callback) { m_select_callback = callback; }
    void set_multi_callback(tcGuiRowFlagCallback callback) { m_multi_callback = callback; }

    void set_type(int type) { m_type = type; }
    void set_sclickable(bool on) { m_sclickable = on; }
    void set_item_font(tcSkinFont* font) { m_item_font = font; }
    tsListColours& colours() { return m_colours; }
    const tsListColours& colours() const { return m_colours; }

    int type() const { return m_type; }
    int selected() const { return m_selected; }
    int hover_row() const { return m_hover_row; }
    int row_height() const { return m_row_height; }
    int visible_rows() const { return m_visible_rows; }
    const std::vector<tsListboxItem>& items() const { return m_items; }
    tcSkinFont* item_font() const { return m_item_font; }

  private:
    // The row under a point inside the list, or -1.
    int row_at(int x, int y) const;

    int m_type = LISTBOX_SINGLE;
    int m_selected = -1;
    tcSkinFont* m_item_font = nullptr;
    int m_visible_rows = 4;
    int m_row_height = 10;
    bool m_press_pending = false;
    tsListColours m_colours;
    std::vector<tsListboxItem> m_items;
    int m_hover_row = -1;
    tcGuiValueCallback m_select_callback = nullptr;
    tcGuiRowFlagCallback m_multi_callback = nullptr;
};
