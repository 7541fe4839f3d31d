// The notice of a road that needs something of the processor's not read on this link: which words it
// chooses, between state never reported (with the advice to go off line and on line again) and state an
// answer on its way tells anew (naming that answer, without the advice).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/link/read_state.h"
#include "core/model/param_dict.h"
#include "tests/support/ui_fakes.h"
#include "ui/unread_notice.h"

namespace {

// Puts a tcReadState into a chosen condition, asks read_or_tell or slots_read_or_tell for
// something it lacks, and compares the recorded box with the full expected text. In the table,
// each row's prepare step marks items as read and starts waits, and the shared test body then
// makes one request. Marking comes before waiting, because a wait makes the items it covers unread
// again. The texts are written out here, so a change of wording in the notice must be made here
// too.
const QString NEVER_VALUES = QStringLiteral(
    "The KR770HD has not reported its live preset's settings on this connection yet.\nTry again in a moment; "
    "if it still has not, go off line and on line again.");
const QString NEVER_LIST = QStringLiteral(
    "The KR770HD has not reported its preset list on this connection yet.\nTry again in a moment; if it "
    "still has not, go off line and on line again.");
const QString TAKE_VALUES = QStringLiteral(
    "The KR770HD is still answering the take of a preset: the live preset's settings come with that "
    "answer.\nTry again in a moment.");
const QString TAKE_RECORD = QStringLiteral(
    "The KR770HD is still answering the take of a preset: the live preset's name and checksums come with "
    "that answer.\nTry again in a moment.");
const QString SCHEDULE =
    QStringLiteral("The KR770HD is still answering the request for its schedule.\nTry again in a moment.");

// Follows the dictionary's own chain of ids up to PARAM_END_ID, so gaps between ids do no harm and
// a new parameter is picked up by itself.
std::vector<uint16_t> all_params() {
    std::vector<uint16_t> ids;
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) ids.push_back(id);
    return ids;
}

// Slots count from 0 to 79 here, while the notices count presets from 1: slot 79 is shown as
// preset 80.
std::vector<uint16_t> all_slots() {
    std::vector<uint16_t> all;
    for (uint16_t s = 0; s < 80; ++s) all.push_back(s);
    return all;
}

// Only the listed items become read; an item left out stays never reported, which the partly
// reported cases rely on.
void mark(tcReadState& state, tcReadKind kind, const std::vector<uint16_t>& items) {
    state.mark_items(kind, items.data(), static_cast<int>(items.size()));
}
// A request that replaces the items is on its way: a take for live values, a lock for slots.
void await(tcReadState& state, tcReadKind kind, const std::vector<uint16_t>& items) {
    // Every kind except READ_PRESET_TABLE gets WAIT_TAKE, so a kind brought by some other answer
    // must call begin_wait itself, as the schedule case does.
    state.begin_wait(kind == READ_PRESET_TABLE ? WAIT_LOCK : WAIT_TAKE,
                     {tsReadItems::of(kind, items.data(), static_cast<int>(items.size()))});
}

struct tsNoticeCase {
    const char* name;
    // Gets a fresh state with nothing read, and must leave part of the kind unread, since the test
    // body expects a refusal.
    std::function<void(tcReadState&)> prepare;
    tcReadKind kind;
    QString expected;
};

// GoogleTest finds this by argument type and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const tsNoticeCase& c, std::ostream* os) { *os << c.name; }

class UnreadNoticeTest : public ::testing::TestWithParam<tsNoticeCase> {};

TEST_P(UnreadNoticeTest, SaysWhatIsAwaitedOnlyWhenAnAnswerBringsAllThatIsMissing) {
    const tsNoticeCase& c = GetParam();
    tcReadState state;
    c.prepare(state);
    tcRecordingBoxes boxes;
    EXPECT_FALSE(read_or_tell(&state, {c.kind}, &boxes, nullptr, QStringLiteral("Road")));
    // Stops the test here when no box was recorded, as the next lines index the first one.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Road"));
    EXPECT_EQ(boxes.boxes[0].text, c.expected);
}

