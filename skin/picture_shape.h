// What of a skin picture's file its decoder is given: only formats whose decoding costs no more than the
// file's bytes and the picture's pixels, and of those only the parts that make the pixels. A file may hold
// any number of text, profile and private records that the decoder would step over, inflate or keep one by
// one, and a progressive JPEG may go over its pixels once per scan; neither draws anything more.
#pragma once

#include <QByteArray>

// The scans a JPEG picture may come in: a progressive encoder's usual plan takes 10 for colour, 6 for grey;
// each scan is one more pass over the picture's pixels.
constexpr int PICTURE_JPEG_MAX_SCANS = 32;

enum class tePictureShape {
    kept,            // file now holds what the decoder needs
    format_refused,  // a format whose decoding cost is not bounded by its bytes and pixels
    too_many_scans,  // a JPEG of more than PICTURE_JPEG_MAX_SCANS scans
};

// Cuts file, of the format the toolkit's reader named ("png", "jpeg", "gif", "bmp" are taken), down to what
// makes its pixels: a PNG's header, palette, transparency, colour space and pixel chunks up to its end chunk;
// a JPEG's segments without comments and application data (but for the JFIF and Adobe ones, which say how
// its colours are coded). A cut or damaged file is kept as far as it goes (a PNG up to the first record
// other than pixel data that claims more bytes than the file holds), for the decoder to report.
// Linear in the file's size. On a refusal file is left as it was.
tePictureShape keep_picture_pixels(QByteArray& file, const QByteArray& format);
