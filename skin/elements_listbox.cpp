// The listbox element: its type, row font, colours and click mode.
#include "skin/gui_listbox.h"
#include "skin/object_elements.h"
#include "skin/skin_notation.h"

namespace {

tcGuiObject* create_listbox(const tcString& name, tcBench* bench, int id) {
    return new tcGuiListbox(name, bench, id);
}

// Null is a possible answer; the setters then leave everything alone.
tcGuiListbox* list_of(tcXmlData* xml) { return current_object_as<tcGuiListbox>(xml, GUI_KIND_LISTBOX); }

// Reached from two tables, by the type attribute of the listbox element itself and by that of its
// mode child. When both are given, the one read later wins. A negative type, for a word
// listbox_type_of does not take, changes nothing.
void set_type(tcXmlData* xml, const char* v, int32_t) {
    tcGuiListbox* list = list_of(xml);
    const int type = listbox_type_of(v);
    if (list && type >= 0) list->set_type(type);
}
void set_item_font(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiListbox* list = list_of(xml)) list->set_item_font(font_attribute(xml, v));
}
void set_sclickable(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiListbox* list = list_of(xml)) list->set_sclickable(skin_switch(v));
}

// Ends with a null name, as no length is passed with the table.
const XML_ATTR_RULE LISTBOX_ATTRIBUTES[] = {
    {"inherit", 0, set_inherit}, {"type", 0, set_type}, {nullptr, 0, nullptr}};
const XML_ATTR_RULE LISTBOX_ITEM_ATTRIBUTES[] = {{"font", 0, set_item_font}, {nullptr, 0, nullptr}};
// Offers type again beside sclickable and shares the setter with LISTBOX_ATTRIBUTES, so both
// spellings accept the same words.
const XML_ATTR_RULE LISTBOX_MODE_ATTRIBUTES[] = {
    {"type", 0, set_type}, {"sclickable", 0, set_sclickable}, {nullptr, 0, nullptr}};
// The color child uses the table shared with combos, whose setter finds out for itself that the
// owner is a list box.
const XML_ELEM_RULE LISTBOX_CHILDREN[] = {{"position", POSITION_ATTRIBUTES, start_sub_element},
                                          {"text", TEXT_ATTRIBUTES, start_sub_element},
                                          {"bitmap", BITMAP_ATTRIBUTES, start_sub_element},
                                          {"focus", FOCUS_ATTRIBUTES, start_sub_element},
                                          {"item", LISTBOX_ITEM_ATTRIBUTES, start_sub_element},
                                          {"color", LIST_COLOUR_ATTRIBUTES, start_sub_element},
                                          {"mode", LISTBOX_MODE_ATTRIBUTES, start_sub_element},
                                          {nullptr, nullptr, nullptr}};

}  // namespace

// The zero and the null pointers mean no flags, no begin or end hook and no extra reader states.
extern const tsObjectElementDef LISTBOX_ELEMENT = {
    "listbox", GUI_KIND_LISTBOX, create_listbox, LISTBOX_ATTRIBUTES, LISTBOX_CHILDREN, 0,
    nullptr,   nullptr,          nullptr};
