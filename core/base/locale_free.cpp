/*
 * Formats and parses numbers without regard to the locale the process has set. Formatting switches
 * the calling thread to one shared "C" locale for the length of the call, strtod_l takes that
 * locale as an argument, and the integer parser compares characters itself and needs none.
 */
#include "core/base/locale_free.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

// newlocale, uselocale and strtod_l are POSIX 2008 / glibc.
#include <locale.h>

namespace {
locale_t c_locale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Switches this thread to the "C" locale for its lifetime; other threads are not affected.
class tcCLocaleScope {
  public:
    tcCLocaleScope() : m_old(uselocale(c_locale())) {}
    ~tcCLocaleScope() { uselocale(m_old); }
    tcCLocaleScope(const tcCLocaleScope&) = delete;
    tcCLocaleScope& operator=(const tcCLocaleScope&) = delete;

  private:
    locale_t m_old;
};
}  // namespace

std::string c_locale_format(const char* format, ...) {
    if (!format) return std::string();
    tcCLocaleScope scope;
    std::vector<char> buffer(64);
    while (true) {
        // vsnprintf uses up the argument list, so each pass starts it afresh.
        va_list args;
        va_start(args, format);
        const int n = vsnprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (n < 0) return std::string();
        // n leaves out the terminating zero, so n equal to the buffer size means a cut text: 64
        // characters do not fit the first 64 bytes, and the next pass gets 65.
        if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(static_cast<size_t>(n) + 1);
    }
}

double c_locale_strtod(const char* text, char** end) {
    if (!text) {
        if (end) *end = nullptr;
        return 0.0;
    }
    return strtod_l(text, end, c_locale());
}

int32_t parse_int32_wrapped(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    uint32_t value = 0;  // unsigned arithmetic wraps where a signed one would overflow
    for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<uint32_t>(*p - '0');
    // Negated while still unsigned: "-1" gives 0u - 1 = 0xFFFFFFFF, which reads as -1.
    return static_cast<int32_t>(negative ? 0u - value : value);
}
