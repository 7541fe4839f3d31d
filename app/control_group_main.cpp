/*
 * Runs the Main page as a switchboard: the headphone level is the one setting it writes, and most
 * other input is handed on. Page buttons go to the bench, the ONLINE box, the About button and the
 * device display raise signals, and analysis changes go to the page host. In the other direction,
 * refresh_indicators lights the buttons of visible pages and show_status fills the status
 * displays. The on-line mode is kept in the main configuration file, not in the device-wide
 * settings.
 */
#include "app/control_group_main.h"

#include "app/control_page_context.h"
#include "app/control_page_host.h"
#include "app/rq9_bench.h"
#include "core/base/tc_ini_file.h"
#include "core/model/globals.h"

// Keys 1005 to 1010 must stay consecutive and in page order, because button_clicked and
// refresh_indicators compute the page from the key.
const tsRegionRow MAIN_REGIONS[] = {
    {MAIN_KEY_FREE_DRAW, "MAIN_FREE_DRAW"},
    {MAIN_KEY_ONLINE, "ONLINE"},
    {MAIN_KEY_STAT_PRESET, "STAT_PRESET"},
    {MAIN_KEY_STAT_ONLINE, "STAT_ONLINE"},
    {MAIN_KEY_STAT_DEVICE, "STAT_DEVICE"},
    {1005, "FLOW_INP"},
    {1006, "FLOW_OUT"},
    {1007, "FLOW_FMP"},
    {1008, "FLOW_PST"},
    {1009, "FLOW_SYS"},
    {1010, "FLOW_TWK"},
    {MAIN_KEY_HDPN_KNOB, "HDPN_KNOB"},
    {MAIN_KEY_ABOUT, "SYS_ABOUT"},
    {0, nullptr},
};

namespace {

constexpr uint16_t HDPN_LEVEL = 0x2003;
constexpr uint16_t ANALYSIS_KIND = 0x200C;
constexpr uint16_t ANALYSIS_CHAIN = 0x200D;
constexpr int HDPN_KNOB_MAX = 100;

}  // namespace

tcControlGroupMain::tcControlGroupMain(tcRQ9Bench* bench) : tcControlGroup(bench, MAIN_REGIONS) {
    // Placeholders that stand until show_status writes the first real state.
    set_text(MAIN_KEY_STAT_ONLINE, "Offline ");
    set_text(MAIN_KEY_STAT_DEVICE, "unknown ");
    set_display_marquee(MAIN_KEY_STAT_DEVICE, true);
    set_display_marquee(MAIN_KEY_STAT_PRESET, true);
    refresh_all();
}

void tcControlGroupMain::refresh_all() {
    set_knob_range(MAIN_KEY_HDPN_KNOB, 0, HDPN_KNOB_MAX);
    // The position is set directly here, while global_changed goes through knob_changed, which
    // also writes the setting.
    if (const tcGlobals* globals = context().globals)
        set_knob_position(MAIN_KEY_HDPN_KNOB, page_position_of(globals->get_int(HDPN_LEVEL)));
    set_display_dclickable(MAIN_KEY_STAT_DEVICE, true);
    set_display_dclickable(MAIN_KEY_STAT_ONLINE, true);
}

void tcControlGroupMain::global_changed(uint16_t id) {
    const tcGlobals* globals = context().globals;
    if (!globals) return;
    const int value = page_position_of(globals->get_int(id));
    tcControlPageHost* host = context().host;
    switch (id) {
        case HDPN_LEVEL:
            knob_changed(MAIN_KEY_HDPN_KNOB, value);
            break;
        case ANALYSIS_KIND:
            // Announced with NOTIFY_GUI, unlike the knob's write below, which uses NOTIFY_DEVICE.
            if (host) host->announce_analysis(value, NOTIFY_GUI);
            break;
        case ANALYSIS_CHAIN:
            if (host) host->announce_analysis_chain(value, NOTIFY_GUI);
            break;
        default:
            break;
    }
}

void tcControlGroupMain::knob_changed(int key, int position) {
    tcControlGroup::knob_changed(key, position);
    if (key != MAIN_KEY_HDPN_KNOB) return;
    // A negative position is held to 0, since the cast would turn -1 into 4294967295.
    if (tcGlobals* globals = context().globals)
        globals->set_int(HDPN_LEVEL, position < 0 ? 0u : static_cast<uint32_t>(position), NOTIFY_DEVICE);
}

void tcControlGroupMain::toggle_changed(int key, bool state) {
    tcControlGroup::toggle_changed(key, state);
    bool ticked = false;
    // The base has already handled the change, so the box's own state is read back and stored
    // instead of the argument. If there is no state to read, the file stays untouched.
    if (key != MAIN_KEY_ONLINE || !checkbox_state(key, &ticked)) return;
    if (tcIniFile* ini = context().main_ini) {
        ini->write_int("OPTIONS", "ONLINE", ticked ? 1 : 0);
        ini->flush();
    }
}

void tcControlGroupMain::toggle_clicked(int key, bool) {
    if (key == MAIN_KEY_ONLINE) emit sig_online();
}

void tcControlGroupMain::button_clicked(int key) {
    if (key >= MAIN_KEY_FLOW_FIRST && key <= MAIN_KEY_FLOW_LAST) {
        // The distance from the first selector is the page kind: key 1007 gives show_group(2).
        if (bench()) bench()->show_group(key - MAIN_KEY_FLOW_FIRST);
    } else if (key == MAIN_KEY_ABOUT) {
        emit sig_about();
    }
}

void tcControlGroupMain::display_clicked(int key) {
    if (key == MAIN_KEY_STAT_DEVICE) emit sig_device_dlg();
}

void tcControlGroupMain::refresh_indicators() {
    for (int kind = 0; kind < PAGE_KIND_COUNT; ++kind) {
        // page() counts one higher than the kind, so kind 2 is page(3) and lights key 1007. A page
        // that does not exist counts as hidden. PAGE_KIND_COUNT must not exceed six, or the keys
        // would run into the headphone knob at 1011.
        const tcControlGroup* shown = bench() ? bench()->page(kind + 1) : nullptr;
        set_state(MAIN_KEY_FLOW_FIRST + kind, shown && shown->visible() ? 1 : 0);
    }
}

void tcControlGroupMain::show_status(int display_key, const tcString& text, int colour_state) {
    // Any other key is ignored, so a caller cannot overwrite the rest of the page through this
    // method.
    if (display_key != MAIN_KEY_STAT_PRESET && display_key != MAIN_KEY_STAT_ONLINE &&
        display_key != MAIN_KEY_STAT_DEVICE)
        return;
    set_text(display_key, text);
    set_display_state(display_key, colour_state);
}

void tcControlGroupMain::key_settings(int key, tsKeySettings& out) const {
    tcControlGroup::key_settings(key, out);
    if (key == MAIN_KEY_HDPN_KNOB) out.add(HDPN_LEVEL);
}
