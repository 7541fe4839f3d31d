// The session's reports of changes made on the processor.
#include <cstring>

#include "core/link/wire_codec.h"
#include "sim/sim_session.h"

namespace {

// Summary records per PSET_SUM_MSG: as many as fit in a frame.
constexpr int SUMS_PER_FRAME = (FRAME_MAX_LENGTH - PSET_SUM_HEADER_LENGTH) / PSET_SUM_WIRE_SIZE;

}  // namespace

// Reads the current values of the listed ids from the device and sends them together in one frame.
// An id for which value_item_from_globals returns false is left out, and when none remain no frame
// is sent.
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

// Only the login is tested here; slot and ids go on to send_live_settings as they came.
void tcSimSession::report_live_values(int slot, const std::vector<uint16_t>& ids) {
    if (m_logged_in) send_live_settings(slot, ids);
}

void tcSimSession::report_live_info(int slot) {
    // The range test comes before the cast to uint8_t below, which would turn a slot of -1 into
    // 255.
    if (!m_logged_in || slot < 0 || slot >= SIM_LIVE_SLOTS) return;
    uint8_t f[FRAME_MAX_LENGTH];
    put_frame(f, wire_build_settings_info(f, static_cast<uint8_t>(slot), m_device.live_record(slot)));
}

// Sends the summaries in batches, in the order of the list. With 2 * SUMS_PER_FRAME + 1 slots in
// range, the loop sends two full frames and the last flush sends one record. Slots out of range
// are skipped without using up room in a frame, and a slot listed twice is sent twice.
void tcSimSession::report_preset_records(const std::vector<int>& which) {
    if (!m_logged_in) return;
    uint8_t f[FRAME_MAX_LENGTH];
    std::vector<uint8_t> presets;
    std::vector<PSET_SUM> sums;
    // presets and sums run in parallel: sums[i] belongs to slot presets[i], so both are filled and
    // cleared together. The empty test keeps the closing flush from sending a frame without
    // records when the last batch was exactly full.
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

// The name is taken from the device's record at the time of the call, so the new name must be
// stored there first.
void tcSimSession::report_rename(int slot) {
    if (!m_logged_in || slot < 0 || slot >= SIM_PRESET_COUNT) return;
    uint8_t f[FRAME_MAX_LENGTH];
    const PSET_SUM r = m_device.preset_record(slot);
    put_frame(f, wire_build_pset_rename(f, static_cast<uint8_t>(slot), r.name));
}

// Sends only the slot number and reads no record, so it does not matter whether the record is
// already gone.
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

// Sends the whole event list, not just what is new, as numbered pages starting at 1, each carrying
// the page total.
void tcSimSession::report_events() {
    if (!m_logged_in) return;
    const std::vector<tsSimEvent>& events = m_device.events();
    const int count = static_cast<int>(events.size());
    // Rounds up: EVENTS_PER_PAGE + 1 events make two pages, the second with one record. An empty
    // list still makes one page with no records, so a frame goes out in that case too.
    const int pages = count == 0 ? 1 : (count + EVENTS_PER_PAGE - 1) / EVENTS_PER_PAGE;
    uint8_t f[FRAME_MAX_LENGTH];
    uint8_t records[EVENTS_PER_PAGE * EVENT_RECORD_SIZE];
    for (int page = 1; page <= pages; ++page) {
        const int first = (page - 1) * EVENTS_PER_PAGE;
        int n = count - first;
        if (n > EVENTS_PER_PAGE) n = EVENTS_PER_PAGE;
        if (n < 0) n = 0;
        for (int i = 0; i < n; ++i) {
            // Packs the records without gaps. The buffer is reused from page to page, so on a
            // short last page only the first n records are current, and n goes to the builder with
            // them.
            std::memcpy(records + i * EVENT_RECORD_SIZE, events[static_cast<size_t>(first + i)].data(),
                        EVENT_RECORD_SIZE);
        }
        put_frame(
            f, wire_build_events(f, static_cast<uint16_t>(page), static_cast<uint16_t>(pages), records, n));
    }
}
