// The preset library window over a favourites folder tree made by the test, off line: its layout and menu
// bar, the favourite files and folders panes with their enable rules and operations, drag and drop between
// them through synthetic drag events, and the checks that keep folder operations inside the favourites.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "core/base/tc_ini_file.h"
#include "core/model/globals.h"
#include "core/model/live_settings.h"
#include "presets/pdlg_arc_box.h"
#include "presets/pdlg_fav_files_box.h"
#include "presets/pdlg_fav_folders_box.h"
#include "presets/presets_dlg.h"
#include "presets/pset_packages_list.h"
#include "presets/pset_sum_table.h"
#include "tests/presets/library_fixture.h"
#include "tests/presets/tree_dump.h"
#include "tests/support/fifo_watch.h"
#include "tests/support/pdf_print_runner.h"
#include "tests/support/qt_printers.h"
#include "tests/support/read_states.h"
#include "tests/support/test_files.h"
#include "ui/tree_icons.h"
#include "ui/unread_notice.h"

using namespace preset_test;

namespace {

// Runs the pending events in three rounds, without waiting for new ones. One round may not be
// enough: a queued call, such as the folders pane's folder-changed slot, can post further work.
// Checks on the files pane after a change of folder depend on this.
void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// "1" for each enabled action, "0" for each disabled one, in order.
QString states(std::initializer_list<QAction*> actions) {
    QString out;
    // A null action also gives "0", so a missing action reads like a disabled one. A test that
    // cares about the difference must compare the pointer itself, as the factory lock test does.
    // The string has one digit per action passed, so its length must match the expected text.
    for (QAction* a : actions) out += (a && a->isEnabled()) ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

QStringList menu_titles(QMenuBar* bar) {
    QStringList titles;
    // The texts keep their "&" mnemonics, and a plain action added to the bar is listed beside the
    // menus, which is how a leftover marker action would show up.
    for (QAction* a : bar->actions()) titles << a->text();
    return titles;
}

// Reads column 0 of the top-level rows in display order; child rows are not visited. That fits the
// flat files pane, where the result can be compared directly with a list of preset names.
QStringList row_texts(QTreeWidget* tree) {
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) texts << tree->topLevelItem(i)->text(0);
    return texts;
}

// Favourites: Rock (Drive, Morning, Night in that order, and the sub-folder Deep), Talk (empty), the
// installed package Live (Pk, and Sub with Deep Pk), and the file Root One in the favourites folder itself.
class LibraryFavoritesTest : public ::testing::Test {
  protected:
    LibraryFavoritesTest() : live(8, nullptr) {}

    // Builds the folder tree on disk first, then the settings and the context that points at them.
    // The context holds raw pointers to fixture members, so a window made by open() must be gone
    // before the fixture is; a local unique_ptr in the test body sees to that.
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        presets = temp.filePath(QStringLiteral("presets"));
        root = presets + QStringLiteral("/favorites");
        // mkpath makes missing parents too, so "Rock/Deep" also makes Rock, "Live/Sub" also makes
        // Live, and the first call makes the presets and favourites folders themselves.
        for (const char* sub : {"Rock/Deep", "Talk", "Live/Sub"})
            ASSERT_TRUE(QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub)));
        write_preset(root + QStringLiteral("/Rock/Drive.kr770x"), "Drive", 1);
        write_preset(root + QStringLiteral("/Rock/Morning.kr770x"), "Morning", 2);
        // The last argument gives Night the map version 3, which the SG test reads back. The other
        // numbers are the seeds that make each preset's values differ, so a test can rebuild the
        // same values with make_distinct and compare.
        write_preset(root + QStringLiteral("/Rock/Night.kr770x"), "Night", 3, 3);
        // An explicit order is stored for Rock. A file added afterwards is not in it and is
        // expected at the end: the sort test adds Late and finds it fourth, where an alphabetical
        // list would place it second.
        ASSERT_EQ(PSET_ORDER_WRITTEN,
                  pset_order_write(QDir(root + QStringLiteral("/Rock")),
                                   {QStringLiteral("Drive.kr770x"), QStringLiteral("Morning.kr770x"),
                                    QStringLiteral("Night.kr770x")}));
        write_preset(root + QStringLiteral("/Root One.kr770x"), "Root One", 4);
        write_preset(root + QStringLiteral("/Live/Pk.kr770x"), "Pk", 5);
        write_preset(root + QStringLiteral("/Live/Sub/Deep Pk.kr770x"), "Deep Pk", 6);

        ini =
            std::make_unique<tcIniFile>(temp.filePath(QStringLiteral("kr770xmavo.ini")), tcIniFile::KIND_XML);
        // This entry is what marks the folder Live as an installed package. The protected-folder
        // rules, the package warning on delete and the unregistering are all tested through it, so
        // it has to be written before a window is opened.
        ini->write_qstring("PRESETS", "packages", QStringLiteral("Live"));
        globals.init();
        icons = make_tree_icons();
        // The live preset starts out equal to Root One, seed 4, and so differs from the presets in
        // Rock. A test can then tell a file saved from the live preset from a copy of a listed
        // one. The loaded values live until the end of this statement, long enough for assign to
        // read them.
        live_values().assign(*load_values(root + QStringLiteral("/Root One.kr770x")));

        // On line, with the processor's state read: what the panes take from the live preset counts only
        // then. The dialog is opened without the processor's presets all the same.
        context.online = [] { return true; };
        context.live_settings = &live;
        context.globals = &globals;
        context.table = &table;
        context.read_state = &read_state;
        context.boxes = &boxes;
        context.dialogs = &dialogs;
        context.printers = nullptr;
        context.file_dialogs = &files;
        context.drags = &drags;
        context.presets_dir = presets;
        context.favorites_dir = root;
        context.main_ini = ini.get();
        context.icons = &icons;
        // Records what the window reports as the live preset's new summary. An empty live_records
        // therefore shows that an action neither named nor took a preset; the first argument is
        // ignored.
        context.update_settings_info = [this](uint16_t, const PSET_SUM& record) {
            live_records.push_back(record);
        };
    }

    std::unique_ptr<CPresetsDlg> open() {
        auto dlg = std::make_unique<CPresetsDlg>(context, false, nullptr);
        // Connected after the constructor has run but before settle(), so a signal raised by a
        // queued call of the new window would be counted, one raised while constructing would not.
        // The counter is not reset between windows of the same test.
        QObject::connect(dlg.get(), &CPresetsDlg::sig_ptree_change, [this] { ++ptree_changes; });
        settle();
        return dlg;
    }

    QTreeWidgetItem* folder_item(CPresetsDlg& dlg, const QString& text) {
        // The search goes depth first and returns the first match, so a name used at two levels
        // finds the one met first. A miss is recorded with EXPECT, since ASSERT cannot be used in
        // a function that returns a value; callers must be ready for null.
        QTreeWidgetItem* item = find_item(*dlg.folders_pane(), text);
        EXPECT_NE(item, nullptr) << text;
        return item;
    }

    // Makes the folder the chosen one, as a click does, and lets the window show its files.
    void choose(CPresetsDlg& dlg, const QString& text) {
        QTreeWidgetItem* item = folder_item(dlg, text);
        if (!item) return;
        // The change of current item queues the call that fills the files pane, and settle() runs
        // it. Files must be selected after this, because the rows of the new folder do not exist
        // before.
        dlg.folders_pane()->setCurrentItem(item);
        settle();
    }

    // Selects exactly the files with these names in the files pane.
    void select_files(CPresetsDlg& dlg, const QStringList& names) {
        // The old selection is dropped first so that exactly the named files end up selected; an
        // empty list leaves nothing selected. An ASSERT failing here leaves this helper but not
        // the calling test, which goes on with the rows selected so far.
        tcPDlgFavFilesBox* pane = dlg.files_pane();
        pane->clearSelection();
        for (const QString& name : names) {
            QTreeWidgetItem* item = find_item(*pane, name);
            ASSERT_NE(item, nullptr) << name;
            item->setSelected(true);
        }
    }

    void fill_buffer(CPresetsDlg& dlg,
                     std::initializer_list<std::pair<const char*, uint32_t>> presets_to_copy) {
        // Adds to what the buffer already holds, so a test that wants an exact content clears it
        // first. Each pair is a preset name and the seed for its values: {"Studio B", 12} can
        // later be checked against values built with make_distinct and 12.
        for (const auto& p : presets_to_copy) {
            SETTINGS values;
            values.init();
            make_distinct(values, p.second);
            dlg.copy_buffer().append(preset_sum(p.first), values);
        }
        // The presets are appended to the buffer directly, not through a pane's Copy, so the
        // window is told to work out its enable states again. Paste depends on whether the buffer
        // holds something.
        dlg.update_all_actions();
    }

    SETTINGS& live_values() { return *live.current_settings(); }
    QString path(const char* rel) const { return root + QLatin1Char('/') + QLatin1String(rel); }
    // Returns the stored order as file names with their suffix, while row_texts gives the names
    // shown without it. Checking both proves that a change reached the disk as well as the tree.
    QStringList order(const char* rel) const { return pset_order_read(QDir(path(rel))); }

    // Declared first and so destroyed last: the folder stays on disk while the ini file object and
    // the other members that may still refer to files in it are taken down.
    QTemporaryDir temp;
    QString presets;
    QString root;
    std::unique_ptr<tcIniFile> ini;
    tcLiveSettings live;
    GLOBALS globals;
    PSET_SUM_TABLE table;
    tsTreeIcons icons;
    tcRecordingBoxes boxes;
    tcScriptedDialogs dialogs;
    tcScriptedFileDialogs files;
    tcScriptedDrags drags;
    tsPresetContext context;
    // The processor has told everything; a test forgets what it needs not read.
    tcEverythingRead read_state;
    std::vector<PSET_SUM> live_records;
    int ptree_changes = 0;
};

}  // namespace

