// The framework of the skin's object elements: one row per element in a table of definitions, the
// start and end every object element shares (full name, find or create, inherit, anonymous
// container), the sub-elements all kinds share, and the attribute readers the rows' setters use.
//
// A kind joins the grammar by adding one tsObjectElementDef (in its own elements_*.cpp file) and one
// row to SKIN_OBJECT_ELEMENTS (object_element_table.cpp); its setters are plain functions that read
// the value with the readers below and set the object of the current element.
#pragma once

#include <cstdint>

#include "core/base/tc_xml_data.h"
#include "skin/gui_object.h"

class tcBenchMaster;
class tcGuiImage;
class tcSkinFont;

using tfCreateObject = tcGuiObject* (*)(const tcString& name, tcBench* bench, int id);
// A kind's own step at the start or end of its element.
using tfObjectStep = void (*)(tcBenchMaster* document, tcGuiObject* object);

enum : unsigned {
    // The element opens an anonymous container for what it holds (frame, label, radio group).
    OBJECT_ELEMENT_OPENS_CONTAINER = 1u,
    // Frame and label elements may stand inside it.
    OBJECT_ELEMENT_HOLDS_DECORATIONS = 2u,
    // The element may stand inside one that holds decorations (frame, label).
    OBJECT_ELEMENT_IS_DECORATION = 4u,
};

struct tsObjectElementDef {
    const char* element;  // the element's name in the skin
    int kind;             // the kind it creates (tcGuiKind)
    tfCreateObject create;
    // The element's attributes in the order they are applied; inherit comes first where the kind
    // takes it ({"inherit", 0, set_inherit}). Ended by a null name; may be null.
    const XML_ATTR_RULE* attributes;
    // Its sub-elements, ended by a null name; may be null. Decorations are added by the flag.
    const XML_ELEM_RULE* children;
    unsigned flags;
    tfObjectStep on_begin;  // after the object is found or created, before its attributes; or null
    tfObjectStep on_end;    // at the end of the element, before its container closes; or null
    // Rows for states of the kind's own (from SKIN_STATE_KIND_BASE on), ended by a row of state
    // XML_STATE_IGNORED; or null.
    const XML_STATE_ROW* extra_rows;
};

// The object elements in the order the document lists them (object_element_table.cpp).
extern const tsObjectElementDef* const SKIN_OBJECT_ELEMENTS[];
extern const int SKIN_OBJECT_ELEMENT_COUNT;

// Reader states of the skin grammar. An object element's entry has state SKIN_STATE_OBJECT_BASE
// plus its row's index; states from SKIN_STATE_KIND_BASE on are free for the kinds' sub-elements.
enum : int32_t {
    SKIN_STATE_SKIN = 100,
    SKIN_STATE_CONTAINER = 101,
    SKIN_STATE_SCREEN = 102,
    SKIN_STATE_DEFINITION = 103,
    SKIN_STATE_OBJECT_BASE = 1000,
    SKIN_STATE_KIND_BASE = 2000,
};

// onStart of every object element.
void start_object_element(tcXmlData* xml, const char* element, const char** attributes);
// onEnd of every object element's row.
void end_object_element(tcXmlData* xml);

// The object of that full name and kind, created (with the next id and added to the document) when
// no object has the name. A name that belongs to an object of another kind is reported and answers
// null, and so does a new name once the document holds SKIN_MAX_OBJECTS: the caller ignores what
// would have acted on it.
tcGuiObject* find_or_create_object(tcBenchMaster* document, const tcString& name, int kind,
                                   tfCreateObject create);
// Once the document holds SKIN_MAX_OBJECTS, an element without an id could only make a new object: it
// is refused (the first refusal reported) before a name or anything else is made for it. True when so.
bool refused_before_naming(tcBenchMaster* document, const char** attributes);

// The document being read, and the object the current element's setters work on.
tcBenchMaster* skin_document(tcXmlData* xml);
tcGuiObject* current_object(tcXmlData* xml);
// The current object when it is of that kind, else null.
template <typename T>
T* current_object_as(tcXmlData* xml, int kind) {
    tcGuiObject* object = current_object(xml);
    return object && object->kind() == kind ? static_cast<T*>(object) : nullptr;
}
// The object of the element enclosing the current one, when that is an object element; else null.
tcGuiObject* enclosing_object(tcXmlData* xml);

// Attribute readers that need the document (the others are in skin_notation.h).
int number_attribute(tcXmlData* xml, const char* value);
// A number that places or sizes something, held to what the drawing code can add up (see
// tcBenchMaster::position_value); attribute names it in the report of a held value.
int position_attribute(tcXmlData* xml, const char* attribute, const char* value);
int size_attribute(tcXmlData* xml, const char* attribute, const char* value);
uint32_t colour_attribute(tcXmlData* xml, const char* value);
tcSkinFont* font_attribute(tcXmlData* xml, const char* value);
// A gradient (the stops of the gradient of that name, else the text), and a text, each held to
// SKIN_MAX_TEXT_LENGTH; attribute names it in the report of a cut text.
tcString gradient_attribute(tcXmlData* xml, const char* attribute, const char* value);
tcString text_attribute(tcXmlData* xml, const char* attribute, const char* value);
// The image of that name (held to SKIN_MAX_NAME_LENGTH), created when there is none; null (reported)
// when the name belongs to an object of another kind.
tcGuiImage* image_attribute(tcXmlData* xml, const char* value);

// Setters every kind may list.
void set_inherit(tcXmlData* xml, const char* value, int32_t tag);

// The text sub-element's setters, for kinds whose text element takes only some of them.
void set_text_attr_value(tcXmlData* xml, const char* value, int32_t tag);
void set_text_attr_x(tcXmlData* xml, const char* value, int32_t tag);
void set_text_attr_y(tcXmlData* xml, const char* value, int32_t tag);
void set_text_attr_color(tcXmlData* xml, const char* value, int32_t tag);
void set_text_attr_font(tcXmlData* xml, const char* value, int32_t tag);
void set_text_attr_align(tcXmlData* xml, const char* value, int32_t tag);

// The attribute list of elements that take only inherit.
extern const XML_ATTR_RULE INHERIT_ATTRIBUTES[];

// The sub-elements all kinds share: their attribute rules, and their start (the setters act on the
// enclosing object).
extern const XML_ATTR_RULE POSITION_ATTRIBUTES[];  // x, y, w, h
extern const XML_ATTR_RULE TEXT_ATTRIBUTES[];      // value, x, y, color, font, align
extern const XML_ATTR_RULE FOCUS_ATTRIBUTES[];     // x, y, w, h, image
extern const XML_ATTR_RULE BITMAP_ATTRIBUTES[];    // image
inline void start_sub_element(tcXmlData* xml, const char* name, const char** attributes) {
    tcXmlData::start_inherit(xml, name, attributes);
}
