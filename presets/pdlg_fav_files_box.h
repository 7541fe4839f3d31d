// The favourite files pane of the preset library window: the preset files of the folder chosen in the
// folders pane, in the order of its order file, and what can be done to them: take, copy, paste, delete,
// rename, reorder, print, view, compare and, in the factory view, their settings-map tag.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "presets/pdlg_list_box.h"

class QAction;
class SETTINGS;
struct PSET_SUM;

// Saving and pasting go through the folders pane, which knows the chosen folder and refuses package
// folders. Files are named by their paths, never kept as items, across dialogs and rebuilds.
class tcPDlgFavFilesBox : public tcPDlgListBox {
    Q_OBJECT
  public:
    tcPDlgFavFilesBox(const tsPresetContext& context, QWidget* parent, bool online);

    void add_menus(QMenuBar* bar) override;
    void update_actions() override;
    // The path of each selected file.
    void collect_keys(QStringList& keys) override;
    // Loads each file; one that does not load is reported ("Error copying preset:") and left out.
    void fetch_presets(const QStringList& keys, PSET_GRAB_LIST& list) override;
    // Into the folder selected in the folders pane.
    void paste_presets(const PSET_GRAB_LIST& list) override;

    // Shows the preset files of the folder (none when it is empty), with the folder in the header.
    void show_folder(const QString& folder);
    const QString& folder() const { return m_folder; }
    // The header: the path below the presets folder, its last 25 characters after "..." when longer, with
    // "/" between the folders as everywhere on this platform.
    void set_folder_header(const QString& path);
    static QString folder_header_text(const QString& presets_dir, const QString& path);

    // Whether the first (last) file of the pane is selected; false for an empty pane or no selection.
    bool first_item_selected() const;
    bool last_item_selected() const;
    // The shown names of the selected files, top to bottom.
    QStringList selected_names() const;
    // Selects exactly the files with these shown names (case matters).
    void reselect_names(const QStringList& names);

    const tsPresetPaneActions& actions() const { return m_actions; }
    QAction* sort_up_action() const { return m_sort_up; }
    QAction* sort_down_action() const { return m_sort_down; }
    QAction* sg_clear_action() const { return m_sg_clear; }

  public slots:
    void slot_save();
    void slot_take();
    void slot_copy();
    void slot_paste();
    void slot_delete();
    void slot_rename();
    void slot_sort_up();
    void slot_sort_dn();
    void slot_print();
    void slot_view();
    void slot_diff();
    void slot_sg_view();
    void slot_sg_clear();

  protected:
    // Over this pane a drag shows no target row: whatever lands here goes into the chosen folder.
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    struct tsFile {
        QString path;
        QString name;  // as shown
    };
    // Selected files, top to bottom.
    QList<tsFile> selected_files() const;
    bool protected_folder() const;
    // Moves the selected files' names one line up (-1) or down (+1) in their order files, in the order that
    // keeps a block of selected files together, then shows the folder again with the same files selected.
    void sort_selected(int direction);
    void warn(const QString& title, const QString& text);
    // Loads each selected file in turn and hands it to use; a file that does not load is reported with the
    // take error box and skipped.
    void for_each_loaded(
        const std::function<void(const tsFile& file, PSET_SUM& summary, SETTINGS& settings)>& use);

    QString m_folder;
    tsPresetPaneActions m_actions;
    QAction* m_sort_up = nullptr;
    QAction* m_sort_down = nullptr;
    QAction* m_sg_clear = nullptr;
};
