// What the whole program does when an answer it waits for is late, is asked for again, comes after a report
// of the same state that is not its answer, is applied by the processor later than it takes the request in,
// or never comes: driven through the real dialogs and controls with keys and the mouse, against the
// simulator holding back, dropping or refusing the reply.
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "app/control_group_input.h"
#include "app/device_clock.h"
#include "app/event_scheduler.h"
#include "core/link/meter_receiver.h"
#include "core/model/globals.h"
#include "core/model/live_settings.h"
#include "platform/sockets.h"
#include "presets/pdlg_arc_box.h"
#include "presets/preset_transfer.h"
#include "presets/presets_dlg.h"
#include "skin/gui_knob.h"
#include "tests/app/panel_drive.h"
#include "tests/support/qt_printers.h"
#include "tests/support/typed_keys.h"

using namespace main_window_test;

namespace {

constexpr uint16_t INP_ANALOG_GAIN = 0x1001;
// The bound the tests that wait one out give the program: short, but far above what an answer takes here.
constexpr int SHORT_BOUND_MS = 1500;

class MainWindowWaitsTest : public MainWindowDriveTest {
  protected:
    void with_short_bound() {
        adjust_context = [](tsProgramContext& c) { c.timings.answer_wait_ms = SHORT_BOUND_MS; };
    }
    // The boxes shown so far with that title.
    int boxes_titled(const QString& title) const {
        int n = 0;
        for (const auto& b : boxes.boxes) n += b.title == title ? 1 : 0;
        return n;
    }
    // The program on line with the processor at that host, its clock following SNTP 10.1.2.3 at +1 h, read.
    void start_on_sntp_clock(int host) {
        const uint8_t server[4] = {10, 1, 2, 3};
        start_sim(host);
        sim->with_device([&](tcSimDevice& d) { d.hold_clock_setting(1, server, 3600); });
        seed_online_device(host);
        start_program();
        ASSERT_TRUE(wait_online());
        ASSERT_TRUE(wait_read(READ_CLOCK));
    }
    // Set Time... with the mode chosen by keys and OK by Return; what the dialog showed first.
    struct tsTimeDialog {
        bool manual_shown = false;
        bool sntp_shown = false;
    };
    tsTimeDialog set_time(const char* mode) {
        tsTimeDialog shown;
        dialogs.steps.push_back([&shown, mode](QDialog* d) {
            EXPECT_TRUE(show_active(*d));
            shown.manual_shown = d->findChild<QRadioButton*>(QStringLiteral("radioManual"))->isChecked();
            shown.sntp_shown = d->findChild<QRadioButton*>(QStringLiteral("radioSNTP"))->isChecked();
            auto* radio = d->findChild<QRadioButton*>(QString::fromLatin1(mode));
            radio->setFocus();
            QTest::keyClick(radio, Qt::Key_Space);
            press_return();
            const int result = d->result();
            if (d->isVisible()) d->reject();
            return result;
        });
        main()->slot_time_set();
        return shown;
    }
};

// Preset 29 is empty on the simulator, which takes nothing from an empty slot and answers nothing. The
// library's Take on it (Ctrl+T) is refused with a notice, as the Take window offers only used slots: nothing
// goes to the processor and the live preset stays read.
TEST_F(MainWindowWaitsTest, TheLibrarysTakeOfAnEmptySlotIsRefused) {
    start_sim(600);
    ASSERT_EQ(sim->preset_record(28).used, 0) << "the simulator's preset 29 is empty";
    seed_online_device(600);
    start_program();
    ASSERT_TRUE(wait_online());

    dialogs.steps.push_back([&](QDialog* d) {
        EXPECT_TRUE(show_active(*d));
        QTest::keyClick(select_slot(d, 28), Qt::Key_T, Qt::ControlModifier);
        d->reject();
        return d->result();
    });
    actions().library->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Preset Take"));
    EXPECT_EQ(boxes.boxes[0].text,
              QStringLiteral("Preset 29 of the KR770HD is empty: there is nothing to take."));
    settle();
    EXPECT_EQ(received(PSET_TAKE_MSG), 0);
    EXPECT_TRUE(main()->read_state().is_read(READ_LIVE_VALUES));
    EXPECT_EQ(main()->connection_text(), QStringLiteral("Online"));
}

// A take the processor never answers, nor anything sent after it: while it waits, Save... says the take is
// being answered; once the bound ran out, the user is told once which answer did not come, and the link logs
// in anew, which reads the live preset again: Save... then opens its dialog and saves.
TEST_F(MainWindowWaitsTest, ATakeNeverAnsweredIsToldOnceAndTheLinkLogsInAnew) {
    with_short_bound();
    start_sim(601);
    ASSERT_TRUE(sim->rename_preset(3, "Never Answered"));
    seed_online_device(601);
    start_program();
    ASSERT_TRUE(wait_online());
    sim->set_fault(tcSimFault::SLOW_TAKE, true, 0);  // held until released: never

    ASSERT_NO_FATAL_FAILURE(take_in_window(QStringLiteral("Never Answered")));
    ASSERT_TRUE(pump_until([&] { return received(PSET_TAKE_MSG) == 1; }));
    EXPECT_EQ(main()->connection_text(), QStringLiteral("Reading.."));
    actions().save->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.endsWith(QStringLiteral("Try again in a moment.")))
        << boxes.boxes[0].text.toStdString();

