// The default skin as the build writes it, both as its folder and as its packed file, loaded by the model's
// bench with the program's pages: every name each page binds is there with its kind (radio items through
// the plain-name look-up), the background is 800 x 240, an offscreen render of every page through the host
// window shows no missing-image mark, every control lies inside the panel, no two controls of a page (or
// of a page and the Main page) overlap, and a tweak knob turned with the wheel looks turned. On the folder
// form, the pages at work through the host window: each kind of bound control sets its parameter or
// device-wide setting for the processor, a reported value moves its control without writing back, the
// modes show and hide their controls, the output delay's sliders, display and limits, the status lamps
// from every sixth meter record, the buttons' requests to the main window, the quick-save pair's marks
// and the preset tree of the Presets page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <climits>
#include <cmath>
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
#include "core/model/pset_sum.h"
#include "presets/simple_preset_widget.h"
#include "skin/combo_popup.h"
#include "skin/display_edit_dialog.h"
#include "skin/gui_button.h"
#include "skin/gui_combo.h"
#include "skin/gui_image.h"
#include "skin/gui_knob.h"
#include "skin/gui_radio.h"
#include "skin/gui_slider.h"
#include "skin/skin_file.h"
#include "skin/skin_font.h"

namespace {

// Both paths are fixed when the tests are compiled, so the skin has to be built before these tests
// run.
const QString SKIN_DIR = QStringLiteral(KR_DEFAULT_SKIN_DIR);
const QString SKIN_FILE = QStringLiteral(KR_DEFAULT_SKIN_FILE);

// The tables carry names but no entries, so turning a tweak knob changes its Tweeker alone. The
// names matter because they fill the labels, which the layout checks then measure with real text
// in them.
const char* const MAP_BODY = R"(
  <map table="1" name="Bass" offset="0"/><map table="2" name="Warmth" offset="0"/>
  <map table="3" name="Presence" offset="0"/><map table="4" name="Air" offset="0"/>
  <map table="5" name="Density" offset="0"/><map table="6" name="Loudness" offset="0"/>
  <map table="7" name="HD Bass" offset="0"/><map table="8" name="HD Presence" offset="0"/>
  <map table="9" name="HD Air" offset="0"/><map table="10" name="HD Density" offset="0"/>)";

// The missing-image mark: a 16-pixel red square edge, white inside but for its diagonals.
bool has_missing_mark(const QImage& image, QPoint* at = nullptr) {
    const QRgb red = qRgb(255, 0, 0);
    // The + 15 keeps a full 16-pixel square inside the image, so the edge loop cannot read past
    // the border. An image smaller than that has no starting point and gives false.
    for (int y = 0; y + 15 < image.height(); ++y) {
        for (int x = 0; x + 15 < image.width(); ++x) {
            if (image.pixel(x, y) != red) continue;
            bool edge = true;
            for (int i = 0; i < 16 && edge; ++i)
                edge = image.pixel(x + i, y) == red && image.pixel(x, y + i) == red;
            // A plain red area would pass the edge test too. The pixel one column in and halfway
            // down is white in the mark, clear of its diagonals, and this tells the two apart.
            if (edge && image.pixel(x + 1, y + 8) == qRgb(255, 255, 255)) {
                if (at) *at = QPoint(x, y);
                return true;
            }
        }
    }
    return false;
}

// Draws the host and its child widgets into an image of the host's size. The blue fill is a signal
// colour: DrawChildren alone leaves out the window's own background, so blue remains wherever
// nothing was painted.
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
            // Unpacking gives 0 on success; the assertion stops the set-up here, before a bench is
            // made from an incomplete folder.
            ASSERT_EQ(file.unpack(SKIN_FILE, unpacked.path()), 0) << file.error_text().toStdString();
            folder = unpacked.path();
        }
        model.read_map(MAP_BODY);
        // Read when the skin loads, so that the Sound page is the one shown at the start of each
        // test.
        model.ini.write_int("OPTIONS", "CONTROL", PAGE_KIND_SOUND);
        // The host gets the size of the panel before anything is drawn, because render() takes its
        // image size from the host and the tests send events at panel coordinates.
        model.host.resize(800, 240);
        bench = new tcRecordingRQ9Bench(&model.host, folder, model.context());
        // The bench is attached before load_skin, so that the host already knows it while the
        // pages are being made.
        model.host.set_bench(bench);
        ASSERT_EQ(bench->load_skin(), 0);
        page = static_cast<tcControlGroupTweek*>(bench->page(PAGE_SOUND));
        ASSERT_NE(page, nullptr);
    }
    // Saved beside the test program, to be looked at.
    void keep(const QImage& image, const char* name) {
        // The form is part of the file name; without it the second run would overwrite the
        // pictures of the first.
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
        // The rows with the low keys are containers, which the page keeps as regions and not as
        // objects. Asking object() for them would fail, so they are searched for in the region
        // list.
        if (row->key <= TWEEK_KEY_HD_FREE_DRAW) {
            bool found = false;
            for (const auto& region : page->regions()) found = found || region.key == row->key;
            EXPECT_TRUE(found) << "a container of that name";
            continue;
        }
        // The kind follows from where the key lies: up to 5012 a knob, then up to 5024 a display,
        // above that a label. For example 5003 is knob A, 5021 display G and 5025 label A.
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
    // The rectangle is taken once and used to cut the same area out of three pictures, so any
    // difference between them comes from the drawing and not from the cut.
    const QRect area = knob->object_rect();
    const int before = knob->value();
    const QPoint centre = area.center();
    // 120 is one notch of a usual mouse wheel in Qt's units, and the test expects it to be one
    // position. The event takes the local and the global position separately, so both are given.
    QWheelEvent wheel(QPointF(centre), QPointF(model.host.mapToGlobal(centre)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&model.host, &wheel);
    EXPECT_EQ(knob->value(), before + 1);
    EXPECT_EQ(int(model.current().get_int(TWEEKER_FIRST_ID)), before + 1);
    const QImage turned = render(model.host);
    keep(turned, "default_skin_sound_turned");
    // The value alone could change while the picture stays the same, for example with a strip of
    // equal frames. Comparing the pixels shows that the turn is visible.
    EXPECT_NE(sound.copy(area), turned.copy(area)) << "the knob looks the same after a turn";

    // show_group takes the kind of page, which is one less than its slot; 0 is the first page
    // after Main.
    bench->show_group(0);
    const QImage panel = render(model.host);
    keep(panel, "default_skin_front_panel");
    EXPECT_FALSE(has_missing_mark(panel, &mark)) << "at " << mark.x() << "," << mark.y();
    EXPECT_NE(panel.copy(area), turned.copy(area)) << "a hidden page's knob is not drawn";
}

INSTANTIATE_TEST_SUITE_P(BothForms, DefaultSkinPages, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The names appear in the test's full name in place of 0 and 1, which
                             // makes one form easy to select with a filter.
                             return info.param ? std::string("Packed") : std::string("Folder");
                         });

