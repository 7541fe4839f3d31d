// Paint time of each analysis view at the pane's default size (800 x 240), fed with 200 meter records of
// the simulated processor for its kind: the median and 95th percentile of one paint (for the 3-D plot, of
// one data step plus its paint), each run on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <memory>
#include <vector>

#include "analysis/analysis_efield.h"
#include "analysis/analysis_fft.h"
#include "analysis/analysis_views.h"
#include "core/model/map_type.h"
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

enum { VARIANT_PLAIN = 0, VARIANT_FFT_OUTLINE = 1, VARIANT_PEAKS = 2 };

// The view of the kind, with the FFT's outline or the E vs F markers switched on for their variants.
std::unique_ptr<tcAnalysisView> make_view(int kind, int variant) {
    std::unique_ptr<tcAnalysisView> view = make_analysis_view(kind, tsAnalysisContext());
    if (variant == VARIANT_FFT_OUTLINE) {
        auto* fft = static_cast<tcAnalysisFFT*>(view.get());
        tsFFTSettings s = fft->settings();
        s.outline = true;
        fft->apply_settings(s);
    } else if (variant == VARIANT_PEAKS) {
        auto* efield = static_cast<tcAnalysisEField*>(view.get());
        tsEFieldSettings s = efield->settings();
        s.show_low_peak = true;
        efield->apply_settings(s);
        efield->peak_view()->set(1);
    }
    return view;
}

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * double(v.size() - 1) + 0.5)];
}

// Arguments: kind, variant. The 3-D plot's data step draws, so it is timed with its paint.
void BM_AnalysisPaint(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const int variant = static_cast<int>(state.range(1));
    const std::vector<METER_DATAGRAM> records = records_for(kind);
    std::unique_ptr<tcAnalysisView> view = make_view(kind, variant);
    view->resize_view(800, 240);
    QImage target(800, 240, QImage::Format_ARGB32_Premultiplied);
    // A warm-up pass over the records, so the band views' history and the waterfall are full.
    for (const METER_DATAGRAM& r : records) view->set_data(r.analysis);
    const bool data_in_step = kind == ANALYSIS_KIND_SURFPLOT;
    std::vector<double> samples;
    size_t i = 0;
    for (auto _ : state) {
        const METER_DATAGRAM& r = records[i++ % records.size()];
        if (!data_in_step) view->set_data(r.analysis);
        const auto start = std::chrono::steady_clock::now();
        if (data_in_step) view->set_data(r.analysis);
        {
            QPainter painter(&target);
            view->paint(painter, target.rect());
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        samples.push_back(took.count() * 1000.0);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["median_ms"] = quantile(samples, 0.5);
    state.counters["p95_ms"] = quantile(samples, 0.95);
}

BENCHMARK(BM_AnalysisPaint)
    ->ArgNames({"kind", "variant"})
    ->Args({ANALYSIS_KIND_FFT, VARIANT_PLAIN})
    ->Args({ANALYSIS_KIND_FFT, VARIANT_FFT_OUTLINE})
    ->Args({ANALYSIS_KIND_OSCOPE, VARIANT_PLAIN})
    ->Args({ANALYSIS_KIND_EFIELD, VARIANT_PLAIN})
    ->Args({ANALYSIS_KIND_EFIELD, VARIANT_PEAKS})
    ->Args({ANALYSIS_KIND_SURFPLOT, VARIANT_PLAIN})
    ->Args({ANALYSIS_KIND_SPECDYN, VARIANT_PLAIN})
    ->Args({ANALYSIS_KIND_LCLIP, VARIANT_PLAIN})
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
