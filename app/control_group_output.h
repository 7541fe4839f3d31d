// The Output page: the analog output mode and level, the output delay on a coarse and a fine slider
// with its display, the FM AES and HD output levels and flags, and the digital output type.
#pragma once

#include <cstdint>

#include "app/control_group.h"

class tcGuiSlider;

// Keys of the Output page (3019 is not used).
enum : int {
    OUTPUT_KEY_FREE_DRAW = 3001,
    OUTPUT_KEY_ANALOG = 3002,  // radio group: FM Analog 0 MPX, 1 L/R, 2 L/R+E
    OUTPUT_KEY_ANALOG_MPX = 3003,
    OUTPUT_KEY_ANALOG_LR = 3004,
    OUTPUT_KEY_ANALOG_LRE = 3005,
    OUTPUT_KEY_DELAY_COARSE = 3006,
    OUTPUT_KEY_DELAY_FINE = 3007,
    OUTPUT_KEY_DELAY_DSPY = 3008,
    OUTPUT_KEY_FM_ANA_KNOB = 3009,
    OUTPUT_KEY_FM_ANA_DSPY = 3010,
    OUTPUT_KEY_FM_AES_KNOB = 3011,
    OUTPUT_KEY_FM_AES_DSPY = 3012,
    OUTPUT_KEY_HD_AES_KNOB = 3013,
    OUTPUT_KEY_HD_AES_DSPY = 3014,
    OUTPUT_KEY_FM_AES_DEEMPH = 3015,
    OUTPUT_KEY_FM_AES_PDLY = 3016,
    OUTPUT_KEY_HD_PHASE = 3017,
    OUTPUT_KEY_HD_SWAP = 3018,
    OUTPUT_KEY_DIGITAL_OUTPUT = 3020,  // combo: Digital Output 0 AES3, 1 Baseband
};

extern const tsRegionRow OUTPUT_REGIONS[];

// The output delay (device-wide setting 0x2001) counts tenths of a millisecond up to 10 s. The coarse
// slider moves it in steps of 50 ms, the fine one in steps of 0.1 ms.
constexpr uint32_t OUTPUT_DELAY_MAX = 100000;
constexpr int OUTPUT_DELAY_COARSE_STEP = 500;
constexpr int OUTPUT_DELAY_COARSE_MAX = 200;
constexpr int OUTPUT_DELAY_FINE_MAX = 499;
// The delay of two slider positions, held to 0 .. OUTPUT_DELAY_MAX.
uint32_t output_delay_of_sliders(int coarse, int fine);
// The delay of a typed number of milliseconds, rounded half up to a tenth and held to 0 ..
// OUTPUT_DELAY_MAX while still a floating-point number.
uint32_t output_delay_of_text(const char* text);

class tcControlGroupOutput : public tcControlGroup {
    Q_OBJECT
  public:
    explicit tcControlGroupOutput(tcRQ9Bench* bench);

    void refresh_all() override;
    // The digital output type on its combo, then what depends on it.
    void refresh_values() override;
    void setting_changed(uint16_t id, int slot) override;
    void global_changed(uint16_t id) override;
    void set_visible(bool visible) override;
    // The HD output controls show exactly while the page does.
    void enable_controls() override;
    void knob_changed(int key, int position) override;
    void toggle_changed(int key, bool state) override;
    // The delay sliders set the delay; other knobs as knob_changed.
    void knob_moved(int key, int position) override;
    void radio_selected(int key, int item_key) override;
    void value_stepped(int key, int steps) override;
    void display_text(int key, const char* text) override;
    int knob_of_display(int display_key) override;
    void key_settings(int key, tsKeySettings& out) const override;

    tcGuiSlider* coarse_slider() const { return m_coarse; }
    tcGuiSlider* fine_slider() const { return m_fine; }

  private:
    // Sliders and display from the delay setting.
    void refresh_delay();
    // The analog mode's radio item; the analog level shows only outside MPX mode.
    void refresh_analog();
    // The AES flags from their parameters; they show only for an AES3 digital output.
    void refresh_aes();
    void write_delay(uint32_t tenths_ms);
    uint32_t live_int(uint16_t id) const;

    tcGuiSlider* m_coarse = nullptr;
    tcGuiSlider* m_fine = nullptr;
};
