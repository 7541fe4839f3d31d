/*
 * Gives the preset panes their common behaviour: actions and menus, copy and paste through the
 * owner, and dragging presets between panes. A pane supplies collect_keys, fetch_presets and
 * paste_presets, and this code calls them at the right moments. A drag carries just a stamp; the
 * source pane and its keys are recorded with the owner, and dropEvent gets them back, has the
 * source fetch the presets and pastes them. m_drag holds the pressed button, the press position
 * and the selection to restore if the drag leaves. Items are remembered as locator strings,
 * because a refill of the tree invalidates pointers.
 */
#include "presets/pdlg_list_box.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

#include "core/model/globals.h"
#include "presets/preset_tree.h"
#include "presets/presets_dlg.h"
#include "presets/pset_grab_list.h"
#include "ui/drag_runner.h"

const char* const PDLG_DRAG_TEXT = "Pellmaston_MV2600_Presets";
// The format under which start_drag stores the owner's stamp. The presets themselves are not in
// the drag data.
const char* const PDLG_DRAG_MIME = "application/x-kr770xmavo-preset-drag";

namespace {

// Puts a parent before its children, so find_locator meets the higher item first.
void collect_items(QTreeWidgetItem* item, QList<QTreeWidgetItem*>& out) {
    out << item;
    for (int i = 0; i < item->childCount(); ++i) collect_items(item->child(i), out);
}

}  // namespace

tcPDlgListBox::tcPDlgListBox(const tsPresetContext& context, QWidget* parent, bool online)
    : QTreeWidget(parent), m_context(context), m_online(online) {
    // Accepts focus by click and by Tab; focusInEvent depends on it to bring up this pane's menus.
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
}

tcPDlgListBox::~tcPDlgListBox() = default;

QAction* tcPDlgListBox::make_action(const QString& text, const QKeySequence& shortcut) {
    auto* action = new QAction(text, this);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // The key works only while the focus is in this pane, so several panes can each have their
        // own Ctrl+S without making the shortcut ambiguous.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // A shortcut bound to a widget works only for an action added to that widget; being in a menu
    // would not be enough.
    addAction(action);
    return action;
}

// Makes the actions but connects none of them; that is left to the caller.
tsPresetPaneActions tcPDlgListBox::make_preset_actions() {
    tsPresetPaneActions a;
    a.save = make_action(QStringLiteral("Save\tCtrl+S"), QKeySequence(QStringLiteral("Ctrl+S")));
    a.take = make_action(QStringLiteral("Take\tCtrl+T"), QKeySequence(QStringLiteral("Ctrl+T")));
    a.copy = make_action(QStringLiteral("Copy\tCtrl+C"), QKeySequence(QStringLiteral("Ctrl+C")));
    a.paste = make_action(QStringLiteral("Paste\tCtrl+V"), QKeySequence(QStringLiteral("Ctrl+V")));
    a.remove = make_action(QStringLiteral("Delete\tDel"), QKeySequence(Qt::Key_Delete));
    a.rename = make_action(QStringLiteral("Rename..."));
    a.print = make_action(QStringLiteral("Print..."));
    a.settings = make_action(QStringLiteral("Settings..."));
    a.diff = make_action(QStringLiteral("Diff..."));
    a.sg_view = make_action(QStringLiteral("View..."));
    return a;
}

// Fills the context menu and the bar menus from the same actions, so enabling one shows in both.
// Call it once per pane: a second call would give the context menu another View submenu.
void tcPDlgListBox::build_preset_menus(const tsPresetPaneActions& a, const QList<QAction*>& own_edit,
                                       const QList<QAction*>& sg) {
    QMenu& menu = m_context_menu;
    menu.addActions({a.save, a.take});
    menu.addSeparator();
    menu.addActions({a.copy, a.paste, a.remove, a.rename});
    menu.addSeparator();
    menu.addActions(own_edit);
    menu.addSeparator();
    QMenu* view = menu.addMenu(QStringLiteral("View"));
    view->addActions({a.settings, a.diff});
    view->addSeparator();
    view->addAction(a.print);
    // Outside the factory view the SG actions stay the pane's, in no menu the user sees.
    if (factory_mavo_mode(m_context.main_ini)) {
        menu.addSeparator();
        menu.addMenu(QStringLiteral("SGUI Flags"))->addActions(sg);
    }

    auto* file_menu = new QMenu(QStringLiteral("&File"), this);
    file_menu->addActions({a.save, a.take});
    auto* edit_menu = new QMenu(QStringLiteral("&Edit"), this);
    edit_menu->addActions({a.copy, a.paste});
    edit_menu->addSeparator();
    edit_menu->addActions({a.remove, a.rename});
    edit_menu->addSeparator();
    edit_menu->addActions(own_edit);
    auto* view_menu = new QMenu(QStringLiteral("&View"), this);
    view_menu->addActions({a.settings, a.diff});
    view_menu->addSeparator();
    view_menu->addAction(a.print);
    m_bar_menus = {file_menu, edit_menu, view_menu};
    // Made in either mode, because add_preset_menus asks for the mode itself when it fills a bar.
    m_sg_bar_menu = new QMenu(QStringLiteral("&SGUI Flags"), this);
    m_sg_bar_menu->addActions(sg);
}

