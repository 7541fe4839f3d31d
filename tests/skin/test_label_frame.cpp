// Labels and frames read from small skins and rendered: gradient ends and directions, fills, borders,
// stretched images, attached objects drawn relative to their owner, and gradient stop texts.
#include <gtest/gtest.h>

#include <memory>

#include "skin/gui_image.h"
#include "skin/gui_label_frame.h"
#include "skin_fixtures.h"

namespace {

// Opaque dark grey that render() puts behind the objects. A pixel equal to it counts as not drawn
// on, so the skins here use other colours for what they draw.
constexpr QRgb kBack = 0xFF202020u;

// Each render() call writes a new skin and builds a new bench, so one test can render several
// skins in turn. The next call destroys the old bench, so object pointers taken from it must not
// be used afterwards.
class LabelFrame : public ::testing::Test {
  protected:
    // Loads the skin, shows every top-level object and renders it.
    QImage render(const QByteArray& body, QSize size = QSize(120, 120)) {
        skin.write_skin(body);
        bench = std::make_unique<tcRecordingBench>(skin.folder());
        // EXPECT, not ASSERT: gtest's fatal checks need a function that returns void, and this one
        // returns the image.
        EXPECT_EQ(bench->load_skin(), 0);
        // A "::" in the name marks an object attached to another; those keep the visibility that
        // loading gave them.
        for (tcGuiObject* o : bench->objects())
            if (!o->name().text()[0] || std::string(o->name().text()).find("::") == std::string::npos)
                o->set_visible(true);
        return render_bench(*bench, size, kBack);
    }
    static int red(QRgb c) { return qRed(c); }
    static int blue(QRgb c) { return qBlue(c); }

    tcSkinFolder skin;
    // Declared after the folder so that it is destroyed first, before the folder it was loaded
    // from.
    std::unique_ptr<tcRecordingBench> bench;
};

}  // namespace

TEST_F(LabelFrame, GradientEndsAndDirection) {
    const QImage v = render(R"(<frame id="v" vgrad="0,FF0000;1,0000FF"><position w="40" h="100"/></frame>)");
    // The centre of row 0 lies half a pixel into the 100, so its colour is close to the stop but
    // not equal to it; hence limits and not exact colours.
    EXPECT_GT(red(v.pixel(5, 0)), 240);
    EXPECT_LT(blue(v.pixel(5, 0)), 15);
    EXPECT_GT(blue(v.pixel(5, 99)), 240);
    EXPECT_LT(red(v.pixel(5, 99)), 15);
    EXPECT_EQ(v.pixel(0, 50), v.pixel(39, 50));
    // A width of 40 covers x 0 to 39, so 40 is the first column outside.
    EXPECT_EQ(v.pixel(40, 50), kBack);

    // Horizontal: stop 0 at the right edge.
    const QImage h = render(R"(<frame id="h" hgrad="0,FF0000;1,0000FF"><position w="100" h="40"/></frame>)");
    EXPECT_GT(red(h.pixel(99, 5)), 240);
    EXPECT_GT(blue(h.pixel(0, 5)), 240);
    EXPECT_EQ(h.pixel(50, 0), h.pixel(50, 39));

    // Both: only the vertical one.
    const QImage both = render(
        R"(<gradient id="G" stops="0,FF0000;1,0000FF"/>
           <frame id="b" vgrad="G" hgrad="0,00FF00;1,00FF00"><position w="100" h="100"/></frame>)");
    // Had hgrad been used, the frame would be green from edge to edge, with no red at the top and
    // no blue at the bottom. vgrad here names a gradient element, where the skins above give the
    // stops in place.
    EXPECT_GT(red(both.pixel(50, 0)), 240);
    EXPECT_GT(blue(both.pixel(50, 99)), 240);
    EXPECT_EQ(both.pixel(0, 50), both.pixel(99, 50));
}

TEST_F(LabelFrame, FillBorderAndNothing) {
    const QImage out = render(
        R"(<frame id="f" color="00FF00" fill="1" border="3"><position x="10" y="10" w="40" h="40"/></frame>
           <frame id="only_border" color="0000FF" border="2"><position x="60" y="10" w="40" h="40"/></frame>
           <frame id="nothing" color="FF0000"><position x="10" y="60" w="40" h="40"/>
             <frame fill="1" color="FFFF00"><position x="5" y="5" w="4" h="4"/></frame></frame>)");
    EXPECT_EQ(out.pixel(30, 30), 0xFF00FF00u);
    EXPECT_EQ(out.pixel(10, 30), 0xFF00FF00u);  // the border in the same colour
    EXPECT_EQ(out.pixel(80, 30), kBack);        // no fill inside
    EXPECT_EQ(out.pixel(60, 30), 0xFF0000FFu);
    EXPECT_EQ(out.pixel(30, 80), kBack);        // draws nothing of its own...
    EXPECT_EQ(out.pixel(16, 66), 0xFFFFFF00u);  // ...but its attached frame, at its position plus (5, 5)
    // The attached frame covers 15 to 18 across and 65 to 68 down, so this point lies just past
    // it, where the owner's red would show if it filled itself.
    EXPECT_EQ(out.pixel(20, 70), kBack);
}

