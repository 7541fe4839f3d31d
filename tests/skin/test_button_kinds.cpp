// Buttons, lamps and check boxes: the strip section each state shows, autorepeat driven by ticks, presses
// dragged off and back, the text on the face and its press shift, and toggling on release.
#include <gtest/gtest.h>

#include "kind_fixtures.h"
#include "skin/gui_button.h"

namespace {

class ButtonKinds : public KindTest {};

// The section drawn at a point, read from the flat palette colours.
int shown(const QImage& image, int x, int y) { return section_of(image.pixel(x, y)); }

}  // namespace

TEST_F(ButtonKinds, ButtonSectionFollowsStateHoverAndDown) {
    load(strip("BTN", palette(12), 20, 10) + strip("SHORT", palette(6), 20, 10) +
         R"(<button id="B"><position x="0" y="0"/><bitmap image="BTN"/></button>
            <button id="S"><position x="0" y="50"/><bitmap image="SHORT"/></button>)");
    auto* b = object<tcGuiButton>("B");
    auto* s = object<tcGuiButton>("S");
    EXPECT_EQ(b->width(), 20);
    EXPECT_EQ(b->height(), 10);
    enum { REST, HOVER, DOWN };
    const struct {
        tcGuiButton* button;
        int state;
        int pointer;
        int section;
    } rows[] = {
        {b, 0, REST, 0},
        {b, 0, HOVER, 1},
        {b, 0, DOWN, 2},
        {b, 1, REST, 3},
        {b, 2, HOVER, 7},
        {b, 2, DOWN, 8},
        {b, 3, DOWN, 11},
        {b, 5, HOVER, 1},
        {b, -1, REST, 0},
        // A strip shorter than the state asks for shows its last section.
        {s, 3, DOWN, 5},
        {s, 1, HOVER, 4},
    };
    for (const auto& row : rows) {
        const int y = row.button->y() + 5;
        row.button->set_state(row.state);
        bench->mouse_move(row.pointer == REST ? 150 : 5, y, 0);
        if (row.pointer == DOWN) bench->press_left(5, y);
        EXPECT_EQ(shown(render(), 10, y), row.section) << row.button->name().text() << " state " << row.state;
        bench->release_left(150, 150);
        bench->mouse_move(150, 150, 0);
    }
}

TEST_F(ButtonKinds, LampShowsItsStateOnlyWhenTheStripHasIt) {
    load(strip("LMP", palette(3), 16, 16) +
         R"(<lamp id="L"><position x="0" y="0"/><bitmap image="LMP"/></lamp>)");
    auto* lamp = object<tcGuiLamp>("L");
    // Lamps take no input: the base answers stand, so a press reaches the lamp and is declined.
    EXPECT_EQ(bench->press_left(5, 5), BENCH_PRESS_DECLINED);
    const struct {
        int state;
        int section;
    } rows[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}};
    for (const auto& row : rows) {
        lamp->set_state(row.state);
        EXPECT_EQ(shown(render(), 8, 8), row.section) << row.state;
    }
}

TEST_F(ButtonKinds, CheckBoxSectionsAndToggleOnRelease) {
    load(strip("CHK", palette(6), 10, 10) +
         R"(<checkbox id="C"><position x="0" y="0"/><bitmap image="CHK"/></checkbox>)");
    auto* box = object<tcGuiCheckBox>("C");
    box->set_state_callback(tcCallbackLog::value);
    EXPECT_EQ(shown(render(), 5, 5), 0);
    bench->mouse_move(5, 5, 0);
    EXPECT_EQ(shown(render(), 5, 5), 1);
    bench->press_left(5, 5);
    EXPECT_EQ(shown(render(), 5, 5), 2);
    EXPECT_TRUE(log.calls.empty()) << "reports on release, not on press";
    bench->release_left(5, 5);
    EXPECT_EQ(log.take(), Calls{"value 7 1"});
    EXPECT_EQ(shown(render(), 5, 5), 4);  // ticked, pointer still over it
    bench->mouse_move(150, 150, 0);
    EXPECT_EQ(shown(render(), 5, 5), 3);

    // Dragged out and released outside: neither toggles nor reports.
    bench->press_left(5, 5);
    bench->mouse_move(50, 50, 0);
    EXPECT_EQ(shown(render(), 5, 5), 3);
    bench->release_left(50, 50);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_TRUE(box->checked());
    // Out and back in before the release: it toggles.
    bench->press_left(5, 5);
    bench->mouse_move(50, 50, 0);
    bench->mouse_move(5, 5, 0);
    bench->release_left(5, 5);
    EXPECT_EQ(log.take(), Calls{"value 7 0"});
}

