// The preset grabber and pusher against a protocol object whose socket is replaced, and the progress
// window, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <ctime>
#include <thread>

#include "presets/grab_push_progress.h"
#include "presets/preset_transfer.h"
#include "tests/presets/preset_fakes.h"

using namespace preset_test;

namespace {

class TransferTest : public ::testing::Test {
  protected:
    TransferTest() {
        context.iface = [this]() -> tcApIface* { return have_iface ? iface.get() : nullptr; };
        context.online = [this]() { return online; };
        grabber.reset(new tcPresetGrabber(context, short_timings()));
        pusher.reset(new tcPresetPusher(context, short_timings()));
        tsApIfaceContext ctx;
        ctx.grabber = grabber.get();
        ctx.pusher = pusher.get();
        iface.reset(new tcFakeIface(ctx));
        processor.init();
        make_distinct(processor, 1);
    }
    ~TransferTest() override { iface.reset(); }

    // Answers a grab with the processor's values for the slot asked for, from inside the send.
    void answer_grabs_at_once() {
        iface->answer = [this](tcFakeIface& self, const Bytes& f) {
            uint8_t slot = 0;
            if (!wire_read_pset_grab(f.data(), static_cast<int>(f.size()), slot)) return;
            for (const Bytes& chunk : pset_chunks(slot, processor)) deliver(self, chunk);
        };
    }

    tsPresetContext context;
    bool online = true;
    bool have_iface = true;
    std::unique_ptr<tcPresetGrabber> grabber;
    std::unique_ptr<tcPresetPusher> pusher;
    std::unique_ptr<tcFakeIface> iface;
    SETTINGS processor;  // what the "processor" holds in every slot
};

PSET_SUM named_sum(const char* name) {
    PSET_SUM s;
    s.init();
    pset_set_name(s.name, name);
    return s;
}

}  // namespace

