// The 3-D plot view: a waterfall of spectra. Each new spectrum is drawn at the front of an off-screen
// image in the gradient colours, hiding what lies behind it, over the previous image shifted right and up,
// so older spectra recede diagonally.
#pragma once

#include <QImage>

#include "analysis/analysis_view.h"
#include "analysis/surfplot_dlg.h"

class tcAnalysisSurfPlot : public tcAnalysisView {
  public:
    explicit tcAnalysisSurfPlot(const tsAnalysisContext& context);

    // Draws the spectrum into the image not shown, which then becomes the one shown; nothing else is kept.
    void set_data(const uint8_t* payload) override;
    // Clears both images.
    void reset_history() override;
    void resize_view(int width, int height) override;
    void paint(QPainter& painter, const QRect& rect) override;
    void setup() override;
    void load_settings() override;

    float default_db_top() const override { return -12.0f; }
    float default_db_range() const override { return 38.0f; }
    bool default_gaxis() const override { return true; }

    tsSurfPlotSettings settings() const;
    tsSurfPlotSettings default_settings() const;
    // Writes the keys (the file is left for its next flush) and takes the values; the picture stays and the
    // new shifts apply from the next spectrum on.
    void apply_settings(const tsSurfPlotSettings& values);

    int x_shift() const { return m_x_shift; }
    int y_shift() const { return m_y_shift; }
    int current_image() const { return m_current; }
    const QImage& image(int i) const {
        make_images();
        return m_images[i & 1];
    }

  private:
    // The two pictures are sized by resize_view but made when first drawn into or shown, so hidden panes
    // and the sizes a window passes through while it is laid out cost nothing.
    void make_images() const;

    int m_x_shift = 2;
    int m_y_shift = 2;
    int m_current = 0;
    mutable QImage m_images[2];
    mutable bool m_images_stale = true;
    int m_image_width = 0;
    int m_image_height = 0;
    tcColourPoints m_points;
};
