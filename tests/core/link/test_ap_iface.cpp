// The protocol object: the bytes of every frame it builds, what each received frame (well-formed or not)
// stores and announces, and one exchange over a real loopback connection.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDate>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/base/log_hooks.h"
#include "core/link/answer_bounds.h"
#include "core/link/ap_iface.h"
#include "core/link/meter_receiver.h"
#include "core/model/change_flags.h"
#include "core/model/globals.h"
#include "core/model/live_settings.h"
#include "core/model/param_dict.h"
#include "core/model/settings.h"
#include "platform/sockets.h"
#include "tests/core/link/wire_samples.h"

namespace {

using namespace wire_samples;

// Clamping the start to the vector's size keeps the iterator inside it: a start at or past the end
// gives an empty range, which counts as all zero. Callers therefore check the frame's length
// separately.
bool all_zero_from(const Bytes& b, size_t from) {
    return std::all_of(b.begin() + static_cast<long>(std::min(from, b.size())), b.end(),
                       [](uint8_t x) { return x == 0; });
}

// Builds a received frame as the wire carries it: six header bytes, then the payload. The length
// field counts the header too, so a payload of 2 bytes gives a frame of 8 with 8 in its length
// field. The length is cut to 16 bits, so a payload above 65529 bytes would not fit.
Bytes frame_of(uint16_t id, const Bytes& payload) {
    Bytes f(6 + payload.size());
    frame_put_header(f.data(), static_cast<uint16_t>(f.size()), id);
    std::copy(payload.begin(), payload.end(), f.begin() + 6);
    return f;
}

// ---- what the handlers report ---------------------------------------------------------------------------

struct tsLog {
    // Held by the four callbacks below for every write to the lists. The tests read the lists
    // directly, once the call that fills them has returned.
    std::mutex lock;
    std::vector<std::string> lines;   // log_printf
    std::vector<std::string> errors;  // log_error_printf
    // Each pair is the id and the notice kind. The kind shows whether a stored value was meant for
    // the window only or also for sending.
    std::vector<std::pair<uint16_t, int>> settings_notices;
    std::vector<std::pair<uint16_t, int>> globals_notices;

    void clear() {
        std::lock_guard<std::mutex> g(lock);
        lines.clear();
        errors.clear();
        settings_notices.clear();
        globals_notices.clear();
    }
};
// Global because the log and change callbacks are plain functions that get no object to write to.
// It outlives each test, so the fixture has to empty it before the next one starts.
tsLog g_log;

// Formats before taking the lock, so the lock covers only the push. The two integers are dropped:
// the tests compare the text alone.
void on_log(int, int, const char* format, va_list args) {
    std::string text;
    std_string_vformat(text, format, args);
    std::lock_guard<std::mutex> g(g_log.lock);
    g_log.lines.push_back(text);
}
// Errors go to their own list, so a test can ask that a dropped frame reported none while ordinary
// trace lines were still written.
void on_error(const char* format, va_list args) {
    std::string text;
    std_string_vformat(text, format, args);
    std::lock_guard<std::mutex> g(g_log.lock);
    g_log.errors.push_back(text);
}
// The second argument is not recorded, so a test that cares which slot changed has to look at the
// live settings themselves.
void on_settings_change(uint16_t id, uint16_t, int kind) {
    std::lock_guard<std::mutex> g(g_log.lock);
    g_log.settings_notices.push_back({id, kind});
}
void on_globals_change(uint16_t id, int kind) {
    std::lock_guard<std::mutex> g(g_log.lock);
    g_log.globals_notices.push_back({id, kind});
}

// The main window as the handlers see it: every call written down as one line.
class tcRecordingHooks : public tcApHooks {
  public:
    void connect_accepted() override { add("accepted"); }
    void connect_rejected() override { add("rejected"); }
    void store_version(const uint8_t* record) override {
        // Copies VERSION_RECORD_SIZE bytes from the pointer whatever the frame's length was, so
        // the caller has to hand over a record of full size, padded when the reply was short.
        add("version:" + to_hex(Bytes(record, record + VERSION_RECORD_SIZE)));
    }
    void store_macaddr(const uint8_t* mac) override { add("mac:" + to_hex(Bytes(mac, mac + 6))); }
    // The suffixes appear only for flags that are set. An entry in the middle of a series is the
    // bare hex, the first may end in ",clear" and the last in ",signal".
    void add_event(const uint8_t* event, bool clear_first, bool signal_after) override {
        add("event:" + to_hex(Bytes(event, event + 8)) + (clear_first ? ",clear" : "") +
            (signal_after ? ",signal" : ""));
    }
    void clear_events() override { add("clear_events"); }
    // The map version is written in decimal, so 0x0123 appears as 291 in the expected strings.
    void update_settings_info(uint16_t slot, const PSET_SUM& record) override {
        add("info:" + std::to_string(slot) + ":" + record.name_text().text() + ":" +
            std::to_string(record.map_version));
    }
    // The text is appended as a C string and so has to end in a zero, even when the frame it came
    // from carried none.
    void forward_download_reply(uint16_t block, uint16_t blocks, uint16_t kind, const char* text) override {
        add("download:" + std::to_string(block) + "/" + std::to_string(blocks) + ":" + std::to_string(kind) +
            ":" + text);
    }
    void summary_changed() override { add("summary"); }
    void debug_text(const char* text) override { add(std::string("debug:") + text); }

    // Returns the calls so far and empties the list under one lock, so a call made meanwhile by
    // the link thread lands either in this result or in the next, not in both. Tests use it to
    // check one step and start the next from nothing.
    std::vector<std::string> take() {
        std::lock_guard<std::mutex> g(m_lock);
        std::vector<std::string> out;
        out.swap(m_calls);
        return out;
    }
    // Looks without emptying, so it can be polled while the link thread is still adding calls.
    bool has(const std::string& call) {
        std::lock_guard<std::mutex> g(m_lock);
        return std::find(m_calls.begin(), m_calls.end(), call) != m_calls.end();
    }

  private:
    // Every hook ends here. The lock matters in the tests over a real connection, where hooks run
    // on the link thread while the test thread polls.
    void add(const std::string& s) {
        std::lock_guard<std::mutex> g(m_lock);
        m_calls.push_back(s);
    }
    std::mutex m_lock;
    std::vector<std::string> m_calls;
};

class tcRecordingTable : public tcApPresetTable {
  public:
    // The records start as zero bytes, so an entry that was not stored is told apart from one that
    // was. The cast says that clearing a class type bytewise is meant.
    tcRecordingTable() { std::memset(static_cast<void*>(records), 0, sizeof(records)); }
    void store_received(uint16_t slot, const PSET_SUM& record) override {
        calls.push_back("store:" + std::to_string(slot));
        // The call is written down before the slot is checked. A handler that let slot 80 through
        // would show up in the list of calls without writing past the array.
        if (slot < 80) records[slot] = record;
    }
    void set_name(uint16_t slot, const char* name) override {
        calls.push_back("name:" + std::to_string(slot) + ":" + name);
    }
    void clear_range(uint16_t first, uint16_t count) override {
        calls.push_back("clear:" + std::to_string(first) + ":" + std::to_string(count));
    }
    void set_lock(uint16_t slot, uint8_t lock) override {
        calls.push_back("lock:" + std::to_string(slot) + ":" + std::to_string(lock));
    }
    std::vector<std::string> calls;
    PSET_SUM records[80];
};

class tcFakeGrabber : public tcApGrabTarget {
  public:
    tcFakeGrabber() { settings.init(); }
    int waiting_preset() const override { return preset.load(); }
    tcSettings* grab_settings() override { return &settings; }
    // The preset's number is not kept; done alone tells that the wait was ended. A test that wants
    // to see a second end has to set it back to false first.
    void set_done(int) override { done = true; }
    std::atomic<int> preset{AP_NO_PRESET};
    std::atomic<bool> done{false};
    SETTINGS settings;
};

class tcFakePusher : public tcApPushTarget {
  public:
    int waiting_preset() const override { return preset.load(); }
    void set_done(int) override { done = true; }
    std::atomic<int> preset{AP_NO_PRESET};
    std::atomic<bool> done{false};
};

// The protocol object with its socket replaced: every frame it sends is kept, and the test says whether
// the link is up and from which send on sends fail.
class tcCaptureIface : public tcApIface {
  public:
    // The three callbacks are null because tests on this class look at frames and hooks, not at
    // connection states.
    explicit tcCaptureIface(const tsApIfaceContext& context)
        : tcApIface("0.0.0.0", AP_TCP_PORT, TCP_CALLBACKS{nullptr, nullptr, nullptr}, context, false) {}

