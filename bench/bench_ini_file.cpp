// The configuration store's XML reader on small hostile files: one start tag of 2 MB in a configuration
// file and in a device file, and a file of a few hundred bytes whose entities expand to 7 MiB, read,
// written back and read again as the program does across two runs. Run one case at a time under
// /usr/bin/time -v for its peak memory.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/base/tc_ini_file.h"
#include "core/files/device_list.h"
#include "tests/support/hostile_ini.h"

namespace {

constexpr int kStartTagBytes = 2 * 1024 * 1024;

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

void BM_ConfigurationLongStartTag(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kr770xmavo.ini"));
    const QByteArray bytes = hostile_ini::long_start_tag(kStartTagBytes);
    for (auto _ : state) {
        state.PauseTiming();
        put(path, bytes);
        state.ResumeTiming();
        tcIniFile ini(path, tcIniFile::KIND_XML);
        benchmark::DoNotOptimize(ini.values().size());
    }
}
BENCHMARK(BM_ConfigurationLongStartTag)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DeviceFileLongStartTag(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Studio.cfg"));
    const QByteArray bytes = hostile_ini::long_start_tag(kStartTagBytes);
    for (auto _ : state) {
        state.PauseTiming();
        put(path, bytes);
        state.ResumeTiming();
        tcDeviceList list(dir.path());
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BM_DeviceFileLongStartTag)->Unit(benchmark::kMillisecond)->Iterations(3);

// Read at start-up, written back at close with one change, read at the next start.
void BM_ConfigurationEntityExpansion(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kr770xmavo.ini"));
    for (auto _ : state) {
        state.PauseTiming();
        put(path, hostile_ini::entity_expansion());
        state.ResumeTiming();
        {
            tcIniFile ini(path, tcIniFile::KIND_XML);
            ini.write_int("OPTIONS", "CONTROL", 1);
        }
        tcIniFile again(path, tcIniFile::KIND_XML);
        benchmark::DoNotOptimize(again.values().size());
    }
}
BENCHMARK(BM_ConfigurationEntityExpansion)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
