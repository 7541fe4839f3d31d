/*
 * Computes CRC-32 one byte at a time from a table of 256 entries. A running value goes from
 * crc32_start through any number of updates to crc32_final, so data fed in pieces gives the same
 * result as one crc32_buffer call.
 */
#include "core/base/crc32.h"

#include <array>

namespace {
constexpr std::array<uint32_t, 256> make_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kTable = make_table();
}  // namespace

void crc32_init_table() {}

uint32_t crc32_start() { return 0xFFFFFFFFu; }

uint32_t crc32_update_byte(uint32_t crc, uint8_t byte) { return (crc >> 8) ^ kTable[(crc ^ byte) & 0xFF]; }

uint32_t crc32_update(uint32_t crc, const void* bytes, size_t length) {
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < length; ++i) crc = crc32_update_byte(crc, p[i]);
    return crc;
}

uint32_t crc32_update_int(uint32_t crc, uint32_t value) {
    for (int i = 0; i < 4; ++i) crc = crc32_update_byte(crc, static_cast<uint8_t>(value >> (8 * i)));
    return crc;
}

// Inverts the running value; with no bytes fed in, 0xFFFFFFFF becomes 0.
uint32_t crc32_final(uint32_t crc) { return ~crc; }

uint32_t crc32_buffer(const void* bytes, size_t length) {
    return crc32_final(crc32_update(crc32_start(), bytes, length));
}

// The mask keeps the index inside the table: 256 gives entry 0, -1 gives entry 255.
uint32_t crc32_table_entry(int index) { return kTable[static_cast<size_t>(index) & 0xFF]; }
