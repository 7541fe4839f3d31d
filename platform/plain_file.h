// Opening a file that comes from outside for reading: only a plain file is opened, and what the name is
// gets found out without blocking, so a FIFO (which waits for a writer), a device or a folder of that name
// never stalls or feeds a reader. Every reader of outside files opens them through here.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

enum class tePlainFile {
    opened,       // a plain file, open for reading; its size is the file's size()
    missing,      // nothing of that name (or a symbolic link leading nowhere)
    not_plain,    // a folder, FIFO, socket or device: never opened
    too_large,    // a plain file larger than the reader takes: nothing was read
    failed,       // a plain file that could not be opened (permissions)
    read_failed,  // a plain file opened whose read failed (an I/O error)
};

// Opens path for reading into file when it names a plain file (symbolic links followed). The name is
// looked at before the open, and what was opened is looked at again (the open itself never blocks), so a
// FIFO put in the file's place in between is not waited on either. With max_bytes of 0 or more, a file
// larger than that when opened is too_large and stays closed. file is closed first; on success it reads
// from its first byte. why (when given) receives a short reason for anything but opened.
tePlainFile open_plain_file(const QString& path, QFile& file, QString* why = nullptr, qint64 max_bytes = -1);

// The whole of a plain file of at most max_bytes. A larger file is too_large before a byte is read; one
// that grows past max_bytes while it is read is too_large as well, and bytes is then left empty. A negative
// max_bytes is no bound, as for open_plain_file.
tePlainFile read_plain_file(const QString& path, qint64 max_bytes, QByteArray* bytes, QString* why = nullptr);

// The reason given for a file larger than max_bytes.
QString plain_file_too_large_text(qint64 max_bytes);
// The reason a writer gives for a change it refuses because the file would then be larger than max_bytes.
QString plain_file_would_pass_text(qint64 max_bytes);
