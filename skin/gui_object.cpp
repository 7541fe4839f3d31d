/*
 * Holds the state and default behaviour that the skin's kinds build on: place, text, font, focus
 * picture, attached labels and pointer state. The setters for place and size only store numbers;
 * update_object_rect() and then update_text_rect() derive the rectangles that hit tests against an
 * area and repaints work from, so both must run after a change of geometry. Repaints are requested
 * from the bench, which later has the object painted. Inheriting copies settings but shares the
 * text and the label list between the objects.
 */
#include "skin/gui_object.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "skin/bench.h"
#include "skin/gui_image.h"
#include "skin/gui_label_frame.h"
#include "skin/skin_font.h"

namespace {

int clamp_int(int64_t v) {
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The comparisons are negated so that a value that is not a number also takes the first return and
// never reaches the cast.
int round_half_up(double v) {
    const double r = std::floor(v + 0.5);
    if (!(r > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (!(r < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(r);
}

// An empty text still yields one empty line, because split keeps empty parts.
QStringList split_lines(const tcString& text) {
    return QString::fromLatin1(text.text(), text.length()).split(QLatin1Char('\n'));
}

// What every object starts with, shared by all of them.
const std::shared_ptr<const tsGuiText>& empty_text() {
    static const std::shared_ptr<const tsGuiText> empty =
        std::make_shared<const tsGuiText>(tsGuiText{tcString(), split_lines(tcString())});
    return empty;
}

}  // namespace

const char* gui_kind_name(int kind) {
    static const char* const names[] = {"label",   "frame", "image",    "button",  "lamp",    "checkbox",
                                        "display", "knob",  "slider",   "combo",   "listbox", "radiogroup",
                                        "item",    "meter", "ap_graph", "dyngraph"};
    // The names follow the order of the kind numbers from label to dyngraph, so a kind added to
    // that range needs its name at the same place.
    if (kind < GUI_KIND_LABEL || kind > GUI_KIND_DYNGRAPH) return "object";
    return names[kind - GUI_KIND_LABEL];
}

// The corners are inclusive, as in QRect's two-point form: a width of 15 from left 10 needs right
// 24. Callers therefore pass left + width - 1.
QRect clamped_rect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return QRect(QPoint(clamp_int(left), clamp_int(top)), QPoint(clamp_int(right), clamp_int(bottom)));
}

// The text and the label list are set from the start, which lets the other methods dereference
// both without a null test.
tcGuiObject::tcGuiObject(const tcString& name, tcBench* bench, int id, int kind)
    : m_kind(kind),
      m_bench(bench),
      m_name(name),
      m_id(id),
      m_text(empty_text()),
      m_labels(std::make_shared<tcGuiLabelList>()) {}

tcGuiObject::~tcGuiObject() = default;

// The base cannot copy itself and answers null; a kind that can be cloned overrides this.
tcGuiObject* tcGuiObject::clone(tcBench*) const { return nullptr; }

void tcGuiObject::inherit_from(const tcGuiObject* source) { copy_common(source); }

tcGuiObject* tcGuiObject::get_parent() const { return nullptr; }

int tcGuiObject::get_parent_kind() const { return 2; }

QWidget* tcGuiObject::get_widget() const { return m_widget; }

void tcGuiObject::prepare() {
    if (m_focus_image) {
        // The image may stand later in the document; it must know its size before it lends it.
        m_focus_image->prepare();
        // The setter also marks the size as given, so a second prepare() keeps the size found by
        // the first even if the image has changed.
        if (!m_focus_width_given) set_focus_width(m_focus_image->width());
        if (!m_focus_height_given) set_focus_height(m_focus_image->height());
    }
    m_prepared = true;
}

void tcGuiObject::set_visible(bool visible) {
    if (!visible) {
        hide();
        return;
    }
    if (m_visible) return;
    m_visible = true;
    invalidate();
}

// invalidate() works from the stored rectangles and does not look at m_visible, so the vacated
// area is still repainted after the flag is cleared.
void tcGuiObject::hide() {
    if (!m_visible) return;
    m_visible = false;
    invalidate();
}

bool tcGuiObject::is_highlighted() const { return m_pressed || m_hover; }

void tcGuiObject::set_text(const tcString& text) {
    if (text == m_text->text) return;
    assign_text(text);
    // At this point m_text_rect still measures the old text, so this request covers what has to
    // disappear. The one after the measurement covers the new text, which may be larger or lie
    // elsewhere.
    if (m_visible) invalidate();
    // Measured with the alignment the object draws with, so both repaints cover the drawn text.
    update_text_rect(m_text_alignment);
    if (m_visible) invalidate();
}

// A new record is made instead of changing the present one, which other objects may share through
// copy_common().
void tcGuiObject::assign_text(const tcString& text) {
    m_text = std::make_shared<const tsGuiText>(tsGuiText{text, split_lines(text)});
}

void tcGuiObject::set_bitmap(tcGuiImage*) {}

void tcGuiObject::set_x(int x) { m_x = x; }

void tcGuiObject::set_y(int y) { m_y = y; }

void tcGuiObject::set_height(int height) { m_height = height; }

void tcGuiObject::set_width(int width) { m_width = width; }

void tcGuiObject::set_text_x(int x) {
    m_text_x = x;
    m_text_x_given = true;
}

void tcGuiObject::set_text_y(int y) {
    m_text_y = y;
    m_text_y_given = true;
}

// The far edges count as inside: at x = 10 with a width of 15, pixels 10 to 25 are hits. The sums
// are 64-bit so that a place near the int limit does not overflow.
bool tcGuiObject::contains(int px, int py) const {
    return m_visible && m_x <= px && px <= int64_t{m_x} + m_width && m_y <= py &&
           py <= int64_t{m_y} + m_height;
}

bool tcGuiObject::intersects(const QRect& rect) const {
    return m_visible && (rect.intersects(m_object_rect) || rect.intersects(m_text_rect));
}

bool tcGuiObject::left_press(int, int) { return false; }

// A release can only end a highlight, never begin one, and applies to kinds that want both presses
// and hover. It catches a pointer that left the object while the button was held.
void tcGuiObject::left_release(int x, int y) {
    if (!m_hover || !wants_left_press() || !wants_hover()) return;
    m_hover = contains(x, y);
    if (!m_hover) invalidate();
}

bool tcGuiObject::right_press(int, int) { return false; }

void tcGuiObject::right_release(int x, int y) {
    if (!m_hover || !wants_right_press() || !wants_hover()) return;
    m_hover = contains(x, y);
    if (!m_hover) invalidate();
}

void tcGuiObject::drag(int, int, int) {}

void tcGuiObject::hover(int x, int y, int) {
    const bool inside = contains(x, y);
    // Repaints happen only when the pointer crosses the border, not for moves within the object or
    // outside it.
    if (inside == m_hover) return;
    m_hover = inside;
    invalidate();
}

void tcGuiObject::wheel(int, int) {}

void tcGuiObject::double_click(int, int) {}

bool tcGuiObject::wants_left_press() const { return true; }

bool tcGuiObject::wants_right_press() const { return false; }

bool tcGuiObject::wants_wheel() const { return false; }

bool tcGuiObject::wants_double_click() const { return false; }

bool tcGuiObject::wants_hover() const { return false; }

bool tcGuiObject::get_sclickable() const { return m_sclickable; }

int tcGuiObject::get_min() const { return m_min; }

int tcGuiObject::get_max() const { return m_max; }

// Only the low byte is kept: 256 becomes 0 and -1 becomes 255.
void tcGuiObject::set_auto_mode(int mode) { m_auto_mode = static_cast<uint8_t>(mode & 0xFF); }

void tcGuiObject::tick() {}

void tcGuiObject::paint(QPainter& painter) { draw_focus(painter); }

int tcGuiObject::line_step() const { return m_font_record ? m_font_record->line_step() : 10; }

// The object's own font comes first, then the bench's default, then a plain one. The last is
// static because a reference is returned and must outlive the call.
const QFont& tcGuiObject::text_font() const {
    if (m_font) return *m_font;
    if (m_bench && m_bench->default_font()) return *m_bench->default_font();
    static const QFont fallback;
    return fallback;
}

// Without a measuring device the old rectangle stays. With no text the object rectangle is taken
// over, so update_object_rect() has to run first.
void tcGuiObject::update_text_rect(int alignment) {
    if (!m_bench || !m_bench->measuring_device()) return;
    if (m_text->text.empty()) {
        m_text_rect = m_object_rect;
        return;
    }
    // Each line is measured where draw_text puts it: a zero-size box at the text origin, so the
    // rectangle covers the drawn text whatever the alignment.
    const QFontMetrics metrics(text_font(), m_bench->measuring_device());
    const int64_t ox = int64_t{m_x} + m_text_x;
    const int64_t oy = int64_t{m_y} + m_text_y;
    const int step = line_step();
    QRect block;
    const QStringList& lines = m_text->lines;
    for (int i = 0; i < lines.size(); ++i) {
        const QPoint at(clamp_int(ox), clamp_int(oy + int64_t{i} * step));
        block |= metrics.boundingRect(QRect(at, QSize(0, 0)), alignment | Qt::TextSingleLine, lines[i]);
    }
    const int angle = normalised_text_angle(m_font_record ? m_font_record->angle() : 0);
    if (angle == 0 || block.isNull()) {
        m_text_rect = block.isNull() ? m_object_rect : block;
        return;
    }
    // The block turned about the text origin as draw_text turns it, each corner rounded half up.
    QTransform turn;
    // Qt turns clockwise on a screen whose y grows downward, while the font's angle counts the
    // other way: an angle of 90 becomes a turn of 270.
    turn.rotate((360 - angle) % 360);
    const QPointF origin(static_cast<double>(ox), static_cast<double>(oy));
    const QRectF local = QRectF(block).translated(-origin);
    const QPointF corners[] = {local.topLeft(), local.topRight(), local.bottomLeft(), local.bottomRight()};
    // The limits start reversed, so the first corner replaces all four.
    int left = std::numeric_limits<int>::max(), top = left;
    int right = std::numeric_limits<int>::min(), bottom = right;
    for (const QPointF& corner : corners) {
        const QPointF p = turn.map(corner) + origin;
        const int px = round_half_up(p.x());
        const int py = round_half_up(p.y());
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
    }
    // The floating-point block ends one past its last pixel, so a side from 10 to 20 covers pixels
    // 10 to 19. Subtracting 1 brings right and bottom back to inclusive corners.
    m_text_rect = clamped_rect(left, top, int64_t{right} - 1, int64_t{bottom} - 1);
}

// The shift moves the text by the same amount right and down, while dx and dy move it separately.
void tcGuiObject::draw_text(QPainter& painter, int alignment, int shift, int dx, int dy) {
    if (m_text->text.empty()) return;
    draw_text_lines(painter, m_text->lines, m_text_color, alignment, shift, dx, dy);
}

void tcGuiObject::draw_text_lines(QPainter& painter, const QStringList& lines, uint32_t argb, int alignment,
                                  int shift, int dx, int dy) const {
    painter.save();
    // Moving the origin to the text's place before rotating makes the text turn about that point.
    // It also lets the lines stack along the turned axis. update_text_rect() does the same
    // calculation, so a change here belongs there too.
    painter.translate(static_cast<double>(m_x) + m_text_x + shift + dx,
                      static_cast<double>(m_y) + m_text_y + shift + dy);
    painter.setPen(QColor::fromRgba(argb));
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setFont(text_font());
    const int angle = normalised_text_angle(m_font_record ? m_font_record->angle() : 0);
    if (angle != 0) painter.rotate((360 - angle) % 360);
    const int step = line_step();
    const int flags = alignment | m_text_flags;
    for (int i = 0; i < lines.size(); ++i) {
        // Each line starts one step below the previous one: with a step of 10, the third line is
        // at y = 20 in the turned system.
        painter.drawText(QRect(0, clamp_int(int64_t{i} * step), 0, 0), flags, lines[i]);
    }
    painter.restore();
}

QRect tcGuiObject::focus_rect() const {
    const int64_t left = int64_t{m_x} + m_focus_x;
    const int64_t top = int64_t{m_y} + m_focus_y;
    return clamped_rect(left, top, left + m_focus_width - 1, top + m_focus_height - 1);
}

// The focus picture is drawn only while the object is pressed or under the pointer, stretched to
// the focus size. It has its own offset and size and can reach beyond the object.
void tcGuiObject::draw_focus(QPainter& painter) {
    if (!m_focus_image || !is_highlighted()) return;
    const QRect r = focus_rect();
    m_focus_image->draw_scaled(painter, r.x(), r.y(), m_focus_width, m_focus_height);
}

// The offset is added to the object's own place, and the result becomes the origin for what is
// attached. The frame is drawn before the labels so that the labels lie on top of it.
void tcGuiObject::draw_children(QPainter& painter, int dx, int dy, int depth) {
    // Attached objects may form circles through inherit; a circle ends here instead of recursing.
    if (depth >= GUI_MAX_CHILD_DEPTH) return;
    const int px = clamp_int(int64_t{m_x} + dx);
    const int py = clamp_int(int64_t{m_y} + dy);
    // Labels shared through inherit may hang in their own list, so one object's attached objects could
    // multiply into millions of draws; the bench holds each paint to a count of them.
    if (m_attached_frame && m_attached_frame != static_cast<tcGuiObject*>(this)) {
        // Once the bench refuses a draw, the rest of this object's attachments are left out of the
        // current paint.
        if (m_bench && !m_bench->take_attached_draw()) return;
        m_attached_frame->draw(painter, px, py, depth + 1);
    }
    for (tcGuiLabel* label : *m_labels) {
        if (label == static_cast<tcGuiObject*>(this)) continue;
        if (m_bench && !m_bench->take_attached_draw()) return;
        label->draw(painter, px, py, depth + 1);
    }
}

void tcGuiObject::invalidate(const QRect* keep) {
    if (!m_bench) return;
    QRect area = m_object_rect | m_text_rect;
    // The focus area is included even when the object is not highlighted, since the repaint may be
    // the one that has to remove the picture.
    if (m_focus_image) area |= focus_rect();
    m_bench->invalidate(area, keep);
}

// Both are plain pointers and m_font is obtained from the record, so the record must live as long
// as the object uses it. Setting them together keeps line step, angle and font consistent.
void tcGuiObject::set_font(tcSkinFont* font) {
    m_font_record = font;
    m_font = font ? &font->font() : nullptr;
}

void tcGuiObject::set_focus_width(int width) {
    m_focus_width = width;
    m_focus_width_given = true;
}

void tcGuiObject::set_focus_height(int height) {
    m_focus_height = height;
    m_focus_height_given = true;
}

void tcGuiObject::set_binding(void* owner, int key) {
    m_owner = owner;
    m_key = key;
}

void tcGuiObject::attach_label(tcGuiLabel* label) {
    if (label) m_labels->push_back(label);
}

void tcGuiObject::use_default_font(const char* name) {
    // A font already set by the skin or inherited is kept; the named one only fills the gap.
    if (!m_font_record && m_bench) set_font(m_bench->find_font(name));
}

bool tcGuiObject::key_locked() const { return m_bench && m_bench->is_locked(m_key); }

// The last pixel is included, so x = 10 with a width of 15 gives 10 to 24, and a width of 0 gives
// an empty rectangle.
void tcGuiObject::update_object_rect() {
    m_object_rect = clamped_rect(m_x, m_y, int64_t{m_x} + m_width - 1, int64_t{m_y} + m_height - 1);
}

// Rectangles, visibility, pointer state and binding are left alone, so the object has to update
// its rectangles before it can be repainted in its new place. A null source or the object itself
// changes nothing.
void tcGuiObject::copy_common(const tcGuiObject* source) {
    if (!source || source == this) return;
    set_x(source->m_x);
    set_y(source->m_y);
    set_width(source->m_width);
    set_height(source->m_height);
    // The same text, not a copy of it: texts never change once made.
    m_text = source->m_text;
    // The setters also mark the text position as given, whether or not it was in the source.
    set_text_x(source->m_text_x);
    set_text_y(source->m_text_y);
    m_text_color = source->m_text_color;
    m_font_record = source->m_font_record;
    m_font = source->m_font;
    m_text_alignment = source->m_text_alignment;
    m_auto_mode = source->m_auto_mode;
    m_focus_x = source->m_focus_x;
    m_focus_y = source->m_focus_y;
    m_focus_width = source->m_focus_width;
    m_focus_height = source->m_focus_height;
    // With the flags copied, a size the source took from its image counts as given here, and
    // prepare() will not measure again.
    m_focus_width_given = source->m_focus_width_given;
    m_focus_height_given = source->m_focus_height_given;
    m_focus_image = source->m_focus_image;
    m_attached_frame = source->m_attached_frame;
    // One list for both: a label attached through either object shows on both.
    m_labels = source->m_labels;
}

uint32_t parse_skin_color(const char* text) {
    const char* p = text ? text : "";
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
    // The digits decide the form: six or fewer are RRGGBB, more are RRGGBBAA; a number beyond 32
    // bits holds at all ones.
    uint64_t value = 0;
    int digits = 0;
    // Reading stops at the first character that is not a hex digit. Leading zeros count as digits,
    // so 00FF0080 has eight and is read with an alpha.
    for (; std::isxdigit(static_cast<unsigned char>(*p)); ++p, ++digits) {
        const int d = std::isdigit(static_cast<unsigned char>(*p))
                          ? *p - '0'
                          : std::tolower(static_cast<unsigned char>(*p)) - 'a' + 10;
        value = std::min<uint64_t>(value * 16 + static_cast<uint64_t>(d), 0xFFFFFFFFull);
    }
    const uint32_t n = static_cast<uint32_t>(value);
    // FF8000 becomes 0xFFFF8000, fully opaque. A null or empty text has no digits and gives opaque
    // black.
    if (digits <= 6) return 0xFF000000u | (n & 0x00FFFFFFu);
    // The alpha moves from the lowest byte to the highest: FF800040 becomes 0x40FF8000.
    return (n >> 8) | ((n & 0xFFu) << 24);
}

void fill_rect_solid(QPainter& painter, const QRect& rect, uint32_t argb) {
    painter.save();
    // With a pen, drawRect would add an outline reaching one pixel beyond the rectangle; without
    // one, the fill covers exactly the given area.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(argb));
    painter.drawRect(rect);
    painter.restore();
}
