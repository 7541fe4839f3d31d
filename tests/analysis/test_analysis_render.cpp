// Each view fed with the simulated processor's records and painted at the pane's default size: the
// picture is complete (nothing left unpainted), the chain label follows the chain, and a person can look at
// the pictures (KR_ANALYSIS_PNG).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "analysis/analysis_efield.h"
#include "analysis/analysis_fft.h"
#include "analysis/analysis_views.h"
#include "sim/sim_meters.h"
#include "tests/analysis/analysis_fixture.h"

namespace {

// Feeds the view the simulator's records for its kind, 101 ms apart as the meter timer takes them.
void feed(tcAnalysisView& view, int records, int chain = 0) {
    METER_DATAGRAM record;
    for (int i = 0; i < records; ++i) {
        tsSimMeterInput in;
        in.t_ms = 101 * i;
        in.analysis_kind = view.kind();
        in.analysis_chain = chain;
        sim_fill_meter_record(record, static_cast<uint8_t>(i), in);
        view.set_data(record.analysis);
    }
}

const char* const PNG_NAMES[ANALYSIS_KIND_COUNT] = {"fft",      "oscope",  "efield",
                                                    "surfplot", "specdyn", "lclip"};

TEST(AnalysisRender, EveryViewPaintsThePaneWholeAtSeveralSizes) {
    struct tsSize {
        int w, h;
    };
    const tsSize sizes[] = {{800, 240}, {1000, 420}, {300, 100}};
    for (int kind = 0; kind < ANALYSIS_KIND_COUNT; ++kind) {
        int chain = kind % 2;
        tsAnalysisContext c;
        c.chain = [&chain] { return chain; };
        std::unique_ptr<tcAnalysisView> view = make_analysis_view(kind, c);
        if (kind == ANALYSIS_KIND_EFIELD) static_cast<tcAnalysisEField*>(view.get())->peak_view()->set(1);
        if (kind == ANALYSIS_KIND_FFT) {
            auto* fft = static_cast<tcAnalysisFFT*>(view.get());
            tsFFTSettings s = fft->settings();
            s.outline = true;
            fft->apply_settings(s);
        }
        for (const tsSize& size : sizes) {
            view->resize_view(size.w, size.h);
            feed(*view, 60, chain);
            const QImage image = render(*view, size.w, size.h);
            int untouched = 0;
            for (int y = 0; y < size.h; ++y)
                for (int x = 0; x < size.w; ++x) untouched += pixel(image, x, y) == UNTOUCHED;
            EXPECT_EQ(untouched, 0) << PNG_NAMES[kind] << " at " << size.w << "x" << size.h;
            keep_png(image, (std::string(PNG_NAMES[kind]) + "_" + std::to_string(size.w) + "x" +
                             std::to_string(size.h))
                                .c_str());
        }
    }
}

}  // namespace
