// Taking presets: the take handler against a protocol object that keeps what it sends, the "Take Preset"
// window and the preset tree of the Presets page with its refresh on the main window's announcements.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <memory>
#include <thread>

#include "core/base/tc_ini_file.h"
#include "core/files/preset_file.h"
#include "core/link/ap_signals.h"
#include "core/model/globals.h"
#include "core/model/live_settings.h"
#include "presets/preset_take.h"
#include "presets/preset_take_dlg.h"
#include "presets/preset_tree.h"
#include "presets/pset_sum_table.h"
#include "presets/simple_preset_widget.h"
#include "tests/presets/preset_fakes.h"
#include "tests/presets/tree_dump.h"
#include "tests/support/qt_printers.h"
#include "tests/support/read_states.h"
#include "tests/support/test_files.h"
#include "ui/tree_icons.h"
#include "ui/unread_notice.h"

using namespace preset_test;

namespace {

// The main window as the preset views see it: the sender of both announcements.
class tcTestAnnouncer : public QObject {
    Q_OBJECT
  signals:
    void sig_summary_changed();
    void sig_ptree_change();
};

PSET_SUM named_sum(const char* name, uint8_t lock = PSET_UNLOCKED) {
    PSET_SUM sum;
    sum.init();
    pset_set_name(sum.name, name);
    sum.lock = lock;
    return sum;
}

// Favourites with a plain file, a folder and an installed package "Live"; a preset table with a visible and
// a hidden preset; live slots at their defaults; device-wide settings with S_FOLLOW as a case sets it.
class PresetTakeTest : public ::testing::Test {
  protected:
    PresetTakeTest() : live(8, nullptr), iface(tsApIfaceContext()) {}

    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        root = temp.filePath(QStringLiteral("presets/favorites"));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Rock")));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Live")));
        file_values.init();
        make_distinct(file_values, 1);
        file_record = named_sum("Drive Time");
        file_record.map_version = 0x0123;
        ASSERT_EQ(0, pset_file_write(file_record, file_values, root + QStringLiteral("/Drive.kr770x")));
        ASSERT_EQ(
            0, pset_file_write(named_sum("Packed"), file_values, root + QStringLiteral("/Live/Pk.kr770x")));
        put_file(root + QStringLiteral("/Broken.kr770x"), "not a preset");

        ini =
            std::make_unique<tcIniFile>(temp.filePath(QStringLiteral("kr770xmavo.ini")), tcIniFile::KIND_XML);
        ini->write_qstring("PRESETS", "packages", QStringLiteral("Live"));
        globals.init();
        table.store_received(3, named_sum("Morning"));
        table.store_received(5, named_sum("Secret Mix", PSET_HIDDEN));

        context.iface = [this]() { return have_iface ? static_cast<tcApIface*>(&iface) : nullptr; };
        context.online = [this] { return online; };
        context.live_settings = &live;
        context.globals = &globals;
        context.table = &table;
        context.read_state = &read_state;
        context.boxes = &boxes;
        context.favorites_dir = root;
        context.main_ini = ini.get();
        context.update_settings_info = [this](uint16_t slot, const PSET_SUM& record) {
            info_slots.push_back(slot);
            info_records.push_back(record);
        };
        before.init();
    }

    void set_follow(bool on) { globals.set_bool(GLOBAL_FOLLOW_IO, on ? 1 : 0, NOTIFY_NONE); }
    const tcSettings& live_values() const { return *live.current_settings(); }

    QTemporaryDir temp;
    QString root;
    std::unique_ptr<tcIniFile> ini;
    tcLiveSettings live;
    GLOBALS globals;
    PSET_SUM_TABLE table;
    tcFakeIface iface;
    tcRecordingBoxes boxes;
    tsPresetContext context;
    // The processor has told everything; a test forgets what it needs not read.
    tcEverythingRead read_state;
    bool have_iface = true;
    bool online = true;
    SETTINGS file_values;
    SETTINGS before;  // what the live slot held before a take: the defaults
    PSET_SUM file_record;
    std::vector<uint16_t> info_slots;
    std::vector<PSET_SUM> info_records;
};

}  // namespace

