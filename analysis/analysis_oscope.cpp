/*
 * Keeps the latest payload marked as samples and joins its points into one line over a fixed grid.
 * The grid is drawn first so that the trace lies on top. Since draw_decorations() is replaced as a
 * whole, the dB grid and frequency axis of the other views do not appear.
 */
#include "analysis/analysis_oscope.h"

#include <QColor>
#include <QMessageBox>
#include <QPainter>
#include <QPoint>
#include <cmath>
#include <cstring>

#include "ui/message_box_runner.h"

tcAnalysisOScope::tcAnalysisOScope(const tsAnalysisContext& context)
    : tcAnalysisView(context, "OSCOPE", ANALYSIS_KIND_OSCOPE) {
    // Its keys are read like every view's, though nothing it draws depends on them.
    load_settings();
    resize_view(800, 240);
}

void tcAnalysisOScope::set_data(const uint8_t* payload) {
    if (!analysis_payload_is_scope(payload)) return;
    // The bytes are reread as signed values, so 0xFF becomes -1. The marker bit stays in the first
    // sample, which is therefore always odd.
    std::memcpy(m_samples, payload, ANALYSIS_PAYLOAD_SIZE);
    took_payload();
}

// The minimum of 340 x 145 keeps the plot at 300 x 100 or more. No frequency axis or column table
// is built, because the trace spreads its samples evenly over the width.
void tcAnalysisOScope::resize_view(int width, int height) {
    if (width < 340) width = 340;
    if (height < 145) height = 145;
    set_size(width, height);
    set_plot(20, 20, width - 40, height - 45, height - 25);
}

void tcAnalysisOScope::paint(QPainter& painter, const QRect& rect) {
    painter.save();
    fill_background(painter, rect);
    draw_decorations(painter);
    // Without samples there is no trace: a flat line would read as a silent input.
    if (has_payload()) draw_trace(painter);
    draw_chain_label(painter);
    painter.restore();
}

void tcAnalysisOScope::draw_decorations(QPainter& painter) const {
    painter.save();
    const QColor minor = QColor::fromRgb(0xFF404040u);
    const QColor centre = QColor::fromRgb(0xFF806040u);
    for (int i = 0; i <= 8; ++i) {
        // Multiplying before dividing spreads the remainder: a height of 195 gives lines at 0, 24,
        // 48, 73 and so on to exactly 195, where steps of 195 / 8 = 24 would end at 192.
        const int y = top() + (plot_height() * i) / 8;
        painter.setPen(i == 4 ? centre : minor);
        painter.drawLine(left(), y, left() + plot_width(), y);
    }
    painter.setPen(minor);
    for (int k = 0; k <= 20; ++k) {
        const int x = left() + (plot_width() * k) / 20;
        painter.drawLine(x, top(), x, top() + plot_height());
    }
    painter.restore();
}

void tcAnalysisOScope::draw_trace(QPainter& painter) const {
    painter.save();
    painter.setPen(QColor::fromRgb(0xFF00C000u));
    // Kept fractional, because a plot 760 wide gives 1.52 pixels a sample and whole steps would
    // drift away from the grid.
    const double step = double(plot_width()) / ANALYSIS_PAYLOAD_SIZE;
    const float half = static_cast<float>(plot_height() * 0.5);
    QPoint points[ANALYSIS_PAYLOAD_SIZE];
    double x = 0.0;
    for (int i = 0; i < ANALYSIS_PAYLOAD_SIZE; ++i, x += step) {
        const int px = static_cast<int>(std::trunc(x + 0.5));
        // Sample 0 falls in the middle and positive samples above it. With a plot height of 195,
        // 127 gives 1, 0 gives 98 and -128 gives 195. Adding 0.5 before cutting rounds to the
        // nearest pixel.
        const int py = static_cast<int>(std::trunc((1.0 - m_samples[i] / 128.0) * half + 0.5));
        points[i] = QPoint(left() + px, top() + py);
    }
    painter.drawPolyline(points, ANALYSIS_PAYLOAD_SIZE);
    painter.restore();
}

void tcAnalysisOScope::setup() {
    message_box_runner_or_system(m_context.boxes)
        .show(m_context.parent, QMessageBox::Information, QStringLiteral("Setup"),
              QStringLiteral("No adjustable settings"), QMessageBox::Ok, QMessageBox::Ok);
}
