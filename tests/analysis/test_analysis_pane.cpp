// The analysis pane: the view of the current kind takes the payloads, kind and chain changes clear the
// history of the view shown, a clear empties every view, its menu asks for changes without making them, and
// a left click passes through.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "analysis/analysis_efield.h"
#include "analysis/analysis_pane.h"
#include "analysis/analysis_spectral_dyn.h"
#include "tests/analysis/meters_fixture.h"
#include "tests/support/ui_fakes.h"

namespace {

// The band views hold nothing after a reset: every bar below the plot.
bool bands_empty(const tcAnalysisBandView& view) {
    for (int b = 0; b < ANALYSIS_BAND_COUNT; ++b)
        if (view.bands().bar_height(b) != BAND_EMPTY_HEIGHT) return false;
    return true;
}

void feed(tcAnalysis& pane, int kind, int records = 20) {
    for (const METER_DATAGRAM& r : sim_records(records, tcSimMeterPattern::LIVE, kind))
        pane.set_data(r.analysis);
}

TEST(AnalysisPane, KindNamesAndAnythingElseReadsAsFft) {
    const char* names[] = {"FFT", "O-Scope", "E vs F", "3-D Plot", "SDR", "L-Clip"};
    for (int k = 0; k < ANALYSIS_KIND_COUNT; ++k)
        EXPECT_EQ(tcAnalysis::kind_name(k), QLatin1String(names[k]));
    for (int k : {-1, 6, 99}) EXPECT_EQ(tcAnalysis::kind_name(k), QStringLiteral("FFT"));
}

TEST(AnalysisPane, OnlyTheViewShownTakesPayloadsAndAChangeOfKindOrChainClearsItsHistory) {
    tcAnalysis pane(tsAnalysisContext(), ANALYSIS_KIND_FFT, 0, nullptr);
    tcAnalysisEField& efield = *pane.efield();
    tcAnalysisSpecDyn& sdr = *pane.specdyn();

    feed(pane, ANALYSIS_KIND_EFIELD);
    EXPECT_TRUE(bands_empty(efield)) << "not shown, fed nothing";

    pane.set_kind(ANALYSIS_KIND_EFIELD);
    feed(pane, ANALYSIS_KIND_EFIELD);
    EXPECT_FALSE(bands_empty(efield));
    EXPECT_TRUE(bands_empty(sdr));

    // The same kind again (the menu's choice coming back) keeps the history.
    pane.set_kind(ANALYSIS_KIND_EFIELD);
    EXPECT_FALSE(bands_empty(efield));
    // Another chain clears it; the same chain again does not.
    pane.set_chain(1);
    EXPECT_TRUE(bands_empty(efield));
    feed(pane, ANALYSIS_KIND_EFIELD);
    pane.set_chain(1);
    EXPECT_FALSE(bands_empty(efield));

    // Switching to the SDR view clears its history, not the one left.
    feed(pane, ANALYSIS_KIND_SPECDYN);
    pane.set_kind(ANALYSIS_KIND_SPECDYN);
    EXPECT_TRUE(bands_empty(sdr));
    EXPECT_FALSE(bands_empty(efield));
    feed(pane, ANALYSIS_KIND_SPECDYN);
    EXPECT_FALSE(bands_empty(sdr));

    // A kind the pane does not know shows nothing and feeds nothing.
    pane.set_kind(9);
    EXPECT_EQ(pane.current_view(), nullptr);
    feed(pane, ANALYSIS_KIND_SPECDYN);
    pane.resize(800, 240);
    const QImage image = grab_image(pane);
    EXPECT_EQ(pixel(image, 400, 120), UNTOUCHED);
    for (int k = 0; k < ANALYSIS_KIND_COUNT; ++k) EXPECT_FALSE(pane.kind_action(k)->isChecked()) << k;
}

TEST(AnalysisPane, AClearedViewDrawsAsBeforeItsFirstPayloadUntilTheNextOne) {
    for (int kind = 0; kind < ANALYSIS_KIND_COUNT; ++kind) {
        SCOPED_TRACE(tcAnalysis::kind_name(kind).toStdString());
        tcAnalysis pane(tsAnalysisContext(), kind, 0, nullptr);
        pane.resize(800, 240);
        pane.show();
        QCoreApplication::processEvents();
        const QImage never_fed = grab_image(pane);

        feed(pane, kind);
        ASSERT_NE(grab_image(pane), never_fed) << "the records draw";
        pane.clear();
        EXPECT_EQ(grab_image(pane), never_fed);
        feed(pane, kind, 3);
        EXPECT_NE(grab_image(pane), never_fed) << "records coming again draw";

        // Cleared while another view is shown, the view chosen again has nothing from before either.
        pane.set_kind((kind + 1) % ANALYSIS_KIND_COUNT);
        pane.clear();
        pane.set_kind(kind);
        EXPECT_EQ(grab_image(pane), never_fed);
    }
}

TEST(AnalysisPane, TheMenuTicksFollowTheKindAndChainEvenWhenTheyDoNotChange) {
    tcAnalysis pane(tsAnalysisContext(), ANALYSIS_KIND_LCLIP, 1, nullptr);
    // Stored as given at construction; the ticks come with the first set_kind and set_chain.
    EXPECT_EQ(pane.kind(), ANALYSIS_KIND_LCLIP);
    EXPECT_EQ(pane.chain(), 1);
    pane.set_kind(ANALYSIS_KIND_LCLIP);
    pane.set_chain(1);
    for (int k = 0; k < ANALYSIS_KIND_COUNT; ++k)
        EXPECT_EQ(pane.kind_action(k)->isChecked(), k == ANALYSIS_KIND_LCLIP) << k;
    EXPECT_FALSE(pane.chain_action(0)->isChecked());
    EXPECT_TRUE(pane.chain_action(1)->isChecked());
    pane.set_chain(0);
    EXPECT_TRUE(pane.chain_action(0)->isChecked());
    EXPECT_FALSE(pane.chain_action(1)->isChecked());
}

TEST(AnalysisPane, MenuChoicesOnlyAskForTheChangeWithTheDeviceNotice) {
    tcAnalysis pane(tsAnalysisContext(), ANALYSIS_KIND_FFT, 0, nullptr);
    pane.set_kind(ANALYSIS_KIND_FFT);
    QSignalSpy kinds(&pane, &tcAnalysis::sig_set_analysis);
    QSignalSpy chains(&pane, &tcAnalysis::sig_set_analysis_chain);
    const QList<QAction*> actions = pane.menu()->actions();
    QStringList texts;
    for (QAction* a : actions) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts, QStringList({"FM", "HD", "-", "FFT", "O-Scope", "E vs F", "3-D Plot", "SDR", "L-Clip"}));
    for (int k = ANALYSIS_KIND_COUNT - 1; k >= 0; --k) pane.kind_action(k)->trigger();
    pane.kind_action(ANALYSIS_KIND_FFT)->trigger();  // the current kind again still asks
    pane.chain_action(1)->trigger();
    pane.chain_action(0)->trigger();
    ASSERT_EQ(kinds.size(), 7);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(kinds[i], QVariantList({5 - i, 2})) << i;
    EXPECT_EQ(kinds[6], QVariantList({0, 2}));
    ASSERT_EQ(chains.size(), 2);
    EXPECT_EQ(chains[0], QVariantList({1, 2}));
    EXPECT_EQ(chains[1], QVariantList({0, 2}));
    // Nothing changed until the main window answers.
    EXPECT_EQ(pane.kind(), ANALYSIS_KIND_FFT);
    EXPECT_EQ(pane.chain(), 0);
}

