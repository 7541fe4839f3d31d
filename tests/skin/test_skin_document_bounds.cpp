// What reading a skin from outside may cost: full names that grow by one id per container, ids held to a
// length, screens and their objects found by name and held to a count, containers held to a count,
// declared entities held to what the configuration files' readers allow, elements past the object
// bound refused before anything is made for them, texts held to a length, what inherit takes shared
// rather than copied, and the attached frames and labels one paint draws held to a count.
#include <gtest/gtest.h>

#include <QByteArray>
#include <functional>
#include <string>
#include <vector>

#include "skin/gui_combo.h"
#include "skin/gui_display.h"
#include "skin/gui_label_frame.h"
#include "skin/gui_radio.h"
#include "skin_fixtures.h"

namespace {

using Names = std::vector<std::string>;

// Log hook messages of the current test (the reader reports parse failures there, not to the bench).
std::vector<std::string>* g_log = nullptr;
void capture_log(int, int, const char* format, va_list args) {
    std::string text;
    std_string_vformat(text, format, args);
    if (g_log) g_log->push_back(text);
}
void capture_error(const char* format, va_list args) { capture_log(0, 0, format, args); }

class SkinDocumentBounds : public ::testing::Test {
  protected:
    void SetUp() override {
        g_log = &log;
        install_log_hooks(capture_log, capture_error, this);
    }
    void TearDown() override {
        release_log_hooks(this);
        g_log = nullptr;
    }
    tcRecordingBench& load(const QByteArray& body, int expected = 0) {
        skin.write_skin(body);
        bench = std::make_unique<tcRecordingBench>(skin.folder());
        EXPECT_EQ(bench->load_skin(), expected);
        return *bench;
    }
    Names names() const {
        Names out;
        for (tcGuiObject* o : bench->objects()) out.push_back(o->name().text());
        return out;
    }
    bool logged(const std::string& text) const {
        for (const std::string& l : log)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    tcSkinFolder skin;
    std::unique_ptr<tcRecordingBench> bench;
    std::vector<std::string> log;
};

// n elements <element id="<prefix>N" .../>.
QByteArray numbered(const char* element, const char* prefix, int n, const char* attributes = "") {
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out +=
            "<" + QByteArray(element) + " id=\"" + prefix + QByteArray::number(i) + "\" " + attributes + "/>";
    return out;
}

}  // namespace

// A container's full name is its parent's and its own id, once: seven nested containers with long ids
// once made names that doubled at every level.
TEST_F(SkinDocumentBounds, NestedContainersAddTheirIdOnce) {
    load(R"(<container id="A"><container id="B"><container id="C">
              <image id="x"/>
              <frame id="F"><label id="y"/></frame>
              <offset id="W" value="5"/>
            </container><image id="z"/></container></container>)");
    // Anonymous containers (the frame's, the label's) still add their own names inside the prefix.
    EXPECT_EQ(names(), (Names{"A::B::C::x", "A::B::C::F", "A::B::C::anonymous_1::y", "A::B::z"}));
    Names ended;
    for (const auto& c : bench->containers()) ended.push_back(c->name().text());
    EXPECT_EQ(ended, (Names{"anonymous_2", "anonymous_1", "A::B::C", "A::B", "A"}));
    const tcSkinContainer* c = bench->find_container("A::B::C");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->objects().size(), 2u);
    EXPECT_STREQ(c->objects()[1].text(), "A::B::C::F");
    int w = 0;
    EXPECT_TRUE(bench->find_offset("A::B::C::W", &w));
    EXPECT_EQ(w, 5);

    // Seven levels of 4,000-byte ids around 2,048 images: names stay short enough to count.
    QByteArray deep = "<skin>";
    for (int level = 0; level < 7; ++level)
        deep += "<container id=\"" + QByteArray(4000, char('a' + level)) + "\">";
    deep += QByteArray("<image/>").repeated(2048) + QByteArray("</container>").repeated(7) + "</skin>";
    load(deep);
    ASSERT_EQ(bench->objects().count(), 2048);
    EXPECT_LE(bench->objects().at(0)->name().length(), SKIN_MAX_NAME_LENGTH);
}

