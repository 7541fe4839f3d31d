// A fixture that builds the real program, as main does but without its event loop: the top-level window
// with the main window, started on temporary documents, working and program folders that hold the build's
// default skin, with short timers and answering seams; optionally against an in-process simulated processor
// on its own loopback address.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/rack_top_window.h"
#include "app/rq9_bench.h"
#include "app/rq9_widget.h"
#include "core/base/tc_ini_file.h"
#include "core/files/device_list.h"
#include "core/files/preset_file.h"
#include "core/link/ap_iface.h"
#include "sim/sim_server.h"
#include "tests/sim/sim_link_fixture.h"
#include "tests/support/test_files.h"
#include "tests/support/ui_fakes.h"

namespace main_window_test {

// The lines the program writes to the debug output, kept while a recorder lives.
class tcDebugRecorder {
  public:
    tcDebugRecorder() {
        instance() = this;
        m_previous = qInstallMessageHandler(&tcDebugRecorder::handle);
    }
    ~tcDebugRecorder() {
        qInstallMessageHandler(m_previous);
        instance() = nullptr;
    }
    std::vector<QString> lines_starting(const QString& prefix) {
        std::lock_guard<std::mutex> g(m_lock);
        std::vector<QString> out;
        for (const QString& l : m_lines)
            if (l.startsWith(prefix)) out.push_back(l.mid(prefix.size()));
        return out;
    }

  private:
    static tcDebugRecorder*& instance() {
        static tcDebugRecorder* current = nullptr;
        return current;
    }
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text) {
        if (tcDebugRecorder* r = instance()) {
            std::lock_guard<std::mutex> g(r->m_lock);
            r->m_lines.push_back(text);
        }
    }
    std::mutex m_lock;
    std::vector<QString> m_lines;
    QtMessageHandler m_previous = nullptr;
};

