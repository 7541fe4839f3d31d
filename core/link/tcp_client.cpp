#include "core/link/tcp_client.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void set_priority(QThread::Priority p) {
    QThread* self = QThread::currentThread();
    if (self != nullptr && self->priority() != p) self->setPriority(p);
}

}  // namespace

void tcQTcpThrd::run() { m_owner->run_loop(); }

tcQTcp::tcQTcp(uint16_t port, const TCP_CALLBACKS& callbacks, const tsTcpOptions& options)
    : m_port(port), m_callbacks(callbacks), m_options(options) {}

tcQTcp::~tcQTcp() { stop(); }

void tcQTcp::start() {
    if (m_thread != nullptr || m_stopped) return;
    m_thread = new tcQTcpThrd(this);
    m_thread->start(QThread::HighestPriority);
}

void tcQTcp::stop() {
    if (m_stopped) return;
    m_stopped = true;
    m_closing.store(true, std::memory_order_release);
    // Wake the thread wherever it waits (pause, connect, receive, a send from its own callback), then
    // join it; only then is the socket closed, so its number cannot be reused under a running wait.
    m_waker.wake();
    if (m_thread != nullptr) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    {
        tcMutexLocker hold(m_lock);
        m_connected.store(false, std::memory_order_release);
        if (m_socket != KR_NO_SOCKET) {
            sock_shutdown(m_socket);
            sock_close(m_socket);
            m_socket = KR_NO_SOCKET;
        }
    }
    report_state(TCP_STATE_DESTROYED);
}

void tcQTcp::on_link_data(const uint8_t* bytes, long count) {
    if (m_callbacks.data_callback != nullptr) m_callbacks.data_callback(m_callbacks.user, bytes, count);
}

void tcQTcp::on_link_state(int code) {
    if (m_callbacks.state_callback != nullptr) m_callbacks.state_callback(m_callbacks.user, code);
}

void tcQTcp::report_state(int code) { on_link_state(code); }

void tcQTcp::adopt_socket(tsSocket s) {
    // Held while reporting, so a sender cannot fail and report 0 before this 1 is out.
    tcMutexLocker hold(m_lock);
    m_socket = s;
    m_connected.store(true, std::memory_order_release);
    report_state(TCP_STATE_CONNECTED);
}

void tcQTcp::close() {
    // The socket number is stable here: only the receive thread releases it, and it does so under the lock.
    tcMutexLocker hold(m_lock);
    if (!m_connected.exchange(false, std::memory_order_acq_rel)) return;
    // Shutting down wakes the receive thread, which releases the socket and reconnects.
    sock_shutdown(m_socket);
    if (!is_closing()) report_state(TCP_STATE_DISCONNECTED);
}

void tcQTcp::release_socket() {
    tcMutexLocker hold(m_lock);
    if (m_socket != KR_NO_SOCKET) {
        sock_close(m_socket);
        m_socket = KR_NO_SOCKET;
    }
}

long tcQTcp::send(const void* bytes, long count) {
    if (count < 0 || (bytes == nullptr && count > 0)) return -1;
    if (!is_connected()) return -1;
    // One frame at a time: held until the whole buffer is out or the link is closed.
    tcMutexLocker hold(m_lock);
    if (!is_connected() || m_socket == KR_NO_SOCKET) return -1;
    if (count == 0) return 0;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    const int64_t deadline = now_ms() + m_options.send_limit_ms;
    long sent = 0;
    while (sent < count) {
        long r = sock_send(m_socket, p + sent, static_cast<size_t>(count - sent));
        if (r > 0) {
            sent += r;
            continue;
        }
        if (r == SOCK_FAILED) break;
        int64_t left = deadline - now_ms();
        if (left <= 0) break;
        tcSockWait w = sock_wait_writable(m_socket, static_cast<int>(left), &m_waker);
        if (w == SOCK_WAIT_WOKEN || w == SOCK_WAIT_FAILED) break;
    }
    if (sent < count) {
        // Whatever part went out is a cut frame on the stream: the link cannot be used any further.
        close();
        return -1;
    }
    return sent;
}

