// The radiogroup element and the items read inside it. Items are named like objects (their prefix
// holds the group's anonymous container) and join the group of the element they stand in when they
// are new.
#include "skin/gui_image.h"
#include "skin/gui_radio.h"
#include "skin/object_elements.h"
#include "skin/skin_document.h"

namespace {

tcGuiObject* create_group(const tcString& name, tcBench* bench, int id) {
    return new tcGuiRadioGroup(name, bench, id);
}
tcGuiObject* create_item(const tcString& name, tcBench* bench, int id) {
    return new tcGuiRadioItem(name, bench, id);
}

// The document remembers the open group so that start_item can find it while the group's children
// are read.
void begin_group(tcBenchMaster* document, tcGuiObject* group) { document->set_radio_group(group); }
// Clears the group, so an item element standing after it finds none and is ignored.
void end_group(tcBenchMaster* document, tcGuiObject*) { document->set_radio_group(nullptr); }

// Takes the place of start_sub_element because an item is an object with its own name. It ends
// either with the element ignored or with the item in the current entry, where item_of picks it up
// for the attribute setters.
void start_item(tcXmlData* xml, const char*, const char** attributes) {
    tcBenchMaster* document = skin_document(xml);
    tcGuiObject* group = document->radio_group();
    // The test comes before element_name, so a refused element is dropped without being given a
    // name.
    if (refused_before_naming(document, attributes)) {
        tcXmlData::ignore_element(xml);
        return;
    }
    const tcString name = document->element_name(attributes);
    // Must be asked before find_or_create_object, which would make the name exist and every item
    // look known.
    const bool known = document->find_object(name) != nullptr;
    // Without an open group no item is looked up or made, and the null result leads to the ignored
    // element below.
    tcGuiObject* item =
        group ? find_or_create_object(document, name, GUI_KIND_RADIOITEM, create_item) : nullptr;
    if (!item) {
        tcXmlData::ignore_element(xml);
        return;
    }
    // Keeps an item from joining twice. The first element with a given name creates the item and
    // adds it; a second one with that name finds it known, skips this step and just changes its
    // attributes. The group cannot be null here, since item would be null too.
    if (!known && group->kind() == GUI_KIND_RADIOGROUP)
        static_cast<tcGuiRadioGroup*>(group)->add_item(static_cast<tcGuiRadioItem*>(item));
    // The attributes that follow now apply to the item and no longer to the group.
    xml->current_entry() = {XML_STATE_MATCHED, item};
}

tcGuiRadioItem* item_of(tcXmlData* xml) { return current_object_as<tcGuiRadioItem>(xml, GUI_KIND_RADIOITEM); }

void set_item_x(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiRadioItem* item = item_of(xml)) item->set_offset_x(position_attribute(xml, "x", v));
}
void set_item_y(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiRadioItem* item = item_of(xml)) item->set_offset_y(position_attribute(xml, "y", v));
}
// tx and ty place the caption separately from the item's own x and y offset.
void set_item_tx(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiRadioItem* item = item_of(xml)) item->set_caption_x(position_attribute(xml, "tx", v));
}
void set_item_ty(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiRadioItem* item = item_of(xml)) item->set_caption_y(position_attribute(xml, "ty", v));
}
// Sets the picture of this one item, whereas set_group_item_image below gives its image to the
// group.
void set_item_image(tcXmlData* xml, const char* v, int32_t) {
    tcGuiRadioItem* item = item_of(xml);
    if (tcGuiImage* image = item ? image_attribute(xml, v) : nullptr) item->set_bitmap(image);
}
// Runs for the bitmap child of the group, so the current object is the group and not an item.
void set_group_item_image(tcXmlData* xml, const char* v, int32_t) {
    tcGuiRadioGroup* group = current_object_as<tcGuiRadioGroup>(xml, GUI_KIND_RADIOGROUP);
    if (tcGuiImage* image = group ? image_attribute(xml, v) : nullptr) group->set_item_image(image);
}

// value, color and font use the shared text setters; the positions and the image need the item's
// own type.
const XML_ATTR_RULE ITEM_ATTRIBUTES[] = {{"x", 0, set_item_x},
                                         {"y", 0, set_item_y},
                                         {"value", 0, set_text_attr_value},
                                         {"color", 0, set_text_attr_color},
                                         {"font", 0, set_text_attr_font},
                                         {"tx", 0, set_item_tx},
                                         {"ty", 0, set_item_ty},
                                         {"image", 0, set_item_image},
                                         {nullptr, 0, nullptr}};
const XML_ATTR_RULE GROUP_BITMAP_ATTRIBUTES[] = {{"item", 0, set_group_item_image}, {nullptr, 0, nullptr}};
// The word item leads to start_item here, while in GROUP_BITMAP_ATTRIBUTES it is an attribute that
// names an image.
const XML_ELEM_RULE GROUP_CHILDREN[] = {{"position", POSITION_ATTRIBUTES, start_sub_element},
                                        {"bitmap", GROUP_BITMAP_ATTRIBUTES, start_sub_element},
                                        {"focus", FOCUS_ATTRIBUTES, start_sub_element},
                                        {"item", ITEM_ATTRIBUTES, start_item},
                                        {nullptr, nullptr, nullptr}};

}  // namespace

// Both hooks are needed together: begin_group opens the group for start_item and end_group closes
// it again.
extern const tsObjectElementDef RADIOGROUP_ELEMENT = {
    "radiogroup",   GUI_KIND_RADIOGROUP,
    create_group,   INHERIT_ATTRIBUTES,
    GROUP_CHILDREN, OBJECT_ELEMENT_OPENS_CONTAINER | OBJECT_ELEMENT_HOLDS_DECORATIONS,
    begin_group,    end_group,
    nullptr};
