// The default skin as the build writes it, both as its folder and as its packed file, loaded by the model's
// bench with the program's pages: every name each page binds is there with its kind (radio items through
// the plain-name look-up), the background is 800 x 240, an offscreen render of every page through the host
// window shows no missing-image mark, every control lies inside the panel, no two controls of a page (or
// of a page and the Main page) overlap, and a tweak knob turned with the wheel looks turned.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <cstring>
#include <memory>

#include "app/control_group_fmplex.h"
#include "app/control_group_input.h"
#include "app/control_group_main.h"
#include "app/control_group_output.h"
#include "app/control_group_presets.h"
#include "app/control_group_system.h"
#include "app/control_group_tweek.h"
#include "control_page_fixtures.h"
#include "core/link/meter_receiver.h"
#include "presets/simple_preset_widget.h"
#include "skin/gui_image.h"
#include "skin/gui_knob.h"
#include "skin/gui_radio.h"
#include "skin/skin_file.h"

namespace {

const QString SKIN_DIR = QStringLiteral(KR_DEFAULT_SKIN_DIR);
const QString SKIN_FILE = QStringLiteral(KR_DEFAULT_SKIN_FILE);

const char* const MAP_BODY = R"(
  <map table="1" name="Bass" offset="0"/><map table="2" name="Warmth" offset="0"/>
  <map table="3" name="Presence" offset="0"/><map table="4" name="Air" offset="0"/>
  <map table="5" name="Density" offset="0"/><map table="6" name="Loudness" offset="0"/>
  <map table="7" name="HD Bass" offset="0"/><map table="8" name="HD Presence" offset="0"/>
  <map table="9" name="HD Air" offset="0"/><map table="10" name="HD Density" offset="0"/>)";

// The missing-image mark: a 16-pixel red square edge, white inside but for its diagonals.
bool has_missing_mark(const QImage& image, QPoint* at = nullptr) {
    const QRgb red = qRgb(255, 0, 0);
    for (int y = 0; y + 15 < image.height(); ++y) {
        for (int x = 0; x + 15 < image.width(); ++x) {
            if (image.pixel(x, y) != red) continue;
            bool edge = true;
            for (int i = 0; i < 16 && edge; ++i)
                edge = image.pixel(x + i, y) == red && image.pixel(x, y + i) == red;
            if (edge && image.pixel(x + 1, y + 8) == qRgb(255, 255, 255)) {
                if (at) *at = QPoint(x, y);
                return true;
            }
        }
    }
    return false;
}

QImage render(QWidget& host) {
    QImage image(host.size(), QImage::Format_ARGB32);
    image.fill(qRgb(0, 0, 255));
    host.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// One form of the default skin, loaded onto a host window of the panel's size with the program's pages.
class DefaultSkinPages : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        QString folder = SKIN_DIR;
        if (GetParam()) {
            ASSERT_TRUE(unpacked.isValid());
            tcSkinFile file(tsSkinFileContext{});
            ASSERT_EQ(file.unpack(SKIN_FILE, unpacked.path()), 0) << file.error_text().toStdString();
            folder = unpacked.path();
        }
        model.read_map(MAP_BODY);
        model.ini.write_int("OPTIONS", "CONTROL", PAGE_KIND_SOUND);
        model.host.resize(800, 240);
        bench = new tcRecordingRQ9Bench(&model.host, folder, model.context());
        model.host.set_bench(bench);
        ASSERT_EQ(bench->load_skin(), 0);
        page = static_cast<tcControlGroupTweek*>(bench->page(PAGE_SOUND));
        ASSERT_NE(page, nullptr);
    }
    // Saved beside the test program, to be looked at.
    void keep(const QImage& image, const char* name) {
        const QString file =
            QStringLiteral("%1_%2.png").arg(QLatin1String(name), GetParam() ? "packed" : "folder");
        image.save(QDir::current().filePath(file));
    }

    QTemporaryDir unpacked;
    tcPageModel model;
    tcRecordingRQ9Bench* bench = nullptr;  // the host's
    tcControlGroupTweek* page = nullptr;
};

}  // namespace

TEST_P(DefaultSkinPages, LoadsWithoutAnErrorAndTheBackgroundIsThePanel) {
    for (const std::string& line : bench->reports)
        EXPECT_TRUE(line.rfind("ERROR", 0) != 0 && line.rfind("WARNING", 0) != 0) << line;
    EXPECT_EQ(bench->panel_size(), QSize(800, 240));
    const tcGuiObject* background = bench->find_object(AP_BENCH_BACKGROUND, GUI_KIND_IMAGE);
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(static_cast<const tcGuiImage*>(background)->loaded());
}

