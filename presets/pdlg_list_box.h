// The common base of the three panes of the preset library window: a tree that announces itself when it
// gets the focus, owns the pane's context menu, starts and takes drags between the panes, and routes Copy
// and Paste through the window's copy buffer.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include "presets/preset_context.h"

class CPresetsDlg;
class PSET_GRAB_LIST;
class QAction;
class QDragLeaveEvent;
class QMenuBar;
class QMimeData;

// Text of every drag a pane starts, and the private format beside it that names the window and the drag:
// a drop is honoured only when it carries the stamp of the drag this window has on record.
extern const char* const PDLG_DRAG_TEXT;  // "Pellmaston_MV2600_Presets"
extern const char* const PDLG_DRAG_MIME;  // "application/x-kr770xmavo-preset-drag"

// The actions the processor pane and the favourite files pane both have, with the same texts and keys;
// each pane connects them to its own slots.
struct tsPresetPaneActions {
    QAction* save = nullptr;      // "Save\tCtrl+S"
    QAction* take = nullptr;      // "Take\tCtrl+T"
    QAction* copy = nullptr;      // "Copy\tCtrl+C"
    QAction* paste = nullptr;     // "Paste\tCtrl+V"
    QAction* remove = nullptr;    // "Delete\tDel"
    QAction* rename = nullptr;    // "Rename..."
    QAction* print = nullptr;     // "Print..."
    QAction* settings = nullptr;  // "Settings..."
    QAction* diff = nullptr;      // "Diff..."
    QAction* sg_view = nullptr;   // "View..." of the SGUI Flags menu
};

// The state of one drag gesture in a pane. Items are named by locators (item_locator), never kept as
// pointers: a pane may be rebuilt while a drag or a transfer runs.
struct PANE_DRAG_STATE {
    bool remembered = false;     // a drag entered the pane: what follows is what to restore
    QString remembered_current;  // locator of the current item then, or empty
    QStringList remembered_selected;
    QPoint press;  // viewport point of the last left press
    bool left_pressed = false;
};

// GUI thread only.
class tcPDlgListBox : public QTreeWidget {
    Q_OBJECT
  public:
    tcPDlgListBox(const tsPresetContext& context, QWidget* parent, bool online);
    ~tcPDlgListBox() override;

    // Set by the window right after it made the pane; cleared when the window goes.
    void set_owner(CPresetsDlg* owner) { m_owner = owner; }
    CPresetsDlg* owner() const { return m_owner; }
    bool online() const { return m_online; }
    QMenu& context_menu() { return m_context_menu; }
    const PANE_DRAG_STATE& drag_state() const { return m_drag; }

    // The pane's menus for the window's menu bar.
    virtual void add_menus(QMenuBar* bar);
    // Enables and disables the pane's actions by its selection.
    virtual void update_actions();
    // The keys of the selection: processor slots as "%d" or preset file paths. Emptied first.
    virtual void collect_keys(QStringList& keys) = 0;
    // The presets the keys name, into the list (cleared first); what could not be had is reported once.
    virtual void fetch_presets(const QStringList& keys, PSET_GRAB_LIST& list) = 0;
    // Pastes the list where the pane pastes: a processor slot, a favourites folder.
    virtual void paste_presets(const PSET_GRAB_LIST& list) = 0;
    // Pastes at a drop row; the base ignores the row.
    virtual void paste_presets_at(const PSET_GRAB_LIST& list, int row);
    // Pops the context menu up at a global point.
    virtual void popup_menu(const QPoint& global);
    // A drag left the pane without a drop: the selection it had before the drag came in comes back.
    virtual void drag_cancelled(QDragLeaveEvent* event);
    // The selection's presets into the window's copy buffer, which they replace.
    virtual void copy_selection();
    // The window's copy buffer pasted here; the buffer keeps its presets.
    virtual void paste_clipboard();

    // A text naming the item across rebuilds: its path, or for a processor row its slot; empty for none.
    static QString item_locator(const QTreeWidgetItem* item);
    // The locator of the item that shows a file or folder path.
    static QString path_locator(const QString& path);
    // The item a locator names now, or none.
    QTreeWidgetItem* find_locator(const QString& locator) const;

  signals:
    void sig_take_my_menu(tcPDlgListBox* pane);
    void sig_ptree_change();

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // An action of this pane; its shortcut works only while this pane (or a child) has the focus, so the
    // same keys in the three panes never collide.
    QAction* make_action(const QString& text, const QKeySequence& shortcut = QKeySequence());
    // The shared actions of a preset pane (processor or favourite files).
    tsPresetPaneActions make_preset_actions();
    // A preset pane's context menu and menu-bar menus: File (Save, Take); Edit (Copy, Paste, Delete,
    // Rename, then the pane's own group); View (Settings, Diff, Print); SGUI Flags (the pane's SG actions),
    // which only the factory view shows. The context menu holds the same, File and Edit flat, the others as
    // sub-menus.
    void build_preset_menus(const tsPresetPaneActions& actions, const QList<QAction*>& own_edit,
                            const QList<QAction*>& sg);
    // add_menus of a preset pane.
    void add_preset_menus(QMenuBar* bar);
    // Takes a drag the pane accepts: always as a copy, so a source never deletes what it dragged here.
    static bool accept_as_copy(QDropEvent* event);
    // The drag source of a drop when the drop carries the stamp of this window's recorded drag; the record
    // is then used up. Null for anything else.
    tcPDlgListBox* take_drop_source(const QMimeData* data, QStringList& keys);
    // A drop ended the drag over this pane: there is nothing to restore when the next drag leaves.
    void forget_remembered() { m_drag.remembered = false; }

    tsPresetContext m_context;

  private:
    void start_drag();

    bool m_online;
    QMenu m_context_menu;
    // A preset pane's menus for the menu bar; the SG menu goes there only in the factory view.
    QList<QMenu*> m_bar_menus;
    QMenu* m_sg_bar_menu = nullptr;
    CPresetsDlg* m_owner = nullptr;
    PANE_DRAG_STATE m_drag;
};
