// Paint time of each analysis view at the pane's default size (800 x 240), fed with 200 meter records of
// the simulated processor for its kind: the median and 95th percentile of one paint (for the 3-D plot, of
// one data step plus its paint), each run on the offscreen platform.
#include <QImage>
#include <QPainter>
#include <chrono>
#include <memory>
#include <vector>

#include "analysis/analysis_efield.h"
#include "analysis/analysis_fft.h"
#include "analysis/analysis_views.h"
#include "bench/analysis/bench_common.h"
#include "core/model/map_type.h"

namespace {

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

// Arguments: kind, variant. The 3-D plot's data step draws, so it is timed with its paint.
void BM_AnalysisPaint(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const int variant = static_cast<int>(state.range(1));
    const std::vector<METER_DATAGRAM> records = bench_records(kind);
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
    bench_report(state, samples);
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

int main(int argc, char** argv) { return bench_main(argc, argv); }
