// What the link display says while the processor's state is being read, through the whole program: on line,
// "Reading.." as long as anything the surface shows is not read (without a touch), "Online" once it is;
// "Pending" while the login is unanswered, whatever is touched; the Sound page's tweak knobs refused as
// every other control is, with no box per notch; and the actions' refusal while the login is unanswered.
#include <QTest>
#include <QTreeWidget>

#include "app/control_group_main.h"
#include "app/control_group_tweek.h"
#include "core/model/settings.h"
#include "presets/preset_take_dlg.h"
#include "skin/gui_display.h"
#include "skin/gui_knob.h"
#include "tests/app/panel_drive.h"

using namespace main_window_test;

namespace {

constexpr uint16_t HEADPHONE_LEVEL = 0x2003;

class MainWindowReadingTest : public MainWindowDriveTest {
  protected:
    // The display says text, in the colour state, now and after a while.
    void expect_display_stays(const QString& text, int state) {
        EXPECT_EQ(main()->connection_text(), text);
        EXPECT_EQ(main()->connection_state(), state);
        settle(200);
        EXPECT_EQ(main()->connection_text(), text);
        EXPECT_EQ(main()->connection_state(), state);
    }
};

// ---------------------------------------------------------------------------------------------------------
// The tweak knobs while the live preset is being read: 7 notches of knob A send nothing, move nothing and
// open no box; the link display says "Reading..". Once the processor has told the live preset, a notch
// tweaks it.

enum teTweakWait {
    WAIT_TAKE,          // a take of slot 5 whose answer is held back
    WAIT_LOGIN_REPORT,  // the report after the login held back
    WAIT_WITHHELD,      // the fault holds one kind back for good
};

struct tsTweakCase {
    const char* name;
    int host;
    teTweakWait wait;
    tcSimFault fault;
};

void PrintTo(const tsTweakCase& c, std::ostream* os) { *os << c.name; }

class TweakWhileReadingTest : public MainWindowReadingTest,
                              public ::testing::WithParamInterface<tsTweakCase> {};

TEST_P(TweakWhileReadingTest, NotchesAreToldOnceInTheLinkDisplayAndSendNothing) {
    const tsTweakCase& c = GetParam();
    start_sim(c.host);
    ASSERT_TRUE(sim->rename_preset(5, "Taken Late"));
    if (c.wait != WAIT_TAKE) sim->set_fault(c.fault, true, c.wait == WAIT_LOGIN_REPORT ? HELD_MS : 0);
    seed_online_device(c.host);
    seed_main_ini([](tcIniFile& ini) { ini.write_int("OPTIONS", "CONTROL", PAGE_KIND_SOUND); });
    start_program();
    if (c.wait == WAIT_TAKE) {
        ASSERT_TRUE(wait_online());
        sim->set_fault(c.fault, true, HELD_MS);
        ASSERT_NO_FATAL_FAILURE(take_in_window(QStringLiteral("Taken Late")));
        ASSERT_TRUE(pump_until([&] { return received(PSET_TAKE_MSG) == 1; }));
    } else if (c.wait == WAIT_LOGIN_REPORT) {
        ASSERT_TRUE(pump_until([&] { return main() && main()->is_online(); }));
    } else {
        ASSERT_TRUE(wait_logged_in());
    }
    settle();
    const tcGuiObject* knob = panel_object(PAGE_SOUND, TWEEK_KEY_KNOB_A, GUI_KIND_KNOB);
    ASSERT_NE(knob, nullptr);
    int shown_before = -1;
    ASSERT_TRUE(bench()->page(PAGE_SOUND)->knob_position(TWEEK_KEY_KNOB_A, &shown_before));
    const uint32_t tweak_before = sim->live_raw(0, TWEEKER_FIRST_ID);
    const int values_before = received(SETTINGS_MSG);

    wheel_on(*main(), knob->object_rect(), 7);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.size() << " boxes, the first: "
                                     << (boxes.boxes.empty() ? "" : boxes.boxes[0].text.toStdString());
    EXPECT_EQ(main()->connection_text(), QStringLiteral("Reading.."));
    int shown_after = -1;
    ASSERT_TRUE(bench()->page(PAGE_SOUND)->knob_position(TWEEK_KEY_KNOB_A, &shown_after));
    EXPECT_EQ(shown_after, shown_before);
    settle(300);
    EXPECT_EQ(received(SETTINGS_MSG), values_before);
    for (uint16_t id : {SGMAP_VERSION_MSG, SETTINGS_INFO_MSG}) EXPECT_EQ(received(id), 0) << std::hex << id;
    EXPECT_EQ(sim->live_raw(0, TWEEKER_FIRST_ID), tweak_before);

    sim->set_fault(c.fault, false);
    sim->release_withheld();
    ASSERT_TRUE(wait_online());
    EXPECT_TRUE(pump_until([&] { return main()->connection_text() == QStringLiteral("Online"); }));
    const uint32_t told = sim->live_raw(0, TWEEKER_FIRST_ID);
    wheel_on(*main(), knob->object_rect(), told < 10 ? 1 : -1);
    EXPECT_TRUE(pump_until([&] { return sim->live_raw(0, TWEEKER_FIRST_ID) != told; }));
    EXPECT_TRUE(boxes.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Waits, TweakWhileReadingTest,
    ::testing::Values(tsTweakCase{"TakeAnswered", 390, WAIT_TAKE, tcSimFault::SLOW_TAKE},
                      tsTweakCase{"LoginReport", 391, WAIT_LOGIN_REPORT, tcSimFault::SLOW_LOGIN_REPORT},
                      tsTweakCase{"LiveValues", 392, WAIT_WITHHELD, tcSimFault::WITHHOLD_SETTINGS},
                      tsTweakCase{"LiveRecord", 393, WAIT_WITHHELD, tcSimFault::WITHHOLD_SETTINGS_INFO}),
    [](const ::testing::TestParamInfo<tsTweakCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------
// On line with something the surface shows held back for good: the link display says "Reading.." without a
// touch, for as long as it is not read, and "Online" once the processor told it.

struct tsUnreadCase {
    const char* name;
    int host;
    tcSimFault fault;
};

void PrintTo(const tsUnreadCase& c, std::ostream* os) { *os << c.name; }

class DisplayWhileUnreadTest : public MainWindowReadingTest,
                               public ::testing::WithParamInterface<tsUnreadCase> {};

TEST_P(DisplayWhileUnreadTest, SaysReadingUntouchedUntilTheSurfaceIsRead) {
    const tsUnreadCase& c = GetParam();
    start_sim(c.host);
    sim->set_fault(c.fault, true);
    seed_online_device(c.host);
    start_program();
    ASSERT_TRUE(wait_logged_in());
    ASSERT_NO_FATAL_FAILURE(expect_display_stays(QStringLiteral("Reading.."), DISPLAY_WARNING));
    EXPECT_TRUE(boxes.boxes.empty());

    sim->set_fault(c.fault, false);
    sim->release_withheld();
    ASSERT_TRUE(wait_online());
    EXPECT_TRUE(pump_until([&] { return main()->connection_text() == QStringLiteral("Online"); }));
    EXPECT_EQ(main()->connection_state(), int(DISPLAY_NORMAL));
}

INSTANTIATE_TEST_SUITE_P(
    Withheld, DisplayWhileUnreadTest,
    ::testing::Values(tsUnreadCase{"DeviceWideSettings", 394, tcSimFault::WITHHOLD_GLOBALS},
                      tsUnreadCase{"LiveValues", 395, tcSimFault::WITHHOLD_SETTINGS},
                      tsUnreadCase{"LiveRecord", 396, tcSimFault::WITHHOLD_SETTINGS_INFO}),
    [](const ::testing::TestParamInfo<tsUnreadCase>& info) { return std::string(info.param.name); });

// A processor that reads everything at once: the display ends on "Online" after the login, with no touch.
TEST_F(MainWindowReadingTest, EndsOnOnlineOnceEverythingIsRead) {
    start_sim(397);
    seed_online_device(397);
    tcDebugRecorder debug;
    start_program();
    ASSERT_TRUE(wait_online());
    EXPECT_TRUE(pump_until([&] { return main()->connection_text() == QStringLiteral("Online"); }));
    const std::vector<QString> lines = debug.lines_starting(QStringLiteral("Connection: "));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), QStringLiteral("Online"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), QStringLiteral("Pending")), 1);
}

// ---------------------------------------------------------------------------------------------------------
// The login is never answered: the display keeps saying "Pending" whatever is touched, and the actions say
// that the login is unanswered; off line they say what they always said.
TEST_F(MainWindowReadingTest, AnUnansweredLoginStaysPendingAndTheActionsSaySo) {
    start_sim(398);
    sim->set_fault(tcSimFault::IGNORE_LOGIN, true);
    seed_online_device(398);
    adjust_context = [](tsProgramContext& c) { c.timings.login_timeout_ms = HELD_MS; };
    start_program();
    ASSERT_TRUE(pump_until([&] { return main() && main()->connection_text() == QStringLiteral("Pending"); }));
    ASSERT_TRUE(main()->online_mode());
    const uint32_t level = sim->global_raw(HEADPHONE_LEVEL);

    wheel_on(*main(), panel_object(PAGE_MAIN, MAIN_KEY_HDPN_KNOB, GUI_KIND_KNOB)->object_rect(), 3);
    ASSERT_NO_FATAL_FAILURE(expect_display_stays(QStringLiteral("Pending"), DISPLAY_NORMAL));
    EXPECT_EQ(sim->global_raw(HEADPHONE_LEVEL), level);

    const QString unanswered = QStringLiteral(
        "The KR770HD has not answered the login yet, so the link is not on line.\nTry again once it has "
        "answered.");
    const struct {
        const char* title;
        QAction* action;
    } rows[] = {{"Preset Save", actions().save},
                {"KR770HD Version", actions().version},
                {"Password Update", actions().login_password},
                {"Event Scheduler", actions().event_scheduler}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        const size_t before = boxes.boxes.size();
        row.action->trigger();
        ASSERT_EQ(boxes.boxes.size(), before + 1);
        EXPECT_EQ(boxes.boxes.back().title, QString::fromLatin1(row.title));
        EXPECT_EQ(boxes.boxes.back().text, unanswered);
    }
    EXPECT_TRUE(dialogs.shown.empty());

    // Off line through the menu: the truly off-line refusal.
    actions().online->trigger();
    ASSERT_FALSE(main()->online_mode());
    ASSERT_TRUE(pump_until([&] { return main()->iface() == nullptr; }));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        row.action->trigger();
        EXPECT_EQ(boxes.boxes.back().title, QString::fromLatin1(row.title));
        EXPECT_EQ(boxes.boxes.back().text, QStringLiteral("You must be online to perform this action."));
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
