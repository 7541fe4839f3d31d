/*
 * Ties the Output page to its settings: the delay is device-wide and lives in tcGlobals, while the
 * levels, flags, analog mode and digital output type are typed values of the current slot. User
 * actions write a value and then, for the delay, mode and output type, redraw the controls from
 * what is stored. Levels and flags use one handler for showing and writing. Two settings also
 * steer visibility: the analog mode decides whether the analog level shows, and the digital output
 * type whether the AES flags do. Both depend on visible(), so set_visible works them out again.
 */
#include "app/control_group_output.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/control_page_context.h"
#include "core/model/globals.h"
#include "skin/gui_combo.h"
#include "skin/gui_slider.h"

const tsRegionRow OUTPUT_REGIONS[] = {
    {OUTPUT_KEY_FREE_DRAW, "OUT_FREE_DRAW"},
    {OUTPUT_KEY_ANALOG, "OUT_ANALOG"},
    {OUTPUT_KEY_ANALOG_MPX, "OUT_ANALOG_MPX"},
    {OUTPUT_KEY_ANALOG_LR, "OUT_ANALOG_LR"},
    {OUTPUT_KEY_ANALOG_LRE, "OUT_ANALOG_LRE"},
    {OUTPUT_KEY_DELAY_COARSE, "OUT_DELAY_C_KNOB"},
    {OUTPUT_KEY_DELAY_FINE, "OUT_DELAY_F_KNOB"},
    {OUTPUT_KEY_DELAY_DSPY, "OUT_DELAY_DSPY"},
    {OUTPUT_KEY_FM_ANA_KNOB, "OUT_FM_ANA_KNOB"},
    {OUTPUT_KEY_FM_ANA_DSPY, "OUT_FM_ANA_DSPY"},
    {OUTPUT_KEY_FM_AES_KNOB, "OUT_FM_AES_KNOB"},
    {OUTPUT_KEY_FM_AES_DSPY, "OUT_FM_AES_DSPY"},
    {OUTPUT_KEY_FM_AES_DEEMPH, "OUT_FM_AES_DEEMPH"},
    {OUTPUT_KEY_FM_AES_PDLY, "OUT_FM_AES_PDLY"},
    {OUTPUT_KEY_HD_AES_KNOB, "OUT_HD_AES_KNOB"},
    {OUTPUT_KEY_HD_AES_DSPY, "OUT_HD_AES_DSPY"},
    {OUTPUT_KEY_HD_PHASE, "OUT_HD_PHASE"},
    {OUTPUT_KEY_HD_SWAP, "OUT_HD_SWAP"},
    {OUTPUT_KEY_DIGITAL_OUTPUT, "OUT_DIGITAL_OUTPUT"},
    {0, nullptr},
};

namespace {

// All but OUTPUT_DELAY are read through live_int and arrive in setting_changed; OUTPUT_DELAY is
// read through tcGlobals and arrives in global_changed.
constexpr uint16_t FM_AES_PREDELAY = 0x160D;
constexpr uint16_t FM_ANALOG_OUT = 0x1610;
constexpr uint16_t FM_ANALOG = 0x1619;  // 0 MPX, 1 L/R, 2 L/R+E
constexpr uint16_t FM_AES_GAIN = 0x161A;
constexpr uint16_t FM_AES_DEEMPH = 0x161B;
constexpr uint16_t HD_OUT_GAIN = 0x1801;
constexpr uint16_t HD_PHASE = 0x1805;
constexpr uint16_t HD_LR_SWAP = 0x1807;
constexpr uint16_t DIGITAL_OUTPUT = 0x1940;  // 0 AES3, 1 Baseband
constexpr uint16_t OUTPUT_DELAY = 0x2001;

const tsKnobRow LEVEL_KNOBS[] = {
    {OUTPUT_KEY_FM_ANA_KNOB, OUTPUT_KEY_FM_ANA_DSPY, FM_ANALOG_OUT, "dB"},
    {OUTPUT_KEY_FM_AES_KNOB, OUTPUT_KEY_FM_AES_DSPY, FM_AES_GAIN, "dB"},
    {OUTPUT_KEY_HD_AES_KNOB, OUTPUT_KEY_HD_AES_DSPY, HD_OUT_GAIN, "dB"},
    {-1, 0, 0, nullptr},
};

// The four check boxes and their parameters.
struct tsFlagBox {
    int key;
    uint16_t id;
};
// One row here links a box to its parameter for set-up, incoming changes, writing and key_settings
// alike.
const tsFlagBox FLAG_BOXES[] = {
    {OUTPUT_KEY_FM_AES_DEEMPH, FM_AES_DEEMPH},
    {OUTPUT_KEY_FM_AES_PDLY, FM_AES_PREDELAY},
    {OUTPUT_KEY_HD_PHASE, HD_PHASE},
    {OUTPUT_KEY_HD_SWAP, HD_LR_SWAP},
};

// The analog mode of each radio item, by FM Analog value.
const int ANALOG_ITEMS[] = {OUTPUT_KEY_ANALOG_MPX, OUTPUT_KEY_ANALOG_LR, OUTPUT_KEY_ANALOG_LRE};

const int HD_OBJECTS[] = {OUTPUT_KEY_HD_AES_KNOB, OUTPUT_KEY_HD_AES_DSPY, OUTPUT_KEY_HD_PHASE,
                          OUTPUT_KEY_HD_SWAP};

}  // namespace

