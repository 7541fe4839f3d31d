// The event scheduler against the simulated processor: the schedule read when the dialog opens, edited and
// sent back, the processor's schedule replaced in the order the dialog sends it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>
#include <memory>

#include "app/device_clock.h"
#include "app/device_records.h"
#include "app/event_scheduler.h"
#include "app/time_date_set_dlg.h"
#include "core/link/ap_signals.h"
#include "core/link/read_state.h"
#include "tests/app/event_fixtures.h"
#include "tests/sim/sim_link_fixture.h"
#include "tests/support/qt_printers.h"
#include "tests/support/typed_keys.h"
#include "tests/support/ui_fakes.h"

using namespace event_test;

namespace {

std::vector<tsSimEvent> to_sim(const std::vector<tsAPEvent>& events) {
    std::vector<tsSimEvent> out;
    for (const tsAPEvent& e : events) {
        tsSimEvent s;
        e.to_bytes(s.data());
        out.push_back(s);
    }
    return out;
}

class EventSchedulerSimTest : public sim_test::SimLinkTest {
  protected:
    void SetUp() override {
        records.listen_to(&adapter);
        state.listen_to(&adapter);
        hooks.records_to = &adapter;
        fill_presets(table);
        context.records = &records;
        context.read_state = &state;
        context.presets = &table;
        context.iface = [this] { return iface.get(); };
        context.online = [this] { return online; };
        context.boxes = &boxes;
        context.dialogs = &dialogs;
        context.now = [] { return QDateTime(QDate(2025, 6, 10), QTime(9, 0)); };
    }
    void TearDown() override {
        scheduler.reset();
        SimLinkTest::TearDown();
    }

    // The processor with this schedule, the program logged in and the scheduler open with the schedule shown.
    void open_on(int host, const std::vector<tsAPEvent>* schedule = nullptr) {
        start_sim(host);
        if (HasFatalFailure()) return;
        if (schedule) sim->with_device([&](tcSimDevice& d) { d.set_events(to_sim(*schedule)); });
        connect_program();
        if (HasFatalFailure()) return;
        login(0xFFFFFFFFu);
        if (HasFatalFailure()) return;
        online = true;
        size_t expected = 0;
        sim->read_device([&](const tcSimDevice& d) { expected = d.events().size(); });
        scheduler.reset(new tcEventScheduler(nullptr, context));
        finished.reset(new QSignalSpy(scheduler.get(), &QDialog::finished));
        ASSERT_TRUE(pump_until([&] { return scheduler->event_count() == int(expected) && expected > 0; }));
    }
    std::vector<tsAPEvent> processor_schedule() {
        std::vector<tsAPEvent> events;
        sim->read_device([&](const tcSimDevice& d) {
            for (const tsSimEvent& e : d.events()) events.push_back(from_sim(e));
        });
        return events;
    }
    int pages_received() { return sim->stats().received_by_id[EVENTS_MSG]; }
    void click(const char* name) { event_test::click(scheduler.get(), name); }
    QTreeWidget* list(const char* name) { return tree(scheduler.get(), name); }
    bool closed() const { return finished->count() > 0; }

