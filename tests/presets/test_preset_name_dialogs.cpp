// The dialogs that ask for names: the save dialog with its slot proposals, the rename dialog in its modes
// and the new-folder dialog, each driven through its widgets; and the SG flag view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <memory>

#include "presets/preset_rename_dlg.h"
#include "presets/preset_save_dlg.h"
#include "presets/presets_new_folder_dlg.h"
#include "presets/pset_sum_table.h"
#include "presets/sg_flag_view.h"
#include "tests/support/qt_printers.h"
#include "tests/support/read_states.h"
#include "tests/support/typed_keys.h"
#include "tests/support/ui_fakes.h"
#include "ui/tree_icons.h"

namespace {

// The reason expected word for word from the save and rename dialogs; the new-folder dialog has a
// stricter rule and a text of its own.
const QString kBadCharacters = QStringLiteral(
    "There are invalid characters in the name\nValid characters: A-Z a-z space ~!@#$%^&()_-+={}[];,");

// Finds a widget by its object name. The fatal gtest assertions need a function returning void, so
// a missing widget is recorded as a failure here and null is returned.
template <typename T>
T* child(QWidget& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Gives each test a fresh table with a single named preset, and a context pointing at the
// fixture's own members. These outlive the dialogs, which are locals of the test bodies. The table
// counts from 0 and the dialogs from 1, so index 11 is slot 12.
class PresetNameDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PSET_SUM morning;
        morning.init();
        pset_set_name(morning.name, "Morning Drive");
        table.store_received(11, morning);  // shown as preset 12
        context.table = &table;
        context.read_state = &read_state;
        context.boxes = &boxes;
    }

    PSET_SUM_TABLE table;
    tcRecordingBoxes boxes;
    tsPresetContext context;
    // The processor has told everything; a test forgets what it needs not read.
    tcEverythingRead read_state;
};

}  // namespace

// A slot with a name in the table proposes that name; one without proposes "PSET " and the number
// in three digits, so 7 gives "PSET 007" and 12 gives "Morning Drive".
TEST_F(PresetNameDialogTest, SaveDialogProposesTheSlotsNameOrPsetNumber) {
    tcPresetSaveDlg dlg(context, PSET_SAVE_TO_DEVICE, 7, nullptr);
    QSpinBox* spin = child<QSpinBox>(dlg, "spinBox");
    QLineEdit* edit = child<QLineEdit>(dlg, "lineEdit");
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Save as Preset in KR770HD"));
    EXPECT_EQ(edit->text(), QStringLiteral("PSET 007"));
    EXPECT_EQ(dlg.slot(), 7);
    EXPECT_EQ(edit->maxLength(), 40);

    // Whatever was typed gives way to the proposal of the slot chosen next.
    struct tsStep {
        int set;
        int slot;
        const char* proposal;
    } steps[] = {{12, 12, "Morning Drive"}, {80, 80, "PSET 080"}, {0, 1, "PSET 001"}, {99, 80, "PSET 080"}};
    // The box goes 7, 12, 80, 1, 80: every step really changes its value, as a new proposal needs.
    // 0 is held to 1 and 99 to 80, and the proposal follows the held value, not the one given.
    for (const tsStep& s : steps) {
        edit->setText(QStringLiteral("typed"));
        spin->setValue(s.set);
        EXPECT_EQ(spin->value(), s.slot) << s.set;
        EXPECT_EQ(dlg.slot(), s.slot) << s.set;
        EXPECT_EQ(edit->text(), QString::fromLatin1(s.proposal)) << s.set;
    }
    // Values from outside the spin box are held within 1 to 80 as well.
    for (auto [given, slot] : {std::pair{-5, 1}, std::pair{0, 1}, std::pair{81, 80}, std::pair{1000, 80}}) {
        // Called directly because the spin box would bring the value into its range before the
        // dialog saw it; this way the dialog's own limits are tested.
        dlg.slot_IndexChanged(given);
        EXPECT_EQ(dlg.slot(), slot) << given;
    }
}

