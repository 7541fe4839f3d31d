/*
 * Paints one bar per band from the heights the band history holds, and loads, edits and stores the
 * settings behind it. The bar colour travels as RGB text between the store, the dialog and the
 * settings struct, and is parsed only when the view takes it. Accepted dialog values are written
 * to the store, then taken by the view, whose history is emptied before the repaint.
 */
#include "analysis/analysis_spectral_dyn.h"

#include <QPainter>

#include "analysis/gradient.h"

namespace {
const char* const DEFAULT_BAR_COLOUR = "00AAFF";
}  // namespace

tcAnalysisSpecDyn::tcAnalysisSpecDyn(const tsAnalysisContext& context)
    : tcAnalysisBandView(context, "SDR", ANALYSIS_KIND_SPECDYN, 500.0f) {
    load_settings();
    resize_view(800, 240);
}

void tcAnalysisSpecDyn::load_settings() {
    tcAnalysisView::load_settings();
    set_bar_colour(parse_rgb_text(read_cfg_text("bar_color", QLatin1String(DEFAULT_BAR_COLOUR))));
    load_time_settings();
}

void tcAnalysisSpecDyn::draw_bars(QPainter& painter) const {
    painter.save();
    clip_to_bars(painter);
    const tcBandHistory& b = bands();
    const int w = band_width();
    for (int band = 0; band < ANALYSIS_BAND_COUNT; ++band) {
        const int x = band_x(band);
        const int high = b.high_peak_height(band);
        const int low = b.low_peak_height(band);
        // A steady band has its corners swapped (top under foot): drawn normalised, it shrinks to the marks.
        fill_plot_rect(painter, bar_colour(), x, low, x + w - 1, high - 2);
        // Two lines below the foot, each starting one pixel further in, taper the lower end: a bar
        // at x = 40 with w = 10 gets one from 41 to 49 and one from 42 to 48.
        plot_hline(painter, bar_colour(), x + 1, x + w - 1, low - 1);
        plot_hline(painter, bar_colour(), x + 2, x + w - 2, low - 2);
        cut_corners(painter, x, w, high);
    }
    painter.restore();
}

tsSpecDynSettings tcAnalysisSpecDyn::settings() const { return {view_settings(), rgb_text(bar_colour())}; }

tsSpecDynSettings tcAnalysisSpecDyn::default_settings() const {
    return {default_view_settings(), QLatin1String(DEFAULT_BAR_COLOUR)};
}

void tcAnalysisSpecDyn::setup() {
    tcAnalysisSpecDynDlg dialog(m_context.parent, m_context.boxes, settings(), default_settings());
    if (run_dialog(dialog)) apply_settings(dialog.values());
}

void tcAnalysisSpecDyn::apply_settings(const tsSpecDynSettings& v) {
    // The mask limits what is stored to the dB window and the horizontal grid, while
    // take_view_settings below takes every field of the struct.
    write_view_settings(v.view, VIEW_KEY_DB | VIEW_KEY_H_GRID);
    write_cfg_text("bar_color", v.bar_colour);
    take_view_settings(v.view);
    set_bar_colour(parse_rgb_text(v.bar_colour));
    reset_history();
    m_context.schedule_repaint();
}
