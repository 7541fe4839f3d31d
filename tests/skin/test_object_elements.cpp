// Reading the object elements: one skin that uses every element and sub-element of every kind, checked
// attribute by attribute; inherit between objects of one kind; an element reopened by id; and words that
// are no type, style or direction.
#include <gtest/gtest.h>

#include "kind_fixtures.h"
#include "skin/gui_ap_graph.h"
#include "skin/gui_button.h"
#include "skin/gui_combo.h"
#include "skin/gui_display.h"
#include "skin/gui_dyn_graph.h"
#include "skin/gui_image.h"
#include "skin/gui_knob.h"
#include "skin/gui_label_frame.h"
#include "skin/gui_listbox.h"
#include "skin/gui_meter.h"
#include "skin/gui_radio.h"
#include "skin/gui_slider.h"
#include "skin/skin_font.h"

namespace {

// Names such as X0, F and STRIP are defined ahead of the objects that use them. The combo and
// graph colours count up in steps of one so that a loop can compare entry c with a base plus c,
// and two swapped attributes would show. Moving elements has effects elsewhere: one test expects
// BTN at index 2 of the object list, right after the two images.
const char* const EVERY_ELEMENT = R"(
  <color id="RED" rgb="FF0000"/>
  <font id="F" size="13" space="12"/>
  <offset id="X0" value="100"/>
  <image id="STRIP" file="s.png" sections="12"/>
  <image id="FOCUS" file="f.png"/>
  <button id="BTN"><position x="X0+1" y="2" w="3" h="4"/><text value="Go" x="5" y="6" color="RED" font="F" align="cc"/>
    <bitmap image="STRIP"/><focus x="1" y="2" w="30" h="40" image="FOCUS"/><mode autorepeat="yes"/></button>
  <lamp id="LMP"><position x="7"/><text value="On" x="1" y="2"/><bitmap image="STRIP"/><focus x="3"/></lamp>
  <checkbox id="CHK"><position x="8"/><text value="Tick" align="br"/><bitmap image="STRIP"/><focus y="4"/></checkbox>
  <display id="DSP"><position x="1" y="2" w="50" h="12"/>
    <text font="F" x="3" y="4" align="bc" maxchars="12" pad="0"/>
    <color fg="RED" bg="TRANSPARENT" fg_error="00FF00" bg_error="000080" fg_warn="0000FF" bg_warn="TRANSPARENT"/>
    <mode marquee="1" editable="0" units="dB" dlgregexp="[0-9]+" dclickable="0"/></display>
  <knob id="KNB" type="RING_Q"><position x="9"/><text value="Gain"/><bitmap kimage="STRIP" limage="STRIP"/><focus w="5"/></knob>
  <slider id="SLD" direction="horz"><position x="10"/><text value="Delay"/><bitmap rail="STRIP" thumb="FOCUS"/><focus h="6"/></slider>
  <combo id="CMB" type="ROLL"><position x="11"/><text value="Mode"/><bitmap image="STRIP"/><focus x="2"/>
    <color fg="000001" bg="000002" fg_list="000003" bg_list="000004" fg_select="000005" bg_select="000006"
           fg_hilite="000007" bg_hilite="000008" bg_rail="000009"/>
    <drop rows="6" font="F"/>
    <mode type="USER" reverse="1" autoroll="1" editable="" units="Hz" dlgregexp="[a-z]" dclickable="1"/></combo>
  <listbox id="LST" type="MULTI"><position x="12" h="36"/><text value="List"/><bitmap image="STRIP"/><focus x="1"/>
    <item font="F"/><color fg_select="0000AA" bg_rail="0000BB"/><mode type="SINGLE" sclickable="0"/></listbox>
  <radiogroup id="GRP"><position x="20" y="30"/><bitmap item="STRIP"/><focus x="2"/>
    <item id="I1" x="1" y="2" value="One" color="RED" font="F" tx="3" ty="4" image="FOCUS"/>
    <frame><position w="70" h="80"/></frame><label><text value="Caption"/></label></radiogroup>
  <meter id="MTR"><position x="1" y="2"/><barpos ch="1" x="5" y="6" ovrx="7" ovry="8"/><text x="4" color="RED"/>
    <bitmap bg="FOCUS" bar="STRIP" ovr="STRIP"/><type style="GR15" clip="1" channels="1" vertical="0" ticks="0"/></meter>
  <ap_graph id="AP"><position x="5" y="6" w="300" h="200"/>
    <color plot_bg="000001" gutter_fg="000002" gutter_bg="000003" axis_major="000004" axis_minor="000005" audio="000006"/></ap_graph>
  <dyngraph id="DYN"><position x="7" y="8"/>
    <color plot_bg="RED" curve_1="000011" curve_2="000012" curve_3="000013" curve_4="000014" curve_5="000015"/></dyngraph>
)";

