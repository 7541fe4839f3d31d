// The difference dialog (marked rows, the printed report) and the view dialog (its columns in both views,
// masked password checksums, numeric sorting).
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <memory>

#include "core/base/tc_ini_file.h"
#include "core/base/text_printer.h"
#include "core/model/globals.h"
#include "core/model/param_dict.h"
#include "core/model/settings.h"
#include "presets/presets_diff_dlg.h"
#include "presets/presets_view_dlg.h"
#include "tests/presets/preset_fakes.h"
#include "tests/support/pdf_print_runner.h"
#include "tests/support/qt_printers.h"
#include "tests/support/read_states.h"
#include "tests/support/test_files.h"

using namespace preset_test;

namespace {

// Walks the ids from param_first_id to PARAM_END_ID as the dialogs' rows are expected to. Secret
// parameters count only in the factory view. The tests add 3 to this for the summary rows that
// stand before the parameters.
int visible_parameter_count(bool factory_view) {
    int n = 0;
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id))
        if (factory_view || !param_secret(id)) ++n;
    return n;
}

// Values shown more coarsely than they are held, as a display format of fewer decimals shows them: every
// float reads "0.0" whatever its value.
class tcCoarseTextSettings : public SETTINGS {
  public:
    // Only the text of floats is flattened; the raw values stay exact and the other types keep
    // their usual text. The override also works through the tcSettings pointer that a
    // PSET_DIFF_SIDE holds.
    tcString current_text(uint16_t id) const override {
        return param_id_type(id) == PARAM_TYPE_FLOAT ? tcString("0.0") : SETTINGS::current_text(id);
    }
};

// The first parameter of the type, not Secret, with more than one value.
uint16_t first_param_of_type(const tcSettings& s, uint8_t type) {
    // Secret parameters are passed over because the ordinary view has no row for them, and a
    // maximum above the minimum leaves another value to change to. PARAM_END_ID means none was
    // found, so a caller has to check for it before using the id.
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id))
        if (param_id_type(id) == type && !param_secret(id) && s.get_raw_max(id) > s.get_raw_min(id))
            return id;
    return PARAM_END_ID;
}

class PresetsCompareTest : public ::testing::Test {
  protected:
    // Both sides start out alike: b_values is assigned from a_values after make_distinct has
    // changed it, and both get the name "Drive". Whatever a test finds marked therefore comes from
    // its own change.
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        ini =
            std::make_unique<tcIniFile>(temp.filePath(QStringLiteral("kr770xmavo.ini")), tcIniFile::KIND_XML);
        context.main_ini = ini.get();
        context.read_state = &read_state;
        context.printers = &pdf;
        a_values.init();
        b_values.init();
        make_distinct(a_values, 1);
        b_values.assign(a_values);
        a = side(a_values, "Drive", QStringLiteral("Current"));
        b = side(b_values, "Drive", QStringLiteral("On KR770HD"));
    }
    // Writes to the same ini that context.main_ini points to. The tests call this before they
    // build a dialog.
    void set_factory_view(bool on) { ini->write_int("FACTORY", "MAVO", on ? 1 : 0); }

    // The side keeps a pointer to the values, not a copy, so they have to outlive it. The
    // checksums are taken from the same values, which makes the summaries of two equal settings
    // agree. A later change to the values does not reach the summary.
    static PSET_DIFF_SIDE side(const tcSettings& values, const char* name, const QString& title) {
        PSET_DIFF_SIDE s;
        s.settings = &values;
        s.summary.init();
        pset_set_name(s.summary.name, name);
        values.store_checksums(s.summary);
        s.title = title;
        return s;
    }

    // Has to stay declared before pdf: members are initialised in the order of their declaration,
    // and pdf's initialiser already asks temp for a path.
    QTemporaryDir temp;
    std::unique_ptr<tcIniFile> ini;
    tcPdfRunner pdf{temp.filePath(QStringLiteral("diff.pdf"))};
    tsPresetContext context;
    // The processor has told everything; a test forgets what it needs not read.
    tcEverythingRead read_state;
    // The sides below point to these two, so they are declared first and destroyed last.
    SETTINGS a_values;
    SETTINGS b_values;
    PSET_DIFF_SIDE a;
    PSET_DIFF_SIDE b;
};

// Labels come out in row order. A test that does not care about the order sorts them first.
QStringList marked_labels(const QList<tsPresetDiffRow>& rows) {
    QStringList out;
    for (const tsPresetDiffRow& r : rows)
        if (r.differs) out << r.label;
    return out;
}

}  // namespace

