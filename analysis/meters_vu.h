// The level panel: four stereo pairs of horizontal bars (input, analog FM output, digital FM output, HD
// output) with a dB scale underneath.
#pragma once

#include "analysis/meter_blocks.h"
#include "analysis/meters.h"

constexpr int VU_PAIR_COUNT = 4;
constexpr int VU_BAR_COUNT = 8;  // pair j, channel k at 2j + k

class tcMetersVU : public tcMeters {
  public:
    tcMetersVU(const tsMetersContext& context, QWidget* parent);

    // Bar (j, k) gets level byte 2j + k and peak byte 2j + k + 8.
    void set_levels(const VU_METER_BLOCK& block);

    void layout_bars(int width, int height) override;
    void paint_panel(QPainter& painter, const QRect& rect) override;

    int unit() const { return m_unit; }
    int bar_y(int index) const { return index >= 0 && index < VU_BAR_COUNT ? m_bar_y[index] : 0; }

  protected:
    std::unique_ptr<tcMetersDlg> make_dialog(const tsMetersSettings& values) override;

  private:
    int m_unit = 0;
    int m_bar_y[VU_BAR_COUNT] = {};
};