    tcApSignals adapter;
    tcDeviceRecords records;
    tcReadState state;
    PSET_SUM_TABLE table;
    bool online = false;
    tcRecordingBoxes boxes;
    tcScriptedDialogs dialogs;
    tsEventSchedulerContext context;
    std::unique_ptr<tcEventScheduler> scheduler;
    std::unique_ptr<QSignalSpy> finished;
};

TEST_F(EventSchedulerSimTest, AnAddedWeeklyEventReplacesTheProcessorsScheduleInListOrder) {
    open_on(171);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<tsAPEvent> before = processor_schedule();  // six weekly events, then two long-term ones
    ASSERT_EQ(before.size(), 8u);
    EXPECT_EQ(list("treeWeek")->topLevelItemCount(), 6);
    EXPECT_EQ(list("treeLong")->topLevelItemCount(), 2);
    EXPECT_EQ(list("treeWeek")->topLevelItem(0)->text(0), QStringLiteral("_MTWTF_"));
    EXPECT_EQ(list("treeLong")->topLevelItem(1)->text(0), QStringLiteral("Dec 24"));

    dialogs.steps.push_back([](QDialog* d) {
        d->findChild<QCheckBox*>(QStringLiteral("checkSat"))->setChecked(true);
        d->findChild<QTimeEdit*>(QStringLiteral("timeEdit"))->setTime(QTime(21, 15, 30));
        d->accept();
        return QDialog::Accepted;
    });
    click("btnWeekAdd");
    click("pushButton_5");
    EXPECT_TRUE(closed());
    EXPECT_EQ(scheduler->result(), QDialog::Accepted);

    std::vector<tsAPEvent> expected(before.begin(), before.begin() + 6);
    expected.push_back(week(0x7E, 21, 15, 30, 4));  // Monday to Saturday, the first occupied preset
    expected.insert(expected.end(), before.begin() + 6, before.end());
    ASSERT_TRUE(sim_test::wait_for([&] { return processor_schedule() == expected; }));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(EventSchedulerSimTest, A1001stEventSendsEightPagesAndTheProcessorKeepsTheFirst1000) {
    std::vector<tsAPEvent> full;
    for (int i = 0; i < 1000; ++i)
        full.push_back(week(0x3E, i % 24, i % 60, i % 60, static_cast<uint16_t>(i % 80)));
    open_on(172, &full);
    ASSERT_FALSE(HasFatalFailure());
    dialogs.steps.push_back([](QDialog* d) {
        d->accept();
        return QDialog::Accepted;
    });
    click("btnWeekAdd");
    ASSERT_EQ(scheduler->event_count(), 1001);
    sim->with_device([](tcSimDevice& d) { d.set_events({}); });  // to see the upload land

    boxes.answers.push_back(QMessageBox::Yes);
    click("pushButton_5");
    EXPECT_TRUE(closed());
    ASSERT_TRUE(sim_test::wait_for([&] { return processor_schedule().size() == 1000; }));
    EXPECT_EQ(pages_received(), 8);
    EXPECT_EQ(processor_schedule(), full);
}

TEST_F(EventSchedulerSimTest, ALinkDroppedBeforeOkayKeepsTheDialogOpenUntilTheScheduleIsSent) {
    open_on(173);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<tsAPEvent> before = processor_schedule();
    list("treeWeek")->topLevelItem(0)->setSelected(true);
    click("btnWeekDelete");

    // The main window has seen the link drop: refused before anything is sent.
    const int drops = disconnects.load();
    sim->drop_link();
    ASSERT_TRUE(sim_test::wait_for([&] { return disconnects.load() > drops; }));
    online = false;
    click("pushButton_5");
    EXPECT_FALSE(closed());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Event Scheduler"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("You must be online to perform this action."));
    EXPECT_EQ(scheduler->event_count(), 7);

    // Back on line: the same lists are sent and the dialog closes.
    login(0xFFFFFFFFu);
    online = true;
    click("pushButton_5");
    EXPECT_TRUE(closed());
    std::vector<tsAPEvent> expected(before.begin() + 1, before.end());
    ASSERT_TRUE(sim_test::wait_for([&] { return processor_schedule() == expected; }));
}

TEST_F(EventSchedulerSimTest, ALinkLostUnderneathTheMainWindowIsNoSavedSchedule) {
    open_on(174);
    ASSERT_FALSE(HasFatalFailure());
    // The processor is gone before the main window has heard of it: every page send fails.
    sim->stop();
    ASSERT_TRUE(sim_test::wait_for([&] { return !iface->is_connected(); }));
    click("pushButton_5");
    EXPECT_FALSE(closed());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Event Scheduler"));
    EXPECT_EQ(scheduler->event_count(), 8);
}

// Set Time... from the scheduler, OK pressed after the link dropped: nothing can be sent, so the dialog says
// so and stays open with what the user set; once the link is back the same OK sets the clock.
TEST_F(EventSchedulerSimTest, SetTimeWithTheLinkGoneSaysSoAndSendsOnceItIsBack) {
    open_on(177);
    ASSERT_FALSE(HasFatalFailure());
    // The clock the processor reports, so the dialog starts from its server and offset.
    records.store_clock(device_clock(25, 6, 10, 2, 8, 0, 0), context.now());
    state.mark(READ_CLOCK);
    bool refused_open = false;
    dialogs.steps.push_back([&](QDialog* d) {
        d->findChild<QRadioButton*>(QStringLiteral("radioManual"))->click();
        static_cast<tcTimeDateSetDlg*>(d)->slot_timer();  // this PC's clock: 2025-06-10 09:00
        const int drops = disconnects.load();
        sim->drop_link();
        EXPECT_TRUE(sim_test::wait_for([&] { return disconnects.load() > drops; }));
        online = false;
        d->accept();
        refused_open = d->result() != QDialog::Accepted;
        login(0xFFFFFFFFu);
        online = true;
        d->accept();
        return d->result();
    });
    click("btnTimeSet");
    EXPECT_TRUE(refused_open);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Set Time"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("You must be online to perform this action."));
    tsSimClock c;
    ASSERT_TRUE(sim_test::wait_for([&] {
        sim->read_device([&](const tcSimDevice& d) { c = d.clock_at(sim_now_ms()); });
        return c.year == 2025 && c.month == 6 && c.day == 10 && c.hour == 9;
    }));
    EXPECT_EQ(sim->stats().received_by_id[TIME_SET_MSG], 1);
}

TEST_F(EventSchedulerSimTest, TwentyNinthOfFebruarySurvivesAnEdit) {
    const std::vector<tsAPEvent> schedule = {week(0x3E, 6, 0, 0, 30), long_term(2, 29, 6, 0, 0, 31)};
    open_on(175, &schedule);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(list("treeLong")->topLevelItem(0)->text(0), QStringLiteral("Feb 29"));
    list("treeLong")->topLevelItem(0)->setSelected(true);
    dialogs.steps.push_back([](QDialog* d) {
        d->findChild<QTimeEdit*>(QStringLiteral("timeEdit"))->setTime(QTime(0, 0, 1));
        d->accept();
        return QDialog::Accepted;
    });
    click("btnLongEdit");
    click("pushButton_5");
    EXPECT_TRUE(closed());
    const std::vector<tsAPEvent> expected = {week(0x3E, 6, 0, 0, 30), long_term(2, 29, 0, 0, 1, 31)};
    ASSERT_TRUE(sim_test::wait_for([&] { return processor_schedule() == expected; }));
}

// A processor whose clock holds a damaged time-zone offset (100,000 s, more than a day) in manual mode: Set
// Time..., Manual, OK sets its date and time to this PC's, and the offset and server, which the hidden fields
// hold, go back as the processor reported them.
TEST_F(EventSchedulerSimTest, SetTimeInManualModeSetsTheClockWhateverOffsetTheProcessorReported) {
    open_on(176);
    ASSERT_FALSE(HasFatalFailure());
    const uint8_t server[4] = {10, 1, 2, 3};
    sim->with_device([&](tcSimDevice& d) { d.hold_clock_setting(0, server, 100000); });
    // The records take the processor's clock from its meter records, as the main window's do.
    ASSERT_GT(iface->tx_meters_request(), 0);
    METER_DATAGRAM m;
    ASSERT_TRUE(sim_test::wait_for([&] {
        return meters->take_latest(reinterpret_cast<uint8_t*>(&m)) == 0 && meter_tz_offset(m) == 100000;
    }));
    records.store_clock(device_clock_of(m), context.now());
    state.mark(READ_CLOCK);

    dialogs.steps.push_back([](QDialog* d) {
        d->findChild<QRadioButton*>(QStringLiteral("radioManual"))->click();
        static_cast<tcTimeDateSetDlg*>(d)->slot_timer();  // the clock edit has followed this PC's clock
        d->accept();
        return d->result();
    });
    click("btnTimeSet");
    EXPECT_EQ(dialogs.shown.back(), QStringLiteral("Time Date Set"));
    for (const auto& box : boxes.boxes) ADD_FAILURE() << box.text.toStdString();
    tsSimClock c;
    ASSERT_TRUE(sim_test::wait_for([&] {
        sim->read_device([&](const tcSimDevice& d) { c = d.clock_at(sim_now_ms()); });
        return c.year == 2025 && c.month == 6 && c.day == 10 && c.hour == 9;
    })) << c.year
        << "-" << int(c.month) << "-" << int(c.day) << " " << int(c.hour);
    EXPECT_EQ(c.clock_mode, 0);
    EXPECT_EQ(c.tz_offset, 100000);
    EXPECT_EQ(std::vector<uint8_t>(c.sntp_address, c.sntp_address + 4), (std::vector<uint8_t>{10, 1, 2, 3}));
    EXPECT_EQ(sim->stats().received_by_id[TIME_SET_MSG], 1);
    EXPECT_FALSE(closed()) << "the scheduler stays open";
}

}  // namespace

// What Set Time... from the scheduler refuses is titled by the action, as the on-line notice of the same
// dialog is: a wrong offset, a wrong server, and a clock the processor has not reported on this link.
TEST_F(EventSchedulerSimTest, SetTimeRefusalsAreTitledByTheAction) {
    open_on(420);
    ASSERT_FALSE(HasFatalFailure());
    records.store_clock(device_clock(25, 6, 10, 2, 8, 0, 0), context.now());
    struct tsCase {
        const char* what;
        bool clock_read;
        const char* field;  // typed into, after the SNTP mode is chosen; none: Return at once
        const char* keys;
        const char* starts;
    } cases[] = {
        {"offset past a day", true, "editTzOffset", "30", "The time zone offset must be"},
        {"server out of range", true, "editSntpServer", "300", "The SNTP server IP address must be"},
        {"clock not read", false, nullptr, "", "The KR770HD has not reported"},
    };
    scheduler->show();
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.boxes.clear();
        if (c.clock_read)
            state.mark(READ_CLOCK);
        else
            state.forget(READ_CLOCK);
        dialogs.steps.push_back([c](QDialog* d) {
            EXPECT_TRUE(show_active(*d));
            if (c.field) {
                QTest::mouseClick(d->findChild<QRadioButton*>(QStringLiteral("radioSNTP")), Qt::LeftButton);
                auto* edit = d->findChild<QLineEdit*>(QString::fromLatin1(c.field));
                edit->setFocus();
                edit->selectAll();
                QTest::keyClick(edit, Qt::Key_Delete);
                QTest::keyClicks(edit, QString::fromLatin1(c.keys));
            }
            press_return();
            const int result = d->result();
            d->reject();
            return result;
        });
        QTest::mouseClick(scheduler->findChild<QAbstractButton*>(QStringLiteral("btnTimeSet")),
                          Qt::LeftButton);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Set Time"));
        EXPECT_TRUE(boxes.boxes[0].text.startsWith(QString::fromLatin1(c.starts))) << boxes.boxes[0].text;
    }
    EXPECT_EQ(sim->stats().received_by_id[TIME_SET_MSG], 0);
}