// The case names become test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadNoticeTest,
    ::testing::Values(
        tsNoticeCase{"ValuesNeverReported", [](tcReadState&) {}, READ_LIVE_VALUES, NEVER_VALUES},
        tsNoticeCase{"ValuesTakenBack",
                     [](tcReadState& s) {
                         mark(s, READ_LIVE_VALUES, all_params());
                         // Only the first and last ids are missing now, and the one awaited take
                         // covers both.
                         await(s, READ_LIVE_VALUES, {all_params().front(), all_params().back()});
                     },
                     READ_LIVE_VALUES, TAKE_VALUES},
        // The take's answer would not bring the value never reported: only a new link does.
        tsNoticeCase{"ValuesPartlyNeverReported",
                     [](tcReadState& s) {
                         std::vector<uint16_t> most = all_params();
                         most.pop_back();
                         mark(s, READ_LIVE_VALUES, most);
                         await(s, READ_LIVE_VALUES, {most.front()});
                     },
                     READ_LIVE_VALUES, NEVER_VALUES},
        tsNoticeCase{"RecordTakenBack",
                     [](tcReadState& s) {
                         s.mark(READ_LIVE_RECORD);
                         s.begin_wait(WAIT_TAKE, {tsReadItems::all(READ_LIVE_RECORD)});
                     },
                     READ_LIVE_RECORD, TAKE_RECORD},
        tsNoticeCase{"ScheduleAskedAgain",
                     [](tcReadState& s) {
                         // The events were never marked and the wait lists no items, yet the
                         // notice must name the schedule request.
                         s.forget(READ_EVENTS);
                         s.begin_wait(WAIT_SCHEDULE);
                     },
                     READ_EVENTS, SCHEDULE},
        tsNoticeCase{
            "ListWithSlotsEchoing",
            [](tcReadState& s) {
                mark(s, READ_PRESET_TABLE, all_slots());
                // Neighbouring slots are joined into a range: 7 gives 8, 50 to 52 give 51 to 53,
                // and 79 gives 80.
                await(s, READ_PRESET_TABLE, {7, 50, 51, 52, 79});
            },
            READ_PRESET_TABLE,
            QStringLiteral("The KR770HD is still answering the change made to presets 8, 51 to 53, 80: "
                           "their entries in the preset list come with that answer.\nTry again in a "
                           "moment.")},
        tsNoticeCase{"ListPartlyNeverReported",
                     [](tcReadState& s) {
                         std::vector<uint16_t> most = all_slots();
                         most.pop_back();
                         mark(s, READ_PRESET_TABLE, most);
                         // Slot 50 is awaited but slot 79 is not, so the wait alone cannot
                         // complete the list.
                         await(s, READ_PRESET_TABLE, {50});
                     },
                     READ_PRESET_TABLE, NEVER_LIST}),
    [](const ::testing::TestParamInfo<tsNoticeCase>& info) { return std::string(info.param.name); });

// Slot by slot: a slot never reported outweighs one whose echo is on its way; only echoing slots are named.
TEST(UnreadSlotsNotice, NamesTheEchoingSlotsUnlessOneWasNeverReported) {
    tcReadState state;
    std::vector<uint16_t> most = all_slots();
    most.pop_back();  // slot 79 never reported
    mark(state, READ_PRESET_TABLE, most);
    await(state, READ_PRESET_TABLE, {3});
    tcRecordingBoxes boxes;
    // Both slots are read, so no box is recorded and the first box belongs to the next call.
    EXPECT_TRUE(slots_read_or_tell(&state, {0, 1}, &boxes, nullptr, QStringLiteral("Road")));
    // Slot 2 is read and only slot 3 is awaited, so the text names preset 4 alone, in the
    // singular.
    EXPECT_FALSE(slots_read_or_tell(&state, {2, 3}, &boxes, nullptr, QStringLiteral("Road")));
    EXPECT_FALSE(slots_read_or_tell(&state, {3, 79}, &boxes, nullptr, QStringLiteral("Road")));
    // Slot 80 lies one past the last slot marked, and must be refused as never reported, not let
    // through.
    EXPECT_FALSE(slots_read_or_tell(&state, {80}, &boxes, nullptr, QStringLiteral("Road")));
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[0].text,
              QStringLiteral("The KR770HD is still answering the change made to preset 4: its entry in the "
                             "preset list comes with that answer.\nTry again in a moment."));
    EXPECT_EQ(boxes.boxes[1].text, NEVER_LIST);
    EXPECT_EQ(boxes.boxes[2].text, NEVER_LIST);
}

}  // namespace
