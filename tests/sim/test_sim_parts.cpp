// The simulated processor's parts without a network: fault list and damage, command line, calendar, the
// device's content and rules, meter records, and one session driven frame by frame with its own clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/link/frame_parser.h"
#include "core/link/wire_codec.h"
#include "core/model/param_dict.h"
#include "sim/sim_cmdline.h"
#include "sim/sim_device.h"
#include "sim/sim_faults.h"
#include "sim/sim_meters.h"
#include "sim/sim_server.h"
#include "sim/sim_session.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Takes a plain function pointer, so a lambda passed here cannot capture anything. It fills a
// local buffer and returns a copy cut to the length the builder reports, which keeps unused bytes
// of the buffer out of comparisons.
Bytes built(int (*fill)(uint8_t*)) {
    uint8_t f[FRAME_MAX_LENGTH];
    const int n = fill(f);
    return Bytes(f, f + n);
}

// Every whole frame a receiver that hunts for sync words would find in a byte stream.
class tcRecorder : public tcIddApGui::tcCmndRecvState {
  public:
    // Copies the bytes at once, so a recorded frame stays as it was even when the parser goes on
    // to reuse its own storage for the next one.
    void on_frame(const uint8_t* frame, int length) override { frames.emplace_back(frame, frame + length); }
    std::vector<Bytes> frames;
};

// ---------------------------------------------------------------------------------------------------------
// Faults

TEST(SimFaults, EveryNameParsesBackAndBadTextsAreRefusedWithAReason) {
    // Walks the enumeration by number, so a fault added below SIM_FAULT_COUNT is tested here
    // without being listed. If the new fault takes a number, it must also be named in one of the
    // three groups below, or the text built for it lacks the part the parser wants.
    for (int i = 0; i < SIM_FAULT_COUNT; ++i) {
        const tcSimFault f = static_cast<tcSimFault>(i);
        // The faults that need a number: the firmware block, the time a late request takes, the pause in a
        // login's report and the meters' way; and two, the message id and the time of a frame lost on its
        // way. A slowed answer or a late take takes its time, or none: it is then held until released.
        const bool needs_number = f == tcSimFault::FIRMWARE_ERROR || f == tcSimFault::LATE_TIME_SET ||
                                  f == tcSimFault::LATE_TIME_APPLY || f == tcSimFault::PAUSED_LOGIN_REPORT ||
                                  f == tcSimFault::SLOW_METERS;
        const bool id_and_time = f == tcSimFault::DROP_AFTER;
        const bool slowed = f == tcSimFault::SLOW_TAKE || f == tcSimFault::SLOW_LOCK ||
                            f == tcSimFault::SLOW_SAVE || f == tcSimFault::SLOW_LOGIN_REPORT ||
                            f == tcSimFault::SLOW_LOGIN || f == tcSimFault::LATE_TAKE;
        // Builds the fullest valid form of the fault: the bare name, the name with "=3", or the
        // name with "=3:4". The two numbers differ, so swapped outputs would show.
        const std::string text = std::string(sim_fault_name(f)) + (needs_number || slowed ? "=3" : "") +
                                 (id_and_time ? "=3:4" : "");
        // The outputs start at values that no successful parse gives, so the checks below also
        // prove that the parser writes zeros for a fault without numbers rather than leaving the
        // caller's old content.
        tcSimFault parsed = tcSimFault::COUNT;
        int param = -1, param2 = -1;
        std::string error;
        ASSERT_TRUE(sim_fault_parse(text, parsed, param, param2, error)) << text << ": " << error;
        EXPECT_EQ(parsed, f);
        EXPECT_EQ(param, needs_number || slowed || id_and_time ? 3 : 0);
        EXPECT_EQ(param2, id_and_time ? 4 : 0) << text;
        if (needs_number || id_and_time) {
            // The bare name must be refused where a number is required. This goes through the
            // shorter overload, which has no place for a second number.
            EXPECT_FALSE(sim_fault_parse(sim_fault_name(f), parsed, param, error)) << text;
        }
        if (slowed) {
            // For a slowing fault the bare name is valid and gives 0, which the session takes as
            // "hold until released" and not as "no delay".
            EXPECT_TRUE(sim_fault_parse(sim_fault_name(f), parsed, param, error)) << text;
            EXPECT_EQ(param, 0);
        }
        EXPECT_STRNE(sim_fault_help(f), "");
    }
    // The forms of the faults with numbers: a message id in decimal or in hex, and one number alone.
    const struct {
        // Covers the edges of the accepted forms: 4609 is 0x1201 written in decimal, 0XfFfF shows
        // that the prefix and the digits may be of either case, 65535 is the largest id, and a
        // time of nine digits still fits an int. A time of 0 is valid as well.
        const char* text;
        tcSimFault fault;
        int param, param2;
    } good[] = {
        {"drop-after=0x2003:3000", tcSimFault::DROP_AFTER, 0x2003, 3000},
        {"drop-after=4609:3000", tcSimFault::DROP_AFTER, 4609, 3000},
        {"drop-after=0XfFfF:0", tcSimFault::DROP_AFTER, 0xFFFF, 0},
        {"drop-after=0x1:999999999", tcSimFault::DROP_AFTER, 1, 999999999},
        {"drop-after=65535:7", tcSimFault::DROP_AFTER, 65535, 7},
        {"late-take", tcSimFault::LATE_TAKE, 0, 0},
        {"late-take=8000", tcSimFault::LATE_TAKE, 8000, 0},
        {"paused-login-report=5000", tcSimFault::PAUSED_LOGIN_REPORT, 5000, 0},
        {"double-version", tcSimFault::DOUBLE_VERSION, 0, 0},
        {"drop-link=250", tcSimFault::DROP_LINK, 250, 0},
    };
    for (const auto& g : good) {
        tcSimFault f = tcSimFault::COUNT;
        int param = -1, param2 = -1;
        std::string error;
        ASSERT_TRUE(sim_fault_parse(g.text, f, param, param2, error)) << g.text << ": " << error;
        EXPECT_EQ(f, g.fault) << g.text;
        EXPECT_EQ(param, g.param) << g.text;
        EXPECT_EQ(param2, g.param2) << g.text;
    }
    const struct {
        // Each row pairs a text with a fragment of the message it must produce, so the wording
        // around the fragment may change freely. The ids 0x12345 and 65536 both exceed 16 bits.
        // "drop-link=1:2" is refused because a pair of numbers belongs to drop-after alone among
        // these.
        const char* text;
        const char* reason_part;
    } bad[] = {
        {"nope", "unknown fault"},
        {"firmware-error", "needs a number"},
        {"stall=3", "takes no number"},
        {"drop-link=x", "not a number"},
        {"firmware-error=", "not a number"},
        {"drop-link=-5", "not a number"},
        {"drop-link=1:2", "not a number"},
        {"paused-login-report", "needs a number"},
        {"double-version=2", "takes no number"},
        {"late-take=-1", "not a number"},
        {"drop-after", "needs a message id and a time (drop-after=ID:MS)"},
        {"drop-after=0x2003", "needs a message id and a time"},
        {"drop-after=", "needs a message id and a time"},
        {"drop-after=:3000", "\"\" is no message id"},
        {"drop-after=0x:3000", "\"0x\" is no message id"},
        {"drop-after=0x12345:3000", "is no message id"},
        {"drop-after=0x2g03:3000", "is no message id"},
        {"drop-after=65536:3000", "is no message id"},
        {"drop-after=-1:3000", "is no message id"},
        {"drop-after=0x2003:", "\"\" is not a number"},
        {"drop-after=0x2003:x", "\"x\" is not a number"},
        {"drop-after=0x2003:1:2", "\"1:2\" is not a number"},
        {"drop-after=0x2003:-5", "not a number"},
    };
    for (const auto& b : bad) {
        // A real fault and the odd values 42 and 43 are put in first, because a refused text must
        // leave all three outputs untouched. The parser therefore has to finish checking before it
        // stores anything, even when the id was good and the time was not, as in
        // "drop-after=0x2003:x".
        tcSimFault f = tcSimFault::STALL_TRANSFERS;
        int param = 42, param2 = 43;
        std::string error;
        EXPECT_FALSE(sim_fault_parse(b.text, f, param, param2, error)) << b.text;
        EXPECT_NE(error.find(b.reason_part), std::string::npos) << b.text << ": " << error;
        EXPECT_EQ(f, tcSimFault::STALL_TRANSFERS);
        EXPECT_EQ(param, 42);
        EXPECT_EQ(param2, 43);
    }
}

// For each kind of frame that carries a list, spoils a good frame with sim_overstate_count and
// gives it to the program's own reader. The reader has to go by the bytes that are there: the
// spoiled frame ends 3 bytes after its last whole item, too few for another one, so the number of
// items read must stay the true one.
TEST(SimFaults, OverstatedCountsAreCutToWholeItemsByTheReaders) {
    VALUE_ITEM items[5];
    for (int i = 0; i < 5; ++i) {
        // Ids and types come from the dictionary, so the items are ones the readers know. A
        // made-up id might be dropped for a reason that has nothing to do with the count.
        items[i].id = PARAM_DICT[i].id;
        items[i].type = PARAM_DICT[i].type;
        items[i].float_value = 0.0f;
        items[i].int_value = 0;
    }
    VALUE_ITEM global_items[3];
    for (int i = 0; i < 3; ++i) {
        global_items[i].id = GLOBAL_DICT[i].id;
        global_items[i].type = GLOBAL_DICT[i].type;
    }
    PSET_SUM sums[2];
    sums[0].init();
    sums[1].init();
    const uint8_t presets[2] = {4, 9};
    // Three event records with different bytes, the rest filled with zeros by the initializer. As
    // they differ, the comparison further down would notice a record that was shifted or repeated.
    uint8_t records[3 * EVENT_RECORD_SIZE] = {1, 0, 0, 0, 2, 0, 0, 0, 1, 1, 0, 0, 3, 0, 0, 0, 2, 2, 0, 0, 4};

    struct tsCase {
        // One kind of list frame, with the sizes needed to work out its expected length. For three
        // globals that is 8 + 3 * 8 + 3 = 35 bytes. The reader function gives -1 when the frame is
        // refused, so a refusal cannot be mistaken for an empty list.
        const char* what;
        Bytes frame;
        int header;
        int item_size;
        int items;
        std::function<int(const Bytes&)> read_count;  // items the program's reader takes
    };
    // One scratch buffer serves every builder. In Bytes(f, f + build(f, ...)) the builder runs
    // while the arguments are worked out, before the constructor copies, so the copy holds the
    // finished frame and the next builder may overwrite the buffer. The same form is used
    // throughout the tests below.
    uint8_t f[FRAME_MAX_LENGTH];
    std::vector<tsCase> cases;
    cases.push_back(
        {"globals", Bytes(f, f + wire_build_globals(f, global_items, 3)), 8, 8, 3, [](const Bytes& b) {
             tsWireGlobals g;
             return wire_read_globals(b.data(), int(b.size()), g) ? int(g.items.size()) : -1;
         }});
    cases.push_back(
        {"settings", Bytes(f, f + wire_build_settings(f, 0, items, 5)), 8, 8, 5, [](const Bytes& b) {
             tsWireSettings s;
             return wire_read_settings(b.data(), int(b.size()), s) ? int(s.items.size()) : -1;
         }});
    cases.push_back(
        {"preset values", Bytes(f, f + wire_build_pset(f, 7, 1, 4, items, 4)), 12, 8, 4, [](const Bytes& b) {
             tsWirePset p;
             return wire_read_pset(b.data(), int(b.size()), p) ? int(p.items.size()) : -1;
         }});
    cases.push_back({"preset summaries", Bytes(f, f + wire_build_pset_sums(f, presets, sums, 2)), 8, 160, 2,
                     [](const Bytes& b) {
                         // The only entry type here with large items, 160 bytes each. The 3 extra
                         // bytes are far less than one item, so a reader that trusted the count
                         // would run well past the end.
                         std::vector<tsWirePsetSumEntry> e;
                         return wire_read_pset_sums(b.data(), int(b.size()), e) ? int(e.size()) : -1;
                     }});
    cases.push_back(
        {"events", Bytes(f, f + wire_build_events(f, 1, 1, records, 3)), 12, 8, 3, [](const Bytes& b) {
             tsWireEvents e;
             return wire_read_events(b.data(), int(b.size()), e) ? e.count : -1;
         }});
    for (tsCase& c : cases) {
        // Works on a copy, because the untouched frame is still needed to compare the items after
        // the change.
        Bytes frame = c.frame;
        sim_overstate_count(frame);
        const int expected_length = c.header + c.items * c.item_size + 3;
        EXPECT_EQ(int(frame.size()), expected_length) << c.what;
        // Bytes 2 and 3 hold the length, and they must agree with the real size. Otherwise a
        // receiver would lose its place in the stream, and the test would be about framing instead
        // of about the count.
        EXPECT_EQ(frame_get_u16(frame.data() + 2), expected_length) << c.what;
        EXPECT_EQ(c.read_count(frame), c.items) << c.what;
        // The whole items are those of the original frame.
        EXPECT_EQ(
            0, std::memcmp(frame.data() + c.header, c.frame.data() + c.header, size_t(c.items * c.item_size)))
            << c.what;
    }

    // A frame without a list of items must pass through unchanged.
    Bytes mac(f, f + wire_build_macaddr(f, reinterpret_cast<const uint8_t*>("ABCDEF")));
    Bytes same = mac;
    sim_overstate_count(same);
    EXPECT_EQ(same, mac);
}

