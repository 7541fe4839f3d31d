// A question or dialog that outlived its link: it was opened on what the processor had told on one link, the
// link was lost and made anew while it was open (the new link's report read whole, or in part), and OK was
// pressed by keys. Whatever road it was opened on, nothing goes to the processor and the user is told why.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <utility>

#include "app/control_group_presets.h"
#include "app/event_scheduler.h"
#include "core/base/crc32.h"
#include "core/files/preset_file.h"
#include "presets/pdlg_arc_box.h"
#include "presets/pdlg_fav_files_box.h"
#include "presets/pdlg_fav_folders_box.h"
#include "presets/presets_dlg.h"
#include "sim/sim_device.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/panel_input.h"
#include "tests/support/typed_keys.h"
#include "ui/unread_notice.h"

using namespace main_window_test;

namespace {

constexpr int PAGE_KIND_PRESETS = 3;

// The messages a save of the live preset into a slot is made of.
const uint16_t SAVE_MESSAGES[] = {PSET_MSG, PSET_RENAME_MSG, PSET_SUM_MSG, SETTINGS_INFO_MSG};

class MainWindowRenewedTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        adjust_context = [this](tsProgramContext& c) { c.seams.boxes = &boxes; };
    }
    const tsMainMenuActions& actions() const { return main()->menu_actions(); }

    // On line with the simulator at 127.0.0.host, everything read, the page of that kind shown.
    void start_online(int host, int page_kind = 0,
                      const std::function<void(tcSimServer&)>& prepare = nullptr) {
        start_sim(host);
        sim_address = sim_test::loopback(host);
        if (prepare) prepare(*sim);
        seed_online_device(host);
        seed_main_ini([&](tcIniFile& ini) { ini.write_int("OPTIONS", "CONTROL", page_kind); });
        start_program();
        ASSERT_TRUE(wait_online());
    }

    // The processor drops the link; the program makes it anew and logs in again. With read_whole, it waits
    // until the new link's report is read as far as a login reads it; otherwise until the report is over,
    // whatever the processor held back.
    // True once that is so.
    bool renew_link(bool read_whole = true) {
        const uint32_t reading = main()->read_state().epoch();
        const int logins = sim->stats().logins_accepted;
        sim->drop_link();
        const bool renewed = pump_until(
            [&] { return sim->stats().logins_accepted > logins && main()->read_state().epoch() != reading; });
        EXPECT_TRUE(renewed);
        const bool read = renewed && (read_whole ? wait_online() : wait_logged_in());
        EXPECT_TRUE(read);
        settle(100);
        return read;
    }

    // Counts, per message, of what the processor received.
    std::vector<int> received_of(std::initializer_list<uint16_t> ids) {
        std::vector<int> counts;
        for (uint16_t id : ids) counts.push_back(received(id));
        return counts;
    }
    // The processor restarts on its address, prepared as asked before it takes the program's new
    // connection; true once the program is on line with it and has read its report (with read_whole, as far
    // as a login reads it; otherwise whatever the processor held back).
    bool restart_processor(const std::function<void(tcSimServer&)>& prepare, bool read_whole = true) {
        const std::string address = sim_address;
        sim->stop();
        EXPECT_TRUE(pump_until([&] { return !main()->is_online(); }));
        std::unique_ptr<tcSimServer> back = start_second_sim(address.c_str());
        if (!back) return false;
        if (prepare) prepare(*back);
        retired.push_back(std::move(sim));
        sim = std::move(back);
        const bool read = read_whole ? wait_online() : wait_logged_in();
        EXPECT_TRUE(read);
        return read;
    }
    std::vector<tsSimEvent> schedule_of(const tcSimServer& s) {
        std::vector<tsSimEvent> events;
        s.read_device([&](const tcSimDevice& d) { events = d.events(); });
        return events;
    }

    // The boxes shown, as "title: text", one a line.
    std::string told(size_t from = 0) const {
        QStringList out;
        for (size_t i = from; i < boxes.boxes.size(); ++i)
            out << boxes.boxes[i].title + QStringLiteral(": ") + boxes.boxes[i].text;
        return out.join(QLatin1Char('\n')).toStdString();
    }
    std::vector<int> save_messages_received() {
        std::vector<int> counts;
        for (uint16_t id : SAVE_MESSAGES) counts.push_back(received(id));
        return counts;
    }

    tcQuestionBoxes boxes;  // in place of the fixture's: answers questions, and acts while one is asked
    std::string sim_address;
    std::vector<std::unique_ptr<tcSimServer>> retired;  // processors stopped for a restart
};

