/*
 * Asks for one line of text and takes it only once the preset name rule accepts it. The mode given
 * to the constructor decides the title and the field's length limit; the check on OK is the same
 * for all modes. The caller puts the old name in with set_name, runs the dialog and reads name(),
 * which a refused or cancelled entry leaves as it was.
 */
#include "presets/preset_rename_dlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include "core/files/preset_file.h"
#include "ui/dialog_centring.h"
#include "ui/dialog_form.h"
#include "ui/message_box_runner.h"

namespace {

struct tsRenameMode {
    const char* title;
    int max_length;
};

// The titles are string literals, so the pointer in the returned struct stays valid for the whole
// run.
tsRenameMode rename_mode(int mode) {
    switch (mode) {
        case RENAME_PRESET:
            return {"Rename Preset", 40};
        case RENAME_FAVORITE_FILE:
            return {"Rename Favorite File", 40};
        case RENAME_FAVORITE_FOLDER:
            return {"Rename Favorite Folder", 100};
        default:
            return {"Rename", 40};
    }
}

}  // namespace

CPresetRenameDlg::CPresetRenameDlg(const tsPresetContext& context, int mode, QWidget* parent)
    : QDialog(parent), m_context(context), m_edit(with_object_name(new QLineEdit(this), "editName")) {
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(QStringLiteral("Name:"), this));
    row->addWidget(m_edit);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(9, 9, 9, 9);
    layout->addLayout(row);
    layout->addLayout(ok_cancel_row(this));
    resize(241, 63);

    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowIcon(QApplication::windowIcon());
    const tsRenameMode m = rename_mode(mode);
    setWindowTitle(QString::fromLatin1(m.title));
    m_edit->setMaxLength(m.max_length);
    center_on_parent(this);
}

// The field cuts a text longer than its limit, while m_name keeps it whole: after a cancel, name()
// still gives the full old name.
void CPresetRenameDlg::set_name(const QString& text) {
    m_name = text;
    m_edit->setText(text);
}

// The base accept() is called only after the check, so a refused name leaves the dialog open and
// m_name unchanged.
void CPresetRenameDlg::accept() {
    const QString text = m_edit->text();
    tcString reason;
    if (pset_name_check(text, &reason)) {
        m_name = text;
        QDialog::accept();
        return;
    }
    message_box_runner_or_system(m_context.boxes)
        .show(this, QMessageBox::Information, QStringLiteral("Rename"),
              QStringLiteral("Illegal name\n") + QString::fromLatin1(reason.text()), QMessageBox::Ok,
              QMessageBox::Ok);
    m_edit->setFocus();
}