void tcPDlgListBox::add_preset_menus(QMenuBar* bar) {
    for (QMenu* menu : m_bar_menus) bar->addMenu(menu);
    // The pointer is tested because it is set by build_preset_menus, which a pane with its own
    // menus need not call.
    if (m_sg_bar_menu && factory_mavo_mode(m_context.main_ini)) bar->addMenu(m_sg_bar_menu);
}

void tcPDlgListBox::add_menus(QMenuBar* /*bar*/) {}

void tcPDlgListBox::update_actions() {}

// Drops the row, so the paste goes where paste_presets decides; in the folders pane that is the
// selected folder.
void tcPDlgListBox::paste_presets_at(const PSET_GRAB_LIST& list, int /*row*/) { paste_presets(list); }

void tcPDlgListBox::popup_menu(const QPoint& global) { m_context_menu.popup(global); }

void tcPDlgListBox::drag_cancelled(QDragLeaveEvent* /*event*/) {
    if (!m_drag.remembered) return;
    // Cleared first, so the selection is restored once for each time a drag entered the pane.
    m_drag.remembered = false;
    clearSelection();
    QTreeWidgetItem* current = find_locator(m_drag.remembered_current);
    // NoUpdate moves the current item without selecting it, since the selected items are restored
    // separately below. Items that have gone meanwhile are skipped.
    if (current) setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (const QString& locator : m_drag.remembered_selected)
        if (QTreeWidgetItem* item = find_locator(locator)) item->setSelected(true);
}

void tcPDlgListBox::copy_selection() {
    if (!m_owner) return;
    QStringList keys;
    collect_keys(keys);
    fetch_presets(keys, m_owner->copy_buffer());
    // All panes are updated, not just this one, because their Paste depends on whether the shared
    // buffer holds anything.
    m_owner->update_all_actions();
}

void tcPDlgListBox::paste_clipboard() {
    if (m_owner) paste_presets(m_owner->copy_buffer());
}

// An item with a path gives "path:/fav/Lead", one without gives its kind, such as "slot:3". The
// prefixes keep a path from ever equalling a slot.
QString tcPDlgListBox::item_locator(const QTreeWidgetItem* item) {
    if (!item) return QString();
    const QString path = ptree_item_path(item);
    if (!path.isEmpty()) return path_locator(path);
    return QStringLiteral("slot:") + QString::number(ptree_item_kind(item));
}

QString tcPDlgListBox::path_locator(const QString& path) { return QStringLiteral("path:") + path; }

QTreeWidgetItem* tcPDlgListBox::find_locator(const QString& locator) const {
    // item_locator gives an empty string for no item, so a remembered "no current item" finds
    // nothing.
    if (locator.isEmpty()) return nullptr;
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < topLevelItemCount(); ++i) collect_items(topLevelItem(i), items);
    for (QTreeWidgetItem* item : items)
        if (item_locator(item) == locator) return item;
    return nullptr;
}

void tcPDlgListBox::focusInEvent(QFocusEvent* event) {
    QTreeWidget::focusInEvent(event);
    // The actions are brought up to date before the signal hands over the menu, so it does not
    // appear with old states.
    update_actions();
    emit sig_take_my_menu(this);
}

void tcPDlgListBox::mousePressEvent(QMouseEvent* event) {
    switch (event->button()) {
        case Qt::LeftButton:
            m_drag.left_pressed = true;
            // The starting point for the distance test in mouseMoveEvent, in the same widget
            // coordinates.
            m_drag.press = event->position().toPoint();
            QTreeWidget::mousePressEvent(event);
            break;
        case Qt::RightButton:
            // The menu works on the selection as it is: the tree never sees this press.
            popup_menu(event->globalPosition().toPoint());
            event->accept();
            break;
        default:
            event->ignore();
            break;
    }
}

void tcPDlgListBox::mouseReleaseEvent(QMouseEvent* event) {
    m_drag.left_pressed = false;
    switch (event->button()) {
        case Qt::LeftButton:
            QTreeWidget::mouseReleaseEvent(event);
            break;
        case Qt::RightButton:
            event->accept();
            break;
        default:
            event->ignore();
            break;
    }
}

