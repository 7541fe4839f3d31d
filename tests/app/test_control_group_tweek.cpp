// The Sound page: a tweak knob moves its Tweeker and, through its table of a small settings map, other
// parameters to fixed values or by relative steps; moves that would push a relative target out of range
// are cut to one step or refused; a preset tweaked through another map locks the knobs behind the
// "Restricted Preset" box; the first tweak of a factory preset marks it and tells the processor once.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/control_group_tweek.h"
#include "app/sgmap_version.h"
#include "control_page_fixtures.h"
#include "core/link/wire_codec.h"
#include "skin/gui_display.h"
#include "skin/gui_knob.h"
#include "tests/presets/preset_fakes.h"
#include "tests/skin/kind_fixtures.h"

namespace {

// These ids are written a second time, as hexadecimal text without a prefix, in MAP_BODY: sid
// "1614" there is FM_PILOT here. Change the two together, or the map moves a parameter the tests
// do not watch.
constexpr uint16_t TWEEKER_A = 0x1200;
constexpr uint16_t TWEEKER_D = 0x1203;
constexpr uint16_t FM_PILOT = 0x1614;        // float 0 .. 20, relative in table A
constexpr uint16_t FM_MPX_LIM_DRV = 0x1612;  // float -6 .. 6, absolute in table A
constexpr uint16_t FM_EMPHASIS = 0x1613;     // an int: a map entry for it moves nothing
constexpr int KNOB_A = 5003;
constexpr int KNOB_D = 5006;
constexpr int KNOB_G = 5009;
// Knob and label keys run on by letter, but display keys do not: D is A + 3, while G is 5021 and
// not A + 6 = 5019. Take display keys from constants, not from arithmetic on the letter.
constexpr int DISPLAY_A = 5013;
constexpr int DISPLAY_D = 5016;
constexpr int DISPLAY_G = 5021;
constexpr int LABEL_A = 5025;
constexpr int LABEL_G = 5031;

// Each val list has eleven entries, one for each knob position 0 to 10. A relative entry counts by
// its difference: from position 5 to 8 PILOT moves by 8 - 5 = 3. An absolute entry is the value
// itself, so DRIVE becomes 3 at position 8. Tables 1, 4 and 7 belong to knobs A, D and G; the last
// two have no entries and supply just a name and a display offset.
const char* const MAP_BODY = R"(
  <sid name="PILOT" id="1614"/><sid name="DRIVE" id="1612"/><sid name="EMPH" id="1613"/>
  <map table="1" name="Bass" offset="-5">
    <adj sid="PILOT" type="relative" val="0,1,2,3,4,5,6,7,8,9,10"/>
    <adj sid="DRIVE" type="absolute" val="-5,-4,-3,-2,-1,0,1,2,3,4,5"/>
    <adj sid="EMPH" type="relative" val="0,100,200,300,400,500,600,700,800,900,1000"/>
  </map>
  <map table="4" name="Air" offset="10"/>
  <map table="7" name="HD Punch" offset="0"/>)";

// Ten knobs with their displays and labels, and the three containers of the page.
QByteArray sound_skin(tcSkinFolder& skin) {
    // The knob strip gets eleven colours to match the positions 0 to 10.
    QByteArray body =
        strip_image(skin, "BKGRND", {0xFF101010u}, 400, 100) + strip_image(skin, "KNBS", palette(11), 10, 10);
    body += R"(<container id="TWEEK_FREE_DRAW"><label id="T"><position x="0" y="90"/></label></container>
               <container id="TWEEK_FM_FREE_DRAW"><frame id="W"><position x="0" y="0" w="10" h="10"/></frame></container>
               <container id="TWEEK_HD_FREE_DRAW"><frame id="H"><position x="0" y="50" w="10" h="10"/></frame></container>)";
    // Knobs A to J stand 30 pixels apart from x = 20, so the last one starts at 290 and stays on
    // the background of width 400. The ids are built from the letter because the page finds its
    // controls by name.
    for (int n = 0; n < 10; ++n) {
        const QByteArray letter(1, char('A' + n));
        const QByteArray x = QByteArray::number(20 + 30 * n);
        body += "<knob id=\"TWEEK_" + letter + "\"><position x=\"" + x +
                "\" y=\"10\"/><bitmap kimage=\"KNBS\"/></knob>";
        body += "<display id=\"TWEEK_" + letter + "_DSPY\"><position x=\"" + x +
                "\" y=\"30\" w=\"20\" h=\"10\"/></display>";
        body += "<label id=\"TWEEK_" + letter + "_LABEL\"><position x=\"" + x + "\" y=\"0\"/></label>";
    }
    return body;
}

