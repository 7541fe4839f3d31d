// The context menu of the real program: built once at start-up with the entries this installation offers,
// every entry reachable, the guarded ones refusing while off line, and on line the actions reaching the
// simulated processor with the dialog runner answering; changes waiting to be sent reach only the device
// they were made for.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <utility>

#include "app/control_group.h"
#include "app/control_group_input.h"
#include "app/control_group_presets.h"
#include "app/preset_save_slot.h"
#include "app/splash.h"
#include "app/time_date_set_dlg.h"
#include "core/base/crc32.h"
#include "core/link/wire_codec.h"
#include "presets/preset_save_dlg.h"
#include "presets/preset_take_dlg.h"
#include "presets/pset_sum_table.h"
#include "tests/app/main_menu_lines.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/panel_input.h"
#include "tests/support/qt_printers.h"
#include "tests/support/typed_keys.h"
#include "ui/online_notice.h"

using namespace main_menu_test;
using namespace main_window_test;

namespace {

// CRC-32 of "secret", computed apart from the program (zlib).
constexpr uint32_t CRC_SECRET = 0x5CA2E8E5u;

constexpr uint16_t ANALOG_GAIN_ID = 0x1001;  // Input > Analog gain: a parameter of the live preset
constexpr uint16_t FAILOVER_ID = 0x3002;     // Input > failover: a device-wide setting

// Steps of the dialog runner that pick the device of that name in the devices dialog, type an address
// ("127.000.000.185") into its form, and close the devices dialog.
void edit_device_address(tcScriptedDialogs& dialogs, const char* name, const char* address) {
    dialogs.steps.push_back([name](QDialog* d) {
        auto* list = d->findChild<QListWidget*>(QStringLiteral("listWidget"));
        list->setCurrentItem(list->findItems(QString::fromLatin1(name), Qt::MatchExactly).value(0));
        d->findChild<QPushButton*>(QStringLiteral("pushBtn_EDIT"))->click();
        d->reject();
        return d->result();
    });
    dialogs.steps.push_back([address](QDialog* form) {
        // Typed through the form's mask, every field in full.
        auto* edit = form->findChild<QLineEdit*>(QStringLiteral("ipaddrEdit"));
        edit->selectAll();
        edit->del();
        edit->setCursorPosition(0);
        QTest::keyClicks(edit, QString::fromLatin1(address));
        form->accept();
        return form->result();
    });
}

QAction* view_entry(const QMenu* menu, const char* text) {
    for (QAction* a : menu->actions().first()->menu()->actions())
        if (a->text() == QLatin1String(text)) return a;
    return nullptr;
}

class MainMenuWindowTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        adjust_context = [this](tsProgramContext& c) {
            c.seams.processes = &processes;
            c.seams.now = [] { return QDateTime(QDate(2026, 2, 1), QTime(13, 14, 15)); };
        };
    }
    const tsMainMenuActions& actions() const { return main()->menu_actions(); }
    // The devices Alpha (127.0.0.alpha, selected, its processor the fixture's simulator) and Bravo
    // (127.0.0.bravo), on line with Alpha, the Input page shown.
    void start_on_alpha(int alpha, int bravo) {
        start_sim(alpha);
        seed_device("Alpha", sim_test::loopback(alpha));
        seed_device("Bravo", sim_test::loopback(bravo));
        seed_main_ini([](tcIniFile& ini) {
            ini.write_string("DEVICE", "name", "Alpha");
            ini.write_int("OPTIONS", "ONLINE", 1);
            ini.write_int("OPTIONS", "CONTROL", 0);  // the Input page
        });
        start_program();
        ASSERT_TRUE(wait_online());
        ASSERT_NE(input(), nullptr);
    }
    tcControlGroup* input() const { return bench() ? bench()->page(PAGE_INPUT) : nullptr; }
    int gain_shown() const {
        int position = -1;
        input()->knob_position(INPUT_KEY_ANA_GAIN_KNOB, &position);
        return position;
    }
    bool failover_shown() const {
        bool ticked = false;
        input()->checkbox_state(INPUT_KEY_FAILOVER, &ticked);
        return ticked;
    }
    uint32_t model_gain() const {
        return main()->objects().live_settings->settings(0)->get_raw(ANALOG_GAIN_ID);
    }
    uint32_t model_failover() const { return main()->objects().globals->get_raw(FAILOVER_ID); }
    // The selected device's processor goes away and the link shows it; then Input > Analog gain goes up
    // the given steps and, when asked, the failover is switched: the changes wait, flagged.
    void change_while_away(int gain_steps, bool failover) {
        const uint32_t gain = model_gain();
        sim->stop();
        ASSERT_TRUE(pump_until([&] { return main()->link_state() == LINK_OFFLINE; }));
        ASSERT_EQ(main()->connection_text(), QStringLiteral("Offline"));
        wheel_on(*main(), input()->object(INPUT_KEY_ANA_GAIN_KNOB, GUI_KIND_KNOB)->object_rect(), gain_steps);
        if (failover)
            click_on(*main(), input()->object(INPUT_KEY_FAILOVER, GUI_KIND_CHECKBOX)->object_rect());
        ASSERT_EQ(model_gain(), gain + uint32_t(gain_steps));
        ASSERT_EQ(main()->objects().map_settings_dirty->test(0, ANALOG_GAIN_ID), 1);
        ASSERT_EQ(main()->objects().map_globals_dirty->test(FAILOVER_ID), failover ? 1 : 0);
    }
    // On line, and the processor's report after the login is over.
    bool report_over() const { return main()->is_online() && main()->iface()->report_taken(); }
    QString skin_log() const { return QString::fromLatin1(file_bytes(working_path("skin.log"))); }
    tcRecordingProcesses processes;
};

