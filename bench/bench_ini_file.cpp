// The configuration store's XML reader on small hostile files: one start tag of 2 MB in a configuration
// file and in a device file, a file of a few hundred bytes whose entities expand to 7 MiB, read, written
// back and read again as the program does across two runs; DTDs that give thousands of elements thousands
// of default attributes (or declare them without defaults), or declare a hundred thousand of them; one
// section whose long name every key would repeat; a damaged 2 GB sparse file, which is kept aside as the
// store keeps a damaged file; and files of many tiny sections, up to the bound of each kind of file and past
// it. Run one case at a time (--benchmark_filter) under /usr/bin/time -v for its peak memory.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// One read of bytes as a configuration file, written anew before each read (outside the timing).
void time_configuration_read(benchmark::State& state, const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kr770xmavo.ini"));
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    for (auto _ : state) {
        state.PauseTiming();
        put(path, bytes);
        state.ResumeTiming();
        tcIniFile ini(path, tcIniFile::KIND_XML);
        benchmark::DoNotOptimize(ini.contains("OPTIONS", "ONLINE"));
    }
}

// The same through the device list, as the program reads the maps folder at start-up.
void time_device_file_read(benchmark::State& state, const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Studio.cfg"));
    for (auto _ : state) {
        state.PauseTiming();
        put(path, bytes);
        state.ResumeTiming();
        tcDeviceList list(dir.path());
        benchmark::DoNotOptimize(list.count());
    }
}

void BM_ConfigurationLongStartTag(benchmark::State& state) {
    time_configuration_read(state, hostile_ini::long_start_tag(kStartTagBytes));
}
BENCHMARK(BM_ConfigurationLongStartTag)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DeviceFileLongStartTag(benchmark::State& state) {
    time_device_file_read(state, hostile_ini::long_start_tag(kStartTagBytes));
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
        benchmark::DoNotOptimize(again.contains("OPTIONS", "ONLINE"));
    }
}
BENCHMARK(BM_ConfigurationEntityExpansion)->Unit(benchmark::kMillisecond)->Iterations(1);

// Attributes and elements: 66 KB (1,200 defaults for each of 12,000 elements), 400 KB, and 16 MB, about the
// most the store reads.
void BM_ConfigurationDtdDefaults(benchmark::State& state) {
    time_configuration_read(state, hostile_ini::dtd_default_attributes(static_cast<int>(state.range(0)),
                                                                       static_cast<int>(state.range(1))));
}
BENCHMARK(BM_ConfigurationDtdDefaults)
    ->Args({1200, 12000})
    ->Args({6000, 75000})
    ->Args({1000, 4000000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The same as a device file.
void BM_DeviceFileDtdDefaults(benchmark::State& state) {
    time_device_file_read(state, hostile_ini::dtd_default_attributes(static_cast<int>(state.range(0)),
                                                                     static_cast<int>(state.range(1))));
}
BENCHMARK(BM_DeviceFileDtdDefaults)->Args({1200, 12000})->Unit(benchmark::kMillisecond)->Iterations(1);

// Attributes declared without defaults and elements: 20,000 for each of 250,000 elements make 1.4 MB; 1,000
// for each of 4 million, 16 MB.
void BM_ConfigurationDtdImplied(benchmark::State& state) {
    time_configuration_read(
        state, hostile_ini::dtd_default_attributes(static_cast<int>(state.range(0)),
                                                   static_cast<int>(state.range(1)), "S", "INI", "#IMPLIED"));
}
BENCHMARK(BM_ConfigurationDtdImplied)
    ->Args({20000, 250000})
    ->Args({1000, 4000000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Default attributes declared for one element, which is used once: 100,000 of them make 1.8 MB.
void BM_ConfigurationDtdDeclarations(benchmark::State& state) {
    time_configuration_read(state, hostile_ini::dtd_default_attributes(static_cast<int>(state.range(0)), 1));
}
BENCHMARK(BM_ConfigurationDtdDeclarations)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Name bytes and keys of one section: 190 KB, 1.5 MB and 16 MB.
void BM_ConfigurationLongSectionName(benchmark::State& state) {
    time_configuration_read(state, hostile_ini::long_section_name(static_cast<int>(state.range(0)),
                                                                  static_cast<int>(state.range(1))));
}
BENCHMARK(BM_ConfigurationLongSectionName)
    ->Args({100 * 1024, 10000})
    ->Args({1024 * 1024, 50000})
    ->Args({8 * 1024 * 1024, 700000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// <INI><s0 k=""/><s1 k=""/>...</INI> as a configuration file: 256 KB, 1 MB, and the bound (1 MiB). A store
// that kept a table for every section took 0.78 s and 122 MB for 256 KB, 2.5 s and 420 MB for 1 MB.
void BM_ConfigurationTinySections(benchmark::State& state) {
    time_configuration_read(state, hostile_ini::tiny_sections(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ConfigurationTinySections)
    ->Arg(256 * 1024)
    ->Arg(1000 * 1000)
    ->Arg(static_cast<int>(tcIniFile::MAX_XML_FILE_BYTES))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The same as a device file: the bound (64 KiB), and 1 MB, past it.
void BM_DeviceFileTinySections(benchmark::State& state) {
    time_device_file_read(state, hostile_ini::tiny_sections(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_DeviceFileTinySections)
    ->Arg(static_cast<int>(DEVICE_FILE_MAX_BYTES))
    ->Arg(1000 * 1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A store of tiny sections read and written back, as at every start and close of the program.
void BM_ConfigurationTinySectionsWrittenBack(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kr770xmavo.ini"));
    const QByteArray bytes = hostile_ini::tiny_sections(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        put(path, bytes);
        state.ResumeTiming();
        tcIniFile ini(path, tcIniFile::KIND_XML);
        ini.write_int("OPTIONS", "CONTROL", 1);
        benchmark::DoNotOptimize(ini.flush());
    }
}
BENCHMARK(BM_ConfigurationTinySectionsWrittenBack)
    ->Arg(1000 * 1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A damaged configuration file of 2 GB that takes 8 KB of disk: refused for its size, and kept aside as the
// store keeps what it could not read. The counter is what the copy took on disk.
void BM_ConfigurationDamagedSparseFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kr770xmavo.ini"));
    const QString copy = path + QLatin1String(tcIniFile::DAMAGED_SUFFIX);
    double copy_bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(copy);
        put(path, "<INI>");
        if (!QFile::resize(path, 2LL * 1024 * 1024 * 1024)) std::abort();
        state.ResumeTiming();
        tcIniFile ini(path, tcIniFile::KIND_XML);
        benchmark::DoNotOptimize(ini.damaged());
        copy_bytes = static_cast<double>(QFileInfo(copy).size());
    }
    state.counters["copy_bytes"] = copy_bytes;
}
BENCHMARK(BM_ConfigurationDamagedSparseFile)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
