// One named font of a skin: face, pixel size, weight, slant, the rotation of the text drawn with it
// and the distance between its text lines. Skin objects borrow the font; the document owns it.
#pragma once

#include <QFont>

#include "core/base/tc_string.h"

class tcSkinFont {
  public:
    explicit tcSkinFont(const tcString& name);

    const tcString& name() const { return m_name; }
    const tcString& face() const { return m_face; }
    const QFont& font() const { return m_font; }
    int angle() const { return m_angle; }
    int line_step() const { return m_line_step; }

    // The face the skin names; Windows faces are replaced by the machine's own (ui/fonts.h).
    void set_face(const tcString& face);
    // The skin's size n is pixel size n - 3, and 5 for sizes below 8.
    void set_size(int size);
    void set_bold(bool bold);
    void set_italic(bool italic);
    void set_angle(int degrees) { m_angle = degrees; }
    void set_line_step(int pixels) { m_line_step = pixels; }

  private:
    tcString m_name;
    tcString m_face;
    QFont m_font;
    int m_angle = 0;
    int m_line_step = 10;
};

// An angle as text is drawn: 0, 90 and -90 stay, any other is reduced modulo 90 keeping its sign.
int normalised_text_angle(int degrees);
