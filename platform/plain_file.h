// Opening a file from outside for reading only when it is a plain file of a size the reader takes, checked
// on the opened descriptor itself, so a FIFO, a device or a file swapped in between check and open never
// blocks or floods the reader.
#pragma once

#include <QFile>
#include <QString>

// Opens path for reading into file (closed first). Without blocking: a FIFO opened for reading would
// otherwise wait for a writer. Links are followed; what they lead to must be a plain file. max_bytes below 0
// takes any size. false, with *why (when given) saying why, when the file is missing, no plain file, larger
// than max_bytes or cannot be opened; file is then closed.
bool open_plain_file(QFile& file, const QString& path, qint64 max_bytes = -1, QString* why = nullptr);

// The reason open_plain_file gives for a file larger than max_bytes.
QString plain_file_too_large_text(qint64 max_bytes);