    // Holds only frames whose send succeeded. A refused or lost frame leaves no entry here, though
    // it still counts in attempts.
    std::vector<Bytes> frames;
    bool up = true;
    // Indexes count from 0 over all attempts since the last reset: with 1 the first frame passes
    // and the second and later ones fail, with 0 every frame fails, and -1 lets all pass.
    int fail_from = -1;  // index of the first send attempt that fails
    // Counts failed sends as well. A value still at 0 proves that the caller gave up before it
    // tried to send at all.
    int attempts = 0;
    // Runs inside send_frame on the test's own thread, which makes the overlap of sending and
    // receiving happen at the same point in each run.
    std::function<void()> while_sending;  // what the link thread does while a frame is on its way

  protected:
    // The order carries the tests: the attempt is counted, then while_sending runs, and only then
    // is the outcome decided. What arrives during a lost send is thus handled before the sender
    // learns of the loss.
    long send_frame(const uint8_t* frame, int length) override {
        const int index = attempts++;
        if (while_sending) while_sending();
        if (!up || (fail_from >= 0 && index >= fail_from)) return -1;
        // Keeps a copy, since the builder's buffer need not outlive this call.
        frames.emplace_back(frame, frame + length);
        return length;
    }
    bool link_up() const override { return up; }
};

// Spreads test processes over different ports so that runs side by side seldom meet. Process 3123
// gives 3123 % 1500 = 123 and so port 43230. The result lies between 42000 and 56990, in steps of
// ten, and fits 16 bits.
uint16_t meter_base_port() { return static_cast<uint16_t>(42000 + (getpid() % 1500) * 10); }

class ApIfaceTest : public ::testing::Test {
  protected:
    // The live settings get several slots but the send flags just one. Received values can
    // therefore be stored in slot 1, while only slot 0 has changes to send.
    ApIfaceTest() : live(8, &on_settings_change), send_flags(1), globals(&on_globals_change) {
        globals.init();
        meters = std::make_unique<METERIFACE>(nullptr, nullptr, meter_base_port(), 50);
        context.live_settings = &live;
        context.send_flags = &send_flags;
        context.globals = &globals;
        context.globals_send_flags = &globals_send;
        context.meters = meters.get();
        context.hooks = &hooks;
        context.preset_table = &table;
        context.grabber = &grabber;
        context.pusher = &pusher;
        context.tcp_meters = &tcp_meters;
        iface = std::make_unique<tcCaptureIface>(context);
        // Emptied before the hooks go in, so that a test sees nothing left by the test before it
        // or by the set-up above.
        g_log.clear();
        // The fixture's address marks who owns the hooks; the destructor has to pass the same one
        // to release them.
        install_log_hooks(&on_log, &on_error, this);
    }
    // The hooks go first, so nothing is logged into a finished test. The protocol object goes
    // before the meters are closed, because its context points at them.
    ~ApIfaceTest() override {
        release_log_hooks(this);
        iface.reset();
        meters->close();
    }

    // Hands the bytes straight to the parser without a socket. The handlers have run by the time
    // it returns, so tests check the results on the next line without waiting.
    void receive(const Bytes& frame) { iface->feed(frame.data(), static_cast<long>(frame.size())); }

    // The changes waiting, 0x1300 to 0 and 0x2003 to 12 and nothing else, go out in one frame each.
    void send_changes_of_1300_and_2003() {
        // ASSERT macros leave only this helper, not the test that calls it, which is why callers
        // wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(iface->tx_settings(0), SETTINGS_LENGTH);
        // Sixteen bytes are 8 of header and count plus one item of 8. A second flagged setting
        // would make it 24.
        ASSERT_EQ(iface->tx_globals(&globals_send), 16);
        // Counts from an empty list, so the caller must not have had a frame accepted before.
        // Failed sends do not disturb it, as they are not kept.
        ASSERT_EQ(iface->frames.size(), 2u);
        // python3: pack('<HHHBB',0xA5A5,1192,0x4000,0,1)+pack('<HHI',0x1300,0,0)
        EXPECT_EQ(to_hex(iface->frames[0], 16),
                  "a5a5a8040040000100130000"
                  "00000000");
        // python3: pack('<HHHH',0xA5A5,16,0x3001,1)+pack('<HHI',0x2003,0,12)
        EXPECT_EQ(to_hex(iface->frames[1], 16),
                  "a5a510000130010003200000"
                  "0c000000");
    }

