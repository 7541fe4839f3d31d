// The slider element: its direction, and its rail and thumb strips.
#include "skin/gui_image.h"
#include "skin/gui_slider.h"
#include "skin/object_elements.h"

namespace {

tcGuiObject* create_slider(const tcString& name, tcBench* bench, int id) {
    return new tcGuiSlider(name, bench, id);
}

// The setters below check for null, so an entry without a slider changes nothing.
tcGuiSlider* slider_of(tcXmlData* xml) { return current_object_as<tcGuiSlider>(xml, GUI_KIND_SLIDER); }

void set_direction(tcXmlData* xml, const char* v, int32_t) {
    tcGuiSlider* slider = slider_of(xml);
    if (!slider) return;
    // Wrapped in a tcString so that the comparisons below look at the text; comparing v itself
    // would compare addresses.
    const tcString word(v);
    // Any word other than vert and horz falls through both tests and keeps the present direction.
    if (word == "vert") slider->set_horizontal(false);
    if (word == "horz") slider->set_horizontal(true);
}
// The rail is stored as the object's bitmap, while the thumb has a setter of its own; the two
// strips therefore do not replace each other.
void set_rail(tcXmlData* xml, const char* v, int32_t) {
    tcGuiSlider* slider = slider_of(xml);
    if (tcGuiImage* image = slider ? image_attribute(xml, v) : nullptr) slider->set_bitmap(image);
}
// A thumb that fails to load leaves the earlier one in place, for instance one taken over from an
// inherited slider.
void set_thumb(tcXmlData* xml, const char* v, int32_t) {
    tcGuiSlider* slider = slider_of(xml);
    if (tcGuiImage* image = slider ? image_attribute(xml, v) : nullptr) slider->set_thumb(image);
}

const XML_ATTR_RULE SLIDER_ATTRIBUTES[] = {
    {"inherit", 0, set_inherit}, {"direction", 0, set_direction}, {nullptr, 0, nullptr}};
// Replaces the shared BITMAP_ATTRIBUTES, as a slider names two strips where that table knows
// neither setter.
const XML_ATTR_RULE SLIDER_BITMAP_ATTRIBUTES[] = {
    {"rail", 0, set_rail}, {"thumb", 0, set_thumb}, {nullptr, 0, nullptr}};
// The table is closed by a row of nulls, which must stay last.
const XML_ELEM_RULE SLIDER_CHILDREN[] = {{"position", POSITION_ATTRIBUTES, start_sub_element},
                                         {"text", TEXT_ATTRIBUTES, start_sub_element},
                                         {"bitmap", SLIDER_BITMAP_ATTRIBUTES, start_sub_element},
                                         {"focus", FOCUS_ATTRIBUTES, start_sub_element},
                                         {nullptr, nullptr, nullptr}};

}  // namespace

// Needs no flags, hooks or reader states: its children are all plain sub-elements working on the
// slider itself.
extern const tsObjectElementDef SLIDER_ELEMENT = {"slider",          GUI_KIND_SLIDER, create_slider,
                                                  SLIDER_ATTRIBUTES, SLIDER_CHILDREN, 0,
                                                  nullptr,           nullptr,         nullptr};
