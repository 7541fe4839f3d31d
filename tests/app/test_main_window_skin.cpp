// The program's skin loading end to end: the configured skin as a folder or packed, the fall-back chain to
// the packed default, to its folder form and to the built-in panel, the skin log, the zoom file, "SkinTemp"
// occupied by a file and hostile skin files, choosing another skin through the chooser, the Presets page's
// tree across a skin chosen anew, and the drop-down lists of the panel's combos.
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "app/control_group_main.h"
#include "app/control_group_presets.h"
#include "app/control_group_system.h"
#include "core/files/preset_file.h"
#include "core/model/settings.h"
#include "presets/simple_preset_widget.h"
#include "skin/combo_popup.h"
#include "skin/gui_combo.h"
#include "skin/skin_dlg.h"
#include "skin/skin_file.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/panel_input.h"
#include "tests/packer/skin_bytes.h"

using namespace main_window_test;

namespace {

QString log_text(const QString& path) { return QString::fromLatin1(file_bytes(path)); }

// A step of the dialog runner that picks the item showing that text in the chooser's file or folder view
// and accepts.
tcScriptedDialogs::tsStep choose(const QString& shown, bool packed) {
    return [shown, packed](QDialog* dialog) {
        const char* view = packed ? "fileButton" : "folderButton";
        if (auto* b = dialog->findChild<QPushButton*>(QString::fromLatin1(view))) b->click();
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("listWidget"));
        for (int i = 0; list && i < list->count(); ++i)
            if (list->item(i)->text() == shown) list->setCurrentRow(i);
        dialog->accept();
        return dialog->result();
    };
}

}  // namespace

class MainWindowSkinTest : public MainWindowTest {
  protected:
    void seed_skin(const char* name, int packed) {
        seed_main_ini([&](tcIniFile& ini) {
            ini.write_string("SKIN", "name", name);
            ini.write_int("SKIN", "file", packed);
        });
    }
    QString skin_log() const { return log_text(working_path("skin.log")); }
    bool skin_temp_exists() const { return QFileInfo::exists(data_path("SkinTemp")); }
    void remove_default(bool folder, bool packed) {
        if (folder) {
            ASSERT_TRUE(QDir(skins_path(QStringLiteral("default"))).removeRecursively());
        }
        if (packed) {
            ASSERT_TRUE(QFile::remove(skins_path(QStringLiteral("default.skin"))));
        }
    }
};

// The configured skin loads whichever way it is kept; a packed one is unpacked into SkinTemp and that is
// gone after the load. The skin log starts empty at every run and tells which skin description was read.
TEST_F(MainWindowSkinTest, LoadsTheConfiguredSkinAsFolderOrPacked) {
    struct tsCase {
        const char* what;
        int packed;
        const char* read_from;  // the skin description named in the log
    };
    for (const tsCase& c :
         {tsCase{"folder", 0, "fl_skins/default/skin.xml"}, tsCase{"packed", 1, "SkinTemp/skin.xml"}}) {
        SCOPED_TRACE(c.what);
        put_file(working_path("skin.log"), "left from an earlier run\n");
        seed_skin("default", c.packed);
        start_program();
        ASSERT_NE(bench(), nullptr);
        EXPECT_TRUE(bench()->has_pages());
        EXPECT_EQ(main()->skin_name(), QStringLiteral("default"));
        EXPECT_EQ(main()->skin_packed(), c.packed != 0);
        EXPECT_FALSE(skin_temp_exists());
        const QString log = skin_log();
        EXPECT_FALSE(log.contains(QStringLiteral("earlier run"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.read_from) + QStringLiteral(" - SUCCESS")))
            << log.toStdString();
        program.reset();
    }
}

// A configured skin that does not load is followed by the packed default, then by the default's folder form,
// then by the built-in panel, which has no pages; the configured name and form stay what they were, and each
// failure is in the skin log.
TEST_F(MainWindowSkinTest, FallsBackToThePackedDefaultThenToTheBuiltInPanel) {
    struct tsCase {
        const char* what;
        bool remove_folder, remove_packed;
        bool pages;
        const char* logged;
    };
    const tsCase cases[] = {
        {"configured skin missing", false, false, true, "no skin folder \"studio\""},
        {"packed default missing too", false, true, true, "no packed skin \"default\""},
        {"both defaults missing", true, true, false, "no packed skin \"default\""},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(root.filePath("working/fl_skins")).removeRecursively());
        install_default_skin();
        remove_default(c.remove_folder, c.remove_packed);
        seed_skin("studio", 0);
        start_program();
        ASSERT_NE(bench(), nullptr) << "a panel is always installed";
        EXPECT_EQ(bench()->has_pages(), c.pages);
        EXPECT_EQ(main()->skin_name(), QStringLiteral("studio"));
        EXPECT_FALSE(main()->skin_packed());
        EXPECT_TRUE(skin_log().contains(QString::fromLatin1(c.logged))) << skin_log().toStdString();
        program.reset();
        tcIniFile ini(data_path("kr770xmavo.ini"), tcIniFile::KIND_XML);
        EXPECT_EQ(ini.read_qstring("SKIN", "name", QString()), QStringLiteral("studio"));
    }
}

