// The preset library window against the simulated processor, over a real link: the processor pane's rows,
// enable rules and operations, presets moving between the processor and favourite folders by copy, paste
// and drag and drop, and what the window says when transfers stall or the link drops.
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "core/base/tc_ini_file.h"
#include "core/link/ap_signals.h"
#include "presets/pdlg_arc_box.h"
#include "presets/pdlg_fav_files_box.h"
#include "presets/pdlg_fav_folders_box.h"
#include "presets/preset_transfer.h"
#include "presets/presets_dlg.h"
#include "presets/pset_sum_table.h"
#include "presets/simple_preset_widget.h"
#include "tests/presets/library_fixture.h"
#include "tests/presets/tree_dump.h"
#include "tests/sim/sim_link_fixture.h"
#include "tests/support/pdf_print_runner.h"
#include "tests/support/qt_printers.h"
#include "tests/support/read_states.h"
#include "tests/support/test_files.h"
#include "ui/tree_icons.h"

using namespace preset_test;

namespace {

constexpr int SIM_HOST = 180;

QString states(std::initializer_list<QAction*> actions) {
    QString out;
    for (QAction* a : actions) out += (a && a->isEnabled()) ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

// The number in a "N preset(s) could not be ..." report.
int reported_count(const QString& text) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\d+) preset\\(s\\)")).match(text);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The lines of a write report, for count presets.
QString not_written(int count) {
    return QStringLiteral("%1 preset(s) could not be written to the processor.").arg(count);
}
QString lost_before_answer(int count) {
    return QStringLiteral(
               "%1 preset(s) could not be confirmed: the link was lost before the KR770HD answered. "
               "The preset list read on the new link shows what was stored.")
        .arg(count);
}
QString silent(int count) {
    return QStringLiteral(
               "%1 preset(s) could not be confirmed: the KR770HD did not answer in time. The preset "
               "list shows what was stored once the KR770HD reports it.")
        .arg(count);
}

class LibrarySimTest : public sim_test::SimLinkTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        presets = temp.filePath(QStringLiteral("presets"));
        root = presets + QStringLiteral("/favorites");
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Rock")));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Talk")));
        write_preset(root + QStringLiteral("/Rock/Drive.kr770x"), "Drive", 1);
        write_preset(root + QStringLiteral("/Rock/Morning.kr770x"), "Morning", 2);
        ini =
            std::make_unique<tcIniFile>(temp.filePath(QStringLiteral("kr770xmavo.ini")), tcIniFile::KIND_XML);
        icons = make_tree_icons();

        context.iface = [this]() -> tcApIface* { return iface.get(); };
        // On line from the login until the link next drops, as the main window's link state says.
        context.online = [this] {
            return iface && iface->is_connected() && disconnects.load() == login_drops;
        };
        context.table = &pset_table;
        context.read_state = &read_state;
        context.boxes = &boxes;
        context.dialogs = &dialogs;
        context.drags = &drags;
        context.presets_dir = presets;
        context.favorites_dir = root;
        context.main_ini = ini.get();
        context.icons = &icons;
        context.announcer = &announcer;
        context.summary_changed = [this] { announcer.summary_changed(); };
        program_grabber = std::make_unique<tcPresetGrabber>(context, short_timings(10000));
        program_pusher = std::make_unique<tcPresetPusher>(context, short_timings(10000));
        context.grabber = program_grabber.get();
        context.pusher = program_pusher.get();
        table_in_use = &pset_table;
        grabber_in_use = program_grabber.get();
        pusher_in_use = program_pusher.get();
        hooks.summaries_to = &announcer;
    }

    // The processor with its 80 presets, mirrored by the program.
    void start(const std::function<void(tsSimConfig&)>& adjust = nullptr, int host = SIM_HOST) {
        start_and_login(host, [this, adjust](tsSimConfig& config) {
            config.on_frame_received = [this](uint16_t id, int) {
                std::lock_guard<std::mutex> g(received_lock);
                received.push_back(id);
                if (id == PSET_SUM_MSG && drop_at_next_sum.exchange(false)) sim->drop_link();
            };
            if (adjust) adjust(config);
        });
        if (HasFatalFailure()) return;
        login_drops = disconnects.load();
        logins = 1;
        context.live_settings = live.get();
        context.globals = globals.get();
        ASSERT_TRUE(pump_until([this] { return pset_table.occupied(60); }));
    }

    std::unique_ptr<CPresetsDlg> open(bool online = true) {
        auto dlg = std::make_unique<CPresetsDlg>(context, online, nullptr);
        pump();
        return dlg;
    }

    static void pump() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    // The information boxes shown, as "title: text".
    QStringList told() const {
        QStringList out;
        for (const tcRecordingBoxes::tsBox& b : boxes.boxes)
            if (b.icon == QMessageBox::Information && b.buttons == QMessageBox::Ok)
                out << b.title + ": " + b.text;
        return out;
    }

    // The processor loses its network: the program is off line until it logs in again.
    void lose_link() {
        sim->drop_link();
        EXPECT_TRUE(pump_until([this] { return !context.is_online(); }));
    }
    void log_in_again() {
        login(0xFFFFFFFFu);
        if (HasFatalFailure()) return;
        wait_mirrored(++logins);
        login_drops = disconnects.load();
    }

    size_t received_count(uint16_t id) {
        std::lock_guard<std::mutex> g(received_lock);
        return static_cast<size_t>(std::count(received.begin(), received.end(), id));
    }

    void select_slots(CPresetsDlg& dlg, const std::vector<int>& which) {
        tcPDlgArcBox* arc = dlg.processor_pane();
        arc->clearSelection();
        for (int slot : which) arc->topLevelItem(slot)->setSelected(true);
    }

    // Clicks on a processor row as the user does, with the modifiers held.
    static void click_row(tcPDlgArcBox* arc, int slot, Qt::KeyboardModifiers held = Qt::NoModifier) {
        QTest::mouseClick(arc->viewport(), Qt::LeftButton, held, row_point(arc, arc->topLevelItem(slot)));
    }

    // The selected processor slots, top to bottom, and the current one after a bar.
    static std::string selection_of(tcPDlgArcBox* arc) {
        std::string out;
        for (int slot = 0; slot < arc->topLevelItemCount(); ++slot)
            if (arc->topLevelItem(slot)->isSelected()) out += std::to_string(slot) + " ";
        QTreeWidgetItem* current = arc->currentItem();
        return out + "| " + (current ? std::to_string(arc->indexOfTopLevelItem(current)) : "none");
    }

    void choose(CPresetsDlg& dlg, const char* folder) {
        QTreeWidgetItem* item = find_item(*dlg.folders_pane(), QString::fromLatin1(folder));
        ASSERT_NE(item, nullptr) << folder;
        dlg.folders_pane()->setCurrentItem(item);
        pump();
    }

    void fill_buffer(CPresetsDlg& dlg, std::initializer_list<const char*> names) {
        uint32_t salt = 40;
        for (const char* name : names) {
            SETTINGS values;
            values.init();
            make_distinct(values, ++salt);
            dlg.copy_buffer().append(preset_sum(name), values);
        }
        dlg.update_all_actions();
    }

    int sim_differences(int slot, const tcSettings& values) {
        int differ = -1;
        sim->read_device(
            [&](const tcSimDevice& d) { differ = count_differences(values, *d.preset_settings(slot)); });
        return differ;
    }

    QTemporaryDir temp;
    QString presets;
    QString root;
    std::unique_ptr<tcIniFile> ini;
    PSET_SUM_TABLE pset_table;
    tsTreeIcons icons;
    tcApSignals announcer;
    tcQuestionBoxes boxes;
    tcScriptedDialogs dialogs;
    tcScriptedDrags drags;
    tsPresetContext context;
    // The processor has told everything; a test forgets what it needs not read.
    tcEverythingRead read_state;
    std::unique_ptr<tcPresetGrabber> program_grabber;
    std::unique_ptr<tcPresetPusher> program_pusher;
    int login_drops = 0;
    int logins = 0;
    std::mutex received_lock;
    std::vector<uint16_t> received;
    // The processor loses its network as the next preset summary reaches it.
    std::atomic<bool> drop_at_next_sum{false};
};

}  // namespace

