// What the whole program does while the processor has not told it part of its state on this link: the
// simulator holds back one kind of reply (or its meter records), and each road, driven through its real
// dialog by keys and clicks, shows that state as not known and sends nothing made up over the processor's;
// and what a device switch leaves of the previous processor's state (nothing that is used).
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <mutex>

#include "app/control_group_presets.h"
#include "app/control_group_tweek.h"
#include "app/device_version_dlg.h"
#include "app/event_scheduler.h"
#include "app/time_date_set_dlg.h"
#include "core/base/crc32.h"
#include "presets/pdlg_arc_box.h"
#include "presets/preset_take_dlg.h"
#include "presets/preset_tree.h"
#include "presets/presets_dlg.h"
#include "presets/qsave_ab.h"
#include "presets/simple_preset_widget.h"
#include "sim/sim_device.h"
#include "skin/gui_display.h"
#include "skin/gui_knob.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/panel_input.h"
#include "tests/support/typed_keys.h"
#include "ui/unread_notice.h"

using namespace main_window_test;

namespace {

QString not_read(const char* what) { return QString::fromLatin1(NOT_READ_FORMAT).arg(QLatin1String(what)); }

// The items of a tree, every level, by their text.
QStringList tree_texts(const QTreeWidget& tree) {
    QStringList texts;
    std::function<void(const QTreeWidgetItem*)> walk = [&](const QTreeWidgetItem* item) {
        texts << item->text(0);
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i) walk(tree.topLevelItem(i));
    return texts;
}

QTreeWidgetItem* find_text(const QTreeWidget& tree, const QString& text) {
    const QList<QTreeWidgetItem*> found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

class MainWindowUnreadTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        adjust_context = [this](tsProgramContext& c) { c.seams.now = [this] { return now; }; };
    }
    const tsMainMenuActions& actions() const { return main()->menu_actions(); }

    // The simulator at 127.0.0.host holding back what the faults name (and prepared as asked), the program on
    // line with it: the login accepted and the processor's report after it over.
    void start_withholding(int host, std::initializer_list<tcSimFault> faults,
                           const std::function<void(tcSimServer&)>& prepare = nullptr, int page_kind = 0) {
        start_sim(host);
        for (tcSimFault f : faults) sim->set_fault(f, true);
        if (prepare) prepare(*sim);
        seed_online_device(host);
        seed_main_ini([&](tcIniFile& ini) { ini.write_int("OPTIONS", "CONTROL", page_kind); });
        start_program();
        ASSERT_TRUE(wait_logged_in());
        settle(200);
    }
    // The devices Alpha (127.0.0.alpha, the fixture's simulator, selected) and Bravo (127.0.0.bravo, held
    // back as the faults say); on line with Alpha, everything read.
    std::unique_ptr<tcSimServer> start_on_alpha(
        int alpha, int bravo, std::initializer_list<tcSimFault> bravo_faults,
        const std::function<void(tcSimServer&)>& prepare_bravo = nullptr) {
        start_sim(alpha);
        seed_device("Alpha", sim_test::loopback(alpha));
        seed_device("Bravo", sim_test::loopback(bravo));
        seed_main_ini([](tcIniFile& ini) {
            ini.write_string("DEVICE", "name", "Alpha");
            ini.write_int("OPTIONS", "ONLINE", 1);
        });
        std::unique_ptr<tcSimServer> second = start_second_sim((sim_test::loopback(bravo)).c_str());
        if (!second) return nullptr;
        for (tcSimFault f : bravo_faults) second->set_fault(f, true);
        if (prepare_bravo) prepare_bravo(*second);
        start_program();
        EXPECT_TRUE(wait_online());
        return second;
    }
    // Devices... picks Bravo; on return Bravo has accepted the login and its report is over.
    void switch_to_bravo(tcSimServer& bravo) {
        dialogs.steps.push_back(choose_device("Bravo"));
        actions().devices->trigger();
        ASSERT_EQ(main()->device_text(), QStringLiteral("Bravo"));
        ASSERT_TRUE(pump_until([&] { return bravo.stats().logins_accepted == 1; }));
        ASSERT_TRUE(wait_logged_in());
        settle(200);
    }
    // The processor drops the link; on return the program has logged in again on a new connection and the
    // processor's report after that login is over.
    void drop_and_log_in_again() {
        const int logins = sim->stats().logins_accepted;
        sim->drop_link();
        ASSERT_TRUE(pump_until([&] { return sim->stats().logins_accepted == logins + 1; }));
        ASSERT_TRUE(wait_logged_in());
        settle(200);
    }
    // The processor's schedule as it holds it now.
    std::vector<tsSimEvent> schedule_of(const tcSimServer& s) {
        std::vector<tsSimEvent> events;
        s.read_device([&](const tcSimDevice& d) { events = d.events(); });
        return events;
    }
    tsSimClock clock_of(const tcSimServer& s) {
        tsSimClock c;
        s.read_device([&](const tcSimDevice& d) { c = d.clock_at(sim_now_ms()); });
        return c;
    }

    QDateTime now = QDateTime(QDate(2026, 2, 1), QTime(13, 14, 15));
};

