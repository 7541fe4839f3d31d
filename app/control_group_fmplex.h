// The stereo encoder page ("ST Encoder"): MPX limiter drive, pilot, SCA and transmitter levels, the MPX
// processing mode, BS412 and pre-emphasis. The one page that binds through the base's tables.
#pragma once

#include "app/control_group.h"

// Keys of the stereo encoder page (11516 is not used).
enum : int {
    FMP_KEY_FREE_DRAW = 11501,
    FMP_KEY_DRIVE_KNOB = 11502,
    FMP_KEY_DRIVE_DSPY = 11503,
    FMP_KEY_PILOT_KNOB = 11504,
    FMP_KEY_PILOT_DSPY = 11505,
    FMP_KEY_SCA1_KNOB = 11506,
    FMP_KEY_SCA1_DSPY = 11507,
    FMP_KEY_SCA2_KNOB = 11508,
    FMP_KEY_SCA2_DSPY = 11509,
    FMP_KEY_TX1_KNOB = 11510,
    FMP_KEY_TX1_DSPY = 11511,
    FMP_KEY_TX2_KNOB = 11512,
    FMP_KEY_TX2_DSPY = 11513,
    FMP_KEY_MPXPROC = 11514,  // radio group: FM Mpx Process 1 look-ahead, 2 hard clip
    FMP_KEY_MPXPROC_LOOK = 11515,
    FMP_KEY_MPXPROC_HCLIP = 11517,
    FMP_KEY_BS412_IN = 11518,
    FMP_KEY_BS412_LEVEL = 11519,  // text-mode combo
    FMP_KEY_EMPHASIS = 11520,     // list-mode combo: FLAT, pre 50uS, pre 75uS
};

extern const tsRegionRow FMPLEX_REGIONS[];
extern const tsToggleRow FMPLEX_TOGGLES[];
extern const tsValueRow FMPLEX_VALUES[];
extern const tsKnobRow FMPLEX_KNOBS[];

class tcControlGroupFMPlex : public tcControlGroup {
    Q_OBJECT
  public:
    explicit tcControlGroupFMPlex(tcRQ9Bench* bench);

    void refresh_all() override;
    void key_settings(int key, tsKeySettings& out) const override;
    void fill_choices(const tsValueRow& row) override;
    void setting_changed(uint16_t id, int slot) override;
    void set_visible(bool visible) override;
    // Only the keys of the knob table move anything.
    void knob_changed(int key, int position) override;
    void value_stepped(int key, int steps) override;
    void radio_selected(int key, int item_key) override;

  private:
    // The processing mode's radio item; the transmitter levels show only for an MPX analog output.
    void refresh_mpx();
};
