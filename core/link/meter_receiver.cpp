/*
 * Receives meter records over UDP on a thread of its own and holds the latest acceptable one until
 * a poll collects it. A datagram goes from run_loop through receive_datagram, which checks size
 * and sender, to accept_datagram, which checks the content, copies it under m_lock and raises
 * m_ready; take_latest copies it out and lowers the flag. There is one slot and no queue, so a
 * newer record overwrites one not yet taken. A separate check compares a record's clock with a
 * time setting that was sent.
 */
#include "core/link/meter_receiver.h"

#include <QDateTime>
#include <cstring>

#include "core/link/wire_codec.h"

namespace {

// Seconds of a civil date and time (UTC), or -1 for one that does not exist.
int64_t civil_seconds(int year, int month, int day, int hour, int minute, int second) {
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid()) return -1;
    return QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
}

}  // namespace

bool meter_record_shows_time_set(const METER_DATAGRAM& record, const tsWireTime& sent, int64_t elapsed_ms) {
    const bool sntp = sent.clock_mode == 1;
    if ((record.clock_mode != 0) != sntp || std::memcmp(record.sntp_address, sent.sntp_address, 4) != 0 ||
        meter_tz_offset(record) != sent.tz_offset)
        return false;
    // Following the server, the processor keeps its own time.
    if (sntp) return true;
    const int64_t shown = civil_seconds(2000 + record.year, record.month, record.day, record.hour,
                                        record.minute, record.second);
    const int64_t set = civil_seconds(sent.year, sent.month, sent.day, sent.hour, sent.minute, sent.second);
    if (shown < 0 || set < 0) return false;
    // Whole seconds only, and a negative elapsed time counts as none. With 12:00:00 sent 4700 ms
    // ago, run is 4 and the record may show 11:59:58 to 12:00:06.
    const int64_t run = elapsed_ms < 0 ? 0 : elapsed_ms / 1000;
    return shown >= set - 2 && shown <= set + run + 2;
}

void tcMeterThrd::run() { m_owner->run_loop(); }

METERIFACE::METERIFACE(void* owner, tcMeterCallback callback, uint16_t first_port, int receive_wait_ms)
    : m_port(first_port), m_owner(owner), m_callback(callback), m_receive_wait_ms(receive_wait_ms) {
    std::memset(m_buffer, 0, sizeof m_buffer);
    std::memset(m_newest, 0, sizeof m_newest);
    bind_first_free(first_port);
    // Without a socket no thread starts and is_receiving stays false, but accept_datagram still
    // takes records handed to it directly. The thread starts last because run_loop uses the socket
    // at once.
    if (m_socket != KR_NO_SOCKET) {
        m_thread = new tcMeterThrd(this);
        m_thread->start(QThread::HighPriority);
    }
}

METERIFACE::~METERIFACE() { close(); }

void METERIFACE::bind_first_free(uint16_t first_port) {
    m_port = first_port;
    for (int i = 0; i < METER_PORT_TRIES; ++i) {
        // No address reuse on this socket: it would let the bind succeed on a taken port.
        tsSocket s = sock_udp_create();
        if (s != KR_NO_SOCKET && sock_bind(s, KR_ANY_ADDRESS, m_port)) {
            m_socket = s;
            return;
        }
        sock_close(s);
        m_port = static_cast<uint16_t>(m_port + 1);
    }
    m_socket = KR_NO_SOCKET;
}

bool METERIFACE::set_expected_sender(const char* address) {
    uint32_t a = 0;
    // Text that does not parse leaves the sender set before in force.
    if (!sock_parse_ipv4(address, &a)) return false;
    set_expected_sender(a);
    return true;
}

// No length is passed in, so the caller must supply at least METER_DATAGRAM_SIZE readable bytes.
bool METERIFACE::accept_datagram(const uint8_t* bytes) {
    if (bytes == nullptr) return false;
    if (std::memcmp(bytes, METER_TAG, METER_TAG_SIZE) != 0) return false;
    if (bytes[16] != METER_VERSION) return false;
    // A record that answers an older request is stale.
    if (bytes[17] != sequence()) return false;
    tcMutexLocker hold(m_lock);
    std::memcpy(m_newest, bytes, METER_DATAGRAM_SIZE);
    m_ready.store(true, std::memory_order_release);
    // The callback runs on the delivering thread with m_lock still held, so anything slow in it
    // holds up take_latest and discard_latest.
    if (m_callback != nullptr) m_callback(m_owner);
    return true;
}

int METERIFACE::take_latest(uint8_t* destination) {
    if (destination == nullptr || !m_ready.load(std::memory_order_acquire)) return -1;
    tcMutexLocker hold(m_lock);
    // discard_latest or another taker may have cleared the flag between the unlocked test, which
    // spares an idle poll the mutex, and the lock.
    if (!m_ready.load(std::memory_order_acquire)) return -1;
    std::memcpy(destination, m_newest, METER_DATAGRAM_SIZE);
    m_ready.store(false, std::memory_order_release);
    return 0;
}

void METERIFACE::discard_latest() {
    tcMutexLocker hold(m_lock);
    m_ready.store(false, std::memory_order_release);
}

void METERIFACE::close() {
    // Must not be called from the receive thread, since it joins that thread.
    if (m_closed) return;
    m_closed = true;
    m_stop.store(true, std::memory_order_release);
    // Wake, join, and only then close: closing a socket another thread waits on would not wake it.
    m_waker.wake();
    if (m_thread != nullptr) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    sock_close(m_socket);
    m_socket = KR_NO_SOCKET;
}

void METERIFACE::run_loop() {
    while (!m_stop.load(std::memory_order_acquire)) {
        tcSockWait w = sock_wait_readable(m_socket, m_receive_wait_ms, &m_waker);
        if (w == SOCK_WAIT_WOKEN) break;
        if (w == SOCK_WAIT_FAILED) {
            // Rare (out of memory); pause so a lasting failure does not spin.
            if (sock_wait_readable(KR_NO_SOCKET, 100, &m_waker) == SOCK_WAIT_WOKEN) break;
            continue;
        }
        if (w != SOCK_WAIT_READY) continue;
        uint32_t from = 0;
        // n goes on unchecked because receive_datagram drops every count other than 684.
        long n = sock_recv_from(m_socket, m_buffer, sizeof m_buffer, &from, nullptr);
        if (m_stop.load(std::memory_order_acquire)) break;
        receive_datagram(m_buffer, n, from);
    }
}

bool METERIFACE::receive_datagram(const uint8_t* bytes, long count, uint32_t from) {
    if (bytes == nullptr || count != METER_DATAGRAM_SIZE) return false;
    // While a link exists only its processor may draw the meters.
    const uint32_t expected = m_expected_sender.load(std::memory_order_acquire);
    if (expected != 0 && from != expected) return false;
    return accept_datagram(bytes);
}
