#include "skin/gui_image.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <utility>

#include "core/base/quoted_text.h"
#include "platform/plain_file.h"
#include "skin/bench.h"
#include "skin/picture_shape.h"
#include "skin/skin_paths.h"

tcGuiImage::tcGuiImage(const tcString& name, tcBench* bench, int id)
    : tcGuiObject(name, bench, id, GUI_KIND_IMAGE) {
    m_height = IMAGE_MISSING_SIDE;
    m_width = IMAGE_MISSING_SIDE;
}

tcGuiImage::~tcGuiImage() = default;

void tcGuiImage::set_file(const QString& name) {
    const QString skin = m_bench ? m_bench->skin_folder() : QString();
    const QString shared = m_bench ? m_bench->shared_image_folder() : QString();
    if (resolve_skin_file(skin, shared, name, &m_path) == SKIN_FILE_REFUSED && m_bench) {
        const QByteArray shown = quoted_bytes(name.toUtf8());
        m_bench->report(
            "ERROR: Image %s: file \"%s\" lies outside the skin folder and the shared image folder",
            quoted_bytes(m_name).constData(), shown.constData());
    }
}

void tcGuiImage::set_sections(int sections) {
    if (sections <= 0) {
        if (m_bench)
            m_bench->report("ERROR: Image %s: %d sections cannot be drawn; 1 is used",
                            quoted_bytes(m_name).constData(), sections);
        sections = 1;
    }
    m_sections = sections;
}

void tcGuiImage::set_transparent(uint32_t argb) {
    m_transparent = true;
    m_transparent_color = argb;
}

int64_t picture_file_limit(int64_t pixels) { return pixels * 16 + 64 * 1024; }

namespace {

// The format a picture's first bytes name, or an empty one.
QByteArray picture_format(const QByteArray& encoded) {
    QBuffer buffer;
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).format();
}

// The size a picture's header gives, or an invalid size when the file is no picture we can size without
// decoding it. Only the header is read.
QSize header_size(const QByteArray& encoded) {
    QBuffer buffer;
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // A size too large to decode is found out now, so the object never takes a size it cannot draw.
    const qint64 bytes = qint64{size.width()} * size.height() * 4;
    if (!size.isValid() || size.isEmpty() || bytes > qint64{QImageReader::allocationLimit()} * 1024 * 1024)
        return QSize();
    return size;
}

}  // namespace

QByteArray tcGuiImage::read_picture_file() {
    QFile file;
    // Anything but a plain file (a FIFO would wait for a writer) is a missing picture.
    if (m_path.isEmpty() || open_plain_file(m_path, file) != tePlainFile::opened) return QByteArray();
    const qint64 length = file.size();
    const QByteArray shown = QFileInfo(m_path).fileName().toUtf8();
    // Sized before a byte is read.
    const int64_t pixels_left = m_bench ? m_bench->picture_pixels_left() : BENCH_PICTURE_BUDGET;
    const int64_t bytes_left = m_bench ? m_bench->picture_bytes_left() : BENCH_PICTURE_FILE_BYTES;
    if (length > picture_file_limit(pixels_left) || length > bytes_left) {
        if (m_bench)
            m_bench->report(
                "ERROR: Image %s: file \"%s\" of %lld bytes is larger than any picture the skin's pictures "
                "may still take; it is not drawn",
                quoted_bytes(m_name).constData(), shown.constData(), static_cast<long long>(length));
        return QByteArray();
    }
    if (length > PICTURE_FILE_MAX_BYTES) {
        if (m_bench)
            m_bench->report(
                "ERROR: Image %s: file \"%s\" of %lld bytes is larger than a skin picture may be (%lld "
                "bytes); it is not drawn",
                quoted_bytes(m_name).constData(), shown.constData(), static_cast<long long>(length),
                static_cast<long long>(PICTURE_FILE_MAX_BYTES));
        return QByteArray();
    }
    // No more than the size looked at: a file that grows meanwhile brings nothing more.
    QByteArray encoded = file.read(length);
    if (encoded.isEmpty()) return QByteArray();
    // Counted as soon as it is read, whatever becomes of it: what a skin's pictures cost to read and look
    // through is bounded even when every one is refused.
    if (m_bench) m_bench->take_picture_bytes(length);
    // Cut to what makes the pixels before even the header is read: the reader of a header steps through
    // the records before it too, and takes the length each one claims at its word.
    const QByteArray format = picture_format(encoded);
    if (format.isEmpty()) return QByteArray();
    switch (keep_picture_pixels(encoded, format)) {
        case tePictureShape::kept:
            break;
        case tePictureShape::format_refused:
            if (m_bench)
                m_bench->report(
                    "ERROR: Image %s: file \"%s\" is a picture of the format \"%s\", which skin pictures "
                    "cannot be; it is not drawn",
                    quoted_bytes(m_name).constData(), shown.constData(), format.constData());
            return QByteArray();
        case tePictureShape::too_many_scans:
            if (m_bench)
                m_bench->report("ERROR: Image %s: file \"%s\" comes in more than %d scans; it is not drawn",
                                quoted_bytes(m_name).constData(), shown.constData(), PICTURE_JPEG_MAX_SCANS);
            return QByteArray();
    }
    // Every format the toolkit reads gives its size in its header; a file whose header gives none is no
    // picture that can be checked before it is decoded.
    const QSize size = header_size(encoded);
    if (!size.isValid()) return QByteArray();
    if (length > picture_file_limit(int64_t{size.width()} * size.height())) {
        if (m_bench)
            m_bench->report(
                "ERROR: Image %s: file \"%s\" of %lld bytes is larger than a picture of %d x %d pixels "
                "needs; it is not drawn",
                quoted_bytes(m_name).constData(), shown.constData(), static_cast<long long>(length),
                size.width(), size.height());
        return QByteArray();
    }
    if (!fits_budget(size)) return QByteArray();
    m_size = size;
    return encoded;
}

