// Windows-style profile files ("[section]" headers and "key=value" lines), read and written
// at each call, behaving like the Windows profile-file calls they stand in for.
#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>

// Section and key names match without regard to ASCII case; blanks around names and values
// and a trailing CR are ignored; a value written between matching quotes reads without them.
// Only the first section of a given name is used.

// The profile files we keep hold a few keys; a larger file, or one that is no plain file, reads as one
// that cannot be read: its keys give their defaults, and it is never written over.
constexpr qint64 PROFILE_MAX_FILE_BYTES = 1024 * 1024;

// Copies the key's value (or, when the file, section or key is missing, default_text with its
// trailing blanks removed) into buffer, at most size - 1 bytes and a terminator. Returns the
// number of bytes copied, terminator not counted.
int profile_read_string(const char* section, const char* key, const char* default_text, char* buffer,
                        int size, const QString& path);

// The key's value as a 32-bit integer: leading blanks, an optional sign, then decimal digits
// (or hexadecimal after "0x"), larger numbers wrapping around; 0 when no digits follow.
// default_value when the key is missing or its value empty.
int32_t profile_read_int(const char* section, const char* key, int32_t default_value, const QString& path);

// Sets key=value in section, creating the file (owner read and write only), the section or
// the key as needed; every other line of the file stays as it was. A name or value that the
// file could not hold (a line break, a key with "=" or starting with "[", an empty name) is
// refused, and so is a change after which the file would be larger than PROFILE_MAX_FILE_BYTES. The file is
// replaced atomically. false (with *error) when nothing was written.
bool profile_write_string(const char* section, const char* key, const char* value, const QString& path,
                          QString* error = nullptr);
