// The FFT view: the processor's spectrum of 500 level bytes over a logarithmic frequency axis, filled from
// below with the gradient in columns of a chosen spacing and optionally outlined in the gradient colours.
#pragma once

#include <QImage>

#include "analysis/analysis_view.h"
#include "analysis/fft_dlg.h"

class tcAnalysisFFT : public tcAnalysisView {
  public:
    explicit tcAnalysisFFT(const tsAnalysisContext& context);

    void set_data(const uint8_t* payload) override;
    void resize_view(int width, int height) override;
    void paint(QPainter& painter, const QRect& rect) override;
    void setup() override;
    void load_settings() override;

    float default_db_top() const override { return -12.0f; }
    float default_db_range() const override { return 38.0f; }
    bool default_h_grid() const override { return true; }
    bool default_v_grid() const override { return true; }
    bool default_gaxis() const override { return true; }

    // What the dialog shows: the current values, and those of "Defaults".
    tsFFTSettings settings() const;
    tsFFTSettings default_settings() const;
    // What an accepted dialog does: writes the keys, flushes the file, takes the values and rebuilds the
    // fill.
    void apply_settings(const tsFFTSettings& values);

    int spacing() const { return m_spacing; }
    bool outline() const { return m_outline; }
    const uint8_t* spectrum() const { return m_spectrum; }

  private:
    // The fill follows the plot's size and gradient; it is built when a paint first needs it, so hidden
    // panes and the sizes a window passes through while it is laid out cost nothing.
    void rebuild_fill() { m_fill_stale = true; }
    void build_fill();
    void draw_spectrum(QPainter& painter);

    uint8_t m_spectrum[ANALYSIS_PAYLOAD_SIZE] = {};
    QImage m_fill;  // the gradient over the plot, bottom to top
    bool m_fill_stale = true;
    int m_spacing = 1;
    bool m_outline = false;
    tcColourPoints m_points;  // kept between paints so their storage is reused
};
