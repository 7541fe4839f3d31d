/*
 * Turns input and values into bounded integers for the skin's controls. Sums are formed in 64 bits
 * or in double and narrowed to int as the last step, by holding them at the nearest limit instead
 * of letting them wrap. Section choice relies on that narrowing. For a drag, tcDragSteps turns
 * successive pointer positions into distances, and scale_steps can then turn such a distance into
 * steps.
 */
#include "skin/gui_mechanics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "skin/gui_image.h"
#include "skin/gui_object.h"

int clamp_to_range(int64_t value, int minimum, int maximum) {
    if (maximum < minimum) return minimum;
    return static_cast<int>(std::clamp<int64_t>(value, minimum, maximum));
}

int clamp_to_int(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int choose_section(const tcGuiImage* image, int wanted) {
    const int count = image ? image->sections() : 0;
    return count > 0 ? clamp_to_range(wanted, 0, count - 1) : 0;
}

int fraction_section(int value, int minimum, int maximum, int sections) {
    const int64_t range = int64_t{maximum} - minimum;
    if (range == 0 || sections <= 1) return 0;
    // With 6 sections over 0..10, value 5 gives 0.5 x 5 + 0.5 = 3.0 and section 3, while 4 gives
    // 2.5 and section 2.
    const double at =
        static_cast<double>(int64_t{value} - minimum) / static_cast<double>(range) * (sections - 1) + 0.5;
    return clamp_to_range(truncate_to_int(at), 0, sections - 1);
}

bool take_section_size(tcGuiImage* image, int* width, int* height) {
    if (!image) return false;
    image->prepare();
    *width = image->section_width();
    *height = image->section_height();
    return true;
}

int truncate_to_int(double value) {
    if (std::isnan(value)) return 0;
    // Casting a double that int cannot hold is undefined, so both limits are tested before the
    // cast.
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int scale_steps(int64_t units, int modifiers, const tsStepScale& scale) {
    // Pointer moves are bounded by the skin's int coordinates, so the product fits in 64 bits.
    int64_t steps = units * ((modifiers & GUI_MOD_SHIFT) ? scale.shift : scale.plain);
    if (scale.control_clamps && (modifiers & GUI_MOD_CONTROL)) steps = std::clamp<int64_t>(steps, -1, 1);
    return clamp_to_int(steps);
}

void tcDragSteps::move_by(int x, int y, int64_t* dx, int64_t* dy) {
    *dx = int64_t{x} - m_x;
    *dy = int64_t{y} - m_y;
    m_x = x;
    m_y = y;
}

int64_t tcDragSteps::move(int x, int y, teDragAxis axis) {
    int64_t dx = 0, dy = 0;
    move_by(x, y, &dx, &dy);
    const int64_t up = -dy;
    switch (axis) {
        case DRAG_HORIZONTAL:
            return dx;
        case DRAG_VERTICAL:
            return up;
        case DRAG_EITHER:
            // A move of 3 right and 4 down has up = -4 and counts nothing. The origin has already
            // moved, so the discarded distance does not return with the next move.
            if ((dx < 0 && up > 0) || (dx > 0 && up < 0)) return 0;
            return std::llabs(up) >= std::llabs(dx) ? up : dx;
    }
    return 0;
}
