/*
 * XORs a buffer in place with a keystream drawn from a 256-byte permutation, which rc4_init
 * shuffles by the key. The same call encrypts and decrypts, provided both states have the same key
 * and position.
 */
#include "core/base/rc4.h"

#include <utility>

int rc4_init(tsRc4State* state, const void* key, size_t key_length) {
    if (!state || !key || key_length < 1 || key_length > 256) return -1;
    const uint8_t* k = static_cast<const uint8_t*>(key);
    for (int n = 0; n < 256; ++n) state->s[n] = static_cast<uint8_t>(n);
    uint8_t j = 0;
    for (int n = 0; n < 256; ++n) {
        // A key shorter than 256 bytes repeats, and the cast wraps j so that it stays a valid
        // index into s.
        j = static_cast<uint8_t>(j + state->s[n] + k[n % key_length]);
        std::swap(state->s[n], state->s[j]);
    }
    state->i = 0;
    state->j = 0;
    return 0;
}

void rc4_crypt(tsRc4State* state, void* bytes, size_t length) {
    uint8_t* p = static_cast<uint8_t*>(bytes);
    uint8_t i = state->i, j = state->j;
    for (size_t n = 0; n < length; ++n) {
        i = static_cast<uint8_t>(i + 1);
        j = static_cast<uint8_t>(j + state->s[i]);
        std::swap(state->s[i], state->s[j]);
        p[n] ^= state->s[static_cast<uint8_t>(state->s[i] + state->s[j])];
    }
    state->i = i;
    state->j = j;
}
