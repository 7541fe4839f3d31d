// The preset trees: favourites folders and files with installed packages marked, the processor presets,
// a take tree refreshed in place, and the installed packages list.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "core/base/tc_ini_file.h"
#include "presets/preset_take.h"
#include "presets/preset_tree.h"
#include "presets/preset_tree_refresh.h"
#include "presets/pset_order_file.h"
#include "presets/pset_packages_list.h"
#include "presets/pset_sum_table.h"
#include "tests/presets/tree_dump.h"
#include "tests/support/qt_printers.h"
#include "tests/support/read_states.h"
#include "tests/support/test_files.h"
#include "ui/tree_icons.h"

namespace {

using preset_test::all_items;
using preset_test::dump;
using preset_test::find_item;

// A favourites root with plain folders, an installed package "Live", hidden and linked folders, preset files
// with and without an order file, and a main configuration file that lists the package.
class PresetTreeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        root = temp.filePath(QStringLiteral("presets/favorites"));
        QDir dir;
        for (const char* sub : {"Rock/sub", "Live/inner", "alpha", "Zeta", ".hidden"})
            ASSERT_TRUE(dir.mkpath(root + QLatin1Char('/') + QString::fromLatin1(sub)));
        for (const char* file :
             {"a.kr770x", "b.kr770x", "Morning 1.5.kr770x", "notes.txt", "Rock/sub/deep.kr770x",
              "Live/inner/deep.kr770x", "Live/top.kr770x", ".hidden/x.kr770x"})
            put_file(root + QLatin1Char('/') + QString::fromLatin1(file), "preset");
        ASSERT_TRUE(QFile::link(root + QStringLiteral("/Rock"), root + QStringLiteral("/link")));
        put_file(temp.filePath(QStringLiteral("presets/outside.kr770x")), "x");
        put_file(order(root), "b.kr770x\r\ngone.kr770x\r\n../outside.kr770x\r\nb.kr770x\r\n");

        ini =
            std::make_unique<tcIniFile>(temp.filePath(QStringLiteral("kr770xmavo.ini")), tcIniFile::KIND_XML);
        ini->write_qstring("PRESETS", "packages", QStringLiteral("Night;;Live"));
        icons = make_tree_icons();
        context.favorites_dir = root;
        context.main_ini = ini.get();
        context.icons = &icons;
        context.table = &table;
        context.read_state = &read_state;
    }
    static QString order(const QString& folder) {
        return folder + QLatin1Char('/') + QString::fromLatin1(PSET_ORDER_FILE);
    }

    QTemporaryDir temp;
    QString root;
    std::unique_ptr<tcIniFile> ini;
    tsTreeIcons icons;
    PSET_SUM_TABLE table;
    tsPresetContext context;
    // The processor has told everything; a test forgets what it needs not read.
    tcEverythingRead read_state;
    QTreeWidget tree;
};

}  // namespace

TEST_F(PresetTreeTest, FoldersThenListedFilesThenTheRestWithPackagesMarked) {
    build_favorites_tree_at(context, QDir(root), &tree, nullptr, true, true);
    EXPECT_EQ(
        QStringLiteral("favorites[2001]{alpha[2001] Live[2004]{inner[2004]{deep[2008]} top[2008]} "
                       "Rock[2001]{sub[2001]{deep[2002]}} Zeta[2001] b[2002] a[2002] Morning 1.5[2002]}"),
        dump(tree));

    // New files are listed from now on, after the listed ones; stale and foreign lines stay, the duplicate
    // too.
    EXPECT_EQ(
        "b.kr770x\r\ngone.kr770x\r\n../outside.kr770x\r\nb.kr770x\r\na.kr770x\r\nMorning 1.5.kr770x\r\n",
        file_bytes(order(root)).toStdString());
    // A folder whose files were all new got its order file.
    EXPECT_EQ("deep.kr770x\r\n", file_bytes(order(root + QStringLiteral("/Rock/sub"))).toStdString());

    for (QTreeWidgetItem* item : all_items(tree)) {
        const int kind = ptree_item_kind(item);
        SCOPED_TRACE(item->text(0).toStdString());
        EXPECT_EQ(Qt::ItemIsSelectable | Qt::ItemIsEnabled, item->flags());
        const QIcon& expect = kind == PTREE_FOLDER           ? icons.folder
                              : kind == PTREE_PACKAGE_FOLDER ? icons.package_folder
                              : kind == PTREE_FILE           ? icons.doc
                                                             : icons.package_doc;
        EXPECT_EQ(expect.cacheKey(), item->icon(0).cacheKey());
        // The path is absolute and names what the item shows.
        const QFileInfo at(ptree_item_path(item));
        EXPECT_TRUE(at.isAbsolute());
        EXPECT_EQ(kind == PTREE_FOLDER || kind == PTREE_PACKAGE_FOLDER, at.isDir());
        EXPECT_EQ(kind == PTREE_FILE || kind == PTREE_PACKAGE_FILE, at.isFile());
        EXPECT_TRUE(at.absoluteFilePath().startsWith(root));
    }
}