    tcLiveSettings live;
    tcLiveSettingsDirty send_flags;
    GLOBALS globals;
    GLOBALS_FLAGS globals_send;
    std::unique_ptr<METERIFACE> meters;
    tcRecordingHooks hooks;
    tcRecordingTable table;
    tcFakeGrabber grabber;
    tcFakePusher pusher;
    std::atomic<bool> tcp_meters{false};
    // Points at the members declared above, which therefore have to live as long as the protocol
    // object made from it.
    tsApIfaceContext context;
    std::unique_ptr<tcCaptureIface> iface;
};

// ---- builders -------------------------------------------------------------------------------------------

TEST_F(ApIfaceTest, ThreeChangedValuesGoOutInOneFullLengthSettingsFrame) {
    // NOTIFY_NONE keeps the change callback out, so the values and the send flags are set apart
    // from each other and the test controls both.
    SETTINGS* s = live.settings(0);
    s->set_int(0x1300, 1, NOTIFY_NONE);
    s->set_float(0x1006, -40.0f, NOTIFY_NONE);
    s->set_bool(0x1005, 1, NOTIFY_NONE);
    // Makes sure the value was stored as given, so that a wrong byte further down points at the
    // frame builder. As a float, -40.0 is 0xC2200000, which the wire carries as 00 00 20 c2.
    ASSERT_EQ(s->get_float(0x1006), -40.0f);
    // Flagged out of table order: the frame still carries them in table order.
    send_flags.set(0, 0x1300);
    send_flags.set(0, 0x1006);
    send_flags.set(0, 0x1005);

    EXPECT_EQ(iface->tx_settings(0), SETTINGS_LENGTH);
    ASSERT_EQ(iface->frames.size(), 1u);
    const Bytes& f = iface->frames[0];
    // The frame has room for 148 items: 8 + 148 * 8 = 1192. It goes out at that length even with
    // three items in it.
    ASSERT_EQ(f.size(), 1192u);
    // python3: struct.pack('<HHH',0xA5A5,1192,0x4000)+bytes([0,3])+pack('<HHB3x',0x1005,0,1)
    //          +pack('<HHf',0x1006,0,-40.0)+pack('<HHI',0x1300,0,1)
    EXPECT_EQ(to_hex(f, 32), "a5a5a80400400003051000000100000006100000000020c20013000001000000");
    // Three items end at byte 8 + 3 * 8 = 32. Everything after them has to be zero, so no leftover
    // bytes travel in the unused room.
    EXPECT_TRUE(all_zero_from(f, 32));
    EXPECT_FALSE(send_flags.test(0, 0x1300));

    iface->frames.clear();
    EXPECT_EQ(iface->tx_settings(0), 0);  // nothing flagged any more
    EXPECT_TRUE(iface->frames.empty());
    send_flags.set(0, 0x1005);
    EXPECT_EQ(iface->tx_settings(1), 0);  // only the current slot has send flags
    EXPECT_TRUE(iface->frames.empty());
}

TEST_F(ApIfaceTest, ManyChangedValuesAreSplitAt148Items) {
    // Flags the first 150 rows of the parameter table, two more than one frame holds, so that the
    // rest has to go into a second frame.
    int n = 0;
    for (uint16_t id = param_first_id(); id != PARAM_END_ID && n < 150; id = param_next_id(id), ++n)
        send_flags.set(0, id);
    EXPECT_EQ(iface->tx_settings(0), 2 * SETTINGS_LENGTH);
    ASSERT_EQ(iface->frames.size(), 2u);
    // Byte 7 of a settings frame is the number of items. It is 148 in the full frame and 2 in the
    // other, although both have the same length.
    EXPECT_EQ(iface->frames[0][7], 148);
    EXPECT_EQ(iface->frames[1][7], 2);
    EXPECT_EQ(iface->frames[1].size(), 1192u);
    // The first item starts at byte 8. The second frame has to go on with row 148, so that no row
    // is skipped or sent twice at the split.
    EXPECT_EQ(frame_get_u16(&iface->frames[1][8]), PARAM_DICT[148].id);
}

TEST_F(ApIfaceTest, ChangesAreKeptWhenTheLinkCannotTakeThem) {
    for (int i = 0; i < 150; ++i) send_flags.set(0, PARAM_DICT[i].id);

    iface->up = false;  // link down: nothing is cleared
    EXPECT_EQ(iface->tx_settings(0), -1);
    // The link is checked before anything is tried, so a link that is down costs no send attempt
    // and no flag.
    EXPECT_EQ(iface->attempts, 0);
    for (int i = 0; i < 150; ++i) ASSERT_TRUE(send_flags.test(0, PARAM_DICT[i].id)) << i;

    iface->up = true;  // the second frame fails: its two items stay flagged, the first frame's do not
    iface->fail_from = 1;
    // The result is -1 although the first frame went out. The flags, not the result, tell what is
    // still to be sent, and calling again sends just the rest.
    EXPECT_EQ(iface->tx_settings(0), -1);
    EXPECT_FALSE(send_flags.test(0, PARAM_DICT[0].id));
    // Rows 0 to 147 filled the first frame, so this is the last row that got through and row 148
    // is the first that did not.
    EXPECT_FALSE(send_flags.test(0, PARAM_DICT[147].id));
    EXPECT_TRUE(send_flags.test(0, PARAM_DICT[148].id));
    EXPECT_TRUE(send_flags.test(0, PARAM_DICT[149].id));

    GLOBALS_FLAGS gflags;
    gflags.set(0x2003);
    // The attempts counted so far do not matter here: with 0 every index is at or past the limit,
    // so the next send fails.
    iface->fail_from = 0;
    EXPECT_EQ(iface->tx_globals(&gflags), -1);
    EXPECT_TRUE(gflags.test(0x2003));
}

TEST_F(ApIfaceTest, WholePresetGoesOutInFourChunksInTableOrder) {
    // The preset is a separate object and no flags are involved: every row of the table goes out,
    // changed or not.
    SETTINGS preset;
    preset.init();
    // One value is set on purpose, so that the loop below can find it by its id and prove that the
    // frames carry this preset's values.
    preset.set_int(0x1300, 1, NOTIFY_NONE);
    EXPECT_EQ(iface->tx_pset(42, preset), 4 * PSET_LENGTH);
    ASSERT_EQ(iface->frames.size(), 4u);
    // The table has 457 rows: three full chunks of 148 make 444, which leaves 13 for the last.
    const int counts[4] = {148, 148, 148, 13};
    int row = 0;
    for (int c = 0; c < 4; ++c) {
        const Bytes& f = iface->frames[c];
        // A chunk has 12 bytes before its items, 4 more than a settings frame, so the full length
        // is 12 + 148 * 8 = 1196.
        ASSERT_EQ(f.size(), 1196u);
        EXPECT_EQ(to_hex(f, 8), "a5a5ac0401200000");  // python3: struct.pack('<HHHH',0xA5A5,1196,0x2001,0)
        EXPECT_EQ(f[8], 42);
        // Chunks are numbered from 1, so the last one carries the same number as the total in byte
        // 10. The receiving side recognises the end of a preset by that.
        EXPECT_EQ(f[9], c + 1);
        EXPECT_EQ(f[10], 4);
        EXPECT_EQ(f[11], counts[c]);
        // The row runs on across the chunks, which proves that together they follow the table
        // without a gap or a repeat.
        for (int i = 0; i < counts[c]; ++i, ++row) {
            const uint8_t* item = &f[12 + 8 * i];
            ASSERT_EQ(frame_get_u16(item), PARAM_DICT[row].id) << "chunk " << c << " item " << i;
            EXPECT_EQ(frame_get_u16(item + 2), 0);
            // A bool uses only the first of the four value bytes. The other three have to be zero,
            // whatever the builder's buffer held before.
            if (PARAM_DICT[row].type == PARAM_TYPE_BOOL) {
                EXPECT_EQ(item[5] | item[6] | item[7], 0);
            }
            if (PARAM_DICT[row].id == 0x1300) {
                EXPECT_EQ(frame_get_u32(item + 4), 1u);
            }
        }
    }
    EXPECT_EQ(row, 457);
    // The last chunk is as long as the others: its 13 items end at byte 116 and zeros fill the
    // rest.
    EXPECT_TRUE(all_zero_from(iface->frames[3], 12 + 13 * 8));
}

TEST_F(ApIfaceTest, AllDeviceWideSettingsGoOutInTableOrderWithoutFlags) {
    const struct {
        uint16_t id;
        uint32_t value;
    } values[] = {{0x2000, 1},          {0x2001, 1000}, {0x2002, 2}, {0x2003, 50},
                  {0x2004, 7},          {0x2005, 25},   {0x2006, 1}, {0x2008, 0xDEADBEEF},
                  {0x2009, 0x01020304}, {0x200A, 0x10}, {0x200C, 3}, {0x200D, 1},
                  {0x3000, 2},          {0x3002, 1},    {0x3001, 1}, {0x4000, 0xCAFEF00D}};
    // The values are stored raw and without notices. No send flag is set, so the frame below can
    // only come from the rule that a null pointer means every setting.
    for (const auto& v : values) globals.set_raw(v.id, v.value, NOTIFY_NONE);

    // Sixteen settings of 8 bytes after 8 bytes of header and count make 136. Unlike a settings
    // frame, this one is only as long as its items need.
    EXPECT_EQ(iface->tx_globals(nullptr), 136);
    ASSERT_EQ(iface->frames.size(), 1u);
    // python3: pack('<HHHH',0xA5A5,136,0x3001,16), then per id in the table's order pack('<HHI',id,0,v),
    // for the three bools pack('<HHB3x',id,0,v).
    EXPECT_EQ(
        to_hex(iface->frames[0]),
        "a5a5880001301000002000000100000001200000e8030000022000000200000003200000320000000420000007000000"
        "0520000019000000062000000100000008200000efbeadde09200000040302010a200000100000000c20000003000000"
        "0d20000001000000003000000200000002300000010000000130000001000000004000000df0feca");

    // With a flag set: only the flagged ids, flags cleared; nothing at all when none is flagged.
    GLOBALS_FLAGS flags;
    // Flagged in the reverse of the order expected below: the frame follows the table, not the
    // order in which changes were made.
    flags.set(0x3001);
    flags.set(0x2006);
    iface->frames.clear();
    EXPECT_EQ(iface->tx_globals(&flags), 24);
    EXPECT_EQ(to_hex(iface->frames[0]),
              "a5a5180001300200062000000100000001300000"
              "01000000");
    EXPECT_FALSE(flags.test(0x3001));
    EXPECT_EQ(iface->tx_globals(&flags), 0);
    EXPECT_EQ(iface->frames.size(), 1u);
}

TEST_F(ApIfaceTest, TimeSetCarriesTheDateWithSundayAsZero) {
    // A Sunday, the one day on which the two countings differ: ISO numbers it 7 and the wire wants
    // 0. The other days keep their number.
    const QDate date(2026, 3, 1);
    tsWireTime t;
    // The full year goes in and the frame carries two digits: 2026 becomes 26, the byte 1a.
    t.year = date.year();
    t.month = static_cast<uint8_t>(date.month());
    t.day = static_cast<uint8_t>(date.day());
    t.weekday = wire_weekday_from_iso(date.dayOfWeek());
    t.hour = 12;
    t.minute = 30;
    t.second = 5;
    t.clock_mode = 1;
    const uint8_t server[4] = {192, 168, 1, 10};
    std::memcpy(t.sntp_address, server, 4);
    // A negative offset shows that the field is signed: -3600 is 0xFFFFF1F0, sent low byte first
    // as f0 f1 ff ff.
    t.tz_offset = -3600;
    EXPECT_EQ(iface->tx_time_set(t), 28);
    // python3: pack('<HHH',0xA5A5,28,0x1200)+bytes([26,3,1,0,12,30,5,0,0,0,1,0,0,0,192,168,1,10])
    //          +pack('<i',-3600)
    EXPECT_EQ(to_hex(iface->frames.at(0)), "a5a51c0000121a0301000c1e0500000001000000c0a8010af0f1ffff");
}

TEST_F(ApIfaceTest, SmallFramesAreLaidOutByteForByte) {
    // The name field is 40 bytes, padded with zeros. The rename frame is 6 of header, 1 for the
    // preset, 40 of name and 1 zero byte, which makes 48.
    char name[40] = {0};
    std::memcpy(name, "Rock", 4);
    uint8_t block[3] = {'x', 'y', 'z'};
    uint8_t events[16];
    for (int i = 0; i < 16; ++i) events[i] = static_cast<uint8_t>(i + 1);
    // Asks the receiver for its port instead of working it out again, so the expected frame names
    // the port the receiver reports.
    const uint16_t port = meters->port();
    // The port goes out low byte first, and the 1 after it is the number of the first meters
    // request. The case has to stay ahead of the one by TCP, which expects 2.
    const std::string udp = "a5a50c000011" + to_hex(Bytes{uint8_t(port), uint8_t(port >> 8)}) + "01000000";
    // Expected bytes made with python3 struct.pack('<HHH', 0xA5A5, length, id) plus the payload fields.
    struct Case {
        const char* what;
        // Kept as a function so that it runs inside the loop, after the frames of the case before
        // have been cleared.
        std::function<long()> send;
        // The bytes the frame must begin with, in hex. Whatever follows them up to the full length
        // has to be zero, so a long frame needs only its used part written out.
        std::string head;
        size_t length;
    } cases[] = {
        {"ping", [&] { return iface->tx_ping(); }, "a5a506001500", 6},
        {"version request", [&] { return iface->tx_version_req(); }, "a5a506000100", 6},
        {"login, no device", [&] { return iface->tx_connect(0xFFFFFFFF); }, "a5a50c0014000000ffffffff", 12},
        {"grab", [&] { return iface->tx_pset_grab(5); }, "a5a5080000200500", 8},
        {"rename", [&] { return iface->tx_pset_rename(9, name); },
         "a5a53000032009526f636b" + std::string(72, '0') + "00", 48},
        {"delete", [&] { return iface->tx_pset_delete(3, 1); }, "a5a50a00042003000100", 10},
        {"lock", [&] { return iface->tx_pset_lock(4, 2); }, "a5a5080005200402", 8},
        {"take", [&] { return iface->tx_pset_take(0, 12, 2); }, "a5a50c00072002000c000000", 12},
        {"map version", [&] { return iface->tx_sgmap_version(0x0102); }, "a5a5080000500201", 8},
        {"events request", [&] { return iface->tx_events_req(); }, "a5a506000112", 6},
        // python3: pack('<HHHHHH',0xA5A5,1036,0x1202,2,3,2)+bytes(range(1,17))
        {"event page", [&] { return iface->tx_events(2, 3, events, 2); },
         "a5a50c0402120200030002000102030405060708090a0b0c0d0e0f10", 1036},
        {"meters by UDP", [&] { return iface->tx_meters_request(); }, udp, 12},
        {"meters by TCP",
         [&] {
             // Switches the request to its other form, without a port. The switch stays on for the
             // cases that follow, none of which asks for meters.
             tcp_meters = true;
             return iface->tx_meters_request();
         },
         "a5a5080001110200", 8},
        {"download block", [&] { return iface->tx_download_data(2, 5, 3, block); },
         "a5a50c04110002000500030078797a", 1036},
        {"settings info", [&] { return iface->tx_settings_info(0, sample_record()); },
         std::string("a5a5a8000140000000") + kSampleWireTail, 168},
        {"preset summary", [&] { return iface->tx_pset_sum(7, sample_record()); },
         std::string("a5a568040220010007") + kSampleWireTail, 1128},
    };
    for (auto& c : cases) {
        iface->frames.clear();
        EXPECT_EQ(c.send(), static_cast<long>(c.length)) << c.what;
        ASSERT_EQ(iface->frames.size(), 1u) << c.what;
        const Bytes& f = iface->frames[0];
        EXPECT_EQ(f.size(), c.length) << c.what;
        // Two hex digits stand for one byte, hence the half. Where the head covers the whole
        // frame, the zero check after it has nothing left to look at.
        EXPECT_EQ(to_hex(f, c.head.size() / 2), c.head) << c.what;
        EXPECT_TRUE(all_zero_from(f, c.head.size() / 2)) << c.what;
    }
    // Two requests were made in the loop, one by UDP and one by TCP, and both draw from the same
    // count.
    EXPECT_EQ(meters->sequence(), 2);
}

TEST_F(ApIfaceTest, BuildersRefuseWhatCannotBeSent) {
    uint8_t block[DOWNLOAD_BLOCK_SIZE + 1] = {0};
    // Presets are numbered 0 to 79, so 80 is the first one refused.
    EXPECT_EQ(iface->tx_pset_sum(80, sample_record()), -1);
    EXPECT_EQ(iface->tx_download_data(1, 1, DOWNLOAD_BLOCK_SIZE + 1, block), -1);
    EXPECT_EQ(iface->tx_download_data(1, 1, 4, nullptr), -1);
    uint8_t big[FRAME_MAX_LENGTH] = {0};
    // The limit itself is already too long; one byte less is accepted at the end of this test. A
    // length of 5 fails at the other end, as it cannot hold the six header bytes.
    EXPECT_EQ(iface->send_msg(big, FRAME_MAX_LENGTH), -1);
    EXPECT_EQ(iface->send_msg(big, 5), -1);
    // All five were turned down before a send was tried, so this is not the result of a failing
    // link.
    EXPECT_EQ(iface->attempts, 0);

    // send_msg writes sync and length over whatever the caller left in the first four bytes.
    uint8_t msg[8] = {0x11, 0x22, 0x33, 0x44, 0x01, 0x11, 0x09, 0x00};
    EXPECT_EQ(iface->send_msg(msg, 8), 8);
    EXPECT_EQ(to_hex(iface->frames.at(0)), "a5a5080001110900");
    uint8_t longest[FRAME_MAX_LENGTH - 1] = {0};
    EXPECT_EQ(iface->send_msg(longest, FRAME_MAX_LENGTH - 1), FRAME_MAX_LENGTH - 1);

    iface->up = false;
    EXPECT_EQ(iface->tx_ping(), -1);
}

// ---- receiving ------------------------------------------------------------------------------------------

TEST_F(ApIfaceTest, SmallMessagesReachTheirHooksOnlyWhenWhole) {
    const Bytes mac = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
    // A seventh byte after the address. The handler reads the six it needs and ignores the rest,
    // while a frame one byte short is dropped whole.
    Bytes long_mac = mac;
    long_mac.push_back(0x99);
    // In a download reply the block is at payload byte 0, the number of blocks at 2, the kind at 6
    // and the text from 8. The text ends at a zero or at the end of the frame, whichever comes
    // first: "OK" drops the X behind its zero, and "BAD" has no zero at all. Seven bytes do not
    // hold the kind, so that reply is dropped.
    struct Case {
        const char* what;
        Bytes frame;
        std::vector<std::string> calls;
    } cases[] = {
        {"accepted", frame_of(CONNECT_MSG, {2, 0}), {"accepted"}},
        {"rejected", frame_of(CONNECT_MSG, {3, 0, 0, 0}), {"rejected"}},
        {"other verdict", frame_of(CONNECT_MSG, {1, 0}), {}},
        {"verdict cut short", frame_of(CONNECT_MSG, {2}), {}},
        {"mac", frame_of(MACADDR_MSG, mac), {"mac:001b2c3d4e5f"}},
        {"longer mac frame", frame_of(MACADDR_MSG, long_mac), {"mac:001b2c3d4e5f"}},
        {"mac cut short", frame_of(MACADDR_MSG, Bytes(mac.begin(), mac.end() - 1)), {}},
        {"download reply",
         frame_of(DOWNLOAD_ACK_MSG, {4, 0, 9, 0, 0xEE, 0xEE, 2, 0, 'O', 'K', 0, 'X'}),
         {"download:4/9:2:OK"}},
        {"download text cut at the frame end",
         frame_of(DOWNLOAD_ACK_MSG, {1, 0, 1, 0, 0, 0, 3, 0, 'B', 'A', 'D'}),
         {"download:1/1:3:BAD"}},
        {"download reply without kind", frame_of(DOWNLOAD_ACK_MSG, {1, 0, 1, 0, 0, 0, 3}), {}},
        {"ping", frame_of(PING_MSG, {}), {}},
    };
    for (auto& c : cases) {
        receive(c.frame);
        EXPECT_EQ(hooks.take(), c.calls) << c.what;
    }
    // Frames that are cut short or carry another verdict are dropped without an error line.
    EXPECT_TRUE(g_log.errors.empty());
}

TEST_F(ApIfaceTest, VersionRecordIsZeroPastAShortReplyAndCutAt116) {
    Bytes payload = {1, 0, 2, 0, 3, 0};  // 1.2.3, nothing else: a 12-byte frame
    receive(frame_of(VERSION_MSG, payload));
    const std::string head = "a5a50c000200010002000300";
    // The record begins with the frame's own header. The reply fills 12 of the 116 bytes, so 104
    // zero bytes, 208 hex digits, have to follow.
    EXPECT_EQ(hooks.take(), std::vector<std::string>{"version:" + head + std::string(2 * (116 - 12), '0')});

    Bytes full(194, 0x41);  // a 200-byte reply: only the first 116 bytes are kept
    receive(frame_of(VERSION_MSG, full));
    const std::vector<std::string> calls = hooks.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(
        calls[0], "version:a5a5c8000200" + [] {
            std::string s;
            // Of the 116 bytes kept, 6 are the header, which leaves 110 of the 194 payload bytes.
            // The header still carries the true length, c8 for 200.
            for (int i = 0; i < 110; ++i) s += "41";
            return s;
        }());
}

TEST_F(ApIfaceTest, ReceivedSettingsAreStoredForTheWindowWithoutBeingSentBack) {
    // python3: pack('<HHI',0x1300,0,1)+pack('<HHB3x',0x1005,0,1)+pack('<HHI',0x1234,0,5) (unknown id)
    //          +pack('<HHf',0x1006,0,-40.0); the count byte claims 148.
    const Bytes items = from_hex("00130000010000000510000001000000341200000500000006100000000020c2");
    // The first byte is the slot and the second the count. The count claims 148 items where the
    // frame holds four, so the handler has to stop at the end of the frame.
    Bytes payload = {0, 148};
    payload.insert(payload.end(), items.begin(), items.end());
    receive(frame_of(SETTINGS_MSG, payload));

    SETTINGS* s = live.settings(0);
    EXPECT_EQ(s->get_int(0x1300), 1u);
    EXPECT_EQ(s->get_bool(0x1005), 1);
    EXPECT_EQ(s->get_float(0x1006), -40.0f);
    // Four items came and three are announced: the unknown id is passed over, and the item behind
    // it is still stored.
    ASSERT_EQ(g_log.settings_notices.size(), 3u);
    // This kind tells the window only. A kind that also marked the value for sending would return
    // the processor's own value to it.
    for (const auto& n : g_log.settings_notices) EXPECT_EQ(n.second, NOTIFY_GUI);
    EXPECT_EQ(g_log.lines, std::vector<std::string>{"RX MSGID: 4000  settings\n"});

    // A slot that does not exist: traced, then dropped.
    g_log.clear();
    payload[0] = 9;
    receive(frame_of(SETTINGS_MSG, payload));
    EXPECT_TRUE(g_log.settings_notices.empty());
    EXPECT_EQ(g_log.lines.size(), 1u);

    // Slot 1 exists: its values change, notices carry kind 3 (what the window does with them is its own).
    payload[0] = 1;
    receive(frame_of(SETTINGS_MSG, payload));
    EXPECT_EQ(live.settings(1)->get_int(0x1300), 1u);
}

TEST_F(ApIfaceTest, ReceivedDeviceWideSettingsAreStoredAndChecksumsNeverLogged) {
    // python3: pack('<HHI',0x2008,0,0xDEADBEEF)+pack('<HHB3x',0x3002,0,1)+pack('<HHI',0x1300,0,1)
    //          (a parameter id, no device-wide setting)+pack('<HHI',0x2003,0,77); the count says 9.
    const Bytes items = from_hex(
        "08200000efbeadde0230000001000000001300000100000003200000"
        "4d000000");
    // The count is two bytes here and again too high: 9 announced, 4 present.
    Bytes payload = {9, 0};
    payload.insert(payload.end(), items.begin(), items.end());
    receive(frame_of(GLOBALS_MSG, payload));
    EXPECT_EQ(globals.get_int(0x2008), 0xDEADBEEFu);
    EXPECT_EQ(globals.get_bool(0x3002), 1);
    EXPECT_EQ(globals.get_int(0x2003), 77u);
    // The parameter id among the items is dropped without a notice, and 0x2003 after it still
    // arrives.
    ASSERT_EQ(g_log.globals_notices.size(), 3u);
    for (const auto& n : g_log.globals_notices) EXPECT_EQ(n.second, NOTIFY_GUI);

    // Sends the same number that was received above, so that both directions had their chance to
    // log it.
    iface->tx_connect(0xDEADBEEF);
    iface->tx_globals(nullptr);
    receive(frame_of(0x7777, {}));  // something is logged at all
    for (const auto* lines : {&g_log.lines, &g_log.errors})
        for (const std::string& line : *lines) {
            EXPECT_EQ(line.find("DEADBEEF"), std::string::npos) << line;
            EXPECT_EQ(line.find("deadbeef"), std::string::npos) << line;
            // The same number in decimal, in case a line prints it that way.
            EXPECT_EQ(line.find("3735928559"), std::string::npos) << line;
        }
    // The window's hooks get texts too, among them the debug lines, so they are held to the same
    // rule as the log.
    for (const std::string& call : hooks.take()) EXPECT_EQ(call.find("deadbeef"), std::string::npos) << call;
}

TEST_F(ApIfaceTest, AReceivedValueNeverOverwritesAChangeWaitingToBeSent) {
    // The user changed 0x1300 and 0x2003 while the processor's older values were on their way (or while
    // off line, before the processor told its state after the login): the changes stay and go out next.
    SETTINGS* s = live.settings(0);
    s->set_int(0x1300, 1, NOTIFY_NONE);
    // The user's value ends at 0 while the processor reports 1, so a received value that got
    // through would show in the check below.
    s->set_int(0x1300, 0, NOTIFY_NONE);
    // The send flag alone marks a value as waiting. Setting the value without it would let the
    // processor's report replace it.
    send_flags.set(0, 0x1300);
    globals.set_int(0x2003, 12, NOTIFY_NONE);
    globals_send.set(0x2003);

    // python3: pack('<HHI',0x1300,0,1)+pack('<HHB3x',0x1005,0,1)
    receive(frame_of(SETTINGS_MSG, from_hex("0002"
                                            "0013000001000000"
                                            "0510000001000000")));
    // python3: pack('<HHI',0x2003,0,77)+pack('<HHB3x',0x3002,0,1)
    receive(frame_of(GLOBALS_MSG, from_hex("0200"
                                           "032000004d000000"
                                           "0230000001000000")));
    // Both values the user changed kept theirs, although the same frames also brought values that
    // were taken.
    EXPECT_EQ(s->get_int(0x1300), 0u);
    EXPECT_EQ(s->get_bool(0x1005), 1);  // not changed here: the processor's value is taken
    EXPECT_EQ(globals.get_int(0x2003), 12u);
    EXPECT_EQ(globals.get_bool(0x3002), 1);

    // Sending clears both flags, which is what lets the reports that follow through.
    ASSERT_NO_FATAL_FAILURE(send_changes_of_1300_and_2003());

    // Sent: the flags are clear, and the processor's next report is taken again.
    receive(frame_of(SETTINGS_MSG, from_hex("0001"
                                            "0013000001000000")));
    receive(frame_of(GLOBALS_MSG, from_hex("0100"
                                           "032000004d000000")));
    EXPECT_EQ(s->get_int(0x1300), 1u);
    EXPECT_EQ(globals.get_int(0x2003), 77u);
}

TEST_F(ApIfaceTest, AChangeWhoseFrameIsLostOutlivesAReportTakenWhileItWasOnItsWay) {
    // The processor's older values arrive while the frames carrying the user's changes are on their way,
    // and the link is lost with those frames: the user's values wait for the next send, not the processor's.
    SETTINGS* s = live.settings(0);
    s->set_int(0x1300, 1, NOTIFY_NONE);
    send_flags.set(0, 0x1300);
    globals.set_int(0x2003, 12, NOTIFY_NONE);
    globals_send.set(0x2003);
    // Feeds the reports from inside the send, at the moment when a sender that had already cleared
    // its flags would let them overwrite the user's values.
    iface->while_sending = [&] {
        // python3: pack('<HHI',0x1300,0,0)
        receive(frame_of(SETTINGS_MSG, from_hex("0001"
                                                "0013000000000000")));
        // python3: pack('<HHI',0x2003,0,77)
        receive(frame_of(GLOBALS_MSG, from_hex("0100"
                                               "032000004d000000")));
    };
    iface->fail_from = 0;
    EXPECT_EQ(iface->tx_settings(0), -1);
    EXPECT_EQ(iface->tx_globals(&globals_send), -1);
    // Neither the value nor its flag may be lost. With the flag gone the change would not be sent
    // again, and with the value gone the processor's own would go back to it.
    EXPECT_EQ(s->get_int(0x1300), 1u);
    EXPECT_TRUE(send_flags.test(0, 0x1300));
    EXPECT_EQ(globals.get_int(0x2003), 12u);
    EXPECT_TRUE(globals_send.test(0x2003));

    // A change made again while the lost frame was on its way is newer still and is what goes out.
    iface->while_sending = [&] {
        // The lost frame carried 1 and the newer change is 0. Restoring the value from the lost
        // frame after the failure would undo this.
        s->set_int(0x1300, 0, NOTIFY_NONE);
        send_flags.set(0, 0x1300);
    };
    EXPECT_EQ(iface->tx_settings(0), -1);
    EXPECT_EQ(s->get_int(0x1300), 0u);
    EXPECT_TRUE(send_flags.test(0, 0x1300));
    // Has to go before the sends that succeed, or it would flag 0x1300 again during them.
    iface->while_sending = nullptr;

    iface->fail_from = -1;
    iface->attempts = 0;
    ASSERT_NO_FATAL_FAILURE(send_changes_of_1300_and_2003());
}

// Lays out a received preset chunk as the builder sends one: two zero bytes, preset, chunk from 1,
// number of chunks, number of items. The count comes from the size, so the items have to be whole
// groups of 8 bytes and at most 255 of them.
Bytes pset_frame(uint8_t preset, uint8_t chunk, uint8_t chunks, const Bytes& items) {
    Bytes payload = {0, 0, preset, chunk, chunks, static_cast<uint8_t>(items.size() / 8)};
    payload.insert(payload.end(), items.begin(), items.end());
    return frame_of(PSET_MSG, payload);
}

TEST_F(ApIfaceTest, PresetChunksFillOnlyTheAwaitedPresetAndTheLastChunkEndsTheWait) {
    const Bytes item = from_hex("0013000001000000");  // 0x1300 = 1
    grabber.preset = 12;
    receive(pset_frame(13, 1, 1, item));  // another preset, even its last chunk: nothing
    EXPECT_EQ(grabber.settings.get_int(0x1300), 0u);
    EXPECT_FALSE(grabber.done);

    // The first of two chunks stores its value at once, but the wait goes on until the chunk whose
    // number equals the total.
    receive(pset_frame(12, 1, 2, item));
    EXPECT_EQ(grabber.settings.get_int(0x1300), 1u);
    EXPECT_FALSE(grabber.done);
    // A last chunk without any items still ends the wait.
    receive(pset_frame(12, 2, 2, {}));
    EXPECT_TRUE(grabber.done);
    EXPECT_TRUE(g_log.settings_notices.empty());  // the grabber's own object, no notices

    grabber.done = false;
    grabber.preset = AP_NO_PRESET;
    // A preset number at the top of the byte must not be mistaken for the mark that nothing is
    // awaited.
    receive(pset_frame(255, 1, 1, {}));  // nothing waits
    EXPECT_FALSE(grabber.done);
}

TEST_F(ApIfaceTest, SummaryEntriesForPresetsAbove79AreSkippedAndTheRestStillApply) {
    uint8_t wire[3][PSET_SUM_WIRE_SIZE];
    // The number out of range stands in the middle, so the entry after it shows that skipping does
    // not end the loop.
    const uint8_t presets[3] = {5, 80, 6};
    for (int i = 0; i < 3; ++i) pset_sum_wire_put(wire[i], presets[i], sample_record());
    Bytes payload = {3, 0};
    for (auto& w : wire) payload.insert(payload.end(), w, w + PSET_SUM_WIRE_SIZE);
    // The pusher waits for the entry behind the skipped one, so its wait ends only if that entry
    // is really handled.
    pusher.preset = 6;
    receive(frame_of(PSET_SUM_MSG, payload));
    EXPECT_EQ(table.calls, (std::vector<std::string>{"store:5", "store:6"}));
    EXPECT_TRUE(table.records[6].equals(sample_record()));
    EXPECT_EQ(table.records[6].block_a[3], 3);  // carried, complemented back
    EXPECT_EQ(table.records[6].opaque_d, 0xA0B0C0D0u);
    EXPECT_TRUE(pusher.done);
    // One announcement for the whole frame, not one for each entry stored.
    EXPECT_EQ(hooks.take(), std::vector<std::string>{"summary"});

    // A count of 0 still announces; a count beyond the frame is cut to the whole entries it holds.
    table.calls.clear();
    receive(frame_of(PSET_SUM_MSG, {0, 0}));
    EXPECT_EQ(hooks.take(), std::vector<std::string>{"summary"});
    // Three entries are announced, but the frame holds one whole and 100 bytes of the next. Only
    // the whole one may be read.
    Bytes cut = {3, 0};
    cut.insert(cut.end(), wire[0], wire[0] + PSET_SUM_WIRE_SIZE);
    cut.insert(cut.end(), wire[2], wire[2] + 100);
    pusher.done = false;
    receive(frame_of(PSET_SUM_MSG, cut));
    EXPECT_EQ(table.calls, std::vector<std::string>{"store:5"});
    // The entry for preset 6 was the one cut off, so the pusher keeps waiting.
    EXPECT_FALSE(pusher.done);
}

TEST_F(ApIfaceTest, SettingsInfoNeedsTheWholeRecord) {
    uint8_t wire[PSET_SUM_WIRE_SIZE];
    pset_sum_wire_put(wire, 0, sample_record());
    Bytes payload = {2, 0};
    payload.insert(payload.end(), wire, wire + sizeof(wire));
    receive(frame_of(SETTINGS_INFO_MSG, payload));
    // Slot 2 comes from the first payload byte, and the name and map version come from the record.
    EXPECT_EQ(hooks.take(), std::vector<std::string>{"info:2:ABC:291"});
    // One byte short is enough to drop the frame: no part of an incomplete record is reported.
    payload.pop_back();
    receive(frame_of(SETTINGS_INFO_MSG, payload));
    EXPECT_TRUE(hooks.take().empty());
}

TEST_F(ApIfaceTest, PresetTableMessagesReadOnlyWithinTheirFrame) {
    // Forty letters fill the name field with no room for a zero, so the handler has to end the
    // text itself to pass it on as a C string.
    Bytes forty(40, 'N');
    Bytes rename = {3};
    rename.insert(rename.end(), forty.begin(), forty.end());
    rename.push_back('!');  // the byte after the name field is not part of the name
    // The delete of 5 presets from 78 on is cut to 2, since 78 and 79 are the last there are. A
    // rename may be shorter than its field, as the name ends with the frame, whereas delete and
    // lock need all their bytes.
    struct Case {
        const char* what;
        Bytes frame;
        std::vector<std::string> calls;
    } cases[] = {
        {"rename, 40 bytes", frame_of(PSET_RENAME_MSG, rename), {"name:3:" + std::string(40, 'N')}},
        {"rename, short frame", frame_of(PSET_RENAME_MSG, {4, 'A', 'B', 'C'}), {"name:4:ABC"}},
        {"rename, name stops at zero", frame_of(PSET_RENAME_MSG, {4, 'A', 0, 'C'}), {"name:4:A"}},
        {"rename, no preset byte", frame_of(PSET_RENAME_MSG, {}), {}},
        {"rename, preset 80", frame_of(PSET_RENAME_MSG, {80, 'A'}), {}},
        {"delete", frame_of(PSET_DELETE_MSG, {78, 0, 5, 0}), {"clear:78:2"}},
        {"delete from 80", frame_of(PSET_DELETE_MSG, {80, 0, 1, 0}), {}},
        {"delete cut short", frame_of(PSET_DELETE_MSG, {1, 0, 1}), {}},
        {"lock", frame_of(PSET_LOCK_MSG, {7, 2}), {"lock:7:2"}},
        {"lock cut short", frame_of(PSET_LOCK_MSG, {7}), {}},
    };
    for (auto& c : cases) {
        table.calls.clear();
        receive(c.frame);
        EXPECT_EQ(table.calls, c.calls) << c.what;
        // A change to the table is announced, so every view of it follows; a dropped frame is not.
        const std::vector<std::string> announced =
            c.calls.empty() ? std::vector<std::string>{} : std::vector<std::string>{"summary"};
        EXPECT_EQ(hooks.take(), announced) << c.what;
    }
}

TEST_F(ApIfaceTest, MapVersionGoesIntoLiveSlotZeroWithTraceAndDebugText) {
    receive(frame_of(SGMAP_VERSION_MSG, {0x34, 0x12}));
    EXPECT_EQ(live.get_map_version(0), 0x1234);
    EXPECT_EQ(g_log.lines, std::vector<std::string>{"RX  SGMAP_VERSION_MSG  1234"});
    EXPECT_EQ(hooks.take(), std::vector<std::string>{"debug:RX  SGMAP_VERSION_MSG  1234"});
    // The version is stored without a change notice, as it is no parameter. The window learns of
    // it through the debug text.
    EXPECT_TRUE(g_log.settings_notices.empty());

    // Sending is traced to the window in the same form, padded to four digits.
    iface->tx_sgmap_version(0x0ABC);
    EXPECT_EQ(hooks.take(), std::vector<std::string>{"debug:TX  SGMAP_VERSION_MSG  0ABC"});
}

TEST_F(ApIfaceTest, MetersOnTheLinkAreAcknowledgedAndShortOnesDropped) {
    iface->tx_meters_request();  // sequence 1
    Bytes record(METER_DATAGRAM_SIZE, 0);
    std::memcpy(record.data(), METER_TAG, METER_TAG_SIZE);
    record[16] = METER_VERSION;
    record[17] = 1;
    // A byte set only so that the record can be recognised when it is taken out again.
    record[40] = 0x77;
    Bytes payload = {0, 0};
    payload.insert(payload.end(), record.begin(), record.end());
    // Drops the request sent above, so that the count of frames at the end covers the
    // acknowledgements alone.
    iface->frames.clear();

    Bytes short_payload(payload.begin(), payload.end() - 1);
    // One byte less than a whole record: nothing is stored, yet the frame is still acknowledged,
    // which is why two acknowledgements are expected at the end.
    receive(frame_of(METERS_MSG, short_payload));
    uint8_t got[METER_DATAGRAM_SIZE];
    EXPECT_EQ(meters->take_latest(got), -1);

    receive(frame_of(METERS_MSG, payload));
    ASSERT_EQ(meters->take_latest(got), 0);
    EXPECT_EQ(got[40], 0x77);
    // Each frame is acknowledged.
    ASSERT_EQ(iface->frames.size(), 2u);
    EXPECT_EQ(to_hex(iface->frames[1]), "a5a506000311");
}

// The announced number and the number of entries present are separate, so a test can send a page
// whose count is wrong. Each entry's first byte counts up from first_byte, which makes the order
// visible in the result.
Bytes events_frame(uint16_t page, uint16_t pages, uint16_t announced, int present, uint8_t first_byte) {
    Bytes payload = {uint8_t(page),       uint8_t(page >> 8), uint8_t(pages),
                     uint8_t(pages >> 8), uint8_t(announced), uint8_t(announced >> 8)};
    for (int i = 0; i < present; ++i) {
        Bytes e = {uint8_t(first_byte + i), 1, 2, 3, 4, 5, 6, 7};
        payload.insert(payload.end(), e.begin(), e.end());
    }
    return frame_of(EVENTS_MSG, payload);
}

TEST_F(ApIfaceTest, EventPagesAreAppendedAndAnnouncedAfterTheLastEntryOfTheLastPage) {
    // A page that announces no entries means an empty log, so the list is cleared instead of being
    // filled.
    receive(events_frame(1, 1, 0, 0, 0));
    EXPECT_EQ(hooks.take(), std::vector<std::string>{"clear_events"});

    receive(events_frame(1, 2, 128, 128, 0));
    receive(events_frame(2, 2, 5, 5, 200));
    const std::vector<std::string> calls = hooks.take();
    // 128 entries from the first page and 5 from the second, one call each, with no separate call
    // for clearing or signalling.
    ASSERT_EQ(calls.size(), 133u);
    // Only the first entry of page 1 clears the list. Page 2 starts at call 128 without it, or it
    // would wipe out what page 1 brought.
    EXPECT_EQ(calls[0],
              "event:00010203040506"
              "07,clear");
    EXPECT_EQ(calls[1],
              "event:01010203040506"
              "07");
    EXPECT_EQ(calls[127],
              "event:7f010203040506"
              "07");
    EXPECT_EQ(calls[128],
              "event:c8010203040506"
              "07");
    // The last of the five: 200 + 4 = 204, which is cc.
    EXPECT_EQ(calls[132],
              "event:cc010203040506"
              "07,signal");
    // One signal for the whole series, so the window refreshes once and not for each page.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& s) { return s.find("signal") != std::string::npos; }),
              1);

