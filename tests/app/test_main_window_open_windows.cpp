// Windows left open while the processor answers: the time and date dialog while a clock setting it was sent
// is still being applied, the preset library's rows while a change to a slot is answered, and the version
// window and the scheduler across a link made anew. Driven through the real windows with keys and the
// mouse, against the simulator delaying, holding back or dropping its answers.
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "app/control_group_system.h"
#include "app/device_version_dlg.h"
#include "app/event_scheduler.h"
#include "presets/pdlg_arc_box.h"
#include "presets/preset_tree.h"
#include "presets/presets_dlg.h"
#include "presets/pset_sum_table.h"
#include "tests/app/panel_drive.h"
#include "tests/support/qt_printers.h"
#include "tests/support/typed_keys.h"

using namespace main_window_test;

namespace {

// The bound the tests that wait one out give the program: short, but far above what an answer takes here.
constexpr int SHORT_BOUND_MS = 1500;

const QString READING_SCHEDULE = QStringLiteral("Reading the schedule from the KR770HD...");
const QString SCHEDULE_UNANSWERED =
    QStringLiteral("The KR770HD did not answer the request for its schedule.");

class MainWindowOpenWindowsTest : public MainWindowDriveTest {
  protected:
    void click_page_button(int page, int key) {
        tcGuiObject* button = panel_object(page, key, GUI_KIND_BUTTON);
        ASSERT_NE(button, nullptr) << key;
        click_on(*main(), button->object_rect());
    }
    template <typename T>
    static T* child(QDialog* d, const char* name) {
        return d->findChild<T*>(QString::fromLatin1(name));
    }
    // Chooses the radio button of that name by keys.
    static void choose(QDialog* d, const char* radio_name) {
        auto* radio = child<QRadioButton>(d, radio_name);
        radio->setFocus();
        QTest::keyClick(radio, Qt::Key_Space);
    }
    // The processor pane's current row moved from the first to the slot by the mouse and keys.
    static void select_row(tcPDlgArcBox& arc, int slot) {
        arc.scrollToItem(arc.topLevelItem(0));
        QTest::mouseClick(arc.viewport(), Qt::LeftButton, Qt::NoModifier,
                          arc.visualItemRect(arc.topLevelItem(0)).center());
        for (int i = 0; i < slot; ++i) QTest::keyClick(&arc, Qt::Key_Down);
    }
    static QString name_shown(const tcPDlgArcBox& arc, int slot) { return arc.topLevelItem(slot)->text(1); }
    static QRgb colour_shown(const tcPDlgArcBox& arc, int slot) {
        return arc.topLevelItem(slot)->foreground(1).color().rgba();
    }
};

// The clock follows SNTP 10.1.2.3 at +1 h; the processor takes a time setting in at once and applies it
// 3 s later. Set Time, Manual, OK; Set Time again at once: the dialog shows no mode, as nothing the meter
// records tell meanwhile is the clock's setting, and says it waits for the processor to apply the setting
// sent; OK says the same. Once a record shows the setting, the open dialog shows it (Manual, the server and
// offset sent), and OK sends it as shown.
TEST_F(MainWindowOpenWindowsTest, SetTimeOpenedWhileASettingIsAppliedSaysSoAndFillsInOnceItShows) {
    const uint8_t server[4] = {10, 1, 2, 3};
    start_sim(1401);
    sim->with_device([&](tcSimDevice& d) { d.hold_clock_setting(1, server, 3600); });
    seed_online_device(1401);
    seed_main_ini([](tcIniFile& ini) { ini.write_int("OPTIONS", "CONTROL", PAGE_KIND_SYSTEM); });
    start_program();
    ASSERT_TRUE(wait_online());
    ASSERT_TRUE(wait_read(READ_CLOCK));
    sim->set_fault(tcSimFault::LATE_TIME_APPLY, true, 3000);

    dialogs.steps.push_back([&](QDialog* d) {
        EXPECT_TRUE(show_active(*d));
        choose(d, "radioManual");
        press_return();
        return d->result();
    });
    click_page_button(PAGE_SYSTEM, SYSTEM_KEY_TIME_SET);
    ASSERT_TRUE(pump_until([&] { return received(TIME_SET_MSG) == 1; }));

    struct {
        bool mode_shown = true;
        bool note_shown = false;
        QString note;
        size_t refusals = 0;
        bool filled = false;
        bool note_left = true;
        bool fields_shown = true;
        QString offset, server;
        int result = -1;
    } seen;
    dialogs.steps.push_back([&](QDialog* d) {
        EXPECT_TRUE(show_active(*d));
        auto* manual = child<QRadioButton>(d, "radioManual");
        auto* sntp = child<QRadioButton>(d, "radioSNTP");
        auto* note = child<QLabel>(d, "labelClockAwaited");
        seen.mode_shown = manual->isChecked() || sntp->isChecked();
        seen.note_shown = note && note->isVisible();
        seen.note = note ? note->text() : QString();
        const size_t before = boxes.boxes.size();
        press_return();
        seen.refusals = boxes.boxes.size() - before;
        seen.filled = pump_until([&] { return manual->isChecked(); }, 8000);
        seen.note_left = note && note->isVisible();
        seen.fields_shown = child<QLineEdit>(d, "editTzOffset")->isVisible();
        seen.offset = child<QLineEdit>(d, "editTzOffset")->text();
        seen.server = child<QLineEdit>(d, "editSntpServer")->text().remove(QLatin1Char(' '));
        press_return();
        seen.result = d->result();
        if (d->isVisible()) d->reject();
        return seen.result;
    });
    // The button's click reaches the window through its queue.
    click_page_button(PAGE_SYSTEM, SYSTEM_KEY_TIME_SET);
    ASSERT_TRUE(pump_until([&] { return seen.result != -1; }, 30000));

    EXPECT_FALSE(seen.mode_shown) << "the setting before the one sent, shown as the processor's";
    EXPECT_TRUE(seen.note_shown);
    EXPECT_EQ(seen.note, QStringLiteral("Waiting for the KR770HD to apply the clock setting sent to it: its "
                                        "mode, SNTP server and time zone offset show here once it has."));
    ASSERT_EQ(seen.refusals, 1u) << "OK while the setting is on its way";
    EXPECT_EQ(boxes.boxes.back().title, QStringLiteral("Set Time"));
    EXPECT_EQ(boxes.boxes.back().text,
              QStringLiteral("The KR770HD has not applied the clock setting sent to it yet, so it has not "
                             "reported how its clock is set, its SNTP server or its time zone offset. Wait "
                             "until they show here, or choose Manual or SNTP and enter the server and the "
                             "offset: they are sent with the time."));
    EXPECT_TRUE(seen.filled) << "the dialog keeps showing nothing once the processor reports";
    EXPECT_FALSE(seen.note_left);
    EXPECT_FALSE(seen.fields_shown) << "manual mode, as reported: the server and offset are hidden";
    EXPECT_EQ(seen.offset, QStringLiteral("1.00"));
    EXPECT_EQ(seen.server, QStringLiteral("10.1.2.3"));
    EXPECT_EQ(seen.result, QDialog::Accepted);
    EXPECT_TRUE(pump_until([&] { return received(TIME_SET_MSG) == 2; }));
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

// The preset library stays open through a lock, an unlock, a delete and a rename, each answered late while
// it is open (the lock's echo held back, or the version reply that marks where the echo of a delete or a
// rename ends): meanwhile the row says its slot is not read, not the old state; once the answer came, the
// row shows what the processor holds, not "(not read yet)" until the window is opened again. Once the link is
// lost, no row shows the processor's state any more.
TEST_F(MainWindowOpenWindowsTest, TheLibrarysRowsFollowTheAnswersToChangesOfTheirSlots) {
    start_sim(1402);
    ASSERT_TRUE(sim->rename_preset(40, "Forty One"));
    ASSERT_TRUE(sim->rename_preset(41, "Forty Two"));
    ASSERT_TRUE(sim->lock_preset(42, PSET_LOCKED));
    ASSERT_TRUE(sim->rename_preset(43, "Forty Four"));
    seed_online_device(1402);
    start_program();
    ASSERT_TRUE(wait_online());
    const QString unread = QString::fromLatin1(PTREE_DEVICE_UNREAD_TEXT);
    const tcString locked_name = sim->preset_record(42).name_text();
    const QString old_locked = QString::fromLatin1(locked_name.text(), locked_name.length());
    const PSET_SUM_TABLE& table = *main()->objects().pset_sum_table;

    struct tsCase {
        const char* what;
        int slot;
        tcSimFault late;  // held back until released
        std::function<void(tcPDlgArcBox&)> act;
        uint16_t message;
        // The echo the program took while the version reply is held back; empty: the echo is held back.
        std::function<bool(const PSET_SUM&)> echoed;
        QString name;  // shown once answered
        unsigned rgb;
    };
    const tsCase cases[] = {
        {"lock", 40, tcSimFault::SLOW_LOCK, [](tcPDlgArcBox& arc) { arc.lock_action()->trigger(); },
         PSET_LOCK_MSG, nullptr, QStringLiteral("Forty One"), PDLG_ROW_LOCKED_RGB},
        {"unlock", 42, tcSimFault::SLOW_LOCK, [](tcPDlgArcBox& arc) { arc.unlock_action()->trigger(); },
         PSET_LOCK_MSG, nullptr, old_locked, PDLG_ROW_UNLOCKED_RGB},
        {"delete", 43, tcSimFault::WITHHOLD_VERSION,
         [](tcPDlgArcBox& arc) { QTest::keyClick(&arc, Qt::Key_Delete); }, PSET_DELETE_MSG,
         [](const PSET_SUM& r) { return r.used == 0; }, QString(), PDLG_ROW_UNLOCKED_RGB},
        {"rename", 41, tcSimFault::WITHHOLD_VERSION,
         [this](tcPDlgArcBox& arc) {
             dialogs.steps.push_back([](QDialog* d) {
                 EXPECT_TRUE(show_active(*d));
                 type_over(*d, "editName", QStringLiteral("Renamed"));
                 press_return();
                 return d->result();
             });
             arc.actions().rename->trigger();
         },
         PSET_RENAME_MSG, [](const PSET_SUM& r) { return r.name_text() == tcString("Renamed"); },
         QStringLiteral("Renamed"), PDLG_ROW_UNLOCKED_RGB},
    };
    dialogs.steps.push_back([&](QDialog* d) {
        EXPECT_TRUE(show_active(*d));
        tcPDlgArcBox& arc = *static_cast<CPresetsDlg*>(d)->processor_pane();
        for (const tsCase& c : cases) {
            SCOPED_TRACE(c.what);
            const int sent = received(c.message);
            sim->set_fault(c.late, true, HELD_MS);
            select_row(arc, c.slot);
            c.act(arc);
            EXPECT_TRUE(pump_until([&] { return received(c.message) == sent + 1; }));
            if (c.echoed) {
                EXPECT_TRUE(pump_until([&] { return c.echoed(table.record(c.slot)); }));
            }
            // Well within the bound of the wait, whose end would make the link anew and list every slot
            // unread anyway.
            EXPECT_TRUE(pump_until([&] { return name_shown(arc, c.slot) == unread; }, 8000))
                << name_shown(arc, c.slot).toStdString();
            EXPECT_TRUE(main()->read_state().is_awaited(READ_PRESET_TABLE, static_cast<uint16_t>(c.slot)));
            sim->set_fault(c.late, false);
            sim->release_withheld();
            EXPECT_TRUE(pump_until([&] { return main()->read_state().is_read(READ_PRESET_TABLE); }));
            EXPECT_TRUE(pump_until([&] { return name_shown(arc, c.slot) == c.name; }, 8000))
                << name_shown(arc, c.slot).toStdString();
            EXPECT_EQ(colour_shown(arc, c.slot), c.rgb);
        }
        // The link is lost, and the next login goes unanswered: nothing listed is the processor's any more.
        sim->set_fault(tcSimFault::IGNORE_LOGIN, true);
        sim->drop_link();
        EXPECT_TRUE(pump_until([&] {
            for (int slot = 0; slot < PSET_TABLE_SIZE; ++slot)
                if (name_shown(arc, slot) != unread) return false;
            return true;
        }));
        d->reject();
        return d->result();
    });
    actions().library->trigger();
    EXPECT_TRUE(boxes.boxes.size() == 1u) << "only the delete's question";
}

// The version reply comes 1.5 s late and every link is dropped 1 s after its login, as on a processor that
// keeps losing its network: the open version window asks on every new link, and once a link lasts, shows
// the reply to its request.
TEST_F(MainWindowOpenWindowsTest, TheVersionWindowAsksAgainOnEveryNewLink) {
    start_sim(1403);
    seed_online_device(1403);
    start_program();
    ASSERT_TRUE(wait_online());
    sim->set_fault(tcSimFault::WITHHOLD_VERSION, true, 1500);
    sim->set_fault(tcSimFault::DROP_LINK, true, 1000);

    QString querying, shown;
    bool asked_on_second_link = false;
    int logins = 0, asked = 0;
    dialogs.steps.push_back([&](QDialog* d) {
        auto* dialog = static_cast<tcDeviceVersionDlg*>(d);
        QLabel* version = dialog->row_label(tcDeviceVersionDlg::ROW_VERSION);
        asked_on_second_link = pump_until(
            [&] { return sim->stats().logins_accepted == 2 && received(VERSION_REQ_MSG) == 2; }, 8000);
        querying = dialog->row_label(tcDeviceVersionDlg::ROW_TEXT1)->text();
        EXPECT_TRUE(pump_until([&] { return sim->stats().logins_accepted >= 4; }));
        sim->set_fault(tcSimFault::DROP_LINK, false);
        pump_until([&] { return version->text() == QStringLiteral("Version: 3.2.117"); }, 8000);
        shown = version->text();
        logins = sim->stats().logins_accepted;
        asked = received(VERSION_REQ_MSG);
        d->reject();
        return d->result();
    });
    actions().version->trigger();
    EXPECT_TRUE(asked_on_second_link);
    EXPECT_EQ(querying, QStringLiteral("Querying version info..."));
    EXPECT_EQ(shown, QStringLiteral("Version: 3.2.117"));
    EXPECT_EQ(asked, logins) << "one request on each link";
    EXPECT_EQ(main()->connection_text(), QStringLiteral("Online"));
}

// The schedule never comes: the scheduler says the processor did not answer. The link is lost and made anew,
// and the scheduler asks on the new link: while that request is on its way it says the schedule is being
// read, and it shows the schedule once that answer comes.
TEST_F(MainWindowOpenWindowsTest, TheSchedulerSaysItReadsAgainOnANewLink) {
    adjust_context = [](tsProgramContext& c) { c.timings.answer_wait_ms = SHORT_BOUND_MS; };
    start_sim(1404);
    seed_online_device(1404);
    start_program();
    ASSERT_TRUE(wait_online());
    sim->set_fault(tcSimFault::WITHHOLD_EVENTS, true);

    QString unanswered, reading;
    bool shown = false;
    dialogs.steps.push_back([&](QDialog* d) {
        auto* scheduler = static_cast<tcEventScheduler*>(d);
        auto* note = child<QLabel>(d, "labelScheduleState");
        pump_until([&] { return note->text() == SCHEDULE_UNANSWERED; }, 8000);
        unanswered = note->text();
        sim->drop_link();
        EXPECT_TRUE(pump_until([&] { return received(EVENTS_REQ_MSG) == 3; }));
        reading = note->text();
        sim->set_fault(tcSimFault::WITHHOLD_EVENTS, false);
        sim->release_withheld();
        shown = pump_until([&] { return scheduler->schedule_shown(); });
        d->reject();
        return d->result();
    });
    actions().event_scheduler->trigger();
    EXPECT_EQ(unanswered, SCHEDULE_UNANSWERED);
    EXPECT_EQ(reading, READING_SCHEDULE);
    EXPECT_TRUE(shown);
    EXPECT_EQ(sim->stats().logins_accepted, 2);
}

}  // namespace
