// Tests of the socket layer: strict addresses, refused connects, closed peers, wake-ups, datagram sizes.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/sockets.h"

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds, rounded down. The steady clock is never set back, so a change of the system
// time can't upset the limits checked with it.
int64_t ms_since(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// Startup may be repeated while already started; the test pairs each call with one cleanup.
TEST(Sockets, StartupAndCleanupAreHarmless) {
    EXPECT_TRUE(wsa_startup());
    EXPECT_TRUE(wsa_startup());
    wsa_cleanup();
    wsa_cleanup();
}

TEST(Sockets, AddressesAreParsedStrictly) {
    struct tsGood {
        const char* text;
        uint8_t octets[4];
    };
    for (const tsGood& g :
         {tsGood{"127.0.0.1", {127, 0, 0, 1}}, tsGood{"0.0.0.0", {0, 0, 0, 0}},
          tsGood{"255.255.255.255", {255, 255, 255, 255}}, tsGood{"10.20.30.40", {10, 20, 30, 40}},
          tsGood{"192.168.100.9", {192, 168, 100, 9}}}) {
        SCOPED_TRACE(g.text);
        uint32_t a = 0x12345678;
        ASSERT_TRUE(sock_parse_ipv4(g.text, &a));
        // Network order: the first octet is the first byte in memory.
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&a);
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), std::vector<uint8_t>(g.octets, g.octets + 4));
        // Building the address from octets and turning it back into text must both agree with the
        // parser.
        EXPECT_EQ(a, sock_ipv4(g.octets[0], g.octets[1], g.octets[2], g.octets[3]));
        EXPECT_EQ(sock_ipv4_text(a), g.text);
    }
    // Forms that the old inet_addr took (octal, hex, short forms) or that hide errors.
    for (const char* bad : {"",         "1",          "1.2.3",     "1.2.3.4.5",  "256.0.0.1",  "1.2.3.256",
                            "01.2.3.4", "1.2.3.04",   "00.0.0.0",  "0x7f.0.0.1", "0177.0.0.1", " 1.2.3.4",
                            "1.2.3.4 ", "1..3.4",     "1.2.3.",    ".1.2.3",     "1.2.3.-4",   "+1.2.3.4",
                            "1.2.3.4a", "1234.1.1.1", "localhost", "127.1",      "1.2.3.4\n"}) {
        SCOPED_TRACE(bad);
        // A marker value: a refused text must leave the caller's variable as it was, which the
        // check after the call proves.
        uint32_t a = 0x12345678;
        EXPECT_FALSE(sock_parse_ipv4(bad, &a));
        EXPECT_EQ(a, 0x12345678u);
    }
    uint32_t a = 0;
    EXPECT_FALSE(sock_parse_ipv4(nullptr, &a));
    EXPECT_FALSE(sock_parse_ipv4("1.2.3.4", nullptr));
}

TEST(Sockets, RefusedConnectIsNotConnected) {
    const uint32_t addr = sock_ipv4(127, 0, 0, 51);
    tsSocket holder = sock_tcp_create();  // bound, not listening: connects are refused
    // Port 0 lets the system pick a free port, which sock_local_port then reads back. Keeping it
    // bound stops anything else from listening there during the test.
    ASSERT_TRUE(sock_bind(holder, addr, 0));
    tsSocket s = sock_tcp_create();
    tcSockConnect c = sock_connect_start(s, addr, sock_local_port(holder));
    // The refusal may arrive during the call or only after it, so both outcomes are accepted.
    if (c == SOCK_CONNECT_UNDER_WAY) {
        // Writable at once, yet not connected.
        EXPECT_EQ(sock_wait_writable(s, 2000, nullptr), SOCK_WAIT_READY);
        // Readiness alone doesn't tell success from refusal; only a result of 0 here would mean
        // connected.
        EXPECT_NE(sock_connect_result(s), 0);
    } else {
        EXPECT_EQ(c, SOCK_CONNECT_FAILED);
    }
    sock_close(s);
    sock_close(holder);
}