class ObjectElements : public KindTest {
  protected:
    // The pictures must be on disk before the skin that names them is loaded. The sizes are used
    // later: STRIP has twelve sections of 10 by 10, which gives the button its width of 10, and
    // FOCUS is one section of 12 by 8, which gives the meter its width of 12.
    void SetUp() override {
        save_strip(skin.file(QStringLiteral("s.png")), palette(12), 10, 10);
        save_strip(skin.file(QStringLiteral("f.png")), {0xFFFFFFFFu}, 12, 8);
        load(EVERY_ELEMENT);
    }
    // The cast is unchecked, so T must match the element's kind. A missing name is recorded as a
    // failure but still returns null, since the fatal ASSERT macros work only in functions that
    // return void; the caller's next use of the pointer would then crash.
    template <typename T>
    T* get(const char* name) {
        tcGuiObject* o = bench->find_page_object(name);
        EXPECT_NE(o, nullptr) << name;
        return static_cast<T*>(o);
    }
    // Fonts and images are compared by pointer, so a check passes only if the object refers to the
    // very record the bench finds under that name, not to an equal copy.
    tcSkinFont* font(const char* name) { return bench->find_font(name); }
    tcGuiImage* image(const char* name) { return static_cast<tcGuiImage*>(bench->find_object(name)); }
};

}  // namespace

