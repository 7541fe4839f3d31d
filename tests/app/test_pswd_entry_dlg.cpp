// The password dialog: the checksum it returns, the checks of a password change, and the hidden or plain
// entry kept in the main configuration.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>

#include "app/pswd_entry_dlg.h"
#include "core/base/tc_ini_file.h"
#include "tests/support/qt_printers.h"
#include "tests/support/ui_fakes.h"

namespace {

// CRC-32 check values computed apart from the program (zlib).
constexpr uint32_t CRC_123456789 = 0xCBF43926u;
constexpr uint32_t CRC_PAESSWORD = 0xEFEC8380u;  // "p\xe4ssword", one Latin-1 byte per character
constexpr uint32_t CRC_SECRET = 0x5CA2E8E5u;
constexpr uint32_t CRC_NEW_ONE = 0x825B62F0u;

QLineEdit* edit(QDialog& dialog, const char* name) {
    return dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
}

class PswdEntryDlgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ini.reset(new tcIniFile(folder.filePath(QStringLiteral("kr770xmavo.ini")), tcIniFile::KIND_XML));
        context.main_ini = ini.get();
        context.boxes = &boxes;
    }

    QTemporaryDir folder;
    std::unique_ptr<tcIniFile> ini;
    tcRecordingBoxes boxes;
    tsPswdEntryContext context;
};

TEST_F(PswdEntryDlgTest, LoginTakesAnyTextAndReturnsItsChecksum) {
    struct tsCase {
        QString typed;
        bool remember;
        uint32_t checksum;
    } cases[] = {
        {QStringLiteral("123456789"), false, CRC_123456789},
        {QString::fromLatin1("p\xe4ssword"), true, CRC_PAESSWORD},
        {QString(), false, 0},
    };
    for (const tsCase& c : cases) {
        tcPswdEntryDlg dlg(nullptr, PSWD_MODE_LOGIN, context);
        for (const char* row : {"edit_new", "edit_verify", "label_new", "label_verify", "pushButton_new"})
            EXPECT_FALSE(dlg.findChild<QWidget*>(QString::fromLatin1(row))->isVisibleTo(&dlg)) << row;
        edit(dlg, "edit_new")->setText(QStringLiteral("ignored"));
        edit(dlg, "edit_pswd")->setText(c.typed);
        dlg.findChild<QCheckBox*>(QStringLiteral("check_remember"))->setChecked(c.remember);
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.typed;
        EXPECT_EQ(dlg.checksum(), c.checksum) << c.typed;
        EXPECT_EQ(dlg.remember(), c.remember) << c.typed;
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PswdEntryDlgTest, ChangeChecksTheCurrentPasswordAndTheVerifyField) {
    const QString mismatch = QStringLiteral(
        "The new password did not match the verify password.\nPlease re-enter the new password.\n");
    struct tsCase {
        const char* current;
        const char* fresh;
        const char* verify;
        const char* box;  // null: accepted
        uint32_t checksum;
        const char* left_current;  // texts the three fields keep after a refusal
        const char* left_fresh;
        const char* left_verify;
    } cases[] = {
        {"secret", "new-one", "new-one", nullptr, CRC_NEW_ONE, "", "", ""},
        {"secret", "", "", nullptr, 0, "", "", ""},
        {"wrong", "new-one", "new-one", "Incorrect current password.\n", 0, "", "new-one", "new-one"},
        {"secret", "new-one", "", "mismatch", 0, "secret", "", ""},
        {"secret", "new-one", "new-onE", "mismatch", 0, "secret", "", ""},
    };
    for (const tsCase& c : cases) {
        boxes.boxes.clear();
        tcPswdEntryDlg dlg(nullptr, PSWD_MODE_CHANGE, context, CRC_SECRET);
        EXPECT_TRUE(edit(dlg, "edit_new")->isVisibleTo(&dlg));
        EXPECT_TRUE(edit(dlg, "edit_verify")->isVisibleTo(&dlg));
        edit(dlg, "edit_pswd")->setText(QString::fromLatin1(c.current));
        edit(dlg, "edit_new")->setText(QString::fromLatin1(c.fresh));
        edit(dlg, "edit_verify")->setText(QString::fromLatin1(c.verify));
        dlg.accept();
        const std::string what = std::string(c.current) + "/" + c.fresh + "/" + c.verify;
        if (!c.box) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted) << what;
            EXPECT_EQ(dlg.checksum(), c.checksum) << what;
            EXPECT_TRUE(boxes.boxes.empty()) << what;
            continue;
        }
        EXPECT_EQ(dlg.result(), QDialog::Rejected) << what;
        ASSERT_EQ(boxes.boxes.size(), 1u) << what;
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Incorrect Password"));
        EXPECT_EQ(boxes.boxes[0].text,
                  std::string(c.box) == "mismatch" ? mismatch : QString::fromLatin1(c.box));
        EXPECT_EQ(edit(dlg, "edit_pswd")->text(), QString::fromLatin1(c.left_current)) << what;
        EXPECT_EQ(edit(dlg, "edit_new")->text(), QString::fromLatin1(c.left_fresh)) << what;
        EXPECT_EQ(edit(dlg, "edit_verify")->text(), QString::fromLatin1(c.left_verify)) << what;
    }
}

TEST_F(PswdEntryDlgTest, HideFollowsTheBoxAndIsRememberedForTheNextDialog) {
    const char* fields[] = {"edit_pswd", "edit_new", "edit_verify"};
    {
        tcPswdEntryDlg dlg(nullptr, PSWD_MODE_CHANGE, context, CRC_SECRET);
        EXPECT_TRUE(dlg.hide()) << "masked unless the configuration says otherwise";
        for (const char* f : fields) EXPECT_EQ(edit(dlg, f)->echoMode(), QLineEdit::Password) << f;
        dlg.findChild<QCheckBox*>(QStringLiteral("check_hide"))->setChecked(false);
        for (const char* f : fields) EXPECT_EQ(edit(dlg, f)->echoMode(), QLineEdit::Normal) << f;
        EXPECT_EQ(ini->read_int("OPTIONS", "dialog_hide_pswd", -1), 0);
    }
    {
        tcPswdEntryDlg dlg(nullptr, PSWD_MODE_LOGIN, context);
        EXPECT_FALSE(dlg.hide());
        EXPECT_FALSE(dlg.findChild<QCheckBox*>(QStringLiteral("check_hide"))->isChecked());
        for (const char* f : fields) EXPECT_EQ(edit(dlg, f)->echoMode(), QLineEdit::Normal) << f;
        dlg.findChild<QCheckBox*>(QStringLiteral("check_hide"))->setChecked(true);
        EXPECT_EQ(ini->read_int("OPTIONS", "dialog_hide_pswd", -1), 1);
    }
    // Saved with the configuration, and read from the file by the next program run.
    ASSERT_TRUE(ini->flush());
    tcIniFile reread(folder.filePath(QStringLiteral("kr770xmavo.ini")), tcIniFile::KIND_XML);
    EXPECT_EQ(reread.read_int("OPTIONS", "dialog_hide_pswd", -1), 1);
}

TEST_F(PswdEntryDlgTest, OpensOverItsParent) {
    QWidget parent;
    parent.setGeometry(100, 100, 800, 240);
    tcPswdEntryDlg dlg(&parent, PSWD_MODE_LOGIN, context);
    const QPoint origin = parent.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(dlg.pos(), QPoint(origin.x() + 400 - dlg.width() / 2, origin.y() + 120 - dlg.height() / 2));
}

}  // namespace
