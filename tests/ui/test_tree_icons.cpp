// The tree icons we draw: each picture shows the colours that tell it apart, nothing outside its square,
// and the icons carry the closed and open pictures in the states the trees ask for.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <map>

#include "ui/tree_icons.h"

namespace {

std::map<QRgb, int> census(const QImage& image) {
    std::map<QRgb, int> count;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++count[image.pixel(x, y)];
    return count;
}

int pixels_of(const QImage& image, QRgb colour) {
    const auto count = census(image);
    const auto it = count.find(colour);
    return it == count.end() ? 0 : it->second;
}

}  // namespace

TEST(TreeIcons, EachPictureShowsItsOwnColours) {
    const struct {
        teTreeIcon kind;
        bool open;
        QRgb shows;     // a good share of the picture
        QRgb never;     // a colour of a picture it must not be mistaken for
        QRgb also = 0;  // a mark it carries, when it has one
    } cases[] = {
        {teTreeIcon::FOLDER, false, TREE_ICON_FOLDER_RGB, TREE_ICON_PACKAGE_RGB},
        {teTreeIcon::FOLDER, true, TREE_ICON_FOLDER_RGB, TREE_ICON_PACKAGE_RGB},
        {teTreeIcon::PACKAGE_FOLDER, false, TREE_ICON_PACKAGE_RGB, TREE_ICON_FOLDER_RGB},
        {teTreeIcon::PACKAGE_FOLDER, true, TREE_ICON_PACKAGE_RGB, TREE_ICON_FOLDER_RGB},
        {teTreeIcon::DOC, false, TREE_ICON_PAPER_RGB, TREE_ICON_PACKAGE_RGB},
        {teTreeIcon::PACKAGE_DOC, false, TREE_ICON_PAPER_RGB, TREE_ICON_LOCK_RGB, TREE_ICON_PACKAGE_RGB},
        {teTreeIcon::LOCKED_DOC, false, TREE_ICON_PAPER_RGB, TREE_ICON_PACKAGE_RGB, TREE_ICON_LOCK_RGB},
        {teTreeIcon::HIDDEN_DOC, false, TREE_ICON_HIDDEN_RGB, TREE_ICON_PAPER_RGB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind) * 2 + c.open);
        const QImage image = draw_tree_icon(c.kind, c.open);
        ASSERT_EQ(QSize(TREE_ICON_SIZE, TREE_ICON_SIZE), image.size());
        EXPECT_GE(pixels_of(image, c.shows), 20);
        EXPECT_EQ(0, pixels_of(image, c.never));
        if (c.also) {
            EXPECT_GE(pixels_of(image, c.also), 6);
        }
        // The corners stay clear, so the tree's background shows around every picture.
        for (QPoint corner : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15)})
            EXPECT_EQ(0, qAlpha(image.pixel(corner)));
    }
    // Every document picture differs from every other.
    const teTreeIcon docs[] = {teTreeIcon::DOC, teTreeIcon::PACKAGE_DOC, teTreeIcon::LOCKED_DOC,
                               teTreeIcon::HIDDEN_DOC};
    for (teTreeIcon a : docs)
        for (teTreeIcon b : docs)
            if (a != b) {
                EXPECT_NE(draw_tree_icon(a), draw_tree_icon(b));
            }
}

TEST(TreeIcons, FoldersCarryTheirOpenPictureForTheActiveOnState) {
    const tsTreeIcons icons = make_tree_icons();
    const QSize size(TREE_ICON_SIZE, TREE_ICON_SIZE);
    auto picture = [&](const QIcon& icon, QIcon::Mode mode, QIcon::State state) {
        return icon.pixmap(size, mode, state).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    for (teTreeIcon kind : {teTreeIcon::FOLDER, teTreeIcon::PACKAGE_FOLDER}) {
        const QIcon& icon = icons.get(kind);
        const QImage closed = draw_tree_icon(kind, false);
        const QImage open = draw_tree_icon(kind, true);
        EXPECT_NE(closed, open);
        EXPECT_EQ(closed, picture(icon, QIcon::Normal, QIcon::Off));
        EXPECT_EQ(open, picture(icon, QIcon::Active, QIcon::On));
    }
    for (teTreeIcon kind :
         {teTreeIcon::DOC, teTreeIcon::PACKAGE_DOC, teTreeIcon::LOCKED_DOC, teTreeIcon::HIDDEN_DOC})
        EXPECT_EQ(draw_tree_icon(kind), picture(icons.get(kind), QIcon::Normal, QIcon::Off));
}
