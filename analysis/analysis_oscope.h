// The O-Scope view: an oscilloscope trace of 500 signed samples over a fixed grid of 8 x 20 divisions.
#pragma once

#include "analysis/analysis_view.h"

class tcAnalysisOScope : public tcAnalysisView {
  public:
    explicit tcAnalysisOScope(const tsAnalysisContext& context);

    // Takes only payloads marked as samples; the first byte is a sample like the others.
    void set_data(const uint8_t* payload) override;
    void resize_view(int width, int height) override;
    void paint(QPainter& painter, const QRect& rect) override;
    // The view has nothing to set: says so in a box.
    void setup() override;
    // The scope grid in place of the dB grid and frequency axis.
    void draw_decorations(QPainter& painter) const override;

    const int8_t* samples() const { return m_samples; }

  private:
    void draw_trace(QPainter& painter) const;

    int8_t m_samples[ANALYSIS_PAYLOAD_SIZE] = {};
};
