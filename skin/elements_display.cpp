// The display element: its text settings (font, origin, alignment, character count, padding), its
// three colour pairs with transparent backgrounds, and its marquee and entry modes.
#include <cstring>

#include "skin/gui_display.h"
#include "skin/object_elements.h"
#include "skin/skin_notation.h"

namespace {

tcGuiObject* create_display(const tcString& name, tcBench* bench, int id) {
    return new tcGuiDisplay(name, bench, id);
}

// Gives null when the current object is not a display, which each setter below checks before it
// acts.
tcGuiDisplay* display_of(tcXmlData* xml) { return current_object_as<tcGuiDisplay>(xml, GUI_KIND_DISPLAY); }

// The count is held in one byte, so only values from 0 to 255 arrive unchanged; 300 would arrive
// as 44.
void set_maxchars(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiDisplay* display = display_of(xml))
        display->set_max_chars(static_cast<uint8_t>(number_attribute(xml, v)));
}
void set_pad(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiDisplay* display = display_of(xml)) display->set_pad(skin_switch(v));
}

// Colour attributes: the tag is the colour state; backgrounds also say whether the state is transparent.
enum : int32_t { FOREGROUND = 0x10, BACKGROUND = 0x20 };
// One setter handles all six colour attributes by splitting the tag: the low four bits hold the
// state, the bits above tell foreground from background. For bg_error the tag is 0x20 combined
// with DISPLAY_ERROR; masking with 0x0F gives the state back, and the 0x10 test fails, so the
// background branch runs. A display state must therefore fit in four bits.
void set_colour(tcXmlData* xml, const char* v, int32_t tag) {
    tcGuiDisplay* display = display_of(xml);
    if (!display) return;
    const int state = tag & 0x0F;
    const uint32_t argb = colour_attribute(xml, v);
    // Foregrounds return early so that they never touch the transparency flag, which belongs to
    // the background of the same state.
    if (tag & FOREGROUND) {
        if (state == DISPLAY_NORMAL) display->set_foreground(argb);
        if (state == DISPLAY_ERROR) display->set_error_foreground(argb);
        if (state == DISPLAY_WARNING) display->set_warning_foreground(argb);
        return;
    }
    if (state == DISPLAY_NORMAL) display->set_background(argb);
    if (state == DISPLAY_ERROR) display->set_error_background(argb);
    if (state == DISPLAY_WARNING) display->set_warning_background(argb);
    // The word must match exactly, capitals included. Any other value clears the flag, so a later
    // plain colour makes the state opaque again. The background colour above is set in either
    // case.
    display->set_transparent(state, std::strcmp(v, "TRANSPARENT") == 0);
}

// The marquee is the display's auto mode, switched between 1 and 0.
void set_marquee(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiDisplay* display = display_of(xml)) display->set_auto_mode(skin_switch(v) ? 1 : 0);
}

// The font, origin and alignment setters are shared ones; maxchars and pad exist only for
// displays, hence a separate table.
const XML_ATTR_RULE DISPLAY_TEXT_ATTRIBUTES[] = {{"font", 0, set_text_attr_font},
                                                 {"x", 0, set_text_attr_x},
                                                 {"y", 0, set_text_attr_y},
                                                 {"align", 0, set_text_attr_align},
                                                 {"maxchars", 0, set_maxchars},
                                                 {"pad", 0, set_pad},
                                                 {nullptr, 0, nullptr}};
// Each tag combines one direction bit with one state. A new state needs its own pair of rows here
// and matching branches in set_colour.
const XML_ATTR_RULE DISPLAY_COLOR_ATTRIBUTES[] = {{"fg", FOREGROUND | DISPLAY_NORMAL, set_colour},
                                                  {"bg", BACKGROUND | DISPLAY_NORMAL, set_colour},
                                                  {"fg_error", FOREGROUND | DISPLAY_ERROR, set_colour},
                                                  {"bg_error", BACKGROUND | DISPLAY_ERROR, set_colour},
                                                  {"fg_warn", FOREGROUND | DISPLAY_WARNING, set_colour},
                                                  {"bg_warn", BACKGROUND | DISPLAY_WARNING, set_colour},
                                                  {nullptr, 0, nullptr}};
// Apart from marquee, these are the shared entry setters, which store into the display's
// tsEditEntry.
const XML_ATTR_RULE DISPLAY_MODE_ATTRIBUTES[] = {{"marquee", 0, set_marquee},
                                                 {"editable", 0, set_entry_editable},
                                                 {"units", 0, set_entry_units},
                                                 {"dlgregexp", 0, set_entry_pattern},
                                                 {"dclickable", 0, set_entry_dclickable},
                                                 {nullptr, 0, nullptr}};
// Unlike buttons and combos, a display has no bitmap or focus child.
const XML_ELEM_RULE DISPLAY_CHILDREN[] = {{"position", POSITION_ATTRIBUTES, start_sub_element},
                                          {"text", DISPLAY_TEXT_ATTRIBUTES, start_sub_element},
                                          {"color", DISPLAY_COLOR_ATTRIBUTES, start_sub_element},
                                          {"mode", DISPLAY_MODE_ATTRIBUTES, start_sub_element},
                                          {nullptr, nullptr, nullptr}};

}  // namespace

// The display tag itself takes only the inherited attribute table; everything particular to
// displays sits in its children.
extern const tsObjectElementDef DISPLAY_ELEMENT = {
    "display", GUI_KIND_DISPLAY, create_display, INHERIT_ATTRIBUTES, DISPLAY_CHILDREN, 0,
    nullptr,   nullptr,          nullptr};
