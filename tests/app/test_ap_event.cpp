// The schedule event's bit codec and the texts the scheduler shows for events and for the processor's clock.
#include <gtest/gtest.h>

#include <array>

#include "app/ap_event.h"
#include "app/device_clock.h"
#include "app/event_long_dlg.h"
#include "app/event_texts.h"
#include "tests/app/event_fixtures.h"
#include "tests/support/qt_printers.h"

using namespace event_test;

namespace {

// Checks how a schedule event packs into its eight-byte record and how events and the processor
// clock become text. A fields struct goes through apply_to into the event's 32-bit word and
// bytes_of writes the record; from_sim and from_bytes bring a record back for the fields' from.
// expect_codec runs that circle for weekly and long-term fields alike. The text tests are tables
// of input and expected string, out-of-range values included.
std::array<uint8_t, 8> bytes_of(const tsAPEvent& e) {
    std::array<uint8_t, 8> b{};
    e.to_bytes(b.data());
    return b;
}

// The fields encode to the bytes the processor's own encoder makes, and those bytes decode to fields that
// encode to them again.
template <typename tFields>
void expect_codec(const tFields& fields, int kind, uint16_t preset, const tsSimEvent& expected) {
    tsAPEvent e;
    e.set_kind(kind);
    fields.apply_to(e);
    e.preset = preset;
    EXPECT_EQ(bytes_of(e), expected);
    const tsAPEvent back = from_sim(expected);
    EXPECT_EQ(back.kind(), kind);
    EXPECT_EQ(back.preset, preset);
    // Encoding into a blank event leaves the decoded fields, the kind and the preset as the sole
    // source of the bytes, so a field lost by from() shows up here.
    tsAPEvent again;
    again.set_kind(kind);
    tFields::from(back).apply_to(again);
    again.preset = back.preset;
    EXPECT_EQ(bytes_of(again), expected);
}

TEST(ApEventCodec, FieldsEncodeAsTheProcessorsOwnEncoderDoesAndDecodeBack) {
    const struct {
        tsAPWeekEvent f;
        uint16_t preset;
    } weekly[] = {
        {{0x3E, 6, 0, 0}, 30}, {{0x7F, 23, 59, 59}, 79}, {{0x01, 0, 0, 0}, 0}, {{0x40, 12, 30, 15}, 5}};
    for (const auto& c : weekly) {
        SCOPED_TRACE(c.f.hour);
        expect_codec(c.f, AP_EVENT_WEEKLY, c.preset,
                     sim_week_event(c.f.days, c.f.hour, c.f.minute, c.f.second, c.preset));
    }
    const struct {
        tsAPLongEvent f;
        uint16_t preset;
    } long_term_cases[] = {
        {{3, 3, 14, 5, 9}, 37}, {{12, 31, 23, 59, 59}, 79}, {{2, 29, 0, 0, 0}, 0}, {{1, 1, 6, 0, 0}, 1}};
    for (const auto& c : long_term_cases) {
        SCOPED_TRACE(c.f.month);
        expect_codec(c.f, AP_EVENT_LONG_TERM, c.preset,
                     sim_long_event(c.f.month, c.f.day, c.f.hour, c.f.minute, c.f.second, c.preset));
    }
}

TEST(ApEventCodec, RecordIsLittleEndianAndReservedBitsAreCarried) {
    // Bytes 0 to 3 are the word, lowest first (01 3E 03 00 gives 0x00033E01), bytes 4 and 5 the
    // preset (1E 00 is 30), bytes 6 and 7 the reserved half (CD AB is 0xABCD).
    const uint8_t wire[8] = {0x01, 0x3E, 0x03, 0x00, 0x1E, 0x00, 0xCD, 0xAB};
    const tsAPEvent e = tsAPEvent::from_bytes(wire);
    EXPECT_EQ(e.word, 0x00033E01u);
    EXPECT_EQ(e.preset, 30);
    EXPECT_EQ(e.reserved, 0xABCD);
    EXPECT_EQ(bytes_of(e), (std::array<uint8_t, 8>{0x01, 0x3E, 0x03, 0x00, 0x1E, 0x00, 0xCD, 0xAB}));

    // Zero fields written over a word of ones leave exactly the bits no field owns: kind and reserved.
    tsAPEvent ones;
    ones.word = 0xFFFFFFFFu;
    // Weekly fields own bits 8 to 31, so the low byte survives; long-term fields own bits 5 to 30,
    // so the low five bits and bit 31 do.
    tsAPWeekEvent().apply_to(ones);
    EXPECT_EQ(ones.word, 0x000000FFu);
    ones.word = 0xFFFFFFFFu;
    tsAPLongEvent().apply_to(ones);
    EXPECT_EQ(ones.word, 0x8000001Fu);

    // A value wider than its field is cut to the field and never spills into the next one.
    tsAPEvent w;
    tsAPWeekEvent f;
    f.hour = 33;  // 0b100001 in a 5-bit field
    f.apply_to(w);
    EXPECT_EQ(tsAPWeekEvent::from(w).hour, 1);
    EXPECT_EQ(tsAPWeekEvent::from(w).minute, 0);

    // New events, before the list gives them their kind.
    EXPECT_EQ(new_week_event().word, 0x33E00u);
    EXPECT_EQ(new_long_event(0, 0).word, 0x18000u);
    EXPECT_EQ(new_long_event(3, 3).word, 0x18000u | (3u << 5) | (3u << 9));
}

TEST(EventTexts, ColumnsOfWeeklyAndLongTermEvents) {
    PSET_SUM_TABLE table;
    fill_presets(table);
    tsAPEvent odd_kind = week(0x3E, 6, 0, 0, 30);
    odd_kind.set_kind(3);
    tsAPEvent bad_time = week(0, 0, 0, 0, 4);
    // Hour 25 and minute 61 fit in their five and six bits, so they survive the packing and reach
    // the text code unchanged.
    tsAPWeekEvent f = tsAPWeekEvent::from(bad_time);
    f.hour = 25;
    f.minute = 61;
    f.apply_to(bad_time);
    // Presets are stored from zero and shown from one, so 30 reads 031 and 0xFFFF reads 65536
    // without wrapping. Day bit 0 is Sunday. Month 0 falls to Jan and 13 or 15 to Dec, hour 25 is
    // printed as it is with no am or pm, and kind 3 gives three empty texts.
    const struct {
        tsAPEvent event;
        bool hour24;
        const char *when, *time, *preset;
    } cases[] = {
        {week(0x3E, 6, 0, 0, 30), false, "_MTWTF_", "06:00:00 am", "031 - Morning Drive"},
        {week(0x01, 0, 30, 0, 4), false, "S______", "12:30:00 am", "005 - Classic Rock"},
        {week(0x7F, 12, 0, 0, 31), false, "SMTWTFS", "12:00:00 pm", "032 - Afternoon"},
        {week(0x40, 23, 59, 59, 31), true, "______S", "23:59:59", "032 - Afternoon"},
        {bad_time, false, "_______", "25:61:00", "005 - Classic Rock"},
        {long_term(3, 3, 14, 5, 9, 40), false, "Mar 3", "02:05:09 pm", "041 - ????"},
        {long_term(3, 3, 14, 5, 9, 79), true, "Mar 3", "14:05:09", "080 - ????"},
        {long_term(0, 5, 6, 0, 0, 80), true, "Jan 5", "06:00:00", "081 - ????"},
        {long_term(13, 5, 6, 0, 0, 0xFFFF), true, "Dec 5", "06:00:00", "65536 - ????"},
        {long_term(15, 31, 6, 0, 0, 4), true, "Dec 31", "06:00:00", "005 - Classic Rock"},
        {odd_kind, true, "", "", ""},
    };
    for (const auto& c : cases) {
        const tsEventTexts t = event_texts(c.event, c.hour24, &table);
        EXPECT_EQ(t.when, QString::fromLatin1(c.when)) << c.when;
        EXPECT_EQ(t.time, QString::fromLatin1(c.time)) << c.when;
        EXPECT_EQ(t.preset, QString::fromLatin1(c.preset)) << c.when;
    }
    EXPECT_EQ(event_preset_text(nullptr, 30), QStringLiteral("031 - ????"));
}

TEST(EventTexts, DeviceClockLine) {
    // Unlike the event column, the 12-hour clock line writes midnight as 00, not 12. The year
    // counts from 2000 and weekday 0 is Sunday; weekday 9 and month 14 take the last name, while
    // day 40 is printed as given.
    const struct {
        tsDeviceClock clock;
        bool hour24;
        const char* line;
    } cases[] = {
        {device_clock(26, 3, 3, 2, 14, 5, 9), false, "KR770HD Time:  Tue, Mar 3, 2026  -  02:05:09 pm"},
        {device_clock(26, 3, 3, 2, 14, 5, 9), true, "KR770HD Time:  Tue, Mar 3, 2026  -  14:05:09"},
        {device_clock(25, 12, 31, 3, 0, 0, 1), false, "KR770HD Time:  Wed, Dec 31, 2025  -  00:00:01 am"},
        {device_clock(25, 6, 1, 0, 12, 0, 0), false, "KR770HD Time:  Sun, Jun 1, 2025  -  12:00:00 pm"},
        // Nothing reported yet, and fields outside the name tables.
        {device_clock(0, 0, 0, 0, 0, 0, 0), true, "KR770HD Time:  Sun, Jan 0, 2000  -  00:00:00"},
        {device_clock(255, 14, 40, 9, 7, 8, 9), true, "KR770HD Time:  Sat, Dec 40, 2255  -  07:08:09"},
    };
    for (const auto& c : cases) EXPECT_EQ(device_clock_line(c.clock, c.hour24), QString::fromLatin1(c.line));
}

TEST(EventTexts, LongTermDatesAreShownInAYearThatHasThem) {
    // 29 February moves on to the next leap year, from 2097 past 2100 to 2104. 31 April and month
    // 0 exist in no year, so for them this_year comes back.
    const struct {
        int month, day, this_year, shown_in;
    } cases[] = {
        {2, 29, 2025, 2028}, {2, 29, 2024, 2024}, {2, 29, 2097, 2104},  // 2100 is no leap year
        {3, 3, 2025, 2025},  {4, 31, 2025, 2025}, {0, 5, 2025, 2025},
    };
    for (const auto& c : cases)
        EXPECT_EQ(event_display_year(c.month, c.day, c.this_year), c.shown_in) << c.month << "/" << c.day;
}

}  // namespace
