/*
 * Runs the control page for the FM multiplex settings, tying knobs, combos, a check box and a
 * radio group to parameters of the current live slot. Three static tables describe the plain
 * bindings, and the base class serves most of them. The processing radio group and the visibility
 * of the transmitter levels depend on values that no table row covers, so refresh_mpx handles
 * both. User actions write raw values to the model, and setting_changed brings model changes back
 * to the controls. The page keeps no copy of a value: each refresh reads the live slot again.
 */
#include "app/control_group_fmplex.h"

#include "app/rq9_bench.h"
#include "core/model/settings.h"

const tsRegionRow FMPLEX_REGIONS[] = {
    {FMP_KEY_FREE_DRAW, "FMP_FREE_DRAW"},
    {FMP_KEY_DRIVE_KNOB, "FMP_DRIVE_KNOB"},
    {FMP_KEY_DRIVE_DSPY, "FMP_DRIVE_DSPY"},
    {FMP_KEY_PILOT_KNOB, "FMP_PILOT_KNOB"},
    {FMP_KEY_PILOT_DSPY, "FMP_PILOT_DSPY"},
    {FMP_KEY_SCA1_KNOB, "FMP_SCA1_KNOB"},
    {FMP_KEY_SCA1_DSPY, "FMP_SCA1_DSPY"},
    {FMP_KEY_SCA2_KNOB, "FMP_SCA2_KNOB"},
    {FMP_KEY_SCA2_DSPY, "FMP_SCA2_DSPY"},
    {FMP_KEY_TX1_KNOB, "FMP_TX1_KNOB"},
    {FMP_KEY_TX1_DSPY, "FMP_TX1_DSPY"},
    {FMP_KEY_TX2_KNOB, "FMP_TX2_KNOB"},
    {FMP_KEY_TX2_DSPY, "FMP_TX2_DSPY"},
    {FMP_KEY_MPXPROC, "FMP_MPXPROC"},
    {FMP_KEY_MPXPROC_LOOK, "FMP_MPXPROC_LOOK"},
    {FMP_KEY_MPXPROC_HCLIP, "FMP_MPXPROC_HCLIP"},
    {FMP_KEY_BS412_IN, "FMP_BS412_I"},
    {FMP_KEY_BS412_LEVEL, "FMP_BS412_L"},
    {FMP_KEY_EMPHASIS, "FMP_EMP"},
    {0, nullptr},
};

namespace {

constexpr uint16_t FM_MPX_PROCESS = 0x160B;  // 1 look-ahead, 2 hard clip
constexpr uint16_t FM_BS412_LEVEL = 0x1611;
constexpr uint16_t FM_MPX_LIM_DRV = 0x1612;
constexpr uint16_t FM_EMPHASIS = 0x1613;  // 2 flat, 3 50 us, 4 75 us
constexpr uint16_t FM_PILOT = 0x1614;
constexpr uint16_t FM_SCA1 = 0x1615;
constexpr uint16_t FM_SCA2 = 0x1616;
constexpr uint16_t FM_TX1 = 0x1617;
constexpr uint16_t FM_TX2 = 0x1618;
constexpr uint16_t FM_ANALOG = 0x1619;  // 0 MPX
constexpr uint16_t FM_BS412_IN = 0x161D;

constexpr uint32_t MPX_LOOK_AHEAD = 1;
constexpr uint32_t MPX_HARD_CLIP = 2;
// The emphasis choices in list order are the values 2, 3 and 4.
constexpr uint32_t EMPHASIS_FIRST = 2;
// Must equal the number of texts in fill_choices, since it bounds both the index taken from the
// combo and the raw value shown in it.
constexpr int EMPHASIS_CHOICES = 3;
constexpr int TEXT_MODE = 2;

// Shown and hidden as one set by refresh_mpx.
const int TX_OBJECTS[] = {FMP_KEY_TX1_KNOB, FMP_KEY_TX1_DSPY, FMP_KEY_TX2_KNOB, FMP_KEY_TX2_DSPY};

}  // namespace

const tsToggleRow FMPLEX_TOGGLES[] = {
    {FMP_KEY_BS412_IN, FM_BS412_IN, 0},
    {-1, 0, 0},
};

const tsValueRow FMPLEX_VALUES[] = {
    {FMP_KEY_EMPHASIS, FM_EMPHASIS, VALUE_MODE_LIST, nullptr},
    {FMP_KEY_BS412_LEVEL, FM_BS412_LEVEL, TEXT_MODE, "mS"},
    {-1, 0, 0, nullptr},
};

const tsKnobRow FMPLEX_KNOBS[] = {
    {FMP_KEY_DRIVE_KNOB, FMP_KEY_DRIVE_DSPY, FM_MPX_LIM_DRV, "dB"},
    {FMP_KEY_PILOT_KNOB, FMP_KEY_PILOT_DSPY, FM_PILOT, "%"},
    {FMP_KEY_SCA1_KNOB, FMP_KEY_SCA1_DSPY, FM_SCA1, "dB"},
    {FMP_KEY_SCA2_KNOB, FMP_KEY_SCA2_DSPY, FM_SCA2, "dB"},
    {FMP_KEY_TX1_KNOB, FMP_KEY_TX1_DSPY, FM_TX1, "dB"},
    {FMP_KEY_TX2_KNOB, FMP_KEY_TX2_DSPY, FM_TX2, "dB"},
    {-1, 0, 0, nullptr},
};

