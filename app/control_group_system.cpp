/*
 * Ties the System page's controls to two device-wide settings and to the page host, and draws
 * three status lamps from the meter records. Values flow in through refresh_all and global_changed
 * and flow out through toggle_changed and value_stepped, which write to the globals with
 * NOTIFY_DEVICE. The TCP meters switch has no setting among the globals here: its state is asked
 * of the host and changed there. The dialog buttons just emit signals.
 */
#include "app/control_group_system.h"

#include "app/control_page_context.h"
#include "app/control_page_host.h"
#include "core/model/globals.h"
#include "skin/gui_combo.h"

const tsRegionRow SYSTEM_REGIONS[] = {
    {SYSTEM_KEY_FREE_DRAW, "SYS_FREE_DRAW"},
    {SYSTEM_KEY_FOLLOW, "SYSTEM_FOLLOW"},
    {SYSTEM_KEY_TCP_METERS, "TCP_METERS"},
    {SYSTEM_KEY_SKIN, "SKIN"},
    {SYSTEM_KEY_PASSWORDS, "PASSWORDS"},
    {SYSTEM_KEY_EVENTSCHED, "EVENTSCHED"},
    {SYSTEM_KEY_TIME_SET, "TIME_SET"},
    {SYSTEM_KEY_HDPN_SRC, "HDPN_SRC"},
    {SYSTEM_KEY_STATUS_TEMP, "STATUS_TEMP"},
    {SYSTEM_KEY_STATUS_ANA, "STATUS_ANA"},
    {SYSTEM_KEY_STATUS_DIG, "STATUS_DIG"},
    {SYSTEM_KEY_ANALYSIS, "SYS_ANALYSIS"},
    {0, nullptr},
};

namespace {

constexpr uint16_t HDPN_SOURCE = 0x2002;

}  // namespace

tcControlGroupSystem::tcControlGroupSystem(tcRQ9Bench* bench) : tcControlGroup(bench, SYSTEM_REGIONS) {
    set_combo_type(SYSTEM_KEY_HDPN_SRC, COMBO_DROP);
    // The order is part of the setting's meaning, since value_stepped stores the chosen position
    // itself: "HD Output" is position 3 and is stored as 3. The items must be in place before
    // refresh_all selects one of them.
    set_combo_items(SYSTEM_KEY_HDPN_SRC,
                    {"Input", "Analog Input", "Digital Input", "HD Output", "FM Output"});
    refresh_all();
}

bool tcControlGroupSystem::tcp_meters() const {
    const tcControlPageHost* host = context().host;
    return host && host->tcp_meters();
}

void tcControlGroupSystem::refresh_all() {
    // For this key toggle_changed stops after the base class, so a refresh shows the host's state
    // without switching the transport.
    toggle_changed(SYSTEM_KEY_TCP_METERS, tcp_meters());
    if (const tcGlobals* globals = context().globals)
        toggle_changed(SYSTEM_KEY_FOLLOW, globals->get_bool(GLOBAL_FOLLOW_IO) != 0);
    refresh_values();
}

void tcControlGroupSystem::refresh_values() {
    if (const tcGlobals* globals = context().globals)
        set_combo_index(SYSTEM_KEY_HDPN_SRC, page_position_of(globals->get_int(HDPN_SOURCE)));
}

// Without globals, or for an id other than these two, the page stays as it is.
void tcControlGroupSystem::global_changed(uint16_t id) {
    const tcGlobals* globals = context().globals;
    if (!globals) return;
    if (id == GLOBAL_FOLLOW_IO)
        toggle_changed(SYSTEM_KEY_FOLLOW, globals->get_bool(GLOBAL_FOLLOW_IO) != 0);
    else if (id == HDPN_SOURCE)
        refresh_values();
}

void tcControlGroupSystem::toggle_changed(int key, bool state) {
    tcControlGroup::toggle_changed(key, state);
    // Only the follow box has a setting to write, and only if checkbox_state succeeds for it.
    // Refreshes come through here as well and write back the value they have just read.
    if (key != SYSTEM_KEY_FOLLOW || !checkbox_state(key, nullptr)) return;
    if (tcGlobals* globals = context().globals)
        globals->set_bool(GLOBAL_FOLLOW_IO, state ? 1 : 0, NOTIFY_DEVICE);
}

void tcControlGroupSystem::toggle_clicked(int key, bool state) {
    // A click on the TCP meters box does not go through toggle_changed: it is handed to the host,
    // which owns that state.
    if (key != SYSTEM_KEY_TCP_METERS) {
        toggle_changed(key, state);
        return;
    }
    // Only a real change asks the processor for meters again.
    tcControlPageHost* host = context().host;
    if (host && state != host->tcp_meters()) host->set_tcp_meters(state);
}

void tcControlGroupSystem::value_stepped(int key, int steps) {
    if (key != SYSTEM_KEY_HDPN_SRC) return;
    // For this combo the argument is the new value, not a difference: 3 stores 3, whatever was
    // stored before. A negative one is stored as 0, as the cast would otherwise turn it into a
    // huge number.
    if (tcGlobals* globals = context().globals)
        globals->set_int(HDPN_SOURCE, steps < 0 ? 0u : static_cast<uint32_t>(steps), NOTIFY_DEVICE);
}

void tcControlGroupSystem::button_clicked(int key) {
    switch (key) {
        case SYSTEM_KEY_PASSWORDS:
            emit sig_password();
            break;
        case SYSTEM_KEY_SKIN:
            emit sig_choose_skin();
            break;
        case SYSTEM_KEY_EVENTSCHED:
            emit sig_event_dlg();
            break;
        case SYSTEM_KEY_TIME_SET:
            emit sig_time_set();
            break;
        case SYSTEM_KEY_ANALYSIS:
            emit sig_show_analysis();
            break;
        default:
            break;
    }
}

void tcControlGroupSystem::refresh_status() {
    show_unknown_lamp(*this, SYSTEM_KEY_STATUS_TEMP, "Temp. ????");
    show_unknown_lamp(*this, SYSTEM_KEY_STATUS_ANA, "Analog");
    show_unknown_lamp(*this, SYSTEM_KEY_STATUS_DIG, "Digital");
}

void tcControlGroupSystem::status_frame(const METER_DATAGRAM& record) {
    // A record that take() turns down leaves all three lamps as they were.
    if (!m_records.take()) return;
    show_temperature_lamp(*this, SYSTEM_KEY_STATUS_TEMP, meter_temperature(record));
    show_input_lamp(*this, SYSTEM_KEY_STATUS_ANA, "Analog",
                    meter_status_byte(record, METER_ANALOG_STATUS_OFFSET));
    show_input_lamp(*this, SYSTEM_KEY_STATUS_DIG, "Digital",
                    meter_status_byte(record, METER_DIGITAL_STATUS_OFFSET));
}

void tcControlGroupSystem::key_settings(int key, tsKeySettings& out) const {
    tcControlGroup::key_settings(key, out);
    // These ids must stay the same as those the handlers above read and write for the two
    // controls.
    if (key == SYSTEM_KEY_FOLLOW) out.add(GLOBAL_FOLLOW_IO);
    if (key == SYSTEM_KEY_HDPN_SRC) out.add(HDPN_SOURCE);
}
