// The base of every object a skin places on the control surface: name, kind, geometry, colours, one
// text with its font, a focus picture, a value range and the binding to a control page, with the
// virtual operations through which the bench paints the object and hands it input and animation.
#pragma once

#include <QRect>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/tc_string.h"

class QFont;
class QPainter;
class QWidget;
class tcBench;
class tcGuiFrame;
class tcGuiImage;
class tcGuiLabel;
class tcSkinFont;

// The kind codes; a skin element creates one kind, and look-ups by name may ask for a kind.
enum tcGuiKind : int {
    GUI_KIND_LABEL = 3,
    GUI_KIND_FRAME = 4,
    GUI_KIND_IMAGE = 5,
    GUI_KIND_BUTTON = 6,
    GUI_KIND_LAMP = 7,
    GUI_KIND_CHECKBOX = 8,
    GUI_KIND_DISPLAY = 9,
    GUI_KIND_KNOB = 10,
    GUI_KIND_SLIDER = 11,
    GUI_KIND_COMBO = 12,
    GUI_KIND_LISTBOX = 13,
    GUI_KIND_RADIOGROUP = 14,
    GUI_KIND_RADIOITEM = 15,
    GUI_KIND_METER = 16,
    GUI_KIND_AP_GRAPH = 17,
    GUI_KIND_DYNGRAPH = 18,
};

// The element name of a kind ("label", "frame", ...; "item" for a radio item), for messages.
const char* gui_kind_name(int kind);

// Modifier bits handed to drag, hover and wheel.
enum : int { GUI_MOD_SHIFT = 1, GUI_MOD_CONTROL = 2 };

// Text alignment and flags as the toolkit's numbers: top-left, and single line without clipping.
enum : int { GUI_ALIGN_TOP_LEFT = 0x21, GUI_ALIGN_CENTRE = 0x84, GUI_TEXT_FLAGS = 0x300 };

// How the kinds that report user input call their owner (a control page) back.
using tcGuiValueCallback = int (*)(void* owner, int key, int value);
using tcGuiTextCallback = int (*)(void* owner, int key, const char* text);
using tcGuiClickCallback = int (*)(void* owner, int key);

// A text as objects hold it: its bytes and the lines they are drawn in. One never changes once made, so
// objects that inherit a text hold the very same one, and an inherit costs the same however long the
// text is.
struct tsGuiText {
    tcString text;
    QStringList lines;
};

// Labels attached to an object. Objects that inherit from one another share one list, so a label
// attached through either shows on both; the list lives as long as any object refers to it.
using tcGuiLabelList = std::vector<tcGuiLabel*>;

// Attached frames and labels may refer to one another in circles (a frame inheriting the frame it
// is attached to); drawing stops at this depth.
constexpr int GUI_MAX_CHILD_DEPTH = 10;

class tcGuiObject {
  public:
    tcGuiObject(const tcString& name, tcBench* bench, int id, int kind);
    virtual ~tcGuiObject();
    tcGuiObject(const tcGuiObject&) = delete;
    tcGuiObject& operator=(const tcGuiObject&) = delete;