TEST_P(DefaultSkinPages, EveryNameOfTheSoundPageIsBoundWithItsKind) {
    for (const tsRegionRow* row = TWEEK_REGIONS; row->key != 0; ++row) {
        SCOPED_TRACE(row->name);
        if (row->key <= TWEEK_KEY_HD_FREE_DRAW) {
            bool found = false;
            for (const auto& region : page->regions()) found = found || region.key == row->key;
            EXPECT_TRUE(found) << "a container of that name";
            continue;
        }
        const int kind = row->key <= 5012   ? GUI_KIND_KNOB
                         : row->key <= 5024 ? GUI_KIND_DISPLAY
                                            : GUI_KIND_LABEL;
        EXPECT_NE(page->object(row->key, kind), nullptr);
    }
    EXPECT_STREQ(page->object(TWEEK_KEY_LABEL_A)->text().text(), "Bass");
}

TEST_P(DefaultSkinPages, RendersWithoutAMissingImageAndATurnedKnobLooksTurned) {
    QPoint mark;
    const QImage sound = render(model.host);
    keep(sound, "default_skin_sound");
    EXPECT_FALSE(has_missing_mark(sound, &mark)) << "at " << mark.x() << "," << mark.y();
    EXPECT_NE(sound.pixel(5, 5), qRgb(0, 0, 255)) << "the background covers the panel";

    // A wheel step on knob A through the host window.
    auto* knob = static_cast<tcGuiKnob*>(page->object(TWEEK_KEY_KNOB_A, GUI_KIND_KNOB));
    ASSERT_NE(knob, nullptr);
    const QRect area = knob->object_rect();
    const int before = knob->value();
    const QPoint centre = area.center();
    QWheelEvent wheel(QPointF(centre), QPointF(model.host.mapToGlobal(centre)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&model.host, &wheel);
    EXPECT_EQ(knob->value(), before + 1);
    EXPECT_EQ(int(model.current().get_int(TWEEKER_FIRST_ID)), before + 1);
    const QImage turned = render(model.host);
    keep(turned, "default_skin_sound_turned");
    EXPECT_NE(sound.copy(area), turned.copy(area)) << "the knob looks the same after a turn";

    bench->show_group(0);
    const QImage panel = render(model.host);
    keep(panel, "default_skin_front_panel");
    EXPECT_FALSE(has_missing_mark(panel, &mark)) << "at " << mark.x() << "," << mark.y();
    EXPECT_NE(panel.copy(area), turned.copy(area)) << "a hidden page's knob is not drawn";
}

INSTANTIATE_TEST_SUITE_P(BothForms, DefaultSkinPages, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Packed") : std::string("Folder");
                         });

TEST(MissingImageMark, TheDetectorFindsTheMark) {
    QImage image(60, 40, QImage::Format_ARGB32);
    image.fill(qRgb(30, 30, 30));
    EXPECT_FALSE(has_missing_mark(image));
    QPainter painter(&image);
    draw_missing_image(painter, 20, 10);
    painter.end();
    QPoint at;
    EXPECT_TRUE(has_missing_mark(image, &at));
    EXPECT_EQ(at, QPoint(20, 10));
}

