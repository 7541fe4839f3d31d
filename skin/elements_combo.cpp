// The combo element: its type, its drop-down rows and font, its colours and its modes (type, reverse,
// autoroll and typed entry).
#include "skin/gui_combo.h"
#include "skin/object_elements.h"
#include "skin/skin_notation.h"

namespace {

tcGuiObject* create_combo(const tcString& name, tcBench* bench, int id) {
    return new tcGuiCombo(name, bench, id);
}

// The kind and the class named here must belong together. The setters below test the result for
// null before using it.
tcGuiCombo* combo_of(tcXmlData* xml) { return current_object_as<tcGuiCombo>(xml, GUI_KIND_COMBO); }

// Serves both the element's own type attribute and the one on its mode child. A word that
// combo_type_of answers with a negative number leaves the combo's type as it was.
void set_type(tcXmlData* xml, const char* v, int32_t) {
    tcGuiCombo* combo = combo_of(xml);
    const int type = combo_type_of(v);
    if (combo && type >= 0) combo->set_type(type);
}
// The number is passed on unchecked; the drop-down window holds its own row count to between 1 and
// 1000 when it is configured.
void set_rows(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiCombo* combo = combo_of(xml)) combo->set_drop_rows(number_attribute(xml, v));
}
void set_drop_font(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiCombo* combo = combo_of(xml)) combo->set_list_font(font_attribute(xml, v));
}
void set_reverse(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiCombo* combo = combo_of(xml)) combo->set_reverse(skin_switch(v));
}
// Goes through the same kind of 1 or 0 auto mode as a button's autorepeat and a display's marquee.
void set_autoroll(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiCombo* combo = combo_of(xml)) combo->set_auto_mode(skin_switch(v) ? 1 : 0);
}

// A table of its own, because the combo takes a type next to the inherit attribute.
const XML_ATTR_RULE COMBO_ATTRIBUTES[] = {
    {"inherit", 0, set_inherit}, {"type", 0, set_type}, {nullptr, 0, nullptr}};
const XML_ATTR_RULE COMBO_DROP_ATTRIBUTES[] = {
    {"rows", 0, set_rows}, {"font", 0, set_drop_font}, {nullptr, 0, nullptr}};
// The last four setters are shared with the display element and find the combo themselves, so they
// need no wrapper here.
const XML_ATTR_RULE COMBO_MODE_ATTRIBUTES[] = {{"type", 0, set_type},
                                               {"reverse", 0, set_reverse},
                                               {"autoroll", 0, set_autoroll},
                                               {"editable", 0, set_entry_editable},
                                               {"units", 0, set_entry_units},
                                               {"dlgregexp", 0, set_entry_pattern},
                                               {"dclickable", 0, set_entry_dclickable},
                                               {nullptr, 0, nullptr}};
// Colours use the shared list table, while drop and mode use the combo's own tables above.
const XML_ELEM_RULE COMBO_CHILDREN[] = {
    {"position", POSITION_ATTRIBUTES, start_sub_element}, {"text", TEXT_ATTRIBUTES, start_sub_element},
    {"bitmap", BITMAP_ATTRIBUTES, start_sub_element},     {"focus", FOCUS_ATTRIBUTES, start_sub_element},
    {"color", LIST_COLOUR_ATTRIBUTES, start_sub_element}, {"drop", COMBO_DROP_ATTRIBUTES, start_sub_element},
    {"mode", COMBO_MODE_ATTRIBUTES, start_sub_element},   {nullptr, nullptr, nullptr}};

}  // namespace

// The attribute table given here covers the combo tag itself; the child table covers what is
// nested in it.
extern const tsObjectElementDef COMBO_ELEMENT = {
    "combo", GUI_KIND_COMBO, create_combo, COMBO_ATTRIBUTES, COMBO_CHILDREN, 0, nullptr, nullptr, nullptr};
