// The change road end to end: a knob turned through the host window reaches the processor's live slot, a
// change made on the processor moves the knob (one for another slot changes nothing shown), changes made
// off line go out by themselves after the next login and outlive a restart; and the shut-down that writes
// the configuration back.
#include "app/control_group_input.h"
#include "app/control_group_main.h"
#include "app/control_group_tweek.h"
#include "core/link/wire_codec.h"
#include "sim/sim_device.h"
#include "skin/gui_knob.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/panel_input.h"
#include "ui/online_notice.h"

using namespace main_window_test;

class MainWindowRoadTest : public MainWindowTest {
  protected:
    // The simulator on line with a factory preset in its live slot (a tweaked preset of another map would
    // hold the Sound page's knobs), the page of the given kind shown.
    void start_on_page(int host, int page_kind) {
        start_sim(host);
        sim->with_device([](tcSimDevice& device) { device.take_preset(0, 0, 0); });
        seed_online_device(host);
        seed_main_ini([&](tcIniFile& ini) { ini.write_int("OPTIONS", "CONTROL", page_kind); });
        start_program();
        ASSERT_TRUE(wait_online());
    }
    void start_on_sound_page(int host) {
        start_on_page(host, PAGE_KIND_SOUND);
        ASSERT_NE(sound(), nullptr);
    }
    tcControlGroup* sound() const { return bench() ? bench()->page(PAGE_SOUND) : nullptr; }
    tcGuiKnob* knob_a() const {
        return static_cast<tcGuiKnob*>(sound()->object(TWEEK_KEY_KNOB_A, GUI_KIND_KNOB));
    }
    int knob_a_position() const {
        int position = -1;
        sound()->knob_position(TWEEK_KEY_KNOB_A, &position);
        return position;
    }
};

TEST_F(MainWindowRoadTest, AKnobTurnedOnThePanelReachesTheProcessorsLiveSlot) {
    start_on_sound_page(210);
    const uint32_t before = sim->live_raw(0, TWEEKER_FIRST_ID);
    ASSERT_EQ(uint32_t(knob_a_position()), before);
    wheel_on(*main(), knob_a()->object_rect(), 1);
    EXPECT_EQ(knob_a_position(), int(before) + 1);
    EXPECT_TRUE(pump_until([&] { return sim->live_raw(0, TWEEKER_FIRST_ID) == before + 1; }))
        << sim->live_raw(0, TWEEKER_FIRST_ID);
    settle();
    EXPECT_EQ(sim->live_raw(0, TWEEKER_FIRST_ID), before + 1) << "nothing sent back moves it again";
}

// The headphone knob of the Main page writes a device-wide setting, not one of the live slot.
TEST_F(MainWindowRoadTest, TheHeadphoneKnobReachesItsDeviceWideSetting) {
    constexpr uint16_t HEADPHONE_LEVEL_ID = 0x2003;
    start_on_sound_page(214);
    tcControlGroup* main_page = bench()->page(PAGE_MAIN);
    ASSERT_NE(main_page, nullptr);
    auto* knob = main_page->object(MAIN_KEY_HDPN_KNOB, GUI_KIND_KNOB);
    ASSERT_NE(knob, nullptr);
    const uint32_t before = sim->global_raw(HEADPHONE_LEVEL_ID);
    const uint32_t live_before = sim->live_raw(0, TWEEKER_FIRST_ID);
    wheel_on(*main(), knob->object_rect(), 1);
    EXPECT_TRUE(pump_until([&] { return sim->global_raw(HEADPHONE_LEVEL_ID) != before; }))
        << sim->global_raw(HEADPHONE_LEVEL_ID);
    EXPECT_EQ(sim->live_raw(0, TWEEKER_FIRST_ID), live_before);
}