namespace {

// What each page expects under each key of its region table; 0 for a container bound whole.
constexpr int CONTAINER = 0;
struct tsExpectedKind {
    int key;
    int kind;
};
const tsExpectedKind EXPECTED_KINDS[] = {
    // Main
    {1000, CONTAINER},
    {1001, GUI_KIND_CHECKBOX},
    {1002, GUI_KIND_DISPLAY},
    {1003, GUI_KIND_DISPLAY},
    {1004, GUI_KIND_DISPLAY},
    {1005, GUI_KIND_BUTTON},
    {1006, GUI_KIND_BUTTON},
    {1007, GUI_KIND_BUTTON},
    {1008, GUI_KIND_BUTTON},
    {1009, GUI_KIND_BUTTON},
    {1010, GUI_KIND_BUTTON},
    {1011, GUI_KIND_KNOB},
    {1012, GUI_KIND_BUTTON},
    // Input
    {2001, CONTAINER},
    {2002, GUI_KIND_RADIOGROUP},
    {2003, GUI_KIND_RADIOITEM},
    {2004, GUI_KIND_RADIOITEM},
    {2005, GUI_KIND_RADIOGROUP},
    {2006, GUI_KIND_RADIOITEM},
    {2007, GUI_KIND_RADIOITEM},
    {2008, GUI_KIND_KNOB},
    {2009, GUI_KIND_DISPLAY},
    {2010, GUI_KIND_KNOB},
    {2011, GUI_KIND_DISPLAY},
    {2012, GUI_KIND_KNOB},
    {2013, GUI_KIND_DISPLAY},
    {2014, GUI_KIND_CHECKBOX},
    {2015, GUI_KIND_LAMP},
    {2016, GUI_KIND_LAMP},
    // Output
    {3001, CONTAINER},
    {3002, GUI_KIND_RADIOGROUP},
    {3003, GUI_KIND_RADIOITEM},
    {3004, GUI_KIND_RADIOITEM},
    {3005, GUI_KIND_RADIOITEM},
    {3006, GUI_KIND_SLIDER},
    {3007, GUI_KIND_SLIDER},
    {3008, GUI_KIND_DISPLAY},
    {3009, GUI_KIND_KNOB},
    {3010, GUI_KIND_DISPLAY},
    {3011, GUI_KIND_KNOB},
    {3012, GUI_KIND_DISPLAY},
    {3013, GUI_KIND_KNOB},
    {3014, GUI_KIND_DISPLAY},
    {3015, GUI_KIND_CHECKBOX},
    {3016, GUI_KIND_CHECKBOX},
    {3017, GUI_KIND_CHECKBOX},
    {3018, GUI_KIND_CHECKBOX},
    {3020, GUI_KIND_COMBO},
    // Stereo encoder
    {11501, CONTAINER},
    {11502, GUI_KIND_KNOB},
    {11503, GUI_KIND_DISPLAY},
    {11504, GUI_KIND_KNOB},
    {11505, GUI_KIND_DISPLAY},
    {11506, GUI_KIND_KNOB},
    {11507, GUI_KIND_DISPLAY},
    {11508, GUI_KIND_KNOB},
    {11509, GUI_KIND_DISPLAY},
    {11510, GUI_KIND_KNOB},
    {11511, GUI_KIND_DISPLAY},
    {11512, GUI_KIND_KNOB},
    {11513, GUI_KIND_DISPLAY},
    {11514, GUI_KIND_RADIOGROUP},
    {11515, GUI_KIND_RADIOITEM},
    {11517, GUI_KIND_RADIOITEM},
    {11518, GUI_KIND_CHECKBOX},
    {11519, GUI_KIND_COMBO},
    {11520, GUI_KIND_COMBO},
    // Presets
    {4001, CONTAINER},
    {4002, GUI_KIND_BUTTON},
    {4003, GUI_KIND_BUTTON},
    {4004, GUI_KIND_BUTTON},
    {4005, GUI_KIND_BUTTON},
    {4006, GUI_KIND_BUTTON},
    // System
    {9001, CONTAINER},
    {9002, GUI_KIND_CHECKBOX},
    {9015, GUI_KIND_CHECKBOX},
    {9006, GUI_KIND_BUTTON},
    {9003, GUI_KIND_BUTTON},
    {9007, GUI_KIND_BUTTON},
    {9008, GUI_KIND_BUTTON},
    {9009, GUI_KIND_COMBO},
    {9010, GUI_KIND_LAMP},
    {9011, GUI_KIND_LAMP},
    {9012, GUI_KIND_LAMP},
    {9016, GUI_KIND_BUTTON},
};

int expected_kind(int key) {
    for (const tsExpectedKind& e : EXPECTED_KINDS)
        if (e.key == key) return e.kind;
    return -1;
}

struct tsPageTable {
    int slot;
    const char* name;
    const tsRegionRow* regions;
};
const tsPageTable PAGE_TABLES[] = {
    {PAGE_MAIN, "main", MAIN_REGIONS},          {PAGE_INPUT, "input", INPUT_REGIONS},
    {PAGE_OUTPUT, "output", OUTPUT_REGIONS},    {PAGE_FMPLEX, "encoder", FMPLEX_REGIONS},
    {PAGE_PRESETS, "presets", PRESETS_REGIONS}, {PAGE_SYSTEM, "system", SYSTEM_REGIONS},
    {PAGE_SOUND, "sound", TWEEK_REGIONS},  // its names are checked above
};

bool has_region(const tcControlGroup& page, int key) {
    for (const auto& region : page.regions())
        if (region.key == key) return true;
    return false;
}

// One control as a user sees it: what it draws and its caption; a radio group with all its items.
struct tsControlArea {
    std::string name;
    QRect area;
};
QRect drawn_area(const tcGuiObject& object) {
    return object.text().empty() ? object.object_rect() : object.object_rect() | object.text_rect();
}
std::vector<tsControlArea> control_areas(const tcControlGroup& page) {
    std::vector<tsControlArea> areas;
    for (const auto& bound : page.bound_objects()) {
        const tcGuiObject* o = bound.object;
        if (bound.key == 0 || o->kind() == GUI_KIND_RADIOITEM) continue;  // decorations; items go with groups
        QRect area = drawn_area(*o);
        if (o->kind() == GUI_KIND_RADIOGROUP) {
            for (const tcGuiRadioItem* item : static_cast<const tcGuiRadioGroup*>(o)->items())
                area |= drawn_area(*item);
        }
        areas.push_back({o->name().text(), area});
    }
    return areas;
}

// Meter records whose lamps show their longest texts: both inputs active, a three-digit temperature.
METER_DATAGRAM longest_lamp_texts() {
    METER_DATAGRAM record{};
    const float hot = 100.0f;
    uint32_t bits;
    std::memcpy(&bits, &hot, 4);
    for (int i = 0; i < 4; ++i) record.levels[i] = uint8_t(bits >> (8 * i));
    record.levels[4] = 0;
    record.levels[5] = 0;
    return record;
}

}  // namespace

