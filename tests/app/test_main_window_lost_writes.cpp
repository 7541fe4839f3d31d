// Writes the link takes with it: a change the user made (the schedule, a time setting, a rename, a lock, a
// delete, a new password, a take, a save) goes out, and the link is lost, made anew or left before the
// processor is known to have taken it. Driven through the real dialogs by keys and the mouse, against the
// simulator losing the request on its way and closing the link a moment later: the user is told once what
// may not have reached the processor, in words that say how the link ended, and once the link is back the
// program shows what the processor kept. A write the processor answered, or one without an answer that the
// link kept for its bound, is not told.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/control_group_system.h"
#include "app/device_clock.h"
#include "app/event_scheduler.h"
#include "core/base/crc32.h"
#include "core/model/globals.h"
#include "presets/pdlg_arc_box.h"
#include "presets/preset_transfer.h"
#include "presets/presets_dlg.h"
#include "presets/pset_sum_table.h"
#include "sim/sim_device.h"
#include "tests/app/panel_drive.h"
#include "tests/support/qt_printers.h"
#include "tests/support/typed_keys.h"

using namespace main_window_test;

namespace {

// The processor's login password checksum among its device-wide settings.
constexpr uint16_t LOGIN_CHECKSUM = 0x2008;
// How long the simulator keeps a connection open after the request it lost: far below any bound.
constexpr int CLOSE_AFTER_MS = 300;
// A bound the tests that wait one out give the program: short, but far above what an answer takes here.
constexpr int SHORT_BOUND_MS = 1500;

// The schedule the processor holds to begin with: two weekly events and one long-term event.
const std::vector<tsSimEvent>& first_schedule() {
    static const std::vector<tsSimEvent> events = {sim_week_event(0x3E, 6, 0, 0, 4),
                                                   sim_week_event(0x41, 18, 0, 0, 30),
                                                   sim_long_event(12, 24, 9, 0, 0, 31)};
    return events;
}

// The sentence every lost write is told in, for one write, and the advice for its kind.
QString lost_text(const char* how, const char* what, const char* advice) {
    return QStringLiteral("%1 before the KR770HD confirmed %2: it may not have reached the KR770HD.\n%3")
        .arg(QString::fromLatin1(how), QString::fromLatin1(what), QString::fromLatin1(advice));
}
const char* const LINK_LOST = "The link to the KR770HD was lost";
const char* const LINK_MADE_ANEW = "The link was made anew, for an answer that did not come,";
const char* const LINK_LEFT = "The program left the link";
const char* const TAKE_ADVICE =
    "The live preset is read anew on the next link: take or save it again if it is not what you chose.";
const char* const SLOT_ADVICE =
    "The preset list is read anew on the next link: check the preset there, and make the change again if "
    "it did not arrive.";

// A box as told_lines shows it.
std::string box_line(const QString& title, const QString& text) {
    return (title + QStringLiteral(": ") + text).toStdString();
}

QString name_of(const PSET_SUM& record) { return QString::fromLatin1(record.name_text().text()); }

class MainWindowLostWritesTest : public MainWindowDriveTest {
  protected:
    void SetUp() override {
        MainWindowDriveTest::SetUp();
        adjust_context = [this](tsProgramContext& c) {
            c.seams.boxes = &boxes;
            if (bound_ms > 0) c.timings.answer_wait_ms = bound_ms;
            if (link_check_ms > 0) c.timings.transfers.link_check_ms = link_check_ms;
        };
    }

    // On line with the simulator at that host, which holds the first schedule, the login password "secret"
    // and preset 4 named "Taken Lost"; everything a login reads, read. With other_device, a second device,
    // "Elsewhere", at the next host, where nothing listens.
    void start_online(int host, bool other_device = false) {
        start_sim(host);
        sim->with_device([](tcSimDevice& d) { d.set_events(first_schedule()); });
        sim->set_global(LOGIN_CHECKSUM, secret);
        ASSERT_TRUE(sim->rename_preset(3, "Taken Lost"));
        seed_online_device(host);
        if (other_device) seed_device("Elsewhere", sim_test::loopback(host + 1));
        start_program();
        ASSERT_TRUE(wait_online());
        ASSERT_TRUE(wait_read(READ_CLOCK));
    }

