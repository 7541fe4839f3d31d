// The mechanics every interactive kind shares: clamping into a range, choosing a section of an image
// strip, taking a kind's size from a strip, and turning pointer drags and wheel notches into steps.
#pragma once

#include <cstdint>

class tcGuiImage;

// The value held inside minimum..maximum; a range whose maximum lies below its minimum holds at the
// minimum, so a skin or a page with a reversed range never reaches undefined behaviour.
int clamp_to_range(int64_t value, int minimum, int maximum);

// A 64-bit result held inside the int range.
int clamp_to_int(int64_t value);

// The section to draw: the wanted one, held inside what the image has (0 for an image without
// sections or no image at all), so a short strip shows its last section instead of the missing mark.
int choose_section(const tcGuiImage* image, int wanted);

// The section of an n-section strip that shows value within minimum..maximum:
// (value - minimum) / (maximum - minimum) x (n - 1), halves rounded up; section 0 for a range of
// width 0, and always one the strip has.
int fraction_section(int value, int minimum, int maximum, int sections);

// Prepares the image and takes its section size; false (nothing changed) without an image.
bool take_section_size(tcGuiImage* image, int* width, int* height);

// A value computed in floating point, with the fraction dropped, held inside the int range (0 for
// what is not a number).
int truncate_to_int(double value);

// How a kind scales raw units of input into steps: plain and Shift factors, and whether Control
// limits the result to -1..+1 (after the Shift factor, so Control wins).
struct tsStepScale {
    int plain;
    int shift;
    bool control_clamps;
};
int scale_steps(int64_t units, int modifiers, const tsStepScale& scale);

// Which part of a pointer move counts for a drag.
enum teDragAxis {
    DRAG_HORIZONTAL,  // the move to the right
    DRAG_VERTICAL,    // the move upward
    // The longer of the two (vertical on a tie); a move right and down, or left and up, counts
    // nothing, so a diagonal wobble never turns a control both ways.
    DRAG_EITHER,
};

// The pointer position a drag measures from; each move answers how far it went and becomes the new
// origin.
class tcDragSteps {
  public:
    void start(int x, int y) {
        m_x = x;
        m_y = y;
    }
    // The move since the last position along the axis, in pixels.
    int64_t move(int x, int y, teDragAxis axis);
    // The raw move since the last position: right and down are positive.
    void move_by(int x, int y, int64_t* dx, int64_t* dy);

  private:
    int m_x = 0;
    int m_y = 0;
};
