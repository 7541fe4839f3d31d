// Combos: clicks on the arrow halves of ROLL and USER combos, autoroll driven by ticks, the arrow
// sections, the drop-down window of a DROP combo (rows, scrolling, choosing, placement inside the host
// window), the edit dialog from the text part, and combos without items.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "kind_fixtures.h"
#include "skin/combo_popup.h"
#include "skin/display_edit_dialog.h"
#include "skin/gui_combo.h"
#include "tests/support/ui_fakes.h"

namespace {

constexpr int UPPER_Y = 23, LOWER_Y = 37;  // the field is (10, 20) to (70, 40); the arrow x 60 to 70
constexpr int ARROW_X = 65, TEXT_X = 30;

class Combo : public KindTest {
  protected:
    tcGuiCombo* combo(const QByteArray& attributes, const QByteArray& inside = "", int items = 5) {
        load(strip("ARROW", palette(7), 10, 20) + "<combo id=\"C\" " + attributes +
             "><position x=\"10\" y=\"20\" w=\"60\"/><bitmap image=\"ARROW\"/>" + inside + "</combo>");
        auto* c = object<tcGuiCombo>("C");
        std::vector<tcString> texts;
        for (int i = 0; i < items; ++i) texts.push_back(tcString(QByteArray::number(i).constData()));
        c->set_items(texts);
        c->set_index_callback(tcCallbackLog::value);
        c->set_widget(&widget);
        bench->set_dialog_runner(&dialogs);
        return c;
    }
    void click(int y) {
        bench->press_left(ARROW_X, y);
        bench->release_left(ARROW_X, y);
    }
    QWidget widget;
    tcScriptedDialogs dialogs;
};

}  // namespace

TEST_F(Combo, RollAndUserClicksStepOnce) {
    tcGuiCombo* c = combo("type=\"ROLL\"");
    EXPECT_EQ(c->height(), 20);
    EXPECT_EQ(c->button_width(), 10);
    c->set_index(4, false);
    click(LOWER_Y);
    EXPECT_EQ(c->index(), 4);
    EXPECT_TRUE(log.take().empty());
    click(UPPER_Y);
    EXPECT_EQ(c->index(), 3);
    EXPECT_EQ(log.take(), Calls{"value 7 3"});
    // The text part takes no press.
    EXPECT_EQ(bench->press_left(TEXT_X, UPPER_Y), BENCH_PRESS_DECLINED);

    const struct {
        const char* attributes;
        Calls upper_then_lower;
    } users[] = {{"", {"value 7 -1", "value 7 1"}},  // a new combo is USER
                 {"type=\"USER\"><mode reverse=\"1\"/", {"value 7 1", "value 7 -1"}}};
    for (const auto& u : users) {
        c = combo(u.attributes);
        EXPECT_EQ(c->type(), COMBO_USER);
        click(UPPER_Y);
        click(LOWER_Y);
        EXPECT_EQ(log.take(), u.upper_then_lower) << u.attributes;
        EXPECT_STREQ(c->user_text().text(), "--------");
    }
    c->set_user_text("-3.0 dB");
    EXPECT_STREQ(c->user_text().text(), "-3.0 dB");
}

TEST_F(Combo, AutorollSpeedsUpTheLongerAHalfIsHeld) {
    tcGuiCombo* c = combo("type=\"ROLL\"><mode autoroll=\"1\"/", "", 100);
    ASSERT_EQ(bench->press_left(ARROW_X, LOWER_Y), BENCH_PRESS_TAKEN);
    const struct {
        int tick;
        int index;
    } rows[] = {{1, 0}, {4, 0}, {5, 1}, {14, 10}, {15, 15}, {24, 60}, {25, 70}, {27, 90}, {28, 99}, {40, 99}};
    int tick = 0;
    for (const auto& r : rows) {
        while (tick < r.tick) {
            bench->tick_all();
            ++tick;
        }
        EXPECT_EQ(c->index(), r.index) << "tick " << r.tick;
    }
    EXPECT_EQ(log.take().size(), 24u);  // one report per changing tick: 5..28
    bench->release_left(ARROW_X, LOWER_Y);
    EXPECT_EQ(c->index(), 99);
    EXPECT_TRUE(log.take().empty()) << "a long hold adds nothing on release";

    // USER reports the steps themselves; the upper half counts down, reverse swaps.
    combo("><mode autoroll=\"1\" reverse=\"1\"/");
    bench->press_left(ARROW_X, UPPER_Y);
    for (int i = 0; i < 15; ++i) bench->tick_all();
    const Calls calls = log.take();
    ASSERT_EQ(calls.size(), 11u);
    EXPECT_EQ(calls.front(), "value 7 1");
    EXPECT_EQ(calls.back(), "value 7 5");
    // Released within five ticks, a held half still steps once.
    bench->release_left(ARROW_X, UPPER_Y);
    bench->press_left(ARROW_X, UPPER_Y);
    for (int i = 0; i < 5; ++i) bench->tick_all();
    bench->release_left(ARROW_X, UPPER_Y);
    EXPECT_EQ(log.take(), (Calls{"value 7 1", "value 7 1"}));
}