TEST_F(LibrarySimTest, ProcessorRowsShowEverySlotWithTheLookOfItsLock) {
    start();
    auto dlg = open();
    tcPDlgArcBox* arc = dlg->processor_pane();
    ASSERT_EQ(arc->topLevelItemCount(), 80);
    EXPECT_TRUE(arc->isEnabled());
    EXPECT_EQ(arc->headerItem()->text(1), QStringLiteral("On KR770HD"));
    struct tsCase {
        int slot;
        const char* number;
        const char* name;
        teTreeIcon icon;
        unsigned rgb;
    } cases[] = {
        {0, "001", "Rock Dense", teTreeIcon::PACKAGE_DOC, 0xFFC00000},
        {25, "026", "Factory Test Tone", teTreeIcon::HIDDEN_DOC, 0xFF808000},
        {26, "027", "", teTreeIcon::DOC, 0xFF000000},
        {30, "031", "WXKR Morning Drive", teTreeIcon::LOCKED_DOC, 0xFF0000C0},
        {31, "032", "WXKR Afternoon", teTreeIcon::DOC, 0xFF000000},
        {79, "080", "", teTreeIcon::DOC, 0xFF000000},
    };
    for (const tsCase& c : cases) {
        QTreeWidgetItem* row = arc->topLevelItem(c.slot);
        EXPECT_EQ(row->text(0), QString::fromLatin1(c.number));
        EXPECT_EQ(row->text(1), QString::fromLatin1(c.name));
        EXPECT_EQ(row->data(0, PTREE_ROLE_FLAGS).toInt(), c.slot);
        EXPECT_EQ(row->icon(0).cacheKey(), icons.get(c.icon).cacheKey()) << c.slot;
        for (int column = 0; column < 2; ++column)
            EXPECT_EQ(row->foreground(column).color().rgba(), c.rgb) << c.slot;
    }
}

// The rows follow the record of what was read on this link as it changes, with no notice of the table: a
// change to a slot on its way leaves that row unread, the end of its answer shows the slot again, and a
// link forgotten leaves every row unread.
TEST_F(LibrarySimTest, ProcessorRowsFollowTheRecordOfWhatWasReadAlone) {
    start();
    auto dlg = open();
    tcPDlgArcBox* arc = dlg->processor_pane();
    const QString unread = QString::fromLatin1(PTREE_DEVICE_UNREAD_TEXT);
    ASSERT_EQ(arc->topLevelItem(30)->text(1), QStringLiteral("WXKR Morning Drive"));

    read_state.begin_wait(WAIT_LOCK, {tsReadItems::of(READ_PRESET_TABLE, {30})}, 30);
    EXPECT_EQ(arc->topLevelItem(30)->text(1), unread);
    EXPECT_EQ(arc->topLevelItem(30)->foreground(1).color().rgba(), PDLG_ROW_UNREAD_RGB);
    EXPECT_EQ(arc->topLevelItem(31)->text(1), QStringLiteral("WXKR Afternoon"));

    read_state.mark(READ_PRESET_TABLE);
    EXPECT_EQ(arc->topLevelItem(30)->text(1), QStringLiteral("WXKR Morning Drive"));
    EXPECT_EQ(arc->topLevelItem(30)->foreground(1).color().rgba(), PDLG_ROW_LOCKED_RGB);

    read_state.forget_all();
    for (int slot = 0; slot < PSET_TABLE_SIZE; ++slot) EXPECT_EQ(arc->topLevelItem(slot)->text(1), unread);
}

