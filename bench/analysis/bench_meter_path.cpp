// The meter path of one record as the main window's meter timer runs it, on the offscreen platform at the
// panes' default size (800 x 240): cutting the VU and gain-reduction blocks, handing them and the analysis
// payload over, and the repaint that follows (only the bars whose bytes changed, and the analysis view).
// Also each panel alone, and each panel painted whole as a worst case. Fed with the simulated processor's
// live records; the median and 95th percentile of one record are reported as counters.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <memory>
#include <type_traits>
#include <vector>

#include "analysis/analysis_pane.h"
#include "analysis/meter_blocks.h"
#include "analysis/meters_gr.h"
#include "analysis/meters_vu.h"
#include "sim/sim_meters.h"

namespace {

constexpr int RECORDS = 200;

std::vector<METER_DATAGRAM> records_for(int kind) {
    std::vector<METER_DATAGRAM> records(RECORDS);
    for (int i = 0; i < RECORDS; ++i) {
        tsSimMeterInput in;
        in.t_ms = 101 * i;
        in.analysis_kind = kind;
        sim_fill_meter_record(records[static_cast<size_t>(i)], static_cast<uint8_t>(i), in);
    }
    return records;
}

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * double(v.size() - 1) + 0.5)];
}

// A pane or panel as its own window of the default size, shown and painted once.
template <class W>
void show_default(W& widget) {
    widget.resize(800, 240);
    widget.show();
    QCoreApplication::processEvents();
}

// Runs the pending repaints the way the event loop would after the meter timer's slot.
void repaint_pending() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void report(benchmark::State& state, const std::vector<double>& samples) {
    state.counters["median_ms"] = quantile(samples, 0.5);
    state.counters["p95_ms"] = quantile(samples, 0.95);
}

// Argument: the analysis kind shown.
void BM_MeterPath(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const std::vector<METER_DATAGRAM> records = records_for(kind);
    tcMetersVU vu(tsMetersContext(), nullptr);
    tcMetersGR gr(tsMetersContext(), 0, nullptr);
    tcAnalysis pane(tsAnalysisContext(), kind, 0, nullptr);
    show_default(vu);
    show_default(gr);
    show_default(pane);
    for (const METER_DATAGRAM& r : records) pane.set_data(r.analysis);
    std::vector<double> samples;
    size_t i = 0;
    for (auto _ : state) {
        const METER_DATAGRAM& r = records[i++ % records.size()];
        const auto start = std::chrono::steady_clock::now();
        VU_METER_BLOCK v;
        GR_METER_BLOCK g;
        build_vu_block(r, v);
        build_gr_block(r, gr.chain(), g);
        pane.set_data(r.analysis);
        vu.set_levels(v);
        gr.set_levels(g);
        repaint_pending();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        samples.push_back(took.count() * 1000.0);
    }
    report(state, samples);
}

// Argument 0: only the bars that changed repaint (the real path); 1: the whole panel is painted.
template <class Panel>
void panel_bench(benchmark::State& state, Panel& panel, const std::vector<METER_DATAGRAM>& records) {
    const bool whole = state.range(0) != 0;
    show_default(panel);
    QImage target(800, 240, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> samples;
    size_t i = 0;
    for (auto _ : state) {
        const METER_DATAGRAM& r = records[i++ % records.size()];
        const auto start = std::chrono::steady_clock::now();
        if constexpr (std::is_same_v<Panel, tcMetersVU>) {
            VU_METER_BLOCK v;
            build_vu_block(r, v);
            panel.set_levels(v);
        } else {
            GR_METER_BLOCK g;
            build_gr_block(r, panel.chain(), g);
            panel.set_levels(g);
        }
        if (whole)
            panel.render(&target);
        else
            repaint_pending();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        samples.push_back(took.count() * 1000.0);
        benchmark::DoNotOptimize(target.constBits());
    }
    report(state, samples);
}

void BM_VuPanel(benchmark::State& state) {
    tcMetersVU vu(tsMetersContext(), nullptr);
    panel_bench(state, vu, records_for(0));
}

void BM_GrPanel(benchmark::State& state) {
    tcMetersGR gr(tsMetersContext(), 0, nullptr);
    panel_bench(state, gr, records_for(0));
}

BENCHMARK(BM_MeterPath)
    ->ArgName("kind")
    ->DenseRange(0, 5)
    ->UseManualTime()
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VuPanel)
    ->ArgName("whole")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrPanel)
    ->ArgName("whole")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
