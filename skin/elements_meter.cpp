// The meter element: bar positions per channel, label placement and colour, its three strips and its
// style and switches.
#include "skin/gui_image.h"
#include "skin/gui_meter.h"
#include "skin/object_elements.h"
#include "skin/skin_notation.h"

namespace {

// The reader state of a barpos element, whose entry holds the record being filled.
constexpr int32_t SKIN_STATE_BARPOS = SKIN_STATE_KIND_BASE + 1;

tcGuiObject* create_meter(const tcString& name, tcBench* bench, int id) {
    return new tcGuiMeter(name, bench, id);
}

// Not usable inside a barpos element: there the current entry holds a record instead of the meter,
// which is why end_barpos goes through the parent entry.
tcGuiMeter* meter_of(tcXmlData* xml) { return current_object_as<tcGuiMeter>(xml, GUI_KIND_METER); }

// Puts a fresh record into the element's own entry, where the attribute setters find it. The entry
// owns the record until end_barpos deletes it.
void start_barpos(tcXmlData* xml, const char*, const char**) {
    xml->current_entry() = {SKIN_STATE_BARPOS, new tsMeterBarPos};
}
// The entry's value is untyped, so this cast is right only between start_barpos and end_barpos.
// The setters below use the result without a null test because BARPOS_ATTRIBUTES is paired with
// start_barpos in METER_CHILDREN.
tsMeterBarPos* barpos_of(tcXmlData* xml) { return static_cast<tsMeterBarPos*>(xml->current_entry().value); }
void set_bar_channel(tcXmlData* xml, const char* v, int32_t) {
    barpos_of(xml)->channel = number_attribute(xml, v);
}
void set_bar_x(tcXmlData* xml, const char* v, int32_t) {
    barpos_of(xml)->x = position_attribute(xml, "x", v);
}
void set_bar_y(tcXmlData* xml, const char* v, int32_t) {
    barpos_of(xml)->y = position_attribute(xml, "y", v);
}
// The ovrx and ovry pair is kept apart from x and y in the same record, so one barpos element can
// place both for its channel.
void set_over_x(tcXmlData* xml, const char* v, int32_t) {
    barpos_of(xml)->over_x = position_attribute(xml, "ovrx", v);
}
void set_over_y(tcXmlData* xml, const char* v, int32_t) {
    barpos_of(xml)->over_y = position_attribute(xml, "ovry", v);
}
// The record reaches the meter at the end of its element (also when a broken file ends it early).
void end_barpos(tcXmlData* xml) {
    // The attributes arrive one at a time, so the record is collected first and handed over whole:
    // with ch, x and y given, three setters fill it and the meter gets a single call.
    auto* record = barpos_of(xml);
    const XML_STACK_ENTRY& parent = xml->parent_entry();
    // The kind is tested before the downcast, since the entry's value says nothing about the type
    // behind it.
    auto* object = static_cast<tcGuiObject*>(parent.value);
    if (object && object->kind() == GUI_KIND_METER)
        static_cast<tcGuiMeter*>(object)->set_bar_position(*record);
    // Deleted whether or not a meter took it. set_bar_position must therefore not keep a pointer
    // to the record.
    delete record;
    // Clearing the entry keeps later code from reaching the deleted record.
    xml->current_entry().value = nullptr;
}

// Stores the coordinate through the shared text setter, then tells the meter that its labels have
// been placed by the skin. Either coordinate alone is enough for that mark.
void set_label_x(tcXmlData* xml, const char* v, int32_t tag) {
    set_text_attr_x(xml, v, tag);
    if (tcGuiMeter* meter = meter_of(xml)) meter->set_labels_placed();
}
void set_label_y(tcXmlData* xml, const char* v, int32_t tag) {
    set_text_attr_y(xml, v, tag);
    if (tcGuiMeter* meter = meter_of(xml)) meter->set_labels_placed();
}

// These values are the tags in METER_BITMAP_ATTRIBUTES and let one setter serve three attributes.
enum : int32_t { STRIP_BACKGROUND, STRIP_BAR, STRIP_OVER };
// The image is looked up once, before the tag is tested; without a meter or an image the strips
// stay as they are.
void set_strip(tcXmlData* xml, const char* v, int32_t tag) {
    tcGuiMeter* meter = meter_of(xml);
    tcGuiImage* image = meter ? image_attribute(xml, v) : nullptr;
    if (!image) return;
    if (tag == STRIP_BACKGROUND) meter->set_background_image(image);
    if (tag == STRIP_BAR) meter->set_bar_image(image);
    if (tag == STRIP_OVER) meter->set_over_image(image);
}

// A negative answer from meter_style_of keeps the style the meter has.
void set_style(tcXmlData* xml, const char* v, int32_t) {
    tcGuiMeter* meter = meter_of(xml);
    const int style = meter_style_of(v);
    if (meter && style >= 0) meter->set_style(style);
}
void set_clip(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiMeter* meter = meter_of(xml)) meter->set_clip(skin_nonzero(v));
}
void set_channels(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiMeter* meter = meter_of(xml)) meter->set_channel_count(skin_integer(v));
}
void set_vertical(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiMeter* meter = meter_of(xml)) meter->set_vertical(skin_nonzero(v));
}
void set_ticks(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiMeter* meter = meter_of(xml)) meter->set_ticks(skin_nonzero(v));
}

