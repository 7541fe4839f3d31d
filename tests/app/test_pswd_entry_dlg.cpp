// The password dialog: the checksum it returns, the checks of a password change, and the hidden or plain
// entry kept in the main configuration.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "app/pswd_entry_dlg.h"
#include "core/base/tc_ini_file.h"
#include "tests/support/qt_printers.h"
#include "tests/support/ui_fakes.h"

namespace {

// CRC-32 check values computed apart from the program (zlib).
constexpr uint32_t CRC_123456789 = 0xCBF43926u;
// The value ties the checksum to the encoding: as Latin-1 the second character is the single byte
// E4, while UTF-8 would give C3 A4 and so another CRC.
constexpr uint32_t CRC_PAESSWORD = 0xEFEC8380u;  // "p\xe4ssword", one Latin-1 byte per character
constexpr uint32_t CRC_SECRET = 0x5CA2E8E5u;
constexpr uint32_t CRC_NEW_ONE = 0x825B62F0u;

// Compared whole with the box text, so the final line break counts. In the table of the change
// test it also stands directly as the expected box.
const char* const LATIN1_ONLY = "The password may hold only Latin-1 characters.\n";

// findChild gives null for a name the dialog lacks, and the callers use the result at once, so the
// names must match the object names set in the dialog.
QLineEdit* edit(QDialog& dialog, const char* name) {
    return dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Clicks into the field and types the text, one key per character. QTest::keyClicks sends Latin-1 keys
// only, so every character goes as the key event a keyboard layout sends for it, outside Latin-1 too.
void type_text(QLineEdit* field, const QString& text) {
    // Typing moves the focus as a user would. After a refusal, the focus checks can then tell
    // whether the dialog sent the user back to the right field.
    field->setFocus();
    // Going by code points keeps a character such as U+1F511 whole: in UTF-16 it is two units, and
    // a loop over QChar would send each half as a key of its own.
    for (const char32_t c : text.toUcs4()) {
        // Qt numbers letter keys by their capitals, so "s" goes as Qt::Key_S. The line edit
        // inserts the event's text, not the key, which keeps the typed case.
        QTest::sendKeyEvent(QTest::Click, field, static_cast<Qt::Key>(QChar::toUpper(c)),
                            QString::fromUcs4(&c, 1), Qt::NoModifier);
    }
}

// Each test gets a fresh fixture and so an empty folder. Members are destroyed in reverse order,
// so the ini file object goes before its folder, and the context, which holds plain pointers to
// the ini and the boxes, goes before both.
class PswdEntryDlgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // No such file exists yet in the new folder, so the first dialog of a test finds no stored
        // choice and falls back on its defaults.
        ini.reset(new tcIniFile(folder.filePath(QStringLiteral("kr770xmavo.ini")), tcIniFile::KIND_XML));
        context.main_ini = ini.get();
        context.boxes = &boxes;
    }

    QTemporaryDir folder;
    std::unique_ptr<tcIniFile> ini;
    tcRecordingBoxes boxes;
    tsPswdEntryContext context;
};