TEST_F(Combo, ArrowSectionFollowsHoverAndPress) {
    combo("type=\"ROLL\"");
    auto arrow = [this] { return section_of(render().pixel(ARROW_X, 30)); };
    EXPECT_EQ(arrow(), 0);
    bench->mouse_move(ARROW_X, UPPER_Y, 0);
    EXPECT_EQ(arrow(), 1);
    bench->mouse_move(ARROW_X, LOWER_Y, 0);
    EXPECT_EQ(arrow(), 2);
    bench->press_left(ARROW_X, LOWER_Y);
    EXPECT_EQ(arrow(), 4);
    bench->mouse_move(150, 150, 0);  // dragged off: no longer down
    EXPECT_EQ(arrow(), 2);
    bench->release_left(150, 150);
    bench->mouse_move(ARROW_X, UPPER_Y, 0);
    bench->press_left(ARROW_X, UPPER_Y);
    EXPECT_EQ(arrow(), 3);
    bench->release_left(ARROW_X, UPPER_Y);
    EXPECT_EQ(arrow(), 0);
}

TEST_F(Combo, DropDownWindowRowsAndPlacement) {
    const struct {
        int rows;
        int items;
        int shown_rows;
        bool scrollable;
    } rows[] = {{4, 10, 4, true}, {2, 10, 3, true}, {2, 3, 3, false},
                {4, 2, 4, false}, {0, 2, 3, false}, {-5, 0, 1, false}};
    for (const auto& r : rows) {
        tcGuiCombo* c =
            combo("type=\"DROP\"", "<drop rows=\"" + QByteArray::number(r.rows) + "\"/>", r.items);
        bench->set_scale(1.5f, 2.0f);
        bench->press_left(97, 2 * LOWER_Y);  // device pixels of skin (65, 37)
        bench->release_left(97, 2 * LOWER_Y);
        tcComboPopup* popup = c->popup();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->rows(), r.shown_rows) << r.rows << " rows, " << r.items << " items";
        EXPECT_EQ(popup->scrollable(), r.scrollable) << r.rows << " rows, " << r.items << " items";
        // Just under the field, in the host's pixels: 10 x 1.5, 40 x 2; as wide as the field, rows as high.
        EXPECT_EQ(popup->pos(), widget.mapToGlobal(QPoint(15, 80)));
        EXPECT_EQ(popup->size(), QSize(90, 40 * r.shown_rows));
        popup->hide();
    }
}

// The list stays whole inside the host window: with no room under its field it opens over it, else as low
// as keeps it whole in the window; only a list taller than the window opens under the field all the same.
TEST_F(Combo, TheDropDownWindowStaysWholeInsideTheHostWindow) {
    const struct {
        int host_height;
        int field_y;  // the field is 20 high
        int list_y;   // the list is 4 rows of 20
        const char* where;
    } cases[] = {
        {200, 20, 40, "under the field"},
        {120, 20, 40, "under the field, to the window's bottom edge"},
        {120, 90, 10, "over the field"},
        {100, 80, 0, "over the field, from the window's top edge"},
        {120, 30, 40, "as low as keeps it whole"},
        {60, 20, 40, "taller than the window: under the field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        load(strip("ARROW", palette(7), 10, 20) + "<combo id=\"C\" type=\"DROP\"><position x=\"10\" y=\"" +
             QByteArray::number(c.field_y) +
             "\" w=\"60\"/><bitmap image=\"ARROW\"/><drop rows=\"4\"/></combo>");
        auto* combo = object<tcGuiCombo>("C");
        combo->set_items({"a", "b", "c", "d"});
        combo->set_widget(&widget);
        widget.resize(200, c.host_height);
        bench->press_left(ARROW_X, c.field_y + 5);
        bench->release_left(ARROW_X, c.field_y + 5);
        tcComboPopup* popup = combo->popup();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->geometry(), QRect(widget.mapToGlobal(QPoint(10, c.list_y)), QSize(60, 80)));
        popup->hide();
    }
}

