// The time and date dialog: its two modes, the clock that follows the PC, the offset and server conversions
// and the refusals, and the clock message built from what it returns.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <limits>

#include "app/time_date_set_dlg.h"
#include "core/link/wire_codec.h"
#include "tests/support/qt_printers.h"
#include "tests/support/typed_keys.h"
#include "tests/support/ui_fakes.h"

namespace {

template <typename T>
T* child(QDialog& dialog, const char* name) {
    return dialog.findChild<T*>(QString::fromLatin1(name));
}

TEST(TzOffset, TextsAndSeconds) {
    EXPECT_EQ(tz_offset_text(-18000), QStringLiteral("-5.00"));
    EXPECT_EQ(tz_offset_text(19800), QStringLiteral("5.50"));
    EXPECT_EQ(tz_offset_text(0), QStringLiteral("0.00"));

    struct tsCase {
        const char* text;
        bool ok;
        int32_t seconds;
    } cases[] = {
        {"-5", true, -18000},   {"-5.5", true, -19800}, {"5.999", true, 21596},
        {"0.0001389", true, 1},  // half a second and a little: up
        {" 3 ", true, 10800},   {"24", true, 86400},    {"-24", true, -86400},
        {"24.01", false, 0},    {"-100", false, 0},     {"inf", false, 0},
        {"nan", false, 0},      {"1e40", false, 0},     {"", false, 0},
        {"five", false, 0},     {"5,5", false, 0},  // the offset is read in the C form whatever the locale
    };
    for (const tsCase& c : cases) {
        int32_t seconds = 12345;
        EXPECT_EQ(tz_offset_from_text(QString::fromLatin1(c.text), seconds), c.ok) << c.text;
        EXPECT_EQ(seconds, c.ok ? c.seconds : 12345) << c.text;
    }
}

class TimeDateSetDlgTest : public ::testing::Test {
  protected:
    TimeDateSetDlgTest() {
        values.hour24 = false;
        values.date = QDate(2024, 3, 9);
        values.time = QTime(7, 8, 9);
        values.sntp = false;
        values.server = {192, 168, 1, 10};
        values.tz_offset = -18000;
        context.now = [this] { return pc_now; };
        context.boxes = &boxes;
    }

