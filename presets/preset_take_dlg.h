// The non-modal "Take Preset" window: every favourite preset and, when on line, every processor preset; a
// double click takes one into the live preset.
#pragma once

#include <QDialog>
#include <QString>

#include "presets/preset_context.h"

class QTreeWidget;
class QTreeWidgetItem;

// The tree is built once, when the window is made, and does not follow later changes.
class tcPresetTakeDlg : public QDialog {
    Q_OBJECT
  public:
    // online: the main window's link state is on line; the processor presets are shown only then.
    tcPresetTakeDlg(const tsPresetContext& context, bool online, const QString& device_name,
                    QWidget* parent = nullptr);

    QTreeWidget* tree() const { return m_tree; }
    bool online() const { return m_online; }
    const QString& device_name() const { return m_device_name; }

  public slots:
    void slot_tree_double_clicked(QTreeWidgetItem* item, int column);

  private:
    tsPresetContext m_context;
    QTreeWidget* m_tree;
    bool m_online;
    QString m_device_name;
};
