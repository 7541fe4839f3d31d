/*
 * Keeps the latest copy of what the processor reported and tells the GUI when it changed. Version,
 * MAC address and event reports arrive as byte arrays in queued slots, are brought to their fixed
 * size, decoded and stored, and then announced by a signal. The clock takes another way in:
 * store_clock() is called with a decoded clock. Data is always written before its signal goes out,
 * so a receiver may read the records at once.
 */
#include "app/device_records.h"

#include <QDebug>
#include <cstring>

#include "core/link/ap_signals.h"
#include "core/link/wire_codec.h"

namespace {

// The reply's fields, offsets of the whole frame.
constexpr int VERSION_MAJOR_AT = 6;
constexpr int VERSION_MINOR_AT = 8;
constexpr int VERSION_BUILD_AT = 10;
// The three texts lie back to back, 32 bytes each, from 12, 44 and 76; the last ends at 108, where
// the boot fields begin.
constexpr int VERSION_TEXT1_AT = 12;
constexpr int VERSION_TEXT2_AT = 44;
constexpr int VERSION_TEXT3_AT = 76;
constexpr int VERSION_BOOT_CODE_AT = 108;
constexpr int VERSION_BOOT_MAJOR_AT = 112;
constexpr int VERSION_BOOT_MINOR_AT = 113;
constexpr int VERSION_BOOT_WORD_AT = 114;
static_assert(VERSION_BOOT_WORD_AT + 2 == VERSION_RECORD_SIZE, "the reply record ends with the word");

// A text that fills all 32 bytes has no terminator in the record, hence the extra byte in dest and
// the zero written there.
void copy_text(char (&dest)[VERSION_TEXT_SIZE + 1], const uint8_t* src) {
    std::memcpy(dest, src, VERSION_TEXT_SIZE);
    dest[VERSION_TEXT_SIZE] = 0;
}

// The bytes of a report, cut or filled up with zero bytes to the size of its record.
QByteArray sized(const QByteArray& bytes, int size) {
    // The decoders read at fixed offsets without knowing a length, so a short report must be
    // filled up first: a MAC address of 4 bytes gets two zero bytes.
    QByteArray out = bytes.left(size);
    if (out.size() < size) out.append(QByteArray(size - out.size(), '\0'));
    return out;
}

// The pointer is good only while the array lives unchanged, so the slots keep the sized copy in a
// local until the store call returns.
const uint8_t* bytes_of(const QByteArray& a) { return reinterpret_cast<const uint8_t*>(a.constData()); }

}  // namespace

void VERSION_INFO::clear() { *this = VERSION_INFO(); }

// Checks no length: r must point to 116 readable bytes.
VERSION_INFO VERSION_INFO::from_record(const uint8_t* r) {
    VERSION_INFO v;
    v.major = frame_get_u16(r + VERSION_MAJOR_AT);
    v.minor = frame_get_u16(r + VERSION_MINOR_AT);
    v.build = frame_get_u16(r + VERSION_BUILD_AT);
    copy_text(v.text1, r + VERSION_TEXT1_AT);
    copy_text(v.text2, r + VERSION_TEXT2_AT);
    copy_text(v.text3, r + VERSION_TEXT3_AT);
    v.boot_code = frame_get_u32(r + VERSION_BOOT_CODE_AT);
    v.boot_major = r[VERSION_BOOT_MAJOR_AT];
    v.boot_minor = r[VERSION_BOOT_MINOR_AT];
    v.boot_word = frame_get_u16(r + VERSION_BOOT_WORD_AT);
    return v;
}

tcDeviceRecords::tcDeviceRecords(QObject* parent) : QObject(parent) { register_event_types(); }

