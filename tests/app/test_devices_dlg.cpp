// The devices dialog and the name and address form, on a device list in a temporary data folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/address_text.h"
#include "app/device_edit_dlg.h"
#include "app/devices_dlg.h"
#include "core/files/device_list.h"
#include "tests/support/qt_printers.h"
#include "tests/support/ui_fakes.h"

namespace {

QLineEdit* edit_of(QDialog* dialog, const char* name) {
    return dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Types into the edit as a user would, so its validator or mask has its say.
void type_into(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    edit->del();
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, text);
}

// A script step that fills the form and presses OK; the step's answer is whether the form closed.
tcScriptedDialogs::tsStep fill_form(const QString& name, const QString& address) {
    return [name, address](QDialog* dialog) {
        if (!name.isNull()) type_into(edit_of(dialog, "nameEdit"), name);
        if (!address.isNull()) type_into(edit_of(dialog, "ipaddrEdit"), address);
        dialog->accept();
        return dialog->result();
    };
}

// A script step that fills the form, with the address typed last, and presses OK on the open form, which must
// refuse: it stays open with the name and address as typed and the name field focused. The user then
// cancels; the step's answer is the form's result.
tcScriptedDialogs::tsStep fill_form_refused(const QString& name, const QString& address) {
    return [name, address](QDialog* dialog) {
        QLineEdit* name_edit = edit_of(dialog, "nameEdit");
        QLineEdit* address_edit = edit_of(dialog, "ipaddrEdit");
        dialog->show();
        type_into(name_edit, name);
        type_into(address_edit, address);
        address_edit->setFocus();
        const QString typed_address = address_edit->text();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible()) << name.toStdString();
        EXPECT_EQ(name_edit->text(), name);
        EXPECT_EQ(address_edit->text(), typed_address);
        EXPECT_EQ(dialog->focusWidget(), name_edit) << name.toStdString();
        const int result = dialog->result();
        dialog->reject();
        return result;
    };
}

QString address_of(const tcDeviceList& list, int row) {
    return QString::fromLatin1(list.at(row)->address().text());
}

TEST(AddressText, MaskedTextsBecomeStrictDottedQuads) {
    struct tsCase {
        const char* typed;
        const char* stored;  // "" when refused
    } cases[] = {
        {"192.168.1.5", "192.168.1.5"},
        {"192.168.001.005", "192.168.1.5"},
        {"010.000.000.008", "10.0.0.8"},  // leading zeros are decimal, not octal
        {"192.168.1  .5  ", "192.168.1.5"},
        {"\t10. 1 .2.3", "10.1.2.3"},
        {"255.255.255.255", "255.255.255.255"},
        {"192.168.1.", ""},
        {"192.168.1.256", ""},
        {"1.2.3", ""},
        {"1.2.3.4.5", ""},
        {"1.2.3.0x4", ""},
        {"1.2.3.-4", ""},
        {"1.2.3.1000", ""},
        {"", ""},
    };
    for (const tsCase& c : cases) {
        EXPECT_EQ(normalised_ipv4_text(QString::fromLatin1(c.typed)), QString::fromLatin1(c.stored))
            << c.typed;
    }
}

class DevicesDlgTest : public ::testing::Test {
  public:  // the table of failures below acts on the fixture
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        maps = root.filePath(QStringLiteral("maps"));
        list.reset(new tcDeviceList(maps));
        for (const char* name : {"Alpha", "Bravo", "Charlie"}) {
            auto entry = list->make_entry(name);
            entry->set_address(tcString("10.0.0.1"));
            ASSERT_NE(list->add(std::move(entry)), nullptr);
        }
        ASSERT_EQ(list->select("Bravo"), 1);
        context.dialogs = &dialogs;
        context.boxes = &boxes;
    }

    QString device_file(const char* name) const {
        return QDir(maps).filePath(QString::fromLatin1(name) + QStringLiteral(".cfg"));
    }
    QPushButton* button(tcDevicesDlg& dlg, const char* name) {
        return dlg.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QListWidget* list_widget(tcDevicesDlg& dlg) {
        return dlg.findChild<QListWidget*>(QStringLiteral("listWidget"));
    }
    void choose_row(tcDevicesDlg& dlg, int row) { list_widget(dlg)->setCurrentRow(row); }
    int shown_rows(tcDevicesDlg& dlg) { return list_widget(dlg)->count(); }

    QTemporaryDir root;
    QString maps;
    std::unique_ptr<tcDeviceList> list;
    tcScriptedDialogs dialogs;
    tcRecordingBoxes boxes;
    tsDevicesDlgContext context;
};

