/*
 * Lists the preset files of one folder and runs file operations on the selected rows. Most
 * operations start with selected_files(), which copies paths and names out of the rows, and then
 * work from those copies while dialogs open and rows change. Printing, viewing and comparing go
 * through for_each_loaded(), which loads one file at a time and hands it to a callback. Saving and
 * pasting are passed to the folders pane. Reordering edits the order file and then rebuilds the
 * rows with show_folder(), while deleting and renaming adjust the affected rows in place and emit
 * sig_ptree_change at the end.
 */
#include "presets/pdlg_fav_files_box.h"

#include <QAction>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <algorithm>

#include "core/files/preset_file.h"
#include "core/files/settings_print.h"
#include "core/model/globals.h"
#include "presets/device_send.h"
#include "presets/pdlg_fav_folders_box.h"
#include "presets/preset_rename_dlg.h"
#include "presets/preset_take.h"
#include "presets/preset_tree.h"
#include "presets/presets_diff_dlg.h"
#include "presets/presets_dlg.h"
#include "presets/presets_view_dlg.h"
#include "presets/pset_grab_list.h"
#include "presets/pset_order_file.h"
#include "presets/sg_flag_view.h"
#include "ui/dialog_runner.h"
#include "ui/message_box_runner.h"

namespace {

// What the header keeps of a long folder path: its end, where the folder's own name is.
constexpr int HEADER_TAIL = 25;

// Characters outside Latin-1 do not survive this conversion, so a name or title using them differs
// from what the pane shows.
tcString latin1_string(const QString& text) { return tcString(text.toLatin1().constData()); }

}  // namespace

// The actions must exist before show_folder() is called, because it ends in update_actions(),
// which dereferences them all.
tcPDlgFavFilesBox::tcPDlgFavFilesBox(const tsPresetContext& context, QWidget* parent, bool online)
    : tcPDlgListBox(context, parent, online) {
    setMinimumSize(100, 50);
    setAcceptDrops(true);
    setProperty("showDropIndicator", true);
    setDragEnabled(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setColumnCount(1);
    setRootIsDecorated(false);

    m_actions = make_preset_actions();
    m_sort_up = make_action(QStringLiteral("Sort Up\tCtrl+U"), QKeySequence(QStringLiteral("Ctrl+U")));
    m_sort_down = make_action(QStringLiteral("Sort Down\tCtrl+D"), QKeySequence(QStringLiteral("Ctrl+D")));
    m_sg_clear = make_action(QStringLiteral("Clear..."));
    connect(m_actions.save, &QAction::triggered, this, &tcPDlgFavFilesBox::slot_save);
    connect(m_actions.take, &QAction::triggered, this, &tcPDlgFavFilesBox::slot_take);
    connect(m_actions.copy, &QAction::triggered, this, &tcPDlgFavFilesBox::slot_copy);
    connect(m_actions.paste, &QAction::triggered, this, &tcPDlgFavFilesBox::slot_paste);
    connect(m_actions.remove, &QAction::triggered, this, &tcPDlgFavFilesBox::slot_delete);
    connect(m_actions.rename, &QAction::triggered, this, &tcPDlgFavFilesBox::slot_rename);
    connect(m_sort_up, &QAction::triggered, this, &tcPDlgFavFilesBox::slot_sort_up);
    connect(m_sort_down, &QAction::triggered, this, &tcPDlgFavFilesBox::slot_sort_dn);
    connect(m_actions.print, &QAction::triggered, this, &tcPDlgFavFilesBox::slot_print);
    connect(m_actions.settings, &QAction::triggered, this, &tcPDlgFavFilesBox::slot_view);
    connect(m_actions.diff, &QAction::triggered, this, &tcPDlgFavFilesBox::slot_diff);
    connect(m_actions.sg_view, &QAction::triggered, this, &tcPDlgFavFilesBox::slot_sg_view);
    connect(m_sg_clear, &QAction::triggered, this, &tcPDlgFavFilesBox::slot_sg_clear);
    build_preset_menus(m_actions, {m_sort_up, m_sort_down}, {m_actions.sg_view, m_sg_clear});

    // The files lying directly in the favourites folder, the first one selected.
    show_folder(m_context.favorites_dir);
    // Making the row current also selects it. show_folder() already updated the actions, but with
    // no row selected yet, hence the second update below.
    if (topLevelItemCount() > 0) setCurrentItem(topLevelItem(0));
    update_actions();
}

void tcPDlgFavFilesBox::add_menus(QMenuBar* bar) { add_preset_menus(bar); }

// Must run after a change of selection, folder or copy buffer. Actions that only read files stay
// enabled in a package folder; those that change files there do not. slot_delete(), slot_rename()
// and slot_sg_clear() do not test the folder themselves, so they rely on their actions being
// disabled here.
void tcPDlgFavFilesBox::update_actions() {
    const int n = selectedItems().size();
    const bool prot = protected_folder();
    const bool buffer = owner() && owner()->copy_buffer().count() > 0;
    const tsPresetPaneActions& a = m_actions;
    a.save->setEnabled(!prot);
    a.take->setEnabled(n == 1);
    a.copy->setEnabled(n >= 1);
    a.paste->setEnabled(buffer && !prot);
    for (QAction* action : {a.remove, a.rename, m_sg_clear}) action->setEnabled(n >= 1 && !prot);
    // Moving up needs room above: with the first row in the selection the whole action is off,
    // even if other selected rows could move. Sort Down mirrors this at the last row.
    m_sort_up->setEnabled(n >= 1 && !prot && !first_item_selected());
    m_sort_down->setEnabled(n >= 1 && !prot && !last_item_selected());
    for (QAction* action : {a.print, a.settings, a.diff, a.sg_view}) action->setEnabled(n >= 1);
}

// The answer comes from the selection in the folders pane, not from m_folder. Without an owner or
// a folders pane nothing counts as protected.
bool tcPDlgFavFilesBox::protected_folder() const {
    return owner() && owner()->folders_pane() && owner()->folders_pane()->selection_in_package();
}

// Walks the rows instead of using selectedItems(), whose order is not promised to be top to
// bottom; sort_selected() depends on that order. The entries hold copies of the strings, so they
// stay valid after the rows are deleted or rebuilt.
QList<tcPDlgFavFilesBox::tsFile> tcPDlgFavFilesBox::selected_files() const {
    QList<tsFile> files;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        if (item->isSelected()) files << tsFile{ptree_item_path(item), item->text(0)};
    }
    return files;
}