TEST_F(LibraryFavoritesTest, WindowShowsThreePanesAndItsMenuBarFollowsTheFocusedPane) {
    auto dlg = open();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Preset Library"));
    EXPECT_EQ(dlg->size(), QSize(450, 400));
    EXPECT_EQ(dlg->processor_pane()->toolTip(), QStringLiteral("Presets in the processor."));
    EXPECT_EQ(dlg->folders_pane()->toolTip(), QStringLiteral("Favorite preset folders."));
    EXPECT_EQ(dlg->files_pane()->toolTip(),
              QStringLiteral("Favorite preset files contained in the folder selected above."));

    // Off line the processor's slots are listed, every one empty, and the pane cannot be used.
    tcPDlgArcBox* arc = dlg->processor_pane();
    // The slots are numbered from 1 with three digits, so row 0 shows "001" and row 79 shows
    // "080".
    ASSERT_EQ(arc->topLevelItemCount(), 80);
    EXPECT_EQ(arc->topLevelItem(0)->text(0), QStringLiteral("001"));
    EXPECT_EQ(arc->topLevelItem(79)->text(0), QStringLiteral("080"));
    EXPECT_TRUE(arc->topLevelItem(79)->text(1).isEmpty());
    EXPECT_FALSE(arc->isEnabled());
    EXPECT_EQ(
        states({arc->actions().save, arc->actions().take, arc->actions().copy, arc->actions().paste,
                arc->actions().remove, arc->actions().rename, arc->lock_action(), arc->unlock_action(),
                arc->actions().print, arc->actions().settings, arc->actions().diff, arc->actions().sg_view}),
        QStringLiteral("000000000000"));

    // The favourites root is chosen, its files shown, and the files pane's menus are the first ones.
    EXPECT_EQ(dlg->folders_pane()->currentItem()->text(0), QStringLiteral("favorites"));
    EXPECT_EQ(row_texts(dlg->files_pane()), QStringList{QStringLiteral("Root One")});
    EXPECT_EQ(dlg->files_pane()->headerItem()->text(0), QStringLiteral("favorites"));
    EXPECT_EQ(dlg->menu_pane(), dlg->files_pane());
    const QStringList file_menus = {QStringLiteral("&File"), QStringLiteral("&Edit"),
                                    QStringLiteral("&View")};
    EXPECT_EQ(menu_titles(dlg->menu_bar()), file_menus);

    // Calls the slot directly instead of moving the focus, so the menu change is checked without
    // the window being shown or active.
    dlg->slot_take_my_menu(dlg->folders_pane());
    EXPECT_EQ(menu_titles(dlg->menu_bar()), (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit")}));
    QStringList folder_file_menu;
    // Separators are actions with an empty text, hence the empty string in the expected list, and
    // a shortcut shown in the menu is part of the text after a tab.
    for (QAction* a : dlg->menu_bar()->actions().front()->menu()->actions()) folder_file_menu << a->text();
    EXPECT_EQ(folder_file_menu, (QStringList{QStringLiteral("Save\tCtrl+S"), QStringLiteral("New Folder..."),
                                             QString(), QStringLiteral("Install Preset Package..."),
                                             QStringLiteral("Build Preset Package...")}));

    // A disabled pane, and the pane whose menus are shown, leave the menu bar alone.
    QAction* marker = dlg->menu_bar()->addAction(QStringLiteral("marker"));
    dlg->slot_take_my_menu(dlg->processor_pane());
    dlg->slot_take_my_menu(dlg->folders_pane());
    EXPECT_TRUE(dlg->menu_bar()->actions().contains(marker));
    dlg->slot_take_my_menu(dlg->files_pane());
    EXPECT_EQ(menu_titles(dlg->menu_bar()), file_menus);
}

TEST_F(LibraryFavoritesTest, FactoryViewAddsTheSgMenusAndTheTechnicianModeTheFactoryLock) {
    struct tsCase {
        int mavo, tech;
        int file_menus;
        bool factory_lock;
    } cases[] = {{0, 0, 3, false}, {1, 0, 4, false}, {0, 1, 3, true}};
    for (const tsCase& c : cases) {
        // Both keys are written for each case, so no setting carries over from the one before, and
        // they are written before open() because the window builds its menus and actions while it
        // is made.
        ini->write_int("FACTORY", "MAVO", c.mavo);
        ini->write_int("FACTORY", "TECH", c.tech);
        auto dlg = open();
        EXPECT_EQ(dlg->menu_bar()->actions().size(), c.file_menus) << c.mavo << c.tech;
        EXPECT_EQ(dlg->processor_pane()->factory_lock_action() != nullptr, c.factory_lock)
            << c.mavo << c.tech;
        // The SG actions exist either way, in the context menu only in the factory view.
        ASSERT_NE(dlg->files_pane()->sg_clear_action(), nullptr);
        bool sg_menu = false;
        // Only an action that carries a submenu counts, so a plain entry with the same text would
        // not pass for the SG menu.
        for (QAction* a : dlg->files_pane()->context_menu().actions())
            sg_menu = sg_menu || (a->menu() && a->text() == QStringLiteral("SGUI Flags"));
        EXPECT_EQ(sg_menu, c.mavo == 1) << c.mavo << c.tech;
    }
}

// Equal keys in the three panes: each works only in the pane that has the focus.
TEST_F(LibraryFavoritesTest, ShortcutsActOnTheFocusedPaneOnly) {
    auto dlg = open();
    dlg->show();
    QApplication::setActiveWindow(dlg.get());
    // Shortcuts and focus need an active window, so the test stops here if the platform does not
    // activate it, instead of failing later with misleading key results.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    choose(*dlg, QStringLiteral("Rock"));
    select_files(*dlg, {QStringLiteral("Morning")});

    // Both questions are answered No, because the presets must still be there for the copy at the
    // end: Morning stays selected in the files pane and is what Ctrl+C picks up.
    boxes.answers = {QMessageBox::No, QMessageBox::No};
    dlg->files_pane()->setFocus();
    settle();
    QTest::keyClick(dlg->files_pane(), Qt::Key_Delete);
    dlg->folders_pane()->setFocus();
    settle();
    QTest::keyClick(dlg->folders_pane(), Qt::Key_Delete);
    // The same key was sent twice, and the two titles tell which pane acted on it. Exactly two
    // boxes also means that no press was handled by both panes.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Delete presets"));
    EXPECT_EQ(boxes.boxes[1].title, QStringLiteral("Delete Folder"));
    EXPECT_EQ(dlg->menu_pane(), dlg->folders_pane());

    dlg->files_pane()->setFocus();
    settle();
    QTest::keyClick(dlg->files_pane(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(dlg->copy_buffer().count(), 1);
    EXPECT_EQ(dlg->copy_buffer().head()->summary.name_text(), tcString("Morning"));
    // The copy was made in the files pane, yet the folders pane has to enable its Paste at once:
    // the buffer is shared by the whole window.
    EXPECT_TRUE(dlg->folders_pane()->paste_action()->isEnabled());
}

TEST_F(LibraryFavoritesTest, FilesPaneEnableRules) {
    auto dlg = open();
    tcPDlgFavFilesBox* files_pane = dlg->files_pane();
    // Save, Take, Copy, Paste, Delete, Rename, Sort Up, Sort Down, Print, Settings, Diff, SG View, SG Clear.
    struct tsCase {
        const char* folder;
        QStringList selected;
        bool buffer;
        const char* expect;
    } cases[] = {
        {"Rock", {}, false, "1000000000000"},
        {"Rock", {}, true, "1001000000000"},
        {"Rock", {"Drive"}, false, "1110110111111"},
        {"Rock", {"Morning"}, true, "1111111111111"},
        {"Rock", {"Night"}, false, "1110111011111"},
        {"Rock", {"Drive", "Night"}, false, "1010110011111"},
        {"Rock", {"Morning", "Night"}, true, "1011111011111"},
        {"Live", {}, true, "0000000000000"},
        {"Live", {"Pk"}, true, "0110000011110"},
        {"Sub", {"Deep Pk"}, false, "0110000011110"},
    };
    for (const tsCase& c : cases) {
        // The order matters: buffer first, then folder, then files, since showing another folder
        // replaces the rows to select. Where two cases in a row use the same folder the rows stay,
        // and select_files clears the selection left over.
        dlg->copy_buffer().clear();
        if (c.buffer) fill_buffer(*dlg, {{"Copied", 1}});
        choose(*dlg, QString::fromLatin1(c.folder));
        select_files(*dlg, c.selected);
        EXPECT_EQ(
            states({files_pane->actions().save, files_pane->actions().take, files_pane->actions().copy,
                    files_pane->actions().paste, files_pane->actions().remove, files_pane->actions().rename,
                    files_pane->sort_up_action(), files_pane->sort_down_action(), files_pane->actions().print,
                    files_pane->actions().settings, files_pane->actions().diff, files_pane->actions().sg_view,
                    files_pane->sg_clear_action()}),
            QString::fromLatin1(c.expect))
            << c.folder << " " << c.selected.join(',') << (c.buffer ? " buffer" : "");
    }
}

TEST_F(LibraryFavoritesTest, FoldersPaneEnableRules) {
    auto dlg = open();
    tcPDlgFavFoldersBox* pane = dlg->folders_pane();
    // New Folder, Save, Paste, Delete, Rename, Install, Build.
    struct tsCase {
        const char* folder;  // null: nothing selected
        bool buffer;
        const char* expect;
    } cases[] = {
        {nullptr, true, "0000010"}, {"favorites", false, "1100010"}, {"favorites", true, "1110010"},
        {"Rock", true, "1111111"},  {"Deep", false, "1101111"},      {"Live", true, "0001011"},
        {"Sub", true, "0000011"},
    };
    for (const tsCase& c : cases) {
        dlg->copy_buffer().clear();
        if (c.buffer) fill_buffer(*dlg, {{"Copied", 1}});
        if (c.folder)
            choose(*dlg, QString::fromLatin1(c.folder));
        else
            pane->clearSelection();
        // Asks for the states explicitly, so that the result does not depend on which signals the
        // buffer and selection changes above happened to raise.
        pane->update_actions();
        EXPECT_EQ(states({pane->new_folder_action(), pane->save_action(), pane->paste_action(),
                          pane->delete_action(), pane->rename_action(), pane->install_action(),
                          pane->build_action()}),
                  QString::fromLatin1(c.expect))
            << (c.folder ? c.folder : "none") << (c.buffer ? " buffer" : "");
    }
}

TEST_F(LibraryFavoritesTest, HeaderNamesTheFolderBelowThePresetsFolder) {
    struct tsCase {
        QString path;
        QString expect;
    } cases[] = {
        {presets + QStringLiteral("/favorites"), QStringLiteral("favorites")},
        {presets + QStringLiteral("/favorites/Rock"), QStringLiteral("favorites/Rock")},
        // 25 characters are kept whole; a longer path keeps its last 25 after "...".
        {presets + QStringLiteral("/favorites/Rock and Roll"), QStringLiteral("favorites/Rock and Roll")},
        {presets + QStringLiteral("/favorites/Rock and Roll Classics/Late Night Drive"),
         QStringLiteral("...Classics/Late Night Drive")},
        {QStringLiteral("/elsewhere/x"), QStringLiteral("/elsewhere/x")},
    };
    // Traced for the long path: below the presets folder it reads "favorites/Rock and Roll
    // Classics/Late Night Drive", 49 characters. The first 24 go and the last 25, "Classics/Late
    // Night Drive", stay, which with the dots makes 28 shown. A path outside the presets folder is
    // returned as it is.
    for (const tsCase& c : cases)
        EXPECT_EQ(tcPDlgFavFilesBox::folder_header_text(presets, c.path), c.expect) << c.path;

    auto dlg = open();
    choose(*dlg, QStringLiteral("Talk"));
    // An empty folder must still update the header, so that the pane does not go on naming the
    // folder shown before.
    EXPECT_EQ(dlg->files_pane()->topLevelItemCount(), 0);
    EXPECT_EQ(dlg->files_pane()->headerItem()->text(0), QStringLiteral("favorites/Talk"));
}

// The folder-changed slot runs queued: it shows the folder that is current when it runs.
TEST_F(LibraryFavoritesTest, FilesPaneShowsTheFolderCurrentWhenTheQueuedSlotRuns) {
    auto dlg = open();
    // No events are processed between these calls, so the calls they queue are still waiting when
    // the tree is rebuilt. A slot that used the item it was queued for would then touch a deleted
    // row.
    dlg->folders_pane()->setCurrentItem(folder_item(*dlg, QStringLiteral("Talk")));
    dlg->folders_pane()->setCurrentItem(folder_item(*dlg, QStringLiteral("Rock")));
    // The item the first call named goes before the calls run.
    dlg->folders_pane()->rebuild();
    // Looked up again because rebuild() replaces the tree's items, which makes pointers obtained
    // earlier invalid.
    dlg->folders_pane()->setCurrentItem(folder_item(*dlg, QStringLiteral("Rock")));
    settle();
    EXPECT_EQ(row_texts(dlg->files_pane()),
              (QStringList{QStringLiteral("Drive"), QStringLiteral("Morning"), QStringLiteral("Night")}));
    EXPECT_EQ(dlg->files_pane()->folder(), path("Rock"));
}

// The rows move as the user sees them selected, whatever order they were clicked in.
TEST_F(LibraryFavoritesTest, SortUpAndDownMoveTheSelectedRowsAsABlock) {
    // Written before the window is opened, so it is listed from the start, and left out of the
    // stored order on purpose.
    write_preset(path("Rock/Late.kr770x"), "Late", 7);
    auto dlg = open();
    choose(*dlg, QStringLiteral("Rock"));
    tcPDlgFavFilesBox* pane = dlg->files_pane();
    ASSERT_EQ(row_texts(pane), (QStringList{QStringLiteral("Drive"), QStringLiteral("Morning"),
                                            QStringLiteral("Night"), QStringLiteral("Late")}));
    // Clicked bottom first.
    pane->clearSelection();
    find_item(*pane, QStringLiteral("Night"))->setSelected(true);
    find_item(*pane, QStringLiteral("Morning"))->setSelected(true);

    // From Drive, Morning, Night, Late the two selected rows move up by one as a block: Drive,
    // which was above them, ends up below them. Moving them in click order, Night first, would let
    // the rows pass each other. The selection must follow the rows, since the next move works on
    // it.
    pane->slot_sort_up();
    const QStringList up = {QStringLiteral("Morning"), QStringLiteral("Night"), QStringLiteral("Drive"),
                            QStringLiteral("Late")};
    EXPECT_EQ(row_texts(pane), up);
    EXPECT_EQ(pane->selected_names(), (QStringList{QStringLiteral("Morning"), QStringLiteral("Night")}));
    EXPECT_EQ(order("Rock"), (QStringList{QStringLiteral("Morning.kr770x"), QStringLiteral("Night.kr770x"),
                                          QStringLiteral("Drive.kr770x"), QStringLiteral("Late.kr770x")}));
    // At the top the block stays where it is.
    EXPECT_FALSE(pane->sort_up_action()->isEnabled());
    // The slot is called although its action is disabled, because it has to hold the limit itself:
    // without a check the two selected rows could change places with each other.
    pane->slot_sort_up();
    EXPECT_EQ(row_texts(pane), up);

    // The first step gives Drive, Morning, Night, Late and the second Drive, Late, Morning, Night,
    // where the block has reached the bottom and Sort Down goes off.
    pane->slot_sort_dn();
    pane->slot_sort_dn();
    EXPECT_EQ(row_texts(pane), (QStringList{QStringLiteral("Drive"), QStringLiteral("Late"),
                                            QStringLiteral("Morning"), QStringLiteral("Night")}));
    EXPECT_FALSE(pane->sort_down_action()->isEnabled());
    EXPECT_EQ(pane->selected_names(), (QStringList{QStringLiteral("Morning"), QStringLiteral("Night")}));
}

TEST_F(LibraryFavoritesTest, DeleteRemovesTheFilesThatCanBeRemovedWithTheirLines) {
    auto dlg = open();
    choose(*dlg, QStringLiteral("Rock"));
    select_files(*dlg, {QStringLiteral("Drive"), QStringLiteral("Morning"), QStringLiteral("Night")});

    // The answer No comes first to show that the question alone changes nothing: the three rows
    // stay, no change is announced, and the selection is still there for the second attempt.
    boxes.answers = {QMessageBox::No};
    dlg->files_pane()->slot_delete();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Delete presets"));
    EXPECT_EQ(
        boxes.boxes[0].text,
        QStringLiteral("Are you sure you wish to delete the presets?\n    Drive\n    Morning\n    Night\n"));
    EXPECT_EQ(dlg->files_pane()->topLevelItemCount(), 3);
    EXPECT_EQ(ptree_changes, 0);

    // Morning is replaced behind the window's back by something that cannot be removed as a file.
    ASSERT_TRUE(QFile::remove(path("Rock/Morning.kr770x")));
    // A folder of the same name makes the removal as a file fail, while the pane still lists
    // Morning as a preset. The delete must go on past it and remove the other two.
    ASSERT_TRUE(QDir().mkdir(path("Rock/Morning.kr770x")));
    boxes.answers = {QMessageBox::Yes};
    dlg->files_pane()->slot_delete();
    EXPECT_EQ(boxes.boxes.size(), 2u);  // no report of the one left
    EXPECT_EQ(row_texts(dlg->files_pane()), QStringList{QStringLiteral("Morning")});
    EXPECT_FALSE(QFileInfo::exists(path("Rock/Drive.kr770x")));
    EXPECT_FALSE(QFileInfo::exists(path("Rock/Night.kr770x")));
    // The stored order has to match what is left on disk: the lines of the removed files go, the
    // line of the file that stayed is kept.
    EXPECT_EQ(order("Rock"), QStringList{QStringLiteral("Morning.kr770x")});
    // One announcement for the whole delete, not one for each file removed.
    EXPECT_EQ(ptree_changes, 1);
}

TEST_F(LibraryFavoritesTest, RenameRefusesATakenNameAndRenamesFileNameAndPreset) {
    auto dlg = open();
    choose(*dlg, QStringLiteral("Rock"));
    const QByteArray night = file_bytes(path("Rock/Night.kr770x"));
    // With two files selected the rename asks once for each. The first dialog tries to give Drive
    // the name of an existing file and is refused; the second, for Morning, is cancelled. Night's
    // bytes, read beforehand, prove that the refused rename did not overwrite it.
    select_files(*dlg, {QStringLiteral("Drive"), QStringLiteral("Morning")});
    dialogs.steps = {type_and_ok("editName", QStringLiteral("Night")), cancel_dialog()};
    dlg->files_pane()->slot_rename();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("A file with that name already exists."));
    EXPECT_TRUE(QFileInfo::exists(path("Rock/Drive.kr770x")));
    EXPECT_EQ(file_bytes(path("Rock/Night.kr770x")), night);

    select_files(*dlg, {QStringLiteral("Drive")});
    dialogs.steps = {type_and_ok("editName", QStringLiteral("Dawn"))};
    dlg->files_pane()->slot_rename();
    EXPECT_FALSE(QFileInfo::exists(path("Rock/Drive.kr770x")));
    PSET_SUM record;
    // The preset's name is stored inside the file as well as in its file name, so both are
    // checked. The values must still be those of seed 1, which SetUp gave to Drive.
    const auto values = load_values(path("Rock/Dawn.kr770x"), &record);
    EXPECT_EQ(record.name_text(), tcString("Dawn"));
    SETTINGS drive;
    drive.init();
    make_distinct(drive, 1);
    EXPECT_EQ(count_differences(*values, drive), 0);
    QTreeWidgetItem* item = find_item(*dlg->files_pane(), QStringLiteral("Dawn"));
    ASSERT_NE(item, nullptr);
    // The row has to point at the new path too, since later actions on it take the file from
    // there.
    EXPECT_EQ(ptree_item_path(item), path("Rock/Dawn.kr770x"));
    // Dawn takes the place Drive had in the stored order instead of being added at the end.
    EXPECT_EQ(order("Rock"), (QStringList{QStringLiteral("Dawn.kr770x"), QStringLiteral("Morning.kr770x"),
                                          QStringLiteral("Night.kr770x")}));
    // Each of the two calls to slot_rename announced one change, including the first, in which no
    // file was renamed.
    EXPECT_EQ(ptree_changes, 2);
}

TEST_F(LibraryFavoritesTest, NewFolderRenameAndDeleteOfPlainFolders) {
    auto dlg = open();
    tcPDlgFavFoldersBox* pane = dlg->folders_pane();

    // With nothing selected there is no place to put the folder, so a message comes instead of the
    // name dialog; no dialog step has been prepared at this point.
    pane->clearSelection();
    pane->slot_new_folder();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              QStringLiteral("Please select a location in the tree to create the new folder."));

    choose(*dlg, QStringLiteral("Rock"));
    // The name has a blank and a "#" in it to show that it is used literally, as a file name and
    // not as part of a URL.
    dialogs.steps = {type_and_ok("lineEdit", QStringLiteral("Jazz #1"))};
    pane->slot_new_folder();
    EXPECT_TRUE(QFileInfo(path("Rock/Jazz #1")).isDir());
    ASSERT_NE(pane->currentItem(), nullptr);
    EXPECT_EQ(pane->currentItem()->text(0), QStringLiteral("Jazz #1"));
    EXPECT_EQ(pane->currentItem()->parent()->text(0), QStringLiteral("Rock"));
    // The new folder replaces the old selection instead of joining it, so the next operation works
    // on one folder.
    EXPECT_EQ(pane->selectedItems().size(), 1);
    EXPECT_EQ(ptree_changes, 1);

    // A name the folder already has cannot be made again; a cancelled dialog still announces.
    choose(*dlg, QStringLiteral("Rock"));
    // One step for each of the two calls. The count of announcements goes from 1 to 2 over both,
    // so the refused creation does not announce a change.
    dialogs.steps = {type_and_ok("lineEdit", QStringLiteral("Deep")), cancel_dialog()};
    pane->slot_new_folder();
    EXPECT_EQ(boxes.boxes.back().text, QStringLiteral("Unable to create new folder"));
    pane->slot_new_folder();
    EXPECT_EQ(ptree_changes, 2);

    choose(*dlg, QStringLiteral("Talk"));
    // The first step names a folder that already exists beside Talk, the second a free name. After
    // the refusal Talk is chosen again, so the second attempt does not depend on what the first
    // one left selected.
    dialogs.steps = {type_and_ok("editName", QStringLiteral("Rock")),
                     type_and_ok("editName", QStringLiteral("News"))};
    pane->slot_rename();
    EXPECT_EQ(boxes.boxes.back().text, QStringLiteral("Access error renaming the folder."));
    EXPECT_TRUE(QFileInfo(path("Talk")).isDir());
    choose(*dlg, QStringLiteral("Talk"));
    pane->slot_rename();
    EXPECT_TRUE(QFileInfo(path("News")).isDir());
    EXPECT_FALSE(QFileInfo::exists(path("Talk")));
    EXPECT_NE(find_item(*pane, QStringLiteral("News")), nullptr);
    // After a rename the root becomes the chosen folder; the test has to choose again before it
    // acts on another one.
    EXPECT_EQ(pane->currentItem()->text(0), QStringLiteral("favorites"));

    choose(*dlg, QStringLiteral("favorites"));
    // Rename and Delete are disabled for the root, but the slots are called directly and must
    // refuse by themselves. The box count is kept so that the two new messages can be found
    // whatever came before them.
    const size_t before = boxes.boxes.size();
    pane->slot_rename();
    pane->slot_delete();
    ASSERT_EQ(boxes.boxes.size(), before + 2);
    EXPECT_EQ(boxes.boxes[before].text, QStringLiteral("Cannot rename the root folder."));
    EXPECT_EQ(boxes.boxes[before + 1].text, QStringLiteral("Cannot delete the root folder."));

    // Rock goes with its files and its sub-folders.
    choose(*dlg, QStringLiteral("Rock"));
    boxes.answers = {QMessageBox::Yes};
    pane->slot_delete();
    EXPECT_EQ(boxes.boxes.back().title, QStringLiteral("Delete Folder"));
    EXPECT_EQ(boxes.boxes.back().text,
              QStringLiteral("Are you sure you want to delete the selected folder?"));
    EXPECT_FALSE(QFileInfo::exists(path("Rock")));
    EXPECT_EQ(find_item(*pane, QStringLiteral("Rock")), nullptr);
}

TEST_F(LibraryFavoritesTest, AFolderWithAHiddenFileLosesTheRestAndIsReportedNotEmpty) {
    // A name with a leading dot is hidden on Unix and would be missed by a plain listing of the
    // folder. Deep therefore still has something in it when its turn comes, and neither it nor
    // Rock can be removed.
    put_file(path("Rock/Deep/.keep"), "x");
    auto dlg = open();
    choose(*dlg, QStringLiteral("Rock"));
    boxes.answers = {QMessageBox::Yes};
    dlg->folders_pane()->slot_delete();
    EXPECT_EQ(boxes.boxes.back().text, QStringLiteral("Cannot delete the folder, it is not empty."));
    // What is left is just Deep and its hidden file. The three presets and the stored order are
    // gone, so a delete that ends with this message is not undone.
    EXPECT_EQ(folder_snapshot(path("Rock")),
              (tsFolderTree{{QStringLiteral("Deep"), "<dir>"}, {QStringLiteral("Deep/.keep"), "x"}}));
}

TEST_F(LibraryFavoritesTest, FoldersNamedWithALeadingColonAreRenamedAndDeletedWhereTheyAre) {
    // Made by hand beside the program. The toolkit would read each name, joined to its folder, as a path
    // into the program's resources; folders of those names in the working folder must stay as they are.
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/:Old/:Deep")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/:Gone")));
    write_preset(root + QStringLiteral("/:Old/:One.kr770x"), "One", 1);
    write_preset(root + QStringLiteral("/:Old/:Deep/Two.kr770x"), "Two", 2);
    // Folders with the same colon names are made in a separate place that becomes the working
    // folder. An operation that lost the path in front of a name would act on these, and the
    // snapshot compared at the end would show it.
    const QString working = temp.filePath(QStringLiteral("working"));
    for (const char* name : {"/:Old", "/:Deep", "/:Gone"})
        ASSERT_TRUE(QDir().mkpath(working + QLatin1String(name)));
    const tsFolderTree working_before = folder_snapshot(working);
    const tcWorkingFolder in_working(working);

    auto dlg = open();
    tcPDlgFavFoldersBox* pane = dlg->folders_pane();
    choose(*dlg, QStringLiteral(":Old"));
    dialogs.steps = {type_and_ok("editName", QStringLiteral("Kept"))};
    pane->slot_rename();
    // The folder gets a plain name while the names inside it keep their colons: the rename moves
    // the folder as a whole and does not treat its contents one by one.
    EXPECT_TRUE(QFileInfo(path("Kept/:One.kr770x")).isFile());
    EXPECT_TRUE(QFileInfo(path("Kept/:Deep/Two.kr770x")).isFile());
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/:Old")));

    // The two deletes cover both positions of a colon name: Kept holds a file and a sub-folder
    // that begin with a colon, :Gone begins with one itself.
    for (const char* name : {"Kept", ":Gone"}) {
        choose(*dlg, QString::fromLatin1(name));
        boxes.answers = {QMessageBox::Yes};
        pane->slot_delete();
        EXPECT_EQ(boxes.boxes.back().text,
                  QStringLiteral("Are you sure you want to delete the selected folder?"))
            << name;
        EXPECT_FALSE(QFileInfo::exists(path(name))) << name;
        EXPECT_EQ(find_item(*pane, QString::fromLatin1(name)), nullptr) << name;
    }
    EXPECT_EQ(folder_snapshot(working), working_before);
}

