// The mode attributes of typed entry, shared by the display and combo elements.
#include "skin/edit_entry.h"
#include "skin/gui_combo.h"
#include "skin/gui_display.h"
#include "skin/object_elements.h"
#include "skin/skin_notation.h"

namespace {

// Tries the two kinds with typed entry in turn. The result points into the object itself, so the
// setters change it in place; for other kinds it is null and they do nothing.
tsEditEntry* entry_of(tcXmlData* xml) {
    if (tcGuiDisplay* display = current_object_as<tcGuiDisplay>(xml, GUI_KIND_DISPLAY))
        return &display->edit_entry();
    if (tcGuiCombo* combo = current_object_as<tcGuiCombo>(xml, GUI_KIND_COMBO)) return &combo->edit_entry();
    return nullptr;
}

}  // namespace

// Present means on, whatever the value says.
void set_entry_editable(tcXmlData* xml, const char*, int32_t) {
    if (tsEditEntry* entry = entry_of(xml)) entry->editable = true;
}
void set_entry_units(tcXmlData* xml, const char* v, int32_t) {
    if (tsEditEntry* entry = entry_of(xml)) entry->units = text_attribute(xml, "units", v);
}
void set_entry_pattern(tcXmlData* xml, const char* v, int32_t) {
    // Stored without checking: run_edit_entry tests the expression when the dialog opens and falls
    // back to the default then.
    if (tsEditEntry* entry = entry_of(xml)) entry->pattern = text_attribute(xml, "dlgregexp", v);
}
void set_entry_dclickable(tcXmlData* xml, const char* v, int32_t) {
    // Here the value counts, so unlike editable this can also be switched off.
    if (tsEditEntry* entry = entry_of(xml)) entry->dclickable = skin_switch(v);
}
