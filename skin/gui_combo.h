// The choice control of the skin: a text field with a two-half arrow button at its right end. DROP
// opens a drop-down list under the field; ROLL steps through its items with the arrow halves, faster
// the longer a half is held; USER shows a text the program chooses and only reports steps. A double
// click on the field can open the edit dialog.
#pragma once

#include <QPointer>
#include <vector>

#include "skin/edit_entry.h"
#include "skin/gui_object.h"
#include "skin/list_colours.h"

class tcComboPopup;

enum teComboType : int { COMBO_DROP = 0, COMBO_ROLL = 1, COMBO_USER = 2 };
// The type of a type word, or -1 for a word that is none.
int combo_type_of(const char* word);
// The step of a held arrow half after count ticks: nothing for the first four, then 1, 5 and 10.
int combo_roll_step(int count);

class tcGuiCombo : public tcGuiObject {
  public:
    tcGuiCombo(const tcString& name, tcBench* bench, int id);
    ~tcGuiCombo() override;

    tcGuiObject* clone(tcBench* bench) const override;
    // From any combo: type, list font, colours, drop rows, reverse, autoroll, entry settings, arrow.
    void inherit_from(const tcGuiObject* source) override;
    void prepare() override;
    void hide() override;
    void set_bitmap(tcGuiImage* image) override { m_arrow = image; }
    bool left_press(int x, int y) override;
    void left_release(int x, int y) override;
    void drag(int x, int y, int modifiers) override;
    void hover(int x, int y, int modifiers) override;
    void double_click(int x, int y) override;
    bool wants_double_click() const override { return m_entry.editable || m_entry.dclickable; }
    bool wants_hover() const override { return true; }
    void tick() override;
    void paint(QPainter& painter) override;

    // Clamps into the items (0 without items or for a negative index); a change is stored, reported
    // when notify is set (the control pages pass false) and repaints a visible combo.
    void set_index(int index, bool notify);
    // The user's choice of a row in the drop-down list: set_index with notify, unless the bench reports
    // the key locked.
    void choose(int index);
    // USER combos: the shown text; a change repaints a visible combo.
    void set_user_text(const tcString& text);
    // The choices (DROP, ROLL), written by the control page.
    void set_items(const std::vector<tcString>& items);
    // The control page's handlers: index changes (DROP, ROLL) and steps (USER) with (owner, key,
    // value); the accepted text of the edit dialog with (owner, key, text).
    void set_index_callback(tcGuiValueCallback callback) { m_index_callback = callback; }
    void set_text_callback(tcGuiTextCallback callback) { m_text_callback = callback; }

    void set_type(int type) { m_type = type; }
    void set_reverse(bool reverse) { m_reverse = reverse; }
    void set_drop_rows(int rows) { m_drop_rows = rows; }
    void set_list_font(tcSkinFont* font) { m_list_font = font; }
    tsListColours& colours() { return m_colours; }
    const tsListColours& colours() const { return m_colours; }
    tsEditEntry& edit_entry() { return m_entry; }
    const tsEditEntry& edit_entry() const { return m_entry; }

    // The arrow halves (both hold on the middle line); false while the combo is hidden.
    bool on_upper(int px, int py) const;
    bool on_lower(int px, int py) const;

    int type() const { return m_type; }
    int index() const { return m_index; }
    bool reverse() const { return m_reverse; }
    bool autoroll() const { return m_auto_mode != 0; }
    int drop_rows() const { return m_drop_rows; }
    int button_width() const { return m_button_width; }
    bool arrow_down() const { return m_arrow_down; }
    bool upper() const { return m_upper; }
    bool lower() const { return m_lower; }
    int roll_count() const { return m_roll_count; }
    const std::vector<tcString>& items() const { return m_items; }
    const tcString& user_text() const { return m_user_text; }
    tcSkinFont* list_font() const { return m_list_font; }
    tcGuiImage* arrow_image() const { return m_arrow; }
    // The drop-down window once it has been opened.
    tcComboPopup* popup() const;

  private:
    // One step of the arrow: ROLL moves the index and reports a change, USER reports the step.
    void roll(int step);
    int arrow_step(int magnitude) const;
    void open_popup();
    const QFont& list_qfont() const;

    tsEditEntry m_entry;
    int m_index = 0;
    int m_button_width = 0;
    tcSkinFont* m_list_font = nullptr;
    int m_drop_rows = 4;
    int m_type = COMBO_USER;
    bool m_arrow_down = false;
    bool m_reverse = false;
    bool m_upper = false;
    bool m_lower = false;
    int m_roll_count = 0;
    tsListColours m_colours;
    tcGuiImage* m_arrow = nullptr;
    std::vector<tcString> m_items;
    tcString m_user_text{"--------"};
    // The host widget may go first and take its child windows with it.
    QPointer<tcComboPopup> m_popup;
    tcGuiValueCallback m_index_callback = nullptr;
    tcGuiTextCallback m_text_callback = nullptr;
};