TEST_F(LibraryFavoritesTest, PackagesGoOnlyAsAWholeAndAreUnregistered) {
    auto dlg = open();
    tcPDlgFavFoldersBox* pane = dlg->folders_pane();
    choose(*dlg, QStringLiteral("Sub"));
    // The refusal comes without a question, so a package can never lose just a part of its files
    // this way.
    pane->slot_delete();
    EXPECT_EQ(boxes.boxes.back().text, QStringLiteral("You must delete the entire package at once."));
    EXPECT_TRUE(QFileInfo(path("Live/Sub")).isDir());

    // The package warning, with No as the default.
    choose(*dlg, QStringLiteral("Live"));
    // No answer is queued, so the box returns its default, and the folder must still be there
    // afterwards.
    pane->slot_delete();
    EXPECT_EQ(boxes.boxes.back().text,
              QStringLiteral("Are you sure you want to delete the selected folder?\n\n"
                             "This is a preset package folder!!!"));
    EXPECT_TRUE(QFileInfo(path("Live")).isDir());

    choose(*dlg, QStringLiteral("Live"));
    boxes.answers = {QMessageBox::Yes};
    pane->slot_delete();
    EXPECT_FALSE(QFileInfo::exists(path("Live")));
    // The entry in the package list must go together with the folder; otherwise a plain folder
    // later given the same name would be treated as a package.
    EXPECT_FALSE(pset_package_listed(context, QStringLiteral("Live")));
}

