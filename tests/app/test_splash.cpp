// The splash screen's texts over a flat picture, and the pictures the program draws for itself.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "app/app_pictures.h"
#include "app/splash.h"
#include "tests/support/qt_printers.h"

namespace {

bool bluish(QRgb p) { return qBlue(p) > 150 && qBlue(p) > qRed(p) + 60; }

// The changed pixels of rows [top, bottom) against a white picture: their count and the columns they span.
struct tsInk {
    int count = 0;
    int left = 1 << 30;
    int right = -1;
    int blue = 0;
};
tsInk ink_in_rows(const QImage& image, int top, int bottom) {
    tsInk ink;
    for (int y = top; y < bottom && y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == qRgb(255, 255, 255)) continue;
            ++ink.count;
            if (bluish(p)) ++ink.blue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    }
    return ink;
}

TEST(Splash, TitleAndVersionAreCentredInTheirBands) {
    QImage white(480, 300, QImage::Format_RGB32);
    white.fill(Qt::white);
    tcSplash splash(QPixmap::fromImage(white));
    EXPECT_EQ(splash.title(), QStringLiteral("KR770HD Mavo with Tallrove-IP and Talmex Technology"));
    EXPECT_TRUE(tcSplash::version_text().startsWith(QStringLiteral("Version: 2.8.0\tBuilt: ")));
    EXPECT_EQ(splash.title_band(), QRect(0, 58, 480, 50));
    EXPECT_EQ(splash.version_band(), QRect(0, 76, 480, 50));

    QImage shot(480, 300, QImage::Format_RGB32);
    shot.fill(Qt::black);
    splash.render(&shot);

    // Nothing above the title band or below the version band; blue ink at the top of each band.
    EXPECT_EQ(ink_in_rows(shot, 0, 58).count, 0);
    EXPECT_EQ(ink_in_rows(shot, 126, 300).count, 0);
    const tsInk title = ink_in_rows(shot, 58, 76);
    const tsInk version = ink_in_rows(shot, 76, 100);
    EXPECT_GT(title.blue, 20);
    EXPECT_GT(version.blue, 10);
    // Centred across the whole picture.
    EXPECT_NEAR((title.left + title.right) / 2.0, 240.0, 4.0);
    EXPECT_NEAR((version.left + version.right) / 2.0, 240.0, 4.0);
    EXPECT_GT(title.right - title.left, version.right - version.left) << "the title is the wider line";
}

TEST(AppPictures, TheSplashKeepsItsTextBandLightAndTheIconsTheirShape) {
    const QImage splash = splash_picture();
    ASSERT_FALSE(splash.isNull());
    EXPECT_GE(splash.width(), 400);
    // Where the blue title and version lines go, the picture is light enough to read them.
    int darkest = 255;
    for (int y = 58; y < 126; ++y)
        for (int x = 1; x < splash.width() - 1; ++x) darkest = std::min(darkest, qGray(splash.pixel(x, y)));
    EXPECT_GT(darkest, 200);

    for (int size : {16, 32, 48}) {
        const QImage icon = window_icon_picture(size);
        ASSERT_EQ(icon.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "rounded corners are see-through, size " << size;
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255) << size;
    }
    EXPECT_FALSE(window_icon().isNull());

    const QImage keys = keyboard_picture();
    EXPECT_EQ(keys.size(), QSize(24, 16));
    EXPECT_EQ(qAlpha(keys.pixel(12, 8)), 255);
}

}  // namespace
