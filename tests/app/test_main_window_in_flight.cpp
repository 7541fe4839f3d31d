// What the whole program does while the processor's answer to a request is on its way: the simulator sends
// the answer to a take, a lock or a login late, and every road that would act on the state that answer
// replaces (a save, a quick-save, a file take, a tweak, a notch of a knob) waits or refuses, through its real
// dialog or control. Once the answer has come, the same road acts on what the processor told.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <cstring>

#include "app/control_group_fmplex.h"
#include "app/control_group_input.h"
#include "app/control_group_main.h"
#include "app/control_group_output.h"
#include "app/control_group_presets.h"
#include "app/control_group_system.h"
#include "app/control_group_tweek.h"
#include "core/files/preset_file.h"
#include "core/link/meter_receiver.h"
#include "core/model/globals.h"
#include "core/model/settings.h"
#include "presets/pdlg_arc_box.h"
#include "presets/preset_take_dlg.h"
#include "presets/presets_dlg.h"
#include "presets/qsave_ab.h"
#include "skin/gui_knob.h"
#include "skin/gui_slider.h"
#include "tests/app/panel_drive.h"
#include "tests/support/typed_keys.h"
#include "ui/unread_notice.h"

using namespace main_window_test;

namespace {

const QString TAKE_ANSWER_TEXT = QStringLiteral(
    "The KR770HD is still answering the take of a preset: the live preset's settings come with that "
    "answer.\nTry again in a moment.");

constexpr uint16_t HEADPHONE_LEVEL = 0x2003;
// Two live parameters that follow the I/O setting: a take with Follow I/O off leaves them as they are.
constexpr uint16_t INP_ANALOG_GAIN = 0x1001;
constexpr uint16_t FM_BS412_IN = 0x161D;
constexpr uint16_t OUTPUT_DELAY = 0x2001;

class MainWindowInFlightTest : public MainWindowDriveTest {
  protected:
    float live_db(uint16_t id) const {
        return main()->objects().live_settings->current_settings()->get_float(id);
    }
    std::string live_name() const {
        PSET_SUM record;
        record.init();
        const tcLiveSettings& live = *main()->objects().live_settings;
        if (live.get_info(live.current_slot(), record) != 0) return std::string();
        return std::string(record.name, strnlen(record.name, sizeof record.name));
    }
};

// A take of slot 5 whose answer (the live values and record) is on its way: Save..., quick-save B and the
// take of a preset file each refuse with the notice that the take is being answered, the Sound page's tweak
// knob is refused as the other controls are (the link display says "Reading.."), and nothing reaches the
// processor or the quick-save files. The late answer comes; then Save saves the preset taken.
TEST_F(MainWindowInFlightTest, ATakeOnItsWayLeavesNothingToActOnUntilItsAnswerCame) {
    start_sim(118);
    ASSERT_TRUE(sim->rename_preset(5, "Taken Late"));
    seed_online_device(118);
    seed_main_ini([](tcIniFile& ini) { ini.write_int("OPTIONS", "CONTROL", 3); });
    // A preset file among the favourites, for the file take.
    ASSERT_NO_FATAL_FAILURE(write_favorite_preset());
    start_program();
    ASSERT_TRUE(wait_online());
    sim->set_fault(tcSimFault::SLOW_TAKE, true, HELD_MS);

    ASSERT_NO_FATAL_FAILURE(take_in_window(QStringLiteral("Taken Late")));
    ASSERT_TRUE(pump_until([&] { return received(PSET_TAKE_MSG) == 1; }));
    EXPECT_FALSE(main()->read_state().is_read(READ_LIVE_VALUES));
    EXPECT_FALSE(main()->read_state().is_read(READ_LIVE_RECORD));

    // Save...: no dialog.
    const size_t dialogs_before = dialogs.shown.size();
    actions().save->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Preset Save"));
    EXPECT_EQ(boxes.boxes[0].text, TAKE_ANSWER_TEXT);
    EXPECT_EQ(dialogs.shown.size(), dialogs_before);

    // Quick-save B: A's file is not written from the values the take replaces.
    click_on(*main(), panel_object(PAGE_PRESETS, PRESETS_KEY_QSAVE_B, GUI_KIND_BUTTON)->object_rect());
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].title, QStringLiteral("Quick Save"));
    EXPECT_EQ(boxes.boxes[1].text, TAKE_ANSWER_TEXT);
    for (int slot : {0, 1}) EXPECT_FALSE(QFile::exists(main()->objects().qsave_ab->path(slot))) << slot;

    // The file take: no differences from the values the take replaces.
    ASSERT_NO_FATAL_FAILURE(take_in_window(QStringLiteral("Drive File")));
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[2].text, TAKE_ANSWER_TEXT);

    // A tweak on the Sound page: neither the map's mark nor values computed from the previous preset.
    bench()->show_group(PAGE_KIND_SOUND);
    notch(PAGE_SOUND, TWEEK_KEY_KNOB_A, GUI_KIND_KNOB);
    EXPECT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(main()->connection_text(), QStringLiteral("Reading.."));
    settle();
    for (uint16_t id : {PSET_MSG, PSET_SUM_MSG, SETTINGS_MSG, SETTINGS_INFO_MSG, SGMAP_VERSION_MSG})
        EXPECT_EQ(received(id), 0) << std::hex << id;
    EXPECT_EQ(received(PSET_TAKE_MSG), 1);

    // The answer comes: the live preset is the one taken, and Save saves it.
    sim->release_withheld();
    ASSERT_TRUE(wait_online());
    dialogs.steps.push_back([&](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("lineEdit"))->setText(QStringLiteral("Saved After"));
        d->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        return d->result();
    });
    actions().save->trigger();
    ASSERT_TRUE(pump_until([&] { return received(PSET_MSG) == 4; }));
    EXPECT_EQ(boxes.boxes.size(), 3u);
}

