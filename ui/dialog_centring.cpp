/*
 * Moves a dialog so its middle lies over its parent's middle, and leaves it alone when the dialog
 * or its parent is null.
 */
#include "ui/dialog_centring.h"

#include <QPoint>
#include <QWidget>

namespace {

bool centred_position(QWidget* dialog, QPoint& pos) {
    if (!dialog) return false;
    QWidget* parent = dialog->parentWidget();
    if (!parent) return false;
    const QPoint origin = parent->mapToGlobal(QPoint(0, 0));
    pos = QPoint(origin.x() + parent->width() / 2 - dialog->width() / 2,
                 origin.y() + parent->height() / 2 - dialog->height() / 2);
    return true;
}

}  // namespace

void center_on_parent(QWidget* dialog) {
    QPoint pos;
    if (centred_position(dialog, pos)) dialog->move(pos);
}

void center_on_parent_clamped(QWidget* dialog) {
    QPoint pos;
    if (!centred_position(dialog, pos)) return;
    // Each coordinate is limited separately: a computed position of -20, 300 becomes 50, 300.
    dialog->move(qMax(pos.x(), 50), qMax(pos.y(), 50));
}
