// The two dialogs that edit one event: what a new event starts as, and that an edit changes only what the
// user touched, also for fields the form cannot show (29 February outside a leap year, a month 13, an hour
// 25, an empty preset slot).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <functional>
#include <memory>

#include "app/event_long_dlg.h"
#include "app/event_week_dlg.h"
#include "tests/app/event_fixtures.h"
#include "tests/support/qt_printers.h"
#include "tests/support/typed_keys.h"
#include "tests/support/ui_fakes.h"

using namespace event_test;

namespace {

// Long-term dialogs get this date as an argument, so the start date of a new event (June 10) can
// be checked on whatever day the tests run. Since 2025 has no 29 February, it also puts the
// leap-day cases to the test.
const QDate TODAY(2025, 6, 10);  // no leap year

// Finds a form's widget by object name and type. The type may be a base class, so QDateTimeEdit
// finds both the time and the date edit, and QWidget finds a field of whatever kind. A wrong name
// fails the expectation, but null is still returned to the caller.
template <typename T>
T* child(QDialog* d, const char* name) {
    T* w = d->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Works on a copy and only sets bits, never clears them, so the event passed in stays usable as
// the unmodified start.
tsAPEvent with_word(tsAPEvent e, uint32_t bits) {
    e.word |= bits;
    return e;
}

tsAPEvent with_reserved(tsAPEvent e, uint16_t reserved) {
    e.reserved = reserved;
    return e;
}

// The event at another time of day, one the clock may not have.
template <typename tFields>
tsAPEvent with_time(tsAPEvent e, int hour, int minute, int second) {
    // Goes through the unpacked fields and back, so the parts of the event other than the time
    // come from e itself.
    tFields f = tFields::from(e);
    f.hour = hour;
    f.minute = minute;
    f.second = second;
    f.apply_to(e);
    return e;
}
// Function pointers that fix which layout is unpacked: weekly and long-term events keep their time
// at different bits of the word, so each needs its own instance.
constexpr auto week_time = with_time<tsAPWeekEvent>;
constexpr auto long_time = with_time<tsAPLongEvent>;

class EventDlgTest : public ::testing::Test {
  protected:
    // Filled anew for each test. The dialogs are given a pointer to this table, and as a fixture
    // member it outlives the dialogs a test body creates.
    void SetUp() override { fill_presets(table); }
    PSET_SUM_TABLE table;
};

TEST_F(EventDlgTest, NewEventsStartAsTheProcessorExpects) {
    // A null event pointer asks for a new event. The bool after it chooses the clock: false shows
    // "06:00:00 am", true shows "06:00:00".
    tcEventWeekDlg week_dlg(nullptr, nullptr, false, &table);
    EXPECT_EQ(week_dlg.windowTitle(), QStringLiteral("Weekly Rotation"));
    const char* days[] = {"checkSun", "checkMon", "checkTue", "checkWed", "checkThu", "checkFri", "checkSat"};
    QString ticked;
    // Builds one character per day from Sunday to Saturday, so a failure shows the whole week at
    // once.
    for (const char* d : days) ticked += child<QCheckBox>(&week_dlg, d)->isChecked() ? 'x' : '_';
    EXPECT_EQ(ticked, QStringLiteral("_xxxxx_"));
    EXPECT_EQ(child<QTimeEdit>(&week_dlg, "timeEdit")->text(), QStringLiteral("06:00:00 am"));
    QComboBox* presets = child<QComboBox>(&week_dlg, "comboPreset");
    ASSERT_EQ(presets->count(), 3);
    EXPECT_EQ(presets->itemText(0), QStringLiteral("005 - Classic Rock"));
    EXPECT_EQ(presets->itemText(2), QStringLiteral("032 - Afternoon"));
    week_dlg.accept();
    // The word is the day mask 0x3E (Monday to Friday) shifted by 8, which is 0x3E00, plus hour 6
    // shifted by 15, which is 0x30000. Minute and second are 0.
    EXPECT_EQ(week_dlg.event().word, 0x33E00u);
    // Slots count from 0 while the box shows them from 1: slot 4 is the entry "005 - Classic
    // Rock".
    EXPECT_EQ(week_dlg.event().preset, 4);  // the first occupied slot

    tcEventLongDlg long_dlg(nullptr, nullptr, true, &table, TODAY);
    EXPECT_EQ(long_dlg.windowTitle(), QStringLiteral("Long Term Rotation"));
    EXPECT_EQ(child<QDateEdit>(&long_dlg, "dateEdit")->text(), QStringLiteral("Jun 10"));
    EXPECT_EQ(child<QTimeEdit>(&long_dlg, "timeEdit")->text(), QStringLiteral("06:00:00"));
    long_dlg.accept();
    // Hour 6 shifted by 14 is 0x18000, month 6 starts at bit 5 and day 10 at bit 9. The word holds
    // no year.
    EXPECT_EQ(long_dlg.event().word, 0x18000u | (6u << 5) | (10u << 9));

    // No preset in the processor: slot 0.
    PSET_SUM_TABLE empty;
    tcEventWeekDlg bare(nullptr, nullptr, true, &empty);
    EXPECT_EQ(child<QComboBox>(&bare, "comboPreset")->count(), 0);
    bare.accept();
    EXPECT_EQ(bare.event().preset, 0);
}

TEST_F(EventDlgTest, AnEditChangesOnlyWhatTheUserTouched) {
    using tdEdit = std::function<void(QDialog*)>;
    // Even with no edit the form is accepted, which shows whether OK alone rewrites values the
    // form could not display.
    const tdEdit nothing = [](QDialog*) {};
    auto set_time = [](int h, int m, int s) {
        return [=](QDialog* d) { child<QTimeEdit>(d, "timeEdit")->setTime(QTime(h, m, s)); };
    };
    auto set_date = [](int month, int day) {
        return [=](QDialog* d) {
            QDateEdit* edit = child<QDateEdit>(d, "dateEdit");
            // Keeps the year the edit already has, which need not be TODAY's: to show 29 February
            // the form must be using a leap year.
            edit->setDate(QDate(edit->date().year(), month, day));
        };
    };
    auto pick_preset = [](int slot) {
        return [=](QDialog* d) {
            QComboBox* box = child<QComboBox>(d, "comboPreset");
            // The item data is the slot number, so the choice does not depend on the row. A slot
            // that is not listed gives -1, which would clear the selection.
            box->setCurrentIndex(box->findData(slot));
        };
    };
    // Sunday is bit 0 and Friday bit 5 of the day mask, so 0x3E becomes 0x1F.
    const tdEdit sunday_not_friday = [](QDialog* d) {
        child<QCheckBox>(d, "checkSun")->setChecked(true);
        child<QCheckBox>(d, "checkFri")->setChecked(false);
    };
    const tsAPEvent rich = with_reserved(with_word(week(0x3E, 6, 0, 0, 30), 0xF8u), 0xBEEF);  // bits 3-7 set
    const tsAPEvent feb29 = long_term(2, 29, 6, 0, 0, 31);
    // The month has four bits in the word, so 13 fits there although no calendar date can show it.
    const tsAPEvent month13 = long_term(13, 5, 6, 0, 0, 31);

    // Each row gives a start, one edit and the complete event expected. Time, date, days and
    // preset must be tracked separately: with 25:61 stored, picking another preset keeps 25:61,
    // while setting the time to 07:15 replaces hour and minute together.
    const struct {
        const char* what;
        bool weekly;
        tsAPEvent start;
        tdEdit edit;
        tsAPEvent expected;
    } cases[] = {
        {"days, reserved bits kept", true, rich, sunday_not_friday,
         with_reserved(with_word(week(0x1F, 6, 0, 0, 30), 0xF8u), 0xBEEF)},
        {"untouched", true, rich, nothing, rich},
        {"hour 25 kept while the preset changes", true, week_time(week(0x02, 0, 0, 0, 30), 25, 61, 0),
         pick_preset(4), week_time(week(0x02, 0, 0, 0, 4), 25, 61, 0)},
        {"hour 25 replaced when the time is edited", true, week_time(week(0x02, 0, 0, 0, 30), 25, 61, 0),
         set_time(7, 15, 0), week(0x02, 7, 15, 0, 30)},
        {"empty preset slot kept", true, week(0x02, 9, 0, 0, 40), nothing, week(0x02, 9, 0, 0, 40)},
        {"slot above 79 kept", true, week(0x02, 9, 0, 0, 200), set_time(9, 30, 0), week(0x02, 9, 30, 0, 200)},
        {"29 February kept when the time changes", false, feb29, set_time(18, 30, 0),
         long_term(2, 29, 18, 30, 0, 31)},
        {"29 February untouched", false, feb29, nothing, feb29},
        {"month 13 kept", false, month13, set_time(7, 0, 0), long_term(13, 5, 7, 0, 0, 31)},
        {"month 13 replaced when the date is edited", false, month13, set_date(7, 4),
         long_term(7, 4, 6, 0, 0, 31)},
        {"31 April kept", false, long_term(4, 31, 6, 0, 0, 4), nothing, long_term(4, 31, 6, 0, 0, 4)},
        {"minute 63 kept while the date changes", false, long_time(long_term(3, 1, 0, 0, 0, 4), 5, 63, 0),
         set_date(3, 2), long_time(long_term(3, 2, 0, 0, 0, 4), 5, 63, 0)},
        {"bit 31 kept", false, with_word(long_term(3, 3, 14, 5, 9, 30), 0x80000000u), set_time(15, 0, 0),
         with_word(long_term(3, 3, 15, 0, 0, 30), 0x80000000u)},
    };
    for (const auto& c : cases) {
        std::unique_ptr<QDialog> dialog;
        if (c.weekly)
            dialog.reset(new tcEventWeekDlg(nullptr, &c.start, true, &table));
        else
            dialog.reset(new tcEventLongDlg(nullptr, &c.start, true, &table, TODAY));
        c.edit(dialog.get());
        dialog->accept();
        // The cast relies on c.weekly, the same flag that chose which dialog was created.
        const tsAPEvent got = c.weekly ? static_cast<tcEventWeekDlg*>(dialog.get())->event()
                                       : static_cast<tcEventLongDlg*>(dialog.get())->event();
        EXPECT_EQ(got.word, c.expected.word) << c.what;
        EXPECT_EQ(got.preset, c.expected.preset) << c.what;
        // The reserved half is compared too, since a dialog that built its event afresh instead of
        // changing the old one would lose 0xBEEF.
        EXPECT_EQ(got.reserved, c.expected.reserved) << c.what;
    }
}

TEST_F(EventDlgTest, FormsShowTheNearestDateAndTheUnlistedPreset) {
    const tsAPEvent feb29 = long_term(2, 29, 6, 0, 0, 40);
    tcEventLongDlg leap(nullptr, &feb29, false, &table, TODAY);
    EXPECT_EQ(child<QDateEdit>(&leap, "dateEdit")->text(), QStringLiteral("Feb 29"));
    QComboBox* box = child<QComboBox>(&leap, "comboPreset");
    EXPECT_EQ(box->currentText(), QStringLiteral("041 - ????"));
    // The three occupied slots plus the event's own slot 40, which is listed although the table
    // has no preset there. Without that entry the box could not show what the event holds.
    EXPECT_EQ(box->count(), 4);
    EXPECT_EQ(box->itemText(3), QStringLiteral("041 - ????"));  // in slot order, after 032

    // Each part is limited on its own: month 13 shows as December, day 31 stays, and 25:61:63
    // shows as 23:59:59.
    const tsAPEvent odd = long_time(long_term(13, 31, 0, 0, 0, 4), 25, 61, 63);
    tcEventLongDlg nearest(nullptr, &odd, true, &table, TODAY);
    EXPECT_EQ(child<QDateEdit>(&nearest, "dateEdit")->text(), QStringLiteral("Dec 31"));
    EXPECT_EQ(child<QTimeEdit>(&nearest, "timeEdit")->text(), QStringLiteral("23:59:59"));
}

// OK with a half-typed time or date, or a weekly event on no day, keeps the dialog open with the form as the
// user left it and says why; the event changes only once the form is finished. A preset otherwise fired
// twelve hours off, or an event no list could ever show was uploaded.
TEST_F(EventDlgTest, OkRefusesAHalfTypedTimeOrDateAndAWeekWithoutADay) {
    const QString time_refusal =
        QStringLiteral("The time is not complete. Finish typing it, or press Escape to cancel.");
    const QString date_refusal =
        QStringLiteral("The date is not complete. Finish typing it, or press Escape to cancel.");
    const QString day_refusal = QStringLiteral("Choose at least one day for the event.");
    // Parts count from 0 in the order shown: in the time edit 0 is the hour and 3 is am/pm, in the
    // date edit 0 is the month.
    auto type = [](const char* edit, int part, const char* keys) {
        return [=](QDialog* d) {
            type_into_part(child<QDateTimeEdit>(d, edit), part, QString::fromLatin1(keys));
        };
    };
    auto untick_all_days = [](QDialog* d) {
        for (QCheckBox* box : d->findChildren<QCheckBox*>())
            if (box->isChecked()) QTest::mouseClick(box, Qt::LeftButton);
    };
    // Keys typed where the refusal left the focus: in the field it named.
    auto more = [](const char* keys) {
        return [=](QDialog*) { QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(keys)); };
    };
    auto tick = [](const char* day) {
        return [=](QDialog* d) { QTest::mouseClick(child<QCheckBox>(d, day), Qt::LeftButton); };
    };
    using tdStep = std::function<void(QDialog*)>;
    // Noon makes a wrong half-day visible: finishing "a" to "am" turns 12 pm into hour 0, and
    // typing "1" twice gives 11 pm, hour 23. In the same way 14:05:09 on march3 becomes 02:05:09
    // when am is typed.
    const tsAPEvent monday_noon = week(0x02, 12, 0, 0, 4);  // "12:00:00 pm"
    const tsAPEvent march3 = long_term(3, 3, 14, 5, 9, 4);  // "Mar 3", "02:05:09 pm"
    const struct {
        const char* what;
        bool weekly;
        tsAPEvent start;
        tdStep half;
        // In the case without a day no edit is half typed, so the time edit only serves to show
        // that the refusal left the form alone.
        const char* shown_edit;
        const char* shown;  // that edit's text while refused
        QString refusal;
        tdStep rest;
        tsAPEvent expected;
    } cases[] = {
        {"weekly, am begun", true, monday_noon, type("timeEdit", 3, "a"), "timeEdit", "12:00:00 a",
         time_refusal, more("m"), week(0x02, 0, 0, 0, 4)},
        {"weekly, hour begun", true, monday_noon, type("timeEdit", 0, "1"), "timeEdit", "1:00:00 pm",
         time_refusal, more("1"), week(0x02, 23, 0, 0, 4)},
        {"weekly, no day", true, monday_noon, untick_all_days, "timeEdit", "12:00:00 pm", day_refusal,
         tick("checkSat"), week(0x40, 12, 0, 0, 4)},
        {"long term, am begun", false, march3, type("timeEdit", 3, "a"), "timeEdit", "02:05:09 a",
         time_refusal, more("m"), long_term(3, 3, 2, 5, 9, 4)},
        {"long term, month begun", false, march3, type("dateEdit", 0, "J"), "dateEdit", "J 3", date_refusal,
         more("ul"), long_term(7, 3, 14, 5, 9, 4)},
    };
    for (const auto& c : cases) {
        // New for each case, so the counts below cover one dialog only. Declared before the
        // dialog, which holds a pointer to it, so that it is destroyed after it.
        tcRecordingBoxes boxes;
        std::unique_ptr<QDialog> dialog;
        if (c.weekly)
            dialog.reset(new tcEventWeekDlg(nullptr, &c.start, false, &table, &boxes));
        else
            dialog.reset(new tcEventLongDlg(nullptr, &c.start, false, &table, TODAY, &boxes));
        auto event = [&] {
            return c.weekly ? static_cast<tcEventWeekDlg*>(dialog.get())->event()
                            : static_cast<tcEventLongDlg*>(dialog.get())->event();
        };
        // Key presses and the focus widget used by the steps need a shown, active window.
        ASSERT_TRUE(show_active(*dialog)) << c.what;
        c.half(dialog.get());
        auto* shown = child<QDateTimeEdit>(dialog.get(), c.shown_edit);
        ASSERT_EQ(shown->text(), QString::fromLatin1(c.shown)) << c.what;
        press_return();
        // Visibility has to be checked as well as the result: a dialog's result is Rejected from
        // the start, so it cannot tell an open form from a cancelled one.
        EXPECT_TRUE(dialog->isVisible()) << c.what;
        EXPECT_NE(dialog->result(), QDialog::Accepted) << c.what;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Error")) << c.what;
        EXPECT_EQ(boxes.boxes[0].text, c.refusal) << c.what;
        // Checked again after Return, because an edit interprets its text on that key and could
        // have completed or reverted the half-typed part.
        EXPECT_EQ(shown->text(), QString::fromLatin1(c.shown)) << c.what;
        EXPECT_EQ(event().word, c.start.word) << c.what;

        c.rest(dialog.get());
        // The refusal was provoked with the Return key and the finished form is confirmed with the
        // mouse, so both ways to OK are used.
        QTest::mouseClick(child<QPushButton>(dialog.get(), "okButton"), Qt::LeftButton);
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << c.what;
        // Still the one message from the refusal: the finished form is accepted without another.
        EXPECT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_EQ(event().word, c.expected.word) << c.what;
        EXPECT_EQ(event().preset, c.expected.preset) << c.what;
    }
}

}  // namespace

