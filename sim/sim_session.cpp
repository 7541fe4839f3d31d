#include "sim/sim_session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/link/wire_codec.h"
#include "core/model/param_dict.h"
#include "sim/sim_meters.h"

namespace {

// Summary records per PSET_SUM_MSG: as many as fit in a frame.
constexpr int SUMS_PER_FRAME = (FRAME_MAX_LENGTH - PSET_SUM_HEADER_LENGTH) / PSET_SUM_WIRE_SIZE;

// The login password checksum the processor keeps.
constexpr uint16_t GLOBAL_LOGIN_CHECKSUM = 0x2008;
constexpr uint16_t GLOBAL_ANALYSIS = 0x200C;
constexpr uint16_t GLOBAL_ANALYSIS_CHAIN = 0x200D;

// Status texts of a flash write, one per step; the last step reports completion.
constexpr int FLASH_STEPS = 7;

std::string hex4(uint16_t v) {
    char b[8];
    std::snprintf(b, sizeof b, "%04X", v);
    return b;
}

std::vector<uint16_t> all_param_ids() {
    std::vector<uint16_t> ids;
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) ids.push_back(id);
    return ids;
}

}  // namespace

tcSimSession::tcSimSession(tcSimDevice& device, tcSimOutput& out, const tcSimFaults& faults,
                           const tsSimTimings& timings, const tsSimLogin& login, tsSimStats& stats,
                           uint32_t peer_address)
    : m_device(device),
      m_out(out),
      m_faults(faults),
      m_timings(timings),
      m_login(login),
      m_stats(stats),
      m_peer_address(peer_address) {
    if (m_timings.meter_interval_ms < 1) m_timings.meter_interval_ms = 1;
    if (m_timings.flash_step_ms < 0) m_timings.flash_step_ms = 0;
}

tcSimSession::~tcSimSession() = default;

void tcSimSession::log(const std::string& line) { m_out.log(line); }

void tcSimSession::put_frame(const uint8_t* frame, int length) {
    if (length <= 0 || withhold(frame, length)) return;
    send_now(frame, length);
}

void tcSimSession::send_now(const uint8_t* frame, int length) {
    // Behind a paced report, everything waits its turn, so frames still leave in the order they were made.
    if (m_pacing || !m_paced.empty()) {
        m_paced.emplace_back(frame, frame + length);
        return;
    }
    m_out.send_frame(frame, length);
}

bool tcSimSession::withhold(const uint8_t* frame, int length) {
    const tcSimFault fault = sim_withholding_fault(wire_frame_id(frame, length));
    const bool kind_held = fault != tcSimFault::COUNT && m_faults.on(fault);
    if (!kind_held && m_slow_ms <= 0) return false;
    // A kind held for good stays held whatever slowed answer it belongs to; otherwise the later time wins.
    int late_ms = kind_held ? m_faults.param(fault) : m_slow_ms;
    if (kind_held && late_ms > 0 && m_slow_ms > late_ms) late_ms = m_slow_ms;
    m_withheld.push_back(tsHeldFrame{std::vector<uint8_t>(frame, frame + length),
                                     late_ms > 0 ? m_now_ms + late_ms : -1,
                                     m_slow_ms > 0 ? m_answer : ++m_answers});
    log(std::string("withheld ") + hex4(wire_frame_id(frame, length)) +
        (late_ms > 0 ? " for " + std::to_string(late_ms) + " ms" : ""));
    return true;
}

// For the life of the object, the frames the session puts are held back for the slowing fault's time, when
// that fault is on.
class tcSlowAnswer {
  public:
    tcSlowAnswer(tcSimSession& session, tcSimFault fault)
        : m_session(session), m_previous(session.m_slow_ms) {
        if (session.m_faults.on(fault)) {
            session.m_slow_ms = std::max(1, session.m_faults.param(fault));
            session.m_answer = ++session.m_answers;
        }
    }
    ~tcSlowAnswer() { m_session.m_slow_ms = m_previous; }
    tcSlowAnswer(const tcSlowAnswer&) = delete;
    tcSlowAnswer& operator=(const tcSlowAnswer&) = delete;