// favorites/A/B is shown, then A goes outside the program. Acting on A/B must never reach favorites/B.
TEST_F(LibraryFavoritesTest, AFolderGoneOutsideTheProgramIsNeverConfusedWithAnother) {
    ASSERT_TRUE(QDir().mkpath(path("A/B")));
    ASSERT_TRUE(QDir().mkpath(path("B")));
    write_preset(path("B/Keep.kr770x"), "Keep", 8);
    // Every action is given what it needs to go through: the answer Yes, a valid name, a filled
    // buffer or a file to write. Only the check of the tree against the disk can then stop it. The
    // danger is a path put together after A is lost: a lone "B" below the root names the real
    // folder favorites/B, which holds Keep.
    struct tsCase {
        const char* what;
        std::function<void(CPresetsDlg&)> act;
    } cases[] = {
        {"delete",
         [this](CPresetsDlg& d) {
             boxes.answers = {QMessageBox::Yes};
             d.folders_pane()->slot_delete();
         }},
        {"rename",
         [this](CPresetsDlg& d) {
             dialogs.steps = {type_and_ok("editName", QStringLiteral("C"))};
             d.folders_pane()->slot_rename();
         }},
        {"new folder",
         [this](CPresetsDlg& d) {
             dialogs.steps = {type_and_ok("lineEdit", QStringLiteral("C"))};
             d.folders_pane()->slot_new_folder();
         }},
        {"paste",
         [this](CPresetsDlg& d) {
             fill_buffer(d, {{"Pasted", 2}});
             d.folders_pane()->slot_paste();
         }},
        {"save",
         [this](CPresetsDlg& d) {
             dialogs.steps = {type_and_ok("lineEdit", QStringLiteral("Saved"), "OkClicked")};
             d.folders_pane()->slot_save();
         }},
        {"build",
         [this](CPresetsDlg& d) {
             files.answers = {temp.filePath(QStringLiteral("out.pkg"))};
             d.folders_pane()->slot_build_pkg();
         }},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Made again in each round, because the previous one removed A from the disk.
        ASSERT_TRUE(QDir().mkpath(path("A/B")));
        auto dlg = open();
        choose(*dlg, QStringLiteral("B"));  // the first B is A/B, depth first
        ASSERT_EQ(dlg->folders_pane()->currentItem()->parent()->text(0), QStringLiteral("A"));
        // Removed behind the window's back, after the tree was built, so the chosen row now stands
        // for a folder that no longer exists.
        ASSERT_TRUE(QDir(path("A")).removeRecursively());
        const tsFolderTree before = folder_snapshot(root);
        boxes.boxes.clear();
        c.act(*dlg);
        ASSERT_FALSE(boxes.boxes.empty());
        // The error must be the first box: the check comes before any question or dialog, so the
        // user is not asked about a folder that is gone.
        EXPECT_EQ(boxes.boxes.front().text, QStringLiteral("Error in tree structure."));
        EXPECT_EQ(folder_snapshot(root), before);
        // The package would be written outside the favourites, where the snapshot does not look,
        // so it is checked on its own.
        EXPECT_FALSE(QFileInfo::exists(temp.filePath(QStringLiteral("out.pkg"))));
        // The tree shows what is there now.
        EXPECT_EQ(find_item(*dlg->folders_pane(), QStringLiteral("A")), nullptr);
        EXPECT_EQ(dlg->folders_pane()->currentItem()->text(0), QStringLiteral("favorites"));
    }
}