TEST_F(ButtonKinds, AutorepeatClicksOnTicksAndShortPressesClickOnRelease) {
    load(strip("BTN", palette(12), 20, 10) +
         R"(<button id="R"><position x="0" y="0"/><bitmap image="BTN"/><mode autorepeat="1"/></button>
            <button id="P"><position x="0" y="50"/><bitmap image="BTN"/><mode autorepeat="0"/></button>)");
    object<tcGuiButton>("R")->set_click_callback(tcCallbackLog::click);
    object<tcGuiButton>("P")->set_click_callback(tcCallbackLog::click);
    int tick = 0;
    log.observe = [&tick] { return std::to_string(tick); };
    const struct {
        const char* button;
        int y;
        int held_ticks;
        Calls clicks;  // "@n": the tick it came on; "@release" on the release
    } rows[] = {
        {"R", 5, 16, {"click 7 @11", "click 7 @13", "click 7 @15"}},
        {"R", 5, 5, {"click 7 @release"}},
        {"R", 5, 10, {"click 7 @release"}},
        {"R", 5, 11, {"click 7 @11"}},
        {"P", 55, 30, {"click 7 @release"}},
    };
    for (const auto& row : rows) {
        ASSERT_EQ(bench->press_left(5, row.y), BENCH_PRESS_TAKEN);
        for (tick = 1; tick <= row.held_ticks; ++tick) bench->tick_all();
        log.observe = [] { return std::string("release"); };
        bench->release_left(5, row.y);
        log.observe = [&tick] { return std::to_string(tick); };
        EXPECT_EQ(log.take(), row.clicks) << row.button << " held " << row.held_ticks;
    }
}

TEST_F(ButtonKinds, PressDraggedOffClicksOnlyWhenItComesBack) {
    load(strip("BTN", palette(12), 20, 10) +
         R"(<button id="R"><position x="0" y="0"/><bitmap image="BTN"/><mode autorepeat="1"/></button>)");
    auto* b = object<tcGuiButton>("R");
    b->set_click_callback(tcCallbackLog::click);
    bench->press_left(5, 5);
    bench->mouse_move(60, 60, 0);
    EXPECT_FALSE(b->down());
    for (int i = 0; i < 20; ++i) bench->tick_all();  // no repeats while off the button
    bench->release_left(60, 60);
    EXPECT_TRUE(log.take().empty());

    // Held past the first repeat, off and back: the count starts again, so the release clicks.
    bench->press_left(5, 5);
    for (int i = 0; i < 12; ++i) bench->tick_all();
    EXPECT_EQ(log.take(), Calls{"click 7"});
    bench->mouse_move(60, 60, 0);
    bench->mouse_move(5, 5, 0);
    EXPECT_EQ(b->repeat_count(), 0);
    bench->release_left(5, 5);
    EXPECT_EQ(log.take(), Calls{"click 7"});
}

TEST_F(ButtonKinds, TextSitsOnTheFaceAndMovesWithThePress) {
    const std::vector<QRgb> grey(12, 0xFF404040u);
    load(
        strip("BTN", grey, 60, 20) +
        R"(<button id="B"><position x="10" y="10"/><bitmap image="BTN"/><text value="Go" color="FFFFFF"/></button>
            <button id="G"><position x="10" y="50"/><bitmap image="BTN"/><text value="Go" x="4" y="3"/></button>)");
    auto* b = object<tcGuiButton>("B");
    // Centred on the face less the press shift, unless the skin placed it.
    EXPECT_EQ(b->text_x(), 29);
    EXPECT_EQ(b->text_y(), 9);
    EXPECT_EQ(object<tcGuiButton>("G")->text_x(), 4);
    EXPECT_EQ(object<tcGuiButton>("G")->text_y(), 3);
    const QRect up = ink_rect(render().copy(10, 10, 60, 20), 0xFF404040u);
    ASSERT_FALSE(up.isNull());
    bench->press_left(15, 15);
    const QRect down = ink_rect(render().copy(10, 10, 60, 20), 0xFF404040u);
    EXPECT_EQ(down, up.translated(2, 2));
}