// SkinTemp that is a file, not a folder of the program's: nothing is unpacked into or deleted from the data
// folder, the packed skins fail and the default skin's folder form is shown.
TEST_F(MainWindowSkinTest, SkinTempOccupiedByAFileLeavesTheDataFolderAlone) {
    seed_skin("default", 1);
    put_file(data_path("SkinTemp"), "not a folder");
    put_file(data_path("notes.txt"), "the user's own");
    const tsFolderTree before = folder_snapshot(data_path());
    start_program();
    ASSERT_NE(bench(), nullptr);
    EXPECT_TRUE(bench()->has_pages());
    EXPECT_TRUE(skin_log().contains(QStringLiteral("ERROR: Loading the skin"))) << skin_log().toStdString();
    EXPECT_TRUE(skin_log().contains(QStringLiteral("fl_skins/default/skin.xml - SUCCESS")))
        << skin_log().toStdString();
    program.reset();
    tsFolderTree after = folder_snapshot(data_path());
    // What the program writes of its own at shut-down.
    for (const char* own : {"kr770xmavo.ini", "kr770xmavo_analysis.ini", "kr770xmavo_analysis_cfg.ini"})
        if (!before.count(QString::fromLatin1(own))) after.erase(QString::fromLatin1(own));
    EXPECT_EQ(after.at(QStringLiteral("SkinTemp")), QByteArray("not a folder"));
    EXPECT_EQ(after.at(QStringLiteral("notes.txt")), QByteArray("the user's own"));
    for (const auto& [name, bytes] : before) {
        if (name != QStringLiteral("kr770xmavo.ini")) {
            EXPECT_EQ(after.at(name), bytes) << name.toStdString();
        }
    }
}

// Broken and hostile packed skins are not loaded: the default follows, nothing lands outside SkinTemp and
// SkinTemp is gone afterwards.
TEST_F(MainWindowSkinTest, HostileSkinFilesAreNotLoaded) {
    using namespace skin_bytes;
    const QByteArray xml = file_bytes(skins_path(QStringLiteral("default/skin.xml")));
    struct tsCase {
        const char* what;
        QByteArray bytes;
    };
    const tsCase cases[] = {
        {"short", header().left(10)},
        {"bad magic", header("SKIn") + entry("skin.xml", xml)},
        {"../x", header() + entry("../x", "evil")},
        {"truncated entry", header() + raw_entry("skin.xml", 5000, xml.left(100))},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        put_file(skins_path(QStringLiteral("hostile")), c.bytes);
        seed_skin("hostile", 1);
        start_program();
        ASSERT_NE(bench(), nullptr);
        EXPECT_TRUE(bench()->has_pages()) << "the packed default follows";
        EXPECT_EQ(main()->skin_name(), QStringLiteral("hostile"));
        EXPECT_FALSE(skin_temp_exists());
        EXPECT_FALSE(QFileInfo::exists(data_path("x")));
        EXPECT_FALSE(QFileInfo::exists(root.filePath("documents/Pellmaston/x")));
        program.reset();
    }
}

// "ap_scale.ini" of the data folder zooms the panel; without it, or with factors that are no zoom, the panel
// keeps 1.0.
TEST_F(MainWindowSkinTest, ZoomFromTheScaleFile) {
    struct tsCase {
        const char* file;  // null: no file
        float x, y;
    };
    const tsCase cases[] = {
        {nullptr, 1.0f, 1.0f},
        {"[scale]\nX=1.5\nY=1.5\n", 1.5f, 1.5f},
        {"[scale]\nX=nan\nY=-2\n", 1.0f, 1.0f},
        {"[scale]\nX=inf\nY=0\n", 1.0f, 1.0f},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        QFile::remove(data_path("ap_scale.ini"));
        if (c.file) put_file(data_path("ap_scale.ini"), c.file);
        start_program();
        ASSERT_NE(bench(), nullptr);
        EXPECT_FLOAT_EQ(bench()->zoom_x(), c.x);
        EXPECT_FLOAT_EQ(bench()->zoom_y(), c.y);
        program.reset();
    }
}

