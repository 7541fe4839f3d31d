// The front-panel bench: the background picture first, then only what the pages bound, page after page;
// every notice of the main window reaches every page in order; the last shown page is saved when the
// bench goes.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "core/base/tc_ini_file.h"
#include "core/link/meter_receiver.h"
#include "skin/ap_bench.h"
#include "skin/mq_gui_widget.h"
#include "skin_fixtures.h"

namespace {

using Log = std::vector<std::string>;

// A page that paints the objects it was given, when shown, and writes every notice into a shared log.
class tcFakePage : public tcBenchPage {
  public:
    tcFakePage(const char* name, Log* log) : m_name(name), m_log(log) {}
    ~tcFakePage() override { note("gone"); }

    void setting_changed(uint16_t id, int slot) override {
        note("setting " + std::to_string(id) + " " + std::to_string(slot));
    }
    void global_changed(uint16_t id) override { note("global " + std::to_string(id)); }
    void status(int code) override { note("status " + std::to_string(code)); }
    void refresh_status() override { note("refresh_status"); }
    void status_frame(const METER_DATAGRAM& record) override { note("frame " + std::to_string(record.year)); }
    void enable_controls() override { note("enable"); }
    void paint_objects(QPainter& painter, const QRect& rect) override {
        if (!shown) return;
        for (tcGuiObject* o : objects)
            if (o->intersects(rect)) o->paint(painter);
    }

    std::vector<tcGuiObject*> objects;
    bool shown = true;

  private:
    void note(const std::string& what) { m_log->push_back(m_name + " " + what); }
    std::string m_name;
    Log* m_log;
};

class tcLinkedHost : public tcMQGuiWidget {
  public:
    int link_state() const override { return state; }
    int state = 3;
};

constexpr QRgb BACKDROP = 0xFF202020u;
constexpr QRgb PICTURE = 0xFF804000u;

class APBench : public ::testing::Test {
  protected:
    // A skin of one 40 x 30 background picture (or none).
    void load(bool with_background = true) {
        if (with_background) save_strip(skin.file("back.png"), {PICTURE}, 40, 30);
        skin.write_skin(with_background ? R"(<image id="BKGRND" file="back.png"/>)" : R"(<font id="F"/>)");
        bench = std::make_unique<tcAPBench>(&host, skin.folder(), nullptr);
        ASSERT_EQ(bench->load_skin(), 0);
    }
    tcProbeObject* probe(const char* name, QRect area, QRgb colour) {
        auto* o = new tcProbeObject(name, bench.get(), 1, area);
        o->colour = colour;
        o->set_visible(true);
        bench->add_object(o);
        return o;
    }
    tcFakePage* page(const char* name) {
        auto* p = new tcFakePage(name, &log);
        bench->add_page(p);
        return p;
    }

    Log log;  // outlives the bench: pages write into it as they go
    tcSkinFolder skin;
    tcLinkedHost host;
    std::unique_ptr<tcAPBench> bench;
};

}  // namespace

TEST_F(APBench, PaintsTheBackgroundThenBoundObjectsPageAfterPage) {
    load();
    tcFakePage* first = page("first");
    tcFakePage* second = page("second");
    // Bench order puts the red one on top; the pages' order puts the green one there.
    tcProbeObject* green = probe("green", QRect(5, 5, 10, 10), 0xFF00FF00u);
    tcProbeObject* red = probe("red", QRect(10, 10, 10, 10), 0xFFFF0000u);
    probe("unbound", QRect(25, 5, 10, 10), 0xFF0000FFu);
    first->objects = {red};
    second->objects = {green};

    const QImage image = render_bench(*bench, QSize(60, 40), BACKDROP);
    EXPECT_EQ(image.pixel(1, 1), PICTURE);
    EXPECT_EQ(image.pixel(12, 12), 0xFF00FF00u);  // the second page paints over the first
    EXPECT_EQ(image.pixel(18, 18), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(30, 10), PICTURE);   // visible but bound to no page
    EXPECT_EQ(image.pixel(50, 35), BACKDROP);  // beyond the picture

    second->shown = false;
    const QImage hidden = render_bench(*bench, QSize(60, 40), BACKDROP);
    EXPECT_EQ(hidden.pixel(7, 7), PICTURE);
}