TEST_F(PresetTakeTest, FileTakeFollowsSFollowAndMakesTheFileTheLiveRecord) {
    for (bool follow : {false, true}) {
        SCOPED_TRACE(follow ? "S_FOLLOW set" : "S_FOLLOW clear");
        live.current_settings()->assign(before);
        info_records.clear();
        const size_t sent_before = iface.sent().size();
        set_follow(follow);

        ASSERT_EQ(0, take_preset_file(context, root + QStringLiteral("/Drive.kr770x"), nullptr));

        int follow_rows = 0;
        for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) {
            const bool kept = !follow && param_follow_io(id);
            follow_rows += param_follow_io(id) ? 1 : 0;
            const tcSettings& expect = kept ? before : file_values;
            ASSERT_EQ(expect.get_raw(id), live_values().get_raw(id)) << std::hex << id;
        }
        ASSERT_GT(follow_rows, 0);

        ASSERT_EQ(info_records.size(), 1u);
        EXPECT_EQ(info_slots.back(), 0);
        EXPECT_EQ(pset_name_text(info_records[0].name), tcString("Drive Time"));
        EXPECT_EQ(info_records[0].map_version, 0x0123);
        const std::vector<Bytes> frames = iface.sent();
        ASSERT_EQ(frames.size(), sent_before + 1);
        uint8_t slot = 99;
        PSET_SUM sent;
        ASSERT_TRUE(wire_read_settings_info(frames.back().data(), static_cast<int>(frames.back().size()),
                                            slot, sent));
        EXPECT_EQ(slot, 0);
        EXPECT_TRUE(sent.equals(info_records[0]));
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PresetTakeTest, AFileThatDoesNotLoadIsReportedAndNothingIsTaken) {
    EXPECT_EQ(-1, take_preset_file(context, root + QStringLiteral("/Broken.kr770x"), nullptr));
    EXPECT_EQ(-1, take_preset_file(context, root + QStringLiteral("/Gone.kr770x"), nullptr));

    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Error"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Error taking preset:\nInvalid File Type"));
    EXPECT_EQ(boxes.boxes[1].text, QStringLiteral("Error taking preset:\nUnable to open file"));
    EXPECT_EQ(count_differences(live_values(), before), 0);
    EXPECT_TRUE(info_records.empty());
    EXPECT_TRUE(iface.sent().empty());
}

TEST_F(PresetTakeTest, WithoutProtocolObjectAFileTakeStaysLocal) {
    have_iface = false;
    ASSERT_EQ(0, take_preset_file(context, root + QStringLiteral("/Drive.kr770x"), nullptr));
    EXPECT_GT(count_differences(live_values(), before), 0);
    EXPECT_EQ(info_records.size(), 1u);
    // Without live slots there is nothing to take into: silently nothing.
    context.live_settings = nullptr;
    info_records.clear();
    EXPECT_EQ(-1, take_preset_file(context, root + QStringLiteral("/Drive.kr770x"), nullptr));
    EXPECT_TRUE(info_records.empty());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PresetTakeTest, ProcessorTakeSendsTheModeOfSFollow) {
    struct tsCase {
        bool have_globals;
        bool follow;
        uint16_t mode;
    } cases[] = {{true, true, 0}, {true, false, 2}, {false, false, 2}};
    for (const tsCase& c : cases) {
        context.globals = c.have_globals ? &globals : nullptr;
        set_follow(c.follow);
        const size_t sent_before = iface.sent().size();

        take_device_preset(context, 3, nullptr);

        const std::vector<Bytes> frames = iface.sent();
        ASSERT_EQ(frames.size(), sent_before + 1);
        uint16_t mode = 99, preset = 99, slot = 99;
        ASSERT_TRUE(wire_read_pset_take(frames.back().data(), static_cast<int>(frames.back().size()), mode,
                                        preset, slot));
        EXPECT_EQ(mode, c.mode) << c.have_globals << c.follow;
        EXPECT_EQ(preset, 3);
        EXPECT_EQ(slot, 0);
    }
    // A slot the processor does not have, and no protocol object: nothing.
    const size_t sent = iface.sent().size();
    take_device_preset(context, 80, nullptr);
    have_iface = false;
    take_device_preset(context, 3, nullptr);
    EXPECT_EQ(iface.sent().size(), sent);
    EXPECT_EQ(count_differences(live_values(), before), 0);
}