TEST_F(LibrarySimTest, ProcessorPaneEnableRules) {
    start();
    auto dlg = open();
    tcPDlgArcBox* arc = dlg->processor_pane();
    // Save, Take, Copy, Paste, Delete, Rename, Lock, Un-Lock, Print, Settings, Diff, SG View.
    struct tsCase {
        std::vector<int> which;
        bool buffer;
        const char* expect;
    } cases[] = {
        {{}, true, "000000000000"},   {{31}, false, "111011111111"},    {{31}, true, "111111111111"},
        {{26}, true, "110111110001"}, {{30, 31}, true, "001011111111"}, {{26, 31}, false, "000011110001"},
    };
    for (const tsCase& c : cases) {
        dlg->copy_buffer().clear();
        if (c.buffer) fill_buffer(*dlg, {"Copied"});
        select_slots(*dlg, c.which);
        EXPECT_EQ(states({arc->actions().save, arc->actions().take, arc->actions().copy, arc->actions().paste,
                          arc->actions().remove, arc->actions().rename, arc->lock_action(),
                          arc->unlock_action(), arc->actions().print, arc->actions().settings,
                          arc->actions().diff, arc->actions().sg_view}),
                  QString::fromLatin1(c.expect))
            << c.which.size() << (c.buffer ? " buffer" : "");
    }
    // A change of the processor's table rewrites the rows where they stand: the selection stays, and the
    // actions follow what the selected slot now holds.
    select_slots(*dlg, {31});
    sim->rename_preset(40, "Chief Reference");
    ASSERT_TRUE(
        pump_until([&] { return arc->topLevelItem(40)->text(1) == QStringLiteral("Chief Reference"); }));
    EXPECT_EQ(arc->selectedItems(), QList<QTreeWidgetItem*>{arc->topLevelItem(31)});
    EXPECT_TRUE(arc->actions().save->isEnabled());
    sim->delete_preset(31);
    ASSERT_TRUE(pump_until([&] { return arc->topLevelItem(31)->text(1).isEmpty(); }));
    EXPECT_EQ(arc->selectedItems(), QList<QTreeWidgetItem*>{arc->topLevelItem(31)});
    EXPECT_EQ(
        states({arc->actions().save, arc->actions().take, arc->actions().copy, arc->actions().paste,
                arc->actions().remove, arc->actions().rename, arc->lock_action(), arc->unlock_action(),
                arc->actions().print, arc->actions().settings, arc->actions().diff, arc->actions().sg_view}),
        QStringLiteral("110011110001"));
}

TEST_F(LibrarySimTest, CopiedProcessorPresetsPasteIntoAFolderAsFiles) {
    start();
    auto dlg = open();
    select_slots(*dlg, {32, 26, 31});  // the empty slot carries nothing
    dlg->processor_pane()->slot_copy();
    ASSERT_EQ(dlg->copy_buffer().count(), 2);
    choose(*dlg, "Talk");
    dlg->folders_pane()->slot_paste();
    pump();
    EXPECT_TRUE(boxes.boxes.empty());
    const QDir talk(root + QStringLiteral("/Talk"));
    EXPECT_EQ(pset_order_read(talk), (QStringList{QStringLiteral("WXKR Afternoon.kr770x"),
                                                  QStringLiteral("Evening Mellow.kr770x")}));
    PSET_SUM record;
    EXPECT_EQ(
        sim_differences(31, *load_values(talk.filePath(QStringLiteral("WXKR Afternoon.kr770x")), &record)),
        0);
    EXPECT_EQ(record.map_version, PSET_MAPVER_GUI_PRO);
    EXPECT_EQ(sim_differences(32, *load_values(talk.filePath(QStringLiteral("Evening Mellow.kr770x")))), 0);
    EXPECT_EQ(dlg->files_pane()->topLevelItemCount(), 2);
}