// The other tests assert that no mark is found, and a detector that finds nothing would pass them
// all. This one draws the real mark and asks for its exact corner, after checking that a plain
// image gives no false hit.
TEST(MissingImageMark, TheDetectorFindsTheMark) {
    QImage image(60, 40, QImage::Format_ARGB32);
    image.fill(qRgb(30, 30, 30));
    EXPECT_FALSE(has_missing_mark(image));
    QPainter painter(&image);
    draw_missing_image(painter, 20, 10);
    // Painting is ended before the pixels are read, so that no painter is still active on the
    // image.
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
// This list is kept by hand and apart from the pages' own tables, so that a wrong kind or key
// there is noticed. A key added to a page fails the test until it has a row here. The numbers have
// gaps, such as 3019 and 11516, so the rows cannot be generated by counting.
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
// The layout and combo tests walk this table as well, so a page left out here would lose those
// checks too. The slot is the page's place on the bench, with Main before the others.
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
// An object without a caption counts with its own rectangle alone. Otherwise the place reserved
// for an empty text would enlarge the area and report overlaps that nobody can see.
QRect drawn_area(const tcGuiObject& object) {
    return object.text().empty() ? object.object_rect() : object.object_rect() | object.text_rect();
}
// Visibility is not looked at: controls that belong to different modes of a page must stay apart
// too, even if they would not be shown together.
std::vector<tsControlArea> control_areas(const tcControlGroup& page) {
    std::vector<tsControlArea> areas;
    for (const auto& bound : page.bound_objects()) {
        const tcGuiObject* o = bound.object;
        // An item compared on its own would overlap the group that contains it. It is left out
        // here and joined to its group's area below.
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
        // A region table ends with a row whose key is 0, so the loop needs no count.
        for (const tsRegionRow* row = table.regions; row->key != 0; ++row) {
            SCOPED_TRACE(row->name);
            const int kind = expected_kind(row->key);
            // This stops the test when a page has gained a key that the list above lacks; -1 would
            // otherwise go into the object look-up as a kind.
            ASSERT_NE(kind, -1) << "a key the test does not know";
            if (kind == CONTAINER) {
                EXPECT_TRUE(has_region(*shown, row->key)) << "a container of that name";
            } else {
                EXPECT_NE(shown->object(row->key, kind), nullptr) << "kind " << kind;
            }
        }
    }
    // The tree's region is found by name on the bench and not by a key in the page's table, so it
    // needs its own check.
    EXPECT_NE(bench->find_region(PRESETS_TREE_REGION), nullptr);
}

TEST_P(DefaultSkinPages, EveryPageRendersWithoutAMissingImageAndItsControlsStayApart) {
    // The lamps take their texts from the sixth record. With fewer, the areas would be measured
    // with the short texts from before, and an overlap caused by a long one would be missed.
    for (int i = 0; i < 6; ++i) bench->status_frame(longest_lamp_texts());
    const QRect panel(0, 0, 800, 240);
    // Measured once, after the lamps were set, and used for each page, because the Main page stays
    // on the panel whichever page is shown.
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
        // The preset tree is a widget laid over the skin and not a bound object, so control_areas
        // does not list it. It is added by hand to be checked against the buttons around it.
        if (const tsSkinRegion* tree =
                table.slot == PAGE_PRESETS ? bench->find_region(PRESETS_TREE_REGION) : nullptr)
            areas.push_back({PRESETS_TREE_REGION, QRect(tree->x, tree->y, tree->w, tree->h)});
        for (const tsControlArea& a : areas) EXPECT_TRUE(panel.contains(a.area)) << a.name;
        for (size_t i = 0; i < areas.size(); ++i) {
            // Starting at i + 1 compares each pair once and no control with itself. Areas that
            // merely touch are allowed: rectangles covering x 0 to 9 and 10 to 19 do not
            // intersect.
            for (size_t j = i + 1; j < areas.size(); ++j)
                EXPECT_FALSE(areas[i].area.intersects(areas[j].area))
                    << areas[i].name << " and " << areas[j].name;
            for (const tsControlArea& m : main_areas)
                EXPECT_FALSE(areas[i].area.intersects(m.area)) << areas[i].name << " and " << m.name;
        }
    }
    // The Main page was skipped above, so its own controls are checked against the panel and each
    // other here.
    for (size_t i = 0; i < main_areas.size(); ++i) {
        EXPECT_TRUE(panel.contains(main_areas[i].area)) << main_areas[i].name;
        for (size_t j = i + 1; j < main_areas.size(); ++j)
            EXPECT_FALSE(main_areas[i].area.intersects(main_areas[j].area))
                << main_areas[i].name << " and " << main_areas[j].name;
    }
}

