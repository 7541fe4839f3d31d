// The skin object base: hit area and visibility, repaint requests, text rectangles of multi-line and
// turned text, the focus size, hover tracking and the label list that inheriting objects share.
#include <gtest/gtest.h>

#include <memory>

#include "skin/gui_image.h"
#include "skin/gui_label_frame.h"
#include "skin/skin_font.h"
#include "skin_fixtures.h"

namespace {

class GuiObject : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(bench.load_skin(), 0); }  // no folder: only the default fonts

    // A label placed by the test, added to the bench and prepared.
    tcGuiLabel* label(const char* name, QRect area, const char* text = "", bool visible = true) {
        auto* l = new tcGuiLabel(name, &bench, bench.take_id());
        bench.add_object(l);
        l->set_x(area.x());
        l->set_y(area.y());
        l->set_width(area.width());
        l->set_height(area.height());
        l->assign_text(text);
        l->prepare();
        if (visible) l->set_visible(true);
        bench.invalidated.clear();
        return l;
    }

    tcRecordingBench bench;
};

}  // namespace

TEST_F(GuiObject, HitAreaIncludesBothEdgesAndNeedsVisibility) {
    tcGuiLabel* l = label("l", QRect(10, 10, 50, 20), "", false);
    EXPECT_FALSE(l->contains(10, 10));
    EXPECT_FALSE(l->intersects(QRect(0, 0, 100, 100)));
    l->set_visible(true);
    const struct {
        int x, y;
        bool inside;
    } points[] = {{10, 10, true}, {60, 10, true},  {61, 10, false},
                  {10, 30, true}, {10, 31, false}, {9, 20, false}};
    for (const auto& p : points) EXPECT_EQ(l->contains(p.x, p.y), p.inside) << p.x << "," << p.y;
    EXPECT_EQ(l->object_rect(), QRect(10, 10, 50, 20));
    EXPECT_TRUE(l->intersects(QRect(59, 29, 5, 5)));
    EXPECT_FALSE(l->intersects(QRect(60, 30, 5, 5)));
    // Numbers at the ends of the int range give no overflow in the hit test or the rectangle.
    l->set_x(2147483600);
    l->set_width(2147483600);
    EXPECT_TRUE(l->contains(2147483647, 10));
    l->prepare();
    EXPECT_EQ(l->object_rect().right(), 2147483647);
}

TEST_F(GuiObject, RepaintRequests) {
    tcGuiLabel* l = label("l", QRect(10, 10, 50, 20), "one", false);
    l->set_visible(true);
    EXPECT_EQ(bench.invalidated.size(), 1u);
    l->set_visible(true);
    EXPECT_EQ(bench.invalidated.size(), 1u);
    bench.invalidated.clear();

    l->set_text("one");
    EXPECT_TRUE(bench.invalidated.empty());
    const QRect old_area = l->object_rect() | l->text_rect();
    l->set_text("a much longer text than before");
    ASSERT_EQ(bench.invalidated.size(), 2u);  // the old area, then the new one
    EXPECT_EQ(bench.invalidated[0], old_area);
    EXPECT_EQ(bench.invalidated[1], l->object_rect() | l->text_rect());
    EXPECT_GT(bench.invalidated[1].width(), bench.invalidated[0].width());

    bench.invalidated.clear();
    l->hide();
    l->set_text("hidden");
    l->hide();
    EXPECT_EQ(bench.invalidated.size(), 1u);  // only the hide
    EXPECT_STREQ(l->text().text(), "hidden");

    // With a focus image the focus area is repainted as well.
    auto* focus = new tcGuiImage("focus", &bench, bench.take_id());
    bench.add_object(focus);
    l->set_focus_image(focus);
    l->set_focus_x(-20);
    l->set_focus_width(5);
    l->set_focus_height(5);
    bench.invalidated.clear();
    l->invalidate();
    ASSERT_EQ(bench.invalidated.size(), 1u);
    EXPECT_TRUE(bench.invalidated[0].contains(QRect(-10, 10, 5, 5)));
}

