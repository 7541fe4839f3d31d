// A shown preset tree brought up to date from a fresh build of it, item for item, so that what the user did
// with it (opened folders, the selection, the current item, an item half way through a double click) outlives
// the refresh; the marks of items that go away for a while, put back when they return; and those marks
// handed to a tree made anew in place of the shown one.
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

// What the user did with a shown tree, by item key, apart from the tree, so that it outlives the tree: the
// items shown, those of them open, the selection and the current item (those two possibly of items gone for
// now, which get them back when they return).
struct tsPresetTreeMarks {
    QSet<QString> shown;
    QSet<QString> open;
    QSet<QString> selected;
    QString current;
};

// One per shown tree, living as long as it. GUI thread.
class tcPresetTreeRefresh {
  public:
    // Brings the tree to the items of fresh, which the call empties. An item both show stays the same item,
    // its text, data, flags and icon taken from the fresh one; items fresh no longer has go, new ones come in
    // its order. Opened items, the selection and the current item stay; an item that comes back (a processor
    // preset after a lost link) gets them back, unless the user opened, chose or moved elsewhere meanwhile.
    // Returns the items taken over from fresh (each with all beneath it), which nothing marked before.
    QList<QTreeWidgetItem*> apply(QTreeWidget* tree, QTreeWidget& fresh);

    // What the user did with the tree, which this refresh brings up to date, as apply would keep it.
    tsPresetTreeMarks marks(const QTreeWidget* tree) const;
    // Gives the tree, built anew in place of the one whose marks these are, what the user did with that
    // one: an item both show is open, selected and current as it was there; the marks of items gone for
    // now are kept for their return.
    void carry(QTreeWidget* tree, const tsPresetTreeMarks& marks);

  private:
    // The selection and current item the tree shows after the refresh.
    void note_left(const QTreeWidget* tree);

    // The marks kept, by item key.
    QSet<QString> m_open;
    QSet<QString> m_selected;
    QString m_current;
    // The selection and current item the tree showed after the last refresh: when the tree still shows them,
    // the user chose nothing since.
    QSet<QString> m_selected_left;
    QString m_current_left;
};
