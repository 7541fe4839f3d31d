// Tests of the meter receiver on loopback: record checks, newest record, port choice, sender, close.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "core/link/meter_receiver.h"
#include "core/link/wire_codec.h"
#include "platform/sockets.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// A record laid out by hand from the wire description; `marker` goes into the first meter level.
Bytes make_record(uint8_t sequence, uint8_t marker, uint8_t version = 2, size_t size = 684) {
    Bytes r(size, 0);
    const char tag[] = "BREVOXAMETERMSG_";
    std::memcpy(r.data(), tag, std::min<size_t>(16, size));
    if (size > 17) {
        r[16] = version;
        r[17] = sequence;
    }
    if (size > 40) r[40] = marker;
    return r;
}

// Counts stored records and lets a test wait for them.
struct tsStoreLog {
    std::mutex lock;
    std::condition_variable changed;
    int stored = 0;
    static void on_store(void* owner) {
        auto* self = static_cast<tsStoreLog*>(owner);
        std::lock_guard<std::mutex> g(self->lock);
        ++self->stored;
        self->changed.notify_all();
    }
    bool wait_stored(int n) {
        std::unique_lock<std::mutex> g(lock);
        return changed.wait_for(g, std::chrono::seconds(5), [&] { return stored >= n; });
    }
    int count() {
        std::lock_guard<std::mutex> g(lock);
        return stored;
    }
};

// Each test has its own port range, well away from the program's 60001 and below the ephemeral ports.
bool range_free(uint16_t base, int n) {
    for (int i = 0; i < n; ++i) {
        tsSocket s = sock_udp_create();
        bool ok = sock_bind(s, KR_ANY_ADDRESS, uint16_t(base + i));
        sock_close(s);
        if (!ok) return false;
    }
    return true;
}

uint16_t free_range(uint16_t preferred) {
    for (uint16_t base = preferred; base < preferred + 400; base += 40) {
        if (range_free(base, METER_PORT_TRIES + 1)) return base;
    }
    ADD_FAILURE() << "no free port range near " << preferred;
    return preferred;
}

// A sender on its own loopback address.
class tcMeterSender {
  public:
    explicit tcMeterSender(const char* address) {
        sock_parse_ipv4(address, &m_address);
        m_socket = sock_udp_create();
        EXPECT_TRUE(sock_bind(m_socket, m_address, 0));
    }
    ~tcMeterSender() { sock_close(m_socket); }
    void send(const Bytes& b, uint16_t port) {
        EXPECT_EQ(sock_send_to(m_socket, b.data(), b.size(), m_address, port), long(b.size()));
    }

  private:
    uint32_t m_address = 0;
    tsSocket m_socket = KR_NO_SOCKET;
};

class MeterReceiver : public ::testing::Test {
  protected:
    void open(uint16_t preferred_base, int receive_wait_ms = 3000) {
        base = free_range(preferred_base);
        rx = std::make_unique<METERIFACE>(&log, &tsStoreLog::on_store, base, receive_wait_ms);
        ASSERT_TRUE(rx->is_receiving());
    }
    // The record taken by the next poll, or an empty vector.
    Bytes take() {
        Bytes out(684, 0xEE);
        return rx->take_latest(out.data()) == 0 ? out : Bytes();
    }
    uint16_t base = 0;
    tsStoreLog log;
    std::unique_ptr<METERIFACE> rx;
};

// Datagrams from one socket arrive in order on loopback, so once the valid record that was sent last is
// stored, every datagram before it has been judged.
TEST_F(MeterReceiver, OnlyRecordsOfExactlyTheRightSizeAreAccepted) {
    open(31000);
    tcMeterSender sender("127.0.0.41");
    sender.send(make_record(0, 1, 2, 683), rx->port());
    sender.send(make_record(0, 2, 2, 685), rx->port());
    sender.send(make_record(0, 3, 2, 1500), rx->port());
    sender.send(make_record(0, 4, 1), rx->port());  // right size, older format
    sender.send(make_record(0, 5), rx->port());
    ASSERT_TRUE(log.wait_stored(1));
    EXPECT_EQ(log.count(), 1);
    Bytes got = take();
    ASSERT_EQ(got.size(), 684u);
    EXPECT_EQ(got, make_record(0, 5));
}

TEST_F(MeterReceiver, RecordChecks) {
    open(31400);
    struct tsCase {
        const char* name;
        Bytes record;
        bool kept;
    };
    rx->next_sequence();
    rx->next_sequence();  // two requests made: only answers to the second count
    ASSERT_EQ(rx->sequence(), 2);
    Bytes bad_tag = make_record(2, 9);
    bad_tag[15] = '-';
    const std::vector<tsCase> cases = {
        {"answers the newest request", make_record(2, 1), true},
        {"answers the request before", make_record(1, 2), false},
        {"answers no request yet", make_record(3, 3), false},
        {"format version 1", make_record(2, 4, 1), false},
        {"format version 3", make_record(2, 5, 3), false},
        {"tag differs", bad_tag, false},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rx->accept_datagram(c.record.data()), c.kept);
        Bytes got = take();
        EXPECT_EQ(got, c.kept ? c.record : Bytes());
    }
    EXPECT_FALSE(rx->accept_datagram(nullptr));
}

