#include "core/base/password_checksum.h"

#include <QByteArray>

#include "core/base/crc32.h"

bool password_checksum(const QString& text, uint32_t& checksum) {
    for (const QChar c : text)
        if (c.unicode() > 0xFF) return false;
    QByteArray bytes = text.toLatin1();
    checksum = crc32_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
    // The byte copy of the password does not outlive the call.
    bytes.fill('\0');
    return true;
}
