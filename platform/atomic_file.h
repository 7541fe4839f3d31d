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

// Copies the plain file from into to the same way, in fixed-size pieces, replacing an older file at to
// (a symbolic link there is removed, never written through). A new file gets new_file_permissions.
// With max_bytes of 0 or more, a file larger than that (when opened, or grown while it is copied) is not
// copied: nothing is written. false, with *error (when given) saying why, when from is no plain file, is too
// large, cannot be read whole, or to cannot be written.
bool copy_file_atomically(const QString& from, const QString& to, QString* error = nullptr,
                          QFileDevice::Permissions new_file_permissions = QFileDevice::ReadOwner |
                                                                          QFileDevice::WriteOwner,
                          qint64 max_bytes = -1);