// Lock Preset on slot 50 with its echo on its way, then Save into slot 50 from the library: the save is
// refused, naming the slot whose echo is awaited, since its lock is not known; the processor's preset and
// lock stay. After the echo the
// slot is read again, locked.
TEST_F(MainWindowInFlightTest, ALockOnItsWayRefusesASaveIntoItsSlot) {
    start_sim(119);
    seed_online_device(119);
    start_program();
    ASSERT_TRUE(wait_online());
    sim->set_fault(tcSimFault::SLOW_LOCK, true, HELD_MS);
    const PSET_SUM before = sim->preset_record(50);

    dialogs.steps.push_back([&](QDialog* d) {
        EXPECT_TRUE(show_active(*d));
        tcPDlgArcBox* arc = select_slot(d, 50);
        arc->lock_action()->trigger();
        EXPECT_TRUE(pump_until([&] { return received(PSET_LOCK_MSG) == 1; }));
        QTest::keyClick(arc, Qt::Key_S, Qt::ControlModifier);
        d->reject();
        return d->result();
    });
    actions().library->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Preset Save"));
    EXPECT_EQ(boxes.boxes[0].text,
              QStringLiteral("The KR770HD is still answering the change made to preset 51: its entry in the "
                             "preset list comes with that answer.\nTry again in a moment."));
    settle();
    for (uint16_t id : {PSET_MSG, PSET_SUM_MSG, PSET_RENAME_MSG})
        EXPECT_EQ(received(id), 0) << std::hex << id;
    const PSET_SUM after = sim->preset_record(50);
    EXPECT_EQ(std::memcmp(after.name, before.name, sizeof before.name), 0);

    sim->release_withheld();
    EXPECT_TRUE(pump_until([&] { return main()->read_state().is_read(READ_PRESET_TABLE, 50); }));
    EXPECT_TRUE(main()->read_state().is_read(READ_PRESET_TABLE));
}

