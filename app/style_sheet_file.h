// The program's style sheet "gl_kr770hd.qss" in the working folder: read once at start-up and applied to
// the whole application.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

constexpr const char* STYLE_SHEET_FILE = "gl_kr770hd.qss";
// Far above any real style sheet (a few kilobytes, a few hundred rules, selectors and declarations). The
// toolkit matches every selector against every widget it polishes, at start-up and in every dialog after,
// so what a sheet costs grows with its parts as much as with its bytes: 1 MB of "*{}" held the start-up
// for minutes, while a sheet at both bounds polishes a window of widgets in well under a second.
constexpr qint64 STYLE_SHEET_MAX_BYTES = 64 * 1024;
constexpr int STYLE_SHEET_MAX_PARTS = 1024;

// The rules, the selectors past the first of each and the declarations (the "{", "," and ";" that start
// or part them) of a sheet, counted the simple way: one inside a comment or a value counts as well, so the
// count is never below the toolkit's own.
int style_sheet_parts(const QByteArray& sheet);

// Applies the style sheet at path to the application. A missing file leaves the style as it is; one that is
// no plain file, is larger than STYLE_SHEET_MAX_BYTES or has more than STYLE_SHEET_MAX_PARTS parts is logged
// and counts as no style sheet.
void apply_style_sheet_file(const QString& path);
