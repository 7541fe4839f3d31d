// Radio groups: a group owns its items, places them relative to itself, remembers the chosen one by
// full name and reports a user's choice with the chosen item's key. Items are bench objects of their
// own, bound by name; the group draws only its attached frame and labels, caption and focus picture.
#pragma once

#include <vector>

#include "skin/gui_strip_object.h"

class tcGuiRadioItem;

class tcGuiRadioGroup : public tcGuiObject {
  public:
    tcGuiRadioGroup(const tcString& name, tcBench* bench, int id);

    tcGuiObject* clone(tcBench* bench) const override;
    // Base properties and the default item image; never the items.
    void inherit_from(const tcGuiObject* source) override;
    void prepare() override;
    // Shows or hides the group together with every item.
    void set_visible(bool visible) override;
    void hide() override;
    // A group is never hit; its items are.
    bool contains(int, int) const override { return false; }
    void paint(QPainter& painter) override;

    // Program path: makes the item the only selected one, never calls back. Ignored before prepare.
    void select_item(tcGuiRadioItem* item);
    // Program path: no item selected and an empty value (a value the items cannot show), never calls
    // back; any item the user then chooses is reported. Ignored before prepare.
    void clear_selection();
    // User path (an item's release): a choice other than the current one is selected and reported
    // with the item's key. Ignored before prepare.
    void item_chosen(tcGuiRadioItem* item);
    // The control page's handler; called with (owner, key, key of the chosen item).
    void set_selection_callback(tcGuiValueCallback callback) { m_callback = callback; }

    // The skin reader's: appends an item read inside the group's element.
    void add_item(tcGuiRadioItem* item);
    void set_item_image(tcGuiImage* image) { m_item_image = image; }

    // Full name of the chosen item.
    const tcString& value() const { return m_value; }
    tcGuiImage* item_image() const { return m_item_image; }
    const std::vector<tcGuiRadioItem*>& items() const { return m_items; }

  private:
    tcGuiRadioItem* item_named(const tcString& name) const;
    void show_items(bool visible);

    tcString m_value;
    tcGuiImage* m_item_image = nullptr;
    std::vector<tcGuiRadioItem*> m_items;  // not owned: items belong to the bench
    tcGuiValueCallback m_callback = nullptr;
};

class tcGuiRadioItem : public tcGuiStripObject {
  public:
    tcGuiRadioItem(const tcString& name, tcBench* bench, int id);

    tcGuiObject* clone(tcBench* bench) const override;
    // Base properties, group name, image and the offsets the skin gave.
    void inherit_from(const tcGuiObject* source) override;
    tcGuiObject* get_parent() const override;
    int get_parent_kind() const override { return GUI_KIND_RADIOGROUP; }
    // Items are prepared by their group, which places them first; an item without a group alone.
    void prepare() override;
    // Shown only as part of a group.
    void set_visible(bool visible) override;
    bool left_press(int x, int y) override;
    void left_release(int x, int y) override;
    void drag(int x, int y, int modifiers) override;
    bool wants_hover() const override { return true; }
    void paint(QPainter& painter) override;

    // The group's part of preparing: position relative to the group, then the item's own prepare.
    void prepare_in_group(int group_x, int group_y, tcGuiImage* default_image);
    void set_group(tcGuiRadioGroup* group);
    void set_selected(bool selected);
    void set_offset_x(int x);
    void set_offset_y(int y);
    void set_caption_x(int x);
    void set_caption_y(int y);

    tcGuiRadioGroup* group() const { return m_group; }
    const tcString& group_name() const { return m_group_name; }
    bool selected() const { return m_selected; }
    int offset_x() const { return m_offset_x; }
    int offset_y() const { return m_offset_y; }

  private:
    void prepare_item();

    tcGuiRadioGroup* m_group = nullptr;
    tcString m_group_name;
    bool m_selected = false;
    bool m_x_given = false;
    bool m_y_given = false;
    int m_offset_x = 0;
    int m_offset_y = 0;
    bool m_tx_given = false;
    bool m_ty_given = false;
    int m_tx = 0;
    int m_ty = 0;
};
