// The program's end on a termination signal while a dialog is open, whichever dialog and however it was
// opened: every open dialog and message box ends as Cancel and nothing reaches the processor, the window
// closes as the program's own exit closes it (the configuration written), the event loop ends with 0, and
// nothing an open loop stands on is deleted under it: the context menu whose entry opened the dialog lives
// until its click has returned. The dialogs run in their real modal loops and the signal is a real one.
#include <signal.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/control_group.h"
#include "app/control_group_main.h"
#include "app/main/program_run.h"
#include "app/main/termination_signals.h"
#include "core/base/crc32.h"
#include "core/link/wire_codec.h"
#include "tests/app/main_window_fixture.h"

using namespace main_window_test;

namespace {

using tsStep = std::function<void(QDialog*)>;

// The dialog and message-box seams answered by the real modal loops, as the program's own runners answer
// them; the script's next step runs inside the loop of the dialog it was taken for. Keeps each window's title
// as it opened and its answer as it ended.
class tcModalLoops : public tcDialogRunner, public tcMessageBoxRunner {
  public:
    int exec(QDialog* dialog) override { return run(dialog); }
    QMessageBox::StandardButton show(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                     const QString& text, QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton default_button) override {
        QMessageBox box(icon, title, text, buttons, parent);
        box.setTextFormat(Qt::PlainText);
        if (default_button != QMessageBox::NoButton) box.setDefaultButton(default_button);
        return static_cast<QMessageBox::StandardButton>(run(&box));
    }
    std::deque<tsStep> steps;
    QStringList shown;
    std::vector<int> answers;  // in the order the windows ended: the innermost first

  private:
    int run(QDialog* dialog) {
        shown << dialog->windowTitle();
        if (!steps.empty()) {
            tsStep step = steps.front();
            steps.pop_front();
            QTimer::singleShot(0, dialog, [step, dialog] { step(dialog); });
        }
        const int answer = dialog->exec();
        answers.push_back(answer);
        return answer;
    }
};

// Steps inside a dialog: pick an entry of its device list, click one of its buttons (which opens the next
// window inside this step).
tsStep pick(const char* device) {
    return [device](QDialog* d) {
        auto* list = d->findChild<QListWidget*>(QStringLiteral("listWidget"));
        list->setCurrentItem(list->findItems(QString::fromLatin1(device), Qt::MatchExactly).value(0));
    };
}
tsStep click(const char* button) {
    return [button](QDialog* d) { d->findChild<QPushButton*>(QString::fromLatin1(button))->click(); };
}
tsStep pick_and_click(const char* device, const char* button) {
    return [device, button](QDialog* d) {
        pick(device)(d);
        click(button)(d);
    };
}

// How the first dialog is opened: an entry of the context menu's Hardware menu, clicked as a user does after
// a right click, or the device display of the main page, double-clicked.
struct tsRoad {
    const char* hardware_entry;  // null: the device display
};

struct tsEndCase {
    const char* name;
    tsRoad road;
    std::vector<tsStep> steps;  // taken in the windows as they open; the signal comes in the last one opened
    QStringList shown;
    std::vector<int> answers;
};

void PrintTo(const tsEndCase& c, std::ostream* out) { *out << c.name; }

const std::vector<tsEndCase>& end_cases() {
    static const std::vector<tsEndCase> cases = {
        {"EventSchedulerFromTheMenu", {"Event Scheduler..."}, {}, {"Event Scheduler"}, {QDialog::Rejected}},
        {"SetTimeInsideTheEventSchedulerFromTheMenu",
         {"Event Scheduler..."},
         {click("btnTimeSet")},
         {"Event Scheduler", "Time Date Set"},
         {QDialog::Rejected, QDialog::Rejected}},
        {"DevicesFromTheMenu", {"Devices..."}, {}, {"Devices"}, {QDialog::Rejected}},
        {"EditDeviceInsideDevicesFromTheMenu",
         {"Devices..."},
         {pick_and_click("Spare", "pushBtn_EDIT")},
         {"Devices", "Edit Device"},
         {QDialog::Rejected, QDialog::Rejected}},
        // A question box answers as its Escape does: No.
        {"DeleteQuestionInsideDevicesFromTheMenu",
         {"Devices..."},
         {pick_and_click("Spare", "pushBtn_DEL")},
         {"Devices", "Delete Device"},
         {QMessageBox::No, QDialog::Rejected}},
        {"DevicesFromTheDeviceDisplay", {nullptr}, {}, {"Devices"}, {QDialog::Rejected}},
    };
    return cases;
}

// What the program sends that changes nothing on the processor: its own keep-alive and meter traffic, and
// the questions a dialog asks as it opens (the Event Scheduler asks for the schedule).
bool changes_nothing(uint16_t id) {
    return id == PING_MSG || id == METERS_ACK_MSG || id == METERS_UDP_REQ_MSG || id == METERS_TCP_REQ_MSG ||
           id == VERSION_REQ_MSG || id == EVENTS_REQ_MSG;
}

// Notes the event loop level at which a window is asked to close.
class tcCloseLevel : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) levels.push_back(QThread::currentThread()->loopLevel());
        return false;
    }
    std::vector<int> levels;
};

