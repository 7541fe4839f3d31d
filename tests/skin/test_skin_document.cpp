// Reading skin descriptions: the object tree with full names, anonymous numbering and ids, containers,
// the definition tables with their limits and messages, attached frames and labels, inherit, and the
// clashes of a name used for two kinds.
#include <gtest/gtest.h>

#include <QFont>
#include <functional>
#include <memory>

#include "skin/gui_image.h"
#include "skin/gui_label_frame.h"
#include "skin/gui_meter.h"
#include "skin/gui_radio.h"
#include "skin/object_elements.h"
#include "skin_fixtures.h"

namespace {

class SkinDocument : public ::testing::Test {
  protected:
    // Writes the body as the skin and loads it into a new document.
    tcRecordingBench& load(const QByteArray& body, int expected = 0) {
        // The file has to be written before the bench is loaded, since load_skin reads it from the
        // folder.
        skin.write_skin(body);
        // A new bench makes ids, anonymous numbers and reports start afresh. It also destroys the
        // previous bench, so pointers taken from an earlier load must not be used after this.
        bench = std::make_unique<tcRecordingBench>(skin.folder());
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does
        // not compile in a function that returns a reference.
        EXPECT_EQ(bench->load_skin(), expected);
        return *bench;
    }
    // Copies the full names in the order of the bench's object list, so one comparison checks
    // which objects exist, how they are named and where they stand.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (tcGuiObject* o : bench->objects()) out.push_back(o->name().text());
        return out;
    }
    // Gives null when no object has that full name. Tests that dereference the result directly
    // rely on the name being there.
    tcGuiObject* object(const char* name) const { return bench->find_object(name); }

    tcSkinFolder skin;
    std::unique_ptr<tcRecordingBench> bench;
};

using Names = std::vector<std::string>;

}  // namespace

// Checks that anonymous numbers and object ids are counted separately.
TEST_F(SkinDocument, NamesIdsAndAnonymousNumbering) {
    load(R"(<image/>
            <frame><label id="inner"/></frame>
            <image/>
            <label id="named"/>
            <color/>
            <image/>)");
    // Frames and labels take two numbers: one for themselves, one for their anonymous container.
    EXPECT_EQ(names(), (Names{"anonymous_1", "anonymous_2", "anonymous_3::inner", "anonymous_5", "named",
                              "anonymous_8"}));
    // Ids follow the order of the objects without gaps. The colour uses up an anonymous number (7)
    // but is no object, so it takes no id.
    int id = SKIN_FIRST_OBJECT_ID;
    for (tcGuiObject* o : bench->objects()) EXPECT_EQ(o->id(), id++) << o->name().text();
    EXPECT_EQ(object("anonymous_1")->kind(), GUI_KIND_IMAGE);
    EXPECT_EQ(object("anonymous_2")->kind(), GUI_KIND_FRAME);
    EXPECT_EQ(object("anonymous_3::inner")->kind(), GUI_KIND_LABEL);
    // The count runs: image 1, frame 2 and its container 3, the container of inner 4, image 5, the
    // container of named 6, colour 7, image 8. A label with an id of its own uses only the
    // container's number.
    EXPECT_EQ(bench->anonymous_count(), 8);

    // A second load starts the ids again and goes on counting anonymous names.
    ASSERT_EQ(bench->load_skin(), 0);
    // The first image was anonymous_1 and is now anonymous_9, because eight numbers were used
    // before. Its id is the first one again.
    EXPECT_EQ(object("anonymous_9")->id(), SKIN_FIRST_OBJECT_ID);
    // The fifth object in the document, hence the first id plus 4, the same as after the first
    // load.
    EXPECT_EQ(object("named")->id(), SKIN_FIRST_OBJECT_ID + 4);
    // The objects of the first load are gone, not kept beside the new ones.
    EXPECT_EQ(object("anonymous_1"), nullptr);
}

