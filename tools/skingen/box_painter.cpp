/*
 * Draws the panel's background and the picture of a single box. paint_box starts with a
 * transparent image of the frame's size, lays down a raised or recessed face, then walks
 * skin_objects() for rows of the same page inside the frame, adding title rules and wells. The
 * order matters because later layers cover earlier ones. Both functions paint in premultiplied
 * ARGB and return plain ARGB32.
 */
#include "tools/skingen/box_painter.h"

#include <QLinearGradient>
#include <QPainter>

#include "tools/skingen/skin_palette.h"

namespace {

QColor rgba(int r, int g, int b, int a = 255) { return QColor(r, g, b, a); }

// An inset edge one pixel outside the rectangle: shadow above and left, light below and right.
void paint_inset(QPainter& p, const QRectF& inner, double radius) {
    // A one-pixel pen is centred on its path: for an inner span of 10 to 20 the path runs from 9.5
    // to 20.5 and the stroke fills 9 to 10 and 20 to 21.
    const QRectF edge = inner.adjusted(-0.5, -0.5, 0.5, 0.5);
    // The gradient runs only downwards, so both side edges fade from dark to light.
    QLinearGradient light(0, edge.top(), 0, edge.bottom());
    light.setColorAt(0.0, rgba(0x05, 0x06, 0x07));
    light.setColorAt(1.0, rgba(0x44, 0x4B, 0x56));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(light), 1.0));
    p.drawRoundedRect(edge, radius, radius);
}

QImage blank(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels. Clearing them also keeps the corners outside a rounded
    // face transparent.
    image.fill(Qt::transparent);
    return image;
}

void paint_raised_box(QPainter& p, const QRectF& area) {
    const QRectF face = area.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(0, face.top(), 0, face.bottom());
    fill.setColorAt(0.0, rgba(0x2A, 0x2E, 0x35));
    fill.setColorAt(1.0, rgba(0x23, 0x27, 0x2D));
    p.setPen(QPen(C_EDGE.color(), 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(face, 6.0, 6.0);
    p.setPen(QPen(rgba(255, 255, 255, 14), 1.0));
    // Starts and ends 6 pixels in, where the rounded corners of radius 6 finish.
    p.drawLine(QPointF(face.left() + 6, face.top() + 1.5), QPointF(face.right() - 6, face.top() + 1.5));
}

void paint_recessed_strip(QPainter& p, const QRectF& area) {
    // Leaves one pixel all round for paint_inset, whose edge would otherwise fall outside the
    // image.
    const QRectF inner = area.adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    QLinearGradient fill(0, inner.top(), 0, inner.bottom());
    fill.setColorAt(0.0, rgba(0x1B, 0x1E, 0x23));
    fill.setColorAt(1.0, rgba(0x20, 0x23, 0x28));
    p.setBrush(fill);
    p.drawRoundedRect(inner, 4.0, 4.0);
    paint_inset(p, inner, 4.0);
}

// A control that sits in a recessed well of its box: status texts, value readouts, combos, the preset tree.
bool has_well(const tsSkinObject& row) {
    switch (row.kind) {
        case teSkinKind::Display:
            return row.look == teLook::StatusDisplay || row.look == teLook::ReadoutDisplay;
        case teSkinKind::Combo:
        case teSkinKind::Region:
            return true;
        default:
            return false;
    }
}

}  // namespace

QImage paint_background() {
    QImage image = blank(PANEL_WIDTH, PANEL_HEIGHT);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, PANEL_HEIGHT);
    fill.setColorAt(0.0, rgba(0x20, 0x23, 0x29));
    fill.setColorAt(1.0, rgba(0x17, 0x19, 0x1D));
    p.fillRect(image.rect(), fill);
    // The page selector row sits on a slightly lighter band above the page area.
    const QRectF band(PAGE_AREA.left(), 3.5, PAGE_AREA.width(), 31);
    p.setPen(QPen(C_SEPARATOR.color(), 1.0));
    p.setBrush(rgba(0x22, 0x25, 0x2B));
    // Only x is shifted by half a pixel; the band already runs from y 3.5 to 34.5, so its outline
    // fills whole pixel rows.
    p.drawRoundedRect(band.adjusted(0.5, 0, -0.5, 0), 6.0, 6.0);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage paint_box(const tsSkinObject& frame) {
    const QRect area = frame.rect;
    QImage image = blank(area.width(), area.height());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Lets rows keep their panel coordinates: in a box at (100, 50), a row at (110, 60) lands at
    // (10, 10).
    p.translate(-area.topLeft());
    if (frame.look == teLook::Well) {
        paint_recessed_strip(p, area);
    } else {
        paint_raised_box(p, area);
    }

    for (const tsSkinObject& row : skin_objects()) {
        if (row.page != frame.page || !area.contains(row.rect)) continue;
        // A rule under each title of the box.
        if (row.kind == teSkinKind::Label && (row.look == teLook::GroupTitle || row.look == teLook::Title)) {
            // QRect::bottom() is y + height - 1. A Title at y 10 with height 20 gives 29 + 3.5 =
            // 32.5, the middle of a pixel row, so the rule stays sharp.
            const double y = row.rect.bottom() + (row.look == teLook::Title ? 3.5 : 4.5);
            p.setPen(QPen(C_SEPARATOR.color(), 1.0));
            // right() is also one less than left + width, so 8 and 7 give equal margins: a box 100
            // wide at 0 gets a rule from 8 to 92.
            p.drawLine(QPointF(area.left() + 8, y), QPointF(area.right() - 7, y));
        }
        if (has_well(row)) {
            const QRectF inner(row.rect);
            // Set again for each well, because paint_inset leaves its own pen and an empty brush
            // behind.
            p.setPen(Qt::NoPen);
            p.setBrush(C_DISPLAY.color());
            p.drawRect(inner);
            paint_inset(p, inner, 1.5);
        }
    }
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}
