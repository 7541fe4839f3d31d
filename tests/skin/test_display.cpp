// Text displays: the window of characters they show, the marquee driven by ticks, the three colour
// states, and the edit dialog run through the dialog seam with its input pattern, placement and units.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "kind_fixtures.h"
#include "skin/display_edit_dialog.h"
#include "skin/gui_display.h"
#include "tests/support/ui_fakes.h"

namespace {

// Drives a text display as a user and the host program would: load a skin with one display, give
// it text, ticks or a state, and compare the visible characters, painted pixels or logged
// callbacks. display() parses the skin and returns the display, and host() has to follow for each
// newly loaded display whose dialog is to open. No person answers the dialogs: a test queues a
// step before the double click, and the step receives the dialog, types or inspects, and returns
// the answer.
class TextDisplay : public KindTest {
  protected:
    // The fixed rectangle, skin (10, 20) to (50, 30), is what the clicks at (20, 25) and the pixel
    // checks rely on. The name goes into the XML as it is, so it has to be valid inside an
    // attribute.
    tcGuiDisplay* display(const QByteArray& inside, const char* name = "D") {
        load(QByteArray("<display id=\"") + name + "\"><position x=\"10\" y=\"20\" w=\"40\" h=\"10\"/>" +
             inside + "</display>");
        return object<tcGuiDisplay>(name);
    }
    // The display runs its dialog under a host widget through the scripted seam.
    void host(tcGuiDisplay* d) {
        d->set_widget(&widget);
        bench->set_dialog_runner(&dialogs);
    }
    QWidget widget;
    tcScriptedDialogs dialogs;
};

// A step that types into the dialog's field and answers.
tcScriptedDialogs::tsStep type(const QString& keys, int answer, QString* field = nullptr) {
    // The step runs later, when the dialog opens, so keys and answer are captured by value; field
    // is a bare pointer whose target must still exist then.
    return [keys, answer, field](QDialog* dialog) {
        auto* edit = static_cast<tcDisplayEditDlg*>(dialog)->line_edit();
        QTest::keyClicks(edit, keys);
        // Read back before answering, this is what the field let through, which may be less than
        // what was typed.
        if (field) *field = edit->text();
        return answer;
    };
}

}  // namespace

TEST_F(TextDisplay, ShowsAWindowOfItsTextPaddedToTheCharacterCount) {
    const struct {
        const char* text_element;
        const char* text;
        const char* shown;
    } rows[] = {
        {"<text maxchars=\"8\"/>", "ABC", "ABC     "},
        {"<text maxchars=\"8\" pad=\"0\"/>", "ABC", "ABC"},
        {"<text maxchars=\"4\"/>", "ABCDEFG", "ABCD"},
        {"<text maxchars=\"260\"/>", "AB", "AB  "},  // kept in 8 bits: 4
        {"<text maxchars=\"0\"/>", "X", ""},
    };
    for (const auto& r : rows) {
        tcGuiDisplay* d = display(r.text_element);
        d->set_text(r.text);
        EXPECT_STREQ(d->shown().text(), r.shown) << r.text_element;
    }
    // A new display shows eight spaces until a text arrives.
    EXPECT_STREQ(display("")->shown().text(), "        ");
}

// The window is 8 characters by default and the text has 12, so it scrolls. Steps fall on odd
// ticks, (tick + 1) / 2 of them so far: tick 9 has made 5 and starts at F. A gap of 7 characters,
// two spaces, three dots and two spaces, follows the text, so a round takes 19 steps: tick 37 is
// back at the start and tick 39 is one step in again.
TEST_F(TextDisplay, MarqueeScrollsEverySecondTickAndStartsAgain) {
    tcGuiDisplay* d = display("<mode marquee=\"1\"/>");
    d->set_text("ABCDEFGHIJKL");
    const struct {
        int tick;
        const char* shown;
    } rows[] = {
        {1, "BCDEFGHI"},  {2, "BCDEFGHI"},  {3, "CDEFGHIJ"},  {9, "FGHIJKL "},  {21, "L  ...  "},
        {25, " ...  AB"}, {35, " ABCDEFG"}, {37, "ABCDEFGH"}, {39, "BCDEFGHI"},  // 12 + 7 steps, then again
    };
    int tick = 0;
    for (const auto& r : rows) {
        while (tick < r.tick) {
            bench->tick_all();
            ++tick;
        }
        EXPECT_STREQ(d->shown().text(), r.shown) << "tick " << r.tick;
    }
    // The same text again does not restart it; a new one does.
    d->set_text("ABCDEFGHIJKL");
    // Still one step in, as at tick 39; a restart would show ABCDEFGH.
    EXPECT_STREQ(d->shown().text(), "BCDEFGHI");
    d->set_text("0123456789AB");
    EXPECT_STREQ(d->shown().text(), "01234567");

    // Marquee off, or a text that fits: ticks change nothing.
    d->set_auto_mode(0);
    // With a step every second tick, five ticks hold at least two, so this 12-character text would
    // have moved if the mode were still on.
    for (int i = 0; i < 5; ++i) bench->tick_all();
    EXPECT_STREQ(d->shown().text(), "01234567");
    d->set_auto_mode(1);
    d->set_text("SHORT");
    for (int i = 0; i < 5; ++i) bench->tick_all();
    EXPECT_STREQ(d->shown().text(), "SHORT   ");
}

