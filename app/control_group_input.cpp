/*
 * Ties the Input page's controls to two stores: the gains are typed values of the current slot,
 * while the source, the digital input choice and the failover switch are device-wide settings in
 * tcGlobals. User actions write to a store, and setting_changed and global_changed bring changes
 * back to the controls. Gains and failover use one handler for both directions, so showing a value
 * also passes it on to be written. The radio groups are instead redrawn from the stored value
 * after a choice. The two lamps use no setting; status_frame fills them from meter records.
 */
#include "app/control_group_input.h"

#include "app/control_page_context.h"
#include "core/link/meter_receiver.h"
#include "core/model/globals.h"

const tsRegionRow INPUT_REGIONS[] = {
    {INPUT_KEY_FREE_DRAW, "INPUT_FREE_DRAW"},
    {INPUT_KEY_SRC, "INPUT_SRC"},
    {INPUT_KEY_SRC_ANA, "INPUT_SRC_ANA"},
    {INPUT_KEY_SRC_DIG, "INPUT_SRC_DIG"},
    {INPUT_KEY_DIG, "INPUT_DIG"},
    {INPUT_KEY_DIG_AES, "INPUT_DIG_AES"},
    {INPUT_KEY_DIG_TLIP, "INPUT_DIG_TLIP"},
    {INPUT_KEY_ANA_GAIN_KNOB, "INPUT_ANA_GAIN_KNOB"},
    {INPUT_KEY_ANA_GAIN_DSPY, "INPUT_ANA_GAIN_DSPY"},
    {INPUT_KEY_DIG_GAIN_KNOB, "INPUT_DIG_GAIN_KNOB"},
    {INPUT_KEY_DIG_GAIN_DSPY, "INPUT_DIG_GAIN_DSPY"},
    {INPUT_KEY_OFFSET_KNOB, "INPUT_OFFSET_KNOB"},
    {INPUT_KEY_OFFSET_DSPY, "INPUT_OFFSET_DSPY"},
    {INPUT_KEY_FAILOVER, "INPUT_FAILOVER"},
    {INPUT_KEY_ANA_FAIL, "INPUT_ANA_FAIL"},
    {INPUT_KEY_DIG_FAIL, "INPUT_DIG_FAIL"},
    {0, nullptr},
};

namespace {

// The three gain ids are looked up in live_values and arrive through setting_changed; the 0x3000
// ids are looked up in tcGlobals and arrive through global_changed.
constexpr uint16_t INP_ANALOG_GAIN = 0x1001;
constexpr uint16_t INP_GAIN_OFFSET = 0x1002;
constexpr uint16_t INP_DIGITAL_GAIN = 0x1008;
constexpr uint16_t INPUT_SOURCE = 0x3000;   // 0 analog, 1 digital
constexpr uint16_t DIGITAL_INPUT = 0x3001;  // 0 AES, 1 TLIP
constexpr uint16_t INPUT_FAILOVER = 0x3002;

// The three gains; the page writes them itself, so these rows serve only the knob set-up and look-ups.
const tsKnobRow GAIN_KNOBS[] = {
    {INPUT_KEY_ANA_GAIN_KNOB, INPUT_KEY_ANA_GAIN_DSPY, INP_ANALOG_GAIN, "dB"},
    {INPUT_KEY_DIG_GAIN_KNOB, INPUT_KEY_DIG_GAIN_DSPY, INP_DIGITAL_GAIN, "dB"},
    {INPUT_KEY_OFFSET_KNOB, INPUT_KEY_OFFSET_DSPY, INP_GAIN_OFFSET, "dB"},
    {-1, 0, 0, nullptr},
};

// A radio group on a device-wide setting: the item of value 0 and of value 1.
struct tsSourceGroup {
    int group_key;
    uint16_t global_id;
    int items[2];
};
// The position in items is the setting's value: INPUT_SOURCE 1 picks INPUT_KEY_SRC_DIG. Swapping
// two items would also swap what a click writes.
const tsSourceGroup SOURCE_GROUPS[] = {
    {INPUT_KEY_SRC, INPUT_SOURCE, {INPUT_KEY_SRC_ANA, INPUT_KEY_SRC_DIG}},
    {INPUT_KEY_DIG, DIGITAL_INPUT, {INPUT_KEY_DIG_AES, INPUT_KEY_DIG_TLIP}},
};

}  // namespace

tcControlGroupInput::tcControlGroupInput(tcRQ9Bench* bench) : tcControlGroup(bench, INPUT_REGIONS) {
    refresh_all();
}

void tcControlGroupInput::refresh_all() {
    // The row with knob key -1 ends the table, so it must stay last.
    for (const tsKnobRow* row = GAIN_KNOBS; row->knob_key != -1; ++row) knob_setup(*row);
    if (const tcGlobals* globals = context().globals)
        toggle_changed(INPUT_KEY_FAILOVER, globals->get_bool(INPUT_FAILOVER) != 0);
    refresh_radios();
}

