// The spectral dynamic range view: for each of the 31 third-octave bands one bar from the band's held
// minimum up to its held maximum, so its length is the band's recent dynamic range.
#pragma once

#include "analysis/band_view.h"
#include "analysis/spectral_dyn_dlg.h"

class tcAnalysisSpecDyn : public tcAnalysisBandView {
  public:
    explicit tcAnalysisSpecDyn(const tsAnalysisContext& context);

    void setup() override;
    // The base keys and the bar colour of the cfg file, then intg_time and rls_rate of the analysis file.
    void load_settings() override;

    tsSpecDynSettings settings() const;
    tsSpecDynSettings default_settings() const;
    // Writes the keys (the file is left for its next flush), takes the colour and the dB window, clears
    // the history and asks for a repaint.
    void apply_settings(const tsSpecDynSettings& values);

  protected:
    void draw_bars(QPainter& painter) const override;
};