uint32_t output_delay_of_sliders(int coarse, int fine) {
    // Widened to 64 bits before multiplying, so large positions cannot overflow. Coarse 3 and fine
    // 27 give 3 * 500 + 27 = 1527, or 152.7 ms; both sliders at their ends give 100499, which is
    // held to 100000.
    const int64_t delay = int64_t{coarse} * OUTPUT_DELAY_COARSE_STEP + fine;
    return static_cast<uint32_t>(std::clamp<int64_t>(delay, 0, OUTPUT_DELAY_MAX));
}

uint32_t output_delay_of_text(const char* text) {
    // Limited while still a floating-point number: a typed "99999999999" is the maximum.
    const double tenths = double(page_text_float(text)) * 10.0 + 0.5;
    // The cast drops the fraction, so the 0.5 added above does the rounding: 12.36 ms becomes
    // 124.1 and then 124. A negative entry gives 0. Clamping has to come before the cast, because
    // converting a double outside the range of uint32_t is undefined.
    return static_cast<uint32_t>(std::clamp(tenths, 0.0, double(OUTPUT_DELAY_MAX)));
}

tcControlGroupOutput::tcControlGroupOutput(tcRQ9Bench* bench) : tcControlGroup(bench, OUTPUT_REGIONS) {
    refresh_all();
}

uint32_t tcControlGroupOutput::live_int(uint16_t id) const {
    const tcTypedValues* values = live_values();
    // Without live values each parameter reads as 0, which the page shows as MPX mode, flags off
    // and AES3.
    return values ? values->get_raw(id) : 0;
}

void tcControlGroupOutput::refresh_all() {
    for (const tsKnobRow* row = LEVEL_KNOBS; row->knob_key != -1; ++row) knob_setup(*row);
    // Looked up again at each full refresh and kept for refresh_delay and knob_moved, so this must
    // run before refresh_delay below. Either pointer may be null.
    m_coarse = static_cast<tcGuiSlider*>(object(OUTPUT_KEY_DELAY_COARSE, GUI_KIND_SLIDER));
    m_fine = static_cast<tcGuiSlider*>(object(OUTPUT_KEY_DELAY_FINE, GUI_KIND_SLIDER));
    // The ranges are set before refresh_delay places the sliders.
    set_knob_range(OUTPUT_KEY_DELAY_COARSE, 0, OUTPUT_DELAY_COARSE_MAX);
    set_knob_range(OUTPUT_KEY_DELAY_FINE, 0, OUTPUT_DELAY_FINE_MAX);
    set_display_editable(OUTPUT_KEY_DELAY_DSPY, true);
    set_display_units(OUTPUT_KEY_DELAY_DSPY, "mS");
    // toggle_changed also writes, so each flag is set again to the value just read; without live
    // values the boxes only show as off.
    for (const tsFlagBox& box : FLAG_BOXES) toggle_changed(box.key, live_int(box.id) != 0);
    set_combo_type(OUTPUT_KEY_DIGITAL_OUTPUT, COMBO_DROP);
    // The order of the entries is the parameter's value, 0 for AES3 and 1 for Baseband, because
    // the index is used as the value in both directions.
    set_combo_items(OUTPUT_KEY_DIGITAL_OUTPUT, {"AES3", "Baseband"});
    refresh_delay();
    refresh_analog();
    enable_controls();
    // The combo shows the digital output type from the start, and the AES flags follow it.
    refresh_values();
}

