// The change road end to end: a knob turned through the host window reaches the processor's live slot, a
// change made on the processor moves the knob (one for another slot changes nothing shown), changes made
// off line are sent after the next login; and the shut-down that writes the configuration back.
#include <QApplication>
#include <QWheelEvent>

#include "app/control_group_main.h"
#include "app/control_group_tweek.h"
#include "core/link/wire_codec.h"
#include "sim/sim_device.h"
#include "skin/gui_knob.h"
#include "tests/app/main_window_fixture.h"

using namespace main_window_test;

namespace {

// One wheel step up on the object through the window that hosts it.
void wheel_up(QWidget& host, const QRect& area) {
    const QPoint centre = area.center();
    QWheelEvent wheel(QPointF(centre), QPointF(host.mapToGlobal(centre)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&host, &wheel);
}

}  // namespace

class MainWindowRoadTest : public MainWindowTest {
  protected:
    // The simulator on line with a factory preset in its live slot (a tweaked preset of another map would
    // hold the Sound page's knobs), the Sound page shown.
    void start_on_sound_page(int host) {
        start_sim(host);
        sim->with_device([](tcSimDevice& device) { device.take_preset(0, 0, 0); });
        seed_online_device(host);
        seed_main_ini([](tcIniFile& ini) { ini.write_int("OPTIONS", "CONTROL", PAGE_KIND_SOUND); });
        start_program();
        ASSERT_TRUE(wait_online());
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
    wheel_up(*main(), knob_a()->object_rect());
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
    wheel_up(*main(), knob->object_rect());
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

// A change made off line stays flagged and goes out with the first send once the link is back, with the
// value the model holds by then: the processor's own report at the login has the last word, so panel and
// processor agree (sent at the login itself it would cross that report and leave them apart).
TEST_F(MainWindowRoadTest, ChangesMadeOffLineGoOutWithTheFirstSendAfterTheLogin) {
    start_on_sound_page(212);
    const uint32_t before = sim->live_raw(0, TWEEKER_FIRST_ID);
    main()->set_online(false);
    ASSERT_FALSE(main()->is_online());
    wheel_up(*main(), knob_a()->object_rect());
    EXPECT_EQ(knob_a_position(), int(before) + 1);
    settle();
    EXPECT_EQ(sim->live_raw(0, TWEEKER_FIRST_ID), before) << "nothing reaches the processor off line";

    main()->set_online(true);
    ASSERT_TRUE(wait_online());
    settle();
    const int sent = received(SETTINGS_MSG);
    auto* knob_b = sound()->object(TWEEK_KEY_KNOB_A + 1, GUI_KIND_KNOB);
    ASSERT_NE(knob_b, nullptr);
    const uint32_t b_before = sim->live_raw(0, TWEEKER_FIRST_ID + 1);
    wheel_up(*main(), knob_b->object_rect());
    ASSERT_TRUE(pump_until([&] { return sim->live_raw(0, TWEEKER_FIRST_ID + 1) == b_before + 1; }));
    EXPECT_GT(received(SETTINGS_MSG), sent);
    settle();
    EXPECT_EQ(uint32_t(knob_a_position()), sim->live_raw(0, TWEEKER_FIRST_ID)) << "panel and processor agree";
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