  private:
    tcSimSession& m_session;
    int m_previous;
};

void tcSimSession::release_withheld() {
    while (!m_withheld.empty()) {
        const tsHeldFrame held = std::move(m_withheld.front());
        m_withheld.pop_front();
        send_now(held.bytes.data(), static_cast<int>(held.bytes.size()));
    }
    if (!m_late_requests.empty()) take_late_requests(m_now_ms);
}

void tcSimSession::release_first_withheld() {
    if (m_withheld.empty()) return;
    const uint64_t answer = m_withheld.front().answer;
    for (auto it = m_withheld.begin(); it != m_withheld.end();) {
        if (it->answer != answer) {
            ++it;
            continue;
        }
        const tsHeldFrame held = std::move(*it);
        it = m_withheld.erase(it);
        send_now(held.bytes.data(), static_cast<int>(held.bytes.size()));
    }
}

void tcSimSession::on_frame(const uint8_t* frame, int length, int64_t now_ms) {
    m_now_ms = now_ms;
    const uint16_t id = wire_frame_id(frame, length);
    ++m_stats.frames_received;
    ++m_stats.received_by_id[id];
    // The link keeps the order: behind a request that is late, everything after it is late too.
    if (!m_late_requests.empty() ||
        (m_logged_in && id == TIME_SET_MSG && m_faults.on(tcSimFault::LATE_TIME_SET))) {
        if (m_late_requests.empty())
            m_late_due_ms = now_ms + std::max(1, m_faults.param(tcSimFault::LATE_TIME_SET));
        m_late_requests.emplace_back(frame, frame + length);
        log("taking " + hex4(id) + " late");
        return;
    }
    take_frame(frame, length, now_ms);
}

void tcSimSession::take_late_requests(int64_t now_ms) {
    std::deque<std::vector<uint8_t>> late;
    late.swap(m_late_requests);
    m_late_due_ms = -1;
    for (const std::vector<uint8_t>& f : late) take_frame(f.data(), static_cast<int>(f.size()), now_ms);
}