    // A count beyond the frame is cut; the last entry that is there still announces.
    receive(events_frame(1, 1, 128, 3, 0));
    const std::vector<std::string> cut = hooks.take();
    ASSERT_EQ(cut.size(), 3u);
    EXPECT_EQ(cut[2],
              "event:02010203040506"
              "07,signal");
    // Announces one entry and holds none. This is not taken for the empty log above, so the list
    // stays as it is.
    receive(events_frame(1, 1, 1, 0, 0));
    receive(frame_of(EVENTS_MSG, {1, 0, 1}));  // no whole header
    EXPECT_TRUE(hooks.take().empty());
}

TEST_F(ApIfaceTest, UnknownIdsAreReportedAndEmptyOnesDroppedSilently) {
    receive(frame_of(0x7777, {1, 2, 3}));
    receive(frame_of(VERSION_REQ_MSG, {}));  // a message the program only sends
    // Id 0 and the ping leave no error line, while the request above is reported although its
    // payload is empty too.
    receive(frame_of(0x0000, {}));
    receive(frame_of(PING_MSG, {}));
    EXPECT_EQ(g_log.errors,
              (std::vector<std::string>{"RX UNKNOWN MSGID: 7777\n", "RX UNKNOWN MSGID: 0001\n"}));
    EXPECT_TRUE(hooks.take().empty());
}