TEST_F(MainMenuWindowTest, TheMenuHoldsEveryEntryInOrderAndOffersOnlyWhatThisInstallationHas) {
    const QString pages = QStringLiteral("View: ") + PAGE_LINES + QStringLiteral("-|About...");
    const QString hardware = HARDWARE_LINE;
    const QString presets = PRESETS_LINE;
    const struct {
        bool skin_menu, loader;
        QStringList expected;
    } cases[] = {
        {false, false, {pages, hardware, presets}},
        {true,
         true,
         {pages + QStringLiteral("|-|Choose Skin..."), hardware + QStringLiteral("|Update Front Panel..."),
          presets}},
    };
    const QString loader = root.filePath(QStringLiteral("program/qdx_loader"));
    for (const auto& c : cases) {
        program.reset();
        QFile::remove(loader);
        if (c.loader) put_file(loader, "#!/bin/sh\n");
        seed_main_ini([&](tcIniFile& ini) { ini.write_bool("SKIN", "menu", c.skin_menu); });
        start_program();
        ASSERT_NE(main()->menu(), nullptr);
        EXPECT_EQ(main()->menu()->parent(), main());
        EXPECT_EQ(menu_lines(*main()->menu()), c.expected);
        settle(50);
        EXPECT_TRUE(boxes.boxes.empty()) << "nothing to report at start-up";
    }
    // The loader is looked for at start-up only; once gone, its entry starts nothing.
    ASSERT_TRUE(QFile::remove(loader));
    actions().update_front_panel->trigger();
    EXPECT_TRUE(processes.detached.empty());
}

TEST_F(MainMenuWindowTest, PackagesInAutoloadAreInstalledOnceTheStartUpHasRun) {
    const QString autoload = data_path("presets/autoload");
    ASSERT_TRUE(QDir().mkpath(autoload));
    // Magic BB BB AA AA, 12 zero bytes, one entry "x.kr770x" of the two bytes "ab" complemented.
    const QByteArray good =
        QByteArray::fromHex("bbbbaaaa000000000000000000000000cdab080002000000782e6b72373730789e9d");
    put_file(QDir(autoload).filePath(QStringLiteral("Live.pkg")), good);
    put_file(QDir(autoload).filePath(QStringLiteral("Broken.pkg")), QByteArray(20, 'x'));
    start_program();
    EXPECT_TRUE(QFileInfo::exists(QDir(autoload).filePath(QStringLiteral("Live.pkg"))))
        << "nothing before the first event loop";
    ASSERT_TRUE(
        pump_until([&] { return !QFileInfo::exists(QDir(autoload).filePath(QStringLiteral("Live.pkg"))); }));
    EXPECT_EQ(file_bytes(data_path("presets/favorites/Live/x.kr770x")), QByteArray("ab"));
    EXPECT_TRUE(QFileInfo::exists(QDir(autoload).filePath(QStringLiteral("Broken.pkg.failed"))));
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().title, QStringLiteral("Error"));
    EXPECT_EQ(boxes.boxes.back().text, QStringLiteral("Unable to install preset package"));
}

