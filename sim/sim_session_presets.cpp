// The session's answers about presets: grab, push, rename, delete, lock and take.
#include "core/link/wire_codec.h"
#include "sim/sim_session.h"
#include "sim/sim_session_parts.h"

// Sends the values of a stored preset in chunks numbered from 1, each carrying the total so the
// program can tell when it has them all.
void tcSimSession::send_preset_values(int preset) {
    const tcSettings* s = m_device.preset_settings(preset);
    if (s == nullptr) return;
    const std::vector<uint16_t> ids = all_param_ids();
    const int total = static_cast<int>(ids.size());
    // Rounds up, so a partly filled last chunk counts: if a frame held 100 items, 250 ids would
    // give (250 + 99) / 100 = 3 chunks.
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
    // Sends what is left over; when the last full chunk took everything, no empty frame follows.
    if (!items.empty()) {
        put_frame(
            f, wire_build_pset(f, static_cast<uint8_t>(preset), static_cast<uint8_t>(chunk),
                               static_cast<uint8_t>(chunks), items.data(), static_cast<int>(items.size())));
    }
}

// The answer is the values alone; the preset's record is not sent with them.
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

// Gathers the pushed values in m_push_values. The stored preset stays untouched until the record
// arrives and handle_push_records stores both together.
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
        // The buffer is made on the first push and reused by later ones; the assign below
        // overwrites what an earlier push left in it.
        if (!m_push_values) {
            m_push_values.reset(new SETTINGS());
            m_push_values->init();
        }
        m_push_values->assign(*m_device.preset_settings(p.preset));
        m_push_preset = p.preset;
    }
    for (const VALUE_ITEM& item : p.items) value_item_apply(*m_push_values, item, NOTIFY_NONE);
}

// Completes a push: each record is stored with the values gathered for its slot, and the slots'
// records are then sent back as the answer.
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
        // A record with no gathered values for its slot is stored with the values the slot already
        // holds, so a record can be changed on its own.
        const tcSettings* values = (m_push_preset == e.preset && m_push_values)
                                       ? static_cast<const tcSettings*>(m_push_values.get())
                                       : m_device.preset_settings(e.preset);
        if (!m_device.store_preset(e.preset, *values, e.sum)) {
            log("preset " + std::to_string(e.preset) + " is locked: push refused");
        }
        // The gathered values are spent, even when the push was refused. Values pushed to this
        // slot later start again from what it then holds.
        if (m_push_preset == e.preset) m_push_preset = -1;
        echo.push_back(e.preset);
    }
    // The presets are already stored by now; this fault keeps back only the answer.
    if (m_faults.on(tcSimFault::STALL_TRANSFERS)) {
        log("push left unanswered");
        return;
    }
    // The slot's record as now stored ends the program's wait; a refused push shows the record unchanged.
    const tcSlowAnswer slow(*this, tcSimFault::SLOW_SAVE);
    report_preset_records(echo);
}

// There is no separate acknowledgement: the report that follows a successful rename is the answer,
// and a failed one is only logged.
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

// delete_presets sorts the slots into emptied and refused. Each emptied slot gets its own report;
// the refused ones get their records sent again, so the program sees that they still exist.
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
    // Checked first because the report at the end goes out even when the lock value is refused,
    // and it needs a slot that exists.
    if (preset >= SIM_PRESET_COUNT) {
        log("lock of preset " + std::to_string(preset) + " dropped: no such slot");
        return;
    }
    if (!m_device.lock_preset(preset, lock)) log("lock value " + std::to_string(lock) + " refused");
    // Either way the program learns the slot's lock as it now is.
    const tcSlowAnswer slow(*this, tcSimFault::SLOW_LOCK);
    report_lock(preset);
}

// Carries the take out at once, or queues it when the late fault is on or earlier takes still
// wait.
void tcSimSession::handle_take(const uint8_t* frame, int length) {
    uint16_t mode = 0, preset = 0, slot = 0;
    if (!wire_read_pset_take(frame, length, mode, preset, slot)) {
        log("short preset take dropped");
        return;
    }
    // A slow take: taken in now, done later, while what follows is answered at once. Takes are done in the
    // order they came, so one that comes while others wait waits behind them.
    const bool late = m_faults.on(tcSimFault::LATE_TAKE);
    if (late || !m_late_takes.empty()) {
        const int late_ms = late ? std::max(0, m_faults.param(tcSimFault::LATE_TAKE)) : 0;
        // Three cases. Queued only to keep the order: due now. Late by 500 at time 1000: due at
        // 1500. Late with no time given: -1, which waits for a release.
        const int64_t due_ms = !late ? m_now_ms : late_ms > 0 ? m_now_ms + late_ms : -1;
        // The number comes from the same counter as the held answers, so a release can tell which
        // of the two is older.
        m_late_takes.push_back(tsLateTake{mode, preset, slot, due_ms, ++m_answers});
        log("take of preset " + std::to_string(preset) + " taken in, done " +
            (due_ms < 0 ? std::string("when released") : "in " + std::to_string(due_ms - m_now_ms) + " ms"));
        // Does nothing while the first take in the queue still waits. If that one has come due by
        // now, it and the due ones behind it are done here.
        carry_out_late_takes(m_now_ms);
        return;
    }
    carry_out_take(mode, preset, slot);
}

// Looks only at the front, so a take that is due still waits behind one that is not. With the
// front due at 1500 and the next at 1000, both are done at 1500, in order of arrival. A front with
// -1 holds up all behind it until it is released.
void tcSimSession::carry_out_late_takes(int64_t now_ms) {
    while (!m_late_takes.empty() && m_late_takes.front().due_ms >= 0 &&
           now_ms >= m_late_takes.front().due_ms) {
        // Copied because pop_front destroys the element; it is off the queue before its frames are
        // made.
        const tsLateTake take = m_late_takes.front();
        m_late_takes.pop_front();
        carry_out_take(take.mode, take.preset, take.slot);
    }
}

// Ends in one of two ways: refused, with only a log line, or done, with the live slot's new values
// and record sent as the answer.
void tcSimSession::carry_out_take(uint16_t mode, uint16_t preset, uint16_t slot) {
    // A change on the front panel just before the take: reported now, ahead of the take's answer.
    if (m_faults.on(tcSimFault::PANEL_BEFORE_TAKE)) {
        // Without such a live slot the panel step is skipped, and the take itself is still tried.
        if (tcSettings* live = m_device.live_settings(slot)) {
            const uint32_t raw = live->get_raw(PANEL_GAIN_ID);
            // At its maximum the gain stays where it is, but its value is reported all the same.
            if (raw < live->get_raw_max(PANEL_GAIN_ID)) live->set_raw(PANEL_GAIN_ID, raw + 1, NOTIFY_NONE);
            log("front panel: analog gain a step up before the take");
            // Reported before the slowing below begins, so SLOW_TAKE does not hold this frame back
            // with the answer.
            report_live_values(slot, {PANEL_GAIN_ID});
        }
    }
    if (!m_device.take_preset(slot, preset, mode)) {
        log("take of preset " + std::to_string(preset) + " into live slot " + std::to_string(slot) +
            " with mode " + std::to_string(mode) + " refused");
        return;
    }
    const tcSlowAnswer slow(*this, tcSimFault::SLOW_TAKE);
    // Values go before the summary, in the same order as after a login, so the summary's checksums
    // meet the values they describe.
    send_live_settings(slot, all_param_ids());
    report_live_info(slot);
}
