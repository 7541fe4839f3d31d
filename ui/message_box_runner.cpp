#include "ui/message_box_runner.h"

QMessageBox::StandardButton tcSystemMessageBoxRunner::show(QWidget* parent, QMessageBox::Icon icon,
                                                           const QString& title, const QString& text,
                                                           QMessageBox::StandardButtons buttons,
                                                           QMessageBox::StandardButton default_button) {
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (default_button != QMessageBox::NoButton) box.setDefaultButton(default_button);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

tcMessageBoxRunner& message_box_runner_or_system(tcMessageBoxRunner* runner) {
    static tcSystemMessageBoxRunner system_runner;
    return runner ? *runner : system_runner;
}
