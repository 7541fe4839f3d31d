// Skin pictures: where their files come from (and where they may not), sections side by side and
// stacked, the transparent colour, the missing-image mark, and bad section counts.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <memory>

#include "skin/bench.h"
#include "skin/gui_image.h"
#include "skin/picture_shape.h"
#include "skin/skin_paths.h"
#include "skin_fixtures.h"

namespace {

constexpr QRgb kBack = 0xFF202020u;
constexpr QRgb kRed = 0xFFFF0000u;
constexpr QRgb kGreen = 0xFF00FF00u;
constexpr QRgb kBlue = 0xFF0000FFu;
constexpr QRgb kYellow = 0xFFFFFF00u;
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kMagenta = 0xFFFF00FFu;

// The checksum of a picture file's chunk.
quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

class GuiImage : public ::testing::Test {
  protected:
    tcGuiImage* image(const char* name, const char* file, int sections = 1, bool vertical = false) {
        auto* i = new tcGuiImage(name, &bench, bench.take_id());
        bench.add_object(i);
        i->set_file(file);
        i->set_sections(sections);
        i->set_vertical(vertical);
        i->prepare();
        return i;
    }
    // Draws through the image onto a flat background.
    template <typename Draw>
    static QImage draw(Draw&& what, QSize size = QSize(64, 64)) {
        QImage out(size, QImage::Format_ARGB32);
        out.fill(kBack);
        QPainter painter(&out);
        what(painter);
        painter.end();
        return out;
    }
    static void expect_mark_at(const QImage& out, int x, int y) {
        EXPECT_EQ(out.pixel(x, y), kRed) << "corner";
        EXPECT_EQ(out.pixel(x + 15, y + 15), kRed) << "far corner";
        EXPECT_EQ(out.pixel(x + 4, y + 4), kRed) << "diagonal";
        EXPECT_EQ(out.pixel(x + 4, y + 11), kRed) << "other diagonal";
        EXPECT_EQ(out.pixel(x + 8, y + 3), kWhite) << "inside";
        EXPECT_EQ(out.pixel(x + 16, y + 16), kBack) << "outside";
    }

    tcSkinFolder skin;
    tcRecordingBench bench{skin.folder()};
};

}  // namespace

TEST_F(GuiImage, HorizontalSections) {
    save_strip(skin.file("strip.png"), {kRed, kGreen, kBlue, kYellow}, 30, 30);
    tcGuiImage* strip = image("strip", "strip.png", 4);
    EXPECT_EQ(strip->width(), 120);
    EXPECT_EQ(strip->height(), 30);
    EXPECT_EQ(strip->section_width(), 30);
    EXPECT_EQ(strip->section_height(), 30);
    EXPECT_EQ(strip->section_rect(2), QRect(60, 0, 30, 30));
    const QRgb expected[] = {kRed, kGreen, kBlue, kYellow};
    for (int section = 0; section < 4; ++section) {
        const QImage out = draw([&](QPainter& p) { strip->draw_section(p, 5, 7, section); });
        EXPECT_EQ(out.pixel(5, 7), expected[section]) << section;
        EXPECT_EQ(out.pixel(34, 36), expected[section]) << section;
        EXPECT_EQ(out.pixel(35, 7), kBack) << section;  // one section wide, no more
        EXPECT_EQ(out.pixel(5, 37), kBack) << section;
    }
    // Past the last section, and before the first, the mark stands in.
    expect_mark_at(draw([&](QPainter& p) { strip->draw_section(p, 5, 7, 4); }), 5, 7);
    expect_mark_at(draw([&](QPainter& p) { strip->draw_section(p, 5, 7, -1); }), 5, 7);
}

