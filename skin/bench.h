// The bench: one skin's objects in document order, painted with an optional zoom, and the dispatcher
// that hands the host widget's presses, moves, releases, double clicks, wheel steps and animation
// ticks to the objects. Input arrives as plain calls in device pixels, so a test drives it directly.
#pragma once

#include <QImage>
#include <QString>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/tc_xml_data.h"
#include "skin/gui_object_list.h"
#include "skin/skin_container.h"

class QFont;
class QPainter;
class tcDialogRunner;
class tcSkinFont;

// The pixels the pictures of one skin may decode to together: 64 panels of 800 x 240, several times
// what a real skin holds (the default skin's come to 9), so a small file cannot make the program hold
// gigabytes of pixels.
constexpr int64_t BENCH_PICTURE_BUDGET = int64_t{64} * 800 * 240;

// The bytes of picture files one skin may read together: the default skin's come to about 140 KB, and forty
// pictures of the window's size stored without compression to 30 MB. Every byte read is also a byte its
// decoder steps over, so this bounds the time a skin's pictures take as much as the memory.
constexpr int64_t BENCH_PICTURE_FILE_BYTES = int64_t{32} * 1024 * 1024;

// The attached frames and labels one paint of the bench draws at most: as many as a skin may hold objects.
// A skin attaches each object to the one element it stands in, so drawing every object from the one it
// hangs in comes to fewer; only labels that share a list of attached labels through inherit, and hang in
// it, could multiply into millions of draws.
constexpr int BENCH_MAX_ATTACHED_DRAWS = 2048;

// Answers of press_left and press_right.
enum : int { BENCH_PRESS_TAKEN = 0, BENCH_PRESS_DECLINED = 1, BENCH_PRESS_MISSED = 2 };

class tcBench : public tcXmlData {
  public:
    explicit tcBench(tcBench* parent = nullptr);
    ~tcBench() override;

    // The plain bench reads nothing.
    const XML_STATE_ROW* rule_table() override { return nullptr; }

    // Asked by every interactive object before it changes a value; the plain bench locks nothing.
    virtual bool is_locked(int key);
    virtual void on_skin_loaded(int a, int b) = 0;
    // Paints every visible object that meets rect (device pixels), in list order, so later objects
    // lie over earlier ones. Each paint may draw BENCH_MAX_ATTACHED_DRAWS attached frames and labels.
    virtual void paint(QPainter& painter, const QRect& rect);
    // One more attached frame or label for the paint under way; false once it has drawn
    // BENCH_MAX_ATTACHED_DRAWS, the first refusal of a skin reported.
    bool take_attached_draw();
    // Repaint request for rect in skin pixels; keep is passed on from the object, or null.
    virtual int invalidate(const QRect& rect, const QRect* keep) = 0;
    virtual void tick_all();
    // Deletes every object and container record, and forgets the default fonts and both captures.
    virtual void clear();
    // Appends the object to the list, which owns it from then on.
    virtual void add_object(tcGuiObject* object);
    // Progress and error text; outside text reaches it only as an argument, never as the format.
    virtual void vreport(const char* format, va_list args) = 0;
    void report(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual tcSkinFont* find_font(const char* name);
    // Where the skin's image files may come from (see skin_paths.h); none on a plain bench.
    virtual QString skin_folder() const;
    virtual QString shared_image_folder() const;
    // Counts a picture of that many pixels against BENCH_PICTURE_BUDGET: true when it fits, and it is
    // then counted; false when it would pass what is left. clear() gives the whole budget back.
    bool take_picture_pixels(int64_t pixels);
    // What is left of BENCH_PICTURE_BUDGET.
    int64_t picture_pixels_left() const { return BENCH_PICTURE_BUDGET - m_picture_pixels; }
    // The same for the bytes of picture files, against BENCH_PICTURE_FILE_BYTES.
    bool take_picture_bytes(int64_t bytes);
    int64_t picture_bytes_left() const { return BENCH_PICTURE_FILE_BYTES - m_picture_bytes; }

    // Input from the host widget, in device pixels.
    int press_left(int x, int y);
    int press_right(int x, int y);
    bool release_left(int x, int y);
    bool release_right(int x, int y);
    bool mouse_move(int x, int y, int modifiers);
    bool wheel(int x, int y, int delta, int modifiers);
    bool double_click(int x, int y);

    // The seam through which objects run their modal dialogs (the display's edit dialog); without one
    // the toolkit's modal loop runs them.
    void set_dialog_runner(tcDialogRunner* runner) { m_dialog_runner = runner; }
    tcDialogRunner& dialog_runner() const;

    // Zoom of the whole panel; factors that are not finite and above 0 count as 1.0 (reported).
    void set_scale(float zoom_x, float zoom_y);
    bool zoom_on() const { return m_zoom_on; }
    float zoom_x() const { return m_zoom_x; }
    float zoom_y() const { return m_zoom_y; }
    // Skin to device pixels, halves rounded up.
    int scale_x(int value) const;
    int scale_y(int value) const;
    // Device to skin pixels, as every mouse operation converts them.
    int skin_x(int device_x) const;
    int skin_y(int device_y) const;

    tcGuiObject* find_object(const tcString& name) const { return m_objects.find(name); }
    // The first object of that name and kind; an object of that name but another kind is not it.
    tcGuiObject* find_object(const tcString& name, int kind) const { return m_objects.find(name, kind); }
    const tcGuiObjectList& objects() const { return m_objects; }
    // Containers whose element has ended, in the order they ended.
    const std::vector<std::unique_ptr<tcSkinContainer>>& containers() const { return m_containers; }

    tcGuiObject* left_capture() const { return m_left_capture; }
    tcGuiObject* right_capture() const { return m_right_capture; }
    const QFont* default_font() const { return m_default_font; }
    const QFont* default_fixed_font() const { return m_default_fixed_font; }
    // The picture on which objects measure their text.
    QPaintDevice* measuring_device() { return &m_measure; }
    tcBench* parent_bench() const { return m_parent; }

  protected:
    // Where every paint of the bench starts: the attached objects it draws are counted anew.
    void start_paint() { m_attached_draws = 0; }
    void set_default_fonts(const QFont* font, const QFont* fixed) {
        m_default_font = font;
        m_default_fixed_font = fixed;
    }
    void append_container(std::unique_ptr<tcSkinContainer> container);
    // Hands the press to the first object in list order that wants it and contains the point.
    int press(int x, int y, bool left);
    // Ends the capture of that button with its release.
    bool release(int x, int y, bool left);
    // The first object in list order that wants the input and contains the skin point, or null.
    tcGuiObject* first_at(int sx, int sy, bool (tcGuiObject::*wants)() const) const;

  private:
    tcGuiObject* m_left_capture = nullptr;
    tcGuiObject* m_right_capture = nullptr;
    const QFont* m_default_font = nullptr;
    const QFont* m_default_fixed_font = nullptr;
    QImage m_measure;
    bool m_zoom_on = false;
    float m_zoom_x = 1.0f;
    float m_zoom_y = 1.0f;
    tcGuiObjectList m_objects;
    int64_t m_picture_pixels = 0;
    int64_t m_picture_bytes = 0;
    int m_attached_draws = 0;
    bool m_attached_draws_refused = false;
    std::vector<std::unique_ptr<tcSkinContainer>> m_containers;
    tcBench* m_parent;
    tcDialogRunner* m_dialog_runner = nullptr;
};
