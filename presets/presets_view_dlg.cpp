/*
 * Turns a preset's settings into rows of text and shows them in a tree. preset_view_rows builds
 * the rows without touching a widget; the constructor sets up the columns and makes one tree item
 * per row. A single flag from the main configuration picks two columns or eleven, and rows and
 * headers must be given the same value of it or texts land under the wrong heading. The dialog
 * keeps only the finished texts, so later changes to the preset do not show.
 */
#include "presets/presets_view_dlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTreeWidget>

#include "core/base/locale_free.h"
#include "core/model/globals.h"
#include "core/model/param_dict.h"
#include "core/model/settings.h"
#include "ui/dialog_centring.h"
#include "ui/dialog_form.h"

namespace {

// Must match the header labels and the length of each factory row: name and value, ordinal and ID,
// four definition texts, three more, 2 + 2 + 4 + 3 = 11.
constexpr int FACTORY_COLUMNS = 11;

QString latin1(const tcString& text) { return QString::fromLatin1(text.text(), text.length()); }
QString latin1(const std::string& text) {
    return QString::fromLatin1(text.c_str(), static_cast<int>(text.size()));
}

const char* type_text(uint8_t type) {
    switch (type) {
        case PARAM_TYPE_FLOAT:
            return "float";
        case PARAM_TYPE_INT:
            return "int";
        case PARAM_TYPE_BOOL:
            return "bool";
        default:
            return "";
    }
}

// Type, minimum, maximum and default of one setting (columns 4 to 7). Ranges are unsigned 32-bit numbers:
// the device-wide settings reach 4294967295, which must not show as -1.
template <typename Model>
QStringList definition_columns(const Model& model, uint16_t id, uint8_t type) {
    switch (type) {
        case PARAM_TYPE_FLOAT: {
            // The fixed width pads on the left, so non-negative floats up to 9999999.99 also sort
            // by size as text: "      9.00" comes before "     10.00".
            auto f = [](float v) { return latin1(c_locale_format("%10.2f", static_cast<double>(v))); };
            return {QString::fromLatin1(type_text(type)), f(model.get_float_min(id)),
                    f(model.get_float_max(id)), f(model.get_float_default(id))};
        }
        case PARAM_TYPE_INT:
            return {QString::fromLatin1(type_text(type)), QString::number(model.get_int_min(id)),
                    QString::number(model.get_int_max(id)), QString::number(model.get_int_default(id))};
        case PARAM_TYPE_BOOL:
            return {QString::fromLatin1(type_text(type)), QStringLiteral("--"), QStringLiteral("--"),
                    model.get_bool_default(id) ? QStringLiteral("true") : QStringLiteral("false")};
        default:
            // Still four texts for an unknown type, so the columns that follow stay in place.
            return {QString(), QString(), QString(), QString()};
    }
}

// Any non-zero value counts as set. In text order "TRUE" comes before "false", as capitals precede
// small letters.
QString flag_text(uint8_t flag) { return flag ? QStringLiteral("TRUE") : QStringLiteral("false"); }

QString hex_id(uint16_t id) { return QString::number(id, 16); }

}  // namespace

bool TreeWidgetItem::operator<(const QTreeWidgetItem& other) const {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    // As text, ordinal 10 would come before 9.
    if (column == VIEW_ORDINAL_COLUMN) return text(column).toInt() < other.text(column).toInt();
    return text(column) < other.text(column);
}

