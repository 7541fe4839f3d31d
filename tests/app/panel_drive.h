// What the window tests of answers on their way share: a take through the Take window, and the control
// surface's objects reached and turned as a user does, with the mouse.
#pragma once

#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "app/control_group.h"
#include "core/files/preset_file.h"
#include "core/model/live_settings.h"
#include "core/model/settings.h"
#include "presets/pdlg_arc_box.h"
#include "presets/preset_take_dlg.h"
#include "presets/presets_dlg.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/panel_input.h"
#include "tests/support/typed_keys.h"

namespace main_window_test {

// Long enough that only a release lets a held answer go.
constexpr int HELD_MS = 600000;

inline QTreeWidgetItem* find_text(const QTreeWidget& tree, const QString& text) {
    const QList<QTreeWidgetItem*> found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

class MainWindowDriveTest : public MainWindowTest {
  protected:
    const tsMainMenuActions& actions() const { return main()->menu_actions(); }

    // Double-clicks the item of that text in the Take window (opened when it is not).
    void take_in_window(const QString& text) {
        auto* take = main()->findChild<tcPresetTakeDlg*>();
        if (!take) {
            actions().take->trigger();
            take = main()->findChild<tcPresetTakeDlg*>();
        }
        ASSERT_NE(take, nullptr);
        ASSERT_TRUE(pump_until([&] { return find_text(*take->tree(), text) != nullptr; }));
        QTreeWidgetItem* item = find_text(*take->tree(), text);
        take->tree()->scrollToItem(item);
        const QPoint at = take->tree()->visualItemRect(item).center();
        QTest::mouseClick(take->tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(take->tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // A preset file of default values named "Drive File" among the favourites, for a file take; the folder
    // named beside it too (a favourites folder of its own), when one is given.
    void write_favorite_preset(const char* folder = nullptr) {
        SETTINGS values;
        values.init();
        PSET_SUM record;
        record.init();
        qstrncpy(record.name, "Drive File", sizeof record.name);
        values.store_checksums(record);
        const QString favorites = data_path("presets/favorites");
        ASSERT_TRUE(
            QDir().mkpath(folder ? QDir(favorites).filePath(QString::fromLatin1(folder)) : favorites));
        ASSERT_EQ(
            pset_file_write(record, values, QDir(favorites).filePath(QStringLiteral("Drive File.kr770x"))),
            0);
    }
    // The raw value of a live parameter as the program holds it.
    uint32_t live_raw(uint16_t id) const {
        return main()->objects().live_settings->current_settings()->get_raw(id);
    }
    // In the open library, the row of the slot made current and selected by the mouse and keys; the pane,
    // for the keys that follow.
    static tcPDlgArcBox* select_slot(QDialog* library, int slot) {
        tcPDlgArcBox* arc = static_cast<CPresetsDlg*>(library)->processor_pane();
        QTest::mouseClick(arc->viewport(), Qt::LeftButton, Qt::NoModifier,
                          arc->visualItemRect(arc->topLevelItem(0)).center());
        for (int i = 0; i < 80 && arc->currentItem() != arc->topLevelItem(slot); ++i)
            QTest::keyClick(arc, Qt::Key_Down);
        EXPECT_EQ(arc->indexOfTopLevelItem(arc->currentItem()), slot);
        return arc;
    }
    // A step for the Set Time dialog: SNTP chosen by keys, the server 10.1.2.3 and the offset 2.00 typed
    // over what the fields show, OK by Return.
    static tcScriptedDialogs::tsStep sntp_time_step() {
        return [](QDialog* d) {
            EXPECT_TRUE(show_active(*d));
            auto* sntp = d->findChild<QRadioButton*>(QStringLiteral("radioSNTP"));
            sntp->setFocus();
            QTest::keyClick(sntp, Qt::Key_Space);
            for (const auto& [edit, text] :
                 {std::make_pair("editSntpServer", "10.1.2.3"), std::make_pair("editTzOffset", "2.00")}) {
                auto* line = d->findChild<QLineEdit*>(QString::fromLatin1(edit));
                line->setFocus();
                line->selectAll();
                QTest::keyClicks(line, QString::fromLatin1(text));
            }
            press_return();
            return d->result();
        };
    }
    tcGuiObject* panel_object(int page, int key, int kind) {
        tcControlGroup* group = bench()->page(page);
        return group ? group->object(key, kind) : nullptr;
    }
    // A notch of the wheel on the panel object.
    void notch(int page, int key, int kind, int steps = 1) {
        tcGuiObject* object = panel_object(page, key, kind);
        ASSERT_NE(object, nullptr) << key;
        wheel_on(*main(), object->object_rect(), steps);
    }
};

}  // namespace main_window_test
