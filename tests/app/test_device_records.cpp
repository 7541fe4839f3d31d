// The device records the main window keeps: version, MAC address, event table and clock, fed on the GUI
// thread from the link thread's reports.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <cstring>
#include <thread>

#include "app/device_records.h"
#include "core/link/ap_signals.h"
#include "core/link/wire_codec.h"
#include "tests/app/event_fixtures.h"
#include "tests/support/qt_printers.h"

using namespace event_test;

namespace {

// Builds a full-size version record for the tests below. The buffer starts zeroed, so bytes not
// written here read as 0, and they also end the two 11-byte texts, which are copied without a
// terminator.
QByteArray version_reply() {
    QByteArray r(VERSION_RECORD_SIZE, '\0');
    // Stores a 16-bit value low byte first: 0x0102 becomes 02 at the given offset and 01 at the
    // next.
    auto put16 = [&](int at, int v) {
        r[at] = static_cast<char>(v & 0xFF);
        r[at + 1] = static_cast<char>(v >> 8);
    };
    put16(6, 3);
    put16(8, 2);
    put16(10, 117);
    std::memcpy(r.data() + 12, "KR770HD DSP", 11);
    std::memset(r.data() + 44, 'A', 32);  // a full field: no terminator before the third text
    std::memcpy(r.data() + 76, "HD Exporter", 11);
    // A three-byte number, low byte first: F3 A1 02 has to read back as 0x02A1F3.
    r[108] = static_cast<char>(0xF3);
    r[109] = static_cast<char>(0xA1);
    r[110] = static_cast<char>(0x02);
    r[112] = 1;
    r[113] = 4;
    put16(114, 0x0102);
    return r;
}

TEST(DeviceRecords, VersionReplyFieldsWithTextsCutAt32) {
    tcDeviceRecords records;
    QSignalSpy announced(&records, &tcDeviceRecords::sig_recv_version);
    records.slot_version(version_reply());
    VERSION_INFO v = records.get_version();
    EXPECT_EQ(announced.count(), 1);
    EXPECT_EQ(v.major, 3);
    EXPECT_EQ(v.minor, 2);
    EXPECT_EQ(v.build, 117);
    EXPECT_STREQ(v.text1, "KR770HD DSP");
    // The std::string is read up to a terminator, so this holds only if the record adds one after
    // the 32 copied characters instead of running on into what follows.
    EXPECT_EQ(std::string(v.text2), std::string(32, 'A'));
    EXPECT_STREQ(v.text3, "HD Exporter");
    EXPECT_EQ(v.boot_code, 0x02A1F3u);
    EXPECT_EQ(v.boot_major, 1);
    EXPECT_EQ(v.boot_minor, 4);
    EXPECT_EQ(v.boot_word, 0x0102);

    // A reply of only 12 bytes: the numbers, and nothing of the earlier reply left behind.
    records.slot_version(version_reply().left(12));
    // The 12 bytes end just after the build number at offsets 10 and 11. The record is fetched
    // again because v is a copy taken before the second reply.
    v = records.get_version();
    EXPECT_EQ(v.build, 117);
    EXPECT_STREQ(v.text1, "");
    EXPECT_STREQ(v.text2, "");
    EXPECT_EQ(v.boot_code, 0u);
    EXPECT_EQ(v.boot_major, 0);
}

TEST(DeviceRecords, EventTableKeepsTheFirst1000AndAnnouncesAfterTheLast) {
    tcDeviceRecords records;
    QSignalSpy announced(&records, &tcDeviceRecords::sig_new_events);
    // Had the first-entry flag at i == 0 not restarted the table, this entry would still sit at
    // index 0.
    records.add_event(week(0x7F, 1, 0, 0, 0), false, false);  // an earlier list, replaced below
    for (int i = 0; i < 1200; ++i)
        records.add_event(week(0x3E, i % 24, 0, 0, static_cast<uint16_t>(i % 80)), i == 0, i == 1199);
    // The entry carrying the last flag, i = 1199, is itself beyond the 1000 kept, yet it must
    // still trigger the announcement.
    EXPECT_EQ(announced.count(), 1);
    ASSERT_EQ(records.event_count(), 1000);
    EXPECT_EQ(records.get_event(0), week(0x3E, 0, 0, 0, 0));
    // Hour 15 and value 39, from i = 999. Overwriting the final slot with the last entry would
    // give 23 and 79 instead.
    EXPECT_EQ(records.get_event(999), week(0x3E, 999 % 24, 0, 0, 999 % 80));
    // An index outside the table, past the end or negative, yields a default event.
    EXPECT_EQ(records.get_event(1000), tsAPEvent());
    EXPECT_EQ(records.get_event(-1), tsAPEvent());

    records.clear_events();
    EXPECT_EQ(records.event_count(), 0);
    // Clearing is announced too, which raises the count from 1 to 2.
    EXPECT_EQ(announced.count(), 2);
}

TEST(DeviceRecords, LinkStateChangeClearsVersionAndMacButKeepsEvents) {
    tcDeviceRecords records;
    records.slot_version(version_reply());
    const uint8_t mac[6] = {0x02, 0x4B, 0x52, 0x37, 0x37, 0x30};
    records.store_macaddr(mac);
    EXPECT_EQ(records.mac_text(), QStringLiteral("02:4B:52:37:37:30"));
    // Both flags set make a complete list of one entry.
    records.add_event(long_term(2, 29, 6, 0, 0, 4), true, true);

    // The spies are created after the records are filled, so they count only what
    // clear_link_records() emits.
    QSignalSpy versions(&records, &tcDeviceRecords::sig_recv_version);
    QSignalSpy macs(&records, &tcDeviceRecords::sig_recv_macaddr);
    QSignalSpy events(&records, &tcDeviceRecords::sig_new_events);
    records.clear_link_records();
    const VERSION_INFO v = records.get_version();
    EXPECT_EQ(v.major + v.minor + v.build, 0);
    EXPECT_STREQ(v.text1, "");
    EXPECT_STREQ(v.text3, "");
    EXPECT_EQ(v.boot_code + v.boot_major + v.boot_minor + v.boot_word, 0u);
    EXPECT_EQ(records.mac_text(), QStringLiteral("00:00:00:00:00:00"));
    EXPECT_EQ(versions.count(), 1);
    EXPECT_EQ(macs.count(), 1);
    EXPECT_EQ(events.count(), 0);
    EXPECT_EQ(records.event_count(), 1);
}

TEST(DeviceRecords, ClockIsAnnouncedOnlyWhenDateOrTimeChange) {
    tcDeviceRecords records;
    QSignalSpy announced(&records, &tcDeviceRecords::sig_ap_clock);
    tsDeviceClock c = device_clock(26, 3, 3, 2, 14, 0, 0);
    records.store_clock(c, QDateTime());
    EXPECT_EQ(announced.count(), 1);

    c.weekday = 5;  // only the weekday: nothing announced, the kept weekday stays
    // These two fields are stored even though the call announces nothing.
    c.sntp = true;
    c.tz_offset = -18000;
    records.store_clock(c, QDateTime());
    EXPECT_EQ(announced.count(), 1);
    EXPECT_EQ(records.device_clock().weekday, 2);
    EXPECT_TRUE(records.device_clock().sntp);
    EXPECT_EQ(records.device_clock().tz_offset, -18000);

    // One second's difference is enough to announce, and the weekday held back before is now taken
    // over with the new time.
    c.second = 1;
    records.store_clock(c, QDateTime());
    EXPECT_EQ(announced.count(), 2);
    EXPECT_EQ(records.device_clock().weekday, 5);
}

TEST(DeviceRecords, ReportsFromTheLinkThreadAreWrittenOnTheGuiThread) {
    tcApSignals adapter;
    tcDeviceRecords records;
    // Connected before the thread starts, since a signal emitted without a receiver is lost.
    records.listen_to(&adapter);
    QSignalSpy events(&records, &tcDeviceRecords::sig_new_events);

    std::thread link([&] {
        tcApHooks& hooks = adapter;
        const QByteArray reply = version_reply();
        // The reply, the address and the event buffer are locals of this thread and are gone
        // before the GUI thread handles the reports, so each report has to carry its own copy of
        // the bytes.
        hooks.store_version(reinterpret_cast<const uint8_t*>(reply.constData()));
        const uint8_t mac[6] = {0xAA, 1, 2, 3, 4, 5};
        hooks.store_macaddr(mac);
        uint8_t e[8];
        week(0x3E, 6, 0, 0, 30).to_bytes(e);
        hooks.add_event(e, true, false);
        long_term(12, 24, 18, 0, 0, 38).to_bytes(e);
        hooks.add_event(e, false, true);
    });
    // After the join all reports are waiting, so the zero counts below show deferred writing and
    // not a slow thread.
    link.join();
    EXPECT_EQ(records.event_count(), 0);  // nothing is written until the GUI thread serves the reports
    EXPECT_EQ(records.get_version().major, 0);

    // Delivers the waiting reports on this thread, in the order they were posted.
    QCoreApplication::processEvents();
    EXPECT_EQ(records.get_version().build, 117);
    EXPECT_EQ(records.mac_text(), QStringLiteral("AA:01:02:03:04:05"));
    ASSERT_EQ(records.event_count(), 2);
    EXPECT_EQ(records.get_event(1), long_term(12, 24, 18, 0, 0, 38));
    EXPECT_EQ(events.count(), 1);
}

}  // namespace