void tcGuiImage::prepare() {
    if (m_prepared) return;
    tcGuiObject::prepare();
    m_size = QSize();
    QByteArray encoded = read_picture_file();
    if (!encoded.isEmpty())
        m_decode = tcPictureDecode::start(std::move(encoded), m_transparent, m_transparent_color);
    if (m_size.isEmpty()) {
        m_width = IMAGE_MISSING_SIDE;
        m_height = IMAGE_MISSING_SIDE;
    } else {
        m_width = m_size.width();
        m_height = m_size.height();
    }
    update_object_rect();
    m_text_rect = m_object_rect;
}

bool tcGuiImage::fits_budget(const QSize& size) {
    if (!m_bench || m_bench->take_picture_pixels(int64_t{size.width()} * size.height())) return true;
    m_bench->report(
        "ERROR: Image %s: a picture of %d x %d pixels is more than the skin's pictures may still take; it is "
        "not drawn",
        quoted_bytes(m_name).constData(), size.width(), size.height());
    return false;
}

void tcGuiImage::take_picture() const {
    if (!m_decode) return;
    QImage picture = m_decode->take();
    m_decode.reset();
    if (picture.size() != m_size) {
        if (m_bench)
            m_bench->report("ERROR: Image %s: the picture cannot be read", quoted_bytes(m_name).constData());
        return;
    }
    m_pixmap = QPixmap::fromImage(std::move(picture));
}

bool tcGuiImage::loaded() const { return !pixmap().isNull(); }

const QPixmap& tcGuiImage::pixmap() const {
    take_picture();
    return m_pixmap;
}

void tcGuiImage::paint(QPainter& painter) { draw_at(painter, m_x, m_y); }

int tcGuiImage::section_width() const {
    if (m_size.isEmpty()) return IMAGE_MISSING_SIDE;
    const int count = m_sections > 0 ? m_sections : 1;
    return m_vertical ? m_size.width() : m_size.width() / count;
}

int tcGuiImage::section_height() const {
    if (m_size.isEmpty()) return IMAGE_MISSING_SIDE;
    const int count = m_sections > 0 ? m_sections : 1;
    return m_vertical ? m_size.height() / count : m_size.height();
}

QRect tcGuiImage::section_rect(int section) const {
    const int w = section_width();
    const int h = section_height();
    const int64_t left = m_vertical ? 0 : int64_t{section} * w;
    const int64_t top = m_vertical ? int64_t{section} * h : 0;
    return clamped_rect(left, top, left + w - 1, top + h - 1);
}

void tcGuiImage::draw_at(QPainter& painter, int x, int y) const {
    if (pixmap().isNull()) {
        draw_missing_image(painter, x, y);
        return;
    }
    painter.drawPixmap(x, y, m_pixmap);
}

void tcGuiImage::draw_scaled(QPainter& painter, int x, int y, int w, int h) const {
    if (pixmap().isNull()) {
        draw_missing_image(painter, x, y);
        return;
    }
    if (w <= 0 || h <= 0) return;
    painter.drawPixmap(QRect(x, y, w, h), m_pixmap);
}

void tcGuiImage::draw_section(QPainter& painter, int x, int y, int section) const {
    draw_section_part(painter, x, y, section, 0, 0, section_width(), section_height());
}

void tcGuiImage::draw_section_part(QPainter& painter, int x, int y, int section, int sx, int sy, int w,
                                   int h) const {
    if (pixmap().isNull() || section < 0 || section >= m_sections) {
        draw_missing_image(painter, x, y);
        return;
    }
    const QRect whole = section_rect(section);
    const QRect wanted = clamped_rect(int64_t{whole.left()} + sx, int64_t{whole.top()} + sy,
                                      int64_t{whole.left()} + sx + w - 1, int64_t{whole.top()} + sy + h - 1);
    // A zero or negative size would make the toolkit copy to the picture's edge: nothing is drawn.
    const QRect source = wanted.intersected(whole);
    if (w <= 0 || h <= 0 || source.isEmpty()) return;
    const int tx = static_cast<int>(int64_t{x} + (source.left() - wanted.left()));
    const int ty = static_cast<int>(int64_t{y} + (source.top() - wanted.top()));
    painter.drawPixmap(QPoint(tx, ty), m_pixmap, source);
}

void draw_missing_image(QPainter& painter, int x, int y) {
    painter.save();
    painter.fillRect(QRect(x, y, 16, 16), Qt::white);
    QPen red(QColor(255, 0, 0));
    red.setCosmetic(true);
    painter.setPen(red);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(x, y, 15, 15));
    painter.drawLine(x, y, x + 15, y + 15);
    painter.drawLine(x + 15, y, x, y + 15);
    painter.restore();
}