TEST_F(LibraryFavoritesTest, PasteWritesFilesAsksBeforeReplacingAndRefusesUnsafeNames) {
    auto dlg = open();
    tcPDlgFavFoldersBox* pane = dlg->folders_pane();
    fill_buffer(*dlg, {{"Studio A", 11}, {"Studio B", 12}});
    choose(*dlg, QStringLiteral("Talk"));
    pane->slot_paste();
    settle();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(order("Talk"),
              (QStringList{QStringLiteral("Studio A.kr770x"), QStringLiteral("Studio B.kr770x")}));
    SETTINGS b;
    b.init();
    make_distinct(b, 12);
    EXPECT_EQ(count_differences(*load_values(path("Talk/Studio B.kr770x")), b), 0);
    EXPECT_EQ(row_texts(dlg->files_pane()),
              (QStringList{QStringLiteral("Studio A"), QStringLiteral("Studio B")}));

    // Again: each file is kept unless the user says to replace it.
    dlg->copy_buffer().clear();
    // The names are the same but the seeds are new, so the values show which file was replaced.
    // The answers are used in buffer order: No keeps Studio A byte for byte, Yes gives Studio B
    // the values of seed 22.
    fill_buffer(*dlg, {{"Studio A", 21}, {"Studio B", 22}});
    const QByteArray a_before = file_bytes(path("Talk/Studio A.kr770x"));
    boxes.answers = {QMessageBox::No, QMessageBox::Yes};
    pane->slot_paste();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Copy Files"));
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(file_bytes(path("Talk/Studio A.kr770x")), a_before);
    SETTINGS b2;
    b2.init();
    make_distinct(b2, 22);
    EXPECT_EQ(count_differences(*load_values(path("Talk/Studio B.kr770x")), b2), 0);
    // Replacing a file must not add its name to the stored order a second time.
    EXPECT_EQ(order("Talk").size(), 2);

    // Names from the processor or other files never leave the folder or hide themselves.
    dlg->copy_buffer().clear();
    boxes.boxes.clear();
    // Eleven presets: an empty name, one of blanks, a leading dot, both kinds of separator, drive
    // and resource prefixes and a control character are refused, ten in all. Fine comes last to
    // show that a refused name does not end the paste.
    fill_buffer(*dlg, {{"", 1},
                       {"   ", 1},
                       {".hidden", 1},
                       {"../up", 1},
                       {"a/b", 1},
                       {"a\\b", 1},
                       {"C:x", 1},
                       {":x", 1},
                       {":/tmp/x", 1},
                       {"bell\x07", 1},
                       {"Fine", 1}});
    // Run from the watched folder, so a name read as a resource path and made there would show.
    const tcWorkingFolder in_temp(temp.path());
    const tsFolderTree before = folder_snapshot(temp.path());
    pane->slot_paste();
    tsFolderTree expected = before;
    // The expected tree is the old one plus the new preset and the changed order file. Their
    // contents are taken from the disk, so this checks that nothing else under the temporary
    // folder was made or altered, even outside the favourites.
    expected[QStringLiteral("presets/favorites/Talk/Fine.kr770x")] = file_bytes(path("Talk/Fine.kr770x"));
    expected[QStringLiteral("presets/favorites/Talk/kr770x_pset_idx.txt")] =
        file_bytes(path("Talk/kr770x_pset_idx.txt"));
    EXPECT_EQ(folder_snapshot(temp.path()), expected);
    EXPECT_EQ(order("Talk").last(), QStringLiteral("Fine.kr770x"));
    // The refused names are gathered in one message instead of a box for each.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Copy Files"));
    EXPECT_EQ(boxes.boxes[0].text.count(QLatin1Char('\n')), 10);  // the heading and ten refused names

    choose(*dlg, QStringLiteral("Sub"));
    boxes.boxes.clear();
    // The buffer still holds all eleven names, yet there is a single box: the folder is refused as
    // a whole before any name is looked at. The slot checks this itself, as its action is disabled
    // here.
    pane->slot_paste();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("You can not copy presets to a protected folder."));
    EXPECT_FALSE(QFileInfo::exists(path("Live/Sub/Fine.kr770x")));
}