TEST(Sockets, ConnectedPairMovesBytesAndAClosedPeerDoesNotRaiseSigpipe) {
    const uint32_t addr = sock_ipv4(127, 0, 0, 52);
    tsSocket listener = sock_tcp_listen(addr, 0, 4);
    ASSERT_NE(listener, KR_NO_SOCKET);
    tsSocket s = sock_tcp_create();
    ASSERT_TRUE(sock_bind(s, addr, 0));  // so the peer sees this address, not the loopback default
    tcSockConnect c = sock_connect_start(s, addr, sock_local_port(listener));
    // Connected at once and still under way are both fine: a connected socket is writable too, so
    // the same wait serves both.
    ASSERT_NE(c, SOCK_CONNECT_FAILED);
    ASSERT_EQ(sock_wait_writable(s, 2000, nullptr), SOCK_WAIT_READY);
    EXPECT_EQ(sock_connect_result(s), 0);
    // A listener turns readable when a connection is waiting to be accepted.
    ASSERT_EQ(sock_wait_readable(listener, 2000, nullptr), SOCK_WAIT_READY);
    uint32_t peer_addr = 0;
    tsSocket peer = sock_accept(listener, &peer_addr);
    ASSERT_NE(peer, KR_NO_SOCKET);
    EXPECT_EQ(peer_addr, addr);

    EXPECT_EQ(sock_send(s, "hello", 5), 5);
    ASSERT_EQ(sock_wait_readable(peer, 2000, nullptr), SOCK_WAIT_READY);
    char buf[16] = {0};
    EXPECT_EQ(sock_recv(peer, buf, sizeof buf), 5);
    EXPECT_EQ(std::string(buf, 5), "hello");
    // The five bytes are used up and the other end is still open, so the answer is "would block",
    // not an end of stream.
    EXPECT_EQ(sock_recv(peer, buf, sizeof buf), SOCK_WOULD_BLOCK);

    sock_close(peer);
    // Sending on: the first send may still be taken, later ones fail; the process must survive.
    long r = 0;
    // The closed peer answers the first bytes with a reset, and sends after that fail. Up to 50
    // tries, 1 ms apart, give the reset time to arrive.
    for (int i = 0; i < 50 && r != SOCK_FAILED; ++i) {
        r = sock_send(s, "more", 4);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(r, SOCK_FAILED);
    ASSERT_EQ(sock_wait_readable(s, 2000, nullptr), SOCK_WAIT_READY);
    // An end of stream or an error value will do; only received bytes would be wrong.
    EXPECT_LE(sock_recv(s, buf, sizeof buf), 0);
    sock_close(s);
    sock_close(listener);
}

TEST(Sockets, WaitsTimeOutAndAWakerEndsThemAtOnce) {
    tsSocket u = sock_udp_create();
    ASSERT_TRUE(sock_bind(u, sock_ipv4(127, 0, 0, 53), 0));
    tcSockWaker waker;
    ASSERT_TRUE(waker.valid());
    EXPECT_FALSE(waker.is_woken());

    auto t0 = Clock::now();
    EXPECT_EQ(sock_wait_readable(u, 30, &waker), SOCK_WAIT_TIMEOUT);
    // Slightly under the 30 ms asked for, to allow for timer and rounding differences.
    EXPECT_GE(ms_since(t0), 25);
    // With neither socket nor waker the wait is a plain pause that ends in a timeout.
    EXPECT_EQ(sock_wait_readable(KR_NO_SOCKET, 10, nullptr), SOCK_WAIT_TIMEOUT);

    // Wakes from a second thread while this one waits. Should the wake come first, the result is
    // the same, since a woken waker stays woken.
    std::thread waking([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        waker.wake();
    });
    t0 = Clock::now();
    EXPECT_EQ(sock_wait_readable(u, 5000, &waker), SOCK_WAIT_WOKEN);
    // Far below the 5000 ms timeout, so it was the wake that ended the wait.
    EXPECT_LT(ms_since(t0), 1000);
    waking.join();
    // Woken stays woken, for every later wait.
    EXPECT_TRUE(waker.is_woken());
    EXPECT_EQ(sock_wait_readable(KR_NO_SOCKET, 5000, &waker), SOCK_WAIT_WOKEN);
    // Waking a waker that is already woken is allowed.
    waker.wake();
    sock_close(u);
}

TEST(Sockets, OversizeDatagramIsSeenAtItsFullLength) {
    const uint32_t addr = sock_ipv4(127, 0, 0, 54);
    tsSocket rx = sock_udp_create();
    ASSERT_TRUE(sock_bind(rx, addr, 0));
    tsSocket tx = sock_udp_create();
    ASSERT_TRUE(sock_bind(tx, addr, 0));
    // The datagram is nine times the receive buffer. The receive must report 900, not the 100
    // bytes stored, so that a caller can see the cut by comparing the result with its buffer size.
    std::vector<uint8_t> big(900, 0x42);
    ASSERT_EQ(sock_send_to(tx, big.data(), big.size(), addr, sock_local_port(rx)), 900);
    ASSERT_EQ(sock_wait_readable(rx, 2000, nullptr), SOCK_WAIT_READY);
    uint8_t buf[100] = {0};
    uint32_t from = 0;
    uint16_t from_port = 0;
    EXPECT_EQ(sock_recv_from(rx, buf, sizeof buf, &from, &from_port), 900);
    EXPECT_EQ(buf[99], 0x42);
    EXPECT_EQ(from, addr);
    EXPECT_EQ(from_port, sock_local_port(tx));
    // The 800 bytes that didn't fit are gone with their datagram, so nothing is left to read. Both
    // sender pointers may be null.
    EXPECT_EQ(sock_recv_from(rx, buf, sizeof buf, nullptr, nullptr), SOCK_WOULD_BLOCK);
    sock_close(tx);
    sock_close(rx);
}

TEST(Sockets, ErrorTextIsReadable) { EXPECT_FALSE(sock_error_text(111).empty()); }

}  // namespace
