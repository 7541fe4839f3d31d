/*
 * Builds fonts from names and weights meant for Windows and Qt 4. One table, searched by
 * find_substitute, answers both which face to use and whether it is fixed-pitch.
 */
#include "ui/fonts.h"

#include <QFontDatabase>

namespace {

struct tsFontSubstitute {
    const char* windows_face;
    const char* our_face;  // nullptr: the platform's default face
    bool monospaced;
};

const tsFontSubstitute FONT_SUBSTITUTES[] = {
    {"Arial", "DejaVu Sans", false},           {"Lucida Console", "DejaVu Sans Mono", true},
    {"Courier New", "DejaVu Sans Mono", true}, {"MS Shell Dlg", nullptr, false},
    {"MS Shell Dlg 2", nullptr, false},
};

const tsFontSubstitute* find_substitute(const QString& family) {
    for (const tsFontSubstitute& row : FONT_SUBSTITUTES) {
        if (family.compare(QLatin1String(row.windows_face), Qt::CaseInsensitive) == 0) return &row;
    }
    return nullptr;
}

}  // namespace

QString substitute_font_family(const QString& family) {
    const tsFontSubstitute* row = find_substitute(family.trimmed());
    if (!row) return family;
    // The platform's face is asked for at each call, so a QGuiApplication must exist by then.
    if (!row->our_face) return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    return QLatin1String(row->our_face);
}

// Takes the name as first given, not its substitute. The table decides for its own faces; any
// other counts when its name holds "Mono", as "DejaVu Sans Mono" does.
bool font_family_is_monospaced(const QString& family) {
    const tsFontSubstitute* row = find_substitute(family.trimmed());
    if (row) return row->monospaced;
    return family.contains(QLatin1String("Mono"), Qt::CaseInsensitive);
}

// The tests run from the heaviest down and the first reached wins: 80 gives Bold, 70 DemiBold, 24
// Thin.
QFont::Weight font_weight_from_qt4(int weight) {
    if (weight >= 87) return QFont::Black;
    if (weight >= 75) return QFont::Bold;
    if (weight >= 63) return QFont::DemiBold;
    if (weight >= 50) return QFont::Normal;
    if (weight >= 25) return QFont::Light;
    return QFont::Thin;
}

QFont make_font(const QString& family, int point_size, int qt4_weight, bool italic) {
    QFont font(substitute_font_family(family));
    if (point_size > 0) font.setPointSize(point_size);
    font.setWeight(font_weight_from_qt4(qt4_weight));
    font.setItalic(italic);
    if (font_family_is_monospaced(family)) {
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    return font;
}
