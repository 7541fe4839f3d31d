#include "sim/sim_session.h"

#include <algorithm>
#include <cstdio>

#include "core/link/wire_codec.h"

namespace {

std::string hex4(uint16_t v) {
    char b[8];
    std::snprintf(b, sizeof b, "%04X", v);
    return b;
}

}  // namespace

tcSimSession::tcSimSession(tcSimDevice& device, tcSimOutput& out, tcSimFaults& faults,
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
    // The link keeps the order: behind a late answer, what follows waits its turn.
    if (!m_withheld.empty()) {
        m_withheld.push_back(tsHeldFrame{std::vector<uint8_t>(frame, frame + length), 0, ++m_answers, false});
        send_due(m_now_ms);
        return;
    }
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
    if (!kind_held && !m_slowing) return false;
    const int kind_ms = kind_held ? m_faults.param(fault) : 0;
    tsHeldFrame held{std::vector<uint8_t>(frame, frame + length), -1, m_slowing ? m_answer : ++m_answers,
                     false};
    std::string how;
    if (kind_held && kind_ms <= 0) {
        // A kind the processor never tells: it stays held whatever answer it belongs to, and what follows
        // does not wait for it.
        how = "";
    } else if (m_slowing && m_slow_ms <= 0) {
        // An answer the processor never gives, and everything behind it on the link.
        held.blocks = true;
        how = " until released";
    } else {
        // Late: the later time wins, and what follows waits behind it.
        const int late_ms = std::max(kind_ms, m_slowing ? m_slow_ms : 0);
        held.due_ms = m_now_ms + late_ms;
        held.blocks = true;
        how = " for " + std::to_string(late_ms) + " ms";
    }
    m_withheld.push_back(std::move(held));
    log(std::string("withheld ") + hex4(wire_frame_id(frame, length)) + how);
    return true;
}

void tcSimSession::send_due(int64_t now_ms) {
    for (auto it = m_withheld.begin(); it != m_withheld.end();) {
        const bool due = it->due_ms >= 0 && now_ms >= it->due_ms;
        if (!due) {
            // A frame held for a while, or until released, keeps everything after it back.
            if (it->blocks) return;
            ++it;
            continue;
        }
        const tsHeldFrame held = std::move(*it);
        it = m_withheld.erase(it);
        send_now(held.bytes.data(), static_cast<int>(held.bytes.size()));
    }
}

void tcSimSession::release_withheld() {
    // The takes first: their answers are made now, behind what is held, and go with it.
    for (tsLateTake& take : m_late_takes) take.due_ms = 0;
    carry_out_late_takes(m_now_ms);
    for (tsHeldFrame& held : m_withheld) held.due_ms = 0;
    send_due(m_now_ms);
    if (!m_late_requests.empty()) take_late_requests(m_now_ms);
}

void tcSimSession::release_first_withheld() {
    // The oldest answer still held, and what waits behind it up to the next one held.
    const auto first = std::find_if(m_withheld.begin(), m_withheld.end(), [this](const tsHeldFrame& h) {
        return h.due_ms < 0 || h.due_ms > m_now_ms;
    });
    const auto take = std::find_if(m_late_takes.begin(), m_late_takes.end(), [this](const tsLateTake& t) {
        return t.due_ms < 0 || t.due_ms > m_now_ms;
    });
    if (take != m_late_takes.end() && (first == m_withheld.end() || take->answer < first->answer)) {
        // A take that waits was taken in before that answer was made: it goes first, and so do the takes
        // that came before it.
        for (auto it = m_late_takes.begin(); it != take + 1; ++it) it->due_ms = 0;
        carry_out_late_takes(m_now_ms);
        return;
    }
    if (first == m_withheld.end()) return;
    const uint64_t answer = first->answer;
    for (tsHeldFrame& held : m_withheld)
        if (held.answer == answer) held.due_ms = 0;
    send_due(m_now_ms);
}

void tcSimSession::on_frame(const uint8_t* frame, int length, int64_t now_ms) {
    m_now_ms = now_ms;
    const uint16_t id = wire_frame_id(frame, length);
    // A link that breaks on the way in: from the lost frame on, nothing the program sends arrives, and the
    // connection is closed a while later.
    if (m_lost_close_ms >= 0) return;
    if (m_logged_in && m_faults.on(tcSimFault::DROP_AFTER) && id == m_faults.param(tcSimFault::DROP_AFTER) &&
        m_faults.fire_once(tcSimFault::DROP_AFTER)) {
        const int close_ms = std::max(0, m_faults.param2(tcSimFault::DROP_AFTER));
        m_lost_close_ms = now_ms + close_ms;
        log("lost " + hex4(id) + " on its way, and all after it; the link closes in " +
            std::to_string(close_ms) + " ms");
        return;
    }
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

void tcSimSession::on_tick(int64_t now_ms) {
    m_now_ms = now_ms;
    // A late frame goes when it is due, whatever is held for good beside it, and what waited behind it
    // follows in the order it was made.
    send_due(now_ms);
    if (!m_paced.empty() && now_ms >= m_next_paced_ms) {
        m_out.send_frame(m_paced.front().data(), static_cast<int>(m_paced.front().size()));
        m_paced.pop_front();
        m_next_paced_ms = now_ms + m_timings.report_pace_ms;
    }
    if (m_flashing && now_ms >= m_next_flash_ms) flash_step(now_ms);
    if (!m_late_requests.empty() && now_ms >= m_late_due_ms) take_late_requests(now_ms);
    while (!m_meter_asks.empty() && now_ms >= m_meter_asks.front().due_ms) {
        const tsMeterAsk ask = m_meter_asks.front();
        m_meter_asks.pop_front();
        start_meters(ask.mode, ask.port, ask.sequence, now_ms);
    }
    if (m_time_apply_ms >= 0 && now_ms >= m_time_apply_ms) {
        m_time_apply_ms = -1;
        apply_time_set(m_time_pending, now_ms);
    }
    carry_out_late_takes(now_ms);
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
    // The first held frame that keeps the rest back decides; frames held for good wait for no time.
    for (const tsHeldFrame& held : m_withheld) {
        if (held.due_ms >= 0 && held.due_ms > m_now_ms) take(held.due_ms);
        if (held.blocks && held.due_ms != 0) break;
    }
    if (m_flashing) take(m_next_flash_ms);
    if (!m_late_requests.empty()) take(m_late_due_ms);
    if (m_time_apply_ms >= 0) take(m_time_apply_ms);
    if (!m_meter_asks.empty()) take(m_meter_asks.front().due_ms);
    // The takes go in the order they came: the first one's time decides.
    if (!m_late_takes.empty() && m_late_takes.front().due_ms >= 0) take(m_late_takes.front().due_ms);
    if (m_lost_close_ms >= 0) take(m_lost_close_ms);
    if (m_logged_in && m_meter_mode != METERS_OFF && !(m_meter_mode == METERS_TCP && m_ack_pending)) {
        take(m_next_meter_ms);
    }
    if (m_logged_in && m_faults.on(tcSimFault::DROP_LINK))
        take(m_login_ms + m_faults.param(tcSimFault::DROP_LINK));
    return due;
}

bool tcSimSession::should_close(int64_t now_ms) const {
    if (m_lost_close_ms >= 0 && now_ms >= m_lost_close_ms) return true;
    return m_logged_in && m_faults.on(tcSimFault::DROP_LINK) &&
           now_ms >= m_login_ms + m_faults.param(tcSimFault::DROP_LINK);
}