TEST_F(ApIfaceTest, MissingPartnersMakeHandlersDropTheirFrames) {
    // A context with none of the partners set. The handlers have to check each one before they use
    // it.
    tsApIfaceContext bare;
    tcCaptureIface lone(bare);
    uint8_t wire[PSET_SUM_WIRE_SIZE] = {0};
    Bytes sums = {1, 0};
    sums.insert(sums.end(), wire, wire + sizeof(wire));
    const Bytes frames[] = {frame_of(CONNECT_MSG, {2, 0}),
                            frame_of(SETTINGS_MSG, {0, 1, 0, 0x13, 0, 0, 1, 0, 0, 0}),
                            frame_of(GLOBALS_MSG, {1, 0, 0, 0x20, 0, 0, 1, 0, 0, 0}),
                            frame_of(PSET_SUM_MSG, sums),
                            frame_of(METERS_MSG, Bytes(700, 0)),
                            frame_of(SGMAP_VERSION_MSG, {1, 0}),
                            pset_frame(0, 1, 1, {}),
                            events_frame(1, 1, 0, 0, 0)};
    // There is nothing to compare here: the frames are well formed and reach their handlers, and
    // the test holds if those return without touching a partner that is not there.
    for (const Bytes& f : frames) lone.feed(f.data(), static_cast<long>(f.size()));
    // With no settings to send from, the answer is 0, the same as with nothing flagged. The meters
    // request fails with -1, since without a receiver it has nothing to ask for.
    EXPECT_EQ(lone.tx_settings(0), 0);
    EXPECT_EQ(lone.tx_globals(nullptr), 0);
    EXPECT_EQ(lone.tx_meters_request(), -1);
}

