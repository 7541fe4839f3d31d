// The default skin as the build writes it, read through the real skin document: no error lines, every
// row of the generator's table found under its name with its kind, and the same checks the description
// reader's record passes, run over a record filled from the parsed objects.
#include <gtest/gtest.h>

#include <QDir>
#include <memory>

#include "skin/gui_button.h"
#include "skin/gui_combo.h"
#include "skin/gui_image.h"
#include "skin/gui_knob.h"
#include "skin/gui_radio.h"
#include "skin/gui_slider.h"
#include "skin_fixtures.h"
#include "tests/tools/skin_checks.h"
#include "tools/skingen/skin_objects.h"

namespace {

// Loads the skin directory named by the KR_DEFAULT_SKIN_DIR macro once for the whole suite and
// lets three tests read the same document. The first looks at the load result and the collected
// reports, the second walks the generator's table and looks up each row, and the third flattens
// the parsed objects into plain facts for the shared checks. Because the document is static and
// shared, a test that changed it would change what the others see.
const QString SKIN_DIR = QStringLiteral(KR_DEFAULT_SKIN_DIR);

// A null object gives an empty string, so an optional image or group can be passed straight in and
// a missing one becomes an empty field in the facts.
QString name_of(const tcGuiObject* object) {
    return object ? QString::fromLatin1(object->name().text(), object->name().length()) : QString();
}

// Indexed by the knob's style() value, so the order has to follow the engine's style numbers; a
// style above 6 would read past the end.
const char* const KNOB_WORDS[] = {"SIMPLE",      "RING_DOT", "RING_BAR", "RING_REBAR",
                                  "RING_SPREAD", "RING_Q",   "RING_PAN"};

// Records name, kind and rectangle for each object, then adds what its kind has beyond that. The
// kind alone decides which static_cast is made, so a case may list only kinds whose class really
// is the one cast to.
tsSkinFacts facts_of(tcBenchMaster& document) {
    tsSkinFacts facts;
    for (tcGuiObject* o : document.objects()) {
        tsObjectFacts f;
        f.full_name = name_of(o);
        f.kind = o->kind();
        f.rect = o->object_rect();
        switch (o->kind()) {
            case GUI_KIND_BUTTON:
            case GUI_KIND_LAMP:
            case GUI_KIND_CHECKBOX:
            case GUI_KIND_RADIOITEM:
                f.image = name_of(static_cast<tcGuiStripObject*>(o)->image());
                break;
            case GUI_KIND_COMBO:
                f.image = name_of(static_cast<tcGuiCombo*>(o)->arrow_image());
                break;
            case GUI_KIND_KNOB: {
                const auto* knob = static_cast<tcGuiKnob*>(o);
                f.knob_image = name_of(knob->knob_image());
                f.led_image = name_of(knob->led_image());
                f.knob_style = QLatin1String(KNOB_WORDS[knob->style()]);
                break;
            }
            case GUI_KIND_SLIDER:
                f.rail_image = name_of(static_cast<tcGuiSlider*>(o)->rail());
                f.thumb_image = name_of(static_cast<tcGuiSlider*>(o)->thumb());
                break;
            case GUI_KIND_IMAGE: {
                const auto* image = static_cast<tcGuiImage*>(o);
                // Images get an entry of their own, keyed by full name, besides the ordinary
                // object record; a second image of the same name would overwrite the first entry.
                tsImageFacts& i = facts.images[f.full_name];
                i.full_name = f.full_name;
                i.path = image->path();
                i.sections = image->sections();
                i.vertical = image->vertical();
                // An image that did not load is recorded with the invalid size -1 x -1, which no
                // real picture has.
                i.picture = image->loaded() ? image->pixmap().size() : QSize();
                break;
            }
            default:
                break;
        }
        // The switch has already taken the radio item's strip image in the case it shares with
        // buttons; the group is the extra field.
        if (o->kind() == GUI_KIND_RADIOITEM) f.group = name_of(static_cast<tcGuiRadioItem*>(o)->group());
        facts.objects.push_back(f);
    }
    for (const auto& container : document.containers())
        facts.containers << QString::fromLatin1(container->name().text());
    tcNamedTable<tsSkinRegion>& regions = document.regions();
    for (int i = 0; i < regions.count(); ++i) {
        const tsSkinRegion& r = regions.at(i).value;
        facts.regions[QString::fromLatin1(regions.at(i).name.text())] = QRect(r.x, r.y, r.w, r.h);
    }
    return facts;
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a kind is added. The table test deals with regions before it calls this, so their 0 is not
// compared with anything.
int engine_kind(teSkinKind kind) {
    switch (kind) {
        case teSkinKind::Label:
            return GUI_KIND_LABEL;
        case teSkinKind::Frame:
            return GUI_KIND_FRAME;
        case teSkinKind::Button:
            return GUI_KIND_BUTTON;
        case teSkinKind::Lamp:
            return GUI_KIND_LAMP;
        case teSkinKind::CheckBox:
            return GUI_KIND_CHECKBOX;
        case teSkinKind::Display:
            return GUI_KIND_DISPLAY;
        case teSkinKind::Knob:
            return GUI_KIND_KNOB;
        case teSkinKind::Slider:
            return GUI_KIND_SLIDER;
        case teSkinKind::Combo:
            return GUI_KIND_COMBO;
        case teSkinKind::RadioGroup:
            return GUI_KIND_RADIOGROUP;
        case teSkinKind::RadioItem:
            return GUI_KIND_RADIOITEM;
        case teSkinKind::Region:
            return 0;
    }
    return 0;
}

class DefaultSkinEngine : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        document = new tcRecordingBench(SKIN_DIR);
        load_result = document->load_skin();
    }
    static void TearDownTestSuite() {
        delete document;
        document = nullptr;
    }
    static void expect_none(const QStringList& faults) {
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }

    static tcRecordingBench* document;
    static int load_result;
};

tcRecordingBench* DefaultSkinEngine::document = nullptr;
// Starts at -1 so that a load that never ran cannot pass for the 0 of a successful one.
int DefaultSkinEngine::load_result = -1;

}  // namespace

TEST_F(DefaultSkinEngine, ReadsWithoutAnErrorOrWarning) {
    ASSERT_EQ(load_result, 0);
    std::string lines;
    for (const std::string& r : document->reports) {
        // rfind from position 0 matches only at the start, so a report that merely mentions ERROR
        // further in is not collected.
        if (r.rfind("ERROR", 0) == 0 || r.rfind("WARNING", 0) == 0) lines += r + "\n";
    }
    EXPECT_TRUE(lines.empty()) << lines;
    // A document with hardly any objects could be free of complaints too, so the count has to show
    // that the skin was really read.
    EXPECT_GT(document->objects().count(), 100);
}

TEST_F(DefaultSkinEngine, EveryRowOfTheGeneratorsTableIsThereWithItsKind) {
    for (const tsSkinObject& row : skin_objects()) {
        const QByteArray plain(row.name);
        if (row.kind == teSkinKind::Region) {
            EXPECT_NE(document->find_region(plain.constData()), nullptr) << row.name;
            continue;
        }
        // Decorations live in their page's container, radio items in their group's.
        const bool decoration = row.parent && row.kind != teSkinKind::RadioItem;
        // A decoration X with parent P is looked up as P::X, while a radio item keeps its plain
        // name and has its parent compared below.
        const QByteArray name = decoration ? QByteArray(row.parent) + "::" + plain : plain;
        const tcGuiObject* found = document->find_page_object(name.constData());
        // Fatal, because the lines below dereference the object; the first missing row therefore
        // ends the test.
        ASSERT_NE(found, nullptr) << name.constData();
        EXPECT_EQ(found->kind(), engine_kind(row.kind)) << name.constData();
        if (row.kind == teSkinKind::RadioItem) {
            EXPECT_EQ(name_of(found->get_parent()), QLatin1String(row.parent)) << row.name;
        }
        // What the generator drew each control for is where the engine puts it.
        if (!decoration && row.kind != teSkinKind::RadioGroup) {
            EXPECT_EQ(found->object_rect(), row.rect) << row.name;
        }
    }
}

TEST_F(DefaultSkinEngine, PassesTheChecksOfTheDefaultSkin) {
    const tsSkinFacts facts = facts_of(*document);
    // The failures are not fatal, so one run shows the faults found by all six checks.
    expect_none(check_page_names(facts));
    expect_none(check_control_images(facts));
    expect_none(check_background(facts));
    expect_none(check_image_files(facts));
    expect_none(check_controls_inside_panel(facts));
    expect_none(check_no_overlap(facts));
}