// The processor holds three events and its answer to the scheduler's request does not come: the lists stay
// empty and locked under a note, Return and Okay upload nothing, Add opens nothing. The late answer fills
// the lists; the user deletes one event, a list told again after that replaces nothing, and Okay sends the
// list as the user left it.
TEST_F(MainWindowUnreadTest, TheScheduleIsNeitherEditedNorUploadedBeforeItIsRead) {
    const std::vector<tsSimEvent> schedule = {sim_week_event(0x3E, 6, 0, 0, 4),
                                              sim_week_event(0x41, 18, 0, 0, 30),
                                              sim_long_event(12, 24, 9, 0, 0, 31)};
    ASSERT_NO_FATAL_FAILURE(start_withholding(114, {tcSimFault::WITHHOLD_EVENTS}, [&](tcSimServer& s) {
        s.with_device([&](tcSimDevice& d) { d.set_events(schedule); });
    }));
    int uploads_while_unread = -1;
    size_t dialogs_while_unread = 0;
    dialogs.steps.push_back([&](QDialog* d) {
        EXPECT_TRUE(show_active(*d));
        auto* week = d->findChild<QTreeWidget*>(QStringLiteral("treeWeek"));
        auto* note = d->findChild<QLabel*>(QStringLiteral("labelScheduleState"));
        auto* okay = d->findChild<QPushButton*>(QStringLiteral("pushButton_5"));
        auto* add = d->findChild<QPushButton*>(QStringLiteral("btnWeekAdd"));
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(), QStringLiteral("Reading the schedule from the KR770HD..."));
        EXPECT_EQ(week->topLevelItemCount(), 0);
        EXPECT_FALSE(week->isEnabled());
        EXPECT_FALSE(okay->isEnabled());
        EXPECT_FALSE(add->isEnabled());
        QTest::keyClick(d, Qt::Key_Return);
        QTest::mouseClick(okay, Qt::LeftButton);
        QTest::mouseClick(add, Qt::LeftButton);
        settle();
        uploads_while_unread = received(EVENTS_MSG);
        dialogs_while_unread = dialogs.shown.size();
        EXPECT_TRUE(d->isVisible());

        sim->set_fault(tcSimFault::WITHHOLD_EVENTS, false);
        sim->release_withheld();
        EXPECT_TRUE(pump_until([&] { return week->topLevelItemCount() == 2; }));
        EXPECT_FALSE(note->isVisible());
        EXPECT_TRUE(okay->isEnabled());

        // Down to the second row by keys, then Delete.
        week->setFocus();
        QTest::keyClick(week, Qt::Key_Home);
        QTest::keyClick(week, Qt::Key_Down);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnWeekDelete")), Qt::LeftButton);
        EXPECT_EQ(week->topLevelItemCount(), 1);
        const int lists_told = sim->stats().received_by_id[EVENTS_REQ_MSG];
        main()->iface()->tx_events_req();
        EXPECT_TRUE(pump_until([&] { return sim->stats().received_by_id[EVENTS_REQ_MSG] > lists_told; }));
        settle(300);
        EXPECT_EQ(week->topLevelItemCount(), 1) << "a list told later replaces no edit";
        QTest::mouseClick(okay, Qt::LeftButton);
        return d->result();
    });
    actions().event_scheduler->trigger();
    EXPECT_EQ(uploads_while_unread, 0);
    EXPECT_EQ(dialogs_while_unread, 1u) << "Add opened nothing";
    const std::vector<tsSimEvent> expected = {schedule[0], schedule[2]};
    EXPECT_TRUE(pump_until([&] { return schedule_of(*sim) == expected; }));
    EXPECT_TRUE(boxes.boxes.empty());
}

// No meter record gets through: the scheduler's clock line says the clock is not read, and Set Time opens
// with no mode and empty server and offset fields. OK refuses until the user has chosen a mode and entered
// both; then exactly what was typed is sent, never the server 0.0.0.0 and offset 0 of an empty record.
TEST_F(MainWindowUnreadTest, SetTimeWithoutAClockReportSendsOnlyWhatTheUserGave) {
    const uint8_t server[4] = {10, 9, 8, 7};
    ASSERT_NO_FATAL_FAILURE(start_withholding(115, {tcSimFault::WITHHOLD_METERS}, [&](tcSimServer& s) {
        s.with_device([&](tcSimDevice& d) { d.hold_clock_setting(1, server, 3600); });
    }));
    EXPECT_FALSE(main()->read_state().is_read(READ_CLOCK));

    QString line;
    dialogs.steps.push_back([&](QDialog* d) {
        line = d->findChild<QLabel*>(QStringLiteral("labelTime"))->text();
        d->reject();
        return d->result();
    });
    actions().event_scheduler->trigger();
    EXPECT_EQ(line, QStringLiteral("KR770HD Time:  not read yet"));

    int sent_before_typed = -1;
    dialogs.steps.push_back([&](QDialog* d) {
        EXPECT_TRUE(show_active(*d));
        auto* manual = d->findChild<QRadioButton*>(QStringLiteral("radioManual"));
        auto* sntp = d->findChild<QRadioButton*>(QStringLiteral("radioSNTP"));
        auto* offset = d->findChild<QLineEdit*>(QStringLiteral("editTzOffset"));
        auto* address = d->findChild<QLineEdit*>(QStringLiteral("editSntpServer"));
        EXPECT_FALSE(manual->isChecked());
        EXPECT_FALSE(sntp->isChecked());
        EXPECT_TRUE(offset->isVisible());
        EXPECT_TRUE(offset->text().isEmpty());
        EXPECT_EQ(address->text(), QStringLiteral("..."));
        press_return();  // no mode
        manual->setFocus();
        QTest::keyClick(manual, Qt::Key_Space);
        EXPECT_TRUE(manual->isChecked());
        EXPECT_TRUE(offset->isVisible()) << "not the processor's: shown in manual mode too";
        press_return();  // no server, no offset
        sent_before_typed = received(TIME_SET_MSG);
        offset->setFocus();
        QTest::keyClicks(offset, QStringLiteral("2"));
        address->setFocus();
        address->setCursorPosition(0);
        QTest::keyClicks(address, QStringLiteral("010.009.008.007"));
        press_return();
        return d->result();
    });
    main()->slot_time_set();
    EXPECT_EQ(sent_before_typed, 0);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(
        boxes.boxes[0].text,
        QStringLiteral("The KR770HD has not reported how its clock is set, its SNTP server or its time "
                       "zone offset. Choose Manual or SNTP and enter the server and the offset: they are "
                       "sent with the time."));
    EXPECT_EQ(
        boxes.boxes[1].text,
        QStringLiteral("The KR770HD has not reported its SNTP server or its time zone offset. Enter the "
                       "server and the offset: they are sent with the time."));
    tsSimClock c;
    ASSERT_TRUE(pump_until([&] {
        c = clock_of(*sim);
        return c.year == 2026 && c.month == 2 && c.day == 1 && c.hour == 13;
    }));
    EXPECT_EQ(c.clock_mode, 0);
    EXPECT_EQ(c.tz_offset, 7200);
    EXPECT_EQ(std::vector<uint8_t>(c.sntp_address, c.sntp_address + 4), (std::vector<uint8_t>{10, 9, 8, 7}));
    EXPECT_EQ(sim->stats().received_by_id[TIME_SET_MSG], 1);
}