TEST_F(GuiObject, TextRectangleCoversWhatIsDrawn) {
    tcSkinFont* font = bench.find_font("MQGUI_HFONT");
    ASSERT_TRUE(font);
    tcGuiLabel* single = label("single", QRect(100, 100, 10, 10), "MMMM");
    const QRect one = single->text_rect();
    EXPECT_EQ(one.topLeft(), QPoint(100, 100));

    // A second line lies one line step (11) lower; the rectangle spans both.
    tcGuiLabel* two = label("two", QRect(100, 100, 10, 10), "MMMM\nMMMM");
    EXPECT_EQ(two->text_rect().top(), one.top());
    EXPECT_EQ(two->text_rect().height(), one.height() + 11);

    const int angles[] = {0, 90, -90, 45, 135};
    const char* alignments[] = {"tl", "cc", "br"};
    for (int angle : angles) {
        for (const char* align : alignments) {
            bench.clear();
            auto record = std::make_unique<tcSkinFont>("turned");
            record->set_angle(angle);
            record->set_line_step(11);
            tcGuiLabel* l = label("l", QRect(100, 100, 1, 1), "MMMM\nMM");
            l->set_font(record.get());
            l->set_text_color(0xFFFFFFFFu);
            l->set_text_alignment(skin_alignment(align));
            l->update_text_rect(l->text_alignment());
            const QImage image = render_bench(bench, QSize(200, 200), 0xFF000000u);
            const QRect drawn = ink_rect(image, 0xFF000000u);
            ASSERT_FALSE(drawn.isNull());
            // Turned rectangles are rounded corner by corner: allow one pixel.
            EXPECT_TRUE(l->text_rect().adjusted(-1, -1, 1, 1).contains(drawn))
                << angle << " " << align << ": text " << l->text_rect().x() << "," << l->text_rect().y()
                << " " << l->text_rect().width() << "x" << l->text_rect().height() << ", ink " << drawn.x()
                << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
            if (angle == 90 && QByteArray(align) == "tl") {
                // Counter-clockwise on screen: the text runs upward from the origin.
                EXPECT_LE(drawn.bottom(), 100);
                EXPECT_GT(drawn.height(), drawn.width());
            }
            bench.clear();
        }
    }
}

TEST_F(GuiObject, TextAngles) {
    const std::pair<int, int> cases[] = {{0, 0},    {90, 90},    {-90, -90}, {45, 45},
                                         {135, 45}, {-100, -10}, {180, 0}};
    for (const auto& c : cases) EXPECT_EQ(normalised_text_angle(c.first), c.second) << c.first;
}

TEST_F(GuiObject, FocusSizeComesFromItsImageUnlessGiven) {
    tcSkinFolder skin;
    save_strip(skin.file("focus.png"), {0xFFFF0000u}, 12, 8);
    tcRecordingBench doc(skin.folder());
    auto* image = new tcGuiImage("focus", &doc, doc.take_id());
    doc.add_object(image);
    image->set_file("focus.png");
    auto* a = new tcGuiLabel("a", &doc, doc.take_id());
    auto* b = new tcGuiLabel("b", &doc, doc.take_id());
    doc.add_object(a);
    doc.add_object(b);
    a->set_focus_image(image);
    b->set_focus_image(image);
    b->set_focus_width(30);
    a->prepare();
    b->prepare();
    EXPECT_EQ(a->focus_width(), 12);
    EXPECT_EQ(a->focus_height(), 8);
    EXPECT_EQ(b->focus_width(), 30);
    EXPECT_EQ(b->focus_height(), 8);
    // A later prepare keeps what the first one took.
    a->set_focus_image(nullptr);
    a->prepare();
    EXPECT_EQ(a->focus_width(), 12);
}

