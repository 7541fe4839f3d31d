// The program's link to the processor end to end: from start-up to on line, the login with its password
// dialog (wrong, right and remembered, cancelled), a processor that drops the link, going off and on line
// quickly, a login left unanswered, a processor slow to answer the login, and the Presets page's tree across
// the reconnects.
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <set>

#include "app/control_group_main.h"
#include "app/control_group_presets.h"
#include "app/control_group_system.h"
#include "app/control_group_tweek.h"
#include "core/files/preset_file.h"
#include "core/link/wire_codec.h"
#include "core/model/live_settings.h"
#include "core/model/settings.h"
#include "presets/pset_sum_table.h"
#include "presets/simple_preset_widget.h"
#include "skin/gui_button.h"
#include "skin/gui_display.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/panel_input.h"
#include "tests/support/qt_printers.h"

using namespace main_window_test;

namespace {

// CRC-32 of "secret", computed apart from the program (zlib).
constexpr uint32_t CRC_SECRET = 0x5CA2E8E5u;

// A step of the dialog runner that types a password into the login dialog and accepts it.
tcScriptedDialogs::tsStep type_password(const char* text, bool remember) {
    return [text, remember](QDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("edit_pswd"))->setText(QString::fromLatin1(text));
        dialog->findChild<QCheckBox*>(QStringLiteral("check_remember"))->setChecked(remember);
        dialog->accept();
        return dialog->result();
    };
}

// What the link display said, in order, less "Reading..": whether the processor's report was read whole
// before the login's acceptance reached the window depends on which of their queued calls came first.
std::vector<QString> connection_lines(tcDebugRecorder& debug) {
    std::vector<QString> lines = debug.lines_starting(QStringLiteral("Connection: "));
    lines.erase(std::remove(lines.begin(), lines.end(), QStringLiteral("Reading..")), lines.end());
    return lines;
}

// The logins the program gave up for want of a verdict, as the skin log tells them: "waited>next wait" in
// seconds, in order.
std::vector<QString> logins_given_up(const QString& skin_log) {
    static const QRegularExpression line(
        QStringLiteral("The processor is slow to answer the login: given up after (\\S+) s, the next login "
                       "waits up to (\\S+) s"));
    std::vector<QString> out;
    QRegularExpressionMatchIterator it = line.globalMatch(QString::fromLatin1(file_bytes(skin_log)));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out.push_back(m.captured(1) + QLatin1Char('>') + m.captured(2));
    }
    return out;
}

QTreeWidgetItem* tree_item(const QTreeWidget& tree, const char* text) {
    const QList<QTreeWidgetItem*> found =
        tree.findItems(QString::fromLatin1(text), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

bool table_empty(const PSET_SUM_TABLE& table) {
    for (int s = 0; s < PSET_TABLE_SIZE; ++s)
        if (table.occupied(static_cast<uint16_t>(s)) || table.record(static_cast<uint16_t>(s)).name[0])
            return false;
    return true;
}

}  // namespace

TEST_F(MainWindowTest, StartsAndGoesOnLineWithOneLoginAndAMeterRequest) {
    start_sim(200);
    seed_online_device(200);
    tcDebugRecorder debug;
    start_program();
    ASSERT_NE(main(), nullptr);
    EXPECT_EQ(main()->connection_text(), QStringLiteral("OffLine "));
    EXPECT_EQ(main()->link_state(), LINK_NEVER);
    EXPECT_EQ(main()->device_text(), QStringLiteral("Simulator"));
    QSignalSpy clock(main(), &tcApWidget::sig_ap_clock);

    ASSERT_TRUE(wait_online());
    ASSERT_TRUE(pump_until([&] { return clock.count() > 0; }));
    settle();
    EXPECT_EQ(connection_lines(debug),
              (std::vector<QString>{QStringLiteral("Trying.."), QStringLiteral("Pending"),
                                    QStringLiteral("Online")}));
    EXPECT_EQ(main()->connection_state(), DISPLAY_NORMAL);
    const tsSimStats stats = sim->stats();
    EXPECT_EQ(stats.logins_accepted, 1);
    EXPECT_EQ(stats.logins_rejected, 0);
    EXPECT_EQ(received(CONNECT_MSG), 1);
    EXPECT_EQ(received(METERS_UDP_REQ_MSG), 1) << "one meter request for one login";
    EXPECT_EQ(received(METERS_TCP_REQ_MSG), 0);
    EXPECT_GT(stats.meters_udp_sent, 0);

    // The processor is mirrored: its presets, its live values on the Sound page, its records.
    EXPECT_TRUE(main()->objects().pset_sum_table->occupied(0));
    auto* sound = bench()->page(PAGE_SOUND);
    ASSERT_NE(sound, nullptr);
    int position = -1;
    ASSERT_TRUE(sound->knob_position(TWEEK_KEY_KNOB_A, &position));
    EXPECT_EQ(uint32_t(position), sim->live_raw(0, TWEEKER_FIRST_ID));
    EXPECT_NE(main()->records().device_clock().month, 0);

    // The meter records reach the pages: the System page's temperature lamp leaves its unknown state.
    const auto* temperature = static_cast<const tcGuiLamp*>(
        bench()->page(PAGE_SYSTEM)->object(SYSTEM_KEY_STATUS_TEMP, GUI_KIND_LAMP));
    ASSERT_NE(temperature, nullptr);
    EXPECT_TRUE(pump_until([&] { return temperature->state() != 2; })) << temperature->text().text();
    EXPECT_FALSE(QString::fromLatin1(temperature->text().text()).contains(QStringLiteral("????")));

    // The Presets page's tree lists the processor's presets and takes the quick-save pair's marks.
    auto* presets = static_cast<tcControlGroupPresets*>(bench()->page(PAGE_PRESETS));
    ASSERT_NE(presets, nullptr);
    ASSERT_NE(presets->preset_tree(), nullptr) << "the Presets page has no preset tree";
    const QTreeWidget* tree = presets->preset_tree()->tree();
    EXPECT_TRUE(pump_until([&] {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->childCount() > 0) return true;
        return false;
    })) << "no processor presets in the Presets page's tree";
}

