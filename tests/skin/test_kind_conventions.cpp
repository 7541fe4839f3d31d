// The rule every interactive kind keeps: user input calls the owner back once, after the value changed;
// a setter called by program code never calls back and repaints only a visible object; a locked key
// changes nothing. One table, one row per kind, driven through the bench.
#include <gtest/gtest.h>

#include "kind_fixtures.h"
#include "skin/gui_button.h"
#include "skin/gui_combo.h"
#include "skin/gui_display.h"
#include "skin/gui_knob.h"
#include "skin/gui_listbox.h"
#include "skin/gui_radio.h"
#include "skin/gui_slider.h"

namespace {

// Builds one skin holding a control for each row of the table and drives the controls by
// coordinates, so a position here and the click or wheel point in that row must change together.
// For each row the test installs a logging callback, applies one user input, repeats it with the
// key locked, then calls the setter twice, first visible and then hidden. Each stage starts from
// the state the one before left, so their order matters.
class KindConventions : public KindTest {
  protected:
    void SetUp() override {
        // The sizes feed the expected values. RAIL is 50 high and THUMB 10, which leaves 40 pixels
        // of travel; a wheel step of three pixels is 3 x 255 / 40 = 19.1, the 19 in the slider's
        // row.
        QByteArray body = strip("BTN", palette(12), 20, 10) + strip("CHK", palette(6), 10, 10) +
                          strip("KNB", palette(5), 10, 10) + strip("RAIL", palette(1), 10, 50) +
                          strip("THUMB", palette(1), 10, 10) + strip("ARROW", palette(7), 10, 20) +
                          strip("RADIO", palette(6), 10, 10);
        // Each input point lies inside its control. (105, 25) falls in G2, whose place is the
        // group's (100, 0) plus its own (0, 20). (85, 75) falls in the arrow at the combo's right
        // edge, below its middle, which steps to the next item.
        body += R"(
            <button id="B"><position x="0" y="0"/><bitmap image="BTN"/></button>
            <checkbox id="C"><position x="30" y="0"/><bitmap image="CHK"/></checkbox>
            <knob id="K"><position x="50" y="0"/><bitmap kimage="KNB"/></knob>
            <slider id="S"><position x="70" y="0"/><bitmap rail="RAIL" thumb="THUMB"/></slider>
            <display id="D"><position x="0" y="60" w="40" h="10"/><mode dclickable="1"/></display>
            <combo id="CB" type="ROLL"><position x="50" y="60" w="40"/><bitmap image="ARROW"/></combo>
            <radiogroup id="G"><position x="100" y="0" w="40" h="40"/><bitmap item="RADIO"/>
              <item id="G1" x="0" y="0"/><item id="G2" x="0" y="20"/></radiogroup>
            <listbox id="L"><position x="100" y="60" w="50" h="40"/></listbox>)";
        load(body);
    }
};

struct tsConventionRow {
    const char* name;
    int key;         // the key whose lock stops the user input
    Calls expected;  // what one user input reports, with what the object showed at that moment
    // Connects the control to the log and gives the list kinds their items; it runs before any
    // input, since without items the combo and the listbox have nothing to choose.
    std::function<void(tcGuiObject*)> install;
    // The current value as text. The log calls it during a report, which gives the part after the
    // @, and the test compares it before and after a locked input.
    std::function<std::string(tcGuiObject*)> state;
    std::function<void(tcRecordingBench&)> user;
    std::function<void(tcGuiObject*, int)> program;  // 1 and 2 give different values
};

// Press and release at the same point, with no drag in between. The press result is not checked
// because the locked pass comes through here too, where a press may be declined.
void click(tcRecordingBench& bench, int x, int y) {
    bench.press_left(x, y);
    bench.release_left(x, y);
}

}  // namespace