// Puts noise, a frame with an unknown id and three cut-down copies of a real frame ahead of that
// real frame, then checks that the receiver still finds the real one complete. This is what lets
// these faults be switched on without losing the traffic around them.
TEST(SimFaults, NoiseUnknownAndShortFramesLeaveTheRealFrameIntact) {
    uint8_t f[FRAME_MAX_LENGTH];
    PSET_SUM sum;
    sum.init();
    const Bytes real(f, f + wire_build_settings_info(f, 0, sum));
    // The seed decides the noise and the unknown frame, so the hundred streams are the same in
    // each run and the number in a failure message is enough to repeat it.
    for (uint32_t seed = 0; seed < 100; ++seed) {
        Bytes stream = sim_garbage_burst(seed);
        const Bytes unknown = sim_unknown_frame(seed);
        stream.insert(stream.end(), unknown.begin(), unknown.end());
        // The three copies come back with 5, 6 and 7 bytes. Six bytes is a complete header, so the
        // last two are frames to the receiver and the first is not.
        const std::vector<Bytes> shorts = sim_short_frames(real.data(), int(real.size()));
        ASSERT_EQ(shorts.size(), 3u);
        EXPECT_EQ(shorts[0].size(), 5u);
        for (const Bytes& s : shorts) stream.insert(stream.end(), s.begin(), s.end());
        stream.insert(stream.end(), real.begin(), real.end());

        // Whole, and one byte at a time.
        for (int split = 0; split < 2; ++split) {
            // Each pass gets a new receiver, as state left over from the other pass would hide a
            // fault. Feeding single bytes puts a break at each possible place, including inside
            // the sync word and the length.
            tcRecorder r;
            if (split) {
                for (uint8_t b : stream) r.feed(&b, 1);
            } else {
                r.feed(stream.data(), long(stream.size()));
            }
            // The unknown frame, the header alone, the header with one byte, then the real frame; the frame
            // announcing 5 bytes is no frame.
            ASSERT_EQ(r.frames.size(), 4u) << "seed " << seed;
            // The noise must neither be taken for a frame nor swallow the start of what follows
            // it, so the first frame found has to be the unknown one, byte for byte.
            EXPECT_EQ(r.frames[0], unknown);
            EXPECT_EQ(r.frames[1].size(), 6u);
            EXPECT_EQ(r.frames[2].size(), 7u);
            EXPECT_EQ(r.frames[3], real);
            // The stream ends with a whole frame, so the receiver has to be looking for the next
            // sync word again, with nothing half read.
            EXPECT_EQ(r.state(), tcIddApGui::tcCmndRecvState::HUNT);
        }
    }
    // No short copies of a meter frame: each would cost an acknowledgement.
    uint8_t record[METER_DATAGRAM_SIZE] = {0};
    const int n = wire_build_meters(f, record);
    EXPECT_TRUE(sim_short_frames(f, n).empty());
}

// ---------------------------------------------------------------------------------------------------------
// Command line

TEST(SimCommandLine, OptionsAreTakenInBothFormsAndBadOnesRefused) {
    {
        // Mixes the two forms, a value as the next argument and a value after an equals sign. In
        // "--fault=firmware-error=4" just the first equals sign separates the option from its
        // value, and the second belongs to the fault's own text. A value starting with a minus
        // sign must not be taken for another option.
        const char* argv[] = {"kr770sim",
                              "--listen",
                              "127.0.0.7",
                              "--port=0",
                              "--password",
                              "hunter2",
                              "--log-frames",
                              "--fault",
                              "stall",
                              "--fault=firmware-error=4",
                              "--fault",
                              "drop-after=0x2003:3000",
                              "--meter-interval",
                              "25",
                              "--meter-pattern=ramp",
                              "--live-preset",
                              "31",
                              "--clock=sntp",
                              "--sntp-server",
                              "10.20.30.40",
                              "--tz-offset",
                              "-100000"};
        tsSimCommandLine cl;
        std::string error;
        ASSERT_TRUE(sim_parse_command_line(int(sizeof argv / sizeof argv[0]), argv, cl, error)) << error;
        EXPECT_EQ(cl.listen_address, "127.0.0.7");
        EXPECT_EQ(cl.port, 0);
        EXPECT_TRUE(cl.has_password);
        EXPECT_EQ(cl.password, "hunter2");
        EXPECT_TRUE(cl.log_frames);
        EXPECT_EQ(cl.meter_interval_ms, 25);
        EXPECT_EQ(cl.meter_pattern, tcSimMeterPattern::RAMP);
        // Repeating --fault adds to a list and keeps the order given, unlike --tz-offset further
        // down, where a later value replaces the earlier one.
        ASSERT_EQ(cl.faults.size(), 3u);
        EXPECT_EQ(cl.faults[1].fault, tcSimFault::FIRMWARE_ERROR);
        EXPECT_EQ(cl.faults[1].param, 4);
        EXPECT_EQ(cl.faults[2].fault, tcSimFault::DROP_AFTER);
        EXPECT_EQ(cl.faults[2].param, 0x2003);
        EXPECT_EQ(cl.faults[2].param2, 3000);
        EXPECT_EQ(cl.live_preset, SIM_RESTRICTED_PRESET) << "preset 31 is slot 30";
        EXPECT_EQ(cl.clock_mode, 1);
        EXPECT_EQ(std::vector<uint8_t>(cl.sntp_server, cl.sntp_server + 4),
                  (std::vector<uint8_t>{10, 20, 30, 40}));
        EXPECT_EQ(cl.tz_offset, -100000);
    }
    {
        // With nothing but the program's name, the defaults must stand. They listen on the
        // loopback address, so the simulator is not reachable from other machines unless asked
        // for.
        const char* argv[] = {"kr770sim"};
        tsSimCommandLine cl;
        std::string error;
        ASSERT_TRUE(sim_parse_command_line(1, argv, cl, error));
        EXPECT_EQ(cl.listen_address, "127.0.0.1");
        EXPECT_EQ(cl.port, 55900);
        EXPECT_FALSE(cl.has_password);
        EXPECT_FALSE(cl.help);
        EXPECT_EQ(cl.meter_pattern, tcSimMeterPattern::LIVE);
        EXPECT_EQ(cl.live_preset, SIM_START_PRESET);
        EXPECT_EQ(cl.clock_mode, 0);
        EXPECT_EQ(cl.tz_offset, 0);
    }
    {
        // The two offsets are the ends of the 32-bit range. Both must be accepted, and the later
        // one must win.
        const char* argv[] = {"kr770sim",    "--clock",    "manual", "--tz-offset=2147483647",
                              "--tz-offset", "-2147483648"};
        tsSimCommandLine cl;
        std::string error;
        ASSERT_TRUE(sim_parse_command_line(int(sizeof argv / sizeof argv[0]), argv, cl, error)) << error;
        EXPECT_EQ(cl.clock_mode, 0);
        EXPECT_EQ(cl.tz_offset, INT32_MIN) << "the last one given counts";
    }
    const struct {
        // Each row is refused for one reason. The ranges are tested just outside their ends: port
        // 65536 and -1, preset 0 and 81, and offsets one beyond each end of 32 bits. Pattern and
        // clock names are matched by case, so "Static" and "SNTP" are refused. The octet "01" is
        // refused as well, being no plain decimal.
        std::vector<const char*> args;
        const char* reason_part;
    } bad[] = {
        {{"--port", "65536"}, "--port"},
        {{"--port", "-1"}, "--port"},
        {{"--port"}, "needs a value"},
        {{"--listen", "127.0.0.01"}, "no IPv4 address"},
        {{"--listen", "localhost"}, "no IPv4 address"},
        {{"--password", "hunter2", "--port", "x"}, "--port"},
        {{"--password"}, "needs a value"},
        {{"--log-frames=1"}, "takes no value"},
        {{"--fault", "bogus"}, "unknown fault"},
        {{"--fault=drop-after=0x2003"}, "needs a message id and a time"},
        {{"--meter-pattern", "Static"}, "none of live, static, ramp"},
        {{"--meter-pattern"}, "needs a value"},
        {{"--live-preset", "0"}, "no preset number from 1 to 80"},
        {{"--live-preset=81"}, "no preset number from 1 to 80"},
        {{"--live-preset", "Adult Hits"}, "no preset number"},
        {{"--live-preset"}, "needs a value"},
        {{"--verbose"}, "unknown option"},
        {{"--clock", "SNTP"}, "none of manual, sntp"},
        {{"--clock"}, "needs a value"},
        {{"--sntp-server", "10.20.30"}, "no IPv4 address"},
        {{"--tz-offset", "2147483648"}, "within 32 bits"},
        {{"--tz-offset", "-2147483649"}, "within 32 bits"},
        {{"--tz-offset", "1.5"}, "no whole number"},
        {{"--tz-offset", "-"}, "no whole number"},
        {{"--tz-offset=+5"}, "no whole number"},
    };
    for (const auto& b : bad) {
        // The parser starts after the first argument, so a program name has to stand there or the
        // first option would be skipped.
        std::vector<const char*> argv = {"kr770sim"};
        argv.insert(argv.end(), b.args.begin(), b.args.end());
        tsSimCommandLine cl;
        std::string error;
        EXPECT_FALSE(sim_parse_command_line(int(argv.size()), argv.data(), cl, error)) << b.reason_part;
        EXPECT_NE(error.find(b.reason_part), std::string::npos) << error;
        // An error text ends up on a screen or in a log, so it must not repeat the password. The
        // row that gives a good password and then a bad port is the one that tests this.
        EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
    }
    const std::string usage = sim_usage_text();
    for (const char* o : {"--listen", "--port", "--password", "--log-frames", "--fault", "firmware-error",
                          "--meter-pattern", "--live-preset", "--clock", "--sntp-server", "--tz-offset"})
        EXPECT_NE(usage.find(o), std::string::npos) << o;
}

// ---------------------------------------------------------------------------------------------------------
// Calendar and event records