std::string renewed_notice(const char* title) { return std::string(title) + ": " + LINK_RENEWED_TEXT; }

// The save dialog, as a keyboard user answers it: the name typed over the proposal, and, while it is still
// open, the link lost and made anew; then Return in the name field.
tcScriptedDialogs::tsStep type_name_renew_return(const std::function<bool()>& renew, QString* title) {
    return [=](QDialog* d) {
        *title = d->windowTitle();
        EXPECT_TRUE(show_active(*d));
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("lineEdit"));
        name->setFocus();
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, QStringLiteral("Renewed Link"));
        if (!renew()) return int(QDialog::Rejected);
        EXPECT_TRUE(show_active(*d));
        QTest::keyClick(name, Qt::Key_Return);
        return d->result();
    };
}

// Every road to the save of the live preset into a processor slot: the save dialog is opened on one link and
// OK pressed on the next one. The slot it was opened for was chosen from the old link's list and the values
// are the old link's live preset, so nothing is pushed; the user is told the link changed.
TEST_F(MainWindowRenewedTest, ASaveDialogThatOutlivedItsLinkPushesNothing) {
    ASSERT_NO_FATAL_FAILURE(start_online(66, PAGE_KIND_PRESETS));
    enum teRenewal { READ_WHOLE, LIVE_VALUES_HELD_BACK };
    struct tsCase {
        const char* road;
        teRenewal renewal;
        int slot;  // processor slot the dialog saves into
        std::function<void(const tcScriptedDialogs::tsStep&)> open;
    };
    // The library's processor pane: the row chosen by a click, then Ctrl+S.
    const auto from_library = [this](int slot) {
        return [this, slot](const tcScriptedDialogs::tsStep& save) {
            dialogs.steps.push_back([this, slot, save](QDialog* d) {
                EXPECT_TRUE(show_active(*d));
                tcPDlgArcBox* arc = static_cast<CPresetsDlg*>(d)->processor_pane();
                QTreeWidgetItem* row = arc->topLevelItem(slot);
                arc->scrollToItem(row);
                QTest::mouseClick(arc->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  arc->visualItemRect(row).center());
                dialogs.steps.push_front(save);
                QTest::keyClick(arc, Qt::Key_S, Qt::ControlModifier);
                d->reject();
                return d->result();
            });
            actions().library->trigger();
        };
    };
    const tsCase cases[] = {
        {"Presets > Save...", READ_WHOLE, 25,
         [this](const tcScriptedDialogs::tsStep& save) {
             dialogs.steps.push_back(save);
             actions().save->trigger();
         }},
        {"the Presets page's Save", READ_WHOLE, 25,
         [this](const tcScriptedDialogs::tsStep& save) {
             dialogs.steps.push_back(save);
             tcControlGroup* page = bench()->page(PAGE_PRESETS);
             ASSERT_NE(page, nullptr);
             click_on(*main(), page->object(PRESETS_KEY_SAVE, GUI_KIND_BUTTON)->object_rect());
         }},
        {"the library's Save", READ_WHOLE, 33, from_library(33)},
        {"Presets > Save..., the new link's live values held back", LIVE_VALUES_HELD_BACK, 25,
         [this](const tcScriptedDialogs::tsStep& save) {
             dialogs.steps.push_back(save);
             actions().save->trigger();
         }},
        {"the library's Save, the new link's live values held back", LIVE_VALUES_HELD_BACK, 33,
         from_library(33)},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.road);
        boxes.boxes.clear();
        const PSET_SUM slot_before = sim->preset_record(c.slot);
        const PSET_SUM live_before = sim->live_record(0);
        std::vector<int> sent_before;
        QString title;
        const auto renew = [&] {
            if (c.renewal == LIVE_VALUES_HELD_BACK) sim->set_fault(tcSimFault::WITHHOLD_SETTINGS, true);
            const bool renewed = renew_link(c.renewal == READ_WHOLE);
            sent_before = save_messages_received();
            return renewed;
        };
        ASSERT_NO_FATAL_FAILURE(c.open(type_name_renew_return(renew, &title)));
        // The page's button reaches the main window's action by a queued call.
        EXPECT_TRUE(pump_until([&] { return dialogs.steps.empty(); }));
        EXPECT_EQ(title.toStdString(), "Save as Preset in KR770HD");
        settle(200);
        EXPECT_EQ(save_messages_received(), sent_before);
        EXPECT_TRUE(sim->preset_record(c.slot).equals(slot_before));
        EXPECT_TRUE(sim->live_record(0).equals(live_before));
        EXPECT_EQ(told(), renewed_notice("Preset Save"));

        if (c.renewal == LIVE_VALUES_HELD_BACK) {
            sim->set_fault(tcSimFault::WITHHOLD_SETTINGS, false);
            renew_link();
        }
    }
}