    ASSERT_TRUE(pump_until([&] { return boxes_titled(QStringLiteral("Preset Take")) == 1; }, 8000));
    EXPECT_EQ(boxes.boxes.back().text,
              QStringLiteral("The KR770HD did not answer the take of preset 4 within 2 seconds, so its live "
                             "preset is not known.\nThe link is made anew to read it again."));
    ASSERT_TRUE(pump_until([&] { return sim->stats().logins_accepted == 2; }));
    sim->set_fault(tcSimFault::SLOW_TAKE, false);
    ASSERT_TRUE(wait_online());
    settle(SHORT_BOUND_MS);
    EXPECT_EQ(boxes_titled(QStringLiteral("Preset Take")), 1) << "told once";

    dialogs.steps.push_back([&](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("lineEdit"))->setText(QStringLiteral("After Anew"));
        d->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        return d->result();
    });
    actions().save->trigger();
    EXPECT_TRUE(pump_until([&] { return received(PSET_MSG) == 4; }));
}

// The schedule answered 4 s late, longer than the scheduler once waited before asking again: asked once, it
// is shown from that answer, also by a scheduler opened again while that request was on its way.
TEST_F(MainWindowWaitsTest, AScheduleAnsweredLateIsShownFromItsAnswer) {
    start_sim(602);
    sim->with_device([](tcSimDevice& d) { d.set_events({sim_week_event(0x3E, 6, 0, 0, 4)}); });
    seed_online_device(602);
    start_program();
    ASSERT_TRUE(wait_online());
    sim->set_fault(tcSimFault::WITHHOLD_EVENTS, true, 4000);

    // Opened and closed at once, then opened again while that request is on its way.
    dialogs.steps.push_back([&](QDialog* d) {
        QTest::keyClick(d, Qt::Key_Escape);
        return d->result();
    });
    actions().event_scheduler->trigger();
    bool shown = false;
    int requests = -1;
    dialogs.steps.push_back([&](QDialog* d) {
        auto* scheduler = static_cast<tcEventScheduler*>(d);
        shown = pump_until([&] { return scheduler->schedule_shown(); }, 9000);
        requests = received(EVENTS_REQ_MSG);
        EXPECT_TRUE(d->findChild<QPushButton*>(QStringLiteral("pushButton_5"))->isEnabled());
        d->reject();
        return d->result();
    });
    actions().event_scheduler->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(requests, 1) << "asked again while the first answer was on its way";
    EXPECT_TRUE(boxes.boxes.empty());
}