    tsTimeDateValues values;
    tsTimeDateContext context;
    QDateTime pc_now{QDate(2025, 6, 30), QTime(23, 59, 58)};
    tcRecordingBoxes boxes;
};

TEST_F(TimeDateSetDlgTest, OpensWithTheCallersValues) {
    tcTimeDateSetDlg dlg(nullptr, values, context);
    auto* clock = child<QDateTimeEdit>(dlg, "dateTimeEdit");
    EXPECT_EQ(clock->dateTime(), QDateTime(values.date, values.time));
    EXPECT_EQ(clock->displayFormat(), QStringLiteral("MMM d, yyyy hh:mm:ss ap"));
    EXPECT_FALSE(clock->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(dlg, "pctimeBox")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(dlg, "check24Hour")->isChecked());
    EXPECT_EQ(child<QLineEdit>(dlg, "editTzOffset")->text(), QStringLiteral("-5.00"));
    EXPECT_EQ(child<QLineEdit>(dlg, "editSntpServer")->text().remove(QLatin1Char(' ')),
              QStringLiteral("192.168.1.10"));
    EXPECT_TRUE(child<QRadioButton>(dlg, "radioManual")->isChecked());
}

TEST_F(TimeDateSetDlgTest, EachModeShowsItsOwnControls) {
    values.sntp = true;
    tcTimeDateSetDlg dlg(nullptr, values, context);
    dlg.show();
    const char* manual_controls[] = {"dateTimeEdit", "check24Hour", "pctimeBox"};
    const char* sntp_controls[] = {"labelTzOffset", "editTzOffset", "labelSntpServer", "editSntpServer"};
    for (bool sntp : {true, false, true}) {
        if (sntp)
            dlg.on_radioSNTP_clicked();
        else
            dlg.on_radioManual_clicked();
        EXPECT_EQ(dlg.values().sntp, sntp);
        for (const char* name : manual_controls)
            EXPECT_EQ(child<QWidget>(dlg, name)->isVisible(), !sntp) << name << " sntp " << sntp;
        for (const char* name : sntp_controls)
            EXPECT_EQ(child<QWidget>(dlg, name)->isVisible(), sntp) << name << " sntp " << sntp;
    }
    EXPECT_TRUE(child<QRadioButton>(dlg, "radioSNTP")->isChecked());
}

TEST_F(TimeDateSetDlgTest, TheClockFollowsThePcOnlyWhileAskedInManualMode) {
    tcTimeDateSetDlg dlg(nullptr, values, context);
    auto* clock = child<QDateTimeEdit>(dlg, "dateTimeEdit");
    dlg.slot_timer();
    EXPECT_EQ(clock->dateTime(), pc_now);

    // SNTP mode: the timer leaves the clock alone.
    dlg.on_radioSNTP_clicked();
    const QDateTime before = pc_now;
    pc_now = pc_now.addSecs(5);
    dlg.slot_timer();
    EXPECT_EQ(clock->dateTime(), before);

    // Manual again, then unticked: the clock stops at its last value and may be edited.
    dlg.on_radioManual_clicked();
    dlg.slot_timer();
    EXPECT_EQ(clock->dateTime(), pc_now);
    child<QCheckBox>(dlg, "pctimeBox")->setChecked(false);
    EXPECT_TRUE(clock->isEnabled());
    const QDateTime frozen = pc_now;
    pc_now = pc_now.addSecs(60);
    dlg.slot_timer();
    EXPECT_EQ(clock->dateTime(), frozen);
}

TEST_F(TimeDateSetDlgTest, TwentyFourHourChangesOnlyTheDisplay) {
    tcTimeDateSetDlg dlg(nullptr, values, context);
    auto* clock = child<QDateTimeEdit>(dlg, "dateTimeEdit");
    const QDateTime shown = clock->dateTime();
    child<QCheckBox>(dlg, "check24Hour")->setChecked(true);
    EXPECT_EQ(clock->displayFormat(), QStringLiteral("MMM d, yyyy hh:mm:ss"));
    EXPECT_TRUE(dlg.values().hour24);
    EXPECT_EQ(clock->dateTime(), shown);

    values.hour24 = true;
    tcTimeDateSetDlg next(nullptr, values, context);
    EXPECT_EQ(child<QDateTimeEdit>(next, "dateTimeEdit")->displayFormat(),
              QStringLiteral("MMM d, yyyy hh:mm:ss"));
}

TEST_F(TimeDateSetDlgTest, AcceptReadsTheFormAndRefusesWhatCannotBeSent) {
    struct tsCase {
        bool sntp;
        const char* offset;
        const char* server;
        bool accepted;
        int32_t seconds;
        tsIpv4Octets octets;
    } cases[] = {
        {true, "-5.5", "010.001.002.003", true, -19800, {10, 1, 2, 3}},
        {true, "5.999", "192.168.1.10", true, 21596, {192, 168, 1, 10}},
        {true, "25", "192.168.1.10", false, 0, {}},
        {true, "nan", "192.168.1.10", false, 0, {}},
        {true, "1", "192.168.1.", false, 0, {}},
        {true, "1", "300.1.1.1", false, 0, {}},
        // In manual mode both fields are hidden and refuse nothing: a typed text that does not convert leaves
        // the value given.
        {false, "1", "192.168.1.", true, 3600, {192, 168, 1, 10}},
        {false, "99", "192.168.1.10", true, -18000, {192, 168, 1, 10}},
    };
    for (const tsCase& c : cases) {
        boxes.boxes.clear();
        values.sntp = c.sntp;
        tcTimeDateSetDlg dlg(nullptr, values, context);
        child<QLineEdit>(dlg, "editTzOffset")->setText(QString::fromLatin1(c.offset));
        child<QLineEdit>(dlg, "editSntpServer")->setText(QString::fromLatin1(c.server));
        dlg.accept();
        const QString what = QStringLiteral("%1 %2 %3").arg(c.sntp).arg(c.offset, c.server);
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted) << what;
        if (c.accepted) {
            EXPECT_TRUE(boxes.boxes.empty()) << what;
            EXPECT_EQ(dlg.values().tz_offset, c.seconds) << what;
            EXPECT_EQ(dlg.values().server, c.octets) << what;
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u) << what;
            EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Set Time"));
        }
    }
}

