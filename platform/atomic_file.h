// Whole-file writes that either replace the file completely or leave the old one untouched.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Writes bytes to path through a temporary file renamed over the old one, so a crash or a
// full disk never leaves a cut file. An existing file keeps its permissions; a file that did
// not exist yet gets new_file_permissions (owner read and write unless told otherwise).
// On failure the old file is unchanged, false is returned and *error (when given) says why.
bool write_file_atomically(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                           QFileDevice::Permissions new_file_permissions = QFileDevice::ReadOwner |
                                                                           QFileDevice::WriteOwner);