// SetUp prepares just the skin and the settings file; a test then calls build() itself, because
// the settings map has to be chosen before the pages are made. The bench is declared after the
// skin and the model it points into, so it is destroyed before them. The page pointer is borrowed
// from the bench and is valid as long as the bench keeps its pages.
class SoundPage : public ::testing::Test {
  protected:
    void SetUp() override {
        skin.write_skin(sound_skin(skin));
        // Written before the bench loads, so that the Sound page comes up as the shown page
        // without a call of show_group.
        model.ini.write_int("OPTIONS", "CONTROL", PAGE_KIND_SOUND);
    }
    // Builds the bench with the program's pages; with a map body, a settings map of that version first.
    void build(const char* map_body = MAP_BODY, const char* mapver = "5") {
        // The map is read first because the pages show its table names and offsets as soon as the
        // skin is loaded. Passing null leaves the model without a map, which is a case of its own
        // below.
        if (map_body) model.read_map(map_body, mapver);
        bench = std::make_unique<tcRecordingRQ9Bench>(&model.host, skin.folder(), model.context());
        ASSERT_EQ(bench->load_skin(), 0);
        page = static_cast<tcControlGroupTweek*>(bench->page(PAGE_SOUND));
        ASSERT_NE(page, nullptr);
        // Loading may record notices and reports of its own. They are dropped here so that a test
        // which compares a whole list sees just what its own moves caused.
        live_notices().clear();
        bench->reports.clear();
    }
    SETTINGS& live() { return model.current(); }
    // The kind is asked for along with the key, which is what makes the static cast valid.
    tcGuiKnob* knob(int key) { return static_cast<tcGuiKnob*>(page->object(key, GUI_KIND_KNOB)); }
    std::string display(int key) { return page->object(key)->text().text(); }
    // The stored value is unsigned; the conversion lets it be compared with the signed positions
    // in the case tables.
    int tweaker(uint16_t id) { return int(live().get_int(id)); }
    // What the knob's callback does with a user's move.
    void user_moves(int key, int position) { page->knob_moved(key, position); }

    tcSkinFolder skin;
    tcPageModel model;
    std::unique_ptr<tcRecordingRQ9Bench> bench;
    tcControlGroupTweek* page = nullptr;
};

}  // namespace

TEST_F(SoundPage, AKnobMoveSetsTheMappedParameters) {
    build();
    ASSERT_EQ(tweaker(TWEEKER_A), 5);
    // The starting value is kept because a relative target is judged against what the user had,
    // not against a number in the table.
    const float pilot = live().get_float(FM_PILOT);
    user_moves(KNOB_A, 8);
    EXPECT_EQ(tweaker(TWEEKER_A), 8);
    EXPECT_EQ(knob(KNOB_A)->value(), 8);
    EXPECT_NEAR(live().get_float(FM_PILOT), pilot + 3.0f, 0.051f);  // relative: keeps the user's offset
    EXPECT_NEAR(live().get_float(FM_MPX_LIM_DRV), 3.0f, 0.051f);    // absolute: the value at position 8
    // The map has an entry that would add 800 - 500 = 300 between positions 5 and 8, so an
    // unchanged 2 shows that the entry was passed over and not that its step was zero.
    EXPECT_EQ(live().get_int(FM_EMPHASIS), 2u) << "an int parameter is not moved by a map";
    EXPECT_EQ(display(DISPLAY_A), "3");  // 8 with the table's offset of -5
    // The number in brackets is the distance from position 5, where the knob stood: 8 - 5 = 3. It
    // equals the display text here by the choice of offset; in the long-name test the offset is 0
    // and position 6 still logs (1).
    EXPECT_TRUE(bench->reported("TWEEK: Bass  8 (3)"));
    // Every change goes to the processor.
    std::vector<uint16_t> sent;
    for (const tsLiveNotice& n : live_notices()) {
        EXPECT_EQ(n.kind, NOTIFY_DEVICE);
        sent.push_back(n.id);
    }
    // The order is part of the check: the Tweeker comes first, then its targets in the order of
    // the table. FM_EMPHASIS must be absent, since a notice for an untouched parameter would be a
    // needless message.
    EXPECT_EQ(sent, (std::vector<uint16_t>{TWEEKER_A, FM_PILOT, FM_MPX_LIM_DRV}));

    // Going back restores the user's own pilot value.
    user_moves(KNOB_A, 5);
    // The step back is 5 - 8 = -3, which cancels the earlier +3. This works because a relative
    // move adds differences and keeps no base value.
    EXPECT_NEAR(live().get_float(FM_PILOT), pilot, 0.051f);
    EXPECT_EQ(display(DISPLAY_A), "0");
}