// Meter records stop coming: after a few seconds the clock line says how long the clock has not been
// reported, instead of showing the frozen time as the processor's.
TEST_F(MainWindowUnreadTest, AClockWhoseMeterRecordsStoppedIsMarkedOld) {
    ASSERT_NO_FATAL_FAILURE(start_withholding(142, {}));
    ASSERT_TRUE(wait_read(READ_CLOCK));
    sim->set_fault(tcSimFault::WITHHOLD_METERS, true);
    settle(200);
    QStringList lines;
    dialogs.steps.push_back([&](QDialog* d) {
        auto* scheduler = static_cast<tcEventScheduler*>(d);
        auto* label = d->findChild<QLabel*>(QStringLiteral("labelTime"));
        lines << label->text();
        now = now.addSecs(6);
        scheduler->slot_tick();
        lines << label->text();
        d->reject();
        return d->result();
    });
    actions().event_scheduler->trigger();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_FALSE(lines[0].contains(QStringLiteral("no report"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(lines[0] + QStringLiteral("  (no report for ")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" s)")));
}

// The preset summaries do not come: the library lists 80 slots "(not read yet)", and every action on a slot
// is refused with the notice naming the preset list: Save, Delete, Lock and Un-Lock; Paste onto a slot
// whose factory lock is not known (it would go out with no lock test and no question); Rename, which would
// offer "(not read yet)" as the name; and, for the technician, Factory Lock. The main Save proposes nothing
// and the Presets page's tree says the processor's presets are not read. The processor's presets stay as
// they are.
TEST_F(MainWindowUnreadTest, UnreadPresetSummariesGuardEveryPresetAction) {
    seed_main_ini([](tcIniFile& ini) { ini.write_int("FACTORY", "TECH", 1); });
    ASSERT_NO_FATAL_FAILURE(start_withholding(143, {tcSimFault::WITHHOLD_SUMMARIES}, nullptr, 3));
    const PSET_SUM first_before = sim->preset_record(0);

    actions().save->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Preset Save"));
    EXPECT_EQ(boxes.boxes[0].text, not_read("preset list"));
    EXPECT_TRUE(dialogs.shown.empty());

    auto* page = static_cast<tcControlGroupPresets*>(bench()->page(PAGE_PRESETS));
    ASSERT_NE(page->preset_tree(), nullptr);
    QTreeWidget* page_tree = page->preset_tree()->findChild<QTreeWidget*>();
    ASSERT_NE(page_tree, nullptr);
    QTreeWidgetItem* processor = find_text(*page_tree, QStringLiteral("KR770HD"));
    ASSERT_NE(processor, nullptr);
    ASSERT_EQ(processor->childCount(), 1);
    EXPECT_EQ(processor->child(0)->text(0), QStringLiteral("(not read yet)"));

    // Each action on the first slot (factory locked on the processor, not read here); a dialog it opened
    // would be accepted as offered.
    const struct {
        const char* title;
        std::function<void(CPresetsDlg&)> act;
    } rows[] = {
        {"Preset Save",
         [](CPresetsDlg& d) { QTest::keyClick(d.processor_pane(), Qt::Key_S, Qt::ControlModifier); }},
        {"Preset Delete", [](CPresetsDlg& d) { QTest::keyClick(d.processor_pane(), Qt::Key_Delete); }},
        {"Preset Lock", [](CPresetsDlg& d) { d.processor_pane()->lock_action()->trigger(); }},
        {"Preset Un-Lock", [](CPresetsDlg& d) { d.processor_pane()->unlock_action()->trigger(); }},
        {"Preset Paste",
         [](CPresetsDlg& d) {
             SETTINGS values;
             values.init();
             PSET_SUM summary;
             summary.init();
             pset_set_name(summary.name, "From Elsewhere");
             summary.lock = PSET_UNLOCKED;
             d.copy_buffer().append(summary, values);
             d.update_all_actions();
             d.processor_pane()->actions().paste->trigger();
         }},
        {"Preset Rename", [](CPresetsDlg& d) { d.processor_pane()->actions().rename->trigger(); }},
        {"Preset Factory Lock", [](CPresetsDlg& d) { d.processor_pane()->factory_lock_action()->trigger(); }},
    };
    QStringList shown;
    size_t dialogs_opened = 0;
    dialogs.steps.push_back([&](QDialog* d) {
        EXPECT_TRUE(show_active(*d));
        auto* library = static_cast<CPresetsDlg*>(d);
        tcPDlgArcBox* arc = library->processor_pane();
        EXPECT_EQ(arc->topLevelItemCount(), 80);
        for (int i = 0; i < arc->topLevelItemCount(); ++i) shown << arc->topLevelItem(i)->text(1);
        for (const auto& row : rows) {
            SCOPED_TRACE(row.title);
            QTest::mouseClick(arc->viewport(), Qt::LeftButton, Qt::NoModifier,
                              arc->visualItemRect(arc->topLevelItem(0)).center());
            const size_t before = dialogs.shown.size();
            dialogs.steps.push_front([](QDialog* offered) {
                offered->accept();
                return offered->result();
            });
            row.act(*library);
            dialogs_opened += dialogs.shown.size() - before;
            dialogs.steps.clear();
        }
        d->reject();
        return d->result();
    });
    actions().library->trigger();
    EXPECT_EQ(shown, QStringList(80, QStringLiteral("(not read yet)")));
    EXPECT_EQ(dialogs_opened, 0u);
    ASSERT_EQ(boxes.boxes.size(), 1u + std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(boxes.boxes[i + 1].title.toStdString(), rows[i].title);
        EXPECT_EQ(boxes.boxes[i + 1].text, not_read("preset list"));
    }
    settle();
    for (uint16_t id : {PSET_MSG, PSET_RENAME_MSG, PSET_SUM_MSG, PSET_DELETE_MSG, PSET_LOCK_MSG})
        EXPECT_EQ(received(id), 0) << std::hex << id;
    const PSET_SUM first_after = sim->preset_record(0);
    EXPECT_EQ(std::memcmp(&first_after, &first_before, sizeof(PSET_SUM)), 0);
}

// The live preset's record does not come, on a processor whose live preset was tweaked through another
// settings map: the Sound page's knob is refused, told in the link display (never let through because a
// default record looks like a factory preset), and the processor's settings-map marker and values stay.
// Save is refused with the notice.
TEST_F(MainWindowUnreadTest, AnUnreadLiveRecordRefusesTheTweakAndTheSave) {
    start_sim(146, [](tsSimConfig& c) { c.live_preset = 30; });
    sim->set_fault(tcSimFault::WITHHOLD_SETTINGS_INFO, true);
    seed_online_device(146);
    seed_main_ini([](tcIniFile& ini) { ini.write_int("OPTIONS", "CONTROL", PAGE_KIND_SOUND); });
    start_program();
    ASSERT_TRUE(wait_logged_in());
    // Everything but the record: the report's quiet time can pass between its frames on a loaded machine.
    for (tcReadKind kind : {READ_GLOBALS, READ_LIVE_VALUES, READ_PRESET_TABLE})
        ASSERT_TRUE(wait_read(kind)) << kind;
    const PSET_SUM record_before = sim->live_record(0);
    const uint32_t tweak_before = sim->live_raw(0, TWEEKER_FIRST_ID);
    tcControlGroup* sound = bench()->page(PAGE_SOUND);
    ASSERT_NE(sound, nullptr);
    wheel_on(*main(), sound->object(TWEEK_KEY_KNOB_A, GUI_KIND_KNOB)->object_rect(), 1);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(main()->connection_text(), QStringLiteral("Reading.."));

    actions().save->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Preset Save"));
    EXPECT_EQ(boxes.boxes[0].text, not_read("live preset's name and checksums"));
    EXPECT_TRUE(dialogs.shown.empty());
    settle();
    for (uint16_t id : {SETTINGS_MSG, SGMAP_VERSION_MSG, SETTINGS_INFO_MSG, PSET_MSG})
        EXPECT_EQ(received(id), 0) << std::hex << id;
    EXPECT_EQ(sim->live_raw(0, TWEEKER_FIRST_ID), tweak_before);
    EXPECT_EQ(sim->live_record(0).map_version, record_before.map_version);
}

// The live preset's values do not come: B then A on the Presets page, and "B = A", are refused, so no
// default value reaches the processor or the quick-save files; the difference against "Current" is refused
// before anything is fetched.
TEST_F(MainWindowUnreadTest, UnreadLiveValuesRefuseQuickSaveAndTheDifference) {
    ASSERT_NO_FATAL_FAILURE(start_withholding(121, {tcSimFault::WITHHOLD_SETTINGS}, nullptr, 3));
    tcControlGroup* page = bench()->page(PAGE_PRESETS);
    ASSERT_NE(page, nullptr);
    for (int key : {PRESETS_KEY_QSAVE_B, PRESETS_KEY_QSAVE_A, PRESETS_KEY_QSAVE_AB})
        click_on(*main(), page->object(key, GUI_KIND_BUTTON)->object_rect());
    ASSERT_EQ(boxes.boxes.size(), 2u) << "A is current already: pressing it asks nothing";
    for (const auto& box : boxes.boxes) {
        EXPECT_EQ(box.title, QStringLiteral("Quick Save"));
        EXPECT_EQ(box.text, not_read("live preset's settings"));
    }
    EXPECT_EQ(main()->objects().qsave_ab->current(), 0);
    for (int slot : {0, 1}) EXPECT_FALSE(QFile::exists(main()->objects().qsave_ab->path(slot))) << slot;

    dialogs.steps.push_back([&](QDialog* d) {
        EXPECT_TRUE(show_active(*d));
        tcPDlgArcBox* arc = static_cast<CPresetsDlg*>(d)->processor_pane();
        QTest::mouseClick(arc->viewport(), Qt::LeftButton, Qt::NoModifier,
                          arc->visualItemRect(arc->topLevelItem(0)).center());
        arc->actions().diff->trigger();
        d->reject();
        return d->result();
    });
    actions().library->trigger();
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[2].title, QStringLiteral("Preset Difference"));
    EXPECT_EQ(boxes.boxes[2].text, not_read("live preset's settings"));
    settle();
    for (uint16_t id : {SETTINGS_MSG, PSET_GRAB_MSG}) EXPECT_EQ(received(id), 0) << std::hex << id;
}