TEST_F(ObjectElements, EveryElementAndAttributeReachesItsObject) {
    // errors() leaves warnings out: the same load also gives the warning about the meter's bar
    // strip, which is expected further down.
    EXPECT_TRUE(bench->errors().empty());
    const struct {
        const char* name;
        int kind;
    } kinds[] = {{"BTN", GUI_KIND_BUTTON},   {"LMP", GUI_KIND_LAMP},    {"CHK", GUI_KIND_CHECKBOX},
                 {"DSP", GUI_KIND_DISPLAY},  {"KNB", GUI_KIND_KNOB},    {"SLD", GUI_KIND_SLIDER},
                 {"CMB", GUI_KIND_COMBO},    {"LST", GUI_KIND_LISTBOX}, {"GRP", GUI_KIND_RADIOGROUP},
                 {"I1", GUI_KIND_RADIOITEM}, {"MTR", GUI_KIND_METER},   {"AP", GUI_KIND_AP_GRAPH},
                 {"DYN", GUI_KIND_DYNGRAPH}};
    // Checked first because the typed lookups below cast without looking at the kind.
    for (const auto& k : kinds) EXPECT_EQ(get<tcGuiObject>(k.name)->kind(), k.kind) << k.name;

    auto* btn = get<tcGuiButton>("BTN");
    // The offset X0 is 100, so X0+1 gives 101.
    EXPECT_EQ(btn->x(), 101);
    EXPECT_EQ(btn->y(), 2);
    EXPECT_EQ(btn->width(), 10);  // the strip's section wins over w and h
    EXPECT_STREQ(btn->text().text(), "Go");
    EXPECT_EQ(btn->text_x(), 5);  // given: prepare keeps it
    EXPECT_EQ(btn->text_y(), 6);
    EXPECT_EQ(btn->text_color(), 0xFFFF0000u);
    EXPECT_EQ(btn->font_record(), font("F"));
    // The first letter sets the high digit and the second the low one. Here "cc" gives 0x84;
    // below, "bc" gives 0x44 and "br" 0x42, so c is 8 or 4 depending on its place, b is 4 in front
    // and r is 2 behind.
    EXPECT_EQ(btn->text_alignment(), 0x84);
    EXPECT_EQ(btn->image(), image("STRIP"));
    // The focus position is relative to the button: 101 + 1 and 2 + 2 give (102, 4). Width and
    // height are taken as given.
    EXPECT_EQ(btn->focus_rect(), QRect(102, 4, 30, 40));
    EXPECT_EQ(btn->focus_image(), image("FOCUS"));
    EXPECT_TRUE(btn->autorepeat());

    auto* lamp = get<tcGuiLamp>("LMP");
    EXPECT_EQ(lamp->x(), 7);
    EXPECT_EQ(lamp->text_x(), 1);
    EXPECT_EQ(lamp->image(), image("STRIP"));
    EXPECT_EQ(lamp->focus_x(), 3);
    EXPECT_EQ(lamp->font_record(), font("MQGUI_HFONT"));  // no font named: the default
    auto* chk = get<tcGuiCheckBox>("CHK");
    EXPECT_EQ(chk->text_alignment(), 0x42);
    EXPECT_EQ(chk->focus_y(), 4);
    EXPECT_EQ(chk->focus_width(), 10);  // no picture, no size given: the default

    auto* dsp = get<tcGuiDisplay>("DSP");
    EXPECT_EQ(dsp->font_record(), font("F"));
    EXPECT_EQ(dsp->text_x(), 3);
    EXPECT_EQ(dsp->text_y(), 4);
    EXPECT_EQ(dsp->text_alignment(), 0x44);
    EXPECT_EQ(dsp->max_chars(), 12);
    EXPECT_EQ(dsp->char_count(), 12);
    EXPECT_FALSE(dsp->pad());
    EXPECT_EQ(dsp->foreground(), 0xFFFF0000u);
    // TRANSPARENT in place of a colour sets a flag, kept separately for each state: normal and
    // warning have it, error has a real background.
    EXPECT_TRUE(dsp->transparent(DISPLAY_NORMAL));
    EXPECT_EQ(dsp->error_foreground(), 0xFF00FF00u);
    EXPECT_EQ(dsp->error_background(), 0xFF000080u);
    EXPECT_FALSE(dsp->transparent(DISPLAY_ERROR));
    EXPECT_EQ(dsp->warning_foreground(), 0xFF0000FFu);
    EXPECT_TRUE(dsp->transparent(DISPLAY_WARNING));
    EXPECT_EQ(dsp->auto_mode(), 1);
    EXPECT_TRUE(dsp->edit_entry().editable);  // present, whatever its value
    EXPECT_STREQ(dsp->edit_entry().units.text(), "dB");
    EXPECT_STREQ(dsp->edit_entry().pattern.text(), "[0-9]+");
    EXPECT_FALSE(dsp->edit_entry().dclickable);
    EXPECT_EQ(dsp->font_record(), font("F"));

    auto* knb = get<tcGuiKnob>("KNB");
    EXPECT_EQ(knb->style(), KNOB_RING_Q);
    EXPECT_EQ(knb->knob_image(), image("STRIP"));
    EXPECT_EQ(knb->led_image(), image("STRIP"));
    EXPECT_EQ(knb->focus_width(), 5);
    // The skin gives the knob no range, so 0 to 255 is what it starts with.
    EXPECT_EQ(knb->get_min(), 0);
    EXPECT_EQ(knb->get_max(), 255);

    auto* sld = get<tcGuiSlider>("SLD");
    EXPECT_TRUE(sld->horizontal());
    EXPECT_EQ(sld->rail(), image("STRIP"));
    EXPECT_EQ(sld->thumb(), image("FOCUS"));
    EXPECT_EQ(sld->focus_height(), 6);

    auto* cmb = get<tcGuiCombo>("CMB");
    EXPECT_EQ(cmb->type(), COMBO_USER);  // the mode's type comes after the element's
    // The nine colours were written as 000001 to 000009 in the order of the colour indexes, so
    // each index must hold its own number with full alpha added.
    for (int c = 0; c < LIST_COLOUR_COUNT; ++c) EXPECT_EQ(cmb->colours().argb[c], 0xFF000001u + c) << c;
    EXPECT_EQ(cmb->drop_rows(), 6);
    EXPECT_EQ(cmb->list_font(), font("F"));
    EXPECT_TRUE(cmb->reverse());
    EXPECT_TRUE(cmb->autoroll());
    EXPECT_TRUE(cmb->edit_entry().editable);
    EXPECT_STREQ(cmb->edit_entry().units.text(), "Hz");
    EXPECT_STREQ(cmb->edit_entry().pattern.text(), "[a-z]");
    EXPECT_TRUE(cmb->edit_entry().dclickable);
    EXPECT_EQ(cmb->arrow_image(), image("STRIP"));
    EXPECT_EQ(cmb->text_y(), -12);  // the caption above the field
    EXPECT_EQ(cmb->focus_x(), 2);

    auto* lst = get<tcGuiListbox>("LST");
    // The element itself says MULTI and its mode sub-element SINGLE; the mode is read later and
    // wins, as with the combo.
    EXPECT_EQ(lst->type(), LISTBOX_SINGLE);
    EXPECT_EQ(lst->item_font(), font("F"));
    EXPECT_EQ(lst->row_height(), 12);
    // The height of 36 divided by the 12 pixel line step of font F makes three rows.
    EXPECT_EQ(lst->visible_rows(), 3);
    EXPECT_EQ(lst->colours()[LIST_FG_SELECT], 0xFF0000AAu);
    EXPECT_EQ(lst->colours()[LIST_BG_RAIL], 0xFF0000BBu);
    EXPECT_FALSE(lst->get_sclickable());

    auto* grp = get<tcGuiRadioGroup>("GRP");
    EXPECT_EQ(grp->item_image(), image("STRIP"));
    EXPECT_EQ(grp->focus_x(), 2);
    // The group's own position gives no size; the 70 comes from the frame inside it.
    EXPECT_EQ(grp->width(), 70);
    ASSERT_NE(grp->attached_frame(), nullptr);
    ASSERT_EQ(grp->attached_labels().size(), 1u);
    auto* item = get<tcGuiRadioItem>("I1");
    // The item is found by its bare id although its stored name carries a prefix before the "::".
    EXPECT_STREQ(item->name().text(), "anonymous_1::I1");
    // Item positions count from the group's corner: 20 + 1 and 30 + 2 give (21, 32).
    EXPECT_EQ(item->object_rect().topLeft(), QPoint(21, 32));
    EXPECT_STREQ(item->text().text(), "One");
    EXPECT_EQ(item->text_color(), 0xFFFF0000u);
    EXPECT_EQ(item->font_record(), font("F"));
    EXPECT_EQ(item->text_x(), 3);
    EXPECT_EQ(item->text_y(), 4);
    // The item names its own picture, which takes the place of the group's STRIP for this item.
    EXPECT_EQ(item->image(), image("FOCUS"));
    EXPECT_EQ(item->group(), grp);

    auto* mtr = get<tcGuiMeter>("MTR");
    EXPECT_EQ(mtr->channel_position(1).x, 5);
    EXPECT_EQ(mtr->channel_position(1).y, 6);
    EXPECT_EQ(mtr->channel_position(1).over_x, 7);
    EXPECT_EQ(mtr->channel_position(1).over_y, 8);
    EXPECT_EQ(mtr->text_x(), 4);
    // Giving the text an x is enough to count as placed. It is independent of ticks, which this
    // meter switches off.
    EXPECT_TRUE(mtr->labels_placed());
    EXPECT_EQ(mtr->text_color(), 0xFFFF0000u);
    EXPECT_EQ(mtr->background_image(), image("FOCUS"));
    EXPECT_EQ(mtr->bar_image(), image("STRIP"));
    EXPECT_EQ(mtr->over_image(), image("STRIP"));
    EXPECT_EQ(mtr->style(), METER_GR15);
    EXPECT_TRUE(mtr->clip());
    // Channels count from 0, so channel 1 lies beyond a count of one, yet the position given for
    // it above is stored all the same.
    EXPECT_EQ(mtr->channel_count(), 1);
    EXPECT_FALSE(mtr->vertical());
    EXPECT_FALSE(mtr->ticks());
    EXPECT_EQ(mtr->width(), 12);  // the background picture's size
    // STRIP has twelve sections. The mismatch only causes a warning, and the strip is still kept
    // as the bar picture.
    EXPECT_TRUE(bench->reported("WARNING: Meter bar image does not have 6 sections."));

    auto* ap = get<tcGuiApGraph>("AP");
    EXPECT_EQ(ap->object_rect(), QRect(5, 6, 300, 200));
    for (int c = 0; c < GRAPH_COLOUR_COUNT; ++c) EXPECT_EQ(ap->colour(c), 0xFF000001u + c) << c;
    // The audio attribute is read back through the trace colour.
    EXPECT_EQ(ap->trace_colour(), 0xFF000006u);
    auto* dyn = get<tcGuiDynGraph>("DYN");
    EXPECT_EQ(dyn->colour(GRAPH_PLOT_BG), 0xFFFF0000u);
    EXPECT_EQ(dyn->colour(GRAPH_GUTTER_FG), 0xFFFFFFFFu);  // default
    for (int c = 0; c < DYN_CURVES; ++c) EXPECT_EQ(dyn->curve_colour(c), 0xFF000011u + c) << c;
    // No size is given for this graph, so 180 is its default width.
    EXPECT_EQ(dyn->width(), 180);
}

