// A shown preset tree brought up to date from a fresh build of it, item for item, so that what the user did
// with it (opened folders, the selection, the current item, an item half way through a double click) outlives
// the refresh; and the marks of items that go away for a while, put back when they return.
#pragma once

#include <QList>
#include <QSet>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// What tells an item from its siblings across builds: a favourite folder or file by its path, a processor
// preset by its slot and the preset it shows (ptree_preset_identity), the processor root and the line under
// it by their text.
QString ptree_item_key(const QTreeWidgetItem* item);

// One per shown tree, living as long as it. GUI thread.
class tcPresetTreeRefresh {
  public:
    // Brings the tree to the items of fresh, which the call empties. An item both show stays the same item,
    // its text, data, flags and icon taken from the fresh one; items fresh no longer has go, new ones come in
    // its order. Opened items, the selection and the current item stay; an item that comes back (a processor
    // preset after a lost link) gets them back, unless the user opened, chose or moved elsewhere meanwhile.
    // Returns the items taken over from fresh (each with all beneath it), which nothing marked before.
    QList<QTreeWidgetItem*> apply(QTreeWidget* tree, QTreeWidget& fresh);

  private:
    // The marks kept, by item key.
    QSet<QString> m_open;
    QSet<QString> m_selected;
    QString m_current;
    // The selection and current item the tree showed after the last refresh: when the tree still shows them,
    // the user chose nothing since.
    QSet<QString> m_selected_left;
    QString m_current_left;
};
