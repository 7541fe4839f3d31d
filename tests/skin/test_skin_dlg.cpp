// The skin chooser: its views and buttons by mode, choosing through the dialog runner, unpacking with our
// unpacker and packing with our packing tool, answered through the message-box runner; and how it looks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <utility>
#include <vector>

#include "skin/skin_dlg.h"
#include "tests/packer/skin_bytes.h"
#include "tests/support/test_files.h"
#include "tests/support/ui_fakes.h"
#include "ui/tree_icons.h"

namespace {

using tsItems = std::vector<std::pair<QString, QString>>;  // shown text, real name
const tsItems FILE_ITEMS = {{"a", "a.skin"}, {"B", "B.SKIN"}, {"x.skin", "x.skin.skin"}};
const tsItems FOLDER_ITEMS = {{"default", "default"}, {"test", "test"}};

QByteArray skin_of(const QByteArray& xml) {
    return skin_bytes::header() + skin_bytes::entry("skin.xml", xml) + skin_bytes::entry("a.png", "picture");
}

QListWidget* list_of(tcSkinDlg& dlg) { return dlg.findChild<QListWidget*>(QStringLiteral("listWidget")); }
QPushButton* button(tcSkinDlg& dlg, const char* name) {
    return dlg.findChild<QPushButton*>(QString::fromLatin1(name));
}

tsItems items_of(tcSkinDlg& dlg) {
    tsItems items;
    QListWidget* list = list_of(dlg);
    for (int i = 0; i < list->count(); ++i)
        items.emplace_back(list->item(i)->text(), list->item(i)->data(Qt::UserRole).toString());
    return items;
}

QStringList shown_buttons(tcSkinDlg& dlg) {
    QStringList names;
    for (const char* name :
         {"okButton", "cancelButton", "folderButton", "fileButton", "unpackButton", "packButton"})
        if (!button(dlg, name)->isHidden()) names << QString::fromLatin1(name);
    return names;
}

// Selects the item showing that text; false when there is none.
bool select(tcSkinDlg& dlg, const QString& shown) {
    QListWidget* list = list_of(dlg);
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() != shown) continue;
        list->setCurrentRow(i);
        return true;
    }
    return false;
}

class SkinDlgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        QDir().mkpath(skins());
        put_file(skin_path("a.skin"), skin_of("<skin>a</skin>"));
        put_file(skin_path("B.SKIN"), skin_of("<skin>B</skin>"));
        put_file(skin_path("x.skin.skin"), skin_of("<skin>x</skin>"));
        put_file(skin_path(".skin"), skin_of("<skin>nameless</skin>"));
        put_file(skin_path("notes.txt"), "not a skin");
        put_file(skin_path("plain"), skin_of("<skin>plain</skin>"));
        QDir().mkpath(skin_path("default"));
        QDir().mkpath(skin_path("test"));
        put_file(skin_path("test/skin.xml"), "<skin>test</skin>");
        put_file(skin_path("test/knob.png"), "knob");
        m_context.skin_files.data_dir = path("data");
        m_context.skin_files.working_dir = path("work");
        m_context.skin_files.program_dir = QFileInfo(QStringLiteral(VELLOMAT_PATH)).absolutePath();
        m_context.boxes = &m_boxes;
    }

    QString path(const QString& rel) const { return QDir(m_root.path()).filePath(rel); }
    QString skins() const { return path("work/fl_skins"); }
    QString skin_path(const QString& name) const { return QDir(skins()).filePath(name); }

    QTemporaryDir m_root;
    tsSkinDlgContext m_context;
    tcRecordingBoxes m_boxes;
};

}  // namespace

