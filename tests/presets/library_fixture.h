// What the preset library window tests share: a favourites folder tree made by the test, a drag runner
// that plays the drag's events itself instead of starting the platform's drag loop, and steps that fill
// and answer the name dialogs.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "core/files/preset_file.h"
#include "presets/pdlg_list_box.h"
#include "presets/preset_tree.h"
#include "presets/pset_order_file.h"
#include "tests/presets/preset_fakes.h"
#include "tests/support/ui_fakes.h"
#include "ui/drag_runner.h"

namespace preset_test {

// Stands in for the platform's drag loop: the test's play function delivers the drag's events to the
// panes (as the loop would while the user moves the mouse) and answers the action the drop took.
class tcScriptedDrags : public tcDragRunner {
  public:
    using tsPlay = std::function<Qt::DropAction(QDrag* drag)>;
    Qt::DropAction exec(QDrag* drag, Qt::DropActions supported) override {
        ++started;
        last_supported = supported;
        if (drag && drag->mimeData()) {
            last_text = drag->mimeData()->text();
            last_stamp = drag->mimeData()->data(QString::fromLatin1(PDLG_DRAG_MIME));
        }
        return play ? play(drag) : Qt::IgnoreAction;
    }
    tsPlay play;
    int started = 0;
    Qt::DropActions last_supported;
    QString last_text;
    QByteArray last_stamp;
};

// The viewport point at the middle of an item's row.
inline QPoint row_point(QTreeWidget* tree, QTreeWidgetItem* item) {
    tree->scrollToItem(item);
    return tree->visualItemRect(item).center();
}

// A left press at a viewport point of the tree, a move to another with the buttons held and, when asked, the
// release there.
inline void press_and_move(QTreeWidget* tree, const QPoint& at, const QPoint& to,
                           Qt::MouseButtons held = Qt::LeftButton, bool release = false) {
    QWidget* port = tree->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, at, port->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(port, &press);
    QMouseEvent move(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    if (!release) return;
    QMouseEvent up(QEvent::MouseButtonRelease, to, port->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(port, &up);
}

// A drag entering the tree, moving to the point and, when drop is set, dropping there; otherwise leaving.
// Answers the action the drop was accepted with (IgnoreAction when it was not).
inline Qt::DropAction play_drag_over(QTreeWidget* tree, const QPoint& point, const QMimeData* data, bool drop,
                                     Qt::DropActions actions = Qt::CopyAction) {
    QWidget* port = tree->viewport();
    QDragEnterEvent enter(point, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &enter);
    if (!enter.isAccepted()) return Qt::IgnoreAction;
    QDragMoveEvent move(point, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    if (!drop) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(port, &leave);
        return Qt::IgnoreAction;
    }
    QDropEvent event(QPointF(point), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &event);
    return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
}

// A dialog step that types the text into the named line edit and presses OK the way the form does
// (through the dialog's accept, or the named slot); answers the dialog's result.
inline tcScriptedDialogs::tsStep type_and_ok(const char* edit_name, const QString& text,
                                             const char* ok_slot = nullptr) {
    const QString edit = QString::fromLatin1(edit_name);
    const QByteArray slot = ok_slot ? QByteArray(ok_slot) : QByteArray();
    return [edit, text, slot](QDialog* dialog) {
        QLineEdit* line = dialog->findChild<QLineEdit*>(edit);
        EXPECT_NE(line, nullptr) << edit.toStdString();
        if (!line) return int(QDialog::Rejected);
        line->setText(text);
        if (slot.isEmpty())
            dialog->accept();
        else
            QMetaObject::invokeMethod(dialog, slot.constData());
        return dialog->result();
    };
}

inline tcScriptedDialogs::tsStep cancel_dialog() {
    return [](QDialog*) { return int(QDialog::Rejected); };
}

inline PSET_SUM preset_sum(const char* name, uint16_t map_version = PSET_MAPVER_GUI_PRO) {
    PSET_SUM sum;
    sum.init();
    pset_set_name(sum.name, name);
    sum.map_version = map_version;
    return sum;
}

// A preset file whose values are told apart by salt.
inline void write_preset(const QString& path, const char* name, uint32_t salt,
                         uint16_t map_version = PSET_MAPVER_GUI_PRO) {
    SETTINGS values;
    values.init();
    make_distinct(values, salt);
    ASSERT_EQ(0, pset_file_write(preset_sum(name, map_version), values, path));
}

// The values a preset file holds; the test fails when it does not load.
inline std::unique_ptr<SETTINGS> load_values(const QString& path, PSET_SUM* record = nullptr) {
    auto values = std::make_unique<SETTINGS>();
    values->init();
    PSET_SUM sum;
    sum.init();
    EXPECT_EQ(PSET_FILE_OK, pset_file_load(sum, *values, path)) << path.toStdString();
    if (record) *record = sum;
    return values;
}

}  // namespace preset_test