TEST_F(GuiImage, VerticalSectionsAndParts) {
    save_strip(skin.file("stack.png"), {kRed, kGreen, kBlue}, 40, 30, true);
    tcGuiImage* stack = image("stack", "stack.png", 3, true);
    EXPECT_EQ(stack->section_rect(1), QRect(0, 30, 40, 30));
    const QImage out = draw([&](QPainter& p) { stack->draw_section(p, 0, 0, 1); });
    EXPECT_EQ(out.pixel(0, 0), kGreen);
    EXPECT_EQ(out.pixel(39, 29), kGreen);
    EXPECT_EQ(out.pixel(0, 30), kBack);

    // A part of a section; a part reaching past the section never shows its neighbour.
    const QImage part = draw([&](QPainter& p) { stack->draw_section_part(p, 10, 10, 1, 20, 25, 30, 30); });
    EXPECT_EQ(part.pixel(10, 10), kGreen);
    EXPECT_EQ(part.pixel(29, 14), kGreen);  // 20 wide, 5 high left of the section's edges
    EXPECT_EQ(part.pixel(30, 10), kBack);
    EXPECT_EQ(part.pixel(10, 15), kBack);
    const QImage empty = draw([&](QPainter& p) { stack->draw_section_part(p, 10, 10, 1, 0, 0, 0, 10); });
    EXPECT_EQ(empty.pixel(10, 10), kBack);
    // A part starting before the section is clipped at its top edge and placed where it belongs.
    const QImage before = draw([&](QPainter& p) { stack->draw_section_part(p, 10, 10, 1, 0, -5, 10, 10); });
    EXPECT_EQ(before.pixel(10, 14), kBack);
    EXPECT_EQ(before.pixel(10, 15), kGreen);
    EXPECT_EQ(before.pixel(10, 19), kGreen);
    EXPECT_EQ(before.pixel(10, 20), kBack);
}

TEST_F(GuiImage, WholeAndScaledDraws) {
    save_strip(skin.file("pic.png"), {kRed, kBlue}, 10, 10);
    tcGuiImage* pic = image("pic", "pic.png", 2);
    const QImage whole = draw([&](QPainter& p) { pic->draw_at(p, 3, 3); });
    EXPECT_EQ(whole.pixel(3, 3), kRed);
    EXPECT_EQ(whole.pixel(22, 12), kBlue);
    EXPECT_EQ(whole.pixel(23, 3), kBack);
    const QImage scaled = draw([&](QPainter& p) { pic->draw_scaled(p, 0, 0, 40, 20); });
    EXPECT_EQ(scaled.pixel(19, 19), kRed);
    EXPECT_EQ(scaled.pixel(20, 0), kBlue);
    EXPECT_EQ(scaled.pixel(39, 19), kBlue);
    EXPECT_EQ(scaled.pixel(40, 0), kBack);
    // Painting it as an object draws it whole at its position.
    pic->set_x(30);
    pic->set_y(40);
    const QImage painted = draw([&](QPainter& p) { pic->paint(p); });
    EXPECT_EQ(painted.pixel(30, 40), kRed);
}

TEST_F(GuiImage, TransparentColourShowsWhatLiesBelow) {
    QImage picture = make_strip({kBlue}, 8, 8);
    picture.setPixel(0, 0, kMagenta);
    picture.setPixel(7, 7, kMagenta);
    ASSERT_TRUE(picture.save(skin.file("corners.png"), "PNG"));
    auto* corners = new tcGuiImage("corners", &bench, bench.take_id());
    bench.add_object(corners);
    corners->set_file("corners.png");
    corners->set_transparent(0xFFFF00FFu);
    corners->prepare();
    const QImage out = draw([&](QPainter& p) { corners->draw_at(p, 0, 0); });
    EXPECT_EQ(out.pixel(0, 0), kBack);
    EXPECT_EQ(out.pixel(7, 7), kBack);
    EXPECT_EQ(out.pixel(1, 0), kBlue);
}

TEST_F(GuiImage, MissingPicturesDrawTheMark) {
    QFile::remove(skin.file("nothing.png"));
    put_file(skin.file("broken.png"), "not a picture");
    save_strip(skin.file("empty_sections.png"), {kRed}, 4, 4);
    const char* files[] = {"nothing.png", "broken.png", ""};
    for (const char* file : files) {
        tcGuiImage* missing = image("m", file);
        EXPECT_FALSE(missing->loaded()) << file;
        EXPECT_EQ(missing->width(), 20) << file;
        EXPECT_EQ(missing->height(), 20) << file;
        EXPECT_EQ(missing->object_rect(), QRect(0, 0, 20, 20));
        expect_mark_at(draw([&](QPainter& p) { missing->draw_at(p, 2, 3); }), 2, 3);
        expect_mark_at(draw([&](QPainter& p) { missing->draw_scaled(p, 2, 3, 50, 50); }), 2, 3);
        expect_mark_at(draw([&](QPainter& p) { missing->draw_section(p, 2, 3, 0); }), 2, 3);
        expect_mark_at(draw([&](QPainter& p) { missing->draw_section_part(p, 2, 3, 0, 0, 0, 4, 4); }), 2, 3);
    }
    // More sections than pixels: each section is empty and draws nothing.
    tcGuiImage* thin = image("thin", "empty_sections.png", 10);
    EXPECT_EQ(thin->section_width(), 0);
    const QImage out = draw([&](QPainter& p) { thin->draw_section(p, 0, 0, 3); });
    EXPECT_EQ(out.pixel(0, 0), kBack);
}

