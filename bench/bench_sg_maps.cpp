// The settings map's reader on a hostile map: tens of thousands of setting names, each adjustment naming
// one of them, read as the program reads the map at start-up; a map past the bound is refused unread. Run one
// case at a time (--benchmark_filter) under /usr/bin/time -v for its peak memory.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/base/rc4.h"
#include "core/files/cipher_key_defaults.h"
#include "core/files/sg_maps.h"
#include "tests/support/hostile_sg_map.h"

namespace {

void put_enciphered(const QString& path, QByteArray bytes) {
    tsRc4State rc4;
    if (rc4_init(&rc4, CIPHER_DEFAULT_SG_MAP_KEY, sizeof CIPHER_DEFAULT_SG_MAP_KEY) != 0) std::abort();
    rc4_crypt(&rc4, bytes.data(), static_cast<size_t>(bytes.size()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

// Setting names and look-ups: 0.96 MB, just under the bound, and 6 MB, past it.
void BM_SettingsMapManyNames(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kr770hd_sgmap.bin"));
    const QByteArray xml =
        hostile_sg_map::many_names(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    state.counters["file_bytes"] = static_cast<double>(xml.size());
    put_enciphered(path, xml);
    const QByteArray key(reinterpret_cast<const char*>(CIPHER_DEFAULT_SG_MAP_KEY),
                         sizeof CIPHER_DEFAULT_SG_MAP_KEY);
    const int want = xml.size() <= SG_MAP_MAX_BYTES ? 0 : -1;
    for (auto _ : state) {
        tcSgMaps maps(path, dir.filePath(QStringLiteral("kr770hd_sgmap.log")), key);
        if (maps.read() != want) std::abort();
        benchmark::DoNotOptimize(maps.table(0)->adjustments.size());
    }
}
BENCHMARK(BM_SettingsMapManyNames)
    ->Args({16000, 28000})
    ->Args({100000, 175000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