TEST(SimCalendar, DatesAndWeekdaysMatchAnIndependentCalendar) {
    // Expected values from Python: calendar.timegm((y, m, d, H, M, S)), date(y, m, d).isoweekday() % 7.
    const struct {
        // The rows give a Sunday as 0, a Saturday as 6 and a Monday as 1, so the week is numbered
        // from Sunday. The last row lies far beyond what 32-bit seconds can hold, which is why the
        // seconds are 64 bits wide.
        int y, m, d, H, M, S;
        int64_t seconds;
        int weekday;
    } cases[] = {
        {2026, 3, 1, 12, 30, 5, 1772368205, 0},
        {2000, 1, 1, 0, 0, 0, 946684800, 6},
        {2255, 12, 31, 23, 59, 59, 9025257599, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sim_seconds_from_civil(c.y, c.m, c.d, c.H, c.M, c.S), c.seconds);
        EXPECT_EQ(sim_weekday(c.y, c.m, c.d), c.weekday);
        tsSimClock back;
        // The same row is used backwards, so an error made alike in both directions would still be
        // caught by the fixed numbers above.
        sim_civil_from_seconds(c.seconds, back);
        EXPECT_EQ(back.year, c.y);
        EXPECT_EQ(back.month, c.m);
        EXPECT_EQ(back.day, c.d);
        EXPECT_EQ(back.hour, c.H);
        EXPECT_EQ(back.minute, c.M);
        EXPECT_EQ(back.second, c.S);
        EXPECT_EQ(back.weekday, c.weekday);
    }
    EXPECT_EQ(sim_weekday(2024, 2, 29), 4);
    EXPECT_TRUE(sim_valid_date(2024, 2, 29));
    // The year 2000 divides by 400 and is a leap year, while 2100 divides by 100 only and is not.
    // The last day of 1999 exists, but lies before the first year the device accepts.
    EXPECT_TRUE(sim_valid_date(2000, 2, 29));
    EXPECT_FALSE(sim_valid_date(2023, 2, 29));
    EXPECT_FALSE(sim_valid_date(2100, 2, 29));
    EXPECT_FALSE(sim_valid_date(2026, 4, 31));
    EXPECT_FALSE(sim_valid_date(2026, 13, 1));
    EXPECT_FALSE(sim_valid_date(1999, 12, 31));
}

TEST(SimCalendar, EventRecordsCarryTheirBitFields) {
    // Words computed by hand in Python from the bit layout of the two kinds.
    const tsSimEvent week = sim_week_event(0x41, 23, 59, 58, 7);
    // Read from the top bit down, 0xEBBBC101 holds 58 in six bits, 59 in six, 23 in five and 0x41
    // in seven, above a low byte of 1. These are the arguments of the call from the second back to
    // the first.
    EXPECT_EQ(frame_get_u32(week.data()), 0xEBBBC101u);
    // The last argument stands on its own in bytes 4 and 5 and takes no part in the packed word.
    EXPECT_EQ(frame_get_u16(week.data() + 4), 7);
    const tsSimEvent lng = sim_long_event(3, 3, 14, 5, 9, 12);
    EXPECT_EQ(frame_get_u32(lng.data()), 0x122B8662u);
    EXPECT_EQ(frame_get_u16(lng.data() + 4), 12);
    EXPECT_EQ(frame_get_u16(lng.data() + 6), 0);
}

// ---------------------------------------------------------------------------------------------------------
// Device

TEST(SimDevice, FactoryContentIsAMixWhoseRecordsDescribeTheirValues) {
    tcSimDevice d;
    int factory = 0, user = 0, empty = 0, locked = 0;
    std::set<std::string> names;
    for (int s = 0; s < SIM_PRESET_COUNT; ++s) {
        const PSET_SUM r = d.preset_record(s);
        // The record of an empty slot says nothing about names or values, so it is counted and
        // skipped before anything else in it is looked at.
        if (!r.used) {
            ++empty;
            continue;
        }
        (r.map_version == PSET_MAPVER_FACTORY ? factory : user)++;
        if (r.lock != PSET_UNLOCKED) ++locked;
        // Names go into a set, which drops repeats. Its final size equals the number of used
        // presets just when no two names are the same.
        names.insert(pset_name_text(r.name).text());
        // Works the checksums out again from the preset's stored values and compares them with
        // those in its record. A program that compares records to tell whether two presets match
        // would be misled if they disagreed.
        PSET_SUM computed;
        computed.init();
        d.preset_settings(s)->store_checksums(computed);
        EXPECT_EQ(computed.crc_other, r.crc_other) << s;
        EXPECT_EQ(computed.crc_follow_io, r.crc_follow_io) << s;
        EXPECT_EQ(computed.crc_secret, r.crc_secret) << s;
        EXPECT_EQ(computed.count_other, r.count_other) << s;
    }
    // Lower limits, not exact numbers, so the factory content may change a little. What matters is
    // that there are enough presets of each sort, and enough empty slots, for other tests to use.
    EXPECT_GE(factory, 20);
    EXPECT_GE(user, 10);
    EXPECT_GE(empty, 20);
    EXPECT_EQ(int(names.size()), factory + user);  // every name differs
    EXPECT_GT(locked, factory);                    // factory locks and some user locks

    // Presets differ from each other, not only by name.
    EXPECT_NE(d.preset_record(0).crc_other, d.preset_record(1).crc_other);
    // Each live slot starts as a preset, unlocked: slot 0 a factory preset unless the owner chose another.
    const PSET_SUM live0 = d.live_record(0);
    EXPECT_EQ(pset_name_text(live0.name).text(), std::string("Adult Hits"));
    EXPECT_EQ(live0.lock, PSET_UNLOCKED);
    EXPECT_EQ(live0.map_version, PSET_MAPVER_FACTORY);
    // Equal checksums show that the live slot took the preset's values and not merely its name.
    // The lock differs on purpose, as the live slot starts unlocked.
    EXPECT_EQ(live0.crc_other, d.preset_record(SIM_START_PRESET).crc_other);
    tcSimDevice restricted(SIM_RESTRICTED_PRESET);
    EXPECT_EQ(pset_name_text(restricted.live_record(0).name).text(), std::string("WXKR Morning Drive"));
    EXPECT_EQ(restricted.live_record(0).map_version, PSET_MAPVER_GUI_PRO);
    EXPECT_EQ(restricted.live_record(1).crc_other, d.live_record(1).crc_other) << "the other slots as ever";
}

// The live slot starts on the preset its owner names; an empty one is refused before anything listens.
TEST(SimServer, StartsTheLiveSlotOnTheChosenPresetOrRefusesAnEmptyOne) {
    tsSimConfig config;
    config.port = 0;
    // Slots count from 0 and the numbers shown to people from 1, so slot 29 must appear as preset
    // 30 in the message.
    config.live_preset = 29;  // preset 30, never used
    std::string error;
    {
        // Kept in a block of its own, so the server that refused to start is gone before the
        // second one is made from the same configuration.
        tcSimServer empty(config);
        EXPECT_FALSE(empty.start(error));
        EXPECT_NE(error.find("preset 30 is empty"), std::string::npos) << error;
    }
    config.live_preset = SIM_RESTRICTED_PRESET;
    tcSimServer restricted(config);
    ASSERT_TRUE(restricted.start(error)) << error;
    EXPECT_EQ(restricted.live_record(0).name_text(), tcString("WXKR Morning Drive"));
}

// Mode 2 takes a preset but leaves the values marked Follow I/O as they are in the live slot,
// while mode 0 replaces everything. The test first makes the two sides differ in each Follow I/O
// value, since with equal values both modes would look the same.
TEST(SimDevice, TakeModeTwoKeepsTheLiveInputAndOutputSettings) {
    tcSimDevice d;
    const int preset = 9;
    tcSettings* live = d.live_settings(1);
    // Move every Follow I/O value of the live slot away from the preset's.
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) {
        if (!param_follow_io(id)) continue;
        const uint32_t p = d.preset_settings(preset)->get_raw(id);
        // Picks the end of the range that is not the preset's value: the top if the preset is at
        // the bottom, otherwise the bottom. For a range of 0 to 10, a preset value of 0 gives 10
        // and a preset value of 4 gives 0.
        live->set_raw(id, p == live->get_raw_min(id) ? live->get_raw_max(id) : live->get_raw_min(id),
                      NOTIFY_NONE);
    }
    // Remembers what the live slot really holds after the changes, in the order of the dictionary.
    // The loop after the take walks the ids in that same order, so one running index is enough to
    // match them up.
    std::vector<uint32_t> kept;
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id))
        if (param_follow_io(id)) kept.push_back(live->get_raw(id));

    ASSERT_TRUE(d.take_preset(1, preset, 2));
    size_t k = 0;
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) {
        if (param_follow_io(id)) {
            EXPECT_EQ(live->get_raw(id), kept[k++]) << std::hex << id;
        } else {
            EXPECT_EQ(live->get_raw(id), d.preset_settings(preset)->get_raw(id)) << std::hex << id;
        }
    }
    // The full take must also overwrite the values that the previous one had spared.
    ASSERT_TRUE(d.take_preset(1, preset, 0));
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id))
        EXPECT_EQ(live->get_raw(id), d.preset_settings(preset)->get_raw(id)) << std::hex << id;

    EXPECT_FALSE(d.take_preset(1, preset, 1));  // no such mode
    EXPECT_FALSE(d.take_preset(1, 79, 0));      // empty slot
    EXPECT_FALSE(d.take_preset(8, preset, 0));  // no such live slot
    EXPECT_FALSE(d.take_preset(1, 80, 0));      // no such preset
}

// A lock has to hold against both storing and deleting, and removing the lock must make the preset
// deletable again. The steps build on each other: slot 70 is filled by the first half and then
// emptied by the second.
TEST(SimDevice, LockedPresetsAreNeitherOverwrittenNorDeleted) {
    tcSimDevice d;
    SETTINGS values;
    values.init();
    PSET_SUM r;
    r.init();
    pset_set_name(r.name, "New");
    r.crc_other = 0x12345678;  // recomputed from the values on store

    ASSERT_EQ(d.preset_record(0).lock, PSET_FACTORY_LOCKED);
    const PSET_SUM before = d.preset_record(0);
    EXPECT_FALSE(d.store_preset(0, values, r));
    // A refused store must leave the whole record as it was, not just its lock.
    EXPECT_TRUE(d.preset_record(0).equals(before));

    ASSERT_FALSE(d.preset_used(70));
    EXPECT_TRUE(d.store_preset(70, values, r));
    PSET_SUM expected;
    expected.init();
    values.store_checksums(expected);
    // The record came with a false checksum. The device has to work it out from the values it
    // stores, or a wrong sum sent by the program would stay in the list from then on.
    EXPECT_EQ(d.preset_record(70).crc_other, expected.crc_other);
    EXPECT_EQ(d.preset_record(70).used, 1);

    std::vector<int> emptied, refused;
    // The arguments are the first slot and the number of slots. A slot that is already empty
    // counts as emptied, so the caller hears of each slot in the range, in one list or the other.
    d.delete_presets(69, 3, emptied, refused);  // 69 empty, 70 unlocked, 71 empty
    EXPECT_EQ(emptied, (std::vector<int>{69, 70, 71}));
    EXPECT_TRUE(refused.empty());
    emptied.clear();
    // Five slots from 78 would reach 82. The range is cut at the last slot, 79, and the request is
    // still carried out for the part that exists.
    d.delete_presets(78, 5, emptied, refused);  // cut after 79
    EXPECT_EQ(emptied, (std::vector<int>{78, 79}));
    emptied.clear();
    d.delete_presets(0, 2, emptied, refused);
    EXPECT_TRUE(emptied.empty());
    EXPECT_EQ(refused, (std::vector<int>{0, 1}));
    EXPECT_TRUE(d.preset_used(0));

    // Neither an unknown kind of lock nor a slot past the end may change anything. Slot 80 is the
    // first invalid one, as they run from 0 to 79.
    EXPECT_FALSE(d.lock_preset(5, 4));
    EXPECT_FALSE(d.lock_preset(80, 1));
    EXPECT_TRUE(d.lock_preset(5, PSET_UNLOCKED));
    emptied.clear();
    d.delete_presets(5, 1, emptied, refused);
    EXPECT_EQ(emptied, std::vector<int>{5});
}