TEST_F(TransferTest, SlotOutsideTheProcessorIsRefusedAtOnce) {
    QWidget widget;
    widget.setCursor(Qt::PointingHandCursor);
    SETTINGS dest;
    dest.init();
    for (uint8_t slot : {uint8_t(80), uint8_t(255)}) {
        EXPECT_EQ(grabber->grab_preset(&widget, slot, &dest), -1);
        EXPECT_EQ(pusher->push_preset(&widget, slot, processor, named_sum("x")), -1);
    }
    EXPECT_TRUE(iface->sent().empty());
    EXPECT_EQ(widget.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(grabber->waiting_preset(), AP_NO_PRESET);
}

// Off line the previous fetch's values must not come back under another slot's name.
TEST_F(TransferTest, NoLinkGivesMinusOneAndLeavesTheDestination) {
    answer_grabs_at_once();
    SETTINGS dest;
    dest.init();
    ASSERT_EQ(grabber->grab_preset(nullptr, 1, &dest), 0);  // the grabber now holds slot 1's values
    dest.init();

    struct tsCase {
        const char* what;
        bool have_iface, online, up;
    } cases[] = {
        {"no protocol object", false, true, true},
        {"off line", true, false, true},
        {"send fails", true, true, false},
    };
    for (const tsCase& c : cases) {
        have_iface = c.have_iface;
        online = c.online;
        iface->up = c.up;
        const size_t sent_before = iface->sent().size();
        EXPECT_EQ(grabber->grab_preset(nullptr, 2, &dest), -1) << c.what;
        EXPECT_EQ(pusher->push_preset(nullptr, 2, processor, named_sum("x")), -1) << c.what;
        EXPECT_EQ(iface->sent().size(), sent_before) << c.what;
        EXPECT_EQ(differences_from_defaults(dest), 0) << c.what;
        EXPECT_FALSE(grabber->busy());
        EXPECT_EQ(pusher->waiting_preset(), AP_NO_PRESET);
    }
}

// The processor answers inside the send, before the wait has begun: the answer must still count.
TEST_F(TransferTest, AnswerBeforeTheWaitIsKept) {
    answer_grabs_at_once();
    QWidget widget;
    SETTINGS dest;
    dest.init();
    EXPECT_EQ(grabber->grab_preset(&widget, 33, &dest), 0);
    EXPECT_EQ(count_differences(dest, processor), 0);
    EXPECT_EQ(count_differences(grabber->settings(), processor), 0);
    EXPECT_EQ(iface->sent_ids(), std::vector<uint16_t>{PSET_GRAB_MSG});
    EXPECT_EQ(widget.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(grabber->waiting_preset(), AP_NO_PRESET);

    iface->answer = [](tcFakeIface& self, const Bytes& f) {
        if (wire_frame_id(f.data(), static_cast<int>(f.size())) == PSET_SUM_MSG)
            deliver(self, pset_sum_frame(f[PSET_SUM_HEADER_LENGTH], named_sum("echo")));
    };
    EXPECT_EQ(pusher->push_preset(&widget, 33, processor, named_sum("mine")), 0);
}

// Answers from the link thread, a little later, while the GUI thread sleeps in the wait.
TEST_F(TransferTest, AnswerFromAnotherThreadEndsTheWait) {
    std::vector<std::thread> link;
    iface->answer = [&](tcFakeIface& self, const Bytes& f) {
        uint8_t slot = 0;
        if (!wire_read_pset_grab(f.data(), static_cast<int>(f.size()), slot)) return;
        link.emplace_back([&self, slot, this]() {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            // A chunk for another slot first: dropped, it must not end the wait.
            SETTINGS other;
            other.init();
            for (const Bytes& chunk : pset_chunks(static_cast<uint8_t>(slot + 1), other))
                deliver(self, chunk);
            for (const Bytes& chunk : pset_chunks(slot, processor)) deliver(self, chunk);
        });
    };
    SETTINGS dest;
    dest.init();
    EXPECT_EQ(grabber->grab_preset(nullptr, 60, &dest), 0);
    for (std::thread& t : link) t.join();
    EXPECT_EQ(count_differences(dest, processor), 0);
}

// The link thread's answer names its slot: one for an earlier transfer that timed out never ends the
// transfer that runs now, and an answer outside a wait is dropped.
TEST(TransferWait, LateAnswerForAnotherSlotDoesNotEndTheWait) {
    tsTransferTimings quick;
    quick.answer_timeout_ms = 50;
    quick.link_check_ms = 10;
    tcTransferWait wait;
    wait.answer(5);  // nothing runs
    ASSERT_TRUE(wait.begin(5));
    wait.end();  // the transfer for 5 gave up
    ASSERT_TRUE(wait.begin(7));
    wait.answer(5);  // its answer arrives late
    EXPECT_EQ(wait.wait(quick, nullptr), tcTransferWait::tcResult::TIMED_OUT);
    wait.end();
    ASSERT_TRUE(wait.begin(7));
    wait.answer(7);
    EXPECT_EQ(wait.wait(quick, nullptr), tcTransferWait::tcResult::ANSWERED);
    wait.end();
    ASSERT_TRUE(wait.begin(9));
    wait.abort();
    EXPECT_EQ(wait.wait(quick, nullptr), tcTransferWait::tcResult::LINK_LOST);
    wait.end();
}

// A push to slot 5 ends on slot 5's summary, not on another slot's.
TEST_F(TransferTest, PushEndsOnlyOnItsOwnSlotsSummary) {
    QObject scope;  // ends the timers the test starts, with the test
    struct tsCase {
        std::vector<uint8_t> echoed;
        int result;
    } cases[] = {
        {{6}, -1},
        {{6, 4, 79}, -1},
        {{6, 5}, 0},
        {{5}, 0},
    };
    for (const tsCase& c : cases) {
        pusher->set_timings(short_timings(150));
        iface->answer = [&](tcFakeIface& self, const Bytes& f) {
            if (wire_frame_id(f.data(), static_cast<int>(f.size())) != PSET_SUM_MSG) return;
            // Tied to the test's scope: an echo still due when the test ends must not run in the next one.
            QTimer::singleShot(10, &scope, [&self, &c]() {
                for (uint8_t slot : c.echoed) deliver(self, pset_sum_frame(slot, named_sum("echo")));
            });
        };
        EXPECT_EQ(pusher->push_preset(nullptr, 5, processor, named_sum("mine")), c.result);
        QApplication::processEvents();
    }
}

TEST_F(TransferTest, PushSendsAllValuesThenTheSummary) {
    pusher->set_timings(short_timings(50));
    EXPECT_EQ(pusher->push_preset(nullptr, 12, processor, named_sum("Sent")), -1);  // nobody answers
    const std::vector<Bytes> frames = iface->sent();
    const std::vector<uint16_t> expect = {PSET_MSG, PSET_MSG, PSET_MSG, PSET_MSG, PSET_SUM_MSG};
    ASSERT_EQ(iface->sent_ids(), expect);
    SETTINGS received;
    received.init();
    for (int i = 0; i < 4; ++i) {
        tsWirePset p;
        ASSERT_TRUE(wire_read_pset(frames[i].data(), static_cast<int>(frames[i].size()), p));
        EXPECT_EQ(p.preset, 12);
        for (const VALUE_ITEM& item : p.items) value_item_apply(received, item, NOTIFY_NONE);
    }
    EXPECT_EQ(count_differences(received, processor), 0);
    std::vector<tsWirePsetSumEntry> entries;
    ASSERT_TRUE(wire_read_pset_sums(frames[4].data(), static_cast<int>(frames[4].size()), entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].preset, 12);
    EXPECT_EQ(pset_name_text(entries[0].sum.name), tcString("Sent"));
}

// A silent processor, a lost link (reported, or only seen by the check) and a protocol object deleted
// during the wait all end it with -1 and leave the destination alone.
TEST_F(TransferTest, FailedWaitsGiveMinusOne) {
    QObject scope;  // ends the timers the test starts, with the test
    struct tsCase {
        const char* what;
        std::function<void()> during_wait;
        int timeout_ms;
    } cases[] = {
        {"silent processor", nullptr, 80},
        {"link lost reported", [this]() { grabber->abort(); }, 3000},
        {"off line seen by the check", [this]() { online = false; }, 3000},
        {"protocol object gone", [this]() { have_iface = false; }, 3000},
    };
    for (const tsCase& c : cases) {
        online = true;
        have_iface = true;
        grabber->set_timings(short_timings(c.timeout_ms));
        // Half the values arrive, then the event.
        iface->answer = [&](tcFakeIface& self, const Bytes& f) {
            uint8_t slot = 0;
            if (!wire_read_pset_grab(f.data(), static_cast<int>(f.size()), slot)) return;
            deliver(self, pset_chunks(slot, processor)[0]);
            if (c.during_wait) QTimer::singleShot(10, &scope, c.during_wait);
        };
        SETTINGS dest;
        dest.init();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(grabber->grab_preset(nullptr, 8, &dest), -1) << c.what;
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(differences_from_defaults(dest), 0) << c.what;
        EXPECT_FALSE(grabber->busy());
        // Only the silent processor waits out the time-out.
        if (c.timeout_ms > 1000) {
            EXPECT_LT(took, std::chrono::milliseconds(1000)) << c.what;
        }
    }
}

// A second transfer started from an event served during the wait must not take over the first one.
TEST_F(TransferTest, TransferWhileOneRunsIsRefused) {
    QObject scope;  // ends the timers the test starts, with the test
    int nested_result = 0;
    size_t sent_during = 0;
    iface->answer = [&](tcFakeIface& self, const Bytes& f) {
        uint8_t slot = 0;
        if (!wire_read_pset_grab(f.data(), static_cast<int>(f.size()), slot)) return;
        QTimer::singleShot(5, &scope, [&, slot]() {
            const size_t before = iface->sent().size();
            SETTINGS other;
            other.init();
            nested_result = grabber->grab_preset(nullptr, 9, &other);
            sent_during = iface->sent().size() - before;
            EXPECT_EQ(grabber->waiting_preset(), slot);  // still the first one's
            for (const Bytes& chunk : pset_chunks(slot, processor)) deliver(self, chunk);
        });
    };
    SETTINGS dest;
    dest.init();
    EXPECT_EQ(grabber->grab_preset(nullptr, 4, &dest), 0);
    EXPECT_EQ(nested_result, -1);
    EXPECT_EQ(sent_during, 0u);
    EXPECT_EQ(count_differences(dest, processor), 0);
}

// The wait sleeps on the event loop: a wait of 300 ms takes far less than 300 ms of processor time.
TEST_F(TransferTest, WaitSleepsInsteadOfSpinning) {
    tsTransferTimings t;
    t.answer_timeout_ms = 300;
    t.link_check_ms = 50;
    grabber->set_timings(t);
    const std::clock_t cpu_before = std::clock();
    EXPECT_EQ(grabber->grab_preset(nullptr, 1, nullptr), -1);
    const double cpu_ms = 1000.0 * static_cast<double>(std::clock() - cpu_before) / CLOCKS_PER_SEC;
    EXPECT_LT(cpu_ms, 100.0);
}

// ---------------------------------------------------------------------------------------------------------
// tcGrabPushProgress

TEST(GrabPushProgress, ShowsThePercentOfTheSeries) {
    tcGrabPushProgress progress;
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("Preset Transfer"));
    EXPECT_EQ(progress.height(), 75);
    EXPECT_EQ(progress.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(progress.progress_bar()->maximum(), 100);
    EXPECT_EQ(progress.progress_bar()->value(), 0);
    EXPECT_FALSE(progress.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_FALSE(progress.windowFlags() & Qt::WindowSystemMenuHint);
    progress.show();

    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        progress.set_progress(i, 4, QStringLiteral("Preset %1").arg(i));
        QApplication::processEvents();
        shown.push_back(progress.progress_bar()->value());
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 25, 50, 75}));
    EXPECT_EQ(progress.label()->text(), QStringLiteral("Preset 3"));

    struct tsCase {
        int done, total, percent;
    } cases[] = {{0, 0, 0},  {5, 0, 0},  {1, 3, 33}, {2, 3, 66}, {1000000000, 1000000001, 99},
                 {-1, 4, 0}, {9, 4, 100}};
    for (const tsCase& c : cases) {
        progress.set_progress(c.done, c.total, QString());
        EXPECT_EQ(progress.progress_bar()->value(), c.percent) << c.done << "/" << c.total;
    }
}

TEST(GrabPushProgress, NamesAreShownAsPlainText) {
    tcGrabPushProgress progress;
    progress.set_progress(0, 1, tcString("<b>Rock\xB0</b>"));
    EXPECT_EQ(progress.label()->textFormat(), Qt::PlainText);
    EXPECT_EQ(progress.label()->text(), QString::fromLatin1("<b>Rock\xB0</b>"));
}

TEST(GrabPushProgress, EscapeAndCloseDoNothingWhileRunning) {
    tcGrabPushProgress progress;
    progress.show();
    QApplication::processEvents();
    ASSERT_TRUE(progress.isVisible());

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&progress, &escape);
    EXPECT_TRUE(progress.isVisible());
    EXPECT_FALSE(progress.close());
    EXPECT_TRUE(progress.isVisible());
    progress.reject();
    EXPECT_TRUE(progress.isVisible());

    progress.set_running(false);
    EXPECT_TRUE(progress.close());
    EXPECT_FALSE(progress.isVisible());
}