TEST_F(LibraryFavoritesTest, SaveWritesTheLivePresetAndNamesItOnlyWhenWritten) {
    auto dlg = open();
    choose(*dlg, QStringLiteral("Talk"));
    // Save is the files pane's too.
    dialogs.steps = {type_and_ok("lineEdit", QStringLiteral("Studio A"), "OkClicked")};
    dlg->files_pane()->slot_save();
    settle();
    EXPECT_EQ(count_differences(*load_values(path("Talk/Studio A.kr770x")), live_values()), 0);
    // The live preset takes the name it was saved under, and this is reported once, after the file
    // is written.
    ASSERT_EQ(live_records.size(), 1u);
    EXPECT_EQ(live_records[0].name_text(), tcString("Studio A"));
    EXPECT_EQ(order("Talk"), QStringList{QStringLiteral("Studio A.kr770x")});
    EXPECT_EQ(row_texts(dlg->files_pane()), QStringList{QStringLiteral("Studio A")});
    EXPECT_EQ(ptree_changes, 1);

    // Kept when the user says No; a write that fails is reported and changes nothing else.
    const QByteArray kept = file_bytes(path("Talk/Studio A.kr770x"));
    // The live values are changed first, so that an overwrite of Studio A after the answer No
    // would show in its bytes.
    make_distinct(live_values(), 5);
    // A folder with the target's file name makes the write fail. It also counts as an existing
    // file, so the question comes first and Yes is needed to reach the failing write.
    ASSERT_TRUE(QDir().mkdir(path("Talk/Broken.kr770x")));
    dialogs.steps = {type_and_ok("lineEdit", QStringLiteral("Studio A"), "OkClicked"),
                     type_and_ok("lineEdit", QStringLiteral("Broken"), "OkClicked")};
    boxes.answers = {QMessageBox::No, QMessageBox::Yes};
    dlg->folders_pane()->slot_save();
    dlg->folders_pane()->slot_save();
    EXPECT_EQ(file_bytes(path("Talk/Studio A.kr770x")), kept);
    // Two questions and one error: Studio A was asked about and kept, Broken was asked about,
    // confirmed and failed. The live preset is not named again, and Broken does not enter the
    // stored order.
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[2].title, QStringLiteral("Error"));
    EXPECT_EQ(live_records.size(), 1u);
    EXPECT_EQ(order("Talk"), QStringList{QStringLiteral("Studio A.kr770x")});

    // With no folder chosen nothing is asked or written.
    dlg->folders_pane()->clearSelection();
    dlg->files_pane()->slot_save();
    EXPECT_TRUE(dialogs.steps.empty());
    // Still the three dialogs of the saves above, so the last call opened none.
    EXPECT_EQ(dialogs.shown.size(), 3u);
}

// The live preset not read on this link: Save, from either pane, names what the processor has not reported
// before any dialog opens, and no file is written from values or a record it never told.
TEST_F(LibraryFavoritesTest, SaveWithTheLivePresetNotReadWritesNoFile) {
    struct tsCase {
        tcReadKind missing;
        const char* what;
        bool from_files_pane;
    };
    const tsCase cases[] = {
        {READ_LIVE_VALUES, "live preset's settings", false},
        {READ_LIVE_VALUES, "live preset's settings", true},
        {READ_LIVE_RECORD, "live preset's name and checksums", false},
        {READ_LIVE_RECORD, "live preset's name and checksums", true},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.from_files_pane ? ", files pane" : ", folders pane"));
        // Everything is marked as read again before one item is forgotten, so each case lacks
        // exactly one thing and not also what the case before took away.
        mark_everything_read(read_state);
        read_state.forget(c.missing);
        boxes.boxes.clear();
        dialogs.shown.clear();
        auto dlg = open();
        choose(*dlg, QStringLiteral("Talk"));
        const tsFolderTree before = folder_snapshot(temp.path());
        // A dialog step is ready although none should be used. If the save did open its dialog,
        // the step would complete it and the snapshot would show the file, instead of the test
        // hanging on a missing answer. It is cleared afterwards so that it does not reach the next
        // case.
        dialogs.steps = {type_and_ok("lineEdit", QStringLiteral("Studio A"), "OkClicked")};
        if (c.from_files_pane)
            dlg->files_pane()->slot_save();
        else
            dlg->folders_pane()->slot_save();
        settle();
        EXPECT_TRUE(dialogs.shown.empty());
        dialogs.steps.clear();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Save Preset"));
        EXPECT_EQ(boxes.boxes[0].text, QString::fromLatin1(NOT_READ_FORMAT).arg(QLatin1String(c.what)));
        EXPECT_EQ(folder_snapshot(temp.path()), before);
        EXPECT_TRUE(live_records.empty());
    }
}

TEST_F(LibraryFavoritesTest, PackagesAreBuiltAndInstalledThroughTheFileDialogs) {
    auto dlg = open();
    tcPDlgFavFoldersBox* pane = dlg->folders_pane();
    const QString pkg = temp.filePath(QStringLiteral("Rock.pkg"));
    choose(*dlg, QStringLiteral("Rock"));
    // An empty string is what a file dialog returns when the user cancels, so the first call must
    // stop without writing and the second one builds the package.
    files.answers = {QString(), pkg};
    pane->slot_build_pkg();  // cancelled
    EXPECT_FALSE(QFileInfo::exists(pkg));
    pane->slot_build_pkg();
    EXPECT_EQ(files.captions, (std::vector<QString>{QStringLiteral("Build Preset Package"),
                                                    QStringLiteral("Build Preset Package")}));
    // Both dialogs start in the favourites folder, the build dialog with the folder's name proposed.
    EXPECT_EQ(files.folders.back(), QDir(root).filePath(QStringLiteral("Rock.pkg")));
    ASSERT_TRUE(QFileInfo::exists(pkg));
    EXPECT_TRUE(boxes.boxes.empty());

    files.answers = {pkg};
    pane->slot_install_pkg();
    EXPECT_EQ(files.folders.back(), root);
    EXPECT_TRUE(boxes.boxes.empty());
    // Rock is taken, so the package becomes "Rock (2)", a package folder with Rock's files.
    QTreeWidgetItem* installed = find_item(*pane, QStringLiteral("Rock (2)"));
    ASSERT_NE(installed, nullptr);
    EXPECT_TRUE(ptree_is_package_folder(installed));
    EXPECT_EQ(file_bytes(path("Rock (2)/Night.kr770x")), file_bytes(path("Rock/Night.kr770x")));
    // After an install the root is the chosen folder again, not the new package.
    EXPECT_EQ(pane->currentItem()->text(0), QStringLiteral("favorites"));

    // Two bytes are too few for a package, so the install has to fail with a message and not with
    // a half-made folder.
    put_file(temp.filePath(QStringLiteral("short.pkg")), "BB");
    files.answers = {temp.filePath(QStringLiteral("short.pkg"))};
    pane->slot_install_pkg();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Unable to install preset package"));

    choose(*dlg, QStringLiteral("Talk"));
    // The folder for the target does not exist, so the file cannot be created and the build must
    // report it.
    files.answers = {temp.filePath(QStringLiteral("no/such/folder/x.pkg"))};
    pane->slot_build_pkg();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, QStringLiteral("Unable to build preset package"));
}