QList<QStringList> preset_view_rows(const tcSettings& settings, const PSET_SUM& summary, bool factory_view,
                                    const tcGlobals* globals) {
    QList<QStringList> rows;
    // Padded with zeros to eight hex digits: 0x1a2b shows as 00001A2B.
    const QString crc = QStringLiteral("%1").arg(summary.crc_other, 8, 16, QLatin1Char('0')).toUpper();
    rows << QStringList{QStringLiteral("Name"), latin1(summary.name_text())};
    // Taken from the summary, not counted from the rows, so leaving out secret parameters does not
    // change it.
    rows << QStringList{QStringLiteral("Num IDs"), QString::number(summary.count_other)};
    rows << QStringList{QStringLiteral("CRC"), crc};
    int ordinal = 0;
    if (factory_view) {
        // The three heading rows take ordinals 1 to 3, so the first parameter gets 4. Without
        // ordinals they would count as 0 and their order among themselves would not be fixed by
        // the sort.
        for (QStringList& row : rows) {
            row << QString::number(++ordinal);
            while (row.size() < FACTORY_COLUMNS) row << QString();
        }
    }

    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) {
        const uint8_t secret = param_secret(id);
        if (secret && !factory_view) continue;
        QStringList row{latin1(settings.name_text(id)), latin1(settings.current_text(id))};
        if (factory_view) {
            row << QString::number(++ordinal) << hex_id(id);
            row << definition_columns(settings, id, param_id_type(id));
            row << flag_text(param_follow_io(id)) << flag_text(secret) << QString();
        }
        rows << row;
    }

    if (factory_view && globals) {
        for (uint16_t id = globals_first_id(); id != PARAM_END_ID; id = globals_next_id(id)) {
            const bool masked = globals_is_password_checksum(id);
            const QString mask = QString::fromLatin1(GLOBALS_MASKED_TEXT);
            QStringList row{QStringLiteral("G:") + latin1(globals->name_text(id)),
                            masked ? mask : latin1(globals->current_text(id))};
            // The count runs on from the parameters, which keeps the device-wide settings below
            // them in ordinal order.
            row << QString::number(++ordinal) << hex_id(id);
            QStringList definition = definition_columns(*globals, id, globals_id_type(id));
            // Index 3 is the default, present for any type because definition_columns returns four
            // texts. Minimum and maximum stay visible.
            if (masked) definition[3] = mask;
            row << definition << QString() << QString() << QString();
            rows << row;
        }
    }
    return rows;
}

CPresetsViewDlg::CPresetsViewDlg(const tsPresetContext& context, const tcSettings& settings,
                                 const PSET_SUM& summary, QWidget* parent)
    : QDialog(parent), m_tree(with_object_name(new QTreeWidget(this), "treeWidget")) {
    setWindowTitle(QStringLiteral("Preset View"));
    resize(311, 408);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);

    const bool factory_view = factory_mavo_mode(context.main_ini);
    if (factory_view) {
        m_tree->setColumnCount(FACTORY_COLUMNS);
        m_tree->setHeaderLabels(
            {QStringLiteral("Setting"), QStringLiteral("Value"), QStringLiteral("Ord"), QStringLiteral("ID"),
             QStringLiteral("Type"), QStringLiteral("Min"), QStringLiteral("Max"), QStringLiteral("Default"),
             QStringLiteral("Follow I/O"), QStringLiteral("Secret"), QStringLiteral("Tweeker")});
    } else {
        m_tree->setColumnCount(2);
        m_tree->setHeaderLabels({QStringLiteral("Setting"), QStringLiteral("Value")});
    }
    m_tree->setAlternatingRowColors(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setColumnWidth(0, 110);
    // The device-wide settings are the processor's: listed only once read from it on this link.
    const tcGlobals* globals = context.is_read(READ_GLOBALS) ? context.globals : nullptr;
    // The tree owns the items made for it. Sorting is still off here, so rows go in as built and
    // are not re-sorted one by one.
    for (const QStringList& row : preset_view_rows(settings, summary, factory_view, globals))
        new TreeWidgetItem(m_tree, row);
    if (factory_view) {
        // The ordinal keeps the built order until the user sorts by another column.
        m_tree->sortItems(VIEW_ORDINAL_COLUMN, Qt::AscendingOrder);
        // Switching sorting on sorts at once by the header's current column, so the ordinal must
        // have been chosen before.
        m_tree->setSortingEnabled(true);
    }

    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowIcon(QApplication::windowIcon());
    center_on_parent(this);
}
