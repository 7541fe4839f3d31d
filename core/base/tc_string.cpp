/*
 * Implements a string that owns a NUL-terminated buffer, and an array that owns a block of such
 * strings. Text enters a string through assign_n or append_bytes, which grow the buffer when
 * needed, write the terminator and then call recompute to bring length and sum in line with the
 * bytes. Formatting and splitting are built on assign_n. The array grows by moving its strings
 * into a larger block.
 */
#include "core/base/tc_string.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {
constexpr int kMinCapacity = 32;
constexpr int kSpare = 32;

// Adds 32 spare bytes so that a run of short appends does not reallocate each time: 30 bytes plus
// 10 need 40, which gives a capacity of 72.
int grown_capacity(int needed) { return (needed > kMinCapacity ? needed : kMinCapacity) + kSpare; }
}  // namespace

tcString::tcString()
    : m_text(new char[kMinCapacity + 1]()), m_length(0), m_capacity(kMinCapacity), m_sum(0) {}

tcString::tcString(const char* s) : tcString(s, s ? static_cast<int>(strlen(s)) : 0) {}

tcString::tcString(const tcString& other) : tcString(other.m_text, other.m_length) {}

// Starts at exactly the larger of n and 32 bytes: copies do not carry spare room.
tcString::tcString(const char* s, int n)
    : m_text(nullptr), m_length(0), m_capacity(n > kMinCapacity ? n : kMinCapacity), m_sum(0) {
    // One byte beyond the capacity holds the terminator; the zero fill makes the text valid before
    // assign_n runs.
    m_text = new char[m_capacity + 1]();
    assign_n(s, n);
}

tcString::tcString(tcString&& other) noexcept
    : m_text(other.m_text), m_length(other.m_length), m_capacity(other.m_capacity), m_sum(other.m_sum) {
    // The source gets a new empty buffer because the other methods read m_text without a null
    // check, so a moved-from string stays usable.
    other.m_text = new char[kMinCapacity + 1]();
    other.m_length = 0;
    other.m_capacity = kMinCapacity;
    other.m_sum = 0;
}

tcString::~tcString() { delete[] m_text; }

tcString& tcString::operator=(const char* s) {
    assign(s);
    return *this;
}

tcString& tcString::operator=(const tcString& other) {
    if (this != &other) assign(other.m_text);
    return *this;
}

// Swaps instead of freeing: the old text goes to other and is released when other is destroyed or
// reassigned.
tcString& tcString::operator=(tcString&& other) noexcept {
    if (this != &other) {
        std::swap(m_text, other.m_text);
        std::swap(m_length, other.m_length);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_sum, other.m_sum);
    }
    return *this;
}

void tcString::assign(const char* s) { assign_n(s, s ? static_cast<int>(strlen(s)) : 0); }

void tcString::assign_n(const char* s, int n) {
    // Null text or a count of zero or less becomes an empty string. The count is an upper limit,
    // so n = 8 over "abc" and a NUL takes 3 bytes.
    n = (s && n > 0) ? static_cast<int>(strnlen(s, static_cast<size_t>(n))) : 0;
    if (n > m_capacity) {
        // The new buffer is filled before the old one is freed, so s may point into it.
        int capacity = grown_capacity(n);
        char* fresh = new char[capacity + 1]();
        memcpy(fresh, s, n);
        delete[] m_text;
        m_text = fresh;
        m_capacity = capacity;
    } else if (n > 0) {
        // memmove because s may be a part of this same buffer, as when a string is assigned its
        // own tail.
        memmove(m_text, s, n);
    }
    m_text[n] = 0;
    m_text[m_capacity] = 0;
    recompute();
}

void tcString::append_bytes(const char* s, int n) {
    if (n <= 0) return;
    int needed = m_length + n;
    if (needed > m_capacity) {
        int capacity = grown_capacity(needed);
        char* fresh = new char[capacity + 1]();
        memcpy(fresh, m_text, m_length);
        memcpy(fresh + m_length, s, n);  // s may lie in the old buffer, still alive here
        delete[] m_text;
        m_text = fresh;
        m_capacity = capacity;
    } else {
        memmove(m_text + m_length, s, n);
    }
    // Needed even when a string is appended to itself, since the copy then overwrites the old
    // terminator.
    m_text[needed] = 0;
    m_text[m_capacity] = 0;
    recompute();
}

tcString& tcString::operator+=(const char* s) {
    if (s) append_bytes(s, static_cast<int>(strlen(s)));
    return *this;
}

tcString& tcString::operator+=(const tcString& other) {
    append_bytes(other.m_text, other.m_length);
    return *this;
}

// Must follow every change to the bytes, because operator== trusts both results. Bytes count as
// signed: 'A' followed by 0xE9 gives 65 - 23 = 42.
void tcString::recompute() {
    // Summed unsigned so a long text wraps instead of overflowing a signed number.
    uint32_t sum = 0;
    int n = 0;
    for (; m_text[n]; ++n)
        sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(m_text[n])));
    m_length = n;
    m_sum = static_cast<int32_t>(sum);
}

