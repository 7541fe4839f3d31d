// The seam through which windows ask the user for a file or a folder, so that a test can answer
// without a display. An empty answer means the user cancelled.
#pragma once

#include <QString>

class QWidget;

class tcFileDialogRunner {
  public:
    virtual ~tcFileDialogRunner() = default;
    virtual QString open_file(QWidget* parent, const QString& caption, const QString& folder,
                              const QString& filter) = 0;
    virtual QString save_file(QWidget* parent, const QString& caption, const QString& folder,
                              const QString& filter) = 0;
    virtual QString existing_folder(QWidget* parent, const QString& caption, const QString& folder) = 0;
};

// The toolkit's file dialogs.
class tcSystemFileDialogRunner : public tcFileDialogRunner {
  public:
    QString open_file(QWidget* parent, const QString& caption, const QString& folder,
                      const QString& filter) override;
    QString save_file(QWidget* parent, const QString& caption, const QString& folder,
                      const QString& filter) override;
    QString existing_folder(QWidget* parent, const QString& caption, const QString& folder) override;
};

// The runner to use when the caller gave none.
tcFileDialogRunner& file_dialog_runner_or_system(tcFileDialogRunner* runner);
