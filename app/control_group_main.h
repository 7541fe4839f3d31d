// The Main page, always shown: the on-line switch, the three status displays (device, connection,
// preset), the page selector buttons, the headphone level and the About button.
#pragma once

#include "app/control_group.h"

// Keys of the Main page.
enum : int {
    MAIN_KEY_FREE_DRAW = 1000,
    MAIN_KEY_ONLINE = 1001,
    MAIN_KEY_STAT_PRESET = 1002,
    MAIN_KEY_STAT_ONLINE = 1003,
    MAIN_KEY_STAT_DEVICE = 1004,
    MAIN_KEY_FLOW_FIRST = 1005,  // the selector of page kind 0 (Input); kind k is 1005 + k
    MAIN_KEY_FLOW_LAST = 1010,   // kind 5 (Sound)
    MAIN_KEY_HDPN_KNOB = 1011,
    MAIN_KEY_ABOUT = 1012,
};

// The region table of the Main page, ended by key 0.
extern const tsRegionRow MAIN_REGIONS[];

// Signals: sig_online() (the ONLINE box was clicked), sig_about() (SYS_ABOUT), sig_device_dlg() (the
// device display was double-clicked). The main window writes the status displays with show_status and
// the ONLINE box with toggle_changed (MAIN_KEY_ONLINE, on-line mode).
class tcControlGroupMain : public tcControlGroup {
    Q_OBJECT
  public:
    explicit tcControlGroupMain(tcRQ9Bench* bench);

    void refresh_all() override;
    // The headphone level; the processor's analysis kind and chain are announced to the main window.
    void global_changed(uint16_t id) override;
    // The headphone knob writes its setting for the processor.
    void knob_changed(int key, int position) override;
    // The ONLINE box also stores the on-line mode in the main configuration at once.
    void toggle_changed(int key, bool state) override;
    // A click on ONLINE only asks the main window to switch; it sets the box back itself.
    void toggle_clicked(int key, bool state) override;
    void button_clicked(int key) override;
    void key_settings(int key, tsKeySettings& out) const override;
    void display_clicked(int key) override;
    // The selector button of every visible page shows state 1, the others 0.
    void refresh_indicators() override;

    // A status display (MAIN_KEY_STAT_PRESET, _ONLINE or _DEVICE) shows text in a colour state (0
    // normal, 1 error, 2 warning).
    void show_status(int display_key, const tcString& text, int colour_state);
};