TEST_F(MainWindowTest, ARejectedLoginAsksForThePasswordUntilItIsRightAndRemembersIt) {
    start_sim(201, [](tsSimConfig& c) {
        c.require_password = true;
        c.login_checksum = CRC_SECRET;
    });
    seed_online_device(201);
    dialogs.steps.push_back(type_password("wrong", false));
    dialogs.steps.push_back(type_password("secret", true));
    start_program();
    ASSERT_TRUE(wait_online());
    settle();

    EXPECT_EQ(dialogs.shown.size(), 2u) << "one dialog for each rejection";
    EXPECT_EQ(sim->stats().logins_rejected, 2) << "the stored checksum, then the wrong password";
    EXPECT_EQ(sim->stats().logins_accepted, 1);
    EXPECT_EQ(main()->connection_text(), QStringLiteral("Online"));

    // The device file remembers the checksum, readable by its owner only; the skin log never holds it.
    const QString device_file = data_path("maps/Simulator.cfg");
    EXPECT_EQ(uint32_t(tcIniFile(device_file, tcIniFile::KIND_XML).read_int("Access", "rcrc", 0)),
              CRC_SECRET);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(device_file).permissions() & others, QFileDevice::Permissions());
    const QByteArray log = file_bytes(working_path("skin.log"));
    EXPECT_FALSE(log.isEmpty()) << "the protocol's traces reach the skin log";
    for (const QByteArray& form :
         {QByteArray::number(CRC_SECRET, 16), QByteArray::number(CRC_SECRET, 16).toUpper(),
          QByteArray::number(CRC_SECRET), QByteArray::number(int32_t(CRC_SECRET))})
        EXPECT_FALSE(log.contains(form)) << form.constData();

    // The next connection logs in with the remembered checksum, without a dialog.
    sim->drop_link();
    ASSERT_TRUE(pump_until([&] { return sim->stats().logins_accepted == 2; }));
    ASSERT_TRUE(wait_online());
    EXPECT_EQ(dialogs.shown.size(), 2u);
}

TEST_F(MainWindowTest, ACancelledLoginGoesOffLineAndSavesTheMode) {
    start_sim(202, [](tsSimConfig& c) {
        c.require_password = true;
        c.login_checksum = CRC_SECRET;
    });
    seed_online_device(202);
    start_program();  // the dialog runner has no step: the dialog is cancelled
    ASSERT_TRUE(pump_until([&] { return !dialogs.shown.empty() && !main()->online_mode(); }));
    settle();
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(main()->iface(), nullptr);
    EXPECT_EQ(main()->link_state(), LINK_OFFLINE);
    EXPECT_EQ(main()->connection_text(), QStringLiteral("Rejected"));
    EXPECT_EQ(main()->connection_state(), DISPLAY_ERROR);
    EXPECT_EQ(tcIniFile(data_path("kr770xmavo.ini"), tcIniFile::KIND_XML).read_int("OPTIONS", "ONLINE", -1),
              0)
        << "the mode is on disk at once";
    EXPECT_EQ(sim->stats().logins_rejected, 1);
    EXPECT_EQ(sim->stats().logins_accepted, 0);
}

