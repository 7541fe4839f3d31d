/*
 * Turns each move of a tweak knob into changes of all the parameters listed in that knob's table.
 * A user's move enters at knob_moved, which shortens or cancels it by range_check, then passes
 * through knob_changed to apply_tweak, which writes the tweaker, its parameters and the display. A
 * change from the model enters at setting_changed and joins the same path at knob_changed, without
 * the range check. Keys, tweaker ids and table numbers all derive from one knob index, 0 to 9.
 */
#include "app/control_group_tweek.h"

#include <string>

#include "app/rq9_bench.h"
#include "core/base/quoted_text.h"
#include "core/files/sg_maps.h"
#include "core/model/param_dict.h"
#include "core/model/settings.h"
#include "skin/gui_object.h"

// Knobs and labels each need ten consecutive keys in the order A to J, because the code finds them
// by adding the knob index to the first key. The display keys break off after 5018 and go on at
// 5021, which tweek_display_key bridges.
const tsRegionRow TWEEK_REGIONS[] = {
    {TWEEK_KEY_FREE_DRAW, "TWEEK_FREE_DRAW"},
    {TWEEK_KEY_FM_FREE_DRAW, "TWEEK_FM_FREE_DRAW"},
    {TWEEK_KEY_HD_FREE_DRAW, "TWEEK_HD_FREE_DRAW"},
    {5003, "TWEEK_A"},
    {5004, "TWEEK_B"},
    {5005, "TWEEK_C"},
    {5006, "TWEEK_D"},
    {5007, "TWEEK_E"},
    {5008, "TWEEK_F"},
    {5009, "TWEEK_G"},
    {5010, "TWEEK_H"},
    {5011, "TWEEK_I"},
    {5012, "TWEEK_J"},
    {5013, "TWEEK_A_DSPY"},
    {5014, "TWEEK_B_DSPY"},
    {5015, "TWEEK_C_DSPY"},
    {5016, "TWEEK_D_DSPY"},
    {5017, "TWEEK_E_DSPY"},
    {5018, "TWEEK_F_DSPY"},
    {5021, "TWEEK_G_DSPY"},
    {5022, "TWEEK_H_DSPY"},
    {5023, "TWEEK_I_DSPY"},
    {5024, "TWEEK_J_DSPY"},
    {5025, "TWEEK_A_LABEL"},
    {5026, "TWEEK_B_LABEL"},
    {5027, "TWEEK_C_LABEL"},
    {5028, "TWEEK_D_LABEL"},
    {5029, "TWEEK_E_LABEL"},
    {5030, "TWEEK_F_LABEL"},
    {5031, "TWEEK_G_LABEL"},
    {5032, "TWEEK_H_LABEL"},
    {5033, "TWEEK_I_LABEL"},
    {5034, "TWEEK_J_LABEL"},
    {0, nullptr},
};

namespace {

// Knobs G to J (n 6 to 9) serve the HD chain; they show only while the page does.
constexpr int FIRST_HD_KNOB = 6;

bool is_tweek_knob(int key) { return key >= TWEEK_KNOB_FIRST_KEY && key <= TWEEK_KNOB_LAST_KEY; }
// Guards the index into an adjustment's values, which hold one entry per knob position.
bool is_position(int position) { return position >= 0 && position < SG_POSITIONS; }
bool is_float_parameter(uint16_t id) { return param_id_type(id) == PARAM_TYPE_FLOAT; }

}  // namespace

int tweek_display_key(int n) {
    // Knob F (n = 5) gives 5013 + 5 = 5018, and knob G (n = 6) gives 5021 + 0 = 5021.
    return n < FIRST_HD_KNOB ? TWEEK_KEY_DISPLAY_A + n : TWEEK_KEY_DISPLAY_G + n - 6;
}

tcControlGroupTweek::tcControlGroupTweek(tcRQ9Bench* bench) : tcControlGroup(bench, TWEEK_REGIONS) {
    refresh_all();
}

const SG_TWEAK_TABLE* tcControlGroupTweek::table_of(int n) const {
    const tcSgMaps* maps = context().sg_maps;
    return maps ? maps->table(n) : nullptr;
}

int tcControlGroupTweek::tweaker_value(uint16_t tweaker) const {
    const tcTypedValues* values = live_values();
    // Without live values each tweaker reads as 0.
    return values ? static_cast<int>(values->get_raw(tweaker)) : 0;
}

void tcControlGroupTweek::refresh_all() {
    for (int n = 0; n < TWEEK_KNOBS; ++n) {
        knob_setup({TWEEK_KEY_KNOB_A + n, tweek_display_key(n), static_cast<uint16_t>(TWEEKER_FIRST_ID + n),
                    nullptr});
    }
    // The displays only show; the knobs are the way to change a tweak.
    for (int n = 0; n < TWEEK_KNOBS; ++n) set_display_editable(tweek_display_key(n), false);
    if (context().sg_maps) {
        for (int n = 0; n < TWEEK_KNOBS; ++n) {
            // The name is the settings map's, of any length.
            if (const SG_TWEAK_TABLE* table = table_of(n))
                set_text(TWEEK_KEY_LABEL_A + n, tcString(quoted_bytes(table->name).constData()));
        }
    }
    enable_controls();
}

void tcControlGroupTweek::setting_changed(uint16_t id, int) {
    if (id < TWEEKER_FIRST_ID || id > TWEEKER_LAST_ID) return;
    // The model already holds the new value here, so apply_tweak finds old and new position equal
    // and leaves the table's parameters alone as long as the knob takes that position; just the
    // display is brought up to date.
    knob_changed(TWEEK_KEY_KNOB_A + (id - TWEEKER_FIRST_ID), tweaker_value(id));
}

