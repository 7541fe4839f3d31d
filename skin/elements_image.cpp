// The image element: a picture file of the skin with its sections, transparent colour and direction.
#include "skin/gui_image.h"
#include "skin/object_elements.h"
#include "skin/skin_notation.h"

namespace {

tcGuiImage* image_of(tcXmlData* xml) { return current_object_as<tcGuiImage>(xml, GUI_KIND_IMAGE); }

// The name is read as UTF-8, so file names outside plain ASCII keep their letters.
void set_file(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiImage* image = image_of(xml)) image->set_file(QString::fromUtf8(v));
}
void set_sections(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiImage* image = image_of(xml)) image->set_sections(number_attribute(xml, v));
}
// The value goes through the same colour reader as the display and graph colours.
void set_trans(tcXmlData* xml, const char* v, int32_t) {
    if (tcGuiImage* image = image_of(xml)) image->set_transparent(colour_attribute(xml, v));
}
// Only the two known words change the direction; anything else leaves the image as it was, without
// a report from here.
void set_direction(tcXmlData* xml, const char* v, int32_t) {
    tcGuiImage* image = image_of(xml);
    if (!image) return;
    const tcString word(v);
    if (word == "vert") image->set_vertical(true);
    if (word == "horz") image->set_vertical(false);
}

// Unlike the other elements, an image carries its settings on its own tag, and inherit is not
// among them.
const XML_ATTR_RULE IMAGE_ATTRIBUTES[] = {{"file", 0, set_file},
                                          {"sections", 0, set_sections},
                                          {"trans", 0, set_trans},
                                          {"direction", 0, set_direction},
                                          {nullptr, 0, nullptr}};
// Position is the only child, as the rest is given by attributes.
const XML_ELEM_RULE IMAGE_CHILDREN[] = {{"position", POSITION_ATTRIBUTES, start_sub_element},
                                        {nullptr, nullptr, nullptr}};

}  // namespace

// The create function is a member of tcGuiImage, so this file needs no small factory of its own.
extern const tsObjectElementDef IMAGE_ELEMENT = {"image",          GUI_KIND_IMAGE, tcGuiImage::create,
                                                 IMAGE_ATTRIBUTES, IMAGE_CHILDREN, 0,
                                                 nullptr,          nullptr,        nullptr};