TEST_F(SoundPage, MovesThatPushARelativeTargetOutOfRangeAreCutToOneStepOrRefused) {
    build();
    // The pilot's range is 0 to 20 and one position is worth 1. From 19, the wish 5 to 8 gives 22,
    // so one step is tried and 20 fits: position 6. From 19.5 even one step gives 20.5, so the
    // knob stays at 5. From 1, the wish 0 gives -4, and one step down lands on 0 at position 4.
    const struct {
        const char* what;
        float pilot;
        int wanted;
        int position;
        float pilot_after;
        const char* fix;  // the debug line, or null
    } cases[] = {
        {"fits", 9.0f, 8, 8, 12.0f, nullptr},
        {"cut to one step up", 19.0f, 8, 6, 20.0f, "TWEEK FIX:  pos=8  old=5  new=6"},
        {"refused", 19.5f, 8, 5, 19.5f, "TWEEK FIX:  pos=8  old=5  new=5"},
        {"cut to one step down", 1.0f, 0, 4, 0.0f, "TWEEK FIX:  pos=0  old=5  new=4"},
        {"the position it has", 9.0f, 5, 5, 9.0f, "TWEEK FIX:  pos=5  old=5  new=5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from position 5, since the one before may have left the knob
        // elsewhere. NOTIFY_NONE keeps this preparation out of the notices.
        live().set_int(TWEEKER_A, 5, NOTIFY_NONE);
        knob(KNOB_A)->set_value(5);
        live().set_float(FM_PILOT, c.pilot, NOTIFY_NONE);
        // Read back instead of taken from the case, so that rounding when the value was stored
        // does not enter the comparison below.
        const float pilot = live().get_float(FM_PILOT);
        bench->reports.clear();
        knob(KNOB_A)->set_value(c.wanted);  // where the user's turn left the knob
        user_moves(KNOB_A, c.wanted);
        EXPECT_EQ(tweaker(TWEEKER_A), c.position);
        EXPECT_EQ(knob(KNOB_A)->value(), c.position) << "the knob shows where the tweak went";
        EXPECT_NEAR(live().get_float(FM_PILOT), pilot + (c.pilot_after - c.pilot), 0.051f);
        // Checked in both directions: a move that fits must leave no such line in the log.
        EXPECT_EQ(c.fix != nullptr, bench->reported("TWEEK FIX"));
        if (c.fix) {
            EXPECT_TRUE(bench->reported(c.fix));
        }
    }
}

TEST_F(SoundPage, WithoutAMapTheKnobsMoveOnlyTheirTweeker) {
    build(nullptr);
    const float pilot = live().get_float(FM_PILOT);
    // The text is captured and compared later, because the test is about the display staying as it
    // was, whatever it shows without a map.
    const std::string shown = display(DISPLAY_A);
    user_moves(KNOB_A, 9);
    EXPECT_EQ(tweaker(TWEEKER_A), 9);
    EXPECT_EQ(live().get_float(FM_PILOT), pilot);
    EXPECT_EQ(display(DISPLAY_A), shown);
    EXPECT_STREQ(page->object(LABEL_A)->text().text(), "");
    // Repeating the same position takes the refusal path, which logs its line even when there is
    // no map to check a range with.
    user_moves(KNOB_A, 9);
    EXPECT_TRUE(bench->reported("TWEEK FIX:  pos=9  old=9  new=9"));
}

TEST_F(SoundPage, ShowsTableNamesPositionsAndTheHdKnobsOnlyWithThePage) {
    build();
    EXPECT_STREQ(page->object(LABEL_A)->text().text(), "Bass");
    EXPECT_STREQ(page->object(LABEL_G)->text().text(), "HD Punch");
    EXPECT_EQ(display(DISPLAY_D), "15");  // position 5 with the offset of 10
    EXPECT_EQ(display(DISPLAY_G), "5");
    const auto* d = static_cast<const tcGuiDisplay*>(page->object(DISPLAY_A));
    EXPECT_FALSE(d->edit_entry().editable);

    EXPECT_TRUE(page->visible());
    for (int key : {KNOB_G, DISPLAY_G, LABEL_G}) EXPECT_TRUE(page->object(key)->visible()) << key;
    bench->show_group(PAGE_KIND_SYSTEM);
    EXPECT_FALSE(page->visible());
    for (int key : {KNOB_G, DISPLAY_G, LABEL_G, KNOB_A}) EXPECT_FALSE(page->object(key)->visible()) << key;
    // The frame is looked up by container and id, since it is a decoration and has no key on the
    // page. It must survive the page change that hides the HD knobs beside it.
    EXPECT_TRUE(bench->find_object("TWEEK_HD_FREE_DRAW::H")->visible()) << "the HD well stays";
}

// A table's name comes from the settings map: its label and the tweak's log line quote at most 256
// characters of it.
TEST_F(SoundPage, ALongTableNameIsQuotedShort) {
    // The name is far longer than the limit, and the expected text is its first 256 characters
    // plus three dots, 259 in all. The map is otherwise reduced to one relative entry so that a
    // tweak can run and log the name.
    const std::string name(100000, 'N');
    const std::string body =
        R"(<sid name="PILOT" id="1614"/><map table="1" name=")" + name +
        R"(" offset="0"><adj sid="PILOT" type="relative" val="0,1,2,3,4,5,6,7,8,9,10"/></map>)";
    build(body.c_str());
    const std::string quoted = std::string(256, 'N') + "...";
    const std::string label = page->object(LABEL_A)->text().text();
    ASSERT_EQ(label.size(), quoted.size());  // compared first, so a failure does not print 100 KB
    EXPECT_EQ(label, quoted);
    user_moves(KNOB_A, 6);
    EXPECT_TRUE(bench->reported("TWEEK: " + quoted + "  6 (1)"));
}

