// The default skin as the build writes it, both as its folder and as its packed file, loaded by the model's
// bench with the program's pages: every name the Sound page binds is there with its kind, the background
// is 800 x 240, an offscreen render of the front panel and the Sound page through the host window shows
// no missing-image mark, and a tweak knob turned with the wheel looks turned.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <memory>

#include "app/control_group_tweek.h"
#include "control_page_fixtures.h"
#include "skin/gui_image.h"
#include "skin/gui_knob.h"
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
