// A question or dialog that outlived its link: it was opened on what the processor had told on one link, the
// link was lost and made anew while it was open (the new link's report read whole, or in part), and OK was
// pressed by keys. Whatever road it was opened on, nothing goes to the processor and the user is told why.
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include "app/control_group_presets.h"
#include "presets/pdlg_arc_box.h"
#include "presets/presets_dlg.h"
#include "sim/sim_device.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/panel_input.h"
#include "tests/support/typed_keys.h"
#include "ui/unread_notice.h"

using namespace main_window_test;

namespace {

constexpr int PAGE_KIND_PRESETS = 3;

// The messages a save of the live preset into a slot is made of.
const uint16_t SAVE_MESSAGES[] = {PSET_MSG, PSET_RENAME_MSG, PSET_SUM_MSG, SETTINGS_INFO_MSG};

class MainWindowRenewedTest : public MainWindowTest {
  protected:
    const tsMainMenuActions& actions() const { return main()->menu_actions(); }

    // On line with the simulator at 127.0.0.host, everything read, the page of that kind shown.
    void start_online(int host, int page_kind = 0) {
        start_sim(host);
        seed_online_device(host);
        seed_main_ini([&](tcIniFile& ini) { ini.write_int("OPTIONS", "CONTROL", page_kind); });
        start_program();
        ASSERT_TRUE(wait_online());
    }

    // The processor drops the link; the program makes it anew and logs in again. With read_whole, it waits
    // until the new link's report is read as far as a login reads it; otherwise until the report is over,
    // whatever the processor held back.
    // True once that is so.
    bool renew_link(bool read_whole = true) {
        const uint32_t reading = main()->read_state().epoch();
        const int logins = sim->stats().logins_accepted;
        sim->drop_link();
        const bool renewed = pump_until(
            [&] { return sim->stats().logins_accepted > logins && main()->read_state().epoch() != reading; });
        EXPECT_TRUE(renewed);
        const bool read = renewed && (read_whole ? wait_online() : wait_logged_in());
        EXPECT_TRUE(read);
        settle(100);
        return read;
    }

    // Counts, per message, of what the processor received.
    std::vector<int> received_of(std::initializer_list<uint16_t> ids) {
        std::vector<int> counts;
        for (uint16_t id : ids) counts.push_back(received(id));
        return counts;
    }
    // The boxes shown, as "title: text".
    QStringList told() const {
        QStringList out;
        for (const tcRecordingBoxes::tsBox& b : boxes.boxes) out << b.title + QStringLiteral(": ") + b.text;
        return out;
    }
    std::vector<int> save_messages_received() {
        std::vector<int> counts;
        for (uint16_t id : SAVE_MESSAGES) counts.push_back(received(id));
        return counts;
    }
};

// The save dialog, as a keyboard user answers it: the name typed over the proposal, and, while it is still
// open, the link lost and made anew; then Return in the name field.
tcScriptedDialogs::tsStep type_name_renew_return(const std::function<bool()>& renew, QString* title) {
    return [=](QDialog* d) {
        *title = d->windowTitle();
        EXPECT_TRUE(show_active(*d));
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("lineEdit"));
        name->setFocus();
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, QStringLiteral("Renewed Link"));
        if (!renew()) return int(QDialog::Rejected);
        EXPECT_TRUE(show_active(*d));
        QTest::keyClick(name, Qt::Key_Return);
        return d->result();
    };
}

// Every road to the save of the live preset into a processor slot: the save dialog is opened on one link and
// OK pressed on the next one. The slot it was opened for was chosen from the old link's list and the values
// are the old link's live preset, so nothing is pushed; the user is told the link changed.
TEST_F(MainWindowRenewedTest, ASaveDialogThatOutlivedItsLinkPushesNothing) {
    ASSERT_NO_FATAL_FAILURE(start_online(151, PAGE_KIND_PRESETS));
    enum teRenewal { READ_WHOLE, LIVE_VALUES_HELD_BACK };
    struct tsCase {
        const char* road;
        teRenewal renewal;
        int slot;  // processor slot the dialog saves into
        std::function<void(const tcScriptedDialogs::tsStep&)> open;
    };
    // The library's processor pane: the row chosen by a click, then Ctrl+S.
    const auto from_library = [this](int slot) {
        return [this, slot](const tcScriptedDialogs::tsStep& save) {
            dialogs.steps.push_back([this, slot, save](QDialog* d) {
                EXPECT_TRUE(show_active(*d));
                tcPDlgArcBox* arc = static_cast<CPresetsDlg*>(d)->processor_pane();
                QTreeWidgetItem* row = arc->topLevelItem(slot);
                arc->scrollToItem(row);
                QTest::mouseClick(arc->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  arc->visualItemRect(row).center());
                dialogs.steps.push_front(save);
                QTest::keyClick(arc, Qt::Key_S, Qt::ControlModifier);
                d->reject();
                return d->result();
            });
            actions().library->trigger();
        };
    };
    const tsCase cases[] = {
        {"Presets > Save...", READ_WHOLE, 25,
         [this](const tcScriptedDialogs::tsStep& save) {
             dialogs.steps.push_back(save);
             actions().save->trigger();
         }},
        {"the Presets page's Save", READ_WHOLE, 25,
         [this](const tcScriptedDialogs::tsStep& save) {
             dialogs.steps.push_back(save);
             tcControlGroup* page = bench()->page(PAGE_PRESETS);
             ASSERT_NE(page, nullptr);
             click_on(*main(), page->object(PRESETS_KEY_SAVE, GUI_KIND_BUTTON)->object_rect());
         }},
        {"the library's Save", READ_WHOLE, 33, from_library(33)},
        {"Presets > Save..., the new link's live values held back", LIVE_VALUES_HELD_BACK, 25,
         [this](const tcScriptedDialogs::tsStep& save) {
             dialogs.steps.push_back(save);
             actions().save->trigger();
         }},
        {"the library's Save, the new link's live values held back", LIVE_VALUES_HELD_BACK, 33,
         from_library(33)},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.road);
        boxes.boxes.clear();
        const PSET_SUM slot_before = sim->preset_record(c.slot);
        const PSET_SUM live_before = sim->live_record(0);
        std::vector<int> sent_before;
        QString title;
        const auto renew = [&] {
            if (c.renewal == LIVE_VALUES_HELD_BACK) sim->set_fault(tcSimFault::WITHHOLD_SETTINGS, true);
            const bool renewed = renew_link(c.renewal == READ_WHOLE);
            sent_before = save_messages_received();
            return renewed;
        };
        ASSERT_NO_FATAL_FAILURE(c.open(type_name_renew_return(renew, &title)));
        // The page's button reaches the main window's action by a queued call.
        EXPECT_TRUE(pump_until([&] { return dialogs.steps.empty(); }));
        EXPECT_EQ(title, QStringLiteral("Save as Preset in KR770HD"));
        settle(200);
        EXPECT_EQ(save_messages_received(), sent_before);
        EXPECT_TRUE(sim->preset_record(c.slot).equals(slot_before));
        EXPECT_TRUE(sim->live_record(0).equals(live_before));
        EXPECT_EQ(told(),
                  QStringList{QStringLiteral("Preset Save: ") + QString::fromLatin1(LINK_RENEWED_TEXT)});

        if (c.renewal == LIVE_VALUES_HELD_BACK) {
            sim->set_fault(tcSimFault::WITHHOLD_SETTINGS, false);
            renew_link();
        }
    }
}

}  // namespace