TEST_F(MainWindowTest, ADroppedLinkGoesOffLineEmptiesThePresetTableAndLogsInAgain) {
    start_sim(203);
    seed_online_device(203);
    start_program();
    ASSERT_TRUE(wait_online());
    ASSERT_FALSE(table_empty(*main()->objects().pset_sum_table));

    // What the window shows when it announces the emptied table.
    struct tsSeen {
        QString text;
        int state;
        bool empty;
    };
    std::vector<tsSeen> seen;
    QObject::connect(main(), &tcApWidget::sig_summary_changed, main(), [&] {
        seen.push_back({main()->connection_text(), main()->connection_state(),
                        table_empty(*main()->objects().pset_sum_table)});
    });
    sim->drop_link();
    ASSERT_TRUE(pump_until([&] { return sim->stats().logins_accepted == 2; }));
    ASSERT_TRUE(wait_online());

    bool saw_offline = false;
    for (const tsSeen& s : seen) {
        if (s.text != QStringLiteral("Offline")) continue;
        saw_offline = true;
        EXPECT_EQ(s.state, DISPLAY_ERROR) << "off line while the on-line mode is on is an error";
        EXPECT_TRUE(s.empty);
    }
    EXPECT_TRUE(saw_offline);
    EXPECT_EQ(sim->stats().connections, 2);
    EXPECT_TRUE(pump_until([&] { return !table_empty(*main()->objects().pset_sum_table); }));
}

TEST_F(MainWindowTest, GoingOffAndOnLineQuicklyHandlesTheOldLinksEndFirst) {
    start_sim(204);
    seed_online_device(204);
    start_program();
    ASSERT_TRUE(wait_online());
    tcDebugRecorder debug;
    main()->set_online(false);
    main()->set_online(true);
    ASSERT_TRUE(wait_online());
    const std::vector<QString> lines = debug.lines_starting(QStringLiteral("Connection: "));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], QStringLiteral("Offline"));
    EXPECT_EQ(lines[1], QStringLiteral("Trying.."));
    EXPECT_EQ(lines.back(), QStringLiteral("Online"));
    EXPECT_EQ(sim->stats().logins_accepted, 2);
}

TEST_F(MainWindowTest, WithoutADeviceGoingOnLineOnlyStoresTheMode) {
    seed_main_ini([](tcIniFile& ini) { ini.write_int("OPTIONS", "ONLINE", 1); });
    start_program();
    settle();
    EXPECT_TRUE(main()->online_mode());
    EXPECT_EQ(main()->iface(), nullptr);
    EXPECT_EQ(main()->link_state(), LINK_NEVER);
    EXPECT_EQ(main()->device_text(), QStringLiteral("????????"));
    EXPECT_EQ(main()->connection_text(), QStringLiteral("OffLine "));

    // Every action that needs the processor refuses, with its own title.
    for (const char* action : {"Password Update", "Preset Save", "KR770HD Version", "Set Time"}) {
        EXPECT_EQ(main()->require_online(QString::fromLatin1(action)), -1);
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(boxes.boxes.back().title, QString::fromLatin1(action));
        EXPECT_EQ(boxes.boxes.back().text, QStringLiteral("You must be online to perform this action."));
    }
}

