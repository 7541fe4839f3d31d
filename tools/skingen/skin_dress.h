// How each row of the object list is dressed: the text it draws and where, the format of a display, the
// type of a knob or combo. The description writer and the preview painter both ask here, so what the
// preview shows is what the description says.
#pragma once

#include <QString>
#include <optional>

#include "tools/skingen/skin_objects.h"
#include "tools/skingen/skin_palette.h"

struct tsTextDress {
    QString text;
    int x;  // text offset from the object's top-left corner
    int y;
    const char* align;  // two-letter alignment code of the description
    tsSkinFontSpec font;
    tsSkinColor color;
};

// The text element of a label, button, lamp, check box, radio item, knob, slider or combo; none when the row
// shows no text of its own.
std::optional<tsTextDress> text_dress(const tsSkinObject& row);

struct tsDisplayDress {
    tsSkinFontSpec font;
    int x;
    int y;
    const char* align;
    int max_chars;
    bool pad;
    tsSkinColor foreground;
};

tsDisplayDress display_dress(const tsSkinObject& row);

// The knob style word: the ring knob shows its position on the LED ring, growing both ways from the middle.
const char* knob_type(const tsSkinObject& row);
// The combo type word: a drop-down list, or the step buttons of a value the page shows as text.
const char* combo_type(const tsSkinObject& row);
// Rows of a combo's drop-down list: as many as the page puts in it.
int combo_rows(const tsSkinObject& row);

// Qt alignment flags of a two-letter code, read as the skin reader reads it.
int alignment_flags(const char* code);