TEST_F(SoundPage, TheProcessorsTweakPositionMovesKnobAndDisplayOnly) {
    build();
    const float pilot = live().get_float(FM_PILOT);
    live().set_int(TWEEKER_D, 7, NOTIFY_GUI);
    live_notices().clear();
    bench->setting_changed(TWEEKER_D, 0);
    EXPECT_EQ(knob(KNOB_D)->value(), 7);
    EXPECT_EQ(display(DISPLAY_D), "17");
    EXPECT_TRUE(live_notices().empty());
    live().set_int(TWEEKER_A, 2, NOTIFY_GUI);
    bench->setting_changed(TWEEKER_A, 0);
    EXPECT_EQ(live().get_float(FM_PILOT), pilot) << "the processor moved its parameters itself";
    bench->setting_changed(FM_PILOT, 0);  // not a tweaker
}

TEST_F(SoundPage, APresetTweakedThroughAnotherMapLocksTheKnobs) {
    build();
    // The map in use has version 5. A preset is open to tweaks when its version is the factory one
    // or 5, and any other version locks the knobs.
    const struct {
        const char* what;
        uint16_t preset_version;
        bool locked;
    } cases[] = {{"factory preset", PSET_MAPVER_FACTORY, false},
                 {"tweaked through this map", 5, false},
                 {"tweaked through map 3", 3, true},
                 {"a legacy preset", PSET_MAPVER_LEGACY, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model.live.set_map_version(0, c.preset_version);
        model.boxes.boxes.clear();
        knob(KNOB_A)->set_value(5);
        live().set_int(TWEEKER_A, 5, NOTIFY_NONE);
        page->set_visible(true);
        // The step goes through the bench because the lock is asked on that road; user_moves would
        // enter the page behind it. Two pixels in from the corner is inside the knob's 10 x 10
        // picture.
        bench->wheel(knob(KNOB_A)->x() + 2, knob(KNOB_A)->y() + 2, 1, 0);
        EXPECT_EQ(tweaker(TWEEKER_A), c.locked ? 5 : 6);
        ASSERT_EQ(model.boxes.boxes.size(), c.locked ? 1u : 0u);
        if (!c.locked) continue;
        const auto& box = model.boxes.boxes[0];
        EXPECT_EQ(box.title, QStringLiteral("Restricted Preset"));
        EXPECT_EQ(box.icon, QMessageBox::Information);
        EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        const QStringList lines = box.text.split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[0], QStringLiteral("Your current preset has RED Evoz access restrictions."));
        EXPECT_EQ(lines[1], QStringLiteral("Found Type: ") +
                                QString::fromLatin1(pset_mapver_text(c.preset_version).text()));
        EXPECT_EQ(lines[2],
                  QStringLiteral("Expecting Type: ") + QString::fromLatin1(pset_mapver_text(5).text()));
    }
    // Only the tweak knobs ask.
    for (int key : {5002, 5013, 5025, 1011, 5003 - 1, 5012 + 1}) EXPECT_FALSE(bench->is_locked(key)) << key;
    EXPECT_TRUE(model.boxes.boxes.size() == 1u);
}

