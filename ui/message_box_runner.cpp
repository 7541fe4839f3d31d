#include "ui/message_box_runner.h"

#include <QAbstractButton>

QMessageBox::StandardButton tcSystemMessageBoxRunner::show(QWidget* parent, QMessageBox::Icon icon,
                                                           const QString& title, const QString& text,
                                                           QMessageBox::StandardButtons buttons,
                                                           QMessageBox::StandardButton default_button) {
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (default_button != QMessageBox::NoButton) box.setDefaultButton(default_button);
    // The toolkit finds the escape button only among buttons that reject or say no: without one, Escape and
    // the close button would do nothing at all, and the user could only click.
    bool declines = false;
    for (QAbstractButton* button : box.buttons()) {
        const QMessageBox::ButtonRole role = box.buttonRole(button);
        declines = declines || role == QMessageBox::RejectRole || role == QMessageBox::NoRole;
    }
    if (!declines && default_button != QMessageBox::NoButton) box.setEscapeButton(default_button);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

tcMessageBoxRunner& message_box_runner_or_system(tcMessageBoxRunner* runner) {
    static tcSystemMessageBoxRunner system_runner;
    return runner ? *runner : system_runner;
}
