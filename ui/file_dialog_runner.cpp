/*
 * Passes each question to Qt's static file dialogs, which block until the user answers and return
 * an empty string on cancel.
 */
#include "ui/file_dialog_runner.h"

#include <QFileDialog>

QString tcSystemFileDialogRunner::open_file(QWidget* parent, const QString& caption, const QString& folder,
                                            const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString tcSystemFileDialogRunner::save_file(QWidget* parent, const QString& caption, const QString& folder,
                                            const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

QString tcSystemFileDialogRunner::existing_folder(QWidget* parent, const QString& caption,
                                                  const QString& folder) {
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

tcFileDialogRunner& file_dialog_runner_or_system(tcFileDialogRunner* runner) {
    // Built on the first call and then shared by callers that pass null; it holds no state, and
    // the reference stays valid until the program exits.
    static tcSystemFileDialogRunner system_runner;
    return runner ? *runner : system_runner;
}
