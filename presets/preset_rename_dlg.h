// The dialog that asks for the new name of a processor preset, a favourite preset file or a favourite
// folder. It only collects and checks the text; the caller renames.
#pragma once

#include <QDialog>
#include <QString>

#include "presets/preset_context.h"

class QLineEdit;

enum : int {
    RENAME_PRESET = 0,           // "Rename Preset", 40 characters
    RENAME_FAVORITE_FILE = 1,    // "Rename Favorite File", 40 characters
    RENAME_FAVORITE_FOLDER = 2,  // "Rename Favorite Folder", 100 characters
};

// Modal. Every mode holds the new name to the preset name rule, so a folder name over 40 characters is
// refused although the field takes 100. After an accepted run the caller reads name().
class CPresetRenameDlg : public QDialog {
    Q_OBJECT
  public:
    // Any other mode is titled "Rename" and takes 40 characters.
    CPresetRenameDlg(const tsPresetContext& context, int mode, QWidget* parent = nullptr);

    // The old name, shown in the field; also the name until a valid OK replaces it.
    void set_name(const QString& text);
    const QString& name() const { return m_name; }

  public slots:
    // A name the rule takes is kept and the dialog accepted; any other is refused with the reason.
    void accept() override;

  private:
    tsPresetContext m_context;
    QLineEdit* m_edit;
    QString m_name;
};