// A schedule that never comes: asked once anew when the bound ran out, and once that ran out too, the user
// is told once and the scheduler says so; nothing more is asked, and Okay stays disabled. A late answer to
// the request asked anew shows in a scheduler opened on the same link.
TEST_F(MainWindowWaitsTest, AScheduleNeverAnsweredIsAskedOnceAnewThenTold) {
    with_short_bound();
    start_sim(603);
    seed_online_device(603);
    start_program();
    ASSERT_TRUE(wait_online());
    sim->set_fault(tcSimFault::WITHHOLD_EVENTS, true);

    QString note;
    int requests_at_bound = -1;
    dialogs.steps.push_back([&](QDialog* d) {
        auto* label = d->findChild<QLabel*>(QStringLiteral("labelScheduleState"));
        EXPECT_EQ(label->text(), QStringLiteral("Reading the schedule from the KR770HD..."));
        EXPECT_TRUE(pump_until([&] { return received(EVENTS_REQ_MSG) == 2; }, 6000));
        EXPECT_TRUE(pump_until([&] { return boxes_titled(QStringLiteral("Event Scheduler")) == 1; }, 6000));
        requests_at_bound = received(EVENTS_REQ_MSG);
        settle(2 * SHORT_BOUND_MS);
        note = label->text();
        EXPECT_FALSE(d->findChild<QPushButton*>(QStringLiteral("pushButton_5"))->isEnabled());
        d->reject();
        return d->result();
    });
    actions().event_scheduler->trigger();
    EXPECT_EQ(requests_at_bound, 2);
    EXPECT_EQ(received(EVENTS_REQ_MSG), 2) << "asked again after being told";
    EXPECT_EQ(boxes_titled(QStringLiteral("Event Scheduler")), 1);
    EXPECT_EQ(note, QStringLiteral("The KR770HD did not answer the request for its schedule."));
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(
        boxes.boxes.back().text,
        QStringLiteral("The KR770HD did not answer the request for its schedule, asked twice in 3 "
                       "seconds.\nClose the scheduler and open it again to ask once more, or go off line "
                       "and on line again."));
}

// The analog gain is turned up on the processor's front panel just before it does a take whose answer is
// late (Follow I/O off: the take keeps the gain as it is). That report comes while the take's answer is on
// its way, and is no answer to it: notches of the gain take no input until the answer came, and then the
// program and the processor agree, and a notch up moves the processor's own gain up.
TEST_F(MainWindowWaitsTest, AReportBeforeATakesAnswerIsNoAnswer) {
    start_sim(604);
    ASSERT_TRUE(sim->rename_preset(3, "Taken"));
    sim->set_global(GLOBAL_FOLLOW_IO, 0);
    seed_online_device(604);
    start_program();
    ASSERT_TRUE(wait_online());
    const uint32_t gain = sim->live_raw(0, INP_ANALOG_GAIN);
    ASSERT_EQ(live_raw(INP_ANALOG_GAIN), gain);
    sim->set_fault(tcSimFault::PANEL_BEFORE_TAKE, true);
    sim->set_fault(tcSimFault::SLOW_TAKE, true, HELD_MS);

    ASSERT_NO_FATAL_FAILURE(take_in_window(QStringLiteral("Taken")));
    ASSERT_TRUE(pump_until([&] { return live_raw(INP_ANALOG_GAIN) == gain + 1; })) << "the panel's report";
    settle(200);  // as a user's hand takes time: whatever the report marks is marked by then
    bench()->show_group(0);
    for (int i = 0; i < 3; ++i) notch(PAGE_INPUT, INPUT_KEY_ANA_GAIN_KNOB, GUI_KIND_KNOB);
    settle(300);
    EXPECT_EQ(received(SETTINGS_MSG), 0) << "a notch stepped from the report";
    EXPECT_EQ(sim->live_raw(0, INP_ANALOG_GAIN), gain + 1);

    sim->release_withheld();
    ASSERT_TRUE(wait_online());
    settle();
    EXPECT_EQ(live_raw(INP_ANALOG_GAIN), sim->live_raw(0, INP_ANALOG_GAIN));
    notch(PAGE_INPUT, INPUT_KEY_ANA_GAIN_KNOB, GUI_KIND_KNOB);
    ASSERT_TRUE(pump_until([&] { return sim->live_raw(0, INP_ANALOG_GAIN) == gain + 2; }))
        << sim->live_raw(0, INP_ANALOG_GAIN);
    EXPECT_EQ(live_raw(INP_ANALOG_GAIN), gain + 2);
}