TEST_P(DefaultSkinPages, EveryItemOfEveryComboFitsItsField) {
    // A combo shows its chosen item from 3 px in up to its arrow, in its list font, and its drop-down rows
    // the same way: an item wider than that is cut ("Baseband" read "Basebar").
    int items_seen = 0;
    for (const tsPageTable& table : PAGE_TABLES) {
        for (const auto& bound : bench->page(table.slot)->bound_objects()) {
            if (bound.object->kind() != GUI_KIND_COMBO) continue;
            const auto* combo = static_cast<const tcGuiCombo*>(bound.object);
            const QRect field = combo->object_rect();
            ASSERT_NE(combo->list_font(), nullptr)
                << combo->name().text() << ": the skin's or the bench's font";
            // The metrics are made for the host as paint device, so that widths are measured at
            // the resolution the combo is drawn with.
            const QFontMetricsF fm(combo->list_font()->font(), &model.host);
            EXPECT_LE(fm.height(), field.height()) << combo->name().text();
            for (const tcString& item : combo->items()) {
                const qreal width = fm.horizontalAdvance(QString::fromLatin1(item.text()));
                // The room for text is the field less 3 pixels at the left and the arrow at the
                // right. A field 80 wide with an arrow of 12 would leave 65.
                EXPECT_LE(width, field.width() - 3 - combo->button_width())
                    << combo->name().text() << ": \"" << item.text() << "\" is " << width << " px wide";
                ++items_seen;
            }
        }
    }
    // If the combos came up without items, the loops above would check nothing and pass. The count
    // prevents that.
    EXPECT_GE(items_seen, 10) << "the output, pre-emphasis and headphone source choices";
}

namespace {

// The pages' behaviour does not depend on the skin's form: the folder is enough.
class DefaultSkinControls : public DefaultSkinPages {
  protected:
    void SetUp() override {
        DefaultSkinPages::SetUp();
        // A failed assertion in the base SetUp returns from that function alone. Without this
        // check the set-up would go on with a bench that may be null or half loaded.
        if (HasFatalFailure()) return;
        // Both lists hold whatever the load recorded; expect_only_notices judges the whole list,
        // so each test has to begin with empty ones.
        live_notices().clear();
        global_notices().clear();
    }
    void show(int slot) {
        // Main has no page kind of its own and is on the panel all the time, so for it there is
        // nothing to switch. For the others the kind is the slot less 1.
        if (slot != PAGE_MAIN) bench->show_group(slot - 1);
    }
    tcGuiObject* control(int slot, int key, int kind) { return bench->page(slot)->object(key, kind); }

    // The list of held buttons describes the state after the event, as Qt defines it: the left
    // button is held after a press and no button is held after a release.
    void send_mouse(QWidget* widget, QEvent::Type type, QPoint at) {
        QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)),
                          type == QEvent::MouseButtonRelease ? Qt::LeftButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    void click(QWidget* widget, QPoint at) {
        send_mouse(widget, QEvent::MouseButtonPress, at);
        send_mouse(widget, QEvent::MouseButtonRelease, at);
    }
    void click(const tcGuiObject* object) { click(&model.host, object->object_rect().center()); }
    void wheel_up(QPoint at) {
        QWheelEvent wheel(QPointF(at), QPointF(model.host.mapToGlobal(at)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&model.host, &wheel);
    }
    // Opens a drop-down combo by its arrow and chooses a row of its list.
    void choose(tcGuiCombo* combo, int row) {
        const QRect area = combo->object_rect();
        // Half the arrow's width in from the right edge is the middle of the arrow. The assertion
        // after it confirms the point lies on the arrow, so a click elsewhere in the field is not
        // mistaken for a list that fails to open.
        const QPoint arrow(area.right() - combo->button_width() / 2, area.center().y());
        ASSERT_TRUE(combo->on_upper(arrow.x(), arrow.y()) || combo->on_lower(arrow.x(), arrow.y()));
        click(&model.host, arrow);
        tcComboPopup* popup = combo->popup();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->isVisible());
        const int height = popup->config().row_height;
        // The list is a widget of its own with its own coordinates. The middle of the row is used:
        // with rows 16 high, row 3 is clicked at y = 3 * 16 + 8 = 56. This counts from the top of
        // an unscrolled list.
        click(popup, QPoint(5, row * height + height / 2));
    }
    // The cast gives both branches the common base type, so the result refers to the model's own
    // values and not to a temporary copy.
    const tcTypedValues& values(bool device_wide) {
        return device_wide ? static_cast<const tcTypedValues&>(model.globals) : model.current();
    }
    // The key under which the page bound the chosen item of a radio group; 0 when none is chosen.
    int chosen_item(const tcControlGroup& page, const tcGuiRadioGroup& group) {
        for (const tcGuiRadioItem* item : group.items()) {
            if (!item->selected()) continue;
            // The key belongs to the page's list of bound objects, so the item is looked up there
            // by its address. Items without a match fall through to 0.
            for (const auto& bound : page.bound_objects())
                if (bound.object == item) return bound.key;
        }
        return 0;
    }
    // What a control shows: a knob's or slider's position, a check box's tick, a combo's index, the key
    // of a radio group's chosen item.
    int shown(int slot, int key, int kind) {
        tcGuiObject* object = control(slot, key, kind);
        if (!object) return -1;
        switch (kind) {
            case GUI_KIND_KNOB:
                return static_cast<tcGuiKnob*>(object)->value();
            case GUI_KIND_SLIDER:
                return static_cast<tcGuiSlider*>(object)->value();
            case GUI_KIND_CHECKBOX:
                return static_cast<tcGuiCheckBox*>(object)->checked() ? 1 : 0;
            case GUI_KIND_COMBO:
                return static_cast<tcGuiCombo*>(object)->index();
            case GUI_KIND_RADIOGROUP:
                return chosen_item(*bench->page(slot), *static_cast<tcGuiRadioGroup*>(object));
            default:
                return -1;
        }
    }
    // Every notice since the last call is of the kind, and one of them names the id.
    void expect_only_notices(uint16_t id, bool device_wide, int kind) {
        bool named = false;
        if (device_wide) {
            for (const tsGlobalNotice& n : global_notices()) {
                EXPECT_EQ(n.kind, kind) << std::hex << n.id;
                named = named || n.id == id;
            }
            EXPECT_TRUE(live_notices().empty());
        } else {
            for (const tsLiveNotice& n : live_notices()) {
                EXPECT_EQ(n.kind, kind) << std::hex << n.id;
                // A page edits the live slot in use; a notice for another slot would send the
                // change to the wrong preset.
                EXPECT_EQ(n.slot, model.live.current_slot());
                named = named || n.id == id;
            }
            EXPECT_TRUE(global_notices().empty());
        }
        EXPECT_TRUE(named) << "no notice of " << std::hex << id;
        live_notices().clear();
        global_notices().clear();
    }
};