TEST(SimDevice, ClockRunsOnFromASettingAndRefusesImpossibleOnes) {
    tcSimDevice d;
    tsWireTime t;
    t.year = 2026;
    t.month = 12;
    t.day = 31;
    t.hour = 23;
    t.minute = 59;
    t.second = 30;
    // The setting is tied to the moment it was made, here 1000 ms, and a later reading adds the
    // time passed. From 23:59:30 on 31 December, 45 seconds lead to 00:00:15 on 1 January, so the
    // minute, hour, day, month and year all roll over together.
    ASSERT_TRUE(d.set_clock(t, 1000));
    const tsSimClock later = d.clock_at(1000 + 45000);
    EXPECT_EQ(later.year, 2027);
    EXPECT_EQ(later.month, 1);
    EXPECT_EQ(later.day, 1);
    EXPECT_EQ(later.hour, 0);
    EXPECT_EQ(later.minute, 0);
    EXPECT_EQ(later.second, 15);
    EXPECT_EQ(later.weekday, 5);  // a Friday

    // Each row spoils one thing: 30 February, hour 24, minute 60, second 60, clock mode 2, and an
    // offset of 90000 seconds in mode 1. The other fields stay valid, so a refusal can come from
    // that one alone.
    const struct {
        int month, day, hour, minute, second;
        uint8_t mode;
        int32_t tz;
    } bad[] = {{2, 30, 0, 0, 0, 0, 0}, {1, 1, 24, 0, 0, 0, 0}, {1, 1, 0, 60, 0, 0, 0},
               {1, 1, 0, 0, 60, 0, 0}, {1, 1, 0, 0, 0, 2, 0},  {1, 1, 0, 0, 0, 1, 90000}};
    for (const auto& b : bad) {
        // Starts from the valid time, so fields not listed in the table, such as the year, cannot
        // be the cause of a refusal.
        tsWireTime w = t;
        w.month = uint8_t(b.month);
        w.day = uint8_t(b.day);
        w.hour = uint8_t(b.hour);
        w.minute = uint8_t(b.minute);
        w.second = uint8_t(b.second);
        w.clock_mode = b.mode;
        w.tz_offset = b.tz;
        EXPECT_FALSE(d.set_clock(w, 2000));
    }
    EXPECT_EQ(d.clock_at(1000 + 45000).year, 2027);  // unchanged by the refused ones

    // A manual setting carries an offset the processor does not read then, whatever it is.
    tsWireTime manual = t;
    // The same sort of offset that is refused in mode 1 is taken in mode 0 and reported back
    // unchanged, so the range check must depend on the clock mode.
    manual.tz_offset = 100000;
    ASSERT_TRUE(d.set_clock(manual, 2000));
    EXPECT_EQ(d.clock_at(2000).tz_offset, 100000);
    EXPECT_EQ(d.clock_at(2000).second, 30);
}

TEST(SimDevice, AHeldClockSettingIsReportedAsItStandsAndTheClockRunsOn) {
    tcSimDevice d;
    tsWireTime t;
    t.year = 2026;
    t.month = 5;
    t.day = 4;
    t.hour = 3;
    ASSERT_TRUE(d.set_clock(t, 0));
    const uint8_t server[4] = {10, 1, 2, 3};
    // Sets mode, server and offset directly, leaving the time of day alone. The clock was set to
    // 03:00:00 at 0 ms, so at 61000 ms it must read 03:01, as if the call had not happened.
    d.hold_clock_setting(0, server, 100000);
    const tsSimClock c = d.clock_at(61000);
    EXPECT_EQ(c.clock_mode, 0);
    EXPECT_EQ(std::vector<uint8_t>(c.sntp_address, c.sntp_address + 4), (std::vector<uint8_t>{10, 1, 2, 3}));
    EXPECT_EQ(c.tz_offset, 100000);
    EXPECT_EQ(c.day, 4);
    EXPECT_EQ(c.hour, 3);
    EXPECT_EQ(c.minute, 1);
}

// ---------------------------------------------------------------------------------------------------------
// Meter records

TEST(SimMeters, RecordsCarryTagSequenceClockAndMovingLevels) {
    // The generator is given the time and the clock as input and reads no clock of its own, which
    // is what allows exact comparisons in these tests.
    tsSimMeterInput in;
    in.t_ms = 123456;
    in.clock.year = 2026;
    in.clock.month = 3;
    in.clock.day = 1;
    in.clock.weekday = 0;
    in.clock.hour = 12;
    in.clock.minute = 30;
    in.clock.second = 5;
    in.clock.tz_offset = -18000;
    METER_DATAGRAM a, b;
    sim_fill_meter_record(a, 77, in);
    // Compares 16 bytes, as the tag fills its field and has no closing zero. String functions must
    // not be used on it.
    EXPECT_EQ(std::memcmp(a.tag, "BREVOXAMETERMSG_", 16), 0);
    EXPECT_EQ(a.version, 2);
    EXPECT_EQ(a.sequence, 77);
    // The record holds the year counted from 2000, so 2026 becomes 26.
    EXPECT_EQ(a.year, 26);
    EXPECT_EQ(a.month, 3);
    EXPECT_EQ(a.day, 1);
    EXPECT_EQ(a.hour, 12);
    EXPECT_EQ(a.minute, 30);
    EXPECT_EQ(a.second, 5);
    EXPECT_EQ(meter_tz_offset(a), -18000);
    const uint8_t* rec = reinterpret_cast<const uint8_t*>(&a);
    // VU levels sit between -25 dB and the top of the scale.
    for (int off : {46, 47, 70, 71, 74, 75, 145, 146}) {
        EXPECT_GE(rec[off], 155) << off;
        EXPECT_LE(rec[off], 255) << off;
    }

    METER_DATAGRAM again;
    sim_fill_meter_record(again, 77, in);
    EXPECT_EQ(std::memcmp(&a, &again, sizeof a), 0);  // the same input gives the same record
    // Moves the time on by 300 ms and keeps the sequence number, so a difference in the levels or
    // in the analysis can come from the time alone.
    in.t_ms += 300;
    sim_fill_meter_record(b, 77, in);
    EXPECT_NE(std::memcmp(a.levels, b.levels, sizeof a.levels), 0);
    EXPECT_NE(std::memcmp(a.analysis, b.analysis, sizeof a.analysis), 0);

    // Bit 0 of the first analysis byte tells scope samples from levels.
    for (int kind = 0; kind <= 5; ++kind) {
        in.analysis_kind = kind;
        sim_fill_meter_record(b, 1, in);
        EXPECT_EQ(b.analysis[0] & 1, kind == 1 ? 1 : 0) << kind;
        if (kind == 2 || kind == 4) {
            // In kinds 2 and 4 the last four of the 500 analysis bytes are unused and must be
            // zero, not left over from another kind.
            for (int i = 496; i < 500; ++i) EXPECT_EQ(b.analysis[i], 0) << kind;
        }
    }
    EXPECT_EQ(sim_meter_byte(0.0), 255);
    // The scale is 255 + 4 * dB, held between 0 and 255. So -6 dB gives 231, -100 dB would give
    // -145 and becomes 0, and 3 dB would give 267 and becomes 255.
    EXPECT_EQ(sim_meter_byte(-6.0), 231);
    EXPECT_EQ(sim_meter_byte(-100.0), 0);
    EXPECT_EQ(sim_meter_byte(3.0), 255);
}

namespace {

// Views a record as plain bytes, so tests can check the layout by offset as a receiver sees it,
// apart from the names of the structure's fields.
const uint8_t* bytes_of(const METER_DATAGRAM& m) { return reinterpret_cast<const uint8_t*>(&m); }

constexpr int VU_LEVELS[8] = {46, 47, 70, 71, 74, 75, 145, 146};  // each peak two bytes later

}  // namespace

TEST(SimMeters, LivePeaksNeverSayNoPeakAndBandPeaksHoldTheDeepestReductionOfTheLastSecond) {
    // Records every 100 ms over two minutes; a band's peak must equal the deepest of its own level over the
    // records of the last second, computed here from the records themselves.
    constexpr int N = 1200;
    std::vector<METER_DATAGRAM> records(N);
    for (int i = 0; i < N; ++i) {
        tsSimMeterInput in;
        // The spacing of 100 ms fits the window below: ten records back is exactly one second.
        in.t_ms = 5000 + 100 * i;
        sim_fill_meter_record(records[size_t(i)], 1, in);
    }
    int band_markers = 0, vu_markers = 0;
    for (int i = 0; i < N; ++i) {
        const uint8_t* r = bytes_of(records[size_t(i)]);
        for (int off : VU_LEVELS) {
            EXPECT_LE(r[off + 2], SIM_PEAK_MAX) << "record " << i << " offset " << off;
            // Level meters and band meters run in opposite directions. The peak of a level is the
            // higher byte, while the bands show reduction, where a smaller byte means more of it,
            // so their peak is the lower one.
            EXPECT_GE(r[off + 2], r[off]) << "record " << i << " offset " << off;
            vu_markers += r[off + 2] != r[off];
        }
        for (int band = 0; band < 5; ++band) {
            const uint8_t level = r[59 + band], peak = r[64 + band];
            EXPECT_LE(peak, level) << "record " << i << " band " << band;
            band_markers += peak < level;
            // The first ten records do not have a full second behind them, and the loop below
            // would read before the start of the vector.
            if (i < 10) continue;
            uint8_t deepest = 255;
            // Both ends count, so the window holds eleven records, from the present one to the one
            // exactly a second old. A generator that left out the oldest would fail here whenever
            // that record was the deepest.
            for (int back = 0; back <= 10; ++back)
                deepest = std::min(deepest, bytes_of(records[size_t(i - back)])[59 + band]);
            EXPECT_EQ(peak, deepest) << "record " << i << " band " << band;
        }
    }
    // Markers show often enough to be seen.
    EXPECT_GT(band_markers, N);
    EXPECT_GT(vu_markers, N);
}

TEST(SimMeters, TheStaticPatternSendsTheSameKnownBytesWhateverTheTime) {
    METER_DATAGRAM a, b;
    tsSimMeterInput in;
    in.pattern = tcSimMeterPattern::STATIC;
    in.t_ms = 1000;
    sim_fill_meter_record(a, 1, in);
    in.t_ms = 987654;
    // The record index is changed together with the time, since the static pattern must depend on
    // neither.
    in.record_index = 55;
    sim_fill_meter_record(b, 1, in);
    EXPECT_EQ(std::memcmp(a.levels, b.levels, sizeof a.levels), 0);
    EXPECT_EQ(std::memcmp(a.analysis, b.analysis, sizeof a.analysis), 0);
    const uint8_t* r = bytes_of(a);
    // Spot checks from the dB values the pattern names: 255 + 4 dB.
    EXPECT_EQ(r[46], 255 - 40);  // input left -10 dB
    EXPECT_EQ(r[48], 255 - 32);  // its peak -8 dB
    EXPECT_EQ(r[74], 255 - 16);  // FM analog TX1 -4 dB
    EXPECT_EQ(r[59], 255 - 4);   // band 1 -1 dB
    EXPECT_EQ(r[64], 255 - 16);  // its peak -4 dB
    for (int off : VU_LEVELS) {
        EXPECT_GT(r[off + 2], r[off]) << off;
        EXPECT_LE(r[off + 2], SIM_PEAK_MAX) << off;
    }
    for (int band = 0; band < 5; ++band) EXPECT_LT(r[64 + band], r[59 + band]) << band;
    // The deeper of the two FM readings of a third-octave band alternates: the second one every sixth band.
    for (int i = 0; i < 31; ++i) {
        EXPECT_EQ(r[114 + i] < r[83 + i], i % 6 == 0) << i;
        EXPECT_EQ(r[83 + i], sim_static_fm_third(0, i)) << i;
        EXPECT_EQ(r[114 + i], sim_static_fm_third(1, i)) << i;
        EXPECT_EQ(r[152 + i], sim_static_hd_third(i)) << i;
    }
    // Analysis: levels at -10 dB for the spectrum kinds, silence for the scope.
    for (int kind = 0; kind <= 5; ++kind) {
        in.analysis_kind = kind;
        sim_fill_meter_record(b, 1, in);
        const bool bands = kind == 2 || kind == 4;
        for (int i = 0; i < 500; ++i) {
            // The scope kind gives a 1 in the first byte, whose lowest bit marks it as scope
            // samples, and zeros after it. The other kinds repeat one level, except for the four
            // unused bytes handled on the next line.
            uint8_t expected = kind == 1 ? (i == 0 ? 1 : 0) : SIM_STATIC_ANALYSIS_LEVEL;
            if (bands && i >= 496) expected = 0;
            ASSERT_EQ(b.analysis[i], expected) << "kind " << kind << " byte " << i;
        }
    }
}