    // A new object of the same kind, name and id on bench, with this one's properties; the base
    // (and the image) make no copy and answer null.
    virtual tcGuiObject* clone(tcBench* bench) const;
    // What the skin's inherit attribute copies: copy_common, then the kind's own properties where
    // the kind takes them from the source (usually only from a source of its own kind).
    virtual void inherit_from(const tcGuiObject* source);
    virtual tcGuiObject* get_parent() const;
    virtual int get_parent_kind() const;
    virtual QWidget* get_widget() const;
    // After the whole skin is read: sizes from images, default fonts, rectangles. Base: the focus
    // size from the focus image where the skin gave none, then prepared.
    virtual void prepare();
    virtual void set_visible(bool visible);
    virtual void hide();
    virtual bool is_highlighted() const;
    // Program text: repaints the old and the new area of a visible object; same text, nothing.
    virtual void set_text(const tcString& text);
    virtual void set_bitmap(tcGuiImage* image);
    virtual void set_x(int x);
    virtual void set_y(int y);
    virtual void set_height(int height);
    virtual void set_width(int width);
    virtual void set_text_x(int x);
    virtual void set_text_y(int y);
    // Both edges inclusive; hidden objects contain nothing.
    virtual bool contains(int px, int py) const;
    virtual bool intersects(const QRect& rect) const;
    // Input, in skin coordinates. A press answers whether the object took it (it then receives the
    // drags and the release).
    virtual bool left_press(int x, int y);
    virtual void left_release(int x, int y);
    virtual bool right_press(int x, int y);
    virtual void right_release(int x, int y);
    virtual void drag(int x, int y, int modifiers);
    virtual void hover(int x, int y, int modifiers);
    virtual void wheel(int delta, int modifiers);
    virtual void double_click(int x, int y);
    virtual bool wants_left_press() const;
    virtual bool wants_right_press() const;
    virtual bool wants_wheel() const;
    virtual bool wants_double_click() const;
    virtual bool wants_hover() const;
    virtual bool get_sclickable() const;
    virtual int get_min() const;
    virtual int get_max() const;
    virtual void set_auto_mode(int mode);
    // One 100 ms animation step.
    virtual void tick();
    virtual void paint(QPainter& painter);
    virtual void update_text_rect(int alignment);
    virtual void draw_text(QPainter& painter, int alignment, int shift, int dx, int dy);
    virtual void draw_focus(QPainter& painter);
    // The attached frame, then the attached labels, at (x + dx, y + dy); depth counts the attached
    // objects already being drawn above this one.
    virtual void draw_children(QPainter& painter, int dx, int dy, int depth);

    // Asks the bench to repaint the object's rectangle, its text rectangle and, with a focus image,
    // its focus rectangle.
    void invalidate(const QRect* keep = nullptr);
    void set_font(tcSkinFont* font);
    // The shared part of every kind's clone and of inherit; see inherit_from.
    void copy_common(const tcGuiObject* source);

    // The text as it stands (no repaint): the skin reader's form of set_text.
    void assign_text(const tcString& text);
    void set_text_color(uint32_t argb) { m_text_color = argb; }
    void set_text_alignment(int alignment) { m_text_alignment = alignment; }
    void set_foreground(uint32_t argb) { m_foreground = argb; }
    void set_background(uint32_t argb) { m_background = argb; }
    void set_focus_x(int x) { m_focus_x = x; }
    void set_focus_y(int y) { m_focus_y = y; }
    void set_focus_width(int width);    // also records that the skin set it
    void set_focus_height(int height);  // also records that the skin set it
    void set_focus_image(tcGuiImage* image) { m_focus_image = image; }
    void set_widget(QWidget* widget) { m_widget = widget; }
    void set_binding(void* owner, int key);
    void set_attached_frame(tcGuiFrame* frame) { m_attached_frame = frame; }
    void attach_label(tcGuiLabel* label);