TEST_F(PresetsCompareTest, NamesOnlyMarkTheNameRowInTreeAndReport) {
    pset_set_name(b.summary.name, "Drive 2");
    tcPresetsDiffDlg dlg(context, a, b, nullptr);
    EXPECT_EQ(marked_labels(dlg.rows()), QStringList{QStringLiteral("Name")});

    QTreeWidget* tree = dlg.tree();
    EXPECT_EQ(tree->headerItem()->text(1), QStringLiteral("Current"));
    EXPECT_EQ(tree->headerItem()->text(2), QStringLiteral("On KR770HD"));
    // The 3 stands for the rows Name, Num Parameters and CRC, which come before the parameters.
    ASSERT_EQ(tree->topLevelItemCount(), 3 + visible_parameter_count(false));
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree->topLevelItem(i);
        const bool marked = i == 0;
        for (int column = 0; column < 3; ++column) {
            // An item whose background was never set returns a brush of style NoBrush, so this
            // tells an unmarked row from one painted in any colour, white included. The marked row
            // has to carry both colours in all three columns.
            if (!marked) {
                EXPECT_EQ(item->background(column).style(), Qt::NoBrush) << i;
                continue;
            }
            EXPECT_EQ(item->background(column).color().rgba(), DIFF_MARK_BACKGROUND);
            EXPECT_EQ(item->foreground(column).color().rgba(), DIFF_MARK_TEXT);
        }
    }
    EXPECT_EQ(tree->topLevelItem(0)->text(1), QStringLiteral("Drive"));
    EXPECT_EQ(tree->topLevelItem(0)->text(2), QStringLiteral("Drive 2"));

    // In the report only that line carries the mark; the others start with two blanks.
    int starred = 0;
    // Both kinds of line have a prefix of three characters, "** " or three blanks, so the labels
    // stay aligned. Checking the blanks as well as counting the stars catches a line with no
    // prefix at all.
    for (const tsPresetDiffRow& r : dlg.rows()) {
        const tcString line = preset_diff_report_line(r);
        starred += std::strncmp(line.text(), "** ", 3) == 0 ? 1 : 0;
        if (!r.differs) {
            EXPECT_EQ(std::strncmp(line.text(), "   ", 3), 0) << line.text();
        }
    }
    EXPECT_EQ(starred, 1);
}

TEST_F(PresetsCompareTest, ValuesDecideNotTheirTexts) {
    tcCoarseTextSettings coarse_a, coarse_b;
    coarse_a.init();
    coarse_b.init();
    // Only the settings are exchanged; the summaries stay as SetUp made them, with equal names and
    // checksums. No summary row can be marked then, and the three changed parameters are all that
    // is expected.
    a.settings = &coarse_a;
    b.settings = &coarse_b;
    // One value of each type apart; the float's texts stay alike.
    const uint16_t float_id = first_param_of_type(coarse_a, PARAM_TYPE_FLOAT);
    const uint16_t int_id = first_param_of_type(coarse_a, PARAM_TYPE_INT);
    const uint16_t bool_id = first_param_of_type(coarse_a, PARAM_TYPE_BOOL);
    ASSERT_NE(float_id, PARAM_END_ID);
    ASSERT_NE(int_id, PARAM_END_ID);
    ASSERT_NE(bool_id, PARAM_END_ID);
    for (uint16_t id : {float_id, int_id, bool_id}) {
        const uint32_t raw = coarse_a.get_raw(id);
        // Steps the raw value by one, upwards only when it sits at its minimum. With a range of 0
        // to 1, a raw 0 becomes 1 and a raw 1 becomes 0, so the two sides are sure to differ.
        coarse_b.set_raw(id, raw == coarse_a.get_raw_min(id) ? raw + 1 : raw - 1, NOTIFY_NONE);
    }
    // Without this the test would prove nothing: only when both float texts are equal does a mark
    // on that row have to come from the value.
    ASSERT_EQ(coarse_a.current_text(float_id), coarse_b.current_text(float_id));

    const QList<tsPresetDiffRow> rows = preset_diff_rows(a, b, false);
    QStringList want{coarse_a.name_text(float_id).text(), coarse_a.name_text(int_id).text(),
                     coarse_a.name_text(bool_id).text()};
    QStringList got = marked_labels(rows);
    // The rows follow the order of the parameters, while the wanted names are listed as float,
    // int, bool. Sorting both leaves only the set of names to compare.
    got.sort();
    want.sort();
    EXPECT_EQ(got, want);
}

