// Answers out of the expected order, through the whole program: a processor that answers the version request
// behind a take while it still carries the take out, or that answers each version request twice; a login's
// report made at the login that comes after a change made off line; a verdict that comes after the link was
// made anew under an open password prompt. Driven by keys and mouse against the simulator.
#include <QLineEdit>
#include <QTest>

#include "app/control_group_input.h"
#include "app/control_group_main.h"
#include "core/base/crc32.h"
#include "core/model/globals.h"
#include "core/model/live_settings.h"
#include "skin/gui_knob.h"
#include "tests/app/panel_drive.h"
#include "tests/support/typed_keys.h"

using namespace main_window_test;

namespace {

constexpr uint16_t TWEEKER_A = 0x1200;
constexpr uint16_t INP_ANALOG_GAIN = 0x1001;
constexpr uint16_t HDPN_LEVEL = 0x2003;

// How the simulator answers a take: in order (its answer late, and everything behind it waits), or the
// version request behind it first (the take carried out late, the rest answered at once). Both hold the take
// until released.
struct tsTakeMode {
    const char* name;
    tcSimFault fault;
};
const tsTakeMode TAKE_MODES[] = {{"in order", tcSimFault::SLOW_TAKE},
                                 {"version first", tcSimFault::LATE_TAKE}};

class MainWindowAnswersTest : public MainWindowDriveTest {
  protected:
    // Presets 4 and 6 of the simulator named for the Take window, with Tweeker A at 8 and 4; the live preset
    // at 5.
    void start_with_presets(int host, bool follow_io = true) {
        start_sim(host);
        if (!follow_io) sim->set_global(GLOBAL_FOLLOW_IO, 0);
        ASSERT_TRUE(sim->rename_preset(3, "Take Eight"));
        ASSERT_TRUE(sim->rename_preset(5, "Take Four"));
        sim->with_device([](tcSimDevice& d) {
            d.preset_settings(3)->set_raw(TWEEKER_A, 8, NOTIFY_NONE);
            d.preset_settings(5)->set_raw(TWEEKER_A, 4, NOTIFY_NONE);
        });
        sim->set_live_raw(0, TWEEKER_A, 5);
        seed_online_device(host);
        start_program();
        ASSERT_TRUE(wait_online());
    }
    // The takes of these presets in the Take window, sent, and the version replies behind them come where
    // the processor answers them first.
    void take(std::initializer_list<const char*> names) {
        int takes = received(PSET_TAKE_MSG);
        for (const char* name : names) {
            ASSERT_NO_FATAL_FAILURE(take_in_window(QString::fromLatin1(name)));
            ASSERT_TRUE(pump_until([&] { return received(PSET_TAKE_MSG) == takes + 1; }));
            ++takes;
        }
        ASSERT_TRUE(pump_until([&] { return received(VERSION_REQ_MSG) >= takes; }));
        settle(300);
    }
    // Presets > Save... under that name, typed, and Return; true when the dialog opened.
    bool save_as(const char* name) {
        bool opened = false;
        dialogs.steps.push_back([&opened, name](QDialog* d) {
            opened = true;
            EXPECT_TRUE(show_active(*d));
            type_over(*d, "lineEdit", QString::fromLatin1(name));
            press_return();
            return d->result();
        });
        actions().save->trigger();
        dialogs.steps.clear();
        return opened;
    }
    // Tweeker A of the simulator's preset saved under that name, or -1 when none is.
    int saved_tweeker(const char* name) {
        for (int slot = 0; slot < 80; ++slot) {
            if (std::string(sim->preset_record(slot).name) != name) continue;
            int value = -1;
            sim->with_device(
                [&](tcSimDevice& d) { value = int(d.preset_settings(slot)->get_raw(TWEEKER_A)); });
            return value;
        }
        return -1;
    }
};

// Presets > Save... while a take is answered is refused, however the processor orders its answers; once the
// take's own answer came, the save pushes the taken preset's values, never those the take replaced. Of two
// takes, the first one's answer is no answer to the second.
TEST_F(MainWindowAnswersTest, ASaveWaitsForTheTakesOwnAnswer) {
    int host = 1500;
    for (const tsTakeMode& mode : TAKE_MODES) {
        for (const int takes : {1, 2}) {
            SCOPED_TRACE(std::string(mode.name) + (takes == 2 ? ", two takes" : ", one take"));
            ASSERT_NO_FATAL_FAILURE(start_with_presets(host++));
            sim->set_fault(mode.fault, true, 0);
            if (takes == 1) {
                ASSERT_NO_FATAL_FAILURE(take({"Take Eight"}));
            } else {
                ASSERT_NO_FATAL_FAILURE(take({"Take Eight", "Take Four"}));
                sim->release_first_withheld();
                ASSERT_TRUE(pump_until([&] { return live_raw(TWEEKER_A) == 8; }))
                    << "the first take's answer";
                settle(300);
            }
            const size_t told = boxes.boxes.size();
            EXPECT_FALSE(save_as("Saved Take")) << "the save dialog opened while a take was answered";
            EXPECT_EQ(boxes.boxes.size(), told + 1) << "the refusal";
            settle(200);
            EXPECT_EQ(received(PSET_MSG), 0);

            sim->set_fault(mode.fault, false);
            sim->release_withheld();
            ASSERT_TRUE(wait_online());
            const int taken = takes == 2 ? 4 : 8;
            EXPECT_EQ(live_raw(TWEEKER_A), uint32_t(taken));
            EXPECT_TRUE(save_as("Saved Take"));
            ASSERT_TRUE(pump_until([&] { return saved_tweeker("Saved Take") >= 0; }));
            EXPECT_EQ(saved_tweeker("Saved Take"), taken);
            EXPECT_EQ(boxes.boxes.size(), told + 1) << "a box after the save";
            program.reset();
            sim->stop();
            boxes.boxes.clear();
        }
    }
}

// The analog gain (a Follow I/O value, kept by a take with Follow I/O off) turned three notches while the
// second of two takes is answered: the knob takes no input until that take's own answer came, whether the
// processor answers in order, answers the version first, sends each version reply twice, or reports a
// change on its front panel just before each take; after it, a notch steps from the value the processor has.
TEST_F(MainWindowAnswersTest, TheKnobWaitsForTheLastTakesOwnAnswer) {
    const struct {
        const char* name;
        tcSimFault take;
        bool panel;
        bool twice;
    } cases[] = {
        {"in order", tcSimFault::SLOW_TAKE, false, false},
        {"in order, a front-panel change first", tcSimFault::SLOW_TAKE, true, false},
        {"version first", tcSimFault::LATE_TAKE, false, false},
        {"version first, a front-panel change first", tcSimFault::LATE_TAKE, true, false},
        {"in order, each version reply twice", tcSimFault::SLOW_TAKE, false, true},
    };
    int host = 1510;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(start_with_presets(host++, false));
        sim->set_fault(c.take, true, 0);
        sim->set_fault(tcSimFault::PANEL_BEFORE_TAKE, c.panel);
        sim->set_fault(tcSimFault::DOUBLE_VERSION, c.twice);
        ASSERT_NO_FATAL_FAILURE(take({"Take Eight", "Take Four"}));
        sim->release_first_withheld();
        ASSERT_TRUE(pump_until([&] { return live_raw(TWEEKER_A) == 8; })) << "the first take's answer";
        settle(300);

        bench()->show_group(0);
        for (int i = 0; i < 3; ++i) notch(PAGE_INPUT, INPUT_KEY_ANA_GAIN_KNOB, GUI_KIND_KNOB);
        settle(300);
        EXPECT_EQ(received(SETTINGS_MSG), 0) << "a notch went while the second take was answered";

        sim->set_fault(c.take, false);
        sim->release_withheld();
        ASSERT_TRUE(wait_online());
        settle();
        EXPECT_EQ(live_raw(TWEEKER_A), 4u);
        const uint32_t gain = sim->live_raw(0, INP_ANALOG_GAIN);
        EXPECT_EQ(live_raw(INP_ANALOG_GAIN), gain);
        notch(PAGE_INPUT, INPUT_KEY_ANA_GAIN_KNOB, GUI_KIND_KNOB);
        EXPECT_TRUE(pump_until([&] { return sim->live_raw(0, INP_ANALOG_GAIN) == gain + 1; }))
            << sim->live_raw(0, INP_ANALOG_GAIN) << " after " << gain;
        EXPECT_EQ(live_raw(INP_ANALOG_GAIN), gain + 1);
        program.reset();
        sim->stop();
        boxes.boxes.clear();
    }
}

