/*
 * Asks for a folder name and closes with OK only once the name passes the checks in accept; a
 * refused name leaves the dialog open for correction.
 */
#include "presets/presets_new_folder_dlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include "ui/dialog_form.h"
#include "ui/message_box_runner.h"

namespace {

constexpr int FOLDER_NAME_MAX = 100;

// Plain ASCII ranges, so accented and other non-English letters are refused, as are dots and
// slashes.
bool folder_name_char(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'#' || u == u'_' || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
           (u >= u'0' && u <= u'9');
}

}  // namespace

PresetsNewFolderDlg::PresetsNewFolderDlg(const tsPresetContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_edit(with_object_name(new QLineEdit(this), "lineEdit")) {
    setWindowTitle(QStringLiteral("New Folder"));
    auto* row = new QHBoxLayout();
    row->addWidget(with_object_name(new QLabel(QStringLiteral("Folder Name:"), this), "folderNameLabel"));
    row->addWidget(m_edit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(ok_cancel_row(this));
    resize(271, 73);
    m_edit->setMaxLength(FOLDER_NAME_MAX);
    setWindowIcon(QApplication::windowIcon());
}

// An empty name is turned down without a message; the other refusals show one. The first failed
// check decides the text: " a?" is told about the space, not about the question mark.
void PresetsNewFolderDlg::accept() {
    m_name = m_edit->text();
    const char* refusal = nullptr;
    if (m_name.isEmpty()) {
        m_edit->setFocus();
        return;
    }
    // front and back need a non-empty string, which the return above ensures. Inner spaces pass:
    // "a b" is accepted.
    if (m_name.front() == QLatin1Char(' ') || m_name.back() == QLatin1Char(' ')) {
        refusal = "A folder name cannot start or end with a space.";
    } else {
        for (QChar c : m_name) {
            if (folder_name_char(c)) continue;
            refusal = "There are invalid characters in the name.\nUse characters A-Z a-z _ # space";
            break;
        }
    }
    if (!refusal) {
        // Called on the base class by name, since a plain accept() would call this method again
        // without end.
        QDialog::accept();
        return;
    }
    message_box_runner_or_system(m_context.boxes)
        .show(this, QMessageBox::Information, QStringLiteral("New Folder"), QString::fromLatin1(refusal),
              QMessageBox::Ok, QMessageBox::Ok);
    m_edit->setFocus();
}