bool tcString::operator==(const char* s) const { return strcmp(m_text, s ? s : "") == 0; }

bool tcString::operator==(const tcString& other) const {
    // Different lengths or sums settle it without reading the text. Equal ones do not prove
    // equality: "ab" and "ba" both sum to 195, so the bytes are still compared.
    if (m_length != other.m_length || m_sum != other.m_sum) return false;
    return memcmp(m_text, other.m_text, m_length) == 0;
}

// Replaces this string's text and returns a copy of it. The text is cleared before the arguments
// are read, so they must not point into this string. If no attempt succeeds, the string stays
// empty.
tcString tcString::vformat(const char* fmt, va_list args) {
    assign("");
    if (!fmt || !*fmt) return *this;
    for (size_t size = 256; size <= (size_t(1) << 30); size *= 2) {
        char* scratch = static_cast<char*>(calloc(size + 1, 1));
        if (!scratch) break;
        va_list copy;
        // vsnprintf uses up the list it is given, and a retry needs the arguments from the start.
        va_copy(copy, args);
        int n = vsnprintf(scratch, size, fmt, copy);
        va_end(copy);
        if (n < 0) {  // an encoding error does not go away with a larger buffer
            free(scratch);
            break;
        }
        // n is the full length without the terminator, so it must be below size to have fitted. A
        // 300-byte result fails at 256 and succeeds at 512.
        if (static_cast<size_t>(n) < size) {
            assign_n(scratch, n);
            free(scratch);
            break;
        }
        free(scratch);
    }
    return *this;
}

tcString tcString::format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    tcString result = vformat(fmt, args);
    va_end(args);
    return result;
}

tcString tcString::format_mac(const uint8_t mac[6]) {
    return format("%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

// "a,,b" split at "," gives "a", "" and "b" with keep_empty, otherwise "a" and "b". An empty or
// absent separator gives the whole text as one piece, and an empty text gives no pieces even with
// keep_empty.
tcStringArray tcString::split(const tcString& separator, bool keep_empty) const {
    tcStringArray result;
    const char* first = separator.m_length > 0 ? strstr(m_text, separator.m_text) : nullptr;
    if (!first) {
        if (m_length > 0) result.append(*this);
        return result;
    }
    const char* start = m_text;
    const char* hit = first;
    tcString piece;
    while (true) {
        int n = static_cast<int>((hit ? hit : m_text + m_length) - start);
        if (n > 0 || keep_empty) {
            piece.assign_n(start, n);
            result.append(piece);
        }
        // A null hit means the piece just handled was the tail after the last separator.
        if (!hit) break;
        start = hit + separator.m_length;
        hit = strstr(start, separator.m_text);
    }
    return result;
}

tcStringArray::tcStringArray(const tcStringArray& other) { *this = other; }

tcStringArray::tcStringArray(tcStringArray&& other) noexcept
    : m_items(other.m_items), m_count(other.m_count), m_capacity(other.m_capacity) {
    other.m_items = nullptr;
    other.m_count = other.m_capacity = 0;
}

tcStringArray& tcStringArray::operator=(const tcStringArray& other) {
    if (this == &other) return *this;
    clear();
    if (other.m_count > 0) {
        resize(other.m_count);
        for (int i = 0; i < other.m_count; ++i) m_items[i] = other.m_items[i];
    }
    return *this;
}

tcStringArray& tcStringArray::operator=(tcStringArray&& other) noexcept {
    if (this != &other) {
        // Clearing first leaves null and zeros to swap over, so other ends up empty.
        clear();
        std::swap(m_items, other.m_items);
        std::swap(m_count, other.m_count);
        std::swap(m_capacity, other.m_capacity);
    }
    return *this;
}

// Only grows: a smaller count is ignored, and clear is the way to empty the array. Growth leaves
// 16 slots over, so the first append allocates 17 strings and the 17th append allocates 33.
void tcStringArray::resize(int n) {
    if (n < 1 || n < m_count) return;
    if (n >= m_capacity) {
        int capacity = n + 16;
        tcString* fresh = new tcString[capacity];
        for (int i = 0; i < m_count; ++i) fresh[i] = std::move(m_items[i]);
        delete[] m_items;
        m_items = fresh;
        m_capacity = capacity;
    }
    m_count = n;
}

void tcStringArray::append(const tcString& s) {
    // s may be one of our own elements, which a resize would move away: copy it first.
    tcString copy(s);
    resize(m_count + 1);
    // resize has already raised m_count, so the new slot is the last one.
    m_items[m_count - 1] = std::move(copy);
}

void tcStringArray::clear() {
    delete[] m_items;
    m_items = nullptr;
    m_count = 0;
    m_capacity = 0;
}
