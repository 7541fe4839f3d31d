// RC4 stream cipher; one state carries the keystream across calls.
#pragma once

#include <cstddef>
#include <cstdint>

struct tsRc4State {
    uint8_t s[256];
    uint8_t i;
    uint8_t j;
};

// Returns 0, or -1 (state untouched) for a key outside 1 to 256 bytes.
int rc4_init(tsRc4State* state, const void* key, size_t key_length);
void rc4_crypt(tsRc4State* state, void* bytes, size_t length);
