// The common part of the kinds that show their state as one section of a single image strip and take
// their size from it: lamps, buttons, check boxes and radio items.
#pragma once

#include "skin/gui_object.h"

class tcGuiStripObject : public tcGuiObject {
  public:
    void set_bitmap(tcGuiImage* image) override { m_image = image; }
    tcGuiImage* image() const { return m_image; }
    // A toggle's own pressed flag (the base pressed flag stays unused by toggles).
    bool held() const { return m_held; }

  protected:
    using tcGuiObject::tcGuiObject;

    // Base prepare, the skin's font or "MQGUI_HFONT", the size of one strip section, the object
    // rectangle.
    void prepare_strip();
    // The strip from a source of the same kind (inherit and clone take it only from their own kind).
    void inherit_strip(const tcGuiObject* source);
    // The section, held inside what the strip has, at the object's position; nothing without a strip.
    void draw_strip_section(QPainter& painter, int section) const;

    // The press of a toggle (check box, radio item), with its own pressed flag: taken unless the key
    // is locked; the flag follows the pointer out of and back into the object while the button is
    // held; the release answers whether it ended held over the object, updating the hover flag.
    bool press_toggle();
    void drag_toggle(int x, int y);
    bool release_toggle(int x, int y);

    tcGuiImage* m_image = nullptr;
    bool m_held = false;
};

// The section a two-state kind (check box, radio item) shows: clear or ticked, each normal, hovered
// or pressed.
int toggle_section(bool ticked, bool pressed, bool hovered);
