// The checksum the program keeps and sends in place of a typed password.
#pragma once

#include <QString>
#include <cstdint>

// The processor knows a password by the CRC-32 of its text, one byte per character, and only Latin-1 text
// has one byte per character. For Latin-1 text (the empty text too): true, and its checksum in checksum. For
// text with any other character: false and checksum untouched, since a converted copy would stand for
// another text (a euro sign would become "?").
bool password_checksum(const QString& text, uint32_t& checksum);
