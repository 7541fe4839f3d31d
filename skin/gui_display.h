// The fixed-width character display of the skin: shows a window of at most a set number of characters
// of its text, padded with spaces, in a normal, error or warning colour pair, and can scroll a longer
// text as a marquee. A double click can open the edit dialog (typed entry of a value) and can be
// reported.
#pragma once

#include <QStringList>

#include "skin/edit_entry.h"
#include "skin/gui_object.h"

// Colour states.
enum : int { DISPLAY_NORMAL = 0, DISPLAY_ERROR = 1, DISPLAY_WARNING = 2 };

class tcGuiDisplay : public tcGuiObject {
  public:
    tcGuiDisplay(const tcString& name, tcBench* bench, int id);

    // Shown between the end of a scrolling text and its next start.
    static constexpr const char* MARQUEE_GAP = "  ...  ";

    tcGuiObject* clone(tcBench* bench) const override;
    // From a display: character count, pad, the six colours, editing and double-click settings and the
    // given offsets; the transparent backgrounds are not copied.
    void inherit_from(const tcGuiObject* source) override;
    void prepare() override;
    // Program path: a changed text restarts the marquee and cuts the shown window again.
    void set_text(const tcString& text) override;
    void double_click(int x, int y) override;
    bool wants_left_press() const override { return false; }
    bool wants_double_click() const override { return m_entry.editable || m_entry.dclickable; }
    void tick() override;
    void paint(QPainter& painter) override;

    // Program path: 0 normal, 1 error, 2 warning; a change repaints a visible display.
    void set_state(int state);
    // The control page's handlers: the accepted text of the edit dialog, and a double click.
    void set_text_callback(tcGuiTextCallback callback) { m_text_callback = callback; }
    void set_click_callback(tcGuiClickCallback callback) { m_click_callback = callback; }

    // Program and skin settings.
    tsEditEntry& edit_entry() { return m_entry; }
    const tsEditEntry& edit_entry() const { return m_entry; }
    void set_max_chars(uint8_t count) { m_skin_chars = count; }
    void set_pad(bool pad) { m_pad = pad; }
    void set_error_foreground(uint32_t argb) { m_error_fg = argb; }
    void set_error_background(uint32_t argb) { m_error_bg = argb; }
    void set_warning_foreground(uint32_t argb) { m_warn_fg = argb; }
    void set_warning_background(uint32_t argb) { m_warn_bg = argb; }
    // The background of a colour state is left unfilled.
    void set_transparent(int state, bool transparent);

    const tcString& shown() const { return m_shown; }
    int state() const { return m_state; }
    int char_count() const { return m_chars; }
    int max_chars() const { return m_skin_chars; }
    bool pad() const { return m_pad; }
    int marquee_offset() const { return m_offset; }
    bool transparent(int state) const;
    uint32_t error_foreground() const { return m_error_fg; }
    uint32_t error_background() const { return m_error_bg; }
    uint32_t warning_foreground() const { return m_warn_fg; }
    uint32_t warning_background() const { return m_warn_bg; }

  private:
    void restart_marquee();
    // Cuts the shown window from source at the start position; a changed window repaints.
    void cut_shown(const tcString& source, int start);

    tsEditEntry m_entry;
    bool m_transparent[3] = {false, false, false};
    int m_offset = 0;
    int m_cycle = 0;
    int m_delay = 0;
    uint8_t m_chars = 8;
    uint8_t m_skin_chars = 8;
    bool m_pad = true;
    tcString m_shown{"        "};
    QStringList m_shown_lines{QStringLiteral("        ")};
    uint32_t m_error_fg = 0xFFF00000u;
    uint32_t m_error_bg = 0xFF000000u;
    uint32_t m_warn_fg = 0xFFF08000u;
    uint32_t m_warn_bg = 0xFF000000u;
    int m_state = DISPLAY_NORMAL;
    tcGuiTextCallback m_text_callback = nullptr;
    tcGuiClickCallback m_click_callback = nullptr;
};