// Typed by keys: a name typed into the name field, then Return pressed in either field (in the preset number
// after Shift+Tab, its text left as it is or emptied first). The name accepted is the one typed, for an
// occupied slot and an empty one alike: Return makes the number box report its value again, which chooses no
// new slot.
TEST_F(PresetNameDialogTest, SaveDialogAcceptsTheTypedNameWhicheverFieldReturnIsPressedIn) {
    // Slot 12 has a name in the table and slot 27 has none. A proposal made again by mistake would
    // therefore replace the typed text with "Morning Drive" in one case and "PSET 027" in the
    // other.
    const struct {
        const char* what;
        int slot;
        bool in_number;
        bool number_emptied;
    } cases[] = {
        {"occupied, Return in the name", 12, false, false},
        {"occupied, Return in the number", 12, true, false},
        {"occupied, number emptied", 12, true, true},
        {"empty, Return in the name", 27, false, false},
        {"empty, Return in the number", 27, true, false},
        {"empty, number emptied", 27, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tcPresetSaveDlg dlg(context, PSET_SAVE_TO_DEVICE, c.slot, nullptr);
        // Focus and key presses need an active window, so the test stops here if the dialog can't
        // become one.
        ASSERT_TRUE(show_active(dlg));
        QLineEdit* edit = child<QLineEdit>(dlg, "lineEdit");
        ASSERT_EQ(QApplication::focusWidget(), edit);
        // Selects the whole proposal, so that the typing replaces it instead of being added to it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QStringLiteral("Typed Name"));
        if (c.in_number) {
            QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
            QSpinBox* spin = child<QSpinBox>(dlg, "spinBox");
            ASSERT_EQ(QApplication::focusWidget(), spin);
            if (c.number_emptied) {
                // When Return commits an emptied number, the spin box goes back to its last valid
                // value, so the slot must still be 12 or 27 afterwards.
                QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(spin, Qt::Key_Backspace);
            }
        }
        press_return();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(edit->text(), QStringLiteral("Typed Name"));
        EXPECT_EQ(dlg.name(), tcString("Typed Name"));
        EXPECT_EQ(dlg.slot(), c.slot);
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

// A slot not read from the processor on this link has no name to propose: the field keeps what it holds.
TEST_F(PresetNameDialogTest, SaveDialogProposesNothingForASlotNotRead) {
    // Forgets the whole table, then marks one entry as read again. The marks use table indexes: 11
    // is slot 12, while slot 7 stays unread.
    read_state.forget(READ_PRESET_TABLE);
    const uint16_t read_slot = 11;
    read_state.mark_items(READ_PRESET_TABLE, &read_slot, 1);
    tcPresetSaveDlg dlg(context, PSET_SAVE_TO_DEVICE, 12, nullptr);
    QSpinBox* spin = child<QSpinBox>(dlg, "spinBox");
    QLineEdit* edit = child<QLineEdit>(dlg, "lineEdit");
    EXPECT_EQ(edit->text(), QStringLiteral("Morning Drive"));
    edit->setText(QStringLiteral("mine"));
    spin->setValue(7);
    // The slot moves to 7 but the text stays; had that slot been read, "PSET 007" would have
    // replaced it.
    EXPECT_EQ(edit->text(), QStringLiteral("mine"));
    EXPECT_EQ(dlg.slot(), 7);
}

// One dialog goes through all the refusals and then an accepted name, which shows that a refusal
// leaves it usable. The name is handed out only after acceptance: until then name() is empty,
// whatever the field holds.
TEST_F(PresetNameDialogTest, SaveDialogKeepsAnIllegalNameOpenWithItsReason) {
    tcPresetSaveDlg dlg(context, PSET_SAVE_TO_DEVICE, 12, nullptr);
    QLineEdit* edit = child<QLineEdit>(dlg, "lineEdit");
    QPushButton* ok = child<QPushButton>(dlg, "okButton");
    struct tsCase {
        QString name;
        QString reason;
    } refused[] = {
        {QString(), QStringLiteral("Invalid length")},
        {QStringLiteral(" Lead"), QStringLiteral("Can not start or end with a space")},
        {QStringLiteral("Rock/Pop"), kBadCharacters},
        {QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac"), kBadCharacters},  // no 8-bit form: never saved as "?"
    };
    for (const tsCase& c : refused) {
        boxes.boxes.clear();
        edit->setText(c.name);
        // The click runs the check and its message box before it returns, so the dialog needs no
        // event loop and the results can be read at once.
        ok->click();
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Information);
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Save preset"));
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Illegal preset name\n") + c.reason);
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(dlg.name().empty());
    }

    boxes.boxes.clear();
    // Brackets, a hash sign and spaces inside the name are all legal; only a space at either end
    // is refused.
    edit->setText(QStringLiteral("Night (Loud) #2"));
    ok->click();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.name(), tcString("Night (Loud) #2"));
    EXPECT_EQ(dlg.slot(), 12);
}

TEST_F(PresetNameDialogTest, SaveDialogForFavoritesAsksNoSlot) {
    tcPresetSaveDlg dlg(context, PSET_SAVE_TO_FAVORITES, 1, nullptr);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Save as Preset in Favorites"));
    // The dialog is never shown here, so isVisible would be false for every child. isVisibleTo
    // asks whether the widget would appear along with the dialog, which tells hidden fields from
    // merely unshown ones.
    EXPECT_FALSE(child<QSpinBox>(dlg, "spinBox")->isVisibleTo(&dlg));
    EXPECT_FALSE(child<QLabel>(dlg, "label")->isVisibleTo(&dlg));
    EXPECT_TRUE(child<QLineEdit>(dlg, "lineEdit")->text().isEmpty());
    child<QLineEdit>(dlg, "lineEdit")->setText(QStringLiteral("Evening"));
    // Cancelling drops the typed text: name() stays empty although the field holds "Evening".
    child<QPushButton>(dlg, "cancelButton")->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(dlg.name().empty());
}

// Under a window manager the title bar holds the icon and three buttons beside the title, which is drawn in
// the title font, bold: the dialog is wide enough for its whole title, in both modes, and keeps its height.
TEST_F(PresetNameDialogTest, SaveDialogIsWideEnoughForItsWholeTitle) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    for (const int mode : {PSET_SAVE_TO_DEVICE, PSET_SAVE_TO_FAVORITES}) {
        tcPresetSaveDlg dlg(context, mode, 7, nullptr);
        dlg.show();
        // A worked example: with a text height of 20 the bar is taken as 40 high, so the icon and
        // three buttons need 4 * 40 = 160 pixels on top of the title's own width. The 260 below is
        // the least width, however short the title.
        const QString title = dlg.windowTitle();
        // Four squares of a bar twice the text's height beside the title itself.
        EXPECT_GE(dlg.width(), metrics.horizontalAdvance(title) + 4 * 2 * metrics.height())
            << title.toStdString();
        EXPECT_GE(dlg.width(), 260);
        EXPECT_EQ(dlg.height(), 80);
        EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize()) << "the size stays fixed";
    }
}