TEST_F(MainMenuWindowTest, OffLineTheGuardedEntriesRefuseAndTheOthersOpen) {
    seed_device("Simulator", "127.0.0.240");
    seed_device("Other", "127.0.0.241");
    seed_main_ini([](tcIniFile& ini) { ini.write_string("DEVICE", "name", "Simulator"); });
    put_file(root.filePath(QStringLiteral("program/qdx_loader")), "#!/bin/sh\n");
    start_program();
    settle(50);
    ASSERT_NE(bench(), nullptr);

    const struct {
        std::function<void()> run;
        const char* title;
    } guarded[] = {
        {[&] { actions().event_scheduler->trigger(); }, "Event Scheduler"},
        {[&] { actions().login_password->trigger(); }, "Password Update"},
        {[&] { actions().version->trigger(); }, "KR770HD Version"},
        {[&] { actions().update->trigger(); }, "Update"},
        {[&] { actions().save->trigger(); }, "Preset Save"},
        {[&] { main()->slot_time_set(); }, "Set Time"},
    };
    for (const auto& g : guarded) {
        boxes.boxes.clear();
        g.run();
        ASSERT_EQ(boxes.boxes.size(), 1u) << g.title;
        EXPECT_EQ(boxes.boxes[0].title, QString::fromLatin1(g.title));
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("You must be online to perform this action."));
    }
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(files.captions.empty());
    boxes.boxes.clear();

    // Library and devices run through the dialog runner; off line another device is only selected.
    actions().library->trigger();
    dialogs.steps.push_back(choose_device("Other"));
    actions().devices->trigger();
    EXPECT_EQ(dialogs.shown,
              (std::vector<QString>{QStringLiteral("Preset Library"), QStringLiteral("Devices")}));
    EXPECT_EQ(main()->device_text(), QStringLiteral("Other"));
    EXPECT_EQ(QString::fromLatin1(main()->objects().device_list->current()->name()), QStringLiteral("Other"));
    EXPECT_EQ(main()->link_state(), LINK_NEVER);
    EXPECT_EQ(main()->iface(), nullptr);
    char saved[64] = {0};
    main()->objects().main_ini->read_string_buf("DEVICE", "name", "", saved, sizeof saved);
    EXPECT_STREQ(saved, "Other");

    // Take: one non-modal window at a time, off line without the processor's presets.
    actions().take->trigger();
    auto first = QPointer<tcPresetTakeDlg>(main()->findChild<tcPresetTakeDlg*>());
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->online());
    EXPECT_EQ(first->device_name(), QStringLiteral("Other"));
    actions().take->trigger();
    EXPECT_TRUE(first.isNull()) << "the first take window is gone when the second opens";
    const auto takes = main()->findChildren<tcPresetTakeDlg*>();
    ASSERT_EQ(takes.size(), 1);
    EXPECT_TRUE(takes[0]->isVisible());
    EXPECT_FALSE(takes[0]->isModal());

    // About, twice: one splash.
    actions().about->trigger();
    actions().about->trigger();
    settle(20);
    int splashes = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<tcSplash*>(w) && w->isVisible()) ++splashes;
    EXPECT_EQ(splashes, 1);

    actions().update_front_panel->trigger();
    ASSERT_EQ(processes.detached.size(), 1u);
    EXPECT_EQ(processes.detached[0].program, root.filePath(QStringLiteral("program/qdx_loader")));
    EXPECT_TRUE(processes.detached[0].arguments.isEmpty());
    EXPECT_EQ(processes.detached[0].folder, root.filePath(QStringLiteral("program")));

    // The View menu's pages: Sound shows the Sound page, Input (no page in this build) hides it.
    tcControlGroup* sound = bench()->page(PAGE_SOUND);
    ASSERT_NE(sound, nullptr);
    view_entry(main()->menu(), "Input")->trigger();
    EXPECT_FALSE(sound->visible());
    view_entry(main()->menu(), "Sound")->trigger();
    EXPECT_TRUE(sound->visible());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(MainMenuWindowTest, OnLineTheActionsReachTheProcessor) {
    start_sim(242);
    seed_online_device(242);
    start_program();
    ASSERT_TRUE(wait_online());
    EXPECT_TRUE(actions().online->isChecked());

    // Version: asked for, shown.
    const int version_requests = received(VERSION_REQ_MSG);
    actions().version->trigger();
    EXPECT_EQ(dialogs.shown.back(), QStringLiteral("Processor Version"));
    ASSERT_TRUE(pump_until([&] { return received(VERSION_REQ_MSG) == version_requests + 1; }));

    // Login password: the new checksum is remembered and goes to the processor as a device-wide setting.
    dialogs.steps.push_back([](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("edit_new"))->setText(QStringLiteral("secret"));
        d->findChild<QLineEdit*>(QStringLiteral("edit_verify"))->setText(QStringLiteral("secret"));
        d->findChild<QCheckBox*>(QStringLiteral("check_remember"))->setChecked(true);
        d->accept();
        return d->result();
    });
    actions().login_password->trigger();
    EXPECT_EQ(dialogs.shown.back(), QStringLiteral("Login Password"));
    EXPECT_EQ(main()->objects().device_list->current()->rcrc(), CRC_SECRET);
    EXPECT_TRUE(pump_until([&] { return sim->global_raw(0x2008) == CRC_SECRET; }));

    // Set Time with this PC's clock, in the mode the processor's clock is in: the dialog takes the mode from
    // the clock, which the first meter record answering the request made on line tells.
    ASSERT_TRUE(wait_read(READ_CLOCK));
    dialogs.steps.push_back([](QDialog* d) {
        static_cast<tcTimeDateSetDlg*>(d)->slot_timer();
        d->accept();
        return d->result();
    });
    main()->slot_time_set();
    EXPECT_EQ(dialogs.shown.back(), QStringLiteral("Time Date Set"));
    ASSERT_TRUE(pump_until([&] {
        const tsDeviceClock& c = main()->records().device_clock();
        return c.year == 26 && c.month == 2 && c.day == 1 && c.hour == 13;
    }));

    // Save: the slot proposed is the free one, and the processor keeps the preset there.
    const int slot = preset_save_slot(*main()->objects().pset_sum_table);
    ASSERT_GE(slot, 0);
    int offered = -1;
    dialogs.steps.push_back([&](QDialog* d) {
        offered = d->findChild<QSpinBox*>()->value();
        d->findChild<QLineEdit*>()->setText(QStringLiteral("Menu Save"));
        static_cast<tcPresetSaveDlg*>(d)->OkClicked();
        return d->result();
    });
    actions().save->trigger();
    EXPECT_EQ(offered, slot + 1);
    EXPECT_TRUE(pump_until([&] {
        const PSET_SUM r = sim->preset_record(slot);
        return QString::fromLatin1(r.name, int(qstrnlen(r.name, sizeof r.name))) ==
               QLatin1String("Menu Save");
    }));

    // The scheduler, and the firmware update up to its (cancelled) file question.
    actions().event_scheduler->trigger();
    EXPECT_EQ(dialogs.shown.back(), QStringLiteral("Event Scheduler"));
    actions().update->trigger();
    EXPECT_EQ(files.captions, (std::vector<QString>{QStringLiteral("Choose a file to download")}));
    EXPECT_TRUE(boxes.boxes.empty());

    // On line, the take window lists the processor's presets.
    actions().take->trigger();
    auto* take = main()->findChild<tcPresetTakeDlg*>();
    ASSERT_NE(take, nullptr);
    EXPECT_TRUE(take->online());
}

// Set Time on a processor whose clock reports manual mode with a damaged time-zone offset (100,000 s): the
// dialog opens in manual mode with the offset hidden, and OK sets the processor's date and time, the offset
// and server going back as it reported them.
TEST_F(MainMenuWindowTest, SetTimeInManualModeSetsTheClockWhateverOffsetTheProcessorReported) {
    start_sim(248);
    seed_online_device(248);
    start_program();
    ASSERT_TRUE(wait_online());
    const uint8_t server[4] = {10, 1, 2, 3};
    sim->with_device([&](tcSimDevice& d) { d.hold_clock_setting(0, server, 100000); });
    ASSERT_TRUE(pump_until([&] { return main()->records().device_clock().tz_offset == 100000; }));

    dialogs.steps.push_back([](QDialog* d) {
        static_cast<tcTimeDateSetDlg*>(d)->slot_timer();
        d->accept();
        return d->result();
    });
    main()->slot_time_set();
    EXPECT_EQ(dialogs.shown.back(), QStringLiteral("Time Date Set"));
    for (const auto& box : boxes.boxes) ADD_FAILURE() << box.text.toStdString();
    tsSimClock c;
    ASSERT_TRUE(pump_until([&] {
        sim->read_device([&](const tcSimDevice& d) { c = d.clock_at(sim_now_ms()); });
        return c.year == 2026 && c.month == 2 && c.day == 1 && c.hour == 13;
    })) << c.year
        << "-" << int(c.month) << "-" << int(c.day) << " " << int(c.hour);
    EXPECT_EQ(c.clock_mode, 0);
    EXPECT_EQ(c.tz_offset, 100000);
    EXPECT_EQ(std::vector<uint8_t>(c.sntp_address, c.sntp_address + 4), (std::vector<uint8_t>{10, 1, 2, 3}));
}

