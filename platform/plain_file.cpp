#include "platform/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

QString plain_file_too_large_text(qint64 max_bytes) {
    return QStringLiteral("larger than %1 bytes").arg(max_bytes);
}

bool open_plain_file(QFile& file, const QString& path, qint64 max_bytes, QString* why) {
    auto fail = [why](const QString& text) {
        if (why) *why = text;
        return false;
    };
    file.close();
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK lets a FIFO open at once instead of waiting for a writer; it changes nothing for plain
    // files. What was opened is looked at through the descriptor, so nothing can be swapped in after the
    // check.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return fail(error == ENOENT ? QStringLiteral("not found")
                                    : QString::fromLocal8Bit(std::strerror(error)));
    }
    struct stat st {};
    QString problem;
    if (::fstat(fd, &st) != 0)
        problem = QString::fromLocal8Bit(std::strerror(errno));
    else if (!S_ISREG(st.st_mode))
        problem = QStringLiteral("not a plain file");
    else if (max_bytes >= 0 && st.st_size > max_bytes)
        problem = plain_file_too_large_text(max_bytes);
    if (problem.isEmpty() && !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        problem = file.errorString();
    if (!problem.isEmpty()) {
        ::close(fd);
        return fail(problem);
    }
    return true;
}