void tcControlGroupOutput::refresh_delay() {
    const tcGlobals* globals = context().globals;
    if (!globals) return;
    const uint32_t delay = globals->get_int(OUTPUT_DELAY);
    // Quotient and remainder undo output_delay_of_sliders: 1527 puts the coarse slider at 3 and
    // the fine one at 27, and the maximum of 100000 puts them at 200 and 0.
    if (m_coarse) m_coarse->set_value(page_position_of(delay / OUTPUT_DELAY_COARSE_STEP));
    if (m_fine) m_fine->set_value(page_position_of(delay % OUTPUT_DELAY_COARSE_STEP));
    set_text(OUTPUT_KEY_DELAY_DSPY, globals->current_text(OUTPUT_DELAY));
}

void tcControlGroupOutput::refresh_analog() {
    const uint32_t mode = live_int(FM_ANALOG);
    // A mode beyond the table, such as 7, selects no item, yet the level still shows because only
    // mode 0 hides it.
    if (mode < std::size(ANALOG_ITEMS))
        select_radio_item(OUTPUT_KEY_ANALOG, ANALOG_ITEMS[mode]);
    else
        clear_radio(OUTPUT_KEY_ANALOG);
    // MPX mode has no analog level.
    const bool level = visible() && mode != 0;
    set_object_visible(OUTPUT_KEY_FM_ANA_KNOB, level);
    set_object_visible(OUTPUT_KEY_FM_ANA_DSPY, level);
}

void tcControlGroupOutput::refresh_aes() {
    // The states are brought up to date even while the page is hidden; only the visibility below
    // has to wait.
    toggle_changed(OUTPUT_KEY_FM_AES_DEEMPH, live_int(FM_AES_DEEMPH) != 0);
    toggle_changed(OUTPUT_KEY_FM_AES_PDLY, live_int(FM_AES_PREDELAY) != 0);
    // Going on while the page is hidden would make its objects appear over whatever is shown
    // instead.
    if (!visible()) return;
    const bool aes3 = live_int(DIGITAL_OUTPUT) == 0;
    set_object_visible(OUTPUT_KEY_FM_AES_DEEMPH, aes3);
    set_object_visible(OUTPUT_KEY_FM_AES_PDLY, aes3);
    set_object_visible(OUTPUT_KEY_DIGITAL_OUTPUT, true);
}

void tcControlGroupOutput::refresh_values() {
    set_combo_index(OUTPUT_KEY_DIGITAL_OUTPUT, page_position_of(live_int(DIGITAL_OUTPUT)));
    refresh_aes();
}

void tcControlGroupOutput::setting_changed(uint16_t id, int slot) {
    // The controls show the current slot, so changes in other slots are dropped.
    if (!is_current_slot(slot)) return;
    for (const tsKnobRow* row = LEVEL_KNOBS; row->knob_key != -1; ++row) {
        if (row->setting_id == id) knob_changed(row->knob_key, page_position_of(live_int(id)));
    }
    for (const tsFlagBox& box : FLAG_BOXES) {
        if (box.id == id) toggle_changed(box.key, live_int(id) != 0);
    }
    // The mode also decides whether the level shows, so a full refresh_analog is needed and not
    // just a new radio item.
    if (id == FM_ANALOG) refresh_analog();
    if (id == DIGITAL_OUTPUT) refresh_values();
}

void tcControlGroupOutput::global_changed(uint16_t id) {
    if (id == OUTPUT_DELAY) refresh_delay();
}

void tcControlGroupOutput::knob_changed(int key, int position) {
    tcControlGroup::knob_changed(key, position);
    const tsKnobRow* row = find_knob_row(LEVEL_KNOBS, key);
    // The row can also be found by its display key; only the knob's own key may write the level.
    if (row && row->knob_key == key) write_own_knob(*row, position);
}

void tcControlGroupOutput::toggle_changed(int key, bool state) {
    tcControlGroup::toggle_changed(key, state);
    // The base has already shown the new state, so without live values the box still changes but
    // nothing is stored.
    tcTypedValues* values = live_values();
    if (!values) return;
    for (const tsFlagBox& box : FLAG_BOXES) {
        if (box.key == key) values->set_raw(box.id, state ? 1u : 0u, NOTIFY_DEVICE);
    }
}