// An id longer than SKIN_MAX_ID_LENGTH is cut to that length and reported with its line; a name given
// as an image attribute, or as a screen's image or a screen object's objref, is held to the longest full
// name the reader makes.
TEST_F(SkinDocumentBounds, LongNamesAreCutWithAReport) {
    const QByteArray exact(SKIN_MAX_ID_LENGTH, 'e');
    const QByteArray c(300, 'c');
    const QByteArray i(SKIN_MAX_ID_LENGTH + 1, 'i');
    const QByteArray picture(5000, 'p');
    load("<container id=\"" + c + "\">\n<image id=\"" + i + "\"/>\n</container>\n<image id=\"" + exact +
         "\"/>\n<button id=\"b\"><focus image=\"" + picture + "\"/></button>\n<screen id=\"s\" image=\"" +
         picture + "\"><obj id=\"o\" objref=\"" + picture + "\"/></screen>");
    const std::string cut_c = c.left(SKIN_MAX_ID_LENGTH).toStdString();
    const std::string cut_i = i.left(SKIN_MAX_ID_LENGTH).toStdString();
    const std::string cut_picture = picture.left(SKIN_MAX_NAME_LENGTH).toStdString();
    // A report quotes no more than 256 bytes of a name, however long the name kept.
    const std::string quoted_picture = picture.left(256).toStdString();
    EXPECT_EQ(names(), (Names{cut_c + "::" + cut_i, exact.toStdString(), "b", cut_picture}));
    ASSERT_TRUE(bench->find_container(tcString(cut_c.c_str())));
    const std::string id_bound = std::to_string(SKIN_MAX_ID_LENGTH);
    const std::string name_bound = std::to_string(SKIN_MAX_NAME_LENGTH);
    EXPECT_EQ(
        bench->errors(),
        (Names{"ERROR: id=\"" + cut_c + "...\" on line 3 of the skin file is longer than " + id_bound +
                   " bytes; the first " + id_bound + " are used",
               "ERROR: id=\"" + cut_i + "...\" on line 4 of the skin file is longer than " + id_bound +
                   " bytes; the first " + id_bound + " are used",
               "ERROR: image name=\"" + quoted_picture + "...\" on line 7 of the skin file is longer than " +
                   name_bound + " bytes; the first " + name_bound + " are used",
               "ERROR: image=\"" + quoted_picture + "...\" on line 8 of the skin file is longer than " +
                   name_bound + " bytes; the first " + name_bound + " are used",
               "ERROR: objref=\"" + quoted_picture + "...\" on line 8 of the skin file is longer than " +
                   name_bound + " bytes; the first " + name_bound + " are used"}));
    EXPECT_STREQ(bench->screens()[0]->image.text(), cut_picture.c_str());
    EXPECT_STREQ(bench->screens()[0]->objects[0]->objref.text(), cut_picture.c_str());
}

// Screens and their objects are found by name; a skin holds at most SKIN_MAX_SCREENS screens and
// SKIN_MAX_OBJECTS screen objects in all, the first refusal of each reported once, while a name already
// made is still reopened.
TEST_F(SkinDocumentBounds, ScreensAndScreenObjectsAreFoundByNameAndBounded) {
    load(R"(<screen id="S" x="1"><obj id="o" xoffset="3"/></screen>
            <screen id="T"/>
            <screen id="S" y="2"><obj id="o" yoffset="4"/><obj id="p"/></screen>)");
    ASSERT_EQ(bench->screens().size(), 2u);
    const tsSkinScreen& s = *bench->screens()[0];
    EXPECT_EQ(s.x, 1);
    EXPECT_EQ(s.y, 2);
    ASSERT_EQ(s.objects.size(), 2u);
    EXPECT_EQ(s.objects[0]->x_offset, 3);
    EXPECT_EQ(s.objects[0]->y_offset, 4);

    load(numbered("screen", "s", SKIN_MAX_SCREENS + 5) +
         "\n<screen id=\"s0\" number=\"7\"><obj id=\"kept\"/></screen>" +
         "<screen id=\"late\"><obj id=\"lost\"/></screen>");
    ASSERT_EQ(static_cast<int>(bench->screens().size()), SKIN_MAX_SCREENS);
    EXPECT_EQ(bench->screens()[0]->number, 7);
    EXPECT_EQ(bench->screens()[0]->objects.size(), 1u);
    EXPECT_EQ(bench->errors(),
              (Names{"ERROR: Maximum number of skin screens (" + std::to_string(SKIN_MAX_SCREENS) +
                     ") exceeded on line 3 of the skin file; later screens are ignored"}));

    load("<screen id=\"A\">" + numbered("obj", "a", SKIN_MAX_OBJECTS - 1) + "</screen>\n<screen id=\"B\">" +
         numbered("obj", "b", 3) + "</screen>\n<screen id=\"A\"><obj id=\"a0\" xoffset=\"9\"/></screen>");
    ASSERT_EQ(bench->screens().size(), 2u);
    EXPECT_EQ(static_cast<int>(bench->screens()[0]->objects.size()), SKIN_MAX_OBJECTS - 1);
    EXPECT_EQ(bench->screens()[1]->objects.size(), 1u);
    EXPECT_EQ(bench->screens()[0]->objects[0]->x_offset, 9);
    EXPECT_EQ(bench->errors(),
              (Names{"ERROR: Maximum number of screen objects (" + std::to_string(SKIN_MAX_OBJECTS) +
                     ") exceeded on line 4 of the skin file; later ones are ignored"}));
}