// The processor has not reported its clock: Return names, in one refusal, everything the form still lacks of
// what it did not report (the mode, the server, the offset), and the dialog stays open.
TEST_F(TimeDateSetDlgTest, WithTheClockNotReportedOneRefusalNamesEverythingMissing) {
    struct tsCase {
        const char* mode;    // the radio chosen by keys; null: none
        const char* offset;  // typed
        const char* server;  // typed
        const char* text;
    } cases[] = {
        {nullptr, "", "",
         "The KR770HD has not reported how its clock is set, its SNTP server or its time zone offset. Choose "
         "Manual or SNTP and enter the server and the offset: they are sent with the time."},
        {"radioManual", "", "",
         "The KR770HD has not reported its SNTP server or its time zone offset. Enter the server and the "
         "offset: they are sent with the time."},
        {"radioSNTP", "2", "",
         "The KR770HD has not reported its SNTP server. Enter the server: it is sent with the time."},
        {nullptr, "", "010.009.008.007",
         "The KR770HD has not reported how its clock is set or its time zone offset. Choose Manual or SNTP "
         "and enter the offset: they are sent with the time."},
        {nullptr, "2", "010.009.008.007",
         "The KR770HD has not reported how its clock is set. Choose Manual or SNTP: it is sent with the "
         "time."},
    };
    values.reported = false;
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.text);
        boxes.boxes.clear();
        tcTimeDateSetDlg dlg(nullptr, values, context);
        ASSERT_TRUE(show_active(dlg));
        if (c.mode) {
            auto* radio = child<QRadioButton>(dlg, c.mode);
            radio->setFocus();
            QTest::keyClick(radio, Qt::Key_Space);
            ASSERT_TRUE(radio->isChecked());
        }
        auto* offset = child<QLineEdit>(dlg, "editTzOffset");
        offset->setFocus();
        QTest::keyClicks(offset, QString::fromLatin1(c.offset));
        auto* server = child<QLineEdit>(dlg, "editSntpServer");
        server->setFocus();
        server->setCursorPosition(0);
        QTest::keyClicks(server, QString::fromLatin1(c.server));
        press_return();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_NE(dlg.result(), int(QDialog::Accepted));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Set Time"));
        EXPECT_EQ(boxes.boxes[0].text, QString::fromLatin1(c.text));
    }
}

// Opened while the processor applies a clock setting sent to it, the dialog says it waits for that, and so
// does a refusal. The processor's report then comes while it is open: what the user has not chosen or typed
// yet takes the reported values, what the user did stays; a later report changes nothing.
TEST_F(TimeDateSetDlgTest, AReportThatComesWhileOpenFillsWhatTheUserLeft) {
    const tsIpv4Octets reported_server = {10, 1, 2, 3};
    struct tsCase {
        const char* what;
        const char* mode;    // chosen by keys before the report; null: none
        const char* offset;  // typed before the report
        bool sntp;           // sent
        int32_t seconds;     // sent
        bool fields_shown;   // the server and offset, once reported
    } cases[] = {
        {"nothing given", nullptr, "", true, 3600, true},
        {"SNTP chosen, offset typed", "radioSNTP", "2", true, 7200, true},
        {"Manual chosen", "radioManual", "", false, 3600, false},
    };
    tsTimeDateValues reported = values;
    reported.sntp = true;
    reported.server = reported_server;
    reported.tz_offset = 3600;
    values.reported = false;
    context.setting_awaited = [] { return true; };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.boxes.clear();
        tcTimeDateSetDlg dlg(nullptr, values, context);
        ASSERT_TRUE(show_active(dlg));
        auto* note = child<QLabel>(dlg, "labelClockAwaited");
        EXPECT_TRUE(note->isVisible());
        if (c.mode) {
            auto* radio = child<QRadioButton>(dlg, c.mode);
            radio->setFocus();
            QTest::keyClick(radio, Qt::Key_Space);
        }
        auto* offset = child<QLineEdit>(dlg, "editTzOffset");
        offset->setFocus();
        QTest::keyClicks(offset, QString::fromLatin1(c.offset));
        press_return();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_TRUE(boxes.boxes[0].text.startsWith(
            QStringLiteral("The KR770HD has not applied the clock setting sent to it yet, so it has not "
                           "reported ")))
            << boxes.boxes[0].text.toStdString();

        ASSERT_TRUE(dlg.take_reported(reported));
        EXPECT_FALSE(note->isVisible());
        EXPECT_EQ(child<QRadioButton>(dlg, "radioSNTP")->isChecked(), c.sntp);
        EXPECT_EQ(child<QRadioButton>(dlg, "radioManual")->isChecked(), !c.sntp);
        EXPECT_EQ(offset->isVisible(), c.fields_shown);
        EXPECT_EQ(child<QLineEdit>(dlg, "editSntpServer")->text().remove(QLatin1Char(' ')),
                  QStringLiteral("10.1.2.3"));
        tsTimeDateValues later = reported;
        later.tz_offset = -18000;
        EXPECT_FALSE(dlg.take_reported(later));

        press_return();
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
        EXPECT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(dlg.values().sntp, c.sntp);
        EXPECT_EQ(dlg.values().tz_offset, c.seconds);
        EXPECT_EQ(dlg.values().server, reported_server);
    }
}