// Set Time... from the main window, OK pressed once the processor went away ("Offline"): nothing can be sent,
// so the dialog says so and stays open. Back on line, the server and offset the dialog started from belong
// to the link that went: it shows them and asks for OK once more, which sets the clock.
TEST_F(MainMenuWindowTest, SetTimeWithTheProcessorGoneSaysSoAndSendsOnceItIsBack) {
    start_sim(249);
    seed_online_device(249);
    start_program();
    ASSERT_TRUE(wait_online());
    ASSERT_TRUE(wait_read(READ_CLOCK));
    bool refused_open = false;
    bool refused_renewed = false;
    dialogs.steps.push_back([&](QDialog* d) {
        d->findChild<QRadioButton*>(QStringLiteral("radioManual"))->click();
        static_cast<tcTimeDateSetDlg*>(d)->slot_timer();  // this PC's clock: 2026-02-01 13:14:15
        sim->stop();
        EXPECT_TRUE(pump_until([&] { return main()->connection_text() == QStringLiteral("Offline"); }));
        d->accept();
        refused_open = d->result() != QDialog::Accepted;
        std::unique_ptr<tcSimServer> back = start_second_sim("127.0.0.249");
        if (!back) return int(QDialog::Rejected);
        sim = std::move(back);
        EXPECT_TRUE(wait_online());
        d->accept();
        refused_renewed = d->result() != QDialog::Accepted;
        EXPECT_FALSE(d->findChild<QLineEdit*>(QStringLiteral("editTzOffset"))->isHidden()) << "shown now";
        d->accept();
        return d->result();
    });
    main()->slot_time_set();
    EXPECT_TRUE(refused_open);
    EXPECT_TRUE(refused_renewed);
    // Off line: the on-line notice. Back on line, the server and offset the dialog holds came on the link
    // that was lost: the user is shown them, and the OK after that sends them.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Set Time"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("You must be online to perform this action."));
    EXPECT_EQ(boxes.boxes[1].title, QStringLiteral("Set Time"));
    EXPECT_EQ(
        boxes.boxes[1].text,
        QStringLiteral("The link to the KR770HD was lost or made anew while this dialog was open. Check "
                       "the mode (Manual or SNTP), the SNTP server and the time zone offset shown, then "
                       "press OK."));
    tsSimClock c;
    ASSERT_TRUE(pump_until([&] {
        sim->read_device([&](const tcSimDevice& d) { c = d.clock_at(sim_now_ms()); });
        return c.year == 2026 && c.month == 2 && c.day == 1 && c.hour == 13;
    }));
    EXPECT_EQ(sim->stats().received_by_id[TIME_SET_MSG], 1);
}

// Set Time..., OK pressed while the link is connected again but the processor has not answered its login
// ("Pending"): the processor takes nothing before a login, so the dialog says that the login is not answered
// yet (not that the program is off line, with the on-line mode on) and nothing is sent on that connection.
TEST_F(MainMenuWindowTest, SetTimeOnALinkWhoseLoginIsUnansweredIsRefusedAndSendsNothing) {
    start_sim(236);
    seed_online_device(236);
    start_program();
    ASSERT_TRUE(wait_online());
    ASSERT_TRUE(wait_read(READ_CLOCK));
    bool stayed_open = false;
    dialogs.steps.push_back([&](QDialog* d) {
        d->findChild<QRadioButton*>(QStringLiteral("radioManual"))->click();
        sim->set_fault(tcSimFault::IGNORE_LOGIN, true);
        sim->drop_link();
        EXPECT_TRUE(pump_until([&] {
            return main()->connection_text() == QStringLiteral("Pending") && main()->iface() &&
                   main()->iface()->is_connected() && sim->connected();
        }));
        d->accept();
        stayed_open = d->result() != QDialog::Accepted;
        d->reject();
        return d->result();
    });
    main()->slot_time_set();
    EXPECT_TRUE(stayed_open);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Set Time"));
    EXPECT_EQ(boxes.boxes[0].text, QString::fromLatin1(LOGIN_UNANSWERED_TEXT));
    settle();
    EXPECT_EQ(received(TIME_SET_MSG), 0);
}

// Login Password..., OK pressed once the processor went away: the new password is neither remembered nor
// left waiting to be sent, and the user is told.
TEST_F(MainMenuWindowTest, APasswordChangeWithTheProcessorGoneIsToldAndNotKept) {
    start_sim(250);
    seed_online_device(250);
    start_program();
    ASSERT_TRUE(wait_online());
    const uint32_t remembered = main()->objects().device_list->current()->rcrc();
    const uint32_t checksum = main()->objects().globals->get_raw(0x2008);
    dialogs.steps.push_back([&](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("edit_new"))->setText(QStringLiteral("secret"));
        d->findChild<QLineEdit*>(QStringLiteral("edit_verify"))->setText(QStringLiteral("secret"));
        d->findChild<QCheckBox*>(QStringLiteral("check_remember"))->setChecked(true);
        sim->stop();
        EXPECT_TRUE(pump_until([&] { return main()->connection_text() == QStringLiteral("Offline"); }));
        d->accept();
        return d->result();
    });
    actions().login_password->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Password Update"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("You must be online to perform this action."));
    EXPECT_EQ(main()->objects().device_list->current()->rcrc(), remembered);
    EXPECT_EQ(main()->objects().globals->get_raw(0x2008), checksum);
    EXPECT_EQ(main()->objects().map_globals_dirty->test(0x2008), 0);
}