namespace {

// Return pressed in each field of an event dialog, nothing changed: the dialog is accepted and the event is
// as it was, also where the form can only show the nearest time or date (an hour 25, a month 13). The edits
// report their value again on Return, unchanged; that is no edit.
TEST_F(EventDlgTest, ReturnInAnyFieldAcceptsTheEventAsItWas) {
    // The form shows 23:59 for this 25:61, and for the long-term event a date in December and
    // minute 59. If Return stored what is shown, the word would differ.
    const tsAPEvent weekly = week_time(week(0x02, 0, 0, 0, 30), 25, 61, 0);
    const tsAPEvent long_term_event = long_time(long_term(13, 5, 6, 0, 0, 31), 5, 63, 0);
    const struct {
        const char* what;
        bool weekly;
        const char* field;
    } cases[] = {
        {"weekly, time", true, "timeEdit"},     {"weekly, preset", true, "comboPreset"},
        {"weekly, a day", true, "checkMon"},    {"long-term, time", false, "timeEdit"},
        {"long-term, date", false, "dateEdit"}, {"long-term, preset", false, "comboPreset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy that lives as long as the loop pass. It is declared before the dialog, which
        // receives its address.
        const tsAPEvent start = c.weekly ? weekly : long_term_event;
        std::unique_ptr<QDialog> dialog;
        if (c.weekly)
            dialog.reset(new tcEventWeekDlg(nullptr, &start, false, &table));
        else
            dialog.reset(new tcEventLongDlg(nullptr, &start, false, &table, TODAY));
        ASSERT_TRUE(show_active(*dialog));
        child<QWidget>(dialog.get(), c.field)->setFocus(Qt::TabFocusReason);
        press_return();
        // Shows that Return got past the focused field to the dialog; without this the unchanged
        // event below would prove nothing.
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        const tsAPEvent got = c.weekly ? static_cast<tcEventWeekDlg*>(dialog.get())->event()
                                       : static_cast<tcEventLongDlg*>(dialog.get())->event();
        EXPECT_EQ(got.word, start.word);
        EXPECT_EQ(got.preset, start.preset);
    }
}

}  // namespace