    // The boxes that told something; the questions asked on the way are not counted.
    std::vector<tcRecordingBoxes::tsBox> told() const {
        std::vector<tcRecordingBoxes::tsBox> out;
        for (const auto& b : boxes.boxes)
            if (b.icon != QMessageBox::Question) out.push_back(b);
        return out;
    }
    // The boxes told, as box_line shows each, one after the other.
    std::string told_lines() const {
        std::string lines;
        for (const auto& b : told()) lines += (lines.empty() ? "" : "\n") + box_line(b.title, b.text);
        return lines;
    }

    // The link the program had when `epoch` was its reading is gone, a login after `logins` was accepted,
    // and the new link's report is read.
    bool back_online(uint32_t epoch, int logins) {
        return pump_until([&] {
                   return main()->read_state().epoch() != epoch && sim->stats().logins_accepted > logins;
               }) &&
               wait_online();
    }

    // ---- the writes, each made as a user makes it ----

    // The scheduler: the first weekly event chosen by a click and deleted, then Okay.
    void delete_an_event() {
        dialogs.steps.push_back([this](QDialog* d) {
            EXPECT_TRUE(show_active(*d));
            EXPECT_TRUE(pump_until([&] { return static_cast<tcEventScheduler*>(d)->schedule_shown(); }));
            auto* week = d->findChild<QTreeWidget*>(QStringLiteral("treeWeek"));
            QTest::mouseClick(week->viewport(), Qt::LeftButton, Qt::NoModifier,
                              week->visualItemRect(week->topLevelItem(0)).center());
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnWeekDelete")), Qt::LeftButton);
            EXPECT_EQ(week->topLevelItemCount(), 1);
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("pushButton_5")), Qt::LeftButton);
            return d->result();
        });
        actions().event_scheduler->trigger();
    }
    // The System page's Set Time...: SNTP chosen by keys, its server and offset typed, Return.
    void set_time_to_sntp() {
        dialogs.steps.push_back(sntp_time_step());
        bench()->show_group(PAGE_KIND_SYSTEM);
        tcGuiObject* button = panel_object(PAGE_SYSTEM, SYSTEM_KEY_TIME_SET, GUI_KIND_BUTTON);
        ASSERT_NE(button, nullptr);
        click_on(*main(), button->object_rect());
        // The page's button reaches the main window's action by a queued call.
        EXPECT_TRUE(pump_until([&] { return dialogs.steps.empty(); }));
    }
    // The library: the processor slot's row clicked, then the action; the library closed after it.
    void in_library(int slot, const std::function<void(tcPDlgArcBox&)>& act) {
        dialogs.steps.push_back([slot, act](QDialog* d) {
            EXPECT_TRUE(show_active(*d));
            tcPDlgArcBox* arc = static_cast<CPresetsDlg*>(d)->processor_pane();
            QTreeWidgetItem* row = arc->topLevelItem(slot);
            arc->scrollToItem(row);
            QTest::mouseClick(arc->viewport(), Qt::LeftButton, Qt::NoModifier,
                              arc->visualItemRect(row).center());
            act(*arc);
            d->reject();
            return d->result();
        });
        actions().library->trigger();
    }
    // Rename...: the name typed over the old one, Return.
    void rename(int slot, const QString& name) {
        in_library(slot, [this, name](tcPDlgArcBox& arc) {
            dialogs.steps.push_front([name](QDialog* d) {
                EXPECT_TRUE(show_active(*d));
                type_over(*d, "editName", name);
                press_return();
                return d->result();
            });
            arc.actions().rename->trigger();
        });
    }
    void lock(int slot) {
        in_library(slot, [](tcPDlgArcBox& arc) { arc.lock_action()->trigger(); });
    }
    // Del, and Yes to the question.
    void remove(int slot) {
        in_library(slot, [this](tcPDlgArcBox& arc) {
            boxes.answers = {QMessageBox::Yes};
            QTest::keyClick(&arc, Qt::Key_Delete);
        });
    }
    // Login Password...: the current password, the new one twice, Return; not remembered.
    void change_password() {
        dialogs.steps.push_back([](QDialog* d) {
            EXPECT_TRUE(show_active(*d));
            const std::pair<const char*, const char*> typed[] = {
                {"edit_pswd", "secret"}, {"edit_new", "fresh"}, {"edit_verify", "fresh"}};
            for (const auto& [edit, text] : typed) {
                auto* line = d->findChild<QLineEdit*>(QString::fromLatin1(edit));
                line->setFocus();
                QTest::keyClicks(line, QString::fromLatin1(text));
            }
            press_return();
            return d->result();
        });
        actions().login_password->trigger();
    }
    // Presets > Save...: into processor preset 29 (empty), the number and the name typed, Return.
    void save_live_preset(const QString& name) {
        dialogs.steps.push_back([name](QDialog* d) {
            EXPECT_TRUE(show_active(*d));
            auto* number = d->findChild<QSpinBox*>(QStringLiteral("spinBox"));
            number->setFocus();
            number->selectAll();
            QTest::keyClicks(number, QStringLiteral("29"));
            type_over(*d, "lineEdit", name);
            press_return();
            return d->result();
        });
        actions().save->trigger();
    }

    // What the processor and the program hold.
    std::vector<tsSimEvent> processor_schedule() const {
        std::vector<tsSimEvent> events;
        sim->read_device([&](const tcSimDevice& d) { events = d.events(); });
        return events;
    }
    bool processor_clock_follows_sntp() const {
        tsSimClock c;
        sim->read_device([&](const tcSimDevice& d) { c = d.clock_at(sim_now_ms()); });
        return c.clock_mode == 1;
    }
    PSET_SUM program_slot(int slot) const { return main()->objects().pset_sum_table->record(uint16_t(slot)); }
    // The scheduler opened anew: the weekly and long-term rows it shows once it has read the schedule.
    std::pair<int, int> scheduler_rows() {
        std::pair<int, int> rows{-1, -1};
        dialogs.steps.push_back([&](QDialog* d) {
            if (pump_until([&] { return static_cast<tcEventScheduler*>(d)->schedule_shown(); }))
                rows = {d->findChild<QTreeWidget*>(QStringLiteral("treeWeek"))->topLevelItemCount(),
                        d->findChild<QTreeWidget*>(QStringLiteral("treeLong"))->topLevelItemCount()};
            QTest::keyClick(d, Qt::Key_Escape);
            return d->result();
        });
        actions().event_scheduler->trigger();
        return rows;
    }

    tcQuestionBoxes boxes;  // in place of the fixture's: answers the delete's question
    int bound_ms = 0;       // the program's bound on every answer; 0: its own
    int link_check_ms = 0;  // how often a transfer's wait looks at the link; 0: the fixture's
    const uint32_t secret = crc32_buffer("secret", 6);
};

