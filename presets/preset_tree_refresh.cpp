#include "presets/preset_tree_refresh.h"

#include <QHash>
#include <QItemSelectionModel>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <vector>

#include "presets/preset_tree.h"

namespace {

// What the tree shows besides its items, by item key.
struct tsTreeMarks {
    QSet<QString> shown;
    QSet<QString> open;
    QSet<QString> selected;
    QString current;
};

void collect_marks(const QTreeWidgetItem* item, tsTreeMarks& marks) {
    for (int i = 0; i < item->childCount(); ++i) {
        const QTreeWidgetItem* child = item->child(i);
        const QString key = ptree_item_key(child);
        marks.shown.insert(key);
        if (child->isExpanded()) marks.open.insert(key);
        if (child->isSelected()) marks.selected.insert(key);
        collect_marks(child, marks);
    }
}

tsTreeMarks marks_of(const QTreeWidget* tree) {
    tsTreeMarks marks;
    collect_marks(tree->invisibleRootItem(), marks);
    if (const QTreeWidgetItem* current = tree->currentItem()) marks.current = ptree_item_key(current);
    return marks;
}

// The roles the builders set besides the text and the icon.
constexpr int ITEM_ROLES[] = {PTREE_ROLE_FLAGS, PTREE_ROLE_PATH, PTREE_ROLE_IDENTITY};

// Only what differs is set: each change repaints the item.
void take_values(QTreeWidgetItem* item, const QTreeWidgetItem* fresh) {
    if (item->text(0) != fresh->text(0)) item->setText(0, fresh->text(0));
    if (item->icon(0).cacheKey() != fresh->icon(0).cacheKey()) item->setIcon(0, fresh->icon(0));
    for (int role : ITEM_ROLES)
        if (item->data(0, role) != fresh->data(0, role)) item->setData(0, role, fresh->data(0, role));
    if (item->flags() != fresh->flags()) item->setFlags(fresh->flags());
}

// The children of into become those of from, in its order: the ones both have stay (brought up to date, and
// their children likewise), the others go, the new ones are taken over from from.
void merge_children(QTreeWidgetItem* into, QTreeWidgetItem* from, QList<QTreeWidgetItem*>& added) {
    // Keys may repeat among siblings: the first so many of each stay.
    QHash<QString, int> wanted;
    for (int i = 0; i < from->childCount(); ++i) ++wanted[ptree_item_key(from->child(i))];
    std::vector<int> gone;
    for (int i = 0; i < into->childCount(); ++i) {
        int& left = wanted[ptree_item_key(into->child(i))];
        if (left > 0)
            --left;
        else
            gone.push_back(i);
    }
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) delete into->takeChild(*it);

    int at = 0;
    int next = 0;
    while (next < from->childCount()) {
        QTreeWidgetItem* fresh = from->child(next);
        const QString key = ptree_item_key(fresh);
        int found = -1;
        for (int i = at; i < into->childCount() && found < 0; ++i)
            if (ptree_item_key(into->child(i)) == key) found = i;
        if (found < 0) {
            into->insertChild(at++, from->takeChild(next));
            added.append(into->child(at - 1));
            continue;
        }
        QTreeWidgetItem* kept = into->child(found);
        // A new order moves the item: its marks come back with the others afterwards.
        if (found != at) into->insertChild(at, into->takeChild(found));
        take_values(kept, fresh);
        merge_children(kept, fresh, added);
        ++at;
        ++next;
    }
    while (into->childCount() > at) delete into->takeChild(into->childCount() - 1);
}

void put_marks(QTreeWidget* tree, QTreeWidgetItem* item, const QSet<QString>& open,
               const QSet<QString>& selected, const QString& current) {
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        const QString key = ptree_item_key(child);
        if (open.contains(key) && !child->isExpanded()) child->setExpanded(true);
        if (selected.contains(key) && !child->isSelected()) child->setSelected(true);
        if (!current.isEmpty() && key == current && tree->currentItem() != child)
            tree->setCurrentItem(child, 0, QItemSelectionModel::NoUpdate);
        put_marks(tree, child, open, selected, current);
    }
}

// Items the marks knew as shown but not open are closed.
void close_unopened(QTreeWidgetItem* item, const tsPresetTreeMarks& marks) {
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        const QString key = ptree_item_key(child);
        if (child->isExpanded() && marks.shown.contains(key) && !marks.open.contains(key))
            child->setExpanded(false);
        close_unopened(child, marks);
    }
}

}  // namespace

QString ptree_item_key(const QTreeWidgetItem* item) {
    if (!item) return QString();
    const int kind = ptree_item_kind(item);
    if (kind & PTREE_DEVICE_PRESET)
        return QStringLiteral("P%1:").arg(kind - PTREE_DEVICE_PRESET) +
               QString::fromLatin1(item->data(0, PTREE_ROLE_IDENTITY).toByteArray().toHex());
    const QString path = ptree_item_path(item);
    if (!path.isEmpty()) return QStringLiteral("F") + path;
    return QStringLiteral("T") + item->text(0);
}

QList<QTreeWidgetItem*> tcPresetTreeRefresh::apply(QTreeWidget* tree, QTreeWidget& fresh) {
    QList<QTreeWidgetItem*> added;
    if (!tree) return added;
    const tsPresetTreeMarks kept = marks(tree);
    m_open = kept.open;
    m_selected = kept.selected;
    m_current = kept.current;

    merge_children(tree->invisibleRootItem(), fresh.invisibleRootItem(), added);
    put_marks(tree, tree->invisibleRootItem(), m_open, m_selected, m_current);
    note_left(tree);
    return added;
}

tsPresetTreeMarks tcPresetTreeRefresh::marks(const QTreeWidget* tree) const {
    tsPresetTreeMarks kept;
    if (!tree) return kept;
    const tsTreeMarks now = marks_of(tree);
    kept.shown = now.shown;
    // What the user opened or closed stands; an item that is gone keeps its mark for its return.
    kept.open = (m_open - now.shown) | now.open;
    // A selection or current item the user chose replaces the kept one; otherwise the kept one, whose item
    // may be gone for now, stays.
    const bool chosen = now.selected != m_selected_left || now.current != m_current_left;
    kept.selected = chosen ? now.selected : m_selected;
    kept.current = chosen ? now.current : m_current;
    return kept;
}

void tcPresetTreeRefresh::carry(QTreeWidget* tree, const tsPresetTreeMarks& marks) {
    if (!tree) return;
    m_open = marks.open;
    m_selected = marks.selected;
    m_current = marks.current;
    // The new tree opened some items of its own accord (the processor's presets, as they first show): an
    // item the user had closed there is closed again.
    close_unopened(tree->invisibleRootItem(), marks);
    put_marks(tree, tree->invisibleRootItem(), m_open, m_selected, m_current);
    note_left(tree);
}

void tcPresetTreeRefresh::note_left(const QTreeWidget* tree) {
    const tsTreeMarks after = marks_of(tree);
    m_selected_left = after.selected;
    m_current_left = after.current;
}
