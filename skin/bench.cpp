/*
 * Holds a skin's objects in one ordered list and runs painting, ticks and mouse input over it.
 * Input arrives in device pixels, is converted to skin pixels, and goes to the first object that
 * wants it and contains the point. A press that is accepted makes its object the capture of that
 * button, and the matching release goes there wherever the pointer is by then. Counters limit the
 * pictures a skin loads and the attached items one paint draws; clear() resets them with the
 * objects.
 */
#include "skin/bench.h"

#include <QPainter>
#include <cmath>
#include <limits>

#include "ui/dialog_runner.h"

namespace {

// A coordinate computed in floating point, with the fraction dropped, held inside the int range.
int truncated(double value) {
    if (!std::isfinite(value)) return 0;
    // Converting a double outside the int range to int is undefined in C++, so both ends are
    // caught before the cast.
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    // The cast drops the fraction towards zero: 2.7 becomes 2 and -1.7 becomes -1.
    return static_cast<int>(value);
}

// The factors are used as divisors in paint, skin_x and skin_y, so 0 must not get through.
bool usable_zoom(float factor) { return std::isfinite(factor) && factor > 0.0f; }

}  // namespace

tcBench::tcBench(tcBench* parent)
    : tcXmlData(nullptr), m_measure(10, 10, QImage::Format_ARGB32_Premultiplied), m_parent(parent) {
    // A new QImage of a given size has undefined pixels until it is filled.
    m_measure.fill(Qt::transparent);
}

// Named with its class because a virtual call from a destructor does not reach overrides in
// derived classes; those must free what they add themselves.
tcBench::~tcBench() { tcBench::clear(); }

bool tcBench::is_locked(int) { return false; }

tcDialogRunner& tcBench::dialog_runner() const { return dialog_runner_or_system(m_dialog_runner); }

void tcBench::paint(QPainter& painter, const QRect& rect) {
    start_paint();
    painter.save();
    QRect area = rect;
    if (m_zoom_on) {
        painter.scale(m_zoom_x, m_zoom_y);
        // Both corners are inclusive pixels: at zoom 2, device columns 10 to 21 become skin
        // columns 5 to 10.
        area = QRect(QPoint(truncated(rect.left() / static_cast<double>(m_zoom_x)),
                            truncated(rect.top() / static_cast<double>(m_zoom_y))),
                     QPoint(truncated(rect.right() / static_cast<double>(m_zoom_x)),
                            truncated(rect.bottom() / static_cast<double>(m_zoom_y))));
    }
    for (tcGuiObject* object : m_objects) {
        if (object->intersects(area)) object->paint(painter);
    }
    painter.restore();
}

void tcBench::tick_all() {
    for (tcGuiObject* object : m_objects) object->tick();
}

// The captures point into the object list, so they are dropped before the objects. The zoom, the
// parent and the dialog runner stay as they are.
void tcBench::clear() {
    m_left_capture = nullptr;
    m_right_capture = nullptr;
    m_objects.clear();
    m_picture_pixels = 0;
    m_picture_bytes = 0;
    m_attached_draws = 0;
    m_attached_draws_refused = false;
    m_containers.clear();
    m_default_font = nullptr;
    m_default_fixed_font = nullptr;
}

void tcBench::add_object(tcGuiObject* object) { m_objects.append(object); }

// The count starts anew with each paint, but the refused flag is reset only by clear(). A skin
// over the limit is thus reported once and not on each repaint. Call 2048 of a paint still returns
// true, call 2049 returns false.
bool tcBench::take_attached_draw() {
    if (m_attached_draws < BENCH_MAX_ATTACHED_DRAWS) {
        ++m_attached_draws;
        return true;
    }
    if (!m_attached_draws_refused)
        report(
            "ERROR: One paint of the skin comes to more than %d attached frames and labels; the rest are not "
            "drawn",
            static_cast<int>(BENCH_MAX_ATTACHED_DRAWS));
    m_attached_draws_refused = true;
    return false;
}

void tcBench::report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vreport(format, args);
    va_end(args);
}

// The plain bench has no fonts of its own; the request climbs the chain of parents and ends in
// null at the top.
tcSkinFont* tcBench::find_font(const char* name) { return m_parent ? m_parent->find_font(name) : nullptr; }

bool tcBench::take_picture_bytes(int64_t bytes) {
    // Compares with what is left instead of adding first, so a huge size cannot overflow the sum.
    // With 432 bytes left, 432 are taken, while 433 are refused and the count stays as it was.
    if (bytes < 0 || bytes > BENCH_PICTURE_FILE_BYTES - m_picture_bytes) return false;
    m_picture_bytes += bytes;
    return true;
}

bool tcBench::take_picture_pixels(int64_t pixels) {
    if (pixels < 0 || pixels > BENCH_PICTURE_BUDGET - m_picture_pixels) return false;
    m_picture_pixels += pixels;
    return true;
}

QString tcBench::skin_folder() const { return QString(); }

QString tcBench::shared_image_folder() const { return QString(); }

void tcBench::append_container(std::unique_ptr<tcSkinContainer> container) {
    m_containers.push_back(std::move(container));
}