// Mode 7 stands for any value without a title of its own: it gets the plain "Rename" and the
// 40-character field.
TEST_F(PresetNameDialogTest, RenameModesAndTheNameRule) {
    struct tsMode {
        int mode;
        const char* title;
        int max_length;
    } modes[] = {{0, "Rename Preset", 40},
                 {1, "Rename Favorite File", 40},
                 {2, "Rename Favorite Folder", 100},
                 {7, "Rename", 40}};
    for (const tsMode& m : modes) {
        CPresetRenameDlg dlg(context, m.mode, nullptr);
        EXPECT_EQ(dlg.windowTitle(), QString::fromLatin1(m.title));
        EXPECT_EQ(child<QLineEdit>(dlg, "editName")->maxLength(), m.max_length);
    }

    // The field's limit and the name rule are separate. In mode 2 the field takes 100 characters,
    // yet a name of 60 is refused for its length while one of 40 passes.
    struct tsCase {
        int mode;
        QString typed;
        QString reason;  // empty: accepted
    } cases[] = {
        {0, QStringLiteral("Classic Rock [HD]"), QString()},
        {2, QString(60, QLatin1Char('f')), QStringLiteral("Invalid length")},
        {1, QString(), QStringLiteral("Invalid length")},
        {0, QStringLiteral("Trail "), QStringLiteral("Can not start or end with a space")},
        {1, QStringLiteral("a.b"), kBadCharacters},
        {2, QStringLiteral(":Rock"), kBadCharacters},  // would name a resource path, not a folder
        {2, QString(40, QLatin1Char('x')), QString()},
    };
    for (const tsCase& c : cases) {
        boxes.boxes.clear();
        CPresetRenameDlg dlg(context, c.mode, nullptr);
        // Sets both the field and the name that the dialog answers until a new one is accepted.
        dlg.set_name(QStringLiteral("Old"));
        EXPECT_EQ(child<QLineEdit>(dlg, "editName")->text(), QStringLiteral("Old"));
        child<QLineEdit>(dlg, "editName")->setText(c.typed);
        child<QPushButton>(dlg, "okButton")->click();
        if (c.reason.isEmpty()) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.typed;
            EXPECT_EQ(dlg.name(), c.typed);
            EXPECT_TRUE(boxes.boxes.empty());
            continue;
        }
        EXPECT_NE(dlg.result(), QDialog::Accepted) << c.typed;
        EXPECT_EQ(dlg.name(), QStringLiteral("Old"));  // a refusal keeps the old name
        // The refused text stays in the field, so the user can correct it instead of typing it
        // again.
        EXPECT_EQ(child<QLineEdit>(dlg, "editName")->text(), c.typed);
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.typed;
        EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Information);
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Rename"));
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Illegal name\n") + c.reason);
        EXPECT_EQ(boxes.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
}

