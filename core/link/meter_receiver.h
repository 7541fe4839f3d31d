// The meter record the processor streams, and the receiver that checks each one and keeps the newest.
#pragma once

#include <QThread>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/base/tc_mutex.h"
#include "platform/sockets.h"

constexpr int METER_DATAGRAM_SIZE = 684;
constexpr char METER_TAG[] = "BREVOXAMETERMSG_";  // 16 characters on the wire, no terminator
constexpr int METER_TAG_SIZE = 16;
constexpr uint8_t METER_VERSION = 2;
constexpr uint16_t METER_FIRST_PORT = 60001;
constexpr int METER_PORT_TRIES = 10;

// One meter record as it travels; integers little-endian.
struct METER_DATAGRAM {
    char tag[16];
    uint8_t version;
    uint8_t sequence;  // the request this record answers
    uint8_t unused_18[2];
    uint8_t year;  // year - 2000
    uint8_t month;
    uint8_t day;
    uint8_t weekday;  // Sunday 0
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t unused_27[3];
    uint8_t clock_mode;  // non-zero: follow the SNTP server
    uint8_t unused_31;
    uint8_t sntp_address[4];  // first octet first
    uint8_t tz_offset[4];     // signed seconds, little-endian
    uint8_t levels[144];
    uint8_t analysis[500];
};
static_assert(sizeof(METER_DATAGRAM) == METER_DATAGRAM_SIZE, "the meter record is 684 bytes on the wire");
static_assert(offsetof(METER_DATAGRAM, year) == 20 && offsetof(METER_DATAGRAM, clock_mode) == 30 &&
                  offsetof(METER_DATAGRAM, levels) == 40 && offsetof(METER_DATAGRAM, analysis) == 184,
              "meter record offsets");

inline int32_t meter_tz_offset(const METER_DATAGRAM& m) {
    return static_cast<int32_t>(uint32_t(m.tz_offset[0]) | (uint32_t(m.tz_offset[1]) << 8) |
                                (uint32_t(m.tz_offset[2]) << 16) | (uint32_t(m.tz_offset[3]) << 24));
}

struct tsWireTime;

// The record's clock shows the time setting as it was sent elapsed_ms ago: its mode, SNTP server and
// time-zone offset (the processor keeps these in either mode), and in manual mode a date and time from the
// one sent (two seconds' leeway on either side of the time run since).
bool meter_record_shows_time_set(const METER_DATAGRAM& record, const tsWireTime& sent, int64_t elapsed_ms);

typedef void (*tcMeterCallback)(void* owner);

class METERIFACE;

// The UDP receive thread of the meter receiver.
class tcMeterThrd : public QThread {
  public:
    explicit tcMeterThrd(METERIFACE* owner) : m_owner(owner) {}

  protected:
    void run() override;

  private:
    METERIFACE* m_owner;
};

// Receives meter records on the first free UDP port of ten, checks each one against the newest request and
// keeps the newest valid one for the GUI thread's poll.
class METERIFACE {
  public:
    // Binds the first free port of first_port .. first_port + 9 on every local address and, when one was
    // free, starts the receive thread. receive_wait_ms bounds each wait of the thread (its check for stop
    // does not depend on it: close wakes it at once).
    METERIFACE(void* owner, tcMeterCallback callback, uint16_t first_port = METER_FIRST_PORT,
               int receive_wait_ms = 3000);
    ~METERIFACE();
    METERIFACE(const METERIFACE&) = delete;
    METERIFACE& operator=(const METERIFACE&) = delete;

    // Checks one record (tag, version, sequence) and keeps it as the newest. Called by the UDP thread and,
    // for meters carried on the link, by the link thread. Returns true when the record was kept.
    bool accept_datagram(const uint8_t* bytes);
    // One datagram as the UDP thread received it: count bytes from the sender's address (network order).
    // Anything but a whole record from the expected sender is dropped; the rest goes to accept_datagram.
    bool receive_datagram(const uint8_t* bytes, long count, uint32_t from);

    // Copies the newest record out when one is waiting: 0, or -1 (destination untouched) when none is.
    int take_latest(uint8_t* destination);
    // Drops the record waiting, if any: the next take_latest finds only what arrives after this call.
    void discard_latest();

    // Ends reception: wakes the thread, joins it, then closes the socket. Later calls do nothing.
    void close();

    // Datagrams from any other address are dropped while set; 0 (the default) accepts every sender.
    // Set to the connected processor's address while a link exists.
    void set_expected_sender(uint32_t address) {
        m_expected_sender.store(address, std::memory_order_release);
    }
    bool set_expected_sender(const char* address);
    void clear_expected_sender() { set_expected_sender(uint32_t(0)); }

    // The bound port, or first_port + 10 when none was free.
    uint16_t port() const { return m_port; }
    bool is_receiving() const { return m_thread != nullptr; }

    // The meter request counts the sequence up (wrapping) before each request and carries it.
    uint8_t sequence() const { return m_sequence.load(std::memory_order_acquire); }
    uint8_t next_sequence() {
        return static_cast<uint8_t>(m_sequence.fetch_add(1, std::memory_order_acq_rel) + 1);
    }

  private:
    friend class tcMeterThrd;
    void run_loop();
    void bind_first_free(uint16_t first_port);

    tcMutex m_lock;  // guards the newest record and the ready flag's meaning
    uint16_t m_port;
    void* m_owner;
    tcMeterCallback m_callback;
    std::atomic<uint8_t> m_sequence{0};
    // Larger than a record, so a longer datagram is seen as longer and refused.
    uint8_t m_buffer[2048];
    uint8_t m_newest[METER_DATAGRAM_SIZE];
    std::atomic<bool> m_ready{false};
    tcMeterThrd* m_thread = nullptr;
    tsSocket m_socket = KR_NO_SOCKET;
    std::atomic<bool> m_stop{false};
    std::atomic<uint32_t> m_expected_sender{0};
    int m_receive_wait_ms;
    tcSockWaker m_waker;
    bool m_closed = false;
};