// Ends the process when the scope it watches has not ended within the limit: a fault that keeps the GUI
// thread from ever returning to its event loop fails the test in seconds rather than at the run's time-out.
class tcStuckWatch {
  public:
    explicit tcStuckWatch(int limit_ms)
        : m_thread([this, limit_ms] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, std::chrono::milliseconds(limit_ms), [this] { return m_over; })) {
                  std::fprintf(stderr,
                               "the program did not end: its GUI thread never came back to its loop\n");
                  std::_Exit(1);
              }
          }) {}
    ~tcStuckWatch() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_over = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_over = false;
    std::thread m_thread;
};

// Ends the event loop that runs next with 99 when it is still running after 20 s: only a fault reaches it,
// the program would stay open for good. Destroyed with the scope, so it never fires into a later loop.
class tcLoopLimit {
  public:
    tcLoopLimit() {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_ran_out = true;
            QApplication::exit(99);
        });
        m_timer.start(20000);
    }
    bool ran_out() const { return m_ran_out; }

  private:
    QTimer m_timer;
    bool m_ran_out = false;
};

// Notes, when the window is asked to close, whether a file was written since the time `since` holds then.
class tcWrittenBeforeClose : public QObject {
  public:
    tcWrittenBeforeClose(const QString& path, const QDateTime& since) : m_path(path), m_since(since) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) changed = changed || QFileInfo(m_path).lastModified() != m_since;
        return false;
    }
    bool changed = false;

  private:
    QString m_path;
    const QDateTime& m_since;
};

class MainWindowEndTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        adjust_context = [this](tsProgramContext& c) {
            c.seams.dialogs = &modal;
            c.seams.boxes = &modal;
        };
    }
    // On line with the simulator, a spare device beside it, and a change that the configuration holds
    // only in memory until the window closes.
    void start_online() {
        start_sim(90);
        seed_online_device(90);
        seed_device("Spare", "127.0.0.91");
        start_program();
        ASSERT_TRUE(wait_online());
        main()->objects().main_ini->write_string("END", "mark", "written");
        program->top_window()->installEventFilter(&close_level);
    }
    // Runs the program's event loop as main does, with the first window opened by the road from it; answers
    // the loop's exit code.
    int run_loop(const tsRoad& road) {
        int result = -1;
        {
            tcTerminationSignals termination(program->top_window());
            QTimer::singleShot(0, [&] { open_by(road); });
            const tcLoopLimit limit;
            result = termination.exec();
            EXPECT_FALSE(limit.ran_out());
        }
        return result;
    }
    // The window closed once, from the program's own loop, and wrote its configuration back; the devices
    // are as they were.
    void expect_closed_as_its_own_exit() {
        EXPECT_FALSE(program->top_window()->isVisible());
        EXPECT_EQ(close_level.levels, std::vector<int>{1}) << "the loop levels the window was closed at";
        const tcIniFile ini(data_path("kr770xmavo.ini"), tcIniFile::KIND_XML);
        EXPECT_EQ(ini.read_qstring("END", "mark", QString()), QStringLiteral("written"));
        tcDeviceList devices(data_path("maps"));
        std::vector<std::string> kept;
        for (int row = 0; row < devices.count(); ++row)
            kept.push_back(std::string(devices.name_at(row).text()) + "@" +
                           devices.at(row)->address().text());
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, (std::vector<std::string>{"Simulator@127.0.0.90", "Spare@127.0.0.91"}));
    }

    // Opens the first window by the road; returns once its click (and every loop opened inside it) is over.
    void open_by(const tsRoad& road) {
        if (!road.hardware_entry) {
            tcControlGroup* page = bench()->page(PAGE_MAIN);
            const QPoint at = page->object(MAIN_KEY_STAT_DEVICE, GUI_KIND_DISPLAY)->object_rect().center();
            bench()->double_click(at.x(), at.y());
            return;
        }
        QMenu* menu = main()->menu();
        main()->context_menu(main()->mapToGlobal(QPoint(40, 40)));
        QAction* hardware = entry(menu, "Hardware");
        ASSERT_NE(hardware, nullptr);
        menu->setActiveAction(hardware);
        QMenu* sub = hardware->menu();
        ASSERT_TRUE(sub->isVisible());
        QAction* action = entry(sub, road.hardware_entry);
        ASSERT_NE(action, nullptr);
        for (QMenu* m : {menu, sub})
            QObject::connect(m, &QObject::destroyed, [this] { menu_gone_in_click |= in_click; });
        in_click = true;
        QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, sub->actionGeometry(action).center());
        in_click = false;
    }
    static QAction* entry(const QMenu* menu, const char* text) {
        for (QAction* a : menu->actions())
            if (a->text() == QLatin1String(text)) return a;
        return nullptr;
    }

    tcModalLoops modal;
    tcCloseLevel close_level;
    bool in_click = false;
    bool menu_gone_in_click = false;
};

