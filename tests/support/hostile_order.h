// Folder order files of many small lines, made the same way for the order file's tests, its benchmark and
// the fuzz replays: one short line repeated with LF or CR LF ends, and many distinct preset file names.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace hostile_order {

// The line, each time followed by the end, as often as fits in bytes.
inline QByteArray repeated_lines(const QByteArray& line, const QByteArray& end, qint64 bytes) {
    const qint64 unit = line.size() + end.size();
    return (line + end).repeated(static_cast<qsizetype>(bytes / unit));
}

// The n-th of many distinct plain preset file names: n in decimal, with the preset suffix.
inline QString distinct_name(int n) { return QString::number(n) + QStringLiteral(".kr770x"); }

// The first count distinct names, one a line, each followed by CR LF as the program writes them.
inline QByteArray distinct_names(int count) {
    QByteArray out;
    for (int n = 0; n < count; ++n) out += distinct_name(n).toLatin1() + "\r\n";
    return out;
}

// How many of the distinct names fit, with their line ends, in bytes.
inline int distinct_names_within(qint64 bytes) {
    int count = 0;
    for (qint64 used = 0;; ++count) {
        used += distinct_name(count).size() + 2;
        if (used > bytes) return count;
    }
}

}  // namespace hostile_order
