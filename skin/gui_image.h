// A picture file of the skin, cut into equal sections side by side or stacked, with an optional
// transparent colour. Every kind draws through it; a picture that cannot be had draws a red-crossed
// white square instead, so a broken skin shows where it is broken.
//
// Preparing reads the file and its size and hands the bytes to a worker to decode, so the rest of the
// program starts meanwhile; the picture is taken when it is first drawn or asked for. The bytes are
// read at once because a packed skin's folder is removed once the skin has loaded. The pictures of a
// bench share one budget of decoded pixels (BENCH_PICTURE_BUDGET) and one of file bytes
// (BENCH_PICTURE_FILE_BYTES); a file is read only when its size on disk is within PICTURE_FILE_MAX_BYTES and
// one that the picture its header declares could have (picture_file_limit), and only its formats and parts
// that cost no more to decode than their bytes and pixels reach the decoder (picture_shape.h).
#pragma once

#include <QPixmap>
#include <QString>
#include <memory>

#include "skin/gui_object.h"
#include "skin/picture_decode.h"

// A picture that cannot be had is this wide and high, and so is each of its sections: whatever takes its
// size from it keeps a place where the mark shows and the user's input still reaches it.
constexpr int IMAGE_MISSING_SIDE = 20;

// The most bytes a picture file of that many pixels can take: each pixel at the widest samples the
// toolkit reads (16-bit red, green, blue and alpha: 8 bytes), twice over for what a format adds around
// them (row filters, interlaced passes, chunk headers, a compressor's worst case), and 64 KiB for headers,
// palettes, colour profiles and text. A larger file is no picture of that size, whatever else it holds.
int64_t picture_file_limit(int64_t pixels);

// The most bytes one picture file may have, whatever it declares: real pictures take a few hundred KB at
// most (the window's size, 800 x 240, stored without compression, 768 KB), the default skin's largest 64 KB.
// Its decoder steps over all of them, and the skin's pictures share BENCH_PICTURE_FILE_BYTES.
constexpr int64_t PICTURE_FILE_MAX_BYTES = int64_t{4} * 1024 * 1024;

class tcGuiImage : public tcGuiObject {
  public:
    tcGuiImage(const tcString& name, tcBench* bench, int id);
    ~tcGuiImage() override;
    // The skin reader's way to make one.
    static tcGuiObject* create(const tcString& name, tcBench* bench, int id) {
        return new tcGuiImage(name, bench, id);
    }

    // Resolves the file name against the skin folder, then the shared image folder; a name that
    // leads outside both is reported and counts as missing.
    void set_file(const QString& name);
    // Counts of 0 or less are reported and taken as 1.
    void set_sections(int sections);
    void set_transparent(uint32_t argb);
    void set_vertical(bool vertical) { m_vertical = vertical; }

    void prepare() override;
    bool wants_left_press() const override { return false; }
    void paint(QPainter& painter) override;

    // The whole picture unscaled at (x, y).
    void draw_at(QPainter& painter, int x, int y) const;
    // The whole picture scaled into (x, y, w, h).
    void draw_scaled(QPainter& painter, int x, int y, int w, int h) const;
    // One section, unscaled, at (x, y); the mark for a section outside 0 .. sections - 1.
    void draw_section(QPainter& painter, int x, int y, int section) const;
    // The w x h part of the section whose top left is (sx, sy) within the section, at (x, y). Only
    // what lies inside the section is copied: a part reaching past it never shows its neighbour.
    void draw_section_part(QPainter& painter, int x, int y, int section, int sx, int sy, int w, int h) const;

    // A horizontal picture's section is width / sections wide and the full height high; a vertical
    // one's the full width wide and height / sections high. Without a picture, IMAGE_MISSING_SIDE both.
    int section_width() const;
    int section_height() const;
    // The section's place in the picture.
    QRect section_rect(int section) const;

    const QString& path() const { return m_path; }
    bool transparent() const { return m_transparent; }
    uint32_t transparent_color() const { return m_transparent_color; }
    bool vertical() const { return m_vertical; }
    int sections() const { return m_sections; }
    // Both decode the picture if it has not been yet.
    bool loaded() const;
    const QPixmap& pixmap() const;

  private:
    QString m_path;
    bool m_transparent = false;
    uint32_t m_transparent_color = 0xFF000000u;
    bool m_vertical = false;
    // Takes the decoded picture once; a picture whose pixels cannot be had, or differ in size from
    // what its header said, is reported and draws the mark.
    void take_picture() const;
    // The file's bytes and the size its header declares, once both are known to fit what the bench's
    // pictures may still take; empty, with a report for a file too large, when the picture cannot be had.
    QByteArray read_picture_file();
    // Whether a picture of that size fits in what the bench's pictures may still take; one that does
    // not is reported and counts as missing.
    bool fits_budget(const QSize& size);

    // The picture's size as its file gives it; empty when the file cannot be read.
    QSize m_size;
    mutable std::unique_ptr<tcPictureDecode> m_decode;
    mutable QPixmap m_pixmap;
    int m_sections = 1;
};

// The missing-image mark: a 16 x 16 white square outlined in red with both diagonals, top left at
// (x, y).
void draw_missing_image(QPainter& painter, int x, int y);