void tcControlGroupInput::refresh_radios() {
    const tcGlobals* globals = context().globals;
    if (!globals) return;
    for (const tsSourceGroup& group : SOURCE_GROUPS) {
        const uint32_t value = globals->get_int(group.global_id);
        // items has two entries, so a value such as 5 must not index it; the group is cleared
        // instead.
        if (value < 2)
            select_radio_item(group.group_key, group.items[value]);
        else
            clear_radio(group.group_key);
    }
}

void tcControlGroupInput::setting_changed(uint16_t id, int slot) {
    // The knobs show the current slot, so a change in another slot must not move them.
    if (!is_current_slot(slot)) return;
    const tcTypedValues* values = live_values();
    // Without live values the loop ends before it tests the first row.
    for (const tsKnobRow* row = GAIN_KNOBS; values && row->knob_key != -1; ++row) {
        if (row->setting_id == id) knob_changed(row->knob_key, page_position_of(values->get_raw(id)));
    }
}

void tcControlGroupInput::global_changed(uint16_t id) {
    if (id == INPUT_SOURCE || id == DIGITAL_INPUT) {
        refresh_radios();
    } else if (id == INPUT_FAILOVER) {
        if (const tcGlobals* globals = context().globals)
            toggle_changed(INPUT_KEY_FAILOVER, globals->get_bool(INPUT_FAILOVER) != 0);
    }
}

void tcControlGroupInput::knob_changed(int key, int position) {
    tcControlGroup::knob_changed(key, position);
    const tsKnobRow* row = find_knob_row(GAIN_KNOBS, key);
    // find_knob_row is also used with display keys, so the match on knob_key keeps a display's key
    // from writing a gain.
    if (row && row->knob_key == key) write_own_knob(*row, position);
}

void tcControlGroupInput::toggle_changed(int key, bool state) {
    tcControlGroup::toggle_changed(key, state);
    if (key != INPUT_KEY_FAILOVER) return;
    // refresh_all and global_changed come through here too, so a state just read from the setting
    // is set again unchanged.
    if (tcGlobals* globals = context().globals)
        globals->set_bool(INPUT_FAILOVER, state ? 1 : 0, NOTIFY_DEVICE);
}

void tcControlGroupInput::radio_selected(int key, int item_key) {
    tcGlobals* globals = context().globals;
    if (!globals) return;
    for (const tsSourceGroup& group : SOURCE_GROUPS) {
        if (group.group_key != key) continue;
        for (uint32_t value = 0; value < 2; ++value) {
            if (group.items[value] != item_key) continue;
            // Choosing the item that is already stored writes nothing to the device.
            if (globals->get_int(group.global_id) != value)
                globals->set_int(group.global_id, value, NOTIFY_DEVICE);
            // Redrawn from the setting, so the group shows what is stored rather than what was
            // clicked.
            refresh_radios();
        }
    }
}

void tcControlGroupInput::display_text(int key, const char* text) {
    const tsKnobRow* row = find_knob_row(GAIN_KNOBS, key);
    // The counterpart of the test in knob_changed: typed text counts only when the key is the
    // row's display, not its knob.
    if (row && row->display_key == key) type_own_knob(*row, text);
}

int tcControlGroupInput::knob_of_display(int display_key) {
    return knob_of_display_in(GAIN_KNOBS, display_key);
}

void tcControlGroupInput::set_visible(bool visible) {
    tcControlGroup::set_visible(visible);
    if (visible) refresh_radios();
}

void tcControlGroupInput::refresh_status() {
    show_unknown_lamp(*this, INPUT_KEY_ANA_FAIL, "Analog");
    show_unknown_lamp(*this, INPUT_KEY_DIG_FAIL, "Digital");
}

void tcControlGroupInput::status_frame(const METER_DATAGRAM& record) {
    // A record that take() turns down leaves both lamps as they are.
    if (!m_records.take()) return;
    show_input_lamp(*this, INPUT_KEY_ANA_FAIL, "Analog",
                    meter_status_byte(record, METER_ANALOG_STATUS_OFFSET));
    show_input_lamp(*this, INPUT_KEY_DIG_FAIL, "Digital",
                    meter_status_byte(record, METER_DIGITAL_STATUS_OFFSET));
}

void tcControlGroupInput::key_settings(int key, tsKeySettings& out) const {
    tcControlGroup::key_settings(key, out);
    if (const tsKnobRow* row = find_knob_row(GAIN_KNOBS, key)) out.add(row->setting_id);
    if (key == INPUT_KEY_FAILOVER) out.add(INPUT_FAILOVER);
    // The group key and both item keys lead to one setting: INPUT_KEY_DIG, INPUT_KEY_DIG_AES and
    // INPUT_KEY_DIG_TLIP each add DIGITAL_INPUT.
    for (const tsSourceGroup& group : SOURCE_GROUPS)
        if (key == group.group_key || key == group.items[0] || key == group.items[1])
            out.add(group.global_id);
}
