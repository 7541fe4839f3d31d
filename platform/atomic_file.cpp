#include "platform/atomic_file.h"

#include <QFileInfo>
#include <QSaveFile>

bool write_file_atomically(const QString& path, const QByteArray& bytes, QString* error,
                           QFileDevice::Permissions new_file_permissions) {
    const bool existed = QFileInfo::exists(path);
    QSaveFile file(path);
    auto fail = [&](const QString& why) {
        file.cancelWriting();
        if (error) *error = why;
        return false;
    };
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
    // The temporary file is renamed over the target, so its permissions become the file's.
    if (!existed && !file.setPermissions(new_file_permissions)) return fail(file.errorString());
    // The write may only fill Qt's buffer; a full disk shows when the buffer is flushed, and
    // commit would not notice it there, so the flush is checked here before the rename.
    if (file.write(bytes) != bytes.size() || !file.flush()) return fail(file.errorString());
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}
