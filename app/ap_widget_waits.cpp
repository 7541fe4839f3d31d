// The main window's watch over the answers it waits for: when a wait's bound runs out, a read (the schedule,
// the version, the meters) is asked once anew; a read asked anew that still has no answer, the state a
// login's report did not tell and a time setting the processor did not take are told to the user; a request
// whose answer replaces state that only a login's report reads anew (a take, a change to slots, the live
// record) is told, and the link is made anew so the processor tells its state again. A write the link took
// with it before the processor was known to have taken it is told too, once.
#include <QTimer>

#include "app/ap_widget.h"
#include "core/link/ap_iface.h"
#include "ui/lapsed_notice.h"

void tcApWidget::arm_answer_watch() {
    if (m_shut_down || !m_answer_timer) return;
    const int64_t next = m_read_state.next_bound_ms();
    if (next < 0) {
        m_answer_timer->stop();
        return;
    }
    const int64_t in = next - m_read_state.now_ms();
    m_answer_timer->start(static_cast<int>(in < 0 ? 0 : in));
}

void tcApWidget::ask_anew(tcWaitKind what) {
    if (!is_online()) return;
    switch (what) {
        case WAIT_SCHEDULE:
            m_iface->tx_events_req();
            break;
        case WAIT_VERSION:
            m_iface->tx_version_req();
            break;
        case WAIT_METERS:
            if (m_objects.meter_iface) m_iface->tx_meters_request(tcApIface::METERS_READ_ANEW);
            break;
        default:
            break;
    }
}

void tcApWidget::slot_answer_watch() {
    if (m_shut_down) return;
    std::vector<tsLapsedWait> told;
    bool renew = false;
    for (const tsLapsedWait& wait : m_read_state.take_lapsed()) {
        const bool read = wait.what == WAIT_SCHEDULE || wait.what == WAIT_VERSION || wait.what == WAIT_METERS;
        if (read && wait.attempt == 1) {
            ask_anew(wait.what);
            continue;
        }
        renew = renew || tcReadState::fenced(wait.what);
        // Its owner (a preset sent into a slot) tells it, with the rest of what it sent.
        if (!wait.owned) told.push_back(wait);
    }
    // The link goes first: the boxes run their own loops, and the new login should not wait for the user.
    if (renew && m_iface) {
        m_read_state.note_renewal();
        m_iface->renew_login();
    }
    arm_answer_watch();
    // Several replacing requests that ran out together are told by the first of them: the new login reads
    // all of it anew.
    bool renewal_told = false;
    for (const tsLapsedWait& wait : told) {
        if (tcReadState::fenced(wait.what)) {
            if (renewal_told) continue;
            renewal_told = true;
        }
        tell_lapsed_wait(m_context.seams.boxes, this, wait, m_read_state.bound_ms());
        if (m_shut_down) return;
    }
}

void tcApWidget::slot_writes_lost() {
    std::vector<tsLapsedWait> lost = m_read_state.take_lost();
    if (lost.empty()) return;
    const tcLinkEnd how = m_leaving_link            ? tcLinkEnd::LEFT
                          : m_read_state.renewing() ? tcLinkEnd::RENEWED
                                                    : tcLinkEnd::LOST;
    m_lost_writes.emplace_back(std::move(lost), static_cast<int>(how));
    // Told from the event loop: the link is still being taken down here.
    QMetaObject::invokeMethod(this, &tcApWidget::slot_tell_lost_writes, Qt::QueuedConnection);
}

void tcApWidget::slot_tell_lost_writes() {
    while (!m_shut_down && !m_lost_writes.empty()) {
        const auto batch = m_lost_writes.front();
        m_lost_writes.erase(m_lost_writes.begin());
        tell_lost_writes(m_context.seams.boxes, this, batch.first, static_cast<tcLinkEnd>(batch.second));
    }
}