void tcPDlgListBox::mouseMoveEvent(QMouseEvent* event) {
    // The tree never sees a move, so dragging never stretches the selection.
    if (!(event->buttons() & Qt::LeftButton)) return;
    // Small movements during a click must not start a drag. With a distance of 10, a move by 4
    // across and 3 down counts as 7 and is ignored.
    if ((event->position().toPoint() - m_drag.press).manhattanLength() < QApplication::startDragDistance())
        return;
    // left_pressed is false again once a drag has run, so another one needs a new press even if Qt
    // still reports the button as down.
    if (selectedItems().isEmpty() || !m_drag.left_pressed) return;
    start_drag();
}

void tcPDlgListBox::start_drag() {
    if (!m_owner) return;
    QStringList keys;
    collect_keys(keys);
    m_owner->set_drag_source(this, keys);
    // The same stamp goes into the drag data and later to end_drag, so both refer to this drag.
    const QByteArray stamp = m_owner->drag_stamp();
    auto* data = new QMimeData();
    data->setText(QString::fromLatin1(PDLG_DRAG_TEXT));
    data->setData(QString::fromLatin1(PDLG_DRAG_MIME), stamp);
    // exec runs until the drag is over and the object may be deleted during that time; the
    // QPointer then turns null and the deleteLater below is skipped.
    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(data);
    // The release that ends the drag never reaches the pane.
    m_drag.left_pressed = false;
    drag_runner_or_system(m_context.drags).exec(drag, Qt::CopyAction);
    // Dropped outside the window, or cancelled: the record must not serve a later drop.
    if (m_owner) m_owner->end_drag(stamp);
    if (drag) drag->deleteLater();
}

// A source that does not offer copying is turned away. The action is set before accept, so the
// source is told of a copy even if it proposed a move.
bool tcPDlgListBox::accept_as_copy(QDropEvent* event) {
    if (!(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

tcPDlgListBox* tcPDlgListBox::take_drop_source(const QMimeData* data, QStringList& keys) {
    keys.clear();
    return m_owner ? m_owner->take_drag_source(keys, data) : nullptr;
}

void tcPDlgListBox::dragEnterEvent(QDragEnterEvent* event) {
    if (!isEnabled() || !accept_as_copy(event)) {
        event->ignore();
        return;
    }
    // Taking the focus runs focusInEvent, so the menus already belong to the pane the drag is
    // over.
    setFocus(Qt::OtherFocusReason);
    m_drag.remembered = true;
    m_drag.remembered_current = item_locator(currentItem());
    m_drag.remembered_selected.clear();
    for (QTreeWidgetItem* item : selectedItems()) m_drag.remembered_selected << item_locator(item);
    // Cleared so that just the drop target is highlighted; drag_cancelled brings the old selection
    // back from the locators.
    clearSelection();
}

void tcPDlgListBox::dragMoveEvent(QDragMoveEvent* event) {
    if (!isEnabled() || !accept_as_copy(event)) {
        event->ignore();
        return;
    }
    // The row or folder under the pointer is shown as the target.
    if (QTreeWidgetItem* item = itemAt(event->position().toPoint())) {
        clearSelection();
        setCurrentItem(item);
    }
}

void tcPDlgListBox::dragLeaveEvent(QDragLeaveEvent* event) {
    QTreeWidget::dragLeaveEvent(event);
    drag_cancelled(event);
}

void tcPDlgListBox::dropEvent(QDropEvent* event) {
    if (!isEnabled() || !accept_as_copy(event)) {
        event->ignore();
        return;
    }
    // From here the drop target is the selection, so the remembered one must not come back with a
    // later drag_cancelled.
    forget_remembered();
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (!item) return;  // empty space: nothing is pasted, the record stays for the drag's end
    const QString target = item_locator(item);
    // Taken before the paste can refill the tree. It is -1 for an item that is not at the top
    // level.
    const int row = indexOfTopLevelItem(item);
    // Must come before the paste, since a pane such as the folders one pastes into its selected
    // item.
    setCurrentItem(item);
    QStringList keys;
    if (tcPDlgListBox* source = take_drop_source(event->mimeData(), keys)) {
        PSET_GRAB_LIST list;
        // The presets are fetched now, at the drop, and not when the drag began; a drag that is
        // cancelled fetches nothing.
        source->fetch_presets(keys, list);
        paste_presets_at(list, row);
    }
    // A paste into the processor refills its rows: the target is looked up again.
    if (QTreeWidgetItem* again = find_locator(target)) emit currentItemChanged(again, nullptr);
}
