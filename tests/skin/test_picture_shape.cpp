// What of a picture file reaches its decoder: the records a decoder would step over one by one are dropped,
// and what is left decodes to the same pixels.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "skin/picture_shape.h"

namespace {

QImage gradient() {
    QImage picture(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) picture.setPixel(x, y, qRgb(x * 6, y * 8, 90));
    return picture;
}

// The picture in format, with text the writer stores beside its pixels.
QByteArray written(const char* format) {
    QImage picture = gradient();
    for (int i = 0; i < 50; ++i) picture.setText(QStringLiteral("Note%1").arg(i), QStringLiteral("a remark"));
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, format);
    EXPECT_TRUE(writer.write(picture));
    return bytes;
}

}  // namespace

TEST(PictureShape, OnlyWhatMakesThePixelsIsKept) {
    const struct {
        const char* format;
        QByteArray dropped;  // a record kind the cut file no longer holds
    } cases[] = {
        {"png", "tEXt"}, {"jpeg", "\xFF\xFE"},  // comments
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // Bytes after the end are no part of the picture either.
        const QByteArray file = written(c.format) + QByteArray(1000, 'z');
        ASSERT_TRUE(file.contains(c.dropped));
        QByteArray cut = file;
        ASSERT_EQ(keep_picture_pixels(cut, c.format), tePictureShape::kept);
        EXPECT_FALSE(cut.contains(c.dropped));
        EXPECT_FALSE(cut.endsWith('z'));
        const QImage whole = QImage::fromData(file);
        const QImage kept = QImage::fromData(cut);
        ASSERT_FALSE(kept.isNull());
        EXPECT_EQ(kept.convertToFormat(QImage::Format_RGB32), whole.convertToFormat(QImage::Format_RGB32));
    }
}

// A cut or damaged file stays as far as it goes, for the decoder to refuse; a refused one is left as it was.
TEST(PictureShape, CutFilesGoToTheDecoderAndRefusedOnesStayWhole) {
    for (const char* format : {"png", "jpeg"}) {
        SCOPED_TRACE(format);
        const QByteArray file = written(format);
        for (qsizetype length : {qsizetype{0}, qsizetype{5}, qsizetype{40}, file.size() / 2}) {
            QByteArray cut = file.left(length);
            EXPECT_EQ(keep_picture_pixels(cut, format), tePictureShape::kept);
            EXPECT_TRUE(QImage::fromData(cut).isNull() || length == file.size());
        }
    }
    QByteArray other = "P1\n1 1\n1\n";
    EXPECT_EQ(keep_picture_pixels(other, "pbm"), tePictureShape::format_refused);
    EXPECT_EQ(other, "P1\n1 1\n1\n");
}

// A PNG record that claims more bytes than the file holds ends what the decoder is given, whether or not its
// kind makes pixels: the decoder would make room for the claimed length first.
TEST(PictureShape, ARecordClaimingMoreThanTheFileHoldsEndsIt) {
    const QByteArray file = written("png");
    const qsizetype header_end = 8 + 12 + 13;  // signature and IHDR
    for (const char* kind : {"tEXt", "iCCP"}) {
        SCOPED_TRACE(kind);
        const QByteArray lie = QByteArray::fromHex("63000000") + kind + QByteArray(40, 'x');
        QByteArray cut = file.left(header_end) + lie + file.mid(header_end);
        ASSERT_EQ(keep_picture_pixels(cut, "png"), tePictureShape::kept);
        EXPECT_EQ(cut, file.left(header_end));
    }
}
