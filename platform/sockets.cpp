/*
 * Wraps IPv4 TCP and UDP sockets, readiness waits and a pipe-based wake-up in small functions that
 * report through return codes. Sockets are created non-blocking, so a caller tries a send or
 * receive, and on SOCK_WOULD_BLOCK waits with sock_wait_readable or sock_wait_writable before
 * trying again. Both waits share one poll loop, which can also watch a tcSockWaker so another
 * thread can end the wait. Addresses stay in network order throughout, while ports are in host
 * order at the interface. Failure details stay in errno, to be fetched with sock_last_error before
 * another call changes it.
 */
#include "platform/sockets.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

// The address is stored as it comes because it is already in network order; the port is converted
// here, so callers must not convert it themselves.
sockaddr_in make_address(uint32_t address, uint16_t port) {
    sockaddr_in sa;
    memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    sa.sin_port = htons(port);
    return sa;
}

// POSIX lets the two codes differ, so both are tested.
bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Waits for the events on the socket and the waker, restarting after signals with the time that is left.
tcSockWait wait_for(tsSocket s, short events, int timeout_ms, const tcSockWaker* waker) {
    using clock = std::chrono::steady_clock;
    // With a negative timeout the deadline is just the present moment and goes unused, since
    // wait_ms then stays -1.
    const auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    for (;;) {
        pollfd fds[2];
        nfds_t n = 0;
        int sock_index = -1;
        int wake_index = -1;
        // Entries are packed without gaps, so their places vary: with no socket the waker sits at
        // index 0. An index of -1 marks an entry that was left out.
        if (s >= 0) {
            fds[n] = pollfd{s, events, 0};
            sock_index = static_cast<int>(n++);
        }
        if (waker != nullptr && waker->valid()) {
            fds[n] = pollfd{waker->handle(), POLLIN, 0};
            wake_index = static_cast<int>(n++);
        }
        int wait_ms = -1;
        if (timeout_ms >= 0) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
            // Recomputed on each pass, so signals cannot stretch the wait: with 50 ms asked and a
            // signal after 20, the next poll gets about 30. A deadline already past gives 0,
            // because a negative value would make poll wait without limit.
            wait_ms = left < 0 ? 0 : static_cast<int>(left);
        }
        int r = ::poll(fds, n, wait_ms);
        if (r < 0) {
            if (errno == EINTR) continue;
            return SOCK_WAIT_FAILED;
        }
        if (r == 0) return SOCK_WAIT_TIMEOUT;
        // The waker is looked at before the socket, so a wake-up wins when both are ready and
        // steady traffic cannot hide it.
        if (wake_index >= 0 && fds[wake_index].revents != 0) return SOCK_WAIT_WOKEN;
        if (sock_index >= 0) {
            short got = fds[sock_index].revents;
            // POLLNVAL means the descriptor is not open; poll would report it again at once, so
            // looping would spin.
            if (got & POLLNVAL) return SOCK_WAIT_FAILED;
            // An error or a hang-up counts as ready: the next call on the socket collects it.
            if (got & (events | POLLERR | POLLHUP)) return SOCK_WAIT_READY;
        }
    }
}

bool set_int_option(tsSocket s, int level, int name, int value) {
    return ::setsockopt(s, level, name, &value, sizeof value) == 0;
}

tsSocket create_socket(int type) {
    // Setting both flags in the creating call leaves no moment in which another thread's fork and
    // exec could inherit the descriptor.
    int s = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    return s < 0 ? KR_NO_SOCKET : s;
}

}  // namespace

bool wsa_startup() { return true; }

void wsa_cleanup() {}

bool sock_parse_ipv4(const char* text, uint32_t* address) {
    if (text == nullptr || address == nullptr) return false;
    // The shape is checked here so the result never depends on how lenient the C library is.
    int parts = 0;
    int digits = 0;
    unsigned value = 0;
    for (const char* p = text;; ++p) {
        char c = *p;
        if (c >= '0' && c <= '9') {
            if (digits == 1 && value == 0) return false;  // leading zero: would be octal elsewhere
            value = value * 10 + static_cast<unsigned>(c - '0');
            // "256" fails when value reaches 256, "1000" at the latest on its fourth digit.
            // Checking after each digit also keeps value far from overflowing.
            if (++digits > 3 || value > 255) return false;
        } else if (c == '.' || c == '\0') {
            // An empty part ends up here: "", "1..2.3" and "1.2.3." are all refused.
            if (digits == 0) return false;
            ++parts;
            digits = 0;
            value = 0;
            if (c == '\0') break;
            // A dot after the fourth part is refused, as in "1.2.3.4."; too few parts are caught
            // after the loop.
            if (parts == 4) return false;
        } else {
            return false;
        }
    }
    if (parts != 4) return false;
    in_addr a;
    if (::inet_pton(AF_INET, text, &a) != 1) return false;
    *address = a.s_addr;
    return true;
}