// The control surface while the processor's report after the login is on its way: a notch of the
// headphone knob, of the output delay's coarse slider and a click on Follow I/O send nothing (neither the
// default plus a step nor the flip of a value never read), and the link display says the values are being
// read, with no box. Once the report came, each sends the processor's own value moved by the user.
TEST_F(MainWindowInFlightTest, ControlsTakeNoInputUntilTheProcessorToldTheirValues) {
    start_sim(120);
    sim->set_global(HEADPHONE_LEVEL, 42);
    sim->set_global(OUTPUT_DELAY, 9 * 500 + 125);
    sim->set_global(GLOBAL_FOLLOW_IO, 1);
    sim->set_fault(tcSimFault::SLOW_LOGIN_REPORT, true, HELD_MS);
    seed_online_device(120);
    start_program();
    ASSERT_TRUE(pump_until([&] { return main() && main()->is_online(); }));
    const int globals_before = received(GLOBALS_MSG);

    notch(PAGE_MAIN, MAIN_KEY_HDPN_KNOB, GUI_KIND_KNOB);
    EXPECT_EQ(main()->connection_text(), QStringLiteral("Reading.."));
    bench()->show_group(1);
    notch(PAGE_OUTPUT, OUTPUT_KEY_DELAY_COARSE, GUI_KIND_SLIDER);
    bench()->show_group(PAGE_KIND_SYSTEM);
    click_on(*main(), panel_object(PAGE_SYSTEM, SYSTEM_KEY_FOLLOW, GUI_KIND_CHECKBOX)->object_rect());
    settle(300);
    EXPECT_EQ(received(GLOBALS_MSG), globals_before);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(sim->global_raw(HEADPHONE_LEVEL), 42u);
    EXPECT_EQ(sim->global_raw(GLOBAL_FOLLOW_IO), 1u);

    sim->release_withheld();
    ASSERT_TRUE(wait_online());
    EXPECT_TRUE(pump_until([&] { return main()->connection_text() == QStringLiteral("Online"); }));
    click_on(*main(), panel_object(PAGE_SYSTEM, SYSTEM_KEY_FOLLOW, GUI_KIND_CHECKBOX)->object_rect());
    EXPECT_TRUE(pump_until([&] { return sim->global_raw(GLOBAL_FOLLOW_IO) == 0; }));
    notch(PAGE_MAIN, MAIN_KEY_HDPN_KNOB, GUI_KIND_KNOB);
    EXPECT_TRUE(pump_until([&] { return sim->global_raw(HEADPHONE_LEVEL) == 43; }))
        << sim->global_raw(HEADPHONE_LEVEL);
    bench()->show_group(1);
    notch(PAGE_OUTPUT, OUTPUT_KEY_DELAY_COARSE, GUI_KIND_SLIDER);
    EXPECT_TRUE(pump_until([&] { return sim->global_raw(OUTPUT_DELAY) != 9 * 500 + 125; }));
    EXPECT_EQ(sim->global_raw(OUTPUT_DELAY) % 500, 125u) << "the coarse step keeps the processor's fine part";
    EXPECT_TRUE(boxes.boxes.empty());
}