// A processor, or anything at its address, that takes the connection and never answers the login: the login
// is given up after its bound, the connection dropped and made anew as after any lost link, with each state
// on the display until the first login is given up, and from then on only that the processor is slow to
// answer; a verdict ends the bound, and going off line while a login waits works at once.
TEST_F(MainWindowTest, ALoginLeftUnansweredIsDroppedAndMadeAgainWithinItsBound) {
    start_sim(225);
    sim->set_fault(tcSimFault::IGNORE_LOGIN, true);
    seed_online_device(225);
    adjust_context = [](tsProgramContext& c) { c.timings.login_timeout_ms = 300; };
    tcDebugRecorder debug;
    start_program();
    ASSERT_TRUE(pump_until([&] { return received(CONNECT_MSG) >= 1; }));
    QElapsedTimer since_login;
    since_login.start();
    ASSERT_TRUE(pump_until([&] { return sim->stats().connections >= 2; }, 10000)) << "no new connection";
    EXPECT_GE(since_login.elapsed(), 250) << "the login had its time";
    ASSERT_TRUE(pump_until([&] { return received(CONNECT_MSG) >= 3; }, 10000));
    EXPECT_GE(sim->stats().connections, 3) << "each login on a connection of its own";
    EXPECT_EQ(debug.lines_starting(QStringLiteral("Connection: ")),
              (std::vector<QString>{QStringLiteral("Trying.."), QStringLiteral("Pending"),
                                    QString::fromLatin1(CONNECTION_SLOW_TEXT)}));

    ASSERT_TRUE(pump_until([&] { return main()->link_state() == LINK_LOGGING_IN; }));
    main()->set_online(false);
    EXPECT_EQ(main()->iface(), nullptr);
    EXPECT_TRUE(pump_until([&] { return !sim->connected(); }));
    settle();
    EXPECT_EQ(main()->connection_text(), QStringLiteral("Offline"));
    EXPECT_EQ(main()->connection_state(), DISPLAY_NORMAL);

    // A processor that answers: on line, and the bound, ended by the verdict, drops nothing later.
    sim->clear_faults();
    const int connections = sim->stats().connections;
    main()->set_online(true);
    ASSERT_TRUE(wait_online());
    settle(1000);
    EXPECT_TRUE(main()->is_online());
    EXPECT_EQ(sim->stats().connections, connections + 1);
    EXPECT_EQ(sim->stats().logins_accepted, 1);
}

// The login's bound closes the connection of a login that waits too long; the processor's "accepted", had the
// link thread parsed it just before that close, reaches the window after the close. It belongs to no link:
// the display says "Online" only once the next connection's own login is accepted.
TEST_F(MainWindowTest, AnAcceptanceArrivingAfterItsLoginWasDroppedShowsNothing) {
    start_sim(227);
    sim->set_fault(tcSimFault::IGNORE_LOGIN, true);
    seed_online_device(227);
    tcDebugRecorder debug;
    start_program();
    ASSERT_TRUE(
        pump_until([&] { return main()->link_state() == LINK_LOGGING_IN && received(CONNECT_MSG) >= 1; }));
    const size_t before = connection_lines(debug).size();

    // What the login's bound does, then the verdict as the link thread queued it. It is taken while the next
    // connection's login still has no answer (a verdict for that one could otherwise overtake it, and then
    // the link would be on line indeed); then that login too is given up and the one after it is answered.
    ASSERT_TRUE(main()->iface()->drop_unanswered_login());
    main()->link_hooks().connect_accepted();
    ASSERT_TRUE(
        pump_until([&] { return main()->link_state() == LINK_LOGGING_IN && received(CONNECT_MSG) >= 2; }));
    settle();
    EXPECT_EQ(main()->connection_text(), QStringLiteral("Pending"));
    sim->clear_faults();
    ASSERT_TRUE(main()->iface()->drop_unanswered_login());
    ASSERT_TRUE(wait_online());
    settle();

    const std::vector<QString> lines = connection_lines(debug);
    EXPECT_EQ(std::vector<QString>(lines.begin() + static_cast<long>(before), lines.end()),
              (std::vector<QString>{QStringLiteral("Offline"), QStringLiteral("Trying.."),
                                    QStringLiteral("Pending"), QStringLiteral("Offline"),
                                    QStringLiteral("Trying.."), QStringLiteral("Pending"),
                                    QStringLiteral("Online")}));
    EXPECT_EQ(sim->stats().logins_accepted, 1);
}

// The login's bound runs only while the processor owes a verdict: the password dialog may stay open as long
// as the user types, and the password typed there is used for the later logins of this link, also when its
// own login goes unanswered and the connection is made anew.
TEST_F(MainWindowTest, ThePasswordDialogIsNotHurriedAndItsPasswordOutlivesAnUnansweredLogin) {
    start_sim(226, [](tsSimConfig& c) {
        c.require_password = true;
        c.login_checksum = CRC_SECRET;
    });
    seed_online_device(226);
    adjust_context = [](tsProgramContext& c) { c.timings.login_timeout_ms = 300; };
    int connections_while_typing = -1;
    dialogs.steps.push_back([&](QDialog* dialog) {
        settle(1000);  // the user takes their time
        connections_while_typing = sim->stats().connections;
        sim->set_fault(tcSimFault::IGNORE_LOGIN, true);  // the login with the typed password goes unanswered
        return type_password("secret", false)(dialog);
    });
    start_program();
    ASSERT_TRUE(pump_until(
        [&] {
            if (sim->stats().connections >= 2) sim->clear_faults();
            return main()->is_online();
        },
        10000));
    EXPECT_EQ(connections_while_typing, 1) << "the connection stays while the dialog is open";
    EXPECT_EQ(dialogs.shown.size(), 1u) << "the typed password is not asked for again";
    EXPECT_GE(sim->stats().connections, 2);
    EXPECT_EQ(sim->stats().logins_rejected, 1);
    EXPECT_EQ(sim->stats().logins_accepted, 1);
    EXPECT_EQ(tcIniFile(data_path("maps/Simulator.cfg"), tcIniFile::KIND_XML).read_int("Access", "rcrc", 0),
              0)
        << "not remembered: the device file keeps what it had";
}

