/*
 * Runs dialogs through a replaceable runner, and marks windows closed by the program's end with a
 * dynamic property on the window itself.
 */
#include "ui/dialog_runner.h"

#include <QDialog>

namespace {

const char* const ENDED_BY_PROGRAM_END = "kr_ended_by_program_end";

}  // namespace

int tcSystemDialogRunner::exec(QDialog* dialog) { return dialog ? dialog->exec() : QDialog::Rejected; }

tcDialogRunner& dialog_runner_or_system(tcDialogRunner* runner) {
    static tcSystemDialogRunner system_runner;
    return runner ? *runner : system_runner;
}

void mark_ended_by_program_end(QWidget* window) {
    if (window) window->setProperty(ENDED_BY_PROGRAM_END, true);
}

bool ended_by_program_end(const QWidget* window) {
    // An unmarked window yields an invalid QVariant, which reads as false.
    return window && window->property(ENDED_BY_PROGRAM_END).toBool();
}
