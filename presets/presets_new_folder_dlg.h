// The dialog that asks for the name of a new favourite folder. It only collects and checks the text; the
// caller makes the folder.
#pragma once

#include <QDialog>
#include <QString>

#include "presets/preset_context.h"

class QLineEdit;

// Modal. A folder name is 1 to 100 of the characters A-Z, a-z, 0-9, blank, "#" and "_", with no blank at
// either end. After an accepted run the caller reads name().
class PresetsNewFolderDlg : public QDialog {
    Q_OBJECT
  public:
    explicit PresetsNewFolderDlg(const tsPresetContext& context, QWidget* parent = nullptr);

    // The text of the last OK, valid or not.
    const QString& name() const { return m_name; }

  public slots:
    void accept() override;

  private:
    tsPresetContext m_context;
    QLineEdit* m_edit;
    QString m_name;
};