TEST_F(PresetTakeTest, TakeDialogShowsProcessorPresetsOnlyOnLineAndTakesByDoubleClick) {
    tsTreeIcons icons = make_tree_icons();
    context.icons = &icons;
    {
        tcPresetTakeDlg dlg(context, true, QStringLiteral("Studio A"), nullptr);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Take Preset"));
        EXPECT_FALSE(dlg.isModal());
        EXPECT_EQ(dlg.tree()->headerItem()->text(0), QStringLiteral("Presets"));
        // Hidden presets are absent; the processor root is expanded, the favourites are not.
        EXPECT_EQ(dump(*dlg.tree()),
                  QStringLiteral("favorites[2001]{Live[2004]{Pk[2008]} Rock[2001] Broken[2002] Drive[2002]} "
                                 "KR770HD[0]{Morning[8003]}"));
        EXPECT_FALSE(dlg.tree()->topLevelItem(0)->isExpanded());
        EXPECT_TRUE(dlg.tree()->topLevelItem(1)->isExpanded());

        set_follow(true);
        dlg.tree()->itemDoubleClicked(find_item(*dlg.tree(), QStringLiteral("Morning")), 0);
        ASSERT_EQ(iface.sent_ids(), std::vector<uint16_t>{PSET_TAKE_MSG});
    }
    tcPresetTakeDlg offline(context, false, QString(), nullptr);
    EXPECT_EQ(dump(*offline.tree()),
              QStringLiteral("favorites[2001]{Live[2004]{Pk[2008]} Rock[2001] Broken[2002] Drive[2002]}"));
    EXPECT_TRUE(offline.tree()->topLevelItem(0)->isExpanded());
}

// The take window and the Presets page tree were made on line and show the processor's presets; then the
// link went away. A double click on one of them is refused with the on-line notice, and nothing is sent.
TEST_F(PresetTakeTest, AProcessorPresetTakenAfterTheLinkWentAwayIsRefusedWithTheOnLineNotice) {
    struct tsCase {
        const char* what;
        bool* lost;  // set false: the link is gone that way
    } cases[] = {
        {"no protocol object", &have_iface},
        {"off line", &online},
        {"the message cannot be sent", &iface.up},
    };
    for (const tsCase& c : cases) {
        tcPresetTakeDlg window(context, true, QString(), nullptr);
        tcSimplePresetWidget page(context, nullptr, 0, 0, 200, 150);
        *c.lost = false;
        for (QTreeWidget* tree : {window.tree(), page.tree()}) {
            boxes.boxes.clear();
            QTreeWidgetItem* morning = find_item(*tree, QStringLiteral("Morning"));
            ASSERT_NE(morning, nullptr) << c.what;
            tree->itemDoubleClicked(morning, 0);
            QStringList told;
            for (const tcRecordingBoxes::tsBox& b : boxes.boxes)
                told << QStringLiteral("%1 %2: %3").arg(b.icon).arg(b.title, b.text);
            EXPECT_EQ(told,
                      QStringList{QStringLiteral("%1 Preset Take: You must be online to perform this action.")
                                      .arg(QMessageBox::Information)})
                << c.what;
        }
        *c.lost = true;
    }
    EXPECT_TRUE(iface.sent().empty());
}

