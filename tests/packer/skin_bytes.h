// Builds skin file bytes for tests, field by field, without the code under test.
#pragma once

#include <QByteArray>
#include <QtEndian>
#include <cstdint>

namespace skin_bytes {

inline QByteArray header(const char* magic = "SKIN") {
    QByteArray out(magic, 4);
    out.append(QByteArray(12, '\0'));
    return out;
}

inline QByteArray u16(uint16_t v) {
    char b[2];
    qToLittleEndian<quint16>(v, b);
    return QByteArray(b, 2);
}

inline QByteArray u32(uint32_t v) {
    char b[4];
    qToLittleEndian<quint32>(v, b);
    return QByteArray(b, 4);
}

// One entry with its name field given whole (zero byte included or not) and any data size.
inline QByteArray raw_entry(const QByteArray& name_field, uint32_t data_size, const QByteArray& data) {
    return u16(0x4A47) + u16(static_cast<uint16_t>(name_field.size())) + u32(data_size) + name_field + data;
}

// A well-formed entry.
inline QByteArray entry(const QByteArray& name, const QByteArray& data) {
    return raw_entry(name + QByteArray(1, '\0'), static_cast<uint32_t>(data.size()), data);
}

}  // namespace skin_bytes
