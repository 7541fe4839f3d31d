// The color element of combos and list boxes: nine colours, the attribute's tag naming which.
#include "skin/gui_combo.h"
#include "skin/gui_listbox.h"
#include "skin/list_colours.h"
#include "skin/object_elements.h"

namespace {

// Works for both kinds of owner by first finding the colour set and then writing one entry. An
// object has a single kind, so at most one of the two lookups succeeds; with neither, the pointer
// stays null and nothing is written.
void set_list_colour(tcXmlData* xml, const char* v, int32_t tag) {
    tsListColours* colours = nullptr;
    if (tcGuiCombo* combo = current_object_as<tcGuiCombo>(xml, GUI_KIND_COMBO)) colours = &combo->colours();
    if (tcGuiListbox* list = current_object_as<tcGuiListbox>(xml, GUI_KIND_LISTBOX))
        colours = &list->colours();
    // The tag is used directly as the index, so the range test keeps a wrong tag in a table from
    // writing outside the array.
    if (colours && tag >= 0 && tag < LIST_COLOUR_COUNT) colours->argb[tag] = colour_attribute(xml, v);
}

}  // namespace

// A row ties a word to its index: bg_select carries LIST_BG_SELECT, so its colour lands in
// argb[LIST_BG_SELECT].
const XML_ATTR_RULE LIST_COLOUR_ATTRIBUTES[] = {{"fg", LIST_FG, set_list_colour},
                                                {"bg", LIST_BG, set_list_colour},
                                                {"fg_list", LIST_FG_LIST, set_list_colour},
                                                {"bg_list", LIST_BG_LIST, set_list_colour},
                                                {"fg_select", LIST_FG_SELECT, set_list_colour},
                                                {"bg_select", LIST_BG_SELECT, set_list_colour},
                                                {"fg_hilite", LIST_FG_HILITE, set_list_colour},
                                                {"bg_hilite", LIST_BG_HILITE, set_list_colour},
                                                {"bg_rail", LIST_BG_RAIL, set_list_colour},
                                                {nullptr, 0, nullptr}};