// The clock follows SNTP 10.1.2.3; the processor takes a time setting in at once but applies it 2.5 s later,
// and answers what follows meanwhile. Set Time, Manual, OK; Set Time again at once: the meter records made
// meanwhile still show SNTP and tell nothing of the setting, so the dialog shows no mode and sends nothing.
// Once a record shows the setting, the clock reads manual.
TEST_F(MainWindowWaitsTest, ATimeSettingCountsOnceARecordShowsIt) {
    ASSERT_NO_FATAL_FAILURE(start_on_sntp_clock(605));
    ASSERT_TRUE(main()->records().device_clock().sntp);
    sim->set_fault(tcSimFault::LATE_TIME_APPLY, true, 2500);

    set_time("radioManual");
    ASSERT_TRUE(pump_until([&] { return received(TIME_SET_MSG) == 1; }));
    settle(500);  // records that answer the request behind the setting, showing the clock as it was
    const size_t boxes_before = boxes.boxes.size();
    const tsTimeDialog again = set_time("radioSNTP");
    EXPECT_FALSE(again.sntp_shown) << "the clock as it was before the setting, shown as the processor's";
    EXPECT_FALSE(again.manual_shown);
    EXPECT_EQ(boxes.boxes.size(), boxes_before + 1) << "OK refused";
    EXPECT_EQ(received(TIME_SET_MSG), 1);

    ASSERT_TRUE(pump_until([&] { return main()->read_state().is_read(READ_CLOCK); }, 6000));
    EXPECT_FALSE(main()->records().device_clock().sntp);
    const tsTimeDialog after = set_time("radioManual");
    EXPECT_TRUE(after.manual_shown);
    EXPECT_TRUE(boxes_titled(QStringLiteral("Set Time")) == 1) << "only the refusal";
}

// A time setting the processor never applies: once the bound ran out the user is told once, and the clock
// shows what the processor reports.
TEST_F(MainWindowWaitsTest, ATimeSettingNeverTakenIsToldAndTheClockIsWhatIsReported) {
    with_short_bound();
    ASSERT_NO_FATAL_FAILURE(start_on_sntp_clock(606));
    sim->set_fault(tcSimFault::LATE_TIME_APPLY, true, HELD_MS);

    set_time("radioManual");
    ASSERT_TRUE(pump_until([&] { return received(TIME_SET_MSG) == 1; }));
    EXPECT_FALSE(main()->read_state().is_read(READ_CLOCK));
    ASSERT_TRUE(pump_until([&] { return boxes_titled(QStringLiteral("Set Time")) == 1; }, 6000));
    EXPECT_EQ(boxes.boxes.back().text,
              QStringLiteral("The KR770HD did not take the clock setting within 2 seconds: its meter records "
                             "do not show it.\nThe clock shows what the KR770HD reports."));
    EXPECT_TRUE(pump_until([&] { return main()->read_state().is_read(READ_CLOCK); }));
    EXPECT_TRUE(main()->records().device_clock().sntp);
    settle(2 * SHORT_BOUND_MS);
    EXPECT_EQ(boxes_titled(QStringLiteral("Set Time")), 1);
    EXPECT_EQ(boxes.boxes.size(), 1u) << "the meter records that came are no answer that did not come";
    EXPECT_EQ(sim->stats().logins_accepted, 1) << "the clock is read again without a new login";
}

