// The program as main builds it, on temporary folders holding the build's default skin and settings map:
//  - start-up to the first paint of its window, beside a bare Qt window measured in the same run (counters
//    bare_ms, program_ms and their ratio; the target is a ratio of at most 3);
//  - the same as whole processes: this benchmark started again as a child that makes a bare window, and as
//    a child that starts the program as main does, each ending at its first paint (counters bare_ms,
//    program_ms, ratio; the program's start-up includes the process and toolkit start a user waits for);
//  - the GUI thread's processor time while on line with the simulated processor sending ten meter records a
//    second and the analysis window open, over 30 s (counter gui_cpu_percent of one core; target 5 %).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/program.h"
#include "app/rack_top_window.h"
#include "app/rq9_widget.h"
#include "bench/analysis/bench_common.h"
#include "core/base/tc_ini_file.h"
#include "core/files/device_list.h"
#include "sim/sim_server.h"

namespace {

double thread_cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Sees the first paint of a widget.
class tcPaintWatch : public QObject {
  public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

void serve_until(const bool& done, int limit_ms = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < limit_ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// Temporary documents, working and program folders as the program finds them in use.
class tcProgramFolders {
  public:
    tcProgramFolders() {
        for (const char* sub : {"documents", "working/fl_skins/default", "working/skin_images", "program"})
            QDir().mkpath(m_root.filePath(QString::fromLatin1(sub)));
        const QDir skin(QStringLiteral(KR_DEFAULT_SKIN_DIR));
        for (const QString& f : skin.entryList(QDir::Files))
            QFile::copy(skin.filePath(f), m_root.filePath(QStringLiteral("working/fl_skins/default/") + f));
        QFile::copy(QStringLiteral(KR_DEFAULT_SKIN_FILE), m_root.filePath("working/fl_skins/default.skin"));
        QFile::copy(QStringLiteral(KR_SGMAP_FILE), m_root.filePath("working/kr770hd_sgmap.bin"));
        QDir().mkpath(data());
    }
    QString data() const { return m_root.filePath(QStringLiteral("documents/Pellmaston/KR770HD")); }
    QString root() const { return m_root.path(); }
    tsProgramContext context() const { return context_in(m_root.path()); }
    static tsProgramContext context_in(const QString& root) {
        const QDir r(root);
        tsProgramContext c;
        c.arguments = QStringList{QStringLiteral("kr770xmavo")};
        c.folders.documents = r.filePath("documents");
        c.folders.working = r.filePath("working");
        c.folders.program = r.filePath("program");
        return c;
    }

  private:
    QTemporaryDir m_root;
};

// Argument: 1 the default skin packed (unpacked into SkinTemp at every start, as shipped), 0 its folder.
void BM_StartupToFirstPaint(benchmark::State& state) {
    const bool packed = state.range(0) != 0;
    double bare_total = 0, program_total = 0, build_total = 0, cpu_total = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        tcPaintWatch bare_watch;
        clock.start();
        {
            QWidget bare;
            bare.resize(800, 240);
            bare.installEventFilter(&bare_watch);
            bare.show();
            serve_until(bare_watch.painted);
        }
        bare_total += double(clock.nsecsElapsed()) / 1e6;

        tcProgramFolders folders;
        if (!packed) {
            tcIniFile ini(folders.data() + QStringLiteral("/kr770xmavo.ini"), tcIniFile::KIND_XML);
            ini.write_int("SKIN", "file", 0);
        }
        tcPaintWatch watch;
        const double cpu_before = thread_cpu_seconds();
        clock.restart();
        {
            tcProgram program(folders.context());
            build_total += double(clock.nsecsElapsed()) / 1e6;
            program.main_window()->installEventFilter(&watch);
            program.show();
            serve_until(watch.painted);
            program_total += double(clock.nsecsElapsed()) / 1e6;
            cpu_total += (thread_cpu_seconds() - cpu_before) * 1e3;
        }
    }
    const double n = double(state.iterations());
    state.counters["bare_ms"] = bare_total / n;
    state.counters["program_ms"] = program_total / n;
    state.counters["built_ms"] = build_total / n;
    state.counters["program_cpu_ms"] = cpu_total / n;
    state.counters["ratio"] = program_total / bare_total;
}
BENCHMARK(BM_StartupToFirstPaint)->Arg(1)->Arg(0)->Iterations(5)->Unit(benchmark::kMillisecond);

// The child processes of BM_ProcessStartupToFirstPaint: each ends the process at its first paint.
const char* const CHILD_BARE = "--child-bare";
const char* const CHILD_PROGRAM = "--child-program";

int run_child(int argc, char** argv) {
    QApplication app(argc, argv);
    tcPaintWatch watch;
    if (std::strcmp(argv[1], CHILD_BARE) == 0) {
        QWidget bare;
        bare.resize(800, 240);
        bare.installEventFilter(&watch);
        bare.show();
        serve_until(watch.painted);
        std::_Exit(watch.painted ? 0 : 1);
    }
    if (argc < 3) return 2;
    tcProgram program(tcProgramFolders::context_in(QString::fromLocal8Bit(argv[2])));
    program.main_window()->installEventFilter(&watch);
    program.show();
    serve_until(watch.painted);
    std::_Exit(watch.painted ? 0 : 1);
}

double child_ms(const QStringList& arguments, bool& ok) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    ok = child.waitForFinished(30000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    return double(clock.nsecsElapsed()) / 1e6;
}

// The packed default skin, as shipped.
void BM_ProcessStartupToFirstPaint(benchmark::State& state) {
    double bare_total = 0, program_total = 0;
    for (auto _ : state) {
        bool ok = false;
        bare_total += child_ms({QString::fromLatin1(CHILD_BARE)}, ok);
        if (!ok) {
            state.SkipWithError("the bare window's process failed");
            return;
        }
        tcProgramFolders folders;
        program_total += child_ms({QString::fromLatin1(CHILD_PROGRAM), folders.root()}, ok);
        if (!ok) {
            state.SkipWithError("the program's process failed");
            return;
        }
    }
    const double n = double(state.iterations());
    state.counters["bare_ms"] = bare_total / n;
    state.counters["program_ms"] = program_total / n;
    state.counters["ratio"] = program_total / bare_total;
}
BENCHMARK(BM_ProcessStartupToFirstPaint)->Iterations(5)->Unit(benchmark::kMillisecond);

// Argument: seconds measured.
void BM_GuiThreadCpuOnLine(benchmark::State& state) {
    tsSimConfig config;
    config.listen_address = "127.0.0.230";
    config.port = 0;
    config.timings.meter_interval_ms = 100;
    tcSimServer sim(config);
    std::string error;
    if (!sim.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    tcProgramFolders folders;
    {
        tcDeviceList list(folders.data() + QStringLiteral("/maps"));
        auto entry = list.make_entry("Simulator");
        entry->set_address(tcString("127.0.0.230"));
        list.add(std::move(entry));
        tcIniFile ini(folders.data() + QStringLiteral("/kr770xmavo.ini"), tcIniFile::KIND_XML);
        ini.write_string("DEVICE", "name", "Simulator");
        ini.write_int("OPTIONS", "ONLINE", 1);
        // The analysis window with every pane shown.
        ini.write_int("ANALYSIS", "awnd", 1);
        ini.write_int("ANALYSIS", "vwnd", 1);
        ini.write_int("ANALYSIS", "gwnd", 1);
        ini.flush();
    }
    tsProgramContext context = folders.context();
    context.timings.device_port = sim.port();
    tcProgram program(context);
    program.show();
    QElapsedTimer clock;
    clock.start();
    while (!program.main_window()->is_online() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!program.main_window()->is_online()) {
        state.SkipWithError("the program did not go on line");
        return;
    }
    const int seconds = static_cast<int>(state.range(0));
    double busy = 0, wall = 0;
    for (auto _ : state) {
        const double cpu_before = thread_cpu_seconds();
        clock.restart();
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        busy += thread_cpu_seconds() - cpu_before;
        wall += double(clock.nsecsElapsed()) / 1e9;
    }
    state.counters["gui_cpu_percent"] = 100.0 * busy / wall;
    state.counters["meter_records_sent"] = double(sim.stats().meters_udp_sent);
}
BENCHMARK(BM_GuiThreadCpuOnLine)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], CHILD_BARE) == 0 || std::strcmp(argv[1], CHILD_PROGRAM) == 0))
        return run_child(argc, argv);
    return bench_main(argc, argv);
}