// A clock whose text is half typed when Return is pressed, or OK clicked, is refused: the dialog stays open
// with the text as typed and the clock focused, and nothing is answered. Finishing the part then sends what
// the field shows, never the value the half-typed text replaced (the afternoon the "a" of "am" took away).
TEST_F(TimeDateSetDlgTest, AHalfTypedClockIsRefusedAndTheFinishedOneIsSent) {
    const QString refusal =
        QStringLiteral("The date and time are not complete. Finish typing them, or press Escape to cancel.");
    values.date = QDate(2026, 12, 17);
    values.time = QTime(13, 8, 24);
    struct tsCase {
        const char* what;
        int part;  // of "MMM d, yyyy hh:mm:ss ap"
        const char* half;
        const char* shown;  // the clock's text while half typed
        bool click_ok;      // OK clicked with the mouse instead of Return
        const char* rest;
        QDateTime sent;
    } cases[] = {
        {"am begun", 6, "a", "Dec 17, 2026 01:08:24 a", false, "m", {QDate(2026, 12, 17), QTime(1, 8, 24)}},
        {"am begun, OK clicked",
         6,
         "a",
         "Dec 17, 2026 01:08:24 a",
         true,
         "m",
         {QDate(2026, 12, 17), QTime(1, 8, 24)}},
        {"year begun",
         2,
         "20",
         "Dec 17, 20 01:08:24 pm",
         false,
         "27",
         {QDate(2027, 12, 17), QTime(13, 8, 24)}},
        {"month begun", 0, "J", "J 17, 2026 01:08:24 pm", true, "un", {QDate(2026, 6, 17), QTime(13, 8, 24)}},
    };
    for (const tsCase& c : cases) {
        boxes.boxes.clear();
        tcTimeDateSetDlg dlg(nullptr, values, context);
        ASSERT_TRUE(show_active(dlg)) << c.what;
        child<QCheckBox>(dlg, "pctimeBox")->click();
        auto* clock = child<QDateTimeEdit>(dlg, "dateTimeEdit");
        type_into_part(clock, c.part, QString::fromLatin1(c.half));
        ASSERT_EQ(clock->text(), QString::fromLatin1(c.shown)) << c.what;
        auto press_ok = [&] {
            if (c.click_ok)
                QTest::mouseClick(child<QPushButton>(dlg, "okButton"), Qt::LeftButton);
            else
                press_return();
        };
        press_ok();
        EXPECT_TRUE(dlg.isVisible()) << c.what;
        EXPECT_NE(dlg.result(), QDialog::Accepted) << c.what;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Set Time")) << c.what;
        EXPECT_EQ(boxes.boxes[0].text, refusal) << c.what;
        EXPECT_EQ(clock->text(), QString::fromLatin1(c.shown)) << c.what;
        EXPECT_TRUE(clock->hasFocus()) << c.what;

        QTest::keyClicks(clock, QString::fromLatin1(c.rest));
        const QString finished = clock->text();
        press_ok();
        EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.what;
        EXPECT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_EQ(clock->text(), finished) << c.what;
        EXPECT_EQ(QDateTime(dlg.values().date, dlg.values().time), c.sent) << c.what;
    }
}

