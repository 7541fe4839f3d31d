// The "Preset View" dialog: every setting of one preset and, in the factory view, the full definition of
// every parameter and device-wide setting.
#pragma once

#include <QDialog>
#include <QStringList>
#include <QTreeWidgetItem>

#include "core/model/pset_sum.h"
#include "presets/preset_context.h"

class QTreeWidget;
class tcGlobals;
class tcSettings;

// A row that sorts numerically on column 2 (the ordinal of the factory view; a text that is no number counts
// as 0) and by plain text on any other column.
class TreeWidgetItem : public QTreeWidgetItem {
  public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override;
};

// Column of the factory view's ordinal.
constexpr int VIEW_ORDINAL_COLUMN = 2;

// The rows, column texts in order: "Name", "Num IDs" and "CRC", then every parameter in dictionary order
// (the Secret ones only in the factory view), then in the factory view every device-wide setting of the
// globals given. Two columns, or eleven in the factory view. Password checksums show masked values and
// defaults.
QList<QStringList> preset_view_rows(const tcSettings& settings, const PSET_SUM& summary, bool factory_view,
                                    const tcGlobals* globals);

// Modal; centred on its parent. The factory view is on when FACTORY MAVO of the main configuration is set;
// it then also lists the context's device-wide settings and sorts by any column the user clicks.
class CPresetsViewDlg : public QDialog {
    Q_OBJECT
  public:
    CPresetsViewDlg(const tsPresetContext& context, const tcSettings& settings, const PSET_SUM& summary,
                    QWidget* parent = nullptr);

    QTreeWidget* tree() const { return m_tree; }

  private:
    QTreeWidget* m_tree;
};