// The mode picks the first view and the buttons of each view; with neither view bit the files are shown.
// Skin files are listed without their final ".skin", whatever its case, and keep their real names.
TEST_F(SkinDlgTest, ModeDecidesViewsAndButtons) {
    const QStringList ok_cancel = {"okButton", "cancelButton"};
    struct tsCase {
        int mode;
        bool files;
        QStringList buttons;
        QStringList other_view_buttons;  // after switching, when the other view is offered
    };
    const tsCase cases[] = {
        {0, true, ok_cancel, {}},
        {SKIN_DLG_FILES, true, ok_cancel, {}},
        {SKIN_DLG_FILES | SKIN_DLG_PACK | SKIN_DLG_UNPACK, true, ok_cancel + QStringList{"unpackButton"}, {}},
        {SKIN_DLG_FOLDERS, false, ok_cancel, {}},
        {SKIN_DLG_FOLDERS | SKIN_DLG_PACK, false, ok_cancel + QStringList{"packButton"}, {}},
        {SKIN_DLG_FILES | SKIN_DLG_FOLDERS, true, ok_cancel + QStringList{"folderButton"},
         ok_cancel + QStringList{"fileButton"}},
        {15, true, ok_cancel + QStringList{"folderButton", "unpackButton"},
         ok_cancel + QStringList{"fileButton", "packButton"}},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.mode);
        tcSkinDlg dlg(nullptr, c.mode, skins(), QIcon(), QIcon(), m_context);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Choose Skin"));
        EXPECT_EQ(dlg.size(), QSize(258, 217));
        EXPECT_FALSE(dlg.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        EXPECT_EQ(dlg.showing_files(), c.files);
        EXPECT_EQ(items_of(dlg), c.files ? FILE_ITEMS : FOLDER_ITEMS);
        EXPECT_EQ(shown_buttons(dlg), c.buttons);
        if (c.other_view_buttons.isEmpty()) continue;
        button(dlg, c.files ? "folderButton" : "fileButton")->click();
        EXPECT_EQ(dlg.showing_files(), !c.files);
        EXPECT_EQ(items_of(dlg), c.files ? FOLDER_ITEMS : FILE_ITEMS);
        EXPECT_EQ(shown_buttons(dlg), c.other_view_buttons);
    }
}

// Ok or a double click answers the chosen item's real name and whether it is a skin file; with nothing
// chosen Ok keeps the dialog open, and Cancel leaves the answer "default", packed.
TEST_F(SkinDlgTest, ChoosingThroughTheDialogRunner) {
    enum teHow { OK, DOUBLE_CLICK, CANCEL };
    struct tsCase {
        const char* what;
        bool folders;
        const char* shown;  // none: nothing selected
        teHow how;
        int result;
        const char* name;
        bool packed;
    };
    const tsCase cases[] = {
        {"a.skin", false, "a", OK, QDialog::Accepted, "a.skin", true},
        {"B.SKIN", false, "B", OK, QDialog::Accepted, "B.SKIN", true},
        {"x.skin.skin", false, "x.skin", DOUBLE_CLICK, QDialog::Accepted, "x.skin.skin", true},
        {"folder", true, "test", OK, QDialog::Accepted, "test", false},
        {"folder by double click", true, "default", DOUBLE_CLICK, QDialog::Accepted, "default", false},
        {"nothing chosen", false, nullptr, OK, QDialog::Rejected, "default", true},
        {"cancelled", false, "a", CANCEL, QDialog::Rejected, "default", true},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        tcSkinDlg dlg(nullptr, SKIN_DLG_FILES | SKIN_DLG_FOLDERS, skins(), QIcon(), QIcon(), m_context);
        tcScriptedDialogs runner;
        int finished = 0;
        QObject::connect(&dlg, &QDialog::finished, [&finished] { ++finished; });
        runner.steps.push_back([&](QDialog*) {
            if (c.folders) button(dlg, "folderButton")->click();
            if (c.shown) {
                EXPECT_TRUE(select(dlg, QString::fromLatin1(c.shown)));
            }
            QListWidget* list = list_of(dlg);
            if (c.how == OK) button(dlg, "okButton")->click();
            if (c.how == DOUBLE_CLICK) emit list->itemDoubleClicked(list->currentItem());
            if (c.how == CANCEL) button(dlg, "cancelButton")->click();
            return dlg.result();
        });
        EXPECT_EQ(runner.exec(&dlg), c.result);
        EXPECT_EQ(runner.shown, std::vector<QString>{QStringLiteral("Choose Skin")});
        EXPECT_EQ(dlg.chosen_name(), QString::fromLatin1(c.name));
        EXPECT_EQ(dlg.chosen_packed(), c.packed);
        // Ok with nothing chosen does not end the dialog.
        EXPECT_EQ(finished, c.shown ? 1 : 0);
    }
}