TEST_F(GuiObject, HoverTrackingAndRelease) {
    auto* probe = new tcProbeObject("p", &bench, bench.take_id(), QRect(10, 10, 20, 20));
    bench.add_object(probe);
    probe->set_visible(true);
    bench.invalidated.clear();
    const struct {
        int x, y;
        bool hovered;
        size_t repaints;
    } steps[] = {
        {15, 15, true, 1}, {16, 16, true, 1}, {50, 50, false, 2}, {40, 40, false, 2}, {30, 30, true, 3}};
    for (const auto& s : steps) {
        probe->tcGuiObject::hover(s.x, s.y, 0);
        EXPECT_EQ(probe->hovered(), s.hovered) << s.x;
        EXPECT_EQ(probe->is_highlighted(), s.hovered) << s.x;
        EXPECT_EQ(bench.invalidated.size(), s.repaints) << s.x;
    }
    // A release outside ends the hover.
    probe->tcGuiObject::left_release(60, 60);
    EXPECT_FALSE(probe->hovered());
    EXPECT_EQ(bench.invalidated.size(), 4u);
}

TEST_F(GuiObject, InheritingObjectsShareOneLabelList) {
    tcGuiLabel* source = label("source", QRect(0, 0, 10, 10));
    tcGuiLabel* first = label("first", QRect(0, 0, 10, 10));
    tcGuiLabel* copy = label("copy", QRect(5, 6, 7, 8));
    source->attach_label(first);
    copy->inherit_from(source);
    EXPECT_EQ(copy->x(), 0);
    EXPECT_EQ(&copy->attached_labels(), &source->attached_labels());
    tcGuiLabel* later = label("later", QRect(0, 0, 10, 10));
    copy->attach_label(later);
    ASSERT_EQ(source->attached_labels().size(), 2u);
    EXPECT_EQ(source->attached_labels()[1], later);
    // The list outlives either object and is freed once (the sanitizer build checks).
    bench.clear();
    EXPECT_TRUE(bench.objects().empty());

    // A clone is a new object of the kind with the same name and id.
    tcGuiLabel* original = label("orig", QRect(3, 4, 5, 6), "text");
    std::unique_ptr<tcGuiObject> clone(original->clone(&bench));
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->kind(), GUI_KIND_LABEL);
    EXPECT_EQ(clone->id(), original->id());
    EXPECT_STREQ(clone->text().text(), "text");
    EXPECT_EQ(clone->height(), 6);
    EXPECT_FALSE(clone->visible());
    tcGuiImage image("i", &bench, 1);
    EXPECT_EQ(image.clone(&bench), nullptr);
}

TEST_F(GuiObject, AttachedCirclesStopDrawing) {
    // A frame attached to itself, a label holding itself in its list, and two frames attached to
    // each other: painting ends and draws each at least once.
    auto* self_frame = new tcGuiFrame("self", &bench, bench.take_id());
    auto* a = new tcGuiFrame("a", &bench, bench.take_id());
    auto* b = new tcGuiFrame("b", &bench, bench.take_id());
    for (tcGuiFrame* f : {self_frame, a, b}) {
        bench.add_object(f);
        f->set_width(4);
        f->set_height(4);
        f->set_fill(true);
        f->set_foreground(0xFF00FF00u);
        f->prepare();
        f->set_visible(true);
    }
    self_frame->set_attached_frame(self_frame);
    a->set_attached_frame(b);
    b->set_attached_frame(a);
    b->set_x(10);
    tcGuiLabel* l = label("l", QRect(0, 0, 5, 5), "x");
    l->attach_label(l);
    const QImage image = render_bench(bench, QSize(128, 8), 0xFF000000u);
    // The circle a -> b -> a moves 10 pixels every second level: ten levels below b's own paint
    // reach x 60, and nothing lies further.
    for (int x : {0, 10, 20, 50, 60}) EXPECT_EQ(image.pixel(x, 0), 0xFF00FF00u) << x;
    EXPECT_EQ(image.pixel(70, 0), 0xFF000000u);
}

TEST_F(GuiObject, SolidFill) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(0xFF000000u);
    QPainter painter(&image);
    fill_rect_solid(painter, QRect(2, 2, 3, 3), 0xFF3366FFu);
    painter.end();
    EXPECT_EQ(image.pixel(2, 2), 0xFF3366FFu);
    EXPECT_EQ(image.pixel(4, 4), 0xFF3366FFu);
    EXPECT_EQ(image.pixel(5, 5), 0xFF000000u);
    EXPECT_EQ(image.pixel(1, 1), 0xFF000000u);
}
