// The meter path of one record as the main window's meter timer runs it, on the offscreen platform at the
// panes' default size (800 x 240): cutting the VU and gain-reduction blocks, handing them and the analysis
// payload over, and the repaint that follows (only the bars whose bytes changed, and the analysis view).
// Also each panel alone, and each panel painted whole as a worst case. Fed with the simulated processor's
// live records; the median and 95th percentile of one record are reported as counters.
#include <QImage>
#include <chrono>
#include <memory>
#include <vector>

#include "analysis/analysis_pane.h"
#include "analysis/meter_blocks.h"
#include "analysis/meters_gr.h"
#include "analysis/meters_vu.h"
#include "bench/analysis/bench_common.h"

namespace {

// A pane or panel as its own window of the default size, shown and painted once.
template <class W>
void show_default(W& widget) {
    widget.resize(800, 240);
    widget.show();
    QCoreApplication::processEvents();
}

// Runs the pending repaints the way the event loop would after the meter timer's slot.
void repaint_pending() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// The blocks of a record handed to the panel.
void hand_over(tcMetersVU& vu, const METER_DATAGRAM& r) {
    VU_METER_BLOCK v;
    build_vu_block(r, v);
    vu.set_levels(v);
}

void hand_over(tcMetersGR& gr, const METER_DATAGRAM& r) {
    GR_METER_BLOCK g;
    build_gr_block(r, gr.chain(), g);
    gr.set_levels(g);
}

// Argument: the analysis kind shown.
void BM_MeterPath(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const std::vector<METER_DATAGRAM> records = bench_records(kind);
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
        pane.set_data(r.analysis);
        hand_over(vu, r);
        hand_over(gr, r);
        repaint_pending();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        samples.push_back(took.count() * 1000.0);
    }
    bench_report(state, samples);
}

tcMetersVU* make_panel(tcMetersVU*) { return new tcMetersVU(tsMetersContext(), nullptr); }
tcMetersGR* make_panel(tcMetersGR*) { return new tcMetersGR(tsMetersContext(), 0, nullptr); }

// One panel alone. Argument 0: only the bars whose bytes changed repaint (the real path); 1: the whole panel
// is painted.
template <class Panel>
void BM_Panel(benchmark::State& state) {
    const bool whole = state.range(0) != 0;
    const std::vector<METER_DATAGRAM> records = bench_records(0);
    std::unique_ptr<Panel> panel(make_panel(static_cast<Panel*>(nullptr)));
    show_default(*panel);
    QImage target(800, 240, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> samples;
    size_t i = 0;
    for (auto _ : state) {
        const METER_DATAGRAM& r = records[i++ % records.size()];
        const auto start = std::chrono::steady_clock::now();
        hand_over(*panel, r);
        if (whole)
            panel->render(&target);
        else
            repaint_pending();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        samples.push_back(took.count() * 1000.0);
        benchmark::DoNotOptimize(target.constBits());
    }
    bench_report(state, samples);
}

BENCHMARK(BM_MeterPath)
    ->ArgName("kind")
    ->DenseRange(0, 5)
    ->UseManualTime()
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);
// Each panel with only its changed bars repainted, then painted whole.
void panel_args(benchmark::internal::Benchmark* b) {
    b->ArgName("whole")->Arg(0)->Arg(1)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);
}
BENCHMARK_TEMPLATE(BM_Panel, tcMetersVU)->Apply(panel_args);
BENCHMARK_TEMPLATE(BM_Panel, tcMetersGR)->Apply(panel_args);

}  // namespace

int main(int argc, char** argv) { return bench_main(argc, argv); }