// Checks the full names that nested containers give, and that a container lists only the objects
// directly inside it.
TEST_F(SkinDocument, ContainersPrefixAndRecordTheirObjects) {
    load(R"(<container id="A">
              <image id="x"/>
              <container id="B"><image id="x"/><offset id="W" value="5"/></container>
              <frame id="F"><label id="y"/></frame>
            </container>
            <image id="x"/>)");
    // B adds its id to A's full name once (see test_skin_document_bounds for deeper nesting).
    EXPECT_EQ(names(), (Names{"A::x", "A::B::x", "A::F", "A::anonymous_1::y", "x"}));
    const tcSkinContainer* a = bench->find_container("A");
    const tcSkinContainer* b = bench->find_container("A::B");
    // The frame's container is found under its bare number, although the label inside it carries
    // the prefix A as well.
    const tcSkinContainer* anon = bench->find_container("anonymous_1");
    ASSERT_TRUE(a && b && anon);
    // A lists x and F only. The second x belongs to B and y belongs to the frame's container, so
    // neither is counted here.
    EXPECT_EQ(a->objects().size(), 2u);
    EXPECT_STREQ(a->objects()[0].text(), "A::x");
    EXPECT_STREQ(a->objects()[1].text(), "A::F");
    ASSERT_EQ(b->objects().size(), 1u);
    EXPECT_STREQ(b->objects()[0].text(), "A::B::x");
    ASSERT_EQ(anon->objects().size(), 1u);
    EXPECT_STREQ(anon->objects()[0].text(), "A::anonymous_1::y");
    // Ended in the order their elements ended.
    ASSERT_EQ(bench->containers().size(), 4u);  // with the label's own anonymous container
    // B closes first, then the container of label y (anonymous_2), then that of frame F
    // (anonymous_1), and A last because it encloses the others.
    EXPECT_STREQ(bench->containers()[0]->name().text(), "A::B");
    EXPECT_STREQ(bench->containers()[1]->name().text(), "anonymous_2");
    EXPECT_STREQ(bench->containers()[3]->name().text(), "A");
    // A nested container is found by its full name only; the bare id is not enough.
    EXPECT_EQ(bench->find_container("B"), nullptr);
    int w = 0;
    // Offsets get the container prefix just as objects do.
    EXPECT_TRUE(bench->find_offset("A::B::W", &w));
    EXPECT_EQ(w, 5);
    // Each container that was opened has been closed again, so no prefix is left over.
    EXPECT_EQ(bench->open_container_count(), 0);
}

// Checks how definitions are stored and looked up, and what a missing attribute, an unknown name
// or a repeated id comes to.
TEST_F(SkinDocument, DefinitionsRegionsOffsetsAndColours) {
    load(R"(<offset id="W" value="100"/>
            <region id="R" x="W-10" w="W"/>
            <region id="S"/>
            <color id="K" rgb="00FF00"/>
            <color id="J" rgb="0000FF"/>
            <color id="K" rgb="FF0000"/>
            <color id="RED" rgb="FF0000"/>
            <gradient id="G"/>
            <gradient id="H" stops="G"/>
            <gradient id="S2" stops="0,FF0000;1,00FF00"/>
            <label id="l1"><text color="K"/></label>
            <label id="l2"><text color="RED"/></label>
            <label id="l3"><text color="80FF0000"/></label>
            <label id="l4"><position x="12.5" y="UNDEF + 3"/></label>)");
    const tsSkinRegion* r = bench->find_region("R");
    ASSERT_TRUE(r);
    // W is 100, so W-10 gives 90. An offset has to be defined before the region that uses it is
    // checked here with its value.
    EXPECT_EQ(r->x, 90);
    // y and h are not given for R and come out as 0 and 100.
    EXPECT_EQ(r->y, 0);
    EXPECT_EQ(r->w, 100);
    EXPECT_EQ(r->h, 100);
    ASSERT_TRUE(bench->find_region("S"));
    EXPECT_EQ(bench->find_region("S")->w, 100);
    // An empty name and an unknown one both give null rather than a default region.
    EXPECT_EQ(bench->find_region(""), nullptr);
    EXPECT_EQ(bench->find_region("T"), nullptr);

    EXPECT_EQ(bench->colour_value("K"), 0xFFFF0000u);  // redefined
    EXPECT_EQ(bench->colour_value("J"), 0xFF0000FFu);  // untouched
    // Four colour elements make three entries, because the second K replaces the value of the
    // first instead of adding one.
    EXPECT_EQ(bench->colors().count(), 3);
    // An empty colour name gives opaque black.
    EXPECT_EQ(bench->colour_value(""), 0xFF000000u);
    EXPECT_EQ(object("l1")->text_color(), 0xFFFF0000u);
    EXPECT_EQ(object("l2")->text_color(), 0xFFFF0000u);
    // Eight digits are read with the alpha last: 80, FF, 00 are red, green and blue, and the final
    // 00 is the alpha, which stands first in the stored value. Six digits, as in K, get alpha FF.
    EXPECT_EQ(object("l3")->text_color(), 0x0080FF00u);  // RRGGBBAA with alpha 00

    EXPECT_STREQ(bench->gradient_text("G").text(), SKIN_DEFAULT_GRADIENT);
    EXPECT_STREQ(bench->gradient_text("H").text(),
                 SKIN_DEFAULT_GRADIENT);  // a name takes that gradient's stops
    EXPECT_STREQ(bench->gradient_text("S2").text(), "0,FF0000;1,00FF00");
    // A text that names no gradient is returned unchanged, so stops can be written directly where
    // a name is expected.
    EXPECT_STREQ(bench->gradient_text("1,FFFFFF").text(), "1,FFFFFF");

    // 12.5 is not read as a fraction: the expected 17 is 12 plus 5.
    EXPECT_EQ(object("l4")->x(), 17);
    // The unknown offset counts as 0, so UNDEF + 3 comes to 3 and the rest of the expression still
    // applies.
    EXPECT_EQ(object("l4")->y(), 3);
    // The unknown offset is reported with the line that names it.
    EXPECT_EQ(
        bench->errors(),
        (Names{"ERROR: Could not find a definition for offset \"UNDEF\" on line 16 of the skin file."}));
}

