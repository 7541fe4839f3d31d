/*
 * Paints the tree icons in code and packs them as QIcons. draw_tree_icon clears a small image and
 * layers a base shape, then a mark, on it; make_icon turns such images into pixmaps, and
 * make_tree_icons fills the set from which get picks by kind. Painting order matters, since a
 * later shape covers an earlier one. Coordinates are fixed pixels, so changing TREE_ICON_SIZE
 * alone would not scale the shapes.
 */
#include "ui/tree_icons.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace {

// Outlines and details; the fills are the public colours of the header.
constexpr QRgb FOLDER_EDGE = 0xFF806018;
constexpr QRgb FOLDER_FLAP = 0xFFF8DC78;  // the front flap of an open folder, lighter than the body
constexpr QRgb PACKAGE_EDGE = 0xFF603810;
constexpr QRgb PACKAGE_FLAP = 0xFFD0A060;
constexpr QRgb RIBBON = 0xFFB02020;
constexpr QRgb SHEET_EDGE = 0xFF505050;
constexpr QRgb SHEET_FOLD = 0xFFD0D0D0;
constexpr QRgb TEXT_LINE = 0xFF9098A8;
constexpr QRgb HIDDEN_EDGE = 0xFF909078;
constexpr QRgb HIDDEN_LINE = 0xFFB0B098;
constexpr QRgb LOCK_EDGE = 0xFF102060;

// Pixel-exact shapes: no antialiasing, one-pixel pens, so every picture is crisp at 16 pixels.
void fill_rect(QPainter& p, int x, int y, int w, int h, QRgb fill, QRgb edge) {
    p.setPen(QColor::fromRgba(edge));
    p.setBrush(QColor::fromRgba(fill));
    // With a one-pixel pen drawRect paints one pixel more than the size it is given: a width of 6
    // at x 1 passes 5 and covers columns 1 to 6.
    p.drawRect(x, y, w - 1, h - 1);
}

void fill_polygon(QPainter& p, const QPolygon& shape, QRgb fill, QRgb edge) {
    p.setPen(QColor::fromRgba(edge));
    p.setBrush(QColor::fromRgba(fill));
    p.drawPolygon(shape);
}

void line(QPainter& p, int x1, int y1, int x2, int y2, QRgb colour) {
    p.setPen(QColor::fromRgba(colour));
    p.drawLine(x1, y1, x2, y2);
}

void draw_folder(QPainter& p, bool open, QRgb body, QRgb flap, QRgb edge) {
    // Tab on the back, then the back itself.
    fill_rect(p, 1, 3, 6, 3, body, edge);
    // The back covers rows 4 to 13, so of the tab only its top row, 3, stays visible.
    fill_rect(p, 1, 4, 14, 10, body, edge);
    if (open) {
        // The front flap tilted forward shows the inside of the back.
        line(p, 2, 6, 13, 6, flap);
        fill_polygon(p, QPolygon({QPoint(3, 8), QPoint(15, 8), QPoint(13, 13), QPoint(1, 13)}), flap, edge);
    }
}

void draw_ribbon(QPainter& p, bool open) {
    // A parcel string across the folder.
    const int top = open ? 9 : 5;
    // The upright string starts one row inside the edge it hangs from: row 5 under the closed
    // folder's edge at 4, row 9 under the open flap's edge at 8.
    line(p, 8, top, 8, 12, RIBBON);
    line(p, 2, 10, 13, 10, RIBBON);
}

void draw_sheet(QPainter& p, QRgb paper, QRgb edge, QRgb lines) {
    // Five points cut off the top right corner; the triangle drawn next lies inside that slanted
    // cut as the folded corner.
    fill_polygon(p, QPolygon({QPoint(2, 1), QPoint(9, 1), QPoint(13, 5), QPoint(13, 15), QPoint(2, 15)}),
                 paper, edge);
    fill_polygon(p, QPolygon({QPoint(9, 1), QPoint(9, 5), QPoint(13, 5)}), SHEET_FOLD, edge);
    // Rows 7, 9, 11 and 13: the first line runs to column 11, the others stop at 9, where the
    // marks of package and locked documents begin.
    for (int y = 7; y <= 13; y += 2) line(p, 4, y, y < 9 ? 11 : 9, y, lines);
}