// Past SKIN_MAX_CONTAINERS a container is no longer kept (one report), while its objects are still made
// and named with its id.
TEST_F(SkinDocumentBounds, ContainersAreBounded) {
    QByteArray body = "<container id=\"G\"><image id=\"first\"/></container>\n";
    for (int i = 0; i < SKIN_MAX_CONTAINERS; ++i)
        body += "<container id=\"c" + QByteArray::number(i) + "\"/>";
    body += "\n<container id=\"late\"><image id=\"i\"/></container><container id=\"G\"/>";
    load(body);
    EXPECT_EQ(static_cast<int>(bench->containers().size()), SKIN_MAX_CONTAINERS);
    EXPECT_EQ(bench->find_container("late"), nullptr);
    EXPECT_TRUE(bench->find_object("late::i"));
    // Of two containers of one name the first that ended is found.
    ASSERT_TRUE(bench->find_container("G"));
    EXPECT_EQ(bench->find_container("G")->objects().size(), 1u);
    EXPECT_EQ(bench->errors(),
              (Names{"ERROR: Maximum number of skin containers (" + std::to_string(SKIN_MAX_CONTAINERS) +
                     ") exceeded on line 4 of the skin file; later containers are not kept"}));
}

// Once the document holds SKIN_MAX_OBJECTS, an element without an id is refused before it is named: it
// takes no anonymous number and opens no container.
TEST_F(SkinDocumentBounds, PastTheObjectBoundNothingIsMadeForAnElement) {
    load(QByteArray("<image/>").repeated(SKIN_MAX_OBJECTS) +
         "\n<image/><frame><label/></frame><image id=\"x\"/>");
    EXPECT_EQ(bench->objects().count(), SKIN_MAX_OBJECTS);
    EXPECT_EQ(bench->anonymous_count(), SKIN_MAX_OBJECTS);
    EXPECT_EQ(bench->containers().size(), 0u);
    EXPECT_EQ(bench->errors(),
              (Names{"ERROR: Maximum number of skin objects (2048) exceeded on line 4 of the "
                     "skin file; later objects are ignored"}));
}