TEST_F(PresetNameDialogTest, RenameDialogCentresOnItsParent) {
    QWidget parent;
    // A 600 by 400 rectangle at (100, 200) has its centre at (399, 399) in Qt's whole-number
    // arithmetic. The distance checked below is the sum of both offsets, so a limit of 2 allows
    // one pixel in each direction.
    parent.setGeometry(100, 200, 600, 400);
    CPresetRenameDlg dlg(context, 0, &parent);
    // Within the rounding of halving odd sizes.
    EXPECT_LE((dlg.geometry().center() - parent.geometry().center()).manhattanLength(), 2);
}

// Narrower than the preset name rule: letters, digits, "_", "#" and inner spaces pass, while the
// hyphen that preset names allow is refused. Refusing dots, slashes and colons also keeps a name
// from being read as a path, as "../up" would be.
TEST_F(PresetNameDialogTest, NewFolderNameRule) {
    const QString space = QStringLiteral("A folder name cannot start or end with a space.");
    const QString invalid =
        QStringLiteral("There are invalid characters in the name.\nUse characters A-Z a-z _ # space");
    struct tsCase {
        QString typed;
        bool accepted;
        QString box;  // empty: none
    } cases[] = {
        {QStringLiteral("Rock #2_live 99"), true, QString()},
        {QStringLiteral("x"), true, QString()},
        {QString(), false, QString()},
        {QStringLiteral(" Rock"), false, space},
        {QStringLiteral("Rock "), false, space},
        {QStringLiteral(" "), false, space},
        {QStringLiteral("Hip-Hop"), false, invalid},
        {QStringLiteral("../up"), false, invalid},
        {QStringLiteral(":up"), false, invalid},
        {QString::fromUtf8("M\xc3\xbcnchen"), false, invalid},
    };
    for (const tsCase& c : cases) {
        boxes.boxes.clear();
        PresetsNewFolderDlg dlg(context, nullptr);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("New Folder"));
        EXPECT_EQ(child<QLineEdit>(dlg, "lineEdit")->maxLength(), 100);
        child<QLineEdit>(dlg, "lineEdit")->setText(c.typed);
        child<QPushButton>(dlg, "okButton")->click();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted) << c.typed;
        // Unlike the save and rename dialogs, this one answers the typed text even after a
        // refusal, so a caller must look at the result before using the name.
        EXPECT_EQ(dlg.name(), c.typed);
        // No box appears for an accepted name, nor for an empty one, which is refused silently;
        // only the result tells these two apart.
        if (c.box.isEmpty()) {
            EXPECT_TRUE(boxes.boxes.empty()) << c.typed;
            continue;
        }
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.typed;
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("New Folder"));
        EXPECT_EQ(boxes.boxes[0].text, c.box);
        EXPECT_EQ(boxes.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
}

