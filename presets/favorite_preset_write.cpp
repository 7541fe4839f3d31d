/*
 * Turns a preset name into a file name and writes the preset under it in a favourites folder. The
 * name is judged first, then the user is asked if the path is taken, then the file is written, and
 * the order file is touched last, so each early return leaves the later steps undone.
 */
#include "presets/favorite_preset_write.h"

#include <QFileInfo>
#include <QMessageBox>

#include "core/files/preset_file.h"
#include "presets/pset_order_file.h"
#include "ui/message_box_runner.h"

namespace {

// The second range takes in DEL (0x7F) and the C1 controls up to 0x9F.
bool is_control(QChar c) {
    const ushort u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

}  // namespace

QString favorite_file_name(const QString& preset_name, QString* reason) {
    auto refuse = [reason](const char* why) {
        if (reason) *reason = QString::fromLatin1(why);
        return QString();
    };
    // Trimming serves this test alone: a name with blanks at its ends keeps them in the file name.
    if (preset_name.trimmed().isEmpty()) return refuse("The preset has no name.");
    if (preset_name.startsWith(QLatin1Char('.'))) return refuse("The name begins with a dot.");
    for (QChar c : preset_name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return refuse("The name holds a path character.");
        if (is_control(c)) return refuse("The name holds a control character.");
    }
    return preset_name + QString::fromLatin1(PSET_FILE_SUFFIX);
}

teFavoriteWrite write_favorite_preset(const tsPresetContext& context, QWidget* parent, const QString& title,
                                      const QDir& folder, const QString& preset_name, const PSET_SUM& summary,
                                      const tcSettings& settings, QString* error) {
    QString reason;
    const QString file_name = favorite_file_name(preset_name, &reason);
    // An accepted name carries at least the suffix, so an empty text can only mean a refusal.
    if (file_name.isEmpty()) {
        if (error) *error = reason;
        return teFavoriteWrite::REFUSED;
    }
    const QString path = folder.absoluteFilePath(file_name);
    const QFileInfo existing(path);
    // exists() follows a symbolic link and is false when its target is gone, so the link itself is
    // asked about as well.
    if (existing.exists() || existing.isSymLink()) {
        const QMessageBox::StandardButton answer =
            message_box_runner_or_system(context.boxes)
                .show(parent, QMessageBox::Question, title,
                      QStringLiteral("The preset file \"%1\" already exists.\nDo you want to replace it?")
                          .arg(file_name),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) return teFavoriteWrite::DECLINED;
    }
    if (pset_file_write(summary, settings, path, &reason) != 0) {
        if (error) *error = reason;
        return teFavoriteWrite::FAILED;
    }
    pset_order_add(folder, file_name);
    return teFavoriteWrite::WRITTEN;
}
