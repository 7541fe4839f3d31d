/*
 * Turns object elements of the skin into objects of the document and applies their attributes. The
 * start looks up the element's row, finds or creates the object, and stores row and object in the
 * reader's current entry; the setters then reach the object through that entry, and the end
 * recovers the row from its state. The attribute readers pass the raw text to the document, which
 * resolves numbers, colours, fonts and names. An element that is unknown, or for which no object
 * can be had, is ignored, so its setters never run without an object.
 */
#include "skin/object_elements.h"

#include <cstring>

#include "core/base/quoted_text.h"
#include "skin/gui_image.h"
#include "skin/skin_document.h"

namespace {

// The index matters as well as the match: it becomes part of the entry's state, from which
// def_of_state finds the row again.
int element_index(const char* element) {
    for (int i = 0; i < SKIN_OBJECT_ELEMENT_COUNT; ++i) {
        if (std::strcmp(SKIN_OBJECT_ELEMENTS[i]->element, element) == 0) return i;
    }
    return -1;
}

// The row of an object element's entry, or null when the entry is no object element's.
const tsObjectElementDef* def_of_state(int32_t state) {
    // With base 1000 and 15 rows, state 1010 gives index 10, the slider's row; 1015 is past the
    // end and 103 gives a negative index, so both answer null.
    const int index = state - SKIN_STATE_OBJECT_BASE;
    return index >= 0 && index < SKIN_OBJECT_ELEMENT_COUNT ? SKIN_OBJECT_ELEMENTS[index] : nullptr;
}

}  // namespace

// An unchecked downcast: the reader passed to the functions here must be a tcBenchMaster.
tcBenchMaster* skin_document(tcXmlData* xml) { return static_cast<tcBenchMaster*>(xml); }

// May be null in principle; set_inherit checks for that, but the other setters dereference the
// result directly and so must run only under an entry that holds an object.
tcGuiObject* current_object(tcXmlData* xml) { return static_cast<tcGuiObject*>(xml->current_entry().value); }

tcGuiObject* enclosing_object(tcXmlData* xml) {
    // The outermost entry has no parent to read.
    if (xml->depth() < 2) return nullptr;
    const XML_STACK_ENTRY& parent = xml->parent_entry();
    // The parent's value is cast only after its state proves it an object element's; under another
    // state it may point to something else.
    return def_of_state(parent.state) ? static_cast<tcGuiObject*>(parent.value) : nullptr;
}

bool refused_before_naming(tcBenchMaster* document, const char** attributes) {
    // An element with an id goes on even when the document is full, since it may name an object
    // that exists already.
    if (!document->objects_full() || tcBenchMaster::element_id(attributes)) return false;
    document->room_for_object();  // reports the first refusal
    return true;
}

tcGuiObject* find_or_create_object(tcBenchMaster* document, const tcString& name, int kind,
                                   tfCreateObject create) {
    // Both look-ups come before the check for room, so existing objects are still found in a full
    // document and a clash of kinds is reported as such. The second look-up, by name alone, can
    // only meet an object of another kind.
    if (tcGuiObject* found = document->find_object(name, kind)) return found;
    if (tcGuiObject* other = document->find_object(name)) {
        document->report("ERROR: \"%s\" on line %d of the skin file is of kind %s, not %s; ignored",
                         quoted_bytes(name).constData(), document->current_line(),
                         gui_kind_name(other->kind()), gui_kind_name(kind));
        return nullptr;
    }
    if (!document->room_for_object()) return nullptr;
    tcGuiObject* object = create ? create(name, document, document->next_id()) : nullptr;
    if (!object) return nullptr;
    // The id is taken only once create has delivered an object, so a failed creation does not use
    // one up.
    document->take_id();
    document->add_object(object);
    return object;
}

