// The favourite folders pane of the preset library window: the tree of folders below the favourites
// folder, into which the live preset is saved and presets are pasted or dropped, where folders are made,
// renamed and deleted, and from which preset packages are built and installed.
#pragma once

#include <QDir>
#include <QString>

#include "presets/pdlg_list_box.h"

class QAction;

// Deletes the named folder of the parent with everything in it: its files (hidden ones are not listed and
// stay), then its sub-folders the same way (symbolic links are never followed), then the folder itself.
// The result is that of the last removal: false when the folder stayed.
bool remove_folder_tree(const QDir& parent, const QString& name);

// Every folder operation acts on the folder recorded in the selected item, after checking that it is an
// existing folder inside the favourites folder: anything else (a folder removed or replaced outside the
// program) is reported as "Error in tree structure.", the tree is shown again and nothing is done.
// Package folders are protected: nothing is pasted or saved into them, and they go only as a whole.
class tcPDlgFavFoldersBox : public tcPDlgListBox {
    Q_OBJECT
  public:
    tcPDlgFavFoldersBox(const tsPresetContext& context, QWidget* parent, bool online);

    void add_menus(QMenuBar* bar) override;
    void update_actions() override;
    // A folder carries no presets: no keys, nothing fetched, nothing copied.
    void collect_keys(QStringList& keys) override;
    void fetch_presets(const QStringList& keys, PSET_GRAB_LIST& list) override;
    void copy_selection() override;
    // Writes the presets as files into the selected folder; an existing file is replaced only when the
    // user agrees. Names that give no plain file name, and writes that fail, are reported together.
    void paste_presets(const PSET_GRAB_LIST& list) override;

    // Exactly one folder is selected and it lies in a package.
    bool selection_in_package() const;
    // The path of the single selected folder, or the favourites folder when not exactly one is selected.
    QString selected_folder_dir() const;
    // Builds the tree again from the favourites folder, then selects and expands its top item.
    void rebuild();
    void select_root();

    QAction* new_folder_action() const { return m_new_folder; }
    QAction* save_action() const { return m_save; }
    QAction* paste_action() const { return m_paste; }
    QAction* delete_action() const { return m_delete; }
    QAction* rename_action() const { return m_rename; }
    QAction* install_action() const { return m_install; }
    QAction* build_action() const { return m_build; }

  public slots:
    void slot_new_folder();
    // The live preset as a file into the selected folder; the favourite files pane's Save too.
    void slot_save();
    void slot_copy();
    void slot_paste();
    void slot_delete();
    void slot_rename();
    void slot_install_pkg();
    void slot_build_pkg();

  private:
    QTreeWidgetItem* selected_item() const;
    // The item's folder, checked as above (only the top item may stand for the favourites folder itself);
    // false after the report and the rebuild.
    bool checked_folder(const QTreeWidgetItem* item, const QString& title, QDir& folder);
    void info(const QString& title, const QString& text);
    // The window shows the files of the folder at the locator, which is looked up now.
    void announce_folder(const QString& locator, bool with_previous);

    QAction* m_new_folder = nullptr;
    QAction* m_save = nullptr;
    QAction* m_paste = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_rename = nullptr;
    QAction* m_install = nullptr;
    QAction* m_build = nullptr;
    QMenu* m_file_menu = nullptr;
    QMenu* m_edit_menu = nullptr;
};