TEST_F(KindConventions, UserInputReportsOnceProgramSettersNeverAndLockedKeysChangeNothing) {
    // An expected text gives the kind of report, the key, the value if there is one, and after the
    // @ the state at the moment of the call. "value 10 1 @1" shows the knob already at 1 when it
    // reports 1; a report made too early would end in @0.
    const std::vector<tsConventionRow> rows = {
        {"B",
         6,
         {"click 6 @0"},
         [](tcGuiObject* o) { static_cast<tcGuiButton*>(o)->set_click_callback(tcCallbackLog::click); },
         [](tcGuiObject* o) { return std::to_string(static_cast<tcGuiButton*>(o)->down()); },
         [](tcRecordingBench& b) { click(b, 5, 5); },
         [](tcGuiObject* o, int n) { static_cast<tcGuiButton*>(o)->set_state(n); }},
        {"C",
         8,
         {"value 8 1 @1"},
         [](tcGuiObject* o) { static_cast<tcGuiCheckBox*>(o)->set_state_callback(tcCallbackLog::value); },
         [](tcGuiObject* o) { return std::to_string(static_cast<tcGuiCheckBox*>(o)->checked()); },
         [](tcRecordingBench& b) { click(b, 35, 5); },
         [](tcGuiObject* o, int n) { static_cast<tcGuiCheckBox*>(o)->set_checked(n == 2); }},
        {"K",
         10,
         {"value 10 1 @1"},
         [](tcGuiObject* o) { static_cast<tcGuiKnob*>(o)->set_value_callback(tcCallbackLog::value); },
         [](tcGuiObject* o) { return std::to_string(static_cast<tcGuiKnob*>(o)->value()); },
         [](tcRecordingBench& b) { b.wheel(55, 5, 1, 0); },
         [](tcGuiObject* o, int n) { static_cast<tcGuiKnob*>(o)->set_value(100 * n); }},
        // Three pixels of a 40-pixel travel over 0..255.
        {"S",
         11,
         {"value 11 19 @19"},
         [](tcGuiObject* o) { static_cast<tcGuiSlider*>(o)->set_value_callback(tcCallbackLog::value); },
         [](tcGuiObject* o) { return std::to_string(static_cast<tcGuiSlider*>(o)->value()); },
         [](tcRecordingBench& b) { b.wheel(75, 20, 1, 0); },
         [](tcGuiObject* o, int n) { static_cast<tcGuiSlider*>(o)->set_value(100 * n); }},
        {"D",
         9,
         {"click 9 @"},
         [](tcGuiObject* o) { static_cast<tcGuiDisplay*>(o)->set_click_callback(tcCallbackLog::click); },
         [](tcGuiObject*) { return std::string(); },
         [](tcRecordingBench& b) { b.double_click(5, 65); },
         [](tcGuiObject* o, int n) { o->set_text(n == 1 ? "ONE" : "TWO"); }},
        {"CB",
         12,
         {"value 12 1 @1"},
         [](tcGuiObject* o) {
             // The items go in before the callback, so nothing that filling the list does can
             // reach the log.
             auto* c = static_cast<tcGuiCombo*>(o);
             c->set_items({"a", "b", "c"});
             c->set_index_callback(tcCallbackLog::value);
         },
         [](tcGuiObject* o) { return std::to_string(static_cast<tcGuiCombo*>(o)->index()); },
         [](tcRecordingBench& b) { click(b, 85, 75); },
         [](tcGuiObject* o, int n) { static_cast<tcGuiCombo*>(o)->set_index(n == 1 ? 2 : 0, false); }},
        // The item's own key is the one a lock stops; the group reports the chosen item's key.
        {"G",
         152,
         {"value 14 152 @anonymous_1::G2"},
         [](tcGuiObject* o) {
             static_cast<tcGuiRadioGroup*>(o)->set_selection_callback(tcCallbackLog::value);
         },
         [](tcGuiObject* o) { return std::string(static_cast<tcGuiRadioGroup*>(o)->value().text()); },
         [](tcRecordingBench& b) { click(b, 105, 25); },
         [](tcGuiObject* o, int n) {
             // The user's click left G2 chosen, so n = 1 takes item 0 and n = 2 goes back to item
             // 1: both calls really move the selection.
             auto* g = static_cast<tcGuiRadioGroup*>(o);
             g->select_item(g->items()[static_cast<size_t>(n == 1 ? 0 : 1)]);
         }},
        {"L",
         13,
         {"value 13 0 @0"},
         [](tcGuiObject* o) {
             auto* l = static_cast<tcGuiListbox*>(o);
             l->set_items({"one", "two"});
             l->set_selection_callback(tcCallbackLog::value);
         },
         [](tcGuiObject* o) { return std::to_string(static_cast<tcGuiListbox*>(o)->selected()); },
         [](tcRecordingBench& b) { click(b, 110, 65); },
         [](tcGuiObject* o, int n) {
             // The click left row 0 selected, so 1 and then 0 are both real changes.
             static_cast<tcGuiListbox*>(o)->set_selected(n == 1 ? 1 : 0, true, false);
         }},
    };
    tcGuiObject* g1 = bench->find_page_object("G1");
    tcGuiObject* g2 = bench->find_page_object("G2");
    ASSERT_TRUE(g1 && g2);
    // The table loop binds the group but not its items, so they get their keys here; without this
    // G2 would have no 152 to lock or to report.
    g1->set_binding(&log, 151);
    g2->set_binding(&log, 152);
    for (const tsConventionRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The radio row holds the item's key because the lock step needs it, but the object
        // fetched here is the group, bound to 14, the first number in its report.
        tcGuiObject* o = object<tcGuiObject>(row.name, row.key == 152 ? 14 : row.key);
        ASSERT_NE(o, nullptr);
        row.install(o);
        log.observe = [&] { return row.state(o); };

        // User input: one report, made after the value changed.
        row.user(*bench);
        // Comparing the whole list catches a missing, a doubled and an early report at once.
        // take() also empties the log, so the next step sees its own reports alone.
        EXPECT_EQ(log.take(), row.expected);
        const std::string after = row.state(o);

        // A locked key: asked, and nothing changes.
        bench->locked_keys = {row.key};
        // The unchanged state alone proves little: a second click on the listbox or on G2 picks
        // what is already chosen. A count that rises shows that the input reached the control and
        // the lock was asked, not that the click missed.
        const int asked = bench->lock_checks;
        row.user(*bench);
        EXPECT_TRUE(log.take().empty());
        EXPECT_EQ(row.state(o), after);
        EXPECT_GT(bench->lock_checks, asked);
        bench->locked_keys.clear();

        // Program code: never a report; a repaint only while visible.
        bench->invalidated.clear();
        // Value 1 differs from what the user input left, for example 100 after the knob's 1, so a
        // repaint is due even from a setter that skips equal values.
        row.program(o, 1);
        EXPECT_TRUE(log.take().empty());
        EXPECT_FALSE(bench->invalidated.empty());
        // Hiding comes before the clear, so a repaint it may ask for is not put down to the
        // setter. Value 2 differs from value 1, so the silence comes from the object being hidden,
        // not from an unchanged value.
        o->hide();
        bench->invalidated.clear();
        row.program(o, 2);
        EXPECT_TRUE(log.take().empty());
        EXPECT_TRUE(bench->invalidated.empty());
        // The lambda refers to this pass's row and o. The next pass runs its install before
        // setting a new one, so the old one must be gone by then.
        log.observe = nullptr;
    }
}