TEST_F(MeterReceiver, StaleSequenceOverUdpIsDroppedAndTheNewestOfTwoIsKept) {
    open(31800);
    tcMeterSender sender("127.0.0.42");
    EXPECT_EQ(rx->next_sequence(), 1);
    EXPECT_EQ(rx->next_sequence(), 2);
    sender.send(make_record(1, 0x10), rx->port());  // late answer to the first request
    sender.send(make_record(2, 0x20), rx->port());
    sender.send(make_record(2, 0x21), rx->port());
    ASSERT_TRUE(log.wait_stored(2));
    EXPECT_EQ(log.count(), 2);
    EXPECT_EQ(take(), make_record(2, 0x21));
    // Nothing new: -1 and the destination untouched.
    Bytes untouched(684, 0xEE);
    EXPECT_EQ(rx->take_latest(untouched.data()), -1);
    EXPECT_EQ(untouched, Bytes(684, 0xEE));
}

TEST_F(MeterReceiver, ADiscardedRecordIsNeverTakenTheNextOneIs) {
    open(33000);
    rx->discard_latest();  // nothing waiting: nothing happens
    EXPECT_EQ(take(), Bytes());
    ASSERT_TRUE(rx->accept_datagram(make_record(0, 1).data()));
    rx->discard_latest();
    EXPECT_EQ(take(), Bytes());
    ASSERT_TRUE(rx->accept_datagram(make_record(0, 2).data()));
    EXPECT_EQ(take(), make_record(0, 2));
}

TEST_F(MeterReceiver, SequenceWrapsAfter255) {
    open(32200);
    for (int i = 0; i < 255; ++i) rx->next_sequence();
    EXPECT_EQ(rx->sequence(), 255);
    EXPECT_EQ(rx->next_sequence(), 0);
}

TEST(MeterReceiverPorts, TakenPortsAreSkipped) {
    uint16_t base = free_range(32600);
    tsSocket taken[2];
    for (int i = 0; i < 2; ++i) {
        taken[i] = sock_udp_create();
        ASSERT_TRUE(sock_bind(taken[i], KR_ANY_ADDRESS, uint16_t(base + i)));
    }
    tsStoreLog log;
    METERIFACE rx(&log, &tsStoreLog::on_store, base, 3000);
    EXPECT_EQ(rx.port(), base + 2);
    ASSERT_TRUE(rx.is_receiving());
    tcMeterSender sender("127.0.0.43");
    sender.send(make_record(0, 7), rx.port());
    ASSERT_TRUE(log.wait_stored(1));
    rx.close();
    for (tsSocket s : taken) sock_close(s);
}

TEST(MeterReceiverPorts, NoFreePortMeansNoThreadAndNothingReady) {
    uint16_t base = free_range(30000);
    std::vector<tsSocket> taken;
    for (int i = 0; i < METER_PORT_TRIES; ++i) {
        tsSocket s = sock_udp_create();
        ASSERT_TRUE(sock_bind(s, KR_ANY_ADDRESS, uint16_t(base + i)));
        taken.push_back(s);
    }
    METERIFACE rx(nullptr, nullptr, base, 3000);
    EXPECT_EQ(rx.port(), base + METER_PORT_TRIES);
    EXPECT_FALSE(rx.is_receiving());
    Bytes out(684, 0);
    EXPECT_EQ(rx.take_latest(out.data()), -1);
    rx.close();
    for (tsSocket s : taken) sock_close(s);
}

TEST_F(MeterReceiver, OnlyTheExpectedSenderDrawsTheMeters) {
    open(30400);
    EXPECT_FALSE(rx->set_expected_sender("127.0.0.044"));
    EXPECT_FALSE(rx->set_expected_sender("processor"));
    ASSERT_TRUE(rx->set_expected_sender("127.0.0.44"));
    tcMeterSender stranger("127.0.0.45");
    tcMeterSender processor("127.0.0.44");
    stranger.send(make_record(0, 0x45), rx->port());
    processor.send(make_record(0, 0x44), rx->port());
    ASSERT_TRUE(log.wait_stored(1));
    EXPECT_EQ(log.count(), 1);
    EXPECT_EQ(take(), make_record(0, 0x44));
    // Without a link every sender is heard again.
    rx->clear_expected_sender();
    stranger.send(make_record(0, 0x46), rx->port());
    ASSERT_TRUE(log.wait_stored(2));
    EXPECT_EQ(take(), make_record(0, 0x46));
}

TEST_F(MeterReceiver, CloseIsPromptAndQuiet) {
    open(30800, 3000);
    testing::internal::CaptureStdout();
    const auto t0 = Clock::now();
    rx->close();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_LT(took, 500);
    EXPECT_FALSE(rx->is_receiving());
    rx->close();
    // The port is free again once closed.
    tsSocket s = sock_udp_create();
    EXPECT_TRUE(sock_bind(s, KR_ANY_ADDRESS, rx->port()));
    sock_close(s);
}

