// Small helpers shared by the dialogs whose forms are built in code.
#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

// Gives the widget the object name the forms and the style sheet know it by; returns it.
template <typename T>
T* with_object_name(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The row of a right-aligned "OK" (okButton, the default button, accepts) and "Cancel" (cancelButton,
// rejects). The dialog's own accept and reject run, overrides included.
QHBoxLayout* ok_cancel_row(QDialog* dialog);

// An ok_cancel_row with "Defaults" (defButton, never the default button) at its left; the caller connects
// that button, handed back in defaults.
QHBoxLayout* defaults_ok_cancel_row(QDialog* dialog, QPushButton*& defaults);

// The width a window needs for its whole title to show in a window manager's title bar: the title in the
// title bar's font (bold, as most managers draw it), with room for the window icon and the minimise,
// maximise and close buttons, each about as wide as the bar is tall.
int title_bar_width(const QString& title);