TEST_F(PresetTreeTest, TheThreeWaysOfFilling) {
    // Files only: cleared first, files at the top.
    new QTreeWidgetItem(&tree, QStringList{QStringLiteral("old")});
    build_favorites_tree_at(context, QDir(root + QStringLiteral("/Live")), &tree, nullptr, false, true);
    EXPECT_EQ(QStringLiteral("top[2008]"), dump(tree));

    // With folders, no parent: the requested folder is a plain folder item even when it is a package's.
    build_favorites_tree_at(context, QDir(root + QStringLiteral("/Live")), &tree, nullptr, true, false);
    EXPECT_EQ(QStringLiteral("Live[2001]{inner[2004]}"), dump(tree));

    // With a parent: nothing cleared, added below it.
    QTreeWidgetItem* parent = tree.topLevelItem(0)->child(0);
    build_favorites_tree_at(context, QDir(root + QStringLiteral("/Rock")), &tree, parent, true, true);
    EXPECT_EQ(QStringLiteral("Live[2001]{inner[2004]{sub[2001]{deep[2002]}}}"), dump(tree));
}

TEST_F(PresetTreeTest, AnUnreadableOrderFileShowsFilesInNameOrderAndStays) {
    QFile::remove(order(root));
    ASSERT_TRUE(QDir(root).mkdir(QString::fromLatin1(PSET_ORDER_FILE)));
    build_favorites_tree_at(context, QDir(root), &tree, nullptr, false, true);
    EXPECT_EQ(QStringLiteral("a[2002] b[2002] Morning 1.5[2002]"), dump(tree));
    EXPECT_TRUE(QFileInfo(order(root)).isDir());
}

TEST_F(PresetTreeTest, NamesNoOrderLineCanHoldAreShownButNotListed) {
    put_file(root + QStringLiteral("/back\\slash.kr770x"), "p");
    put_file(root + QStringLiteral("/\u03a9mega.kr770x"), "p");
    // The second time the listed names come first; the two others still follow, in name order.
    const QString passes[] = {
        QStringLiteral("b[2002] a[2002] back\\slash[2002] Morning 1.5[2002] \u03a9mega[2002]"),
        QStringLiteral("b[2002] a[2002] Morning 1.5[2002] back\\slash[2002] \u03a9mega[2002]")};
    for (const QString& expect : passes) {
        build_favorites_tree_at(context, QDir(root), &tree, nullptr, false, true);
        EXPECT_EQ(expect, dump(tree));
    }
    EXPECT_EQ(
        "b.kr770x\r\ngone.kr770x\r\n../outside.kr770x\r\nb.kr770x\r\na.kr770x\r\nMorning 1.5.kr770x\r\n",
        file_bytes(order(root)).toStdString());
}