TEST_F(DevicesDlgTest, TheCurrentDeviceCanBeNeitherDeletedNorSelected) {
    tcDevicesDlg dlg(list.get(), context);
    EXPECT_EQ(dlg.selected_row(), 1);
    EXPECT_EQ(list_widget(dlg)->currentRow(), 1);
    for (int row : {1, 0, 2, 1}) {
        choose_row(dlg, row);
        const bool other = row != 1;
        EXPECT_EQ(button(dlg, "pushBtn_DEL")->isEnabled(), other) << row;
        EXPECT_EQ(button(dlg, "pushBtn_SELECT")->isEnabled(), other) << row;
    }
    dlg.accept();  // the current device chosen: nothing happens
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    dlg.on_pushBtn_DEL_clicked();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(list->count(), 3);
}

TEST_F(DevicesDlgTest, DoubleClickSelectsAnotherDeviceOnly) {
    tcDevicesDlg dlg(list.get(), context);
    QListWidget* view = list_widget(dlg);
    emit view->itemDoubleClicked(view->item(1));
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    choose_row(dlg, 2);
    emit view->itemDoubleClicked(view->item(2));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.selected_row(), 2);
    EXPECT_EQ(list->current_index(), 1) << "the caller makes the choice current";
}

TEST_F(DevicesDlgTest, AddStoresTheDeviceAndItsFileAtOnce) {
    dialogs.steps.push_back(fill_form(QStringLiteral("Delta"), QStringLiteral("192.168.001.005")));
    tcDevicesDlg dlg(list.get(), context);
    dlg.on_pushBtn_ADD_clicked();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], QStringLiteral("Edit Device"));
    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->name_at(3), "Delta");
    EXPECT_EQ(address_of(*list, 3), QStringLiteral("192.168.1.5"))
        << "leading zeros normalised before storing";
    EXPECT_EQ(shown_rows(dlg), 4);
    EXPECT_EQ(dlg.selected_row(), 1) << "the chosen row stays chosen";

    // The file holds the address and is its owner's alone; a fresh list reads it back.
    EXPECT_EQ(QFile::permissions(device_file("Delta")) & 0x0077, 0);
    tcDeviceList reread(maps);
    ASSERT_EQ(reread.count(), 4);
    EXPECT_EQ(address_of(reread, 3), QStringLiteral("192.168.1.5"));
}