// The device-wide settings do not come: Login Password... is refused before its dialog opens, so no
// password is checked against a default checksum and nothing is set on the processor.
TEST_F(MainWindowUnreadTest, AnUnreadPasswordChecksumRefusesThePasswordChange) {
    ASSERT_NO_FATAL_FAILURE(start_withholding(122, {tcSimFault::WITHHOLD_GLOBALS}));
    actions().login_password->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Password Update"));
    EXPECT_EQ(boxes.boxes[0].text, not_read("login password"));
    EXPECT_TRUE(dialogs.shown.empty());
    settle();
    EXPECT_EQ(received(GLOBALS_MSG), 0);
}

// The MAC address does not come: the version dialog shows the version reply and "not read yet" for the
// address, never six zero bytes as the processor's.
TEST_F(MainWindowUnreadTest, TheVersionDialogShowsAnUnreadMacAddressAsNotRead) {
    ASSERT_NO_FATAL_FAILURE(start_withholding(123, {tcSimFault::WITHHOLD_MACADDR}));
    QString version, mac;
    dialogs.steps.push_back([&](QDialog* d) {
        auto* dialog = static_cast<tcDeviceVersionDlg*>(d);
        EXPECT_TRUE(pump_until(
            [&] { return !dialog->row_label(tcDeviceVersionDlg::ROW_VERSION)->text().isEmpty(); }));
        version = dialog->row_label(tcDeviceVersionDlg::ROW_VERSION)->text();
        mac = dialog->row_label(tcDeviceVersionDlg::ROW_MAC)->text();
        return int(QDialog::Accepted);
    });
    actions().version->trigger();
    EXPECT_EQ(version, QStringLiteral("Version: 3.2.117"));
    EXPECT_EQ(mac, QStringLiteral("MAC Address: not read yet"));
}

