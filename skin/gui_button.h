// Buttons, lamps and check boxes: small kinds that show a state through sections of one strip. A
// button reports clicks, once on release or repeatedly while held in autorepeat mode; a lamp only
// shows the state the program gives it; a check box toggles on release and reports its new state.
#pragma once

#include "skin/gui_strip_object.h"

// A status lamp: section = state when the strip has it, else section 0.
class tcGuiLamp : public tcGuiStripObject {
  public:
    tcGuiLamp(const tcString& name, tcBench* bench, int id);

    tcGuiObject* clone(tcBench* bench) const override;
    void inherit_from(const tcGuiObject* source) override { inherit_strip(source); }
    void prepare() override;
    void paint(QPainter& painter) override;

    // Program path (control pages): stores a changed state and repaints a visible object; lamps and
    // buttons share it.
    void set_state(int state);
    int state() const { return m_state; }

  protected:
    tcGuiLamp(const tcString& name, tcBench* bench, int id, int kind);

    int m_state = 0;
};

// A push button: twelve sections, four state groups of (normal, hover, down).
class tcGuiButton : public tcGuiLamp {
  public:
    tcGuiButton(const tcString& name, tcBench* bench, int id);

    // Ticks held before the first repeat click; repeats then come every second tick.
    static constexpr int REPEAT_AFTER_TICKS = 10;
    static constexpr int PRESS_SHIFT = 2;

    tcGuiObject* clone(tcBench* bench) const override;
    // From a button also the two given flags of the text offsets.
    void inherit_from(const tcGuiObject* source) override;
    void prepare() override;
    bool left_press(int x, int y) override;
    void left_release(int x, int y) override;
    void drag(int x, int y, int modifiers) override;
    bool wants_hover() const override { return true; }
    void tick() override;
    void paint(QPainter& painter) override;

    // The control page's handler of clicks; called with (owner, key) on every click.
    void set_click_callback(tcGuiClickCallback callback) { m_click = callback; }

    bool down() const { return m_down; }
    int repeat_count() const { return m_repeat_count; }
    bool autorepeat() const { return m_auto_mode != 0; }

  private:
    void click();

    bool m_down = false;
    int m_repeat_count = 0;
    tcGuiClickCallback m_click = nullptr;
};

// A two-state toggle: six sections, clear and ticked, each normal, hover and pressed.
class tcGuiCheckBox : public tcGuiStripObject {
  public:
    tcGuiCheckBox(const tcString& name, tcBench* bench, int id);

    tcGuiObject* clone(tcBench* bench) const override;
    void inherit_from(const tcGuiObject* source) override { inherit_strip(source); }
    void prepare() override;
    bool left_press(int x, int y) override;
    void left_release(int x, int y) override;
    void drag(int x, int y, int modifiers) override;
    bool wants_hover() const override { return true; }
    void paint(QPainter& painter) override;

    // Program path: stores a changed state, repaints a visible box, never calls back.
    void set_checked(bool ticked);
    // The control page's handler; called with (owner, key, new state 0 or 1) after a user toggle.
    void set_state_callback(tcGuiValueCallback callback) { m_state_callback = callback; }

    bool checked() const { return m_ticked; }

  private:
    bool m_ticked = false;
    tcGuiValueCallback m_state_callback = nullptr;
};
