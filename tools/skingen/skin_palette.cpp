/*
 * Gathers the named colours and fonts of the header into lists built once, on the first call, and
 * turns a font spec into the QFont for drawing.
 */
#include "tools/skingen/skin_palette.h"

#include "ui/fonts.h"

const std::vector<tsSkinColor>& skin_colors() {
    static const std::vector<tsSkinColor> colors = {
        C_BACKGROUND, C_BOX,   C_EDGE,    C_SEPARATOR, C_TEXT,   C_TEXT2,  C_ACCENT, C_GOOD,
        C_WARNING,    C_FAULT, C_DISPLAY, C_LIST,      C_SELECT, C_HILITE, C_WHITE,
    };
    return colors;
}

const std::vector<tsSkinFontSpec>& skin_fonts() {
    static const std::vector<tsSkinFontSpec> fonts = {
        F_DEFAULT, F_DEFAULT_MONO, F_TITLE, F_GROUP,  F_CAPTION,
        F_BUTTON,  F_FIELD,        F_VALUE, F_STATUS, F_READOUT,
    };
    return fonts;
}

QFont tsSkinFontSpec::font() const {
    // The same face substitution and fixed-pitch hint the program applies to skin fonts.
    QFont f = make_font(QLatin1String(face), 0, bold ? 75 : 50, false);
    // Replaces the 0 passed above: size 14 gives 11 pixels, and size 7 stops at the floor of 5.
    f.setPixelSize(pixel_size());
    return f;
}
