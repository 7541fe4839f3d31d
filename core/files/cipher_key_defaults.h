// The built-in RC4 keys of the program's enciphered files; the defaults of the key settings.
#pragma once

#include <cstddef>
#include <cstdint>

// Every preset file ever written and every settings-map file shipped is enciphered with these,
// so they stay the defaults even where a configuration chooses other keys.
constexpr uint8_t CIPHER_DEFAULT_PRESET_FILE_KEY[] = {0x5e, 0x0a, 0x77, 0xc3, 0x12, 0x9f, 0x48};
constexpr uint8_t CIPHER_DEFAULT_SG_MAP_KEY[] = {0x1f, 0x60, 0xd3, 0x27, 0xe8, 0x05, 0xc4};
constexpr size_t CIPHER_KEY_MAX_LENGTH = 256;  // what RC4 accepts
