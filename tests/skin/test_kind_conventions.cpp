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

class KindConventions : public KindTest {
  protected:
    void SetUp() override {
        QByteArray body = strip("BTN", palette(12), 20, 10) + strip("CHK", palette(6), 10, 10) +
                          strip("KNB", palette(5), 10, 10) + strip("RAIL", palette(1), 10, 50) +
                          strip("THUMB", palette(1), 10, 10) + strip("ARROW", palette(7), 10, 20) +
                          strip("RADIO", palette(6), 10, 10);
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
    std::function<void(tcGuiObject*)> install;
    std::function<std::string(tcGuiObject*)> state;
    std::function<void(tcRecordingBench&)> user;
    std::function<void(tcGuiObject*, int)> program;  // 1 and 2 give different values
};

void click(tcRecordingBench& bench, int x, int y) {
    bench.press_left(x, y);
    bench.release_left(x, y);
}

}  // namespace

TEST_F(KindConventions, UserInputReportsOnceProgramSettersNeverAndLockedKeysChangeNothing) {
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
             static_cast<tcGuiListbox*>(o)->set_selected(n == 1 ? 1 : 0, true, false);
         }},
    };
    tcGuiObject* g1 = bench->find_page_object("G1");
    tcGuiObject* g2 = bench->find_page_object("G2");
    ASSERT_TRUE(g1 && g2);
    g1->set_binding(&log, 151);
    g2->set_binding(&log, 152);
    for (const tsConventionRow& row : rows) {
        SCOPED_TRACE(row.name);
        tcGuiObject* o = object<tcGuiObject>(row.name, row.key == 152 ? 14 : row.key);
        ASSERT_NE(o, nullptr);
        row.install(o);
        log.observe = [&] { return row.state(o); };

        // User input: one report, made after the value changed.
        row.user(*bench);
        EXPECT_EQ(log.take(), row.expected);
        const std::string after = row.state(o);

        // A locked key: asked, and nothing changes.
        bench->locked_keys = {row.key};
        const int asked = bench->lock_checks;
        row.user(*bench);
        EXPECT_TRUE(log.take().empty());
        EXPECT_EQ(row.state(o), after);
        EXPECT_GT(bench->lock_checks, asked);
        bench->locked_keys.clear();

        // Program code: never a report; a repaint only while visible.
        bench->invalidated.clear();
        row.program(o, 1);
        EXPECT_TRUE(log.take().empty());
        EXPECT_FALSE(bench->invalidated.empty());
        o->hide();
        bench->invalidated.clear();
        row.program(o, 2);
        EXPECT_TRUE(log.take().empty());
        EXPECT_TRUE(bench->invalidated.empty());
        log.observe = nullptr;
    }
}