// Fills each definition table one past its limit and expects exactly one report for it.
TEST_F(SkinDocument, TableLimitsRefuseWithTheirMessages) {
    // The messages are compared as whole texts, so a change to their wording or spelling in the
    // reader fails this test.
    struct Case {
        const char* element;
        const char* attribute;
        int limit;
        const char* message;
    } cases[] = {
        {"color", "rgb=\"00FF00\"", SKIN_MAX_COLORS, "ERROR: Maximimum number of COLOR objects exceeded"},
        {"gradient", "stops=\"0,00FF00\"", SKIN_MAX_GRADIENTS,
         "ERROR: Maximimum number of gradient objects exceeded"},
        {"font", "size=\"20\"", SKIN_MAX_FONTS, "ERROR: Maximimum number of FONT objects exceeded"},
        {"offset", "value=\"9\"", SKIN_MAX_OFFSETS, "ERROR: Maximimum number of OFFSET objects exceeded"},
        {"region", "x=\"9\"", SKIN_MAX_REGIONS, "ERROR: Maximimum number of REGION objects exceeded"},
    };
    for (const Case& c : cases) {
        QByteArray body;
        // The two default fonts already hold two FONT entries.
        const int room = c.limit - (QByteArray(c.element) == "font" ? 2 : 0);
        // The loop includes room itself, which makes one definition more than fits. A table with a
        // limit of 256 gets n0 to n256, and only n256 is refused.
        for (int i = 0; i <= room; ++i)
            body += "<" + QByteArray(c.element) + " id=\"n" + QByteArray::number(i) + "\" " + c.attribute +
                    "/>\n";
        load(body);
        // The whole list is compared, so a second report or one from another table would fail as
        // well.
        EXPECT_EQ(bench->errors(), Names{c.message}) << c.element;
    }
    // What a refused definition would have set is nowhere: the first 256 colours stand.
    load("<color id=\"keep\" rgb=\"123456\"/>\n" + [] {
        // Together with keep this makes one colour too many: c0 to c254 fill the remaining 255
        // places and c255 is refused.
        QByteArray b;
        for (int i = 0; i < SKIN_MAX_COLORS; ++i)
            b += "<color id=\"c" + QByteArray::number(i) + "\" rgb=\"00FF00\"/>";
        return b;
    }());
    EXPECT_EQ(bench->colors().count(), SKIN_MAX_COLORS);
    EXPECT_EQ(bench->colour_value("keep"), 0xFF123456u);
    // Had c255 been stored, its value would be 0xFF00FF00. As it is no entry, its name is read as
    // the hex number C255 with alpha FF, which shows that the refused definition left nothing
    // behind.
    EXPECT_EQ(bench->colour_value("c255"), 0xFF000000u | 0xC255u);  // not an entry: read as hex
}