TEST_F(Combo, ChoosingARowReportsOnlyAChange) {
    tcGuiCombo* c = combo("type=\"DROP\"", "<drop rows=\"3\"/>", 8);
    c->set_index(1, false);
    click(LOWER_Y);
    tcComboPopup* popup = c->popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->selected(), 1);
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(20, 25));  // row 1: the current one
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(log.take().empty());
    click(LOWER_Y);
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(20, 45));  // row 2
    EXPECT_EQ(c->index(), 2);
    EXPECT_EQ(log.take(), Calls{"value 7 2"});

    // The thumb on the rail scrolls the list: its travel is two rows for five hidden items.
    click(LOWER_Y);
    ASSERT_TRUE(popup->scrollable());
    QTest::mousePress(popup, Qt::LeftButton, {}, QPoint(55, 5));
    EXPECT_TRUE(popup->dragging());
    QMouseEvent move(QEvent::MouseMove, QPointF(55, 25), popup->mapToGlobal(QPointF(55, 25)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(popup, &move);
    EXPECT_EQ(popup->thumb_offset(), 20);
    EXPECT_EQ(popup->first_row(), 2);  // 5 x 20 / 40
    QTest::mouseRelease(popup, Qt::LeftButton, {}, QPoint(55, 25));
    EXPECT_FALSE(popup->dragging());
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(20, 5));  // the first shown row is item 2
    EXPECT_EQ(c->index(), 2);
    EXPECT_TRUE(log.take().empty());

    // Hiding the combo hides its window.
    click(LOWER_Y);
    c->hide();
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(Combo, DropDownRowsShowSelectionAndPointer) {
    tcGuiCombo* c = combo("type=\"DROP\"",
                          R"(<color fg_list="808080" bg_list="000000" fg_select="FFFFFF" bg_select="0000FF"
                                     fg_hilite="FFFF00" bg_hilite="00FF00"/><drop rows="4"/>)",
                          3);
    c->set_index(1, false);
    click(LOWER_Y);
    tcComboPopup* popup = c->popup();
    ASSERT_NE(popup, nullptr);
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 45), popup->mapToGlobal(QPointF(20, 45)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(popup, &move);
    const QImage rows = popup->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(rows.pixel(58, 10), 0xFF000000u);  // item 0: list colours
    EXPECT_EQ(rows.pixel(58, 30), 0xFF0000FFu);  // item 1: selected
    EXPECT_EQ(rows.pixel(58, 50), 0xFF00FF00u);  // item 2: under the pointer
    EXPECT_EQ(rows.pixel(58, 70), 0xFF000000u);  // an empty row
}

TEST_F(Combo, EditDialogOpensFromTheTextPartOnly) {
    tcGuiCombo* c = combo("", "<mode editable=\"\" units=\"Hz\" dlgregexp=\"[0-9]+\"/>");
    c->set_text_callback(tcCallbackLog::text);
    EXPECT_TRUE(c->wants_double_click());
    dialogs.steps.push_back([](QDialog* d) {
        QTest::keyClicks(static_cast<tcDisplayEditDlg*>(d)->line_edit(), QStringLiteral("4x40"));
        return int(QDialog::Accepted);
    });
    bench->double_click(ARROW_X, UPPER_Y);
    EXPECT_TRUE(dialogs.shown.empty());
    bench->double_click(TEXT_X, UPPER_Y);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(log.take(), Calls{"text 7 440"});

    // dclickable alone accepts double clicks and reports nothing.
    c = combo("", "<mode dclickable=\"1\" dlgregexp=\"x\"/>");
    EXPECT_TRUE(c->wants_double_click());
    EXPECT_FALSE(c->edit_entry().editable);
    bench->double_click(TEXT_X, UPPER_Y);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(Combo, WithoutItemsNothingStepsAndNothingIsReported) {
    tcGuiCombo* c = combo("type=\"ROLL\"><mode autoroll=\"1\"/", "", 0);
    bench->press_left(ARROW_X, LOWER_Y);
    for (int i = 0; i < 30; ++i) bench->tick_all();
    bench->release_left(ARROW_X, LOWER_Y);
    click(UPPER_Y);
    EXPECT_EQ(c->index(), 0);
    EXPECT_TRUE(log.take().empty());
    c->set_index(3, true);
    EXPECT_EQ(c->index(), 0);

    // An index is held inside the items.
    c->set_items({"a", "b"});
    c->set_index(-4, true);
    EXPECT_EQ(c->index(), 0);
    c->set_index(9, true);
    EXPECT_EQ(c->index(), 1);
    EXPECT_EQ(log.take(), Calls{"value 7 1"});

    // A drop-down of a field 0 pixels high still has rows of one pixel.
    load(R"(<combo id="Z" type="DROP"><position x="0" y="0" w="40" h="0"/></combo>)");
    auto* z = object<tcGuiCombo>("Z");
    z->set_items({"a", "b"});
    z->set_widget(&widget);
    z->set_visible(true);
    bench->press_left(40, 0);
    bench->release_left(40, 0);
    ASSERT_NE(z->popup(), nullptr);
    EXPECT_EQ(z->popup()->config().row_height, 1);
}