// A step of the dialog runner that picks the device of that name in the devices dialog and selects it.
inline tcScriptedDialogs::tsStep choose_device(const char* name) {
    return [name](QDialog* d) {
        auto* list = d->findChild<QListWidget*>(QStringLiteral("listWidget"));
        list->setCurrentItem(list->findItems(QString::fromLatin1(name), Qt::MatchExactly).value(0));
        d->accept();
        return d->result();
    };
}

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        for (const char* sub : {"documents", "working/fl_skins", "working/skin_images", "program"})
            ASSERT_TRUE(QDir().mkpath(root.filePath(QString::fromLatin1(sub))));
        install_default_skin();
        // The settings map the build enciphers, read from the working folder.
        ASSERT_TRUE(QFile::copy(QStringLiteral(KR_SGMAP_FILE), working_path("kr770hd_sgmap.bin")));
        ASSERT_TRUE(QDir().mkpath(data_path()));
    }

    void TearDown() override {
        program.reset();
        if (sim) sim->stop();
    }

    QString working_path(const char* name) const { return QDir(root.filePath("working")).filePath(name); }
    QString skins_path(const QString& name) const {
        return QDir(root.filePath("working/fl_skins")).filePath(name);
    }
    // The data folder of the data name "KR770HD".
    QString data_path(const char* name = nullptr) const {
        const QString dir = root.filePath(QStringLiteral("documents/Pellmaston/KR770HD"));
        return name ? QDir(dir).filePath(QString::fromLatin1(name)) : dir;
    }

    // The build's default skin, as its folder and its packed file, in fl_skins.
    void install_default_skin() {
        const QDir from(QStringLiteral(KR_DEFAULT_SKIN_DIR));
        const QString to = skins_path(QStringLiteral("default"));
        ASSERT_TRUE(QDir().mkpath(to));
        for (const QString& f : from.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from.filePath(f), QDir(to).filePath(f)));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(KR_DEFAULT_SKIN_FILE), skins_path(QStringLiteral("default.skin"))));
    }

    // The main configuration as the program will find it; written before the program starts.
    void seed_main_ini(const std::function<void(tcIniFile&)>& fill) {
        tcIniFile ini(data_path("kr770xmavo.ini"), tcIniFile::KIND_XML);
        fill(ini);
        ASSERT_TRUE(ini.flush());
    }
    // A device file in the data folder's "maps".
    void seed_device(const char* name, const std::string& address) {
        tcDeviceList list(data_path("maps"));
        auto entry = list.make_entry(name);
        entry->set_address(tcString(address.c_str()));
        ASSERT_NE(list.add(std::move(entry)), nullptr);
    }

    // The processor on its loopback address (sim_test::loopback) with short meter intervals.
    void start_sim(int host, const std::function<void(tsSimConfig&)>& adjust = nullptr) {
        tsSimConfig config;
        config.listen_address = sim_test::loopback(host);
        config.port = 0;
        config.timings.meter_interval_ms = 20;
        if (adjust) adjust(config);
        sim.reset(new tcSimServer(config));
        std::string error;
        ASSERT_TRUE(sim->start(error)) << error;
    }
    // A preset file of default values named "Drive File" in that favourites folder (made when missing).
    void write_drive_file(const char* folder) {
        SETTINGS values;
        values.init();
        PSET_SUM record;
        record.init();
        pset_set_name(record.name, "Drive File");
        values.store_checksums(record);
        const QString path = data_path("presets/favorites/") + QString::fromLatin1(folder);
        ASSERT_TRUE(QDir().mkpath(path));
        ASSERT_EQ(pset_file_write(record, values, QDir(path).filePath(QStringLiteral("Drive File.kr770x"))), 0);
    }
    // The simulator as the selected device, with the on-line mode saved on.
    void seed_online_device(int host) {
        seed_device("Simulator", sim_test::loopback(host));
        seed_main_ini([](tcIniFile& ini) {
            ini.write_string("DEVICE", "name", "Simulator");
            ini.write_int("OPTIONS", "ONLINE", 1);
        });
    }

    tsProgramContext context() {
        tsProgramContext c;
        c.arguments = arguments;
        c.folders.documents = root.filePath("documents");
        c.folders.working = root.filePath("working");
        c.folders.program = root.filePath("program");
        tsProgramTimings& t = c.timings;
        t.meter_ms = 20;
        t.animate_ms = 100;
        t.ping_ms = 200;
        t.checksum_ms = 50;
        t.device_port = sim ? sim->port() : AP_TCP_PORT;
        t.link.connect_timeout_ms = 2000;
        t.link.receive_wait_ms = 5000;
        t.link.retry_pause_ms = 20;
        t.link.send_limit_ms = 5000;
        t.link.socket_buffer_bytes = 65536;
        t.login_report.quiet_ms = 150;
        t.login_report.limit_ms = 3000;
        t.meter_first_port = sim_test::free_udp_port();
        t.meter_receive_wait_ms = 200;
        t.transfers.answer_timeout_ms = 3000;
        t.transfers.link_check_ms = 20;
        c.seams.boxes = &boxes;
        c.seams.dialogs = &dialogs;
        c.seams.file_dialogs = &files;
        if (adjust_context) adjust_context(c);
        return c;
    }

    // Builds and shows the program; the queued start signals have not run yet.
    void start_program() {
        program.reset(new tcProgram(context()));
        program->show();
    }
    RQ9Widget* main() const { return program ? program->main_window() : nullptr; }
    tcRQ9Bench* bench() const { return main() ? main()->rq9_bench() : nullptr; }

    // Serves events until the program is on line and has read everything the processor tells after a
    // login.
    bool wait_online() {
        return pump_until([&] {
            if (!main() || !main()->is_online()) return false;
            const tcReadState& state = main()->read_state();
            for (tcReadKind kind :
                 {READ_GLOBALS, READ_LIVE_VALUES, READ_LIVE_RECORD, READ_PRESET_TABLE, READ_MAC})
                if (!state.is_read(kind)) return false;
            return true;
        });
    }
    // Serves events until the program is on line and the processor's report after the login is over,
    // whatever it told (a test may have it withhold something).
    bool wait_logged_in() {
        return pump_until([&] { return main() && main()->is_online() && main()->iface()->report_taken(); });
    }
    // Serves events until the program has read the kind on this link.
    bool wait_read(tcReadKind kind) {
        return pump_until([&] { return main() && main()->read_state().is_read(kind); });
    }
    // A second processor on its own loopback address, listening on the first one's port, so that a device
    // whose address is (or changes to) that address finds it; null (with the failure recorded) when it
    // cannot start.
    std::unique_ptr<tcSimServer> start_second_sim(const char* address,
                                                  const std::function<void(tsSimConfig&)>& adjust = nullptr) {
        tsSimConfig config;
        config.listen_address = address;
        config.port = sim->port();
        config.timings.meter_interval_ms = 20;
        if (adjust) adjust(config);
        auto second = std::make_unique<tcSimServer>(config);
        std::string error;
        if (second->start(error)) return second;
        ADD_FAILURE() << error;
        return nullptr;
    }
    // Serves events for a while, for what must not happen.
    void settle(int ms = 150) {
        QElapsedTimer clock;
        clock.start();
        pump_until([&] { return clock.elapsed() > ms; }, ms + 1000);
    }
    int received(uint16_t id) { return sim->stats().received_by_id[id]; }

    QTemporaryDir root;
    QStringList arguments{QStringLiteral("kr770xmavo")};
    std::function<void(tsProgramContext&)> adjust_context;
    tcRecordingBoxes boxes;
    tcScriptedDialogs dialogs;
    tcScriptedFileDialogs files;
    std::unique_ptr<tcSimServer> sim;
    std::unique_ptr<tcProgram> program;
};

}  // namespace main_window_test