TEST_F(PresetTreeTest, ProcessorPresets) {
    PSET_SUM record;
    record.init();
    const char* names[] = {"Morning", "Hidden", "Forty characters exactly, no terminator!"};
    const int slot_numbers[] = {0, 3, 79};
    for (int i = 0; i < 3; ++i) {
        pset_set_name(record.name, names[i]);
        record.lock = slot_numbers[i] == 3 ? PSET_HIDDEN : PSET_UNLOCKED;
        table.store_received(static_cast<uint16_t>(slot_numbers[i]), record);
    }
    // Slot 5: a name but not used, so empty.
    record.used = 0;
    table.store_received(5, record);

    struct {
        bool show_hidden, with_root;
        const char* expect;
    } cases[] = {
        {false, true, "KR770HD[0]{Morning[8000] Forty characters exactly, no terminator![804f]}"},
        {true, true, "KR770HD[0]{Morning[8000] Hidden[8003] Forty characters exactly, no terminator![804f]}"},
        {false, false, "Morning[8000] Forty characters exactly, no terminator![804f]"},
    };
    for (const auto& c : cases) {
        tree.clear();
        DEVICE_TREE_REQUEST request;
        request.tree = &tree;
        request.show_hidden = c.show_hidden;
        request.with_root = c.with_root;
        QTreeWidgetItem* root_item = build_device_preset_tree(context, request);
        EXPECT_EQ(QString::fromLatin1(c.expect), dump(tree));
        EXPECT_EQ(c.with_root, root_item != nullptr);
        for (QTreeWidgetItem* item : all_items(tree)) {
            EXPECT_FALSE(item->data(0, PTREE_ROLE_PATH).isValid());
            EXPECT_EQ(item == root_item ? Qt::ItemIsEnabled : Qt::ItemIsSelectable | Qt::ItemIsEnabled,
                      item->flags());
            EXPECT_EQ((item == root_item ? icons.folder : icons.doc).cacheKey(), item->icon(0).cacheKey());
        }
    }
}

TEST_F(PresetTreeTest, TakeTreesPutTheProcessorAfterTheFavourites) {
    table.store_received(0, [] {
        PSET_SUM r;
        r.init();
        pset_set_name(r.name, "P1");
        return r;
    }());
    build_favorites_tree_at(context, QDir(root + QStringLiteral("/alpha")), &tree, nullptr, true, true);
    DEVICE_TREE_REQUEST request;
    request.tree = &tree;
    request.with_root = true;
    build_device_preset_tree(context, request);
    EXPECT_EQ(QStringLiteral("alpha[2001] KR770HD[0]{P1[8000]}"), dump(tree));
}

