// The "Preset Difference" dialog: two presets side by side with every differing row marked, and its
// printed report.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include "core/model/pset_sum.h"
#include "presets/preset_context.h"

class QTreeWidget;
class QTreeWidgetItem;
class tcSettings;
class tcTextPrinter;

// One operand; the caller owns the settings, which must outlive the dialog.
struct PSET_DIFF_SIDE {
    const tcSettings* settings = nullptr;
    PSET_SUM summary;
    QString title;  // its column title, such as "Current" or "On KR770HD"
};

// One compared row: the tree and the report show the same rows in the same order.
struct tsPresetDiffRow {
    QString label;
    QString text_a;
    QString text_b;
    bool differs = false;
};

// "Name", "Num Parameters" and "CRC" (the group that is neither Follow I/O nor Secret), then every parameter
// in dictionary order, the Secret ones only in the factory view. A parameter differs by its value, not its
// text: two floats that show alike but differ are marked. A missing side's values count as none.
QList<tsPresetDiffRow> preset_diff_rows(const PSET_DIFF_SIDE& a, const PSET_DIFF_SIDE& b, bool factory_view);

// One report line before its tabs are expanded: "**" for a differing row or two blanks, a blank, the label,
// then tabs before an empty column and the two texts.
tcString preset_diff_report_line(const tsPresetDiffRow& row);

// Colours of a marked row.
constexpr unsigned DIFF_MARK_BACKGROUND = 0xFFC00000;
constexpr unsigned DIFF_MARK_TEXT = 0xFFFFFFFF;
constexpr unsigned DIFF_REPORT_BODY = 0xFF000000;

// Modal; centred on its parent. The factory view (FACTORY MAVO of the main configuration) adds the Secret
// parameters.
class tcPresetsDiffDlg : public QDialog {
    Q_OBJECT
  public:
    tcPresetsDiffDlg(const tsPresetContext& context, const PSET_DIFF_SIDE& a, const PSET_DIFF_SIDE& b,
                     QWidget* parent = nullptr);

    QTreeWidget* tree() const { return m_tree; }
    const QList<tsPresetDiffRow>& rows() const { return m_rows; }

    static void mark_row(QTreeWidgetItem* item);

  public slots:
    // Prints the comparison under the page title "Differences"; a refused print dialog prints nothing.
    // The flag is not used. 0 printed, -1 not.
    int print(bool checked = false);

  private:
    static void print_row(tcTextPrinter& printer, const tsPresetDiffRow& row);

    tsPresetContext m_context;
    PSET_DIFF_SIDE m_a;
    PSET_DIFF_SIDE m_b;
    QList<tsPresetDiffRow> m_rows;
    QTreeWidget* m_tree;
};

// Side A of the panes' comparisons: the current live slot's settings with a record made for them (every
// field zero but used 1 and the three checksums with their counts), titled "Current". Without live slots the
// side has no settings.
PSET_DIFF_SIDE live_diff_side(const tsPresetContext& context);
// Runs the difference dialog on the two sides, modally, through the context's dialog runner.
void run_preset_diff(const tsPresetContext& context, QWidget* parent, const PSET_DIFF_SIDE& a,
                     const PSET_DIFF_SIDE& b);