// A change made off line (the headphone level, a device-wide setting; the analog gain, a live value) waits
// for the next login; the processor's report after it, made at the login, tells the settings late (after
// the preset list, or all of it late). The change goes once the report told its item, so the report does
// not set the screen back: the processor and the screen agree, and the next notch steps from there.
TEST_F(MainWindowAnswersTest, AChangeMadeOffLineGoesOnceTheLoginsReportToldIt) {
    const struct {
        const char* name;
        int page;
        int key;
        bool global;
    } controls[] = {
        {"headphones", PAGE_MAIN, MAIN_KEY_HDPN_KNOB, true},
        {"analog gain", PAGE_INPUT, INPUT_KEY_ANA_GAIN_KNOB, false},
    };
    const struct {
        const char* name;
        tcSimFault fault;
    } reports[] = {{"paused report", tcSimFault::PAUSED_LOGIN_REPORT},
                   {"late report", tcSimFault::SLOW_LOGIN_REPORT}};
    int host = 1520;
    for (const auto& control : controls) {
        for (const auto& report : reports) {
            SCOPED_TRACE(std::string(control.name) + ", " + report.name);
            const auto program_value = [&] {
                return control.global ? main()->objects().globals->get_raw(HDPN_LEVEL)
                                      : live_raw(INP_ANALOG_GAIN);
            };
            const auto processor_value = [&] {
                return control.global ? sim->global_raw(HDPN_LEVEL) : sim->live_raw(0, INP_ANALOG_GAIN);
            };
            start_sim(host);
            seed_online_device(host++);
            start_program();
            ASSERT_TRUE(wait_online());
            bench()->show_group(0);
            const uint32_t before = processor_value();

            actions().online->trigger();
            ASSERT_TRUE(pump_until([&] { return main()->link_state() == LINK_OFFLINE; }));
            notch(control.page, control.key, GUI_KIND_KNOB);
            ASSERT_TRUE(pump_until([&] { return program_value() != before; }));
            const uint32_t changed = program_value();
            sim->set_fault(report.fault, true, 1500);
            actions().online->trigger();
            ASSERT_TRUE(wait_online());
            settle(500);
            EXPECT_EQ(processor_value(), changed);
            EXPECT_EQ(program_value(), changed) << "set back to " << before << " by the login's report";

            notch(control.page, control.key, GUI_KIND_KNOB);
            EXPECT_TRUE(pump_until([&] { return processor_value() != changed; }));
            settle(200);
            EXPECT_EQ(program_value(), processor_value());
            program.reset();
            sim->stop();
        }
    }
}