TEST_F(LibrarySimTest, FilesDroppedOnAProcessorRowGoIntoTheSlotsFromThere) {
    start();
    auto dlg = open();
    dlg->resize(700, 900);
    dlg->show();
    choose(*dlg, "Rock");
    tcPDlgFavFilesBox* files = dlg->files_pane();
    find_item(*files, QStringLiteral("Drive"))->setSelected(true);
    find_item(*files, QStringLiteral("Morning"))->setSelected(true);
    tcPDlgArcBox* arc = dlg->processor_pane();
    drags.play = [&](QDrag* drag) {
        return play_drag_over(arc, row_point(arc, arc->topLevelItem(54)), drag->mimeData(), true);
    };
    // A press on a selected row keeps both selected.
    const QPoint at = row_point(files, find_item(*files, QStringLiteral("Morning")));
    press_and_move(files, at, at + QPoint(40, 0));
    ASSERT_EQ(drags.started, 1);

    EXPECT_EQ(sim_differences(54, *load_values(root + QStringLiteral("/Rock/Drive.kr770x"))), 0);
    EXPECT_EQ(sim_differences(55, *load_values(root + QStringLiteral("/Rock/Morning.kr770x"))), 0);
    EXPECT_EQ(sim->preset_record(54).name_text(), tcString("Drive"));
    EXPECT_EQ(sim->preset_record(55).name_text(), tcString("Morning"));
    ASSERT_TRUE(pump_until([&] { return arc->topLevelItem(55)->text(1) == QStringLiteral("Morning"); }));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(LibrarySimTest, PasteAtTheLastSlotSendsOnlyWhatFits) {
    start();
    auto dlg = open();
    fill_buffer(*dlg, {"First", "Second", "Third"});
    select_slots(*dlg, {79});
    const size_t sums = received_count(PSET_SUM_MSG);
    dlg->processor_pane()->slot_paste();
    EXPECT_EQ(received_count(PSET_SUM_MSG), sums + 1);
    EXPECT_EQ(sim->preset_record(79).name_text(), tcString("First"));
    EXPECT_EQ(sim_differences(79, *dlg->copy_buffer().head()->settings), 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(LibrarySimTest, ALockedDestinationRefusesThePasteAsAWhole) {
    start();
    auto dlg = open();
    fill_buffer(*dlg, {"First", "Second"});
    select_slots(*dlg, {29});  // 29 is empty, 30 locked
    const size_t values = received_count(PSET_MSG);
    boxes.answers = {QMessageBox::Ignore};
    dlg->processor_pane()->slot_paste();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Preset Paste"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("One or more of the destination presets is locked."));
    EXPECT_EQ(boxes.boxes[0].buttons, QMessageBox::Ok | QMessageBox::Ignore);
    pump();
    EXPECT_EQ(received_count(PSET_MSG), values);
    EXPECT_EQ(sim->preset_record(29).used, 0);
}

// A locked preset copied out of the processor comes back locked only from the technician.
TEST_F(LibrarySimTest, PastedPresetsKeepTheirLockOnlyInTheTechnicianMode) {
    start();
    for (int tech : {0, 1}) {
        ini->write_int("FACTORY", "TECH", tech);
        auto dlg = open();
        select_slots(*dlg, {30});
        dlg->processor_pane()->slot_copy();
        ASSERT_EQ(dlg->copy_buffer().count(), 1);
        const int target = 50 + tech;
        select_slots(*dlg, {target});
        dlg->processor_pane()->slot_paste();
        EXPECT_EQ(sim->preset_record(target).name_text(), tcString("WXKR Morning Drive"));
        EXPECT_EQ(sim->preset_record(target).lock, tech ? PSET_LOCKED : PSET_UNLOCKED) << tech;
    }
}

TEST_F(LibrarySimTest, StalledTransfersAreReportedOncePerSeries) {
    start();
    program_grabber->set_timings(short_timings(300));
    program_pusher->set_timings(short_timings(300));
    sim->set_fault(tcSimFault::STALL_TRANSFERS, true);
    auto dlg = open();
    select_slots(*dlg, {31, 32});
    dlg->processor_pane()->slot_copy();
    EXPECT_EQ(dlg->copy_buffer().count(), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Preset Transfer"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("2 preset(s) could not be read from the processor."));

    fill_buffer(*dlg, {"First", "Second"});
    select_slots(*dlg, {50});
    dlg->processor_pane()->slot_paste();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, silent(2));

    // What could not be read is neither shown nor printed.
    tcPdfRunner printer(temp.filePath(QStringLiteral("stalled.pdf")));
    context.printers = &printer;
    auto viewing = open();
    select_slots(*viewing, {31});
    viewing->processor_pane()->slot_view();
    viewing->processor_pane()->slot_diff();
    viewing->processor_pane()->slot_print();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(printer.asked, 0);
    ASSERT_EQ(boxes.boxes.size(), 5u);
    for (size_t i = 2; i < 5; ++i) EXPECT_EQ(reported_count(boxes.boxes[i].text), 1);
}

TEST_F(LibrarySimTest, ALinkDroppedInAPasteEndsItQuicklyAndIsReported) {
    start();
    auto dlg = open();
    fill_buffer(*dlg, {"First", "Second", "Third"});
    select_slots(*dlg, {53});  // 53 to 55 are empty: nothing is asked
    // The processor loses its network as the first preset's summary arrives.
    drop_at_next_sum.store(true);
    QElapsedTimer clock;
    clock.start();
    dlg->processor_pane()->slot_paste();
    EXPECT_LT(clock.elapsed(), 5000);  // far below the 10 s a silent processor is given per preset
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // Those never sent are told as not written, the last at least; one sent before the program learnt of the
    // loss is told as not confirmed: the first when its echo was lost with the link, or the second when the
    // first's echo left just before the link went and the second followed it into the dying link.
    const QStringList lines = boxes.boxes[0].text.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("could not be written to the processor."))) << lines[0];
    const int not_written = reported_count(lines[0]);
    const int not_confirmed = lines.size() > 1 ? reported_count(lines[1]) : 0;
    EXPECT_GE(not_written, 1);
    EXPECT_GE(not_written + not_confirmed, 2) << boxes.boxes[0].text.toStdString();
    if (lines.size() > 1) {
        EXPECT_EQ(lines[1], lost_before_answer(not_confirmed));
    }
}

// The pane's Save when the processor takes the preset in but never confirms it: the wait serves events
// meanwhile, the save is reported as not confirmed, and the slot shows again what
// the processor reported. A silent processor is given the transfer time-out; a dropped link ends the wait at
// once.
TEST_F(LibrarySimTest, AnUnconfirmedSaveIsReportedAndTheSlotShowsWhatTheProcessorHas) {
    start();
    auto dlg = open();
    tcPDlgArcBox* arc = dlg->processor_pane();
    sim->set_fault(tcSimFault::STALL_TRANSFERS, true);
    struct tsCase {
        const char* what;
        int slot;
        int timeout_ms;
        bool drop;  // the link drops while the save waits
        QString told;
    } cases[] = {
        {"silent, into an empty slot", 27, 400, false, silent(1)},
        {"link dropped, over a preset", 33, 10000, true, lost_before_answer(1)},  // the link stays down: last
    };
    for (const tsCase& c : cases) {
        boxes.boxes.clear();
        const PSET_SUM before = pset_table.record(static_cast<uint16_t>(c.slot));
        program_pusher->set_timings(short_timings(c.timeout_ms));
        select_slots(*dlg, {c.slot});
        dialogs.steps = {type_and_ok("lineEdit", QStringLiteral("Unconfirmed"), "OkClicked")};
        bool served = false;
        QTimer meanwhile;  // goes with the test, should the save return before it fires
        meanwhile.setSingleShot(true);
        QObject::connect(&meanwhile, &QTimer::timeout, [&] {
            served = true;
            if (c.drop) sim->drop_link();
        });
        meanwhile.start(50);
        QElapsedTimer clock;
        clock.start();

        arc->slot_save();

        EXPECT_TRUE(served) << c.what;
        EXPECT_LT(clock.elapsed(), 5000) << c.what;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Preset Transfer"));
        EXPECT_EQ(boxes.boxes[0].text, c.told) << c.what;
        const PSET_SUM after = pset_table.record(static_cast<uint16_t>(c.slot));
        EXPECT_EQ(after.used, before.used) << c.what;
        EXPECT_EQ(after.crc_other, before.crc_other) << c.what;
        EXPECT_EQ(after.map_version, before.map_version) << c.what;
    }
    // The rows follow: the empty slot is empty again.
    ASSERT_TRUE(pump_until([&] { return arc->topLevelItem(27)->text(1).isEmpty(); }));
}

// The link drops while the processor holds back its echo of a preset written into a slot, by a paste or a
// save. What was sent may be stored: the report says it could not be confirmed, apart from the presets
// that never left, and the list read on the new link shows what the processor stored.
TEST_F(LibrarySimTest, AWriteWhoseEchoTheLostLinkTookIsNotToldAsFailed) {
    start(nullptr, 422);
    auto dlg = open();
    tcPDlgArcBox* arc = dlg->processor_pane();
    struct tsCase {
        const char* what;
        int slot;
        std::function<void()> write;
        QString told;
        const char* stored;  // the name the slot shows on the new link
    } cases[] = {
        {"paste of three into empty slots", 53,
         [&] {
             fill_buffer(*dlg, {"First", "Second", "Third"});
             arc->actions().paste->trigger();
         },
         not_written(2) + QLatin1Char('\n') + lost_before_answer(1), "First"},
        {"save over a preset", 33,
         [&] {
             dialogs.steps = {type_and_ok("lineEdit", QStringLiteral("Held Echo"), "OkClicked")};
             arc->actions().save->trigger();
         },
         lost_before_answer(1), "Held Echo"},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.boxes.clear();
        sim->set_fault(tcSimFault::SLOW_SAVE, true, 5000);
        select_slots(*dlg, {c.slot});
        QTimer drop;  // goes with the test body, should the write return before it fires
        drop.setSingleShot(true);
        QObject::connect(&drop, &QTimer::timeout, [this] { sim->drop_link(); });
        drop.start(300);
        QElapsedTimer clock;
        clock.start();

        c.write();

        EXPECT_LT(clock.elapsed(), 4000) << "the lost link ends the wait, not the held echo";
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Preset Transfer"));
        EXPECT_EQ(boxes.boxes[0].text, c.told);
        sim->set_fault(tcSimFault::SLOW_SAVE, false);
        log_in_again();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(pump_until([&] {
            return arc->topLevelItem(c.slot)->text(1) == QString::fromLatin1(c.stored);
        })) << arc->topLevelItem(c.slot)->text(1).toStdString();
    }
}

// Pasting over processor slots that hold presets asks once, counting them; No, the default, leaves every
// slot as it was. Empty slots are filled without a question, and a locked preset among the destinations
// refuses the paste before anything is asked.
TEST_F(LibrarySimTest, PastingOverProcessorPresetsAsksOnceFirst) {
    start();
    auto dlg = open();
    fill_buffer(*dlg, {"First", "Second", "Third"});
    const auto question = [](int used) {
        return QStringLiteral(
                   "%1 destination preset(s) already exist in the processor.\n"
                   "Do you want to replace them?")
            .arg(used);
    };
    const QString locked = QStringLiteral("One or more of the destination presets is locked.");
    struct tsCase {
        const char* what;
        int first;  // the buffer's three presets go here and below
        std::deque<QMessageBox::StandardButton> answers;
        QString asked;  // the one box shown, or none
        bool written;
    } cases[] = {
        {"two used, the default", 37, {}, question(2), false},
        {"one used, No", 50, {QMessageBox::No}, question(1), false},
        {"two used, Yes", 37, {QMessageBox::Yes}, question(2), true},
        {"all empty", 26, {}, QString(), true},
        {"a locked one", 29, {}, locked, false},
    };
    for (const tsCase& c : cases) {
        boxes.boxes.clear();
        boxes.answers = c.answers;
        const tcString name_before = sim->preset_record(c.first).name_text();
        const size_t values = received_count(PSET_MSG);
        select_slots(*dlg, {c.first});

        dlg->processor_pane()->slot_paste();

        if (c.asked.isEmpty()) {
            EXPECT_TRUE(boxes.boxes.empty()) << c.what;
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
            const tcRecordingBoxes::tsBox& box = boxes.boxes[0];
            EXPECT_EQ(box.text, c.asked) << c.what;
            EXPECT_EQ(box.title, QStringLiteral("Preset Paste")) << c.what;
            const bool asks = c.asked != locked;
            EXPECT_EQ(box.icon, asks ? QMessageBox::Question : QMessageBox::Warning) << c.what;
            EXPECT_EQ(box.buttons,
                      asks ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok | QMessageBox::Ignore)
                << c.what;
        }
        if (c.written) {
            EXPECT_EQ(sim->preset_record(c.first).name_text(), tcString("First")) << c.what;
            EXPECT_EQ(sim->preset_record(c.first + 2).name_text(), tcString("Third")) << c.what;
        } else {
            pump();
            EXPECT_EQ(received_count(PSET_MSG), values) << c.what;
            EXPECT_EQ(sim->preset_record(c.first).name_text(), name_before) << c.what;
        }
    }
}

// The processor's answers to rename, delete and lock refresh the list and the Presets page tree.
TEST_F(LibrarySimTest, RenameDeleteAndLockAnswersRefreshTheListAndThePresetsPage) {
    start();
    auto dlg = open();
    tcPDlgArcBox* arc = dlg->processor_pane();
    tcSimplePresetWidget page(context, nullptr, 0, 0, 200, 300);
    pump();
    ASSERT_NE(find_item(*page.tree(), QStringLiteral("Evening Mellow")), nullptr);

    // Two renames: the first is cancelled, the second sent.
    select_slots(*dlg, {31, 32});
    dialogs.steps = {cancel_dialog(), type_and_ok("editName", QStringLiteral("Late Show"))};
    arc->slot_rename();
    ASSERT_TRUE(pump_until([&] { return arc->topLevelItem(32)->text(1) == QStringLiteral("Late Show"); }));
    EXPECT_EQ(arc->topLevelItem(31)->text(1), QStringLiteral("WXKR Afternoon"));
    ASSERT_TRUE(pump_until([&] { return find_item(*page.tree(), QStringLiteral("Late Show")) != nullptr; }));

    select_slots(*dlg, {31});
    arc->slot_lock();
    ASSERT_TRUE(pump_until([&] {
        return arc->topLevelItem(31)->icon(0).cacheKey() == icons.get(teTreeIcon::LOCKED_DOC).cacheKey();
    }));

    // A selection holding a locked preset is not deleted; an empty slot is deleted like any other.
    select_slots(*dlg, {31, 32});
    const size_t deletes = received_count(PSET_DELETE_MSG);
    arc->slot_delete();
    EXPECT_EQ(boxes.boxes.back().title, QStringLiteral("Preset Delete"));
    EXPECT_EQ(boxes.boxes.back().text, QStringLiteral("One or more of the selected presets is locked."));
    select_slots(*dlg, {32, 27});
    arc->slot_delete();
    EXPECT_EQ(boxes.boxes.back().text,
              QStringLiteral("Are you sure you want to delete the selected presets?"));
    ASSERT_TRUE(pump_until([&] { return received_count(PSET_DELETE_MSG) == deletes + 2; }));
    ASSERT_TRUE(pump_until([&] { return arc->topLevelItem(32)->text(1).isEmpty(); }));
    ASSERT_TRUE(pump_until([&] { return find_item(*page.tree(), QStringLiteral("Late Show")) == nullptr; }));
}

// The rows chosen with the mouse stay chosen, and the current row stays, when the processor's answer to a
// lock, an unlock or a rename refreshes the list, whether it comes at once or late: the next action goes to
// the same slots without a new choice.
TEST_F(LibrarySimTest, TheSelectionOutlastsTheAnswersToLocksAndRenames) {
    start(nullptr, 421);
    auto dlg = open();
    dlg->resize(500, 500);
    dlg->show();
    pump();
    tcPDlgArcBox* arc = dlg->processor_pane();
    struct tsCase {
        const char* what;
        std::vector<int> clicked;  // the first plainly, the others with Ctrl; none: the selection as it is
        int late_ms;               // the processor's answer to a lock held back this long
        std::function<void()> act;
        std::function<bool()> answered;
        const char* selection;
    } cases[] = {
        {"lock, answered at once",
         {40, 42},
         0,
         [&] { arc->lock_action()->trigger(); },
         [&] {
             return pset_table.record(40).lock == PSET_LOCKED && pset_table.record(42).lock == PSET_LOCKED;
         },
         "40 42 | 42"},
        {"unlock of the same rows, answered late",
         {},
         300,
         [&] { arc->unlock_action()->trigger(); },
         [&] {
             return pset_table.record(40).lock == PSET_UNLOCKED &&
                    pset_table.record(42).lock == PSET_UNLOCKED;
         },
         "40 42 | 42"},
        {"rename",
         {44},
         0,
         [&] {
             dialogs.steps = {type_and_ok("editName", QStringLiteral("Kept Chosen"))};
             arc->actions().rename->trigger();
         },
         [&] { return arc->topLevelItem(44)->text(1) == QStringLiteral("Kept Chosen"); },
         "44 | 44"},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        sim->set_fault(tcSimFault::SLOW_LOCK, c.late_ms > 0, c.late_ms);
        for (size_t i = 0; i < c.clicked.size(); ++i)
            click_row(arc, c.clicked[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
        const std::string chosen = selection_of(arc);
        EXPECT_EQ(chosen, c.selection);
        c.act();
        ASSERT_TRUE(pump_until(c.answered));
        pump();
        EXPECT_EQ(selection_of(arc), chosen);
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(LibrarySimTest, FactoryLocksAreTheTechniciansOnly) {
    start();
    auto dlg = open();
    tcPDlgArcBox* arc = dlg->processor_pane();
    EXPECT_EQ(arc->factory_lock_action(), nullptr);
    select_slots(*dlg, {0, 33});
    arc->slot_lock();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Preset Lock Error"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Preset 1 \"Rock Dense\" is factory locked."));
    ASSERT_TRUE(pump_until([&] { return pset_table.record(33).lock == PSET_LOCKED; }));  // the other one is
    arc->slot_unlock();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, QStringLiteral("Preset 1 \"Rock Dense\" is factory locked."));
    ASSERT_TRUE(pump_until([&] { return pset_table.record(33).lock == PSET_UNLOCKED; }));
    EXPECT_EQ(pset_table.record(0).lock, PSET_FACTORY_LOCKED);

    ini->write_int("FACTORY", "TECH", 1);
    auto tech = open();
    ASSERT_NE(tech->processor_pane()->factory_lock_action(), nullptr);
    select_slots(*tech, {33});
    tech->processor_pane()->slot_factory_lock();
    ASSERT_TRUE(pump_until([&] { return pset_table.record(33).lock == PSET_FACTORY_LOCKED; }));
    select_slots(*tech, {33});
    tech->processor_pane()->slot_unlock();
    ASSERT_TRUE(pump_until([&] { return pset_table.record(33).lock == PSET_UNLOCKED; }));
    EXPECT_EQ(boxes.boxes.size(), 2u);
}

// The link goes away while the pane's dialog or question is open, or after the pane opened and before the
// click: what the user then confirms is refused with the on-line notice, titled as the pane's own boxes are,
// once; the processor hears nothing of it and the program's table shows nothing it was not told.
TEST_F(LibrarySimTest, AnOperationWhoseLinkWentAwayIsRefusedWithTheOnLineNotice) {
    ini->write_int("FACTORY", "TECH", 1);  // the factory lock is offered too
    start();
    auto dlg = open();
    tcPDlgArcBox* arc = dlg->processor_pane();
    const tsPresetPaneActions& a = arc->actions();
    enum teWhen { BEFORE_THE_CLICK, IN_THE_DIALOG, IN_THE_QUESTION };
    struct tsCase {
        const char* title;
        QAction* action;
        int slot;
        uint16_t message;  // what the processor would have been sent
        teWhen lost;
        tcScriptedDialogs::tsStep answer;  // the dialog's OK, for a loss while it is open
    } cases[] = {
        {"Preset Rename", a.rename, 31, PSET_RENAME_MSG, IN_THE_DIALOG,
         type_and_ok("editName", QStringLiteral("Late Show"))},
        {"Preset Save", a.save, 27, PSET_MSG, IN_THE_DIALOG,
         type_and_ok("lineEdit", QStringLiteral("Not Sent"), "OkClicked")},
        {"Preset Delete", a.remove, 31, PSET_DELETE_MSG, IN_THE_QUESTION, nullptr},
        {"Preset Lock", arc->lock_action(), 31, PSET_LOCK_MSG, BEFORE_THE_CLICK, nullptr},
        {"Preset Un-Lock", arc->unlock_action(), 30, PSET_LOCK_MSG, BEFORE_THE_CLICK, nullptr},
        {"Preset Factory Lock", arc->factory_lock_action(), 31, PSET_LOCK_MSG, BEFORE_THE_CLICK, nullptr},
        {"Preset Take", a.take, 31, PSET_TAKE_MSG, BEFORE_THE_CLICK, nullptr},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.title);
        boxes.boxes.clear();
        const PSET_SUM shown = pset_table.record(static_cast<uint16_t>(c.slot));
        const PSET_SUM kept = sim->preset_record(c.slot);
        const PSET_SUM live_kept = sim->live_record(0);
        const size_t sent = received_count(c.message);
        // The row is chosen once the list is still: the processor's report after the last login refills it,
        // and a refill empties the selection.
        if (c.lost == BEFORE_THE_CLICK) lose_link();
        select_slots(*dlg, {c.slot});
        ASSERT_NE(c.action, nullptr);
        ASSERT_TRUE(c.action->isEnabled());
        if (c.lost == IN_THE_DIALOG) {
            const tcScriptedDialogs::tsStep answer = c.answer;
            dialogs.steps = {[this, answer](QDialog* d) {
                lose_link();
                return answer(d);
            }};
        } else if (c.lost == IN_THE_QUESTION) {
            boxes.while_asked = [this] { lose_link(); };
        }

        c.action->trigger();

        EXPECT_TRUE(dialogs.steps.empty());
        EXPECT_EQ(told(), QStringList{QString::fromLatin1(c.title) +
                                      QStringLiteral(": You must be online to perform this action.")});
        QElapsedTimer settled;  // long enough for a frame on its way to arrive
        settled.start();
        pump_until([&] { return settled.elapsed() > 100; });
        EXPECT_EQ(received_count(c.message), sent);
        EXPECT_TRUE(pset_table.record(static_cast<uint16_t>(c.slot)).equals(shown));
        EXPECT_TRUE(sim->preset_record(c.slot).equals(kept));
        EXPECT_TRUE(sim->live_record(0).equals(live_kept));

        log_in_again();
        if (HasFatalFailure()) return;
    }
}

TEST_F(LibrarySimTest, SaveTakeAndTheViewsOfAProcessorPreset) {
    start();
    auto dlg = open();
    tcPDlgArcBox* arc = dlg->processor_pane();

    // Save: the dialog proposes the row's slot; the live preset goes where the dialog says.
    select_slots(*dlg, {33});
    int proposed = 0;
    dialogs.steps = {[&proposed](QDialog* d) {
        proposed = d->findChild<QSpinBox*>(QStringLiteral("spinBox"))->value();
        return type_and_ok("lineEdit", QStringLiteral("Saved Here"), "OkClicked")(d);
    }};
    arc->slot_save();
    EXPECT_EQ(proposed, 34);
    ASSERT_TRUE(pump_until([&] { return sim->preset_record(33).name_text() == tcString("Saved Here"); }));
    EXPECT_EQ(sim_differences(33, *live->current_settings()), 0);

    select_slots(*dlg, {31});
    arc->slot_take();
    ASSERT_TRUE(pump_until([&] { return sim->live_record(0).name_text() == tcString("WXKR Afternoon"); }));

    QStringList seen;
    dialogs.steps = {[&seen](QDialog* d) {
                         seen << d->windowTitle();
                         return int(QDialog::Accepted);
                     },
                     [&seen](QDialog* d) {
                         QTreeWidget* tree = d->findChild<QTreeWidget*>(QStringLiteral("diff_tree"));
                         seen << tree->headerItem()->text(1) + QLatin1Char('/') + tree->headerItem()->text(2);
                         return int(QDialog::Accepted);
                     },
                     [&seen](QDialog* d) {
                         QTreeWidget* tree = d->findChild<QTreeWidget*>();
                         seen << tree->topLevelItem(0)->text(0);
                         return int(QDialog::Accepted);
                     }};
    // The empty slot is left out. The rows are chosen anew each time: the processor's late echoes of the
    // save refill the list, and a refill empties the selection.
    select_slots(*dlg, {31, 26});
    arc->slot_view();
    select_slots(*dlg, {31, 26});
    arc->slot_diff();
    select_slots(*dlg, {31, 26});
    arc->slot_sg_view();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Preset View"), QStringLiteral("Current/On KR770HD"),
                                 QStringLiteral("032   WXKR Afternoon")}));

    tcPdfRunner printer(temp.filePath(QStringLiteral("presets.pdf")));
    context.printers = &printer;
    auto printing = open();
    select_slots(*printing, {31, 32});
    printing->processor_pane()->slot_print();
    EXPECT_EQ(printer.asked, 2);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(LibrarySimTest, OffLineTheProcessorPaneRefusesDropsAndTheMenuBar) {
    start();
    auto dlg = open(false);
    tcPDlgArcBox* arc = dlg->processor_pane();
    EXPECT_FALSE(arc->isEnabled());
    EXPECT_EQ(arc->topLevelItem(31)->text(1), QStringLiteral("WXKR Afternoon"));
    QMimeData data;
    data.setText(QStringLiteral("Pellmaston_MV2600_Presets"));
    EXPECT_EQ(play_drag_over(arc, row_point(arc, arc->topLevelItem(3)), &data, true), Qt::IgnoreAction);
    dlg->slot_take_my_menu(arc);
    EXPECT_EQ(dlg->menu_pane(), dlg->files_pane());
}