void tcControlGroupOutput::write_delay(uint32_t tenths_ms) {
    if (tcGlobals* globals = context().globals) globals->set_int(OUTPUT_DELAY, tenths_ms, NOTIFY_DEVICE);
    // Reading the setting back brings both sliders and the display into line. With the coarse
    // slider at 200, moving the fine one to 30 gives 100030, which is held to 100000, and the fine
    // slider returns to 0.
    refresh_delay();
}

void tcControlGroupOutput::knob_moved(int key, int position) {
    if (key != OUTPUT_KEY_DELAY_COARSE && key != OUTPUT_KEY_DELAY_FINE) {
        knob_changed(key, position);
        return;
    }
    // Both sliders make up the delay; a slider the skin lacks stands at 0.
    write_delay(output_delay_of_sliders(m_coarse ? m_coarse->value() : 0, m_fine ? m_fine->value() : 0));
}

void tcControlGroupOutput::radio_selected(int key, int item_key) {
    if (key != OUTPUT_KEY_ANALOG) return;
    // The reverse of ANALOG_ITEMS, so the two must agree; an item key other than L/R or L/R+E
    // counts as MPX.
    const uint32_t mode = item_key == OUTPUT_KEY_ANALOG_LR ? 1 : item_key == OUTPUT_KEY_ANALOG_LRE ? 2 : 0;
    if (tcTypedValues* values = live_values()) values->set_raw(FM_ANALOG, mode, NOTIFY_DEVICE);
    // Redraws the radio item from the stored mode and shows or hides the analog level to match.
    refresh_analog();
}

void tcControlGroupOutput::value_stepped(int key, int steps) {
    if (key != OUTPUT_KEY_DIGITAL_OUTPUT) return;
    // steps is taken as the new value itself, not as a distance from the old one: 1 stores
    // Baseband whatever was set before. A negative number is stored as 0.
    if (tcTypedValues* values = live_values())
        values->set_raw(DIGITAL_OUTPUT, steps < 0 ? 0u : static_cast<uint32_t>(steps), NOTIFY_DEVICE);
    refresh_values();
}

void tcControlGroupOutput::display_text(int key, const char* text) {
    // The delay display has no row in LEVEL_KNOBS, so it is handled before the table is searched.
    if (key == OUTPUT_KEY_DELAY_DSPY) {
        write_delay(output_delay_of_text(text));
        return;
    }
    const tsKnobRow* row = find_knob_row(LEVEL_KNOBS, key);
    if (row && row->display_key == key) type_own_knob(*row, text);
}

int tcControlGroupOutput::knob_of_display(int display_key) {
    return knob_of_display_in(LEVEL_KNOBS, display_key);
}

void tcControlGroupOutput::set_visible(bool visible) {
    // The base runs first because the helpers below decide by visible().
    tcControlGroup::set_visible(visible);
    refresh_analog();
    enable_controls();
    if (visible) refresh_aes();
}

void tcControlGroupOutput::enable_controls() {
    // Follows visible() alone; no parameter hides the HD controls.
    for (int key : HD_OBJECTS) set_object_visible(key, visible());
}

void tcControlGroupOutput::key_settings(int key, tsKeySettings& out) const {
    tcControlGroup::key_settings(key, out);
    // Knob and display keys both find the row here, so either one reports the level's setting.
    if (const tsKnobRow* row = find_knob_row(LEVEL_KNOBS, key)) out.add(row->setting_id);
    for (const tsFlagBox& box : FLAG_BOXES)
        if (box.key == key) out.add(box.id);
    // Either slider, or the typed delay, makes the delay from both parts.
    if (key == OUTPUT_KEY_DELAY_COARSE || key == OUTPUT_KEY_DELAY_FINE || key == OUTPUT_KEY_DELAY_DSPY)
        out.add(OUTPUT_DELAY);
    // The group key and its three item keys all report the one mode parameter.
    if (key == OUTPUT_KEY_ANALOG ||
        std::find(std::begin(ANALOG_ITEMS), std::end(ANALOG_ITEMS), key) != std::end(ANALOG_ITEMS))
        out.add(FM_ANALOG);
    if (key == OUTPUT_KEY_DIGITAL_OUTPUT) out.add(DIGITAL_OUTPUT);
}