    const tcString& name() const { return m_name; }
    int kind() const { return m_kind; }
    int id() const { return m_id; }
    tcBench* bench() const { return m_bench; }
    bool prepared() const { return m_prepared; }
    bool visible() const { return m_visible; }
    int auto_mode() const { return m_auto_mode; }
    int x() const { return m_x; }
    int y() const { return m_y; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    const QRect& object_rect() const { return m_object_rect; }
    const QRect& text_rect() const { return m_text_rect; }
    QRect focus_rect() const;
    bool hovered() const { return m_hover; }
    bool pressed() const { return m_pressed; }
    uint32_t foreground() const { return m_foreground; }
    uint32_t background() const { return m_background; }
    uint32_t text_color() const { return m_text_color; }
    int text_alignment() const { return m_text_alignment; }
    int text_flags() const { return m_text_flags; }
    const tcString& text() const { return m_text->text; }
    int text_x() const { return m_text_x; }
    int text_y() const { return m_text_y; }
    tcSkinFont* font_record() const { return m_font_record; }
    const QFont* font() const { return m_font; }
    int focus_x() const { return m_focus_x; }
    int focus_y() const { return m_focus_y; }
    int focus_width() const { return m_focus_width; }
    int focus_height() const { return m_focus_height; }
    bool focus_width_given() const { return m_focus_width_given; }
    bool focus_height_given() const { return m_focus_height_given; }
    tcGuiImage* focus_image() const { return m_focus_image; }
    tcGuiFrame* attached_frame() const { return m_attached_frame; }
    const tcGuiLabelList& attached_labels() const { return *m_labels; }
    int key() const { return m_key; }
    void* owner() const { return m_owner; }

  protected:
    // Kinds that report user input ask this first; a locked key changes nothing.
    bool key_locked() const;
    // The object rectangle from the position and size, kept inside the int range.
    void update_object_rect();
    // When the skin named no font: the bench's font of that name ("MQGUI_HFONT", "MQGUI_MONOFONT").
    void use_default_font(const char* name);
    // A program or user change repaints only a visible object.
    void repaint_if_visible() {
        if (m_visible) invalidate();
    }
    // Draws lines as draw_text does, in the given colour: kinds that show something other than their
    // own text (a display's window of it) draw through this.
    void draw_text_lines(QPainter& painter, const QStringList& lines, uint32_t argb, int alignment, int shift,
                         int dx, int dy) const;
    // The line step of the font record, 10 without one.
    int line_step() const;
    // The font to measure and draw with: the object's, else the bench's default, else the toolkit's.
    const QFont& text_font() const;

    bool m_prepared = false;
    bool m_visible = false;
    int m_kind;
    tcBench* m_bench;
    uint8_t m_auto_mode = 0;
    int m_focus_x = 0;
    int m_focus_y = 0;
    int m_focus_width = 10;
    int m_focus_height = 10;
    bool m_focus_width_given = false;
    bool m_focus_height_given = false;
    tcGuiImage* m_focus_image = nullptr;
    tcString m_name;
    QWidget* m_widget = nullptr;
    int m_id;
    int m_x = 0;
    int m_y = 0;
    int m_height = 100;
    int m_width = 50;
    QRect m_object_rect{QPoint(0, 0), QPoint(49, 99)};
    QRect m_text_rect{QPoint(0, 0), QPoint(49, 99)};
    bool m_hover = false;
    bool m_pressed = false;
    bool m_sclickable = true;
    uint32_t m_foreground = 0xFF000000u;
    uint32_t m_background = 0xFFC0C0C0u;
    tcSkinFont* m_font_record = nullptr;
    const QFont* m_font = nullptr;
    std::shared_ptr<const tsGuiText> m_text;  // never null
    int m_text_x = 10;
    int m_text_y = 10;
    // Whether the skin (or program code) set each text offset; kinds that place their text at prepare
    // keep an offset that was given.
    bool m_text_x_given = false;
    bool m_text_y_given = false;
    uint32_t m_text_color = 0xFF000000u;
    int m_text_alignment = GUI_ALIGN_TOP_LEFT;
    int m_text_flags = GUI_TEXT_FLAGS;
    tcGuiFrame* m_attached_frame = nullptr;
    std::shared_ptr<tcGuiLabelList> m_labels;
    int m_min = 0;
    int m_max = 0;
    int m_key = -1;
    void* m_owner = nullptr;
};

// The skin's colour notation: hex RRGGBB (opaque) or RRGGBBAA, an optional 0x before the digits;
// reading stops at the first character that is not a hex digit, and nothing readable is 0.
uint32_t parse_skin_color(const char* text);

// Fills rect with a solid colour and no outline, leaving the painter as it was.
void fill_rect_solid(QPainter& painter, const QRect& rect, uint32_t argb);

// A rectangle whose corners are kept inside the int range, however large the skin's numbers.
QRect clamped_rect(int64_t left, int64_t top, int64_t right, int64_t bottom);
