// Writing a preset as a favourite preset file: the file name a preset name gives, and the write that asks
// before it replaces a file and keeps the folder's order file current.
#pragma once

#include <QDir>
#include <QString>

#include "presets/preset_context.h"

class QWidget;
class tcSettings;
struct PSET_SUM;

// The file name "<name>.kr770x" for a preset name, or an empty text with the reason when the name cannot
// name a file that lies directly in its folder: an empty (or all blank) name, a leading ".", a "/", "\" or
// ":", or a control character. Preset names reach us from the processor and from other files, so none is
// trusted to be a plain name.
QString favorite_file_name(const QString& preset_name, QString* reason = nullptr);

enum class teFavoriteWrite {
    WRITTEN,   // the file was written and its name is in the folder's order file
    DECLINED,  // a file of that name exists and the user kept it
    REFUSED,   // the name gives no plain file name; nothing was asked or written
    FAILED,    // the write failed; the old file, if any, is untouched and the order file unchanged
};

// Writes the preset into the folder under the file name its name gives. A file of that name is replaced only
// when the user answers Yes to the question (titled title, parent the parent widget, No the default). The
// written file's name is added to the folder's order file. For REFUSED and FAILED the reason goes to *error.
teFavoriteWrite write_favorite_preset(const tsPresetContext& context, QWidget* parent, const QString& title,
                                      const QDir& folder, const QString& preset_name, const PSET_SUM& summary,
                                      const tcSettings& settings, QString* error = nullptr);