const XML_ATTR_RULE BARPOS_ATTRIBUTES[] = {{"ch", 0, set_bar_channel}, {"x", 0, set_bar_x},
                                           {"y", 0, set_bar_y},        {"ovrx", 0, set_over_x},
                                           {"ovry", 0, set_over_y},    {nullptr, 0, nullptr}};
// Does not use the shared TEXT_ATTRIBUTES, because x and y must go through the setters that also
// mark the labels as placed.
const XML_ATTR_RULE METER_TEXT_ATTRIBUTES[] = {
    {"x", 0, set_label_x}, {"y", 0, set_label_y}, {"color", 0, set_text_attr_color}, {nullptr, 0, nullptr}};
const XML_ATTR_RULE METER_BITMAP_ATTRIBUTES[] = {{"bg", STRIP_BACKGROUND, set_strip},
                                                 {"bar", STRIP_BAR, set_strip},
                                                 {"ovr", STRIP_OVER, set_strip},
                                                 {nullptr, 0, nullptr}};
const XML_ATTR_RULE METER_TYPE_ATTRIBUTES[] = {{"style", 0, set_style},       {"clip", 0, set_clip},
                                               {"channels", 0, set_channels}, {"vertical", 0, set_vertical},
                                               {"ticks", 0, set_ticks},       {nullptr, 0, nullptr}};
// Of these children, barpos alone has a start handler of its own; the others work on the meter
// directly.
const XML_ELEM_RULE METER_CHILDREN[] = {{"position", POSITION_ATTRIBUTES, start_sub_element},
                                        {"barpos", BARPOS_ATTRIBUTES, start_barpos},
                                        {"text", METER_TEXT_ATTRIBUTES, start_sub_element},
                                        {"bitmap", METER_BITMAP_ATTRIBUTES, start_sub_element},
                                        {"type", METER_TYPE_ATTRIBUTES, start_sub_element},
                                        {nullptr, nullptr, nullptr}};
// Ties the barpos state to its end handler. Without this row end_barpos would not be called, so
// positions would not reach the meter and the records would not be freed. The ignored state closes
// the table.
const XML_STATE_ROW METER_ROWS[] = {{SKIN_STATE_BARPOS, nullptr, end_barpos},
                                    {XML_STATE_IGNORED, nullptr, nullptr}};

}  // namespace

extern const tsObjectElementDef METER_ELEMENT = {
    "meter", GUI_KIND_METER, create_meter, INHERIT_ATTRIBUTES, METER_CHILDREN,
    0,       nullptr,        nullptr,      METER_ROWS};
