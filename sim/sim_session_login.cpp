// The session's login and the state the program mirrors, told after it.
#include "core/link/wire_codec.h"
#include "sim/sim_session.h"
#include "sim/sim_session_parts.h"

namespace {

// The login password checksum the processor keeps.
constexpr uint16_t GLOBAL_LOGIN_CHECKSUM = 0x2008;

}  // namespace

void tcSimSession::handle_connect(const uint8_t* frame, int length, int64_t now_ms) {
    uint32_t checksum = 0;
    if (!wire_read_connect(frame, length, checksum)) {
        log("short login frame dropped");
        return;
    }
    if (m_faults.on(tcSimFault::IGNORE_LOGIN)) {
        log("login left unanswered");
        return;
    }
    // The verdict and everything the login makes go late together, as behind a slow link.
    const tcSlowAnswer slow_verdict(*this, tcSimFault::SLOW_LOGIN);
    bool accept = !m_faults.on(tcSimFault::REJECT_LOGIN);
    if (accept && m_login.require_password) {
        accept = checksum == m_device.globals().get_int(GLOBAL_LOGIN_CHECKSUM);
    }
    uint8_t f[FRAME_MAX_LENGTH];
    put_frame(f, wire_build_connect_reply(f, accept ? 2 : 3));
    if (!accept) {
        ++m_stats.logins_rejected;
        log("login rejected");
        return;
    }
    ++m_stats.logins_accepted;
    m_logged_in = true;
    m_login_ms = now_ms;
    log("login accepted");
    m_pacing = m_timings.report_pace_ms > 0;
    {
        const tcSlowAnswer slow(*this, tcSimFault::SLOW_LOGIN_REPORT);
        send_mirror();
    }
    m_pacing = false;
    m_next_paced_ms = now_ms + m_timings.report_pace_ms;
}

void tcSimSession::send_mirror() {
    // The protocol has no request for these: after a login the processor tells the program everything it
    // shows, the live values before their summary, so the summary's checksums meet the values they describe.
    const auto presets_and_mac = [this] {
        std::vector<int> every_slot;
        for (int s = 0; s < SIM_PRESET_COUNT; ++s) every_slot.push_back(s);
        report_preset_records(every_slot);
        uint8_t f[FRAME_MAX_LENGTH];
        put_frame(f, wire_build_macaddr(f, m_device.mac_address()));
    };
    const auto live_state = [this] {
        send_all_globals();
        send_live_settings(0, all_param_ids());
        report_live_info(0);
    };
    if (m_faults.on(tcSimFault::PAUSED_LOGIN_REPORT)) {
        // A report that stops after the preset list: the rest is made now, as things stand at the login, and
        // goes a while later; whatever the processor says meanwhile waits behind it.
        presets_and_mac();
        const tcSlowAnswer pause(*this, std::max(1, m_faults.param(tcSimFault::PAUSED_LOGIN_REPORT)));
        live_state();
        return;
    }
    live_state();
    presets_and_mac();
}

void tcSimSession::send_all_globals() {
    std::vector<VALUE_ITEM> items;
    for (uint16_t id = globals_first_id(); id != PARAM_END_ID; id = globals_next_id(id)) {
        VALUE_ITEM item;
        if (value_item_from_globals(m_device.globals(), id, item)) items.push_back(item);
    }
    uint8_t f[FRAME_MAX_LENGTH];
    put_frame(f, wire_build_globals(f, items.data(), static_cast<int>(items.size())));
}

void tcSimSession::send_live_settings(int slot, const std::vector<uint16_t>& ids) {
    const tcSettings* s = m_device.live_settings(slot);
    if (s == nullptr) return;
    std::vector<VALUE_ITEM> items;
    uint8_t f[FRAME_MAX_LENGTH];
    for (uint16_t id : ids) {
        VALUE_ITEM item;
        if (!value_item_from_settings(*s, id, item)) continue;
        items.push_back(item);
        if (static_cast<int>(items.size()) == WIRE_MAX_ITEMS) {
            put_frame(f, wire_build_settings(f, static_cast<uint8_t>(slot), items.data(), WIRE_MAX_ITEMS));
            items.clear();
        }
    }
    if (!items.empty()) {
        put_frame(f, wire_build_settings(f, static_cast<uint8_t>(slot), items.data(),
                                         static_cast<int>(items.size())));
    }
}

void tcSimSession::send_version() {
    uint8_t f[FRAME_MAX_LENGTH];
    const int length = wire_build_version(f, m_device.version_record());
    put_frame(f, length);
    // A reply said twice, as a processor that repeats itself would: the second is the first one's twin.
    if (m_faults.on(tcSimFault::DOUBLE_VERSION)) put_frame(f, length);
}