// Alpha's headphones at 30 and delay 7 x 500 + 407; Bravo's at 42 and 9 x 500 + 125, its report after the
// login on its way. After the switch the surface shows the start-up look, not Alpha's values, and a notch
// or a click sends nothing to Bravo; once Bravo told its values, a notch moves Bravo's own.
TEST_F(MainWindowInFlightTest, AfterASwitchNoControlStepsFromThePreviousProcessorsValues) {
    start_sim(126);
    sim->set_global(HEADPHONE_LEVEL, 30);
    sim->set_global(OUTPUT_DELAY, 7 * 500 + 407);
    seed_device("Alpha", "127.0.0.126");
    seed_device("Bravo", "127.0.0.129");
    seed_main_ini([](tcIniFile& ini) {
        ini.write_string("DEVICE", "name", "Alpha");
        ini.write_int("OPTIONS", "ONLINE", 1);
        ini.write_int("OPTIONS", "CONTROL", 1);
    });
    std::unique_ptr<tcSimServer> bravo = start_second_sim("127.0.0.129");
    ASSERT_NE(bravo, nullptr);
    bravo->set_global(HEADPHONE_LEVEL, 42);
    bravo->set_global(OUTPUT_DELAY, 9 * 500 + 125);
    bravo->set_fault(tcSimFault::SLOW_LOGIN_REPORT, true, HELD_MS);
    start_program();
    ASSERT_TRUE(wait_online());
    ASSERT_EQ(main()->objects().globals->get_int(HEADPHONE_LEVEL), 30u);

    dialogs.steps.push_back(choose_device("Bravo"));
    actions().devices->trigger();
    ASSERT_TRUE(pump_until([&] { return bravo->stats().logins_accepted == 1 && main()->is_online(); }));
    const tcGlobals& globals = *main()->objects().globals;
    EXPECT_EQ(globals.get_int(HEADPHONE_LEVEL), globals.get_int_default(HEADPHONE_LEVEL));
    EXPECT_EQ(globals.get_int(OUTPUT_DELAY), globals.get_int_default(OUTPUT_DELAY));
    int position = -1;
    ASSERT_TRUE(bench()->page(PAGE_MAIN)->knob_position(MAIN_KEY_HDPN_KNOB, &position));
    EXPECT_NE(position, 30) << "the knob shows Alpha's level as Bravo's";

    notch(PAGE_MAIN, MAIN_KEY_HDPN_KNOB, GUI_KIND_KNOB);
    notch(PAGE_OUTPUT, OUTPUT_KEY_DELAY_COARSE, GUI_KIND_SLIDER);
    settle(300);
    EXPECT_EQ(bravo->stats().received_by_id[GLOBALS_MSG], 0);
    EXPECT_EQ(main()->connection_text(), QStringLiteral("Reading.."));

    bravo->release_withheld();
    ASSERT_TRUE(wait_online());
    notch(PAGE_MAIN, MAIN_KEY_HDPN_KNOB, GUI_KIND_KNOB);
    notch(PAGE_OUTPUT, OUTPUT_KEY_DELAY_COARSE, GUI_KIND_SLIDER);
    EXPECT_TRUE(pump_until([&] { return bravo->global_raw(HEADPHONE_LEVEL) == 43; }))
        << bravo->global_raw(HEADPHONE_LEVEL);
    EXPECT_TRUE(pump_until([&] { return bravo->global_raw(OUTPUT_DELAY) != 9 * 500 + 125; }));
    EXPECT_EQ(bravo->global_raw(OUTPUT_DELAY) % 500, 125u);
    EXPECT_EQ(sim->global_raw(HEADPHONE_LEVEL), 30u);
    program.reset();
    bravo->stop();
}

// Preset 3, then preset 5 taken, each answered late. When the first answer comes, preset 5 is on air and
// its answer still on its way: Save..., quick-save B and a notch of a live value's knob act on nothing (no
// dialog, no file, no frame), though the program now holds preset 3's values. The second answer comes; then
// the live preset is preset 5 and Save saves it.
TEST_F(MainWindowInFlightTest, OfTwoTakesOnTheirWayOnlyTheLastOnesAnswerIsTheLivePreset) {
    start_sim(300);
    ASSERT_TRUE(sim->rename_preset(3, "First Take"));
    ASSERT_TRUE(sim->rename_preset(5, "Second Take"));
    seed_online_device(300);
    seed_main_ini([](tcIniFile& ini) { ini.write_int("OPTIONS", "CONTROL", 3); });
    start_program();
    ASSERT_TRUE(wait_online());
    sim->set_fault(tcSimFault::SLOW_TAKE, true, HELD_MS);

    ASSERT_TRUE(pump_until([&] { return main()->connection_text() == QStringLiteral("Online"); }));
    ASSERT_NO_FATAL_FAILURE(take_in_window(QStringLiteral("First Take")));
    // The live preset is being read anew from the moment the take goes, touched or not.
    EXPECT_EQ(main()->connection_text(), QStringLiteral("Reading.."));
    ASSERT_TRUE(pump_until([&] { return received(PSET_TAKE_MSG) == 1; }));
    ASSERT_NO_FATAL_FAILURE(take_in_window(QStringLiteral("Second Take")));
    ASSERT_TRUE(pump_until([&] { return received(PSET_TAKE_MSG) == 2; }));
    sim->release_first_withheld();
    ASSERT_TRUE(pump_until([&] { return live_name() == "First Take"; })) << live_name();
    EXPECT_FALSE(main()->read_state().is_read(READ_LIVE_VALUES));
    EXPECT_FALSE(main()->read_state().is_read(READ_LIVE_RECORD));

    const size_t dialogs_before = dialogs.shown.size();
    actions().save->trigger();
    EXPECT_EQ(dialogs.shown.size(), dialogs_before) << "a save dialog for preset 3's values";
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Preset Save"));
    click_on(*main(), panel_object(PAGE_PRESETS, PRESETS_KEY_QSAVE_B, GUI_KIND_BUTTON)->object_rect());
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].title, QStringLiteral("Quick Save"));
    for (int slot : {0, 1}) EXPECT_FALSE(QFile::exists(main()->objects().qsave_ab->path(slot))) << slot;
    bench()->show_group(0);
    notch(PAGE_INPUT, INPUT_KEY_ANA_GAIN_KNOB, GUI_KIND_KNOB);
    settle();
    for (uint16_t id : {PSET_MSG, PSET_SUM_MSG, SETTINGS_MSG, SETTINGS_INFO_MSG, SGMAP_VERSION_MSG})
        EXPECT_EQ(received(id), 0) << std::hex << id;

    EXPECT_EQ(main()->connection_text(), QStringLiteral("Reading.."));
    sim->release_first_withheld();
    ASSERT_TRUE(wait_online());
    EXPECT_EQ(live_name(), "Second Take");
    EXPECT_TRUE(pump_until([&] { return main()->connection_text() == QStringLiteral("Online"); }));
    dialogs.steps.push_back([&](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("lineEdit"))->setText(QStringLiteral("Saved Second"));
        d->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        return d->result();
    });
    actions().save->trigger();
    ASSERT_TRUE(pump_until([&] { return received(PSET_MSG) == 4; }));
    EXPECT_EQ(boxes.boxes.size(), 2u);
}

