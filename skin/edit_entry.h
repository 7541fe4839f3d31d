// Typed entry shared by displays and combos: whether a double click opens the edit dialog or is
// reported, the units and input pattern of the dialog, and running it under the object.
#pragma once

#include <QString>
#include <cstdint>

#include "core/base/tc_string.h"

class tcGuiObject;
class tcXmlData;

// A decimal number with a fraction, optionally negative.
constexpr const char* EDIT_DEFAULT_PATTERN = "-?\\d*\\.\\d+";

struct tsEditEntry {
    bool editable = false;    // a double click opens the edit dialog
    bool dclickable = false;  // a double click is accepted (a display also reports it)
    tcString units;           // shown beside the entry field
    tcString pattern{EDIT_DEFAULT_PATTERN};
};

// Opens the edit dialog with its top left at the object's bottom-left corner and runs it through the
// bench's dialog runner. True, with the text, when it was accepted with a text that is not empty.
// Without a host widget nothing opens. A pattern that is no regular expression is reported and the
// default one is used.
bool run_edit_entry(const tcGuiObject& object, const tsEditEntry& entry, QString* text);

// Setters of the mode element's editable, units, dlgregexp and dclickable attributes, for the kinds
// with typed entry.
void set_entry_editable(tcXmlData* xml, const char* value, int32_t tag);
void set_entry_units(tcXmlData* xml, const char* value, int32_t tag);
void set_entry_pattern(tcXmlData* xml, const char* value, int32_t tag);
void set_entry_dclickable(tcXmlData* xml, const char* value, int32_t tag);