// Login Password..., the processor's password "secret" typed as the current one and a new one chosen by
// keys; while the dialog is open another client gives the processor the password "other", which it reports
// on this same link. The current password typed was checked against a checksum that is no longer the
// processor's: OK sends nothing, remembers nothing and says why.
TEST_F(MainMenuWindowTest, APasswordChangeOverALoginPasswordChangedMeanwhileSendsNothing) {
    const uint32_t other = crc32_buffer("other", 5);
    start_sim(366);
    sim->set_global(0x2008, CRC_SECRET);
    seed_online_device(366);
    start_program();
    ASSERT_TRUE(wait_online());
    ASSERT_EQ(main()->objects().globals->get_raw(0x2008), CRC_SECRET);
    const uint32_t remembered = main()->objects().device_list->current()->rcrc();
    const uint32_t reading = main()->read_state().epoch();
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
        sim->set_global(0x2008, other);
        EXPECT_TRUE(pump_until([&] { return main()->objects().globals->get_raw(0x2008) == other; }));
        sent_before = received(GLOBALS_MSG);
        EXPECT_TRUE(show_active(*d));
        press_return();
        return d->result();
    });
    actions().login_password->trigger();
    EXPECT_TRUE(dialogs.steps.empty());
    dialogs.steps.clear();  // none left to run on this body's locals later
    EXPECT_EQ(main()->read_state().epoch(), reading) << "the same link throughout";
    settle(300);
    EXPECT_EQ(received(GLOBALS_MSG), sent_before);
    EXPECT_EQ(sim->global_raw(0x2008), other);
    EXPECT_EQ(main()->objects().globals->get_raw(0x2008), other);
    EXPECT_EQ(main()->objects().map_globals_dirty->test(0x2008), 0);
    EXPECT_EQ(main()->objects().device_list->current()->rcrc(), remembered);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Password Update"));
    EXPECT_EQ(boxes.boxes[0].text.toStdString(),
              "The KR770HD's login password changed while this dialog was open. Nothing was changed; try "
              "again.");
}

TEST_F(MainMenuWindowTest, ChoosingAnotherDeviceOnLineReconnectsToIt) {
    start_sim(243);
    seed_online_device(243);
    const std::unique_ptr<tcSimServer> started = start_second_sim("127.0.0.244");
    ASSERT_NE(started, nullptr);
    tcSimServer& second = *started;
    seed_device("Second", "127.0.0.244");
    tcDebugRecorder debug;
    start_program();
    ASSERT_TRUE(wait_online());
    const size_t before = debug.lines_starting(QStringLiteral("Connection: ")).size();

    dialogs.steps.push_back(choose_device("Second"));
    actions().devices->trigger();
    EXPECT_EQ(main()->device_text(), QStringLiteral("Second"));
    ASSERT_TRUE(pump_until([&] { return main()->is_online() && second.stats().logins_accepted == 1; }));
    // On line, the display says "Reading.." until the processor has told what the surface shows.
    ASSERT_TRUE(pump_until([&] { return main()->connection_text() == QStringLiteral("Online"); }));
    const std::vector<QString> lines = debug.lines_starting(QStringLiteral("Connection: "));
    const std::vector<QString> after(lines.begin() + static_cast<long>(before), lines.end());
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[0], QStringLiteral("Offline"));
    EXPECT_EQ(after[1], QStringLiteral("Trying.."));
    EXPECT_EQ(after.back(), QStringLiteral("Online"));
    EXPECT_EQ(sim->stats().logins_accepted, 1);
    EXPECT_TRUE(actions().online->isChecked());
    program.reset();
    second.stop();
}