void draw_package_mark(QPainter& p) {
    // The mark takes columns and rows 9 to 15, overhanging the sheet, whose right edge is column
    // 13.
    fill_rect(p, 9, 9, 7, 7, TREE_ICON_PACKAGE_RGB, PACKAGE_EDGE);
    line(p, 12, 10, 12, 14, RIBBON);
    line(p, 10, 12, 14, 12, RIBBON);
}

void draw_padlock(QPainter& p) {
    // Shackle, then the body over its feet.
    line(p, 10, 9, 10, 7, LOCK_EDGE);
    line(p, 11, 6, 13, 6, LOCK_EDGE);
    line(p, 14, 7, 14, 9, LOCK_EDGE);
    fill_rect(p, 9, 10, 7, 6, TREE_ICON_LOCK_RGB, LOCK_EDGE);
    line(p, 12, 12, 12, 13, 0xFFFFFFFF);
}

}  // namespace

QImage draw_tree_icon(teTreeIcon kind, bool open) {
    QImage image(TREE_ICON_SIZE, TREE_ICON_SIZE, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so without this the surroundings of the shape would
    // show noise.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (kind) {
        case teTreeIcon::FOLDER:
            draw_folder(p, open, TREE_ICON_FOLDER_RGB, FOLDER_FLAP, FOLDER_EDGE);
            break;
        case teTreeIcon::PACKAGE_FOLDER:
            draw_folder(p, open, TREE_ICON_PACKAGE_RGB, PACKAGE_FLAP, PACKAGE_EDGE);
            draw_ribbon(p, open);
            break;
        case teTreeIcon::DOC:
            draw_sheet(p, TREE_ICON_PAPER_RGB, SHEET_EDGE, TEXT_LINE);
            break;
        case teTreeIcon::PACKAGE_DOC:
            draw_sheet(p, TREE_ICON_PAPER_RGB, SHEET_EDGE, TEXT_LINE);
            draw_package_mark(p);
            break;
        case teTreeIcon::LOCKED_DOC:
            draw_sheet(p, TREE_ICON_PAPER_RGB, SHEET_EDGE, TEXT_LINE);
            draw_padlock(p);
            break;
        case teTreeIcon::HIDDEN_DOC:
            draw_sheet(p, TREE_ICON_HIDDEN_RGB, HIDDEN_EDGE, HIDDEN_LINE);
            break;
    }
    return image;
}

// The reference points into this struct, so it must not outlive it.
const QIcon& tsTreeIcons::get(teTreeIcon kind) const {
    switch (kind) {
        case teTreeIcon::FOLDER:
            return folder;
        case teTreeIcon::PACKAGE_FOLDER:
            return package_folder;
        case teTreeIcon::DOC:
            return doc;
        case teTreeIcon::PACKAGE_DOC:
            return package_doc;
        case teTreeIcon::LOCKED_DOC:
            return locked_doc;
        case teTreeIcon::HIDDEN_DOC:
            // Leaves the switch instead of returning, so that the function ends in a return for a
            // value outside the enumeration too.
            break;
    }
    return hidden_doc;
}

namespace {

// A tree view asks for the on state when an item is expanded. A kind without an open picture
// registers none, and QIcon falls back on its single one.
QIcon make_icon(teTreeIcon kind, bool has_open_picture) {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(draw_tree_icon(kind, false)), QIcon::Normal, QIcon::Off);
    if (has_open_picture)
        icon.addPixmap(QPixmap::fromImage(draw_tree_icon(kind, true)), QIcon::Active, QIcon::On);
    return icon;
}

}  // namespace

tsTreeIcons make_tree_icons() {
    tsTreeIcons icons;
    // True just for the two kinds whose drawing depends on open.
    icons.folder = make_icon(teTreeIcon::FOLDER, true);
    icons.package_folder = make_icon(teTreeIcon::PACKAGE_FOLDER, true);
    icons.doc = make_icon(teTreeIcon::DOC, false);
    icons.package_doc = make_icon(teTreeIcon::PACKAGE_DOC, false);
    icons.locked_doc = make_icon(teTreeIcon::LOCKED_DOC, false);
    icons.hidden_doc = make_icon(teTreeIcon::HIDDEN_DOC, false);
    return icons;
}