bool tcQTcp::pace_next_attempt() {
    if (m_last_attempt_ms != 0) {
        int64_t wait = m_last_attempt_ms + m_options.retry_pause_ms - now_ms();
        if (wait > 0 &&
            sock_wait_readable(KR_NO_SOCKET, static_cast<int>(wait), &m_waker) == SOCK_WAIT_WOKEN) {
            return false;
        }
    }
    if (is_closing()) return false;
    m_last_attempt_ms = now_ms();
    if (m_last_attempt_ms == 0) m_last_attempt_ms = 1;
    return true;
}

int64_t tcQTcp::link_clock_ms() { return now_ms(); }

void tcQTcp::serve_due() {
    const int64_t due = link_due_ms();
    if (due < 0 || !is_connected()) return;
    const int64_t now = now_ms();
    if (now >= due) on_link_due(now);
}

void tcQTcp::receive_once() {
    set_priority(QThread::HighestPriority);
    int wait = m_options.receive_wait_ms;
    const int64_t due = link_due_ms();
    if (due >= 0) {
        const int64_t left = std::max<int64_t>(0, due - now_ms());
        if (wait < 0 || left < wait) wait = static_cast<int>(left);
    }
    tcSockWait w = sock_wait_readable(m_socket, wait, &m_waker);
    if (w == SOCK_WAIT_WOKEN || is_closing()) return;
    if (w == SOCK_WAIT_TIMEOUT) {
        serve_due();
        return;
    }
    if (w == SOCK_WAIT_READY && is_connected()) {
        long n = sock_recv(m_socket, m_buffer, sizeof m_buffer);
        if (n > 0) {
            on_link_data(m_buffer, n);
            // A steady stream (meters) must not hold a due time off.
            serve_due();
            return;
        }
        if (n == SOCK_WOULD_BLOCK) return;
    }
    // Peer closed, receive error, failed wait, or the link was closed by a sender.
    close();
    release_socket();
}

void tcQTcp::run_loop() {
    while (!is_closing()) {
        if (m_socket != KR_NO_SOCKET) {
            receive_once();
            continue;
        }
        set_priority(QThread::LowPriority);
        if (!pace_next_attempt()) break;
        set_priority(QThread::HighestPriority);
        connect();
    }
    set_priority(QThread::HighestPriority);
}

tcQTcpClient::tcQTcpClient(const char* address, uint16_t port, const TCP_CALLBACKS& callbacks,
                           const tsTcpOptions& options, bool start_now)
    : tcQTcp(port, callbacks, options) {
    uint32_t a = 0;
    // 0.0.0.0 would reach this very host on Linux, not a processor.
    m_address_valid = sock_parse_ipv4(address, &a) && a != 0;
    m_address = m_address_valid ? a : 0;
    if (start_now) start();
}

tcQTcpClient::~tcQTcpClient() {
    // The thread calls connect(), which belongs to this class: end it before this part is gone.
    stop();
}

bool tcQTcpClient::connect() {
    if (!m_address_valid) {
        if (!m_invalid_reported) {
            m_invalid_reported = true;
            std::fprintf(stderr, "invalid IPv4 address of the processor; no connection is attempted\n");
            report_state(TCP_STATE_DISCONNECTED);
        }
        return false;
    }
    if (is_connected()) close();
    report_state(TCP_STATE_CONNECTING);
    tsSocket s = sock_tcp_create();
    if (s == KR_NO_SOCKET) {
        std::fprintf(stderr, "socket call failed: %s\n", sock_error_text(sock_last_error()).c_str());
        return false;
    }
    sock_set_link_options(s, options().socket_buffer_bytes);
    bool ok = false;
    tcSockConnect c = sock_connect_start(s, m_address, port());
    if (c == SOCK_CONNECT_DONE) {
        ok = true;
    } else if (c == SOCK_CONNECT_UNDER_WAY) {
        tcSockWait w = sock_wait_writable(s, options().connect_timeout_ms, &waker());
        if (w == SOCK_WAIT_WOKEN) {
            sock_close(s);
            return false;
        }
        // A refused connect is writable at once: only a socket without a pending error is connected.
        ok = (w == SOCK_WAIT_READY && sock_connect_result(s) == 0);
    }
    if (!ok || is_closing()) {
        sock_close(s);
        if (!is_closing()) report_state(TCP_STATE_DISCONNECTED);
        return false;
    }
    adopt_socket(s);
    return true;
}