TEST_F(TextDisplay, ColourStatesAndTransparentBackgrounds) {
    tcGuiDisplay* d = display(R"(<color fg="FFFFFF" bg="0000FF" fg_error="FF0000" bg_error="TRANSPARENT"
                                        fg_warn="FFFF00" bg_warn="00FF00"/>)");
    EXPECT_TRUE(d->transparent(DISPLAY_ERROR));
    EXPECT_FALSE(d->transparent(DISPLAY_NORMAL));
    // State 7 is none of the three named ones and paints like the normal state. In the error state
    // the transparent background lets the picture's own BACKGROUND show through.
    const struct {
        int state;
        QRgb corner;
    } rows[] = {{DISPLAY_NORMAL, 0xFF0000FFu},
                {DISPLAY_WARNING, 0xFF00FF00u},
                {DISPLAY_ERROR, BACKGROUND},
                {7, 0xFF0000FFu}};
    for (const auto& r : rows) {
        d->set_state(r.state);
        const QImage out = render();
        // The rectangle starts at (10, 20), so this pixel lies just inside its corner and the next
        // one just left of it.
        EXPECT_EQ(out.pixel(11, 21), r.corner) << r.state;
        EXPECT_EQ(out.pixel(9, 21), BACKGROUND);  // clipped to its rectangle
    }
}

TEST_F(TextDisplay, EditDialogAcceptsWhatThePatternAllowsAndReportsTheText) {
    // editable="0" still makes it editable.
    tcGuiDisplay* d = display(R"(<mode editable="0" units="&lt;b&gt;dB"/>)");
    host(d);
    d->set_text_callback(tcCallbackLog::text);
    // The skin does not set dclickable, so no click is expected; the callback is installed so that
    // a stray one would show up in the log.
    d->set_click_callback(tcCallbackLog::click);
    ASSERT_TRUE(d->wants_double_click());
    QString field;
    const struct {
        const char* keys;
        int answer;
        const char* field;
        Calls reported;
    } rows[] = {
        {"-12.5", QDialog::Accepted, "-12.5", {"text 7 -12.5"}},
        {"1a2x.b5", QDialog::Accepted, "12.5", {"text 7 12.5"}},  // letters cannot lead to a number
        {"7", QDialog::Accepted, "7", {"text 7 7"}},              // Ok hands over what the field holds
        {"", QDialog::Accepted, "", {}},                          // an empty field reports nothing
        {"3.5", QDialog::Rejected, "3.5", {}},
    };
    // In the second row a, x and b are refused one by one as they are typed, while 1, 2, the point
    // and 5 stay, which gives 12.5.
    for (const auto& r : rows) {
        dialogs.steps.push_back(type(QLatin1String(r.keys), r.answer, &field));
        EXPECT_TRUE(bench->double_click(20, 25));
        EXPECT_EQ(field, QLatin1String(r.field)) << r.keys;
        EXPECT_EQ(log.take(), r.reported) << r.keys;
    }
    // The empty and the rejected answers opened a dialog too; they only reported nothing.
    EXPECT_EQ(dialogs.shown.size(), 5u);
}