void tcSimSession::take_frame(const uint8_t* frame, int length, int64_t now_ms) {
    const uint16_t id = wire_frame_id(frame, length);
    if (!m_logged_in && id != CONNECT_MSG && id != PING_MSG) {
        log("ignored " + hex4(id) + " before login");
        return;
    }
    switch (id) {
        case CONNECT_MSG:
            handle_connect(frame, length, now_ms);
            break;
        case PING_MSG:
            ++m_stats.pings;
            break;
        case VERSION_REQ_MSG:
            send_version();
            break;
        case DOWNLOAD_DATA_MSG:
            handle_download(frame, length, now_ms);
            break;
        case METERS_UDP_REQ_MSG:
        case METERS_TCP_REQ_MSG:
            handle_meters_request(id, frame, length, now_ms);
            break;
        case METERS_ACK_MSG:
            ++m_stats.meter_acks;
            m_ack_pending = false;
            break;
        case TIME_SET_MSG:
            handle_time_set(frame, length, now_ms);
            break;
        case EVENTS_REQ_MSG:
            report_events();
            break;
        case EVENTS_MSG:
            handle_events_upload(frame, length);
            break;
        case PSET_GRAB_MSG:
            handle_grab(frame, length);
            break;
        case PSET_MSG:
            handle_push_values(frame, length);
            break;
        case PSET_SUM_MSG:
            handle_push_records(frame, length);
            break;
        case PSET_RENAME_MSG:
            handle_rename(frame, length);
            break;
        case PSET_DELETE_MSG:
            handle_delete(frame, length);
            break;
        case PSET_LOCK_MSG:
            handle_lock(frame, length);
            break;
        case PSET_TAKE_MSG:
            handle_take(frame, length);
            break;
        case GLOBALS_MSG:
            handle_globals(frame, length);
            break;
        case SETTINGS_MSG:
            handle_settings(frame, length);
            break;
        case SETTINGS_INFO_MSG:
            handle_settings_info(frame, length);
            break;
        case SGMAP_VERSION_MSG:
            handle_sgmap_version(frame, length);
            break;
        default:
            ++m_stats.unknown_frames;
            log("unknown message id " + hex4(id) + ", length " + std::to_string(length));
            break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Login and the state the program mirrors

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
    send_all_globals();
    send_live_settings(0, all_param_ids());
    report_live_info(0);
    std::vector<int> every_slot;
    for (int s = 0; s < SIM_PRESET_COUNT; ++s) every_slot.push_back(s);
    report_preset_records(every_slot);
    uint8_t f[FRAME_MAX_LENGTH];
    put_frame(f, wire_build_macaddr(f, m_device.mac_address()));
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
    put_frame(f, wire_build_version(f, m_device.version_record()));
}

// ---------------------------------------------------------------------------------------------------------
// Reports of changes made on the processor

void tcSimSession::report_globals(const std::vector<uint16_t>& ids) {
    if (!m_logged_in) return;
    std::vector<VALUE_ITEM> items;
    for (uint16_t id : ids) {
        VALUE_ITEM item;
        if (value_item_from_globals(m_device.globals(), id, item)) items.push_back(item);
    }
    if (items.empty()) return;
    uint8_t f[FRAME_MAX_LENGTH];
    put_frame(f, wire_build_globals(f, items.data(), static_cast<int>(items.size())));
}

void tcSimSession::report_live_values(int slot, const std::vector<uint16_t>& ids) {
    if (m_logged_in) send_live_settings(slot, ids);
}

void tcSimSession::report_live_info(int slot) {
    if (!m_logged_in || slot < 0 || slot >= SIM_LIVE_SLOTS) return;
    uint8_t f[FRAME_MAX_LENGTH];
    put_frame(f, wire_build_settings_info(f, static_cast<uint8_t>(slot), m_device.live_record(slot)));
}

void tcSimSession::report_preset_records(const std::vector<int>& which) {
    if (!m_logged_in) return;
    uint8_t f[FRAME_MAX_LENGTH];
    std::vector<uint8_t> presets;
    std::vector<PSET_SUM> sums;
    auto flush = [&]() {
        if (presets.empty()) return;
        put_frame(f, wire_build_pset_sums(f, presets.data(), sums.data(), static_cast<int>(presets.size())));
        presets.clear();
        sums.clear();
    };
    for (int slot : which) {
        if (slot < 0 || slot >= SIM_PRESET_COUNT) continue;
        presets.push_back(static_cast<uint8_t>(slot));
        sums.push_back(m_device.preset_record(slot));
        if (static_cast<int>(presets.size()) == SUMS_PER_FRAME) flush();
    }
    flush();
}

void tcSimSession::report_rename(int slot) {
    if (!m_logged_in || slot < 0 || slot >= SIM_PRESET_COUNT) return;
    uint8_t f[FRAME_MAX_LENGTH];
    const PSET_SUM r = m_device.preset_record(slot);
    put_frame(f, wire_build_pset_rename(f, static_cast<uint8_t>(slot), r.name));
}

void tcSimSession::report_delete(int slot) {
    if (!m_logged_in || slot < 0 || slot >= SIM_PRESET_COUNT) return;
    uint8_t f[FRAME_MAX_LENGTH];
    put_frame(f, wire_build_pset_delete(f, static_cast<uint16_t>(slot), 1));
}

void tcSimSession::report_lock(int slot) {
    if (!m_logged_in || slot < 0 || slot >= SIM_PRESET_COUNT) return;
    uint8_t f[FRAME_MAX_LENGTH];
    put_frame(f, wire_build_pset_lock(f, static_cast<uint8_t>(slot), m_device.preset_record(slot).lock));
}

void tcSimSession::report_events() {
    if (!m_logged_in) return;
    const std::vector<tsSimEvent>& events = m_device.events();
    const int count = static_cast<int>(events.size());
    const int pages = count == 0 ? 1 : (count + EVENTS_PER_PAGE - 1) / EVENTS_PER_PAGE;
    uint8_t f[FRAME_MAX_LENGTH];
    uint8_t records[EVENTS_PER_PAGE * EVENT_RECORD_SIZE];
    for (int page = 1; page <= pages; ++page) {
        const int first = (page - 1) * EVENTS_PER_PAGE;
        int n = count - first;
        if (n > EVENTS_PER_PAGE) n = EVENTS_PER_PAGE;
        if (n < 0) n = 0;
        for (int i = 0; i < n; ++i) {
            std::memcpy(records + i * EVENT_RECORD_SIZE, events[static_cast<size_t>(first + i)].data(),
                        EVENT_RECORD_SIZE);
        }
        put_frame(
            f, wire_build_events(f, static_cast<uint16_t>(page), static_cast<uint16_t>(pages), records, n));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Values

void tcSimSession::handle_globals(const uint8_t* frame, int length) {
    tsWireGlobals g;
    if (!wire_read_globals(frame, length, g)) {
        log("short device-wide settings frame dropped");
        return;
    }
    for (const VALUE_ITEM& item : g.items) value_item_apply(m_device.globals(), item, NOTIFY_NONE);
}

void tcSimSession::handle_settings(const uint8_t* frame, int length) {
    tsWireSettings s;
    if (!wire_read_settings(frame, length, s)) {
        log("short settings frame dropped");
        return;
    }
    tcSettings* live = m_device.live_settings(s.slot);
    if (live == nullptr) {
        log("settings for live slot " + std::to_string(s.slot) + " dropped: no such slot");
        return;
    }
    for (const VALUE_ITEM& item : s.items) value_item_apply(*live, item, NOTIFY_NONE);
}

void tcSimSession::handle_settings_info(const uint8_t* frame, int length) {
    uint8_t slot = 0;
    PSET_SUM sum;
    if (!wire_read_settings_info(frame, length, slot, sum)) {
        log("short settings summary dropped");
        return;
    }
    if (slot >= SIM_LIVE_SLOTS) {
        log("settings summary for live slot " + std::to_string(slot) + " dropped: no such slot");
        return;
    }
    m_device.set_live_record(slot, sum);
}

void tcSimSession::handle_sgmap_version(const uint8_t* frame, int length) {
    uint16_t version = 0;
    if (!wire_read_sgmap_version(frame, length, version)) {
        log("short settings-map version dropped");
        return;
    }
    // The message names no slot: it is about the live preset the program works on.
    m_device.set_live_map_version(0, version);
}

// ---------------------------------------------------------------------------------------------------------
// Presets

void tcSimSession::send_preset_values(int preset) {
    const tcSettings* s = m_device.preset_settings(preset);
    if (s == nullptr) return;
    const std::vector<uint16_t> ids = all_param_ids();
    const int total = static_cast<int>(ids.size());
    const int chunks = (total + WIRE_MAX_ITEMS - 1) / WIRE_MAX_ITEMS;
    uint8_t f[FRAME_MAX_LENGTH];
    std::vector<VALUE_ITEM> items;
    int chunk = 1;
    for (uint16_t id : ids) {
        VALUE_ITEM item;
        if (!value_item_from_settings(*s, id, item)) continue;
        items.push_back(item);
        if (static_cast<int>(items.size()) == WIRE_MAX_ITEMS) {
            put_frame(f, wire_build_pset(f, static_cast<uint8_t>(preset), static_cast<uint8_t>(chunk),
                                         static_cast<uint8_t>(chunks), items.data(), WIRE_MAX_ITEMS));
            items.clear();
            ++chunk;
        }
    }
    if (!items.empty()) {
        put_frame(
            f, wire_build_pset(f, static_cast<uint8_t>(preset), static_cast<uint8_t>(chunk),
                               static_cast<uint8_t>(chunks), items.data(), static_cast<int>(items.size())));
    }
}

void tcSimSession::handle_grab(const uint8_t* frame, int length) {
    uint8_t preset = 0;
    if (!wire_read_pset_grab(frame, length, preset)) {
        log("short preset grab dropped");
        return;
    }
    if (preset >= SIM_PRESET_COUNT) {
        log("grab of preset " + std::to_string(preset) + " dropped: no such slot");
        return;
    }
    if (m_faults.on(tcSimFault::STALL_TRANSFERS)) {
        log("grab of preset " + std::to_string(preset) + " left unanswered");
        return;
    }
    send_preset_values(preset);
}

void tcSimSession::handle_push_values(const uint8_t* frame, int length) {
    tsWirePset p;
    if (!wire_read_pset(frame, length, p)) {
        log("short preset values dropped");
        return;
    }
    if (p.preset >= SIM_PRESET_COUNT) {
        log("values for preset " + std::to_string(p.preset) + " dropped: no such slot");
        return;
    }
    // A new preset, or its first chunk again, starts from what the slot holds, so values a push leaves out
    // keep theirs.
    if (m_push_preset != p.preset || p.chunk == 1 || !m_push_values) {
        if (!m_push_values) {
            m_push_values.reset(new SETTINGS());
            m_push_values->init();
        }
        m_push_values->assign(*m_device.preset_settings(p.preset));
        m_push_preset = p.preset;
    }
    for (const VALUE_ITEM& item : p.items) value_item_apply(*m_push_values, item, NOTIFY_NONE);
}

void tcSimSession::handle_push_records(const uint8_t* frame, int length) {
    std::vector<tsWirePsetSumEntry> entries;
    if (!wire_read_pset_sums(frame, length, entries)) {
        log("short preset summary dropped");
        return;
    }
    std::vector<int> echo;
    for (const tsWirePsetSumEntry& e : entries) {
        if (e.preset >= SIM_PRESET_COUNT) {
            log("summary for preset " + std::to_string(e.preset) + " dropped: no such slot");
            continue;
        }
        const tcSettings* values = (m_push_preset == e.preset && m_push_values)
                                       ? static_cast<const tcSettings*>(m_push_values.get())
                                       : m_device.preset_settings(e.preset);
        if (!m_device.store_preset(e.preset, *values, e.sum)) {
            log("preset " + std::to_string(e.preset) + " is locked: push refused");
        }
        if (m_push_preset == e.preset) m_push_preset = -1;
        echo.push_back(e.preset);
    }
    if (m_faults.on(tcSimFault::STALL_TRANSFERS)) {
        log("push left unanswered");
        return;
    }
    // The slot's record as now stored ends the program's wait; a refused push shows the record unchanged.
    const tcSlowAnswer slow(*this, tcSimFault::SLOW_SAVE);
    report_preset_records(echo);
}

void tcSimSession::handle_rename(const uint8_t* frame, int length) {
    uint8_t preset = 0;
    char name[WIRE_NAME_SIZE];
    if (!wire_read_pset_rename(frame, length, preset, name)) {
        log("short preset rename dropped");
        return;
    }
    if (!m_device.rename_preset(preset, name)) {
        log("rename of preset " + std::to_string(preset) + " dropped: no such slot");
        return;
    }
    report_rename(preset);
}

void tcSimSession::handle_delete(const uint8_t* frame, int length) {
    uint16_t first = 0, count = 0;
    if (!wire_read_pset_delete(frame, length, first, count)) {
        log("short preset delete dropped");
        return;
    }
    std::vector<int> emptied, refused;
    m_device.delete_presets(first, count, emptied, refused);
    for (int slot : emptied) report_delete(slot);
    if (!refused.empty()) {
        log(std::to_string(refused.size()) + " locked preset(s) not deleted");
        report_preset_records(refused);
    }
}

void tcSimSession::handle_lock(const uint8_t* frame, int length) {
    uint8_t preset = 0, lock = 0;
    if (!wire_read_pset_lock(frame, length, preset, lock)) {
        log("short preset lock dropped");
        return;
    }
    if (preset >= SIM_PRESET_COUNT) {
        log("lock of preset " + std::to_string(preset) + " dropped: no such slot");
        return;
    }
    if (!m_device.lock_preset(preset, lock)) log("lock value " + std::to_string(lock) + " refused");
    // Either way the program learns the slot's lock as it now is.
    const tcSlowAnswer slow(*this, tcSimFault::SLOW_LOCK);
    report_lock(preset);
}

void tcSimSession::handle_take(const uint8_t* frame, int length) {
    uint16_t mode = 0, preset = 0, slot = 0;
    if (!wire_read_pset_take(frame, length, mode, preset, slot)) {
        log("short preset take dropped");
        return;
    }
    if (!m_device.take_preset(slot, preset, mode)) {
        log("take of preset " + std::to_string(preset) + " into live slot " + std::to_string(slot) +
            " with mode " + std::to_string(mode) + " refused");
        return;
    }
    const tcSlowAnswer slow(*this, tcSimFault::SLOW_TAKE);
    send_live_settings(slot, all_param_ids());
    report_live_info(slot);
}

// ---------------------------------------------------------------------------------------------------------
// Clock and schedule

void tcSimSession::handle_time_set(const uint8_t* frame, int length, int64_t now_ms) {
    tsWireTime t;
    if (!wire_read_time_set(frame, length, t)) {
        log("short time setting dropped");
        return;
    }
    if (!m_device.set_clock(t, now_ms)) log("time setting refused: no such date or time");
}

void tcSimSession::handle_events_upload(const uint8_t* frame, int length) {
    tsWireEvents e;
    if (!wire_read_events(frame, length, e)) {
        log("short event page dropped");
        return;
    }
    if (e.pages == 0 || e.page == 0 || e.page > e.pages) {
        log("event page " + std::to_string(e.page) + " of " + std::to_string(e.pages) + " dropped");
        return;
    }
    if (e.page == 1) {
        m_event_upload.clear();
        m_event_pages = e.pages;
    } else if (e.page != m_event_page + 1 || e.pages != m_event_pages) {
        // A page out of order: the upload is incomplete, the schedule stays as it was.
        log("event page " + std::to_string(e.page) + " out of order: upload dropped");
        m_event_upload.clear();
        m_event_page = 0;
        m_event_pages = 0;
        return;
    }
    m_event_page = e.page;
    for (int i = 0; i < e.count; ++i) {
        if (static_cast<int>(m_event_upload.size()) >= SIM_EVENT_MAX) break;
        tsSimEvent ev;
        std::memcpy(ev.data(), e.records + i * EVENT_RECORD_SIZE, EVENT_RECORD_SIZE);
        m_event_upload.push_back(ev);
    }
    if (e.page == e.pages) {
        m_device.set_events(m_event_upload);
        m_event_upload.clear();
        m_event_page = 0;
        m_event_pages = 0;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Firmware

void tcSimSession::send_download_reply(uint16_t block, uint16_t blocks, uint16_t kind,
                                       const std::string& text) {
    uint8_t f[FRAME_MAX_LENGTH];
    put_frame(f, wire_build_download_ack(f, block, blocks, kind, text.c_str()));
}

void tcSimSession::download_failed(uint16_t block, uint16_t blocks, const std::string& text) {
    log("firmware download failed: " + text);
    send_download_reply(block, blocks, 3, text);
    m_download_active = false;
    m_download_blocks = 0;
    m_download_received = 0;
    m_image.clear();
    m_image.shrink_to_fit();
}

void tcSimSession::handle_download(const uint8_t* frame, int length, int64_t now_ms) {
    tsWireDownloadData d;
    if (!wire_read_download_data(frame, length, d)) {
        log("short firmware block dropped");
        return;
    }
    ++m_stats.firmware_blocks;
    if (m_flashing) {
        send_download_reply(d.block, d.blocks, 3, "Flash write in progress");
        return;
    }
    if (d.block == 1) {
        m_download_active = true;
        m_download_blocks = d.blocks;
        m_download_received = 0;
        m_image.clear();
    }
    if (!m_download_active || d.blocks == 0 || d.blocks != m_download_blocks ||
        d.block != m_download_received + 1) {
        download_failed(d.block, d.blocks,
                        "Unexpected block " + std::to_string(d.block) + " of " + std::to_string(d.blocks));
        return;
    }
    if (m_faults.on(tcSimFault::FIRMWARE_ERROR) && m_faults.param(tcSimFault::FIRMWARE_ERROR) == d.block) {
        download_failed(d.block, d.blocks, "Flash verify failed at block " + std::to_string(d.block));
        return;
    }
    if (m_image.size() + d.length > SIM_FIRMWARE_MAX) {
        download_failed(d.block, d.blocks, "Image too large for flash");
        return;
    }
    m_image.insert(m_image.end(), d.data, d.data + d.length);
    m_download_received = d.block;
    send_download_reply(d.block, d.blocks, 0, "");
    if (d.block == d.blocks) {
        m_download_active = false;
        m_flashing = true;
        m_flash_step = 0;
        m_next_flash_ms = now_ms + m_timings.flash_step_ms;
    }
}

void tcSimSession::flash_step(int64_t now_ms) {
    const uint16_t n = m_download_blocks;
    switch (m_flash_step) {
        case 0:
            send_download_reply(0, n, 2, "Erasing flash...");
            break;
        case 1:
        case 2:
        case 3:
        case 4: {
            const int percent = 25 * m_flash_step;
            send_download_reply(static_cast<uint16_t>(n * m_flash_step / 4), n, 4,
                                "Writing flash... " + std::to_string(percent) + "%");
            break;
        }
        case 5:
            send_download_reply(n, n, 2, "Verifying image...");
            break;
        default:
            m_device.store_firmware(m_image);
            log("firmware image of " + std::to_string(m_image.size()) + " bytes written to flash");
            send_download_reply(n, n, 1, "Download complete");
            m_flashing = false;
            m_image.clear();
            m_image.shrink_to_fit();
            return;
    }
    ++m_flash_step;
    m_next_flash_ms = now_ms + m_timings.flash_step_ms;
}

// ---------------------------------------------------------------------------------------------------------
// Meters

void tcSimSession::handle_meters_request(uint16_t id, const uint8_t* frame, int length, int64_t now_ms) {
    if (id == METERS_UDP_REQ_MSG) {
        uint16_t port = 0;
        uint8_t sequence = 0;
        if (!wire_read_meters_udp_req(frame, length, port, sequence)) {
            log("short meter request dropped");
            return;
        }
        if (port == 0) {
            log("meter request for port 0 dropped");
            return;
        }
        m_meter_mode = METERS_UDP;
        m_meter_port = port;
        m_meter_sequence = sequence;
    } else {
        uint8_t sequence = 0;
        if (!wire_read_meters_tcp_req(frame, length, sequence)) {
            log("short meter request dropped");
            return;
        }
        m_meter_mode = METERS_TCP;
        m_meter_sequence = sequence;
        m_ack_pending = false;
    }
    m_next_meter_ms = now_ms;
    m_meter_records = 0;
    on_tick(now_ms);
}

void tcSimSession::send_meter(int64_t now_ms) {
    // Records that never get through, as behind a firewall: the stream's pace goes on unseen.
    if (m_faults.on(tcSimFault::WITHHOLD_METERS)) return;
    tsSimMeterInput in;
    in.t_ms = now_ms;
    in.clock = m_device.clock_at(now_ms);
    in.analysis_kind = static_cast<int>(m_device.globals().get_int(GLOBAL_ANALYSIS));
    in.analysis_chain = static_cast<int>(m_device.globals().get_int(GLOBAL_ANALYSIS_CHAIN));
    in.pattern = m_timings.meter_pattern;
    in.record_index = m_meter_records++;
    uint8_t sequence = m_meter_sequence;
    if (m_faults.on(tcSimFault::STALE_METER_SEQUENCE)) sequence = static_cast<uint8_t>(sequence - 1);
    // Room for an oversize datagram behind the record.
    uint8_t bytes[METER_DATAGRAM_SIZE + 16];
    std::memset(bytes, 0, sizeof bytes);
    METER_DATAGRAM record;
    sim_fill_meter_record(record, sequence, in);
    if (m_faults.on(tcSimFault::STALE_METER_VERSION)) record.version = METER_VERSION - 1;
    std::memcpy(bytes, &record, METER_DATAGRAM_SIZE);

    if (m_meter_mode == METERS_UDP) {
        const int size = m_faults.on(tcSimFault::OVERSIZE_DATAGRAMS) ? static_cast<int>(sizeof bytes)
                                                                     : METER_DATAGRAM_SIZE;
        m_out.send_datagram(bytes, size, m_peer_address, m_meter_port);
        ++m_stats.meters_udp_sent;
    } else {
        uint8_t f[FRAME_MAX_LENGTH];
        put_frame(f, wire_build_meters(f, bytes));
        ++m_stats.meters_tcp_sent;
        m_ack_pending = true;
    }
}

void tcSimSession::on_tick(int64_t now_ms) {
    m_now_ms = now_ms;
    // A late frame goes when it is due, whatever is held for good beside it; frames due together go in the
    // order they were made.
    for (auto it = m_withheld.begin(); it != m_withheld.end();) {
        if (it->due_ms < 0 || now_ms < it->due_ms) {
            ++it;
            continue;
        }
        const tsHeldFrame held = std::move(*it);
        it = m_withheld.erase(it);
        send_now(held.bytes.data(), static_cast<int>(held.bytes.size()));
    }
    if (!m_paced.empty() && now_ms >= m_next_paced_ms) {
        m_out.send_frame(m_paced.front().data(), static_cast<int>(m_paced.front().size()));
        m_paced.pop_front();
        m_next_paced_ms = now_ms + m_timings.report_pace_ms;
    }
    if (m_flashing && now_ms >= m_next_flash_ms) flash_step(now_ms);
    if (!m_late_requests.empty() && now_ms >= m_late_due_ms) take_late_requests(now_ms);
    if (!m_logged_in || m_meter_mode == METERS_OFF) return;
    if (m_meter_mode == METERS_TCP && m_ack_pending) return;
    if (now_ms < m_next_meter_ms) return;
    send_meter(now_ms);
    m_next_meter_ms += m_timings.meter_interval_ms;
    // After a pause (a late acknowledgement) the pace starts again from now instead of catching up.
    if (m_next_meter_ms <= now_ms) m_next_meter_ms = now_ms + m_timings.meter_interval_ms;
}

int64_t tcSimSession::next_due_ms() const {
    int64_t due = -1;
    auto take = [&due](int64_t t) {
        if (due < 0 || t < due) due = t;
    };
    if (!m_paced.empty()) take(m_next_paced_ms);
    for (const tsHeldFrame& held : m_withheld)
        if (held.due_ms >= 0) take(held.due_ms);
    if (m_flashing) take(m_next_flash_ms);
    if (!m_late_requests.empty()) take(m_late_due_ms);
    if (m_logged_in && m_meter_mode != METERS_OFF && !(m_meter_mode == METERS_TCP && m_ack_pending)) {
        take(m_next_meter_ms);
    }
    if (m_logged_in && m_faults.on(tcSimFault::DROP_LINK))
        take(m_login_ms + m_faults.param(tcSimFault::DROP_LINK));
    return due;
}

bool tcSimSession::should_close(int64_t now_ms) const {
    return m_logged_in && m_faults.on(tcSimFault::DROP_LINK) &&
           now_ms >= m_login_ms + m_faults.param(tcSimFault::DROP_LINK);
}