// A processor (or a way to it) whose verdict on a login comes later than the first bound: each login given up
// makes the next one of the link wait twice as long, so one waits long enough and the program goes on line.
// Meanwhile the display says that the processor is slow, in the warning colour, while a login waits past the
// first bound and after one was given up; never that it is off line. The skin log says how long each waited.
TEST_F(MainWindowTest, ALoginVerdictLaterThanTheFirstBoundIsWaitedForLongerAndToldAsSlow) {
    start_sim(760);
    sim->set_fault(tcSimFault::SLOW_LOGIN, true, 900);
    seed_online_device(760);
    adjust_context = [](tsProgramContext& c) {
        c.timings.login_timeout_ms = 300;
        c.timings.login_timeout_longest_ms = 2000;
    };
    tcDebugRecorder debug;
    start_program();
    const QString slow = QString::fromLatin1(CONNECTION_SLOW_TEXT);
    std::set<int> slow_states;
    ASSERT_TRUE(pump_until(
        [&] {
            if (main() && main()->connection_text() == slow) slow_states.insert(main()->connection_state());
            return main() && main()->is_online();
        },
        20000))
        << "never on line";
    ASSERT_TRUE(wait_online());
    settle();

    const std::vector<QString> lines = connection_lines(debug);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), QStringLiteral("Offline")), 0);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<QString>(lines.end() - 3, lines.end()),
              (std::vector<QString>{QStringLiteral("Pending"), slow, QStringLiteral("Online")}))
        << "the login that went on line waited past the first bound, told as slow";
    EXPECT_EQ(slow_states, std::set<int>{DISPLAY_WARNING});
    const std::vector<QString> given_up = logins_given_up(working_path("skin.log"));
    ASSERT_FALSE(given_up.empty());
    EXPECT_EQ(given_up.front(), QStringLiteral("0.3>0.6"));
    EXPECT_EQ(sim->stats().logins_accepted, static_cast<int>(given_up.size()) + 1)
        << "each login given up was answered too late, on a connection closed by then";
    EXPECT_EQ(main()->connection_state(), DISPLAY_NORMAL);
}

// Once a login of the link was given up for want of a verdict, the display says that the processor is slow to
// answer, and only that, while the link is made anew for the next logins and each of them waits, until the
// program is on line. The user's own act (the ONLINE box clicked off and on) makes a new link whose display
// tells each step again; so does a connection the processor closes, told as off line.
TEST_F(MainWindowTest, OnceALoginWasGivenUpTheDisplaySaysSlowUntilOnLineOrTheLinkIsMadeOrLostOtherwise) {
    start_sim(764);
    sim->set_fault(tcSimFault::SLOW_LOGIN, true, 1500);
    seed_online_device(764);
    // Logins wait 0.5 s, 1 s, then 2 s: the third login of a link is answered.
    adjust_context = [](tsProgramContext& c) {
        c.timings.login_timeout_ms = 500;
        c.timings.login_timeout_longest_ms = 4000;
    };
    tcDebugRecorder debug;
    start_program();
    const QString slow = QString::fromLatin1(CONNECTION_SLOW_TEXT);
    std::set<int> slow_states;
    // Serves events, noting how "Slow..." was shown, until done.
    const auto serve_until = [&](const std::function<bool()>& done) {
        return pump_until(
            [&] {
                if (main()->connection_text() == slow) slow_states.insert(main()->connection_state());
                return done();
            },
            20000);
    };
    // Serves events until the second login of the link made at that count of connections waits, after
    // the first was given up.
    const auto second_login_waits = [&](int connections_before) {
        return serve_until([&] {
            return main()->link_state() == LINK_LOGGING_IN &&
                   sim->stats().connections >= connections_before + 2 &&
                   received(CONNECT_MSG) >= sim->stats().connections && main()->connection_text() == slow;
        });
    };

    ASSERT_TRUE(second_login_waits(0));
    const QRect online_box =
        bench()->page(PAGE_MAIN)->object(MAIN_KEY_ONLINE, GUI_KIND_CHECKBOX)->object_rect();
    click_on(*main(), online_box);
    ASSERT_TRUE(serve_until([&] { return main()->connection_text() == QStringLiteral("Offline"); }));
    EXPECT_EQ(main()->connection_state(), DISPLAY_NORMAL);
    click_on(*main(), online_box);
    ASSERT_TRUE(pump_until([&] { return main()->online_mode(); }));

    ASSERT_TRUE(second_login_waits(sim->stats().connections));
    sim->drop_link();
    ASSERT_TRUE(serve_until([&] { return main()->is_online(); })) << "never on line";
    ASSERT_TRUE(wait_online());
    settle();

    // The first link: its first login waits, is given up, and the second waits until the user goes off
    // line. On line anew: the same, until the processor closes the connection. The login after that loss
    // waits longer than the first bound: told slow from then, and on after its end, until the next login is
    // answered.
    const QString trying = QStringLiteral("Trying..");
    const QString pending = QStringLiteral("Pending");
    const QString offline = QStringLiteral("Offline");
    EXPECT_EQ(connection_lines(debug),
              (std::vector<QString>{trying, pending, slow, offline, trying, pending, slow, offline, trying,
                                    pending, slow, QStringLiteral("Online")}));
    EXPECT_EQ(slow_states, std::set<int>{DISPLAY_WARNING});
}