std::string sock_ipv4_text(uint32_t address) {
    char buf[INET_ADDRSTRLEN] = {0};
    in_addr a;
    a.s_addr = address;
    if (::inet_ntop(AF_INET, &a, buf, sizeof buf) == nullptr) return std::string();
    return std::string(buf);
}

uint32_t sock_ipv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    // Built in host order first, then swapped as needed: 127, 0, 0, 1 gives 0x7F000001, whose
    // bytes lie in memory as 7F 00 00 01.
    return htonl((uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | uint32_t(d));
}

int sock_last_error() { return errno; }

std::string sock_error_text(int error) {
    char buf[256] = {0};
    // The GNU form may return a static text instead of filling the buffer.
    const char* text = ::strerror_r(error, buf, sizeof buf);
    return std::string(text != nullptr ? text : buf);
}

tcSockWaker::tcSockWaker() {
    int fds[2];
    // If the pipe cannot be made, both ends stay -1: valid() is false, wake() does nothing and the
    // waits leave the waker out. The non-blocking write end keeps wake() from stalling on a full
    // pipe.
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
        m_read = fds[0];
        m_write = fds[1];
    }
}

tcSockWaker::~tcSockWaker() {
    if (m_read >= 0) ::close(m_read);
    if (m_write >= 0) ::close(m_write);
}

void tcSockWaker::wake() {
    if (m_write < 0) return;
    // The byte's value does not matter. Nothing here reads it back, so the read end stays readable
    // and later waits return at once too.
    const char one = 1;
    // A full pipe already wakes every waiter, so a failed write changes nothing.
    ssize_t r = ::write(m_write, &one, 1);
    (void)r;
}

