// The seam through which windows run their modal dialogs, so that a test can fill the form and
// answer the dialog without a display.
#pragma once

class QDialog;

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
