// The default skin's colours and fonts. The description defines each under its name, and the images and
// previews are drawn with the same values.
#pragma once

#include <QColor>
#include <QFont>
#include <vector>

struct tsSkinColor {
    const char* name;
    QRgb rgb;
    QColor color() const { return QColor::fromRgba(rgb); }
};

inline constexpr tsSkinColor C_BACKGROUND{"BACKGROUND", 0xFF1C1F24};
inline constexpr tsSkinColor C_BOX{"BOX", 0xFF262A31};
inline constexpr tsSkinColor C_EDGE{"EDGE", 0xFF3A404A};
inline constexpr tsSkinColor C_SEPARATOR{"SEPARATOR", 0xFF32373F};
inline constexpr tsSkinColor C_TEXT{"TEXT", 0xFFD8DDE3};
inline constexpr tsSkinColor C_TEXT2{"TEXT2", 0xFF8C96A3};
inline constexpr tsSkinColor C_ACCENT{"ACCENT", 0xFF2FA4FF};
inline constexpr tsSkinColor C_GOOD{"GOOD", 0xFF3CCF6E};
inline constexpr tsSkinColor C_WARNING{"WARNING", 0xFFFFB000};
inline constexpr tsSkinColor C_FAULT{"FAULT", 0xFFFF4D4D};
inline constexpr tsSkinColor C_DISPLAY{"DISPLAY", 0xFF0E1013};
inline constexpr tsSkinColor C_LIST{"LIST", 0xFF15181C};
inline constexpr tsSkinColor C_SELECT{"SELECT", 0xFF1F5F94};
inline constexpr tsSkinColor C_HILITE{"HILITE", 0xFF2A3038};
inline constexpr tsSkinColor C_WHITE{"WHITE", 0xFFFFFFFF};

// Every named colour, in the order the description defines them.
const std::vector<tsSkinColor>& skin_colors();

// A font as the description writes it: its size is the pixel size plus 3.
struct tsSkinFontSpec {
    const char* name;
    const char* face;
    int size;
    bool bold;
    int pixel_size() const { return size - 3 < 5 ? 5 : size - 3; }
    QFont font() const;
};

// The program's two default fonts, redefined in our faces.
inline constexpr tsSkinFontSpec F_DEFAULT{"MQGUI_HFONT", "DejaVu Sans", 14, false};
inline constexpr tsSkinFontSpec F_DEFAULT_MONO{"MQGUI_MONOFONT", "DejaVu Sans Mono", 15, false};
inline constexpr tsSkinFontSpec F_TITLE{"TITLE", "DejaVu Sans", 18, true};
inline constexpr tsSkinFontSpec F_GROUP{"GROUP", "DejaVu Sans", 12, true};
inline constexpr tsSkinFontSpec F_CAPTION{"CAPTION", "DejaVu Sans", 14, false};
inline constexpr tsSkinFontSpec F_BUTTON{"BUTTON", "DejaVu Sans", 14, false};
// A combo draws its text from the top of the field: a size that fills the field keeps it centred.
inline constexpr tsSkinFontSpec F_FIELD{"FIELD", "DejaVu Sans", 16, false};
inline constexpr tsSkinFontSpec F_VALUE{"VALUE", "DejaVu Sans Mono", 14, false};
inline constexpr tsSkinFontSpec F_STATUS{"STATUS", "DejaVu Sans Mono", 14, false};
inline constexpr tsSkinFontSpec F_READOUT{"READOUT", "DejaVu Sans Mono", 17, true};

// Every font, in the order the description defines them.
const std::vector<tsSkinFontSpec>& skin_fonts();