// A value the processor reported goes back exactly as it came unless the user changed its field: an offset
// the dialog cannot show as hours (a damaged 100,000 s), or shows only to two decimals (1234 s as "0.34"), is
// neither refused nor rounded. A field of the other mode is hidden and never blocks: what the user typed
// there before switching goes out when it converts, and the reported value otherwise. The visible SNTP fields
// keep their checks, typed or not.
TEST_F(TimeDateSetDlgTest, ReportedValuesGoBackAsTheyCameAndOnlyVisibleFieldsAreChecked) {
    const QString offset_refusal =
        QStringLiteral("The time zone offset must be a number of hours from -24 to 24.");
    const tsIpv4Octets reported_server = {10, 1, 2, 3};
    struct tsCase {
        const char* what;
        bool sntp_reported;
        int32_t reported_offset;
        const char* typed_offset;  // null: untouched
        const char* typed_server;  // null: untouched
        int switch_to;             // after typing: -1 stays, 0 Manual, 1 SNTP
        bool accepted;
        int32_t seconds;
        tsIpv4Octets octets;
    } cases[] = {
        {"manual, damaged offset untouched", false, 100000, nullptr, nullptr, -1, true, 100000,
         reported_server},
        {"manual, offset below a day's worth", false, -2147483647 - 1, nullptr, nullptr, -1, true,
         -2147483647 - 1, reported_server},
        {"manual, offset shown rounded", false, 1234, nullptr, nullptr, -1, true, 1234, reported_server},
        {"manual, hidden server typed half", false, 100000, nullptr, "192.168.1.", -1, true, 100000,
         reported_server},
        {"manual, hidden offset typed", false, 100000, "-3", nullptr, -1, true, -10800, reported_server},
        {"manual, hidden offset typed wrong", false, 100000, "99", nullptr, -1, true, 100000,
         reported_server},
        {"SNTP, damaged offset untouched", true, 100000, nullptr, nullptr, -1, false, 0, {}},
        {"SNTP, offset shown rounded", true, 1234, nullptr, nullptr, -1, true, 1234, reported_server},
        {"SNTP, damaged offset typed over", true, 100000, "5.5", nullptr, -1, true, 19800, reported_server},
        {"SNTP, both typed", true, 100000, "-1", "172.016.000.009", -1, true, -3600, {172, 16, 0, 9}},
        {"SNTP typed, then Manual", true, 100000, "2", "172.16.0.9", 0, true, 7200, {172, 16, 0, 9}},
        {"SNTP typed wrong, then Manual", true, 1234, "25", "300.1.1.1", 0, true, 1234, reported_server},
        {"manual, then SNTP on a damaged offset", false, 100000, nullptr, nullptr, 1, false, 0, {}},
        {"manual, then SNTP with the offset typed", false, 100000, "0", nullptr, 1, true, 0, reported_server},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.boxes.clear();
        values.sntp = c.sntp_reported;
        values.tz_offset = c.reported_offset;
        values.server = reported_server;
        tcTimeDateSetDlg dlg(nullptr, values, context);
        dlg.show();
        if (c.typed_offset)
            child<QLineEdit>(dlg, "editTzOffset")->setText(QString::fromLatin1(c.typed_offset));
        if (c.typed_server)
            child<QLineEdit>(dlg, "editSntpServer")->setText(QString::fromLatin1(c.typed_server));
        if (c.switch_to >= 0) child<QRadioButton>(dlg, c.switch_to ? "radioSNTP" : "radioManual")->click();
        dlg.accept();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(boxes.boxes.empty());
            EXPECT_EQ(dlg.values().tz_offset, c.seconds);
            EXPECT_EQ(dlg.values().server, c.octets);
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Set Time"));
            EXPECT_EQ(boxes.boxes[0].text, offset_refusal);
        }
    }
}

TEST_F(TimeDateSetDlgTest, TheClockMessageCarriesEveryValue) {
    context.now = [] { return QDateTime(QDate(2026, 2, 1), QTime(13, 14, 15)); };  // a Sunday
    values.sntp = false;
    values.server = {10, 20, 30, 40};
    values.tz_offset = -19800;
    tcTimeDateSetDlg dlg(nullptr, values, context);
    dlg.slot_timer();
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);

    uint8_t frame[TIME_SET_LENGTH];
    ASSERT_EQ(wire_build_time_set(frame, time_set_message(dlg.values())), TIME_SET_LENGTH);
    // Laid out by hand: id 0x1200, year 26, month, day, Sunday 0, the time, manual, server, offset.
    const uint32_t offset = static_cast<uint32_t>(-19800);
    const uint8_t expected[TIME_SET_LENGTH] = {0xA5,
                                               0xA5,
                                               TIME_SET_LENGTH,
                                               0,
                                               0x00,
                                               0x12,
                                               26,
                                               2,
                                               1,
                                               0,
                                               13,
                                               14,
                                               15,
                                               0,
                                               0,
                                               0,
                                               0,
                                               0,
                                               0,
                                               0,
                                               10,
                                               20,
                                               30,
                                               40,
                                               uint8_t(offset),
                                               uint8_t(offset >> 8),
                                               uint8_t(offset >> 16),
                                               uint8_t(offset >> 24)};
    for (int i = 0; i < TIME_SET_LENGTH; ++i) EXPECT_EQ(frame[i], expected[i]) << "byte " << i;
}

}  // namespace
