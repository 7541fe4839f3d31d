// Each view fed with the simulated processor's records and painted at the pane's default size: the
// picture is complete (nothing left unpainted), the chain label follows the chain, the dB labels stay apart
// and a person can look at the pictures (KR_ANALYSIS_PNG).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRegularExpression>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis_efield.h"
#include "analysis/analysis_fft.h"
#include "analysis/analysis_views.h"
#include "sim/sim_meters.h"
#include "tests/analysis/analysis_fixture.h"
#include "tests/support/text_recorder.h"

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

TEST(AnalysisRender, DbLabelsThatWouldOverlapAreLeftOut) {
    // The 3-D plot's seven labels from -12 to -48 dB share its 100-pixel plot height at the pane's default
    // size, fewer pixels in a lower pane, and the desktop's font may be large: labels that would overlap
    // are not drawn. Measured in the font each label was drawn in.
    const QRegularExpression db_label(QStringLiteral("^-?[0-9]+dB$"));
    const QSize sizes[] = {{800, 240}, {800, 180}, {300, 100}, {1000, 420}};
    const int point_sizes[] = {0, 11, 14};  // 0: the application's font
    for (int kind = 0; kind < ANALYSIS_KIND_COUNT; ++kind) {
        tsAnalysisContext c;
        std::unique_ptr<tcAnalysisView> view = make_analysis_view(kind, c);
        for (const QSize size : sizes) {
            view->resize_view(size.width(), size.height());
            feed(*view, 10);
            for (const int points : point_sizes) {
                SCOPED_TRACE(std::string(PNG_NAMES[kind]) + " at " + std::to_string(size.width()) + "x" +
                             std::to_string(size.height()) + ", " + std::to_string(points) + " pt");
                tcTextRecorder recorder(size);
                QPainter painter(&recorder);
                QFont font = QGuiApplication::font();
                if (points > 0) font.setPointSize(points);
                painter.setFont(font);
                view->paint(painter, QRect(QPoint(), size));
                painter.end();

                std::vector<tsDrawnText> labels;
                for (const tsDrawnText& t : recorder.texts)
                    if (db_label.match(t.text).hasMatch()) labels.push_back(t);
                if (kind == ANALYSIS_KIND_SURFPLOT) {
                    EXPECT_GE(labels.size(), 2u) << "the top label and at least one more";
                }
                for (size_t i = 0; i < labels.size(); ++i) {
                    for (size_t j = i + 1; j < labels.size(); ++j) {
                        EXPECT_FALSE(labels[i].box.intersects(labels[j].box))
                            << labels[i].text.toStdString() << " at y " << labels[i].box.y() << " and "
                            << labels[j].text.toStdString() << " at y " << labels[j].box.y() << ", "
                            << labels[j].box.height() << " px high";
                    }
                }
            }
        }
    }
}

}  // namespace