// The window as the user sees it, against the processor's presets and the favourites: each row's icon sits
// at its left in the picture of its lock, and the panes are where the layout puts them.
TEST_F(LibrarySimTest, RenderedWindowShowsTheRowsWithTheirIcons) {
    start();
    auto dlg = open();
    dlg->resize(640, 480);
    dlg->show();
    choose(*dlg, "Rock");
    pump();
    tcPDlgArcBox* arc = dlg->processor_pane();
    // The window with the rows from the one at the top; written out when KR_RENDER_DIR names a folder.
    const auto render = [&](int top, const char* file) {
        arc->scrollToItem(arc->topLevelItem(top), QAbstractItemView::PositionAtTop);
        pump();
        const QImage image = dlg->grab().toImage();
        const QByteArray out = qgetenv("KR_RENDER_DIR");
        if (!out.isEmpty()) image.save(QString::fromLocal8Bit(out) + QLatin1Char('/') + QLatin1String(file));
        return image;
    };
    const auto icon_colour_at = [&](const QImage& image, int slot, unsigned rgb) {
        const QRect row = arc->visualItemRect(arc->topLevelItem(slot));
        EXPECT_TRUE(arc->viewport()->rect().contains(row)) << slot;
        const QPoint origin = arc->viewport()->mapTo(dlg.get(), row.topLeft());
        for (int y = 0; y < row.height(); ++y)
            for (int x = 0; x < 40; ++x)
                if (image.pixel(origin + QPoint(x, y)) == rgb) return true;
        return false;
    };
    const QImage first = render(0, "preset_library.png");
    EXPECT_TRUE(icon_colour_at(first, 0, TREE_ICON_PACKAGE_RGB));  // factory locked
    const QImage users = render(24, "preset_library_users.png");
    EXPECT_TRUE(icon_colour_at(users, 25, TREE_ICON_HIDDEN_RGB));  // hidden
    EXPECT_TRUE(icon_colour_at(users, 30, TREE_ICON_LOCK_RGB));    // locked
    EXPECT_FALSE(icon_colour_at(users, 31, TREE_ICON_LOCK_RGB));
    EXPECT_LT(arc->geometry().right(), dlg->folders_pane()->mapTo(dlg.get(), QPoint(0, 0)).x());
    EXPECT_LT(dlg->folders_pane()->mapTo(dlg.get(), QPoint(0, 0)).y(),
              dlg->files_pane()->mapTo(dlg.get(), QPoint(0, 0)).y());
}