// Each write, made as a user makes it (the live preset's record by a file's take), is lost on its way and the
// link closes 300 ms later. Once: one box, titled by the write, that says the link was lost before the
// processor confirmed it and what to do; a preset saved into a slot is told by the save itself, not again by
// the main window. The processor kept what it held, and once the link is back the program shows that.
TEST_F(MainWindowLostWritesTest, AWriteTheLinkLostIsToldOnceAndWhatTheProcessorKeptIsShown) {
    ASSERT_NO_FATAL_FAILURE(write_favorite_preset());
    ASSERT_NO_FATAL_FAILURE(start_online(640));
    const PSET_SUM slot_34 = sim->preset_record(33);
    ASSERT_EQ(slot_34.used, 1);
    ASSERT_EQ(slot_34.lock, 0);
    ASSERT_EQ(sim->preset_record(28).used, 0) << "preset 29 is empty";
    ASSERT_FALSE(processor_clock_follows_sntp());
    const QString live_name = name_of(sim->live_record(0));
    ASSERT_NE(live_name, QStringLiteral("Taken Lost"));

    const QString preset_transfer_lost = QString::fromLatin1(PRESET_WRITE_LINK_LOST_TEXT).arg(1);
    struct tsCase {
        const char* road;
        uint16_t lost;  // the message lost on its way
        std::function<void()> write;
        const char* title;
        QString text;
        // The processor kept what it held, and the program shows that, once the link is back.
        std::function<void()> kept;
    };
    const tsCase cases[] = {
        {"the scheduler: an event deleted, Okay", EVENTS_MSG, [&] { delete_an_event(); }, "Event Scheduler",
         lost_text(
             LINK_LOST, "the schedule sent",
             "Open the scheduler once on line again: it shows the schedule the KR770HD holds; send yours "
             "again if it is not that one."),
         [&] {
             EXPECT_EQ(processor_schedule(), first_schedule());
             EXPECT_EQ(scheduler_rows(), std::make_pair(2, 1));
         }},
        {"Set Time..., SNTP", TIME_SET_MSG, [&] { set_time_to_sntp(); }, "Set Time",
         lost_text(LINK_LOST, "the clock setting",
                   "Check the clock once on line again, and set it again if need be."),
         [&] {
             EXPECT_FALSE(processor_clock_follows_sntp());
             EXPECT_TRUE(wait_read(READ_CLOCK));
             EXPECT_FALSE(main()->records().device_clock().sntp);
         }},
        {"the library's Rename...", PSET_RENAME_MSG, [&] { rename(33, QStringLiteral("Lost Rename")); },
         "Preset Library", lost_text(LINK_LOST, "the rename of preset 34", SLOT_ADVICE),
         [&] {
             EXPECT_EQ(name_of(sim->preset_record(33)), name_of(slot_34));
             EXPECT_EQ(name_of(program_slot(33)), name_of(slot_34));
         }},
        {"the library's Lock Preset", PSET_LOCK_MSG, [&] { lock(33); }, "Preset Library",
         lost_text(LINK_LOST, "the lock or unlock of preset 34", SLOT_ADVICE),
         [&] {
             EXPECT_EQ(sim->preset_record(33).lock, 0);
             EXPECT_EQ(program_slot(33).lock, 0);
         }},
        {"the library's Delete", PSET_DELETE_MSG, [&] { remove(33); }, "Preset Library",
         lost_text(LINK_LOST, "the delete of preset 34", SLOT_ADVICE),
         [&] {
             EXPECT_EQ(sim->preset_record(33).used, 1);
             EXPECT_EQ(program_slot(33).used, 1);
             EXPECT_EQ(name_of(program_slot(33)), name_of(slot_34));
         }},
        {"Login Password...", GLOBALS_MSG, [&] { change_password(); }, "Password Update",
         lost_text(LINK_LOST, "the new password",
                   "If it did not arrive, the KR770HD still takes the old password: change it again once on "
                   "line."),
         [&] {
             EXPECT_EQ(sim->global_raw(LOGIN_CHECKSUM), secret);
             EXPECT_EQ(main()->objects().globals->get_raw(LOGIN_CHECKSUM), secret);
         }},
        {"a take in the Take window", PSET_TAKE_MSG, [&] { take_in_window(QStringLiteral("Taken Lost")); },
         "Preset Take", lost_text(LINK_LOST, "the take of preset 4", TAKE_ADVICE),
         [&] {
             EXPECT_EQ(name_of(sim->live_record(0)), live_name);
             EXPECT_EQ(main()->preset_text(), live_name);
         }},
        {"a favourite file taken in the Take window", SETTINGS_INFO_MSG,
         [&] { take_in_window(QStringLiteral("Drive File")); }, "Live Preset",
         lost_text(LINK_LOST, "the live preset's new name and checksums", TAKE_ADVICE),
         [&] {
             EXPECT_EQ(name_of(sim->live_record(0)), live_name);
             EXPECT_EQ(main()->preset_text(), live_name);
         }},
        {"Presets > Save..., lost from its values on", PSET_MSG,
         [&] { save_live_preset(QStringLiteral("Lost Save")); }, "Preset Transfer", preset_transfer_lost,
         [&] {
             EXPECT_EQ(sim->preset_record(28).used, 0);
             EXPECT_EQ(program_slot(28).used, 0);
             EXPECT_EQ(name_of(sim->live_record(0)), live_name);
             EXPECT_EQ(main()->preset_text(), live_name);
         }},
        {"Presets > Save..., lost at the live preset's new record", SETTINGS_INFO_MSG,
         [&] { save_live_preset(QStringLiteral("Half Saved")); }, "Preset Transfer", preset_transfer_lost,
         [&] {
             // The slot had its preset before the loss; the live preset kept its name.
             EXPECT_EQ(name_of(sim->preset_record(28)), QStringLiteral("Half Saved"));
             EXPECT_EQ(name_of(program_slot(28)), QStringLiteral("Half Saved"));
             EXPECT_EQ(name_of(sim->live_record(0)), live_name);
             EXPECT_EQ(main()->preset_text(), live_name);
         }},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.road);
        boxes.boxes.clear();
        const uint32_t epoch = main()->read_state().epoch();
        const int logins = sim->stats().logins_accepted;
        sim->set_fault(tcSimFault::DROP_AFTER, true, c.lost, CLOSE_AFTER_MS);
        c.write();
        EXPECT_TRUE(dialogs.steps.empty());
        dialogs.steps.clear();  // none left to run on this row's locals later
        ASSERT_TRUE(back_online(epoch, logins));
        sim->set_fault(tcSimFault::DROP_AFTER, false);
        EXPECT_TRUE(pump_until([&] { return !told().empty(); })) << "nothing told";
        settle(300);
        EXPECT_EQ(told_lines(), box_line(QString::fromLatin1(c.title), c.text));
        c.kept();
    }
}

