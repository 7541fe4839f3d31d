// CRC-32 of IEEE 802.3 (reflected, table-driven), used for preset checksums and password hashes.
#pragma once

#include <cstddef>
#include <cstdint>

// The table is built at compile time; kept so start-up reads as it always has.
void crc32_init_table();
uint32_t crc32_start();
uint32_t crc32_update(uint32_t crc, const void* bytes, size_t length);
uint32_t crc32_update_byte(uint32_t crc, uint8_t byte);
uint32_t crc32_update_int(uint32_t crc, uint32_t value);  // least significant byte first
uint32_t crc32_final(uint32_t crc);
uint32_t crc32_buffer(const void* bytes, size_t length);
uint32_t crc32_table_entry(int index);