// The first login is refused and the password prompt opens; while it is open the link is lost and made
// anew, and its login with the remembered password goes out; the right password typed and Return before
// that login is answered. No second login goes beside it: the refusal that comes answers the remembered
// password, and the typed one goes on the next login, which the processor accepts. No second prompt opens.
TEST_F(MainWindowAnswersTest, APasswordTypedWhileALoginIsUnansweredGoesOnTheNextLogin) {
    const uint32_t secret = crc32_buffer("secret", 6);
    start_sim(1530, [&](tsSimConfig& c) {
        c.require_password = true;
        c.login_checksum = secret;
    });
    sim->set_fault(tcSimFault::SLOW_LOGIN, true, 600);
    seed_online_device(1530);
    int logins_when_typed = -1;
    dialogs.steps.push_back([&](QDialog* d) {
        EXPECT_TRUE(show_active(*d));
        const int logins = received(CONNECT_MSG);
        sim->drop_link();
        EXPECT_TRUE(pump_until([&] { return received(CONNECT_MSG) == logins + 1; }));
        logins_when_typed = received(CONNECT_MSG);
        type_over(*d, "edit_pswd", QStringLiteral("secret"));
        press_return();
        return d->result();
    });
    start_program();
    ASSERT_TRUE(pump_until([&] { return main()->is_online(); }, 10000));
    settle(1500);
    EXPECT_EQ(dialogs.shown.size(), 1u) << "a second prompt";
    EXPECT_TRUE(main()->online_mode());
    EXPECT_EQ(main()->connection_text(), QStringLiteral("Online"));
    EXPECT_EQ(sim->stats().logins_rejected, 2) << "the first login, then the remembered password anew";
    EXPECT_EQ(sim->stats().logins_accepted, 1);
    EXPECT_EQ(received(CONNECT_MSG), logins_when_typed + 1);
}

}  // namespace