// Declared entities come to at most what the configuration files' readers allow, and together may make
// the description only half as large again once past an allowance that a real skin split into entity
// files stays far inside. A refused description fails the load with its reason in the log.
TEST_F(SkinDocumentBounds, EntitiesAreBounded) {
    // 352 bytes whose entities expand into a million images.
    QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE skin [\n<!ENTITY a \"<image/>\">\n";
    for (char e = 'b'; e <= 'g'; ++e)
        bomb += QByteArray("<!ENTITY ") + e + " \"" + (QByteArray("&") + char(e - 1) + ";").repeated(10) +
                "\">\n";
    load(bomb + "]>\n<skin>&g;</skin>\n", -1);
    EXPECT_TRUE(bench->objects().empty());
    EXPECT_TRUE(logged("Entity d expands to more than 4096 bytes")) << log.size();
    EXPECT_TRUE(bench->reported("ERROR: Loading the skin file"));

    // An entity of 512 images (4,096 bytes) named 300 times from about 1 KB.
    QByteArray fan = "<?xml version=\"1.0\"?>\n<!DOCTYPE skin [\n<!ENTITY a \"<image/>\">\n";
    for (char e = 'b'; e <= 'd'; ++e)
        fan +=
            QByteArray("<!ENTITY ") + e + " \"" + (QByteArray("&") + char(e - 1) + ";").repeated(8) + "\">\n";
    log.clear();
    load(fan + "]>\n<skin>" + QByteArray("&d;").repeated(300) + "</skin>\n", -1);
    EXPECT_TRUE(logged("amplification")) << (log.empty() ? "" : log.back());

    // Entities as a real skin uses them: a shared piece of text, and a description split into files.
    QByteArray panel;
    for (int i = 0; i < 500; ++i)
        panel +=
            "<label id=\"L" + QByteArray::number(i) + "\"><position x=\"1\" y=\"2\" w=\"40\"/></label>\n";
    put_file(skin.file("panel.xml"), panel + "<label id=\"last\"><text value=\"&title;\"/></label>");
    log.clear();
    load(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE skin [<!ENTITY title \"Input &amp; Output\">"
        "<!ENTITY panel SYSTEM \"panel.xml\">]>\n<skin>&panel;</skin>\n");
    EXPECT_EQ(bench->objects().count(), 501);
    ASSERT_TRUE(bench->find_object("last"));
    EXPECT_STREQ(bench->find_object("last")->text().text(), "Input & Output");
}

// Every text a skin gives (an object's text, a radio item's value, units and input patterns, gradient
// stops, a font's face, the meta texts and title of screens and their objects) is held to
// SKIN_MAX_TEXT_LENGTH bytes: a longer one is cut there and reported once with its attribute and line, so
// measuring or drawing one text, or copying it for every object that names it, never costs more than a text
// of that length.
TEST_F(SkinDocumentBounds, TextsAreCutWithAReport) {
    struct tsCase {
        const char* attribute;
        const char* body;  // "@" stands for the text
        std::function<tcString(tcRecordingBench&)> kept;
    };
    const auto text_of = [](const char* name) {
        return [name](tcRecordingBench& b) { return b.find_page_object(name)->text(); };
    };
    const auto entry_of = [](const char* name, bool units) {
        return [name, units](tcRecordingBench& b) {
            tcGuiObject* o = b.find_object(name);
            const tsEditEntry& e = o->kind() == GUI_KIND_DISPLAY ? static_cast<tcGuiDisplay*>(o)->edit_entry()
                                                                 : static_cast<tcGuiCombo*>(o)->edit_entry();
            return units ? e.units : e.pattern;
        };
    };
    const tsCase cases[] = {
        {"value", R"(<label id="L"><text value="@"/></label>)", text_of("L")},
        {"value", R"(<button id="B"><text value="@"/></button>)", text_of("B")},
        {"value", R"(<radiogroup id="G"><item id="I" value="@"/></radiogroup>)", text_of("I")},
        {"units", R"(<display id="D"><mode units="@"/></display>)", entry_of("D", true)},
        {"dlgregexp", R"(<display id="D"><mode dlgregexp="@"/></display>)", entry_of("D", false)},
        {"units", R"(<combo id="C"><mode units="@"/></combo>)", entry_of("C", true)},
        {"dlgregexp", R"(<combo id="C"><mode dlgregexp="@"/></combo>)", entry_of("C", false)},
        {"stops", R"(<gradient id="G" stops="@"/>)",
         [](tcRecordingBench& b) { return b.gradients().at(b.gradients().find("G")).value; }},
        {"vgrad", R"(<frame id="F" vgrad="@"/>)",
         [](tcRecordingBench& b) {
             return static_cast<tcGuiFrame*>(b.find_object("F"))->vertical_gradient();
         }},
        {"hgrad", R"(<frame id="F" hgrad="@"/>)",
         [](tcRecordingBench& b) {
             return static_cast<tcGuiFrame*>(b.find_object("F"))->horizontal_gradient();
         }},
        {"face", R"(<font id="F" face="@"/>)", [](tcRecordingBench& b) { return b.find_font("F")->face(); }},
        {"meta", R"(<screen id="S" meta="@"/>)", [](tcRecordingBench& b) { return b.screens()[0]->meta; }},
        {"title", R"(<screen id="S" title="@"/>)", [](tcRecordingBench& b) { return b.screens()[0]->title; }},
        {"meta", R"(<screen id="S"><obj id="O" meta="@"/></screen>)",
         [](tcRecordingBench& b) { return b.screens()[0]->objects[0]->meta; }},
    };
    const QByteArray exact(SKIN_MAX_TEXT_LENGTH, 'e');
    const QByteArray longer = QByteArray(SKIN_MAX_TEXT_LENGTH, 'k') + "lost";
    const std::string bound = std::to_string(SKIN_MAX_TEXT_LENGTH);
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.body);
        // At the bound a text is taken whole, without a report.
        load(QByteArray(c.body).replace("@", exact));
        EXPECT_STREQ(c.kept(*bench).text(), exact.constData());
        EXPECT_TRUE(bench->errors().empty()) << bench->errors().front();
        load(QByteArray(c.body).replace("@", longer));
        EXPECT_STREQ(c.kept(*bench).text(), std::string(SKIN_MAX_TEXT_LENGTH, 'k').c_str());
        // The report quotes the start of the text.
        EXPECT_EQ(bench->errors(), (Names{"ERROR: " + std::string(c.attribute) + "=\"" +
                                          std::string(SKIN_TEXT_QUOTE_LENGTH, 'k') +
                                          "...\" on line 3 of the skin file is longer than " + bound +
                                          " bytes; the first " + bound + " are used"}));
    }
    // A text of line feeds is reported on one line.
    load("<label id=\"L\"><text value=\"" + QByteArray("a&#10;").repeated(SKIN_MAX_TEXT_LENGTH) +
         "\"/></label>");
    EXPECT_EQ(bench->find_object("L")->text().length(), SKIN_MAX_TEXT_LENGTH);
    ASSERT_EQ(bench->errors().size(), 1u);
    EXPECT_EQ(bench->errors()[0].find('\n'), std::string::npos) << bench->errors()[0];
}