// A character outside Latin-1 has no byte of its own: its checksum would be that of another text.
TEST_F(PswdEntryDlgTest, LoginTakesLatin1TextAndReturnsItsChecksum) {
    // The checksum counts only for accepted rows. The empty password is accepted with 0, which is
    // the CRC-32 of no bytes.
    struct tsCase {
        QString typed;
        bool remember;
        uint32_t checksum;
        bool refused;  // the dialog stays open with the text as typed
    } cases[] = {
        {QStringLiteral("123456789"), false, CRC_123456789, false},
        {QString::fromLatin1("p\xe4ssword"), true, CRC_PAESSWORD, false},
        {QString(), false, 0, false},
        {QStringLiteral("\u20acuro"), false, 0, true},
        {QStringLiteral("pass\u0100"), true, 0, true},  // the first character past Latin-1
        {QStringLiteral("key\U0001F511"), false, 0, true},
    };
    for (const tsCase& c : cases) {
        boxes.boxes.clear();
        tcPswdEntryDlg dlg(nullptr, PSWD_MODE_LOGIN, context);
        // isVisibleTo tells whether the widget would show once the dialog does. Before show(),
        // isVisible() would be false for every child and prove nothing.
        for (const char* row : {"edit_new", "edit_verify", "label_new", "label_verify", "pushButton_new"})
            EXPECT_FALSE(dlg.findChild<QWidget*>(QString::fromLatin1(row))->isVisibleTo(&dlg)) << row;
        dlg.show();
        // The hidden field gets a text while edit_verify stays empty. Login must neither compare
        // the two nor take its checksum from here.
        edit(dlg, "edit_new")->setText(QStringLiteral("ignored"));
        type_text(edit(dlg, "edit_pswd"), c.typed);
        dlg.findChild<QCheckBox*>(QStringLiteral("check_remember"))->setChecked(c.remember);
        QTest::keyClick(edit(dlg, "edit_pswd"), Qt::Key_Return);
        if (!c.refused) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.typed;
            EXPECT_EQ(dlg.checksum(), c.checksum) << c.typed;
            EXPECT_EQ(dlg.remember(), c.remember) << c.typed;
            EXPECT_TRUE(boxes.boxes.empty()) << c.typed;
            continue;
        }
        // A dialog that has not finished also has the result Rejected, which is 0, so the
        // visibility check that follows is what shows it stayed open.
        EXPECT_EQ(dlg.result(), QDialog::Rejected) << c.typed;
        EXPECT_TRUE(dlg.isVisible()) << c.typed;
        EXPECT_EQ(boxes.boxes.size(), 1u) << c.typed;
        // Guards the indexing below. Continuing, where an ASSERT would leave the test, lets the
        // remaining rows still run.
        if (boxes.boxes.size() != 1u) continue;
        EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Information);
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Incorrect Password"));
        EXPECT_EQ(boxes.boxes[0].text, QString::fromLatin1(LATIN1_ONLY));
        EXPECT_EQ(edit(dlg, "edit_pswd")->text(), c.typed);
        // Within a window, focusWidget() names the child that last took the focus even when the
        // window is not the active one, so this does not depend on the window system.
        EXPECT_EQ(dlg.focusWidget(), edit(dlg, "edit_pswd")) << c.typed;
    }
}

// Texts are UTF-8 here, so that the table can hold characters outside Latin-1.
TEST_F(PswdEntryDlgTest, ChangeChecksTheCurrentPasswordAndTheVerifyField) {
    const QString mismatch = QStringLiteral(
        "The new password did not match the verify password.\nPlease re-enter the new password.\n");
    // The word "mismatch" in the box column is a marker for the long text above; other values are
    // the box text itself. For accepted rows the last four columns are not checked.
    struct tsCase {
        const char* current;
        const char* fresh;
        const char* verify;
        const char* box;  // null: accepted
        uint32_t checksum;
        const char* left_current;  // texts the three fields keep after a refusal
        const char* left_fresh;
        const char* left_verify;
        const char* focused;  // the field the user is sent back to
    } cases[] = {
        {"secret", "new-one", "new-one", nullptr, CRC_NEW_ONE, "", "", "", nullptr},
        {"secret", "", "", nullptr, 0, "", "", "", nullptr},
        {"wrong", "new-one", "new-one", "Incorrect current password.\n", 0, "", "new-one", "new-one",
         "edit_pswd"},
        {"secret", "new-one", "", "mismatch", 0, "secret", "", "", "edit_new"},
        {"secret", "new-one", "new-onE", "mismatch", 0, "secret", "", "", "edit_new"},
        // Outside Latin-1, in any field, refused before anything is compared; nothing is emptied.
        {"s\u20accret", "new-one", "new-one", LATIN1_ONLY, 0, "s\u20accret", "new-one", "new-one",
         "edit_pswd"},
        {"secret", "\u20acuro", "\u20acuro", LATIN1_ONLY, 0, "secret", "\u20acuro", "\u20acuro", "edit_new"},
        {"secret", "new-one", "new-one\u03a9", LATIN1_ONLY, 0, "secret", "new-one", "new-one\u03a9",
         "edit_verify"},
        {"wrong", "\u03a9uro", "\u03a9uro", LATIN1_ONLY, 0, "wrong", "\u03a9uro", "\u03a9uro", "edit_new"},
    };
    for (const tsCase& c : cases) {
        boxes.boxes.clear();
        // The dialog is given the current password only as a checksum, so "secret" passes because
        // its CRC-32 equals CRC_SECRET.
        tcPswdEntryDlg dlg(nullptr, PSWD_MODE_CHANGE, context, CRC_SECRET);
        EXPECT_TRUE(edit(dlg, "edit_new")->isVisibleTo(&dlg));
        EXPECT_TRUE(edit(dlg, "edit_verify")->isVisibleTo(&dlg));
        dlg.show();
        type_text(edit(dlg, "edit_pswd"), QString::fromUtf8(c.current));
        type_text(edit(dlg, "edit_new"), QString::fromUtf8(c.fresh));
        type_text(edit(dlg, "edit_verify"), QString::fromUtf8(c.verify));
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        const std::string what = std::string(c.current) + "/" + c.fresh + "/" + c.verify;
        if (!c.box) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted) << what;
            EXPECT_EQ(dlg.checksum(), c.checksum) << what;
            EXPECT_TRUE(boxes.boxes.empty()) << what;
            continue;
        }
        EXPECT_EQ(dlg.result(), QDialog::Rejected) << what;
        EXPECT_TRUE(dlg.isVisible()) << what;
        EXPECT_EQ(boxes.boxes.size(), 1u) << what;
        if (boxes.boxes.size() != 1u) continue;
        EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Information);
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Incorrect Password"));
        EXPECT_EQ(boxes.boxes[0].text,
                  std::string(c.box) == "mismatch" ? mismatch : QString::fromLatin1(c.box))
            << what;
        // What is emptied depends on the refusal: a wrong current password clears only its own
        // field, a mismatch clears the new and verify fields and keeps the current one.
        EXPECT_EQ(edit(dlg, "edit_pswd")->text(), QString::fromUtf8(c.left_current)) << what;
        EXPECT_EQ(edit(dlg, "edit_new")->text(), QString::fromUtf8(c.left_fresh)) << what;
        EXPECT_EQ(edit(dlg, "edit_verify")->text(), QString::fromUtf8(c.left_verify)) << what;
        EXPECT_EQ(dlg.focusWidget(), edit(dlg, c.focused)) << what;
    }
}