enum eGesture { WHEEL_UP, CLICK, CHOOSE };
// The value after a wheel step: one raw step above the value before.
constexpr int64_t ONE_STEP_UP = -1;

struct tsUserCase {
    const char* what;
    int slot;
    int key;
    int kind;
    eGesture gesture;
    int row;  // CHOOSE: the row of the drop-down list
    uint16_t id;
    bool device_wide;
    int64_t expected;
};
// The cases run in order on one bench, so each starts from what the earlier ones left behind. The
// check boxes expect 1 because they begin unticked. The row of a list is not always the value: for
// the emphasis, row 2 stores 4.
const tsUserCase USER_CASES[] = {
    {"headphone level", PAGE_MAIN, 1011, GUI_KIND_KNOB, WHEEL_UP, 0, 0x2003, true, ONE_STEP_UP},
    {"analog input gain", PAGE_INPUT, 2008, GUI_KIND_KNOB, WHEEL_UP, 0, 0x1001, false, ONE_STEP_UP},
    {"gain offset", PAGE_INPUT, 2012, GUI_KIND_KNOB, WHEEL_UP, 0, 0x1002, false, ONE_STEP_UP},
    {"HD output level", PAGE_OUTPUT, 3013, GUI_KIND_KNOB, WHEEL_UP, 0, 0x1801, false, ONE_STEP_UP},
    {"pilot level", PAGE_FMPLEX, 11504, GUI_KIND_KNOB, WHEEL_UP, 0, 0x1614, false, ONE_STEP_UP},
    {"digital input source", PAGE_INPUT, 2004, GUI_KIND_RADIOITEM, CLICK, 0, 0x3000, true, 1},
    {"TLIP digital input", PAGE_INPUT, 2007, GUI_KIND_RADIOITEM, CLICK, 0, 0x3001, true, 1},
    {"analog output L/R+E", PAGE_OUTPUT, 3005, GUI_KIND_RADIOITEM, CLICK, 0, 0x1619, false, 2},
    {"MPX hard clip", PAGE_FMPLEX, 11517, GUI_KIND_RADIOITEM, CLICK, 0, 0x160B, false, 2},
    {"input failover", PAGE_INPUT, 2014, GUI_KIND_CHECKBOX, CLICK, 0, 0x3002, true, 1},
    {"HD phase", PAGE_OUTPUT, 3017, GUI_KIND_CHECKBOX, CLICK, 0, 0x1805, false, 1},
    {"BS412 in", PAGE_FMPLEX, 11518, GUI_KIND_CHECKBOX, CLICK, 0, 0x161D, false, 1},
    {"follow", PAGE_SYSTEM, 9002, GUI_KIND_CHECKBOX, CLICK, 0, 0x2000, true, 1},
    {"digital output Baseband", PAGE_OUTPUT, 3020, GUI_KIND_COMBO, CHOOSE, 1, 0x1940, false, 1},
    {"emphasis pre 75uS", PAGE_FMPLEX, 11520, GUI_KIND_COMBO, CHOOSE, 2, 0x1613, false, 4},
    {"headphone source HD Output", PAGE_SYSTEM, 9009, GUI_KIND_COMBO, CHOOSE, 3, 0x2002, true, 3},
};

// A value the processor reports, the control that shows it and what it shows.
struct tsModelCase {
    const char* what;
    uint16_t id;
    bool device_wide;
    uint32_t value;
    int slot;
    int key;
    int kind;
    int shows;  // position, tick, index, or the key of the chosen radio item (0: none)
};
// A knob's value is counted in steps above its parameter's lowest raw value, and the knob shows the raw
// value.
constexpr int RAW_VALUE = -1;
// The two rows that expect key 0 give a value for which the group has no item, and the group must
// then show none chosen instead of keeping the last one. The emphasis row is the reverse of the
// user's case: value 3 shows as index 1.
const tsModelCase MODEL_CASES[] = {
    {"headphone level", 0x2003, true, 80, PAGE_MAIN, 1011, GUI_KIND_KNOB, RAW_VALUE},
    {"digital input gain", 0x1008, false, 7, PAGE_INPUT, 2010, GUI_KIND_KNOB, RAW_VALUE},
    {"FM AES level", 0x161A, false, 12, PAGE_OUTPUT, 3011, GUI_KIND_KNOB, RAW_VALUE},
    {"SCA2 level", 0x1616, false, 3, PAGE_FMPLEX, 11508, GUI_KIND_KNOB, RAW_VALUE},
    {"digital input TLIP", 0x3001, true, 1, PAGE_INPUT, 2005, GUI_KIND_RADIOGROUP, 2007},
    {"input source digital", 0x3000, true, 1, PAGE_INPUT, 2002, GUI_KIND_RADIOGROUP, 2004},
    {"input source without an item", 0x3000, true, 2, PAGE_INPUT, 2002, GUI_KIND_RADIOGROUP, 0},
    {"analog output L/R", 0x1619, false, 1, PAGE_OUTPUT, 3002, GUI_KIND_RADIOGROUP, 3004},
    {"analog output without an item", 0x1619, false, 3, PAGE_OUTPUT, 3002, GUI_KIND_RADIOGROUP, 0},
    {"MPX hard clip", 0x160B, false, 2, PAGE_FMPLEX, 11514, GUI_KIND_RADIOGROUP, 11517},
    {"MPX look-ahead", 0x160B, false, 1, PAGE_FMPLEX, 11514, GUI_KIND_RADIOGROUP, 11515},
    {"input failover", 0x3002, true, 1, PAGE_INPUT, 2014, GUI_KIND_CHECKBOX, 1},
    {"FM AES de-emphasis", 0x161B, false, 1, PAGE_OUTPUT, 3015, GUI_KIND_CHECKBOX, 1},
    {"HD L/R swap", 0x1807, false, 1, PAGE_OUTPUT, 3018, GUI_KIND_CHECKBOX, 1},
    {"BS412 in", 0x161D, false, 1, PAGE_FMPLEX, 11518, GUI_KIND_CHECKBOX, 1},
    {"follow", 0x2000, true, 1, PAGE_SYSTEM, 9002, GUI_KIND_CHECKBOX, 1},
    {"digital output Baseband", 0x1940, false, 1, PAGE_OUTPUT, 3020, GUI_KIND_COMBO, 1},
    {"emphasis pre 50uS", 0x1613, false, 3, PAGE_FMPLEX, 11520, GUI_KIND_COMBO, 1},
    {"headphone source FM Output", 0x2002, true, 4, PAGE_SYSTEM, 9009, GUI_KIND_COMBO, 4},
};

