// What the two band views (E vs F and spectral dynamic range) share: the 31 third-octave bars laid out in
// 92 units, their labels in place of a frequency axis, the band history fed by the payload, and the
// integration time and release rate kept as typed values in the analysis file.
#pragma once

#include <QRgb>
#include <memory>

#include "analysis/analysis_view.h"
#include "analysis/band_history.h"

class MAP_FLOAT;
class MAP_INT;

// Band centre frequencies, band 0 first: "20" .. "20k".
extern const char* const analysis_band_labels[ANALYSIS_BAND_COUNT];

class tcAnalysisBandView : public tcAnalysisView {
  public:
    ~tcAnalysisBandView() override;

    // A band payload (bit 0 of the first byte clear) becomes the newest frame of the history.
    void set_data(const uint8_t* payload) override;
    void reset_history() override;
    // A resize clears the history.
    void resize_view(int width, int height) override;
    // Background, cleared margins, dB grid and band labels, then the bars over them, then the chain label.
    void paint(QPainter& painter, const QRect& rect) override;
    // The band labels in two staggered rows under the bars.
    void draw_freq_axis(QPainter& painter) const override;

    float default_db_top() const override { return -12.0f; }
    float default_db_range() const override { return 38.0f; }

    // The typed values the analysis settings dialog edits; their changes take effect at once and are
    // written to the view's group of the analysis file.
    MAP_FLOAT* intg_time() const { return m_intg_time.get(); }
    MAP_INT* rls_rate() const { return m_rls_rate.get(); }
    int integration_frames() const { return m_frames; }

    const tcBandHistory& bands() const { return m_bands; }
    QRgb bar_colour() const { return m_bar_colour; }
    float unit() const { return m_unit; }
    // Band b's bar starts trunc(3 b x unit) right of the plot's left edge and is trunc(2 x unit) wide.
    int band_x(int band) const;
    int band_width() const;

  protected:
    tcAnalysisBandView(const tsAnalysisContext& context, const char* group, int kind, float default_intg_ms);

    virtual void draw_bars(QPainter& painter) const = 0;
    // A typed value changed: id 1 (integration time) recomputes the frames; every change writes the time
    // values.
    virtual void param_changed(uint16_t id);
    // intg_time and rls_rate to the view's group of the analysis file, which is not flushed.
    virtual void write_time_values() const;
    // Reads intg_time and rls_rate from the analysis file and makes the typed values from them (through
    // their ranges: a value that is no number, negative or huge lands on an end), or sets them once made.
    void load_time_settings();
    void set_bar_colour(QRgb colour) { m_bar_colour = colour; }
    tsBandScale scale() const { return {db_top(), db_range(), plot_height()}; }

    // Drawing in the bars' coordinates: columns right of the plot's left edge, heights above its bottom.
    // A rectangle from corner (x1, h1) to corner (x2, h2) covers x1 .. x2 + 1 and h1 .. h2 + 1, as the
    // toolkit draws one with a one-pixel outline; with its corners swapped it is normalised first.
    void fill_plot_rect(QPainter& painter, QRgb colour, int x1, int h1, int x2, int h2) const;
    // Both end points included.
    void plot_hline(QPainter& painter, QRgb colour, int x1, int x2, int h) const;
    // The six background points that round a bar's top corners at height h.
    void cut_corners(QPainter& painter, int x, int w, int h) const;
    // Limits drawing to the bars' area: columns 1 .. plot width + 1, heights 0 .. plot height.
    void clip_to_bars(QPainter& painter) const;

    void write_analysis_int(const char* key, int value) const;

  private:
    static void on_param_changed(void* user, uint16_t id);

    float m_default_intg_ms;
    QRgb m_bar_colour = 0xFF0000FFu;
    std::unique_ptr<MAP_FLOAT> m_intg_time;
    std::unique_ptr<MAP_INT> m_rls_rate;
    int m_frames = 1;
    tcBandHistory m_bands;
    float m_unit = 0.0f;
};
