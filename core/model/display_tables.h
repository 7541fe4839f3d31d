// The display tables, grids and label lists through which parameters are stepped and shown.
#pragma once

#include <cstdint>

#include "core/model/map_type.h"
#include "core/model/param_dict.h"

constexpr uint32_t DB_TABLE_SIZE = 256;
constexpr uint32_t THRESHOLD_TABLE_SIZE = 256;
constexpr uint32_t TIME_TABLE_SIZE = 256;
constexpr uint32_t BANDWIDTH_TABLE_SIZE = 128;
constexpr uint32_t RATIO_TABLE_SIZE = 256;
constexpr uint32_t FREQUENCY_TABLE_SIZE = 256;
constexpr uint32_t BS412_TABLE_SIZE = 16;
constexpr uint32_t TEST_TONE_TABLE_SIZE = 21;

// Ascending by value. The threshold and ratio tables end in filler entries (100.0, "????????")
// that lie above every range using them.
extern const DISPLAY_ENTRY DB_TABLE[DB_TABLE_SIZE];                // -80 to +57.5 dB
extern const DISPLAY_ENTRY THRESHOLD_TABLE[THRESHOLD_TABLE_SIZE];  // -80 to 0 FS
extern const DISPLAY_ENTRY TIME_TABLE[TIME_TABLE_SIZE];            // 0 to 7000 ms
extern const DISPLAY_ENTRY BANDWIDTH_TABLE[BANDWIDTH_TABLE_SIZE];  // 0.10 to 4.50 octaves
extern const DISPLAY_ENTRY RATIO_TABLE[RATIO_TABLE_SIZE];          // 1.00 to 20.0
extern const DISPLAY_ENTRY FREQUENCY_TABLE[FREQUENCY_TABLE_SIZE];  // 16 Hz to 23972.9 Hz
extern const DISPLAY_ENTRY BS412_TABLE[BS412_TABLE_SIZE];          // -2 to 9.5 ("OFF")
// Value-label table of the device-wide FM test-tone frequency (0x2004): the value indexes it.
extern const DISPLAY_ENTRY TEST_TONE_TABLE[TEST_TONE_TABLE_SIZE];

// Label pairs of the bools.
extern const char* const BOOL_LABELS_OUT_IN[2];  // "Out", "In"
extern const char* const BOOL_LABELS_OFF_ON[2];  // "Off", "On"

// Label lists of the device-wide input source (0x3000) and digital source (0x3001).
constexpr uint32_t INP_SOURCE_LABEL_COUNT = 3;
constexpr uint32_t DIG_SOURCE_LABEL_COUNT = 2;
extern const char* const INP_SOURCE_LABELS[INP_SOURCE_LABEL_COUNT];  // "Analog", "Digital", "AES"
extern const char* const DIG_SOURCE_LABELS[DIG_SOURCE_LABEL_COUNT];  // "AES", "Tallrove-IP"

// An even grid: the step between points and the printf format of a value.
struct DISPLAY_GRID {
    float step;
    const char* format;
};

extern const DISPLAY_GRID GRID_PERCENT;        // 1, "%3.1f %%"
extern const DISPLAY_GRID GRID_WHOLE_PERCENT;  // 1, "%3.0f %%"
extern const DISPLAY_GRID GRID_TENTH_PERCENT;  // 0.1, "%3.1f %%"
extern const DISPLAY_GRID GRID_PILOT_PERCENT;  // 0.1, "% 5.1f %%"
extern const DISPLAY_GRID GRID_TENTH_DB;       // 0.1, "% +6.1fdB"
extern const DISPLAY_GRID GRID_TWENTIETH_DB;   // 0.05, "% +6.2fdB"
extern const DISPLAY_GRID GRID_DEGREES;        // 1, "% +5.1f \xB0"
extern const DISPLAY_GRID GRID_COEFFICIENT;    // 0.001, "% +5.3f"

// Number of grid intervals between min and max: ((max - min) / step + 0.5) truncated, in double
// precision. 0 for an empty or inverted range, a step that is not positive, or a NaN.
uint32_t grid_intervals(float min, float max, float step);

// How one parameter is stepped and shown. Exactly the members of its kind are set, the others
// are null or zero: a float has a table or a grid, an int may have labels, a bool has its pair.
struct PARAM_DISPLAY {
    const DISPLAY_ENTRY* table;  // float on a display table
    uint32_t table_size;
    const DISPLAY_GRID* grid;   // float on a grid
    const char* const* labels;  // int label list, or the bool's pair
    uint32_t label_count;
};

// The display of each PARAM_DICT row, in table order (index with param_index).
extern const PARAM_DISPLAY* const PARAM_DISPLAY_BY_ROW[PARAM_DICT_COUNT];

// The display of a parameter of PARAM_DICT, or nullptr for an unknown id.
const PARAM_DISPLAY* param_display(uint16_t id);

// Builds the typed value of a PARAM_DICT row at its default, with the row's table or grid, the
// grid's format and its labels, and no change callback. nullptr for a row of unknown type.
MAP_TYPE* param_make_value(const PARAM_DESC& row);
