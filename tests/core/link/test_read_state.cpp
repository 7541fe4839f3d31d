// The record of what has been read from the processor on the current link: marks arrive from the link
// thread queued and in order, a kind read item by item counts as read only once every item has come, and
// every link state report or accepted login forgets everything.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/link/ap_iface.h"
#include "core/link/ap_signals.h"
#include "core/link/meter_receiver.h"
#include "core/link/read_state.h"
#include "core/link/tcp_client.h"
#include "core/model/live_settings.h"
#include "core/model/param_dict.h"
#include "core/model/pset_sum.h"
#include "tests/support/read_states.h"

namespace {

std::vector<uint16_t> every_global() {
    std::vector<uint16_t> ids;
    for (uint16_t id = globals_first_id(); id != PARAM_END_ID; id = globals_next_id(id)) ids.push_back(id);
    return ids;
}

TEST(ReadState, AKindReadItemByItemIsReadOnceEveryItemHasCome) {
    tcReadState state;
    const std::vector<uint16_t> ids = every_global();
    ASSERT_GT(ids.size(), 2u);
    // Every item but the last, and ids the dictionary does not have: not read yet.
    const uint16_t strangers[] = {0x1FFF, 0x7777};
    state.mark_items(READ_GLOBALS, ids.data(), static_cast<int>(ids.size()) - 1);
    state.mark_items(READ_GLOBALS, strangers, 2);
    EXPECT_FALSE(state.is_read(READ_GLOBALS));
    EXPECT_TRUE(state.is_read(READ_GLOBALS, ids.front()));
    EXPECT_FALSE(state.is_read(READ_GLOBALS, ids.back()));
    EXPECT_FALSE(state.is_read(READ_GLOBALS, 0x7777));
    // The same item twice counts once.
    state.mark_items(READ_GLOBALS, ids.data(), 1);
    EXPECT_FALSE(state.is_read(READ_GLOBALS));
    state.mark_items(READ_GLOBALS, &ids.back(), 1);
    EXPECT_TRUE(state.is_read(READ_GLOBALS));

    // Slots: 0 to 79 only.
    for (uint16_t slot = 0; slot < 80; ++slot) {
        EXPECT_FALSE(state.is_read(READ_PRESET_TABLE));
        state.mark_items(READ_PRESET_TABLE, &slot, 1);
    }
    EXPECT_TRUE(state.is_read(READ_PRESET_TABLE));
    EXPECT_FALSE(state.is_read(READ_PRESET_TABLE, 80));

    // A kind read whole; forgetting one kind leaves the others.
    EXPECT_FALSE(state.is_read(READ_MAC));
    state.mark(READ_MAC);
    EXPECT_TRUE(state.is_read(READ_MAC));
    state.forget(READ_GLOBALS);
    EXPECT_FALSE(state.is_read(READ_GLOBALS));
    EXPECT_FALSE(state.is_read(READ_GLOBALS, ids.front()));
    EXPECT_TRUE(state.is_read(READ_MAC));
}

// The link thread reports; the record follows on the GUI thread in the order of the reports: what a link
// told before its end is forgotten by that end, what the next link tells is kept.
TEST(ReadState, TheLinksReportsAreTakenInTheirOrderAndEveryLinkReportForgets) {
    tcApSignals adapter;
    tcReadState state;
    state.listen_to(&adapter);
    QSignalSpy forgotten(&state, &tcReadState::sig_forgotten);
    const uint32_t epoch = state.epoch();
    const std::vector<uint16_t> ids = every_global();

    std::thread link([&] {
        tcApHooks& hooks = adapter;
        hooks.state_read(READ_GLOBALS, ids.data(), static_cast<int>(ids.size()));
        hooks.state_read(READ_MAC, nullptr, 0);
        // A report that names no item never marks a kind read item by item.
        hooks.state_read(READ_LIVE_VALUES, nullptr, 0);
        emit adapter.sig_link_state(TCP_STATE_DISCONNECTED);
        hooks.state_read(READ_EVENTS, nullptr, 0);
    });
    link.join();
    EXPECT_FALSE(state.is_read(READ_GLOBALS));  // nothing before the GUI loop runs

    QCoreApplication::processEvents();
    EXPECT_FALSE(state.is_read(READ_GLOBALS));
    EXPECT_FALSE(state.is_read(READ_MAC));
    EXPECT_FALSE(state.is_read(READ_LIVE_VALUES));
    EXPECT_TRUE(state.is_read(READ_EVENTS));
    EXPECT_EQ(forgotten.count(), 1);
    EXPECT_EQ(state.epoch(), epoch + 1);

    // An accepted login forgets too: the processor tells its state anew after it.
    adapter.connect_accepted();
    QCoreApplication::processEvents();
    EXPECT_FALSE(state.is_read(READ_EVENTS));
    EXPECT_EQ(state.epoch(), epoch + 2);
}

// A request whose answer replaces what the program holds takes it back from read as it goes, and only its
// answer with the version reply to the request sent right behind it gives it back: reports of the item that
// come meanwhile, whole or not, may have been made before the processor took the request. A slot never read
// stays unread when its wait ends; a request that did not go is withdrawn; a list of no slot waits for
// nothing.
TEST(ReadState, AReplacingRequestLeavesWhatItReplacesUnreadUntilTheReplyBehindIt) {
    tcApSignals adapter;
    tcReadState state;
    state.listen_to(&adapter);
    tcApHooks& hooks = adapter;
    std::vector<uint16_t> read_slots;
    for (uint16_t s = 0; s < 79; ++s) read_slots.push_back(s);  // every slot but 79
    hooks.state_read(READ_PRESET_TABLE, read_slots.data(), static_cast<int>(read_slots.size()));
    hooks.state_read(READ_LIVE_RECORD, nullptr, 0);
    // Still queued when the requests go: taken first, then taken back.
    const uint16_t fifty = 50, seventy_nine = 79;
    state.begin_wait(WAIT_LOCK, {tsReadItems::of(READ_PRESET_TABLE, {fifty})}, fifty);
    state.begin_wait(WAIT_RENAME, {tsReadItems::of(READ_PRESET_TABLE, {seventy_nine})}, seventy_nine);
    QCoreApplication::processEvents();
    EXPECT_FALSE(state.is_read(READ_PRESET_TABLE, 50));
    EXPECT_TRUE(state.is_awaited(READ_PRESET_TABLE, 50));
    EXPECT_TRUE(state.is_read(READ_PRESET_TABLE, 49));
    EXPECT_TRUE(state.is_read(READ_LIVE_RECORD));

    // A whole report of 50 and of 79 while their requests are on their way: neither is read.
    hooks.state_read(READ_PRESET_TABLE, &fifty, 1);
    hooks.answer_came(ANSWER_SLOT_SUMMARY, &fifty, 1);
    hooks.state_read(READ_PRESET_TABLE, &seventy_nine, 1);
    hooks.answer_came(ANSWER_SLOT_SUMMARY, &seventy_nine, 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(state.is_read(READ_PRESET_TABLE, 50));
    EXPECT_FALSE(state.is_read(READ_PRESET_TABLE, 79));
    // The reply behind the lock ends the lock's wait only; the one behind the rename ends the other.
    hooks.state_read(READ_VERSION, nullptr, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(state.is_read(READ_PRESET_TABLE, 50));
    EXPECT_FALSE(state.is_read(READ_PRESET_TABLE, 79));
    hooks.state_read(READ_VERSION, nullptr, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(state.is_read(READ_PRESET_TABLE));
    EXPECT_FALSE(state.is_awaited(READ_PRESET_TABLE));

    // A slot never read stays unread when the wait for it ends.
    state.forget(READ_PRESET_TABLE);
    state.begin_wait(WAIT_LOCK, {tsReadItems::of(READ_PRESET_TABLE, {fifty})}, fifty);
    hooks.answer_came(ANSWER_SLOT_LOCK, &fifty, 1);
    hooks.state_read(READ_VERSION, nullptr, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(state.is_read(READ_PRESET_TABLE, 50));
    EXPECT_FALSE(state.is_awaited(READ_PRESET_TABLE, 50));

    // An empty list is no slot: nothing waits, nothing is taken back.
    hooks.state_read(READ_PRESET_TABLE, read_slots.data(), static_cast<int>(read_slots.size()));
    QCoreApplication::processEvents();
    EXPECT_EQ(state.begin_wait(WAIT_DELETE, {tsReadItems::of(READ_PRESET_TABLE, nullptr, 0)}), 0u);
    EXPECT_EQ(state.begin_wait(WAIT_DELETE, {tsReadItems::of(READ_PRESET_TABLE, {})}), 0u);
    EXPECT_FALSE(state.is_awaited(READ_PRESET_TABLE));
    EXPECT_TRUE(state.is_read(READ_PRESET_TABLE, 3));

    // A request that did not go; a new link ends every wait.
    const uint64_t take = state.begin_wait(WAIT_TAKE, {tsReadItems::all(READ_LIVE_RECORD)}, 3);
    EXPECT_FALSE(state.is_read(READ_LIVE_RECORD));
    state.withdraw(take);
    EXPECT_TRUE(state.is_read(READ_LIVE_RECORD));
    state.begin_wait(WAIT_LOCK, {tsReadItems::of(READ_PRESET_TABLE, {fifty})}, fifty);
    state.forget_all();
    EXPECT_FALSE(state.is_awaited(READ_PRESET_TABLE, 50));
    hooks.state_read(READ_VERSION, nullptr, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(state.is_read(READ_PRESET_TABLE, 50)) << "a reply on a new link tells nothing of the slot";
}

// A protocol object without a link thread whose every frame goes, kept in order; a test may answer a frame
// from inside its send, as a processor that answers before the send returns.
class tcSendingIface : public tcApIface {
  public:
    explicit tcSendingIface(const tsApIfaceContext& context)
        : tcApIface("0.0.0.0", AP_TCP_PORT, TCP_CALLBACKS{nullptr, nullptr, nullptr}, context, false) {}
    std::vector<uint16_t> ids;
    std::function<void(uint16_t id)> answer;

  protected:
    long send_frame(const uint8_t* frame, int length) override {
        ids.push_back(frame_get_u16(frame + 4));
        if (answer) answer(ids.back());
        return length;
    }
    bool link_up() const override { return true; }
};

void no_notice(uint16_t, uint16_t, int) {}

// Each request whose answer replaces state takes that state, and only that, back from read as it goes, and
// is followed on the link by the version request whose reply marks the end of its answer; a read replaces
// nothing, and a request with no answer of that kind (a changed value, a preset fetched) leaves the
// program's own copy read.
TEST(ReadState, EachRequestTakesBackWhatItsAnswerTellsAnew) {
    tcLiveSettings live(2, &no_notice);
    tcReadState state;
    tsApIfaceContext context;
    context.live_settings = &live;
    context.read_state = &state;
    tcSendingIface iface(context);
    uint16_t io_param = 0, other_param = 0;
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id))
        (param_follow_io(id) ? io_param : other_param) = id;
    ASSERT_NE(io_param, 0);
    PSET_SUM record;
    record.init();

    struct tsCase {
        const char* request;
        std::function<void()> send;
        std::vector<std::pair<tcReadKind, int>> unread;  // kind and item (-1: the kind as a whole)
        std::vector<uint16_t> frames;                    // what went, in order
    };
    const std::vector<tsCase> cases = {
        {"take, whole",
         [&] { iface.tx_pset_take(0, 3, 0); },
         {{READ_LIVE_VALUES, io_param}, {READ_LIVE_VALUES, other_param}, {READ_LIVE_RECORD, -1}},
         {PSET_TAKE_MSG, VERSION_REQ_MSG}},
        // The answer tells the Follow I/O values as they stood at the take: a change of one made meanwhile
        // would be undone by it.
        {"take, Follow I/O kept",
         [&] { iface.tx_pset_take(0, 3, 2); },
         {{READ_LIVE_VALUES, io_param}, {READ_LIVE_VALUES, other_param}, {READ_LIVE_RECORD, -1}},
         {PSET_TAKE_MSG, VERSION_REQ_MSG}},
        {"take into another live slot", [&] { iface.tx_pset_take(1, 3, 0); }, {}, {PSET_TAKE_MSG}},
        {"lock",
         [&] { iface.tx_pset_lock(50, 1); },
         {{READ_PRESET_TABLE, 50}},
         {PSET_LOCK_MSG, VERSION_REQ_MSG}},
        {"rename",
         [&] {
             char name[WIRE_NAME_SIZE] = "New";
             iface.tx_pset_rename(7, name);
         },
         {{READ_PRESET_TABLE, 7}},
         {PSET_RENAME_MSG, VERSION_REQ_MSG}},
        {"delete",
         [&] { iface.tx_pset_delete(10, 2); },
         {{READ_PRESET_TABLE, 10}, {READ_PRESET_TABLE, 11}},
         {PSET_DELETE_MSG, VERSION_REQ_MSG}},
        // A delete of no slot the processor has names nothing: nothing is taken back or fenced.
        {"delete of no slot", [&] { iface.tx_pset_delete(80, 1); }, {}, {PSET_DELETE_MSG}},
        {"delete of a count of 0", [&] { iface.tx_pset_delete(3, 0); }, {}, {PSET_DELETE_MSG}},
        {"saved summary",
         [&] { iface.tx_pset_sum(20, record); },
         {{READ_PRESET_TABLE, 20}},
         {PSET_SUM_MSG, VERSION_REQ_MSG}},
        {"the live record",
         [&] { iface.tx_settings_info(0, record); },
         {{READ_LIVE_RECORD, -1}},
         {SETTINGS_INFO_MSG, VERSION_REQ_MSG}},
        {"another live slot's record", [&] { iface.tx_settings_info(1, record); }, {}, {SETTINGS_INFO_MSG}},
        {"schedule request", [&] { iface.tx_events_req(); }, {}, {EVENTS_REQ_MSG}},
        {"version request", [&] { iface.tx_version_req(); }, {}, {VERSION_REQ_MSG}},
        {"time setting", [&] { iface.tx_time_set(tsWireTime()); }, {{READ_CLOCK, -1}}, {TIME_SET_MSG}},
        {"values of the live preset",
         [&] { iface.tx_pset(5, *live.settings(0)); },
         {},
         {PSET_MSG, PSET_MSG, PSET_MSG, PSET_MSG}},
        {"a preset grab", [&] { iface.tx_pset_grab(5); }, {}, {PSET_GRAB_MSG}},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.request);
        state.forget_all();
        iface.ids.clear();
        for (int k = 0; k < READ_KIND_COUNT; ++k) state.mark(static_cast<tcReadKind>(k));
        c.send();
        EXPECT_EQ(iface.ids, c.frames);
        for (int k = 0; k < READ_KIND_COUNT; ++k) {
            const auto kind = static_cast<tcReadKind>(k);
            bool kind_unread = false;
            for (const auto& [unread_kind, item] : c.unread) {
                if (unread_kind != kind) continue;
                kind_unread = true;
                if (item >= 0) {
                    EXPECT_FALSE(state.is_read(kind, static_cast<uint16_t>(item))) << k;
                }
            }
            EXPECT_EQ(state.is_read(kind), !kind_unread) << k;
        }
        // Items the request does not make anew stay read.
        if (c.unread.size() == 1 && c.unread[0].first == READ_PRESET_TABLE) {
            EXPECT_TRUE(state.is_read(READ_PRESET_TABLE, 49));
        }
    }
}

// The wait begins before the frame goes: a processor that answers before the send returns (the lock's echo
// and the version reply behind it queued from inside the send) still ends it, and so does the version reply
// to a version request answered the same way.
TEST(ReadState, AnAnswerQueuedBeforeTheSendReturnsEndsTheWait) {
    tcApSignals adapter;
    tcLiveSettings live(2, &no_notice);
    tcReadState state;
    state.listen_to(&adapter);
    tsApIfaceContext context;
    context.live_settings = &live;
    context.read_state = &state;
    tcSendingIface iface(context);
    const uint16_t slot = 50;
    iface.answer = [&](uint16_t id) {
        tcApHooks& hooks = adapter;
        if (id == PSET_LOCK_MSG) hooks.answer_came(ANSWER_SLOT_LOCK, &slot, 1);
        if (id == VERSION_REQ_MSG) hooks.state_read(READ_VERSION, nullptr, 0);
    };
    mark_everything_read(state);
    state.forget(READ_VERSION);
    ASSERT_GT(iface.tx_pset_lock(slot, 1), 0);
    ASSERT_GT(iface.tx_version_req(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(state.is_read(READ_PRESET_TABLE, slot));
    EXPECT_TRUE(state.is_read(READ_VERSION));
    EXPECT_FALSE(state.waits_for(WAIT_LOCK));
    EXPECT_FALSE(state.waits_for(WAIT_VERSION));
}

// A read of the version or the schedule that a request already on its way answers sends nothing: the version
// request behind a take answers the Version action's read, and a second schedule request would only bring
// the schedule twice. A schedule sent since, or a read asked anew when its wait ran out, does send.
TEST(ReadState, AReadOnItsWayIsJoinedNotAskedAgain) {
    tcApSignals adapter;
    tcLiveSettings live(2, &no_notice);
    tcReadState state;
    state.listen_to(&adapter);
    int64_t now = 0;
    state.set_clock([&] { return now; });
    state.set_bound_ms(1000);
    tsApIfaceContext context;
    context.live_settings = &live;
    context.read_state = &state;
    tcSendingIface iface(context);
    mark_everything_read(state);
    tcApHooks& hooks = adapter;

    iface.tx_pset_take(0, 3, 0);
    EXPECT_EQ(iface.tx_version_req(), 0);
    EXPECT_EQ(iface.ids, (std::vector<uint16_t>{PSET_TAKE_MSG, VERSION_REQ_MSG}));
    EXPECT_TRUE(state.waits_for(WAIT_VERSION));
    const uint16_t live_record = 0;
    hooks.state_read(READ_LIVE_RECORD, nullptr, 0);
    hooks.answer_came(ANSWER_LIVE_RECORD, &live_record, 1);
    hooks.state_read(READ_VERSION, nullptr, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(state.waits_for(WAIT_VERSION));
    EXPECT_TRUE(state.is_read(READ_LIVE_VALUES));

    iface.ids.clear();
    EXPECT_GT(iface.tx_events_req(), 0);
    now = 500;
    EXPECT_EQ(iface.tx_events_req(), 0);
    EXPECT_EQ(iface.ids, std::vector<uint16_t>{EVENTS_REQ_MSG});
    // Its bound runs out from when the request went.
    now = 1000;
    std::vector<tsLapsedWait> lapsed = state.take_lapsed();
    ASSERT_EQ(lapsed.size(), 2u);
    EXPECT_EQ(lapsed[0].what, WAIT_SCHEDULE);
    EXPECT_EQ(lapsed[0].attempt, 1);
    // Asked anew: it goes, and a second read joins that one.
    EXPECT_GT(iface.tx_events_req(), 0);
    EXPECT_EQ(iface.tx_events_req(), 0);
    // A schedule sent since: the request before it answers nothing new.
    uint8_t records[8] = {};
    iface.tx_events(1, 1, records, 1);
    EXPECT_GT(iface.tx_events_req(), 0);
    EXPECT_EQ(iface.ids, (std::vector<uint16_t>{EVENTS_REQ_MSG, EVENTS_REQ_MSG, EVENTS_MSG, EVENTS_REQ_MSG}));
}

// A replacing request's wait ends on its own answer, known by its form (a take: the live record after the
// values; a lock: the slot's lock or summary), once the version reply to the request sent right behind it
// has come too, whichever comes later: the processor may answer the version first while it still carries a
// take out, or send a version reply twice, and a report of the same state in between may have been made
// before the processor took the request. Of several answers of one form, the oldest wait takes the first.
// The report after a login is no request's answer: each item it tells is read unless a request covers it.
// A read replaces nothing: the first answer to any request of it counts, unless the program sent the
// schedule after that request was made.
TEST(ReadState, OnlyItsOwnAnswerAndTheReplyBehindItEndAWait) {
    const uint16_t slot = 12, param = param_first_id(), live_record = 0;
    enum tcStep {
        REQUEST,        // a take (live values) or a lock (the slot)
        VALUES,         // the live value reported: no form of a take's answer
        RECORD,         // the live record reported: a take's answer ends with it
        SUMMARY,        // the slot's summary: it tells the slot whole and answers a lock
        LOCK_ECHO,      // the slot's lock: it answers a lock, and tells nothing whole
        REPLY,          // a version reply
        LOGIN,          // an accepted login
        NOT_SENT,       // the last request withdrawn
        VERSION_READ,   // a version request
        SCHEDULE_READ,  // a schedule request
        UPLOAD,         // a schedule sent
        SCHEDULE,       // the schedule's last page
    };
    struct tsCase {
        const char* name;
        tcReadKind kind;
        bool read_first;
        std::vector<tcStep> steps;
        std::vector<bool> read_after;  // after each step
        bool still_awaited = false;    // at the end
    };
    const std::vector<tsCase> cases = {
        {"one take", READ_LIVE_VALUES, true, {REQUEST, VALUES, RECORD, REPLY}, {false, false, false, true}},
        {"one take, the version answered first",
         READ_LIVE_VALUES,
         true,
         {REQUEST, REPLY, VALUES, RECORD},
         {false, false, false, true}},
        {"a take the reply alone answers", READ_LIVE_VALUES, true, {REQUEST, REPLY}, {false, false}, true},
        {"a take whose values alone came",
         READ_LIVE_VALUES,
         true,
         {REQUEST, REPLY, VALUES},
         {false, false, false},
         true},
        {"two takes",
         READ_LIVE_VALUES,
         true,
         {REQUEST, REQUEST, RECORD, REPLY, RECORD, REPLY},
         {false, false, false, false, false, true}},
        {"two takes, the versions answered first",
         READ_LIVE_VALUES,
         true,
         {REQUEST, REQUEST, REPLY, REPLY, RECORD, RECORD},
         {false, false, false, false, false, true}},
        // The second reply to the first version request is taken for the second one's: the second take still
        // waits for a record of its own.
        {"two takes, each version reply sent twice",
         READ_LIVE_VALUES,
         true,
         {REQUEST, REQUEST, RECORD, REPLY, REPLY, RECORD, REPLY, REPLY},
         {false, false, false, false, false, true, true, true}},
        {"a version reply nobody asked for",
         READ_LIVE_VALUES,
         true,
         {REPLY, REQUEST, RECORD, REPLY},
         {true, false, false, true}},
        // Counted, it would be taken for the first take's reply, and the first take's for the second's.
        {"a version reply nobody asked for, then two takes",
         READ_LIVE_VALUES,
         true,
         {REPLY, REQUEST, REQUEST, RECORD, RECORD, REPLY, REPLY},
         {true, false, false, false, false, false, true}},
        {"a report before the answer",
         READ_LIVE_VALUES,
         true,
         {REQUEST, VALUES, VALUES, RECORD, REPLY},
         {false, false, false, false, true}},
        {"a version read on its way before the request",
         READ_LIVE_VALUES,
         true,
         {VERSION_READ, REQUEST, REPLY, RECORD, REPLY},
         {true, false, false, false, true}},
        {"a take while the login's report is on its way",
         READ_LIVE_VALUES,
         false,
         {LOGIN, REQUEST, VALUES, RECORD, REPLY},
         {false, false, false, false, true}},
        {"the login's report", READ_LIVE_VALUES, false, {LOGIN, VALUES}, {false, true}},
        {"lock, then lock again",
         READ_PRESET_TABLE,
         true,
         {REQUEST, REQUEST, LOCK_ECHO, REPLY, SUMMARY, REPLY},
         {false, false, false, false, false, true}},
        {"a lock of a slot never read",
         READ_PRESET_TABLE,
         false,
         {REQUEST, LOCK_ECHO, REPLY},
         {false, false, false}},
        {"two locks, slot never read",
         READ_PRESET_TABLE,
         false,
         {REQUEST, REQUEST, REPLY, SUMMARY, REPLY, LOCK_ECHO},
         {false, false, false, false, false, true}},
        {"a report that answers no request", READ_PRESET_TABLE, false, {SUMMARY}, {true}},
        // A request that could not go is not awaited; what was read before it is read again.
        {"a take that did not go", READ_LIVE_VALUES, true, {REQUEST, NOT_SENT}, {false, true}},
        {"a take that did not go behind one that did",
         READ_LIVE_VALUES,
         true,
         {REQUEST, REQUEST, NOT_SENT, RECORD, REPLY},
         {false, false, false, false, true}},
        {"a lock that did not go, slot never read",
         READ_PRESET_TABLE,
         false,
         {REQUEST, NOT_SENT},
         {false, false}},
        // Asked three times: the first answer is the schedule.
        {"three schedule requests",
         READ_EVENTS,
         false,
         {SCHEDULE_READ, SCHEDULE_READ, SCHEDULE_READ, SCHEDULE},
         {false, false, false, true}},
        // The schedule sent after the first request: its answer is the schedule before it.
        {"a schedule asked before one was sent",
         READ_EVENTS,
         false,
         {SCHEDULE_READ, UPLOAD, SCHEDULE_READ, SCHEDULE, SCHEDULE},
         {false, false, false, false, true}},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.steps.size(), c.read_after.size());
        tcApSignals adapter;
        tcReadState state;
        state.listen_to(&adapter);
        const bool whole = c.kind == READ_EVENTS;
        const uint16_t item = c.kind == READ_PRESET_TABLE ? slot : whole ? 0 : param;
        std::vector<uint64_t> waits;
        if (c.read_first) state.mark_items(c.kind, &item, 1);
        if (c.read_first && c.kind == READ_LIVE_VALUES) state.mark(READ_LIVE_RECORD);
        for (size_t n = 0; n < c.steps.size(); ++n) {
            tcApHooks& hooks = adapter;
            switch (c.steps[n]) {
                case REQUEST:
                    if (c.kind == READ_PRESET_TABLE)
                        waits.push_back(state.begin_wait(WAIT_LOCK, {tsReadItems::of(c.kind, {item})}, item));
                    else
                        waits.push_back(state.begin_wait(
                            WAIT_TAKE, {tsReadItems::of(c.kind, {item}), tsReadItems::all(READ_LIVE_RECORD)},
                            0));
                    break;
                case VALUES:
                    hooks.state_read(READ_LIVE_VALUES, &item, 1);
                    break;
                case RECORD:
                    hooks.state_read(READ_LIVE_RECORD, nullptr, 0);
                    hooks.answer_came(ANSWER_LIVE_RECORD, &live_record, 1);
                    break;
                case SUMMARY:
                    hooks.state_read(READ_PRESET_TABLE, &item, 1);
                    hooks.answer_came(ANSWER_SLOT_SUMMARY, &item, 1);
                    break;
                case LOCK_ECHO:
                    hooks.answer_came(ANSWER_SLOT_LOCK, &item, 1);
                    break;
                case REPLY:
                    hooks.state_read(READ_VERSION, nullptr, 0);
                    break;
                case LOGIN:
                    adapter.connect_accepted();
                    break;
                case NOT_SENT:
                    state.withdraw(waits.back());
                    break;
                case VERSION_READ:
                    state.begin_wait(WAIT_VERSION);
                    break;
                case SCHEDULE_READ:
                    state.begin_wait(WAIT_SCHEDULE);
                    break;
                case UPLOAD:
                    state.schedule_changed();
                    break;
                case SCHEDULE:
                    hooks.state_read(READ_EVENTS, nullptr, 0);
                    break;
            }
            QCoreApplication::processEvents();
            EXPECT_EQ(state.is_read(c.kind, item), c.read_after[n]) << "after step " << n;
            if (c.steps[n] == REQUEST) {
                EXPECT_TRUE(state.is_awaited(c.kind, item)) << "after step " << n;
            }
            // The login's report still due is no request of the program's: that state was never told.
            if (c.steps[n] == LOGIN) {
                EXPECT_FALSE(state.is_awaited(c.kind, item)) << "after step " << n;
            }
        }
        EXPECT_EQ(state.is_awaited(c.kind, item), c.still_awaited);
    }
}

// Every wait has a bound, measured on the record's clock from when its request went: a replacing request
// then leaves what it covered not known and lapsed (its answer may still come), a read is handed over once
// to be asked anew and, asked anew, lapses on its second bound; the login's report lapses with the kinds it
// did not tell; a time setting gives the clock back to the meter records; a read nobody waits for any more
// lapses never.
TEST(ReadState, EveryWaitEndsAtItsBound) {
    tcApSignals adapter;
    tcReadState state;
    state.listen_to(&adapter);
    int64_t now = 1000;
    state.set_clock([&] { return now; });
    state.set_bound_ms(500);
    QSignalSpy lapsed_kinds(&state, &tcReadState::sig_lapsed);
    EXPECT_EQ(state.next_bound_ms(), -1);

    // The login's report tells the values and the record, not the rest.
    adapter.connect_accepted();
    QCoreApplication::processEvents();
    std::vector<uint16_t> params;
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) params.push_back(id);
    tcApHooks& hooks = adapter;
    hooks.state_read(READ_LIVE_VALUES, params.data(), static_cast<int>(params.size()));
    hooks.state_read(READ_LIVE_RECORD, nullptr, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(state.next_bound_ms(), 1500);

    now = 1100;
    state.begin_wait(WAIT_TAKE, {tsReadItems::all(READ_LIVE_VALUES), tsReadItems::all(READ_LIVE_RECORD)}, 4);
    state.begin_wait(WAIT_SCHEDULE);
    state.begin_wait(WAIT_TIME_SET, {tsReadItems::all(READ_CLOCK)});
    state.mark_items(READ_CLOCK, nullptr, 0);
    EXPECT_FALSE(state.is_read(READ_CLOCK)) << "a record before the setting shows it is no answer";
    state.begin_wait(WAIT_VERSION);
    state.drop_waits(WAIT_VERSION);

    now = 1499;
    EXPECT_TRUE(state.take_lapsed().empty());
    now = 1500;
    std::vector<tsLapsedWait> lapsed = state.take_lapsed();
    ASSERT_EQ(lapsed.size(), 1u);
    EXPECT_EQ(lapsed[0].what, WAIT_LOGIN_REPORT);
    EXPECT_EQ(lapsed[0].kinds, (std::vector<tcReadKind>{READ_GLOBALS, READ_PRESET_TABLE, READ_MAC}));
    EXPECT_TRUE(state.is_lapsed(READ_GLOBALS));
    EXPECT_FALSE(state.is_lapsed(READ_LIVE_VALUES));
    EXPECT_FALSE(state.is_awaited(READ_GLOBALS));

    now = 1600;
    lapsed = state.take_lapsed();
    ASSERT_EQ(lapsed.size(), 3u);
    EXPECT_EQ(lapsed[0].what, WAIT_TAKE);
    EXPECT_EQ(lapsed[0].detail, 4);
    EXPECT_EQ(lapsed[0].kinds, (std::vector<tcReadKind>{READ_LIVE_VALUES, READ_LIVE_RECORD}));
    EXPECT_EQ(lapsed[1].what, WAIT_SCHEDULE);
    EXPECT_EQ(lapsed[1].attempt, 1);
    EXPECT_EQ(lapsed[2].what, WAIT_TIME_SET);
    // The take's answer may still come: the values are not known, and a late reply does not change that.
    EXPECT_FALSE(state.is_read(READ_LIVE_VALUES));
    EXPECT_FALSE(state.is_awaited(READ_LIVE_VALUES));
    EXPECT_TRUE(state.is_lapsed(READ_LIVE_VALUES));
    hooks.state_read(READ_VERSION, nullptr, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(state.is_read(READ_LIVE_VALUES));
    // The clock is what the records report.
    EXPECT_TRUE(state.is_read(READ_CLOCK));
    EXPECT_FALSE(state.is_lapsed(READ_EVENTS)) << "asked once anew first";

    // The schedule asked anew, and once more without an answer.
    now = 1700;
    state.begin_wait(WAIT_SCHEDULE);
    now = 2199;
    EXPECT_TRUE(state.take_lapsed().empty());
    now = 2200;
    lapsed = state.take_lapsed();
    ASSERT_EQ(lapsed.size(), 1u);
    EXPECT_EQ(lapsed[0].what, WAIT_SCHEDULE);
    EXPECT_EQ(lapsed[0].attempt, 2);
    EXPECT_TRUE(state.is_lapsed(READ_EVENTS));
    EXPECT_EQ(state.next_bound_ms(), -1);
    std::vector<int> kinds;
    for (const QList<QVariant>& args : lapsed_kinds) kinds.push_back(args.at(0).toInt());
    EXPECT_EQ(kinds, (std::vector<int>{READ_GLOBALS, READ_PRESET_TABLE, READ_MAC, READ_LIVE_VALUES,
                                       READ_LIVE_RECORD, READ_EVENTS}));

    // The answer to either request, late, is the schedule; the values come with a new link only.
    hooks.state_read(READ_EVENTS, nullptr, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(state.is_read(READ_EVENTS));
    EXPECT_FALSE(state.is_lapsed(READ_EVENTS));
}

// A manual time setting is shown by the records as the time set plus the time run since it went, measured on
// the clock the waits are measured on: half a minute after it went, the clock half a minute on shows it, and
// the time set itself (the processor applied it late) still does; one more than two seconds on from that
// does not.
TEST(ReadState, ATimeSettingIsShownByTheTimeSetPlusTheTimeRunSinceItWent) {
    tcReadState state;
    int64_t now = 5000;
    state.set_clock([&] { return now; });
    tsApIfaceContext context;
    context.read_state = &state;
    tcSendingIface iface(context);
    tsWireTime time;
    time.year = 2025;
    time.month = 6;
    time.day = 10;
    time.hour = 8;
    ASSERT_GT(iface.tx_time_set(time), 0);

    METER_DATAGRAM record;
    std::memset(&record, 0, sizeof record);
    record.year = 25;
    record.month = 6;
    record.day = 10;
    record.hour = 8;
    const auto at_second = [&](int second) {
        record.second = static_cast<uint8_t>(second);
        return iface.shows_time_setting(record);
    };
    now += 30000;
    EXPECT_TRUE(at_second(30));
    EXPECT_TRUE(at_second(0));
    EXPECT_FALSE(at_second(33));
    // A setting sent anew is measured from its own send.
    ASSERT_GT(iface.tx_time_set(time), 0);
    EXPECT_FALSE(at_second(30));
    EXPECT_TRUE(at_second(2));
}

// A preset sent into a slot is awaited for its sender, who tells the user how the send ended, with the rest
// of what it sent. A sender that gave up before its waits ended (it saw the link gone before this record took
// the link's report, or one of its waits ran out first) releases them still on their way: they stay its own.
// The link going afterwards counts them among no writes lost, and their bound hands them over as owned, for
// the watch to read anew but not to tell; a write of no sender's on the same link is lost all the same.
TEST(ReadState, AWriteItsSenderReleasedOnItsWayIsToldByNoOneElse) {
    for (const bool link_goes : {true, false}) {
        SCOPED_TRACE(link_goes ? "the link goes" : "the bound runs out");
        tcReadState state;
        int64_t now = 1000;
        state.set_clock([&] { return now; });
        state.set_bound_ms(500);
        mark_everything_read(state);
        QSignalSpy lost_signal(&state, &tcReadState::sig_writes_lost);

        state.begin_owning();
        state.begin_wait(WAIT_SAVE, {tsReadItems::of(READ_PRESET_TABLE, {28})}, 28);
        state.begin_wait(WAIT_RENAME, {tsReadItems::of(READ_PRESET_TABLE, {28})}, 28);
        const std::vector<uint64_t> sent = state.end_owning();
        ASSERT_EQ(sent.size(), 2u);
        state.begin_wait(WAIT_LOCK, {tsReadItems::of(READ_PRESET_TABLE, {33})}, 33);
        state.release(sent);
        EXPECT_EQ(state.wait_end(sent[0]), END_PENDING);

        if (link_goes) {
            state.forget_all();
            const std::vector<tsLapsedWait> lost = state.take_lost();
            ASSERT_EQ(lost.size(), 1u);
            EXPECT_EQ(lost[0].what, WAIT_LOCK);
            EXPECT_EQ(lost_signal.count(), 1);
        } else {
            now = 1500;
            const std::vector<tsLapsedWait> lapsed = state.take_lapsed();
            ASSERT_EQ(lapsed.size(), 3u);
            for (const tsLapsedWait& l : lapsed) EXPECT_EQ(l.owned, l.what != WAIT_LOCK) << l.what;
            EXPECT_TRUE(state.is_lapsed(READ_PRESET_TABLE, 28));
        }
        EXPECT_EQ(state.wait_end(sent[0]), END_UNKNOWN) << "an end kept for a sender gone";
    }
}

}  // namespace