TEST_F(ObjectElements, InheritCopiesTheKindsOwnPropertiesFromItsOwnKind) {
    // The whole skin is loaded again in front of the new elements, so every object to inherit
    // from, apart from the deliberately unknown NOBODY, is defined before it is named.
    load(QByteArray(EVERY_ELEMENT) + R"(
      <button id="B2" inherit="BTN"><position y="50"/></button>
      <lamp id="L2" inherit="BTN"/>
      <display id="D2" inherit="DSP"/>
      <knob id="K2" inherit="KNB"/>
      <slider id="S2" inherit="SLD"/>
      <combo id="C2" inherit="CMB"/>
      <listbox id="LB2" inherit="LST"/>
      <radiogroup id="G2" inherit="GRP"/>
      <meter id="M2" inherit="MTR"/>
      <ap_graph id="A2" inherit="AP"/>
      <knob id="K3" inherit="NOBODY"><position x="3"/></knob>)",
         false);
    auto* b2 = get<tcGuiButton>("B2");
    // The copy takes the worked-out position, 101, while the y of 2 gives way to the new element's
    // 50.
    EXPECT_EQ(b2->x(), 101);
    EXPECT_EQ(b2->y(), 50);  // later attributes override the copy
    EXPECT_EQ(b2->image(), image("STRIP"));
    EXPECT_TRUE(b2->autorepeat());
    EXPECT_EQ(b2->text_x(), 5);
    // From another kind only the common properties come over.
    auto* l2 = get<tcGuiLamp>("L2");
    EXPECT_STREQ(l2->text().text(), "Go");
    // The caption is common to both kinds and came over, but the picture belongs to the button's
    // own properties and did not.
    EXPECT_EQ(l2->image(), nullptr);
    auto* d2 = get<tcGuiDisplay>("D2");
    EXPECT_EQ(d2->max_chars(), 12);
    EXPECT_EQ(d2->error_background(), 0xFF000080u);
    EXPECT_STREQ(d2->edit_entry().units.text(), "dB");
    EXPECT_FALSE(d2->transparent(DISPLAY_NORMAL));  // transparency is not copied
    EXPECT_EQ(get<tcGuiKnob>("K2")->style(), KNOB_RING_Q);
    EXPECT_TRUE(get<tcGuiSlider>("S2")->horizontal());
    EXPECT_EQ(get<tcGuiCombo>("C2")->drop_rows(), 6);
    EXPECT_EQ(get<tcGuiListbox>("LB2")->item_font(), font("F"));
    EXPECT_EQ(get<tcGuiRadioGroup>("G2")->item_image(), image("STRIP"));
    // The item picture is copied but not the items: I1 stays with the group it was made in.
    EXPECT_TRUE(get<tcGuiRadioGroup>("G2")->items().empty());
    EXPECT_EQ(get<tcGuiMeter>("M2")->style(), METER_GR15);
    EXPECT_EQ(get<tcGuiMeter>("M2")->channel_position(1).over_y, 8);
    // ap_graph takes no inherit attribute.
    EXPECT_EQ(get<tcGuiApGraph>("A2")->colour(GRAPH_PLOT_BG), 0xFF000000u);
    // An unknown name to inherit from does not stop the knob: it is still created and takes its
    // own attributes.
    EXPECT_EQ(get<tcGuiKnob>("K3")->x(), 3);
}

