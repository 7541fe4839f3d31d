// The main window's watch over the answers it waits for, driven through the real windows against the
// simulator holding an answer back: a request made long after going on line still has its bound, the waits of
// a lost link end with it, the link is made anew before the user reads why, and several changes to slots
// that ran out together are told in one box.
#include <QTest>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/link/tcp_client.h"
#include "tests/app/panel_drive.h"
#include "tests/support/qt_printers.h"
#include "tests/support/typed_keys.h"

using namespace main_window_test;

namespace {

// Short, but far above what an answer takes here.
constexpr int SHORT_BOUND_MS = 1500;

const QString TAKE_NOT_ANSWERED = QStringLiteral(
    "The KR770HD did not answer the take of preset 4 within 2 seconds, so its live preset is not known.\nThe "
    "link is made anew to read it again.");

// The message boxes, each recorded with what the test asks of the program as it is shown.
class tcWatchedBoxes : public tcRecordingBoxes {
  public:
    QMessageBox::StandardButton show(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                     const QString& text, QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton default_button) override {
        seen.push_back(watch ? watch() : 0);
        return tcRecordingBoxes::show(parent, icon, title, text, buttons, default_button);
    }
    std::function<int()> watch;
    std::vector<int> seen;  // one per box, in order
};

class MainWindowWatchTest : public MainWindowDriveTest {
  protected:
    void SetUp() override {
        MainWindowDriveTest::SetUp();
        adjust_context = [this](tsProgramContext& c) {
            c.timings.answer_wait_ms = SHORT_BOUND_MS;
            c.seams.boxes = &watched;
        };
    }
    // The program on line with the processor at that host, its preset 4 named "Never Answered".
    void start_online(int host) {
        start_sim(host);
        ASSERT_TRUE(sim->rename_preset(3, "Never Answered"));
        seed_online_device(host);
        start_program();
        ASSERT_TRUE(wait_online());
    }
    int boxes_titled(const QString& title) const {
        int n = 0;
        for (const auto& b : watched.boxes) n += b.title == title ? 1 : 0;
        return n;
    }
    int logins() const { return sim->stats().logins_accepted; }

