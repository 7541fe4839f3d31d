// Loopback tests of the TCP client: state reports, pacing, reconnection, whole-frame sends, end of life.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/link/frame_parser.h"
#include "core/link/tcp_client.h"
#include "platform/sockets.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

int64_t ms_since(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// Short waits so nothing in these tests waits seconds; the receive wait stays long on purpose, so that
// every prompt reaction has to come from a wake-up, not from a time-out.
tsTcpOptions fast_options() {
    tsTcpOptions t;
    t.connect_timeout_ms = 300;
    t.receive_wait_ms = 5000;
    t.retry_pause_ms = 20;
    t.send_limit_ms = 3000;
    return t;
}

// What the client reported, with a way to wait for it.
struct tsLinkLog {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> codes;
    std::vector<Clock::time_point> times;
    Bytes data;

    static void on_state(void* user, int code) {
        auto* self = static_cast<tsLinkLog*>(user);
        std::lock_guard<std::mutex> g(self->lock);
        self->codes.push_back(code);
        self->times.push_back(Clock::now());
        self->changed.notify_all();
    }
    static void on_data(void* user, const uint8_t* bytes, long count) {
        auto* self = static_cast<tsLinkLog*>(user);
        std::lock_guard<std::mutex> g(self->lock);
        self->data.insert(self->data.end(), bytes, bytes + count);
        self->changed.notify_all();
    }
    TCP_CALLBACKS callbacks() { return TCP_CALLBACKS{this, &on_data, &on_state}; }

    // Waits (at most a few seconds, only on failure) until the condition holds.
    bool wait(const std::function<bool()>& done) {
        std::unique_lock<std::mutex> g(lock);
        return changed.wait_for(g, std::chrono::seconds(5), done);
    }
    bool wait_codes(const std::vector<int>& prefix) {
        return wait([&] { return codes.size() >= prefix.size(); }) && snapshot_codes(prefix.size()) == prefix;
    }
    std::vector<int> snapshot_codes(size_t n = SIZE_MAX) {
        std::lock_guard<std::mutex> g(lock);
        return std::vector<int>(codes.begin(), codes.begin() + std::min(n, codes.size()));
    }
    int64_t ms_between(size_t first, size_t second) {
        std::lock_guard<std::mutex> g(lock);
        return std::chrono::duration_cast<std::chrono::milliseconds>(times.at(second) - times.at(first))
            .count();
    }
    size_t count_of(int code) {
        std::lock_guard<std::mutex> g(lock);
        return size_t(std::count(codes.begin(), codes.end(), code));
    }
};

// A peer on its own loopback address and a port the system picks, so tests can run side by side.
class tcTestPeer {
  public:
    explicit tcTestPeer(const char* address, int backlog = 8) : m_address(address) {
        uint32_t a = 0;
        EXPECT_TRUE(sock_parse_ipv4(address, &a));
        m_listener = sock_tcp_listen(a, 0, backlog);
        EXPECT_NE(m_listener, KR_NO_SOCKET);
        m_port = sock_local_port(m_listener);
    }
    ~tcTestPeer() { sock_close(m_listener); }

    tsSocket accept_one() {
        if (sock_wait_readable(m_listener, 5000, nullptr) != SOCK_WAIT_READY) return KR_NO_SOCKET;
        return sock_accept(m_listener, nullptr);
    }
    const char* address() const { return m_address; }
    uint16_t port() const { return m_port; }

  private:
    const char* m_address;
    tsSocket m_listener = KR_NO_SOCKET;
    uint16_t m_port = 0;
};

// Reads exactly n bytes; `pause_us` after each read makes a slow reader.
bool read_exact(tsSocket s, Bytes& out, size_t n, size_t chunk = 65536, int pause_us = 0) {
    Bytes buf(chunk);
    while (out.size() < n) {
        if (sock_wait_readable(s, 5000, nullptr) != SOCK_WAIT_READY) return false;
        long r = sock_recv(s, buf.data(), std::min(chunk, n - out.size()));
        if (r == SOCK_WOULD_BLOCK) continue;
        if (r <= 0) return false;
        out.insert(out.end(), buf.begin(), buf.begin() + r);
        if (pause_us > 0) std::this_thread::sleep_for(std::chrono::microseconds(pause_us));
    }
    return true;
}

bool send_all(tsSocket s, const Bytes& b) {
    size_t at = 0;
    while (at < b.size()) {
        long r = sock_send(s, b.data() + at, b.size() - at);
        if (r == SOCK_WOULD_BLOCK) {
            sock_wait_writable(s, 1000, nullptr);
            continue;
        }
        if (r <= 0) return false;
        at += size_t(r);
    }
    return true;
}

// A port on the address where nothing listens: bound but not listening, so connects are refused.
struct tsRefusedPort {
    tsSocket holder = KR_NO_SOCKET;
    uint16_t port = 0;
    explicit tsRefusedPort(const char* address) {
        uint32_t a = 0;
        sock_parse_ipv4(address, &a);
        holder = sock_tcp_create();
        EXPECT_TRUE(sock_bind(holder, a, 0));
        port = sock_local_port(holder);
    }
    ~tsRefusedPort() { sock_close(holder); }
};

double process_cpu_ms() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

void expect_alternating_attempts(const std::vector<int>& codes) {
    for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(codes[i], i % 2 == 0 ? 2 : 0) << "report " << i;
}

TEST(TcpClient, RefusedPortReportsConnectingThenDisconnectedAtThePacedRate) {
    tsRefusedPort refused("127.0.0.21");
    tsLinkLog log;
    tsTcpOptions t = fast_options();
    t.retry_pause_ms = 40;
    auto client = std::make_unique<tcQTcpClient>("127.0.0.21", refused.port, log.callbacks(), t);
    ASSERT_TRUE(log.wait_codes({2, 0}));
    const double cpu_before = process_cpu_ms();
    const auto window_start = Clock::now();
    ASSERT_TRUE(log.wait([&] { return log.codes.size() >= 10; }));
    const double cpu_used = process_cpu_ms() - cpu_before;
    const int64_t window = ms_since(window_start);
    client.reset();

    std::vector<int> codes = log.snapshot_codes();
    ASSERT_EQ(codes.back(), 3);
    codes.pop_back();
    expect_alternating_attempts(codes);
    EXPECT_EQ(log.count_of(1), 0u);
    // Attempts start no closer than the pause; a spinning loop would also burn the window's CPU. A report
    // is written down a little after its attempt starts, and on a busy machine that delay can eat into
    // any single gap; it shifts only the end points of the whole span, which one pause of slack covers.
    const size_t last_attempt = (codes.size() - 1) / 2 * 2;
    const int64_t gaps = int64_t(last_attempt / 2);
    ASSERT_GE(gaps, 4);
    EXPECT_GE(log.ms_between(0, last_attempt), (gaps - 1) * t.retry_pause_ms);
    EXPECT_LT(cpu_used, 0.5 * double(window)) << "cpu " << cpu_used << " ms in " << window << " ms";
}

TEST(TcpClient, DefaultPauseHoldsTheNextAttemptAndDestructionCutsItShort) {
    tsRefusedPort refused("127.0.0.22");
    tsLinkLog log;
    auto client = std::make_unique<tcQTcpClient>("127.0.0.22", refused.port, log.callbacks());
    ASSERT_TRUE(log.wait_codes({2, 0}));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(log.snapshot_codes(), (std::vector<int>{2, 0}));
    const auto t0 = Clock::now();
    client.reset();
    EXPECT_LT(ms_since(t0), 500);
    EXPECT_EQ(log.snapshot_codes(), (std::vector<int>{2, 0, 3}));
}

TEST(TcpClient, InvalidAddressMakesNoAttempt) {
    for (const char* address : {"", "127.0.0", "127.0.0.1.5", "256.0.0.1", "0127.0.0.1", "0x7f.0.0.1",
                                " 127.0.0.1", "127.0.0.1 ", "localhost", "0.0.0.0"}) {
        SCOPED_TRACE(address);
        tsLinkLog log;
        tsTcpOptions t = fast_options();
        t.retry_pause_ms = 5;
        auto client = std::make_unique<tcQTcpClient>(address, 55900, log.callbacks(), t);
        EXPECT_FALSE(client->address_valid());
        ASSERT_TRUE(log.wait_codes({0}));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(client->send("x", 1), -1);
        client.reset();
        EXPECT_EQ(log.snapshot_codes(), (std::vector<int>{0, 3}));
    }
}

TEST(TcpClient, PeerCloseGivesDisconnectedThenReconnects) {
    tcTestPeer peer("127.0.0.23");
    tsLinkLog log;
    auto client =
        std::make_unique<tcQTcpClient>(peer.address(), peer.port(), log.callbacks(), fast_options());
    tsSocket first = peer.accept_one();
    ASSERT_NE(first, KR_NO_SOCKET);
    ASSERT_TRUE(log.wait_codes({2, 1}));
    EXPECT_TRUE(client->is_connected());
    ASSERT_TRUE(send_all(first, {'a', 'b', 'c'}));
    ASSERT_TRUE(log.wait([&] { return log.data.size() >= 3; }));

    sock_close(first);
    ASSERT_TRUE(log.wait_codes({2, 1, 0, 2, 1}));
    tsSocket second = peer.accept_one();
    ASSERT_NE(second, KR_NO_SOCKET);
    ASSERT_TRUE(send_all(second, {'x', 'y'}));
    ASSERT_TRUE(log.wait([&] { return log.data.size() >= 5; }));
    EXPECT_EQ(log.data, (Bytes{'a', 'b', 'c', 'x', 'y'}));
    client.reset();
    EXPECT_EQ(log.snapshot_codes(), (std::vector<int>{2, 1, 0, 2, 1, 3}));
    sock_close(second);
}

TEST(TcpClient, LargeSendToASlowReaderArrivesIntactAndInOrder) {
    tcTestPeer peer("127.0.0.24");
    tsLinkLog log;
    tsTcpOptions o = fast_options();
    // Loopback segments dwarf the program's 8 KB buffers, which makes a bulk transfer crawl there; a
    // larger buffer keeps this test short and still leaves many partial sends against the slow reader.
    o.socket_buffer_bytes = 65536;
    auto client = std::make_unique<tcQTcpClient>(peer.address(), peer.port(), log.callbacks(), o);
    tsSocket conn = peer.accept_one();
    ASSERT_TRUE(log.wait_codes({2, 1}));

    Bytes payload(4 * 1024 * 1024);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t((i * 131) ^ (i >> 13));
    Bytes got;
    std::thread reader([&] { read_exact(conn, got, payload.size(), 16384, 20); });
    EXPECT_EQ(client->send(payload.data(), long(payload.size())), long(payload.size()));
    reader.join();
    EXPECT_TRUE(got == payload);
    EXPECT_EQ(log.count_of(0), 0u);
    client.reset();
    sock_close(conn);
}

TEST(TcpClient, FramesFromTwoThreadsArriveWhole) {
    tcTestPeer peer("127.0.0.25");
    tsLinkLog log;
    auto client =
        std::make_unique<tcQTcpClient>(peer.address(), peer.port(), log.callbacks(), fast_options());
    tsSocket conn = peer.accept_one();
    ASSERT_TRUE(log.wait_codes({2, 1}));

    const int per_thread = 300;
    // Two senders as on the real link: settings-sized frames and meter acknowledgement-like small ones
    // mixed with meter-sized ones. Every payload byte names its sender and its frame number.
    auto sender = [&](uint16_t id, int length, uint8_t marker) {
        Bytes f(length);
        for (int n = 0; n < per_thread; ++n) {
            frame_put_header(f.data(), uint16_t(length), id);
            f[6] = marker;
            frame_put_u16(f.data() + 7, uint16_t(n));
            for (int i = 9; i < length; ++i) f[i] = uint8_t(marker + n);
            EXPECT_EQ(client->send(f.data(), length), length);
        }
    };
    const int total = per_thread * (1192 + 692);
    Bytes stream;
    std::thread reader([&] { read_exact(conn, stream, size_t(total), 1024, 100); });
    std::thread a(sender, 0x4000, 1192, 0x10);
    std::thread b(sender, 0x1102, 692, 0x80);
    a.join();
    b.join();
    reader.join();
    ASSERT_EQ(stream.size(), size_t(total));

    int next[2] = {0, 0};
    size_t at = 0;
    while (at < stream.size()) {
        ASSERT_LE(at + 9, stream.size());
        ASSERT_EQ(stream[at], 0xA5);
        ASSERT_EQ(stream[at + 1], 0xA5);
        const int length = frame_get_u16(&stream[at + 2]);
        const uint16_t id = frame_get_u16(&stream[at + 4]);
        const int which = id == 0x4000 ? 0 : 1;
        ASSERT_EQ(length, which == 0 ? 1192 : 692);
        ASSERT_EQ(stream[at + 6], which == 0 ? 0x10 : 0x80);
        const int n = frame_get_u16(&stream[at + 7]);
        ASSERT_EQ(n, next[which]++);
        for (int i = 9; i < length; ++i)
            ASSERT_EQ(stream[at + i], uint8_t(stream[at + 6] + n)) << "at " << at;
        at += size_t(length);
    }
    EXPECT_EQ(next[0], per_thread);
    EXPECT_EQ(next[1], per_thread);
    client.reset();
    sock_close(conn);
}

TEST(TcpClient, PeerClosingMidSendFailsTheSendAndTheProcessLivesOn) {
    tcTestPeer peer("127.0.0.26");
    tsLinkLog log;
    auto client =
        std::make_unique<tcQTcpClient>(peer.address(), peer.port(), log.callbacks(), fast_options());
    tsSocket conn = peer.accept_one();
    ASSERT_TRUE(log.wait_codes({2, 1}));
    std::thread closer([&] {
        Bytes some;
        read_exact(conn, some, 20000, 4096);
        sock_close(conn);  // unread data left behind: the peer resets the connection
    });
    Bytes payload(4 * 1024 * 1024, 0x5A);
    EXPECT_EQ(client->send(payload.data(), long(payload.size())), -1);
    closer.join();
    // One loss is reported, then the client tries again on its own.
    ASSERT_TRUE(log.wait_codes({2, 1, 0, 2}));
    EXPECT_EQ(log.count_of(0), 1u);
    client.reset();
}

TEST(TcpClient, SendThatCannotFinishInTimeClosesTheLink) {
    tcTestPeer peer("127.0.0.27");
    tsLinkLog log;
    tsTcpOptions t = fast_options();
    t.send_limit_ms = 100;
    auto client = std::make_unique<tcQTcpClient>(peer.address(), peer.port(), log.callbacks(), t);
    tsSocket conn = peer.accept_one();  // and never read
    ASSERT_TRUE(log.wait_codes({2, 1}));
    Bytes payload(8 * 1024 * 1024, 0x33);
    const auto t0 = Clock::now();
    EXPECT_EQ(client->send(payload.data(), long(payload.size())), -1);
    EXPECT_LT(ms_since(t0), 2000);
    ASSERT_TRUE(log.wait_codes({2, 1, 0, 2, 1}));
    // The cut frame is the last thing on that connection: after it the peer finds the end of the stream.
    Bytes buf(65536);
    long r = 0;
    size_t drained = 0;
    while (sock_wait_readable(conn, 2000, nullptr) == SOCK_WAIT_READY &&
           (r = sock_recv(conn, buf.data(), buf.size())) > 0) {
        drained += size_t(r);
    }
    EXPECT_LE(r, 0);
    EXPECT_LT(drained, payload.size());
    client.reset();
    sock_close(conn);
}

TEST(TcpClient, SendStatesAndEmptySend) {
    tcTestPeer peer("127.0.0.28");
    tsLinkLog log;
    tsTcpOptions t = fast_options();
    auto client = std::make_unique<tcQTcpClient>(peer.address(), peer.port(), log.callbacks(), t, false);
    // Not started yet: nothing reported, nothing sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(log.snapshot_codes().empty());
    EXPECT_EQ(client->send("abc", 3), -1);
    client->start();
    tsSocket conn = peer.accept_one();
    ASSERT_TRUE(log.wait_codes({2, 1}));
    EXPECT_EQ(client->send("abc", 0), 0);
    EXPECT_EQ(client->send(nullptr, 0), 0);
    EXPECT_EQ(client->send(nullptr, 3), -1);
    EXPECT_EQ(client->send("abc", -2), -1);
    EXPECT_TRUE(client->is_connected());
    EXPECT_EQ(client->send("abc", 3), 3);
    Bytes got;
    ASSERT_TRUE(read_exact(conn, got, 3));
    EXPECT_EQ(got, (Bytes{'a', 'b', 'c'}));
    // Closing on request reports 0 once, and the link comes back.
    client->close();
    client->close();
    ASSERT_TRUE(log.wait_codes({2, 1, 0, 2, 1}));
    EXPECT_EQ(log.count_of(0), 1u);
    client.reset();
    sock_close(conn);
}

TEST(TcpClient, DestroyingAConnectedClientIsPromptReportsOnlyDestroyedAndClosesTheSocket) {
    tcTestPeer peer("127.0.0.29");
    tsLinkLog log;
    auto client =
        std::make_unique<tcQTcpClient>(peer.address(), peer.port(), log.callbacks(), fast_options());
    tsSocket conn = peer.accept_one();
    ASSERT_TRUE(log.wait_codes({2, 1}));
    const auto t0 = Clock::now();
    client.reset();
    EXPECT_LT(ms_since(t0), 500);
    EXPECT_EQ(log.snapshot_codes(), (std::vector<int>{2, 1, 3}));
    // The peer sees the connection end.
    ASSERT_EQ(sock_wait_readable(conn, 2000, nullptr), SOCK_WAIT_READY);
    uint8_t b = 0;
    EXPECT_LE(sock_recv(conn, &b, 1), 0);
    sock_close(conn);
}

// The peer's accept queue is full, so the handshake is never answered: the attempt times out.
TEST(TcpClient, ConnectTimeOutReportsDisconnectedAndDestructionInterruptsTheAttempt) {
    tcTestPeer peer("127.0.0.30", 0);
    std::vector<tsSocket> fillers;
    uint32_t a = 0;
    sock_parse_ipv4(peer.address(), &a);
    for (int i = 0; i < 3; ++i) {
        tsSocket s = sock_tcp_create();
        sock_connect_start(s, a, peer.port());
        sock_wait_writable(s, 100, nullptr);
        fillers.push_back(s);
    }
    tsLinkLog log;
    tsTcpOptions t = fast_options();
    t.connect_timeout_ms = 100;
    auto client = std::make_unique<tcQTcpClient>(peer.address(), peer.port(), log.callbacks(), t);
    ASSERT_TRUE(log.wait_codes({2, 0}));
    EXPECT_GE(log.ms_between(0, 1), 90);
    client.reset();
    std::vector<int> codes = log.snapshot_codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 1), 0);

    // An attempt with the full default time-out is cut short by destruction.
    tsLinkLog log2;
    tsTcpOptions slow = fast_options();
    slow.connect_timeout_ms = 5000;
    client = std::make_unique<tcQTcpClient>(peer.address(), peer.port(), log2.callbacks(), slow);
    ASSERT_TRUE(log2.wait_codes({2}));
    const auto t1 = Clock::now();
    client.reset();
    EXPECT_LT(ms_since(t1), 500);
    EXPECT_EQ(log2.snapshot_codes(), (std::vector<int>{2, 3}));
    for (tsSocket s : fillers) sock_close(s);
}

