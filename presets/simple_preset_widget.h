// The preset tree of the Presets page: every favourite preset and every processor preset, rebuilt whenever
// the processor's preset table or the favourites change; a double click takes a preset.
#pragma once

#include <QWidget>

#include "presets/preset_context.h"
#include "presets/preset_tree_refresh.h"

class QTreeWidget;
class QTreeWidgetItem;

// The Presets page makes it over its tree region as a child of the host widget, shows and hides it with the
// page and deletes it with the page. It follows the announcer's sig_summary_changed() and sig_ptree_change()
// through queued connections, so a rebuild always runs on the GUI thread.
class tcSimplePresetWidget : public QWidget {
    Q_OBJECT
  public:
    tcSimplePresetWidget(const tsPresetContext& context, QWidget* parent, int x, int y, int width,
                         int height);

    QTreeWidget* tree() const { return m_tree; }
    // What the user did with the tree (open folders, the selection, the current item), for the tree that
    // replaces it when the page is made anew.
    tsPresetTreeMarks marks() const { return m_refresh.marks(m_tree); }
    // Takes over what the user did with the tree this one replaces.
    void carry(const tsPresetTreeMarks& marks) { m_refresh.carry(m_tree, marks); }

  public slots:
    void slot_tree_double_clicked(QTreeWidgetItem* item, int column);
    // Brings the tree up to date with the favourites and the preset table; opened folders, the selection
    // and the current item stay.
    void slot_ptree_change();

  private:
    tsPresetContext m_context;
    QTreeWidget* m_tree;
    tcPresetTreeRefresh m_refresh;
    bool m_with_device_presets = true;
};
