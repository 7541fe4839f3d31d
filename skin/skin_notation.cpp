/*
 * Reads the notations a skin uses in its attributes. Null counts as empty text throughout: a
 * number is then 0, a switch on and an alignment top left. Integers too large for 32 bits are held
 * at the nearest end and do not wrap.
 */
#include "skin/skin_notation.h"

#include <QString>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace {

// The limits keep each step inside 64 bits: a held term times 10 plus a digit is about 1.1e13, and
// a held sum plus one term stays below 2^63.
constexpr int64_t kTermLimit = int64_t{1} << 40;  // far beyond 32 bits, far inside 64
constexpr int64_t kSumLimit = int64_t{1} << 60;

int64_t held(int64_t v, int64_t limit) { return std::clamp(v, -limit, limit); }

int to_int32(int64_t v) {
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool ends_name(char c) { return c == '\0' || c == ' ' || c == '\t' || c == '+' || c == '-'; }

}  // namespace

int evaluate_skin_number(const char* text, tcSkinOffsetLookup& offsets) {
    const char* p = text ? text : "";
    int whole = 0;
    // The whole text is tried as a name first, so an offset called A-B is found before the loop
    // would split it at the minus.
    if (*p && offsets.find_offset(tcString(p), &whole)) return whole;
    int64_t sum = 0;
    int64_t pending = 0;
    int sign = 1;
    auto add_pending = [&] {
        sum = held(sum + sign * pending, kSumLimit);
        pending = 0;
    };
    while (*p) {
        const char c = *p;
        if (is_digit(c)) {
            pending = held(pending * 10 + (c - '0'), kTermLimit);
            ++p;
        } else if (is_letter(c)) {
            // A digit run standing right before the name is dropped: 10A counts as A.
            const char* start = p;
            while (!ends_name(*p)) ++p;
            // Only a blank, a tab, a sign or the end closes a name, so W2.5 is looked up as one
            // name.
            tcString name;
            name.assign_n(start, static_cast<int>(p - start));
            pending = offsets.offset_term(name);
        } else {
            // The term is added under the old sign before a new one is set. A sign lasts until the
            // next one: "10-5 3" is 10 - 5 - 3 = 2.
            add_pending();
            if (c == '+') sign = 1;
            if (c == '-') sign = -1;
            ++p;
        }
    }
    add_pending();
    return to_int32(sum);
}

int skin_integer(const char* text) {
    if (!text) return 0;
    errno = 0;
    // strtoll itself stops at the 64-bit limits, so longer digit runs also end at the 32-bit ones.
    const long long v = std::strtoll(text, nullptr, 10);
    return to_int32(v);
}

// An exact comparison: "00" and " 0" are on here, though skin_nonzero reads both as 0.
bool skin_switch(const char* text) { return !(text && text[0] == '0' && text[1] == '\0'); }

bool skin_nonzero(const char* text) { return skin_integer(text) != 0; }

int skin_alignment(const char* text) {
    const char* t = text ? text : "";
    const char v = t[0];
    // The second letter is read only if there is a first, so empty text is not read past its end.
    // "br" gives 0x40 | 0x02 = 0x42.
    const char h = v ? t[1] : '\0';
    const int vertical = v == 'b' ? 0x40 : (v == 'c' ? 0x80 : 0x20);
    const int horizontal = h == 'c' ? 0x04 : (h == 'r' ? 0x02 : 0x01);
    return vertical | horizontal;
}

tcString skin_text(const char* text) {
    const QByteArray latin1 = QString::fromUtf8(text ? text : "").toLatin1();
    return tcString(latin1.constData());
}
