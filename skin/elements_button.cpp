// The button, lamp and check box elements: position, text, strip and focus picture, and the
// button's autorepeat mode.
#include "skin/gui_button.h"
#include "skin/object_elements.h"
#include "skin/skin_notation.h"

namespace {

tcGuiObject* create_button(const tcString& name, tcBench* bench, int id) {
    return new tcGuiButton(name, bench, id);
}
tcGuiObject* create_lamp(const tcString& name, tcBench* bench, int id) {
    return new tcGuiLamp(name, bench, id);
}
tcGuiObject* create_checkbox(const tcString& name, tcBench* bench, int id) {
    return new tcGuiCheckBox(name, bench, id);
}

// The switch becomes mode 1 or 0. The object is looked up by kind first, so nothing is set when
// the current object is not a button.
void set_autorepeat(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiButton* button = current_object_as<tcGuiButton>(xml, GUI_KIND_BUTTON))
        button->set_auto_mode(skin_switch(v) ? 1 : 0);
}

// The row with a null name ends the table; new attributes go before it.
const XML_ATTR_RULE BUTTON_MODE_ATTRIBUTES[] = {{"autorepeat", 0, set_autorepeat}, {nullptr, 0, nullptr}};

// Each row pairs a child element with the attributes it accepts. The handler is the same
// throughout, so the attribute table alone makes one child differ from another.
const XML_ELEM_RULE BUTTON_CHILDREN[] = {
    {"position", POSITION_ATTRIBUTES, start_sub_element}, {"text", TEXT_ATTRIBUTES, start_sub_element},
    {"bitmap", BITMAP_ATTRIBUTES, start_sub_element},     {"focus", FOCUS_ATTRIBUTES, start_sub_element},
    {"mode", BUTTON_MODE_ATTRIBUTES, start_sub_element},  {nullptr, nullptr, nullptr}};
// Lamps and check boxes take the same, without a mode.
const XML_ELEM_RULE STRIP_CHILDREN[] = {{"position", POSITION_ATTRIBUTES, start_sub_element},
                                        {"text", TEXT_ATTRIBUTES, start_sub_element},
                                        {"bitmap", BITMAP_ATTRIBUTES, start_sub_element},
                                        {"focus", FOCUS_ATTRIBUTES, start_sub_element},
                                        {nullptr, nullptr, nullptr}};

}  // namespace

// A const at namespace scope is local to its file by default; extern lets other files link to this
// definition.
extern const tsObjectElementDef BUTTON_ELEMENT = {
    "button", GUI_KIND_BUTTON, create_button, INHERIT_ATTRIBUTES, BUTTON_CHILDREN, 0,
    nullptr,  nullptr,         nullptr};
// Uses the table without a mode row, so autorepeat is not among a lamp's attributes.
extern const tsObjectElementDef LAMP_ELEMENT = {
    "lamp", GUI_KIND_LAMP, create_lamp, INHERIT_ATTRIBUTES, STRIP_CHILDREN, 0, nullptr, nullptr, nullptr};
// Shares its children with the lamp; only the name, kind and create function differ.
extern const tsObjectElementDef CHECKBOX_ELEMENT = {
    "checkbox", GUI_KIND_CHECKBOX, create_checkbox, INHERIT_ATTRIBUTES, STRIP_CHILDREN, 0,
    nullptr,    nullptr,           nullptr};