TEST_F(LibraryFavoritesTest, FilesPaneViewsComparePrintsAndReportsFilesThatDoNotLoad) {
    put_file(path("Rock/Broken.kr770x"), "not a preset");
    auto dlg = open();
    choose(*dlg, QStringLiteral("Rock"));
    tcPDlgFavFilesBox* pane = dlg->files_pane();
    // One file that loads and one that does not, to show that View and Diff go on with the rest:
    // each opens its dialog for Morning and reports Broken in a box. Two steps and two boxes cover
    // both calls.
    select_files(*dlg, {QStringLiteral("Morning"), QStringLiteral("Broken")});

    QStringList diff_headers;
    dialogs.steps = {[](QDialog* d) {
                         EXPECT_EQ(d->windowTitle(), QStringLiteral("Preset View"));
                         return int(QDialog::Accepted);
                     },
                     [&diff_headers](QDialog* d) {
                         QTreeWidget* tree = d->findChild<QTreeWidget*>(QStringLiteral("diff_tree"));
                         for (int c = 0; c < 3; ++c) diff_headers << tree->headerItem()->text(c);
                         return int(QDialog::Accepted);
                     }};
    pane->slot_view();
    pane->slot_diff();
    EXPECT_EQ(diff_headers, (QStringList{QStringLiteral("Setting"), QStringLiteral("Current"),
                                         QStringLiteral("Favorite")}));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    for (const auto& box : boxes.boxes)
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Error taking preset:\n"))) << box.text;

    tcPdfRunner printer(temp.filePath(QStringLiteral("report.pdf")));
    context.printers = &printer;
    // A second window is opened because the first was made while the context had no printer. The
    // runner is declared before it and so outlives it.
    auto printing = open();
    choose(*printing, QStringLiteral("Rock"));
    select_files(*printing, {QStringLiteral("Morning"), QStringLiteral("Night")});
    printing->files_pane()->slot_print();
    EXPECT_EQ(printer.asked, 2);
    EXPECT_GT(QFileInfo(temp.filePath(QStringLiteral("report.pdf"))).size(), 0);

    // A copy leaves out what does not load, and says which file it was.
    select_files(*dlg, {QStringLiteral("Broken"), QStringLiteral("Night")});
    boxes.boxes.clear();
    pane->slot_copy();
    ASSERT_EQ(dlg->copy_buffer().count(), 1);
    EXPECT_EQ(dlg->copy_buffer().head()->summary.name_text(), tcString("Night"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Error copying preset:\n") + path("Rock/Broken.kr770x") +
                                       QStringLiteral("\nInvalid File Type"));
}

// A file the pane still lists that has since become a FIFO (which would hold the window until some writer
// came) or a folder is never opened: every action on it reports a file that cannot be opened, as for a file
// that is gone, and takes, copies and shows nothing.
TEST_F(LibraryFavoritesTest, AListedFileThatIsNoLongerAPlainFileIsReportedUnopened) {
    // Used both as the path to replace and in the expected text: the copy message names the file,
    // the message for the other actions has no path before the reason.
    const QString morning = path("Rock/Morning.kr770x");
    const QString copy_text = QStringLiteral("Error copying preset:\n") + morning;
    const QString take_text = QStringLiteral("Error taking preset:");
    struct tsCase {
        const char* what;
        std::function<void(tcPDlgFavFilesBox&)> action;
        QString box_head;  // the box's text up to the reason
    };
    const tsCase cases[] = {
        {"take", [](tcPDlgFavFilesBox& pane) { pane.slot_take(); }, take_text},
        {"copy", [](tcPDlgFavFilesBox& pane) { pane.slot_copy(); }, copy_text},
        {"view", [](tcPDlgFavFilesBox& pane) { pane.slot_view(); }, take_text},
        {"diff", [](tcPDlgFavFilesBox& pane) { pane.slot_diff(); }, take_text},
    };
    // A separate copy of the live values, taken before any action, so that a Take that changed
    // them in spite of the error would be noticed.
    SETTINGS before;
    before.init();
    before.assign(live_values());
    for (const bool as_fifo : {true, false}) {
        auto dlg = open();
        choose(*dlg, QStringLiteral("Rock"));
        // The window must list Morning first and lose the real file afterwards; opened later, it
        // might not show the row at all.
        ASSERT_TRUE(QFile::remove(morning));
        std::unique_ptr<tcFifoWatch> fifo;
        if (as_fifo) {
            fifo = std::make_unique<tcFifoWatch>(morning);
            ASSERT_TRUE(fifo->made());
        } else {
            ASSERT_TRUE(QDir().mkpath(morning));
        }
        // The four actions run on the same window, which also shows that an error leaves the row
        // in place for the next one. The row is selected afresh each time.
        for (const tsCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (as_fifo ? " of a FIFO" : " of a folder"));
            boxes.boxes.clear();
            select_files(*dlg, {QStringLiteral("Morning")});
            c.action(*dlg->files_pane());
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Error"));
            EXPECT_EQ(boxes.boxes[0].text, c.box_head + QStringLiteral("\nUnable to open file"));
        }
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_EQ(dlg->copy_buffer().count(), 0);
        EXPECT_TRUE(live_records.empty());
        EXPECT_EQ(count_differences(live_values(), before), 0);
        // The watch tells whether anything opened the FIFO. An error box alone would not prove it,
        // since the file could have been opened first and refused after. In the folder round there
        // is no watch and the check passes.
        EXPECT_FALSE(fifo && fifo->opened());
        // The window goes first, then the watch, and then whatever is left at the path. Both kinds
        // of removal are tried since it may be a folder or not. Morning is written again with its
        // old seed so that the next round starts from the same state.
        dlg.reset();
        fifo.reset();
        QDir(morning).removeRecursively();
        QFile::remove(morning);
        write_preset(morning, "Morning", 2);
    }
}

TEST_F(LibraryFavoritesTest, SgClearTagsFilesAsFactoryPresetsWithDefaultTweakers) {
    ini->write_int("FACTORY", "MAVO", 1);
    auto dlg = open();
    choose(*dlg, QStringLiteral("Rock"));
    // Selected with Night first, while the view is expected to list Drive first: the files are
    // taken in row order, not in the order of selection.
    select_files(*dlg, {QStringLiteral("Night"), QStringLiteral("Drive")});
    QStringList seen;
    dialogs.steps = {[&seen](QDialog* d) {
        QTreeWidget* tree = d->findChild<QTreeWidget*>();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            seen << tree->topLevelItem(i)->text(0) + QLatin1Char('=') + tree->topLevelItem(i)->text(1);
        return int(QDialog::Accepted);
    }};
    dlg->files_pane()->slot_sg_view();
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("Drive=") +
                               QString::fromLatin1(pset_mapver_text(PSET_MAPVER_GUI_PRO).text()),
                           QStringLiteral("Night=") + QString::fromLatin1(pset_mapver_text(3).text())}));

    const auto before = load_values(path("Rock/Night.kr770x"));
    // The answer No must leave the file's map version at 3. The second call has no answer queued
    // and still goes through.
    boxes.answers = {QMessageBox::No};
    dlg->files_pane()->slot_sg_clear();
    PSET_SUM record;
    load_values(path("Rock/Night.kr770x"), &record);
    EXPECT_EQ(record.map_version, 3);

    dlg->files_pane()->slot_sg_clear();
    const auto after = load_values(path("Rock/Night.kr770x"), &record);
    EXPECT_EQ(record.map_version, PSET_MAPVER_FACTORY);
    // The expected values are the old ones with just the tweakers reset, so a clear that altered
    // another setting would be counted as a difference.
    SETTINGS expected;
    expected.init();
    expected.assign(*before);
    expected.reset_tweakers(NOTIFY_NONE);
    EXPECT_EQ(count_differences(*after, expected), 0);
    EXPECT_GT(count_differences(*before, expected), 0);  // the file had tweaked values to lose
}

// ---------------------------------------------------------------------------------------------------------
// Drag and drop, played through synthetic drag events

class LibraryDragTest : public LibraryFavoritesTest {
  protected:
    // Shown, and tall enough that every pane has empty space below its rows.
    std::unique_ptr<CPresetsDlg> open() {
        auto dlg = LibraryFavoritesTest::open();
        dlg->resize(600, 900);
        dlg->show();
        settle();
        return dlg;
    }

    // A left press and a move far enough on the pane's row start the drag.
    void drag_from(tcPDlgListBox* pane, QTreeWidgetItem* item) {
        // The move goes two pixels past the start distance, sideways, so it stays on the same row.
        // The drag runs inside this call, through drags.play, which must be set before it. The row
        // pressed should already be selected if several files are to be dragged.
        const QPoint at = row_point(pane, item);
        press_and_move(pane, at, at + QPoint(QApplication::startDragDistance() + 2, 0));
    }
};

