/*
 * Samples a gradient into a fixed table and maps plot heights to its entries, so that curve points
 * can be grouped by colour. A view builds the table, adds points under an index, and draws them
 * with the same table; clearing the points starts the next curve.
 */
#include "analysis/colour_table.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include "analysis/gradient.h"

tcColourTable::tcColourTable() {
    for (QRgb& c : m_colours) c = 0xFF000000u;
}

void tcColourTable::build(const QString& gradient) {
    QImage image(10, COLOUR_TABLE_SIZE, QImage::Format_RGB32);
    image.fill(0xFF000000u);
    fill_gradient(image, gradient, GRADIENT_BOTTOM_TO_TOP);
    for (int i = 0; i < COLOUR_TABLE_SIZE; ++i) m_colours[i] = image.pixel(0, i) | 0xFF000000u;
}

QRgb tcColourTable::entry(int i) const {
    if (i < 0) i = 0;
    if (i >= COLOUR_TABLE_SIZE) i = COLOUR_TABLE_SIZE - 1;
    return m_colours[i];
}

int tcColourTable::index_at(int h, int plot_height) {
    if (plot_height <= 0) return COLOUR_TABLE_SIZE - 1;
    if (h < 0) h = 0;
    if (h > plot_height) h = plot_height;
    // Multiplying before dividing keeps the integer precision. With a plot height of 200, h = 100
    // gives 49 - 25 = 24, while h = 200 gives -1, which the next line lifts to 0.
    int i = (COLOUR_TABLE_SIZE - 1) - (COLOUR_TABLE_SIZE * h) / plot_height;
    if (i < 0) i = 0;
    return i;
}

void tcColourPoints::clear() {
    for (std::vector<QPoint>& v : m_points) v.clear();
}

void tcColourPoints::add(int colour_index, int x, int y) {
    if (colour_index < 0) colour_index = 0;
    if (colour_index >= COLOUR_TABLE_SIZE) colour_index = COLOUR_TABLE_SIZE - 1;
    m_points[colour_index].emplace_back(x, y);
}

void tcColourPoints::draw(QPainter& painter, const tcColourTable& colours) const {
    // Indices rise from the gradient's top colour to its bottom one, so where points coincide the
    // lower colour stays visible.
    for (int i = 0; i < COLOUR_TABLE_SIZE; ++i) {
        const std::vector<QPoint>& v = m_points[i];
        if (v.empty()) continue;
        painter.setPen(QColor::fromRgb(colours.entry(i)));
        painter.drawPoints(v.data(), static_cast<int>(v.size()));
    }
}