// A record's clock as the processor reports it: the date and time, the mode, the server and the offset.
METER_DATAGRAM clock_record(int year, int month, int day, int hour, int minute, int second, uint8_t mode,
                            const uint8_t (&server)[4], int32_t tz_offset) {
    METER_DATAGRAM r;
    std::memset(&r, 0, sizeof r);
    r.year = static_cast<uint8_t>(year - 2000);
    r.month = static_cast<uint8_t>(month);
    r.day = static_cast<uint8_t>(day);
    r.hour = static_cast<uint8_t>(hour);
    r.minute = static_cast<uint8_t>(minute);
    r.second = static_cast<uint8_t>(second);
    r.clock_mode = mode;
    std::memcpy(r.sntp_address, server, 4);
    const auto offset = static_cast<uint32_t>(tz_offset);
    for (int i = 0; i < 4; ++i) r.tz_offset[i] = static_cast<uint8_t>(offset >> (8 * i));
    return r;
}

// Whether a meter record shows a time setting as sent: the mode, server and offset always; in manual mode the
// date and time set plus the time run since it went, with two seconds' leeway, and never earlier than the
// setting (a processor may apply it late, but a clock behind it is the one before). Following the server,
// the processor keeps the server's time, whatever was sent beside it.
TEST(MeterClock, ARecordShowsATimeSettingByItsClock) {
    const uint8_t server[4] = {10, 1, 2, 3};
    const uint8_t other_server[4] = {10, 1, 2, 4};
    tsWireTime manual;
    manual.year = 2025;
    manual.month = 6;
    manual.day = 10;
    manual.hour = 23;
    manual.minute = 59;
    manual.second = 50;
    manual.clock_mode = 0;
    std::memcpy(manual.sntp_address, server, 4);
    manual.tz_offset = -18000;
    tsWireTime sntp = manual;
    sntp.clock_mode = 1;

    struct tsCase {
        const char* what;
        const tsWireTime& sent;
        int64_t elapsed_ms;
        METER_DATAGRAM record;
        bool shows;
    };
    const tsCase cases[] = {
        {"manual, the time set", manual, 0, clock_record(2025, 6, 10, 23, 59, 50, 0, server, -18000), true},
        {"manual, 30 s run since, into the next day", manual, 30000,
         clock_record(2025, 6, 11, 0, 0, 20, 0, server, -18000), true},
        {"manual, 30 s run since, 2 s beyond", manual, 30000,
         clock_record(2025, 6, 11, 0, 0, 22, 0, server, -18000), true},
        {"manual, 30 s run since, 3 s beyond", manual, 30000,
         clock_record(2025, 6, 11, 0, 0, 23, 0, server, -18000), false},
        {"manual, 30 s run since, applied late", manual, 30000,
         clock_record(2025, 6, 10, 23, 59, 55, 0, server, -18000), true},
        {"manual, 2 s before the time set", manual, 30000,
         clock_record(2025, 6, 10, 23, 59, 48, 0, server, -18000), true},
        {"manual, 3 s before the time set", manual, 30000,
         clock_record(2025, 6, 10, 23, 59, 47, 0, server, -18000), false},
        {"manual, a day before the time set", manual, 30000,
         clock_record(2025, 6, 9, 23, 59, 50, 0, server, -18000), false},
        {"manual, the time set, another offset", manual, 0,
         clock_record(2025, 6, 10, 23, 59, 50, 0, server, 3600), false},
        {"manual, the time set, another server", manual, 0,
         clock_record(2025, 6, 10, 23, 59, 50, 0, other_server, -18000), false},
        {"manual, the time set, following SNTP", manual, 0,
         clock_record(2025, 6, 10, 23, 59, 50, 1, server, -18000), false},
        {"manual, a clock that is no date", manual, 0,
         clock_record(2025, 13, 10, 23, 59, 50, 0, server, -18000), false},
        // A time run since that the clock cannot give counts as none.
        {"manual, a negative time run since", manual, -30000,
         clock_record(2025, 6, 10, 23, 59, 50, 0, server, -18000), true},
        {"SNTP, the server's time far from the one shown", sntp, 0,
         clock_record(2031, 1, 2, 3, 4, 5, 7, server, -18000), true},
        {"SNTP, the server's time before the one shown", sntp, 0,
         clock_record(2025, 6, 10, 12, 0, 0, 1, server, -18000), true},
        {"SNTP, another offset", sntp, 0, clock_record(2025, 6, 10, 23, 59, 50, 1, server, -18001), false},
        {"SNTP, another server", sntp, 0, clock_record(2025, 6, 10, 23, 59, 50, 1, other_server, -18000),
         false},
        {"SNTP, manual clock", sntp, 0, clock_record(2025, 6, 10, 23, 59, 50, 0, server, -18000), false},
    };
    for (const tsCase& c : cases)
        EXPECT_EQ(meter_record_shows_time_set(c.record, c.sent, c.elapsed_ms), c.shows) << c.what;
}

}  // namespace