// Counts the presses that reach it.
class tcPressCounter : public QWidget {
  public:
    int presses = 0;

  protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST(AnalysisPane, ARightClickOpensTheMenuALeftClickReachesTheWindowBehind) {
    tcPressCounter window;
    window.resize(900, 400);
    auto* pane = new tcAnalysis(tsAnalysisContext(), 0, 0, &window);
    pane->setGeometry(10, 10, 800, 240);
    window.show();
    QCoreApplication::processEvents();
    QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(window.presses, 1);
    EXPECT_FALSE(pane->menu()->isVisible());
    QTest::mousePress(pane, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(window.presses, 1);
    EXPECT_TRUE(pane->menu()->isVisible());
    pane->menu()->hide();
}

TEST(AnalysisPane, EveryViewFollowsThePanesSizeAndOpensItsOwnSettings) {
    tcScriptedDialogs dialogs;
    tcRecordingBoxes boxes;
    tsAnalysisContext c;
    c.dialogs = &dialogs;
    c.boxes = &boxes;
    tcAnalysis pane(c, 0, 0, nullptr);
    for (int k = 0; k < ANALYSIS_KIND_COUNT; ++k) EXPECT_EQ(pane.view(k)->width(), 800) << k;
    pane.resize(1000, 300);
    pane.show();
    QCoreApplication::processEvents();
    for (int k = 0; k < ANALYSIS_KIND_COUNT; ++k) {
        EXPECT_EQ(pane.view(k)->width(), 1000) << k;
        EXPECT_EQ(pane.view(k)->height(), 300) << k;
    }
    for (int k = -1; k <= ANALYSIS_KIND_COUNT; ++k) pane.setup_view(k);
    EXPECT_EQ(dialogs.shown,
              std::vector<QString>({"FFT Settings", "E vs F Settings", "3D Surface Plot Settings",
                                    "Spectral Dynamic Range Settings", "Lumena Clip Settings"}));
    ASSERT_EQ(boxes.boxes.size(), 1u);  // the scope has nothing to set
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Setup"));
}

TEST(AnalysisPane, ThePaneDrawsTheViewShownWithItsChain) {
    for (int kind : {ANALYSIS_KIND_FFT, ANALYSIS_KIND_EFIELD}) {
        for (int chain : {0, 1}) {
            tcAnalysis pane(tsAnalysisContext(), kind, chain, nullptr);
            pane.resize(800, 240);
            pane.show();
            QCoreApplication::processEvents();
            for (const METER_DATAGRAM& r : sim_records(40, tcSimMeterPattern::LIVE, kind, chain))
                pane.set_data(r.analysis);
            const QImage image = grab_image(pane);
            int untouched = 0;
            for (int y = 0; y < 240; ++y)
                for (int x = 0; x < 800; ++x) untouched += pixel(image, x, y) == UNTOUCHED;
            EXPECT_EQ(untouched, 0);
            keep_png(image,
                     (std::string("pane_") + (kind ? "efield_" : "fft_") + (chain ? "hd" : "fm")).c_str());
        }
    }
}

}  // namespace
