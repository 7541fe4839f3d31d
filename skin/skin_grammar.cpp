/*
 * Turns the elements of a skin description into entries of the document and builds the table that
 * tells the reader which elements each state accepts. A start function obtains the entry and
 * leaves its state and address in the reader's current entry; the attribute setters then cast that
 * address back and write through it. Start function and attribute list of a rule must therefore
 * agree on the entry's type. Object elements are taken from SKIN_OBJECT_ELEMENTS and share one
 * start and one end function.
 */
#include "skin/skin_grammar.h"

#include <deque>
#include <vector>

#include "skin/object_elements.h"
#include "skin/skin_document.h"

namespace {

// The entry a definition's setters work on; a definition that took no entry is ignored.
template <typename T>
void start_definition(tcXmlData* xml, int index, T* entry) {
    // Callers pass a null entry along with a negative index, so the index is tested before the
    // pointer is handed on.
    if (index < 0) {
        tcXmlData::ignore_element(xml);
        return;
    }
    // The entry's type is lost here; definition() has to be called with the same T to get it back.
    xml->current_entry() = {SKIN_STATE_DEFINITION, entry};
}

// A definition kept in one of the document's named tables.
template <typename T>
void start_table_entry(tcXmlData* xml, const char** attributes, int (tcBenchMaster::*add)(const tcString&),
                       tcNamedTable<T>& (tcBenchMaster::*table)()) {
    tcBenchMaster* document = skin_document(xml);
    // The two member pointers let one function serve colours, gradients, offsets and regions. They
    // must belong together: the index that add returns is used in the table that table() returns.
    const int index = (document->*add)(document->element_name(attributes));
    // The address is taken after add has run, so it is that of the entry as it lies in the table
    // now. A negative index never reaches at().
    start_definition(xml, index, index >= 0 ? &(document->*table)().at(index).value : nullptr);
}

// Gives back the current element's entry. The cast is unchecked, so T must be what the start
// function stored: uint32_t for color, tcString for gradient, int for offset.
template <typename T>
T* definition(tcXmlData* xml) {
    return static_cast<T*>(xml->current_entry().value);
}

// skin and container.
void start_skin(tcXmlData* xml, const char*, const char**) { xml->current_entry().state = SKIN_STATE_SKIN; }

// Opens the container before its children are read, so that what they define is made while it is
// open. Only the state is set, since a container has no attribute setters that would need an
// entry; its name is taken straight from the attributes.
void start_container(tcXmlData* xml, const char*, const char** attributes) {
    tcBenchMaster* document = skin_document(xml);
    document->open_container(document->element_name(attributes));
    xml->current_entry().state = SKIN_STATE_CONTAINER;
}

// Counterpart of open_container, reached as the end function of the container row. Containers may
// hold containers, so opening and closing have to stay paired.
void end_container(tcXmlData* xml) { skin_document(xml)->close_container(); }

// color.
void start_color(tcXmlData* xml, const char*, const char** attributes) {
    start_table_entry(xml, attributes, &tcBenchMaster::add_color, &tcBenchMaster::colors);
}
void set_color_rgb(tcXmlData* xml, const char* v, int32_t) {
    *definition<uint32_t>(xml) = colour_attribute(xml, v);
}

// gradient.
void start_gradient(tcXmlData* xml, const char*, const char** attributes) {
    start_table_entry(xml, attributes, &tcBenchMaster::add_gradient, &tcBenchMaster::gradients);
}
void set_gradient_stops(tcXmlData* xml, const char* v, int32_t) {
    *definition<tcString>(xml) = gradient_attribute(xml, "stops", v);
}

// offset.
void start_offset(tcXmlData* xml, const char*, const char** attributes) {
    start_table_entry(xml, attributes, &tcBenchMaster::add_offset, &tcBenchMaster::offsets);
}
void set_offset_value(tcXmlData* xml, const char* v, int32_t) {
    *definition<int>(xml) = number_attribute(xml, v);
}

// region.
void start_region(tcXmlData* xml, const char*, const char** attributes) {
    start_table_entry(xml, attributes, &tcBenchMaster::add_region, &tcBenchMaster::regions);
}
void set_region_x(tcXmlData* xml, const char* v, int32_t) {
    definition<tsSkinRegion>(xml)->x = position_attribute(xml, "x", v);
}
void set_region_y(tcXmlData* xml, const char* v, int32_t) {
    definition<tsSkinRegion>(xml)->y = position_attribute(xml, "y", v);
}
void set_region_w(tcXmlData* xml, const char* v, int32_t) {
    definition<tsSkinRegion>(xml)->w = size_attribute(xml, "w", v);
}
void set_region_h(tcXmlData* xml, const char* v, int32_t) {
    definition<tsSkinRegion>(xml)->h = size_attribute(xml, "h", v);
}

// font.
void start_font(tcXmlData* xml, const char*, const char** attributes) {
    tcBenchMaster* document = skin_document(xml);
    const int index = document->add_font(document->element_name(attributes));
    // Fonts do not go through start_table_entry because their table holds an owning pointer: the
    // setters need the tcSkinFont behind it, not the table's value itself.
    start_definition(xml, index, index >= 0 ? document->fonts().at(index).value.get() : nullptr);
}
void set_font_face(tcXmlData* xml, const char* v, int32_t) {
    definition<tcSkinFont>(xml)->set_face(text_attribute(xml, "face", v));
}
void set_font_size(tcXmlData* xml, const char* v, int32_t) {
    // A plain integer, not an expression: the name of an offset reads as 0 here, which set_size
    // turns into 5 pixels.
    definition<tcSkinFont>(xml)->set_size(skin_integer(v));
}
void set_font_bold(tcXmlData* xml, const char* v, int32_t) {
    // "1" and "-1" are on; "0", empty text and words such as "yes" read as 0 and are off.
    definition<tcSkinFont>(xml)->set_bold(skin_nonzero(v));
}
void set_font_italic(tcXmlData* xml, const char* v, int32_t) {
    definition<tcSkinFont>(xml)->set_italic(skin_nonzero(v));
}
void set_font_angle(tcXmlData* xml, const char* v, int32_t) {
    // The angle is kept as written, without the reduction that normalised_text_angle makes.
    definition<tcSkinFont>(xml)->set_angle(skin_integer(v));
}
void set_font_space(tcXmlData* xml, const char* v, int32_t) {
    definition<tcSkinFont>(xml)->set_line_step(skin_integer(v));
}

// screen and its obj.
void start_screen(tcXmlData* xml, const char*, const char** attributes) {
    tsSkinScreen* screen = skin_document(xml)->screen_element(attributes);
    if (!screen) {
        tcXmlData::ignore_element(xml);
        return;
    }
    // A screen has a state of its own because it takes obj children; start_screen_obj later finds
    // the screen through this entry.
    xml->current_entry() = {SKIN_STATE_SCREEN, screen};
}
// Valid only while the current entry is the screen's. Inside an obj the current entry is the obj's
// own and the screen is the parent's.
tsSkinScreen* screen_of(tcXmlData* xml) { return static_cast<tsSkinScreen*>(xml->current_entry().value); }
void set_screen_visible(tcXmlData* xml, const char* v, int32_t) { screen_of(xml)->visible = skin_nonzero(v); }
void set_screen_image(tcXmlData* xml, const char* v, int32_t) {
    // The name of an image, held as names are.
    screen_of(xml)->image = skin_document(xml)->bounded_name("image", v, SKIN_MAX_NAME_LENGTH);
}
void set_screen_meta(tcXmlData* xml, const char* v, int32_t) {
    screen_of(xml)->meta = text_attribute(xml, "meta", v);
}
void set_screen_title(tcXmlData* xml, const char* v, int32_t) {
    screen_of(xml)->title = text_attribute(xml, "title", v);
}
void set_screen_number(tcXmlData* xml, const char* v, int32_t) {
    screen_of(xml)->number = number_attribute(xml, v);
}
void set_screen_x(tcXmlData* xml, const char* v, int32_t) {
    screen_of(xml)->x = position_attribute(xml, "x", v);
}
void set_screen_y(tcXmlData* xml, const char* v, int32_t) {
    screen_of(xml)->y = position_attribute(xml, "y", v);
}

void start_screen_obj(tcXmlData* xml, const char*, const char** attributes) {
    // This function is named only in SCREEN_ELEMENTS, which only the screen state uses, so the
    // parent entry is the one start_screen filled and the cast fits.
    auto* screen = static_cast<tsSkinScreen*>(xml->parent_entry().value);
    tsSkinScreenObj* obj = skin_document(xml)->screen_object_element(screen, attributes);
    if (!obj) {
        tcXmlData::ignore_element(xml);
        return;
    }
    xml->current_entry() = {SKIN_STATE_DEFINITION, obj};
}
void set_obj_ref(tcXmlData* xml, const char* v, int32_t) {
    // The name of an object, held as names are.
    definition<tsSkinScreenObj>(xml)->objref =
        skin_document(xml)->bounded_name("objref", v, SKIN_MAX_NAME_LENGTH);
}
void set_obj_meta(tcXmlData* xml, const char* v, int32_t) {
    definition<tsSkinScreenObj>(xml)->meta = text_attribute(xml, "meta", v);
}
void set_obj_x(tcXmlData* xml, const char* v, int32_t) {
    definition<tsSkinScreenObj>(xml)->x_offset = position_attribute(xml, "xoffset", v);
}
void set_obj_y(tcXmlData* xml, const char* v, int32_t) {
    definition<tsSkinScreenObj>(xml)->y_offset = position_attribute(xml, "yoffset", v);
}

// The attribute lists pair a name with its setter and close with a null row in place of a count. A
// list may only go with an element whose start function stores the type its setters cast to:
// COLOR_ATTRIBUTES goes with start_color because set_color_rgb writes a uint32_t.
const XML_ATTR_RULE COLOR_ATTRIBUTES[] = {{"rgb", 0, set_color_rgb}, {nullptr, 0, nullptr}};
const XML_ATTR_RULE GRADIENT_ATTRIBUTES[] = {{"stops", 0, set_gradient_stops}, {nullptr, 0, nullptr}};
const XML_ATTR_RULE OFFSET_ATTRIBUTES[] = {{"value", 0, set_offset_value}, {nullptr, 0, nullptr}};
const XML_ATTR_RULE REGION_ATTRIBUTES[] = {{"x", 0, set_region_x},
                                           {"y", 0, set_region_y},
                                           {"w", 0, set_region_w},
                                           {"h", 0, set_region_h},
                                           {nullptr, 0, nullptr}};
const XML_ATTR_RULE FONT_ATTRIBUTES[] = {{"face", 0, set_font_face},   {"size", 0, set_font_size},
                                         {"bold", 0, set_font_bold},   {"italic", 0, set_font_italic},
                                         {"angle", 0, set_font_angle}, {"space", 0, set_font_space},
                                         {nullptr, 0, nullptr}};
const XML_ATTR_RULE SCREEN_ATTRIBUTES[] = {{"visible", 0, set_screen_visible},
                                           {"image", 0, set_screen_image},
                                           {"meta", 0, set_screen_meta},
                                           {"title", 0, set_screen_title},
                                           {"number", 0, set_screen_number},
                                           {"x", 0, set_screen_x},
                                           {"y", 0, set_screen_y},
                                           {nullptr, 0, nullptr}};
const XML_ATTR_RULE OBJ_ATTRIBUTES[] = {{"objref", 0, set_obj_ref},
                                        {"meta", 0, set_obj_meta},
                                        {"xoffset", 0, set_obj_x},
                                        {"yoffset", 0, set_obj_y},
                                        {nullptr, 0, nullptr}};

// The document children that come before the object elements, in the document's order.
const XML_ELEM_RULE DEFINITION_ELEMENTS[] = {
    {"container", nullptr, start_container},           {"color", COLOR_ATTRIBUTES, start_color},
    {"gradient", GRADIENT_ATTRIBUTES, start_gradient}, {"offset", OFFSET_ATTRIBUTES, start_offset},
    {"region", REGION_ATTRIBUTES, start_region},       {"font", FONT_ATTRIBUTES, start_font},
    {"screen", SCREEN_ATTRIBUTES, start_screen},       {nullptr, nullptr, nullptr}};

// The document state has this one rule, so by this table everything else in a description sits
// inside skin.
const XML_ELEM_RULE DOCUMENT_ELEMENTS[] = {{"skin", nullptr, start_skin}, {nullptr, nullptr, nullptr}};
const XML_ELEM_RULE SCREEN_ELEMENTS[] = {{"obj", OBJ_ATTRIBUTES, start_screen_obj},
                                         {nullptr, nullptr, nullptr}};

// Object elements differ here only in name and attributes; their children and end function come
// with the state row of each.
XML_ELEM_RULE object_rule(const tsObjectElementDef& def) {
    return XML_ELEM_RULE{def.element, def.attributes, start_object_element};
}

// Builds the rows in its constructor and owns the lists put together for them. The rows hold bare
// pointers into m_lists, so the object must outlive any use of rows(), and a copy's rows would
// still point into the first object's lists.
class tcSkinRuleTable {
  public:
    tcSkinRuleTable() {
        std::vector<XML_ELEM_RULE> document_children;
        // Copying stops at the null name and leaves the end rule behind. Object elements are added
        // after these, and an end rule in the middle would hide them; keep() adds the one that
        // counts.
        for (const XML_ELEM_RULE* r = DEFINITION_ELEMENTS; r->name; ++r) document_children.push_back(*r);
        std::vector<XML_ELEM_RULE> decorations;
        for (int i = 0; i < SKIN_OBJECT_ELEMENT_COUNT; ++i) {
            const tsObjectElementDef& def = *SKIN_OBJECT_ELEMENTS[i];
            document_children.push_back(object_rule(def));
            // A decoration stays an ordinary child of skin and container; the flag puts it in a
            // second list as well, for the objects that may hold decorations.
            if (def.flags & OBJECT_ELEMENT_IS_DECORATION) decorations.push_back(object_rule(def));
        }
        // The skin and container rows share this one list, so a container takes whatever the skin
        // takes, further containers included.
        const XML_ELEM_RULE* children = keep(document_children);
        m_rows.push_back({XML_STATE_DOCUMENT, DOCUMENT_ELEMENTS, nullptr});
        m_rows.push_back({SKIN_STATE_SKIN, children, nullptr});
        m_rows.push_back({SKIN_STATE_CONTAINER, children, end_container});
        m_rows.push_back({SKIN_STATE_SCREEN, SCREEN_ELEMENTS, nullptr});
        for (int i = 0; i < SKIN_OBJECT_ELEMENT_COUNT; ++i) {
            const tsObjectElementDef& def = *SKIN_OBJECT_ELEMENTS[i];
            std::vector<XML_ELEM_RULE> own;
            // def.children may be null for an element without sub-elements. The list is then just
            // the decorations, or nothing but its end rule.
            for (const XML_ELEM_RULE* r = def.children; r && r->name; ++r) own.push_back(*r);
            if (def.flags & OBJECT_ELEMENT_HOLDS_DECORATIONS)
                own.insert(own.end(), decorations.begin(), decorations.end());
            // An object's state is the base plus its index in SKIN_OBJECT_ELEMENTS: the element at
            // index 3 gets SKIN_OBJECT_STATE_BASE + 3 in effect, so code that sets or reads such a
            // state must count by the same array.
            m_rows.push_back({SKIN_STATE_OBJECT_BASE + i, keep(own), end_object_element});
        }
        // Adds the states that object elements bring along themselves. Their rule lists are used
        // where they are, not copied into m_lists. The row that ends each extra list is left out,
        // since the whole table gets a single one after the loop.
        for (int i = 0; i < SKIN_OBJECT_ELEMENT_COUNT; ++i) {
            for (const XML_STATE_ROW* r = SKIN_OBJECT_ELEMENTS[i]->extra_rows;
                 r && r->state != XML_STATE_IGNORED; ++r)
                m_rows.push_back(*r);
        }
        m_rows.push_back({XML_STATE_IGNORED, nullptr, nullptr});
    }
    // m_rows does not change after the constructor, so the pointer holds for as long as the object
    // lives.
    const XML_STATE_ROW* rows() const { return m_rows.data(); }

  private:
    // Stores a rule list with its end rule; the lists never move once stored.
    const XML_ELEM_RULE* keep(std::vector<XML_ELEM_RULE> rules) {
        // The end rule must go in before data() is taken: adding to the vector afterwards could
        // move its rules and leave the row's pointer behind.
        rules.push_back({nullptr, nullptr, nullptr});
        m_lists.push_back(std::move(rules));
        return m_lists.back().data();
    }

    // Adding at the end of a deque leaves the stored vectors in place, and with them the rules
    // that m_rows points to.
    std::deque<std::vector<XML_ELEM_RULE>> m_lists;
    std::vector<XML_STATE_ROW> m_rows;
};

}  // namespace

const XML_STATE_ROW* skin_rule_table() {
    // Built at the first call, not at program start, and only once even if several threads make
    // that call together.
    static const tcSkinRuleTable table;
    return table.rows();
}
