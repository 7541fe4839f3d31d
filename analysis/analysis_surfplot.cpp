/*
 * Keeps a scrolling picture of past spectra in two images that swap roles. For each spectrum
 * set_data copies the shown image, shifted, into the other one, draws the new curve over it and
 * makes that one current; paint only copies the current image and adds the axes. resize_view fixes
 * the geometry and marks the images stale, and make_images creates them at the next use, so code
 * that touches the images must call it first or check the flag.
 */
#include "analysis/analysis_surfplot.h"

#include <QColor>
#include <QPainter>

#include "core/base/log_hooks.h"

namespace {

// A shift read from a file outside what the dialog allows would scroll the picture off at once, or move it
// backwards; the default holds instead.
int shift_or_default(const char* key, int value) {
    if (value >= 1 && value <= 5) return value;
    log_printf(0, LOG_LEVEL_ERROR, "SURFPLOT %s: %d lies outside 1 to 5, 2 used\n", key, value);
    // The same 2 is passed to read_cfg_int and returned by default_settings, so the three have to
    // change together.
    return 2;
}

}  // namespace

tcAnalysisSurfPlot::tcAnalysisSurfPlot(const tsAnalysisContext& context)
    : tcAnalysisView(context, "SURFPLOT", ANALYSIS_KIND_SURFPLOT) {
    load_settings();
    resize_view(800, 240);
}

void tcAnalysisSurfPlot::load_settings() {
    tcAnalysisView::load_settings();
    m_x_shift = shift_or_default("xshift", read_cfg_int("xshift", 2));
    m_y_shift = shift_or_default("yshift", read_cfg_int("yshift", 2));
}

void tcAnalysisSurfPlot::resize_view(int width, int height) {
    if (width < 440) width = 440;
    if (height < 140) height = 140;
    set_size(width, height);
    // The cap comes after set_size, so the view keeps its full height and only the plot and the
    // images stop growing.
    if (height > 400) height = 400;
    const int w = width - 40;
    const int h = height - 40;
    const int ph = h / 2;
    // The plot takes the lower half and the left three quarters, leaving room for older spectra to
    // move right and up. At 800 x 240, w is 760 and h 200, so the plot is 570 wide and 100 high
    // with its bottom at 200.
    set_plot(40, h - ph, (3 * w) / 4, ph, h);
    set_right(w);
    m_current = 0;
    m_image_width = w;
    m_image_height = h;
    m_images_stale = true;
    // The axis and the columns are both worked out from the plot width, so they follow set_plot.
    build_freq_axis();
    build_columns();
}

void tcAnalysisSurfPlot::make_images() const {
    if (!m_images_stale) return;
    m_images_stale = false;
    for (QImage& image : m_images) {
        image = QImage(m_image_width, m_image_height, QImage::Format_RGB32);
        // A QImage made from a size has undefined pixels until it is filled.
        image.fill(background_colour());
    }
}

void tcAnalysisSurfPlot::reset_history() {
    // Pictures still to be made start out cleared.
    if (m_images_stale) return;
    for (QImage& image : m_images) image.fill(background_colour());
}

void tcAnalysisSurfPlot::set_data(const uint8_t* payload) {
    // Leaving before the swap means a payload of the other form does not scroll the picture.
    if (analysis_payload_is_scope(payload)) return;
    make_images();
    const QImage& shown = m_images[m_current];
    // The reference to the shown image is bound before this swap; afterwards m_current names the
    // image to be drawn.
    m_current = 1 - m_current;
    QImage& target = m_images[m_current];
    // The shifted copy leaves a strip at the left and one at the bottom uncovered, where the
    // image's older content would otherwise show through.
    target.fill(background_colour());
    QPainter painter(&target);
    painter.drawImage(m_x_shift, -m_y_shift, shown);

    // Heights count upwards from the image's bottom row.
    const int y0 = target.height() - 1;
    const QColor background = QColor::fromRgb(background_colour());
    const std::vector<uint16_t>& cols = columns();
    // The point list is a member reused between calls, so the last curve's points have to go
    // first.
    m_points.clear();
    int previous_y = 0;
    for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
        const int y = level_to_y(payload[cols[static_cast<size_t>(i)]]);
        // Everything behind the new curve, down to the bottom row, goes.
        painter.fillRect(i, y0 - y, 1, y + 1, background);
        // The line runs back to the previous column and leaves out its end point, so a joint
        // between two segments is not added twice.
        if (i > 0) add_colour_line(m_points, 0, y0, i, y, i - 1, previous_y);
        previous_y = y;
    }
    m_points.draw(painter, colour_table());
}

void tcAnalysisSurfPlot::paint(QPainter& painter, const QRect& rect) {
    painter.save();
    fill_background(painter, rect);
    make_images();
    painter.drawImage(left(), 0, m_images[m_current]);
    // This follows the image because it clears the margins and puts grid and axes on top of the
    // picture.
    draw_decorations(painter);
    draw_chain_label(painter);
    painter.restore();
}

tsSurfPlotSettings tcAnalysisSurfPlot::settings() const { return {view_settings(), m_x_shift, m_y_shift}; }

tsSurfPlotSettings tcAnalysisSurfPlot::default_settings() const { return {default_view_settings(), 2, 2}; }

void tcAnalysisSurfPlot::setup() {
    tcAnalysisSurfPlotDlg dialog(m_context.parent, m_context.boxes, settings(), default_settings());
    if (run_dialog(dialog)) apply_settings(dialog.values());
}

void tcAnalysisSurfPlot::apply_settings(const tsSurfPlotSettings& v) {
    write_cfg_int("xshift", v.x_shift);
    write_cfg_int("yshift", v.y_shift);
    write_view_settings(v.view, VIEW_KEYS_ALL);
    m_x_shift = v.x_shift;
    m_y_shift = v.y_shift;
    take_view_settings(v.view);
    m_context.schedule_repaint();
}