TEST_F(PresetsCompareTest, SummaryRowsAndSecretParametersByView) {
    a.summary.count_other = 455;
    b.summary.count_other = 9;
    // One checksum fills all eight hex digits, the other has to be padded: 0x1A reads "0000001A".
    // The parameter values stay equal, so only the two summary rows may be marked in either view.
    a.summary.crc_other = 0xABCDEF01;
    b.summary.crc_other = 0x1A;
    for (bool factory : {false, true}) {
        SCOPED_TRACE(factory ? "factory view" : "ordinary view");
        set_factory_view(factory);
        tcPresetsDiffDlg dlg(context, a, b, nullptr);
        const QList<tsPresetDiffRow>& rows = dlg.rows();
        ASSERT_EQ(rows.size(), 3 + visible_parameter_count(factory));
        EXPECT_EQ(rows[1].label, QStringLiteral("Num Parameters"));
        EXPECT_EQ(rows[1].text_a, QStringLiteral("455"));
        EXPECT_EQ(rows[1].text_b, QStringLiteral("9"));
        EXPECT_EQ(rows[2].label, QStringLiteral("CRC"));
        EXPECT_EQ(rows[2].text_a, QStringLiteral("ABCDEF01"));
        EXPECT_EQ(rows[2].text_b, QStringLiteral("0000001A"));
        EXPECT_EQ(marked_labels(rows),
                  (QStringList{QStringLiteral("Num Parameters"), QStringLiteral("CRC")}));
    }
}

TEST_F(PresetsCompareTest, ReportLinePutsTheTextsAtTheirTabStops) {
    tsPresetDiffRow row;
    row.label = QStringLiteral("Name");
    row.text_a = QStringLiteral("Alpha");
    row.text_b = QStringLiteral("Beta");
    row.differs = true;
    // The label "** Name" is 7 characters long, yet the first text starts at column 37, so the
    // stop at 30 is passed as well. "Alpha" padded to 13 then ends at 37 + 13 = 50, where the
    // second text begins.
    const int stops[] = {30, 37, 50};
    const tcString expanded = tcTextPrinter::expand_tabs(preset_diff_report_line(row), stops, 3);
    const QString expect = QStringLiteral("** Name").leftJustified(37) +
                           QStringLiteral("Alpha").leftJustified(13) + QStringLiteral("Beta");
    EXPECT_EQ(QString::fromLatin1(expanded.text()), expect);
}

TEST_F(PresetsCompareTest, PrintsToTheChosenPrinterOrNothingWhenCancelled) {
    pset_set_name(b.summary.name, "Other");
    tcPresetsDiffDlg dlg(context, a, b, nullptr);
    dlg.findChild<QPushButton*>(QStringLiteral("print_btn"))->click();
    EXPECT_EQ(pdf.asked, 1);
    // The page count below asks for a line end or a blank after "/Type /Page", since a PDF's page
    // tree node is of type /Pages and would otherwise be counted as a page.
    const QByteArray bytes = file_bytes(temp.filePath(QStringLiteral("diff.pdf")));
    EXPECT_TRUE(bytes.startsWith("%PDF")) << bytes.left(16).toStdString();
    // A report of over 300 lines runs onto several pages.
    EXPECT_GE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2);

    // The false makes this runner answer as a user who cancels. It still counts the request, so
    // asked being 1 shows that the dialog got as far as asking, and the missing file shows that
    // nothing was printed afterwards.
    tcPdfRunner cancel(temp.filePath(QStringLiteral("cancelled.pdf")), false);
    context.printers = &cancel;
    tcPresetsDiffDlg cancelled(context, a, b, nullptr);
    EXPECT_EQ(cancelled.print(false), -1);
    EXPECT_EQ(cancel.asked, 1);
    EXPECT_FALSE(QFile::exists(temp.filePath(QStringLiteral("cancelled.pdf"))));
}

TEST_F(PresetsCompareTest, ViewHasTwoColumnsAndNoSecretsOutsideTheFactoryView) {
    pset_set_name(a.summary.name, "Morning");
    a.summary.count_other = 400;
    a.summary.crc_other = 0xBEEF;
    CPresetsViewDlg dlg(context, a_values, a.summary, nullptr);
    QTreeWidget* tree = dlg.tree();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Preset View"));
    EXPECT_EQ(tree->columnCount(), 2);
    EXPECT_EQ(tree->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_FALSE(tree->isSortingEnabled());
    ASSERT_EQ(tree->topLevelItemCount(), 3 + visible_parameter_count(false));
    const QStringList heads[] = {{QStringLiteral("Name"), QStringLiteral("Morning")},
                                 {QStringLiteral("Num IDs"), QStringLiteral("400")},
                                 {QStringLiteral("CRC"), QStringLiteral("0000BEEF")}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tree->topLevelItem(i)->text(0), heads[i][0]);
        EXPECT_EQ(tree->topLevelItem(i)->text(1), heads[i][1]);
    }
    // The ordinary view is not sorted, so its rows can be followed by index: the parameters begin
    // after the three summary rows, and row moves on only for ids that are not Secret. A Secret
    // parameter in the tree would shift the rows after it and fail the comparison.
    int row = 3;
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) {
        if (param_secret(id)) continue;
        ASSERT_EQ(tree->topLevelItem(row)->text(0), QString::fromLatin1(a_values.name_text(id).text()));
        ASSERT_EQ(tree->topLevelItem(row)->text(1), QString::fromLatin1(a_values.current_text(id).text()));
        ++row;
    }
}