void start_object_element(tcXmlData* xml, const char* element, const char** attributes) {
    tcBenchMaster* document = skin_document(xml);
    const int index = element_index(element);
    if (index < 0) {
        tcXmlData::ignore_element(xml);
        return;
    }
    const tsObjectElementDef& def = *SKIN_OBJECT_ELEMENTS[index];
    if (refused_before_naming(document, attributes)) {
        tcXmlData::ignore_element(xml);
        return;
    }
    const tcString name = document->element_name(attributes);
    tcGuiObject* object = find_or_create_object(document, name, def.kind, def.create);
    if (!object) {
        tcXmlData::ignore_element(xml);
        return;
    }
    // Must be set before the attributes are applied, as the setters find their object here. A
    // button, row 3, gets state 1003.
    xml->current_entry() = {SKIN_STATE_OBJECT_BASE + index, object};
    if (def.on_begin) def.on_begin(document, object);
    // Opened after on_begin; the end mirrors this by running on_end before closing the container,
    // so both steps run outside it.
    if (def.flags & OBJECT_ELEMENT_OPENS_CONTAINER) document->open_anonymous_container();
}

void end_object_element(tcXmlData* xml) {
    const XML_STACK_ENTRY& entry = xml->current_entry();
    const tsObjectElementDef* def = def_of_state(entry.state);
    // Entries of other states opened no container here, so there is nothing to close.
    if (!def) return;
    tcBenchMaster* document = skin_document(xml);
    if (def->on_end) def->on_end(document, static_cast<tcGuiObject*>(entry.value));
    if (def->flags & OBJECT_ELEMENT_OPENS_CONTAINER) document->close_container();
}

int number_attribute(tcXmlData* xml, const char* value) { return skin_document(xml)->number_value(value); }

int position_attribute(tcXmlData* xml, const char* attribute, const char* value) {
    return skin_document(xml)->position_value(attribute, value);
}

int size_attribute(tcXmlData* xml, const char* attribute, const char* value) {
    return skin_document(xml)->size_value(attribute, value);
}

uint32_t colour_attribute(tcXmlData* xml, const char* value) {
    // The temporary made by skin_text lives until the end of the full expression, so the pointer
    // from text() holds for the whole call.
    return skin_document(xml)->colour_value(skin_text(value).text());
}

tcSkinFont* font_attribute(tcXmlData* xml, const char* value) {
    return skin_document(xml)->find_font(skin_text(value).text());
}

tcString gradient_attribute(tcXmlData* xml, const char* attribute, const char* value) {
    return skin_document(xml)->gradient_value(attribute, value);
}

tcString text_attribute(tcXmlData* xml, const char* attribute, const char* value) {
    return skin_document(xml)->text_value(attribute, value);
}

tcGuiImage* image_attribute(tcXmlData* xml, const char* value) {
    tcBenchMaster* document = skin_document(xml);
    // The cast holds because the look-up and the clash check let through only objects of
    // GUI_KIND_IMAGE; null passes unchanged. Naming an image that does not exist yet creates it,
    // and later references to that name get the same object.
    return static_cast<tcGuiImage*>(
        find_or_create_object(document, document->bounded_name("image name", value, SKIN_MAX_NAME_LENGTH),
                              GUI_KIND_IMAGE, tcGuiImage::create));
}

void set_inherit(tcXmlData* xml, const char* value, int32_t) {
    tcGuiObject* object = current_object(xml);
    // Searched by name without a kind: inherit_from decides what a source of another kind can
    // give. A slider, for one, takes only the base properties from it. An unknown name leaves the
    // object as it was.
    const tcGuiObject* source = skin_document(xml)->find_object(skin_text(value));
    if (object && source) object->inherit_from(source);
}

