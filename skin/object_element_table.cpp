// The object elements of the skin grammar, one row each, in the order the document lists them. A
// new kind adds its row here and its definition in its own elements_*.cpp file.
#include "skin/object_elements.h"

extern const tsObjectElementDef IMAGE_ELEMENT;
extern const tsObjectElementDef FRAME_ELEMENT;
extern const tsObjectElementDef LABEL_ELEMENT;
extern const tsObjectElementDef BUTTON_ELEMENT;
extern const tsObjectElementDef COMBO_ELEMENT;
extern const tsObjectElementDef LISTBOX_ELEMENT;
extern const tsObjectElementDef LAMP_ELEMENT;
extern const tsObjectElementDef CHECKBOX_ELEMENT;
extern const tsObjectElementDef DISPLAY_ELEMENT;
extern const tsObjectElementDef KNOB_ELEMENT;
extern const tsObjectElementDef SLIDER_ELEMENT;
extern const tsObjectElementDef RADIOGROUP_ELEMENT;
extern const tsObjectElementDef METER_ELEMENT;
extern const tsObjectElementDef AP_GRAPH_ELEMENT;
extern const tsObjectElementDef DYNGRAPH_ELEMENT;

const tsObjectElementDef* const SKIN_OBJECT_ELEMENTS[] = {
    &IMAGE_ELEMENT,   &FRAME_ELEMENT,      &LABEL_ELEMENT,    &BUTTON_ELEMENT,   &COMBO_ELEMENT,
    &LISTBOX_ELEMENT, &LAMP_ELEMENT,       &CHECKBOX_ELEMENT, &DISPLAY_ELEMENT,  &KNOB_ELEMENT,
    &SLIDER_ELEMENT,  &RADIOGROUP_ELEMENT, &METER_ELEMENT,    &AP_GRAPH_ELEMENT, &DYNGRAPH_ELEMENT,
};
const int SKIN_OBJECT_ELEMENT_COUNT =
    static_cast<int>(sizeof(SKIN_OBJECT_ELEMENTS) / sizeof(SKIN_OBJECT_ELEMENTS[0]));