// A save into the empty preset 29 whose echo never comes: once the bound ran out the user is told once, by
// the save, in its own words (not also as a change to the slot the main window waits on, nor as a lost link
// when the link is made anew for it), the link logs in anew, and the slot reads as the processor holds it.
TEST_F(MainWindowWaitsTest, ASaveNeverConfirmedIsToldAndTheListReadAnew) {
    with_short_bound();
    start_sim(607);
    seed_online_device(607);
    start_program();
    ASSERT_TRUE(wait_online());
    ASSERT_EQ(sim->preset_record(28).lock, 0);
    sim->set_fault(tcSimFault::SLOW_SAVE, true, 0);

    dialogs.steps.push_back([&](QDialog* d) {
        EXPECT_TRUE(show_active(*d));
        // The save dialog over the library: the name typed, Return.
        dialogs.steps.push_front([&](QDialog* save) {
            EXPECT_TRUE(show_active(*save));
            type_over(*save, "lineEdit", QStringLiteral("Never Confirmed"));
            press_return();
            return save->result();
        });
        QTest::keyClick(select_slot(d, 28), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(pump_until([&] { return sim->stats().logins_accepted == 2; }, 8000));
        d->reject();
        return d->result();
    });
    actions().library->trigger();
    sim->set_fault(tcSimFault::SLOW_SAVE, false);
    ASSERT_TRUE(wait_online());
    settle(SHORT_BOUND_MS);
    ASSERT_EQ(boxes.boxes.size(), 1u) << "told once";
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Preset Transfer"));
    EXPECT_EQ(boxes.boxes[0].text, QString::fromLatin1(PRESET_WRITE_NO_ANSWER_TEXT).arg(1));
    EXPECT_TRUE(main()->read_state().is_read(READ_PRESET_TABLE, 28));
    EXPECT_FALSE(main()->read_state().is_lapsed(READ_PRESET_TABLE));
}

// Save... under a new name: the processor's live record takes the name, and so does the Preset display, once
// the processor has the record, whether the slot's echo comes at once or late.
TEST_F(MainWindowWaitsTest, ThePresetDisplayShowsTheNameTheLivePresetWasSavedUnder) {
    for (const int echo_ms : {0, 1200}) {
        SCOPED_TRACE(echo_ms);
        start_sim(608 + (echo_ms ? 1 : 0));
        seed_online_device(608 + (echo_ms ? 1 : 0));
        start_program();
        ASSERT_TRUE(wait_online());
        ASSERT_TRUE(
            pump_until([&] { return main()->preset_text() != QString::fromLatin1(PRESET_STATUS_UNKNOWN); }));
        const QString before = main()->preset_text();
        if (echo_ms) sim->set_fault(tcSimFault::SLOW_SAVE, true, echo_ms);

        dialogs.steps.push_back([&](QDialog* d) {
            EXPECT_TRUE(show_active(*d));
            type_over(*d, "lineEdit", QStringLiteral("Saved Under"));
            press_return();
            return d->result();
        });
        actions().save->trigger();
        ASSERT_TRUE(pump_until([&] { return received(SETTINGS_INFO_MSG) == 1; }));
        EXPECT_NE(main()->preset_text(), before) << "the name the live preset had before the save";
        ASSERT_TRUE(pump_until([&] { return main()->preset_text() == QStringLiteral("Saved Under"); }, 5000))
            << main()->preset_text().toStdString();
        const PSET_SUM live = sim->live_record(0);
        EXPECT_EQ(std::string(live.name), "Saved Under");
        EXPECT_TRUE(boxes.boxes.empty());
        program.reset();
        sim->stop();
        boxes.boxes.clear();
    }
}

// Ten UDP ports, first..first + 9, held by another program, so the meter receiver finds none free.
class tcTakenPorts {
  public:
    tcTakenPorts() {
        for (int attempt = 0; attempt < 20 && m_sockets.empty(); ++attempt) {
            const uint16_t base = sim_test::free_udp_port();
            for (uint16_t p = base; base != 0 && p < base + 10; ++p) {
                tsSocket s = sock_udp_create();
                if (s == KR_NO_SOCKET || !sock_bind(s, KR_ANY_ADDRESS, p)) {
                    if (s != KR_NO_SOCKET) sock_close(s);
                    release();
                    break;
                }
                m_sockets.push_back(s);
            }
            if (!m_sockets.empty()) first = base;
        }
    }
    ~tcTakenPorts() { release(); }
    uint16_t first = 0;

  private:
    void release() {
        for (tsSocket s : m_sockets) sock_close(s);
        m_sockets.clear();
    }
    std::vector<tsSocket> m_sockets;
};

// With meters over UDP and every receive port taken, no meter request goes: neither at login nor after a
// time setting, which would otherwise name a port the program does not hold.
TEST_F(MainWindowWaitsTest, NoMeterRequestNamesAPortTheProgramDoesNotHold) {
    tcTakenPorts taken;
    ASSERT_NE(taken.first, 0);
    adjust_context = [&](tsProgramContext& c) { c.timings.meter_first_port = taken.first; };
    start_sim(610);
    seed_online_device(610);
    start_program();
    ASSERT_TRUE(wait_online());
    ASSERT_FALSE(main()->objects().meter_iface->is_receiving());
    // The clock is not read without records: the dialog asks for all of the setting, typed by keys.
    dialogs.steps.push_back(sntp_time_step());
    main()->slot_time_set();
    ASSERT_TRUE(pump_until([&] { return received(TIME_SET_MSG) == 1; }));
    settle(300);
    EXPECT_EQ(received(METERS_UDP_REQ_MSG), 0);
    EXPECT_EQ(received(METERS_TCP_REQ_MSG), 0);
}

// A read the processor never answers, asked by the Version action or by going on line (the meters): asked
// once anew when the bound ran out, then told once; nothing more is asked.
TEST_F(MainWindowWaitsTest, TheVersionAndTheMetersNeverAnsweredAreAskedOnceAnewThenTold) {
    with_short_bound();
    start_sim(611);
    sim->set_fault(tcSimFault::WITHHOLD_METERS, true);
    sim->set_fault(tcSimFault::WITHHOLD_VERSION, true);
    seed_online_device(611);
    start_program();
    ASSERT_TRUE(wait_online());

    QString row;
    dialogs.steps.push_back([&](QDialog* d) {
        EXPECT_TRUE(pump_until([&] { return boxes_titled(QStringLiteral("KR770HD Version")) == 1; }, 8000));
        row = d->findChild<QLabel*>(QStringLiteral("labelText1"))->text();
        d->reject();
        return d->result();
    });
    actions().version->trigger();
    EXPECT_EQ(received(VERSION_REQ_MSG), 2);
    EXPECT_EQ(row, QStringLiteral("The KR770HD did not answer the request for its version."));
    EXPECT_TRUE(pump_until([&] { return boxes_titled(QStringLiteral("Meters")) == 1; }, 8000));
    settle(2 * SHORT_BOUND_MS);
    EXPECT_EQ(received(VERSION_REQ_MSG), 2);
    EXPECT_EQ(received(METERS_UDP_REQ_MSG), 2);
    EXPECT_EQ(boxes_titled(QStringLiteral("KR770HD Version")), 1);
    EXPECT_EQ(boxes_titled(QStringLiteral("Meters")), 1);
    EXPECT_EQ(sim->stats().logins_accepted, 1);
}

// The device-wide settings never come after the login: once the bound ran out, the user is told once which
// state the processor did not report, the link display says it is not read, and a road that needs it says
// that it was not told, not that it is being read.
TEST_F(MainWindowWaitsTest, StateTheLoginsReportNeverToldIsToldOnce) {
    with_short_bound();
    start_sim(612);
    sim->set_fault(tcSimFault::WITHHOLD_GLOBALS, true);
    seed_online_device(612);
    start_program();
    ASSERT_TRUE(wait_logged_in());
    ASSERT_TRUE(pump_until([&] { return boxes_titled(QStringLiteral("Connection")) == 1; }, 8000));
    EXPECT_EQ(boxes.boxes.back().text,
              QStringLiteral("The KR770HD did not report its device-wide settings within 2 seconds of "
                             "accepting the login: what it did not report is not shown and not sent.\nGo off "
                             "line and on line again to read it anew."));
    EXPECT_TRUE(pump_until([&] { return main()->connection_text() == QStringLiteral("Not read"); }));
    // A take needs the Follow I/O setting, a device-wide one.
    ASSERT_NO_FATAL_FAILURE(take_in_window(QStringLiteral("Adult Hits")));
    settle(SHORT_BOUND_MS);
    EXPECT_EQ(boxes_titled(QStringLiteral("Connection")), 1) << "told once";
    ASSERT_EQ(boxes_titled(QStringLiteral("Preset Take")), 1);
    EXPECT_EQ(boxes.boxes.back().text,
              QStringLiteral("The KR770HD did not tell its Follow I/O setting on this connection in "
                             "time.\nGo off line and on line again to read it anew."));
    EXPECT_EQ(received(PSET_TAKE_MSG), 0);
}

// The scheduler and the version window closed before their answers came: nobody waits for those answers any
// more, so they are neither asked anew nor told missing.
TEST_F(MainWindowWaitsTest, AReadWhoseWindowWasClosedIsNeitherAskedAnewNorTold) {
    with_short_bound();
    start_sim(613);
    sim->set_fault(tcSimFault::WITHHOLD_EVENTS, true);
    sim->set_fault(tcSimFault::WITHHOLD_VERSION, true);
    seed_online_device(613);
    start_program();
    ASSERT_TRUE(wait_online());
    for (QAction* action : {actions().event_scheduler, actions().version}) {
        dialogs.steps.push_back([&](QDialog* d) {
            QTest::keyClick(d, Qt::Key_Escape);
            return d->result();
        });
        action->trigger();
    }
    settle(3 * SHORT_BOUND_MS);
    EXPECT_EQ(received(EVENTS_REQ_MSG), 1);
    EXPECT_EQ(received(VERSION_REQ_MSG), 1);
    EXPECT_TRUE(boxes.boxes.empty());
}

// The scheduler waits for a schedule whose request went on a link that is lost meanwhile: that request is
// answered on no link, so the scheduler asks once more on the new one, and shows its answer.
TEST_F(MainWindowWaitsTest, ASchedulerWaitingAcrossALostLinkAsksOnTheNewOne) {
    start_sim(614);
    sim->with_device([](tcSimDevice& d) { d.set_events({sim_week_event(0x3E, 6, 0, 0, 4)}); });
    seed_online_device(614);
    start_program();
    ASSERT_TRUE(wait_online());
    sim->set_fault(tcSimFault::WITHHOLD_EVENTS, true);

    bool shown = false;
    dialogs.steps.push_back([&](QDialog* d) {
        auto* scheduler = static_cast<tcEventScheduler*>(d);
        EXPECT_TRUE(pump_until([&] { return received(EVENTS_REQ_MSG) == 1; }));
        sim->set_fault(tcSimFault::WITHHOLD_EVENTS, false);
        sim->drop_link();
        shown = pump_until([&] { return scheduler->schedule_shown(); }, 8000);
        d->reject();
        return d->result();
    });
    actions().event_scheduler->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(received(EVENTS_REQ_MSG), 2);
    EXPECT_EQ(sim->stats().logins_accepted, 2);
}

// The processor's schedule changed since the scheduler last read it. Opened again, the scheduler asks; the
// answer comes in on the link while the program is busy with the user's OK to a time setting made from the
// scheduler, and the record of what was read takes its queued marks as that setting goes out, ahead of the
// event loop. The schedule's data are taken before its mark: the scheduler shows the processor's new
// schedule, never the one read before as the processor's, and Okay sends the new one back unchanged.
TEST_F(MainWindowWaitsTest, AScheduleMarkedReadAheadOfTheEventLoopIsShownFromItsOwnData) {
    start_sim(615);
    const tsSimEvent before = sim_week_event(0x3E, 6, 0, 0, 4);  // Monday to Friday
    const tsSimEvent now = sim_week_event(0x41, 22, 30, 0, 7);   // Sunday and Saturday
    sim->with_device([&](tcSimDevice& d) { d.set_events({before}); });
    seed_online_device(615);
    start_program();
    ASSERT_TRUE(wait_online());
    ASSERT_TRUE(wait_read(READ_CLOCK));
    const auto week_shown = [](QDialog* d) {
        QStringList days;
        auto* week = d->findChild<QTreeWidget*>(QStringLiteral("treeWeek"));
        for (int i = 0; i < week->topLevelItemCount(); ++i) days << week->topLevelItem(i)->text(0);
        return days;
    };
    QStringList first_shown;
    dialogs.steps.push_back([&](QDialog* d) {
        EXPECT_TRUE(pump_until([&] { return static_cast<tcEventScheduler*>(d)->schedule_shown(); }));
        first_shown = week_shown(d);
        QTest::keyClick(d, Qt::Key_Escape);
        return d->result();
    });
    actions().event_scheduler->trigger();
    ASSERT_EQ(first_shown, QStringList{QStringLiteral("_MTWTF_")});

    sim->with_device([&](tcSimDevice& d) { d.set_events({now}); });
    sim->set_fault(tcSimFault::WITHHOLD_EVENTS, true);
    // Told on the link thread as the link hands the schedule's mark over, once its data went ahead of it.
    auto marked = std::make_shared<std::atomic<bool>>(false);
    const QMetaObject::Connection watch = QObject::connect(
        &main()->link_hooks(), &tcApSignals::sig_state_read, main(),
        [marked](int kind, const QByteArray&) {
            if (kind == READ_EVENTS) *marked = true;
        },
        Qt::DirectConnection);
    QStringList shown;
    dialogs.steps.push_back([&](QDialog* d) {
        EXPECT_TRUE(show_active(*d));
        EXPECT_TRUE(pump_until([&] { return received(EVENTS_REQ_MSG) == 2; }));
        // Set Time..., and OK to the time dialog while the schedule comes in: the program serves no event
        // between the answer's arrival and the setting's send.
        dialogs.steps.push_front([&](QDialog* time) {
            sim->release_withheld();
            QElapsedTimer busy;
            busy.start();
            while (!*marked && busy.elapsed() < 15000)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_TRUE(*marked) << "the schedule never came";
            time->show();
            QTest::keyClick(time, Qt::Key_Return);
            return time->result();
        });
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnTimeSet")), Qt::LeftButton);
        EXPECT_TRUE(pump_until([&] { return static_cast<tcEventScheduler*>(d)->schedule_shown(); }));
        EXPECT_TRUE(pump_until([&] { return received(TIME_SET_MSG) == 1; }));
        shown = week_shown(d);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("pushButton_5")), Qt::LeftButton);
        return d->result();
    });
    actions().event_scheduler->trigger();
    QObject::disconnect(watch);
    EXPECT_EQ(shown, QStringList{QStringLiteral("S_____S")})
        << "the schedule read before shown as the processor's";
    ASSERT_TRUE(pump_until([&] { return received(EVENTS_MSG) == 1; }));
    settle();
    std::vector<tsSimEvent> held;
    sim->read_device([&](const tcSimDevice& d) { held = d.events(); });
    EXPECT_EQ(held, std::vector<tsSimEvent>{now}) << "Okay sent the schedule read before";
    EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
