// What the notices say while the processor's answer to a request is on its way, through the whole program:
// every road that needs the state that answer tells refuses, and says what it waits for (the answer to a
// take, the echo of a change to a slot, named), without the advice to go off line and on line again, which
// is for state the processor never reported on the link.
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTreeWidget>

#include "app/control_group_presets.h"
#include "core/files/preset_file.h"
#include "core/model/settings.h"
#include "presets/pdlg_arc_box.h"
#include "presets/pdlg_fav_folders_box.h"
#include "presets/preset_take_dlg.h"
#include "presets/presets_dlg.h"
#include "presets/pset_sum_table.h"
#include "presets/qsave_ab.h"
#include "skin/gui_button.h"
#include "tests/app/panel_drive.h"
#include "tests/support/typed_keys.h"

using namespace main_window_test;

namespace {

const QString TAKE_ANSWER_TEXT = QStringLiteral(
    "The KR770HD is still answering the take of a preset: the live preset's settings come with that "
    "answer.\nTry again in a moment.");

QString slot_echo_text(const char* presets, bool one) {
    return QStringLiteral(
               "The KR770HD is still answering the change made to %1: %2 in the preset list %3 with "
               "that answer.\nTry again in a moment.")
        .arg(QLatin1String(presets), one ? QStringLiteral("its entry") : QStringLiteral("their entries"),
             one ? QStringLiteral("comes") : QStringLiteral("come"));
}

class MainWindowAwaitedTest : public MainWindowDriveTest {
  protected:
    // Runs act inside the preset library, then closes it.
    void in_library(const std::function<void(CPresetsDlg&)>& act) {
        dialogs.steps.push_back([act](QDialog* d) {
            EXPECT_TRUE(show_active(*d));
            act(*static_cast<CPresetsDlg*>(d));
            d->reject();
            return d->result();
        });
        actions().library->trigger();
    }
    // Moves the processor pane's current row down from the first to the slot by keys; with extra, that
    // many further rows are added to the selection.
    static void select_slots(tcPDlgArcBox& arc, int slot, int extra = 0) {
        arc.scrollToItem(arc.topLevelItem(0));
        QTest::mouseClick(arc.viewport(), Qt::LeftButton, Qt::NoModifier,
                          arc.visualItemRect(arc.topLevelItem(0)).center());
        for (int i = 0; i < slot; ++i) QTest::keyClick(&arc, Qt::Key_Down);
        for (int i = 0; i < extra; ++i) QTest::keyClick(&arc, Qt::Key_Down, Qt::ShiftModifier);
    }
};

// A take of slot 5 whose answer is held back: each road that rests on the live preset says that the take is
// being answered (not that the processor never reported its live preset), and nothing is sent or written.
TEST_F(MainWindowAwaitedTest, ATakeBeingAnsweredIsNamedOnEveryRoadThatWaitsForIt) {
    start_sim(400);
    ASSERT_TRUE(sim->rename_preset(5, "Taken Late"));
    seed_online_device(400);
    seed_main_ini([](tcIniFile& ini) { ini.write_int("OPTIONS", "CONTROL", 3); });
    ASSERT_NO_FATAL_FAILURE(write_favorite_preset("Kept"));
    start_program();
    ASSERT_TRUE(wait_online());
    sim->set_fault(tcSimFault::SLOW_TAKE, true, HELD_MS);
    ASSERT_NO_FATAL_FAILURE(take_in_window(QStringLiteral("Taken Late")));
    ASSERT_TRUE(pump_until([&] { return received(PSET_TAKE_MSG) == 1; }));

    const struct {
        const char* title;
        std::function<void()> act;
    } roads[] = {
        {"Preset Save", [&] { actions().save->trigger(); }},
        {"Quick Save",
         [&] {
             tcGuiObject* b = bench()->page(PAGE_PRESETS)->object(PRESETS_KEY_QSAVE_B, GUI_KIND_BUTTON);
             click_on(*main(), b->object_rect());
         }},
        {"Preset Take", [&] { take_in_window(QStringLiteral("Drive File")); }},
        {"Preset Difference",
         [&] {
             in_library([](CPresetsDlg& d) {
                 select_slots(*d.processor_pane(), 0);
                 d.processor_pane()->actions().diff->trigger();
             });
         }},
        {"Save Preset",
         [&] {
             in_library([](CPresetsDlg& d) {
                 QTreeWidgetItem* kept = find_text(*d.folders_pane(), QStringLiteral("Kept"));
                 ASSERT_NE(kept, nullptr);
                 d.folders_pane()->setCurrentItem(kept);
                 d.folders_pane()->save_action()->trigger();
             });
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.title);
        const size_t before = boxes.boxes.size();
        road.act();
        ASSERT_EQ(boxes.boxes.size(), before + 1);
        EXPECT_EQ(boxes.boxes.back().title, QString::fromLatin1(road.title));
        EXPECT_EQ(boxes.boxes.back().text, TAKE_ANSWER_TEXT);
    }
    EXPECT_TRUE(dialogs.shown.size() == 2u) << "only the library opened";
    settle();
    for (uint16_t id : {PSET_MSG, PSET_SUM_MSG, SETTINGS_MSG, SETTINGS_INFO_MSG, PSET_GRAB_MSG})
        EXPECT_EQ(received(id), 0) << std::hex << id;
    for (int slot : {0, 1}) EXPECT_FALSE(QFile::exists(main()->objects().qsave_ab->path(slot))) << slot;
    EXPECT_TRUE(QDir(data_path("presets/favorites/Kept")).isEmpty());

    // The answer comes: nothing is awaited any more, and the roads act again.
    sim->release_withheld();
    ASSERT_TRUE(wait_online());
    click_on(*main(),
             bench()->page(PAGE_PRESETS)->object(PRESETS_KEY_QSAVE_B, GUI_KIND_BUTTON)->object_rect());
    EXPECT_TRUE(pump_until([&] { return QFile::exists(main()->objects().qsave_ab->path(0)); }));
    EXPECT_EQ(boxes.boxes.size(), std::size(roads));
}

// Lock on slots 50 to 52 with the echoes held back: the library's actions on those slots, and Presets >
// Save..., say which slots' change is being answered, by their numbers as the list shows them; nothing is
// sent. Once the echoes came, the slots are read and locked.
TEST_F(MainWindowAwaitedTest, ASlotsEchoBeingAnsweredIsNamedBySlot) {
    start_sim(401);
    seed_online_device(401);
    start_program();
    ASSERT_TRUE(wait_online());
    sim->set_fault(tcSimFault::SLOW_LOCK, true, HELD_MS);

    QStringList titles, texts;
    const auto note = [&](size_t before) {
        EXPECT_EQ(boxes.boxes.size(), before + 1);
        if (boxes.boxes.size() != before + 1) return;
        titles << boxes.boxes.back().title;
        texts << boxes.boxes.back().text;
    };
    in_library([&](CPresetsDlg& d) {
        tcPDlgArcBox* arc = d.processor_pane();
        select_slots(*arc, 50, 2);
        ASSERT_EQ(arc->selectedItems().size(), 3);
        arc->lock_action()->trigger();
        ASSERT_TRUE(pump_until([&] { return received(PSET_LOCK_MSG) == 3; }));
        size_t before = boxes.boxes.size();
        QTest::keyClick(arc, Qt::Key_Delete);
        note(before);
        select_slots(*arc, 51);
        before = boxes.boxes.size();
        QTest::keyClick(arc, Qt::Key_S, Qt::ControlModifier);
        note(before);
        before = boxes.boxes.size();
        arc->unlock_action()->trigger();
        note(before);
        before = boxes.boxes.size();
        arc->actions().rename->trigger();
        note(before);
    });
    size_t before = boxes.boxes.size();
    actions().save->trigger();
    note(before);

    EXPECT_EQ(titles, (QStringList{"Preset Delete", "Preset Save", "Preset Un-Lock", "Preset Rename",
                                   "Preset Save"}));
    const QStringList expected = {slot_echo_text("presets 51 to 53", false),
                                  slot_echo_text("preset 52", true), slot_echo_text("preset 52", true),
                                  slot_echo_text("preset 52", true),
                                  slot_echo_text("presets 51 to 53", false)};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(dialogs.shown.size(), 1u) << "only the library opened";
    settle();
    for (uint16_t id : {PSET_MSG, PSET_SUM_MSG, PSET_RENAME_MSG, PSET_DELETE_MSG})
        EXPECT_EQ(received(id), 0) << std::hex << id;
    EXPECT_EQ(received(PSET_LOCK_MSG), 3);

    sim->release_withheld();
    EXPECT_TRUE(wait_read(READ_PRESET_TABLE));
    for (int slot : {50, 51, 52}) EXPECT_NE(main()->objects().pset_sum_table->record(slot).lock, 0) << slot;
}

}  // namespace