// The library's other questions and dialogs that rest on the processor's presets: each is answered on the
// link after the one it was opened on. Delete and Paste ask before they write over presets; Rename offers
// the name the slot held; the favourites' Save writes the live preset to a file; the difference compares
// against the live preset, one selected preset after the other. Each refuses with the link-renewed notice,
// and nothing of it reaches the processor or the favourites folder.
TEST_F(MainWindowRenewedTest, TheLibrarysQuestionsAndDialogsThatOutlivedTheirLinkDoNothing) {
    ASSERT_NO_FATAL_FAILURE(start_online(67));
    const QString folder = QDir(main()->objects().dirs.favorites).filePath(QStringLiteral("Renewed"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Two favourite files to compare with the live preset.
    const QString compared = QDir(main()->objects().dirs.favorites).filePath(QStringLiteral("Compared"));
    ASSERT_TRUE(QDir().mkpath(compared));
    for (const char* name : {"First", "Second"}) {
        SETTINGS values;
        values.init();
        PSET_SUM summary;
        summary.init();
        pset_set_name(summary.name, name);
        const QString path = QDir(compared).filePath(QString::fromLatin1(name) + QStringLiteral(".kr770x"));
        ASSERT_EQ(pset_file_write(summary, values, path), 0);
    }
    // The folder of that name chosen in the folders pane.
    const auto choose_folder = [](CPresetsDlg& d, const char* name) {
        QTreeWidgetItem* item = nullptr;
        for (QTreeWidgetItem* i :
             d.folders_pane()->findItems(QString::fromLatin1(name), Qt::MatchExactly | Qt::MatchRecursive))
            item = i;
        EXPECT_NE(item, nullptr) << name;
        if (item) d.folders_pane()->setCurrentItem(item);
        return item != nullptr;
    };
    enum teWhile { IN_THE_QUESTION, IN_THE_DIALOG };
    struct tsCase {
        const char* title;
        std::vector<int> rows;
        teWhile renewed;
        std::vector<uint16_t> not_sent;
        std::function<void(CPresetsDlg&)> act;
    };
    const auto renew = [this] { return renew_link(); };
    // A dialog answered by keys once the link was made anew: a name typed, then Return.
    const auto type_and_return = [renew](const char* field, const QString& text) {
        return [=](QDialog* d) {
            EXPECT_TRUE(show_active(*d));
            auto* edit = d->findChild<QLineEdit*>(QString::fromLatin1(field));
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, text);
            if (!renew()) return int(QDialog::Rejected);
            EXPECT_TRUE(show_active(*d));
            QTest::keyClick(edit, Qt::Key_Return);
            return d->result();
        };
    };
    const tsCase cases[] = {
        {"Preset Delete",
         {33},
         IN_THE_QUESTION,
         {PSET_DELETE_MSG},
         [](CPresetsDlg& d) { QTest::keyClick(d.processor_pane(), Qt::Key_Delete); }},
        {"Preset Paste",
         {34},
         IN_THE_QUESTION,
         {PSET_MSG, PSET_RENAME_MSG, PSET_SUM_MSG},
         [this](CPresetsDlg& d) {
             // Slot 33 copied, pasted over 34.
             tcPDlgArcBox* arc = d.processor_pane();
             arc->clearSelection();
             arc->topLevelItem(33)->setSelected(true);
             arc->actions().copy->trigger();
             EXPECT_TRUE(pump_until([&] { return d.copy_buffer().count() == 1; }));
             arc->clearSelection();
             arc->topLevelItem(34)->setSelected(true);
             boxes.answers = {QMessageBox::Yes};
             arc->actions().paste->trigger();
         }},
        {"Preset Rename",
         {33},
         IN_THE_DIALOG,
         {PSET_RENAME_MSG},
         [&](CPresetsDlg& d) {
             dialogs.steps.push_front(type_and_return("editName", QStringLiteral("Renamed Late")));
             d.processor_pane()->actions().rename->trigger();
         }},
        {"Save Preset",
         {},
         IN_THE_DIALOG,
         {SETTINGS_INFO_MSG},
         [&](CPresetsDlg& d) {
             if (!choose_folder(d, "Renewed")) return;
             dialogs.steps.push_front(type_and_return("lineEdit", QStringLiteral("Saved Late")));
             d.folders_pane()->slot_save();
         }},
        {"Preset Difference",
         {33, 34},
         IN_THE_DIALOG,
         {},
         [&](CPresetsDlg& d) {
             // The first comparison's window is closed on the new link; the second is not made.
             dialogs.steps.push_front([renew](QDialog*) {
                 renew();
                 return int(QDialog::Accepted);
             });
             d.processor_pane()->actions().diff->trigger();
         }},
        {"Preset Difference",
         {},
         IN_THE_DIALOG,
         {},
         [&](CPresetsDlg& d) {
             // The same, for two favourite files.
             if (!choose_folder(d, "Compared")) return;
             EXPECT_TRUE(pump_until([&] { return d.files_pane()->topLevelItemCount() == 2; }));
             d.files_pane()->selectAll();
             dialogs.steps.push_front([renew](QDialog*) {
                 renew();
                 return int(QDialog::Accepted);
             });
             d.files_pane()->actions().diff->trigger();
         }},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.title << ", row " << &c - cases);
        boxes.boxes.clear();
        std::vector<PSET_SUM> before;
        for (int slot : {33, 34}) before.push_back(sim->preset_record(slot));
        std::vector<int> sent_before;
        const auto sent_now = [&] {
            std::vector<int> counts;
            for (uint16_t id : c.not_sent) counts.push_back(received(id));
            return counts;
        };
        size_t dialogs_before = 0;
        dialogs.steps.push_back([&](QDialog* d) {
            auto* library = static_cast<CPresetsDlg*>(d);
            EXPECT_TRUE(show_active(*d));
            tcPDlgArcBox* arc = library->processor_pane();
            arc->setFocus();
            arc->clearSelection();
            for (int row : c.rows) arc->topLevelItem(row)->setSelected(true);
            if (c.renewed == IN_THE_QUESTION)
                boxes.while_asked = [&] {
                    renew_link();
                    sent_before = sent_now();
                };
            else
                sent_before = sent_now();
            dialogs_before = dialogs.shown.size();
            c.act(*library);
            d->reject();
            return d->result();
        });
        actions().library->trigger();
        EXPECT_TRUE(dialogs.steps.empty());
        EXPECT_FALSE(boxes.while_asked);
        settle(200);
        EXPECT_EQ(sent_now(), sent_before);
        if (c.renewed == IN_THE_DIALOG) {
            EXPECT_EQ(dialogs.shown.size(), dialogs_before + 1) << "one dialog";
        }
        // The question asked is the first box; the notice follows it.
        EXPECT_EQ(told(c.renewed == IN_THE_QUESTION ? 1 : 0), renewed_notice(c.title));
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(sim->preset_record(33 + i).equals(before[size_t(i)])) << 33 + i;
    }
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

// The scheduler's event dialogs, Add and Edit of both lists, each opened on the schedule of one link and
// answered by Return on the next. The event is refused with the link-renewed notice, nothing in the lists is
// taken as the user's edit, and the schedule is read anew from the processor; Okay then gives the processor
// its own schedule back.
TEST_F(MainWindowRenewedTest, AnEventDialogThatOutlivedItsLinkChangesNothing) {
    const std::vector<tsSimEvent> schedule = {sim_week_event(0x3E, 6, 0, 0, 4),
                                              sim_week_event(0x41, 18, 0, 0, 30),
                                              sim_long_event(12, 24, 9, 0, 0, 31)};
    ASSERT_NO_FATAL_FAILURE(start_online(
        73, 0, [&](tcSimServer& s) { s.with_device([&](tcSimDevice& d) { d.set_events(schedule); }); }));
    const struct {
        const char* button;
        const char* list;
        const char* dialog;
    } cases[] = {
        {"btnWeekAdd", "treeWeek", "Weekly Rotation"},
        {"btnWeekEdit", "treeWeek", "Weekly Rotation"},
        {"btnLongAdd", "treeLong", "Long Term Rotation"},
        {"btnLongEdit", "treeLong", "Long Term Rotation"},
    };
    dialogs.steps.push_back([&](QDialog* d) {
        auto* scheduler = static_cast<tcEventScheduler*>(d);
        EXPECT_TRUE(show_active(*d));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.button);
            EXPECT_TRUE(pump_until([&] { return scheduler->schedule_shown(); }));
            auto* list = d->findChild<QTreeWidget*>(QString::fromLatin1(c.list));
            const int rows = list->topLevelItemCount();
            list->setCurrentItem(list->topLevelItem(0));
            boxes.boxes.clear();
            QString title;
            dialogs.steps.push_front([&](QDialog* e) {
                title = e->windowTitle();
                if (!renew_link()) return int(QDialog::Rejected);
                EXPECT_TRUE(show_active(*e));
                press_return();
                return e->result();
            });
            QTest::mouseClick(d->findChild<QPushButton*>(QString::fromLatin1(c.button)), Qt::LeftButton);
            EXPECT_EQ(title.toStdString(), c.dialog);
            EXPECT_EQ(told(), renewed_notice("Event Scheduler"));
            EXPECT_FALSE(scheduler->edited());
            EXPECT_TRUE(pump_until([&] { return scheduler->schedule_shown(); })) << "read anew";
            EXPECT_EQ(list->topLevelItemCount(), rows);
        }
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("pushButton_5")), Qt::LeftButton);
        return d->result();
    });
    actions().event_scheduler->trigger();
    EXPECT_TRUE(pump_until([&] { return received(EVENTS_MSG) == 1; }));
    settle(200);
    EXPECT_EQ(schedule_of(*sim), schedule);
}