TEST_F(APBench, PaintsOnlyInsideTheUpdateRectangle) {
    load();
    page("only")->objects = {probe("green", QRect(0, 0, 40, 30), 0xFF00FF00u)};
    QImage image(60, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(BACKDROP);
    QPainter painter(&image);
    bench->paint(painter, QRect(10, 10, 5, 5));
    painter.end();
    EXPECT_EQ(image.pixel(12, 12), 0xFF00FF00u);
    EXPECT_EQ(image.pixel(9, 12), BACKDROP);
    EXPECT_EQ(image.pixel(15, 12), BACKDROP);
}

TEST_F(APBench, WithoutABackgroundOnlyTheBoundObjectsArePainted) {
    load(false);
    page("only")->objects = {probe("green", QRect(5, 5, 10, 10), 0xFF00FF00u)};
    const QImage image = render_bench(*bench, QSize(60, 40), BACKDROP);
    EXPECT_EQ(image.pixel(1, 1), BACKDROP);
    EXPECT_EQ(image.pixel(8, 8), 0xFF00FF00u);
}

TEST_F(APBench, ZoomedRepaintsCoverEveryDevicePixelOfTheSkinRectangle) {
    load();
    const struct {
        float zoom;
        QRect skin;
        QRect device;
    } cases[] = {
        {1.0f, QRect(QPoint(10, 10), QPoint(19, 19)), QRect(QPoint(10, 10), QPoint(19, 19))},
        {2.0f, QRect(QPoint(10, 10), QPoint(19, 19)), QRect(QPoint(20, 20), QPoint(39, 39))},
        {1.5f, QRect(QPoint(10, 10), QPoint(19, 19)), QRect(QPoint(15, 15), QPoint(29, 29))},
        {1.5f, QRect(QPoint(1, 1), QPoint(1, 1)), QRect(QPoint(1, 1), QPoint(2, 2))},
    };
    for (const auto& c : cases) {
        bench->set_scale(c.zoom, c.zoom);
        EXPECT_EQ(bench->device_rect(c.skin), c.device) << c.zoom;
        // And back: the skin pixels under those device pixels include the ones asked for.
        EXPECT_TRUE(bench->skin_rect(c.device).contains(c.skin)) << c.zoom;
    }
    // A zoomed paint scales the picture: skin pixel 39 lies under device pixels 78 and 79.
    bench->set_scale(2.0f, 2.0f);
    const QImage image = render_bench(*bench, QSize(100, 70), BACKDROP);
    EXPECT_EQ(image.pixel(79, 59), PICTURE);
    EXPECT_EQ(image.pixel(80, 60), BACKDROP);
}

TEST_F(APBench, EveryNoticeReachesEveryPageInOrder) {
    load();
    page("A");
    page("B");
    METER_DATAGRAM record{};
    record.year = 24;
    bench->setting_changed(0x1612, 0);
    bench->global_changed(0x2003);
    bench->status_all(7);
    bench->status_frame(record);
    EXPECT_EQ(log, (Log{"A setting 5650 0", "B setting 5650 0", "A global 8195", "B global 8195",
                        "A status 0", "B status 0", "A frame 24", "B frame 24"}));

    // The link state refreshes every page's status before any page enables its controls.
    log.clear();
    bench->set_link_state(2);
    EXPECT_EQ(bench->link_state(), 2);
    EXPECT_EQ(log, (Log{"A refresh_status", "B refresh_status", "A enable", "B enable"}));
}

TEST_F(APBench, LockStateKeepsTheFlagsWithTheTopBitSet) {
    load();
    bench->set_lock_state(0xCAFEu, 0x10u, true);
    EXPECT_TRUE(bench->locked());
    EXPECT_EQ(bench->lock_checksum(), 0xCAFEu);
    EXPECT_EQ(bench->lock_flags(), 0x80000010u);
    bench->set_locked(false);
    EXPECT_FALSE(bench->locked());
}

TEST_F(APBench, AttachTakesTheHostsLinkStateAndStartsAfresh) {
    load();
    EXPECT_EQ(bench->link_state(), 3);  // from the host at construction
    page("A");
    bench->set_shown_page(4);
    bench->set_lock_state(1, 2, true);
    tcLinkedHost other;
    other.state = 4;
    bench->attach(&other);
    EXPECT_EQ(bench->host(), &other);
    EXPECT_EQ(bench->link_state(), 4);
    EXPECT_EQ(bench->shown_page(), 0);
    EXPECT_FALSE(bench->locked());
    EXPECT_EQ(bench->lock_flags(), 0u);
    EXPECT_TRUE(bench->pages().empty());
    EXPECT_EQ(log, Log{"A gone"});
    bench->attach(&host);
}

TEST_F(APBench, GoingAwayDeletesThePagesInOrderAndSavesTheShownPage) {
    QTemporaryDir dir;
    tcIniFile ini(dir.filePath("main.ini"), tcIniFile::KIND_XML);
    skin.write_skin(R"(<font id="F"/>)");
    bench = std::make_unique<tcAPBench>(&host, skin.folder(), &ini);
    page("A");
    page("B");
    bench->set_shown_page(2);
    bench.reset();
    EXPECT_EQ(log, (Log{"A gone", "B gone"}));
    EXPECT_EQ(ini.read_int("OPTIONS", "CONTROL", -1), 2);
}

TEST_F(APBench, ABenchWithoutASkinFolderReadsNothing) {
    bench = std::make_unique<tcAPBench>(&host, QString(), nullptr);
    EXPECT_EQ(bench->load_skin(), 0);
    EXPECT_EQ(bench->objects().count(), 0);
    const QImage image = render_bench(*bench, QSize(20, 20), BACKDROP);
    EXPECT_EQ(image.pixel(5, 5), BACKDROP);
}