// With Follow I/O off a take leaves the I/O parameters on air as they are, but its answer tells them as
// they stood when the take was done. Three notches up of the analog gain and a click on BS412 while that
// answer is on its way would be undone in the program by it: they take no input, and once the answer came
// the program and the processor agree, and a notch up moves the processor's own value up.
TEST_F(MainWindowInFlightTest, AChangeMadeWhileATakeIsOnItsWayIsNeverUndoneByItsAnswer) {
    start_sim(301);
    ASSERT_TRUE(sim->rename_preset(3, "Taken"));
    sim->set_global(GLOBAL_FOLLOW_IO, 0);
    seed_online_device(301);
    start_program();
    ASSERT_TRUE(wait_online());
    const uint32_t gain = sim->live_raw(0, INP_ANALOG_GAIN);
    const uint32_t bs412 = sim->live_raw(0, FM_BS412_IN);
    ASSERT_EQ(live_raw(INP_ANALOG_GAIN), gain);
    const float gain_db = live_db(INP_ANALOG_GAIN);
    sim->set_fault(tcSimFault::SLOW_TAKE, true, HELD_MS);

    ASSERT_NO_FATAL_FAILURE(take_in_window(QStringLiteral("Taken")));
    ASSERT_TRUE(pump_until([&] { return received(PSET_TAKE_MSG) == 1; }));
    bench()->show_group(0);
    for (int i = 0; i < 3; ++i) notch(PAGE_INPUT, INPUT_KEY_ANA_GAIN_KNOB, GUI_KIND_KNOB);
    bench()->show_group(2);
    tcGuiObject* bs412_box = panel_object(PAGE_FMPLEX, FMP_KEY_BS412_IN, GUI_KIND_CHECKBOX);
    if (!bs412_box) bs412_box = panel_object(PAGE_FMPLEX, FMP_KEY_BS412_IN, GUI_KIND_BUTTON);
    ASSERT_NE(bs412_box, nullptr);
    click_on(*main(), bs412_box->object_rect());
    settle(300);
    EXPECT_EQ(received(SETTINGS_MSG), 0);
    EXPECT_EQ(live_raw(INP_ANALOG_GAIN), gain);
    EXPECT_EQ(live_raw(FM_BS412_IN), bs412);

    sim->release_withheld();
    ASSERT_TRUE(wait_online());
    settle();
    for (uint16_t id : {INP_ANALOG_GAIN, FM_BS412_IN})
        EXPECT_EQ(live_raw(id), sim->live_raw(0, id))
            << std::hex << id << ": the program's copy is not on air";
    bench()->show_group(0);
    notch(PAGE_INPUT, INPUT_KEY_ANA_GAIN_KNOB, GUI_KIND_KNOB);
    ASSERT_TRUE(
        pump_until([&] { return received(SETTINGS_MSG) >= 1 && sim->live_raw(0, INP_ANALOG_GAIN) != gain; }));
    EXPECT_EQ(live_raw(INP_ANALOG_GAIN), sim->live_raw(0, INP_ANALOG_GAIN));
    EXPECT_GT(live_db(INP_ANALOG_GAIN), gain_db) << "a notch up moved the processor's gain down";
}