// A skin chosen in the chooser replaces the panel and is stored, its name cut to 50 characters; one that
// does not load brings the previous skin back and changes nothing stored; a cancelled chooser does nothing.
TEST_F(MainWindowSkinTest, ChoosingASkin) {
    const QString long_name = QStringLiteral("s").repeated(60);
    ASSERT_TRUE(QFile::copy(skins_path(QStringLiteral("default.skin")), skins_path(long_name + ".skin")));
    put_file(skins_path(QStringLiteral("broken.skin")), skin_bytes::header("SKIn"));
    seed_skin("default", 0);
    start_program();
    ASSERT_TRUE(bench() && bench()->has_pages());

    dialogs.steps.push_back(choose(QStringLiteral("broken"), true));
    main()->slot_choose_skin();
    EXPECT_TRUE(bench()->has_pages()) << "the previous skin is back";
    EXPECT_EQ(main()->skin_name(), QStringLiteral("default"));
    EXPECT_FALSE(main()->skin_packed());

    main()->slot_choose_skin();  // no step: the chooser is cancelled
    EXPECT_EQ(main()->skin_name(), QStringLiteral("default"));

    dialogs.steps.push_back(choose(long_name, true));
    main()->slot_choose_skin();
    EXPECT_TRUE(bench()->has_pages());
    EXPECT_EQ(main()->skin_name(), long_name.left(SKIN_NAME_MAX));
    EXPECT_TRUE(main()->skin_packed());
    EXPECT_FALSE(skin_temp_exists());
    program.reset();

    tcIniFile ini(data_path("kr770xmavo.ini"), tcIniFile::KIND_XML);
    EXPECT_EQ(ini.read_qstring("SKIN", "name", QString()), long_name.left(SKIN_NAME_MAX));
    EXPECT_EQ(ini.read_int("SKIN", "file", -1), 1);
}

// System > Skin... > default > Ok makes the pages anew, the Presets page's tree with them: the favourites
// folder the user opened stays open, the processor's presets the user closed stay closed, and the preset file
// chosen stays selected and current. So too when the skin chosen does not load and the previous one comes
// back.
TEST_F(MainWindowSkinTest, ThePresetTreeKeepsWhatTheUserDidWithItAcrossASkinChosenAnew) {
    put_file(skins_path(QStringLiteral("unloadable.skin")),
             skin_bytes::header() + skin_bytes::entry("skin.xml", "<skin><knob id=\"K\">"));
    start_sim(766);
    seed_online_device(766);
    seed_main_ini([](tcIniFile& ini) { ini.write_int("OPTIONS", "CONTROL", PAGE_PRESETS - 1); });
    ASSERT_NO_FATAL_FAILURE(write_drive_file("Night"));
    start_program();
    ASSERT_TRUE(wait_online());
    const auto tree = [&]() -> QTreeWidget* {
        const auto* page = static_cast<tcControlGroupPresets*>(bench()->page(PAGE_PRESETS));
        return page && page->preset_tree() ? page->preset_tree()->tree() : nullptr;
    };
    const auto item = [&](const char* text) -> QTreeWidgetItem* {
        const QList<QTreeWidgetItem*> found =
            tree()->findItems(QString::fromLatin1(text), Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    };
    const auto click = [&](const char* text) {
        ASSERT_NE(item(text), nullptr) << text;
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree()->visualItemRect(item(text)).center());
    };
    const auto show_page = [&](int slot) {
        click_on(*main(), bench()->page(PAGE_MAIN)->object(MAIN_KEY_FLOW_FIRST + slot - 1)->object_rect());
        ASSERT_TRUE(bench()->page(slot)->visible());
    };
    ASSERT_NE(tree(), nullptr);
    ASSERT_TRUE(tree()->isVisible());
    ASSERT_TRUE(pump_until([&] { return item("KR770HD") && item("KR770HD")->childCount() > 0; }));
    ASSERT_TRUE(item("KR770HD")->isExpanded()) << "the processor's presets open as they first show";

    // Closed, opened and chosen with the mouse and the keys.
    ASSERT_NO_FATAL_FAILURE(click("KR770HD"));
    QTest::keyClick(tree(), Qt::Key_Left);
    ASSERT_NO_FATAL_FAILURE(click("favorites"));
    QTest::keyClick(tree(), Qt::Key_Right);
    ASSERT_NO_FATAL_FAILURE(click("Night"));
    QTest::keyClick(tree(), Qt::Key_Right);
    ASSERT_NO_FATAL_FAILURE(click("Drive File"));
    const auto expect_kept = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_NE(tree(), nullptr);
        EXPECT_TRUE(tree()->isVisible());
        QTreeWidgetItem* file = item("Drive File");
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(item("favorites")->isExpanded());
        EXPECT_TRUE(item("Night")->isExpanded());
        EXPECT_FALSE(item("KR770HD")->isExpanded());
        EXPECT_EQ(tree()->selectedItems(), QList<QTreeWidgetItem*>{file});
        EXPECT_EQ(tree()->currentItem(), file);
    };
    ASSERT_NO_FATAL_FAILURE(expect_kept("as chosen"));

    for (const char* skin : {"unloadable", "default"}) {
        SCOPED_TRACE(skin);
        ASSERT_NO_FATAL_FAILURE(show_page(PAGE_SYSTEM));
        const QPointer<QTreeWidget> before = tree();
        const size_t shown = dialogs.shown.size();
        dialogs.steps.push_back(choose(QString::fromLatin1(skin), true));
        click_on(*main(),
                 bench()->page(PAGE_SYSTEM)->object(SYSTEM_KEY_SKIN, GUI_KIND_BUTTON)->object_rect());
        ASSERT_TRUE(pump_until([&] { return dialogs.shown.size() > shown && before.isNull() && tree(); }));
        ASSERT_TRUE(bench()->has_pages());
        ASSERT_NO_FATAL_FAILURE(show_page(PAGE_PRESETS));
        ASSERT_NO_FATAL_FAILURE(expect_kept("after the skin chosen"));
    }
    // And on: a new preset list from the processor refreshes the new tree.
    sim->drop_link();
    ASSERT_TRUE(pump_until([&] { return sim->stats().logins_accepted == 2; }));
    ASSERT_TRUE(wait_online());
    settle();
    ASSERT_NO_FATAL_FAILURE(expect_kept("after a lost link"));
}

