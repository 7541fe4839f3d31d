/*
 * Shows the folders below the favourites folder as a tree and runs the commands on it: saving,
 * pasting, making, renaming and deleting folders, and building and installing preset packages. A
 * command that works on a folder takes the single selected item and has checked_folder turn its
 * recorded path into a directory that is known to exist; package installation needs no selection.
 * Items do not survive a rebuild, so saving, pasting and making a folder keep a locator string and
 * look the item up again afterwards. The window is told of changes through sig_ptree_change and a
 * hand-sent currentItemChanged. The seven actions are shared by the context menu and the menu bar.
 */
#include "presets/pdlg_fav_folders_box.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>

#include "core/model/globals.h"
#include "core/model/live_settings.h"
#include "presets/device_send.h"
#include "presets/favorite_preset_write.h"
#include "presets/preset_package.h"
#include "presets/preset_rename_dlg.h"
#include "presets/preset_save_dlg.h"
#include "presets/preset_take.h"
#include "presets/preset_tree.h"
#include "presets/presets_dlg.h"
#include "presets/presets_new_folder_dlg.h"
#include "presets/pset_grab_list.h"
#include "presets/pset_packages_list.h"
#include "ui/dialog_runner.h"
#include "ui/file_dialog_runner.h"
#include "ui/message_box_runner.h"

namespace {

// Shared by the install and the build dialog. The pattern in brackets has to agree with the ".pkg"
// that slot_build_pkg puts on its suggested name.
const char* const PACKAGE_FILTER = "Preset Packages (*.pkg)";

// Each byte becomes one character of the same value, so byte 0xE9 gives "é" and is not read as
// part of a UTF-8 sequence.
QString latin1(const tcString& text) { return QString::fromLatin1(text.text(), text.length()); }

// The folder exists as a folder (not a link to one) and lies inside the favourites folder, links on the
// way resolved.
bool folder_inside(const QString& path, const QString& favorites, bool root_too) {
    const QFileInfo info(path);
    // isDir follows a link to its target, so a link to a folder would pass without the separate
    // isSymLink test.
    if (path.isEmpty() || favorites.isEmpty() || !info.isDir() || info.isSymLink()) return false;
    // canonicalFilePath is empty for a path that does not exist. The test for an empty root below
    // matters: with it missing, the prefix would be just "/" and would match every absolute path.
    const QString root = QFileInfo(favorites).canonicalFilePath();
    const QString real = info.canonicalFilePath();
    // The slash ends the prefix at a whole folder name: with the root "/data/fav", "/data/fav/a"
    // is inside but "/data/fav2" is not. The root itself passes only when root_too is set.
    return !root.isEmpty() && ((root_too && real == root) || real.startsWith(root + QLatin1Char('/')));
}

// Works on the listing's own paths: a name from the disk that starts with ":", joined to its folder again,
// would be read as a path into the program's resources (and removed, as a folder, from the working folder).
bool remove_tree_at(const QFileInfo& folder) {
    if (!folder.isDir() || folder.isSymLink()) return false;
    const QDir dir(folder.absoluteFilePath());
    // Single results are not looked at, because a file that stays keeps the folder from being
    // empty and rmdir reports that. A link to a file is listed here too, and is removed as a link
    // while its target stays.
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files)) QFile::remove(file.absoluteFilePath());
    // A link to a folder is left out of this list and stays where it is, which makes the rmdir
    // below fail instead of reaching files outside the tree.
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot))
        remove_tree_at(sub);
    // rmdir removes nothing but an empty folder, so this one result answers for the whole subtree.
    return QDir().rmdir(folder.absoluteFilePath());
}

}  // namespace

// The name check holds the deletion one level below the parent: an empty name or "." would mean
// the parent itself, ".." the folder above it, and a name with slashes could lead anywhere.
bool remove_folder_tree(const QDir& parent, const QString& name) {
    // The name is one entry of the parent, taken as it is listed there.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')))
        return false;
    return remove_tree_at(QFileInfo(parent.absolutePath() + QLatin1Char('/') + name));
}

