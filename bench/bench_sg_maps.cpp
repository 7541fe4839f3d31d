// The settings map's reader on a hostile map: tens of thousands of setting names, each adjustment naming
// one of them, read as the program reads the map at start-up. Run one case at a time (--benchmark_filter)
// under /usr/bin/time -v for its peak memory.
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

// Setting names and look-ups: 1.2 MB, and 6 MB.
void BM_SettingsMapManyNames(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kr770hd_sgmap.bin"));
    const QByteArray xml =
        hostile_sg_map::many_names(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    state.counters["file_bytes"] = static_cast<double>(xml.size());
    put_enciphered(path, xml);
    const QByteArray key(reinterpret_cast<const char*>(CIPHER_DEFAULT_SG_MAP_KEY),
                         sizeof CIPHER_DEFAULT_SG_MAP_KEY);
    for (auto _ : state) {
        tcSgMaps maps(path, dir.filePath(QStringLiteral("kr770hd_sgmap.log")), key);
        if (maps.read() != 0) std::abort();
        benchmark::DoNotOptimize(maps.table(0)->adjustments.size());
    }
}
BENCHMARK(BM_SettingsMapManyNames)
    ->Args({20000, 35000})
    ->Args({100000, 175000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
