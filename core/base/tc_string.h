// The program's own single-byte string and the growable array of them.
#pragma once

#include <cstdarg>
#include <cstdint>

// split names this type as its result before the class is defined; the class itself indexes
// tcString objects and so has to come after it.
class tcStringArray;

// Owns its buffer, which is never shared: copies duplicate the bytes. The text ends at its first
// NUL, so it cannot hold binary data with zero bytes.
class tcString {
  public:
    tcString();
    tcString(const char* s);  // NOLINT: built from byte strings everywhere
    tcString(const tcString& other);
    tcString(tcString&& other) noexcept;
    ~tcString();

    tcString& operator=(const char* s);
    tcString& operator=(const tcString& other);
    tcString& operator=(tcString&& other) noexcept;

    void assign(const char* s);
    // Takes at most n bytes of s, stopping early at a NUL (fixed-size name fields).
    void assign_n(const char* s, int n);

    tcString& operator+=(const char* s);
    tcString& operator+=(const tcString& other);

    bool operator==(const char* s) const;
    bool operator!=(const char* s) const { return !(*this == s); }
    bool operator==(const tcString& other) const;
    bool operator!=(const tcString& other) const { return !(*this == other); }

    tcString vformat(const char* fmt, va_list args);
    // Changes this string as well as returning the result. The attribute counts the hidden this as
    // argument 1, which makes fmt number 2.
    tcString format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    tcString format_mac(const uint8_t mac[6]);

    tcStringArray split(const tcString& separator, bool keep_empty) const;

    // The pointer is good only until the string is changed, moved from or destroyed, as each may
    // replace or free the buffer.
    const char* text() const { return m_text; }
    const char* c_str() const { return m_text; }
    int length() const { return m_length; }
    int capacity() const { return m_capacity; }
    int sum() const { return m_sum; }
    bool empty() const { return m_length == 0; }

  private:
    tcString(const char* s, int n);
    void append_bytes(const char* s, int n);
    void recompute();

    char* m_text;
    int32_t m_length;
    // Usable bytes without the terminator; the buffer is one byte larger.
    int32_t m_capacity;
    int32_t m_sum;
};

// Owns its strings in one block, which is null while the array is empty.
class tcStringArray {
  public:
    tcStringArray() = default;
    tcStringArray(const tcStringArray& other);
    tcStringArray(tcStringArray&& other) noexcept;
    tcStringArray& operator=(const tcStringArray& other);
    tcStringArray& operator=(tcStringArray&& other) noexcept;
    ~tcStringArray() { clear(); }

    void resize(int n);
    void append(const tcString& s);
    void clear();

    int count() const { return m_count; }
    int capacity() const { return m_capacity; }
    // Does no range check: i must be from 0 to count() - 1. A reference from here does not survive
    // an append that reallocates.
    tcString& operator[](int i) { return m_items[i]; }
    const tcString& operator[](int i) const { return m_items[i]; }

  private:
    tcString* m_items = nullptr;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
};