// Changes wait for the device they were made for. Alpha goes away, Input > Analog gain goes up four steps
// (and, in the second case, the device-wide failover is switched), then Devices... selects Bravo: what waited
// for Alpha is dropped, with a line in the skin log, and once Bravo's login and report are over Bravo still
// has its own values and the panel shows them.
TEST_F(MainMenuWindowTest, ChangesWaitingForOneDeviceNeverReachAnotherOneSelected) {
    const struct {
        int alpha, bravo;
        bool failover;
        const char* logged;
    } cases[] = {
        {216, 218, false, "1 change for device \"Alpha\" was not sent: device \"Bravo\" was selected\n"},
        {219, 221, true, "2 changes for device \"Alpha\" were not sent: device \"Bravo\" was selected\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        program.reset();
        ASSERT_NO_FATAL_FAILURE(start_on_alpha(c.alpha, c.bravo));
        const std::unique_ptr<tcSimServer> started =
            start_second_sim((sim_test::loopback(c.bravo)).c_str());
        ASSERT_NE(started, nullptr);
        tcSimServer& bravo = *started;
        const uint32_t gain = bravo.live_raw(0, ANALOG_GAIN_ID);
        const uint32_t failover = bravo.global_raw(FAILOVER_ID);
        ASSERT_EQ(sim->live_raw(0, ANALOG_GAIN_ID), gain) << "both processors start alike";
        ASSERT_EQ(sim->global_raw(FAILOVER_ID), failover);
        const int gain_before = gain_shown();
        const bool failover_before = failover_shown();

        ASSERT_NO_FATAL_FAILURE(change_while_away(4, c.failover));
        dialogs.steps.push_back(choose_device("Bravo"));
        actions().devices->trigger();
        EXPECT_EQ(main()->device_text(), QStringLiteral("Bravo"));
        ASSERT_TRUE(pump_until([&] { return bravo.stats().logins_accepted == 1 && report_over(); }));
        settle(300);

        EXPECT_EQ(bravo.live_raw(0, ANALOG_GAIN_ID), gain);
        EXPECT_EQ(bravo.global_raw(FAILOVER_ID), failover);
        EXPECT_EQ(model_gain(), gain);
        EXPECT_EQ(model_failover(), failover);
        EXPECT_EQ(gain_shown(), gain_before) << "the panel shows Bravo's gain";
        EXPECT_EQ(failover_shown(), failover_before);
        EXPECT_EQ(skin_log().count(QString::fromLatin1(c.logged)), 1) << skin_log().toStdString();
        program.reset();
        bravo.stop();
    }
}

// The same device keeps what waits for it: Alpha goes away and comes back, then goes away again and the link
// follows an edit of its address to the processor's new place; each time the changes go out there, once the
// login's report is over, and nothing is logged as not sent.
TEST_F(MainMenuWindowTest, ChangesWaitingForADeviceReachItWhenItComesBackOrMoves) {
    ASSERT_NO_FATAL_FAILURE(start_on_alpha(222, 238));
    ASSERT_NO_FATAL_FAILURE(change_while_away(4, true));
    const uint32_t gain = model_gain();
    const uint32_t failover = model_failover();
    std::unique_ptr<tcSimServer> back = start_second_sim("127.0.0.222");
    ASSERT_NE(back, nullptr);
    sim = std::move(back);
    ASSERT_TRUE(pump_until([&] { return report_over(); }));
    EXPECT_TRUE(pump_until([&] {
        return sim->live_raw(0, ANALOG_GAIN_ID) == gain && sim->global_raw(FAILOVER_ID) == failover;
    })) << "gain "
        << sim->live_raw(0, ANALOG_GAIN_ID) << ", failover " << sim->global_raw(FAILOVER_ID);

    ASSERT_NO_FATAL_FAILURE(change_while_away(1, false));
    const std::unique_ptr<tcSimServer> moved = start_second_sim("127.0.0.246");
    ASSERT_NE(moved, nullptr);
    edit_device_address(dialogs, "Alpha", "127.000.000.246");
    actions().devices->trigger();
    ASSERT_TRUE(pump_until([&] { return moved->stats().logins_accepted == 1 && report_over(); }));
    EXPECT_TRUE(pump_until([&] { return moved->live_raw(0, ANALOG_GAIN_ID) == gain + 1; }))
        << moved->live_raw(0, ANALOG_GAIN_ID);
    EXPECT_FALSE(skin_log().contains(QStringLiteral("not sent"))) << skin_log().toStdString();
    program.reset();
    moved->stop();
}

// Devices... choosing again the device the changes wait for keeps them: the current entry itself (which the
// dialog's Select refuses; the runner answers as a dialog that let it through would) and a second list entry
// for Alpha's device file. The link goes down and up again, and once Alpha's processor is back the changes
// reach it and nothing is logged as not sent.
TEST_F(MainMenuWindowTest, ChangesWaitingForADeviceSurviveChoosingItAgain) {
    const struct {
        const char* what;
        int alpha, bravo;
        bool second_entry;
    } cases[] = {
        {"the current entry", 249, 250, false},
        {"a second entry for the same device file", 251, 252, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        program.reset();
        ASSERT_NO_FATAL_FAILURE(start_on_alpha(c.alpha, c.bravo));
        ASSERT_NO_FATAL_FAILURE(change_while_away(3, true));
        const uint32_t gain = model_gain();
        const uint32_t failover = model_failover();
        tcDeviceList& devices = *main()->objects().device_list;
        const int current = devices.current_index();
        if (c.second_entry) {
            auto entry = devices.make_entry("Alpha");
            entry->set_address(tcString((sim_test::loopback(c.alpha)).c_str()));
            ASSERT_NE(devices.add(std::move(entry)), nullptr);
            ASSERT_EQ(devices.count(), 3);
        }
        const int row = c.second_entry ? devices.count() - 1 : current;
        dialogs.steps.push_back([row](QDialog* d) {
            d->findChild<QListWidget*>(QStringLiteral("listWidget"))->setCurrentRow(row);
            d->accept();
            return QDialog::Accepted;
        });
        actions().devices->trigger();
        EXPECT_EQ(main()->device_text(), QStringLiteral("Alpha"));
        EXPECT_EQ(devices.current_index(), current);
        EXPECT_EQ(main()->objects().map_settings_dirty->test(0, ANALOG_GAIN_ID), 1) << "still waiting";

        std::unique_ptr<tcSimServer> back = start_second_sim((sim_test::loopback(c.alpha)).c_str());
        ASSERT_NE(back, nullptr);
        sim = std::move(back);
        ASSERT_TRUE(pump_until([&] { return report_over(); }));
        EXPECT_TRUE(pump_until([&] {
            return sim->live_raw(0, ANALOG_GAIN_ID) == gain && sim->global_raw(FAILOVER_ID) == failover;
        })) << "gain "
            << sim->live_raw(0, ANALOG_GAIN_ID) << ", failover " << sim->global_raw(FAILOVER_ID);
        EXPECT_FALSE(skin_log().contains(QStringLiteral("not sent"))) << skin_log().toStdString();
        program.reset();
    }
}

// Steps of the dialog runner that click the device of that name in the devices dialog, then Select.
tcScriptedDialogs::tsStep click_device(const char* name) {
    return [name](QDialog* d) {
        EXPECT_TRUE(show_active(*d));
        auto* list = d->findChild<QListWidget*>(QStringLiteral("listWidget"));
        QListWidgetItem* item = list->findItems(QString::fromLatin1(name), Qt::MatchExactly).value(0);
        EXPECT_NE(item, nullptr) << name;
        if (!item) return int(QDialog::Rejected);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(item).center());
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("pushBtn_SELECT")), Qt::LeftButton);
        return d->result();
    };
}

