// The preset library window: the processor's presets, the favourite folders and the preset files of the
// chosen folder side by side, with a menu bar that follows the focused pane, the copy buffer and the record
// of the drag in progress.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QStringList>

#include "presets/preset_context.h"
#include "presets/pset_grab_list.h"

class QHBoxLayout;
class QMenuBar;
class QMimeData;
class QSplitter;
class QTreeWidgetItem;
class tcPDlgArcBox;
class tcPDlgFavFilesBox;
class tcPDlgFavFoldersBox;
class tcPDlgListBox;

// Text colours (ARGB) of a processor row by its lock byte.
constexpr unsigned PDLG_ROW_UNLOCKED_RGB = 0xFF000000;
constexpr unsigned PDLG_ROW_LOCKED_RGB = 0xFF0000C0;
constexpr unsigned PDLG_ROW_FACTORY_RGB = 0xFFC00000;
constexpr unsigned PDLG_ROW_HIDDEN_RGB = 0xFF808000;
// A slot not read from the processor on this link.
constexpr unsigned PDLG_ROW_UNREAD_RGB = 0xFF808080;

// Modal, for one run. The main window makes it with its preset context and online = its link state is on
// line, connects sig_ptree_change(), runs it through its dialog runner and deletes it. Everything the
// window and its panes need comes through the context: the protocol object, the live slots, the
// device-wide settings, the preset table, the grabber and pusher, the folders, the main configuration, the
// icons, the announcer (whose sig_summary_changed() refills the processor list) and the seams. GUI thread.
class CPresetsDlg : public QDialog {
    Q_OBJECT
  public:
    CPresetsDlg(const tsPresetContext& context, bool online, QWidget* parent = nullptr);
    ~CPresetsDlg() override;

    // Shows the preset table in the 80 processor rows, each rewritten in place once they exist (selection,
    // current row and scroll position stay); nothing while refills are suppressed.
    void fill_processor_list();

    // A pane starts a drag: the record now holds that pane and a copy of the keys, under a new stamp.
    // Always 0.
    int set_drag_source(tcPDlgListBox* pane, const QStringList& keys);
    // The stamp of the drag on record: the process, this window and the drag's serial.
    QByteArray drag_stamp() const;
    // A drop: the recorded pane and keys, when the dropped data carries the recorded stamp; the record is
    // then cleared. Otherwise none, and the record stays.
    tcPDlgListBox* take_drag_source(QStringList& keys, const QMimeData* data);
    // The drag with this stamp ended, wherever it went: its record goes.
    void end_drag(const QByteArray& stamp);
    bool drag_on_record() const { return m_drag_pane != nullptr; }

    // Filled by a pane's Copy, read by every pane's Paste.
    PSET_GRAB_LIST& copy_buffer() { return m_copy_buffer; }
    const PSET_GRAB_LIST& copy_buffer() const { return m_copy_buffer; }
    // Set by the processor pane around its delete loop.
    bool refill_suppressed() const { return m_refill_suppressed; }
    void set_refill_suppressed(bool on) { m_refill_suppressed = on; }
    // The copy buffer changed: every pane's actions follow.
    void update_all_actions();

    tcPDlgArcBox* processor_pane() const { return m_arc; }
    tcPDlgFavFoldersBox* folders_pane() const { return m_folders; }
    tcPDlgFavFilesBox* files_pane() const { return m_files; }
    tcPDlgListBox* menu_pane() const { return m_menu_pane; }
    QMenuBar* menu_bar() const { return m_menu_bar; }
    bool online() const { return m_online; }

  signals:
    // Something in the favourites storage changed.
    void sig_ptree_change();

  public slots:
    // Queued. Shows the files of the folders pane's current item as it is when the slot runs: the item
    // named in the call may be gone by then.
    void slot_fav_folder_item_changed(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void slot_fav_file_selection_changed();
    void slot_archive_selection_changed();
    // The focused pane's menus go into the menu bar, unless it is disabled or shows them already.
    void slot_take_my_menu(tcPDlgListBox* pane);
    void slot_ptree_change();

  private slots:
    void slot_populate_arc_list();

  private:
    // One processor row as the slot's record and its read state show it.
    void show_processor_slot(QTreeWidgetItem* row, int slot, const PSET_SUM& record) const;

    tsPresetContext m_context;
    bool m_online;
    tcPDlgArcBox* m_arc = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QSplitter* m_inner_splitter = nullptr;
    tcPDlgFavFoldersBox* m_folders = nullptr;
    tcPDlgFavFilesBox* m_files = nullptr;
    PSET_GRAB_LIST m_copy_buffer;
    tcPDlgListBox* m_drag_pane = nullptr;
    QStringList m_drag_keys;
    quint64 m_drag_serial = 0;
    quint64 m_window_serial;
    bool m_refill_suppressed = false;
    tcPDlgListBox* m_menu_pane = nullptr;
    QMenuBar* m_menu_bar = nullptr;
};