TEST_P(DefaultSkinPages, EveryNameOfTheOtherPagesIsBoundWithItsKind) {
    for (const tsPageTable& table : PAGE_TABLES) {
        if (table.slot == PAGE_SOUND) continue;
        const tcControlGroup* shown = bench->page(table.slot);
        ASSERT_NE(shown, nullptr) << table.name;
        for (const tsRegionRow* row = table.regions; row->key != 0; ++row) {
            SCOPED_TRACE(row->name);
            const int kind = expected_kind(row->key);
            ASSERT_NE(kind, -1) << "a key the test does not know";
            if (kind == CONTAINER) {
                EXPECT_TRUE(has_region(*shown, row->key)) << "a container of that name";
            } else {
                EXPECT_NE(shown->object(row->key, kind), nullptr) << "kind " << kind;
            }
        }
    }
    EXPECT_NE(bench->find_region(PRESETS_TREE_REGION), nullptr);
}

TEST_P(DefaultSkinPages, EveryPageRendersWithoutAMissingImageAndItsControlsStayApart) {
    for (int i = 0; i < 6; ++i) bench->status_frame(longest_lamp_texts());
    const QRect panel(0, 0, 800, 240);
    const std::vector<tsControlArea> main_areas = control_areas(*bench->page(PAGE_MAIN));
    for (const tsPageTable& table : PAGE_TABLES) {
        if (table.slot == PAGE_MAIN) continue;
        SCOPED_TRACE(table.name);
        bench->show_group(table.slot - 1);
        QPoint mark;
        const QImage image = render(model.host);
        keep(image, (std::string("default_skin_") + table.name).c_str());
        EXPECT_FALSE(has_missing_mark(image, &mark)) << "at " << mark.x() << "," << mark.y();

        std::vector<tsControlArea> areas = control_areas(*bench->page(table.slot));
        if (const tsSkinRegion* tree =
                table.slot == PAGE_PRESETS ? bench->find_region(PRESETS_TREE_REGION) : nullptr)
            areas.push_back({PRESETS_TREE_REGION, QRect(tree->x, tree->y, tree->w, tree->h)});
        for (const tsControlArea& a : areas) EXPECT_TRUE(panel.contains(a.area)) << a.name;
        for (size_t i = 0; i < areas.size(); ++i) {
            for (size_t j = i + 1; j < areas.size(); ++j)
                EXPECT_FALSE(areas[i].area.intersects(areas[j].area))
                    << areas[i].name << " and " << areas[j].name;
            for (const tsControlArea& m : main_areas)
                EXPECT_FALSE(areas[i].area.intersects(m.area)) << areas[i].name << " and " << m.name;
        }
    }
    for (size_t i = 0; i < main_areas.size(); ++i) {
        EXPECT_TRUE(panel.contains(main_areas[i].area)) << main_areas[i].name;
        for (size_t j = i + 1; j < main_areas.size(); ++j)
            EXPECT_FALSE(main_areas[i].area.intersects(main_areas[j].area))
                << main_areas[i].name << " and " << main_areas[j].name;
    }
}
