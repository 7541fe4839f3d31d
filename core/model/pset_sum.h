// The preset summary record: name, use and lock state, the three value checksums with
// their counts, the settings-map version, and the fields carried unread for the processor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/base/tc_string.h"

class QString;

// Length of every fixed name field of a preset; a name of exactly this length has no terminator.
constexpr int PSET_NAME_SIZE = 40;
constexpr int PSET_BLOCK_SIZE = 40;

// Map versions with a meaning of their own; 1 to 4095 name the settings map that tweaked a factory preset.
constexpr uint16_t PSET_MAPVER_LEGACY = 0;
constexpr uint16_t PSET_MAPVER_LAST_MAP = 4095;
constexpr uint16_t PSET_MAPVER_GUI_PRO = 0xFFFE;
constexpr uint16_t PSET_MAPVER_FACTORY = 0xFFFF;

// Lock byte values.
constexpr uint8_t PSET_UNLOCKED = 0;
constexpr uint8_t PSET_LOCKED = 1;
constexpr uint8_t PSET_FACTORY_LOCKED = 2;
constexpr uint8_t PSET_HIDDEN = 3;

struct PSET_SUM {
    char name[PSET_NAME_SIZE];  // zero-padded, not always terminated
    uint8_t used;
    uint8_t lock;
    uint32_t crc_other;
    uint32_t crc_follow_io;
    uint32_t crc_secret;
    uint32_t opaque_a;
    uint16_t count_other;
    uint16_t count_follow_io;
    uint16_t count_secret;
    uint16_t opaque_b;
    uint32_t opaque_c;
    uint32_t opaque_d;
    uint8_t block_a[PSET_BLOCK_SIZE];
    uint8_t block_b[PSET_BLOCK_SIZE];
    uint16_t map_version;

    // Every byte zero, then a used, unlocked factory preset.
    void init();
    // Takes everything but opaque_c, opaque_d and the two blocks, which stay as they were:
    // those belong to where the record is kept, not to the preset it describes.
    void copy_from(const PSET_SUM& other);
    // Compares what copy_from carries; the name by pset_name_differs.
    bool equals(const PSET_SUM& other) const;
    tcString name_text() const;
};

// The name up to its first zero byte, at most PSET_NAME_SIZE characters.
tcString pset_name_text(const char* field);
// Zeroes the field, then copies in at most PSET_NAME_SIZE characters of text (null: an empty name).
void pset_set_name(char* field, const char* text);
void pset_set_name_str(char* field, const tcString& text);
void pset_set_name_q(char* field, const QString& text);  // the text as Latin-1
void pset_name_copy(char* dest, const char* source);
// 0 when the names match up to a zero byte common to both or over all PSET_NAME_SIZE bytes, else -1.
// The second argument may be a terminated text shorter than a field: nothing past its terminator is read.
int pset_name_differs(const char* a, const char* b);
tcString pset_mapver_text(uint16_t map_version);
