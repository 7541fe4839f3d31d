// The object elements of the skin grammar, one row each, in the order the document lists them. A
// new kind adds its row here and its definition in its own elements_*.cpp file.
#include "skin/object_elements.h"

extern const tsObjectElementDef IMAGE_ELEMENT;
extern const tsObjectElementDef FRAME_ELEMENT;
extern const tsObjectElementDef LABEL_ELEMENT;

const tsObjectElementDef* const SKIN_OBJECT_ELEMENTS[] = {
    &IMAGE_ELEMENT,
    &FRAME_ELEMENT,
    &LABEL_ELEMENT,
};
const int SKIN_OBJECT_ELEMENT_COUNT =
    static_cast<int>(sizeof(SKIN_OBJECT_ELEMENTS) / sizeof(SKIN_OBJECT_ELEMENTS[0]));