// The way the protocol object uses the client: its own overrides, a deferred start, a send from inside
// the receive (the meter acknowledgement), and stop() in its own destructor.
class tcEchoClient : public tcQTcpClient {
  public:
    tcEchoClient(const char* address, uint16_t port, tsLinkLog* log)
        : tcQTcpClient(address, port, log->callbacks(), fast_options(), false) {
        start();
    }
    ~tcEchoClient() override { stop(); }
    std::atomic<int> blocks{0};
    std::atomic<int> states{0};

  protected:
    void on_link_data(const uint8_t* bytes, long count) override {
        ++blocks;
        for (long i = 0; i < count; ++i) m_echo.push_back(uint8_t(bytes[i] + 1));
        send(m_echo.data(), long(m_echo.size()));
        m_echo.clear();
    }
    void on_link_state(int code) override {
        ++states;
        tcQTcpClient::on_link_state(code);
    }

  private:
    Bytes m_echo;
};

TEST(TcpClient, DerivedClientSendsFromItsReceiveThread) {
    tcTestPeer peer("127.0.0.31");
    tsLinkLog log;
    auto client = std::make_unique<tcEchoClient>(peer.address(), peer.port(), &log);
    tsSocket conn = peer.accept_one();
    ASSERT_TRUE(log.wait_codes({2, 1}));
    ASSERT_TRUE(send_all(conn, {1, 2, 3}));
    Bytes got;
    ASSERT_TRUE(read_exact(conn, got, 3));
    EXPECT_EQ(got, (Bytes{2, 3, 4}));
    EXPECT_TRUE(log.data.empty());  // the override took the bytes
    EXPECT_GE(client->blocks.load(), 1);
    EXPECT_EQ(client->states.load(), 2);
    client.reset();
    EXPECT_EQ(log.snapshot_codes(), (std::vector<int>{2, 1, 3}));
    sock_close(conn);
}

}  // namespace