bool tcSockWaker::is_woken() const {
    if (m_read < 0) return false;
    pollfd p{m_read, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

tcSockWait sock_wait_readable(tsSocket s, int timeout_ms, const tcSockWaker* waker) {
    return wait_for(s, POLLIN, timeout_ms, waker);
}

tcSockWait sock_wait_writable(tsSocket s, int timeout_ms, const tcSockWaker* waker) {
    return wait_for(s, POLLOUT, timeout_ms, waker);
}

tsSocket sock_tcp_create() { return create_socket(SOCK_STREAM); }

tsSocket sock_udp_create() { return create_socket(SOCK_DGRAM); }

bool sock_set_link_options(tsSocket s, int buffer_bytes) {
    bool ok = set_int_option(s, SOL_SOCKET, SO_REUSEADDR, 1);
    linger lg;
    lg.l_onoff = 1;
    lg.l_linger = 0;
    // The call stands before "&& ok" so that it is still made when an earlier option failed; the
    // result is true when all succeeded.
    ok = (::setsockopt(s, SOL_SOCKET, SO_LINGER, &lg, sizeof lg) == 0) && ok;
    ok = sock_set_buffer_sizes(s, buffer_bytes, buffer_bytes) && ok;
    return ok;
}

bool sock_set_buffer_sizes(tsSocket s, int receive_bytes, int send_bytes) {
    bool ok = set_int_option(s, SOL_SOCKET, SO_RCVBUF, receive_bytes);
    ok = set_int_option(s, SOL_SOCKET, SO_SNDBUF, send_bytes) && ok;
    return ok;
}

tcSockConnect sock_connect_start(tsSocket s, uint32_t address, uint16_t port) {
    sockaddr_in sa = make_address(address, port);
    for (;;) {
        if (::connect(s, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) return SOCK_CONNECT_DONE;
        if (errno == EINTR) continue;  // the connect goes on in the background
        // Not a failure: the caller waits for the socket to become writable, then asks
        // sock_connect_result how it ended.
        if (errno == EINPROGRESS || would_block(errno)) return SOCK_CONNECT_UNDER_WAY;
        return SOCK_CONNECT_FAILED;
    }
}

int sock_connect_result(tsSocket s) {
    int error = 0;
    socklen_t len = sizeof error;
    // Reading SO_ERROR also clears it, so the specific error is reported once. The -1 fallback
    // keeps a failure from ever looking like 0, which means connected.
    if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &len) != 0) return errno != 0 ? errno : -1;
    if (error != 0) return error;
    // No pending error yet is not proof of a connection; a connected socket has a peer.
    sockaddr_in peer;
    socklen_t plen = sizeof peer;
    if (::getpeername(s, reinterpret_cast<sockaddr*>(&peer), &plen) != 0) return errno != 0 ? errno : -1;
    return 0;
}

long sock_send(tsSocket s, const void* data, size_t count) {
    for (;;) {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error. The count
        // returned may be smaller than asked, and the caller must send the rest.
        ssize_t r = ::send(s, data, count, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r >= 0) return static_cast<long>(r);
        if (errno == EINTR) continue;
        return would_block(errno) ? SOCK_WOULD_BLOCK : SOCK_FAILED;
    }
}

long sock_recv(tsSocket s, void* buffer, size_t size) {
    for (;;) {
        ssize_t r = ::recv(s, buffer, size, MSG_DONTWAIT);
        if (r >= 0) return static_cast<long>(r);
        if (errno == EINTR) continue;
        return would_block(errno) ? SOCK_WOULD_BLOCK : SOCK_FAILED;
    }
}

bool sock_bind(tsSocket s, uint32_t address, uint16_t port) {
    sockaddr_in sa = make_address(address, port);
    return ::bind(s, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0;
}

long sock_recv_from(tsSocket s, void* buffer, size_t size, uint32_t* from_address, uint16_t* from_port) {
    for (;;) {
        sockaddr_in sa;
        memset(&sa, 0, sizeof sa);
        socklen_t len = sizeof sa;
        // MSG_TRUNC makes the call return the datagram's real length, so an oversize one is seen as such.
        ssize_t r =
            ::recvfrom(s, buffer, size, MSG_DONTWAIT | MSG_TRUNC, reinterpret_cast<sockaddr*>(&sa), &len);
        if (r >= 0) {
            if (from_address != nullptr) *from_address = sa.sin_addr.s_addr;
            if (from_port != nullptr) *from_port = ntohs(sa.sin_port);
            // May exceed size: a 300-byte datagram read into a 100-byte buffer returns 300 with
            // 100 bytes stored, so compare the result with size before using the data.
            return static_cast<long>(r);
        }
        if (errno == EINTR) continue;
        return would_block(errno) ? SOCK_WOULD_BLOCK : SOCK_FAILED;
    }
}

long sock_send_to(tsSocket s, const void* data, size_t count, uint32_t address, uint16_t port) {
    sockaddr_in sa = make_address(address, port);
    for (;;) {
        ssize_t r = ::sendto(s, data, count, MSG_NOSIGNAL | MSG_DONTWAIT,
                             reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
        if (r >= 0) return static_cast<long>(r);
        if (errno == EINTR) continue;
        return would_block(errno) ? SOCK_WOULD_BLOCK : SOCK_FAILED;
    }
}

tsSocket sock_tcp_listen(uint32_t address, uint16_t port, int backlog) {
    tsSocket s = sock_tcp_create();
    if (s == KR_NO_SOCKET) return KR_NO_SOCKET;
    // Must come before the bind to have an effect on it. A failure here is not fatal, as the bind
    // itself decides.
    set_int_option(s, SOL_SOCKET, SO_REUSEADDR, 1);
    if (!sock_bind(s, address, port) || ::listen(s, backlog) != 0) {
        // close may change errno, so the bind or listen error is kept for sock_last_error.
        int saved = errno;
        ::close(s);
        errno = saved;
        return KR_NO_SOCKET;
    }
    return s;
}

tsSocket sock_accept(tsSocket listener, uint32_t* peer_address) {
    for (;;) {
        sockaddr_in sa;
        memset(&sa, 0, sizeof sa);
        socklen_t len = sizeof sa;
        // On Linux an accepted socket does not inherit the listener's non-blocking mode, so the
        // flags are given again.
        int s = ::accept4(listener, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (s >= 0) {
            if (peer_address != nullptr) *peer_address = sa.sin_addr.s_addr;
            return s;
        }
        if (errno == EINTR) continue;
        // errno tells an empty queue (EAGAIN) from a real failure.
        return KR_NO_SOCKET;
    }
}

uint16_t sock_local_port(tsSocket s) {
    sockaddr_in sa;
    memset(&sa, 0, sizeof sa);
    socklen_t len = sizeof sa;
    // Useful after binding to port 0, when the system has picked the number.
    if (::getsockname(s, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
    return ntohs(sa.sin_port);
}

// The descriptor stays open afterwards, so its number cannot be reused while another thread still
// waits on it; sock_close must still follow.
void sock_shutdown(tsSocket s) {
    if (s >= 0) ::shutdown(s, SHUT_RDWR);
}

void sock_close(tsSocket s) {
    // The descriptor is gone after close even when it reports EINTR, so it is never retried.
    if (s >= 0) ::close(s);
}