// The tables are set before the setup loops and the first refresh. That refresh runs here and not
// in the base constructor, where a virtual call could not reach this class. The page is still
// hidden then, so the transmitter controls start hidden too.
tcControlGroupFMPlex::tcControlGroupFMPlex(tcRQ9Bench* bench) : tcControlGroup(bench, FMPLEX_REGIONS) {
    set_tables(FMPLEX_TOGGLES, FMPLEX_VALUES, FMPLEX_KNOBS);
    for (const tsKnobRow* row = FMPLEX_KNOBS; row->knob_key != -1; ++row) knob_setup(*row);
    for (const tsValueRow* row = FMPLEX_VALUES; row->key != -1; ++row) value_setup(*row);
    refresh_all();
}

void tcControlGroupFMPlex::refresh_all() {
    refresh_knobs();
    refresh_values();
    refresh_toggles();
    refresh_mpx();
}

void tcControlGroupFMPlex::fill_choices(const tsValueRow& row) {
    if (row.key == FMP_KEY_EMPHASIS) set_combo_items(row.key, {"FLAT", "pre 50uS", "pre 75uS"});
}

// Without a live slot the radio group falls back to look-ahead, and a stored value other than 2
// shows as look-ahead as well.
void tcControlGroupFMPlex::refresh_mpx() {
    const tcTypedValues* values = live_values();
    const uint32_t process = values ? values->get_raw(FM_MPX_PROCESS) : MPX_LOOK_AHEAD;
    select_radio_item(FMP_KEY_MPXPROC,
                      process == MPX_HARD_CLIP ? FMP_KEY_MPXPROC_HCLIP : FMP_KEY_MPXPROC_LOOK);
    // The transmitter levels belong to the MPX analog output.
    const bool tx = visible() && values && values->get_raw(FM_ANALOG) == 0;
    // Needs a visible page, a live slot and an analog output value of 0; if one is missing, all
    // four objects are hidden.
    for (int key : TX_OBJECTS) set_object_visible(key, tx);
    if (bench()) {
        if (tcControlGroup* main = bench()->page(PAGE_MAIN)) main->refresh_indicators();
    }
}

// Raw emphasis 4 selects index 2. With no live slot the value reads 0, which fails the range test,
// so the unsigned subtraction cannot wrap.
void tcControlGroupFMPlex::setting_changed(uint16_t id, int slot) {
    if (!is_current_slot(slot)) return;
    tcControlGroup::setting_changed(id, slot);
    if (id == FM_MPX_PROCESS || id == FM_ANALOG) refresh_mpx();
    if (id == FM_EMPHASIS) {
        const tcTypedValues* values = live_values();
        const uint32_t emphasis = values ? values->get_raw(FM_EMPHASIS) : 0;
        if (emphasis >= EMPHASIS_FIRST && emphasis < EMPHASIS_FIRST + EMPHASIS_CHOICES)
            set_combo_index(FMP_KEY_EMPHASIS, static_cast<int>(emphasis - EMPHASIS_FIRST));
    }
}

// The base shows every bound object, so refresh_mpx must follow it to hide the transmitter
// controls again when the output is not MPX.
void tcControlGroupFMPlex::set_visible(bool visible) {
    tcControlGroup::set_visible(visible);
    refresh_mpx();
}

void tcControlGroupFMPlex::knob_changed(int key, int position) {
    for (const tsKnobRow* row = FMPLEX_KNOBS; row->knob_key != -1; ++row) {
        if (row->knob_key == key || row->display_key == key) {
            // A negative position is held at 0, because the cast would turn it into a huge raw
            // value.
            apply_knob(*row, position < 0 ? 0u : static_cast<uint32_t>(position));
            return;
        }
    }
}

void tcControlGroupFMPlex::value_stepped(int key, int steps) {
    if (key != FMP_KEY_EMPHASIS) {
        tcControlGroup::value_stepped(key, steps);
        return;
    }
    // For this list combo, steps is the chosen index and not a relative move: index 1 writes raw
    // 3. An index outside 0 to 2 writes nothing.
    if (steps < 0 || steps >= EMPHASIS_CHOICES) return;
    if (tcTypedValues* values = live_values())
        values->set_raw(FM_EMPHASIS, EMPHASIS_FIRST + static_cast<uint32_t>(steps), NOTIFY_DEVICE);
}

void tcControlGroupFMPlex::radio_selected(int key, int item_key) {
    if (key != FMP_KEY_MPXPROC) return;
    if (tcTypedValues* values = live_values())
        values->set_raw(FM_MPX_PROCESS, item_key == FMP_KEY_MPXPROC_HCLIP ? MPX_HARD_CLIP : MPX_LOOK_AHEAD,
                        NOTIFY_DEVICE);
    // Reads the model back, so the radio group shows the stored value even when there was no live
    // slot to write to.
    refresh_mpx();
}

// The radio group has no table row, so the base cannot report its parameter; the group key and
// both item keys add it here.
void tcControlGroupFMPlex::key_settings(int key, tsKeySettings& out) const {
    tcControlGroup::key_settings(key, out);
    if (key == FMP_KEY_MPXPROC || key == FMP_KEY_MPXPROC_LOOK || key == FMP_KEY_MPXPROC_HCLIP)
        out.add(FM_MPX_PROCESS);
}