int tcBench::skin_x(int device_x) const {
    // Adding 0.5 before the fraction is dropped rounds to the nearest pixel: at zoom 1.5, device 4
    // gives 2.67 + 0.5, so 3. paint converts its rectangle without this rounding.
    return m_zoom_on ? truncated(device_x / static_cast<double>(m_zoom_x) + 0.5) : device_x;
}

int tcBench::skin_y(int device_y) const {
    return m_zoom_on ? truncated(device_y / static_cast<double>(m_zoom_y) + 0.5) : device_y;
}

int tcBench::scale_x(int value) const {
    // At zoom 1.5 a value of 3 gives 4.5 + 0.5, so 5.
    return m_zoom_on ? truncated(static_cast<double>(m_zoom_x) * value + 0.5) : value;
}

int tcBench::scale_y(int value) const {
    return m_zoom_on ? truncated(static_cast<double>(m_zoom_y) * value + 0.5) : value;
}

// Each factor is judged on its own: 0 x 2 becomes 1 x 2 with the zoom on. The report comes before
// the replacement so that it shows the values as given.
void tcBench::set_scale(float zoom_x, float zoom_y) {
    if (!usable_zoom(zoom_x) || !usable_zoom(zoom_y)) {
        report("ERROR: Zoom %g x %g cannot be used; 1.0 is used instead", static_cast<double>(zoom_x),
               static_cast<double>(zoom_y));
        if (!usable_zoom(zoom_x)) zoom_x = 1.0f;
        if (!usable_zoom(zoom_y)) zoom_y = 1.0f;
    }
    // The zoom is off only when both factors are exactly 1; the conversions then return their
    // input without any floating-point step.
    m_zoom_on = !(zoom_x == 1.0f && zoom_y == 1.0f);
    m_zoom_x = m_zoom_on ? zoom_x : 1.0f;
    m_zoom_y = m_zoom_on ? zoom_y : 1.0f;
}

tcGuiObject* tcBench::first_at(int sx, int sy, bool (tcGuiObject::*wants)() const) const {
    // The earliest object in document order wins; one that does not want the input never shields
    // one under it.
    for (tcGuiObject* object : m_objects) {
        if ((object->*wants)() && object->contains(sx, sy)) return object;
    }
    return nullptr;
}

int tcBench::press(int x, int y, bool left) {
    // A reference, so the assignments below change the member itself. Each button has its own
    // capture, and both may be held at once.
    tcGuiObject*& capture = left ? m_left_capture : m_right_capture;
    // Cleared first, so that a press that misses or is declined does not leave an earlier capture
    // waiting for the release.
    capture = nullptr;
    const int sx = skin_x(x);
    const int sy = skin_y(y);
    tcGuiObject* target =
        first_at(sx, sy, left ? &tcGuiObject::wants_left_press : &tcGuiObject::wants_right_press);
    if (!target) return BENCH_PRESS_MISSED;
    // An object that declines ends the search; objects further on in the list are not asked.
    if (!(left ? target->left_press(sx, sy) : target->right_press(sx, sy))) return BENCH_PRESS_DECLINED;
    capture = target;
    return BENCH_PRESS_TAKEN;
}

int tcBench::press_left(int x, int y) { return press(x, y, true); }

int tcBench::press_right(int x, int y) { return press(x, y, false); }

bool tcBench::release(int x, int y, bool left) {
    tcGuiObject*& capture = left ? m_left_capture : m_right_capture;
    tcGuiObject* target = capture;
    if (!target) return false;
    // Cleared before the object is called, so its handler already sees the button as free, and a
    // capture set by a new press from within it is not wiped afterwards.
    capture = nullptr;
    if (left)
        target->left_release(skin_x(x), skin_y(y));
    else
        target->right_release(skin_x(x), skin_y(y));
    return true;
}

bool tcBench::release_left(int x, int y) { return release(x, y, true); }

bool tcBench::release_right(int x, int y) { return release(x, y, false); }

// Only the left capture turns moves into drags and keeps them from the hovering objects; with just
// the right button held, hovering goes on. The answer is true only for a drag.
bool tcBench::mouse_move(int x, int y, int modifiers) {
    const int sx = skin_x(x);
    const int sy = skin_y(y);
    if (m_left_capture) {
        m_left_capture->drag(sx, sy, modifiers);
        return true;
    }
    // Every hovering object hears the move, so each clears its own flag when the pointer left it.
    for (tcGuiObject* object : m_objects) {
        if (object->wants_hover()) object->hover(sx, sy, modifiers);
    }
    return false;
}

// True means that an object was found for the wheel step, not that its value changed.
bool tcBench::wheel(int x, int y, int delta, int modifiers) {
    tcGuiObject* target = first_at(skin_x(x), skin_y(y), &tcGuiObject::wants_wheel);
    if (target) target->wheel(delta, modifiers);
    return target != nullptr;
}

// Leaves both captures alone, so a double click alone does not prepare a release.
bool tcBench::double_click(int x, int y) {
    const int sx = skin_x(x);
    const int sy = skin_y(y);
    tcGuiObject* target = first_at(sx, sy, &tcGuiObject::wants_double_click);
    if (target) target->double_click(sx, sy);
    return target != nullptr;
}