TEST_F(PresetsCompareTest, FactoryViewDefinesEverySettingAndMasksPasswordChecksums) {
    set_factory_view(true);
    GLOBALS globals;
    globals.init();
    // Three easily recognised values go into the settings that must be masked, so that the scan of
    // all cells further down can look for them. 0x200A gets a plain value as the counterpart that
    // has to stay readable.
    globals.set_int(0x2008, 0xDEADBEEF, NOTIFY_NONE);
    globals.set_int(0x2009, 0x12345678, NOTIFY_NONE);
    globals.set_int(0x4000, 0x0BADF00D, NOTIFY_NONE);
    globals.set_int(0x200A, 0x11, NOTIFY_NONE);
    context.globals = &globals;
    CPresetsViewDlg dlg(context, a_values, a.summary, nullptr);
    QTreeWidget* tree = dlg.tree();
    ASSERT_EQ(tree->columnCount(), 11);
    EXPECT_EQ(tree->headerItem()->text(8), QStringLiteral("Follow I/O"));
    EXPECT_EQ(tree->headerItem()->text(10), QStringLiteral("Tweeker"));
    ASSERT_EQ(tree->topLevelItemCount(), 3 + visible_parameter_count(true) + globals_count());

    // Rows by their text in column 0 (the tree is sorted on the ordinal, which keeps the built order).
    auto row_of = [tree](const QString& setting) -> QStringList {
        // Returns the cells of the first row with that text, or an empty list when there is none.
        // Callers that index into the result check for 11 cells first.
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = tree->topLevelItem(i);
            if (item->text(0) != setting) continue;
            QStringList cells;
            for (int c = 0; c < 11; ++c) cells << item->text(c);
            return cells;
        }
        return {};
    };
    // The summary rows have an ordinal but no definition: after column 2 the remaining eight cells
    // are empty.
    EXPECT_EQ(row_of(QStringLiteral("CRC")).mid(2),
              (QStringList{QStringLiteral("3"), {}, {}, {}, {}, {}, {}, {}, {}}));

    // Every parameter, Secret ones included, defined as the dictionary has it.
    int ordinal = 3;
    // The dictionary's order is also the order of the ordinals. The three summary rows take 1 to
    // 3, so the first entry here is expected to have 4.
    for (const PARAM_DESC* d = PARAM_DICT; d->id != PARAM_END_ID; ++d) {
        const QStringList cells = row_of(QString::fromLatin1(a_values.name_text(d->id).text()));
        ASSERT_EQ(cells.size(), 11) << d->name;
        QStringList definition;
        switch (d->type) {
            case PARAM_TYPE_FLOAT:
                // Limits and default are padded with blanks on the left to ten characters, so 1.5
                // reads as six blanks and "1.50".
                definition = {QStringLiteral("float"), QString::asprintf("%10.2f", double(d->float_min)),
                              QString::asprintf("%10.2f", double(d->float_max)),
                              QString::asprintf("%10.2f", double(d->float_default))};
                break;
            case PARAM_TYPE_INT:
                definition = {QStringLiteral("int"), QString::number(d->int_min), QString::number(d->int_max),
                              QString::number(d->int_default)};
                break;
            default:
                definition = {QStringLiteral("bool"), QStringLiteral("--"), QStringLiteral("--"),
                              d->bool_default ? QStringLiteral("true") : QStringLiteral("false")};
        }
        // From column 2 on the cells are ordinal, id in lower-case hex without a prefix, type,
        // minimum, maximum, default, Follow I/O, Secret and Tweeker. The last is empty for a
        // parameter.
        QStringList expect{QString::number(++ordinal), QString::number(d->id, 16)};
        expect << definition << (d->follow_io ? QStringLiteral("TRUE") : QStringLiteral("false"))
               << (d->secret ? QStringLiteral("TRUE") : QStringLiteral("false")) << QString();
        ASSERT_EQ(cells.mid(2), expect) << d->name;
    }

    // The device-wide settings close the list; the password checksums never show their values.
    const int first_global = 3 + visible_parameter_count(true) + 1;
    // Ordinals run on without a gap after the parameters: with 400 of them the first device-wide
    // setting has 3 + 400 + 1 = 404. The distance of g from the start of GLOBAL_DICT gives the
    // rest.
    for (const GLOBAL_DESC* g = GLOBAL_DICT; g->id != PARAM_END_ID; ++g) {
        const QStringList cells =
            row_of(QStringLiteral("G:") + QString::fromLatin1(globals.name_text(g->id).text()));
        ASSERT_EQ(cells.size(), 11) << g->name;
        EXPECT_EQ(cells[2], QString::number(first_global + static_cast<int>(g - GLOBAL_DICT)));
        const bool masked = g->id == 0x2008 || g->id == 0x2009 || g->id == 0x4000;
        // Compared with masked in both directions: the three checksums must show asterisks, and no
        // other setting may. Column 7, the default, is held to the same rule as the value in
        // column 1.
        EXPECT_EQ(cells[1] == QStringLiteral("********"), masked) << g->name;
        EXPECT_EQ(cells[7] == QStringLiteral("********"), masked) << g->name;
        EXPECT_EQ(cells.mid(8), (QStringList{{}, {}, {}}));
        if (g->type == PARAM_TYPE_INT) {
            EXPECT_EQ(cells[6], QString::number(g->int_max)) << g->name;
        }
    }
    EXPECT_EQ(row_of(QStringLiteral("G:") + QString::fromLatin1(globals.name_text(0x200A).text()))[1],
              QStringLiteral("00000011"));
    // Looks through every cell, not just the value column, in upper case so that hex digits of
    // either case match. "BADF00D" is written without its leading zero and is thus found whether
    // or not the text is padded.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        for (int c = 0; c < 11; ++c) {
            const QString cell = tree->topLevelItem(i)->text(c).toUpper();
            for (const char* secret : {"DEADBEEF", "12345678", "BADF00D"})
                ASSERT_FALSE(cell.contains(QString::fromLatin1(secret))) << i << " " << c;
        }
    }

    // Device-wide settings the processor has not told on this link are no row of it.
    read_state.forget(READ_GLOBALS);
    // context.globals is still set here, so it is the forgotten read state alone that keeps these
    // rows out.
    CPresetsViewDlg unread(context, a_values, a.summary, nullptr);
    EXPECT_EQ(unread.tree()->topLevelItemCount(), 3 + visible_parameter_count(true));
}

