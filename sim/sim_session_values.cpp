// The session's answers to the values the program sends: device-wide settings, live settings and their
// summaries.
#include "core/link/wire_codec.h"
#include "sim/sim_session.h"

// The frame is decoded in full before anything is applied, so one that cannot be read changes no
// setting. Items are then applied in list order, straight to the device's own settings.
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
    // The slot number comes from the frame. The device answers null for a slot it does not have,
    // and this has to be tested before the items are applied through the pointer.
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
    // slot is unsigned, so the upper bound is the only one to test; it must hold before the record
    // is stored.
    if (slot >= SIM_LIVE_SLOTS) {
        log("settings summary for live slot " + std::to_string(slot) + " dropped: no such slot");
        return;
    }
    m_device.set_live_record(slot, sum);
}

// A frame that cannot be read leaves the stored version as it was.
void tcSimSession::handle_sgmap_version(const uint8_t* frame, int length) {
    uint16_t version = 0;
    if (!wire_read_sgmap_version(frame, length, version)) {
        log("short settings-map version dropped");
        return;
    }
    // The message names no slot: it is about the live preset the program works on.
    m_device.set_live_map_version(0, version);
}
