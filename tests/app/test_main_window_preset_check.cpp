// The preset checksum check end to end: the Main page's preset display names the live preset and turns to
// the error colour once a value differs from the preset as the processor recorded it; a Follow I/O value
// counts only while the device-wide follow setting is on, a Secret one never; put back, the display is
// normal again.
#include "app/control_group.h"
#include "app/control_group_tweek.h"
#include "core/model/globals.h"
#include "core/model/live_settings.h"
#include "skin/gui_display.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/panel_input.h"

using namespace main_window_test;

namespace {

constexpr uint16_t AGC_FRZ_THR = 0x1433;   // a processing value: neither Follow I/O nor Secret
constexpr uint16_t INP_SYMMETRY = 0x1004;  // Follow I/O
constexpr uint16_t CRIP_OUTPUT = 0x1901;   // Secret
constexpr uint16_t FOLLOW_IO = 0x2000;

}  // namespace

class MainWindowPresetCheckTest : public MainWindowTest {
  protected:
    void start_online(int host) {
        start_sim(host);
        seed_online_device(host);
        seed_main_ini([](tcIniFile& ini) { ini.write_int("OPTIONS", "CONTROL", PAGE_KIND_SOUND); });
        start_program();
        ASSERT_TRUE(wait_online());
        name = QString::fromLatin1(sim->live_record(0).name_text().text());
        ASSERT_TRUE(pump_until([&] { return shown() == name; })) << shown().toStdString();
        ASSERT_EQ(state_after_checks(), DISPLAY_NORMAL);
    }
    const tcGuiDisplay* display() const {
        return static_cast<const tcGuiDisplay*>(
            bench()->page(PAGE_MAIN)->object(MAINWND_KEY_STAT_PRESET, GUI_KIND_DISPLAY));
    }
    QString shown() const { return QString::fromLatin1(display()->text().text()).trimmed(); }
    // The colour state of the display once several checks have run.
    int state_after_checks() {
        settle(200);
        EXPECT_EQ(main()->preset_state(), display()->state());
        return display()->state();
    }
    uint32_t live(uint16_t id) const {
        return main()->objects().live_settings->current_settings()->get_raw(id);
    }
    // A change made on the processor's own panel, once the program holds it.
    void processor_sets(uint16_t id, uint32_t raw) {
        sim->set_live_raw(0, id, raw);
        ASSERT_TRUE(pump_until([&] { return live(id) == raw; })) << std::hex << id;
    }
    void processor_sets_follow(bool on) {
        sim->set_global(FOLLOW_IO, on ? 1 : 0);
        ASSERT_TRUE(
            pump_until([&] { return main()->objects().globals->get_raw(FOLLOW_IO) == (on ? 1u : 0u); }));
    }
    QString name;
};

TEST_F(MainWindowPresetCheckTest, AChangedValueColoursThePresetByItsGroupAndTheFollowSetting) {
    start_online(153);
    const struct {
        const char* what;
        uint16_t id;
        bool follow;
        int state;
    } cases[] = {
        {"a processing value", AGC_FRZ_THR, false, DISPLAY_ERROR},
        {"a processing value, follow on", AGC_FRZ_THR, true, DISPLAY_ERROR},
        {"a Follow I/O value", INP_SYMMETRY, false, DISPLAY_NORMAL},
        {"a Follow I/O value, follow on", INP_SYMMETRY, true, DISPLAY_ERROR},
        {"a Secret value", CRIP_OUTPUT, false, DISPLAY_NORMAL},
        {"a Secret value, follow on", CRIP_OUTPUT, true, DISPLAY_NORMAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        processor_sets_follow(c.follow);
        ASSERT_EQ(state_after_checks(), DISPLAY_NORMAL) << "the preset as recorded";
        const uint32_t recorded = live(c.id);
        processor_sets(c.id, recorded == 0 ? 1 : recorded - 1);
        EXPECT_EQ(state_after_checks(), c.state);
        EXPECT_EQ(shown(), name);
        processor_sets(c.id, recorded);
        EXPECT_EQ(state_after_checks(), DISPLAY_NORMAL) << "put back";
    }
}

// The follow setting alone decides whether a Follow I/O difference that is already there counts.
TEST_F(MainWindowPresetCheckTest, SwitchingFollowRecoloursAFollowDifferenceAlreadyThere) {
    start_online(154);
    processor_sets(INP_SYMMETRY, live(INP_SYMMETRY) ^ 1u);
    EXPECT_EQ(state_after_checks(), DISPLAY_NORMAL);
    processor_sets_follow(true);
    EXPECT_EQ(state_after_checks(), DISPLAY_ERROR);
    processor_sets_follow(false);
    EXPECT_EQ(state_after_checks(), DISPLAY_NORMAL);
}

// A tweak made on the Sound page changes the live preset, and the display says so.
TEST_F(MainWindowPresetCheckTest, ATweakOnThePanelColoursThePreset) {
    start_online(155);
    tcGuiObject* knob = bench()->page(PAGE_SOUND)->object(TWEEK_KEY_KNOB_A, GUI_KIND_KNOB);
    ASSERT_NE(knob, nullptr);
    const uint32_t before = live(TWEEKER_FIRST_ID);
    const int step = before < 10 ? 1 : -1;
    wheel_on(*main(), knob->object_rect(), step);
    ASSERT_EQ(live(TWEEKER_FIRST_ID), before + step);
    EXPECT_EQ(state_after_checks(), DISPLAY_ERROR);
    EXPECT_EQ(shown(), name);
}
