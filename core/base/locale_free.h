// Number text for files and the wire, written and read the same whatever the user's locale.
#pragma once

#include <cstdint>
#include <string>

// printf formatting in the "C" locale: a point before the decimals, no grouping.
std::string c_locale_format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// strtod in the "C" locale: leading part of the text, 0 when there is none; *end (when given)
// points just past the number, or at text when there was none.
double c_locale_strtod(const char* text, char** end = nullptr);

// Leading blanks, an optional sign and decimal digits as a 32-bit number; 0 when there are no
// digits. Larger numbers wrap around, so "4294967295" reads as 0xFFFFFFFF and checksums
// written either signed or unsigned come back with the same 32 bits.
int32_t parse_int32_wrapped(const char* text);