// To be called once for each adapter: a second call would connect everything again, and every
// event would then be added twice.
void tcDeviceRecords::listen_to(tcApSignals* adapter) {
    if (!adapter) return;
    connect(adapter, &tcApSignals::sig_recv_version, this, &tcDeviceRecords::slot_version,
            Qt::QueuedConnection);
    connect(adapter, &tcApSignals::sig_recv_macaddr, this, &tcDeviceRecords::slot_macaddr,
            Qt::QueuedConnection);
    connect(adapter, &tcApSignals::sig_add_event, this, &tcDeviceRecords::slot_add_event,
            Qt::QueuedConnection);
    connect(adapter, &tcApSignals::sig_clear_events, this, &tcDeviceRecords::slot_clear_events,
            Qt::QueuedConnection);
}

void tcDeviceRecords::store_version(const uint8_t* record116) {
    m_version = VERSION_INFO::from_record(record116);
    emit sig_recv_version();
}

void tcDeviceRecords::store_macaddr(const uint8_t* mac6) {
    std::memcpy(m_mac.data(), mac6, MAC_ADDRESS_SIZE);
    qDebug().noquote() << QStringLiteral("RX MACADDR ") + mac_text();
    emit sig_recv_macaddr();
}

QString tcDeviceRecords::mac_text() const {
    return QString::asprintf("%02X:%02X:%02X:%02X:%02X:%02X", m_mac[0], m_mac[1], m_mac[2], m_mac[3],
                             m_mac[4], m_mac[5]);
}

void tcDeviceRecords::add_event(const tsAPEvent& event, bool clear_first, bool signal_after) {
    // Only the count is reset. The old entries stay in the array but cannot be reached, because
    // get_event() checks the index against the count.
    if (clear_first) m_events.count = 0;
    // With 999 events kept, the next goes to index 999 and makes the count 1000; from then on new
    // events are dropped and the oldest stay.
    if (m_events.count < EVENT_TABLE_SIZE) m_events.events[static_cast<size_t>(m_events.count++)] = event;
    if (signal_after) emit sig_new_events();
}

void tcDeviceRecords::clear_events() {
    m_events.count = 0;
    emit sig_new_events();
}

tsAPEvent tcDeviceRecords::get_event(int index) const {
    if (index < 0 || index >= m_events.count) return tsAPEvent();
    return m_events.events[static_cast<size_t>(index)];
}

// Both records are cleared before the first signal, so no receiver meets an empty version beside
// the old MAC address. The kept clock is not touched either.
void tcDeviceRecords::clear_link_records() {
    m_version.clear();
    m_mac.fill(0);
    emit sig_recv_version();
    emit sig_recv_macaddr();
}

void tcDeviceRecords::store_clock(const tsDeviceClock& clock, const QDateTime& at) {
    // Taken even when the clock reads the same as before, since it tells when a record last came,
    // not when the time last changed.
    m_clock_at = at;
    const bool changed = !m_clock.same_time(clock);
    if (changed) {
        m_clock.year = clock.year;
        m_clock.month = clock.month;
        m_clock.day = clock.day;
        m_clock.weekday = clock.weekday;
        m_clock.hour = clock.hour;
        m_clock.minute = clock.minute;
        m_clock.second = clock.second;
    }
    // A change in these three alone is stored without a signal; whoever needs them reads
    // device_clock() anew.
    m_clock.sntp = clock.sntp;
    m_clock.server = clock.server;
    m_clock.tz_offset = clock.tz_offset;
    if (changed) emit sig_ap_clock();
}

void tcDeviceRecords::slot_version(const QByteArray& record) {
    const QByteArray r = sized(record, VERSION_RECORD_SIZE);
    store_version(bytes_of(r));
}

void tcDeviceRecords::slot_macaddr(const QByteArray& mac) {
    const QByteArray m = sized(mac, MAC_ADDRESS_SIZE);
    store_macaddr(bytes_of(m));
}

void tcDeviceRecords::slot_add_event(const QByteArray& event, bool clear_first, bool signal_after) {
    const QByteArray e = sized(event, AP_EVENT_SIZE);
    add_event(tsAPEvent::from_bytes(bytes_of(e)), clear_first, signal_after);
}

void tcDeviceRecords::slot_clear_events() { clear_events(); }
