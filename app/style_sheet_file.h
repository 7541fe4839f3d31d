// The program's style sheet "gl_kr770hd.qss" in the working folder: read once at start-up and applied to
// the whole application.
#pragma once

#include <QString>
#include <QtGlobal>

constexpr const char* STYLE_SHEET_FILE = "gl_kr770hd.qss";
// Far above any real style sheet (a few kilobytes).
constexpr qint64 STYLE_SHEET_MAX_BYTES = 1024 * 1024;

// Applies the style sheet at path to the application. A missing file leaves the style as it is; one that is
// no plain file or is larger than STYLE_SHEET_MAX_BYTES is logged and counts as no style sheet.
void apply_style_sheet_file(const QString& path);