// The user deleted one of three events, and the link is lost and made anew while the scheduler is open: the
// list the processor tells on the new link does not bring the deleted event back, and Okay sends the list as
// the user left it.
TEST_F(MainWindowUnreadTest, AnEditedScheduleOutlivesALinkMadeAnew) {
    const std::vector<tsSimEvent> schedule = {sim_week_event(0x3E, 6, 0, 0, 4),
                                              sim_week_event(0x41, 18, 0, 0, 30),
                                              sim_long_event(12, 24, 9, 0, 0, 31)};
    ASSERT_NO_FATAL_FAILURE(start_withholding(
        103, {}, [&](tcSimServer& s) { s.with_device([&](tcSimDevice& d) { d.set_events(schedule); }); }));
    int rows_after_relink = -1;
    dialogs.steps.push_back([&](QDialog* d) {
        auto* week = d->findChild<QTreeWidget*>(QStringLiteral("treeWeek"));
        auto* okay = d->findChild<QPushButton*>(QStringLiteral("pushButton_5"));
        EXPECT_TRUE(pump_until([&] { return week->topLevelItemCount() == 2; }));
        week->setFocus();
        QTest::keyClick(week, Qt::Key_Home);
        QTest::keyClick(week, Qt::Key_Down);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnWeekDelete")), Qt::LeftButton);
        EXPECT_EQ(week->topLevelItemCount(), 1);

        drop_and_log_in_again();
        // The processor tells its whole list on the new link.
        const int lists_told = received(EVENTS_REQ_MSG);
        main()->iface()->tx_events_req();
        EXPECT_TRUE(pump_until([&] { return received(EVENTS_REQ_MSG) > lists_told; }));
        settle(300);
        rows_after_relink = week->topLevelItemCount();
        EXPECT_TRUE(okay->isEnabled());
        QTest::mouseClick(okay, Qt::LeftButton);
        return d->result();
    });
    actions().event_scheduler->trigger();
    EXPECT_EQ(rows_after_relink, 1) << "the deleted event came back";
    const std::vector<tsSimEvent> expected = {schedule[0], schedule[2]};
    EXPECT_TRUE(pump_until([&] { return schedule_of(*sim) == expected; }));
    EXPECT_TRUE(boxes.boxes.empty());
}

