// The E vs F view: 31 third-octave bands from 20 Hz to 20 kHz as bars of the level averaged over the
// integration time, with optional markers for each band's held maximum ("Hi Pk", a cap) and minimum
// ("Lo Pk", a floor inside the bar).
#pragma once

#include <memory>

#include "analysis/band_view.h"
#include "analysis/efield_dlg.h"

class MAP_BOOL;

class tcAnalysisEField : public tcAnalysisBandView {
  public:
    explicit tcAnalysisEField(const tsAnalysisContext& context);
    ~tcAnalysisEField() override;

    void setup() override;
    // The base keys, the colours and marker switches of the cfg file, then peak_hold, intg_time and
    // rls_rate of the analysis file.
    void load_settings() override;
    bool default_h_grid() const override { return true; }

    tsEFieldSettings settings() const;
    tsEFieldSettings default_settings() const;
    // Writes the keys (the file is left for its next flush), takes the colours and the dB window, clears
    // the history and asks for a repaint.
    void apply_settings(const tsEFieldSettings& values);

    // The peak view switch the analysis settings dialog edits; a change clears the history.
    MAP_BOOL* peak_view() const { return m_peak_view.get(); }
    QRgb low_peak_colour() const { return m_low_peak_colour; }
    QRgb high_peak_colour() const { return m_high_peak_colour; }
    bool show_high_peak() const { return m_show_high_peak; }
    bool show_low_peak() const { return m_show_low_peak; }

  protected:
    void draw_bars(QPainter& painter) const override;
    void param_changed(uint16_t id) override;
    void write_time_values() const override;

  private:
    QRgb m_low_peak_colour = 0xFF00C0FFu;
    QRgb m_high_peak_colour = 0xFFFF3333u;
    bool m_show_high_peak = true;
    bool m_show_low_peak = false;
    std::unique_ptr<MAP_BOOL> m_peak_view;
};