void tcControlGroupTweek::set_visible(bool visible) {
    tcControlGroup::set_visible(visible);
    enable_controls();
}

void tcControlGroupTweek::enable_controls() {
    // This must come before the loop below: it switches on all members of the HD container,
    // whether or not the page shows, and the loop then sets the HD knobs, displays and labels to
    // the page's own visibility.
    if (bench()) {
        if (const tcSkinContainer* hd = bench()->find_container("TWEEK_HD_FREE_DRAW")) {
            for (const tcString& name : hd->objects()) {
                if (tcGuiObject* member = bench()->find_object(name)) member->set_visible(true);
            }
        }
    }
    for (int n = FIRST_HD_KNOB; n < TWEEK_KNOBS; ++n) {
        set_object_visible(TWEEK_KEY_KNOB_A + n, visible());
        set_object_visible(tweek_display_key(n), visible());
        set_object_visible(TWEEK_KEY_LABEL_A + n, visible());
    }
}

bool tcControlGroupTweek::range_check(uint16_t tweaker, int position) const {
    const int current = tweaker_value(tweaker);
    if (position == current) return false;
    const SG_TWEAK_TABLE* table = table_of(tweaker - TWEEKER_FIRST_ID);
    if (!table) return true;
    // Both positions index the table's values, so either one outside the table refuses the move.
    if (!is_position(position) || !is_position(current)) return false;
    const tcTypedValues* values = live_values();
    if (!values) return true;
    for (const SG_ADJUSTMENT& adj : table->adjustments) {
        // Only float parameters move with a tweak; an entry for anything else cannot be out of range.
        if (adj.kind != SG_KIND_RELATIVE || !is_float_parameter(adj.id)) continue;
        // The offset is how far the parameter stands from the table's entry for the current
        // position, and the move keeps it. With a value of 3.0 and entries 1.0 now and 2.5 at the
        // new position, the offset is 2.0 and the target 4.5; a maximum of 4.0 refuses the whole
        // move.
        const float offset = values->get_float(adj.id) - adj.values[current];
        const float target = offset + adj.values[position];
        if (target < values->get_float_min(adj.id) || target > values->get_float_max(adj.id)) return false;
    }
    return true;
}

void tcControlGroupTweek::knob_moved(int key, int position) {
    if (is_tweek_knob(key)) {
        const uint16_t tweaker = static_cast<uint16_t>(TWEEKER_FIRST_ID + key - TWEEK_KNOB_FIRST_KEY);
        if (!range_check(tweaker, position)) {
            const int old = tweaker_value(tweaker);
            // A refused move is retried as a single step the same way: from 4 to 8 it tries 5, and
            // if that is refused too the knob stays at 4. A move to the position already held is
            // refused as well and ends up at that same position.
            int candidate = position < old ? old - 1 : position > old ? old + 1 : position;
            if (!range_check(tweaker, candidate)) candidate = old;
            debug_line("TWEEK FIX:  pos=%d  old=%d  new=%d", position, old, candidate);
            position = candidate;
        }
    }
    knob_changed(key, position);
}

void tcControlGroupTweek::knob_changed(int key, int position) {
    tcControlGroup::knob_changed(key, position);
    if (!is_tweek_knob(key)) return;
    int shown = 0;
    // The position is read back from the knob, so the tweak follows what the knob took rather than
    // what was asked for.
    if (!knob_position(key, &shown)) return;
    const int n = key - TWEEK_KNOB_FIRST_KEY;
    apply_tweak(static_cast<uint16_t>(TWEEKER_FIRST_ID + n), tweek_display_key(n), shown);
}

void tcControlGroupTweek::apply_tweak(uint16_t tweaker, int display_key, int position) {
    tcTypedValues* values = live_values();
    if (!values) return;
    // Must be read before set_raw: afterwards the tweaker holds the new position, the two would
    // compare equal and no parameter would move.
    const int old = tweaker_value(tweaker);
    values->set_raw(tweaker, position < 0 ? 0u : static_cast<uint32_t>(position), NOTIFY_DEVICE);
    const SG_TWEAK_TABLE* table = table_of(tweaker - TWEEKER_FIRST_ID);
    if (!table) return;
    if (position != old) {
        debug_line("TWEEK: %s  %d (%d)", quoted_bytes(table->name).constData(), position, position - old);
        if (is_position(position) && is_position(old)) {
            for (const SG_ADJUSTMENT& adj : table->adjustments) {
                if (adj.kind == SG_KIND_ABSOLUTE) {
                    values->set_float(adj.id, adj.values[position], NOTIFY_DEVICE);
                } else if (adj.kind == SG_KIND_RELATIVE) {
                    // Same sum as in range_check, taken from the value of the moment. Going from
                    // an entry of 1.0 to one of 2.5 lifts 3.0 to 4.5, and the way back subtracts
                    // the same 1.5, so the user's own offset survives.
                    const float offset = values->get_float(adj.id) - adj.values[old];
                    values->set_float(adj.id, adj.values[position] + offset, NOTIFY_DEVICE);
                }
            }
        }
    }
    // The display shows the stored position plus the table's offset: position 8 with an offset of
    // -5 reads 3. The sum is made in 64 bits so that it cannot overflow an int.
    const int64_t shown = int64_t{tweaker_value(tweaker)} + table->offset;
    set_text(display_key, tcString(std::to_string(shown).c_str()));
}
