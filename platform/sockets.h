// The small IPv4 socket layer under the processor link and the meter receiver; only this file's source
// includes the system socket headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A socket handle; KR_NO_SOCKET when none is open.
using tsSocket = int;
constexpr tsSocket KR_NO_SOCKET = -1;

// The bind address meaning "every local address".
constexpr uint32_t KR_ANY_ADDRESS = 0;

// Kept so start-up and shut-down keep their shape; POSIX sockets need no library start, so both are
// harmless and may be called any number of times.
bool wsa_startup();
void wsa_cleanup();

// Strict dotted-quad parse: exactly four decimal parts 0-255, no leading zeros, no blanks, no octal or hex.
// On success stores the address in network order and returns true; otherwise leaves it untouched.
bool sock_parse_ipv4(const char* text, uint32_t* address);
// Dotted text of an address in network order.
std::string sock_ipv4_text(uint32_t address);
// Network-order address from four octets, first octet first.
uint32_t sock_ipv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d);

// The error code of the last failed call on this thread, and its text.
int sock_last_error();
std::string sock_error_text(int error);

// Wakes a thread waiting in one of the waits below. Once woken it stays woken: it is used for
// end-of-life, which is final.
class tcSockWaker {
  public:
    tcSockWaker();
    ~tcSockWaker();
    tcSockWaker(const tcSockWaker&) = delete;
    tcSockWaker& operator=(const tcSockWaker&) = delete;

    bool valid() const { return m_read >= 0; }
    void wake();
    bool is_woken() const;
    int handle() const { return m_read; }

  private:
    int m_read = -1;
    int m_write = -1;
};

enum tcSockWait {
    SOCK_WAIT_FAILED = -1,
    SOCK_WAIT_TIMEOUT = 0,
    SOCK_WAIT_READY = 1,
    SOCK_WAIT_WOKEN = 2,
};

// Waits until the socket is readable (data, end of stream or an error to collect) or writable, the time
// runs out or the waker fires. A negative time waits without limit. The waker may be null; the socket may
// be KR_NO_SOCKET to wait on the waker alone.
tcSockWait sock_wait_readable(tsSocket s, int timeout_ms, const tcSockWaker* waker);
tcSockWait sock_wait_writable(tsSocket s, int timeout_ms, const tcSockWaker* waker);

// Sockets are made non-blocking and close-on-exec.
tsSocket sock_tcp_create();
tsSocket sock_udp_create();

// The link's options: address reuse, linger 0 (closing drops unsent data and resets the connection),
// receive and send buffers of the given size.
bool sock_set_link_options(tsSocket s, int buffer_bytes);
bool sock_set_buffer_sizes(tsSocket s, int receive_bytes, int send_bytes);

enum tcSockConnect {
    SOCK_CONNECT_FAILED = -1,
    SOCK_CONNECT_DONE = 0,
    SOCK_CONNECT_UNDER_WAY = 1,
};
tcSockConnect sock_connect_start(tsSocket s, uint32_t address, uint16_t port);
// Outcome of a connect that was under way once the socket became writable: 0 when connected, otherwise the
// error (a refused connect is writable at once and must not count as connected).
int sock_connect_result(tsSocket s);

// Results of a send or receive below 0.
constexpr long SOCK_WOULD_BLOCK = -1;
constexpr long SOCK_FAILED = -2;

// Sends what the socket takes now; never raises SIGPIPE. Bytes taken, SOCK_WOULD_BLOCK or SOCK_FAILED.
long sock_send(tsSocket s, const void* data, size_t count);
// Bytes received, 0 when the peer closed, SOCK_WOULD_BLOCK or SOCK_FAILED.
long sock_recv(tsSocket s, void* buffer, size_t size);

bool sock_bind(tsSocket s, uint32_t address, uint16_t port);
// Receives one datagram; returns its full length even when it was longer than the buffer (only the
// buffer's size is stored), SOCK_WOULD_BLOCK or SOCK_FAILED. The sender may be null.
long sock_recv_from(tsSocket s, void* buffer, size_t size, uint32_t* from_address, uint16_t* from_port);
long sock_send_to(tsSocket s, const void* data, size_t count, uint32_t address, uint16_t port);

// Listening TCP socket bound to the address and port (0 picks a free one); KR_NO_SOCKET on failure.
tsSocket sock_tcp_listen(uint32_t address, uint16_t port, int backlog);
// Accepts one waiting connection (non-blocking); KR_NO_SOCKET when none waits or on failure.
tsSocket sock_accept(tsSocket listener, uint32_t* peer_address);
// The local port a socket is bound to, host order; 0 on failure.
uint16_t sock_local_port(tsSocket s);

// Shuts both directions down; wakes a thread waiting on the socket, which then sees the end of stream.
void sock_shutdown(tsSocket s);
void sock_close(tsSocket s);
