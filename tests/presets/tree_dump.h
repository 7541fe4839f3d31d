// Preset trees as one line of text, so a test compares a whole tree at once.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include "presets/preset_tree.h"

namespace preset_test {

// Each item as text[kind in hex], its children in braces.
inline QString dump_item(const QTreeWidgetItem* item) {
    QString text = item->text(0) + QStringLiteral("[%1]").arg(ptree_item_kind(item), 0, 16);
    if (item->childCount() == 0) return text;
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i) children << dump_item(item->child(i));
    return text + QStringLiteral("{") + children.join(QLatin1Char(' ')) + QStringLiteral("}");
}

inline QString dump(const QTreeWidget& tree) {
    QStringList top;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) top << dump_item(tree.topLevelItem(i));
    return top.join(QLatin1Char(' '));
}

// Every item below (and with) the given one, depth first.
inline void collect(QTreeWidgetItem* item, QList<QTreeWidgetItem*>& out) {
    out << item;
    for (int i = 0; i < item->childCount(); ++i) collect(item->child(i), out);
}

inline QList<QTreeWidgetItem*> all_items(const QTreeWidget& tree) {
    QList<QTreeWidgetItem*> out;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) collect(tree.topLevelItem(i), out);
    return out;
}

// The first item, depth first, that shows the text; none when there is none.
inline QTreeWidgetItem* find_item(const QTreeWidget& tree, const QString& text) {
    for (QTreeWidgetItem* item : all_items(tree))
        if (item->text(0) == text) return item;
    return nullptr;
}

}  // namespace preset_test