void tcPDlgFavFilesBox::warn(const QString& title, const QString& text) {
    message_box_runner_or_system(m_context.boxes)
        .show(this, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void tcPDlgFavFilesBox::collect_keys(QStringList& keys) {
    keys.clear();
    for (const tsFile& file : selected_files()) keys << file.path;
}

// The keys are paths, so this works without the rows they came from. A failed file gets its own
// message box and the loop goes on, so the list can end up shorter than the keys, or empty.
void tcPDlgFavFilesBox::fetch_presets(const QStringList& keys, PSET_GRAB_LIST& list) {
    list.clear();
    for (const QString& path : keys) {
        PSET_SUM summary;
        summary.init();
        SETTINGS settings;
        settings.init();
        const int code = pset_file_load(summary, settings, path);
        if (code != PSET_FILE_OK) {
            warn(QStringLiteral("Error"),
                 pset_file_error_text(
                     QStringLiteral("Error copying preset:\n") + path + QStringLiteral("\n%s"), code));
            continue;
        }
        list.append(summary, settings);
    }
}

// Does nothing when there is no owner or no folders pane.
void tcPDlgFavFilesBox::paste_presets(const PSET_GRAB_LIST& list) {
    if (owner() && owner()->folders_pane()) owner()->folders_pane()->paste_presets(list);
}

// Also serves as the refresh after a reorder: sort_selected() passes m_folder itself, for which
// the assignment changes nothing. The selection is not restored here, so a caller that wants it
// kept must save the names first and reselect them afterwards.
void tcPDlgFavFilesBox::show_folder(const QString& folder) {
    m_folder = folder;
    // Without a favourites root nothing is read, not even from the working folder.
    if (folder.isEmpty())
        clear();
    else
        build_favorites_tree_at(m_context, QDir(folder), this, nullptr, false, true);
    set_folder_header(folder.isEmpty() ? QString() : QDir(folder).absolutePath());
    update_actions();
}

// With presets folder "/p", the path "/p/fav/Rock" becomes "fav/Rock", while "/p" itself stays as
// it is because the removed text includes the slash. The length is tested after that removal: 25
// characters are shown whole, and 30 become "..." plus the last 25, 28 in all.
QString tcPDlgFavFilesBox::folder_header_text(const QString& presets_dir, const QString& path) {
    QString text = path;
    if (!presets_dir.isEmpty()) text.remove(QDir(presets_dir).absolutePath() + QLatin1Char('/'));
    if (text.size() > HEADER_TAIL) text = QStringLiteral("...") + text.right(HEADER_TAIL);
    return text;
}

void tcPDlgFavFilesBox::set_folder_header(const QString& path) {
    setHeaderLabel(folder_header_text(m_context.presets_dir, path));
}

bool tcPDlgFavFilesBox::first_item_selected() const {
    return topLevelItemCount() > 0 && topLevelItem(0)->isSelected();
}

bool tcPDlgFavFilesBox::last_item_selected() const {
    return topLevelItemCount() > 0 && topLevelItem(topLevelItemCount() - 1)->isSelected();
}

QStringList tcPDlgFavFilesBox::selected_names() const {
    QStringList names;
    for (const tsFile& file : selected_files()) names << file.name;
    return names;
}

// Names that no longer have a row are ignored, so the result may be a smaller selection or none.
void tcPDlgFavFilesBox::reselect_names(const QStringList& names) {
    clearSelection();
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        if (names.contains(item->text(0), Qt::CaseSensitive)) item->setSelected(true);
    }
}

void tcPDlgFavFilesBox::slot_save() {
    if (owner() && owner()->folders_pane()) owner()->folders_pane()->slot_save();
}

// Tests the count again and does nothing unless exactly one file is selected.
void tcPDlgFavFilesBox::slot_take() {
    const QList<tsFile> files = selected_files();
    if (files.size() == 1) take_preset_file(m_context, files.front().path, this);
}

void tcPDlgFavFilesBox::slot_copy() { copy_selection(); }

void tcPDlgFavFilesBox::slot_paste() { paste_clipboard(); }

// The question lists every file by its shown name, and No is the default button. The signal goes
// out once after the loop, not per file.
void tcPDlgFavFilesBox::slot_delete() {
    const QList<tsFile> files = selected_files();
    if (files.isEmpty()) return;
    QString text = QStringLiteral("Are you sure you wish to delete the presets?\n");
    for (const tsFile& file : files) text += QStringLiteral("    ") + file.name + QLatin1Char('\n');
    const QMessageBox::StandardButton answer =
        message_box_runner_or_system(m_context.boxes)
            .show(nullptr, QMessageBox::Question, QStringLiteral("Delete presets"), text,
                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    for (const tsFile& file : files) {
        // A file that cannot be removed keeps its row and its line.
        if (!QFile::remove(file.path)) continue;
        // The row is looked up by path at this moment, as no item pointer is kept across the
        // question. If it is not found, deleting the null pointer does nothing; otherwise the
        // deletion also takes the row out of the tree.
        delete find_locator(path_locator(file.path));
        const QFileInfo info(file.path);
        pset_order_remove(info.absoluteDir(), info.fileName());
    }
    update_actions();
    emit sig_ptree_change();
}

// One dialog is reused for the whole selection, set to each file's name in turn. Cancelling it, a
// name already taken or a failed rename skips that file only, and the next one is still offered.
void tcPDlgFavFilesBox::slot_rename() {
    const QList<tsFile> files = selected_files();
    if (files.isEmpty()) return;
    CPresetRenameDlg dialog(m_context, RENAME_FAVORITE_FILE, this);
    for (const tsFile& file : files) {
        dialog.set_name(file.name);
        if (dialog_runner_or_system(m_context.dialogs).exec(&dialog) != QDialog::Accepted) continue;
        const QString name = dialog.name();
        const QFileInfo old_info(file.path);
        const QDir folder = old_info.absoluteDir();
        const QString new_file = name + QString::fromLatin1(PSET_FILE_SUFFIX);
        const QString new_path = folder.absoluteFilePath(new_file);
        // exists() follows links and is false for a link whose target is gone, so isSymLink() is
        // needed to see that such a name is taken too.
        if (QFileInfo(new_path).exists() || QFileInfo(new_path).isSymLink()) {
            message_box_runner_or_system(m_context.boxes)
                .show(nullptr, QMessageBox::Critical, QStringLiteral("Error"),
                      QStringLiteral("A file with that name already exists."), QMessageBox::Ok,
                      QMessageBox::Ok);
            continue;
        }
        if (!QFile::rename(file.path, new_path)) {
            message_box_runner_or_system(m_context.boxes)
                .show(nullptr, QMessageBox::Critical, QStringLiteral("Error"),
                      QStringLiteral("Unable to rename file."), QMessageBox::Ok, QMessageBox::Ok);
            continue;
        }
        // Comes after the rename because it works on the file at its new path, passing it the new
        // name.
        pset_file_resave(new_path, latin1_string(name));
        // The row still carries the old path, so it has to be found by that before
        // ptree_set_item_path() replaces it.
        if (QTreeWidgetItem* item = find_locator(path_locator(file.path))) {
            item->setText(0, name);
            ptree_set_item_path(item, new_path);
        }
        pset_order_rename(folder, old_info.fileName(), new_file);
    }
    emit sig_ptree_change();
}

// With rows A B C D and B, C selected, moving up handles B first (B A C D), then C (B C A D).
// Moving down needs the reverse order: C first (A B D C), then B (A D B C). Taking B first would
// swap it with C, and C's move would swap them back.
void tcPDlgFavFilesBox::sort_selected(int direction) {
    QList<tsFile> files = selected_files();
    if (files.isEmpty() || protected_folder()) return;
    // A selected file at the edge cannot move, and neither can a block behind it.
    if (direction < 0 ? first_item_selected() : last_item_selected()) return;
    // Taken before show_folder() rebuilds the rows, since the selection has to be found again by
    // name afterwards.
    const QStringList names = selected_names();
    // The file nearest the edge moves first, so the files behind it follow into the room it leaves.
    if (direction > 0) std::reverse(files.begin(), files.end());
    for (const tsFile& file : files) {
        const QFileInfo info(file.path);
        if (direction < 0)
            pset_order_up(info.absoluteDir(), info.fileName());
        else
            pset_order_down(info.absoluteDir(), info.fileName());
    }
    show_folder(m_folder);
    reselect_names(names);
    update_actions();
}

void tcPDlgFavFilesBox::slot_sort_up() { sort_selected(-1); }

void tcPDlgFavFilesBox::slot_sort_dn() { sort_selected(+1); }

// The selection is read once at the start, so changes to it while a callback shows a dialog have
// no effect on this run. The summary and settings are new for each file and die when the callback
// returns, so a callback must not keep references to them.
void tcPDlgFavFilesBox::for_each_loaded(
    const std::function<void(const tsFile& file, PSET_SUM& summary, SETTINGS& settings)>& use) {
    for (const tsFile& file : selected_files()) {
        PSET_SUM summary;
        SETTINGS settings;
        settings.init();
        if (load_preset_file(m_context, file.path, summary, settings, this) == 0)
            use(file, summary, settings);
    }
}

void tcPDlgFavFilesBox::slot_print() {
    tsSettingsReportSources sources;
    sources.main_ini = m_context.main_ini;
    // The device-wide settings are the processor's: printed only once read from it on this link.
    sources.globals = m_context.is_read(READ_GLOBALS) ? m_context.globals : nullptr;
    sources.runner = m_context.printers;
    for_each_loaded([&](const tsFile& file, PSET_SUM&, SETTINGS& settings) {
        QString title = file.path;
        // Unlike the header, the removed text has no trailing slash: with presets folder "/p", the
        // file "/p/fav/a" is titled "/fav/a".
        if (!m_context.presets_dir.isEmpty()) title.remove(QDir(m_context.presets_dir).absolutePath());
        settings_print(parentWidget(), settings, latin1_string(title), sources);
    });
}

// One dialog per selected file, in turn: the next file is loaded only after the dialog before it
// has returned.
void tcPDlgFavFilesBox::slot_view() {
    for_each_loaded([this](const tsFile&, PSET_SUM& summary, SETTINGS& settings) {
        CPresetsViewDlg dialog(m_context, settings, summary, this);
        dialog_runner_or_system(m_context.dialogs).exec(&dialog);
    });
}

// Without the live values it stops before loading a single file.
void tcPDlgFavFilesBox::slot_diff() {
    // "Current" is the live preset as the processor told it.
    const QString action = QStringLiteral("Preset Difference");
    if (!state_read_or_tell(m_context, this, action, {READ_LIVE_VALUES})) return;
    const uint32_t reading = reading_of(m_context);
    bool told = false;
    // Once told is set it stays set, so the user is informed once; the files left are still loaded
    // by for_each_loaded(), but no further comparison opens.
    for_each_loaded([&](const tsFile&, PSET_SUM& summary, SETTINGS& settings) {
        // Each comparison is a modal dialog: "Current" must still be the live preset of the link it began on.
        if (told || (told = !same_reading_or_tell(m_context, this, action, reading))) return;
        PSET_DIFF_SIDE b;
        // Points into the settings of the current round of for_each_loaded(), valid only until
        // this callback returns.
        b.settings = &settings;
        b.summary = summary;
        b.title = QStringLiteral("Favorite");
        run_preset_diff(m_context, parentWidget(), live_diff_side(m_context), b);
    });
}

// Reads just the summary of each file and collects the results for a single view. Files that
// cannot be read are left out without a message.
void tcPDlgFavFilesBox::slot_sg_view() {
    QList<SG_FLAG_ENTRY> entries;
    for (const tsFile& file : selected_files()) {
        PSET_SUM summary;
        summary.init();
        if (pset_file_read_sum(summary, file.path) != PSET_FILE_OK) continue;
        entries << SG_FLAG_ENTRY{file.name, summary.map_version};
    }
    show_sg_flag_view(m_context, this, entries);
}

// Loads each file whole, changes it in memory and writes it back to the same path. A file that
// fails to load or to write is reported by name and the others are still processed. The default
// button here is Yes, unlike in slot_delete().
void tcPDlgFavFilesBox::slot_sg_clear() {
    const QList<tsFile> files = selected_files();
    if (files.isEmpty()) return;
    const QMessageBox::StandardButton answer =
        message_box_runner_or_system(m_context.boxes)
            .show(this, QMessageBox::Question, QStringLiteral("Preset SG Flag Clear"),
                  QStringLiteral("Are you sure you want to tag the selected presets as factory presets?"),
                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes) return;
    for (const tsFile& file : files) {
        PSET_SUM summary;
        summary.init();
        SETTINGS settings;
        settings.init();
        const int code = pset_file_load(summary, settings, file.path);
        if (code != PSET_FILE_OK) {
            warn(QStringLiteral("Error"),
                 pset_file_error_text(
                     QStringLiteral("Error reading preset:\n") + file.name + QStringLiteral("\n%s"), code));
            continue;
        }
        settings.reset_tweakers(NOTIFY_DEVICE);
        // This is the same field that slot_sg_view() lists, so that view shows the new value the
        // next time it is opened.
        summary.map_version = PSET_MAPVER_FACTORY;
        QString why;
        if (pset_file_write(summary, settings, file.path, &why) != 0)
            warn(QStringLiteral("Error"),
                 QStringLiteral("Error writing preset:\n") + file.name + QLatin1Char('\n') + why);
    }
}

void tcPDlgFavFilesBox::dragMoveEvent(QDragMoveEvent* event) {
    if (!isEnabled() || !accept_as_copy(event)) {
        event->ignore();
        return;
    }
    setFocus(Qt::OtherFocusReason);
}

// The base class handler is not called, so Qt inserts no rows itself. The source pane turns its
// own keys into presets through its fetch_presets(), which lets presets from another kind of pane,
// such as the processor's slots, land here as well. A drag without a source pane pastes nothing.
void tcPDlgFavFilesBox::dropEvent(QDropEvent* event) {
    if (!isEnabled() || !accept_as_copy(event)) {
        event->ignore();
        return;
    }
    forget_remembered();
    QStringList keys;
    if (tcPDlgListBox* source = take_drop_source(event->mimeData(), keys)) {
        PSET_GRAB_LIST list;
        source->fetch_presets(keys, list);
        paste_presets(list);
    }
}