TEST_F(DevicesDlgTest, AddRefusesNamesThatExistOrCannotBeFiles) {
    struct tsCase {
        const char* typed;
        const char* box_text_part;
        bool form_refuses;  // refused while the form is open, what was typed kept
    } cases[] = {
        {"Alpha", "already exists", true},
        {"a\\b", "cannot be used", true},  // the validator's A-z lets the backslash through
    };
    const QByteArray alpha_before = [&] {
        QFile f(device_file("Alpha"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    for (const tsCase& c : cases) {
        boxes.boxes.clear();
        const QString typed = QString::fromLatin1(c.typed);
        const QString address = QStringLiteral("10.9.9.9");
        dialogs.steps.push_back(c.form_refuses ? fill_form_refused(typed, address)
                                               : fill_form(typed, address));
        tcDevicesDlg dlg(list.get(), context);
        dlg.on_pushBtn_ADD_clicked();
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.typed;
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Error"));
        EXPECT_TRUE(boxes.boxes[0].text.contains(QString::fromLatin1(c.box_text_part)))
            << boxes.boxes[0].text;
        EXPECT_EQ(list->count(), 3) << c.typed;
        EXPECT_EQ(shown_rows(dlg), 3);
    }
    QFile f(device_file("Alpha"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), alpha_before) << "the existing device keeps its address";
    EXPECT_EQ(QDir(maps).entryList(QDir::Files).size(), 3);
}

// The name becomes the device file's name. The validator's A-z also lets through the six characters between
// Z and a, and spaces anywhere: the form takes what the list takes and refuses, while it is open, what the
// list would refuse after it closed.
TEST_F(DevicesDlgTest, TheFormJudgesEveryTypeableNameAsTheListDoes) {
    const char* const separator = "A name may not hold \"/\" or \"\\\".";
    struct tsCase {
        const char* typed;
        const char* reason;  // null: added
    } cases[] = {
        {"a[b", nullptr}, {"a\\b", separator}, {"a]b", nullptr},        {"a^b", nullptr},
        {"a_b", nullptr}, {"a`b", nullptr},    {"[]^_`", nullptr},      {"\\", separator},
        {"   ", nullptr}, {" Echo ", nullptr}, {" \\Echo ", separator}, {"Echo\\", separator},
    };
    int devices = list->count();
    for (const tsCase& c : cases) {
        boxes.boxes.clear();
        const QString typed = QString::fromLatin1(c.typed);
        dialogs.steps.push_back(c.reason ? fill_form_refused(typed, QStringLiteral("10.0.0.7"))
                                         : fill_form(typed, QStringLiteral("10.0.0.7")));
        tcDevicesDlg dlg(list.get(), context);
        dlg.on_pushBtn_ADD_clicked();
        if (!c.reason) {
            EXPECT_TRUE(boxes.boxes.empty()) << c.typed;
            ASSERT_EQ(list->count(), ++devices) << c.typed;
            EXPECT_EQ(list->name_at(devices - 1), c.typed);
            EXPECT_TRUE(QFile::exists(device_file(c.typed))) << c.typed;
            continue;
        }
        EXPECT_EQ(list->count(), devices) << c.typed;
        EXPECT_EQ(boxes.boxes.size(), 1u) << c.typed;
        if (boxes.boxes.size() != 1u) continue;
        EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Warning) << c.typed;
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Error"));
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("The name \"") + typed +
                                           QStringLiteral("\" cannot be used for a device.\n") +
                                           QString::fromLatin1(c.reason));
    }
    EXPECT_EQ(tcDeviceList(maps).count(), devices) << "every device added has its file";
}

TEST_F(DevicesDlgTest, EditChangesOnlyTheAddress) {
    dialogs.steps.push_back([](QDialog* form) {
        EXPECT_FALSE(edit_of(form, "nameEdit")->isEnabled());
        EXPECT_EQ(edit_of(form, "nameEdit")->text(), QStringLiteral("Alpha"));
        return fill_form(QString(), QStringLiteral("172.016.000.009"))(form);
    });
    tcDevicesDlg dlg(list.get(), context);
    choose_row(dlg, 0);
    dlg.on_pushBtn_EDIT_clicked();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(list->name_at(0), "Alpha");
    EXPECT_EQ(address_of(*list, 0), QStringLiteral("172.16.0.9"));
    tcDeviceList reread(maps);
    EXPECT_EQ(address_of(reread, 0), QStringLiteral("172.16.0.9"));

    // A cancelled form changes nothing.
    dialogs.steps.push_back([](QDialog*) { return int(QDialog::Rejected); });
    dlg.on_pushBtn_EDIT_clicked();
    EXPECT_EQ(address_of(*list, 0), QStringLiteral("172.16.0.9"));
}

TEST_F(DevicesDlgTest, DeleteAsksAndKeepsTheCurrentDevice) {
    tcDevicesDlg dlg(list.get(), context);
    choose_row(dlg, 0);

    boxes.answers.push_back(QMessageBox::No);
    dlg.on_pushBtn_DEL_clicked();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Delete Device"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Are you sure you want to delete the \"Alpha\" ?"));
    EXPECT_EQ(list->count(), 3);

    boxes.answers.push_back(QMessageBox::Yes);
    dlg.on_pushBtn_DEL_clicked();
    EXPECT_EQ(list->count(), 2);
    EXPECT_FALSE(QFile::exists(device_file("Alpha")));
    EXPECT_EQ(list->current_index(), 0);
    EXPECT_EQ(list->name_at(list->current_index()), "Bravo");
    EXPECT_EQ(shown_rows(dlg), 2);
    // Row 0 still exists and stays chosen; it is now the current device.
    EXPECT_EQ(dlg.selected_row(), 0);
    EXPECT_FALSE(button(dlg, "pushBtn_DEL")->isEnabled());
}