tcPDlgFavFoldersBox::tcPDlgFavFoldersBox(const tsPresetContext& context, QWidget* parent, bool online)
    : tcPDlgListBox(context, parent, online) {
    setMinimumSize(0, 50);
    setAcceptDrops(true);
    setProperty("showDropIndicator", true);
    setDragEnabled(true);
    setColumnCount(1);
    // The actions do not exist yet. That is fine here because neither rebuild nor select_root
    // touches them.
    rebuild();
    setHeaderLabel(QStringLiteral("favorite preset folders"));

    // The part after the tab is just the text a menu shows in its shortcut column; the key
    // sequence is what makes the key work, so the two must be changed together.
    m_save = make_action(QStringLiteral("Save\tCtrl+S"), QKeySequence(QStringLiteral("Ctrl+S")));
    m_new_folder = make_action(QStringLiteral("New Folder..."));
    m_paste = make_action(QStringLiteral("Paste\tCtrl+V"), QKeySequence(QStringLiteral("Ctrl+V")));
    m_delete = make_action(QStringLiteral("Delete\tDel"), QKeySequence(Qt::Key_Delete));
    m_rename = make_action(QStringLiteral("Rename..."));
    m_install = make_action(QStringLiteral("Install Preset Package..."));
    m_build = make_action(QStringLiteral("Build Preset Package..."));
    connect(m_new_folder, &QAction::triggered, this, &tcPDlgFavFoldersBox::slot_new_folder);
    connect(m_save, &QAction::triggered, this, &tcPDlgFavFoldersBox::slot_save);
    connect(m_paste, &QAction::triggered, this, &tcPDlgFavFoldersBox::slot_paste);
    connect(m_delete, &QAction::triggered, this, &tcPDlgFavFoldersBox::slot_delete);
    connect(m_rename, &QAction::triggered, this, &tcPDlgFavFoldersBox::slot_rename);
    connect(m_install, &QAction::triggered, this, &tcPDlgFavFoldersBox::slot_install_pkg);
    connect(m_build, &QAction::triggered, this, &tcPDlgFavFoldersBox::slot_build_pkg);

    QMenu& menu = context_menu();
    menu.addAction(m_save);
    menu.addAction(m_new_folder);
    menu.addSeparator();
    menu.addAction(m_paste);
    menu.addAction(m_delete);
    menu.addAction(m_rename);
    menu.addSeparator();
    menu.addAction(m_install);
    menu.addAction(m_build);

    // These menus hold the same action objects as the context menu, so update_actions switches a
    // command, and its shortcut, in both places at once.
    m_file_menu = new QMenu(QStringLiteral("&File"), this);
    m_file_menu->addAction(m_save);
    m_file_menu->addAction(m_new_folder);
    m_file_menu->addSeparator();
    m_file_menu->addAction(m_install);
    m_file_menu->addAction(m_build);
    m_edit_menu = new QMenu(QStringLiteral("&Edit"), this);
    m_edit_menu->addAction(m_paste);
    m_edit_menu->addSeparator();
    m_edit_menu->addAction(m_delete);
    m_edit_menu->addAction(m_rename);

    // Has to stay after the make_action calls, because update_actions uses all seven action
    // pointers without testing them.
    update_actions();
}

// QMenuBar::addMenu does not take ownership: the menus remain children of this pane and can be
// added to a bar again later.
void tcPDlgFavFoldersBox::add_menus(QMenuBar* bar) {
    bar->addMenu(m_file_menu);
    bar->addMenu(m_edit_menu);
}

// Without exactly one selected item, root and folder are both false and only Install stays
// enabled, since it needs no target.
void tcPDlgFavFoldersBox::update_actions() {
    QTreeWidgetItem* item = selected_item();
    const bool buffer = owner() && owner()->copy_buffer().count() > 0;
    const bool root = item && !item->parent();
    const bool folder = item && !root;
    const bool in_package = item && ptree_is_package_folder(item);
    const bool package_root = folder && pset_package_root_item(m_context, item);
    m_new_folder->setEnabled(root || (folder && !in_package));
    m_save->setEnabled(root || (folder && !in_package));
    m_paste->setEnabled(buffer && (root || (folder && !in_package)));
    // For a folder deep in a package this gives !(true && !false), which is false; for the
    // package's top folder !(true && !true), which is true. So a package can be deleted from its
    // top folder but not piecemeal.
    m_delete->setEnabled(folder && !(in_package && !package_root));
    m_rename->setEnabled(folder && !in_package);
    m_install->setEnabled(true);
    m_build->setEnabled(folder);
}

// With no keys, a drag started in this pane brings an empty list to its drop, and paste_presets
// here returns at once on an empty list.
void tcPDlgFavFoldersBox::collect_keys(QStringList& keys) { keys.clear(); }

void tcPDlgFavFoldersBox::fetch_presets(const QStringList& /*keys*/, PSET_GRAB_LIST& /*list*/) {}

// Leaves the owner's copy buffer alone, so presets copied in another pane stay ready for pasting.
void tcPDlgFavFoldersBox::copy_selection() {}

// Several selected items give nullptr just as none does, so callers handle both as "nothing
// chosen".
QTreeWidgetItem* tcPDlgFavFoldersBox::selected_item() const {
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.size() == 1 ? items.front() : nullptr;
}