// A meter record with the temperature and the two input status bytes where the processor puts them.
METER_DATAGRAM status_record(float celsius, uint8_t analog, uint8_t digital) {
    METER_DATAGRAM record{};
    auto* bytes = reinterpret_cast<uint8_t*>(&record);
    uint32_t bits;
    std::memcpy(&bits, &celsius, 4);
    for (int i = 0; i < 4; ++i) bytes[40 + i] = uint8_t(bits >> (8 * i));
    bytes[44] = analog;
    bytes[45] = digital;
    return record;
}

}  // namespace

TEST_P(DefaultSkinControls, EachKindOfControlSetsItsValueForTheProcessor) {
    for (const tsUserCase& c : USER_CASES) {
        SCOPED_TRACE(c.what);
        // A control on a hidden page would not react, so the page is brought up first; the
        // visible() check below then tells a mode that hides the control from a gesture that
        // fails.
        show(c.slot);
        tcGuiObject* object = control(c.slot, c.key, c.kind);
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(object->visible());
        // Kept before the gesture because the wheel cases are relative: whatever raw value is
        // found here, one more is expected afterwards.
        const uint32_t before = values(c.device_wide).get_raw(c.id);
        switch (c.gesture) {
            case WHEEL_UP:
                wheel_up(object->object_rect().center());
                break;
            case CLICK:
                click(object);
                break;
            case CHOOSE:
                choose(static_cast<tcGuiCombo*>(object), c.row);
                break;
        }
        const int64_t expected = c.expected == ONE_STEP_UP ? int64_t{before} + 1 : c.expected;
        EXPECT_EQ(values(c.device_wide).get_raw(c.id), expected);
        expect_only_notices(c.id, c.device_wide, NOTIFY_DEVICE);
        if (c.kind == GUI_KIND_KNOB) {
            // A knob's position is the raw value itself, so the stored number and the shown one
            // can be compared without conversion.
            EXPECT_EQ(static_cast<tcGuiKnob*>(object)->value(), expected);
        } else if (c.kind == GUI_KIND_COMBO) {
            EXPECT_EQ(static_cast<tcGuiCombo*>(object)->index(), c.row);
        }
    }
    // Setting a value needs nothing from the main window; the notices alone carry it to the
    // processor.
    EXPECT_TRUE(model.host.calls.empty());
}

TEST_P(DefaultSkinControls, AReportedValueMovesItsControlWithoutWritingBack) {
    for (const tsModelCase& c : MODEL_CASES) {
        SCOPED_TRACE(c.what);
        show(c.slot);
        // For knobs the table counts from the parameter's lowest raw value, so that the cases do
        // not depend on where the range starts. A headphone level of 80 is its minimum plus 80.
        const uint32_t value =
            c.shows == RAW_VALUE ? values(c.device_wide).get_raw_min(c.id) + c.value : c.value;
        if (c.device_wide) {
            model.globals.set_raw(c.id, value, NOTIFY_GUI);
        } else {
            model.current().set_raw(c.id, value, NOTIFY_GUI);
        }
        // The assignment above imitates a report and may leave a notice. It is dropped so that the
        // empty lists below speak of the page alone.
        live_notices().clear();
        global_notices().clear();
        if (c.device_wide) {
            bench->global_changed(c.id);
        } else {
            bench->setting_changed(c.id, model.live.current_slot());
        }
        EXPECT_EQ(shown(c.slot, c.key, c.kind), c.shows == RAW_VALUE ? int(value) : c.shows);
        // The value must come through exactly as reported. A control that rounds or limits it and
        // stores the result would change it here, even without a notice.
        EXPECT_EQ(values(c.device_wide).get_raw(c.id), value);
        EXPECT_TRUE(live_notices().empty());
        EXPECT_TRUE(global_notices().empty());
    }
    EXPECT_TRUE(model.host.calls.empty());
    // Another live slot's change leaves the page alone.
    show(PAGE_INPUT);
    // Slot 1 gets a value while another slot is in use. The knob has to keep agreeing with the
    // current slot's value and must not take the 3.
    model.live.settings(1)->set_raw(0x1001, 3, NOTIFY_GUI);
    bench->setting_changed(0x1001, 1);
    EXPECT_EQ(shown(PAGE_INPUT, 2008, GUI_KIND_KNOB), int(model.current().get_raw(0x1001)));
}

TEST_P(DefaultSkinControls, TheModesShowAndHideTheControlsThatBelongToThem) {
    const struct {
        const char* what;
        uint16_t id;  // a live parameter
        uint32_t value;
        int slot;
        std::vector<int> shown;
        std::vector<int> hidden;
    } cases[] = {
        {"MPX output", 0x1619, 0, PAGE_OUTPUT, {}, {3009, 3010}},
        {"L/R output", 0x1619, 1, PAGE_OUTPUT, {3009, 3010}, {}},
        {"AES3 digital output", 0x1940, 0, PAGE_OUTPUT, {3015, 3016, 3020}, {}},
        {"Baseband digital output", 0x1940, 1, PAGE_OUTPUT, {3020}, {3015, 3016}},
        {"MPX output, encoder", 0x1619, 0, PAGE_FMPLEX, {11510, 11511, 11512, 11513}, {}},
        {"L/R output, encoder", 0x1619, 1, PAGE_FMPLEX, {}, {11510, 11511, 11512, 11513}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.slot);
        model.current().set_raw(c.id, c.value, NOTIFY_GUI);
        bench->setting_changed(c.id, model.live.current_slot());
        for (int key : c.shown) EXPECT_TRUE(bench->page(c.slot)->object(key)->visible()) << key;
        for (int key : c.hidden) EXPECT_FALSE(bench->page(c.slot)->object(key)->visible()) << key;
    }
    // The HD output controls go with their page.
    show(PAGE_OUTPUT);
    EXPECT_TRUE(bench->page(PAGE_OUTPUT)->object(3013)->visible());
    show(PAGE_SYSTEM);
    // The cases above ended in L/R and Baseband mode, in which 3009 and 3020 are shown. If they
    // are hidden now, it is the page change that did it and not a mode.
    for (int key : {3013, 3014, 3017, 3018, 3009, 3020})
        EXPECT_FALSE(bench->page(PAGE_OUTPUT)->object(key)->visible()) << key;
}

