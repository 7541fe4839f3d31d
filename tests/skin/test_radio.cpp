// Radio groups and their items: placement relative to the group, the first item chosen at prepare,
// choices reported once with the item's key, presses dragged off, showing and hiding together, item
// sections and captions, a group cleared to no item, the group reopened by id, and the look-up that
// finds items by plain name.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "kind_fixtures.h"
#include "skin/gui_image.h"
#include "skin/gui_radio.h"

namespace {

class Radio : public KindTest {
  protected:
    void SetUp() override {
        load(strip("DOT", palette(6), 10, 10) + strip("OWN", std::vector<QRgb>(6, 0xFFABCDEFu), 10, 10) +
             R"(<radiogroup id="SRC"><position x="20" y="30"/><bitmap item="DOT"/>
                  <frame><position w="60" h="50"/></frame>
                  <item id="ANA" x="5" y="5" value="Analog"/>
                  <item id="DIG" x="5" y="25" image="OWN"/>
                </radiogroup>)");
        group = object<tcGuiRadioGroup>("SRC", 3);
        group->set_selection_callback(tcCallbackLog::value);
        ana = object<tcGuiRadioItem>("ANA", 31);
        dig = object<tcGuiRadioItem>("DIG", 32);
    }
    void click(int x, int y) {
        bench->press_left(x, y);
        bench->release_left(x, y);
    }
    tcGuiRadioGroup* group = nullptr;
    tcGuiRadioItem* ana = nullptr;
    tcGuiRadioItem* dig = nullptr;
};

QString g_debug_text;
void keep_debug(QtMsgType, const QMessageLogContext&, const QString& text) { g_debug_text += text; }

}  // namespace

TEST_F(Radio, ItemsSitInTheirGroupAndTheFirstIsChosen) {
    EXPECT_EQ(group->width(), 60);  // from the frame written inside it
    EXPECT_EQ(group->height(), 50);
    EXPECT_EQ(ana->object_rect(), QRect(25, 35, 10, 10));
    EXPECT_EQ(dig->object_rect(), QRect(25, 55, 10, 10));
    EXPECT_EQ(ana->image()->name(), tcString("DOT"));  // the group's item image
    EXPECT_EQ(dig->image()->name(), tcString("OWN"));
    EXPECT_EQ(ana->get_parent(), group);
    EXPECT_EQ(ana->get_parent_kind(), GUI_KIND_RADIOGROUP);
    EXPECT_STREQ(group->value().text(), "anonymous_1::ANA");
    EXPECT_TRUE(ana->selected());
    EXPECT_FALSE(dig->selected());
    EXPECT_TRUE(log.calls.empty());
    // A caption starts half a button right of the button.
    EXPECT_EQ(ana->text_x(), 15);
    EXPECT_FALSE(group->contains(30, 40));
}

TEST_F(Radio, ChoosingReportsOnceWithTheItemsKey) {
    click(30, 40);  // the chosen one
    EXPECT_TRUE(log.take().empty());
    click(30, 60);
    EXPECT_EQ(log.take(), Calls{"value 3 32"});
    EXPECT_TRUE(dig->selected());
    EXPECT_FALSE(ana->selected());
    // Dragged off and released outside: nothing.
    bench->press_left(30, 40);
    bench->mouse_move(150, 150, 0);
    bench->release_left(150, 150);
    EXPECT_TRUE(log.take().empty());
    EXPECT_TRUE(dig->selected());
    // The program's choice is not reported.
    group->select_item(ana);
    EXPECT_TRUE(ana->selected());
    EXPECT_FALSE(dig->selected());
    EXPECT_TRUE(log.take().empty());
}