// The scheduler's event dialogs and its Set Time..., each cancelled by Escape once the link was lost and made
// anew to a processor whose schedule another client had changed meanwhile. What the lists held came on the
// old link: after the cancel they show the new link's schedule, once read, and Okay gives the processor that
// schedule back, never the old one over it. (Each case waits out the bound of the schedule sent, within
// which a lost link is told as having maybe lost it.)
TEST_F(MainWindowRenewedTest, ADialogCancelledOnARenewedLinkLeavesTheSchedulerOnTheNewSchedule) {
    adjust_context = [this](tsProgramContext& c) {
        c.seams.boxes = &boxes;
        c.timings.answer_wait_ms = 1000;
    };
    // Two weekly events and one long-term event; one weekly event and two long-term events.
    const std::vector<tsSimEvent> schedules[] = {
        {sim_week_event(0x3E, 6, 0, 0, 4), sim_week_event(0x41, 18, 0, 0, 30),
         sim_long_event(12, 24, 9, 0, 0, 31)},
        {sim_week_event(0x02, 7, 30, 0, 5), sim_long_event(1, 1, 0, 0, 0, 2),
         sim_long_event(7, 4, 12, 0, 0, 3)},
    };
    const std::pair<int, int> rows_of[] = {{2, 1}, {1, 2}};
    ASSERT_NO_FATAL_FAILURE(start_online(
        360, 0, [&](tcSimServer& s) { s.with_device([&](tcSimDevice& d) { d.set_events(schedules[0]); }); }));
    const struct {
        const char* button;
        const char* list;  // the list whose first row is chosen first; none for Set Time...
        const char* dialog;
    } cases[] = {
        {"btnWeekAdd", "treeWeek", "Weekly Rotation"},    {"btnWeekEdit", "treeWeek", "Weekly Rotation"},
        {"btnLongAdd", "treeLong", "Long Term Rotation"}, {"btnLongEdit", "treeLong", "Long Term Rotation"},
        {"btnTimeSet", nullptr, "Time Date Set"},
    };
    int held = 0;  // the schedule the processor holds
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const int next = 1 - held;
        boxes.boxes.clear();
        ASSERT_TRUE(wait_read(READ_CLOCK));
        QString title;
        std::pair<int, int> rows_before{-1, -1};
        std::pair<int, int> rows_after{-1, -1};
        dialogs.steps.push_back([&](QDialog* d) {
            auto* scheduler = static_cast<tcEventScheduler*>(d);
            EXPECT_TRUE(show_active(*d));
            auto* week = d->findChild<QTreeWidget*>(QStringLiteral("treeWeek"));
            auto* lasting = d->findChild<QTreeWidget*>(QStringLiteral("treeLong"));
            const auto rows = [=] {
                return std::make_pair(week->topLevelItemCount(), lasting->topLevelItemCount());
            };
            EXPECT_TRUE(pump_until([&] { return scheduler->schedule_shown(); }));
            rows_before = rows();
            if (c.list) {
                auto* list = d->findChild<QTreeWidget*>(QString::fromLatin1(c.list));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  list->visualItemRect(list->topLevelItem(0)).center());
            }
            dialogs.steps.push_front([&](QDialog* e) {
                title = e->windowTitle();
                // Another client gives the processor a new schedule; the link is lost and made anew.
                sim->with_device([&](tcSimDevice& dev) { dev.set_events(schedules[next]); });
                if (!renew_link()) return int(QDialog::Rejected);
                EXPECT_TRUE(show_active(*e));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                return e->result();
            });
            QTest::mouseClick(d->findChild<QPushButton*>(QString::fromLatin1(c.button)), Qt::LeftButton);
            EXPECT_TRUE(pump_until([&] { return scheduler->schedule_shown() && rows() == rows_of[next]; }));
            rows_after = rows();
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("pushButton_5")), Qt::LeftButton);
            return d->result();
        });
        const int uploads = received(EVENTS_MSG);
        actions().event_scheduler->trigger();
        EXPECT_TRUE(dialogs.steps.empty());
        dialogs.steps.clear();  // none left to run on this loop's locals later
        EXPECT_EQ(title.toStdString(), c.dialog);
        EXPECT_EQ(rows_before, rows_of[held]);
        EXPECT_EQ(rows_after, rows_of[next]) << "the new link's schedule shown";
        EXPECT_TRUE(pump_until([&] { return received(EVENTS_MSG) > uploads; }));
        settle(200);
        EXPECT_EQ(schedule_of(*sim), schedules[next]) << "the old schedule uploaded over the new one";
        EXPECT_EQ(told(), "") << "a cancel is not refused";
        EXPECT_TRUE(pump_until([&] { return !main()->read_state().waits_for(WAIT_SCHEDULE_SENT); }));
        held = next;
    }
}

