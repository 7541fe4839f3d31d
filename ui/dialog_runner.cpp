#include "ui/dialog_runner.h"

#include <QDialog>

int tcSystemDialogRunner::exec(QDialog* dialog) { return dialog ? dialog->exec() : QDialog::Rejected; }

tcDialogRunner& dialog_runner_or_system(tcDialogRunner* runner) {
    static tcSystemDialogRunner system_runner;
    return runner ? *runner : system_runner;
}