// ---- over a real connection -----------------------------------------------------------------------------

struct tsStateLog {
    std::mutex lock;
    std::vector<int> codes;
    // Static because the callback is a plain function; the object comes back through the user
    // pointer. It is called while the test thread may be reading, hence the lock.
    static void on_state(void* user, int code) {
        auto* self = static_cast<tsStateLog*>(user);
        std::lock_guard<std::mutex> g(self->lock);
        self->codes.push_back(code);
    }
    // Looks through the whole history, so a state seen once stays true. A test that waits for a
    // second disconnect cannot use it.
    bool saw(int code) {
        std::lock_guard<std::mutex> g(lock);
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }
};

template <typename F>
bool wait_for(F done, int ms = 5000) {
    // The steady clock keeps the limit right when the system time is changed. The condition is
    // tested before the clock, so it runs at least once even with a limit of 0.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Returns fewer bytes than asked when the peer closes, fails or stays silent for 5 seconds, so the
// caller has to check what it got. The 5 seconds count anew for each wait, not for the whole read.
Bytes read_exactly(tsSocket s, size_t n) {
    Bytes out;
    uint8_t buf[2048];
    while (out.size() < n) {
        if (sock_wait_readable(s, 5000, nullptr) != SOCK_WAIT_READY) break;
        // Asks for no more than is still missing, so the bytes of a following frame stay in the
        // socket for the next call.
        const long got = sock_recv(s, buf, std::min(sizeof(buf), n - out.size()));
        if (got <= 0) {
            // A socket reported as readable can still have nothing to give. That is no end of the
            // stream, so it waits again.
            if (got == SOCK_WOULD_BLOCK) continue;
            break;
        }
        out.insert(out.end(), buf, buf + got);
    }
    return out;
}

void send_all(tsSocket s, const Bytes& b) {
    size_t done = 0;
    while (done < b.size()) {
        // A send may take only part of the bytes, so the rest goes out in the next round. On an
        // error the function gives up without a word, and the caller notices when the expected
        // hook does not arrive.
        const long n = sock_send(s, b.data() + done, b.size() - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n == SOCK_WOULD_BLOCK)
            sock_wait_writable(s, 1000, nullptr);
        else
            return;
    }
}

TEST(ApIfaceLink, ExchangesFramesWithAPeerOnItsOwnLoopbackAddress) {
    // The address differs from that of the next test, so the two cannot reach each other's
    // listener. Port 0 lets the system choose a free one, which is read back below.
    const uint32_t address = sock_ipv4(127, 0, 0, 42);
    tsSocket listener = sock_tcp_listen(address, 0, 4);
    ASSERT_NE(listener, KR_NO_SOCKET);
    const uint16_t port = sock_local_port(listener);

    tcRecordingHooks hooks;
    tsStateLog states;
    tsApIfaceContext context;
    context.hooks = &hooks;
    context.link_options.connect_timeout_ms = 500;
    context.link_options.receive_wait_ms = 200;
    // The short pause lets the second half of the test, which needs a new connection, go on soon
    // after the first is closed.
    context.link_options.retry_pause_ms = 20;
    context.link_options.send_limit_ms = 2000;
    // Connects by itself once it is made, so the listener has to be open before this line.
    auto iface = std::make_unique<tcApIface>("127.0.0.42", port,
                                             TCP_CALLBACKS{&states, nullptr, &tsStateLog::on_state}, context);

    ASSERT_EQ(sock_wait_readable(listener, 5000, nullptr), SOCK_WAIT_READY);
    tsSocket peer = sock_accept(listener, nullptr);
    ASSERT_NE(peer, KR_NO_SOCKET);
    // The peer can accept before the program's side has noted the connection, and a login sent too
    // early would fail.
    ASSERT_TRUE(wait_for([&] { return iface->is_connected(); }));

    // The program's login goes out byte for byte.
    EXPECT_EQ(iface->tx_connect(0x01020304), 12);
    EXPECT_EQ(to_hex(read_exactly(peer, 12)), "a5a50c001400000004030201");

    // The processor's answer and its MAC address, the second frame split over two writes.
    const Bytes accept = frame_of(CONNECT_MSG, {2, 0});
    const Bytes mac = frame_of(MACADDR_MSG, {1, 2, 3, 4, 5, 6});
    Bytes first = accept;
    // Five bytes are less than a frame header, so the parser has to keep them without yet knowing
    // the frame's length.
    first.insert(first.end(), mac.begin(), mac.begin() + 5);
    send_all(peer, first);
    // Gives the first part time to arrive alone, so that the two writes are not read as one.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    send_all(peer, Bytes(mac.begin() + 5, mac.end()));
    ASSERT_TRUE(wait_for([&] { return hooks.has("mac:010203040506"); }));
    EXPECT_TRUE(hooks.has("accepted"));

    // A partial frame cut by a lost connection is not completed by the next connection's bytes.
    send_all(peer, Bytes(mac.begin(), mac.begin() + 8));
    // Lets the eight bytes, a header and two of the six address bytes, reach the program before
    // the connection is closed.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    sock_close(peer);
    ASSERT_TRUE(wait_for([&] { return states.saw(TCP_STATE_DISCONNECTED); }));
    ASSERT_EQ(sock_wait_readable(listener, 5000, nullptr), SOCK_WAIT_READY);
    peer = sock_accept(listener, nullptr);
    ASSERT_NE(peer, KR_NO_SOCKET);
    ASSERT_TRUE(wait_for([&] { return iface->is_connected(); }));
    // Removes the calls of the first connection, so the list at the end holds only what the second
    // one brought.
    hooks.take();
    send_all(peer, frame_of(CONNECT_MSG, {3, 0}));
    ASSERT_TRUE(wait_for([&] { return hooks.has("rejected"); }));
    // Had the eight old bytes been kept, the first four of this frame would have completed the MAC
    // frame and the verdict would have been lost.
    EXPECT_EQ(hooks.take(), std::vector<std::string>{"rejected"});

    // Destroyed before the last state is read, because the destructor reports one more. The log
    // and the hooks are declared earlier and so outlive it.
    iface.reset();
    EXPECT_EQ(states.codes.back(), TCP_STATE_DESTROYED);
    sock_close(peer);
    sock_close(listener);
}

// The login's bound and the processor's verdict never both count. A verdict before the bound keeps the
// connection; a verdict the link thread parses once the bound has dropped the connection (it was in the
// buffer being read as the connection closed) logs nothing in and reaches no hook.
TEST(ApIfaceLink, AVerdictAndTheDropOfItsLoginNeverBothCount) {
    const uint32_t address = sock_ipv4(127, 0, 0, 46);
    tsSocket listener = sock_tcp_listen(address, 0, 4);
    ASSERT_NE(listener, KR_NO_SOCKET);
    tcRecordingHooks hooks;
    tsStateLog states;
    tsApIfaceContext context;
    context.hooks = &hooks;
    context.link_options.connect_timeout_ms = 500;
    context.link_options.receive_wait_ms = 200;
    context.link_options.retry_pause_ms = 600000;  // no new connection while the test runs
    context.link_options.send_limit_ms = 2000;
    auto iface = std::make_unique<tcApIface>("127.0.0.46", sock_local_port(listener),
                                             TCP_CALLBACKS{&states, nullptr, &tsStateLog::on_state}, context);
    ASSERT_EQ(sock_wait_readable(listener, 5000, nullptr), SOCK_WAIT_READY);
    tsSocket peer = sock_accept(listener, nullptr);
    ASSERT_NE(peer, KR_NO_SOCKET);
    ASSERT_TRUE(wait_for([&] { return iface->is_connected(); }));
    const Bytes accept = frame_of(CONNECT_MSG, {2, 0});

    // Answered first: the bound drops nothing.
    ASSERT_EQ(iface->tx_connect(0), 12);
    EXPECT_EQ(read_exactly(peer, 12).size(), 12u);
    send_all(peer, accept);
    ASSERT_TRUE(wait_for([&] { return hooks.has("accepted"); }));
    // The verdict is in, so there is no login left waiting. The call returns false and the
    // connection stays up.
    EXPECT_FALSE(iface->drop_unanswered_login());
    EXPECT_TRUE(iface->is_connected());
    EXPECT_TRUE(iface->logged_in());
    hooks.take();

    // Dropped first: the verdict that follows counts for nothing.
    ASSERT_EQ(iface->tx_connect(0), 12);
    // This time no verdict was sent, so the call finds a login waiting and drops the connection.
    ASSERT_TRUE(iface->drop_unanswered_login());
    ASSERT_TRUE(wait_for([&] { return states.saw(TCP_STATE_DISCONNECTED); }));
    // Hands the verdict to the handler directly, as the link thread would with a frame it had
    // already read when the connection closed. Waiting for the disconnect first fixes the order of
    // the two.
    iface->on_frame(accept.data(), static_cast<int>(accept.size()));
    EXPECT_FALSE(iface->logged_in());
    EXPECT_TRUE(hooks.take().empty());
    EXPECT_FALSE(iface->drop_unanswered_login()) << "nothing left to drop";

    iface.reset();
    sock_close(peer);
    sock_close(listener);
}

// The bound on a login's verdict after so many logins of the link were given up: doubled each time from the
// first, never above the longest; a longest below the first leaves the first; no bound stays none; bounds
// near the top of an int never run over.
TEST(LoginAnswerBound, DoublesFromTheFirstUpToTheLongest) {
    const struct {
        // From 10000, three doublings would give 80000, which is cut to 60000. A million given up
        // must neither run over nor take long. Doubling 1500000000 would give 3000000000, more
        // than an int holds, so the longest is returned instead.
        int first, longest, given_up, expect;
    } cases[] = {
        {LOGIN_ANSWER_FIRST_MS, LOGIN_ANSWER_LONGEST_MS, 0, 10000},
        {LOGIN_ANSWER_FIRST_MS, LOGIN_ANSWER_LONGEST_MS, 1, 20000},
        {LOGIN_ANSWER_FIRST_MS, LOGIN_ANSWER_LONGEST_MS, 2, 40000},
        {LOGIN_ANSWER_FIRST_MS, LOGIN_ANSWER_LONGEST_MS, 3, 60000},
        {LOGIN_ANSWER_FIRST_MS, LOGIN_ANSWER_LONGEST_MS, 1000000, 60000},
        {600000, 60000, 4, 600000},
        {0, 60000, 3, 0},
        {-1, 60000, 3, -1},
        {1500000000, 2147483647, 1, 2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(login_answer_wait_ms(c.first, c.longest, c.given_up), c.expect)
            << c.first << " " << c.longest << " " << c.given_up;
}

}  // namespace
