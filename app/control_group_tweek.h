// The Sound page: ten tweak knobs, each driving a whole set of processing parameters through its table of
// the settings map, either to fixed values per knob position or by relative steps that keep the user's
// own offsets. A move that would push a relative target out of its range is cut to one step, or refused.
#pragma once

#include <cstdint>

#include "app/control_group.h"

struct SG_TWEAK_TABLE;

// The ten knobs' parameters, Tweeker A to J: integers 0 to 10.
constexpr uint16_t TWEEKER_FIRST_ID = 0x1200;
constexpr uint16_t TWEEKER_LAST_ID = 0x1209;
constexpr int TWEEK_KNOBS = 10;

// Keys of the Sound page.
enum : int {
    TWEEK_KEY_FREE_DRAW = 5000,
    TWEEK_KEY_FM_FREE_DRAW = 5001,
    TWEEK_KEY_HD_FREE_DRAW = 5002,
    TWEEK_KEY_KNOB_A = 5003,     // to 5012 for J
    TWEEK_KEY_DISPLAY_A = 5013,  // to 5018 for F
    TWEEK_KEY_DISPLAY_G = 5021,  // to 5024 for J
    TWEEK_KEY_LABEL_A = 5025,    // to 5034 for J
};

// The display key of tweak knob n (0 for A to 9 for J).
int tweek_display_key(int n);

// The region table of the Sound page, ended by key 0.
extern const tsRegionRow TWEEK_REGIONS[];

class tcControlGroupTweek : public tcControlGroup {
    Q_OBJECT
  public:
    explicit tcControlGroupTweek(tcRQ9Bench* bench);

    void refresh_all() override;
    void setting_changed(uint16_t id, int slot) override;
    void global_changed(uint16_t) override {}
    void set_visible(bool visible) override;
    void enable_controls() override;
    void knob_changed(int key, int position) override;
    void knob_moved(int key, int position) override;

    // Whether the tweaker may move to the position: not to the one it holds, and no relative target of
    // its table may leave its parameter's range. Without a map or a table any other position is fine.
    bool range_check(uint16_t tweaker, int position) const;

  private:
    // The table of tweaker knob n, or null without a settings map.
    const SG_TWEAK_TABLE* table_of(int n) const;
    int tweaker_value(uint16_t tweaker) const;
    // Writes the tweaker and moves its table's parameters with it; shows the position on the display.
    void apply_tweak(uint16_t tweaker, int display_key, int position);
};