TEST_F(GuiImage, SectionCountsBelowOneCountAsOne) {
    save_strip(skin.file("one.png"), {kGreen}, 6, 6);
    for (int count : {0, -3}) {
        bench.reports.clear();
        tcGuiImage* i = image("zero", "one.png", count);
        EXPECT_EQ(i->sections(), 1);
        EXPECT_EQ(i->section_width(), 6);
        EXPECT_EQ(bench.errors(), std::vector<std::string>{"ERROR: Image zero: " + std::to_string(count) +
                                                           " sections cannot be drawn; 1 is used"});
        const QImage out = draw([&](QPainter& p) { i->draw_section(p, 0, 0, 0); });
        EXPECT_EQ(out.pixel(5, 5), kGreen);
    }
}

// A packed skin's folder is removed once the skin has loaded, before most pictures are first drawn.
TEST_F(GuiImage, PicturesDrawAfterTheirFilesAreGone) {
    save_strip(skin.file("gone.png"), {kRed, kGreen}, 6, 6);
    tcGuiImage* i = image("gone", "gone.png", 2);
    ASSERT_TRUE(QFile::remove(skin.file("gone.png")));
    EXPECT_EQ(i->width(), 12);
    EXPECT_EQ(draw([&](QPainter& p) { i->draw_section(p, 0, 0, 1); }).pixel(5, 5), kGreen);
    EXPECT_TRUE(i->loaded());
}

