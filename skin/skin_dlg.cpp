/*
 * Shows the entries of one folder as a list that switches between a files view and a folders view.
 * fill_list() rebuilds the list and the buttons from m_showing_files and the offered flags,
 * reading the folder afresh each time; the two view slots just set m_showing_files and call it.
 * Accepting, packing and unpacking each start from selected_item() and take the real name from the
 * item's data. Packing and unpacking ask the user first, then leave the work to a tcSkinFile and
 * show how it went.
 */
#include "skin/skin_dlg.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "tools/packer/skin_format.h"
#include "ui/dialog_form.h"
#include "ui/message_box_runner.h"

namespace {

const char* const SKIN_EXTENSION = ".skin";

// Listings come in no particular order; the user sees them sorted, capitals or not.
QStringList sorted_names(QStringList names) {
    // Names that differ only in capitals are ordered by their exact characters, so "Blue" comes
    // before "blue" whatever order the listing gave.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

// Both texts go into one arg() call, which fills the places in a single pass. With two chained
// calls, a name holding "%2" would have the second text put into it.
QString overwrite_question(const QString& name, const char* what) {
    return QStringLiteral("Are you sure\nYou will overwrite your existing \"%1\" %2.")
        .arg(name, QString::fromLatin1(what));
}

}  // namespace

// "Blue.SKIN" gives "Blue" and "Blue.skin.skin" gives "Blue.skin", as one extension is taken off.
// ".skin" gives an empty text, which fill_list() leaves out.
QString skin_file_shown_name(const QString& file_name) {
    const QString extension = QString::fromLatin1(SKIN_EXTENSION);
    if (file_name.endsWith(extension, Qt::CaseInsensitive)) return file_name.chopped(extension.size());
    return file_name;
}

tcSkinDlg::tcSkinDlg(QWidget* parent, int mode, const QString& skins_dir, const QIcon& file_icon,
                     const QIcon& folder_icon, const tsSkinDlgContext& context)
    : QDialog(parent),
      m_chosen_name(QStringLiteral("default")),
      m_list(with_object_name(new QListWidget(this), "listWidget")),
      m_ok_button(with_object_name(new QPushButton(QStringLiteral("Ok"), this), "okButton")),
      m_cancel_button(with_object_name(new QPushButton(QStringLiteral("Cancel"), this), "cancelButton")),
      m_folder_button(
          with_object_name(new QPushButton(QStringLiteral("Show Folders"), this), "folderButton")),
      m_file_button(with_object_name(new QPushButton(QStringLiteral("Show Files"), this), "fileButton")),
      m_unpack_button(with_object_name(new QPushButton(QStringLiteral("Un-Pack"), this), "unpackButton")),
      m_pack_button(with_object_name(new QPushButton(QStringLiteral("Pack"), this), "packButton")),
      m_skins_dir(skins_dir),
      m_mode(mode),
      m_file_icon(file_icon),
      m_folder_icon(folder_icon),
      m_context(context) {
    setWindowTitle(QStringLiteral("Choose Skin"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* buttons = new QVBoxLayout();
    buttons->addWidget(m_ok_button);
    buttons->addWidget(m_cancel_button);
    buttons->addStretch(1);
    buttons->addWidget(m_folder_button);
    buttons->addWidget(m_file_button);
    buttons->addWidget(m_unpack_button);
    buttons->addWidget(m_pack_button);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    m_ok_button->setDefault(true);
    // One width for every button, so the list keeps its width when the view changes the buttons shown.
    QPushButton* const all_buttons[] = {m_ok_button,   m_cancel_button, m_folder_button,
                                        m_file_button, m_unpack_button, m_pack_button};
    int button_width = 0;
    for (QPushButton* b : all_buttons) button_width = std::max(button_width, b->sizeHint().width());
    for (QPushButton* b : all_buttons) b->setFixedWidth(button_width);
    resize(258, 217);

    connect(m_ok_button, &QPushButton::clicked, this, &tcSkinDlg::accept);
    connect(m_cancel_button, &QPushButton::clicked, this, &tcSkinDlg::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &tcSkinDlg::accept);
    connect(m_folder_button, &QPushButton::clicked, this, &tcSkinDlg::slot_folder_click);
    connect(m_file_button, &QPushButton::clicked, this, &tcSkinDlg::slot_file_click);
    connect(m_unpack_button, &QPushButton::clicked, this, &tcSkinDlg::slot_unpack_click);
    connect(m_pack_button, &QPushButton::clicked, this, &tcSkinDlg::slot_pack_click);

    // A mode without a view bit gains the files view: SKIN_DLG_UNPACK alone, 8, becomes 9 and
    // opens on the files with "Un-Pack" shown.
    if (!(m_mode & (SKIN_DLG_FILES | SKIN_DLG_FOLDERS))) m_mode |= SKIN_DLG_FILES;
    m_files_offered = (m_mode & SKIN_DLG_FILES) != 0;
    m_folders_offered = (m_mode & SKIN_DLG_FOLDERS) != 0;
    m_pack_offered = (m_mode & SKIN_DLG_PACK) != 0;
    m_unpack_offered = (m_mode & SKIN_DLG_UNPACK) != 0;
    // Files come first when both views are offered. fill_list() reads the flags set above, which
    // the initializer list leaves unset, so it has to be called after them.
    m_showing_files = m_files_offered;
    fill_list();
}

tcSkinDlg::~tcSkinDlg() = default;

QString tcSkinDlg::skins_path(const QString& name) const { return QDir(m_skins_dir).filePath(name); }

// Expects m_showing_files to be set already. The buttons are settled before the early return
// below, so a missing skins folder gives an empty list but still the buttons of the current view.
void tcSkinDlg::fill_list() {
    m_file_button->setVisible(!m_showing_files && m_files_offered);
    m_pack_button->setVisible(!m_showing_files && m_pack_offered);
    m_folder_button->setVisible(m_showing_files && m_folders_offered);
    m_unpack_button->setVisible(m_showing_files && m_unpack_offered);

    // This deletes the items, so no QListWidgetItem pointer may be kept across a refill.
    m_list->clear();
    QDir dir(m_skins_dir);
    // The empty path needs its own test: QDir takes it for the current directory, whose entries
    // would be listed instead.
    if (m_skins_dir.isEmpty() || !dir.exists()) return;
    if (m_showing_files) {
        // Name filters match regardless of case: "B.SKIN" is a skin file too.
        const QStringList names = sorted_names(dir.entryList(
            {QStringLiteral("*") + QString::fromLatin1(SKIN_EXTENSION)}, QDir::Files, QDir::Unsorted));
        for (const QString& name : names) {
            const QString shown = skin_file_shown_name(name);
            if (shown.isEmpty()) continue;  // nothing to show or to unpack into
            auto* item = new QListWidgetItem(m_file_icon, shown, m_list);
            // The full name is kept because the shown one cannot be turned back into it: "B" may
            // stand for "B.SKIN" or "B.skin".
            item->setData(Qt::UserRole, name);
        }
    } else {
        const QStringList names =
            sorted_names(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted));
        for (const QString& name : names) {
            auto* item = new QListWidgetItem(m_folder_icon, name, m_list);
            item->setData(Qt::UserRole, name);
        }
    }
}

// A list can have a current item that is not selected, so both are asked for. Callers join the
// name to the skins folder, hence the demand that it be a plain one; they treat null as nothing to
// do.
QListWidgetItem* tcSkinDlg::selected_item() const {
    QListWidgetItem* item = m_list->currentItem();
    if (!item || !item->isSelected()) return nullptr;
    const QString name = item->data(Qt::UserRole).toString();
    return skin_entry_name_is_plain(name) && !item->text().isEmpty() ? item : nullptr;
}

// Reached from the Ok button and from a double click. Without a usable selection the dialog stays
// open and the earlier answer stands. Otherwise both parts of the answer are stored before
// QDialog::accept() ends the modal run.
void tcSkinDlg::accept() {
    QListWidgetItem* item = selected_item();
    if (!item) return;
    m_chosen_name = item->data(Qt::UserRole).toString();
    m_chosen_packed = m_showing_files;
    QDialog::accept();
}

void tcSkinDlg::slot_folder_click() {
    m_showing_files = false;
    fill_list();
}

void tcSkinDlg::slot_file_click() {
    m_showing_files = true;
    fill_list();
}

// Packs folder "Blue" into "Blue.skin" beside it. The list shows folders and needs no refill; the
// new file turns up when slot_file_click() reads the folder again.
void tcSkinDlg::slot_pack_click() {
    if (m_showing_files) return;
    QListWidgetItem* item = selected_item();
    if (!item) return;
    const QString folder = item->data(Qt::UserRole).toString();
    const QString file = folder + QString::fromLatin1(SKIN_EXTENSION);
    tcMessageBoxRunner& boxes = message_box_runner_or_system(m_context.boxes);
    if (boxes.show(this, QMessageBox::Question, QStringLiteral("Pack Skin"), overwrite_question(file, "file"),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    tcSkinFile skin_file(m_context.skin_files);
    const bool packed = skin_file.pack(skins_path(file), skins_path(folder)) == 0;
    boxes.show(this, QMessageBox::Information, packed ? QStringLiteral("Okay") : QStringLiteral("Error"),
               QString(), QMessageBox::Ok, QMessageBox::Ok);
}

// The file is named by the item's data and the folder by its text, so "B.SKIN" is unpacked into
// "B".
void tcSkinDlg::slot_unpack_click() {
    if (!m_showing_files) return;
    QListWidgetItem* item = selected_item();
    if (!item) return;
    const QString file = item->data(Qt::UserRole).toString();
    const QString folder = item->text();
    // The shown name becomes a folder of the skins folder: it must not name that folder or leave it.
    if (!skin_entry_name_is_plain(folder)) return;
    tcMessageBoxRunner& boxes = message_box_runner_or_system(m_context.boxes);
    if (boxes.show(this, QMessageBox::Question, QStringLiteral("UnPack Skin"),
                   overwrite_question(folder, "folder"), QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::No) != QMessageBox::Yes)
        return;
    // The result is not looked at, because mkdir() also fails for a folder that already exists,
    // which is the case the user has just agreed to overwrite. What unpack() returns decides the
    // outcome.
    QDir(m_skins_dir).mkdir(folder);
    tcSkinFile skin_file(m_context.skin_files);
    if (skin_file.unpack(skins_path(file), skins_path(folder)) != 0) {
        boxes.show(this, QMessageBox::Critical, QStringLiteral("ERROR"), skin_file.error_text(),
                   QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    boxes.show(this, QMessageBox::Information, QStringLiteral("Okay"), folder, QMessageBox::Ok,
               QMessageBox::Ok);
}