TEST_F(TextDisplay, DialogSitsUnderTheDisplayAndShowsItsUnitsAsText) {
    tcGuiDisplay* d = display(R"(<mode editable="1" units="&lt;b&gt;dB"/>)");
    host(d);
    d->set_text_callback(tcCallbackLog::text);
    bench->set_scale(2.0f, 2.0f);
    QPoint where;
    QString units;
    // Starts at the opposite of what is expected, as frameless does, so a step that never ran
    // could not satisfy the checks below.
    Qt::TextFormat format = Qt::RichText;
    QSize size;
    bool frameless = false;
    // The dialog is measured from inside the step, while it is open; afterwards only the copied
    // values are used.
    dialogs.steps.push_back([&](QDialog* dialog) {
        auto* dlg = static_cast<tcDisplayEditDlg*>(dialog);
        where = dlg->pos();
        units = dlg->units_label()->text();
        format = dlg->units_label()->textFormat();
        size = dlg->size();
        frameless = dlg->windowFlags() & Qt::FramelessWindowHint;
        return int(QDialog::Rejected);
    });
    bench->double_click(40, 50);  // device pixels: skin (20, 25)
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The display's bottom-left corner, skin (10, 30), in the host's pixels at zoom 2.
    EXPECT_EQ(where, widget.mapToGlobal(QPoint(20, 60)));
    EXPECT_EQ(units, QStringLiteral("<b>dB"));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(size, QSize(95, 32));
    EXPECT_TRUE(frameless);
}

TEST_F(TextDisplay, DoubleClickRoadsByEditableAndDoubleClickable) {
    // The dialog needs both the editable attribute, even an empty one, and a text callback. The
    // click goes by the value of dclickable, so "0" turns it off; it is reported after the text
    // and also when the dialog was rejected.
    const struct {
        const char* mode;
        bool text_callback;
        int answer;
        size_t dialogs;
        Calls reported;
    } rows[] = {
        {"<mode dclickable=\"1\"/>", true, QDialog::Accepted, 0, {"click 7"}},
        {"<mode editable=\"\" dclickable=\"1\"/>", true, QDialog::Accepted, 1, {"text 7 2.5", "click 7"}},
        {"<mode editable=\"\" dclickable=\"1\"/>", true, QDialog::Rejected, 1, {"click 7"}},
        {"<mode editable=\"\"/>", false, QDialog::Accepted, 0, {}},  // no text callback: no dialog
        {"<mode dclickable=\"0\"/>", true, QDialog::Accepted, 0, {}},
    };
    for (const auto& r : rows) {
        tcGuiDisplay* d = display(r.mode);
        host(d);
        dialogs.shown.clear();
        // A row that opens no dialog leaves its step unused, and without this the next row would
        // be answered by that old step.
        dialogs.steps.clear();
        dialogs.steps.push_back(type(QStringLiteral("2.5"), r.answer));
        if (r.text_callback) d->set_text_callback(tcCallbackLog::text);
        d->set_click_callback(tcCallbackLog::click);
        bench->double_click(20, 25);
        EXPECT_EQ(dialogs.shown.size(), r.dialogs) << r.mode;
        EXPECT_EQ(log.take(), r.reported) << r.mode;
    }
}

TEST_F(TextDisplay, PatternThatIsNoExpressionFallsBackToTheDefault) {
    // The unclosed bracket makes the expression invalid; the display stays editable, and the
    // default pattern takes -1.5 whole.
    tcGuiDisplay* d = display(R"(<mode editable="" dlgregexp="([0-9"/>)");
    host(d);
    d->set_text_callback(tcCallbackLog::text);
    dialogs.steps.push_back(type(QStringLiteral("-1.5"), QDialog::Accepted));
    bench->double_click(20, 25);
    EXPECT_TRUE(bench->reported("Input pattern of D cannot be read"));
    EXPECT_EQ(log.take(), Calls{"text 7 -1.5"});

    // A pattern of the skin's own limits the field to it.
    d = display(R"(<mode editable="" dlgregexp="[A-C]+"/>)");
    host(d);
    d->set_text_callback(tcCallbackLog::text);
    // x, D and 1 are refused as they are typed, which leaves ABC.
    dialogs.steps.push_back(type(QStringLiteral("AxBD1C"), QDialog::Accepted));
    bench->double_click(20, 25);
    EXPECT_EQ(log.take(), Calls{"text 7 ABC"});
}
