// What the link display says while the processor's state is being read, through the whole program: on line,
// "Reading.." as long as anything the surface shows is not read (without a touch), "Online" once it is;
// "Pending" while the login is unanswered, whatever is touched; the Sound page's tweak knobs refused as
// every other control is, with no box per notch; and every action's refusal while the login is unanswered,
// also from a dialog opened on line whose OK comes after the link was made anew with its login unanswered.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <map>

#include "app/control_group_main.h"
#include "app/control_group_presets.h"
#include "app/control_group_system.h"
#include "app/control_group_tweek.h"
#include "app/event_scheduler.h"
#include "core/base/crc32.h"
#include "core/model/settings.h"
#include "presets/pdlg_arc_box.h"
#include "presets/pdlg_fav_files_box.h"
#include "presets/pdlg_fav_folders_box.h"
#include "presets/preset_take_dlg.h"
#include "presets/presets_dlg.h"
#include "presets/qsave_ab.h"
#include "presets/simple_preset_widget.h"
#include "sim/sim_device.h"
#include "skin/gui_display.h"
#include "skin/gui_knob.h"
#include "tests/app/panel_drive.h"
#include "tests/support/typed_keys.h"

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
    // Every frame the processor received but the link's own pings and logins.
    std::map<uint16_t, int> requests() {
        std::map<uint16_t, int> counts = sim->stats().received_by_id;
        counts.erase(PING_MSG);
        counts.erase(CONNECT_MSG);
        return counts;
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
// The login is never answered: the display keeps saying "Pending" whatever is touched, and a notch of a knob
// sends nothing.
TEST_F(MainWindowReadingTest, AnUnansweredLoginStaysPendingWhateverIsTouched) {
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
    EXPECT_TRUE(boxes.boxes.empty());
}

// ---------------------------------------------------------------------------------------------------------
// Every road that refuses for want of the processor, driven through its own control or menu entry while the
// processor leaves the login unanswered: one box, titled with the action, says that the login is unanswered,
// and nothing reaches the processor. Off line (through the menu) the same road says that the program is off
// line. What the processor told on line before does not count while the login of a new connection is
// unanswered, even before the window has heard that the old one went.

const QString LOGIN_UNANSWERED = QStringLiteral(
    "The KR770HD has not answered the login yet, so the link is not on line.\nTry again once it has "
    "answered.");
const QString OFF_LINE = QStringLiteral("You must be online to perform this action.");

enum teRefusedRoad {
    ROAD_SAVE,                // Presets > Save...
    ROAD_QSAVE_A,             // the Presets page's A, with B current
    ROAD_QSAVE_B,             // the Presets page's B, with A current
    ROAD_QSAVE_AB,            // the Presets page's "B = A"
    ROAD_FILE_TAKE_WINDOW,    // a favourite preset file double-clicked in the Take window
    ROAD_FILE_PAGE_TREE,      // a favourite preset file double-clicked in the Presets page's tree
    ROAD_DEVICE_TAKE_WINDOW,  // a processor preset double-clicked in the Take window
    ROAD_SCHEDULER,           // Hardware > Event Scheduler...
    ROAD_PASSWORD,            // the System page's password button
    ROAD_VERSION,             // Hardware > Version...
    ROAD_SET_TIME,            // the System page's "Time set..."
    ROAD_UPDATE,              // Hardware > Update...
    ROAD_LIBRARY_DIFF,        // the library's favourite file compared with the live preset
    ROAD_LIBRARY_SAVE,        // the library's Save into a favourites folder
};

enum teLoginWait {
    IGNORED_FROM_START,  // every login of the program is left unanswered
    IGNORED_ON_RELINK,   // on line first; then the link is made anew and its login left unanswered
    RELINK_UNHEARD,      // as IGNORED_ON_RELINK, acted on before the window has heard of the new link
};

struct tsRefusalCase {
    const char* name;
    int host;
    teRefusedRoad road;
    teLoginWait wait;
    const char* title;
    int page_kind;  // the page shown ([OPTIONS] CONTROL)
    bool off_line_too;
};

void PrintTo(const tsRefusalCase& c, std::ostream* os) { *os << c.name; }

constexpr int PRESETS_PAGE_KIND = 3;
constexpr int SYSTEM_PAGE_KIND = PAGE_KIND_SYSTEM;

class RefusalWithoutLoginTest : public MainWindowReadingTest,
                                public ::testing::WithParamInterface<tsRefusalCase> {
  protected:
    void click_page_button(int page, int key) {
        tcGuiObject* button = panel_object(page, key, GUI_KIND_BUTTON);
        ASSERT_NE(button, nullptr) << key;
        click_on(*main(), button->object_rect());
    }
    // Double-clicks the item of that text in the Presets page's tree.
    void take_in_page_tree(const QString& text) {
        auto* page = static_cast<tcControlGroupPresets*>(bench()->page(PAGE_PRESETS));
        ASSERT_NE(page->preset_tree(), nullptr);
        QTreeWidget* tree = page->preset_tree()->findChild<QTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        QTreeWidgetItem* item = find_text(*tree, text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Runs act inside the preset library, then closes it.
    void in_library(const std::function<void(CPresetsDlg&)>& act) {
        dialogs.steps.push_back([act](QDialog* d) {
            act(*static_cast<CPresetsDlg*>(d));
            d->reject();
            return d->result();
        });
        actions().library->trigger();
    }
    static void choose_folder(CPresetsDlg& d, const char* name) {
        const QList<QTreeWidgetItem*> found =
            d.folders_pane()->findItems(QString::fromLatin1(name), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << name;
        d.folders_pane()->setCurrentItem(found.front());
    }

    void act(teRefusedRoad road) {
        switch (road) {
            case ROAD_SAVE:
                actions().save->trigger();
                break;
            case ROAD_QSAVE_A:
                click_page_button(PAGE_PRESETS, PRESETS_KEY_QSAVE_A);
                break;
            case ROAD_QSAVE_B:
                click_page_button(PAGE_PRESETS, PRESETS_KEY_QSAVE_B);
                break;
            case ROAD_QSAVE_AB:
                click_page_button(PAGE_PRESETS, PRESETS_KEY_QSAVE_AB);
                break;
            case ROAD_FILE_TAKE_WINDOW:
                take_in_window(QStringLiteral("Drive File"));
                break;
            case ROAD_FILE_PAGE_TREE:
                take_in_page_tree(QStringLiteral("Drive File"));
                break;
            case ROAD_DEVICE_TAKE_WINDOW:
                take_in_window(QStringLiteral("Offered Before"));
                break;
            case ROAD_SCHEDULER:
                actions().event_scheduler->trigger();
                break;
            case ROAD_PASSWORD:
                click_page_button(PAGE_SYSTEM, SYSTEM_KEY_PASSWORDS);
                break;
            case ROAD_VERSION:
                actions().version->trigger();
                break;
            case ROAD_SET_TIME:
                click_page_button(PAGE_SYSTEM, SYSTEM_KEY_TIME_SET);
                break;
            case ROAD_UPDATE:
                actions().update->trigger();
                break;
            case ROAD_LIBRARY_DIFF:
                in_library([](CPresetsDlg& d) {
                    // The files pane shows the favourites root to begin with.
                    tcPDlgFavFilesBox* files = d.files_pane();
                    ASSERT_TRUE(pump_until([&] { return find_text(*files, QStringLiteral("Drive File")); }));
                    QTreeWidgetItem* item = find_text(*files, QStringLiteral("Drive File"));
                    QTest::mouseClick(files->viewport(), Qt::LeftButton, Qt::NoModifier,
                                      files->visualItemRect(item).center());
                    files->actions().diff->trigger();
                });
                break;
            case ROAD_LIBRARY_SAVE:
                in_library([](CPresetsDlg& d) {
                    ASSERT_NO_FATAL_FAILURE(choose_folder(d, "Kept"));
                    d.folders_pane()->save_action()->trigger();
                });
                break;
        }
    }
    // What made ready on line, before the login is left unanswered: B made current, or the Take window
    // opened on the processor's presets.
    void prepare(teRefusedRoad road) {
        if (road == ROAD_QSAVE_A) {
            click_page_button(PAGE_PRESETS, PRESETS_KEY_QSAVE_B);
            ASSERT_EQ(main()->objects().qsave_ab->current(), 1);
        } else if (road == ROAD_DEVICE_TAKE_WINDOW) {
            actions().take->trigger();
            auto* take = main()->findChild<tcPresetTakeDlg*>();
            ASSERT_NE(take, nullptr);
            ASSERT_TRUE(
                pump_until([&] { return find_text(*take->tree(), QStringLiteral("Offered Before")); }));
        }
    }
    // Waits without serving the window's events until the link thread has a new connection up whose login is
    // unanswered: the window still shows what the earlier link told.
    bool wait_relinked_unheard() {
        QElapsedTimer clock;
        clock.start();
        while (!main()->login_unanswered()) {
            if (clock.elapsed() > 10000) return false;
            QThread::msleep(2);
        }
        return true;
    }
    // Acts on the road and expects one box of the title saying text, no dialog but the library and nothing
    // sent.
    void expect_refused(const tsRefusalCase& c, const QString& text) {
        const size_t boxes_before = boxes.boxes.size();
        const size_t dialogs_before = dialogs.shown.size();
        const std::map<uint16_t, int> sent_before = requests();
        ASSERT_NO_FATAL_FAILURE(act(c.road));
        // The page buttons reach the main window through queued signals.
        pump_until([&] { return boxes.boxes.size() > boxes_before; }, 2000);
        settle();
        ASSERT_EQ(boxes.boxes.size(), boxes_before + 1);
        EXPECT_EQ(boxes.boxes.back().icon, QMessageBox::Information);
        EXPECT_EQ(boxes.boxes.back().title.toStdString(), c.title);
        EXPECT_EQ(boxes.boxes.back().text.toStdString(), text.toStdString());
        const bool library = c.road == ROAD_LIBRARY_DIFF || c.road == ROAD_LIBRARY_SAVE;
        EXPECT_EQ(dialogs.shown.size(), dialogs_before + (library ? 1u : 0u));
        EXPECT_EQ(requests(), sent_before);
    }
};

TEST_P(RefusalWithoutLoginTest, SaysTheLoginIsUnansweredAndSendsNothing) {
    const tsRefusalCase& c = GetParam();
    start_sim(c.host);
    ASSERT_TRUE(sim->rename_preset(5, "Offered Before"));
    seed_online_device(c.host);
    seed_main_ini([&](tcIniFile& ini) { ini.write_int("OPTIONS", "CONTROL", c.page_kind); });
    ASSERT_NO_FATAL_FAILURE(write_favorite_preset("Kept"));
    adjust_context = [](tsProgramContext& p) { p.timings.login_timeout_ms = HELD_MS; };
    if (c.wait == IGNORED_FROM_START) sim->set_fault(tcSimFault::IGNORE_LOGIN, true);
    start_program();
    if (c.wait != IGNORED_FROM_START) {
        ASSERT_TRUE(wait_online());
        ASSERT_NO_FATAL_FAILURE(prepare(c.road));
        sim->set_fault(tcSimFault::IGNORE_LOGIN, true);
        sim->drop_link();
    }
    if (c.wait == RELINK_UNHEARD) {
        ASSERT_TRUE(wait_relinked_unheard());
        EXPECT_EQ(main()->link_state(), int(LINK_ONLINE)) << "the window heard of the new link";
        ASSERT_NO_FATAL_FAILURE(expect_refused(c, LOGIN_UNANSWERED));
    }
    ASSERT_TRUE(pump_until([&] { return main()->connection_text() == QStringLiteral("Pending"); }));
    ASSERT_TRUE(main()->login_unanswered());
    if (c.wait != RELINK_UNHEARD) {
        ASSERT_NO_FATAL_FAILURE(expect_refused(c, LOGIN_UNANSWERED));
    }
    EXPECT_EQ(main()->connection_text(), QStringLiteral("Pending"));
    if (c.road == ROAD_QSAVE_A || c.road == ROAD_QSAVE_B) {
        EXPECT_EQ(main()->objects().qsave_ab->current(), c.road == ROAD_QSAVE_A ? 1 : 0);
    }

    if (!c.off_line_too) return;
    actions().online->trigger();
    ASSERT_FALSE(main()->online_mode());
    ASSERT_TRUE(pump_until([&] { return main()->iface() == nullptr; }));
    ASSERT_NO_FATAL_FAILURE(expect_refused(c, OFF_LINE));
}

INSTANTIATE_TEST_SUITE_P(
    Roads, RefusalWithoutLoginTest,
    ::testing::Values(
        tsRefusalCase{"Save", 740, ROAD_SAVE, IGNORED_FROM_START, "Preset Save", 0, true},
        tsRefusalCase{"QuickSaveA", 741, ROAD_QSAVE_A, IGNORED_ON_RELINK, "Quick Save", PRESETS_PAGE_KIND,
                      true},
        tsRefusalCase{"QuickSaveB", 742, ROAD_QSAVE_B, IGNORED_FROM_START, "Quick Save", PRESETS_PAGE_KIND,
                      true},
        tsRefusalCase{"BIsA", 743, ROAD_QSAVE_AB, IGNORED_FROM_START, "Quick Save", PRESETS_PAGE_KIND, true},
        tsRefusalCase{"FileFromTakeWindow", 744, ROAD_FILE_TAKE_WINDOW, IGNORED_FROM_START, "Preset Take", 0,
                      true},
        tsRefusalCase{"FileFromPageTree", 745, ROAD_FILE_PAGE_TREE, IGNORED_FROM_START, "Preset Take",
                      PRESETS_PAGE_KIND, true},
        tsRefusalCase{"EventScheduler", 746, ROAD_SCHEDULER, IGNORED_FROM_START, "Event Scheduler", 0, true},
        tsRefusalCase{"LoginPassword", 747, ROAD_PASSWORD, IGNORED_FROM_START, "Password Update",
                      SYSTEM_PAGE_KIND, true},
        tsRefusalCase{"Version", 748, ROAD_VERSION, IGNORED_FROM_START, "KR770HD Version", 0, true},
        tsRefusalCase{"SetTime", 749, ROAD_SET_TIME, IGNORED_FROM_START, "Set Time", SYSTEM_PAGE_KIND, true},
        tsRefusalCase{"Update", 754, ROAD_UPDATE, IGNORED_FROM_START, "Update", 0, true},
        tsRefusalCase{"LibraryDifference", 750, ROAD_LIBRARY_DIFF, IGNORED_FROM_START, "Preset Difference", 0,
                      true},
        tsRefusalCase{"LibrarySave", 751, ROAD_LIBRARY_SAVE, IGNORED_FROM_START, "Save Preset", 0, true},
        // The processor's presets are offered only on line: the Take window still shows them while the
        // window has not heard that the link was made anew.
        tsRefusalCase{"ProcessorPresetFromTakeWindow", 752, ROAD_DEVICE_TAKE_WINDOW, RELINK_UNHEARD,
                      "Preset Take", 0, false},
        // What the earlier link told is still marked read then: it is not this link's.
        tsRefusalCase{"FileFromTakeWindowUnheard", 753, ROAD_FILE_TAKE_WINDOW, RELINK_UNHEARD, "Preset Take",
                      0, true}),
    [](const ::testing::TestParamInfo<tsRefusalCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------
// A dialog opened on line, answered by keys after the processor dropped the link and left the login of the
// next one unanswered: the link is up and the on-line mode on, so OK says that the login is unanswered, not
// that the program is off line, and nothing reaches the processor or the device file.

enum teDialogOpenOnRelink {
    DIALOG_PASSWORD,   // Login Password...: the current password and a new one typed, "Remember" ticked
    DIALOG_RENAME,     // the library's Rename... on a row chosen by keys, a new name typed
    DIALOG_SCHEDULER,  // Event Scheduler...: an event added through its dialog, then Okay
};

struct tsDialogOpenCase {
    const char* name;
    int host;
    teDialogOpenOnRelink dialog;
    const char* title;
};

void PrintTo(const tsDialogOpenCase& c, std::ostream* os) { *os << c.name; }

constexpr uint16_t LOGIN_CHECKSUM = 0x2008;
constexpr int RENAMED_SLOT = 6;

class DialogOpenWhileTheLoginGoesUnansweredTest : public MainWindowReadingTest,
                                                  public ::testing::WithParamInterface<tsDialogOpenCase> {
  protected:
    // The processor drops the link and leaves the next login unanswered; true once the window logs in on
    // the new link ("Pending") and its login is unanswered. What the processor received by then is noted.
    bool relink_unanswered() {
        sim->set_fault(tcSimFault::IGNORE_LOGIN, true);
        sim->drop_link();
        const bool pending = pump_until([&] {
            return main()->link_state() == int(LINK_LOGGING_IN) && main()->login_unanswered() &&
                   main()->connection_text() == QStringLiteral("Pending");
        });
        EXPECT_TRUE(pending);
        sent_before_ok = requests();
        boxes_before_ok = boxes.boxes.size();
        return pending;
    }
    static void type_into(QDialog* d, const char* field, const QString& text) {
        auto* edit = d->findChild<QLineEdit*>(QString::fromLatin1(field));
        ASSERT_NE(edit, nullptr) << field;
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    // Each opens its dialog as a user does, fills it in, has the link made anew with its login unanswered,
    // and presses OK.
    void password() {
        dialogs.steps.push_back([this](QDialog* d) {
            EXPECT_TRUE(show_active(*d));
            type_into(d, "edit_pswd", QStringLiteral("secret"));
            type_into(d, "edit_new", QStringLiteral("fresh"));
            type_into(d, "edit_verify", QStringLiteral("fresh"));
            QTest::keyClick(d->findChild<QCheckBox*>(QStringLiteral("check_remember")), Qt::Key_Space);
            if (!relink_unanswered()) return int(QDialog::Rejected);
            EXPECT_TRUE(show_active(*d));
            press_return();
            return d->result();
        });
        actions().login_password->trigger();
    }
    void rename() {
        dialogs.steps.push_back([this](QDialog* d) {
            EXPECT_TRUE(show_active(*d));
            tcPDlgArcBox* arc = static_cast<CPresetsDlg*>(d)->processor_pane();
            arc->setFocus();
            QTest::keyClick(arc, Qt::Key_Home);
            for (int i = 0; i < RENAMED_SLOT; ++i) QTest::keyClick(arc, Qt::Key_Down);
            const QList<QTreeWidgetItem*> chosen = arc->selectedItems();
            EXPECT_EQ(chosen.size(), 1);
            EXPECT_EQ(arc->indexOfTopLevelItem(chosen.value(0)), RENAMED_SLOT);
            dialogs.steps.push_front([this](QDialog* r) {
                EXPECT_TRUE(show_active(*r));
                type_into(r, "editName", QStringLiteral("Renamed Late"));
                if (!relink_unanswered()) return int(QDialog::Rejected);
                EXPECT_TRUE(show_active(*r));
                press_return();
                return r->result();
            });
            arc->actions().rename->trigger();
            d->reject();
            return d->result();
        });
        actions().library->trigger();
    }
    void scheduler() {
        dialogs.steps.push_back([this](QDialog* d) {
            auto* scheduler = static_cast<tcEventScheduler*>(d);
            EXPECT_TRUE(show_active(*d));
            EXPECT_TRUE(pump_until([&] { return scheduler->schedule_shown(); }));
            auto* week = d->findChild<QTreeWidget*>(QStringLiteral("treeWeek"));
            const int rows = week->topLevelItemCount();
            dialogs.steps.push_front([](QDialog* e) {
                EXPECT_TRUE(show_active(*e));
                press_return();
                return e->result();
            });
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnWeekAdd")), Qt::LeftButton);
            EXPECT_EQ(week->topLevelItemCount(), rows + 1);
            EXPECT_TRUE(scheduler->edited());
            if (relink_unanswered()) {
                QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("pushButton_5")), Qt::LeftButton);
                EXPECT_TRUE(d->isVisible()) << "closed as if the schedule had been sent";
                EXPECT_EQ(week->topLevelItemCount(), rows + 1) << "the edit is kept for another try";
            }
            d->reject();
            return d->result();
        });
        actions().event_scheduler->trigger();
    }

    std::map<uint16_t, int> sent_before_ok;
    size_t boxes_before_ok = 0;
};

TEST_P(DialogOpenWhileTheLoginGoesUnansweredTest, OkSaysTheLoginIsUnansweredAndSendsNothing) {
    const tsDialogOpenCase& c = GetParam();
    start_sim(c.host);
    sim->set_global(LOGIN_CHECKSUM, crc32_buffer("secret", 6));
    ASSERT_TRUE(sim->rename_preset(RENAMED_SLOT, "Named Before"));
    seed_online_device(c.host);
    adjust_context = [](tsProgramContext& p) { p.timings.login_timeout_ms = HELD_MS; };
    start_program();
    ASSERT_TRUE(wait_online());
    const uint32_t remembered = main()->objects().device_list->current()->rcrc();
    const std::vector<tsSimEvent> schedule = [&] {
        std::vector<tsSimEvent> events;
        sim->read_device([&](const tcSimDevice& d) { events = d.events(); });
        return events;
    }();

    switch (c.dialog) {
        case DIALOG_PASSWORD:
            password();
            break;
        case DIALOG_RENAME:
            rename();
            break;
        case DIALOG_SCHEDULER:
            scheduler();
            break;
    }
    EXPECT_TRUE(pump_until([&] { return dialogs.steps.empty(); }));
    settle(300);
    ASSERT_EQ(boxes.boxes.size(), boxes_before_ok + 1);
    EXPECT_EQ(boxes.boxes.back().icon, QMessageBox::Information);
    EXPECT_EQ(boxes.boxes.back().title.toStdString(), c.title);
    EXPECT_EQ(boxes.boxes.back().text.toStdString(), LOGIN_UNANSWERED.toStdString());
    EXPECT_EQ(requests(), sent_before_ok);
    EXPECT_TRUE(main()->login_unanswered());
    EXPECT_EQ(sim->global_raw(LOGIN_CHECKSUM), crc32_buffer("secret", 6));
    EXPECT_EQ(main()->objects().device_list->current()->rcrc(), remembered);
    EXPECT_TRUE(sim->preset_record(RENAMED_SLOT).name_text() == "Named Before");
    std::vector<tsSimEvent> after;
    sim->read_device([&](const tcSimDevice& d) { after = d.events(); });
    EXPECT_EQ(after, schedule);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogOpenWhileTheLoginGoesUnansweredTest,
    ::testing::Values(tsDialogOpenCase{"PasswordChange", 780, DIALOG_PASSWORD, "Password Update"},
                      tsDialogOpenCase{"LibraryRename", 781, DIALOG_RENAME, "Preset Rename"},
                      tsDialogOpenCase{"SchedulerOkay", 782, DIALOG_SCHEDULER, "Event Scheduler"}),
    [](const ::testing::TestParamInfo<tsDialogOpenCase>& info) { return std::string(info.param.name); });

}  // namespace