// Checks how font attributes become a QFont, and that the two default fonts exist whether or not
// the skin defines them.
TEST_F(SkinDocument, FontsAndTheDefaultFonts) {
    load(R"(<font id="MQGUI_HFONT" size="16"/>
            <font id="F" face="Lucida Console" size="4" bold="1" italic="2" angle="90" space="14"/>
            <container id="C"><font id="MQGUI_MONOFONT" size="30"/></container>
            <label id="a"/>
            <label id="b"><text font="F"/></label>
            <label id="c"><text font="NOFONT"/></label>)");
    tcSkinFont* h = bench->find_font("MQGUI_HFONT");
    ASSERT_TRUE(h);
    // The pixel size is smaller than the size given: 16 gives 13, and 30 in the container gives
    // 27. The small size 4 of font F gives 5 instead of going down by three as well.
    EXPECT_EQ(h->font().pixelSize(), 13);
    EXPECT_EQ(h->line_step(), 11);
    // Addresses are compared: the default font is the very one held in the MQGUI_HFONT record, so
    // redefining that record in a skin changes the default too.
    EXPECT_EQ(bench->default_font(), &h->font());
    tcSkinFont* mono = bench->find_font("MQGUI_MONOFONT");
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->font().pixelSize(), 12);  // the one in the container is C::MQGUI_MONOFONT
    EXPECT_EQ(bench->find_font("C::MQGUI_MONOFONT")->font().pixelSize(), 27);
    tcSkinFont* f = bench->find_font("F");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->font().pixelSize(), 5);
    EXPECT_EQ(f->font().weight(), QFont::Bold);
    // The skin gives italic as 2, so a value other than 1 also switches it on.
    EXPECT_TRUE(f->font().italic());
    // No attribute of F asks for a fixed pitch, yet its font has one.
    EXPECT_TRUE(f->font().fixedPitch());
    EXPECT_EQ(f->angle(), 90);
    // With the space attribute given, the line step is that value and not one derived from the
    // size.
    EXPECT_EQ(f->line_step(), 14);
    // A label without a font takes MQGUI_HFONT at prepare; an unknown font name gives none first.
    EXPECT_EQ(object("a")->font_record(), h);
    EXPECT_EQ(object("b")->font_record(), f);
    EXPECT_EQ(object("c")->font_record(), h);
    EXPECT_EQ(bench->find_font(""), nullptr);

    // A skin without fonts still has the default ones.
    load("<label/>");
    // The load just above replaced the bench, so h, mono and f must not be used from here on.
    ASSERT_TRUE(bench->find_font("MQGUI_HFONT"));
    EXPECT_EQ(bench->find_font("MQGUI_HFONT")->font().pixelSize(), 11);
}