TEST_F(LibraryDragTest, FilesDroppedOnAFolderAreWrittenThere) {
    auto dlg = open();
    choose(*dlg, QStringLiteral("Rock"));
    select_files(*dlg, {QStringLiteral("Drive"), QStringLiteral("Night")});
    tcPDlgFavFoldersBox* folders = dlg->folders_pane();
    bool on_record_in_drag = false;
    // Stands in for the system's drag loop: it receives the drag just started, plays it over a
    // target and returns the resulting action. The final true means the drag ends in a drop; false
    // means it leaves the pane.
    drags.play = [&](QDrag* drag) {
        on_record_in_drag = dlg->drag_on_record();
        return play_drag_over(folders, row_point(folders, find_item(*folders, QStringLiteral("Talk"))),
                              drag->mimeData(), true);
    };
    // The press lands on Night while Drive is selected too, and both files must arrive: pressing a
    // selected row may not reduce the selection to it.
    drag_from(dlg->files_pane(), find_item(*dlg->files_pane(), QStringLiteral("Night")));
    settle();
    ASSERT_EQ(drags.started, 1);
    EXPECT_EQ(drags.last_text, QStringLiteral("Pellmaston_MV2600_Presets"));
    EXPECT_EQ(drags.last_supported, Qt::DropActions(Qt::CopyAction));
    EXPECT_FALSE(drags.last_stamp.isEmpty());
    // The window keeps a record of its own drag only while the drag runs. Reading it here and
    // inside the play function checks both ends of that span.
    EXPECT_TRUE(on_record_in_drag);
    EXPECT_FALSE(dlg->drag_on_record());
    EXPECT_EQ(order("Talk"), (QStringList{QStringLiteral("Drive.kr770x"), QStringLiteral("Night.kr770x")}));
    EXPECT_EQ(file_bytes(path("Talk/Night.kr770x")).size(), file_bytes(path("Rock/Night.kr770x")).size());
    // The window shows the folder dropped on.
    EXPECT_EQ(folders->currentItem()->text(0), QStringLiteral("Talk"));
    EXPECT_EQ(row_texts(dlg->files_pane()), (QStringList{QStringLiteral("Drive"), QStringLiteral("Night")}));
}

TEST_F(LibraryDragTest, DropOnEmptySpaceOrWithoutThisWindowsStampPastesNothing) {
    auto dlg = open();
    choose(*dlg, QStringLiteral("Rock"));
    select_files(*dlg, {QStringLiteral("Drive")});
    tcPDlgFavFoldersBox* folders = dlg->folders_pane();
    const tsFolderTree before = folder_snapshot(root);

    bool kept_after_empty_drop = false;
    drags.play = [&](QDrag* drag) {
        // Two pixels above the bottom edge, below the last row; the check that follows makes sure
        // that the point really hits no item.
        const QPoint below(5, folders->viewport()->height() - 2);
        EXPECT_EQ(folders->itemAt(below), nullptr);
        const Qt::DropAction action = play_drag_over(folders, below, drag->mimeData(), true);
        kept_after_empty_drop = dlg->drag_on_record();
        return action;
    };
    drag_from(dlg->files_pane(), find_item(*dlg->files_pane(), QStringLiteral("Drive")));
    // A drop that hits no folder does not use up the record, which is given up when the drag
    // itself ends.
    EXPECT_TRUE(kept_after_empty_drop);
    EXPECT_FALSE(dlg->drag_on_record());  // the drag ended: its record is gone

    // Text from another program, a stamp of another drag, and a move-only drag after the drag ended.
    QMimeData text;
    text.setText(QStringLiteral("Pellmaston_MV2600_Presets"));
    QMimeData stale;
    stale.setText(QStringLiteral("Pellmaston_MV2600_Presets"));
    // The text and the type are right, but the stamp belongs to the drag that has just ended, so
    // it must not match any more.
    stale.setData(QString::fromLatin1(PDLG_DRAG_MIME), drags.last_stamp);
    QTreeWidgetItem* talk = find_item(*folders, QStringLiteral("Talk"));
    // Both drops are answered with a copy action although nothing is pasted, so the action is no
    // proof either way; the snapshot below is. An offer without copying is ignored altogether.
    EXPECT_EQ(play_drag_over(folders, row_point(folders, talk), &text, true), Qt::CopyAction);
    EXPECT_EQ(play_drag_over(folders, row_point(folders, talk), &stale, true), Qt::CopyAction);
    EXPECT_EQ(play_drag_over(folders, row_point(folders, talk), &text, true, Qt::MoveAction),
              Qt::IgnoreAction);
    settle();
    EXPECT_EQ(folder_snapshot(root), before);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(LibraryDragTest, ADragThatLeavesAPaneGivesItsSelectionBack) {
    auto dlg = open();
    choose(*dlg, QStringLiteral("Rock"));
    tcPDlgFavFoldersBox* folders = dlg->folders_pane();
    select_files(*dlg, {QStringLiteral("Morning")});
    drags.play = [&](QDrag* drag) {
        // Passes over Live and leaves without a drop. The folder under the pointer must not stay
        // chosen: Rock has to be both the current and the only selected row again, or the next
        // operation would act on Live.
        play_drag_over(folders, row_point(folders, find_item(*folders, QStringLiteral("Live"))),
                       drag->mimeData(), false);
        return Qt::IgnoreAction;
    };
    drag_from(dlg->files_pane(), find_item(*dlg->files_pane(), QStringLiteral("Morning")));
    settle();
    ASSERT_EQ(drags.started, 1);
    EXPECT_EQ(folders->currentItem()->text(0), QStringLiteral("Rock"));
    ASSERT_EQ(folders->selectedItems().size(), 1);
    EXPECT_EQ(folders->selectedItems().front()->text(0), QStringLiteral("Rock"));
    EXPECT_EQ(row_texts(dlg->files_pane()),
              (QStringList{QStringLiteral("Drive"), QStringLiteral("Morning"), QStringLiteral("Night")}));
}

// Dropped anywhere on the files pane, presets go into the folder chosen above; a package folder refuses.
TEST_F(LibraryDragTest, DropOnTheFilesPaneWritesIntoTheChosenFolder) {
    auto dlg = open();
    choose(*dlg, QStringLiteral("Rock"));
    select_files(*dlg, {QStringLiteral("Drive")});
    drags.play = [&](QDrag* drag) {
        // The chosen folder changes while the drag is under way.
        choose(*dlg, QStringLiteral("Talk"));
        // By now the files pane shows Talk, which is empty, so its selection no longer says what
        // is being dragged. Drive arrives all the same, from what was recorded when the drag
        // began, and the target is the folder chosen at the time of the drop.
        return play_drag_over(dlg->files_pane(), QPoint(5, 5), drag->mimeData(), true);
    };
    drag_from(dlg->files_pane(), find_item(*dlg->files_pane(), QStringLiteral("Drive")));
    settle();
    EXPECT_TRUE(QFileInfo::exists(path("Talk/Drive.kr770x")));

    choose(*dlg, QStringLiteral("Rock"));
    select_files(*dlg, {QStringLiteral("Night")});
    drags.play = [&](QDrag* drag) {
        // The same change under way, this time to a package folder, so the refusal must also go by
        // the folder chosen when the drop comes.
        choose(*dlg, QStringLiteral("Live"));
        return play_drag_over(dlg->files_pane(), QPoint(5, 5), drag->mimeData(), true);
    };
    drag_from(dlg->files_pane(), find_item(*dlg->files_pane(), QStringLiteral("Night")));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("You can not copy presets to a protected folder."));
    EXPECT_FALSE(QFileInfo::exists(path("Live/Night.kr770x")));
}

TEST_F(LibraryDragTest, NoDragStartsWithoutASelectionOrBelowTheStartDistance) {
    auto dlg = open();
    choose(*dlg, QStringLiteral("Rock"));
    tcPDlgFavFilesBox* pane = dlg->files_pane();
    QTreeWidgetItem* drive = find_item(*pane, QStringLiteral("Drive"));
    const QPoint at = row_point(pane, drive);
    // A press on a row selects it, so the press goes below the rows for "nothing selected".
    const QPoint empty(5, pane->viewport()->height() - 2);
    // Each case breaks one condition for a drag and keeps the others: a long move with the left
    // button but no row, a move of one pixel each way on a row, and a long move on a row with no
    // button held.
    struct tsCase {
        const char* what;
        QPoint press, move;
        Qt::MouseButtons held;
    } cases[] = {
        {"nothing selected", empty, empty + QPoint(30, 0), Qt::LeftButton},
        {"too short", at, at + QPoint(1, 1), Qt::LeftButton},
        {"button not held", at, at + QPoint(30, 0), Qt::NoButton},
    };
    for (const tsCase& c : cases) {
        pane->clearSelection();
        press_and_move(pane, c.press, c.move, c.held, true);
        EXPECT_EQ(drags.started, 0) << c.what;
    }
    // A right press opens the menu over the selection as it was.
    select_files(*dlg, {QStringLiteral("Night")});
    // The press is on Drive's row while Night is selected, so a right press that selected like a
    // left one would show in the names below. It goes straight to the viewport, and the menu is
    // checked afterwards, so it must not block while open.
    QMouseEvent right(QEvent::MouseButtonPress, at, pane->viewport()->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(pane->viewport(), &right);
    EXPECT_TRUE(pane->context_menu().isVisible());
    // Closed by hand, since an open popup would keep taking the input.
    pane->context_menu().hide();
    EXPECT_EQ(pane->selected_names(), QStringList{QStringLiteral("Night")});
}