// The wait for a login's verdict doubles with each login of the link given up, and stops at the longest. A
// verdict, going on line anew (the Main page's ONLINE box, clicked off and on) and another device (chosen in
// the Devices dialog, opened from the device display) each start again from the first bound.
TEST_F(MainWindowTest, TheWaitForALoginsVerdictGrowsToTheLongestAndStartsAgainAfterAVerdictOrOnANewLink) {
    start_sim(761);
    sim->set_fault(tcSimFault::IGNORE_LOGIN, true);
    seed_online_device(761);
    const std::string second_address = sim_test::loopback(762);
    const std::unique_ptr<tcSimServer> second = start_second_sim(second_address.c_str());
    ASSERT_NE(second, nullptr);
    second->set_fault(tcSimFault::IGNORE_LOGIN, true);
    seed_device("Second", second_address);
    adjust_context = [](tsProgramContext& c) {
        c.timings.login_timeout_ms = 100;
        c.timings.login_timeout_longest_ms = 400;
    };
    start_program();
    const auto given_up = [&] { return logins_given_up(working_path("skin.log")); };
    // Serves events until the log tells more logins given up than it did; the first of the new ones.
    const auto next_given_up = [&](size_t seen) {
        std::vector<QString> now;
        EXPECT_TRUE(pump_until([&] { return (now = given_up()).size() > seen; }, 20000));
        return now.size() > seen ? now[seen] : QString();
    };

    // When the processor took each login.
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> logins;
    ASSERT_TRUE(pump_until(
        [&] {
            while (static_cast<int>(logins.size()) < received(CONNECT_MSG)) logins.push_back(clock.elapsed());
            return logins.size() >= 6;
        },
        20000));
    const std::vector<QString> grown = given_up();
    ASSERT_GE(grown.size(), 5u);
    EXPECT_EQ(
        std::vector<QString>(grown.begin(), grown.begin() + 5),
        (std::vector<QString>{QStringLiteral("0.1>0.2"), QStringLiteral("0.2>0.4"), QStringLiteral("0.4>0.4"),
                              QStringLiteral("0.4>0.4"), QStringLiteral("0.4>0.4")}));
    const int bounds[] = {100, 200, 400, 400, 400};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_GE(logins[i + 1] - logins[i], bounds[i] * 8 / 10)
            << "login " << i + 1 << " was given up early";

    // A verdict: after a loss, the link's next login waits the first bound again.
    sim->set_fault(tcSimFault::IGNORE_LOGIN, false);
    ASSERT_TRUE(wait_online());
    size_t seen = given_up().size();
    sim->set_fault(tcSimFault::IGNORE_LOGIN, true);
    sim->drop_link();
    EXPECT_EQ(next_given_up(seen), QStringLiteral("0.1>0.2")) << "after a verdict";

    // Going on line anew with the ONLINE box, once the wait has grown.
    EXPECT_EQ(next_given_up(seen + 1), QStringLiteral("0.2>0.4"));
    const QRect online_box =
        bench()->page(PAGE_MAIN)->object(MAIN_KEY_ONLINE, GUI_KIND_CHECKBOX)->object_rect();
    click_on(*main(), online_box);
    ASSERT_TRUE(pump_until([&] { return !main()->online_mode(); }));
    click_on(*main(), online_box);
    ASSERT_TRUE(pump_until([&] { return main()->online_mode(); }));
    seen = given_up().size();
    EXPECT_EQ(next_given_up(seen), QStringLiteral("0.1>0.2")) << "on line anew";

    // Another device, once the wait has grown.
    EXPECT_EQ(next_given_up(seen + 1), QStringLiteral("0.2>0.4"));
    dialogs.steps.push_back(choose_device("Second"));
    const QPoint device_display =
        bench()->page(PAGE_MAIN)->object(MAIN_KEY_STAT_DEVICE, GUI_KIND_DISPLAY)->object_rect().center();
    QTest::mouseDClick(main(), Qt::LeftButton, Qt::NoModifier, device_display);
    ASSERT_TRUE(pump_until([&] { return main()->device_text() == QStringLiteral("Second"); }));
    seen = given_up().size();
    EXPECT_EQ(next_given_up(seen), QStringLiteral("0.1>0.2")) << "another device";
    EXPECT_GE(second->stats().received_by_id[CONNECT_MSG], 1)
        << "the login given up went to the device chosen";
    program.reset();
    second->stop();
}