// An unedited schedule is read anew when the link is made anew while the scheduler is open, and its request
// waits for the new connection's login: the processor drops whatever comes before it. It goes as the link
// goes on line: with the scheduler's tick stopped nothing else would ask again.
TEST_F(MainWindowUnreadTest, ALinkMadeAnewAsksForTheScheduleOnlyOnceLoggedIn) {
    // What the processor received since the drop. The simulator's thread calls back until the fixture stops
    // it, after this body has returned: the record is shared, not a local of the body.
    struct tsRecord {
        std::mutex lock;
        std::vector<uint16_t> frames;
        bool recording = false;
    };
    const auto record = std::make_shared<tsRecord>();
    std::mutex& lock = record->lock;
    std::vector<uint16_t>& frames = record->frames;
    bool& recording = record->recording;
    start_sim(104, [record](tsSimConfig& c) {
        c.on_frame_received = [record](uint16_t id, int) {
            std::lock_guard<std::mutex> hold(record->lock);
            if (record->recording) record->frames.push_back(id);
        };
    });
    sim->with_device([](tcSimDevice& d) { d.set_events({sim_week_event(0x3E, 6, 0, 0, 4)}); });
    seed_online_device(104);
    start_program();
    ASSERT_TRUE(wait_logged_in());
    settle(200);

    bool reread = false;
    dialogs.steps.push_back([&](QDialog* d) {
        auto* week = d->findChild<QTreeWidget*>(QStringLiteral("treeWeek"));
        EXPECT_TRUE(pump_until([&] { return week->topLevelItemCount() == 1; }));
        for (QTimer* timer : d->findChildren<QTimer*>()) timer->stop();
        sim->with_device([](tcSimDevice& d) {
            d.set_events({sim_week_event(0x3E, 6, 0, 0, 4), sim_week_event(0x41, 18, 0, 0, 30)});
        });
        {
            std::lock_guard<std::mutex> hold(lock);
            recording = true;
        }
        sim->drop_link();
        reread = pump_until([&] { return week->topLevelItemCount() == 2; }, 5000);
        d->reject();
        return d->result();
    });
    actions().event_scheduler->trigger();
    EXPECT_TRUE(reread) << "the schedule was not read on the new link";
    std::lock_guard<std::mutex> hold(lock);
    const auto login = std::find(frames.begin(), frames.end(), uint16_t(CONNECT_MSG));
    ASSERT_NE(login, frames.end());
    for (auto it = frames.begin(); it != login; ++it) EXPECT_EQ(*it, uint16_t(PING_MSG)) << std::hex << *it;
    EXPECT_EQ(std::count(login, frames.end(), uint16_t(EVENTS_REQ_MSG)), 1);
}

// The version reply comes late: the dialog, opened right after going on line, shows the version as soon as
// the reply comes, not "not read yet" until it is opened again.
TEST_F(MainWindowUnreadTest, TheVersionDialogFollowsALateVersionReply) {
    start_sim(111);
    sim->set_fault(tcSimFault::WITHHOLD_VERSION, true);
    seed_online_device(111);
    start_program();
    ASSERT_TRUE(pump_until([&] { return main()->is_online(); }));
    QString while_withheld, after_reply;
    dialogs.steps.push_back([&](QDialog* d) {
        auto* dialog = static_cast<tcDeviceVersionDlg*>(d);
        QLabel* version = dialog->row_label(tcDeviceVersionDlg::ROW_VERSION);
        EXPECT_TRUE(pump_until([&] { return sim->stats().received_by_id[VERSION_REQ_MSG] == 1; }));
        settle(200);
        while_withheld = version->text();
        sim->set_fault(tcSimFault::WITHHOLD_VERSION, false);
        sim->release_withheld();
        pump_until([&] { return version->text() == QStringLiteral("Version: 3.2.117"); }, 3000);
        after_reply = version->text();
        return int(QDialog::Accepted);
    });
    actions().version->trigger();
    EXPECT_NE(while_withheld, QStringLiteral("Version: 3.2.117"));
    EXPECT_EQ(after_reply, QStringLiteral("Version: 3.2.117"));
}

// ---------------------------------------------------------------------------------------------------------
// A device switch: nothing the previous processor told is used for the next one.

// Alpha reported its clock (SNTP server 10.9.8.7, one hour east); Bravo's meter records do not come: Set
// Time on Bravo shows no mode and empty fields, not Alpha's.
TEST_F(MainWindowUnreadTest, AfterASwitchSetTimeOffersNothingOfThePreviousProcessorsClock) {
    const uint8_t server[4] = {10, 9, 8, 7};
    const std::unique_ptr<tcSimServer> bravo = start_on_alpha(124, 125, {tcSimFault::WITHHOLD_METERS});
    ASSERT_NE(bravo, nullptr);
    sim->with_device([&](tcSimDevice& d) { d.hold_clock_setting(1, server, 3600); });
    ASSERT_TRUE(pump_until([&] { return main()->records().device_clock().tz_offset == 3600; }));
    ASSERT_NO_FATAL_FAILURE(switch_to_bravo(*bravo));

    QStringList fields;
    bool mode_chosen = true;
    dialogs.steps.push_back([&](QDialog* d) {
        mode_chosen = d->findChild<QRadioButton*>(QStringLiteral("radioManual"))->isChecked() ||
                      d->findChild<QRadioButton*>(QStringLiteral("radioSNTP"))->isChecked();
        fields << d->findChild<QLineEdit*>(QStringLiteral("editSntpServer"))->text()
               << d->findChild<QLineEdit*>(QStringLiteral("editTzOffset"))->text();
        QTest::keyClick(d, Qt::Key_Escape);
        return d->result();
    });
    main()->slot_time_set();
    EXPECT_FALSE(mode_chosen);
    EXPECT_EQ(fields, (QStringList{QStringLiteral("..."), QString()}));
    EXPECT_EQ(bravo->stats().received_by_id[TIME_SET_MSG], 0);
    program.reset();
    bravo->stop();
}

