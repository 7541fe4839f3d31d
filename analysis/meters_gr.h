// The gain-reduction panel: 41 vertical bars for the SST stage, the five multiband bands, the KLVO bass
// stage, 31 third-octave bands, the final, MPX and BS412 limiters, for the FM or the HD chain.
#pragma once

#include "analysis/meter_blocks.h"
#include "analysis/meters.h"

constexpr int GR_BAR_COUNT = 41;
enum : int {
    GR_BAR_SST = 0,
    GR_BAR_BAND = 1,  // 5 bars
    GR_BAR_KLVO = 6,
    GR_BAR_THIRD = 7,  // 31 bars
    GR_BAR_FINAL = 38,
    GR_BAR_MPX = 39,
    GR_BAR_BS412 = 40,
};

// Third-octave captions, from the lowest band.
extern const char* const gr_third_captions[GR_THIRD_COUNT];

class tcMetersGR : public tcMeters {
  public:
    // chain: the chain shown at start, the device-wide setting AnalysCh.
    tcMetersGR(const tsMetersContext& context, int chain, QWidget* parent);

    // The band bars show their held peak; the single-value bars never do.
    void set_levels(const GR_METER_BLOCK& block);
    // 0 FM, 1 HD: the corner caption, and the block layout the main window cuts for the panel.
    void set_chain(int chain);
    int chain() const { return m_chain; }

    void layout_bars(int width, int height) override;
    void paint_panel(QPainter& painter, const QRect& rect) override;

    // The layout unit with the fraction dropped, and the x of each bar in bar order.
    int unit() const { return m_unit; }
    int bar_x(int bar) const;

  protected:
    std::unique_ptr<tcMetersDlg> make_dialog(const tsMetersSettings& values) override;

  private:
    int m_chain;
    int m_unit = 0;
    int m_sst_x = 50;
    int m_band_x[GR_BAND_COUNT] = {};
    int m_klvo_x = 0;
    int m_third_x[GR_THIRD_COUNT] = {};
    int m_final_x = 0;
    int m_mpx_x = 0;
    int m_bs412_x = 0;
};
