#include "skin/picture_shape.h"

#include <cstdint>
#include <cstring>

namespace {

uint32_t big_endian_32(const char* p) {
    return (uint32_t{uint8_t(p[0])} << 24) | (uint32_t{uint8_t(p[1])} << 16) |
           (uint32_t{uint8_t(p[2])} << 8) | uint32_t{uint8_t(p[3])};
}

// The PNG chunks that change what the decoder makes of the pixels; of the optional ones only the first
// counts, as the decoder ignores any after it.
bool png_chunk_makes_pixels(const char* kind, bool* seen_optional) {
    static const char* const kRequired[] = {"IHDR", "PLTE", "IDAT", "IEND"};
    static const char* const kOptional[] = {"tRNS", "gAMA", "cHRM", "sRGB", "iCCP", "sBIT"};
    for (const char* k : kRequired)
        if (std::memcmp(kind, k, 4) == 0) return true;
    for (int i = 0; i < int(sizeof kOptional / sizeof *kOptional); ++i) {
        if (std::memcmp(kind, kOptional[i], 4) != 0) continue;
        if (seen_optional[i]) return false;
        seen_optional[i] = true;
        return true;
    }
    // A required chunk of a kind the decoder does not know makes it stop, as it should.
    return (kind[0] & 0x20) == 0;
}

QByteArray png_pixel_chunks(const QByteArray& file) {
    constexpr int kSignature = 8;
    QByteArray kept;
    kept.reserve(file.size());
    kept.append(file.constData(), qMin<qsizetype>(kSignature, file.size()));
    bool seen_optional[6] = {};
    qsizetype at = kSignature;
    while (at + 8 <= file.size()) {
        const qsizetype length = big_endian_32(file.constData() + at);
        const char* kind = file.constData() + at + 4;
        // A record that claims more than the file holds ends what is kept: a decoder takes such a length
        // at its word and makes room for it before finding the file cut. Pixel data alone is read as it
        // comes, so a cut one still goes, for the decoder to report the cut after the header.
        const bool cut = length > file.size() - at - 12;
        if (cut && std::memcmp(kind, "IDAT", 4) != 0) return kept;
        const qsizetype whole = cut ? file.size() - at : qsizetype{12} + length;
        if (png_chunk_makes_pixels(kind, seen_optional)) kept.append(file.constData() + at, whole);
        if (std::memcmp(kind, "IEND", 4) == 0) break;
        at += whole;
    }
    if (at < file.size() && at + 8 > file.size()) kept.append(file.constData() + at, file.size() - at);
    return kept;
}

// A JPEG's segments but comments and application data, or an empty array for one of more scans than
// PICTURE_JPEG_MAX_SCANS.
QByteArray jpeg_pixel_segments(const QByteArray& file, bool* too_many_scans) {
    const char* data = file.constData();
    const qsizetype size = file.size();
    QByteArray kept;
    kept.reserve(size);
    int scans = 0;
    qsizetype at = 0;
    while (at < size) {
        // Bytes that are no marker are stepped over, as the decoder does.
        at = file.indexOf('\xFF', at);
        if (at < 0) break;
        while (at < size && uint8_t(data[at]) == 0xFF) ++at;
        if (at >= size) break;
        const uint8_t marker = uint8_t(data[at++]);
        const bool bare =
            marker == 0xD8 || marker == 0xD9 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
        if (marker == 0x00) continue;  // a stuffed byte outside any scan
        if (bare) {
            kept.append('\xFF').append(char(marker));
            if (marker == 0xD9) break;
            continue;
        }
        if (at + 2 > size) {
            kept.append(data + at - 2, size - at + 2);
            break;
        }
        const qsizetype length = (qsizetype{uint8_t(data[at])} << 8) | uint8_t(data[at + 1]);
        const qsizetype end = qMin(size, at + length);
        const bool application = marker >= 0xE0 && marker <= 0xEF && marker != 0xE0 && marker != 0xEE;
        if (marker != 0xFE && !application) kept.append(data + at - 2, end - at + 2);
        at = end;
        if (marker != 0xDA) continue;
        if (++scans > PICTURE_JPEG_MAX_SCANS) {
            *too_many_scans = true;
            return QByteArray();
        }
        // The scan's coded data runs to the next marker but a stuffed byte or a restart.
        qsizetype next = at;
        while ((next = file.indexOf('\xFF', next)) >= 0 && next + 1 < size) {
            const uint8_t after = uint8_t(data[next + 1]);
            if (after != 0x00 && after != 0xFF && !(after >= 0xD0 && after <= 0xD7)) break;
            next += after == 0xFF ? 1 : 2;
        }
        if (next < 0 || next + 1 >= size) next = size;
        kept.append(data + at, next - at);
        at = next;
    }
    return kept;
}

}  // namespace

tePictureShape keep_picture_pixels(QByteArray& file, const QByteArray& format) {
    if (format == "png") {
        file = png_pixel_chunks(file);
        return tePictureShape::kept;
    }
    if (format == "jpeg") {
        bool too_many_scans = false;
        QByteArray kept = jpeg_pixel_segments(file, &too_many_scans);
        if (too_many_scans) return tePictureShape::too_many_scans;
        file = std::move(kept);
        return tePictureShape::kept;
    }
    // Both are decoded in one pass over the pixels, with nothing between them and the header that the
    // decoder keeps.
    if (format == "gif" || format == "bmp") return tePictureShape::kept;
    return tePictureShape::format_refused;
}