TEST_F(LibrarySimTest, AClickOnAProcessorRowKeepsTheListScrolledLeft) {
    // The names are wider than the pane: a click on a name must not scroll the slot numbers and the lock
    // marks out of sight. The view scrolls to a clicked cell once the double-click time is over; a short
    // double-click time lets the test see it.
    struct tsShortDoubleClick {
        const int kept = QApplication::doubleClickInterval();
        tsShortDoubleClick() { QApplication::setDoubleClickInterval(10); }
        ~tsShortDoubleClick() { QApplication::setDoubleClickInterval(kept); }
    } short_double_click;
    start();
    auto dlg = open();
    dlg->resize(360, 400);
    dlg->show();
    pump();
    tcPDlgArcBox* arc = dlg->processor_pane();
    ASSERT_GT(arc->header()->length(), arc->viewport()->width() + 20) << "the rows are wider than the pane";
    ASSERT_EQ(arc->horizontalScrollBar()->value(), 0);
    for (const int slot : {30, 0, 55}) {
        QTreeWidgetItem* row = arc->topLevelItem(slot);
        arc->scrollToItem(row);
        const QRect name = arc->visualRect(arc->indexFromItem(row, 1));
        const QPoint at(std::min(name.right(), arc->viewport()->width()) - 2, name.center().y());
        press_and_move(arc, at, at, Qt::LeftButton, true);
        QElapsedTimer waited;
        waited.start();
        pump_until([&] { return waited.elapsed() > 400; });
        EXPECT_TRUE(row->isSelected()) << slot;
        EXPECT_EQ(arc->horizontalScrollBar()->value(), 0) << "after a click on slot " << slot + 1;
    }
}
