// IPv4 addresses as the dialogs' masked address edits give them ("192.168.001.005", with blanks where the
// mask was not filled) and as the link and the processor take them.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

using tsIpv4Octets = std::array<uint8_t, 4>;  // first octet first

// Reads four decimal numbers 0 to 255 separated by dots, each of one to three digits; blanks and tabs are
// ignored and leading zeros are decimal, never octal. false, octets untouched, for anything else.
bool ipv4_octets_from_text(const QString& text, tsIpv4Octets& octets);

// "a.b.c.d" without leading zeros.
QString ipv4_text(const tsIpv4Octets& octets);

// The text in the strict form the link accepts, or an empty text when it is no IPv4 address.
QString normalised_ipv4_text(const QString& text);