// Alpha's live preset was read; Bravo's values do not come: Save on Bravo is refused, so Alpha's live values
// are never saved into Bravo.
TEST_F(MainWindowUnreadTest, AfterASwitchTheLivePresetIsSavedOnlyOnceTheNewProcessorToldIt) {
    const std::unique_ptr<tcSimServer> bravo = start_on_alpha(130, 134, {tcSimFault::WITHHOLD_SETTINGS});
    ASSERT_NE(bravo, nullptr);
    ASSERT_NO_FATAL_FAILURE(switch_to_bravo(*bravo));
    const size_t dialogs_before = dialogs.shown.size();
    actions().save->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Preset Save"));
    EXPECT_EQ(boxes.boxes[0].text, not_read("live preset's settings"));
    EXPECT_EQ(dialogs.shown.size(), dialogs_before);

    // Once Bravo has told them, the save goes through.
    bravo->set_fault(tcSimFault::WITHHOLD_SETTINGS, false);
    bravo->release_withheld();
    ASSERT_TRUE(wait_read(READ_LIVE_VALUES));
    dialogs.steps.push_back([](QDialog* d) {
        QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("lineEdit")), QStringLiteral(" B"));
        d->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        return d->result();
    });
    actions().save->trigger();
    EXPECT_TRUE(pump_until([&] { return bravo->stats().received_by_id[PSET_MSG] == 4; }));
    EXPECT_EQ(sim->stats().received_by_id[PSET_MSG], 0);
    program.reset();
    bravo->stop();
}

// Alpha's login password is "alpha"; Bravo's device-wide settings do not come: Login Password... on Bravo
// is refused, so Alpha's password is never taken as Bravo's.
TEST_F(MainWindowUnreadTest, AfterASwitchThePreviousProcessorsPasswordIsNeverChecked) {
    const std::unique_ptr<tcSimServer> bravo = start_on_alpha(164, 166, {tcSimFault::WITHHOLD_GLOBALS});
    ASSERT_NE(bravo, nullptr);
    sim->set_global(0x2008, crc32_buffer("alpha", 5));
    ASSERT_TRUE(
        pump_until([&] { return main()->objects().globals->get_raw(0x2008) == crc32_buffer("alpha", 5); }));
    ASSERT_NO_FATAL_FAILURE(switch_to_bravo(*bravo));
    const size_t dialogs_before = dialogs.shown.size();
    actions().login_password->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, not_read("login password"));
    EXPECT_EQ(dialogs.shown.size(), dialogs_before);
    settle();
    EXPECT_EQ(bravo->stats().received_by_id[GLOBALS_MSG], 0);
    program.reset();
    bravo->stop();
}

