/*
 * Compares two presets row by row, shows the result in a modal three-column tree and prints the
 * same rows on request. The rows are computed once, while the dialog is constructed, and kept in
 * m_rows; the tree and the report both read that list, so neither follows a later change of the
 * settings. Each row carries its texts and a differs flag, and that flag alone decides the
 * colouring on screen and on paper. live_diff_side makes one operand from the live slot, and
 * run_preset_diff shows the dialog for two operands.
 */
#include "presets/presets_diff_dlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstring>

#include "core/base/text_printer.h"
#include "core/model/globals.h"
#include "core/model/live_settings.h"
#include "core/model/param_dict.h"
#include "core/model/settings.h"
#include "ui/dialog_centring.h"
#include "ui/dialog_form.h"
#include "ui/dialog_runner.h"

namespace {

const char* const REPORT_PRODUCT = "Pellmaston KR770HD";
const char* const REPORT_TITLE = "Differences";
// One stop for each of the three tabs preset_diff_report_line puts after the label: the empty
// column, text A and text B.
constexpr int REPORT_STOPS[] = {30, 37, 50};

// Converts by the stored length, one byte to one character, so no byte value can be malformed as
// it could in UTF-8.
QString latin1(const tcString& text) { return QString::fromLatin1(text.text(), text.length()); }

// With one side missing every parameter counts as differing, whatever its type; with both missing
// none does. Floats are compared exactly, without a tolerance.
bool values_differ(const tcSettings* a, const tcSettings* b, uint16_t id) {
    if (!a || !b) return a != b;
    switch (param_id_type(id)) {
        case PARAM_TYPE_FLOAT:
            return a->get_float(id) != b->get_float(id);
        case PARAM_TYPE_INT:
            return a->get_int(id) != b->get_int(id);
        case PARAM_TYPE_BOOL:
            return a->get_bool(id) != b->get_bool(id);
        default:
            return false;
    }
}

QString value_text(const tcSettings* settings, uint16_t id) {
    return settings ? latin1(settings->current_text(id)) : QString();
}

tsPresetDiffRow row(const char* label, const QString& a, const QString& b, bool differs) {
    tsPresetDiffRow r;
    r.label = QString::fromLatin1(label);
    r.text_a = a;
    r.text_b = b;
    r.differs = differs;
    return r;
}

// Pads with zeros to eight digits: 0x1A2B gives 00001A2B.
QString hex8(uint32_t value) { return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper(); }

}  // namespace

QList<tsPresetDiffRow> preset_diff_rows(const PSET_DIFF_SIDE& a, const PSET_DIFF_SIDE& b, bool factory_view) {
    QList<tsPresetDiffRow> rows;
    const QString name_a = latin1(a.summary.name_text());
    const QString name_b = latin1(b.summary.name_text());
    rows << row("Name", name_a, name_b, name_a != name_b);
    rows << row("Num Parameters", QString::number(a.summary.count_other),
                QString::number(b.summary.count_other), a.summary.count_other != b.summary.count_other);
    rows << row("CRC", hex8(a.summary.crc_other), hex8(b.summary.crc_other),
                a.summary.crc_other != b.summary.crc_other);
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) {
        // Skipped before a row is made, so outside the factory view a Secret parameter is absent
        // from the tree and the report even when it differs.
        if (param_secret(id) && !factory_view) continue;
        tsPresetDiffRow r;
        // Without side A the dictionary still names the row.
        r.label = a.settings ? latin1(a.settings->name_text(id)) : QString::fromLatin1(param_row(id)->name);
        r.text_a = value_text(a.settings, id);
        r.text_b = value_text(b.settings, id);
        r.differs = values_differ(a.settings, b.settings, id);
        rows << r;
    }
    return rows;
}

tcString preset_diff_report_line(const tsPresetDiffRow& row) {
    // Built by joining, never through a format: the names come from the processor and from files.
    const QString line = (row.differs ? QStringLiteral("**") : QStringLiteral("  ")) + QLatin1Char(' ') +
                         row.label + QLatin1Char('\t') + QLatin1Char('\t') + row.text_a + QLatin1Char('\t') +
                         row.text_b;
    return tcString(line.toLatin1().constData());
}