class MainWindowEndRoadTest : public MainWindowEndTest, public ::testing::WithParamInterface<tsEndCase> {};

TEST_P(MainWindowEndRoadTest, TheOpenDialogsEndAsCancelAndTheWindowClosesFromTheProgramsOwnLoop) {
    const tsEndCase& c = GetParam();
    start_online();
    std::map<uint16_t, int> at_signal;
    modal.steps.assign(c.steps.begin(), c.steps.end());
    modal.steps.push_back([&](QDialog*) {
        at_signal = sim->stats().received_by_id;
        ::raise(SIGTERM);
    });
    EXPECT_EQ(run_loop(c.road), 0);
    EXPECT_FALSE(menu_gone_in_click) << "the context menu was deleted while its click was still running";
    EXPECT_EQ(modal.shown, c.shown);
    EXPECT_EQ(modal.answers, c.answers);
    expect_closed_as_its_own_exit();
    // The processor got nothing from the dialogs ended; the link closed without a message.
    for (const auto& [id, count] : sim->stats().received_by_id) {
        if (changes_nothing(id)) continue;
        EXPECT_EQ(count, at_signal[id]) << "frame " << std::hex << id;
    }
}

// The shut-down, whoever starts it, leaves the context menu to the click that is still running below a
// dialog: here the window is closed from inside the Devices dialog the menu's entry opened.
TEST_F(MainWindowEndTest, TheShutDownLeavesTheContextMenuToTheClickStillRunningBelowADialog) {
    start_online();
    modal.steps.push_back([this](QDialog* d) {
        program->top_window()->close();
        d->reject();
    });
    EXPECT_EQ(run_loop({"Devices..."}), 0);
    EXPECT_FALSE(menu_gone_in_click) << "the context menu was deleted while its click was still running";
    EXPECT_EQ(modal.answers, std::vector<int>{QDialog::Rejected});
    EXPECT_FALSE(program->top_window()->isVisible());
    const tcIniFile ini(data_path("kr770xmavo.ini"), tcIniFile::KIND_XML);
    EXPECT_EQ(ini.read_qstring("END", "mark", QString()), QStringLiteral("written"));
}

// The Devices dialog ended by the signal after the current device's address was edited in it: the edit is in
// the device file, but nothing of what closing the dialog does on the user's word follows on the way out: no
// new link to the new address, and the configuration is written only when the window closes.
TEST_F(MainWindowEndTest, ASignalInDevicesAfterTheCurrentAddressWasEditedMakesNoNewLink) {
    start_online();
    tcDebugRecorder debug;
    const QString ini_path = data_path("kr770xmavo.ini");
    size_t connection_lines = 0;
    QDateTime written_before;
    modal.steps.push_back([&](QDialog* d) {
        pick_and_click("Simulator", "pushBtn_EDIT")(d);
        connection_lines = debug.lines_starting(QStringLiteral("Connection: ")).size();
        written_before = QFileInfo(ini_path).lastModified();
        ::raise(SIGTERM);
    });
    modal.steps.push_back([](QDialog* form) {
        auto* edit = form->findChild<QLineEdit*>(QStringLiteral("ipaddrEdit"));
        edit->selectAll();
        edit->del();
        edit->setCursorPosition(0);
        QTest::keyClicks(edit, QStringLiteral("127.000.000.099"));
        form->accept();
    });
    // Whether the configuration was written between the signal and the window's close.
    tcWrittenBeforeClose written(ini_path, written_before);
    program->top_window()->installEventFilter(&written);
    EXPECT_EQ(run_loop({"Devices..."}), 0);
    EXPECT_EQ(modal.shown, (QStringList{QStringLiteral("Devices"), QStringLiteral("Edit Device")}));
    EXPECT_EQ(debug.lines_starting(QStringLiteral("Connection: ")).size(), connection_lines)
        << "the link was made anew on the way out";
    EXPECT_EQ(sim->stats().connections, 1);
    EXPECT_FALSE(written.changed) << "the configuration was written before the close";
    EXPECT_EQ(close_level.levels, std::vector<int>{1});
    const tcIniFile ini(ini_path, tcIniFile::KIND_XML);
    EXPECT_EQ(ini.read_qstring("END", "mark", QString()), QStringLiteral("written"));
    EXPECT_EQ(ini.read_int("OPTIONS", "ONLINE", -1), 1);
    tcDeviceList devices(data_path("maps"));
    ASSERT_GE(devices.select("Simulator"), 0);
    EXPECT_STREQ(devices.current()->address().text(), "127.0.0.99");
}