TEST(SimMeters, TheRampPatternStepsEveryByteOncePerRecordFromTheRequest) {
    const struct {
        // The level is 255 less the index and starts over after 256 records, so index 256 looks
        // like index 0. The level peak is 8 higher, stopped at 254, and the band peak 12 lower,
        // stopped at 0: index 20 gives 235, 243 and 223, and index 250 gives 5, 13 and 0.
        uint32_t index;
        uint8_t level, vu_peak, band_peak;
    } rows[] = {
        {0, 255, 254, 243}, {1, 254, 254, 242}, {20, 235, 243, 223},
        {250, 5, 13, 0},    {255, 0, 8, 0},     {256, 255, 254, 243},
    };
    for (const auto& row : rows) {
        tsSimMeterInput in;
        in.pattern = tcSimMeterPattern::RAMP;
        in.record_index = row.index;
        in.analysis_kind = 0;
        METER_DATAGRAM m;
        sim_fill_meter_record(m, 1, in);
        const uint8_t* r = bytes_of(m);
        for (int off : VU_LEVELS) {
            EXPECT_EQ(r[off], row.level) << row.index << " @" << off;
            EXPECT_EQ(r[off + 2], row.vu_peak) << row.index << " @" << off;
        }
        for (int off : {59, 63, 69, 78, 100, 144, 149, 182, 183})
            EXPECT_EQ(r[off], row.level) << row.index << " @" << off;
        for (int off = 64; off <= 68; ++off) EXPECT_EQ(r[off], row.band_peak) << row.index << " @" << off;
        // The ramp runs with a kind that is not the scope, so the lowest bit of the first analysis
        // byte has to stay clear. A level of 235 is therefore sent as 234 in that byte, while the
        // last byte carries it unchanged.
        EXPECT_EQ(m.analysis[0], row.level & 0xFE) << row.index;
        EXPECT_EQ(m.analysis[499], row.level) << row.index;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Session, frame by frame

class tcCapture : public tcSimOutput {
  public:
    // Keeps copies, because the tests look at the frames long after the session's call has
    // returned.
    void send_frame(const uint8_t* frame, int length) override { frames.emplace_back(frame, frame + length); }
    void send_datagram(const uint8_t* bytes, int length, uint32_t address, uint16_t port) override {
        datagrams.emplace_back(bytes, bytes + length);
        // Just the latest destination is kept, which is enough here as one test sends to a single
        // port. The datagrams themselves are collected in full.
        last_address = address;
        last_port = port;
    }
    void log(const std::string& line) override { lines.push_back(line); }
    // Reduces the captured frames to their message ids, found in bytes 4 and 5, so a whole
    // exchange can be compared with one expected list in order.
    std::vector<uint16_t> ids() const {
        std::vector<uint16_t> v;
        for (const Bytes& f : frames) v.push_back(frame_get_u16(f.data() + 4));
        return v;
    }
    std::vector<Bytes> frames;
    std::vector<Bytes> datagrams;
    std::vector<std::string> lines;
    uint32_t last_address = 0;
    uint16_t last_port = 0;
};

// Holds one device and one session on it, with no network or real clock. A test hands in frames
// and ticks together with the time in milliseconds, then looks at what the capture has collected.
// As time moves only when a test says so, delays can be checked to the millisecond.
class SimSessionTest : public ::testing::Test {
  protected:
    SimSessionTest() : session(device, out, faults, timings(), tsSimLogin(), stats, 0x0100007F) {}
    // Static, because it is called while the members are still being built. The 100 ms and 50 ms
    // set here are the basis of the due times that the tests below expect.
    static tsSimTimings timings() {
        tsSimTimings t;
        t.meter_interval_ms = 100;
        t.flash_step_ms = 50;
        return t;
    }
    void feed(const Bytes& frame, int64_t now = 0) { session.on_frame(frame.data(), int(frame.size()), now); }
    // Logs in at time 0 and drops the frames sent in answer, so a test sees what its own requests
    // cause. Datagrams and log lines are not cleared. The default login settings ask for no
    // password, so the checksum does not matter.
    void login() {
        uint8_t f[FRAME_MAX_LENGTH];
        feed(Bytes(f, f + wire_build_connect(f, 0xFFFFFFFFu)));
        out.frames.clear();
    }
    // Fills the data with the block's number, so a byte of the finished image tells which block it
    // came from. The length says how much of the data counts, and may be less than a full block
    // for the last one.
    Bytes download(uint16_t block, uint16_t blocks, uint16_t length) {
        uint8_t data[DOWNLOAD_BLOCK_SIZE];
        std::memset(data, block, sizeof data);
        uint8_t f[FRAME_MAX_LENGTH];
        return Bytes(f, f + wire_build_download_data(f, block, blocks, length, data));
    }
    // Picks the download replies out of all frames captured since the last clearing, in order.
    // Calling it again later returns the earlier replies too, so a caller has to look at the end
    // of the list for news.
    std::vector<tsWireDownloadAck> replies() {
        std::vector<tsWireDownloadAck> r;
        for (const Bytes& f : out.frames) {
            tsWireDownloadAck a;
            if (frame_get_u16(f.data() + 4) == DOWNLOAD_ACK_MSG &&
                wire_read_download_ack(f.data(), int(f.size()), a))
                r.push_back(a);
        }
        return r;
    }

    tcSimDevice device;
    tcCapture out;
    tcSimFaults faults;
    tsSimStats stats;
    // Has to stay the last member. The session works on the four objects above, and members are
    // built in the order they are declared and destroyed in reverse, so this order makes sure they
    // exist for as long as the session does.
    tcSimSession session;
};

TEST_F(SimSessionTest, LoginSendsTheMirrorInOrderAndNothingIsTakenBefore) {
    uint8_t f[FRAME_MAX_LENGTH];
    VALUE_ITEM item;
    // Starts from an item with the right id and type, so being logged out is the one reason left
    // for the change to be ignored.
    ASSERT_TRUE(value_item_from_globals(device.globals(), 0x2003, item));
    item.int_value = 99;
    feed(Bytes(f, f + wire_build_globals(f, &item, 1)));
    feed(built([](uint8_t* b) { return wire_build_empty(b, VERSION_REQ_MSG); }));
    EXPECT_TRUE(out.frames.empty());
    EXPECT_NE(device.globals().get_int(0x2003), 99u);

    feed(Bytes(f, f + wire_build_connect(f, 0xFFFFFFFFu)));
    // The order of the login report is fixed: the verdict, the device-wide settings, four frames
    // of live values, the live record, twelve frames of preset summaries and the MAC address,
    // twenty frames in all.
    const std::vector<uint16_t> expected = {
        CONNECT_MSG,  GLOBALS_MSG,  SETTINGS_MSG, SETTINGS_MSG, SETTINGS_MSG, SETTINGS_MSG, SETTINGS_INFO_MSG,
        PSET_SUM_MSG, PSET_SUM_MSG, PSET_SUM_MSG, PSET_SUM_MSG, PSET_SUM_MSG, PSET_SUM_MSG, PSET_SUM_MSG,
        PSET_SUM_MSG, PSET_SUM_MSG, PSET_SUM_MSG, PSET_SUM_MSG, PSET_SUM_MSG, MACADDR_MSG};
    EXPECT_EQ(out.ids(), expected);
    uint16_t verdict = 0;
    ASSERT_TRUE(wire_read_connect_reply(out.frames[0].data(), int(out.frames[0].size()), verdict));
    // A verdict of 2 means accepted. A refused login gets 3, as the tests further down show.
    EXPECT_EQ(verdict, 2);
    int entries = 0;
    for (const Bytes& fr : out.frames) {
        std::vector<tsWirePsetSumEntry> e;
        if (frame_get_u16(fr.data() + 4) == PSET_SUM_MSG && wire_read_pset_sums(fr.data(), int(fr.size()), e))
            entries += int(e.size());
        EXPECT_LE(fr.size(), size_t(FRAME_MAX_LENGTH));
    }
    EXPECT_EQ(entries, 80);
}

// Each withholding fault holds back the frames of its kind: for good until released, or for the number of
// milliseconds it was given; the others go as always, and what is held goes in the order it was made.
TEST_F(SimSessionTest, WithheldKindsGoLateOrWhenReleasedAndTheRestGoesAsAlways) {
    // Without a time a fault holds its frames until they are released. With 300 they leave by
    // themselves 300 ms after they were made, here at 1300.
    faults.set(tcSimFault::WITHHOLD_GLOBALS, true);
    faults.set(tcSimFault::WITHHOLD_SUMMARIES, true);
    faults.set(tcSimFault::WITHHOLD_MACADDR, true, 300);
    uint8_t f[FRAME_MAX_LENGTH];
    session.on_frame(f, wire_build_connect(f, 0xFFFFFFFFu), 1000);
    EXPECT_EQ(out.ids(), (std::vector<uint16_t>{CONNECT_MSG, SETTINGS_MSG, SETTINGS_MSG, SETTINGS_MSG,
                                                SETTINGS_MSG, SETTINGS_INFO_MSG}));
    EXPECT_EQ(session.next_due_ms(), 1300);
    out.frames.clear();
    session.on_tick(1299);
    EXPECT_TRUE(out.frames.empty());
    session.on_tick(1300);
    // Late is late, whatever is held for good beside it.
    EXPECT_EQ(out.ids(), std::vector<uint16_t>{MACADDR_MSG});
    // A due time of -1 means that no tick will bring anything. The frames still held for good do
    // not count, so a caller that sleeps until the next due time will not wake for nothing.
    EXPECT_EQ(session.next_due_ms(), -1);

    out.frames.clear();
    session.release_withheld();
    std::vector<uint16_t> expected = {GLOBALS_MSG};
    for (int i = 0; i < 12; ++i) expected.push_back(PSET_SUM_MSG);
    EXPECT_EQ(out.ids(), expected);

    // Meter records are never sent while their fault is on.
    out.frames.clear();
    faults.set(tcSimFault::WITHHOLD_METERS, true);
    session.on_frame(f, wire_build_meters_udp_req(f, 60003, 4), 2000);
    for (int64_t t = 2000; t <= 2500; t += 100) session.on_tick(t);
    EXPECT_TRUE(out.datagrams.empty());
    faults.set(tcSimFault::WITHHOLD_METERS, false);
    // The records missed while the fault was on are not made up for: one tick after it is switched
    // off sends one record, not six.
    session.on_tick(2600);
    EXPECT_EQ(out.datagrams.size(), 1u);
}

// A slowing fault holds back the answer to its kind of request for its time: the login's verdict goes at
// once and the report after it late; a take's values and record, a lock's echo and a pushed summary's echo
// go late. The link keeps its order: what the processor sends after a late answer waits behind it, and
// behind an answer held until released, everything waits.
TEST_F(SimSessionTest, SlowedAnswersGoLateAndWhatFollowsWaitsBehindThem) {
    faults.set(tcSimFault::SLOW_LOGIN_REPORT, true, 400);
    uint8_t f[FRAME_MAX_LENGTH];
    session.on_frame(f, wire_build_connect(f, 0xFFFFFFFFu), 1000);
    EXPECT_EQ(out.ids(), std::vector<uint16_t>{CONNECT_MSG});
    EXPECT_EQ(session.next_due_ms(), 1400);
    out.frames.clear();
    session.on_tick(1400);
    ASSERT_FALSE(out.frames.empty());
    EXPECT_EQ(out.ids().front(), GLOBALS_MSG);
    EXPECT_EQ(out.ids().back(), MACADDR_MSG);
    faults.set(tcSimFault::SLOW_LOGIN_REPORT, false);

    faults.set(tcSimFault::SLOW_TAKE, true, 300);
    faults.set(tcSimFault::SLOW_LOCK, true, 500);
    out.frames.clear();
    // The take at 2000 is due at 2300 and the lock at 2500. The rename and the version request
    // have no delay of their own but came after the lock, so their answers leave with it at 2500.
    session.on_frame(f, wire_build_pset_take(f, 0, 3, 0), 2000);
    session.on_frame(f, wire_build_pset_lock(f, 50, 1), 2000);
    char name[WIRE_NAME_SIZE] = "Named Now";
    session.on_frame(f, wire_build_pset_rename(f, 7, name), 2000);
    session.on_frame(f, wire_build_empty(f, VERSION_REQ_MSG), 2000);
    EXPECT_TRUE(out.ids().empty());
    EXPECT_EQ(session.next_due_ms(), 2300);
    session.on_tick(2300);
    std::vector<uint16_t> ids = out.ids();
    ASSERT_FALSE(ids.empty());
    // The live record closes the answer to a take, so finding it last shows that the whole answer
    // has gone and that nothing of the lock's has slipped out with it.
    EXPECT_EQ(ids.back(), SETTINGS_INFO_MSG);
    EXPECT_EQ(session.next_due_ms(), 2500);
    out.frames.clear();
    session.on_tick(2500);
    EXPECT_EQ(out.ids(), (std::vector<uint16_t>{PSET_LOCK_MSG, PSET_RENAME_MSG, VERSION_MSG}));

    // Held until released: the take's answer and the version reply behind it; the oldest answer goes first.
    faults.set(tcSimFault::SLOW_TAKE, true, 0);
    faults.set(tcSimFault::SLOW_LOCK, false);
    out.frames.clear();
    session.on_frame(f, wire_build_pset_take(f, 0, 4, 0), 3000);
    session.on_frame(f, wire_build_pset_take(f, 0, 5, 0), 3000);
    session.on_frame(f, wire_build_empty(f, VERSION_REQ_MSG), 3000);
    // A tick far in the future shows that a fault without a time is not simply a very long delay.
    session.on_tick(60000);
    EXPECT_TRUE(out.ids().empty());
    EXPECT_EQ(session.next_due_ms(), -1);
    session.release_first_withheld();
    ids = out.ids();
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.back(), SETTINGS_INFO_MSG) << "the second answer, and the reply behind it, still wait";
    out.frames.clear();
    session.release_withheld();
    ids = out.ids();
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.back(), VERSION_MSG);
}