// A window made earlier shows a preset its slot no longer holds (another processor's after a device switch,
// or one replaced since), or rests on state not read on this link: a double click takes nothing and says
// why. A processor preset needs its slot and Follow I/O read, a file the live values and Follow I/O.
TEST_F(PresetTakeTest, NothingIsTakenFromAWindowThatIsOutOfDateOrFromStateNotRead) {
    const QString out_of_date = QStringLiteral(
        "The preset list shown is out of date: preset 4 of the KR770HD is no longer the one it showed. "
        "Nothing "
        "was taken; choose again from the list as it is now.");
    const struct {
        const char* what;
        const char* item;
        std::function<void()> change;
        QString told;
    } cases[] = {
        {"another preset in the slot", "Morning", [this] { table.store_received(3, named_sum("Evening")); },
         out_of_date},
        {"the slot not read", "Morning", [this] { read_state.forget(READ_PRESET_TABLE); },
         QString::fromLatin1(NOT_READ_FORMAT).arg(QStringLiteral("preset list"))},
        {"Follow I/O not read", "Morning", [this] { read_state.forget(READ_GLOBALS); },
         QString::fromLatin1(NOT_READ_FORMAT).arg(QStringLiteral("Follow I/O setting"))},
        {"the live values not read, a file", "Drive", [this] { read_state.forget(READ_LIVE_VALUES); },
         QString::fromLatin1(NOT_READ_FORMAT).arg(QStringLiteral("live preset's settings"))},
        {"Follow I/O not read, a file", "Drive", [this] { read_state.forget(READ_GLOBALS); },
         QString::fromLatin1(NOT_READ_FORMAT).arg(QStringLiteral("Follow I/O setting"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mark_everything_read(read_state);
        table.store_received(3, named_sum("Morning"));
        boxes.boxes.clear();
        tcPresetTakeDlg window(context, true, QString(), nullptr);
        QTreeWidgetItem* item = find_item(*window.tree(), QString::fromLatin1(c.item));
        ASSERT_NE(item, nullptr);
        c.change();
        window.tree()->itemDoubleClicked(item, 0);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Preset Take"));
        EXPECT_EQ(boxes.boxes[0].text, c.told);
        EXPECT_TRUE(iface.sent().empty());
        EXPECT_TRUE(info_records.empty());
        EXPECT_EQ(count_differences(live_values(), before), 0) << "nothing applied to the live preset";
    }
}

TEST_F(PresetTakeTest, FoldersAndTheRootTakeNothingButEveryPresetFileDoes) {
    tcPresetTakeDlg dlg(context, true, QString(), nullptr);
    for (const char* text : {"favorites", "Live", "Rock", "KR770HD"}) {
        dlg.slot_tree_double_clicked(find_item(*dlg.tree(), QString::fromLatin1(text)), 0);
        EXPECT_TRUE(iface.sent().empty()) << text;
    }
    dlg.slot_tree_double_clicked(nullptr, 0);
    EXPECT_TRUE(iface.sent().empty());
    EXPECT_EQ(count_differences(live_values(), before), 0);
    EXPECT_TRUE(info_records.empty());

    // A file inside a package is a preset like any other; a broken one is reported with the window as parent.
    dlg.slot_tree_double_clicked(find_item(*dlg.tree(), QStringLiteral("Pk")), 1);
    ASSERT_EQ(info_records.size(), 1u);
    EXPECT_EQ(pset_name_text(info_records[0].name), tcString("Packed"));
    dlg.slot_tree_double_clicked(find_item(*dlg.tree(), QStringLiteral("Broken")), 0);
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(PresetTakeTest, PresetsPageTreeRebuildsQueuedOnEitherAnnouncement) {
    tcTestAnnouncer announcer;
    context.announcer = &announcer;
    QWidget host;
    tcSimplePresetWidget page_tree(context, &host, 12, 34, 200, 150);
    EXPECT_EQ(page_tree.parentWidget(), &host);
    EXPECT_EQ(page_tree.geometry(), QRect(12, 34, 200, 150));
    EXPECT_TRUE(page_tree.tree()->isHeaderHidden());
    EXPECT_EQ(page_tree.tree()->property("class").toString(), QStringLiteral("PresetTree QTreeWidget"));
    const QString first = dump(*page_tree.tree());
    EXPECT_TRUE(first.endsWith(QStringLiteral("KR770HD[0]{Morning[8003]}"))) << first;

    // The processor's table changes on the link thread; the rebuild waits for the GUI thread's loop.
    table.store_received(9, named_sum("Night"));
    std::thread link([&announcer] { emit announcer.sig_summary_changed(); });
    link.join();
    EXPECT_EQ(dump(*page_tree.tree()), first);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dump(*page_tree.tree()).endsWith(QStringLiteral("KR770HD[0]{Morning[8003] Night[8009]}")));
    EXPECT_TRUE(find_item(*page_tree.tree(), QStringLiteral("KR770HD"))->isExpanded());

    // The favourites changed in the library window.
    ASSERT_EQ(0, pset_file_write(named_sum("New"), file_values, root + QStringLiteral("/Rock/New.kr770x")));
    emit announcer.sig_ptree_change();
    EXPECT_EQ(find_item(*page_tree.tree(), QStringLiteral("New")), nullptr);
    QCoreApplication::processEvents();
    EXPECT_NE(find_item(*page_tree.tree(), QStringLiteral("New")), nullptr);

    // Off line the table is empty: the root stays, without children.
    table.clear_all();
    page_tree.slot_ptree_change();
    EXPECT_TRUE(dump(*page_tree.tree()).endsWith(QStringLiteral("KR770HD[0]")));

    // A double click takes, as in the take window.
    page_tree.tree()->itemDoubleClicked(find_item(*page_tree.tree(), QStringLiteral("Drive")), 0);
    EXPECT_EQ(info_records.size(), 1u);
}

TEST_F(PresetTakeTest, PresetsPageTreeFollowsASenderWithOnlyOneAnnouncement) {
    tcApSignals link_signals;  // has sig_summary_changed only
    context.announcer = &link_signals;
    tcSimplePresetWidget page_tree(context, nullptr, 0, 0, 100, 100);
    table.store_received(9, named_sum("Night"));
    link_signals.summary_changed();
    QCoreApplication::processEvents();
    EXPECT_NE(find_item(*page_tree.tree(), QStringLiteral("Night")), nullptr);
}

#include "test_preset_take.moc"
