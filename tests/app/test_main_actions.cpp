// Actions of the main window that stand alone: the slot "Save..." proposes and the box when there is none,
// the clock message "Set Time" sends, and the front-panel loader's lookup and start.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include "app/device_clock.h"
#include "app/front_panel_loader.h"
#include "app/preset_save_slot.h"
#include "app/time_date_set_dlg.h"
#include "presets/preset_save_dlg.h"
#include "presets/pset_sum_table.h"
#include "tests/support/fake_iface.h"
#include "tests/support/read_states.h"
#include "tests/support/test_files.h"
#include "tests/support/ui_fakes.h"

using preset_test::Bytes;
using preset_test::tcFakeIface;

namespace {

// The table with every slot used and locked but those listed as free (unused) or unlocked (used, not
// locked).
void fill_table(PSET_SUM_TABLE& table, std::initializer_list<int> free, std::initializer_list<int> unlocked) {
    for (int s = 0; s < PSET_TABLE_SIZE; ++s) {
        PSET_SUM record;
        record.init();
        record.used = 1;
        record.lock = 1;
        for (int f : free)
            if (f == s) record.used = 0;
        for (int u : unlocked)
            if (u == s) record.lock = 0;
        table.store_received(static_cast<uint16_t>(s), record);
    }
}

TEST(PresetSaveSlot, AnUnusedSlotComesFirstThenAnUnlockedOne) {
    const struct {
        const char* what;
        std::initializer_list<int> free, unlocked;
        int expected;
    } cases[] = {
        {"all used and locked", {}, {}, -1},
        {"slot 12 empty", {12}, {}, 12},
        {"an empty slot wins over an earlier unlocked one", {40}, {3}, 40},
        {"no empty slot: the first unlocked one", {}, {79, 7}, 7},
        {"the first empty slot", {0, 5}, {}, 0},
    };
    for (const auto& c : cases) {
        PSET_SUM_TABLE table;
        fill_table(table, c.free, c.unlocked);
        EXPECT_EQ(preset_save_slot(table), c.expected) << c.what;
    }
    PSET_SUM_TABLE empty;
    EXPECT_EQ(preset_save_slot(empty), 0) << "a table that is all zero (off line, just started)";
}

TEST(PresetSaveSlot, SaveOffersTheFreeSlotOrSaysThereIsNone) {
    PSET_SUM_TABLE table;
    tcRecordingBoxes boxes;
    tcScriptedDialogs dialogs;
    tcEverythingRead read_state;
    tsPresetContext context;
    context.online = [] { return true; };
    context.table = &table;
    context.read_state = &read_state;
    context.boxes = &boxes;
    context.dialogs = &dialogs;

    fill_table(table, {}, {});
    EXPECT_EQ(run_preset_save(context, nullptr), -1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Save preset"));
    EXPECT_EQ(boxes.boxes[0].text,
              QStringLiteral("Unable to save preset. There are no empty unlocked preset entries available."));
    EXPECT_EQ(boxes.boxes[0].buttons, QMessageBox::Ok);
    EXPECT_TRUE(dialogs.shown.empty());

    fill_table(table, {12}, {});
    int offered = -1;
    dialogs.steps.push_back([&](QDialog* d) {
        offered = d->findChild<QSpinBox*>() ? d->findChild<QSpinBox*>()->value() : -1;
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(run_preset_save(context, nullptr), QDialog::Rejected);
    EXPECT_EQ(offered, 13) << "preset numbers count from 1";
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_FALSE(table.record(12).used) << "a rejected dialog saves nothing";
}

TEST(TimeSetAction, TheClockGoesOutOnTheLinkOfTheMomentTheDialogCloses) {
    tsDeviceClock clock;
    clock.year = 25;
    clock.month = 7;
    clock.day = 4;
    clock.server = {192, 168, 1, 20};
    clock.tz_offset = 3600;
    tcFakeIface before(tsApIfaceContext{}), after(tsApIfaceContext{});
    tcFakeIface* current = &before;
    tcScriptedDialogs dialogs;
    // While the dialog is open the link is made anew.
    dialogs.steps.push_back([&](QDialog* d) {
        current = &after;
        static_cast<tcTimeDateSetDlg*>(d)->slot_timer();
        d->accept();
        return d->result();
    });
    tcEverythingRead read_state;
    tsTimeSetContext context;
    context.read_state = &read_state;
    context.dialogs = &dialogs;
    context.dialog.now = [] { return QDateTime(QDate(2026, 2, 1), QTime(13, 14, 15)); };  // a Sunday
    ASSERT_EQ(run_time_set(
                  clock, false, [&] { return current; }, context),
              QDialog::Accepted);

    EXPECT_TRUE(before.sent().empty());
    ASSERT_EQ(after.sent().size(), 1u);
    // Laid out by hand: frame head A5 A5, length 28, 0; id 0x1200; year 26, February 1st, Sunday 0,
    // 13:14:15, three zeros, manual (0), three zeros, the server 192.168.1.20, the offset 3600 = 0x0E10.
    const Bytes expected{0xA5, 0xA5, 28, 0, 0x00, 0x12, 26,  2,   1, 0,  13,   14,   15, 0,
                         0,    0,    0,  0, 0,    0,    192, 168, 1, 20, 0x10, 0x0E, 0,  0};
    EXPECT_EQ(after.sent()[0], expected);
}

// Opened while a clock setting is on its way, the dialog follows the record of what was read: its note goes
// once nothing is awaited any more, it takes the clock when the link reads it, and values it took on a link
// made anew since are not sent as the processor's.
TEST(TimeSetAction, ADialogOpenedBeforeTheClockWasReadFollowsTheRecord) {
    tcReadState state;
    state.begin_wait(WAIT_TIME_SET, {tsReadItems::all(READ_CLOCK)});
    tsDeviceClock latest;
    latest.year = 26;
    latest.month = 2;
    latest.day = 1;
    latest.sntp = true;
    latest.server = {10, 1, 2, 3};
    latest.tz_offset = 3600;
    tcFakeIface iface(tsApIfaceContext{});
    tcRecordingBoxes boxes;
    tcScriptedDialogs dialogs;
    bool note_at_open = false, note_after_link = true, taken = false;
    dialogs.steps.push_back([&](QDialog* d) {
        auto* note = d->findChild<QLabel*>(QStringLiteral("labelClockAwaited"));
        note_at_open = !note->isHidden();
        state.forget_all();  // the link went: the setting's wait with it
        static_cast<tcTimeDateSetDlg*>(d)->slot_timer();
        note_after_link = !note->isHidden();
        state.mark(READ_CLOCK);  // the new link's meter records
        taken = d->findChild<QRadioButton*>(QStringLiteral("radioSNTP"))->isChecked();
        state.forget_all();  // made anew again, and read again, while the dialog stays open
        state.mark(READ_CLOCK);
        d->accept();
        return d->result();
    });
    tsTimeSetContext context;
    context.read_state = &state;
    context.latest_clock = [&] { return latest; };
    context.dialogs = &dialogs;
    context.dialog.boxes = &boxes;
    EXPECT_NE(run_time_set(
                  tsDeviceClock(), false, [&] { return &iface; }, context),
              QDialog::Accepted);
    EXPECT_TRUE(note_at_open);
    EXPECT_FALSE(note_after_link);
    EXPECT_TRUE(taken);
    EXPECT_TRUE(iface.sent().empty());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(
        QStringLiteral("The link to the KR770HD was lost or made anew while this dialog was open.")))
        << boxes.boxes[0].text.toStdString();
}

TEST(FrontPanelLoader, OfferedOnlyWhenBesideTheProgramAndStartedFromThereWithoutArguments) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    tcRecordingProcesses processes;
    EXPECT_TRUE(find_front_panel_loader(folder.path()).isEmpty());
    EXPECT_TRUE(find_front_panel_loader(QString()).isEmpty());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("qdx_loader")));
    EXPECT_TRUE(find_front_panel_loader(folder.path()).isEmpty()) << "a folder of that name is no program";
    ASSERT_TRUE(QDir(folder.path()).rmdir(QStringLiteral("qdx_loader")));
    EXPECT_FALSE(start_front_panel_loader(QString(), &processes));

    const QString loader = folder.filePath(QStringLiteral("qdx_loader"));
    put_file(loader, "#!/bin/sh\n");
    ASSERT_EQ(find_front_panel_loader(folder.path()), loader);
    EXPECT_TRUE(start_front_panel_loader(loader, &processes));
    ASSERT_EQ(processes.detached.size(), 1u);
    EXPECT_EQ(processes.detached[0].program, loader);
    EXPECT_TRUE(processes.detached[0].arguments.isEmpty());
    EXPECT_EQ(processes.detached[0].folder, folder.path());
    EXPECT_TRUE(processes.runs.empty());

    // Gone since start-up: nothing is started.
    ASSERT_TRUE(QFile::remove(loader));
    EXPECT_FALSE(start_front_panel_loader(loader, &processes));
    EXPECT_EQ(processes.detached.size(), 1u);
}

}  // namespace