TEST_F(SoundPage, TheFirstTweakOfAFactoryPresetMarksItAndTellsTheProcessorOnce) {
    build();
    preset_test::tcFakeIface iface{tsApIfaceContext()};
    // The main window's part of the road: a kind 2 tweak marks the live slot's preset.
    const auto deliver = [&] {
        for (const tsLiveNotice& n : live_notices()) {
            if (tweak_marks_preset(n.id, n.kind, &model.ini))
                mark_tweaked_preset(&model.live, n.slot, model.maps->mapver(), &iface);
        }
        live_notices().clear();
    };
    ASSERT_EQ(model.live.get_map_version(0), PSET_MAPVER_FACTORY);
    user_moves(KNOB_A, 6);
    deliver();
    EXPECT_EQ(model.live.get_map_version(0), 5);
    // One knob move gives three notices, for the Tweeker, the pilot and the drive, yet one message
    // goes out, because the two target ids do not count as tweaks.
    ASSERT_EQ(iface.sent().size(), 1u);
    const auto frame = iface.sent()[0];
    EXPECT_EQ(wire_frame_id(frame.data(), int(frame.size())), SGMAP_VERSION_MSG);
    uint16_t version = 0;
    ASSERT_TRUE(wire_read_sgmap_version(frame.data(), int(frame.size()), version));
    EXPECT_EQ(version, 5);
    // Later tweaks find the preset marked; the knobs stay usable.
    user_moves(KNOB_A, 7);
    deliver();
    EXPECT_EQ(iface.sent().size(), 1u);
    EXPECT_FALSE(bench->is_locked(KNOB_A));
    EXPECT_EQ(tweaker(TWEEKER_A), 7);
}

TEST(SgmapVersion, WhichNoticesMarkAndWhatAMarkDoes) {
    tcPageModel model;
    // The ids that mark run from 0x1200 to 0x1209, both included, one for each of the ten knobs.
    // The kind must be exactly NOTIFY_DEVICE; NOTIFY_BOTH does not count although it includes the
    // processor. STAY_VIRGIN set to 1 turns marking off.
    const struct {
        uint16_t id;
        int kind;
        bool virgin;
        bool marks;
    } cases[] = {{0x1200, NOTIFY_DEVICE, false, true},  {0x1209, NOTIFY_DEVICE, false, true},
                 {0x120A, NOTIFY_DEVICE, false, false}, {0x11FF, NOTIFY_DEVICE, false, false},
                 {0x1200, NOTIFY_GUI, false, false},    {0x1200, NOTIFY_BOTH, false, false},
                 {0x1205, NOTIFY_DEVICE, true, false}};
    for (const auto& c : cases) {
        model.ini.write_int("FACTORY", "STAY_VIRGIN", c.virgin ? 1 : 0);
        EXPECT_EQ(tweak_marks_preset(c.id, c.kind, &model.ini), c.marks) << std::hex << c.id << " " << c.kind;
    }
    // Without a settings file there is no STAY_VIRGIN to find, and the tweak marks.
    EXPECT_TRUE(tweak_marks_preset(0x1200, NOTIFY_DEVICE, nullptr));

    preset_test::tcFakeIface iface{tsApIfaceContext()};
    EXPECT_FALSE(mark_tweaked_preset(&model.live, 8, 5, &iface)) << "no such slot";
    EXPECT_FALSE(mark_tweaked_preset(nullptr, 0, 5, &iface));
    // Marking with the factory version succeeds but leaves slot 1 unmarked in effect, which is why
    // the next call can still set 7 there.
    EXPECT_TRUE(mark_tweaked_preset(&model.live, 1, PSET_MAPVER_FACTORY, &iface));
    EXPECT_TRUE(iface.sent().empty()) << "the factory version itself is not sent";
    EXPECT_TRUE(mark_tweaked_preset(&model.live, 1, 7, nullptr)) << "off line: marked, nothing sent";
    EXPECT_EQ(model.live.get_map_version(1), 7);
    // A preset that already carries version 7 refuses 9: the first mark stands, and the false
    // result goes with no message sent.
    EXPECT_FALSE(mark_tweaked_preset(&model.live, 1, 9, &iface));
    EXPECT_EQ(model.live.get_map_version(1), 7);
    EXPECT_TRUE(iface.sent().empty());
}