// The cases sit on the edges of the ranges: 0 alone, 1 to 4095, 4096 to 0xFFFD as unknown, then
// 0xFFFE and 0xFFFF each with a meaning of its own. Colours are written as alpha, red, green,
// blue, with alpha full.
TEST(SgFlagView, ColourOfEachKindOfMapVersion) {
    struct tsCase {
        uint16_t version;
        QRgb colour;
        const char* text;
    } cases[] = {
        {0, 0xFFC00000, "Legacy Preset"},           {1, 0xFFC08000, "RED Evoz mapver=1"},
        {4095, 0xFFC08000, "RED Evoz mapver=4095"}, {4096, 0xFF000000, "Unknown flag type"},
        {0xFFFD, 0xFF000000, "Unknown flag type"},  {0xFFFE, 0xFFC00080, "GUI Pro Tweeked"},
        {0xFFFF, 0xFF0000C0, "Factory Preset"},
    };
    QList<SG_FLAG_ENTRY> entries;
    for (const tsCase& c : cases) {
        EXPECT_EQ(sg_flag_colour(c.version), c.colour) << c.version;
        // The row number is padded to three digits and counts from 1, taken before the entry is
        // added: the third case becomes "003   P4095".
        entries.push_back(
            {QStringLiteral("%1   P%2").arg(entries.size() + 1, 3, 10, QLatin1Char('0')).arg(c.version),
             c.version});
    }

    // The view lists the entries in order, each flag text in its colour, and runs through the dialog seam.
    tsTreeIcons icons = make_tree_icons();
    tsPresetContext context;
    // The processor has told everything; a test forgets what it needs not read.
    tcEverythingRead read_state;
    context.icons = &icons;
    tcScriptedDialogs dialogs;
    context.dialogs = &dialogs;
    int rows_seen = 0;
    // The step is queued before the view is opened and runs in place of the dialog's own loop,
    // while its widgets still exist. What must be known afterwards is carried out through
    // rows_seen.
    dialogs.steps.push_back([&](QDialog* dialog) {
        EXPECT_EQ(dialog->minimumSize(), QSize(350, 350));
        QTreeWidget* tree = dialog->findChild<QTreeWidget*>();
        EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral("Preset"));
        EXPECT_EQ(tree->headerItem()->text(1), QStringLiteral("SG Flag"));
        rows_seen = tree->topLevelItemCount();
        // Bounded by both counts, so a list with too many rows can't read past the cases; a wrong
        // number of rows is caught by the check after the view closes.
        for (int i = 0; i < rows_seen && i < static_cast<int>(std::size(cases)); ++i) {
            const QTreeWidgetItem* item = tree->topLevelItem(i);
            EXPECT_EQ(item->text(0), entries[i].text);
            EXPECT_EQ(item->text(1), QString::fromLatin1(cases[i].text));
            EXPECT_EQ(item->foreground(1).color().rgba(), cases[i].colour);
            // QIcon has no comparison operator; equal cache keys show that the row uses the shared
            // document icon.
            EXPECT_EQ(item->icon(0).cacheKey(), icons.doc.cacheKey());
        }
        return QDialog::Accepted;
    });
    show_sg_flag_view(context, nullptr, entries);
    // Exactly one dialog ran, under this title. Had the step been skipped, rows_seen would still
    // be 0 and the next check would fail.
    EXPECT_EQ(dialogs.shown, std::vector<QString>{QStringLiteral("SG Flag View")});
    EXPECT_EQ(rows_seen, static_cast<int>(std::size(cases)));
}