// Un-Pack asks first, then unpacks the chosen file with our own unpacker into the folder of its shown name
// (other files already there stay), and reports the outcome.
TEST_F(SkinDlgTest, UnpacksTheChosenSkinFile) {
    put_file(skin_path("bad.skin"), "SKIm and more than sixteen bytes");
    QDir().mkpath(skin_path("a"));
    put_file(skin_path("a/mine.txt"), "the user's own");
    const QMessageBox::StandardButtons yes_no = QMessageBox::Yes | QMessageBox::No;
    const tsFolderTree a_skin = {
        {"skin.xml", "<skin>a</skin>"}, {"a.png", "picture"}, {"mine.txt", "the user's own"}};
    struct tsCase {
        const char* shown;  // none: nothing selected
        QMessageBox::StandardButton answer;
        std::vector<std::pair<QMessageBox::Icon, QString>> boxes;  // after the question: icon, title
        QString text;                                              // of the last box
        const char* folder;
        tsFolderTree files;  // in the folder afterwards; "<missing>" when it is not there
        std::function<void()> before = nullptr;
    };
    const QString bad_header = QStringLiteral("Failed attempting to parse header of skin \"bad.skin\"");
    const std::vector<tsCase> cases = {
        {"a", QMessageBox::Yes, {{QMessageBox::Information, "Okay"}}, "a", "a", a_skin},
        {"B",
         QMessageBox::Yes,
         {{QMessageBox::Information, "Okay"}},
         "B",
         "B",
         {{"skin.xml", "<skin>B</skin>"}, {"a.png", "picture"}}},
        {"x.skin", QMessageBox::No, {}, QString(), "x.skin", {{"", "<missing>"}}},
        {"bad", QMessageBox::Yes, {{QMessageBox::Critical, "ERROR"}}, bad_header, "bad", {}},
        {nullptr, QMessageBox::Yes, {}, QString(), "x.skin", {{"", "<missing>"}}},
        // A symbolic link where the skin's description would go is not followed, and the skin is not
        // reported unpacked without it.
        {"a",
         QMessageBox::Yes,
         {{QMessageBox::Critical, "ERROR"}},
         QStringLiteral("Failed attempting to create file \"skin.xml\" in directory \"%1\": a symbolic link "
                        "stands in its place")
             .arg(QDir(skin_path("a")).absolutePath()),
         "a",
         {{"skin.xml", "-> " + QDir(skin_path("outside.xml")).absolutePath().toUtf8()},
          {"a.png", "picture"},
          {"mine.txt", "the user's own"}},
         [this] {
             QFile::remove(skin_path("a/skin.xml"));
             ASSERT_TRUE(QFile::link("../outside.xml", skin_path("a/skin.xml")));
         }},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.shown ? c.shown : "nothing selected");
        m_boxes.boxes.clear();
        m_boxes.answers = {c.answer};
        if (c.before) c.before();
        tcSkinDlg dlg(nullptr, 15, skins(), QIcon(), QIcon(), m_context);
        if (c.shown) {
            ASSERT_TRUE(select(dlg, QString::fromLatin1(c.shown)));
        }
        button(dlg, "unpackButton")->click();

        const QString folder = skin_path(QString::fromLatin1(c.folder));
        const tsFolderTree files =
            QFileInfo(folder).isDir() ? folder_snapshot(folder) : tsFolderTree{{"", "<missing>"}};
        EXPECT_EQ(files, c.files);
        if (!c.shown) {
            EXPECT_TRUE(m_boxes.boxes.empty());
            continue;
        }
        ASSERT_EQ(m_boxes.boxes.size(), 1 + c.boxes.size());
        EXPECT_EQ(m_boxes.boxes[0].icon, QMessageBox::Question);
        EXPECT_EQ(m_boxes.boxes[0].title, QStringLiteral("UnPack Skin"));
        EXPECT_EQ(
            m_boxes.boxes[0].text,
            QStringLiteral("Are you sure\nYou will overwrite your existing \"%1\" folder.").arg(c.shown));
        EXPECT_EQ(m_boxes.boxes[0].buttons, yes_no);
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            EXPECT_EQ(m_boxes.boxes[i + 1].icon, c.boxes[i].first);
            EXPECT_EQ(m_boxes.boxes[i + 1].title, c.boxes[i].second);
        }
        if (!c.boxes.empty()) {
            EXPECT_EQ(m_boxes.boxes.back().text, c.text);
        }
        // The dialog stays open and nothing was chosen.
        EXPECT_EQ(dlg.chosen_name(), QStringLiteral("default"));
    }
}

