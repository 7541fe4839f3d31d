#include "platform/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

tePlainFile refuse(tePlainFile result, const QString& text, QString* why) {
    if (why) *why = text;
    return result;
}

tePlainFile refuse_errno(int error, QString* why) {
    const bool gone = error == ENOENT || error == ENOTDIR || error == ELOOP;
    return refuse(gone ? tePlainFile::missing : tePlainFile::failed, QString::fromLocal8Bit(strerror(error)),
                  why);
}

const char* const NOT_PLAIN = "not a plain file";

// What a file that grew after it was opened is read on by, when no bound stops it.
const qint64 UNBOUNDED_READ_PIECE = 1 << 20;

}  // namespace

QString plain_file_too_large_text(qint64 max_bytes) {
    return QStringLiteral("larger than %1 bytes").arg(max_bytes);
}

QString plain_file_would_pass_text(qint64 max_bytes) {
    return QStringLiteral("the file would be %1").arg(plain_file_too_large_text(max_bytes));
}

tePlainFile open_plain_file(const QString& path, QFile& file, QString* why, qint64 max_bytes) {
    file.close();
    if (path.isEmpty()) return refuse_errno(ENOENT, why);
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    // Looked at first, so nothing that is no plain file is ever opened: opening some devices does
    // something of itself.
    if (::stat(native.constData(), &info) != 0) return refuse_errno(errno, why);
    if (!S_ISREG(info.st_mode)) return refuse(tePlainFile::not_plain, QString::fromLatin1(NOT_PLAIN), why);
    // O_NONBLOCK: should a FIFO have taken the name since, the open returns at once instead of waiting
    // for a writer; the check below then finds it out.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return refuse_errno(errno, why);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse(tePlainFile::not_plain, QString::fromLatin1(NOT_PLAIN), why);
    }
    // Judged on what was opened: nothing of a larger file is read.
    if (max_bytes >= 0 && info.st_size > max_bytes) {
        ::close(fd);
        return refuse(tePlainFile::too_large, plain_file_too_large_text(max_bytes), why);
    }
    // Reads of a plain file never block; the flag only goes so the descriptor is an ordinary one.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(tePlainFile::failed, file.errorString(), why);
    }
    return tePlainFile::opened;
}

tePlainFile read_plain_file(const QString& path, qint64 max_bytes, QByteArray* bytes, QString* why) {
    bytes->clear();
    QFile file;
    const tePlainFile opened = open_plain_file(path, file, why, max_bytes);
    if (opened != tePlainFile::opened) return opened;
    const bool bounded = max_bytes >= 0;
    // One byte more than the file held when it was looked at shows one that has grown since; a grown file is
    // read on only as far as one byte past the bound.
    QByteArray read = file.read(file.size() + 1);
    while (file.error() == QFileDevice::NoError && (!bounded || read.size() <= max_bytes)) {
        const QByteArray more = file.read(bounded ? max_bytes + 1 - read.size() : UNBOUNDED_READ_PIECE);
        if (more.isEmpty()) break;
        read += more;
    }
    if (file.error() != QFileDevice::NoError)
        return refuse(tePlainFile::read_failed, file.errorString(), why);
    if (bounded && read.size() > max_bytes)
        return refuse(tePlainFile::too_large, plain_file_too_large_text(max_bytes), why);
    *bytes = std::move(read);
    return tePlainFile::opened;
}