namespace {

// Every kind that takes its size from a picture, naming a file that is not there.
class KindsWithAMissingPicture : public KindTest {
  protected:
    void SetUp() override {
        // The controls are spaced so that no two places overlap; otherwise the pixel checks for
        // one mark could read another control's.
        load(R"(<image id="GONE" file="gone.png" sections="6"/>
            <button id="B"><position x="0" y="0"/><bitmap image="GONE"/></button>
            <lamp id="LP"><position x="30" y="0"/><bitmap image="GONE"/></lamp>
            <checkbox id="C"><position x="60" y="0"/><bitmap image="GONE"/></checkbox>
            <knob id="K"><position x="90" y="0"/><bitmap kimage="GONE"/></knob>
            <slider id="S" direction="vert"><position x="0" y="40"/><bitmap rail="GONE" thumb="GONE"/></slider>
            <combo id="CB" type="ROLL"><position x="30" y="40" w="40"/><bitmap image="GONE"/></combo>
            <radiogroup id="G"><position x="90" y="40" w="40" h="40"/><bitmap item="GONE"/>
              <item id="G1" x="0" y="0"/><item id="G2" x="0" y="20"/></radiogroup>)");
    }
    // The red-crossed white square with its top left at (x, y).
    static void expect_mark_at(const QImage& out, int x, int y) {
        // (x, y) and (x + 15, y + 15) lie on one falling diagonal, an arm of the cross; (x + 8, y
        // + 3) lies off it, on the white.
        EXPECT_EQ(out.pixel(x, y), 0xFFFF0000u) << x << "," << y;
        EXPECT_EQ(out.pixel(x + 15, y + 15), 0xFFFF0000u) << x << "," << y;
        EXPECT_EQ(out.pixel(x + 8, y + 3), 0xFFFFFFFFu) << x << "," << y;
    }
};

}  // namespace