// A change on the front panel just before a take is reported ahead of the take's answer, in a frame of its
// own, and the take with Follow I/O off keeps it; a time setting taken in at once is applied only after its
// time, while what follows it is answered at once.
TEST_F(SimSessionTest, APanelChangeBeforeATakeAndATimeSettingAppliedLate) {
    login();
    faults.set(tcSimFault::PANEL_BEFORE_TAKE, true);
    const uint32_t gain = device.live_settings(0)->get_raw(0x1001);
    uint8_t f[FRAME_MAX_LENGTH];
    // Mode 2 is needed here: the gain follows the inputs and outputs, so the take keeps it and the
    // panel's step can still be seen afterwards. With mode 0 the preset's gain would replace it.
    session.on_frame(f, wire_build_pset_take(f, 2, 3, 0), 1000);
    ASSERT_GE(out.frames.size(), 3u);
    tsWireSettings first;
    ASSERT_TRUE(wire_read_settings(out.frames[0].data(), int(out.frames[0].size()), first));
    ASSERT_EQ(first.items.size(), 1u) << "the report stands alone, before the answer";
    EXPECT_EQ(first.items[0].id, 0x1001);
    EXPECT_EQ(device.live_settings(0)->get_raw(0x1001), gain + 1);
    EXPECT_EQ(out.ids().back(), SETTINGS_INFO_MSG);
    faults.set(tcSimFault::PANEL_BEFORE_TAKE, false);

    faults.set(tcSimFault::LATE_TIME_APPLY, true, 800);
    // Puts the clock in mode 1 first, so the manual setting causes a change that can be seen, and
    // the moment it takes effect can be told from the mode alone.
    device.hold_clock_setting(1, nullptr, 3600);
    tsWireTime manual;
    manual.year = 2026;
    manual.month = 3;
    manual.day = 1;
    manual.hour = 12;
    manual.clock_mode = 0;
    out.frames.clear();
    session.on_frame(f, wire_build_time_set(f, manual), 2000);
    session.on_frame(f, wire_build_empty(f, VERSION_REQ_MSG), 2000);
    EXPECT_EQ(out.ids(), std::vector<uint16_t>{VERSION_MSG}) << "what follows is answered at once";
    EXPECT_EQ(session.next_due_ms(), 2800);
    session.on_tick(2799);
    EXPECT_EQ(device.clock_at(2799).clock_mode, 1);
    session.on_tick(2800);
    const tsSimClock c = device.clock_at(2800);
    // The hour is still 12 right after the setting is applied, so the switch to manual mode
    // brought the new time of day with it.
    EXPECT_EQ(c.clock_mode, 0);
    EXPECT_EQ(c.hour, 12);
}

// A late take is taken in at once and done after its time: what the program sends meanwhile is answered, or
// applied, at once (the version request that follows every take is answered first), and the take's answer,
// with the front panel's step ahead of it, is made only when the take is done. Two late takes are done in the
// order they came, each its time after it came.
TEST_F(SimSessionTest, ALateTakeIsDoneAfterItsTimeWhileWhatFollowsIsAnsweredAtOnce) {
    login();
    faults.set(tcSimFault::LATE_TAKE, true, 500);
    faults.set(tcSimFault::PANEL_BEFORE_TAKE, true);
    // Two ids of opposite kinds are needed. The first is kept by a take in mode 2 and shows the
    // panel's step, the second is replaced by it and shows that the take was really done.
    const uint16_t gain_id = 0x1001, changed_id = 0x130E;
    ASSERT_TRUE(param_follow_io(gain_id));
    ASSERT_FALSE(param_follow_io(changed_id));
    for (int preset : {3, 5, 8}) ASSERT_TRUE(device.preset_used(preset)) << preset;
    tcSettings* live = device.live_settings(0);
    const PSET_SUM before = device.live_record(0);
    const uint32_t gain = live->get_raw(gain_id);
    const uint32_t preset_value = device.preset_settings(3)->get_raw(changed_id);
    // A copy of the live values with one of them moved to an end of its range that is not preset
    // 3's value. Because it differs from the preset, the test can tell whether the take, coming
    // later, has replaced it.
    SETTINGS sent;
    sent.init();
    sent.assign(*live);
    sent.set_raw(changed_id,
                 preset_value == live->get_raw_min(changed_id) ? live->get_raw_max(changed_id)
                                                               : live->get_raw_min(changed_id),
                 NOTIFY_NONE);
    VALUE_ITEM item;
    ASSERT_TRUE(value_item_from_settings(sent, changed_id, item));
    uint8_t f[FRAME_MAX_LENGTH];
    // With Follow I/O off (mode 2) the take keeps the live gain, so the panel's step stays to be seen.
    session.on_frame(f, wire_build_pset_take(f, 2, 3, 0), 1000);
    session.on_frame(f, wire_build_empty(f, VERSION_REQ_MSG), 1000);
    session.on_frame(f, wire_build_settings(f, 0, &item, 1), 1100);
    EXPECT_EQ(out.ids(), std::vector<uint16_t>{VERSION_MSG});
    EXPECT_EQ(live->get_raw(changed_id), sent.get_raw(changed_id)) << "the value sent meanwhile is applied";
    // The live record must still be the old one at this point. If it already named the new preset,
    // the program would be told of a take that has not yet happened.
    EXPECT_TRUE(device.live_record(0).equals(before));
    EXPECT_EQ(live->get_raw(gain_id), gain) << "the panel's step comes with the take";
    EXPECT_EQ(session.next_due_ms(), 1500);
    out.frames.clear();
    session.on_tick(1499);
    EXPECT_TRUE(out.frames.empty());
    session.on_tick(1500);
    // Five frames of values: the panel's step alone comes first, then the four of the take's
    // answer, closed by the live record.
    ASSERT_EQ(out.ids(), (std::vector<uint16_t>{SETTINGS_MSG, SETTINGS_MSG, SETTINGS_MSG, SETTINGS_MSG,
                                                SETTINGS_MSG, SETTINGS_INFO_MSG}));
    tsWireSettings panel;
    ASSERT_TRUE(wire_read_settings(out.frames[0].data(), int(out.frames[0].size()), panel));
    ASSERT_EQ(panel.items.size(), 1u);
    EXPECT_EQ(panel.items[0].id, gain_id);
    EXPECT_EQ(live->get_raw(gain_id), gain + 1);
    EXPECT_EQ(live->get_raw(changed_id), preset_value) << "the take replaces what was sent before it";
    EXPECT_EQ(device.live_record(0).name_text(), device.preset_record(3).name_text());
    EXPECT_EQ(session.next_due_ms(), -1);
    faults.set(tcSimFault::PANEL_BEFORE_TAKE, false);

    out.frames.clear();
    // The first take came at 2000 and is due at 2500, the second at 2200 and due at 2700. Their
    // delays run side by side, so the second one does not wait another 500 ms after the first is
    // done.
    session.on_frame(f, wire_build_pset_take(f, 0, 5, 0), 2000);
    session.on_frame(f, wire_build_pset_take(f, 0, 8, 0), 2200);
    session.on_frame(f, wire_build_empty(f, VERSION_REQ_MSG), 2200);
    EXPECT_EQ(out.ids(), std::vector<uint16_t>{VERSION_MSG});
    EXPECT_EQ(session.next_due_ms(), 2500);
    out.frames.clear();
    session.on_tick(2500);
    ASSERT_FALSE(out.frames.empty());
    EXPECT_EQ(out.ids().back(), SETTINGS_INFO_MSG);
    EXPECT_EQ(device.live_record(0).name_text(), device.preset_record(5).name_text());
    EXPECT_EQ(session.next_due_ms(), 2700);
    out.frames.clear();
    session.on_tick(2699);
    EXPECT_TRUE(out.frames.empty());
    session.on_tick(2700);
    ASSERT_FALSE(out.frames.empty());
    EXPECT_EQ(out.ids().back(), SETTINGS_INFO_MSG);
    EXPECT_EQ(device.live_record(0).name_text(), device.preset_record(8).name_text());
}