// A report quotes at most 256 characters of any text the skin file holds, whatever reader step makes it:
// a number out of range written with 100,000 digits, an offset of a long name nowhere defined.
TEST_F(SkinDocumentBounds, ReportsQuoteTheSkinsTextsShort) {
    const QByteArray digits = "1" + QByteArray(100000, '0');
    const QByteArray offset(1000, 'o');
    const struct {
        const char* what;
        QByteArray body;
        std::string report_start;  // what the one report begins with
    } cases[] = {
        {"number", "<label id=\"L\"><text x=\"" + digits + "\"/></label>",
         "ERROR: x=\"" + std::string(256, '1').replace(1, 255, 255, '0') + "...\""},
        {"offset", "<label id=\"L\"><text x=\"" + offset + "\"/></label>",
         "ERROR: Could not find a definition for offset \"" + std::string(256, 'o') + "...\""},
    };
    for (const auto& c : cases) {
        load(c.body);
        ASSERT_EQ(bench->errors().size(), 1u) << c.what;
        const std::string report = bench->errors()[0];
        EXPECT_LT(report.size(), 400u) << c.what;
        EXPECT_EQ(report.substr(0, c.report_start.size()), c.report_start) << c.what;
    }
}

// What inherit takes is shared with the object inherited from, not copied: 2,047 labels inheriting one
// label's text cost no more than the one text. A text given later to either one is its own.
TEST_F(SkinDocumentBounds, InheritSharesTheTextItTakes) {
    load(R"(<label id="T"><text value="Shared caption"/></label>
            <label id="A" inherit="T"/><label id="B" inherit="A"/>
            <label id="C" inherit="T"><text value="Own"/></label>)");
    tcGuiObject* t = bench->find_object("T");
    tcGuiObject* a = bench->find_object("A");
    tcGuiObject* b = bench->find_object("B");
    EXPECT_STREQ(a->text().text(), "Shared caption");
    EXPECT_EQ(a->text().text(), t->text().text());  // the same bytes, not a copy of them
    EXPECT_EQ(b->text().text(), t->text().text());
    EXPECT_STREQ(bench->find_object("C")->text().text(), "Own");
    a->set_text("Changed");
    EXPECT_STREQ(a->text().text(), "Changed");
    EXPECT_STREQ(t->text().text(), "Shared caption");
    EXPECT_STREQ(b->text().text(), "Shared caption");
}

// Labels that inherit the object they hang from share its list of attached labels, which then holds
// them: every label draws every other one again, ten levels deep. One paint draws at most
// BENCH_MAX_ATTACHED_DRAWS attached frames and labels (reported once per skin); attached objects before
// that, and in the next paint, are drawn as ever.
TEST_F(SkinDocumentBounds, OnePaintDrawsABoundedNumberOfAttachedObjects) {
    load(R"(<frame id="OK"><position x="2" y="2" w="1" h="1"/>
              <frame color="FF0000" fill="1"><position x="4" y="4" w="6" h="6"/></frame></frame>
            <frame id="T"><position x="40" y="40" w="1" h="1"/>
              <label inherit="T"/><label inherit="T"/><label inherit="T"/></frame>)");
    for (tcGuiObject* o : bench->objects()) o->set_visible(true);
    const std::string report = "ERROR: One paint of the skin comes to more than " +
                               std::to_string(BENCH_MAX_ATTACHED_DRAWS) +
                               " attached frames and labels; the rest are not drawn";
    for (int paint = 0; paint < 2; ++paint) {
        const QImage out = render_bench(*bench, QSize(60, 60), 0xFF000000u);
        EXPECT_EQ(out.pixel(8, 8), 0xFFFF0000u) << paint;  // OK's attached frame, in either paint
    }
    EXPECT_EQ(bench->errors(), Names{report});
    // A new load may report it again.
    load(R"(<frame id="T"><position w="1" h="1"/>
              <label inherit="T"/><label inherit="T"/><label inherit="T"/></frame>)");
    for (tcGuiObject* o : bench->objects()) o->set_visible(true);
    render_bench(*bench, QSize(60, 60));
    EXPECT_EQ(bench->errors(), Names{report});
}