TEST_F(PresetsCompareTest, FactoryViewSortsTheOrdinalAsANumber) {
    set_factory_view(true);
    CPresetsViewDlg dlg(context, a_values, a.summary, nullptr);
    QTreeWidget* tree = dlg.tree();
    EXPECT_TRUE(tree->isSortingEnabled());
    // Ordinals compared as text would put "10" ahead of "9", and the check would fail at the
    // second row.
    auto ordinals_in_sequence = [tree] {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(VIEW_ORDINAL_COLUMN) != QString::number(i + 1)) return false;
        return true;
    };
    EXPECT_TRUE(ordinals_in_sequence());  // 9 before 10, 99 before 100

    tree->sortItems(0, Qt::AscendingOrder);
    // Shows that sorting by name really moved rows; otherwise finding the ordinals in sequence
    // again after the next sort would say nothing.
    EXPECT_FALSE(ordinals_in_sequence());
    for (int i = 1; i < tree->topLevelItemCount(); ++i)
        ASSERT_LE(tree->topLevelItem(i - 1)->text(0), tree->topLevelItem(i)->text(0)) << i;

    tree->sortItems(VIEW_ORDINAL_COLUMN, Qt::AscendingOrder);
    EXPECT_TRUE(ordinals_in_sequence());

    // A text that is no number counts as 0.
    QTreeWidget loose;
    loose.setColumnCount(3);
    // The items belong to the tree, which deletes them. They are added out of order, and with "x"
    // taken as 0 the sorted sequence is x, 9, 10; a comparison as text would give 10, 9, x.
    for (const char* ordinal : {"10", "x", "9"})
        new TreeWidgetItem(&loose, {QString(), QString(), QString::fromLatin1(ordinal)});
    loose.sortItems(VIEW_ORDINAL_COLUMN, Qt::AscendingOrder);
    EXPECT_EQ(loose.topLevelItem(0)->text(2), QStringLiteral("x"));
    EXPECT_EQ(loose.topLevelItem(1)->text(2), QStringLiteral("9"));
    EXPECT_EQ(loose.topLevelItem(2)->text(2), QStringLiteral("10"));
}