// Login Password..., the processor's password "secret" typed as the current one and a new one chosen; while
// the dialog is open the link is lost and made anew to a processor whose password is now "other", which
// either tells it or holds back its device-wide settings. OK sets nothing, on the processor or in the device
// file, and says the link changed.
TEST_F(MainWindowRenewedTest, APasswordChangeThatOutlivedItsLinkSendsNothing) {
    const uint32_t secret = crc32_buffer("secret", 6);
    const uint32_t other = crc32_buffer("other", 5);
    ASSERT_NO_FATAL_FAILURE(start_online(71, 0, [&](tcSimServer& s) { s.set_global(0x2008, secret); }));
    ASSERT_EQ(main()->objects().globals->get_raw(0x2008), secret);
    const uint32_t remembered = main()->objects().device_list->current()->rcrc();
    const struct {
        const char* what;
        bool held_back;
    } cases[] = {{"the new password told", false}, {"the device-wide settings held back", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.boxes.clear();
        int sent_before = -1;
        dialogs.steps.push_back([&](QDialog* d) {
            EXPECT_TRUE(show_active(*d));
            const std::pair<const char*, const char*> typed[] = {
                {"edit_pswd", "secret"}, {"edit_new", "fresh"}, {"edit_verify", "fresh"}};
            for (const auto& t : typed) {
                auto* edit = d->findChild<QLineEdit*>(QString::fromLatin1(t.first));
                edit->setFocus();
                QTest::keyClicks(edit, QString::fromLatin1(t.second));
            }
            QTest::keyClick(d->findChild<QCheckBox*>(QStringLiteral("check_remember")), Qt::Key_Space);
            const bool renewed = restart_processor(
                [&](tcSimServer& s) {
                    s.set_global(0x2008, other);
                    if (c.held_back) s.set_fault(tcSimFault::WITHHOLD_GLOBALS, true);
                },
                !c.held_back);
            if (!renewed) return int(QDialog::Rejected);
            if (!c.held_back) {
                EXPECT_TRUE(pump_until([&] { return main()->objects().globals->get_raw(0x2008) == other; }));
            }
            sent_before = received(GLOBALS_MSG);
            EXPECT_TRUE(show_active(*d));
            press_return();
            return d->result();
        });
        actions().login_password->trigger();
        settle(300);
        EXPECT_EQ(received(GLOBALS_MSG), sent_before);
        EXPECT_EQ(sim->global_raw(0x2008), other);
        EXPECT_EQ(main()->objects().device_list->current()->rcrc(), remembered);
        EXPECT_EQ(told(), renewed_notice("Password Update"));
        // The next row starts on a processor that asks for "secret" again and has told everything.
        if (!c.held_back) {
            ASSERT_TRUE(restart_processor([&](tcSimServer& s) { s.set_global(0x2008, secret); }));
            ASSERT_TRUE(pump_until([&] { return main()->objects().globals->get_raw(0x2008) == secret; }));
        }
    }
}

// Set Time..., opened with the processor's clock read (SNTP to 10.9.8.7, one hour east). While it is open
// the processor restarts set to SNTP from 10.1.2.3, two hours west, and the program reads that clock on the
// new link before OK is pressed. The dialog's server and offset are the old link's: OK sends nothing and
// says the link changed, and the processor keeps its own setting.
TEST_F(MainWindowRenewedTest, SetTimeOpenedOnAnEarlierLinkSendsNothingOnceTheNewClockIsRead) {
    const uint8_t old_server[4] = {10, 9, 8, 7};
    const uint8_t new_server[4] = {10, 1, 2, 3};
    ASSERT_NO_FATAL_FAILURE(start_online(72, 0, [&](tcSimServer& s) {
        s.with_device([&](tcSimDevice& d) { d.hold_clock_setting(1, old_server, 3600); });
    }));
    ASSERT_TRUE(wait_read(READ_CLOCK));
    ASSERT_TRUE(pump_until([&] { return main()->records().device_clock().tz_offset == 3600; }));
    QStringList shown;
    dialogs.steps.push_back([&](QDialog* d) {
        EXPECT_TRUE(show_active(*d));
        shown << d->findChild<QLineEdit*>(QStringLiteral("editSntpServer"))->text()
              << d->findChild<QLineEdit*>(QStringLiteral("editTzOffset"))->text();
        const uint32_t reading = main()->read_state().epoch();
        const bool renewed = restart_processor([&](tcSimServer& s) {
            s.with_device([&](tcSimDevice& dev) { dev.hold_clock_setting(1, new_server, -7200); });
        });
        if (!renewed) return int(QDialog::Rejected);
        // The clock of the new link is read before OK.
        EXPECT_TRUE(pump_until([&] {
            return main()->read_state().epoch() != reading && main()->read_state().is_read(READ_CLOCK) &&
                   main()->records().device_clock().tz_offset == -7200;
        }));
        EXPECT_TRUE(show_active(*d));
        press_return();
        const int result = d->result();
        d->reject();
        return result;
    });
    main()->slot_time_set();
    EXPECT_EQ(shown.join(QLatin1Char('|')).toStdString(), "10.9.8.7|1.00");
    settle(300);
    EXPECT_EQ(received(TIME_SET_MSG), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Set Time"));
    EXPECT_TRUE(
        boxes.boxes[0].text.startsWith(QStringLiteral("The link to the KR770HD was lost or made anew")))
        << boxes.boxes[0].text.toStdString();
    tsSimClock c;
    sim->read_device([&](const tcSimDevice& d) { c = d.clock_at(sim_now_ms()); });
    EXPECT_EQ(c.tz_offset, -7200);
    EXPECT_EQ(std::vector<uint8_t>(c.sntp_address, c.sntp_address + 4), (std::vector<uint8_t>{10, 1, 2, 3}));
}

}  // namespace