TEST_F(Radio, ItemSectionsShowChoiceHoverAndPress) {
    enum { REST, HOVER, PRESSED };
    const struct {
        bool chosen;
        int pointer;
        int section;
    } rows[] = {{true, REST, 3},  {true, HOVER, 4},  {true, PRESSED, 5},
                {false, REST, 0}, {false, HOVER, 1}, {false, PRESSED, 2}};
    for (const auto& r : rows) {
        group->select_item(r.chosen ? ana : dig);
        bench->mouse_move(r.pointer == REST ? 150 : 30, 40, 0);
        if (r.pointer == PRESSED) bench->press_left(30, 40);
        EXPECT_EQ(section_of(render().pixel(30, 40)), r.section) << r.chosen << " " << r.pointer;
        if (r.pointer == PRESSED) {
            bench->mouse_move(150, 150, 0);  // dragged off, so the release chooses nothing
            bench->release_left(150, 150);
        }
    }
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(Radio, HidingAndShowingTheGroupTakesTheItems) {
    group->hide();
    EXPECT_FALSE(ana->visible());
    EXPECT_FALSE(dig->visible());
    EXPECT_EQ(bench->press_left(30, 40), BENCH_PRESS_MISSED);
    group->set_visible(true);
    EXPECT_TRUE(ana->visible());
    EXPECT_TRUE(dig->visible());
}

TEST_F(Radio, GroupWithoutItemsWarnsAndHasNoValue) {
    g_debug_text.clear();
    const QtMessageHandler before = qInstallMessageHandler(keep_debug);
    load(R"(<radiogroup id="EMPTY"><position x="0" y="0"/></radiogroup>)");
    qInstallMessageHandler(before);
    EXPECT_TRUE(
        g_debug_text.contains(QLatin1String("WARNING: Radio group \"EMPTY\" has no defined radio items.")))
        << g_debug_text.toStdString();
    EXPECT_STREQ(object<tcGuiRadioGroup>("EMPTY")->value().text(), "");
}

TEST(RadioItemLookup, PlainNamesFindItemsInTheirGroupsContainers) {
    tcSkinFolder skin;
    skin.write_skin(R"(<container id="PAGE">
                         <radiogroup id="G"><item id="X"/><item id="Y"/></radiogroup>
                         <label id="Z"/>
                       </container>
                       <radiogroup id="H"><item id="X"/></radiogroup>
                       <radiogroup id="G2"><item id="Y"/></radiogroup>
                       <radiogroup id="G2"><item id="W"/></radiogroup>
                       <label id="Y"/>)");
    tcRecordingBench bench(skin.folder());
    ASSERT_EQ(bench.load_skin(), 0);
    const struct {
        const char* name;
        const char* found;  // empty: none
    } rows[] = {
        {"X", "PAGE::anonymous_1::X"},  // the first item of that last name
        {"Y", "Y"},                     // an object of exactly that name wins
        {"W", "anonymous_5::W"},        // read in the group's second element: it joined the group
        {"Z", ""},                      // PAGE::Z is a label, not a radio item
        {"anonymous_1::X", ""},         // only whole last parts count, not tails of them
        {"", ""},
    };
    for (const auto& r : rows) {
        tcGuiObject* o = bench.find_page_object(r.name);
        EXPECT_STREQ(o ? o->name().text() : "", r.found) << r.name;
    }
    auto* g2 = static_cast<tcGuiRadioGroup*>(bench.find_object("G2"));
    ASSERT_EQ(g2->items().size(), 2u);
    EXPECT_STREQ(g2->items()[1]->name().text(), "anonymous_5::W");
    EXPECT_EQ(g2->items()[1]->group(), g2);
}

TEST_F(Radio, ClearingLeavesNoItemChosenAndAnyChoiceIsThenReported) {
    group->clear_selection();
    EXPECT_FALSE(ana->selected());
    EXPECT_FALSE(dig->selected());
    EXPECT_STREQ(group->value().text(), "");
    EXPECT_EQ(section_of(render().pixel(30, 40)), 0) << "drawn as not chosen";
    EXPECT_TRUE(log.take().empty());
    // The item that was chosen before counts as a new choice now.
    click(30, 40);
    EXPECT_EQ(log.take(), Calls{"value 3 31"});
    EXPECT_TRUE(ana->selected());
    // Selecting by program after a clear works as ever.
    group->clear_selection();
    group->select_item(dig);
    EXPECT_TRUE(dig->selected());
    EXPECT_FALSE(ana->selected());
    EXPECT_TRUE(log.take().empty());
}