// The Take window, open on Alpha's presets, follows the switch: while Bravo's summaries do not come it lists
// none of Alpha's presets under the processor, only "(not read yet)"; once they come, Bravo's, and a double
// click takes Bravo's preset of that slot.
TEST_F(MainWindowUnreadTest, TheTakeWindowNeverOffersThePreviousProcessorsPresets) {
    const std::unique_ptr<tcSimServer> bravo =
        start_on_alpha(169, 188, {tcSimFault::WITHHOLD_SUMMARIES},
                       [](tcSimServer& s) { s.rename_preset(4, "Bravo Drive"); });
    ASSERT_NE(bravo, nullptr);
    const PSET_SUM alpha_slot = sim->preset_record(4);
    const QString alpha_name = QString::fromLatin1(alpha_slot.name, int(qstrnlen(alpha_slot.name, 40)));
    actions().take->trigger();
    auto* take = main()->findChild<tcPresetTakeDlg*>();
    ASSERT_NE(take, nullptr);
    ASSERT_NE(find_text(*take->tree(), alpha_name), nullptr);

    ASSERT_NO_FATAL_FAILURE(switch_to_bravo(*bravo));
    EXPECT_TRUE(
        pump_until([&] { return find_text(*take->tree(), QStringLiteral("(not read yet)")) != nullptr; }));
    EXPECT_EQ(find_text(*take->tree(), alpha_name), nullptr)
        << tree_texts(*take->tree()).join('|').toStdString();

    bravo->set_fault(tcSimFault::WITHHOLD_SUMMARIES, false);
    bravo->release_withheld();
    ASSERT_TRUE(wait_read(READ_PRESET_TABLE));
    settle();
    QTreeWidgetItem* item = find_text(*take->tree(), QStringLiteral("Bravo Drive"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(find_text(*take->tree(), QStringLiteral("(not read yet)")), nullptr);
    take->tree()->scrollToItem(item);
    const QPoint at = take->tree()->visualItemRect(item).center();
    QTest::mouseClick(take->tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(take->tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(pump_until([&] { return bravo->stats().received_by_id[PSET_TAKE_MSG] == 1; }));
    EXPECT_EQ(sim->stats().received_by_id[PSET_TAKE_MSG], 0);
    EXPECT_TRUE(boxes.boxes.empty());
    program.reset();
    bravo->stop();
}

// ---------------------------------------------------------------------------------------------------------
// What the earlier link told is forgotten, through the whole program: the window, the link and the processor.

// The preset display on a link made anew whose processor holds back one of what the display compares: it
// says nothing ("--------", as at start-up), never the live preset's name taken from what the earlier link
// told; once the processor has told it, the name is back.
struct tsDisplayCase {
    const char* name;
    tcSimFault withheld;
    int host;
};

void PrintTo(const tsDisplayCase& c, std::ostream* os) { *os << c.name; }

class PresetDisplayUnreadTest : public MainWindowUnreadTest,
                                public ::testing::WithParamInterface<tsDisplayCase> {};

TEST_P(PresetDisplayUnreadTest, ShowsNoNameUntilTheLivePresetIsReadOnTheNewLink) {
    const tsDisplayCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start_withholding(c.host, {}));
    ASSERT_TRUE(wait_online());
    const PSET_SUM record = sim->live_record(0);
    const QString name = QString::fromLatin1(record.name, int(qstrnlen(record.name, sizeof(record.name))));
    ASSERT_FALSE(name.isEmpty());
    ASSERT_TRUE(pump_until([&] { return main()->preset_text() == name; }));

    sim->set_fault(c.withheld, true);
    ASSERT_NO_FATAL_FAILURE(drop_and_log_in_again());
    settle(300);  // the display is renewed every 50 ms here
    EXPECT_EQ(main()->preset_text(), QString::fromLatin1(PRESET_STATUS_UNKNOWN));
    EXPECT_EQ(main()->preset_state(), int(DISPLAY_NORMAL));

    sim->set_fault(c.withheld, false);
    sim->release_withheld();
    EXPECT_TRUE(pump_until(
        [&] { return main()->preset_text() == name && main()->preset_state() == int(DISPLAY_NORMAL); }));
}

INSTANTIATE_TEST_SUITE_P(
    Withheld, PresetDisplayUnreadTest,
    ::testing::Values(tsDisplayCase{"LiveValues", tcSimFault::WITHHOLD_SETTINGS, 61},
                      tsDisplayCase{"LiveRecord", tcSimFault::WITHHOLD_SETTINGS_INFO, 65},
                      tsDisplayCase{"FollowIo", tcSimFault::WITHHOLD_GLOBALS, 137}),
    [](const ::testing::TestParamInfo<tsDisplayCase>& info) { return std::string(info.param.name); });

// The processor told everything on the first link; then the link is lost and made anew, or another device
// is chosen, and the processor there holds back one kind. The road that needs that kind refuses with the
// notice and sends nothing, as on a first link: what the earlier link told does not count.
enum teForgetRoad { ROAD_PASSWORD, ROAD_SAVE };

struct tsForgetCase {
    const char* name;
    bool switch_device;  // false: the same processor drops the link
    tcSimFault withheld;
    int host, second_host;
    teForgetRoad road;
    const char* what;  // the notice names it
};

void PrintTo(const tsForgetCase& c, std::ostream* os) { *os << c.name; }

class ForgetThroughTheProgramTest : public MainWindowUnreadTest,
                                    public ::testing::WithParamInterface<tsForgetCase> {};

TEST_P(ForgetThroughTheProgramTest, ARoadNeedingAKindNotToldOnTheNewLinkRefuses) {
    const tsForgetCase& c = GetParam();
    std::unique_ptr<tcSimServer> bravo;
    if (c.switch_device) {
        bravo = start_on_alpha(c.host, c.second_host, {c.withheld});
        ASSERT_NE(bravo, nullptr);
        ASSERT_NO_FATAL_FAILURE(switch_to_bravo(*bravo));
    } else {
        ASSERT_NO_FATAL_FAILURE(start_withholding(c.host, {}));
        ASSERT_TRUE(wait_online());
        sim->set_fault(c.withheld, true);
        ASSERT_NO_FATAL_FAILURE(drop_and_log_in_again());
    }
    tcSimServer& current = bravo ? *bravo : *sim;
    const size_t dialogs_before = dialogs.shown.size();
    const char* title = nullptr;
    uint16_t refused_id = 0;
    switch (c.road) {
        case ROAD_PASSWORD:
            actions().login_password->trigger();
            title = "Password Update";
            refused_id = GLOBALS_MSG;
            break;
        case ROAD_SAVE:
            actions().save->trigger();
            title = "Preset Save";
            refused_id = PSET_MSG;
            break;
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QString::fromLatin1(title));
    EXPECT_EQ(boxes.boxes[0].text, not_read(c.what));
    EXPECT_EQ(dialogs.shown.size(), dialogs_before);
    settle();
    EXPECT_EQ(current.stats().received_by_id[refused_id], 0);
    program.reset();
    if (bravo) bravo->stop();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ForgetThroughTheProgramTest,
    ::testing::Values(tsForgetCase{"DropGlobalsPassword", false, tcSimFault::WITHHOLD_GLOBALS, 138, 0,
                                   ROAD_PASSWORD, "login password"},
                      tsForgetCase{"DropValuesSave", false, tcSimFault::WITHHOLD_SETTINGS, 139, 0, ROAD_SAVE,
                                   "live preset's settings"},
                      tsForgetCase{"DropRecordSave", false, tcSimFault::WITHHOLD_SETTINGS_INFO, 76, 0,
                                   ROAD_SAVE, "live preset's name and checksums"},
                      tsForgetCase{"DropListSave", false, tcSimFault::WITHHOLD_SUMMARIES, 82, 0, ROAD_SAVE,
                                   "preset list"},
                      tsForgetCase{"SwitchListSave", true, tcSimFault::WITHHOLD_SUMMARIES, 84, 85, ROAD_SAVE,
                                   "preset list"},
                      tsForgetCase{"SwitchRecordSave", true, tcSimFault::WITHHOLD_SETTINGS_INFO, 86, 87,
                                   ROAD_SAVE, "live preset's name and checksums"}),
    [](const ::testing::TestParamInfo<tsForgetCase>& info) { return std::string(info.param.name); });

}  // namespace
