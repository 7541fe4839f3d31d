/*
 * Turns hook calls into signal emissions on the calling thread and keeps no state of its own. Raw
 * pointers are packed into byte arrays before the emit, because a queued receiver runs after the
 * hook has returned, when the caller's buffer may hold other data.
 */
#include "core/link/ap_signals.h"

#include <cstring>

#include "core/link/wire_codec.h"

// A queued connection can only carry PSET_SUM once the type is registered by name at run time.
tcApSignals::tcApSignals(QObject* parent) : QObject(parent) { qRegisterMetaType<PSET_SUM>("PSET_SUM"); }

void tcApSignals::connect_accepted() { emit sig_connect_accepted(); }

void tcApSignals::connect_rejected() { emit sig_connect_rejected(); }

// The record must have VERSION_RECORD_SIZE readable bytes, since the length is not passed in.
void tcApSignals::store_version(const uint8_t* record) {
    emit sig_recv_version(QByteArray(reinterpret_cast<const char*>(record), VERSION_RECORD_SIZE));
}

void tcApSignals::store_macaddr(const uint8_t* mac) {
    emit sig_recv_macaddr(QByteArray(reinterpret_cast<const char*>(mac), MACADDR_SIZE));
}

void tcApSignals::add_event(const uint8_t* event, bool clear_first, bool signal_after) {
    emit sig_add_event(QByteArray(reinterpret_cast<const char*>(event), EVENT_RECORD_SIZE), clear_first,
                       signal_after);
}

void tcApSignals::clear_events() { emit sig_clear_events(); }

void tcApSignals::update_settings_info(uint16_t slot, const PSET_SUM& record) {
    emit sig_settings_info(slot, record);
}

// The text is copied up to its terminating zero; null is sent as an empty array.
void tcApSignals::forward_download_reply(uint16_t block, uint16_t blocks, uint16_t kind, const char* text) {
    emit sig_download_reply(block, blocks, kind, QByteArray(text ? text : ""));
}

void tcApSignals::summary_changed() { emit sig_summary_changed(); }

void tcApSignals::state_report_taken() { emit sig_state_report_taken(); }

namespace {

// Two bytes per item, low byte first: 0x0102 and 3 become 02 01 03 00.
QByteArray item_bytes(const uint16_t* items, int count) {
    QByteArray bytes(count > 0 && items ? count * 2 : 0, '\0');
    // The bound is the array's size, not count, so null items or a count of zero or less read
    // nothing.
    for (int i = 0; i * 2 < bytes.size(); ++i)
        frame_put_u16(reinterpret_cast<uint8_t*>(bytes.data()) + i * 2, items[i]);
    return bytes;
}

}  // namespace

void tcApSignals::state_read(int kind, const uint16_t* items, int count) {
    emit sig_state_read(kind, item_bytes(items, count));
}

void tcApSignals::answer_came(int form, const uint16_t* items, int count) {
    emit sig_answer_came(form, item_bytes(items, count));
}
