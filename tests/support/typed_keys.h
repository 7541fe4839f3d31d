// Typing into a dialog as a keyboard user does: the dialog shown and active, the focus brought to a date or
// time edit by Tab (which selects its first part), Tab again to each later part, then keys.
#pragma once

#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

// Shows the dialog and makes it the active window, so focus and key events reach it as on a desktop.
inline bool show_active(QDialog& dialog) {
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    return QTest::qWaitForWindowActive(&dialog);
}

// Types keys into part number `part` (0 the first shown) of the edit.
inline void type_into_part(QDateTimeEdit* edit, int part, const QString& keys) {
    edit->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < part; ++i) QTest::keyClick(edit, Qt::Key_Tab);
    QTest::keyClicks(edit, keys);
}

// Return, as pressed while the focus is where the typing left it.
inline void press_return() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

// Types the text over what the dialog's line edit of that name holds, by keys.
inline void type_over(QDialog& dialog, const char* edit_name, const QString& text) {
    auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(edit_name));
    if (!edit) return;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}
