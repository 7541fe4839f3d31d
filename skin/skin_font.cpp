/*
 * Turns the font settings of a skin into one ready QFont. The constructor gives it a starting
 * face, size, weight and slant, and each setter then replaces its own part and leaves the rest
 * alone, so they may run in any order.
 */
#include "skin/skin_font.h"

#include "ui/fonts.h"

tcSkinFont::tcSkinFont(const tcString& name) : m_name(name) {
    set_face("Arial");
    m_font.setPixelSize(11);
    set_bold(false);
    set_italic(false);
}

void tcSkinFont::set_face(const tcString& face) {
    m_face = face;
    const QString family = QString::fromLatin1(face.text());
    m_font.setFamily(substitute_font_family(family));
    // A fixed-pitch face stays fixed-pitch when the machine has no font of that name.
    const bool mono = font_family_is_monospaced(family);
    m_font.setStyleHint(mono ? QFont::TypeWriter : QFont::AnyStyle);
    m_font.setFixedPitch(mono);
}

// Size 14 gives 11 pixels and size 8 gives 5; smaller, zero and negative sizes give 5 too, so
// setPixelSize gets a positive value.
void tcSkinFont::set_size(int size) { m_font.setPixelSize(size < 8 ? 5 : size - 3); }

void tcSkinFont::set_bold(bool bold) { m_font.setWeight(font_weight_from_qt4(bold ? 75 : 50)); }

void tcSkinFont::set_italic(bool italic) { m_font.setItalic(italic); }

int normalised_text_angle(int degrees) {
    if (degrees == 0 || degrees == 90 || degrees == -90) return degrees;
    // The remainder takes the sign of the angle: 135 gives 45, -135 gives -45 and 180 gives 0.
    return degrees % 90;
}
