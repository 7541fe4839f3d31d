// The seam through which windows run their modal dialogs, so that a test can fill the form and
// answer the dialog without a display.
#pragma once

class QDialog;
class QWidget;

class tcDialogRunner {
  public:
    virtual ~tcDialogRunner() = default;
    // Runs the dialog modally; answers QDialog::Accepted or QDialog::Rejected.
    virtual int exec(QDialog* dialog) = 0;
};

// The toolkit's modal loop.
class tcSystemDialogRunner : public tcDialogRunner {
  public:
    int exec(QDialog* dialog) override;
};

// The runner to use when the caller gave none.
tcDialogRunner& dialog_runner_or_system(tcDialogRunner* runner);

// A window that the program's end (a termination signal) closed, rather than its user. It closes as Cancel
// closes it, so nothing is sent or stored; but what the user's own Cancel would change for good (the
// on-line mode, a new link) is the user's choice, and must not follow from the program ending.
void mark_ended_by_program_end(QWidget* window);
bool ended_by_program_end(const QWidget* window);
