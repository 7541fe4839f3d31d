// The session's answers about the processor's clock and its schedule of events.
#include <algorithm>
#include <cstring>

#include "core/link/wire_codec.h"
#include "sim/sim_session.h"

void tcSimSession::handle_time_set(const uint8_t* frame, int length, int64_t now_ms) {
    tsWireTime t;
    if (!wire_read_time_set(frame, length, t)) {
        log("short time setting dropped");
        return;
    }
    if (m_faults.on(tcSimFault::LATE_TIME_APPLY)) {
        // Taken in now, applied later; what follows on the link is answered meanwhile.
        m_time_pending = t;
        m_time_apply_ms = now_ms + std::max(1, m_faults.param(tcSimFault::LATE_TIME_APPLY));
        log("time setting taken in, applied later");
        return;
    }
    apply_time_set(t, now_ms);
}

void tcSimSession::apply_time_set(const tsWireTime& time, int64_t now_ms) {
    if (!m_device.set_clock(time, now_ms)) log("time setting refused: no such date or time");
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