// Set Time (SNTP, 10.1.2.3, +2 hours) reaches the processor late, and the link keeps its order, so what
// follows it waits too; meter records made before the processor had it keep coming meanwhile. None of them
// tells the clock: reopened, the dialog shows the clock's setting as not reported and sends nothing made up
// over it. Once the processor took the setting, the clock is read from the records that follow it.
TEST_F(MainWindowInFlightTest, ATimeSettingIsReadOnlyFromRecordsMadeAfterTheProcessorHadIt) {
    const uint8_t manual_server[4] = {0, 0, 0, 0};
    start_sim(302);
    sim->with_device([&](tcSimDevice& d) { d.hold_clock_setting(0, manual_server, 0); });
    seed_online_device(302);
    start_program();
    ASSERT_TRUE(wait_online());
    ASSERT_TRUE(wait_read(READ_CLOCK));
    sim->set_fault(tcSimFault::LATE_TIME_SET, true, HELD_MS);

    dialogs.steps.push_back([&](QDialog* d) {
        EXPECT_TRUE(show_active(*d));
        auto* sntp = d->findChild<QRadioButton*>(QStringLiteral("radioSNTP"));
        sntp->setFocus();
        QTest::keyClick(sntp, Qt::Key_Space);
        auto* server = d->findChild<QLineEdit*>(QStringLiteral("editSntpServer"));
        server->setFocus();
        server->selectAll();
        QTest::keyClicks(server, QStringLiteral("10.1.2.3"));
        auto* offset = d->findChild<QLineEdit*>(QStringLiteral("editTzOffset"));
        offset->setFocus();
        offset->selectAll();
        QTest::keyClicks(offset, QStringLiteral("2.00"));
        press_return();
        return d->result();
    });
    main()->slot_time_set();
    ASSERT_TRUE(pump_until([&] { return received(TIME_SET_MSG) == 1; }));
    settle(300);  // records made before the setting keep coming
    EXPECT_FALSE(main()->read_state().is_read(READ_CLOCK));
    // One the receiver took just before the setting's meter request counted the sequence up, and the meter
    // timer handed on after it, is no answer either.
    METER_DATAGRAM before_the_setting;
    std::memset(&before_the_setting, 0, sizeof before_the_setting);
    before_the_setting.sequence = static_cast<uint8_t>(main()->objects().meter_iface->sequence() - 1);
    main()->meter_record(before_the_setting);
    EXPECT_FALSE(main()->read_state().is_read(READ_CLOCK));

    bool manual_shown = true, sntp_shown = true;
    dialogs.steps.push_back([&](QDialog* d) {
        EXPECT_TRUE(show_active(*d));
        manual_shown = d->findChild<QRadioButton*>(QStringLiteral("radioManual"))->isChecked();
        sntp_shown = d->findChild<QRadioButton*>(QStringLiteral("radioSNTP"))->isChecked();
        press_return();
        const int result = d->result();
        d->reject();
        return result;
    });
    const size_t boxes_before = boxes.boxes.size();
    main()->slot_time_set();
    EXPECT_FALSE(manual_shown) << "the clock's setting before the one on its way, shown as the processor's";
    EXPECT_FALSE(sntp_shown);
    EXPECT_EQ(boxes.boxes.size(), boxes_before + 1) << "OK refused: nothing is known to send";
    settle(300);
    EXPECT_EQ(received(TIME_SET_MSG), 1);

    sim->release_withheld();
    ASSERT_TRUE(pump_until([&] {
        const tsDeviceClock c = main()->records().device_clock();
        return main()->read_state().is_read(READ_CLOCK) && c.sntp && c.tz_offset == 7200;
    }));
    tsSimClock c;
    sim->read_device([&](const tcSimDevice& d) { c = d.clock_at(sim_now_ms()); });
    EXPECT_EQ(c.tz_offset, 7200);
    EXPECT_EQ(std::vector<uint8_t>(c.sntp_address, c.sntp_address + 4), (std::vector<uint8_t>{10, 1, 2, 3}));
}

}  // namespace
