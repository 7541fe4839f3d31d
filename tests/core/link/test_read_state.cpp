// The record of what has been read from the processor on the current link: marks arrive from the link
// thread queued and in order, a kind read item by item counts as read only once every item has come, and
// every link state report or accepted login forgets everything.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/link/ap_iface.h"
#include "core/link/ap_signals.h"
#include "core/link/read_state.h"
#include "core/link/tcp_client.h"
#include "core/model/live_settings.h"
#include "core/model/param_dict.h"
#include "core/model/pset_sum.h"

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

// A request whose answer tells the state anew takes it back from read as it goes: marks that frames taken
// before the request queued are applied first and cannot pass for the answer; the answer marks it read
// again. A partial answer (a lock or rename echo) restores only what a request took back, never a slot that
// was not read before; an answer that never comes leaves the item unread until the link is made anew.
TEST(ReadState, ARequestOnItsWayLeavesWhatItReplacesUnreadUntilItsAnswer) {
    tcApSignals adapter;
    tcReadState state;
    state.listen_to(&adapter);
    tcApHooks& hooks = adapter;
    std::vector<uint16_t> read_slots;
    for (uint16_t s = 0; s < 79; ++s) read_slots.push_back(s);  // every slot but 79
    hooks.state_read(READ_PRESET_TABLE, read_slots.data(), static_cast<int>(read_slots.size()));
    hooks.state_read(READ_LIVE_RECORD, nullptr, 0);
    // Still queued when the requests go: taken first, then taken back.
    const uint16_t fifty = 50, seventy_nine = 79, sixty = 60;
    state.await_answer(READ_PRESET_TABLE, &fifty, 1);
    state.await_answer(READ_PRESET_TABLE, &sixty, 1);
    state.await_answer(READ_LIVE_RECORD, nullptr, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(state.is_read(READ_PRESET_TABLE, 50));
    EXPECT_TRUE(state.is_read(READ_PRESET_TABLE, 49));
    EXPECT_FALSE(state.is_read(READ_LIVE_RECORD));

    // A lock echo for 50 and for 79 (never read): 50 is read again, 79 is not.
    hooks.state_answered(READ_PRESET_TABLE, &fifty, 1);
    hooks.state_answered(READ_PRESET_TABLE, &seventy_nine, 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(state.is_read(READ_PRESET_TABLE, 50));
    EXPECT_FALSE(state.is_read(READ_PRESET_TABLE, 79));
    // A second echo after the answer restores nothing more.
    state.mark_answered(READ_PRESET_TABLE, &sixty, 1);
    EXPECT_TRUE(state.is_read(READ_PRESET_TABLE, 60));
    state.mark_answered(READ_PRESET_TABLE, &sixty, 1);
    EXPECT_TRUE(state.is_read(READ_PRESET_TABLE, 60));

    // An echo for a slot no request waits for tells nothing, not the slots that do wait.
    state.await_answer(READ_PRESET_TABLE, &fifty, 1);
    state.mark_answered(READ_PRESET_TABLE, &sixty, 1);
    EXPECT_FALSE(state.is_read(READ_PRESET_TABLE, 50));
    EXPECT_TRUE(state.is_awaited(READ_PRESET_TABLE, 50));
    state.mark_answered(READ_PRESET_TABLE, &fifty, 1);
    EXPECT_TRUE(state.is_read(READ_PRESET_TABLE, 50));

    // A full answer marks whole; the record's answer never comes: unread until the link goes.
    hooks.state_read(READ_PRESET_TABLE, &seventy_nine, 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(state.is_read(READ_PRESET_TABLE));
    EXPECT_FALSE(state.is_read(READ_LIVE_RECORD));
    state.await_answer(READ_PRESET_TABLE, &fifty, 1);
    state.forget_all();
    state.mark_answered(READ_PRESET_TABLE, &fifty, 1);
    EXPECT_FALSE(state.is_read(READ_PRESET_TABLE, 50)) << "an echo on a new link restores nothing";
}

// A protocol object without a link thread whose every frame goes.
class tcSendingIface : public tcApIface {
  public:
    explicit tcSendingIface(const tsApIfaceContext& context)
        : tcApIface("0.0.0.0", AP_TCP_PORT, TCP_CALLBACKS{nullptr, nullptr, nullptr}, context, false) {}

  protected:
    long send_frame(const uint8_t*, int length) override { return length; }
    bool link_up() const override { return true; }
};

void no_notice(uint16_t, uint16_t, int) {}

// Each request whose answer tells state anew takes that state, and only that, back from read as it goes;
// a request with no answer of that kind (a changed value, the live record the program set) leaves the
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
    };
    const std::vector<tsCase> cases = {
        {"take, whole",
         [&] { iface.tx_pset_take(0, 3, 0); },
         {{READ_LIVE_VALUES, io_param}, {READ_LIVE_VALUES, other_param}, {READ_LIVE_RECORD, -1}}},
        // The answer tells the Follow I/O values as they stood at the take: a change of one made meanwhile
        // would be undone by it.
        {"take, Follow I/O kept",
         [&] { iface.tx_pset_take(0, 3, 2); },
         {{READ_LIVE_VALUES, io_param}, {READ_LIVE_VALUES, other_param}, {READ_LIVE_RECORD, -1}}},
        {"take into another live slot", [&] { iface.tx_pset_take(1, 3, 0); }, {}},
        {"lock", [&] { iface.tx_pset_lock(50, 1); }, {{READ_PRESET_TABLE, 50}}},
        {"rename",
         [&] {
             char name[WIRE_NAME_SIZE] = "New";
             iface.tx_pset_rename(7, name);
         },
         {{READ_PRESET_TABLE, 7}}},
        {"delete", [&] { iface.tx_pset_delete(10, 2); }, {{READ_PRESET_TABLE, 10}, {READ_PRESET_TABLE, 11}}},
        {"saved summary", [&] { iface.tx_pset_sum(20, record); }, {{READ_PRESET_TABLE, 20}}},
        {"schedule request", [&] { iface.tx_events_req(); }, {{READ_EVENTS, -1}}},
        {"version request", [&] { iface.tx_version_req(); }, {{READ_VERSION, -1}}},
        {"time setting", [&] { iface.tx_time_set(tsWireTime()); }, {{READ_CLOCK, -1}}},
        {"values of the live preset", [&] { iface.tx_pset(5, *live.settings(0)); }, {}},
        {"the live record", [&] { iface.tx_settings_info(0, record); }, {}},
        {"a preset grab", [&] { iface.tx_pset_grab(5); }, {}},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.request);
        state.forget_all();
        for (int k = 0; k < READ_KIND_COUNT; ++k) state.mark(static_cast<tcReadKind>(k));
        c.send();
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

// The processor answers in order on one connection: with two or more requests for the same state on their
// way, the earlier answers are not the state; only the answer to the last one marks it read. The report
// after a login is the first answer counted, and a partial answer (an echo) counts as one but restores only
// what was read whole before the first request, or since by a whole answer.
TEST(ReadState, OnlyTheAnswerToTheLastRequestOnItsWayMarksTheStateRead) {
    const uint16_t slot = 12, param = param_first_id();
    enum tcStep { REQUEST, ANSWER, ECHO, LOGIN, NOT_SENT, FORGET };
    struct tsCase {
        const char* name;
        tcReadKind kind;
        bool read_first;
        std::vector<tcStep> steps;
        std::vector<bool> read_after;  // after each step
    };
    const std::vector<tsCase> cases = {
        {"one request", READ_LIVE_VALUES, true, {REQUEST, ANSWER}, {false, true}},
        {"two takes",
         READ_LIVE_VALUES,
         true,
         {REQUEST, REQUEST, ANSWER, ANSWER},
         {false, false, false, true}},
        {"three schedule requests",
         READ_EVENTS,
         true,
         {REQUEST, REQUEST, ANSWER, REQUEST, ANSWER, ANSWER},
         {false, false, false, false, false, true}},
        {"two version requests",
         READ_VERSION,
         true,
         {REQUEST, REQUEST, ANSWER, ANSWER},
         {false, false, false, true}},
        {"a take while the login's report is on its way",
         READ_LIVE_VALUES,
         false,
         {LOGIN, REQUEST, ANSWER, ANSWER},
         {false, false, false, true}},
        {"the login's report", READ_LIVE_VALUES, false, {LOGIN, ANSWER}, {false, true}},
        {"lock, then save",
         READ_PRESET_TABLE,
         true,
         {REQUEST, REQUEST, ECHO, ANSWER},
         {false, false, false, true}},
        {"save, then lock",
         READ_PRESET_TABLE,
         true,
         {REQUEST, REQUEST, ANSWER, ECHO},
         {false, false, false, true}},
        {"two locks", READ_PRESET_TABLE, true, {REQUEST, REQUEST, ECHO, ECHO}, {false, false, false, true}},
        {"a lock of a slot never read", READ_PRESET_TABLE, false, {REQUEST, ECHO}, {false, false}},
        {"lock then save, slot never read",
         READ_PRESET_TABLE,
         false,
         {REQUEST, REQUEST, ECHO, ANSWER},
         {false, false, false, true}},
        {"save then lock, slot never read",
         READ_PRESET_TABLE,
         false,
         {REQUEST, REQUEST, ANSWER, ECHO},
         {false, false, false, true}},
        {"an echo that answers no request", READ_PRESET_TABLE, false, {ECHO}, {false}},
        // A request that could not go is not awaited; what was read before it is read again.
        {"a take that did not go", READ_LIVE_VALUES, true, {REQUEST, NOT_SENT}, {false, true}},
        {"a take that did not go behind one that did",
         READ_LIVE_VALUES,
         true,
         {REQUEST, REQUEST, NOT_SENT, ANSWER},
         {false, false, false, true}},
        {"a lock that did not go, slot never read",
         READ_PRESET_TABLE,
         false,
         {REQUEST, NOT_SENT},
         {false, false}},
        // The scheduler forgets the schedule and asks anew while an earlier request is on its way: the
        // earlier answer still counts as one.
        {"the schedule asked anew",
         READ_EVENTS,
         true,
         {REQUEST, FORGET, REQUEST, ANSWER, ANSWER},
         {false, false, false, false, true}},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.steps.size(), c.read_after.size());
        tcApSignals adapter;
        tcReadState state;
        state.listen_to(&adapter);
        const bool whole = c.kind == READ_EVENTS || c.kind == READ_VERSION;
        const uint16_t item = c.kind == READ_PRESET_TABLE ? slot : whole ? 0 : param;
        if (c.read_first) state.mark_items(c.kind, whole ? nullptr : &item, 1);
        for (size_t n = 0; n < c.steps.size(); ++n) {
            tcApHooks& hooks = adapter;
            switch (c.steps[n]) {
                case REQUEST:
                    state.await_answer(c.kind, whole ? nullptr : &item, 1);
                    break;
                case ANSWER:
                    hooks.state_read(c.kind, whole ? nullptr : &item, whole ? 0 : 1);
                    break;
                case ECHO:
                    hooks.state_answered(c.kind, &item, 1);
                    break;
                case LOGIN:
                    adapter.connect_accepted();
                    break;
                case NOT_SENT:
                    state.withdraw(c.kind, whole ? nullptr : &item, 1);
                    break;
                case FORGET:
                    state.forget(c.kind);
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
        EXPECT_FALSE(state.is_awaited(c.kind, item)) << "every answer came";
    }
}

}  // namespace
