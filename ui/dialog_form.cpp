/*
 * Builds the button row that code-made dialogs end with, and measures the width a window's title
 * needs. The row with Defaults is the plain row with one more button put in front, so a change to
 * OK or Cancel reaches both.
 */
#include "ui/dialog_form.h"

#include <QDialog>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout* ok_cancel_row(QDialog* dialog) {
    auto* ok = with_object_name(new QPushButton(QStringLiteral("OK"), dialog), "okButton");
    auto* cancel = with_object_name(new QPushButton(QStringLiteral("Cancel"), dialog), "cancelButton");
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QHBoxLayout* defaults_ok_cancel_row(QDialog* dialog, QPushButton*& defaults) {
    QHBoxLayout* row = ok_cancel_row(dialog);
    defaults = with_object_name(new QPushButton(QStringLiteral("Defaults"), dialog), "defButton");
    // Qt makes push buttons in a dialog auto-default: focused, this one would take Enter from OK.
    defaults->setAutoDefault(false);
    // Index 0 lies before the stretch, which pushes OK and Cancel right.
    row->insertWidget(0, defaults);
    return row;
}

int title_bar_width(const QString& title) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    // A bar about twice the text's height; four squares of it, and as much again for the frame's edges and
    // the space around the title.
    const int bar = 2 * metrics.height();
    // A font height of 16 gives a bar of 32, so 160 pixels join the text's width.
    return metrics.horizontalAdvance(title) + 5 * bar;
}
