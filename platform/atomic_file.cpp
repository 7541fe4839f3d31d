#include "platform/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/plain_file.h"

namespace {
constexpr qint64 kCopyPiece = 64 * 1024;
}  // namespace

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

bool copy_file_atomically(const QString& from, const QString& to, QString* error,
                          QFileDevice::Permissions new_file_permissions, qint64 max_bytes) {
    QFile in;
    // Only a plain file is read: a FIFO of that name would wait for a writer, a device would never end.
    if (open_plain_file(from, in, error, max_bytes) != tePlainFile::opened) return false;
    // The save file would write through a link to wherever it points.
    if (QFileInfo(to).isSymLink()) QFile::remove(to);
    const bool existed = QFileInfo::exists(to);
    QSaveFile out(to);
    auto fail = [&](const QString& why) {
        out.cancelWriting();
        if (error) *error = why;
        return false;
    };
    if (!out.open(QIODevice::WriteOnly)) return fail(out.errorString());
    if (!existed && !out.setPermissions(new_file_permissions)) return fail(out.errorString());
    QByteArray piece(kCopyPiece, Qt::Uninitialized);
    qint64 copied = 0;
    while (true) {
        const qint64 n = in.read(piece.data(), kCopyPiece);
        if (n < 0) return fail(in.errorString());
        if (n == 0) break;
        // A file that grows while it is copied is bounded all the same.
        copied += n;
        if (max_bytes >= 0 && copied > max_bytes) return fail(plain_file_too_large_text(max_bytes));
        if (out.write(piece.constData(), n) != n) return fail(out.errorString());
    }
    if (!out.flush()) return fail(out.errorString());
    if (!out.commit()) {
        if (error) *error = out.errorString();
        return false;
    }
    return true;
}
