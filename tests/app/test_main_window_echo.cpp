// What a request to the processor takes back from what was read comes back with the processor's echo: a
// rename or a lock of a processor preset, made in the library, leaves its slot unread until the processor
// says what the slot holds now; from then on the Take window offers the slot again, as the echo told it.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <functional>

#include "presets/pdlg_arc_box.h"
#include "presets/preset_take_dlg.h"
#include "presets/preset_tree.h"
#include "presets/presets_dlg.h"
#include "presets/pset_sum_table.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/typed_keys.h"

using namespace main_window_test;

namespace {

class MainWindowEchoTest : public MainWindowTest {
  protected:
    const tsMainMenuActions& actions() const { return main()->menu_actions(); }

    // The Take window: the one open, or with fresh, one opened anew from the menu (which closes any other).
    tcPresetTakeDlg* take_window(bool fresh = false) {
        if (auto* open = main()->findChild<tcPresetTakeDlg*>(); open && !fresh) return open;
        actions().take->trigger();
        return main()->findChild<tcPresetTakeDlg*>();
    }
    // The texts of the Take window's items for that processor slot, and whether it says some slot is
    // still being read.
    static QStringList offered(const tcPresetTakeDlg& take, int slot) {
        QStringList texts;
        for (QTreeWidgetItem* item :
             take.tree()->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
            if (item->data(0, PTREE_ROLE_FLAGS).toInt() == PTREE_DEVICE_PRESET + slot) texts << item->text(0);
        return texts;
    }
    static bool unread_shown(const tcPresetTakeDlg& take) {
        return !take.tree()
                    ->findItems(QString::fromLatin1(PTREE_DEVICE_UNREAD_TEXT),
                                Qt::MatchExactly | Qt::MatchRecursive)
                    .isEmpty();
    }
};

// The library's processor pane with the slot's row clicked, then the action.
tcScriptedDialogs::tsStep in_library(int slot, const std::function<void(tcPDlgArcBox&)>& act) {
    return [slot, act](QDialog* d) {
        EXPECT_TRUE(show_active(*d));
        tcPDlgArcBox* arc = static_cast<CPresetsDlg*>(d)->processor_pane();
        QTreeWidgetItem* row = arc->topLevelItem(slot);
        arc->scrollToItem(row);
        QTest::mouseClick(arc->viewport(), Qt::LeftButton, Qt::NoModifier, arc->visualItemRect(row).center());
        act(*arc);
        d->reject();
        return d->result();
    };
}

// The rename dialog answered by keys: the name typed over the old one, then Return.
tcScriptedDialogs::tsStep type_name(const QString& name) {
    return [name](QDialog* d) {
        EXPECT_TRUE(show_active(*d));
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("editName"));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
        return d->result();
    };
}

// Rename, Lock and Un-Lock of a processor preset in the library, with the Take window opened once the
// request went out or left open throughout: once the processor's echo came, the window offers the slot
// again, under the name the processor holds, and says nothing is left to read.
TEST_F(MainWindowEchoTest, ARenameOrLockEchoGivesTheSlotBackToTheTakeWindow) {
    start_sim(365);
    seed_online_device(365);
    start_program();
    ASSERT_TRUE(wait_online());
    enum teAct { RENAME, LOCK, UNLOCK };
    const struct {
        const char* what;
        int slot;
        teAct act;
        const char* name;  // the slot's name once the echo came
        uint8_t lock;      // and its lock
        bool window_open;  // the Take window is open before the request goes out
    } cases[] = {
        {"Rename, the window opened after", 33, RENAME, "Echoed Once", PSET_UNLOCKED, false},
        {"Rename, the window open", 33, RENAME, "Echoed Twice", PSET_UNLOCKED, true},
        {"Lock, the window open", 31, LOCK, "WXKR Afternoon", PSET_LOCKED, true},
        {"Un-Lock, the window opened after", 30, UNLOCK, "WXKR Morning Drive", PSET_UNLOCKED, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int requests = received(c.act == RENAME ? PSET_RENAME_MSG : PSET_LOCK_MSG);
        if (c.window_open) {
            ASSERT_NE(take_window(), nullptr);
            ASSERT_EQ(offered(*take_window(), c.slot).size(), 1);
        }
        const QString name = QString::fromLatin1(c.name);
        dialogs.steps.push_back(in_library(c.slot, [&](tcPDlgArcBox& arc) {
            switch (c.act) {
                case RENAME:
                    dialogs.steps.push_front(type_name(name));
                    arc.actions().rename->trigger();
                    break;
                case LOCK:
                    arc.lock_action()->trigger();
                    break;
                case UNLOCK:
                    arc.unlock_action()->trigger();
                    break;
            }
        }));
        actions().library->trigger();
        EXPECT_TRUE(dialogs.steps.empty());
        dialogs.steps.clear();  // none left to run on this loop's locals later
        const uint16_t request = c.act == RENAME ? PSET_RENAME_MSG : PSET_LOCK_MSG;
        EXPECT_TRUE(pump_until([&] { return received(request) == requests + 1; }));
        tcPresetTakeDlg* take = take_window(!c.window_open);
        ASSERT_NE(take, nullptr);
        // The echo came once the program's table holds what it tells.
        const PSET_SUM_TABLE& table = *main()->objects().pset_sum_table;
        const auto echoed = [&] {
            const PSET_SUM r = table.record(uint16_t(c.slot));
            return QString::fromLatin1(r.name_text().text()) == name && r.lock == c.lock;
        };
        EXPECT_TRUE(pump_until(
            [&] {
                return echoed() && main()->read_state().is_read(READ_PRESET_TABLE, uint16_t(c.slot)) &&
                       offered(*take, c.slot) == QStringList{name} && !unread_shown(*take);
            },
            5000))
            << "echoed " << echoed() << ", offered "
            << offered(*take, c.slot).join(QLatin1Char('|')).toStdString() << ", unread shown "
            << unread_shown(*take);
        EXPECT_TRUE(main()->read_state().is_read(READ_PRESET_TABLE));
    }
    const PSET_SUM renamed = sim->preset_record(33);
    EXPECT_EQ(QString::fromLatin1(renamed.name, int(qstrnlen(renamed.name, sizeof renamed.name))),
              QStringLiteral("Echoed Twice"));
    EXPECT_EQ(sim->preset_record(31).lock, PSET_LOCKED);
    EXPECT_EQ(sim->preset_record(30).lock, PSET_UNLOCKED);
}

}  // namespace