TEST_F(MainWindowRoadTest, AChangeOnTheProcessorMovesTheKnobOnlyForTheLiveSlotShown) {
    start_on_sound_page(211);
    const uint32_t before = sim->live_raw(0, TWEEKER_FIRST_ID);
    const uint32_t other = before == 3 ? 2 : 3;
    const int sent = received(SETTINGS_MSG);
    sim->set_live_raw(1, TWEEKER_FIRST_ID, other);
    settle(300);
    EXPECT_EQ(uint32_t(knob_a_position()), before) << "slot 1 is not shown";

    sim->set_live_raw(0, TWEEKER_FIRST_ID, other);
    EXPECT_TRUE(pump_until([&] { return uint32_t(knob_a_position()) == other; })) << knob_a_position();
    settle();
    EXPECT_EQ(received(SETTINGS_MSG), sent) << "a reported value is not sent back";
}

// A tweak knob moves parameters relative to the live preset's values and marks it with the settings map's
// version: off line neither is known any more, so the knob is refused with the notice that the program is
// off line and stays put; once the link is back and the live preset read again, a turn reaches the processor
// and panel and processor agree.
TEST_F(MainWindowRoadTest, ATweakIsRefusedWhileTheLivePresetIsNotReadAndReachesTheProcessorOnceItIs) {
    start_on_sound_page(212);
    const uint32_t before = sim->live_raw(0, TWEEKER_FIRST_ID);
    main()->set_online(false);
    ASSERT_FALSE(main()->is_online());
    boxes.boxes.clear();
    wheel_on(*main(), knob_a()->object_rect(), 1);
    EXPECT_EQ(knob_a_position(), int(before));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // Titled as every notice of state not read is, by the action; "Restricted Preset" is the other refusal.
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Preset Tweak"));
    EXPECT_EQ(boxes.boxes[0].text, QString::fromLatin1(ONLINE_REQUIRED_TEXT));
    settle();
    EXPECT_EQ(sim->live_raw(0, TWEEKER_FIRST_ID), before) << "nothing reaches the processor off line";

    main()->set_online(true);
    ASSERT_TRUE(wait_online());
    settle();
    const int sent = received(SETTINGS_MSG);
    auto* knob_b = sound()->object(TWEEK_KEY_KNOB_A + 1, GUI_KIND_KNOB);
    ASSERT_NE(knob_b, nullptr);
    const uint32_t b_before = sim->live_raw(0, TWEEKER_FIRST_ID + 1);
    wheel_on(*main(), knob_b->object_rect(), 1);
    ASSERT_TRUE(pump_until([&] { return sim->live_raw(0, TWEEKER_FIRST_ID + 1) == b_before + 1; }));
    EXPECT_GT(received(SETTINGS_MSG), sent);
    settle();
    EXPECT_EQ(uint32_t(knob_a_position()), sim->live_raw(0, TWEEKER_FIRST_ID)) << "panel and processor agree";
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

// Changes made off line, to the live preset's analog input gain and to the device-wide input failover, go
// out by themselves once the program is on line again, after the processor has told its state for the
// login (which must neither replace them nor cross them on the wire); the program, started anew, shows them.
TEST_F(MainWindowRoadTest, ChangesMadeOffLineReachTheProcessorUntouchedAndOutliveARestart) {
    constexpr uint16_t ANALOG_GAIN_ID = 0x1001;
    constexpr uint16_t FAILOVER_ID = 0x3002;
    start_on_page(215, 0);  // the Input page
    tcControlGroup* input = bench()->page(PAGE_INPUT);
    ASSERT_NE(input, nullptr);
    tcGuiObject* gain_knob = input->object(INPUT_KEY_ANA_GAIN_KNOB, GUI_KIND_KNOB);
    tcGuiObject* failover = input->object(INPUT_KEY_FAILOVER, GUI_KIND_CHECKBOX);
    ASSERT_NE(gain_knob, nullptr);
    ASSERT_NE(failover, nullptr);
    const uint32_t gain_before = sim->live_raw(0, ANALOG_GAIN_ID);
    const uint32_t failover_before = sim->global_raw(FAILOVER_ID);

    main()->set_online(false);
    wheel_on(*main(), gain_knob->object_rect(), 3);
    click_on(*main(), failover->object_rect());
    const uint32_t gain = main()->objects().live_settings->settings(0)->get_raw(ANALOG_GAIN_ID);
    const uint32_t failover_now = main()->objects().globals->get_raw(FAILOVER_ID);
    ASSERT_GT(gain, gain_before);
    ASSERT_NE(failover_now, failover_before);
    int gain_position = -1;
    bool ticked = false;
    ASSERT_TRUE(input->knob_position(INPUT_KEY_ANA_GAIN_KNOB, &gain_position));
    ASSERT_TRUE(input->checkbox_state(INPUT_KEY_FAILOVER, &ticked));
    EXPECT_EQ(uint32_t(ticked), failover_now);
    settle();
    EXPECT_EQ(sim->live_raw(0, ANALOG_GAIN_ID), gain_before) << "nothing reaches the processor off line";

    // On line again, and nothing touched.
    main()->set_online(true);
    ASSERT_TRUE(wait_online());
    EXPECT_TRUE(pump_until(
        [&] {
            return sim->live_raw(0, ANALOG_GAIN_ID) == gain && sim->global_raw(FAILOVER_ID) == failover_now;
        },
        5000))
        << "processor: gain " << sim->live_raw(0, ANALOG_GAIN_ID) << ", failover "
        << sim->global_raw(FAILOVER_ID);
    settle(300);
    int position = -1;
    EXPECT_TRUE(input->knob_position(INPUT_KEY_ANA_GAIN_KNOB, &position));
    EXPECT_EQ(position, gain_position) << "the panel still shows the change";
    EXPECT_TRUE(input->checkbox_state(INPUT_KEY_FAILOVER, &ticked));
    EXPECT_EQ(uint32_t(ticked), failover_now);

    // Closed (the configuration is written) and started again against the same processor.
    program.reset();
    start_program();
    ASSERT_TRUE(wait_online());
    settle(300);
    input = bench()->page(PAGE_INPUT);
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->knob_position(INPUT_KEY_ANA_GAIN_KNOB, &position));
    EXPECT_EQ(position, gain_position);
    EXPECT_TRUE(input->checkbox_state(INPUT_KEY_FAILOVER, &ticked));
    EXPECT_EQ(uint32_t(ticked), failover_now);
    EXPECT_EQ(sim->live_raw(0, ANALOG_GAIN_ID), gain);
}

// Shut-down writes the configuration back with every value changed while the program ran, leaves no
// SkinTemp, and is harmless when it runs again.
TEST_F(MainWindowRoadTest, ShutDownWritesTheConfigurationAndLeavesNoSkinTemp) {
    start_on_sound_page(213);
    main()->set_online(false);
    bench()->show_group(PAGE_KIND_SYSTEM);
    main()->shutdown();
    EXPECT_TRUE(main()->shut_down());
    EXPECT_EQ(main()->iface(), nullptr);
    EXPECT_EQ(main()->objects().main_ini, nullptr);
    main()->shutdown();
    main()->set_online(true);
    main()->slot_meter_timer();
    EXPECT_FALSE(QFileInfo::exists(data_path("SkinTemp")));

    tcIniFile ini(data_path("kr770xmavo.ini"), tcIniFile::KIND_XML);
    EXPECT_EQ(ini.read_int("OPTIONS", "ONLINE", -1), 0);
    EXPECT_EQ(ini.read_int("OPTIONS", "CONTROL", -1), PAGE_KIND_SYSTEM);
    EXPECT_EQ(ini.read_qstring("DEVICE", "name", QString()), QStringLiteral("Simulator"));
    program.reset();
    EXPECT_FALSE(sim->connected());
}
