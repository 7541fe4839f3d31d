// The Input page: the input source and digital input choice, the analog, digital and offset gains, the
// automatic failover switch and the two input status lamps.
#pragma once

#include "app/control_group.h"
#include "app/page_status.h"

// Keys of the Input page.
enum : int {
    INPUT_KEY_FREE_DRAW = 2001,
    INPUT_KEY_SRC = 2002,  // radio group: device-wide setting 0x3000
    INPUT_KEY_SRC_ANA = 2003,
    INPUT_KEY_SRC_DIG = 2004,
    INPUT_KEY_DIG = 2005,  // radio group: device-wide setting 0x3001
    INPUT_KEY_DIG_AES = 2006,
    INPUT_KEY_DIG_TLIP = 2007,
    INPUT_KEY_ANA_GAIN_KNOB = 2008,
    INPUT_KEY_ANA_GAIN_DSPY = 2009,
    INPUT_KEY_DIG_GAIN_KNOB = 2010,
    INPUT_KEY_DIG_GAIN_DSPY = 2011,
    INPUT_KEY_OFFSET_KNOB = 2012,
    INPUT_KEY_OFFSET_DSPY = 2013,
    INPUT_KEY_FAILOVER = 2014,  // device-wide setting 0x3002
    INPUT_KEY_ANA_FAIL = 2015,
    INPUT_KEY_DIG_FAIL = 2016,
};

extern const tsRegionRow INPUT_REGIONS[];

class tcControlGroupInput : public tcControlGroup {
    Q_OBJECT
  public:
    explicit tcControlGroupInput(tcRQ9Bench* bench);

    void refresh_all() override;
    void setting_changed(uint16_t id, int slot) override;
    void global_changed(uint16_t id) override;
    void set_visible(bool visible) override;
    void refresh_status() override;
    void status_frame(const METER_DATAGRAM& record) override;
    void knob_changed(int key, int position) override;
    void toggle_changed(int key, bool state) override;
    void radio_selected(int key, int item_key) override;
    void display_text(int key, const char* text) override;
    int knob_of_display(int display_key) override;
    void key_settings(int key, tsKeySettings& out) const override;

  private:
    // Both radio groups from their device-wide settings; a value without an item shows none.
    void refresh_radios();

    tcEverySixthRecord m_records;
};