// A header that reads but pixels that do not: the object keeps the header's size, draws the mark and
// says so once; a header giving a size too large to decode counts as a missing picture.
TEST_F(GuiImage, PicturesWhosePixelsCannotBeReadDrawTheMark) {
    save_strip(skin.file("whole.png"), {kRed}, 30, 30);
    QFile whole(skin.file("whole.png"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // Cut off a few bytes into the pixel data.
    const QByteArray cut_bytes = bytes.left(bytes.indexOf("IDAT") + 8);
    put_file(skin.file("cut.png"), cut_bytes);
    tcGuiImage* cut = image("cut", "cut.png");
    EXPECT_EQ(cut->width(), 30);
    expect_mark_at(draw([&](QPainter& p) { cut->draw_at(p, 2, 3); }), 2, 3);
    expect_mark_at(draw([&](QPainter& p) { cut->draw_section(p, 2, 3, 0); }), 2, 3);
    EXPECT_FALSE(cut->loaded());
    EXPECT_EQ(bench.errors(), std::vector<std::string>{"ERROR: Image cut: the picture cannot be read"});

    // 100000 x 100000 pixels in the header, with the header's checksum made good.
    QByteArray huge = cut_bytes;
    huge.replace(16, 8, QByteArray::fromHex("000186a0000186a0"));
    const quint32 crc = crc32(huge.mid(12, 17));
    for (int b = 0; b < 4; ++b) huge[29 + b] = char(crc >> (24 - 8 * b));
    put_file(skin.file("huge.png"), huge);
    tcGuiImage* big = image("big", "huge.png");
    EXPECT_EQ(big->width(), 20);
    EXPECT_EQ(big->height(), 20);
    expect_mark_at(draw([&](QPainter& p) { big->draw_at(p, 2, 3); }), 2, 3);
}

// The pictures of one skin decode to a bounded number of pixels together, however small their files: a
// picture that would pass what is left is refused with a report and stands in as a missing one, and a
// new skin starts afresh.
TEST_F(GuiImage, PicturesOfOneSkinShareADecodeBudget) {
    // One flat grey: a few kilobytes of file. Two of them fit in the budget, a third does not.
    const int side = 2100;
    static_assert(int64_t{2} * 2100 * 2100 <= BENCH_PICTURE_BUDGET, "two fit");
    static_assert(int64_t{3} * 2100 * 2100 > BENCH_PICTURE_BUDGET, "three do not");
    auto flat = [](const QString& path, int width, int height) {
        QImage grey(width, height, QImage::Format_Grayscale8);
        grey.fill(0x80);
        ASSERT_TRUE(grey.save(path, "PNG"));
    };
    flat(skin.file("big.png"), side, side);
    tcGuiImage* first = image("first", "big.png");
    tcGuiImage* second = image("second", "big.png");
    tcGuiImage* third = image("third", "big.png");
    EXPECT_EQ(first->width(), side);
    EXPECT_EQ(second->width(), side);
    EXPECT_EQ(third->width(), 20);
    EXPECT_EQ(third->height(), 20);
    EXPECT_EQ(bench.errors(),
              std::vector<std::string>{"ERROR: Image third: a picture of 2100 x 2100 pixels is "
                                       "more than the skin's pictures may still take; it is not "
                                       "drawn"});
    EXPECT_TRUE(first->loaded());
    EXPECT_TRUE(second->loaded());
    EXPECT_FALSE(third->loaded());
    expect_mark_at(draw([&](QPainter& p) { third->draw_at(p, 2, 3); }), 2, 3);

    // A new skin: the budget is whole again, and one picture larger than all of it is refused alone.
    bench.clear();
    bench.reports.clear();
    flat(skin.file("huge.png"), 3600, 3600);
    EXPECT_FALSE(image("huge", "huge.png")->loaded());
    EXPECT_EQ(bench.errors().size(), 1u);
    EXPECT_TRUE(image("again", "big.png")->loaded());
    EXPECT_EQ(bench.errors().size(), 1u);
}

// A picture file is sized before it is read: one larger than any picture the skin may still decode is
// refused on its size alone, and one larger than the picture its header declares could need is refused
// once the header is read. Either is a missing picture with one report; a real file with its metadata
// loads. What follows a picture's last chunk is ignored by its reader, so a padded file decodes whole.
TEST_F(GuiImage, PictureFilesAreSizedBeforeTheyAreRead) {
    save_strip(skin.file("small.png"), {kRed}, 32, 32);
    const QByteArray small = file_bytes(skin.file("small.png"));
    auto padded = [&](const char* name, qint64 size) {
        QFile file(skin.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(small), small.size());
        ASSERT_TRUE(file.resize(size));  // the rest takes no room on disk
    };
    padded("metadata.png", small.size() + 60 * 1024);
    padded("padded.png", 1024 * 1024);
    padded("sparse.png", Q_INT64_C(256) * 1024 * 1024);
    const struct {
        const char* file;
        bool loads;
        std::string report;
    } cases[] = {
        {"metadata.png", true, ""},
        {"padded.png", false,
         "ERROR: Image padded.png: file \"padded.png\" of 1048576 bytes is larger than a picture of 32 x 32 "
         "pixels needs; it is not drawn"},
        {"sparse.png", false,
         "ERROR: Image sparse.png: file \"sparse.png\" of 268435456 bytes is larger than any picture the "
         "skin's pictures may still take; it is not drawn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        bench.reports.clear();
        tcGuiImage* i = image(c.file, c.file);
        EXPECT_EQ(i->loaded(), c.loads);
        EXPECT_EQ(i->width(), c.loads ? 32 : IMAGE_MISSING_SIDE);
        EXPECT_EQ(bench.errors(), c.report.empty() ? std::vector<std::string>{} : std::vector{c.report});
        if (!c.loads) expect_mark_at(draw([&](QPainter& p) { i->draw_at(p, 2, 3); }), 2, 3);
    }
}

// However large the picture a file declares, one file may have no more than PICTURE_FILE_MAX_BYTES, and the
// files of one skin no more than BENCH_PICTURE_FILE_BYTES together: a file past either is a missing picture
// with one report, and a new skin starts afresh.
TEST_F(GuiImage, PictureFilesAreHeldToByteBoundsAloneAndTogether) {
    // 600 x 600 pixels could come in more than PICTURE_FILE_MAX_BYTES, so only the new bound refuses.
    static_assert(int64_t{600} * 600 * 16 > PICTURE_FILE_MAX_BYTES, "the picture's own bound is larger");
    static_assert(BENCH_PICTURE_FILE_BYTES % PICTURE_FILE_MAX_BYTES == 0,
                  "whole files fill the skin's bytes");
    QImage grey(600, 600, QImage::Format_Grayscale8);
    grey.fill(0x80);
    ASSERT_TRUE(grey.save(skin.file("at.png"), "PNG"));
    ASSERT_TRUE(QFile(skin.file("at.png")).resize(PICTURE_FILE_MAX_BYTES));
    ASSERT_TRUE(grey.save(skin.file("over.png"), "PNG"));
    ASSERT_TRUE(QFile(skin.file("over.png")).resize(PICTURE_FILE_MAX_BYTES + 1));

    tcGuiImage* over = image("over", "over.png");
    EXPECT_FALSE(over->loaded());
    EXPECT_EQ(over->width(), IMAGE_MISSING_SIDE);
    EXPECT_EQ(bench.errors(),
              std::vector<std::string>{"ERROR: Image over: file \"over.png\" of 4194305 bytes "
                                       "is larger than a skin picture may be (4194304 bytes); it "
                                       "is not drawn"});
    expect_mark_at(draw([&](QPainter& p) { over->draw_at(p, 2, 3); }), 2, 3);

    bench.reports.clear();
    const int fit = static_cast<int>(BENCH_PICTURE_FILE_BYTES / PICTURE_FILE_MAX_BYTES);
    for (int i = 0; i < fit; ++i) {
        SCOPED_TRACE(i);
        tcGuiImage* at = image(("at" + std::to_string(i)).c_str(), "at.png");
        EXPECT_TRUE(at->loaded());
        EXPECT_EQ(at->width(), 600);
    }
    EXPECT_TRUE(bench.errors().empty());
    tcGuiImage* past = image("past", "at.png");
    EXPECT_FALSE(past->loaded());
    EXPECT_EQ(past->width(), IMAGE_MISSING_SIDE);
    EXPECT_EQ(bench.errors(),
              std::vector<std::string>{"ERROR: Image past: file \"at.png\" of 4194304 bytes is "
                                       "larger than any picture the skin's pictures may still "
                                       "take; it is not drawn"});

    bench.clear();
    EXPECT_TRUE(image("again", "at.png")->loaded());
}

namespace {

// Picture bytes made in memory, in the given format.
QByteArray encoded(const QImage& picture, const char* format, bool progressive = false) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(picture)) << format;
    return buffer.data();
}

QImage colour_ramp() {
    QImage picture(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgb(x * 4, y * 5, 128));
    return picture;
}

// A PNG of 32 x 32 pixels whose header declares another size, its checksum made good.
QByteArray png_declaring(quint32 width, quint32 height) {
    QByteArray png = encoded(make_strip({kRed}, 32, 32), "PNG");
    for (int b = 0; b < 4; ++b) {
        png[16 + b] = char(width >> (24 - 8 * b));
        png[20 + b] = char(height >> (24 - 8 * b));
    }
    const quint32 crc = crc32(png.mid(12, 17));
    for (int b = 0; b < 4; ++b) png[29 + b] = char(crc >> (24 - 8 * b));
    return png;
}

QByteArray not_a_picture() { return QByteArray("not a picture\n").repeated(64); }
QByteArray other_format() { return encoded(colour_ramp(), "PPM"); }
// A progressive JPEG's last scan again and again.
QByteArray rescanned_jpeg() {
    const QByteArray jpeg = encoded(colour_ramp(), "JPEG", true);
    const qsizetype last_scan = jpeg.lastIndexOf("\xFF\xDA");
    const qsizetype end = jpeg.lastIndexOf("\xFF\xD9");
    EXPECT_GT(last_scan, 0);
    return jpeg.left(end) + jpeg.mid(last_scan, end - last_scan).repeated(PICTURE_JPEG_MAX_SCANS) +
           jpeg.mid(end);
}
QByteArray undecodable_png() { return png_declaring(100000, 100000); }
QByteArray over_budget_png() { return png_declaring(3600, 3600); }
QByteArray small_png() { return encoded(make_strip({kRed}, 32, 32), "PNG"); }
// Enough pixels that a file of PICTURE_FILE_MAX_BYTES may hold them, so that only the damaged pixel data
// refuses it.
QByteArray damaged_pixels_png() {
    QImage grey(600, 600, QImage::Format_Grayscale8);
    grey.fill(0x80);
    QByteArray png = encoded(grey, "PNG");
    const qsizetype data = png.indexOf("IDAT") + 4;
    EXPECT_GT(data, 4);
    for (qsizetype i = data + 2; i < data + 12; ++i) png[i] = char(png[i] ^ 0xA5);
    return png;
}
static_assert(int64_t{3600} * 3600 > BENCH_PICTURE_BUDGET, "more pixels than a skin's pictures may have");
static_assert(int64_t{600} * 600 * 16 > PICTURE_FILE_MAX_BYTES, "the padded file is no larger than needed");

// A kind of picture file the reader refuses, padded with zero bytes to its size on disk.
struct tsRefusedPicture {
    const char* name;
    QByteArray (*bytes)();
    qint64 size;
    int64_t counted;     // what each one read takes of the skin's picture bytes
    int width;           // the object's, after the refusal
    std::string report;  // each one's, after "ERROR: Image <name>: "; empty: none
};

const tsRefusedPicture kRefusedPictures[] = {
    {"not_a_picture", not_a_picture, PICTURE_FILE_MAX_BYTES, PICTURE_FILE_MAX_BYTES, IMAGE_MISSING_SIDE, ""},
    {"other_format", other_format, PICTURE_FILE_MAX_BYTES, PICTURE_FILE_MAX_BYTES, IMAGE_MISSING_SIDE,
     "file \"other_format\" is a picture of the format \"ppm\", which skin pictures cannot be; it is not "
     "drawn"},
    {"rescanned_jpeg", rescanned_jpeg, PICTURE_FILE_MAX_BYTES, PICTURE_FILE_MAX_BYTES, IMAGE_MISSING_SIDE,
     "file \"rescanned_jpeg\" comes in more than 32 scans; it is not drawn"},
    {"undecodable_size", undecodable_png, PICTURE_FILE_MAX_BYTES, PICTURE_FILE_MAX_BYTES, IMAGE_MISSING_SIDE,
     ""},
    {"over_the_pixel_budget", over_budget_png, PICTURE_FILE_MAX_BYTES, PICTURE_FILE_MAX_BYTES,
     IMAGE_MISSING_SIDE,
     "a picture of 3600 x 3600 pixels is more than the skin's pictures may still take; it is not drawn"},
    {"larger_than_its_pixels_need", small_png, PICTURE_FILE_MAX_BYTES, PICTURE_FILE_MAX_BYTES,
     IMAGE_MISSING_SIDE,
     "file \"larger_than_its_pixels_need\" of 4194304 bytes is larger than a picture of 32 x 32 pixels "
     "needs; it is not drawn"},
    // Read and sized like a good picture: only its decoder finds it damaged, and it keeps its header's size.
    {"damaged_pixel_data", damaged_pixels_png, PICTURE_FILE_MAX_BYTES, PICTURE_FILE_MAX_BYTES, 600,
     "the picture cannot be read"},
    // Refused on its size alone, before a byte of it is read.
    {"larger_than_one_picture", small_png, PICTURE_FILE_MAX_BYTES + 1, 0, IMAGE_MISSING_SIDE,
     "file \"larger_than_one_picture\" of 4194305 bytes is larger than a skin picture may be (4194304 "
     "bytes); it is not drawn"},
};

void PrintTo(const tsRefusedPicture& kind, std::ostream* out) { *out << kind.name; }

class RefusedPictureBytes : public GuiImage, public ::testing::WithParamInterface<tsRefusedPicture> {};

}  // namespace

// A picture file counts toward the skin's picture bytes as soon as it is read, whatever then becomes of it:
// each kind the reader refuses once it holds the bytes takes the file's whole size, so that as many of them
// as would fill the skin's bytes leave no room for a good picture after them. A file refused on its size
// alone is never read and takes nothing.
TEST_P(RefusedPictureBytes, EveryPictureFileReadCountsTowardTheSkinsPictureBytes) {
    static_assert(BENCH_PICTURE_FILE_BYTES % PICTURE_FILE_MAX_BYTES == 0,
                  "whole files fill the skin's bytes");
    const tsRefusedPicture& c = GetParam();
    put_file(skin.file(c.name), c.bytes());
    ASSERT_TRUE(QFile(skin.file(c.name)).resize(c.size));  // the zero bytes take no room on disk
    const QByteArray good = small_png();
    put_file(skin.file("good.png"), good);
    const std::vector<std::string> report =
        c.report.empty() ? std::vector<std::string>{}
                         : std::vector<std::string>{"ERROR: Image " + std::string(c.name) + ": " + c.report};
    for (int i = 0; i < BENCH_PICTURE_FILE_BYTES / PICTURE_FILE_MAX_BYTES; ++i) {
        SCOPED_TRACE(i);
        bench.reports.clear();
        tcGuiImage* refused = image(c.name, c.name);
        EXPECT_FALSE(refused->loaded());
        EXPECT_EQ(refused->width(), c.width);
        EXPECT_EQ(bench.picture_bytes_left(), BENCH_PICTURE_FILE_BYTES - (i + 1) * c.counted);
        EXPECT_EQ(bench.errors(), report);
    }
    bench.reports.clear();
    tcGuiImage* after = image("good", "good.png");
    if (c.counted) {
        EXPECT_FALSE(after->loaded());
        EXPECT_EQ(bench.errors(),
                  std::vector<std::string>{"ERROR: Image good: file \"good.png\" of " +
                                           std::to_string(good.size()) +
                                           " bytes is larger than any picture the skin's pictures may still "
                                           "take; it is not drawn"});
    } else {
        EXPECT_TRUE(after->loaded());
        EXPECT_TRUE(bench.errors().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RefusedPictureBytes, ::testing::ValuesIn(kRefusedPictures),
                         [](const auto& info) { return std::string(info.param.name); });

// Only formats whose decoding costs no more than the file's bytes and the picture's pixels are decoded, and
// of a JPEG no more scans than an encoder makes: each scan is one more pass over all the pixels, in a few
// bytes. A real progressive JPEG loads; anything refused is a missing picture with one report.
TEST_F(GuiImage, PicturesCostingMoreThanTheirBytesAreRefused) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(kRed);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgb(x * 4, y * 5, 128));
    auto save = [&](const char* name, const char* format, bool progressive = false) {
        QImageWriter writer(skin.file(name), format);
        writer.setProgressiveScanWrite(progressive);
        ASSERT_TRUE(writer.write(picture)) << name;
    };
    save("plain.jpg", "JPEG");
    save("progressive.jpg", "JPEG", true);
    save("picture.bmp", "BMP");
    save("picture.ppm", "PPM");
    save("picture.xpm", "XPM");
    // The progressive file's last scan again and again: each pass refines what the first one left.
    const QByteArray progressive = file_bytes(skin.file("progressive.jpg"));
    const qsizetype last_scan = progressive.lastIndexOf("\xFF\xDA");
    const qsizetype end = progressive.lastIndexOf("\xFF\xD9");
    ASSERT_GT(last_scan, 0);
    const QByteArray scan = progressive.mid(last_scan, end - last_scan);
    put_file(skin.file("rescanned.jpg"),
             progressive.left(end) + scan.repeated(PICTURE_JPEG_MAX_SCANS) + progressive.mid(end));
    const struct {
        const char* file;
        std::string report;  // empty: it loads
    } cases[] = {
        {"plain.jpg", ""},
        {"progressive.jpg", ""},
        {"picture.bmp", ""},
        {"picture.ppm",
         "ERROR: Image picture.ppm: file \"picture.ppm\" is a picture of the format \"ppm\", which skin "
         "pictures cannot be; it is not drawn"},
        {"picture.xpm",
         "ERROR: Image picture.xpm: file \"picture.xpm\" is a picture of the format \"xpm\", which skin "
         "pictures cannot be; it is not drawn"},
        {"rescanned.jpg",
         "ERROR: Image rescanned.jpg: file \"rescanned.jpg\" comes in more than 32 scans; it is "
         "not drawn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        bench.reports.clear();
        tcGuiImage* i = image(c.file, c.file);
        EXPECT_EQ(i->loaded(), c.report.empty());
        EXPECT_EQ(i->width(), c.report.empty() ? 64 : IMAGE_MISSING_SIDE);
        EXPECT_EQ(bench.errors(), c.report.empty() ? std::vector<std::string>{} : std::vector{c.report});
        if (!c.report.empty()) expect_mark_at(draw([&](QPainter& p) { i->draw_at(p, 2, 3); }), 2, 3);
    }
}

TEST_F(GuiImage, PreparingTwiceLoadsOnce) {
    save_strip(skin.file("once.png"), {kRed}, 5, 5);
    tcGuiImage* i = image("once", "once.png");
    ASSERT_TRUE(i->loaded());
    save_strip(skin.file("once.png"), {kBlue}, 9, 9);
    i->prepare();
    EXPECT_EQ(i->width(), 5);
    EXPECT_EQ(draw([&](QPainter& p) { i->draw_at(p, 0, 0); }).pixel(0, 0), kRed);
}

TEST_F(GuiImage, FilesComeFromTheSkinOrTheSharedFolderOnly) {
    save_strip(skin.file("own.png"), {kRed}, 4, 4);
    save_strip(skin.shared_file("own.png"), {kBlue}, 4, 4);
    save_strip(skin.shared_file("shared.png"), {kGreen}, 4, 4);
    QDir(skin.folder()).mkpath("sub");
    save_strip(skin.file("sub/deep.png"), {kYellow}, 4, 4);
    save_strip(QDir(skin.root()).filePath("outside.png"), {kWhite}, 4, 4);
    ASSERT_TRUE(QFile::link(QDir(skin.root()).filePath("outside.png"), skin.file("link.png")));
    const QString outside = QDir(skin.root()).filePath("outside.png");
    const struct {
        QString name;
        int result;
        QString path;
        QRgb colour;  // 0: the mark
    } cases[] = {
        {"own.png", SKIN_FILE_FOUND, skin.file("own.png"), kRed},  // the skin's own copy comes first
        {"shared.png", SKIN_FILE_FOUND, skin.shared_file("shared.png"), kGreen},
        {"sub/deep.png", SKIN_FILE_FOUND, skin.file("sub/deep.png"), kYellow},
        {"none.png", SKIN_FILE_MISSING, skin.file("none.png"), 0},
        {"../../outside.png", SKIN_FILE_REFUSED, "", 0},
        {outside, SKIN_FILE_REFUSED, "", 0},
        {"link.png", SKIN_FILE_REFUSED, "", 0},
        {":own.png", SKIN_FILE_REFUSED, "", 0},  // the toolkit's resource paths lead out of every folder
        {":/Resources/folder.png", SKIN_FILE_REFUSED, "", 0},
        {"../test/own.png", SKIN_FILE_FOUND, skin.file("own.png"), kRed},  // stays inside
    };
    for (const auto& c : cases) {
        QString path;
        EXPECT_EQ(resolve_skin_file(skin.folder(), skin.shared(), c.name, &path), c.result)
            << c.name.toStdString();
        EXPECT_EQ(path, c.path) << c.name.toStdString();
        bench.reports.clear();
        tcGuiImage* i = image("i", c.name.toUtf8().constData());
        const QImage out = draw([&](QPainter& p) { i->draw_at(p, 0, 0); });
        if (c.colour)
            EXPECT_EQ(out.pixel(1, 1), c.colour) << c.name.toStdString();
        else
            expect_mark_at(out, 0, 0);
        EXPECT_EQ(bench.errors().size(), c.result == SKIN_FILE_REFUSED ? 1u : 0u) << c.name.toStdString();
    }
    EXPECT_EQ(default_shared_image_folder(skin.folder()), QDir::cleanPath(skin.shared()));
    // A document that knows no skin folder reads no picture.
    QString path;
    EXPECT_EQ(resolve_skin_file(QString(), skin.shared(), "shared.png", &path), SKIN_FILE_REFUSED);
}