TEST_F(LabelFrame, ImageFramesStretchAndIgnoreTheRest) {
    // Two 6 x 6 sections side by side make a 12 x 6 picture, red on the left and blue on the
    // right.
    save_strip(skin.file("pic.png"), {0xFFFF0000u, 0xFF0000FFu}, 6, 6);
    const QImage out = render(
        R"(<image id="pic" file="pic.png"/>
           <frame id="sized" image="pic" fill="1" color="00FF00" border="4" vgrad="0,FFFFFF"><position x="0" y="0" w="48" h="24"/></frame>
           <frame id="natural" image="pic"><position x="60" y="60"/></frame>)");
    // Green here would be the border or the fill, and white the gradient; red means the picture
    // won. Stretched from 12 to 48 wide, its colour changes at 6 x 4 = 24.
    EXPECT_EQ(out.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(out.pixel(23, 23), 0xFFFF0000u);
    EXPECT_EQ(out.pixel(24, 0), 0xFF0000FFu);
    EXPECT_EQ(out.pixel(47, 23), 0xFF0000FFu);
    EXPECT_EQ(out.pixel(48, 0), kBack);
    tcGuiObject* natural = bench->find_object("natural");
    // Without w and h the frame takes the picture's own size, so its last pixel is (60 + 11, 60 +
    // 5).
    EXPECT_EQ(natural->width(), 12);
    EXPECT_EQ(natural->height(), 6);
    EXPECT_EQ(out.pixel(71, 65), 0xFF0000FFu);
    EXPECT_EQ(out.pixel(72, 60), kBack);
    EXPECT_EQ(static_cast<tcGuiFrame*>(natural)->gradient(), nullptr);
}

TEST_F(LabelFrame, AttachedObjectsDrawRelativeToTheirOwner) {
    // The owner is 1 x 1 and draws nothing itself, so the ink found is the label's. It lies
    // outside the owner's rectangle, which shows that attached objects are not clipped to it.
    const QImage out = render(
        R"(<frame id="owner"><position x="10" y="20" w="1" h="1"/>
             <label><position x="5" y="5"/><text value="M" x="2" y="3" color="FFFFFF"/></label>
           </frame>)");
    const QRect drawn = ink_rect(out, kBack);
    ASSERT_FALSE(drawn.isNull());
    // The text origin is (10 + 5 + 2, 20 + 5 + 3): the ink starts there, give or take the glyph's
    // own bearing, and nowhere before it.
    EXPECT_GE(drawn.left(), 17);
    EXPECT_LE(drawn.left(), 19);
    EXPECT_GE(drawn.top(), 28);
    EXPECT_LE(drawn.top(), 32);

    // The same label at container level draws at its own position.
    const QImage alone =
        render(R"(<label><position x="5" y="5"/><text value="M" x="2" y="3" color="FFFFFF"/></label>)");
    const QRect own = ink_rect(alone, kBack);
    // Both drawings hold the same glyph, so its bearing cancels out: moving the lone label by the
    // owner's (10, 20) must give exactly the same rectangle.
    EXPECT_EQ(own.translated(10, 20), drawn);
}

TEST_F(LabelFrame, GradientStopTexts) {
    struct Stop {
        double at;
        QRgb colour;
    };
    const struct {
        const char* text;
        std::vector<Stop> stops;
    } cases[] = {
        {"0,FF0000;1,0000FF", {{0, 0xFFFF0000u}, {1, 0xFF0000FFu}}},
        {"0,FF0000;0.5;1,0000FF", {{0, 0xFFFF0000u}, {1, 0xFF0000FFu}}},     // no colour: skipped
        {"0,FF0000;0.5,;1,0000FF", {{0, 0xFFFF0000u}, {1, 0xFF0000FFu}}},    // empty colour: skipped
        {"0,FF0000,1;1,0000FF", {{1, 0xFF0000FFu}}},                         // three parts: skipped
        {"0.25,00FF0080", {{0.25, 0x8000FF00u}}},                            // alpha last
        {"-1,FF0000;2,00FF00;nan,0000FF;0.5,FFFFFF", {{0.5, 0xFFFFFFFFu}}},  // outside 0 to 1
        {"",
         {{0, 0xFF000040u}, {0.1, 0xFF0000FFu}, {0.5, 0xFF00FF00u}, {0.75, 0xFFFFFF00u}, {1, 0xFFFF0000u}}},
    };
    for (const auto& c : cases) {
        const QLinearGradient g = make_frame_gradient(c.text, true, 10, 20);
        const QGradientStops stops = g.stops();
        // Fatal, because the loop below runs to the gradient's own count and would index past the
        // end of c.stops if there were more stops than expected.
        ASSERT_EQ(stops.size(), static_cast<int>(c.stops.size())) << c.text;
        for (int i = 0; i < stops.size(); ++i) {
            EXPECT_DOUBLE_EQ(stops[i].first, c.stops[static_cast<size_t>(i)].at) << c.text;
            // rgba() keeps the alpha, which QRgb holds in the top byte while the stop text puts it
            // last: 00FF0080 becomes 0x8000FF00.
            EXPECT_EQ(stops[i].second.rgba(), c.stops[static_cast<size_t>(i)].colour) << c.text;
        }
    }
    const QLinearGradient v = make_frame_gradient("", true, 10, 20);
    EXPECT_EQ(v.start(), QPointF(0, 0));
    // The vertical line runs down the height, 20; the width plays no part.
    EXPECT_EQ(v.finalStop(), QPointF(0, 20));
    const QLinearGradient h = make_frame_gradient("", false, 10, 20);
    // The horizontal line starts at x = width and runs back to 0, which is why stop 0 shows at the
    // right edge in the rendering test above.
    EXPECT_EQ(h.start(), QPointF(10, 0));
    EXPECT_EQ(h.finalStop(), QPointF(0, 0));
}