// Such a control keeps a 20 x 20 place, shows the mark there and still takes the user's input.
TEST_F(KindsWithAMissingPicture, SitAtTheirPlaceWithTheMarkAndTakeInput) {
    const struct {
        const char* name;
        // In page coordinates: G2's y is the group's 40 plus its own 20, so 60.
        QRect place;
        // Differs from the place's corner for the combo alone, which is 40 wide from the skin and
        // has its mark at the right edge: 30 + 40 - 20 = 50.
        QPoint mark;
        std::function<void(tcGuiObject*)> install;
        std::function<void(tcRecordingBench&)> user;  // null: the kind only displays
        Calls expected;
    } rows[] = {
        {"B", QRect(0, 0, 20, 20), QPoint(0, 0),
         [](tcGuiObject* o) { static_cast<tcGuiButton*>(o)->set_click_callback(tcCallbackLog::click); },
         [](tcRecordingBench& b) { click(b, 10, 10); }, Calls{"click 7"}},
        {"LP", QRect(30, 0, 20, 20), QPoint(30, 0), [](tcGuiObject*) {}, nullptr, Calls{}},
        {"C", QRect(60, 0, 20, 20), QPoint(60, 0),
         [](tcGuiObject* o) { static_cast<tcGuiCheckBox*>(o)->set_state_callback(tcCallbackLog::value); },
         [](tcRecordingBench& b) { click(b, 70, 10); }, Calls{"value 7 1"}},
        {"K", QRect(90, 0, 20, 20), QPoint(90, 0),
         [](tcGuiObject* o) { static_cast<tcGuiKnob*>(o)->set_value_callback(tcCallbackLog::value); },
         [](tcRecordingBench& b) { b.wheel(100, 10, 1, 0); }, Calls{"value 7 1"}},
        {"S", QRect(0, 40, 20, 20), QPoint(0, 40),
         [](tcGuiObject* o) { static_cast<tcGuiSlider*>(o)->set_value_callback(tcCallbackLog::value); },
         // Without pictures the rail has no travel: the fine step (Control) still moves the value.
         [](tcRecordingBench& b) { b.wheel(10, 50, 1, GUI_MOD_CONTROL); }, Calls{"value 7 1"}},
        {"CB", QRect(30, 40, 40, 20), QPoint(50, 40),
         [](tcGuiObject* o) {
             auto* c = static_cast<tcGuiCombo*>(o);
             c->set_items({"a", "b", "c"});
             c->set_index_callback(tcCallbackLog::value);
         },
         [](tcRecordingBench& b) { click(b, 60, 55); }, Calls{"value 7 1"}},
        // The first item starts chosen; choosing the second reports it.
        {"G2", QRect(90, 60, 20, 20), QPoint(90, 60),
         [](tcGuiObject* o) {
             // The row names the item, since its place is what gets measured, but the callback
             // belongs to the group.
             static_cast<tcGuiRadioGroup*>(o->get_parent())->set_selection_callback(tcCallbackLog::value);
         },
         [](tcRecordingBench& b) { click(b, 100, 70); }, Calls{"value 7 7"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        tcGuiObject* o = object<tcGuiObject>(row.name);
        ASSERT_NE(o, nullptr);
        // The radio item's report comes from its group, so the group is bound to 7 as well. That
        // makes "value 7 7": the group's key, then the chosen item's.
        if (o->get_parent()) o->get_parent()->set_binding(&log, 7);
        EXPECT_EQ(QRect(o->x(), o->y(), o->width(), o->height()), row.place);
        EXPECT_EQ(o->object_rect(), row.place);
        row.install(o);
        // Calling an empty std::function throws std::bad_function_call, so the lamp skips this
        // step; its log must still be empty.
        if (row.user) row.user(*bench);
        EXPECT_EQ(log.take(), row.expected);
    }
    // One picture taken after the inputs of all rows, so the marks must also survive the value
    // changes.
    const QImage out = render();
    for (const auto& row : rows) expect_mark_at(out, row.mark.x(), row.mark.y());
}
