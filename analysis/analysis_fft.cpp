/*
 * Keeps the latest spectrum and draws it by laying a ready-made gradient image over the plot, then
 * painting background over the part above the curve, one pixel column at a time. The column table
 * says which spectrum byte each pixel column shows. The image is cached: a resize or accepted
 * settings mark it stale, and the next paint that needs it builds it again.
 */
#include "analysis/analysis_fft.h"

#include <QColor>
#include <QPainter>
#include <cstring>

#include "analysis/gradient.h"

tcAnalysisFFT::tcAnalysisFFT(const tsAnalysisContext& context)
    : tcAnalysisView(context, "FFTPLOT", ANALYSIS_KIND_FFT) {
    load_settings();
    resize_view(800, 240);
}

void tcAnalysisFFT::load_settings() {
    tcAnalysisView::load_settings();
    m_spacing = read_cfg_int("space", 1);
    m_outline = read_cfg_bool("oline", false);
}

void tcAnalysisFFT::set_data(const uint8_t* payload) {
    // A payload of scope samples is ignored, so the last spectrum stays on view.
    if (analysis_payload_is_scope(payload)) return;
    std::memcpy(m_spectrum, payload, ANALYSIS_PAYLOAD_SIZE);
    took_payload();
}

// The minimum of 460 x 160 keeps the plot at 400 x 100 or more. At 800 x 240 the plot is 740 x
// 180, with its top at 20 and its foot at 200.
void tcAnalysisFFT::resize_view(int width, int height) {
    if (width < 460) width = 460;
    if (height < 160) height = 160;
    set_size(width, height);
    set_plot(40, 20, width - 60, height - 60, height - 40);
    build_freq_axis();
    build_columns();
    rebuild_fill();
}

void tcAnalysisFFT::build_fill() {
    m_fill_stale = false;
    m_fill = QImage(plot_width(), plot_height(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it gets the background before the gradient goes in.
    m_fill.fill(background_colour());
    fill_gradient(m_fill, gradient(), GRADIENT_BOTTOM_TO_TOP);
}

void tcAnalysisFFT::paint(QPainter& painter, const QRect& rect) {
    painter.save();
    fill_background(painter, rect);
    if (has_payload()) draw_spectrum(painter);
    draw_decorations(painter);
    draw_chain_label(painter);
    painter.restore();
}

// Spacing 0 means no fill at all, leaving just the outline if that is on. With spacing 3 the
// counter keeps columns 2, 5, 8 and so on, and the columns between are blanked.
void tcAnalysisFFT::draw_spectrum(QPainter& painter) {
    if (m_spacing != 0) {
        if (m_fill_stale) build_fill();
        painter.drawImage(left(), top(), m_fill);
    }
    const QColor background = QColor::fromRgb(background_colour());
    const int x0 = left();
    const int y0 = bottom();
    const int ph = plot_height();
    const std::vector<uint16_t>& cols = columns();
    m_points.clear();
    int counter = 0;
    int previous_y = 0;
    for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
        const int y = level_to_y(m_spectrum[cols[static_cast<size_t>(i)]]);
        if (m_spacing != 0) {
            // Every spacing-th column keeps the fill under the curve; the others lose it all.
            int keep = 0;
            if (++counter == m_spacing) {
                counter = 0;
                keep = y;
            }
            // With ph 180 and keep 50 this blanks 131 rows, from the plot's top down to y0 - 50.
            // With keep 0 it reaches y0 itself.
            painter.fillRect(x0 + i, y0 - ph, 1, ph - keep + 1, background);
        }
        // Joins each column to the one before, so column 0 adds nothing. Columns blanked by the
        // spacing still take part, which keeps the outline continuous.
        if (m_outline && i > 0) add_colour_line(m_points, x0, y0, i, y, i - 1, previous_y);
        previous_y = y;
    }
    // Drawn after the loop, since blanking a later column could otherwise erase part of the line.
    if (m_outline) m_points.draw(painter, colour_table());
}

tsFFTSettings tcAnalysisFFT::settings() const { return {view_settings(), m_spacing, m_outline}; }

tsFFTSettings tcAnalysisFFT::default_settings() const { return {default_view_settings(), 1, false}; }

void tcAnalysisFFT::setup() {
    tcAnalysisFFTDlg dialog(m_context.parent, m_context.boxes, settings(), default_settings());
    if (run_dialog(dialog)) apply_settings(dialog.values());
}

void tcAnalysisFFT::apply_settings(const tsFFTSettings& v) {
    write_cfg_int("space", v.spacing);
    write_cfg_int("oline", v.outline ? 1 : 0);
    write_view_settings(v.view, VIEW_KEYS_ALL);
    // Comes after all the writes so that the flush includes every one of them.
    flush_cfg();
    m_spacing = v.spacing;
    m_outline = v.outline;
    take_view_settings(v.view);
    rebuild_fill();
    m_context.schedule_repaint();
}