bool tcPDlgFavFoldersBox::selection_in_package() const {
    QTreeWidgetItem* item = selected_item();
    return item && ptree_is_package_folder(item);
}

// The path is given as the item records it, without the check against the disk that checked_folder
// makes.
QString tcPDlgFavFoldersBox::selected_folder_dir() const {
    QTreeWidgetItem* item = selected_item();
    return item ? ptree_item_path(item) : m_context.favorites_dir;
}

void tcPDlgFavFoldersBox::select_root() {
    QTreeWidgetItem* root = topLevelItem(0);
    // The tree has no top item when no favourites folder is set; selected_item then gives nullptr
    // and the commands that need a folder stop there.
    if (!root) return;
    clearSelection();
    setCurrentItem(root);
    root->setExpanded(true);
}

void tcPDlgFavFoldersBox::rebuild() {
    // An empty path must not reach QDir, which would take it as the program's working folder and
    // show that one as the favourites.
    if (m_context.favorites_dir.isEmpty())
        clear();
    else
        build_favorites_tree_at(m_context, QDir(m_context.favorites_dir), this, nullptr, true, false);
    select_root();
}

void tcPDlgFavFoldersBox::info(const QString& title, const QString& text) {
    message_box_runner_or_system(m_context.boxes)
        .show(this, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

// The folder argument is set only when the result is true. On false the tree has been rebuilt, so
// the caller must return without using its item pointer again.
bool tcPDlgFavFoldersBox::checked_folder(const QTreeWidgetItem* item, const QString& title, QDir& folder) {
    const QString path = ptree_item_path(item);
    // Only the top item stands for the favourites folder itself.
    if (item && folder_inside(path, m_context.favorites_dir, !item->parent())) {
        folder = QDir(path);
        return true;
    }
    info(title, QStringLiteral("Error in tree structure."));
    rebuild();
    emit sig_ptree_change();
    return false;
}

// Sent by hand because the current item need not have changed, and Qt would then stay silent. A
// locator that is no longer in the tree is passed over without a message.
void tcPDlgFavFoldersBox::announce_folder(const QString& locator, bool with_previous) {
    QTreeWidgetItem* item = find_locator(locator);
    if (!item) return;
    emit currentItemChanged(item, with_previous ? item : nullptr);
}

void tcPDlgFavFoldersBox::slot_save() {
    QTreeWidgetItem* item = selected_item();
    if (!item) return;
    const QString title = QStringLiteral("Save Preset");
    // Taken before the dialog, because the tree may be rebuilt while it is open; the item pointer
    // is not used after it.
    const QString locator = item_locator(item);
    QDir folder;
    if (ptree_is_package_folder(item) || !checked_folder(item, title, folder)) return;
    // The file holds the live preset as the processor told it, with its record.
    if (!state_read_or_tell(m_context, this, title, {READ_LIVE_VALUES, READ_LIVE_RECORD})) return;
    // Noted before the dialog opens and compared once it closes, so a reading that changed in
    // between stops the save.
    const uint32_t reading = reading_of(m_context);
    tcPresetSaveDlg dialog(m_context, PSET_SAVE_TO_FAVORITES, 1, this);
    tcLiveSettings* live = m_context.live_settings;
    // The live preset must still be the one of the link the dialog opened on.
    if (dialog_runner_or_system(m_context.dialogs).exec(&dialog) == QDialog::Accepted && live &&
        live->current_settings() && same_reading_or_tell(m_context, this, title, reading)) {
        // The record starts from the live slot and then gets the name from the dialog, so the name
        // inside the file and the file's own name come from the same text.
        PSET_SUM summary;
        summary.init();
        live->get_info(live->current_slot(), summary);
        pset_set_name_str(summary.name, dialog.name());
        summary.used = 1;
        QString error;
        const teFavoriteWrite result =
            write_favorite_preset(m_context, this, title, folder, latin1(dialog.name()), summary,
                                  *live->current_settings(), &error);
        // The live record takes the new name only once the file is written. A result other than
        // written, failed or refused ends without a message here.
        if (result == teFavoriteWrite::WRITTEN) {
            // The live preset now carries the name it was saved under.
            set_live_preset_record(m_context, summary);
        } else if (result == teFavoriteWrite::FAILED || result == teFavoriteWrite::REFUSED) {
            message_box_runner_or_system(m_context.boxes)
                .show(this, QMessageBox::Warning, QStringLiteral("Error"),
                      QStringLiteral("Unable to save the preset:\n") + latin1(dialog.name()) +
                          QLatin1Char('\n') + error,
                      QMessageBox::Ok, QMessageBox::Ok);
        }
    }
    // Reached after a cancelled dialog and a failed write as well, so the folder's files are shown
    // again in each case.
    announce_folder(locator, true);
    emit sig_ptree_change();
}

void tcPDlgFavFoldersBox::slot_copy() { copy_selection(); }

void tcPDlgFavFoldersBox::slot_paste() { paste_clipboard(); }

void tcPDlgFavFoldersBox::paste_presets(const PSET_GRAB_LIST& list) {
    // Returns before any signal, so an empty paste does not make the window refresh.
    if (list.count() == 0) return;
    QTreeWidgetItem* item = selected_item();
    if (!item) return;
    const QString title = QStringLiteral("Copy Files");
    const QString locator = item_locator(item);
    QDir folder;
    if (!checked_folder(item, title, folder)) return;
    // Tested here and not left to the disabled Paste action, because a drop reaches this method
    // without going through that action.
    if (ptree_is_package_folder(item) || pset_package_root_item(m_context, item)) {
        info(title, QStringLiteral("You can not copy presets to a protected folder."));
        return;
    }
    // A preset's lock travels with it only where locks are the technician's to set.
    const bool keep_lock = factory_tech_mode(m_context.main_ini);
    QStringList not_written;
    for (const PSET_GRAB_NODE* node = list.head(); node; node = node->next) {
        // Works on a copy, since the list may be the owner's copy buffer, which must stay
        // unchanged for another paste.
        PSET_SUM summary = node->summary;
        summary.used = 1;
        if (!keep_lock) summary.lock = PSET_UNLOCKED;
        const QString name = latin1(summary.name_text());
        QString error;
        const teFavoriteWrite result =
            write_favorite_preset(m_context, this, title, folder, name, summary, *node->settings, &error);
        // A failure is noted and the loop goes on, so one bad preset does not hold up the rest.
        // Presets skipped with another result are not listed.
        if (result == teFavoriteWrite::FAILED || result == teFavoriteWrite::REFUSED)
            not_written << QStringLiteral("    \"%1\": %2").arg(name, error);
    }
    if (!not_written.isEmpty()) {
        message_box_runner_or_system(m_context.boxes)
            .show(this, QMessageBox::Warning, title,
                  QStringLiteral("These presets were not written:\n") + not_written.join(QLatin1Char('\n')),
                  QMessageBox::Ok, QMessageBox::Ok);
    }
    // Done even when some presets failed, as others may have been written.
    announce_folder(locator, true);
    emit sig_ptree_change();
}

void tcPDlgFavFoldersBox::slot_new_folder() {
    const QString title = QStringLiteral("New Folder");
    QTreeWidgetItem* item = selected_item();
    if (!item) {
        info(title, QStringLiteral("Please select a location in the tree to create the new folder."));
        return;
    }
    // The parent is remembered as a locator and looked up after the dialog, and the disk is
    // checked only then, so the folder is made in a place that exists at that moment.
    const QString locator = item_locator(item);
    PresetsNewFolderDlg dialog(m_context, this);
    if (dialog_runner_or_system(m_context.dialogs).exec(&dialog) == QDialog::Accepted) {
        QDir folder;
        QTreeWidgetItem* parent_item = find_locator(locator);
        if (!parent_item || !checked_folder(parent_item, title, folder)) return;
        // mkdir makes one level and fails when the name is already taken, so an existing folder
        // ends in the message.
        if (!folder.mkdir(dialog.name())) {
            info(title, QStringLiteral("Unable to create new folder"));
            return;
        }
        // The new item is added in place instead of rebuilding the tree, which keeps the other
        // branches expanded as they are.
        QTreeWidgetItem* added = add_preset_folder_item(m_context, this, parent_item, false,
                                                        QDir(folder.absoluteFilePath(dialog.name())));
        parent_item->setExpanded(true);
        clearSelection();
        setCurrentItem(added);
        scrollToItem(added);
    }
    // Also reached after a cancelled dialog, with the selection the user had before.
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (!selected.isEmpty()) emit currentItemChanged(selected.front(), nullptr);
    emit sig_ptree_change();
}

void tcPDlgFavFoldersBox::slot_rename() {
    const QString title = QStringLiteral("Rename Folder");
    QTreeWidgetItem* item = selected_item();
    if (!item) {
        info(title, QStringLiteral("Please select a folder to rename."));
        return;
    }
    if (!item->parent()) {
        info(title, QStringLiteral("Cannot rename the root folder."));
        return;
    }
    QDir folder;
    if (!checked_folder(item, title, folder)) return;
    const QString old_name = folder.dirName();
    QDir parent = folder;
    parent.cdUp();
    CPresetRenameDlg dialog(m_context, RENAME_FAVORITE_FOLDER, this);
    dialog.set_name(item->text(0));
    if (dialog_runner_or_system(m_context.dialogs).exec(&dialog) != QDialog::Accepted) return;
    const QString new_name = dialog.name();
    if (new_name.isEmpty()) return;
    // exists follows links and reports a dangling link as missing, hence the extra isSymLink test.
    // Confirming the old name unchanged also ends in the error message, because that target
    // exists.
    const QFileInfo target(parent.absoluteFilePath(new_name));
    // By paths: the old name, joined to its folder again, could be read as a resource path.
    if (!target.exists() && !target.isSymLink() &&
        QDir().rename(folder.absolutePath(), target.absoluteFilePath())) {
        // The whole tree is read again because the items below the renamed folder record paths
        // that run through the old name.
        rebuild();
    } else {
        info(title, QStringLiteral("Access error renaming the folder."));
    }
    emit sig_ptree_change();
}

void tcPDlgFavFoldersBox::slot_delete() {
    const QString title = QStringLiteral("Delete Folder");
    QTreeWidgetItem* item = selected_item();
    if (!item) {
        info(title, QStringLiteral("Please select a folder to delete."));
        return;
    }
    if (!item->parent()) {
        info(title, QStringLiteral("Cannot delete the root folder."));
        return;
    }
    // The top folder of a package is the one place where a package may be deleted; folders further
    // down are turned away.
    const bool package_root = pset_package_root_item(m_context, item);
    if (ptree_is_package_folder(item) && !package_root) {
        info(title, QStringLiteral("You must delete the entire package at once."));
        return;
    }
    QDir folder;
    if (!checked_folder(item, title, folder)) return;
    // Both names are read before the rebuild removes the item. The directory name is used on the
    // disk, the item's text to unregister the package.
    const QString name = folder.dirName();
    const QString package_name = item->text(0);
    QString question = QStringLiteral("Are you sure you want to delete the selected folder?");
    if (package_root) question += QStringLiteral("\n\nThis is a preset package folder!!!");
    // The default button is Yes for an ordinary folder but No for a package, so a quick Enter does
    // not delete a package.
    const QMessageBox::StandardButton answer =
        message_box_runner_or_system(m_context.boxes)
            .show(nullptr, QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No,
                  package_root ? QMessageBox::No : QMessageBox::Yes);
    if (answer != QMessageBox::Yes) return;
    QDir parent = folder;
    parent.cdUp();
    // One hidden file is enough to end up here, since hidden files are not listed for removal.
    // Other files and sub-folders may already be gone by then.
    if (!remove_folder_tree(parent, name)) {
        info(title, QStringLiteral("Cannot delete the folder, it is not empty."));
        return;
    }
    // Comes after the removal, so a package whose folder could not be deleted stays registered.
    if (package_root) pset_package_unregister(m_context, package_name);
    rebuild();
    emit sig_ptree_change();
}

void tcPDlgFavFoldersBox::slot_install_pkg() {
    // Both package dialogs start in the favourites folder, not in whatever folder the program was started in.
    const QString package = file_dialog_runner_or_system(m_context.file_dialogs)
                                .open_file(window(), QStringLiteral("Install Preset Package"),
                                           m_context.favorites_dir, QString::fromLatin1(PACKAGE_FILTER));
    if (package.isEmpty()) return;
    // Zero means success. The tree is read again whatever the result, so it shows what is on the
    // disk now.
    if (install_preset_package(m_context, package) != 0)
        info(QStringLiteral("Error"), QStringLiteral("Unable to install preset package"));
    rebuild();
    emit sig_ptree_change();
}

void tcPDlgFavFoldersBox::slot_build_pkg() {
    QTreeWidgetItem* item = selected_item();
    if (!item) return;
    QDir folder;
    if (!checked_folder(item, QStringLiteral("Build Preset Package"), folder)) return;
    // A folder "Lead" is offered as "Lead.pkg" directly in the favourites folder, even when "Lead"
    // lies deeper in the tree.
    const QString output =
        file_dialog_runner_or_system(m_context.file_dialogs)
            .save_file(window(), QStringLiteral("Build Preset Package"),
                       QDir(m_context.favorites_dir).filePath(folder.dirName() + QStringLiteral(".pkg")),
                       QString::fromLatin1(PACKAGE_FILTER));
    if (output.isEmpty()) return;
    if (build_preset_package(output, folder.absolutePath()) != 0)
        info(QStringLiteral("Error"), QStringLiteral("Unable to build preset package"));
}
