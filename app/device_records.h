// What the processor reports about itself and its schedule, as the main window keeps it on the GUI thread:
// the version record, the MAC address, the event table and the device clock.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>

#include "app/ap_event.h"
#include "app/device_clock.h"

class tcApSignals;

constexpr int VERSION_TEXT_SIZE = 32;
constexpr int EVENT_TABLE_SIZE = 1000;
constexpr int MAC_ADDRESS_SIZE = 6;

// The processor's version reply.
struct VERSION_INFO {
    int major = 0;
    int minor = 0;
    int build = 0;
    char text1[VERSION_TEXT_SIZE + 1] = {0};  // each at most 32 characters, always terminated
    char text2[VERSION_TEXT_SIZE + 1] = {0};
    char text3[VERSION_TEXT_SIZE + 1] = {0};
    uint32_t boot_code = 0;
    uint8_t boot_major = 0;
    uint8_t boot_minor = 0;
    uint16_t boot_word = 0;

    void clear();
    // From the 116-byte reply record, header included; texts cut at 32 characters.
    static VERSION_INFO from_record(const uint8_t* record116);
};

struct EVENT_TABLE {
    std::array<tsAPEvent, EVENT_TABLE_SIZE> events{};
    int count = 0;
};

// Lives on the GUI thread and is written there only: the link thread's reports reach it through the
// protocol's signal adapter as queued calls carrying copies (listen_to), so a dialog reading a record never
// meets a write in progress. Every write is announced by its signal after it is done.
class tcDeviceRecords : public QObject {
    Q_OBJECT
  public:
    explicit tcDeviceRecords(QObject* parent = nullptr);

    // Connects the adapter's version, MAC address and event reports to this object, queued.
    void listen_to(tcApSignals* adapter);

    // The 116-byte version reply; emits sig_recv_version().
    void store_version(const uint8_t* record116);
    VERSION_INFO get_version() const { return m_version; }

    // Emits sig_recv_macaddr().
    void store_macaddr(const uint8_t* mac6);
    const std::array<uint8_t, MAC_ADDRESS_SIZE>& macaddr() const { return m_mac; }
    // "%02X:%02X:%02X:%02X:%02X:%02X".
    QString mac_text() const;

    // clear_first empties the table first; the event is kept while fewer than 1000 are; signal_after emits
    // sig_new_events(), also when the event was dropped.
    void add_event(const tsAPEvent& event, bool clear_first, bool signal_after);
    // Empties the table; emits sig_new_events().
    void clear_events();
    int event_count() const { return m_events.count; }
    // The entry, or an all-zero event for an index outside 0 to count - 1.
    tsAPEvent get_event(int index) const;

    // Every link state report: the version record and the MAC address belong to the link that reported
    // them. Clears both and emits sig_recv_version() and sig_recv_macaddr(); the events stay.
    void clear_link_records();

    // The clock of a new meter record, taken at this PC's time at. When its date or time (not the weekday)
    // differs from the kept one, takes all of it and emits sig_ap_clock(); the SNTP switch, server and
    // offset are taken in any case.
    void store_clock(const tsDeviceClock& clock, const QDateTime& at);
    const tsDeviceClock& device_clock() const { return m_clock; }
    // When the last meter record came (this PC's time); invalid before the first.
    const QDateTime& clock_taken_at() const { return m_clock_at; }

  signals:
    void sig_recv_version();
    void sig_recv_macaddr();
    void sig_new_events();
    void sig_ap_clock();

  public slots:
    // The adapter's reports; a record shorter than its kind is filled up with zero bytes.
    void slot_version(const QByteArray& record);
    void slot_macaddr(const QByteArray& mac);
    void slot_add_event(const QByteArray& event, bool clear_first, bool signal_after);
    void slot_clear_events();

  private:
    VERSION_INFO m_version;
    std::array<uint8_t, MAC_ADDRESS_SIZE> m_mac{};
    EVENT_TABLE m_events;
    tsDeviceClock m_clock;
    QDateTime m_clock_at;
};
