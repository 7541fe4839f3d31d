/*
 * Supplies labels and grid formats, and turns a dictionary row into a value object that uses them.
 * param_make_value finds the row's display through param_display, then chooses table, grid or
 * labels by the row's type; for a grid, grid_intervals works out how many steps the range holds.
 */
#include "core/model/display_tables.h"

#include <cmath>

const char* const BOOL_LABELS_OUT_IN[2] = {"Out", "In"};
const char* const BOOL_LABELS_OFF_ON[2] = {"Off", "On"};

const char* const INP_SOURCE_LABELS[INP_SOURCE_LABEL_COUNT] = {"Analog", "Digital", "AES"};
const char* const DIG_SOURCE_LABELS[DIG_SOURCE_LABEL_COUNT] = {"AES", "Tallrove-IP"};

const DISPLAY_GRID GRID_PERCENT = {1.0f, "%3.1f %%"};
const DISPLAY_GRID GRID_WHOLE_PERCENT = {1.0f, "%3.0f %%"};
const DISPLAY_GRID GRID_TENTH_PERCENT = {0.1f, "%3.1f %%"};
const DISPLAY_GRID GRID_PILOT_PERCENT = {0.1f, "% 5.1f %%"};
// The plus flag overrides the space flag and the width counts the sign, so 3.0 prints as "
// +3.0dB".
const DISPLAY_GRID GRID_TENTH_DB = {0.1f, "% +6.1fdB"};
const DISPLAY_GRID GRID_TWENTIETH_DB = {0.05f, "% +6.2fdB"};
const DISPLAY_GRID GRID_DEGREES = {1.0f, "% +5.1f \xB0"};  // Latin-1 degree sign
const DISPLAY_GRID GRID_COEFFICIENT = {0.001f, "% +5.3f"};

uint32_t grid_intervals(float min, float max, float step) {
    // The step is the 32-bit float of the grid while the division runs in double precision, as
    // the processor counts them: (100 - 80) / 0.1f is 199.99999..., which rounds to 200.
    if (!(step > 0.0f) || !(max > min)) return 0;
    double n = (double(max) - double(min)) / double(step) + 0.5;
    // The test comes before the cast because converting a double too large for uint32_t is
    // undefined; written negated, it also catches a NaN from infinity divided by infinity.
    if (!(n < 4294967295.0)) return 0;  // an infinite range or a vanishing step has no usable grid
    return static_cast<uint32_t>(n);
}

const PARAM_DISPLAY* param_display(uint16_t id) {
    int i = param_index(id);
    return i < 0 ? nullptr : PARAM_DISPLAY_BY_ROW[i];
}

// The object comes from new and belongs to the caller.
MAP_TYPE* param_make_value(const PARAM_DESC& row) {
    const PARAM_DISPLAY* display = param_display(row.id);
    switch (row.type) {
        case PARAM_TYPE_FLOAT: {
            // A table takes precedence over a grid and returns early, so no grid format is set on
            // such a value.
            if (display && display->table) {
                return new MAP_FLOAT(row.id, row.float_default, row.float_min, row.float_max, display->table,
                                     display->table_size, row.name);
            }
            const DISPLAY_GRID* grid = display ? display->grid : nullptr;
            // Without a grid the interval count is 0 and the value keeps the format it was
            // constructed with.
            uint32_t n = grid ? grid_intervals(row.float_min, row.float_max, grid->step) : 0;
            auto* value =
                new MAP_FLOAT(row.id, row.float_default, row.float_min, row.float_max, nullptr, n, row.name);
            if (grid) value->set_format(grid->format);
            return value;
        }
        case PARAM_TYPE_INT:
            if (display && display->labels) {
                return new MAP_INT(row.id, row.int_default, row.int_min, row.int_max, display->labels,
                                   display->label_count, row.name);
            }
            return new MAP_INT(row.id, row.int_default, row.int_min, row.int_max, row.name);
        case PARAM_TYPE_BOOL:
            // A bool is given a label pair in every case: without one of its own it shows "Out"
            // and "In".
            return new MAP_BOOL(row.id, row.bool_default,
                                display && display->labels ? display->labels : BOOL_LABELS_OUT_IN, row.name);
        default:
            return nullptr;
    }
}