// A late take without a time waits for the owner: the oldest one goes when one is released, all when all
// are, and a take that comes while others wait waits behind them even once the fault is off. Beside a reply
// held back for good, whichever came first goes first.
TEST_F(SimSessionTest, LateTakesWithoutATimeWaitForTheOwnerAndGoInTheOrderTheyCame) {
    login();
    faults.set(tcSimFault::LATE_TAKE, true);
    const PSET_SUM before = device.live_record(0);
    uint8_t f[FRAME_MAX_LENGTH];
    session.on_frame(f, wire_build_pset_take(f, 0, 5, 0), 1000);
    session.on_frame(f, wire_build_pset_take(f, 0, 8, 0), 1000);
    faults.set(tcSimFault::LATE_TAKE, false);
    // The fault is off by now, yet this take must still queue behind the two waiting ones. Done at
    // once, it would later be overwritten by takes that were sent before it.
    session.on_frame(f, wire_build_pset_take(f, 0, 3, 0), 1000);
    session.on_frame(f, wire_build_empty(f, VERSION_REQ_MSG), 1000);
    session.on_tick(60000);
    EXPECT_EQ(out.ids(), std::vector<uint16_t>{VERSION_MSG});
    EXPECT_TRUE(device.live_record(0).equals(before));
    EXPECT_EQ(session.next_due_ms(), -1);

    out.frames.clear();
    session.release_first_withheld();
    ASSERT_FALSE(out.frames.empty());
    EXPECT_EQ(out.ids().back(), SETTINGS_INFO_MSG);
    EXPECT_EQ(device.live_record(0).name_text(), device.preset_record(5).name_text());
    out.frames.clear();
    session.release_withheld();
    const std::vector<uint16_t> ids = out.ids();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), SETTINGS_INFO_MSG), 2) << "the second take, then the third";
    // The last take sent decides the final state, so preset 3 in the live slot shows that the
    // order was kept to the end.
    EXPECT_EQ(device.live_record(0).name_text(), device.preset_record(3).name_text());
    EXPECT_EQ(session.next_due_ms(), -1);

    faults.set(tcSimFault::LATE_TAKE, true);
    faults.set(tcSimFault::WITHHOLD_VERSION, true);
    for (const bool take_first : {true, false}) {
        SCOPED_TRACE(take_first ? "take first" : "version request first");
        // The live slot holds preset 3 before the first round and preset 5 before the second, so
        // each round takes a preset that is not already there and the name check at its end means
        // something.
        const int preset = take_first ? 5 : 8;
        out.frames.clear();
        if (take_first) session.on_frame(f, wire_build_pset_take(f, 0, uint16_t(preset), 0), 2000);
        session.on_frame(f, wire_build_empty(f, VERSION_REQ_MSG), 2000);
        if (!take_first) session.on_frame(f, wire_build_pset_take(f, 0, uint16_t(preset), 0), 2000);
        EXPECT_TRUE(out.frames.empty());
        // Waiting takes and held replies are separate things to the session, but one release lets
        // go of whichever came first. Both orders are tried, as a rule like "takes first" would
        // pass in one of them.
        session.release_first_withheld();
        ASSERT_FALSE(out.frames.empty());
        EXPECT_EQ(out.ids().back(), take_first ? SETTINGS_INFO_MSG : VERSION_MSG);
        out.frames.clear();
        session.release_first_withheld();
        ASSERT_FALSE(out.frames.empty());
        EXPECT_EQ(out.ids().back(), take_first ? VERSION_MSG : SETTINGS_INFO_MSG);
        EXPECT_EQ(device.live_record(0).name_text(), device.preset_record(preset).name_text());
    }
}

TEST_F(SimSessionTest, ADoubledVersionReplyComesTwiceAlike) {
    login();
    faults.set(tcSimFault::DOUBLE_VERSION, true);
    uint8_t f[FRAME_MAX_LENGTH];
    session.on_frame(f, wire_build_empty(f, VERSION_REQ_MSG), 1000);
    ASSERT_EQ(out.ids(), (std::vector<uint16_t>{VERSION_MSG, VERSION_MSG}));
    // Compares the whole frames, so the second reply has to be a true repeat and not a newly made
    // answer that merely has the same id.
    EXPECT_EQ(out.frames[0], out.frames[1]);
    faults.set(tcSimFault::DOUBLE_VERSION, false);
    out.frames.clear();
    session.on_frame(f, wire_build_empty(f, VERSION_REQ_MSG), 1000);
    EXPECT_EQ(out.ids(), std::vector<uint16_t>{VERSION_MSG});
}

// A login's report that pauses after the preset list and the MAC address: the device-wide settings, the live
// values and the live record come later, as they stood at the login, though a change the program sends
// meanwhile is applied at once; an answer made meanwhile waits behind them, the meter datagrams do not.
TEST_F(SimSessionTest, APausedLoginReportTellsThePresetListAtOnceAndTheRestAsItStoodLater) {
    faults.set(tcSimFault::PAUSED_LOGIN_REPORT, true, 600);
    const uint16_t changed_id = 0x2003;
    const uint32_t at_login = device.globals().get_int(changed_id);
    uint8_t f[FRAME_MAX_LENGTH];
    session.on_frame(f, wire_build_connect(f, 0xFFFFFFFFu), 1000);
    // The order differs from a normal login: the summaries and the MAC address follow the verdict
    // directly, and the frames that usually stand before them come after the pause.
    std::vector<uint16_t> expected = {CONNECT_MSG};
    for (int i = 0; i < 12; ++i) expected.push_back(PSET_SUM_MSG);
    expected.push_back(MACADDR_MSG);
    EXPECT_EQ(out.ids(), expected);
    EXPECT_EQ(session.next_due_ms(), 1600);

    VALUE_ITEM item;
    ASSERT_TRUE(value_item_from_globals(device.globals(), changed_id, item));
    item.int_value = at_login + 1;
    out.frames.clear();
    session.on_frame(f, wire_build_globals(f, &item, 1), 1100);
    session.on_frame(f, wire_build_empty(f, VERSION_REQ_MSG), 1100);
    session.on_frame(f, wire_build_meters_udp_req(f, 60003, 4), 1100);
    // The device already holds the new value while the report still to come will tell the old one.
    // A program must therefore not let the late report overwrite what it has sent in the meantime.
    EXPECT_EQ(device.globals().get_int(changed_id), at_login + 1);
    EXPECT_TRUE(out.frames.empty());
    EXPECT_EQ(out.datagrams.size(), 1u);
    session.on_tick(1599);
    EXPECT_TRUE(out.frames.empty());
    session.on_tick(1600);
    // The version reply was made at 1100 but waits behind the rest of the report, so the frames on
    // the link keep their order. The datagram has a path of its own and was sent at once.
    EXPECT_EQ(out.ids(), (std::vector<uint16_t>{GLOBALS_MSG, SETTINGS_MSG, SETTINGS_MSG, SETTINGS_MSG,
                                                SETTINGS_MSG, SETTINGS_INFO_MSG, VERSION_MSG}));
    tsWireGlobals told;
    ASSERT_TRUE(wire_read_globals(out.frames[0].data(), int(out.frames[0].size()), told));
    // Searches by id, since the place of a value within the frame is no part of what is promised
    // here.
    const auto it = std::find_if(told.items.begin(), told.items.end(),
                                 [&](const VALUE_ITEM& i) { return i.id == changed_id; });
    ASSERT_NE(it, told.items.end());
    EXPECT_EQ(uint32_t(it->int_value), at_login) << "the report tells the state at the login";
}

// A frame lost on its way: the first one of the chosen id after a login, once the fault is on, is not taken,
// nor is anything after it, and the link is to close the chosen time after it came. The fault strikes once
// per switch-on: the next connection is served as always, until it is switched on again.
TEST_F(SimSessionTest, AFrameLostOnItsWayTakesWhatFollowsWithItAndTheLinkClosesLater) {
    faults.set(tcSimFault::DROP_AFTER, true, EVENTS_REQ_MSG, 300);
    uint8_t f[FRAME_MAX_LENGTH];
    // Before the login the request is ignored, not lost.
    session.on_frame(f, wire_build_empty(f, EVENTS_REQ_MSG), 0);
    login();
    char name[WIRE_NAME_SIZE] = "Named Before";
    // The first rename comes before the frame that is lost and must work as usual. The second one
    // comes after it and must leave no trace, neither an answer nor a new name.
    session.on_frame(f, wire_build_pset_rename(f, 7, name), 1000);
    session.on_frame(f, wire_build_empty(f, EVENTS_REQ_MSG), 1000);
    char lost_name[WIRE_NAME_SIZE] = "Never Named";
    session.on_frame(f, wire_build_pset_rename(f, 8, lost_name), 1100);
    session.on_frame(f, wire_build_empty(f, VERSION_REQ_MSG), 1100);
    EXPECT_EQ(out.ids(), std::vector<uint16_t>{PSET_RENAME_MSG});
    EXPECT_EQ(device.preset_record(7).name_text(), tcString("Named Before"));
    EXPECT_NE(device.preset_record(8).name_text(), tcString("Never Named"));
    EXPECT_EQ(stats.received_by_id[EVENTS_REQ_MSG], 1) << "only the one before the login";
    // The lost frame came at 1000 and the link closes 300 ms later. The frames that arrived at
    // 1100 do not push that time back.
    EXPECT_EQ(session.next_due_ms(), 1300);
    EXPECT_FALSE(session.should_close(1299));
    EXPECT_TRUE(session.should_close(1300));

    // Logs in on the given session, asks for the events and tells whether an answer came. The
    // frames of the login are cleared first, so the search sees the answer to this request alone.
    const auto events_answered = [&](tcSimSession& next, tcCapture& next_out, int64_t now) {
        next.on_frame(f, wire_build_connect(f, 0xFFFFFFFFu), now);
        next_out.frames.clear();
        next.on_frame(f, wire_build_empty(f, EVENTS_REQ_MSG), now);
        const std::vector<uint16_t> ids = next_out.ids();
        return std::find(ids.begin(), ids.end(), EVENTS_MSG) != ids.end();
    };
    tcCapture second_out;
    // A new session on the same device and the same faults stands for the next connection. The
    // fault has to remember in that shared list, not in the session, that it has struck.
    tcSimSession second(device, second_out, faults, timings(), tsSimLogin(), stats, 0x0100007F);
    EXPECT_TRUE(events_answered(second, second_out, 2000)) << "struck once already";
    EXPECT_FALSE(second.should_close(99000));
    EXPECT_EQ(second.next_due_ms(), -1);

    // Setting the fault again arms it again, even though it was never switched off in between.
    // With a time of 0 the link is to close in the same millisecond the frame was lost.
    faults.set(tcSimFault::DROP_AFTER, true, EVENTS_REQ_MSG, 0);
    tcCapture third_out;
    tcSimSession third(device, third_out, faults, timings(), tsSimLogin(), stats, 0x0100007F);
    EXPECT_FALSE(events_answered(third, third_out, 3000)) << "switched on again, it strikes again";
    EXPECT_TRUE(third.should_close(3000));
}

// A slow login: the verdict, accepted or refused, goes late, and the state told after an acceptance goes
// with it, behind it; nothing of it leaves before its time.
TEST_F(SimSessionTest, ASlowLoginSendsItsVerdictAndTheStateAfterItLate) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "accepted");
        tcCapture late_out;
        // Each round needs a new session and a new capture, because a session that has logged in
        // already would not show what a first login does.
        tcSimSession late(device, late_out, faults, timings(), tsSimLogin(), stats, 0x0100007F);
        faults.set(tcSimFault::SLOW_LOGIN, true, 700);
        faults.set(tcSimFault::REJECT_LOGIN, refused);
        uint8_t f[FRAME_MAX_LENGTH];
        late.on_frame(f, wire_build_connect(f, 0xFFFFFFFFu), 1000);
        EXPECT_TRUE(late_out.frames.empty());
        EXPECT_EQ(late.next_due_ms(), 1700);
        late.on_tick(1699);
        EXPECT_TRUE(late_out.frames.empty());
        late.on_tick(1700);
        ASSERT_FALSE(late_out.frames.empty());
        uint16_t verdict = 0;
        ASSERT_TRUE(
            wire_read_connect_reply(late_out.frames[0].data(), int(late_out.frames[0].size()), verdict));
        EXPECT_EQ(verdict, refused ? 3 : 2);
        if (refused) {
            // After a refusal nothing may follow the verdict, or the state of the device would
            // reach somebody who was not let in.
            EXPECT_EQ(late_out.frames.size(), 1u);
        } else {
            EXPECT_EQ(late_out.ids()[1], GLOBALS_MSG);
            EXPECT_EQ(late_out.ids().back(), MACADDR_MSG);
        }
        EXPECT_EQ(late.next_due_ms(), -1);
    }
}

