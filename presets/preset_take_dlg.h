// The non-modal "Take Preset" window: every favourite preset and, when on line, every processor preset; a
// double click takes one into the live preset.
#pragma once

#include <QDialog>
#include <QString>

#include "presets/preset_context.h"
#include "presets/preset_tree_refresh.h"

class QTreeWidget;
class QTreeWidgetItem;

// The tree follows every change of the processor's preset table and of the favourites, as the Presets
// page's tree does: a window left open across a lost link or a device switch never offers what another
// link or another processor held.
class tcPresetTakeDlg : public QDialog {
    Q_OBJECT
  public:
    // online: the main window's link state is on line; the processor presets are shown only then (at every
    // rebuild, while the context says the program is on line).
    tcPresetTakeDlg(const tsPresetContext& context, bool online, const QString& device_name,
                    QWidget* parent = nullptr);

    QTreeWidget* tree() const { return m_tree; }
    bool online() const { return m_online; }
    const QString& device_name() const { return m_device_name; }

  public slots:
    void slot_tree_double_clicked(QTreeWidgetItem* item, int column);
    // Brings the tree up to date; opened folders, the selection and the current item stay.
    void slot_ptree_change();

  private:
    tsPresetContext m_context;
    QTreeWidget* m_tree;
    tcPresetTreeRefresh m_refresh;
    bool m_online;
    QString m_device_name;
};