// The Presets page's tree, with a folder the user opened and a preset file chosen in it, across the
// reconnects of a processor slow to answer the login (each attempt given up empties the preset table, and
// each new one lists the presets again) and across a new preset list: the folder stays open, the file
// selected and current. A double click on the file whose second click comes just after a refresh takes it.
TEST_F(MainWindowTest,
       ThePresetTreeKeepsItsOpenFolderAndChosenFileAcrossReconnectsAndTakesItWhenDoubleClicked) {
    start_sim(763);
    seed_online_device(763);
    seed_main_ini([](tcIniFile& ini) { ini.write_int("OPTIONS", "CONTROL", 3); });  // the Presets page
    ASSERT_NO_FATAL_FAILURE(write_drive_file("Night"));
    adjust_context = [](tsProgramContext& c) {
        c.timings.login_timeout_ms = 300;
        c.timings.login_timeout_longest_ms = 2000;
    };
    start_program();
    ASSERT_TRUE(wait_online());
    auto* page = static_cast<tcControlGroupPresets*>(bench()->page(PAGE_PRESETS));
    ASSERT_NE(page->preset_tree(), nullptr);
    QTreeWidget* tree = page->preset_tree()->tree();
    ASSERT_TRUE(tree->isVisible());
    const auto click = [&](const char* text) {
        QTreeWidgetItem* item = tree_item(*tree, text);
        ASSERT_NE(item, nullptr) << text;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualItemRect(item).center());
    };
    // Opened and chosen with the mouse and the keys.
    ASSERT_NO_FATAL_FAILURE(click("favorites"));
    QTest::keyClick(tree, Qt::Key_Right);
    ASSERT_NO_FATAL_FAILURE(click("Night"));
    QTest::keyClick(tree, Qt::Key_Right);
    ASSERT_NO_FATAL_FAILURE(click("Drive File"));
    const auto expect_kept = [&](const char* when) {
        SCOPED_TRACE(when);
        QTreeWidgetItem* night = tree_item(*tree, "Night");
        QTreeWidgetItem* file = tree_item(*tree, "Drive File");
        ASSERT_NE(night, nullptr);
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(night->parent()->isExpanded());
        EXPECT_TRUE(night->isExpanded());
        EXPECT_TRUE(file->isSelected());
        EXPECT_EQ(tree->currentItem(), file);
        EXPECT_EQ(tree->selectedItems().size(), 1);
    };
    ASSERT_NO_FATAL_FAILURE(expect_kept("as chosen"));

    // A lost link, then one to a processor slow to answer the login.
    for (const bool slow : {false, true}) {
        sim->set_fault(tcSimFault::SLOW_LOGIN, slow, 900);
        const int logins = received(CONNECT_MSG);
        sim->drop_link();
        ASSERT_TRUE(pump_until(
            [&] { return received(CONNECT_MSG) >= logins + (slow ? 2 : 1) && main()->is_online(); }, 20000));
        ASSERT_TRUE(wait_online());
        settle();
        ASSERT_NO_FATAL_FAILURE(
            expect_kept(slow ? "after the slow login's reconnects" : "after a lost link"));
    }

    // The first click, a new preset list from the processor (its tree refreshed), then the second click.
    sim->clear_faults();
    QTreeWidgetItem* file = tree_item(*tree, "Drive File");
    const QPoint at = tree->visualItemRect(file).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(sim->rename_preset(5, "Renamed Now"));
    ASSERT_TRUE(pump_until([&] { return tree_item(*tree, "Renamed Now") != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(expect_kept("after a new preset list"));
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(pump_until([&] {
        return QString::fromLatin1(sim->live_record(0).name_text().text()) == QStringLiteral("Drive File");
    })) << "the file was not taken";
}

// The Presets page's tree as the user leaves it across its refreshes. The processor's root, opened as it
// came and kept open across the refreshes of going on line, is closed by the user: a new preset list and a
// reconnect (which empties the list and reads it anew) leave it closed. A favourites folder the user opened
// goes from the disk and comes back, the tree refreshed each time: it comes back open.
TEST_F(MainWindowTest, ThePresetTreeKeepsAClosedProcessorAndAnOpenFolderThatWentAndCameBack) {
    start_sim(764);
    seed_online_device(764);
    seed_main_ini([](tcIniFile& ini) { ini.write_int("OPTIONS", "CONTROL", 3); });  // the Presets page
    const QString night = data_path("presets/favorites/Night");
    const QString parked = data_path("Night parked");
    {
        SETTINGS values;
        values.init();
        PSET_SUM record;
        record.init();
        pset_set_name(record.name, "Night File");
        values.store_checksums(record);
        ASSERT_TRUE(QDir().mkpath(night));
        ASSERT_EQ(pset_file_write(record, values, QDir(night).filePath(QStringLiteral("Night File.kr770x"))),
                  0);
    }
    start_program();
    ASSERT_TRUE(wait_online());
    auto* page = static_cast<tcControlGroupPresets*>(bench()->page(PAGE_PRESETS));
    ASSERT_NE(page->preset_tree(), nullptr);
    QTreeWidget* tree = page->preset_tree()->tree();
    ASSERT_TRUE(tree->isVisible());
    const auto click = [&](const char* text) {
        QTreeWidgetItem* item = tree_item(*tree, text);
        ASSERT_NE(item, nullptr) << text;
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualItemRect(item).center());
    };
    const auto open = [&](const char* text) {
        QTreeWidgetItem* item = tree_item(*tree, text);
        return item && item->isExpanded();
    };
    // A preset renamed on the processor: the tree is refreshed once its new name shows.
    int renamed = 0;
    const auto refreshed = [&] {
        const QByteArray name = "Renamed " + QByteArray::number(++renamed);
        EXPECT_TRUE(sim->rename_preset(renamed, name.constData()));
        return pump_until([&] { return tree_item(*tree, name.constData()) != nullptr; });
    };
    ASSERT_TRUE(refreshed());
    ASSERT_TRUE(open("KR770HD")) << "opened as it came";

    ASSERT_NO_FATAL_FAILURE(click("KR770HD"));
    QTest::keyClick(tree, Qt::Key_Left);
    ASSERT_FALSE(open("KR770HD"));
    ASSERT_TRUE(refreshed());
    EXPECT_FALSE(open("KR770HD")) << "after a new preset list";
    const int logins = sim->stats().logins_accepted;
    sim->drop_link();
    ASSERT_TRUE(pump_until([&] { return sim->stats().logins_accepted == logins + 1; }));
    ASSERT_TRUE(wait_online());
    ASSERT_TRUE(refreshed());
    EXPECT_FALSE(open("KR770HD")) << "after a reconnect";

    ASSERT_NO_FATAL_FAILURE(click("favorites"));
    QTest::keyClick(tree, Qt::Key_Right);
    ASSERT_NO_FATAL_FAILURE(click("Night"));
    QTest::keyClick(tree, Qt::Key_Right);
    ASSERT_TRUE(open("Night"));
    ASSERT_TRUE(QDir().rename(night, parked));
    ASSERT_TRUE(refreshed());
    ASSERT_EQ(tree_item(*tree, "Night"), nullptr);
    ASSERT_TRUE(QDir().rename(parked, night));
    ASSERT_TRUE(refreshed());
    ASSERT_NE(tree_item(*tree, "Night File"), nullptr);
    EXPECT_TRUE(open("Night")) << "came back";
    EXPECT_TRUE(open("favorites"));
    EXPECT_FALSE(open("KR770HD"));
}
