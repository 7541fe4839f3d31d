// How a skin writes numbers, switches, alignments and texts in its attributes, read without the
// document: number expressions get their named offsets through a small look-up interface.
#pragma once

#include <cstdint>

#include "core/base/tc_string.h"

// The named offsets a number expression may use.
class tcSkinOffsetLookup {
  public:
    virtual ~tcSkinOffsetLookup() = default;
    // The value of an offset of exactly that name, without complaint when there is none.
    virtual bool find_offset(const tcString& name, int* value) const = 0;
    // The value of a named term inside an expression; an unknown name is reported and counts 0.
    virtual int offset_term(const tcString& name) = 0;
};

// A number: the name of an offset, or an expression read left to right with a running sum: digit
// runs, offset names, "+" and "-" setting the sign of what follows, any other character separating
// terms ("12.5" is 17, "W-10" is W minus 10). Terms and sum are kept in 64 bits; the result holds
// at the ends of the 32-bit range.
int evaluate_skin_number(const char* text, tcSkinOffsetLookup& offsets);

// Plain integer: optional blanks and sign, decimal digits; stops at the first other character;
// nothing readable is 0; held at the ends of the 32-bit range.
int skin_integer(const char* text);
// Switch: "0" is off, any other text on.
bool skin_switch(const char* text);
// Non-zero integer: a plain integer other than 0.
bool skin_nonzero(const char* text);
// Two letters, vertical then horizontal: "b" bottom, "c" centre, else top; "c" centre, "r" right,
// else left; as the toolkit's alignment flags.
int skin_alignment(const char* text);
// Text of an attribute as the program keeps text (single bytes); the reader hands over UTF-8.
tcString skin_text(const char* text);
