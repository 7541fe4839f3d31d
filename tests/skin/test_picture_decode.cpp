// Pictures decoded on worker threads: whatever the order in which they are taken or dropped, each
// comes out as decoding it directly would give, and nothing waits on a job no one will run.
#include <gtest/gtest.h>

#include <QBuffer>
#include <memory>
#include <vector>

#include "skin/picture_decode.h"

namespace {

QByteArray png_of(int w, int h, QRgb colour, QRgb corner) {
    QImage picture(w, h, QImage::Format_ARGB32);
    picture.fill(colour);
    picture.setPixel(0, 0, corner);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    picture.save(&out, "PNG");
    return bytes;
}

}  // namespace

TEST(PictureDecode, TakenPicturesMatchDirectDecodingWhateverTheOrder) {
    constexpr QRgb kKey = 0xFFFF00FFu;
    std::vector<QByteArray> files;
    std::vector<std::unique_ptr<tcPictureDecode>> jobs;
    for (int i = 0; i < 60; ++i) {
        files.push_back(png_of(40 + i, 30, qRgb(i, 255 - i, 7), kKey));
        jobs.push_back(tcPictureDecode::start(files.back(), i % 2 == 0, kKey));
    }
    // Every third job is dropped untaken; the rest are taken last first, so some are still queued,
    // some being decoded and some done when asked for.
    for (int i = 59; i >= 0; --i) {
        if (i % 3 == 0) {
            jobs[i].reset();
            continue;
        }
        const QImage taken = jobs[i]->take();
        const QImage direct = decode_picture(files[i], i % 2 == 0, kKey);
        ASSERT_FALSE(taken.isNull()) << i;
        EXPECT_EQ(taken, direct) << i;
        EXPECT_EQ(taken.pixel(0, 0), i % 2 == 0 ? 0u : kKey) << i;
    }
}

TEST(PictureDecode, BytesThatAreNoPictureGiveANullPicture) {
    for (const QByteArray& bytes : {QByteArray(), QByteArray("not a picture"), png_of(8, 8, 0, 0).left(40)}) {
        EXPECT_TRUE(tcPictureDecode::start(bytes, true, 0xFF000000u)->take().isNull());
        EXPECT_TRUE(decode_picture(bytes, false, 0).isNull());
    }
}