TEST(OutputDelay, TypedMillisecondsAreRoundedHalfUpAndHeldToTenSeconds) {
    // The result is in tenths of a millisecond: 12.35 gives 123.5 and so 124, while 0.04 gives 0.4
    // and so 0. The limit is 100000, ten seconds. Text after the number is ignored, and text
    // without a finite number gives 0, so "inf" ends at 0 although 1e300 ends at the limit.
    const struct {
        const char* text;
        uint32_t tenths;
    } cases[] = {
        {"12.34", 123},    {"12.35 mS", 124}, {"0.04", 0},         {"0.05", 1},
        {"-5", 0},         {"10000", 100000}, {"10000.1", 100000}, {"99999999999", 100000},
        {"1e300", 100000}, {"-1e300", 0},     {"abc", 0},          {"", 0},
        {"inf", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(output_delay_of_text(c.text), c.tenths) << c.text;
    // One coarse step is 500 tenths and one fine step is 1, so 3 and 7 give 3 * 500 + 7 = 1507.
    // Coarse 200 alone reaches the limit. The INT_MAX pair would overflow a 32-bit product, so the
    // result has to be held without computing it that way.
    const struct {
        int coarse, fine;
        uint32_t tenths;
    } sliders[] = {{0, 0, 0},          {1, 0, 500},       {0, 499, 499},
                   {3, 7, 1507},       {199, 499, 99999}, {200, 0, 100000},
                   {200, 499, 100000}, {-1, 0, 0},        {INT_MAX, INT_MAX, 100000}};
    for (const auto& s : sliders)
        EXPECT_EQ(output_delay_of_sliders(s.coarse, s.fine), s.tenths) << s.coarse << " " << s.fine;
}

TEST_P(DefaultSkinControls, TheDelaySlidersAndItsDisplaySetTheDelay) {
    show(PAGE_OUTPUT);
    auto* page = static_cast<tcControlGroupOutput*>(bench->page(PAGE_OUTPUT));
    tcGuiSlider* coarse = page->coarse_slider();
    tcGuiSlider* fine = page->fine_slider();
    ASSERT_NE(coarse, nullptr);
    ASSERT_NE(fine, nullptr);
    const auto delay = [&] { return model.globals.get_int(0x2001); };
    const auto delay_text = [&] { return std::string(page->object(3008, GUI_KIND_DISPLAY)->text().text()); };
    const auto setting_text = [&] { return std::string(model.globals.current_text(0x2001).text()); };

    // A wheel step on the coarse slider.
    wheel_up(coarse->object_rect().center());
    // Makes sure the wheel did move the slider; with both at 0 the comparison below would hold
    // without showing anything.
    ASSERT_GT(coarse->value(), 0);
    EXPECT_EQ(delay(), uint32_t(coarse->value()) * 500);
    expect_only_notices(0x2001, true, NOTIFY_DEVICE);
    EXPECT_EQ(delay_text(), setting_text());

    // A drag on the fine slider.
    model.host.set_move_interval(0);
    const QPoint at = fine->object_rect().center();
    send_mouse(&model.host, QEvent::MouseButtonPress, at);
    // Towards the upper end of a vertical slider and of a horizontal one alike.
    const QPoint to = at + QPoint(20, -20);
    // A move event names no button as its cause but lists the left one as held, which is how Qt
    // describes a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(model.host.mapToGlobal(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&model.host, &move);
    send_mouse(&model.host, QEvent::MouseButtonRelease, to);
    ASSERT_GT(fine->value(), 0);
    // The delay is always built from both sliders, so a drag on the fine one must keep the coarse
    // part.
    EXPECT_EQ(delay(), uint32_t(coarse->value()) * 500 + uint32_t(fine->value()));
    expect_only_notices(0x2001, true, NOTIFY_DEVICE);

    // Both at their ends: the delay stops at ten seconds and the sliders show it.
    coarse->set_value(200);
    fine->set_value(499);
    page->knob_moved(3007, 499);
    EXPECT_EQ(delay(), 100000u);
    EXPECT_EQ(coarse->value(), 200);
    EXPECT_EQ(fine->value(), 0);

    // Typed into the display's edit dialog.
    const struct {
        const char* typed;
        uint32_t tenths;
    } typed[] = {{"12.34", 123}, {"-5", 0}, {"99999999999", 100000}};
    const QPoint display = page->object(3008, GUI_KIND_DISPLAY)->object_rect().center();
    for (const auto& t : typed) {
        SCOPED_TRACE(t.typed);
        // The answer is queued before the double click, because the dialog runs inside that call
        // and takes its step from the queue. The captured case is still alive then, since the call
        // returns within the same turn of the loop.
        model.dialogs.steps.push_back([&t](QDialog* dialog) {
            QLineEdit* edit = static_cast<tcDisplayEditDlg*>(dialog)->line_edit();
            edit->clear();
            QTest::keyClicks(edit, QString::fromLatin1(t.typed));
            return int(QDialog::Accepted);
        });
        bench->double_click(display.x(), display.y());
        EXPECT_EQ(delay(), t.tenths);
        // The delay is split by division: 123 gives coarse 0 and fine 123, and 100000 gives 200
        // and 0.
        EXPECT_EQ(coarse->value(), int(t.tenths / 500));
        EXPECT_EQ(fine->value(), int(t.tenths % 500));
        EXPECT_EQ(delay_text(), setting_text());
    }
    // An unused step would mean that a double click opened no dialog, and the values would then
    // have come from somewhere else.
    EXPECT_TRUE(model.dialogs.steps.empty());

    // A processor's delay moves the sliders.
    model.globals.set_int(0x2001, 2345, NOTIFY_GUI);
    bench->global_changed(0x2001);
    EXPECT_EQ(coarse->value(), 4);
    EXPECT_EQ(fine->value(), 345);
}

TEST_P(DefaultSkinControls, ATypedLevelFarOutOfRangeStandsAtTheKnobsEnd) {
    show(PAGE_INPUT);
    tcControlGroup* page = bench->page(PAGE_INPUT);
    const SETTINGS& live = model.current();
    // Display 2009 belongs to knob 2008 and 2013 to knob 2012. The text goes straight to the page,
    // without the dialog, and is far too large for any integer, so it has to be limited before it
    // is turned into a raw value.
    page->display_text(2009, "1e300");
    EXPECT_EQ(live.get_raw(0x1001), live.get_raw_max(0x1001));
    EXPECT_EQ(shown(PAGE_INPUT, 2008, GUI_KIND_KNOB), int(live.get_raw_max(0x1001)));
    page->display_text(2013, "-99999999999");
    EXPECT_EQ(live.get_raw(0x1002), live.get_raw_min(0x1002));
    // The display has to show the value that was stored and not the number that was typed.
    EXPECT_STREQ(page->object(2013, GUI_KIND_DISPLAY)->text().text(), live.current_text(0x1002).text());
}

TEST_P(DefaultSkinControls, EverySixthMeterRecordSetsTheStatusLamps) {
    // Puts the lamps into the state they have before any record has come: state 2, with question
    // marks for the temperature.
    bench->refresh_status();
    // State and text are joined into one string, so that a case can state both in one expectation.
    const auto lamp = [&](int slot, int key) {
        const auto* object = static_cast<const tcGuiLamp*>(bench->page(slot)->object(key, GUI_KIND_LAMP));
        return std::to_string(object->state()) + " " + object->text().text();
    };
    EXPECT_EQ(lamp(PAGE_INPUT, 2015), "2 Analog");
    EXPECT_EQ(lamp(PAGE_SYSTEM, 9010), "2 Temp. ????");
    const struct {
        float celsius;
        uint8_t status;
        const char* temperature;  // lamp 9010
        const char* analog;       // lamps 2015 and 9011
        const char* digital;      // lamps 2016 and 9012
    } cases[] = {
        {41.5f, 0, "0 Temp. 41.5 C", "1 Analog (active)", "1 Digital (active)"},
        {50.0f, 1, "0 Temp. 50.0 C", "1 Analog", "1 Digital"},
        {50.1f, 2, "1 Temp. 50.1 C", "0 Analog (active)", "0 Digital (active)"},
        {-3.0f, 3, "0 Temp. -3.0 C", "0 Analog", "0 Digital"},
        {std::nanf(""), 7, "2 Temp. ????", "2 Analog", "2 Digital"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.temperature);
        // Taken from the case before, so the five records that follow must leave the old text in
        // place. The sixth then changes it, which also shows that the count starts again after
        // each update.
        const std::string before = lamp(PAGE_INPUT, 2015);
        for (int i = 0; i < 5; ++i) {
            bench->status_frame(status_record(c.celsius, c.status, c.status));
            EXPECT_EQ(lamp(PAGE_INPUT, 2015), before) << "record " << i + 1 << " of six";
        }
        bench->status_frame(status_record(c.celsius, c.status, c.status));
        EXPECT_EQ(lamp(PAGE_SYSTEM, 9010), c.temperature);
        EXPECT_EQ(lamp(PAGE_INPUT, 2015), c.analog);
        EXPECT_EQ(lamp(PAGE_SYSTEM, 9011), c.analog);
        EXPECT_EQ(lamp(PAGE_INPUT, 2016), c.digital);
        EXPECT_EQ(lamp(PAGE_SYSTEM, 9012), c.digital);
    }
    // The analog and digital bytes are read apart.
    for (int i = 0; i < 6; ++i) bench->status_frame(status_record(20.0f, 2, 1));
    EXPECT_EQ(lamp(PAGE_INPUT, 2015), "0 Analog (active)");
    EXPECT_EQ(lamp(PAGE_INPUT, 2016), "1 Digital");
}

TEST_P(DefaultSkinControls, TheButtonsAndDisplaysAskTheMainWindow) {
    const struct {
        int slot;
        int key;
        const char* signal;
    } cases[] = {
        {PAGE_MAIN, 1012, SIGNAL(sig_about())},         {PAGE_PRESETS, 4002, SIGNAL(sig_pset_save())},
        {PAGE_PRESETS, 4003, SIGNAL(sig_pset_dlg())},   {PAGE_SYSTEM, 9003, SIGNAL(sig_password())},
        {PAGE_SYSTEM, 9006, SIGNAL(sig_choose_skin())}, {PAGE_SYSTEM, 9007, SIGNAL(sig_event_dlg())},
        {PAGE_SYSTEM, 9008, SIGNAL(sig_time_set())},    {PAGE_SYSTEM, 9016, SIGNAL(sig_show_analysis())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        show(c.slot);
        // The spy has to exist before the click, since it records from its creation on. The signal
        // is given as text and matched when the test runs, so a renamed signal appears here as a
        // count of 0 and not as an error in the build.
        QSignalSpy spy(bench->page(c.slot), c.signal);
        click(bench->page(c.slot)->object(c.key, GUI_KIND_BUTTON));
        EXPECT_EQ(spy.count(), 1);
    }

    // Double clicks: the device display opens the Devices dialog, the connection display nothing.
    QSignalSpy devices(bench->page(PAGE_MAIN), SIGNAL(sig_device_dlg()));
    // Both displays are double-clicked and the count of 1 is checked afterwards, so the connection
    // display must not have opened the dialog as well.
    for (int key : {1003, 1004}) {
        const QPoint at = bench->page(PAGE_MAIN)->object(key, GUI_KIND_DISPLAY)->object_rect().center();
        bench->double_click(at.x(), at.y());
    }
    EXPECT_EQ(devices.count(), 1);

    // The ONLINE box only asks; the window sets it back and the mode is stored.
    QSignalSpy online(bench->page(PAGE_MAIN), SIGNAL(sig_online()));
    click(bench->page(PAGE_MAIN)->object(1001, GUI_KIND_CHECKBOX));
    EXPECT_EQ(online.count(), 1);
    // This call takes the window's part after the request: it reports the mode to the page, and
    // that report is what stores ONLINE in the settings file.
    bench->page(PAGE_MAIN)->toggle_changed(1001, true);
    EXPECT_EQ(model.ini.read_int("OPTIONS", "ONLINE", 0), 1);

    // The page selectors show their page and light only its button.
    for (int kind = 0; kind < PAGE_KIND_COUNT; ++kind) {
        click(bench->page(PAGE_MAIN)->object(1005 + kind, GUI_KIND_BUTTON));
        EXPECT_TRUE(bench->page(kind + 1)->visible()) << kind;
        for (int other = 0; other < PAGE_KIND_COUNT; ++other) {
            const auto* button =
                static_cast<const tcGuiLamp*>(bench->page(PAGE_MAIN)->object(1005 + other, GUI_KIND_BUTTON));
            EXPECT_EQ(button->state(), other == kind ? 1 : 0) << kind << " " << other;
        }
    }

    // TCP meters: only a real change asks for them.
    show(PAGE_SYSTEM);
    tcGuiObject* tcp = bench->page(PAGE_SYSTEM)->object(9015, GUI_KIND_CHECKBOX);
    // The window says TCP is on while the box is unticked. The first click ticks it, which agrees
    // with the window, so nothing is asked. The second unticks it, which differs, and gives the
    // call with 0.
    model.host.tcp = true;  // the box still shows the old state, unticked
    click(tcp);
    EXPECT_TRUE(model.host.calls.empty());
    click(tcp);
    EXPECT_EQ(model.host.calls, std::vector<std::string>{"tcp_meters 0"});
}

TEST_P(DefaultSkinControls, TheQuickSaveButtonsMarkTheCurrentMemory) {
    show(PAGE_PRESETS);
    tcControlGroup* page = bench->page(PAGE_PRESETS);
    const auto button = [&](int key) { return static_cast<tcGuiLamp*>(page->object(key, GUI_KIND_BUTTON)); };
    // Sums up the three buttons in one string: for A and then B the state with g for the green
    // text colour or w for any other, and last the caption of the copy button. "1g 0w B = A" thus
    // means that A is current and the copy would go to B.
    const auto marks = [&] {
        return std::to_string(button(4004)->state()) +
               (button(4004)->text_color() == 0xFF60E060u ? "g " : "w ") +
               std::to_string(button(4005)->state()) +
               (button(4005)->text_color() == 0xFF60E060u ? "g " : "w ") + button(4006)->text().text();
    };
    EXPECT_EQ(marks(), "1g 0w B = A");

    // A while A is current: nothing reloads.
    click(button(4004));
    EXPECT_TRUE(live_notices().empty());
    EXPECT_EQ(marks(), "1g 0w B = A");

    // B: the live settings go into A, B comes in.
    model.current().set_raw(0x1614, 5, NOTIFY_NONE);
    click(button(4005));
    EXPECT_EQ(model.qsave.current(), 1);
    EXPECT_EQ(model.qsave.memory(0).get_raw(0x1614), 5u);
    EXPECT_EQ(marks(), "0w 1g A = B");

    // The copy button fills both memories with the live settings.
    model.current().set_raw(0x1614, 9, NOTIFY_NONE);
    click(button(4006));
    EXPECT_EQ(model.qsave.memory(0).get_raw(0x1614), 9u);
    EXPECT_EQ(model.qsave.memory(1).get_raw(0x1614), 9u);
}

TEST_P(DefaultSkinControls, ThePresetTreeLiesOverItsRegionGoesWithThePageAndFollowsTheTable) {
    auto* page = static_cast<tcControlGroupPresets*>(bench->page(PAGE_PRESETS));
    tcSimplePresetWidget* tree = page->preset_tree();
    ASSERT_NE(tree, nullptr);
    const tsSkinRegion* region = bench->find_region(PRESETS_TREE_REGION);
    ASSERT_NE(region, nullptr);
    // The tree is a child widget of the host and not drawn by the bench, so its place has to be
    // taken from the region and its visibility switched along with the page.
    EXPECT_EQ(tree->parentWidget(), &model.host);
    EXPECT_EQ(tree->geometry(), QRect(region->x, region->y, region->w, region->h));
    EXPECT_TRUE(tree->isHidden()) << "the Sound page is shown";
    show(PAGE_PRESETS);
    EXPECT_FALSE(tree->isHidden());

    const auto listed = [&](const char* name) {
        // The search goes down through nested items, because a preset may stand below a folder of
        // the tree and not at the top level.
        return !tree->tree()
                    ->findItems(QString::fromLatin1(name), Qt::MatchExactly | Qt::MatchRecursive)
                    .isEmpty();
    };
    PSET_SUM night;
    night.init();
    pset_set_name(night.name, "Night");
    model.table.store_received(9, night);
    // Storing an entry in the table does not touch the tree; it waits for the announcement. The
    // check before and the one after separate the two.
    EXPECT_FALSE(listed("Night"));
    model.announcer.summary_changed();
    // The announcement may reach the tree through the event loop, so pending events are handled
    // before the list is looked at.
    QCoreApplication::processEvents();
    EXPECT_TRUE(listed("Night"));

    show(PAGE_SYSTEM);
    EXPECT_TRUE(tree->isHidden());
    // The tree goes with its page when a skin load replaces the pages.
    QPointer<tcSimplePresetWidget> watch(tree);
    ASSERT_EQ(bench->load_skin(), 0);
    EXPECT_TRUE(watch.isNull());
    // The new load has made new pages, so the page and its tree are fetched again from the bench;
    // the pointer from the top of the test belongs to the old ones.
    ASSERT_NE(bench->page(PAGE_PRESETS), nullptr);
    EXPECT_NE(static_cast<tcControlGroupPresets*>(bench->page(PAGE_PRESETS))->preset_tree(), nullptr);
}

// One form is enough here, and the tests of the base fixture are not repeated, because a
// parameterised test belongs to the fixture it was written for.
INSTANTIATE_TEST_SUITE_P(Folder, DefaultSkinControls, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool>&) { return std::string("Folder"); });
