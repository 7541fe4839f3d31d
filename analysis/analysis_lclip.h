// The L-Clip view: clip depth over a logarithmic frequency axis in a narrow dB window at the top of the
// scale. Each column is solid in its level's gradient colour from the bottom up, with a "ghost" of the
// gradient hanging from the top whose length follows the level; a legend labelled "Depth" explains the
// colours.
#pragma once

#include <QImage>

#include "analysis/analysis_view.h"
#include "analysis/lclip_dlg.h"

// Black at the bottom of the scale, red at the top.
extern const char* const LCLIP_DEFAULT_GRADIENT;

class tcAnalysisLClip : public tcAnalysisView {
  public:
    explicit tcAnalysisLClip(const tsAnalysisContext& context);

    void set_data(const uint8_t* payload) override;
    void resize_view(int width, int height) override;
    void paint(QPainter& painter, const QRect& rect) override;
    void setup() override;
    // The base axis, then the legend.
    void draw_freq_axis(QPainter& painter) const override;
    // This view draws no dB grid.
    void draw_db_grid(QPainter&) const override {}
    void load_settings() override;

    float default_db_top() const override { return -16.0f; }
    float default_db_range() const override { return 12.0f; }
    bool default_v_grid() const override { return true; }
    QString default_gradient() const override;

    tsLClipSettings settings() const;
    tsLClipSettings default_settings() const;
    // Writes the keys (the file is left for its next flush), takes the values, rebuilds the ghost.
    void apply_settings(const tsLClipSettings& values);

    bool ghost() const { return m_ghost; }
    bool legend() const { return m_legend; }

  private:
    // The ghost follows the plot's size and gradient; it is built when a paint first needs it, so hidden
    // panes and the sizes a window passes through while it is laid out cost nothing.
    void rebuild_ghost() { m_ghost_stale = true; }
    void build_ghost();
    void draw_columns(QPainter& painter);

    bool m_ghost = true;
    bool m_legend = true;
    uint8_t m_levels[ANALYSIS_PAYLOAD_SIZE] = {};
    // The gradient over the plot upside down: its top colour along the plot's bottom edge.
    QImage m_ghost_image;
    bool m_ghost_stale = true;
};