// A take tree brought up to date: what it still shows are the same items, open, selected and current as the
// user left them, also when a new order moves them; the processor's presets, gone while the table is empty,
// come back selected and current unless the user chose elsewhere meanwhile; a slot that holds another preset
// is another item. A double click whose second click comes after a refresh reaches the item.
TEST_F(PresetTreeTest, ARefreshKeepsTheItemsAndWhatTheUserDidWithThem) {
    const auto preset = [](const char* name) {
        PSET_SUM r;
        r.init();
        pset_set_name(r.name, name);
        return r;
    };
    table.store_received(2, preset("Dawn"));
    table.store_received(4, preset("Dusk"));
    tcPresetTreeRefresh refresh;
    tree.resize(300, 600);
    tree.show();
    build_take_tree(context, &tree, true, refresh);
    QTreeWidgetItem* favorites = tree.topLevelItem(0);
    QTreeWidgetItem* processor = find_item(tree, QStringLiteral("KR770HD"));
    ASSERT_NE(processor, nullptr);
    EXPECT_TRUE(processor->isExpanded()) << "opened as it comes";
    EXPECT_FALSE(favorites->isExpanded());

    // The user opens the favourites and Rock, closes the processor and picks b.
    favorites->setExpanded(true);
    find_item(tree, QStringLiteral("Rock"))->setExpanded(true);
    processor->setExpanded(false);
    QTreeWidgetItem* b = find_item(tree, QStringLiteral("b"));
    tree.setCurrentItem(b);
    const QList<QTreeWidgetItem*> before = all_items(tree);
    build_take_tree(context, &tree, true, refresh);
    ASSERT_EQ(all_items(tree), before) << "the same items";
    EXPECT_TRUE(favorites->isExpanded());
    EXPECT_TRUE(find_item(tree, QStringLiteral("Rock"))->isExpanded());
    EXPECT_FALSE(processor->isExpanded()) << "closed by the user, it stays closed";
    EXPECT_EQ(tree.selectedItems(), QList<QTreeWidgetItem*>{b});
    EXPECT_EQ(tree.currentItem(), b);

    // A new order moves a before b: both keep their marks.
    put_file(order(root), "a.kr770x\r\nb.kr770x\r\nMorning 1.5.kr770x\r\n");
    find_item(tree, QStringLiteral("a"))->setSelected(true);
    build_take_tree(context, &tree, true, refresh);
    EXPECT_EQ(
        dump(tree),
        QStringLiteral("favorites[2001]{alpha[2001] Live[2004]{inner[2004]{deep[2008]} top[2008]} "
                       "Rock[2001]{sub[2001]{deep[2002]}} Zeta[2001] a[2002] b[2002] Morning 1.5[2002]} "
                       "KR770HD[0]{Dawn[8002] Dusk[8004]}"));
    EXPECT_TRUE(find_item(tree, QStringLiteral("a"))->isSelected());
    EXPECT_TRUE(b->isSelected());
    EXPECT_EQ(tree.currentItem(), b);

    // A processor preset chosen goes with the emptied table and comes back with it.
    processor->setExpanded(true);
    tree.setCurrentItem(find_item(tree, QStringLiteral("Dusk")));
    table.clear_all();
    build_take_tree(context, &tree, true, refresh);
    EXPECT_EQ(find_item(tree, QStringLiteral("Dusk")), nullptr);
    table.store_received(2, preset("Dawn"));
    table.store_received(4, preset("Dusk"));
    build_take_tree(context, &tree, true, refresh);
    QTreeWidgetItem* dusk = find_item(tree, QStringLiteral("Dusk"));
    ASSERT_NE(dusk, nullptr);
    EXPECT_EQ(tree.selectedItems(), QList<QTreeWidgetItem*>{dusk});
    EXPECT_EQ(tree.currentItem(), dusk);

    // The user picks b while it is gone: b stays chosen when it comes back.
    table.clear_all();
    build_take_tree(context, &tree, true, refresh);
    tree.setCurrentItem(b);
    table.store_received(4, preset("Dusk"));
    build_take_tree(context, &tree, true, refresh);
    EXPECT_EQ(tree.selectedItems(), QList<QTreeWidgetItem*>{b});
    EXPECT_EQ(tree.currentItem(), b);

    // Another preset in the slot is another item, which nobody chose.
    tree.setCurrentItem(find_item(tree, QStringLiteral("Dusk")));
    table.store_received(4, preset("Night"));
    build_take_tree(context, &tree, true, refresh);
    EXPECT_EQ(find_item(tree, QStringLiteral("Dusk")), nullptr);
    EXPECT_TRUE(tree.selectedItems().isEmpty());

    // A double click on b, the tree refreshed between its clicks.
    QSignalSpy taken(&tree, &QTreeWidget::itemDoubleClicked);
    const QPoint at = tree.visualItemRect(b).center();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    build_take_tree(context, &tree, true, refresh);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(taken.count(), 1);
    EXPECT_EQ(taken.at(0).at(0).value<QTreeWidgetItem*>(), b);
}

