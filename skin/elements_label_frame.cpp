// The label and frame elements: their attributes and sub-elements, and how a label or frame written
// inside another object's element becomes that object's attached label or frame.
#include "skin/gui_image.h"
#include "skin/gui_label_frame.h"
#include "skin/object_elements.h"
#include "skin/skin_document.h"
#include "skin/skin_notation.h"

namespace {

tcGuiObject* create_label(const tcString& name, tcBench* bench, int id) {
    return new tcGuiLabel(name, bench, id);
}
tcGuiObject* create_frame(const tcString& name, tcBench* bench, int id) {
    return new tcGuiFrame(name, bench, id);
}

// A null answer makes the setters below do nothing; the value is then not even parsed.
tcGuiFrame* frame_of(tcXmlData* xml) { return current_object_as<tcGuiFrame>(xml, GUI_KIND_FRAME); }

void set_frame_color(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiFrame* frame = frame_of(xml)) frame->set_foreground(colour_attribute(xml, v));
}
void set_frame_fill(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiFrame* frame = frame_of(xml)) frame->set_fill(skin_nonzero(v));
}
// The radius is passed on as int16_t, so usable values run from -32768 to 32767; the border below
// has the same range.
void set_frame_radius(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiFrame* frame = frame_of(xml)) frame->set_radius(static_cast<int16_t>(skin_integer(v)));
}
void set_frame_border(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiFrame* frame = frame_of(xml)) frame->set_border(static_cast<int16_t>(skin_integer(v)));
}
// The attribute's own name goes along with its value, so the word here has to stay the same as in
// this setter's row of FRAME_ATTRIBUTES.
void set_frame_vgrad(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiFrame* frame = frame_of(xml)) frame->set_vertical_gradient(gradient_attribute(xml, "vgrad", v));
}
void set_frame_hgrad(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiFrame* frame = frame_of(xml))
        frame->set_horizontal_gradient(gradient_attribute(xml, "hgrad", v));
}
// An image that cannot be had leaves the frame's bitmap as it was, rather than clearing it.
void set_frame_image(tcXmlData* xml, const char* v, int32_t) {
    tcGuiFrame* frame = frame_of(xml);
    tcGuiImage* image = frame ? image_attribute(xml, v) : nullptr;
    if (image) frame->set_bitmap(image);
}

// Inside another object's element, the frame is that object's attached frame, the label one of its
// attached labels; at container level nothing is attached.
void attach_frame(tcBenchMaster* document, tcGuiObject* object) {
    // The cast is unchecked. It holds because this hook stands in FRAME_ELEMENT alone, whose
    // factory and kind are both the frame's; put into another definition it would treat a foreign
    // object as a frame.
    if (tcGuiObject* owner = enclosing_object(document))
        owner->set_attached_frame(static_cast<tcGuiFrame*>(object));
}
// Rests on the same pairing as attach_frame: LABEL_ELEMENT names this hook together with
// create_label. A frame is set on its owner while a label is attached, since an owner has one
// attached frame but can have several labels.
void attach_label(tcBenchMaster* document, tcGuiObject* object) {
    if (tcGuiObject* owner = enclosing_object(document))
        owner->attach_label(static_cast<tcGuiLabel*>(object));
}

const XML_ELEM_RULE LABEL_CHILDREN[] = {{"position", POSITION_ATTRIBUTES, start_sub_element},
                                        {"text", TEXT_ATTRIBUTES, start_sub_element},
                                        {"focus", FOCUS_ATTRIBUTES, start_sub_element},
                                        {nullptr, nullptr, nullptr}};

// The look of a frame is written on the frame element itself, so its setters stand here and
// FRAME_CHILDREN is left with the position alone.
const XML_ATTR_RULE FRAME_ATTRIBUTES[] = {
    {"inherit", 0, set_inherit},     {"color", 0, set_frame_color},   {"fill", 0, set_frame_fill},
    {"radius", 0, set_frame_radius}, {"border", 0, set_frame_border}, {"vgrad", 0, set_frame_vgrad},
    {"hgrad", 0, set_frame_hgrad},   {"image", 0, set_frame_image},   {nullptr, 0, nullptr}};
const XML_ELEM_RULE FRAME_CHILDREN[] = {{"position", POSITION_ATTRIBUTES, start_sub_element},
                                        {nullptr, nullptr, nullptr}};

// Shared by both definitions below. RADIOGROUP_ELEMENT sets the first two flags as well but not
// the last, as a group is not itself attached to another object.
constexpr unsigned kDecoration =
    OBJECT_ELEMENT_OPENS_CONTAINER | OBJECT_ELEMENT_HOLDS_DECORATIONS | OBJECT_ELEMENT_IS_DECORATION;

}  // namespace

// The attach hook takes the slot that holds end_group in RADIOGROUP_ELEMENT; the slot before it,
// for a begin hook, stays empty for labels and frames.
extern const tsObjectElementDef LABEL_ELEMENT = {
    "label", GUI_KIND_LABEL, create_label, INHERIT_ATTRIBUTES, LABEL_CHILDREN, kDecoration,
    nullptr, attach_label,   nullptr};

extern const tsObjectElementDef FRAME_ELEMENT = {"frame",          GUI_KIND_FRAME, create_frame,
                                                 FRAME_ATTRIBUTES, FRAME_CHILDREN, kDecoration,
                                                 nullptr,          attach_frame,   nullptr};
