// The constant dictionaries of the processor's 457 preset parameters and 16 device-wide settings.
#pragma once

#include <cstdint>

// Value types of a dictionary row.
constexpr uint8_t PARAM_TYPE_FLOAT = 1;
constexpr uint8_t PARAM_TYPE_INT = 2;
constexpr uint8_t PARAM_TYPE_BOOL = 3;
constexpr uint8_t PARAM_TYPE_NONE = 255;  // answer for an id not in the dictionary

constexpr uint16_t PARAM_END_ID = 0xFFFF;
constexpr int PARAM_DICT_COUNT = 457;
constexpr int GLOBAL_DICT_COUNT = 16;

// One preset parameter. Fields the row's type does not use are zero.
struct PARAM_DESC {
    uint16_t id;
    uint8_t type;
    const char* name;
    uint8_t bool_default;
    uint32_t int_default;
    uint32_t int_min;
    uint32_t int_max;
    float float_default;
    float float_min;
    float float_max;
    uint8_t follow_io;  // belongs to the input/output group a preset may leave untouched
    uint8_t secret;     // hidden from ordinary views and reports
};

// One device-wide setting: the first ten fields of PARAM_DESC, no flags.
struct GLOBAL_DESC {
    uint16_t id;
    uint8_t type;
    const char* name;
    uint8_t bool_default;
    uint32_t int_default;
    uint32_t int_min;
    uint32_t int_max;
    float float_default;
    float float_min;
    float float_max;
};

// Both tables end with a row whose id is PARAM_END_ID. The row order is significant: every walk
// over all parameters (checksums, files, messages, reports, copies) follows it, not id order.
extern const PARAM_DESC PARAM_DICT[PARAM_DICT_COUNT + 1];
extern const GLOBAL_DESC GLOBAL_DICT[GLOBAL_DICT_COUNT + 1];

// Walk: for (id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)).
uint16_t param_first_id();
// The id of the row after this id's row; PARAM_END_ID after the last row and for an unknown id.
uint16_t param_next_id(uint16_t id);
int param_count();
// The row of an id, or nullptr.
const PARAM_DESC* param_row(uint16_t id);
// The row's position in table order (0 to 456), or -1 for an unknown id. Owners that keep one
// slot per parameter index their arrays with it.
int param_index(uint16_t id);
// The row's type; PARAM_TYPE_NONE for an unknown id.
uint8_t param_id_type(uint16_t id);
uint8_t param_follow_io(uint16_t id);
uint8_t param_secret(uint16_t id);
// False only when flags has bit 1 (value 2) set and the row is a Follow I/O row.
bool param_copy_filter(uint16_t id, uint32_t flags);

uint16_t globals_first_id();
uint16_t globals_next_id(uint16_t id);
int globals_count();
const GLOBAL_DESC* globals_row(uint16_t id);
// Position in GLOBAL_DICT (0 to 15), or -1.
int globals_index(uint16_t id);
uint8_t globals_id_type(uint16_t id);