// Pack asks first, then packs the chosen folder into "<folder>.skin" with our packing tool, and says
// whether that worked; a missing tool is an error. Pack and Un-Pack do nothing outside their own view.
TEST_F(SkinDlgTest, PacksTheChosenFolder) {
    const QString packed = skin_path("test.skin");
    struct tsCase {
        const char* what;
        const char* shown;  // in the folders view, or with files_view in the file view
        bool files_view;
        bool unpack;  // Un-Pack in place of Pack
        bool tool;
        QMessageBox::StandardButton answer;
        bool asked;
        const char* outcome;  // title of the box after the question; none: no box
    };
    const tsCase cases[] = {
        {"packed", "test", false, false, true, QMessageBox::Yes, true, "Okay"},
        {"declined", "test", false, false, true, QMessageBox::No, true, nullptr},
        {"no tool", "test", false, false, false, QMessageBox::Yes, true, "Error"},
        {"nothing selected", nullptr, false, false, true, QMessageBox::Yes, false, nullptr},
        {"pack in the file view", "a", true, false, true, QMessageBox::Yes, false, nullptr},
        {"unpack in the folders view", "test", false, true, true, QMessageBox::Yes, false, nullptr},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(packed);
        m_boxes.boxes.clear();
        m_boxes.answers = {c.answer};
        tsSkinDlgContext context = m_context;
        if (!c.tool) context.skin_files.program_dir = path("no-tools-here");
        tcSkinDlg dlg(nullptr, 15, skins(), QIcon(), QIcon(), context);
        if (!c.files_view) button(dlg, "folderButton")->click();
        if (c.shown) {
            ASSERT_TRUE(select(dlg, QString::fromLatin1(c.shown)));
        }
        if (c.unpack)
            dlg.slot_unpack_click();
        else
            dlg.slot_pack_click();

        EXPECT_EQ(QFileInfo::exists(packed), c.outcome && QByteArray(c.outcome) == "Okay");
        ASSERT_EQ(m_boxes.boxes.size(), size_t(c.asked) + size_t(c.outcome != nullptr));
        if (!c.asked) continue;
        EXPECT_EQ(m_boxes.boxes[0].icon, QMessageBox::Question);
        EXPECT_EQ(m_boxes.boxes[0].title, QStringLiteral("Pack Skin"));
        EXPECT_EQ(m_boxes.boxes[0].text,
                  QStringLiteral("Are you sure\nYou will overwrite your existing \"test.skin\" file."));
        if (!c.outcome) continue;
        EXPECT_EQ(m_boxes.boxes[1].icon, QMessageBox::Information);
        EXPECT_EQ(m_boxes.boxes[1].title, QString::fromLatin1(c.outcome));
        EXPECT_EQ(m_boxes.boxes[1].text, QString());
    }

    // What the tool wrote unpacks to the folder's files.
    m_boxes.answers = {QMessageBox::Yes};
    tcSkinDlg dlg(nullptr, 15, skins(), QIcon(), QIcon(), m_context);
    dlg.slot_folder_click();
    ASSERT_TRUE(select(dlg, QStringLiteral("test")));
    dlg.slot_pack_click();
    QDir().mkpath(path("check"));
    tcSkinFile skin_file(m_context.skin_files);
    ASSERT_EQ(skin_file.unpack(packed, path("check")), 0) << skin_file.error_text().toStdString();
    EXPECT_EQ(folder_snapshot(path("check")),
              (tsFolderTree{{"skin.xml", "<skin>test</skin>"}, {"knob.png", "knob"}}));
}

// Rendered, each view shows its own picture beside the names: folders in the folders view only. The
// renders are kept beside the test for a look.
TEST_F(SkinDlgTest, EachViewShowsItsIcon) {
    const tsTreeIcons icons = make_tree_icons();
    tcSkinDlg dlg(nullptr, 15, skins(), icons.doc, icons.folder, m_context);
    auto folder_pixels = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == TREE_ICON_FOLDER_RGB) ++n;
        return n;
    };
    dlg.show();
    QApplication::processEvents();
    select(dlg, QStringLiteral("B"));
    const QImage files = dlg.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    button(dlg, "folderButton")->click();
    select(dlg, QStringLiteral("test"));
    QApplication::processEvents();
    const QImage folders = dlg.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    dlg.hide();
    files.save(QStringLiteral("skin_dlg_files.png"));
    folders.save(QStringLiteral("skin_dlg_folders.png"));

    EXPECT_EQ(folder_pixels(files), 0);
    // Each folder picture has a body of a few dozen pixels.
    EXPECT_GT(folder_pixels(folders), 20);
}
