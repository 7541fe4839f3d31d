// What the analysis benchmarks share: the simulated processor's records of a kind, the percentiles they
// report, and a main that runs them on the offscreen platform in the C locale.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <clocale>
#include <vector>

#include "sim/sim_meters.h"

// Live records of the simulated processor for an analysis kind, 101 ms apart as the meter timer takes them.
inline std::vector<METER_DATAGRAM> bench_records(int kind, int count = 200) {
    std::vector<METER_DATAGRAM> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        tsSimMeterInput in;
        in.t_ms = 101 * i;
        in.analysis_kind = kind;
        sim_fill_meter_record(records[static_cast<size_t>(i)], static_cast<uint8_t>(i), in);
    }
    return records;
}

inline double bench_quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * double(v.size() - 1) + 0.5)];
}

// The median and 95th percentile of the samples (milliseconds) as counters.
inline void bench_report(benchmark::State& state, const std::vector<double>& samples_ms) {
    state.counters["median_ms"] = bench_quantile(samples_ms, 0.5);
    state.counters["p95_ms"] = bench_quantile(samples_ms, 0.95);
}

inline int bench_main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
