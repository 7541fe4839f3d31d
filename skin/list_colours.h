// The nine colours of the kinds that draw lists of text rows (combos and list boxes), in the order of
// their color element's attributes.
#pragma once

#include <cstdint>

#include "core/base/tc_xml_data.h"

enum teListColour : int {
    LIST_FG,         // combo field text
    LIST_BG,         // combo field background
    LIST_FG_LIST,    // plain rows
    LIST_BG_LIST,    // plain rows and the list background
    LIST_FG_SELECT,  // the selected row
    LIST_BG_SELECT,
    LIST_FG_HILITE,  // the row under the pointer
    LIST_BG_HILITE,
    LIST_BG_RAIL,  // inner part of the scroll rail
    LIST_COLOUR_COUNT,
};

struct tsListColours {
    uint32_t argb[LIST_COLOUR_COUNT] = {0xFFC0C0C0u, 0xFF000000u, 0xFF808080u, 0xFF000000u, 0xFFC0C0C0u,
                                        0xFF000080u, 0xFFC08080u, 0xFF000000u, 0xFF202020u};
    uint32_t operator[](teListColour which) const { return argb[which]; }
};

// The attribute rules of the color element of combos and list boxes (fg, bg, fg_list, bg_list,
// fg_select, bg_select, fg_hilite, bg_hilite, bg_rail).
extern const XML_ATTR_RULE LIST_COLOUR_ATTRIBUTES[];