    tcWatchedBoxes watched;
};

// On line for longer than a bound, with nothing asked meanwhile, the watch has nothing left to wait for. A
// take made then, never answered, still runs out: the user is told once and the link logs in anew.
TEST_F(MainWindowWatchTest, ATakeMadeLongAfterGoingOnLineStillRunsOut) {
    ASSERT_NO_FATAL_FAILURE(start_online(920));
    settle(2 * SHORT_BOUND_MS);
    ASSERT_TRUE(watched.boxes.empty());
    sim->set_fault(tcSimFault::SLOW_TAKE, true, HELD_MS);

    ASSERT_NO_FATAL_FAILURE(take_in_window(QStringLiteral("Never Answered")));
    ASSERT_TRUE(pump_until([&] { return received(PSET_TAKE_MSG) == 1; }));
    ASSERT_TRUE(pump_until([&] { return !watched.boxes.empty(); }, 4 * SHORT_BOUND_MS))
        << "the take never ran out";
    EXPECT_EQ(watched.boxes[0].title, QStringLiteral("Preset Take"));
    EXPECT_EQ(watched.boxes[0].text, TAKE_NOT_ANSWERED);
    EXPECT_TRUE(pump_until([&] { return logins() == 2; }));
}

// The link is lost while a take waits for its answer; the new link comes up and more than the take's bound
// passes on it. The take went on no link of now: the user is told once that it may have been lost with the
// link, never that the new link did not answer it, and the new link is not made anew for it.
TEST_F(MainWindowWatchTest, TheWaitsOfALostLinkDoNotRunOutOnTheNextOne) {
    ASSERT_NO_FATAL_FAILURE(start_online(921));
    sim->set_fault(tcSimFault::SLOW_TAKE, true, HELD_MS);

    ASSERT_NO_FATAL_FAILURE(take_in_window(QStringLiteral("Never Answered")));
    ASSERT_TRUE(pump_until([&] { return received(PSET_TAKE_MSG) == 1; }));
    sim->drop_link();
    ASSERT_TRUE(pump_until([&] { return logins() == 2; }));
    sim->set_fault(tcSimFault::SLOW_TAKE, false);
    ASSERT_TRUE(wait_online());
    settle(2 * SHORT_BOUND_MS);

    EXPECT_EQ(logins(), 2) << "the new link made anew for the old link's take";
    ASSERT_EQ(watched.boxes.size(), 1u);
    EXPECT_EQ(watched.boxes[0].title, QStringLiteral("Preset Take"));
    EXPECT_EQ(
        watched.boxes[0].text,
        QStringLiteral("The link to the KR770HD was lost before the KR770HD confirmed the take of preset "
                       "4: it may not have reached the KR770HD.\nThe live preset is read anew on the "
                       "next link: take or save it again if it is not what you chose."));
    EXPECT_EQ(received(PSET_TAKE_MSG), 1);
}

// A take never answered: the link is already being made anew when the box that tells it is shown, so the
// new login does not wait for the user to close it.
TEST_F(MainWindowWatchTest, TheLinkIsMadeAnewBeforeTheUserIsTold) {
    ASSERT_NO_FATAL_FAILURE(start_online(922));
    // Reports of the link closed, counted as they are made, on whichever thread.
    auto closed = std::make_shared<std::atomic<int>>(0);
    const QMetaObject::Connection count = QObject::connect(
        &main()->link_hooks(), &tcApSignals::sig_link_state, main(),
        [closed](int code) {
            if (code == TCP_STATE_DISCONNECTED) ++*closed;
        },
        Qt::DirectConnection);
    watched.watch = [closed] { return closed->load(); };
    sim->set_fault(tcSimFault::SLOW_TAKE, true, HELD_MS);

    ASSERT_NO_FATAL_FAILURE(take_in_window(QStringLiteral("Never Answered")));
    ASSERT_TRUE(pump_until([&] { return boxes_titled(QStringLiteral("Preset Take")) == 1; }, 8000));
    QObject::disconnect(count);
    ASSERT_EQ(watched.boxes.size(), 1u);
    EXPECT_EQ(watched.boxes[0].text, TAKE_NOT_ANSWERED);
    EXPECT_GT(watched.seen[0], 0) << "the link was still up as the box was shown";
    EXPECT_TRUE(pump_until([&] { return logins() == 2; }));
}

// Presets 51, 52 and 53 selected in the library and locked, with the processor never echoing a lock. 52 is
// factory locked: its refusal, read by the user for a while, stands between the other two. The locks of 51
// and 53 went in one go all the same, and run out together: the user is told in one box, by the first
// preset, and the link is made anew once.
TEST_F(MainWindowWatchTest, ChangesToSlotsThatRanOutTogetherAreToldInOneBox) {
    start_sim(923);
    ASSERT_TRUE(sim->rename_preset(3, "Never Answered"));
    sim->with_device([](tcSimDevice& d) { ASSERT_TRUE(d.lock_preset(51, PSET_FACTORY_LOCKED)); });
    seed_online_device(923);
    start_program();
    ASSERT_TRUE(wait_online());
    for (int slot : {50, 52}) ASSERT_EQ(sim->preset_record(slot).lock, PSET_UNLOCKED) << slot;
    sim->set_fault(tcSimFault::SLOW_LOCK, true, HELD_MS);
    bool read_awhile = false;
    watched.watch = [&] {
        if (!std::exchange(read_awhile, true)) settle(SHORT_BOUND_MS / 3);
        return 0;
    };

    dialogs.steps.push_back([&](QDialog* d) {
        EXPECT_TRUE(show_active(*d));
        tcPDlgArcBox* arc = select_slot(d, 50);
        QTest::keyClick(arc, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(arc, Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(arc->selectedItems().size(), 3);
        arc->lock_action()->trigger();
        EXPECT_TRUE(pump_until([&] { return received(PSET_LOCK_MSG) == 2; }));
        d->reject();
        return d->result();
    });
    actions().library->trigger();
    ASSERT_TRUE(pump_until([&] { return logins() == 2; }, 8000));
    sim->set_fault(tcSimFault::SLOW_LOCK, false);
    ASSERT_TRUE(wait_online());
    settle(SHORT_BOUND_MS);

    ASSERT_EQ(watched.boxes.size(), 2u);
    EXPECT_EQ(watched.boxes[0].title, QStringLiteral("Preset Lock Error"));
    EXPECT_EQ(watched.boxes[1].title, QStringLiteral("Preset Library"));
    EXPECT_EQ(
        watched.boxes[1].text,
        QStringLiteral("The KR770HD did not answer the change made to preset 51 within 2 seconds, so "
                       "what it holds there is not known.\nThe link is made anew to read the preset list "
                       "again."));
    EXPECT_EQ(logins(), 2);
}

}  // namespace