// Each drop-down list of the default skin, opened by a click on its combo's arrow in the window, shows whole
// inside the front panel, as wide as its field and just under or over it, every item on a row of its own.
// The Headphone source's on the System page and the pre-emphasis' on the stereo encoder page have no room
// under their fields: they open over them.
TEST_F(MainWindowSkinTest, EveryDropDownListOfThePanelShowsWholeAtItsField) {
    start_program();
    ASSERT_TRUE(bench() && bench()->has_pages());
    std::vector<std::string> opened_over;
    int lists = 0;
    for (int slot = PAGE_MAIN + 1; slot < PAGE_SLOTS; ++slot) {
        click_on(*main(), bench()->page(PAGE_MAIN)->object(MAIN_KEY_FLOW_FIRST + slot - 1)->object_rect());
        ASSERT_TRUE(bench()->page(slot)->visible());
        for (const auto& bound : bench()->page(slot)->bound_objects()) {
            if (bound.object->kind() != GUI_KIND_COMBO || !bound.object->visible()) continue;
            auto* combo = static_cast<tcGuiCombo*>(bound.object);
            if (combo->type() != COMBO_DROP) continue;
            const std::string name = combo->name().text();
            SCOPED_TRACE(name);
            const QRect field = combo->object_rect();
            click_on(*main(), QRect(field.right() - combo->button_width() + 1, field.top(),
                                    combo->button_width(), field.height()));
            tcComboPopup* popup = combo->popup();
            ASSERT_NE(popup, nullptr);
            ASSERT_TRUE(popup->isVisible());
            const QRect list(main()->mapFromGlobal(popup->pos()), popup->size());
            EXPECT_TRUE(main()->rect().contains(list)) << "the list reaches to y " << list.bottom();
            EXPECT_EQ(list.left(), field.left());
            EXPECT_EQ(list.width(), field.width());
            EXPECT_EQ(list.height(), field.height() * static_cast<int>(combo->items().size()));
            const bool under = list.top() == field.bottom() + 1;
            EXPECT_TRUE(under || list.bottom() + 1 == field.top()) << "the list is apart from its field";
            if (!under) opened_over.push_back(name);
            QTest::keyClick(popup, Qt::Key_Escape);
            EXPECT_FALSE(popup->isVisible());
            ++lists;
        }
    }
    EXPECT_GE(lists, 3) << "the output, pre-emphasis and headphone source choices";
    EXPECT_EQ(opened_over, (std::vector<std::string>{"FMP_EMP", "HDPN_SRC"}));
}