// The schedule and a new password have no answer: the link kept each for the bound after it went, and only
// then dropped. The processor took them, and nothing is told.
TEST_F(MainWindowLostWritesTest, AWriteWithoutAnswerTheLinkKeptForItsBoundIsNotTold) {
    bound_ms = SHORT_BOUND_MS;
    ASSERT_NO_FATAL_FAILURE(start_online(641));
    const struct {
        const char* road;
        tcWaitKind wait;
        std::function<void()> write;
        std::function<bool()> taken;
    } cases[] = {
        {"the scheduler: an event deleted, Okay", WAIT_SCHEDULE_SENT, [&] { delete_an_event(); },
         [&] { return processor_schedule().size() == first_schedule().size() - 1; }},
        {"Login Password...", WAIT_PASSWORD, [&] { change_password(); },
         [&] { return sim->global_raw(LOGIN_CHECKSUM) == crc32_buffer("fresh", 5); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        boxes.boxes.clear();
        c.write();
        EXPECT_TRUE(dialogs.steps.empty());
        dialogs.steps.clear();
        // The change road sends a new password on its next round.
        EXPECT_TRUE(pump_until([&] { return main()->read_state().waits_for(c.wait); })) << "not awaited";
        EXPECT_TRUE(pump_until([&] { return !main()->read_state().waits_for(c.wait); }));
        EXPECT_TRUE(pump_until(c.taken));
        const uint32_t epoch = main()->read_state().epoch();
        const int logins = sim->stats().logins_accepted;
        sim->drop_link();
        ASSERT_TRUE(back_online(epoch, logins));
        settle(300);
        EXPECT_EQ(told_lines(), "");
    }
}

// A rename on its way when the program makes the link anew itself: a take's answer is held for good, and
// the rename's echo waits behind it; once the take's bound ran out the program logs in anew. The take is
// told as unanswered, and the rename as maybe lost to a link the program made anew.
TEST_F(MainWindowLostWritesTest, AWriteOnALinkTheProgramMadeAnewIsToldAsMadeAnew) {
    bound_ms = 3000;
    ASSERT_NO_FATAL_FAILURE(start_online(642));
    const QString name_before = name_of(sim->preset_record(33));
    sim->set_fault(tcSimFault::SLOW_TAKE, true, 0);  // held until released: never

    const uint32_t epoch = main()->read_state().epoch();
    const int logins = sim->stats().logins_accepted;
    ASSERT_NO_FATAL_FAILURE(take_in_window(QStringLiteral("Taken Lost")));
    ASSERT_TRUE(pump_until([&] { return received(PSET_TAKE_MSG) == 1; }));
    // Half the bound later: the take's bound runs out alone, whatever the machine's load delays.
    settle(bound_ms / 2);
    rename(33, QStringLiteral("Behind The Take"));
    EXPECT_TRUE(dialogs.steps.empty());
    ASSERT_TRUE(pump_until([&] { return received(PSET_RENAME_MSG) == 1; }));
    ASSERT_TRUE(main()->read_state().waits_for(WAIT_TAKE))
        << "the take's bound ran out before the rename went";
    ASSERT_TRUE(back_online(epoch, logins));
    sim->set_fault(tcSimFault::SLOW_TAKE, false);
    EXPECT_TRUE(pump_until([&] { return told().size() >= 2; })) << told_lines();
    settle(300);
    EXPECT_EQ(
        told_lines(),
        box_line(QStringLiteral("Preset Take"),
                 QStringLiteral("The KR770HD did not answer the take of preset 4 within 3 seconds, so its "
                                "live preset is not known.\nThe link is made anew to read it again.")) +
            "\n" +
            box_line(QStringLiteral("Preset Library"),
                     lost_text(LINK_MADE_ANEW, "the rename of preset 34", SLOT_ADVICE)));
    // The processor did the rename on the link that went; the new link shows it.
    EXPECT_EQ(name_of(sim->preset_record(33)), QStringLiteral("Behind The Take"));
    EXPECT_EQ(name_of(program_slot(33)), QStringLiteral("Behind The Take"));
    EXPECT_NE(name_before, QStringLiteral("Behind The Take"));
}

// The same for a save in the library, behind a lock whose echo is held for good: the lock is told as
// unanswered, and the save only by the save itself, as not confirmed before the link was made anew.
TEST_F(MainWindowLostWritesTest, ASaveOnALinkTheProgramMadeAnewIsToldOnceBySaveItself) {
    bound_ms = 3000;
    // The save's wait looks at the link at nearly every turn of its loop: it sees the link the program
    // closed before the record of waits has taken that link's report.
    link_check_ms = 1;
    ASSERT_NO_FATAL_FAILURE(start_online(646));
    sim->set_fault(tcSimFault::SLOW_LOCK, true, 0);  // held until released: never

    const uint32_t epoch = main()->read_state().epoch();
    const int logins = sim->stats().logins_accepted;
    lock(33);
    EXPECT_TRUE(dialogs.steps.empty());
    ASSERT_TRUE(pump_until([&] { return received(PSET_LOCK_MSG) == 1; }));
    settle(bound_ms / 2);
    // The library's Save (Presets > Save... waits for the whole preset list): preset 29 chosen, Ctrl+S.
    in_library(28, [this](tcPDlgArcBox& arc) {
        dialogs.steps.push_front([](QDialog* d) {
            EXPECT_TRUE(show_active(*d));
            type_over(*d, "lineEdit", QStringLiteral("Behind The Lock"));
            press_return();
            return d->result();
        });
        QTest::keyClick(&arc, Qt::Key_S, Qt::ControlModifier);
    });
    EXPECT_TRUE(dialogs.steps.empty());
    EXPECT_EQ(received(SETTINGS_INFO_MSG), 1);
    ASSERT_TRUE(back_online(epoch, logins));
    sim->set_fault(tcSimFault::SLOW_LOCK, false);
    EXPECT_TRUE(pump_until([&] { return told().size() >= 2; })) << told_lines();
    settle(300);
    EXPECT_EQ(
        told_lines(),
        box_line(QStringLiteral("Preset Library"),
                 QStringLiteral("The KR770HD did not answer the change made to preset 34 within 3 seconds, "
                                "so what it holds there is not known.\nThe link is made anew to read the "
                                "preset list again.")) +
            "\n" +
            box_line(QString::fromLatin1(PRESET_TRANSFER_TITLE),
                     QString::fromLatin1(PRESET_WRITE_RENEWED_TEXT).arg(1)));
    // The processor took both on the link that went; the new link shows them.
    EXPECT_EQ(program_slot(33).lock, sim->preset_record(33).lock);
    EXPECT_EQ(name_of(program_slot(28)), QStringLiteral("Behind The Lock"));
    EXPECT_EQ(main()->preset_text(), QStringLiteral("Behind The Lock"));
}

// A rename lost on its way, on a link the processor keeps open, and the user leaves that link: by the menu
// entry On-Line Mode..., or by choosing another device. The rename is told as maybe lost to a link the
// program left.
TEST_F(MainWindowLostWritesTest, AWriteOnALinkTheUserLeftIsToldAsLeft) {
    ASSERT_NO_FATAL_FAILURE(start_online(643, true));
    const QString name_before = name_of(sim->preset_record(33));
    const struct {
        const char* road;
        std::function<void()> leave;
    } cases[] = {
        {"On-Line Mode... off", [&] { actions().online->trigger(); }},
        {"another device chosen",
         [&] {
             dialogs.steps.push_back(choose_device("Elsewhere"));
             actions().devices->trigger();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        boxes.boxes.clear();
        ASSERT_TRUE(main()->is_online());
        sim->set_fault(tcSimFault::DROP_AFTER, true, PSET_RENAME_MSG, HELD_MS);
        rename(33, QStringLiteral("Left Behind"));
        EXPECT_TRUE(dialogs.steps.empty());
        ASSERT_TRUE(main()->read_state().waits_for(WAIT_RENAME));
        c.leave();
        EXPECT_TRUE(dialogs.steps.empty());
        EXPECT_FALSE(main()->is_online());
        EXPECT_TRUE(pump_until([&] { return !told().empty(); })) << "nothing told";
        settle(300);
        EXPECT_EQ(told_lines(), box_line(QStringLiteral("Preset Library"),
                                         lost_text(LINK_LEFT, "the rename of preset 34", SLOT_ADVICE)));
        sim->set_fault(tcSimFault::DROP_AFTER, false);
        EXPECT_EQ(name_of(sim->preset_record(33)), name_before);
        // Back on line with the simulator for the next row.
        if (!main()->online_mode()) {
            actions().online->trigger();
            ASSERT_TRUE(wait_online());
            EXPECT_EQ(name_of(program_slot(33)), name_before);
        }
    }
}

// Writes the processor answered (a rename, a lock, a delete, a take, a time setting its meter records show)
// and the link lost afterwards: nothing is told.
TEST_F(MainWindowLostWritesTest, AWriteAnsweredBeforeTheLinkWentIsNotTold) {
    ASSERT_NO_FATAL_FAILURE(start_online(645));
    const struct {
        const char* road;
        tcWaitKind wait;
        std::function<void()> write;
        std::function<bool()> taken;
    } cases[] = {
        {"the library's Rename...", WAIT_RENAME, [&] { rename(33, QStringLiteral("Answered")); },
         [&] { return name_of(sim->preset_record(33)) == QStringLiteral("Answered"); }},
        {"the library's Lock Preset", WAIT_LOCK, [&] { lock(33); },
         [&] { return sim->preset_record(33).lock != 0; }},
        {"the library's Delete", WAIT_DELETE, [&] { remove(34); },
         [&] { return sim->preset_record(34).used == 0; }},
        {"a take in the Take window", WAIT_TAKE, [&] { take_in_window(QStringLiteral("Taken Lost")); },
         [&] { return name_of(sim->live_record(0)) == QStringLiteral("Taken Lost"); }},
        {"Set Time..., SNTP", WAIT_TIME_SET, [&] { set_time_to_sntp(); },
         [&] { return processor_clock_follows_sntp(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        boxes.boxes.clear();
        c.write();
        EXPECT_TRUE(dialogs.steps.empty());
        dialogs.steps.clear();
        EXPECT_TRUE(pump_until(c.taken));
        EXPECT_TRUE(pump_until([&] { return !main()->read_state().waits_for(c.wait); }));
        const uint32_t epoch = main()->read_state().epoch();
        const int logins = sim->stats().logins_accepted;
        sim->drop_link();
        ASSERT_TRUE(back_online(epoch, logins));
        settle(300);
        EXPECT_EQ(told_lines(), "");
    }
}

}  // namespace