// Text. Shared: kinds whose text element takes only part of these list the setters they take.
void set_text_attr_value(tcXmlData* xml, const char* v, int32_t) {
    current_object(xml)->assign_text(text_attribute(xml, "value", v));
}
void set_text_attr_x(tcXmlData* xml, const char* v, int32_t) {
    current_object(xml)->set_text_x(position_attribute(xml, "x", v));
}
void set_text_attr_y(tcXmlData* xml, const char* v, int32_t) {
    current_object(xml)->set_text_y(position_attribute(xml, "y", v));
}
void set_text_attr_color(tcXmlData* xml, const char* v, int32_t) {
    current_object(xml)->set_text_color(colour_attribute(xml, v));
}
void set_text_attr_font(tcXmlData* xml, const char* v, int32_t) {
    current_object(xml)->set_font(font_attribute(xml, v));
}
void set_text_attr_align(tcXmlData* xml, const char* v, int32_t) {
    current_object(xml)->set_text_alignment(skin_alignment(v));
}

namespace {

// Position.
void set_x(tcXmlData* xml, const char* v, int32_t) {
    // The attribute name passed along serves the report of a held value, so it has to match the
    // rule that calls the setter.
    current_object(xml)->set_x(position_attribute(xml, "x", v));
}
void set_y(tcXmlData* xml, const char* v, int32_t) {
    current_object(xml)->set_y(position_attribute(xml, "y", v));
}
void set_w(tcXmlData* xml, const char* v, int32_t) {
    current_object(xml)->set_width(size_attribute(xml, "w", v));
}
void set_h(tcXmlData* xml, const char* v, int32_t) {
    current_object(xml)->set_height(size_attribute(xml, "h", v));
}

// Focus.
void set_focus_x(tcXmlData* xml, const char* v, int32_t) {
    current_object(xml)->set_focus_x(position_attribute(xml, "x", v));
}
void set_focus_y(tcXmlData* xml, const char* v, int32_t) {
    current_object(xml)->set_focus_y(position_attribute(xml, "y", v));
}
void set_focus_w(tcXmlData* xml, const char* v, int32_t) {
    current_object(xml)->set_focus_width(size_attribute(xml, "w", v));
}
void set_focus_h(tcXmlData* xml, const char* v, int32_t) {
    current_object(xml)->set_focus_height(size_attribute(xml, "h", v));
}
void set_focus_image(tcXmlData* xml, const char* v, int32_t) {
    // When the name belongs to another kind the reader answers null, and the object keeps the
    // focus image it had.
    if (tcGuiImage* image = image_attribute(xml, v)) current_object(xml)->set_focus_image(image);
}

// Bitmap.
void set_bitmap_image(tcXmlData* xml, const char* v, int32_t) {
    // set_bitmap is virtual, so the kind decides what the image becomes: the rail of a slider, the
    // state strip of a strip object.
    if (tcGuiImage* image = image_attribute(xml, v)) current_object(xml)->set_bitmap(image);
}

}  // namespace

// The null name ends the list; these tables carry no length, so a new rule must go before that
// row.
const XML_ATTR_RULE INHERIT_ATTRIBUTES[] = {{"inherit", 0, set_inherit}, {nullptr, 0, nullptr}};

const XML_ATTR_RULE POSITION_ATTRIBUTES[] = {
    {"x", 0, set_x}, {"y", 0, set_y}, {"w", 0, set_w}, {"h", 0, set_h}, {nullptr, 0, nullptr}};

const XML_ATTR_RULE TEXT_ATTRIBUTES[] = {{"value", 0, set_text_attr_value},
                                         {"x", 0, set_text_attr_x},
                                         {"y", 0, set_text_attr_y},
                                         {"color", 0, set_text_attr_color},
                                         {"font", 0, set_text_attr_font},
                                         {"align", 0, set_text_attr_align},
                                         {nullptr, 0, nullptr}};

const XML_ATTR_RULE FOCUS_ATTRIBUTES[] = {{"x", 0, set_focus_x},         {"y", 0, set_focus_y},
                                          {"w", 0, set_focus_w},         {"h", 0, set_focus_h},
                                          {"image", 0, set_focus_image}, {nullptr, 0, nullptr}};

const XML_ATTR_RULE BITMAP_ATTRIBUTES[] = {{"image", 0, set_bitmap_image}, {nullptr, 0, nullptr}};