// Devices... from Alpha to Bravo and back to Alpha, whose processor holds back what it tells after the login
// (its device-wide settings, or its whole report for a while). Each switch shows the start-up values, but
// they are no processor's: Alpha's device file keeps the access checksum and flags its processor last told
// (the panel lock rests on them) until the processor tells them anew, both of them.
TEST_F(MainMenuWindowTest, SwitchingBackToADeviceWhoseReportIsHeldBackKeepsItsAccessValues) {
    constexpr uint16_t ACCESS_CHECKSUM_ID = 0x2009;
    constexpr uint16_t ACCESS_FLAGS_ID = 0x200A;
    const struct {
        const char* what;
        int alpha, bravo;
        tcSimFault fault;
        int param;
    } cases[] = {
        {"device-wide settings held back", 361, 362, tcSimFault::WITHHOLD_GLOBALS, 0},
        {"the login's report late", 363, 364, tcSimFault::SLOW_LOGIN_REPORT, 1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        program.reset();
        ASSERT_NO_FATAL_FAILURE(start_on_alpha(c.alpha, c.bravo));
        const std::unique_ptr<tcSimServer> bravo = start_second_sim(sim_test::loopback(c.bravo).c_str());
        ASSERT_NE(bravo, nullptr);
        bravo->set_global(ACCESS_CHECKSUM_ID, 0x0BADF00Du);
        bravo->set_global(ACCESS_FLAGS_ID, 0x05);
        // What Alpha's device file holds, read as the program reads device files.
        const auto alpha_file = [this] {
            const tcDeviceEntry entry(data_path("maps"), "Alpha");
            return std::make_pair(entry.ucrc(), entry.uflg());
        };
        const std::pair<uint32_t, uint32_t> stored{0x89ABCDEFu, 0x31};
        sim->set_global(ACCESS_CHECKSUM_ID, stored.first);
        sim->set_global(ACCESS_FLAGS_ID, stored.second);
        ASSERT_TRUE(pump_until([&] { return alpha_file() == stored; }));

        dialogs.steps.push_back(click_device("Bravo"));
        actions().devices->trigger();
        ASSERT_EQ(main()->device_text(), QStringLiteral("Bravo"));
        ASSERT_TRUE(pump_until([&] {
            return report_over() && main()->objects().globals->get_raw(ACCESS_CHECKSUM_ID) == 0x0BADF00Du;
        }));
        settle(100);

        sim->set_fault(c.fault, true, c.param);
        const int logins = sim->stats().logins_accepted;
        dialogs.steps.push_back(click_device("Alpha"));
        actions().devices->trigger();
        ASSERT_EQ(main()->device_text(), QStringLiteral("Alpha"));
        ASSERT_TRUE(pump_until([&] { return main()->is_online() && sim->stats().logins_accepted > logins; }));
        settle(300);
        ASSERT_FALSE(main()->read_state().is_read(READ_GLOBALS, ACCESS_CHECKSUM_ID)) << "still held back";
        EXPECT_EQ(alpha_file(), stored);
        EXPECT_EQ(main()->objects().device_list->current()->ucrc(), stored.first);
        EXPECT_EQ(main()->objects().device_list->current()->uflg(), stored.second);

        sim->set_fault(c.fault, false);
        if (c.fault == tcSimFault::WITHHOLD_GLOBALS) {
            // The processor's own panel changes the access checksum, which it tells alone: with the flags
            // still untold, the pair in the file stays as it was; once both are told, both are written.
            sim->set_global(ACCESS_CHECKSUM_ID, 0x13572468u);
            EXPECT_TRUE(
                pump_until([&] { return main()->read_state().is_read(READ_GLOBALS, ACCESS_CHECKSUM_ID); }));
            settle(100);
            EXPECT_EQ(alpha_file(), stored) << "written with flags not told";
            sim->set_global(ACCESS_FLAGS_ID, 0x10);
            const std::pair<uint32_t, uint32_t> told{0x13572468u, 0x10};
            EXPECT_TRUE(pump_until([&] { return alpha_file() == told; }));
        } else {
            // Once told, they are the processor's again.
            sim->release_withheld();
            EXPECT_TRUE(wait_read(READ_GLOBALS));
            settle(100);
            EXPECT_EQ(alpha_file(), stored);
        }
        program.reset();
        bravo->stop();
    }
}

// Presets > Save... against a processor that stores the preset but never confirms it (it answers the
// version request behind it all the same): the program waits for the confirmation while it goes on serving
// events, then says the preset could not be confirmed; the slot is not shown as the processor last reported
// it (empty) but as not known, and the link is made anew, whose report shows what the processor stored.
TEST_F(MainMenuWindowTest, ASaveTheProcessorNeverConfirmsIsReportedAndReadAnew) {
    const auto seams = adjust_context;
    adjust_context = [seams](tsProgramContext& c) {
        seams(c);
        c.timings.answer_wait_ms = 400;
    };
    start_sim(247);
    seed_online_device(247);
    start_program();
    ASSERT_TRUE(wait_online());
    sim->set_fault(tcSimFault::STALL_TRANSFERS, true);
    const PSET_SUM_TABLE& table = *main()->objects().pset_sum_table;
    const int slot = preset_save_slot(table);
    ASSERT_GE(slot, 0);
    ASSERT_FALSE(table.occupied(static_cast<uint16_t>(slot)));
    dialogs.steps.push_back([](QDialog* d) {
        d->findChild<QLineEdit*>()->setText(QStringLiteral("Stalled Save"));
        static_cast<tcPresetSaveDlg*>(d)->OkClicked();
        return d->result();
    });
    bool served = false;
    QTimer meanwhile;  // goes with the test, should the save return before it fires
    meanwhile.setSingleShot(true);
    QObject::connect(&meanwhile, &QTimer::timeout, [&served] { served = true; });
    meanwhile.start(50);

    actions().save->trigger();

    EXPECT_TRUE(served);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Preset Transfer"));
    EXPECT_EQ(
        boxes.boxes[0].text,
        QStringLiteral("1 preset(s) could not be confirmed: the KR770HD did not answer in time. The preset "
                       "list shows what was stored once the KR770HD reports it."));
    EXPECT_FALSE(main()->read_state().is_read(READ_PRESET_TABLE, static_cast<uint16_t>(slot)));
    sim->set_fault(tcSimFault::STALL_TRANSFERS, false);
    ASSERT_TRUE(pump_until([&] { return sim->stats().logins_accepted == 2; }));
    ASSERT_TRUE(wait_online());
    EXPECT_TRUE(table.occupied(static_cast<uint16_t>(slot)));
    EXPECT_EQ(table.record(static_cast<uint16_t>(slot)).name_text(), tcString("Stalled Save"));
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

// The processor goes away while the save dialog is open, and the user presses OK: from the menu entry and
// from the Presets page's button alike the save is refused with the on-line notice the guard before the
// dialog gives, the processor receives nothing, and the preset table shows no new preset.
TEST_F(MainMenuWindowTest, ASaveWhoseProcessorWentAwayWhileItsDialogWasOpenIsRefused) {
    start_sim(249);
    seed_online_device(249);
    start_program();
    const struct {
        const char* what;
        std::function<void()> save;
    } cases[] = {
        {"Presets > Save...", [this] { actions().save->trigger(); }},
        {"the Presets page's Save",
         [this] {
             bench()->show_group(3);  // the Presets page
             tcControlGroup* page = bench()->page(PAGE_PRESETS);
             click_on(*main(), page->object(PRESETS_KEY_SAVE, GUI_KIND_BUTTON)->object_rect());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(wait_online());
        boxes.boxes.clear();
        const PSET_SUM_TABLE& table = *main()->objects().pset_sum_table;
        const int slot = preset_save_slot(table);
        ASSERT_GE(slot, 0);
        ASSERT_FALSE(table.occupied(static_cast<uint16_t>(slot)));
        dialogs.steps.push_back([this](QDialog* d) {
            sim->stop();
            EXPECT_TRUE(pump_until([&] { return main()->link_state() == LINK_OFFLINE; }));
            EXPECT_EQ(main()->connection_text(), QStringLiteral("Offline"));
            d->findChild<QLineEdit*>()->setText(QStringLiteral("Never Sent"));
            static_cast<tcPresetSaveDlg*>(d)->OkClicked();
            return d->result();
        });

        c.save();

        // The page's button reaches the main window through a queued connection.
        EXPECT_TRUE(pump_until([&] { return dialogs.steps.empty(); })) << "the dialog was shown";
        QStringList told;
        for (const tcRecordingBoxes::tsBox& b : boxes.boxes)
            told << QStringLiteral("%1 %2: %3").arg(b.icon).arg(b.title, b.text);
        EXPECT_EQ(told,
                  QStringList{QStringLiteral("%1 Preset Save: You must be online to perform this action.")
                                  .arg(QMessageBox::Information)});
        settle();
        EXPECT_FALSE(table.occupied(static_cast<uint16_t>(slot)));
        for (const uint16_t id : {PSET_MSG, PSET_RENAME_MSG, PSET_SUM_MSG})
            EXPECT_EQ(received(id), 0) << std::hex << id;

        // The processor comes back where it was.
        std::unique_ptr<tcSimServer> back = start_second_sim("127.0.0.249");
        ASSERT_NE(back, nullptr);
        sim = std::move(back);
    }
}

TEST_F(MainMenuWindowTest, EditingTheSelectedDevicesAddressOnLineReconnectsToTheNewAddress) {
    start_sim(184);
    seed_online_device(184);
    const std::unique_ptr<tcSimServer> started = start_second_sim("127.0.0.185");
    ASSERT_NE(started, nullptr);
    tcSimServer& second = *started;
    seed_device("Other", "127.0.0.186");
    tcDebugRecorder debug;
    start_program();
    ASSERT_TRUE(wait_online());

    struct tsCase {
        const char* device;
        const char* typed;
        const char* address;
        bool online_mode;
        tcSimServer* logs_in_next;  // null: no new connection is made
    } cases[] = {
        {"Other", "127.000.000.187", "127.0.0.187", true, nullptr},      // not the selected device
        {"Simulator", "127.000.000.185", "127.0.0.185", true, &second},  // the selected one: the link follows
        {"Simulator", "127.000.000.184", "127.0.0.184", false, nullptr},  // off line: waits for the next link
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.address);
        if (main()->online_mode() != c.online_mode) {
            actions().online->trigger();
            ASSERT_TRUE(pump_until([&] { return main()->link_state() == LINK_OFFLINE; }));
        }
        const size_t lines_before = debug.lines_starting(QStringLiteral("Connection: ")).size();
        const int first_before = sim->stats().logins_accepted;
        const int second_before = second.stats().logins_accepted;

        edit_device_address(dialogs, c.device, c.typed);
        actions().devices->trigger();
        EXPECT_TRUE(dialogs.steps.empty());
        tcDeviceList reread(data_path("maps"));
        ASSERT_GE(reread.select(c.device), 0);
        EXPECT_EQ(std::string(reread.current()->address().text()), c.address) << "the device file";

        if (c.logs_in_next) {
            ASSERT_TRUE(pump_until(
                [&] { return main()->is_online() && second.stats().logins_accepted == second_before + 1; }));
            ASSERT_TRUE(pump_until([&] { return main()->connection_text() == QStringLiteral("Online"); }));
            const std::vector<QString> lines = debug.lines_starting(QStringLiteral("Connection: "));
            const std::vector<QString> after(lines.begin() + static_cast<long>(lines_before), lines.end());
            ASSERT_GE(after.size(), 2u);
            EXPECT_EQ(after[0], QStringLiteral("Offline"));
            EXPECT_EQ(after[1], QStringLiteral("Trying.."));
            EXPECT_EQ(after.back(), QStringLiteral("Online"));
        } else {
            settle();
            EXPECT_EQ(debug.lines_starting(QStringLiteral("Connection: ")).size(), lines_before);
            EXPECT_EQ(main()->is_online(), c.online_mode);
        }
        EXPECT_EQ(sim->stats().logins_accepted, first_before);
        EXPECT_EQ(second.stats().logins_accepted, second_before + (c.logs_in_next == &second ? 1 : 0));
    }
    // Going on line again reaches the address edited while off line.
    actions().online->trigger();
    ASSERT_TRUE(wait_online());
    EXPECT_EQ(sim->stats().logins_accepted, 1 + 1);
    program.reset();
    second.stop();
}

}  // namespace