// The sides are copied, but their settings remain borrowed pointers. The factory view is read
// once, here, so switching it later leaves an open dialog as it is.
tcPresetsDiffDlg::tcPresetsDiffDlg(const tsPresetContext& context, const PSET_DIFF_SIDE& a,
                                   const PSET_DIFF_SIDE& b, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_a(a),
      m_b(b),
      m_rows(preset_diff_rows(a, b, factory_mavo_mode(context.main_ini))),
      m_tree(with_object_name(new QTreeWidget(this), "diff_tree")) {
    setWindowTitle(QStringLiteral("Preset Difference"));
    setModal(true);
    resize(353, 413);

    auto* print_btn = with_object_name(new QPushButton(QStringLiteral("Print..."), this), "print_btn");
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    row->setContentsMargins(5, 5, 5, 5);
    row->addStretch(1);
    row->addWidget(print_btn);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    layout->addLayout(row);
    connect(print_btn, &QPushButton::clicked, this, &tcPresetsDiffDlg::print);

    m_tree->setColumnCount(3);
    m_tree->setHeaderLabels({QStringLiteral("Setting"), m_a.title, m_b.title});
    m_tree->setAlternatingRowColors(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setColumnWidth(0, 110);
    m_tree->setColumnWidth(1, 100);
    for (const tsPresetDiffRow& r : m_rows) {
        // Making the item with the tree as its parent appends it and gives the tree ownership, so
        // the rows stand in m_rows order.
        auto* item = new QTreeWidgetItem(m_tree, {r.label, r.text_a, r.text_b});
        if (r.differs) mark_row(item);
    }

    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowIcon(QApplication::windowIcon());
    center_on_parent(this);
}

// Runs over the item's own columns, so the item needs its texts before it is marked.
void tcPresetsDiffDlg::mark_row(QTreeWidgetItem* item) {
    for (int column = 0; column < item->columnCount(); ++column) {
        item->setBackground(column, QColor::fromRgba(DIFF_MARK_BACKGROUND));
        item->setForeground(column, QColor::fromRgba(DIFF_MARK_TEXT));
    }
}

int tcPresetsDiffDlg::print(bool /*checked*/) {
    tcTextPrinter printer(m_context.printers);
    // A new printer for each click. When begin returns anything but 0, no row is printed and end
    // is not called.
    if (printer.begin(tcString(REPORT_PRODUCT), tcString(REPORT_TITLE), this) != 0) return -1;
    for (const tsPresetDiffRow& r : m_rows) print_row(printer, r);
    printer.end();
    return 0;
}

void tcPresetsDiffDlg::print_row(tcTextPrinter& printer, const tsPresetDiffRow& row) {
    // Set before every line, so that a plain row after a marked one returns to DIFF_REPORT_BODY. A
    // marked row takes the colour that is its background in the tree.
    printer.set_body_colour(QColor::fromRgba(row.differs ? DIFF_MARK_BACKGROUND : DIFF_REPORT_BODY));
    // The 3 must stay equal to the number of entries in REPORT_STOPS.
    printer.print_tabbed(preset_diff_report_line(row), REPORT_STOPS, 3);
}

PSET_DIFF_SIDE live_diff_side(const tsPresetContext& context) {
    PSET_DIFF_SIDE side;
    side.title = QStringLiteral("Current");
    // Zeroing must come before store_checksums, or it would wipe the counts and checksums. Without
    // live settings these stay 0.
    std::memset(static_cast<void*>(&side.summary), 0, sizeof side.summary);
    side.summary.used = 1;
    const SETTINGS* live = context.live_settings ? context.live_settings->current_settings() : nullptr;
    side.settings = live;
    if (live) live->store_checksums(side.summary);
    return side;
}

void run_preset_diff(const tsPresetContext& context, QWidget* parent, const PSET_DIFF_SIDE& a,
                     const PSET_DIFF_SIDE& b) {
    // The dialog is gone when this function returns, so the settings of both sides need to last
    // only for this call.
    tcPresetsDiffDlg dialog(context, a, b, parent);
    dialog_runner_or_system(context.dialogs).exec(&dialog);
}