// A window that refuses to be cancelled (the transfer window while a preset save waits for a processor that
// never answers) stays; the program ends once that work ends, from its own loop, with 0 and its configuration
// written, and spends the wait idle rather than asking the refusing window again and again.
TEST_F(MainWindowEndTest, ASignalWhileATransferWaitsEndsTheProgramOnceTheTransferEnds) {
    start_online();
    sim->set_fault(tcSimFault::STALL_TRANSFERS, true);
    modal.steps.push_back([](QDialog* d) {
        // The signal comes while the save waits for the processor's answer.
        QTimer::singleShot(200, [] { ::raise(SIGTERM); });
        d->accept();
    });
    QElapsedTimer clock;
    clock.start();
    int result = -1;
    // A loop that asks the refusing window again and again never returns to the event loop, where the loop
    // limit would run: the watch ends the test from outside instead.
    tcStuckWatch watch(30000);
    {
        tcTerminationSignals termination(program->top_window());
        QTimer::singleShot(0, [this] { main()->menu_actions().save->trigger(); });
        const tcLoopLimit limit;
        result = termination.exec();
        EXPECT_FALSE(limit.ran_out());
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(modal.shown.value(0), QStringLiteral("Save as Preset in KR770HD"));
    // Not before the processor's answer was given up on (3 s after the save was sent).
    EXPECT_GE(clock.elapsed(), 2000);
    expect_closed_as_its_own_exit();
}

// The processor asks for a password and the prompt is open, at start-up (where the prompt may run inside the
// splash's wait for the window, before the program's own loop) or asked again after a wrong password: a
// termination signal ends the program with 0 and its configuration written, and the prompt ends without
// what the user's Cancel does: the on-line mode stays on, so the next start connects again.
class MainWindowPromptEndTest : public MainWindowEndTest, public ::testing::WithParamInterface<int> {};

TEST_P(MainWindowPromptEndTest, ASignalAtThePasswordPromptEndsTheProgramAndKeepsTheOnLineMode) {
    const int wrong_passwords = GetParam();
    const int host = 92 + wrong_passwords;
    start_sim(host, [](tsSimConfig& c) {
        c.require_password = true;
        c.login_checksum = crc32_buffer("secret", 6);
    });
    seed_online_device(host);
    for (int i = 0; i < wrong_passwords; ++i)
        modal.steps.push_back([](QDialog* d) {
            auto* edit = d->findChild<QLineEdit*>(QStringLiteral("edit_pswd"));
            QTest::keyClicks(edit, QStringLiteral("wrong"));
            QTest::keyClick(edit, Qt::Key_Return);
        });
    modal.steps.push_back([](QDialog*) { ::raise(SIGTERM); });
    const tcLoopLimit limit;
    EXPECT_EQ(run_program(context()), 0);
    EXPECT_FALSE(limit.ran_out());
    EXPECT_EQ(modal.shown,
              QStringList(QList<QString>(wrong_passwords + 1, QStringLiteral("Login Password"))));
    EXPECT_EQ(modal.answers.back(), int(QDialog::Rejected));
    EXPECT_EQ(sim->stats().logins_rejected, wrong_passwords + 1);
    const tcIniFile ini(data_path("kr770xmavo.ini"), tcIniFile::KIND_XML);
    EXPECT_EQ(ini.read_int("OPTIONS", "ONLINE", -1), 1);
    // Written at the close: the page the front panel showed.
    EXPECT_NE(ini.read_int("OPTIONS", "CONTROL", -1), -1);
}

INSTANTIATE_TEST_SUITE_P(AtStartUpAndAskedAgain, MainWindowPromptEndTest, ::testing::Values(0, 1));

INSTANTIATE_TEST_SUITE_P(Roads, MainWindowEndRoadTest, ::testing::ValuesIn(end_cases()),
                         [](const ::testing::TestParamInfo<tsEndCase>& info) { return info.param.name; });

}  // namespace