TEST_F(SimSessionTest, MetersOnTheLinkWaitForTheAcknowledgement) {
    login();
    uint8_t f[FRAME_MAX_LENGTH];
    session.on_frame(f, wire_build_meters_tcp_req(f, 9), 1000);
    ASSERT_EQ(out.ids(), std::vector<uint16_t>{METERS_MSG});
    const uint8_t* rec = wire_meters_datagram(out.frames[0].data(), int(out.frames[0].size()));
    ASSERT_NE(rec, nullptr);
    // Byte 17 of a record carries the sequence number from the request, which lets the program
    // tell the records of its latest request from older ones.
    EXPECT_EQ(rec[17], 9);
    // Long past the interval, still no second record without an acknowledgement.
    session.on_tick(5000);
    EXPECT_EQ(out.frames.size(), 1u);
    EXPECT_EQ(session.next_due_ms(), -1);
    // The acknowledgement allows one more record. As the interval ran out long ago, it goes
    // without further waiting.
    session.on_frame(f, wire_build_empty(f, METERS_ACK_MSG), 5001);
    session.on_tick(5001);
    EXPECT_EQ(out.frames.size(), 2u);
    EXPECT_TRUE(out.datagrams.empty());
}

TEST_F(SimSessionTest, MetersOverUdpGoToTheRequestingPortAtTheirPace) {
    login();
    uint8_t f[FRAME_MAX_LENGTH];
    session.on_frame(f, wire_build_meters_udp_req(f, 60003, 4), 1000);
    // Ticks come every 10 ms, ten times as often as records are due, so a session that sent on
    // each tick instead of by its interval would give far more than eleven.
    for (int64_t t = 1000; t <= 2000; t += 10) session.on_tick(t);
    EXPECT_EQ(out.datagrams.size(), 11u);  // at 1000, 1100, ... 2000
    EXPECT_EQ(out.last_port, 60003);
    EXPECT_EQ(out.last_address, 0x0100007Fu);
    EXPECT_EQ(out.datagrams[0].size(), size_t(METER_DATAGRAM_SIZE));
    EXPECT_EQ(out.datagrams[0][17], 4);

    faults.set(tcSimFault::OVERSIZE_DATAGRAMS, true);
    faults.set(tcSimFault::STALE_METER_SEQUENCE, true);
    faults.set(tcSimFault::STALE_METER_VERSION, true);
    session.on_tick(2100);
    EXPECT_GT(out.datagrams.back().size(), size_t(METER_DATAGRAM_SIZE));
    // The faults show in the header bytes: version 1 in place of 2, and sequence 3 where 4 was
    // asked for.
    EXPECT_EQ(out.datagrams.back()[16], 1);
    EXPECT_EQ(out.datagrams.back()[17], 3);
}

TEST_F(SimSessionTest, TheRampStartsAgainAtEachMeterRequest) {
    // The fixture's session uses the default pattern, so this test builds its own. The ramp
    // changes by one for each record, which makes the record's index readable from a single byte.
    tsSimTimings t = timings();
    t.meter_pattern = tcSimMeterPattern::RAMP;
    tcCapture ramp_out;
    tcSimSession ramp(device, ramp_out, faults, t, tsSimLogin(), stats, 0x0100007F);
    uint8_t f[FRAME_MAX_LENGTH];
    ramp.on_frame(f, wire_build_connect(f, 0xFFFFFFFFu), 0);
    ramp.on_frame(f, wire_build_meters_udp_req(f, 60003, 4), 1000);
    for (int64_t now = 1000; now <= 1300; now += 100) ramp.on_tick(now);
    ASSERT_EQ(ramp_out.datagrams.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(ramp_out.datagrams[i][46], 255 - i) << i;
    // The new request comes between two records. It is answered at once, with its own sequence
    // number and the ramp back at 255 instead of going on at 251.
    ramp.on_frame(f, wire_build_meters_udp_req(f, 60003, 5), 1350);
    EXPECT_EQ(ramp_out.datagrams.back()[17], 5);
    EXPECT_EQ(ramp_out.datagrams.back()[46], 255);
}

// A long way to the processor for the meters: each request starts its records its time after it came, in
// the order they came, and a second request with the same sequence goes on with the first one's stream.
TEST_F(SimSessionTest, SlowMetersStartEachRequestsRecordsItsTimeAfterItCame) {
    login();
    faults.set(tcSimFault::SLOW_METERS, true, 500);
    uint8_t f[FRAME_MAX_LENGTH];
    session.on_frame(f, wire_build_meters_udp_req(f, 60003, 4), 1000);
    EXPECT_EQ(session.next_due_ms(), 1500);
    for (int64_t t = 1000; t < 1500; t += 10) session.on_tick(t);
    EXPECT_TRUE(out.datagrams.empty());
    // Due at 1800, its own 500 ms after it came. The first request was still waiting at that time
    // and must be neither replaced nor put off by it.
    session.on_frame(f, wire_build_meters_udp_req(f, 60003, 4), 1300);
    session.on_tick(1500);
    ASSERT_EQ(out.datagrams.size(), 1u);
    EXPECT_EQ(out.datagrams[0][17], 4);
    for (int64_t t = 1500; t < 1800; t += 10) session.on_tick(t);
    EXPECT_EQ(out.datagrams.size(), 3u) << "the second request changes nothing before its time";
    for (int64_t t = 1800; t <= 2000; t += 10) session.on_tick(t);
    EXPECT_EQ(out.datagrams.back()[17], 4);
    EXPECT_EQ(out.datagrams.size(), 6u) << "at 1500, 1600, 1700, then anew at 1800, 1900, 2000";
}

TEST_F(SimSessionTest, FirmwareBlocksAreAcknowledgedThenFlashedStepByStep) {
    login();
    // A full block of 1024 bytes and a last one of 100 make an image of 1124 bytes.
    feed(download(1, 2, 1024), 0);
    feed(download(2, 2, 100), 0);
    std::vector<tsWireDownloadAck> r = replies();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].kind, 0);
    EXPECT_EQ(r[1].block, 2);
    // Nothing more until the flash steps fall due.
    EXPECT_EQ(session.next_due_ms(), 50);
    // Runs far beyond the first step at 50 ms, so the flashing can finish whatever the number of
    // its steps.
    for (int64_t t = 0; t <= 1000; t += 10) session.on_tick(t);
    r = replies();
    // Two of the replies are the acknowledgements of the blocks, of kind 0, so more than three
    // means that at least two steps of kind 1 were reported. The last one must name the last
    // block.
    ASSERT_GT(r.size(), 3u);
    EXPECT_EQ(r.back().kind, 1);
    EXPECT_EQ(r.back().block, 2);
    EXPECT_EQ(r.back().blocks, 2);
    EXPECT_EQ(device.firmware_image().size(), 1124u);
    // The first byte after block 1. Its value of 2 shows that the second block was put directly
    // behind the first.
    EXPECT_EQ(device.firmware_image()[1024], 2);
    EXPECT_EQ(device.firmware_writes(), 1);
}

TEST_F(SimSessionTest, FirmwareBlocksOutOfOrderEndTheDownloadWithAnError) {
    login();
    const struct {
        // The four ways to be out of order: starting with a block other than the first, leaving
        // one out, changing the total on the way, and a total of 0, in which even block 1 has no
        // place.
        std::vector<std::pair<uint16_t, uint16_t>> blocks;  // block, blocks
        const char* text_part;
    } cases[] = {
        {{{2, 3}}, "Unexpected block 2 of 3"},
        {{{1, 3}, {3, 3}}, "Unexpected block 3 of 3"},
        {{{1, 3}, {2, 4}}, "Unexpected block 2 of 4"},
        {{{1, 0}}, "Unexpected block 1 of 0"},
    };
    for (const auto& c : cases) {
        out.frames.clear();
        // The cases share one session. Each failed download has to be given up completely, since
        // the next case starts again with a block 1 that must be accepted for the expected text to
        // come out.
        for (const auto& b : c.blocks) feed(download(b.first, b.second, 10));
        const std::vector<tsWireDownloadAck> r = replies();
        ASSERT_FALSE(r.empty());
        EXPECT_EQ(r.back().kind, 3) << c.text_part;
        EXPECT_EQ(r.back().text, c.text_part);
    }
    EXPECT_EQ(device.firmware_writes(), 0);
}

TEST_F(SimSessionTest, EventUploadOutOfOrderLeavesTheScheduleAlone) {
    login();
    const std::vector<tsSimEvent> before = device.events();
    uint8_t records[2 * EVENT_RECORD_SIZE] = {0};
    uint8_t f[FRAME_MAX_LENGTH];
    feed(Bytes(f, f + wire_build_events(f, 1, 3, records, 2)));
    feed(Bytes(f, f + wire_build_events(f, 3, 3, records, 2)));  // page 2 missing
    EXPECT_EQ(device.events(), before);
    // Page 2 comes after the gap was noticed, so the upload has already been given up. It must not
    // be picked up again, even though all three pages have now arrived.
    feed(Bytes(f, f + wire_build_events(f, 2, 3, records, 2)));
    EXPECT_EQ(device.events(), before);
    // A new upload in the right order replaces the schedule once its last page is in. Two records
    // and then one make the three that are expected.
    feed(Bytes(f, f + wire_build_events(f, 1, 2, records, 2)));
    feed(Bytes(f, f + wire_build_events(f, 2, 2, records, 1)));
    EXPECT_EQ(device.events().size(), 3u);
}

TEST_F(SimSessionTest, DropLinkFaultFallsDueAfterItsTimeFromTheLogin) {
    faults.set(tcSimFault::DROP_LINK, true, 250);
    EXPECT_FALSE(session.should_close(10000));  // not before a login
    uint8_t f[FRAME_MAX_LENGTH];
    // The time counts from the login, not from when the fault was switched on: 1000 + 250 = 1250.
    session.on_frame(f, wire_build_connect(f, 0), 1000);
    EXPECT_EQ(session.next_due_ms(), 1250);
    EXPECT_FALSE(session.should_close(1249));
    EXPECT_TRUE(session.should_close(1250));
}

TEST(SimSessionLogin, PasswordChecksumIsTheProcessorsAndMayBeChanged) {
    tcSimDevice device;
    // The device keeps the checksum of the password and not the password itself, and the program
    // sends a checksum when it connects. The login compares the two numbers.
    device.globals().set_int(0x2008, 0x5CA2E8E5, NOTIFY_NONE);  // CRC-32 of "secret", from Python's zlib
    tcCapture out;
    tcSimFaults faults;
    tsSimStats stats;
    tsSimLogin login;
    login.require_password = true;
    tcSimSession session(device, out, faults, tsSimTimings(), login, stats, 0);
    uint8_t f[FRAME_MAX_LENGTH];
    // Sends another connect request on the same session and returns its verdict. Each request is
    // judged afresh against the current setting, whatever the previous verdict was.
    auto verdict = [&](uint32_t checksum) {
        out.frames.clear();
        session.on_frame(f, wire_build_connect(f, checksum), 0);
        uint16_t v = 0;
        // The at() call makes a missing reply a reported exception instead of a read from an empty
        // vector.
        EXPECT_TRUE(wire_read_connect_reply(out.frames.at(0).data(), int(out.frames[0].size()), v));
        return v;
    };
    EXPECT_EQ(verdict(0), 3);
    EXPECT_EQ(verdict(0x5CA2E8E5), 2);
    // The program changes the login password through the device-wide setting.
    VALUE_ITEM item;
    ASSERT_TRUE(value_item_from_globals(device.globals(), 0x2008, item));
    item.int_value = 0x11111111;
    // This works because the last verdict was an acceptance, as settings sent without a login are
    // ignored. The new checksum counts from the next connect request on.
    session.on_frame(f, wire_build_globals(f, &item, 1), 0);
    EXPECT_EQ(verdict(0x5CA2E8E5), 3);
    EXPECT_EQ(verdict(0x11111111), 2);
    // The two refusals are the one with checksum 0 and the one with the old checksum after the
    // change.
    EXPECT_EQ(stats.logins_rejected, 2);
}

}  // namespace