// A tree made anew in place of another (its page made anew) takes over what the user did with the one it
// replaces: open and closed folders, the selection and the current item, and the choice of a processor preset
// gone for now, which comes back chosen in the new tree.
TEST_F(PresetTreeTest, ANewTreeTakesOverWhatTheUserDidWithTheOneItReplaces) {
    PSET_SUM dusk;
    dusk.init();
    pset_set_name(dusk.name, "Dusk");
    table.store_received(4, dusk);
    tcPresetTreeRefresh refresh;
    build_take_tree(context, &tree, true, refresh);
    find_item(tree, QStringLiteral("favorites"))->setExpanded(true);
    find_item(tree, QStringLiteral("Rock"))->setExpanded(true);
    find_item(tree, QStringLiteral("KR770HD"))->setExpanded(false);
    find_item(tree, QStringLiteral("a"))->setSelected(true);
    tree.setCurrentItem(find_item(tree, QStringLiteral("b")), 0, QItemSelectionModel::Select);
    const auto expect_taken_over = [](QTreeWidget& t) {
        EXPECT_TRUE(find_item(t, QStringLiteral("favorites"))->isExpanded());
        EXPECT_TRUE(find_item(t, QStringLiteral("Rock"))->isExpanded());
        EXPECT_FALSE(find_item(t, QStringLiteral("Live"))->isExpanded());
        EXPECT_FALSE(find_item(t, QStringLiteral("KR770HD"))->isExpanded()) << "closed by the user";
        EXPECT_EQ(t.selectedItems().size(), 2);
        EXPECT_TRUE(find_item(t, QStringLiteral("a"))->isSelected());
        EXPECT_TRUE(find_item(t, QStringLiteral("b"))->isSelected());
        EXPECT_EQ(t.currentItem(), find_item(t, QStringLiteral("b")));
    };
    {
        QTreeWidget next;
        tcPresetTreeRefresh next_refresh;
        build_take_tree(context, &next, true, next_refresh);
        next_refresh.carry(&next, refresh.marks(&tree));
        expect_taken_over(next);
        // Its own refreshes keep them.
        build_take_tree(context, &next, true, next_refresh);
        expect_taken_over(next);
    }

    // Dusk chosen, then gone with the table; a new tree made meanwhile chooses it when it comes back.
    find_item(tree, QStringLiteral("KR770HD"))->setExpanded(true);
    tree.setCurrentItem(find_item(tree, QStringLiteral("Dusk")));
    table.clear_all();
    build_take_tree(context, &tree, true, refresh);
    ASSERT_EQ(find_item(tree, QStringLiteral("Dusk")), nullptr);
    QTreeWidget next;
    tcPresetTreeRefresh next_refresh;
    build_take_tree(context, &next, true, next_refresh);
    next_refresh.carry(&next, refresh.marks(&tree));
    EXPECT_TRUE(next.selectedItems().isEmpty());
    table.store_received(4, dusk);
    build_take_tree(context, &next, true, next_refresh);
    QTreeWidgetItem* back = find_item(next, QStringLiteral("Dusk"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(next.selectedItems(), QList<QTreeWidgetItem*>{back});
    EXPECT_EQ(next.currentItem(), back);
}

TEST_F(PresetTreeTest, InstalledPackagesList) {
    EXPECT_EQ((QStringList{QStringLiteral("Night"), QStringLiteral("Live")}), pset_package_names(context));
    EXPECT_TRUE(pset_package_listed(context, QStringLiteral("Night")));
    EXPECT_FALSE(pset_package_listed(context, QString()));
    EXPECT_FALSE(pset_package_listed(context, QStringLiteral("live")));

    // Only the top folder of a package that exists is a package root.
    QTreeWidgetItem item;
    const struct {
        const char* path;
        bool root;
    } items[] = {
        {"/Live", true}, {"/Live/", true}, {"/Live/inner", false}, {"/Night", false}, {"/Rock", false}};
    for (const auto& c : items) {
        ptree_set_item_path(&item, root + QString::fromLatin1(c.path));
        EXPECT_EQ(c.root, pset_package_root_item(context, &item)) << c.path;
    }

    // Every change is written at once; a name that would split the list is refused.
    const QString file = temp.filePath(QStringLiteral("kr770xmavo.ini"));
    EXPECT_EQ(0, pset_package_register(context, QStringLiteral("Live")));
    EXPECT_EQ(0, pset_package_register(context, QStringLiteral("Drive")));
    EXPECT_EQ(-1, pset_package_register(context, QStringLiteral("a;b")));
    EXPECT_EQ(QStringLiteral("Night;;Live;Drive"),
              tcIniFile(file, tcIniFile::KIND_XML).read_qstring("PRESETS", "packages", QString()));
    EXPECT_EQ(0, pset_package_unregister(context, QStringLiteral("Live")));
    EXPECT_EQ(QStringLiteral("Night;Drive"),
              tcIniFile(file, tcIniFile::KIND_XML).read_qstring("PRESETS", "packages", QString()));
    EXPECT_FALSE(ini->is_dirty());
}
