// The knob element: its style word, and its knob and LED strips.
#include "skin/gui_image.h"
#include "skin/gui_knob.h"
#include "skin/object_elements.h"

namespace {

tcGuiObject* create_knob(const tcString& name, tcBench* bench, int id) {
    return new tcGuiKnob(name, bench, id);
}

// May answer null, and the setters below test for that before they touch the knob.
tcGuiKnob* knob_of(tcXmlData* xml) { return current_object_as<tcGuiKnob>(xml, GUI_KIND_KNOB); }

// A word that knob_style_of turns into a negative number leaves the style the knob already has.
void set_type(tcXmlData* xml, const char* v, int32_t) {
    tcGuiKnob* knob = knob_of(xml);
    const int style = knob_style_of(v);
    if (knob && style >= 0) knob->set_style(style);
}
// The value is looked up as an image only when there is a knob to take it, and a failed lookup
// keeps the strip already set.
void set_kimage(tcXmlData* xml, const char* v, int32_t) {
    tcGuiKnob* knob = knob_of(xml);
    if (tcGuiImage* image = knob ? image_attribute(xml, v) : nullptr) knob->set_knob_image(image);
}
void set_limage(tcXmlData* xml, const char* v, int32_t) {
    tcGuiKnob* knob = knob_of(xml);
    if (tcGuiImage* image = knob ? image_attribute(xml, v) : nullptr) knob->set_led_image(image);
}

// No row count goes into KNOB_ELEMENT, so the row with the null name marks the end and must stay
// last.
const XML_ATTR_RULE KNOB_ATTRIBUTES[] = {
    {"inherit", 0, set_inherit}, {"type", 0, set_type}, {nullptr, 0, nullptr}};
const XML_ATTR_RULE KNOB_BITMAP_ATTRIBUTES[] = {
    {"kimage", 0, set_kimage}, {"limage", 0, set_limage}, {nullptr, 0, nullptr}};
const XML_ELEM_RULE KNOB_CHILDREN[] = {{"position", POSITION_ATTRIBUTES, start_sub_element},
                                       {"text", TEXT_ATTRIBUTES, start_sub_element},
                                       {"bitmap", KNOB_BITMAP_ATTRIBUTES, start_sub_element},
                                       {"focus", FOCUS_ATTRIBUTES, start_sub_element},
                                       {nullptr, nullptr, nullptr}};

}  // namespace

// The extern is needed because a const object at namespace scope would otherwise be private to its
// file.
extern const tsObjectElementDef KNOB_ELEMENT = {
    "knob", GUI_KIND_KNOB, create_knob, KNOB_ATTRIBUTES, KNOB_CHILDREN, 0, nullptr, nullptr, nullptr};