TEST_F(ObjectElements, ReopenedElementsChangeOnlyWhatTheyGiveAndUnknownWordsChangeNothing) {
    // An element whose id and kind match an existing object changes that object instead of making
    // a second one. The other additions use words that are not known, or reuse BTN for a different
    // kind.
    load(QByteArray(EVERY_ELEMENT) + R"(
      <button id="BTN"><position y="77"/></button>
      <knob id="KNB" type="RING_SIDEWAYS"/>
      <slider id="SLD" direction="diagonal"/>
      <combo id="CMB" type="POPUP"><mode type="LIST"/></combo>
      <listbox id="LST" type="NONE"/>
      <meter id="MTR"><type style="VU99"/></meter>
      <display id="BTN"/>)",
         false);
    auto* btn = get<tcGuiButton>("BTN");
    // Only y was given on reopening, so x keeps its 101.
    EXPECT_EQ(btn->x(), 101);
    EXPECT_EQ(btn->y(), 77);
    EXPECT_STREQ(bench->objects().at(2)->name().text(), "BTN");  // it keeps its place, after the two images
    // An unknown word leaves the earlier setting alone instead of falling back to a default, so
    // each value below is the one from the first definition.
    EXPECT_EQ(get<tcGuiKnob>("KNB")->style(), KNOB_RING_Q);
    EXPECT_TRUE(get<tcGuiSlider>("SLD")->horizontal());
    EXPECT_EQ(get<tcGuiCombo>("CMB")->type(), COMBO_USER);
    EXPECT_EQ(get<tcGuiListbox>("LST")->type(), LISTBOX_SINGLE);
    EXPECT_EQ(get<tcGuiMeter>("MTR")->style(), METER_GR15);
    // A name of another kind is reported, not reopened.
    EXPECT_TRUE(bench->reported("\"BTN\" on line"));
    EXPECT_EQ(get<tcGuiObject>("BTN")->kind(), GUI_KIND_BUTTON);
}