// Each dialog lives in its own block, so the second can learn the choice only through the
// configuration. The stored value goes from absent to 0, then to 1.
TEST_F(PswdEntryDlgTest, HideFollowsTheBoxAndIsRememberedForTheNextDialog) {
    const char* fields[] = {"edit_pswd", "edit_new", "edit_verify"};
    {
        tcPswdEntryDlg dlg(nullptr, PSWD_MODE_CHANGE, context, CRC_SECRET);
        EXPECT_TRUE(dlg.hide()) << "masked unless the configuration says otherwise";
        for (const char* f : fields) EXPECT_EQ(edit(dlg, f)->echoMode(), QLineEdit::Password) << f;
        dlg.findChild<QCheckBox*>(QStringLiteral("check_hide"))->setChecked(false);
        for (const char* f : fields) EXPECT_EQ(edit(dlg, f)->echoMode(), QLineEdit::Normal) << f;
        // The default of -1 is neither valid value, so a missing key cannot pass for a stored one.
        // The choice is written as the box changes, without the dialog being accepted.
        EXPECT_EQ(ini->read_int("OPTIONS", "dialog_hide_pswd", -1), 0);
    }
    {
        // The other mode is used on purpose: login and change share one setting, and the fields
        // login hides follow it too.
        tcPswdEntryDlg dlg(nullptr, PSWD_MODE_LOGIN, context);
        EXPECT_FALSE(dlg.hide());
        EXPECT_FALSE(dlg.findChild<QCheckBox*>(QStringLiteral("check_hide"))->isChecked());
        for (const char* f : fields) EXPECT_EQ(edit(dlg, f)->echoMode(), QLineEdit::Normal) << f;
        dlg.findChild<QCheckBox*>(QStringLiteral("check_hide"))->setChecked(true);
        EXPECT_EQ(ini->read_int("OPTIONS", "dialog_hide_pswd", -1), 1);
    }
    // Saved with the configuration, and read from the file by the next program run.
    ASSERT_TRUE(ini->flush());
    // A second object on the same path has to get the value from disk, since the first still holds
    // it in memory.
    tcIniFile reread(folder.filePath(QStringLiteral("kr770xmavo.ini")), tcIniFile::KIND_XML);
    EXPECT_EQ(reread.read_int("OPTIONS", "dialog_hide_pswd", -1), 1);
}

TEST_F(PswdEntryDlgTest, OpensOverItsParent) {
    QWidget parent;
    parent.setGeometry(100, 100, 800, 240);
    tcPswdEntryDlg dlg(&parent, PSWD_MODE_LOGIN, context);
    const QPoint origin = parent.mapToGlobal(QPoint(0, 0));
    // The dialog's centre lies on the parent's, 400 and 120 being half of 800 and 240. A dialog of
    // 300 by 100 would stand at 250, 70 from the parent's origin. Neither window is shown, so the
    // position must be set during construction.
    EXPECT_EQ(dlg.pos(), QPoint(origin.x() + 400 - dlg.width() / 2, origin.y() + 120 - dlg.height() / 2));
}

}  // namespace
