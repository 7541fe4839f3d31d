// The one table that turns the Windows font faces named by skins, forms and reports into faces this
// machine has, and the Qt 4 font weights into Qt 6 ones.
#pragma once

#include <QFont>
#include <QString>

// "Arial" becomes "DejaVu Sans", "Lucida Console" (and "Courier New") "DejaVu Sans Mono", "MS Shell Dlg"
// (and "MS Shell Dlg 2") the platform's default face; any other face is kept. Case-insensitive.
QString substitute_font_family(const QString& family);

// True for a face that stands for a fixed-pitch one.
bool font_family_is_monospaced(const QString& family);

// A Qt 4 weight (0 to 99, 50 normal, 75 bold) as a Qt 6 weight.
QFont::Weight font_weight_from_qt4(int weight);

// A font of the substituted face; a monospaced face gets the TypeWriter hint so fontconfig keeps it
// fixed-pitch. A point size of 0 or less keeps the default size.
QFont make_font(const QString& family, int point_size, int qt4_weight = 50, bool italic = false);