// A path that is a folder cannot be written or deleted as a file, also not by root.
TEST_F(DevicesDlgTest, FailuresOfTheDeviceListAreReported) {
    struct tsCase {
        const char* what;
        std::function<void(DevicesDlgTest&, tcDevicesDlg&)> act;
    } cases[] = {
        {"add",
         [](DevicesDlgTest& t, tcDevicesDlg& dlg) {
             ASSERT_TRUE(QDir().mkpath(t.device_file("Echo")));
             t.dialogs.steps.push_back(fill_form(QStringLiteral("Echo"), QStringLiteral("10.0.0.5")));
             dlg.on_pushBtn_ADD_clicked();
         }},
        // A name the form takes whose device file is a link to somewhere else.
        {"add over a link",
         [](DevicesDlgTest& t, tcDevicesDlg& dlg) {
             ASSERT_TRUE(
                 QFile::link(t.root.filePath(QStringLiteral("elsewhere.cfg")), t.device_file("Foxtrot")));
             t.dialogs.steps.push_back(fill_form(QStringLiteral("Foxtrot"), QStringLiteral("10.0.0.5")));
             dlg.on_pushBtn_ADD_clicked();
         }},
        {"edit",
         [](DevicesDlgTest& t, tcDevicesDlg& dlg) {
             ASSERT_TRUE(QFile::remove(t.device_file("Charlie")));
             ASSERT_TRUE(QDir().mkpath(t.device_file("Charlie")));
             t.choose_row(dlg, 2);
             t.dialogs.steps.push_back(fill_form(QString(), QStringLiteral("10.0.0.6")));
             dlg.on_pushBtn_EDIT_clicked();
         }},
        {"delete",
         [](DevicesDlgTest& t, tcDevicesDlg& dlg) {
             ASSERT_TRUE(QFile::remove(t.device_file("Charlie")));
             ASSERT_TRUE(QDir().mkpath(t.device_file("Charlie") + QStringLiteral("/inside")));
             t.choose_row(dlg, 2);
             t.boxes.answers.push_back(QMessageBox::Yes);
             dlg.on_pushBtn_DEL_clicked();
         }},
    };
    for (const tsCase& c : cases) {
        // Each case starts again from the three devices.
        list.reset();
        ASSERT_TRUE(QDir(maps).removeRecursively());
        SetUp();
        tcDevicesDlg dlg(list.get(), context);
        c.act(*this, dlg);
        ASSERT_FALSE(boxes.boxes.empty()) << c.what;
        EXPECT_EQ(boxes.boxes.back().title, QStringLiteral("Error")) << c.what;
        EXPECT_EQ(boxes.boxes.back().icon, QMessageBox::Critical) << c.what;
        EXPECT_EQ(shown_rows(dlg), list->count()) << c.what;
        boxes.boxes.clear();
    }
}

TEST(DeviceEditDlg, TheFormRefusesWhatCannotBeStored) {
    tcRecordingBoxes boxes;
    tcDeviceEditDlg form(QString(), QStringLiteral("192.168.1."), false, &boxes);
    QLineEdit* name = edit_of(&form, "nameEdit");
    QLineEdit* address = edit_of(&form, "ipaddrEdit");

    // An empty name: nothing happens, without a word.
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_TRUE(boxes.boxes.empty());

    // The validator keeps out separators and more than 40 characters.
    type_into(name, QStringLiteral("a/b:c.d!e"));
    EXPECT_EQ(name->text(), QStringLiteral("abcde"));
    type_into(name, QString(45, QLatin1Char('x')));
    EXPECT_EQ(name->text().size(), 40);

    // The unfinished address of a new device is refused; the form stays open.
    type_into(name, QStringLiteral("Studio 2"));
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Error"));

    // Typed through the mask, a short address comes back without the mask's blanks.
    type_into(address, QStringLiteral("192.168.1.5"));
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.name(), QStringLiteral("Studio 2"));
    EXPECT_EQ(form.address(), QStringLiteral("192.168.1.5"));
}

}  // namespace
