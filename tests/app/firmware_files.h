// Firmware image files as the Update action takes them: a header the program accepts, and a binary body.
#pragma once

#include <QByteArray>

namespace firmware_test {

inline const QByteArray GOOD_HEADER =
    "PELLMASTON KR770X UPGRADE\r\nAPVER: 2.8.0\r\nDSPVER: 1.4\r\nMCSVER: 3.1\r\nBUILD: Jun 1 "
    "2025\r\nENDHEADER\r\n";

// A header and a binary body, size bytes in all.
inline QByteArray firmware_file(int size, const QByteArray& header = GOOD_HEADER) {
    QByteArray bytes = header;
    for (int i = 0; bytes.size() < size; ++i) bytes.append(static_cast<char>((i * 13 + 5) & 0xFF));
    return bytes;
}

}  // namespace firmware_test