// Checks what a frame collects from its children and what inherit passes on from frame to frame,
// from frame to label and from label to label.
TEST_F(SkinDocument, AttachedFramesLabelsAndInherit) {
    load(R"(<frame id="F" color="00FF00" fill="1" radius="70000" border="3" vgrad="0,FF0000" image="pic">
              <position x="10" y="20" w="30" h="40"/>
              <frame id="inner"/>
              <frame id="inner2"/>
              <label id="l1"/>
              <label id="l2"/>
            </frame>
            <frame id="G" inherit="F" fill="0"/>
            <label id="L" inherit="F"><text value="hi" x="3" y="4" align="cr"/><focus w="7" image="foc"/></label>
            <label id="M" inherit="L"/>
            <frame id="N" inherit="nobody"/>)");
    // The cast does not check the kind; it is valid because F is declared as a frame. A null
    // result stays null through the cast, so the assertion after it still works.
    auto* f = static_cast<tcGuiFrame*>(object("F"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->attached_frame(), object("anonymous_1::inner2"));  // the later frame replaces the earlier
    // Unlike attached frames, attached labels add up: l1 and l2 are both kept, in document order.
    ASSERT_EQ(f->attached_labels().size(), 2u);
    EXPECT_EQ(f->attached_labels()[0], object("anonymous_1::l1"));
    EXPECT_EQ(f->foreground(), 0xFF00FF00u);
    EXPECT_TRUE(f->fill());
    // 70000 does not fit in 16 bits, and 70000 - 65536 = 4464 is what remains.
    EXPECT_EQ(f->radius(), static_cast<int16_t>(70000));  // kept in 16 bits
    EXPECT_EQ(f->border(), 3);
    // No image element named pic exists in this skin; naming it in the attribute is enough to
    // create the image object.
    EXPECT_EQ(f->image(), object("pic"));
    EXPECT_EQ(object("pic")->kind(), GUI_KIND_IMAGE);

    // A frame inherits the frame's own properties; later attributes override them.
    auto* g = static_cast<tcGuiFrame*>(object("G"));
    EXPECT_EQ(g->x(), 10);
    EXPECT_EQ(g->height(), 40);
    EXPECT_EQ(g->foreground(), 0xFF00FF00u);
    // F has fill set, and the fill="0" written on G itself wins over the inherited value.
    EXPECT_FALSE(g->fill());
    EXPECT_EQ(g->border(), 3);
    EXPECT_STREQ(g->vertical_gradient().text(), "0,FF0000");
    EXPECT_EQ(g->image(), f->image());
    EXPECT_EQ(g->attached_frame(), f->attached_frame());
    // The addresses are compared, so a copied list with the same labels would not pass.
    EXPECT_EQ(&g->attached_labels(), &f->attached_labels());  // one shared list

    // A label takes only the common part from a frame.
    tcGuiObject* l = object("L");
    EXPECT_EQ(l->x(), 10);
    // F is green, but the foreground belongs to the frame's own part, so L keeps opaque black
    // while its position comes from F.
    EXPECT_EQ(l->foreground(), 0xFF000000u);
    EXPECT_STREQ(l->text().text(), "hi");
    EXPECT_EQ(l->text_alignment(), 0x82);
    EXPECT_EQ(l->focus_width(), 7);
    // A width given in the skin is marked as such, apart from its value.
    EXPECT_TRUE(l->focus_width_given());
    tcGuiObject* m = object("M");
    // M has no attributes beyond inherit, so its text, text position and focus image come from L.
    EXPECT_STREQ(m->text().text(), "hi");
    EXPECT_EQ(m->text_x(), 3);
    EXPECT_EQ(m->focus_image(), object("foc"));
    // The list is passed along the chain: L took it from F, M took it from L, and it is still the
    // same list.
    EXPECT_EQ(&m->attached_labels(), &f->attached_labels());
    // Inheriting from a name that does not exist leaves N with its defaults, and the load still
    // succeeds.
    EXPECT_EQ(object("N")->x(), 0);
}

// A second element with the same id and kind changes the existing object instead of making
// another.
TEST_F(SkinDocument, ReopenedObjectKeepsItsPlace) {
    load(R"(<label id="a"><position x="1" y="2"/></label>
            <label id="b"/>
            <label id="a"><position y="9"/></label>)");
    EXPECT_EQ(names(), (Names{"a", "b"}));
    // The second element gives only y, so x keeps the 1 from the first while y goes from 2 to 9.
    EXPECT_EQ(object("a")->x(), 1);
    EXPECT_EQ(object("a")->y(), 9);
}

// A name belongs to the kind that used it first. A later use for another kind is reported and
// changes nothing in the existing object.
TEST_F(SkinDocument, NameOfAnotherKindIsLeftAlone) {
    // The clashes come both from elements that reuse an id and from image attributes that name an
    // object which is no image.
    load(R"(<frame id="X" color="00FF00"><position x="5"/></frame>
            <label id="X"><position x="99"/><label id="inside"/></label>
            <image id="X" file="a.png"/>
            <label id="L"/>
            <frame id="P" image="L"/>
            <label id="Q"><focus image="X" w="3"/></label>
            <image id="pic"/>
            <frame id="pic"/>)");
    // The label called inside is missing from the names: when an element is refused, its children
    // are skipped with it.
    EXPECT_EQ(names(), (Names{"X", "L", "P", "Q", "pic"}));
    tcGuiObject* x = object("X");
    EXPECT_EQ(x->kind(), GUI_KIND_FRAME);
    // The refused label carried x="99", which must not reach the frame.
    EXPECT_EQ(x->x(), 5);
    // Only the reference is dropped; frame P itself is still made.
    EXPECT_EQ(static_cast<tcGuiFrame*>(object("P"))->image(), nullptr);
    EXPECT_EQ(object("Q")->focus_image(), nullptr);
    // The image of this focus element is refused, but the width written beside it still applies.
    EXPECT_EQ(object("Q")->focus_width(), 3);
    EXPECT_EQ(bench->errors(),
              (Names{"ERROR: \"X\" on line 4 of the skin file is of kind frame, not label; ignored",
                     "ERROR: \"X\" on line 5 of the skin file is of kind frame, not image; ignored",
                     "ERROR: \"L\" on line 7 of the skin file is of kind label, not image; ignored",
                     "ERROR: \"X\" on line 8 of the skin file is of kind frame, not image; ignored",
                     "ERROR: \"pic\" on line 10 of the skin file is of kind image, not frame; ignored"}));
    // With a kind given, the lookup succeeds only if the object is of that kind; otherwise it
    // gives null, even though the name exists.
    EXPECT_EQ(bench->find_object("X", GUI_KIND_FRAME), x);
    EXPECT_EQ(bench->find_object("X", GUI_KIND_LABEL), nullptr);
}

// Elements in a place where they have no meaning are skipped together with their content, and
// reading goes on after them.
TEST_F(SkinDocument, ElementsOutOfPlaceAreSkipped) {
    load(R"(<image id="i"><frame id="no"/><position x="4"/></image>
            <label id="l"><color/><container id="no2"/><image id="no3"/></label>
            <screen id="S" visible="1" title="T" number="2" x="3" y="W"><obj id="o" objref="x" xoffset="5"/><label id="no4"/></screen>
            <color id="c"><label id="no5"/></color>
            <unknown><label id="no6"/></unknown>)");
    EXPECT_EQ(names(), (Names{"i", "l"}));
    // The position stands after the skipped frame inside the image and is still read, so skipping
    // ends exactly with the misplaced element.
    EXPECT_EQ(object("i")->x(), 4);
    ASSERT_EQ(bench->screens().size(), 1u);
    // A reference into the bench, valid only until the next load.
    const tsSkinScreen& s = *bench->screens()[0];
    EXPECT_STREQ(s.name.text(), "S");
    EXPECT_TRUE(s.visible);
    EXPECT_STREQ(s.title.text(), "T");
    EXPECT_EQ(s.number, 2);
    EXPECT_EQ(s.x, 3);
    // The label placed in the screen is skipped and does not count among the screen's objects.
    ASSERT_EQ(s.objects.size(), 1u);
    // The reference is kept as text; no object called x exists in this skin.
    EXPECT_STREQ(s.objects[0]->objref.text(), "x");
    EXPECT_EQ(s.objects[0]->x_offset, 5);
}

// Separates documents that load with nothing in them (0) from those that cannot be read (-1).
TEST_F(SkinDocument, DocumentsThatReadNothingOrFail) {
    // A root that is not skin creates nothing, and the load succeeds.
    load("<?xml version=\"1.0\"?><other><label id=\"x\"/></other>");
    EXPECT_TRUE(bench->objects().empty());
    // The opening message is the only report, so a foreign root is not treated as an error.
    EXPECT_EQ(bench->reports, (Names{"Opening skin file"}));

    // A broken description fails after its message; what was read before stays.
    load("<label id=\"before\"/>\n<label id=\"broken\"", -1);
    // The second label's tag is never completed, so no object is made for it.
    EXPECT_EQ(names(), (Names{"before"}));
    EXPECT_TRUE(bench->reported("ERROR: Loading the skin file"));
    EXPECT_EQ(bench->open_container_count(), 0);

    // Missing description: the load fails too.
    tcRecordingBench missing(skin.file("nowhere"));
    // Separate benches are used here because the fixture's load writes a skin file first, which
    // would defeat these two cases.
    EXPECT_EQ(missing.load_skin(), -1);

    // A document without a folder reads nothing and succeeds.
    tcRecordingBench empty;
    EXPECT_EQ(empty.load_skin(), 0);
    EXPECT_TRUE(empty.objects().empty());
    // The default fonts do not depend on a description having been read.
    EXPECT_TRUE(empty.find_font("MQGUI_HFONT"));
}

// Checks that objects are prepared only once the whole document is read, so that an object can use
// one declared after it.
TEST_F(SkinDocument, ObjectsArePreparedAfterReading) {
    // The picture has to be on disk before the load, because its size is taken during it. Two
    // colours of 12 by 8 each make a strip 24 wide and 8 high.
    save_strip(skin.file("two.png"), {0xFFFF0000u, 0xFF00FF00u}, 12, 8);
    load(R"(<label id="l"><focus image="two"/><position x="3" y="4" w="20" h="6"/></label>
            <image id="two" file="two.png"/>)");
    tcGuiObject* l = object("l");
    EXPECT_TRUE(l->prepared());
    EXPECT_EQ(l->object_rect(), QRect(3, 4, 20, 6));
    // The focus picture stands later in the document and still lends its size.
    EXPECT_EQ(l->focus_width(), 24);
    EXPECT_EQ(l->focus_height(), 8);
    EXPECT_EQ(object("two")->width(), 24);
}

// Numbers far beyond any panel are held where every sum the drawing code makes of them stays inside int,
// each with a report naming the attribute, its text and its line.
TEST_F(SkinDocument, PositionsSizesAndOffsetsAreHeld) {
    // A text offset that once overflowed the label's text rectangle: measured at prepare, then drawn.
    load(R"(<frame><label id="T"><text value="B" x="-2147483847"/></label></frame>)");
    // The frame is anonymous_1 and its container anonymous_2, which gives the label its prefix.
    tcGuiObject* label = object("anonymous_2::T");
    ASSERT_TRUE(label);
    // Values are held on the negative side as well: -2147483847, which is below the range of a
    // 32-bit int, becomes -1000000.
    EXPECT_EQ(label->text_x(), -SKIN_MAX_POSITION);
    EXPECT_EQ(bench->errors(),
              Names{"ERROR: x=\"-2147483847\" on line 3 of the skin file is out of range; -1000000 is used"});
    // Made visible so that the paint below has the label to draw. No pixel is compared; the
    // drawing only has to get through with the held offset.
    label->set_visible(true);
    render_bench(*bench, QSize(40, 40));

    using Get = std::function<int(tcRecordingBench&)>;
    // Builds a getter that looks the object up by name when it is called, after the case has been
    // loaded, so it never holds a pointer from an earlier bench.
    auto of = [](const char* name, int (tcGuiObject::*what)() const) {
        return Get([=](tcRecordingBench& b) { return (b.find_page_object(name)->*what)(); });
    };
    // The same for a field of channel 0 of the meter, which therefore has to be called M in the
    // cases that use it.
    auto meter = [](int tsMeterBarPos::*field) {
        return Get([=](tcRecordingBench& b) {
            return static_cast<tcGuiMeter*>(b.find_object("M"))->channel_position(0).*field;
        });
    };
    // Positions and offsets are held to P and sizes to S, each on both sides of zero.
    const int P = SKIN_MAX_POSITION;
    const int S = SKIN_MAX_SIZE;
    // Values exactly at a limit, such as x="-1000000" and w="100000", are accepted without a
    // report. In the BIG+BIG case the sum of 4000000000 exceeds an int but is held to P, and the
    // report quotes the expression, not its result.
    const struct {
        const char* body;
        Get value;
        int expected;
        const char* held;  // the attribute as the report shows it; null when nothing is held
    } cases[] = {
        {R"(<label id="L"><position x="3000000"/></label>)", of("L", &tcGuiObject::x), P, "x=\"3000000\""},
        {R"(<label id="L"><position y="-1000001"/></label>)", of("L", &tcGuiObject::y), -P, "y=\"-1000001\""},
        {R"(<label id="L"><position x="-1000000"/></label>)", of("L", &tcGuiObject::x), -P, nullptr},
        {R"(<offset id="BIG" value="2000000000"/><label id="L"><position x="BIG+BIG"/></label>)",
         of("L", &tcGuiObject::x), P, "x=\"BIG+BIG\""},
        {R"(<label id="L"><position w="2147483647"/></label>)", of("L", &tcGuiObject::width), S,
         "w=\"2147483647\""},
        {R"(<label id="L"><position h="-100001"/></label>)", of("L", &tcGuiObject::height), -S,
         "h=\"-100001\""},
        {R"(<label id="L"><position w="100000"/></label>)", of("L", &tcGuiObject::width), S, nullptr},
        {R"(<label id="L"><text y="99999999999"/></label>)", of("L", &tcGuiObject::text_y), P,
         "y=\"99999999999\""},
        {R"(<label id="L"><focus x="-5000000"/></label>)", of("L", &tcGuiObject::focus_x), -P,
         "x=\"-5000000\""},
        {R"(<label id="L"><focus h="7000000"/></label>)", of("L", &tcGuiObject::focus_height), S,
         "h=\"7000000\""},
        {R"(<display id="L"><text x="4000000"/></display>)", of("L", &tcGuiObject::text_x), P,
         "x=\"4000000\""},
        {R"(<radiogroup id="G"><item id="I" x="8000000"/></radiogroup>)", Get([](tcRecordingBench& b) {
             return static_cast<tcGuiRadioItem*>(b.find_page_object("I"))->offset_x();
         }),
         P, "x=\"8000000\""},
        {R"(<radiogroup id="G"><item id="I" ty="-8000000"/></radiogroup>)", of("I", &tcGuiObject::text_y), -P,
         "ty=\"-8000000\""},
        {R"(<meter id="M"><barpos ch="0" y="-3000000"/></meter>)", meter(&tsMeterBarPos::y), -P,
         "y=\"-3000000\""},
        {R"(<meter id="M"><barpos ch="0" ovrx="3000000"/></meter>)", meter(&tsMeterBarPos::over_x), P,
         "ovrx=\"3000000\""},
        {R"(<region id="R" x="4000000"/>)", Get([](tcRecordingBench& b) { return b.find_region("R")->x; }), P,
         "x=\"4000000\""},
        {R"(<region id="R" w="300000"/>)", Get([](tcRecordingBench& b) { return b.find_region("R")->w; }), S,
         "w=\"300000\""},
        {R"(<screen id="SC" x="3000000"/>)", Get([](tcRecordingBench& b) { return b.screens()[0]->x; }), P,
         "x=\"3000000\""},
        {R"(<screen id="SC"><obj id="o" yoffset="-3000000"/></screen>)",
         Get([](tcRecordingBench& b) { return b.screens()[0]->objects[0]->y_offset; }), -P,
         "yoffset=\"-3000000\""},
    };
    for (const auto& c : cases) {
        load(c.body);
        EXPECT_EQ(c.value(*bench), c.expected) << c.body;
        Names expected_errors;
        if (c.held)
            expected_errors.push_back(std::string("ERROR: ") + c.held +
                                      " on line 3 of the skin file is out of range; " +
                                      std::to_string(c.expected) + " is used");
        // When held is null the expected list is empty, so a needless report fails the case too.
        EXPECT_EQ(bench->errors(), expected_errors) << c.body;
    }
}

// Internal entities can make a few hundred bytes into any number of objects: a document holds
// SKIN_MAX_OBJECTS and refuses the rest with one report, while a name it already holds is still reopened.
TEST_F(SkinDocument, ObjectCountIsBounded) {
    // d is 512 images, as many as a declared entity may come to.
    QByteArray doctype = "<!DOCTYPE skin [<!ENTITY a \"<image/>\">";
    // Each entity names the one before it eight times: a is 1 image, b 8, c 64 and d 512. At 8
    // bytes an image, d comes to 4096 bytes.
    for (char e = 'b'; e <= 'd'; ++e)
        doctype +=
            QByteArray("<!ENTITY ") + e + " \"" + (QByteArray("&") + char(e - 1) + ";").repeated(8) + "\">";
    doctype += "]>";
    load("<?xml version=\"1.0\"?>\n" + doctype +
         "\n<skin><label id=\"first\"/>&d;&d;&d;&d;&d;\n"
         "<label id=\"first\"><position x=\"7\"/></label><label id=\"last\"/></skin>");
    // The label and five times 512 images would make 2561 objects, so the bound is passed within
    // the last two uses of d and 2047 images are kept.
    EXPECT_EQ(bench->objects().count(), SKIN_MAX_OBJECTS);
    // Reopening first needs no new object, so it still works when the document is full.
    EXPECT_EQ(object("first")->x(), 7);
    EXPECT_EQ(object("last"), nullptr);
    // More than five hundred elements are refused, but only the first refusal is reported.
    EXPECT_EQ(bench->errors(),
              Names{"ERROR: Maximum number of skin objects (2048) exceeded on line 3 of the skin "
                    "file; later objects are ignored"});
    // The next load starts counting again.
    ASSERT_EQ(bench->load_skin(), 0);
    // If the objects of the first load still counted, the same skin would find no room the second
    // time.
    EXPECT_EQ(bench->objects().count(), SKIN_MAX_OBJECTS);
}
