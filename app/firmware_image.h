// Firmware image files: the text header lines up to "ENDHEADER" that name the image and its versions, then
// the image. The whole file is what the processor is sent.
#pragma once

#include <QByteArray>
#include <QString>

// Every field starts as "???" and keeps it when the header has no line for it.
struct tsFirmwareHeader {
    QString signature = QStringLiteral("???");
    QString ap_version = QStringLiteral("???");
    QString dsp_version = QStringLiteral("???");
    QString fpga_version = QStringLiteral("???");
    QString build_date = QStringLiteral("???");
};

// The header lines, "ENDHEADER" and its line feed included, lie within this many first bytes of an image; a
// real header is a few hundred bytes.
enum { FIRMWARE_HEADER_MAX_BYTES = 64 * 1024 };

enum class tcFirmwareCheck {
    OK,
    OPEN_FAILED,    // "File open failed"
    READ_FAILED,    // "File read failed"
    TOO_LARGE,      // more than a download can carry
    NO_HEADER_END,  // no "ENDHEADER" line
    BAD_SIGNATURE,  // a signature other than the two this processor takes
};

// Reads the header lines of the bytes, looking no further than FIRMWARE_HEADER_MAX_BYTES; error_text is the
// sentence to show when the result is not OK, and quotes a text of the file short (quoted_text).
tcFirmwareCheck check_firmware_header(const QByteArray& bytes, tsFirmwareHeader& header, QString& error_text);

// The whole of an image file of at most max_bytes into bytes: OK, OPEN_FAILED (nothing of that name, no plain
// file, or one that cannot be opened; a FIFO is never waited on), TOO_LARGE (judged before a byte is read,
// and again should the file grow while it is read) or READ_FAILED.
tcFirmwareCheck read_image_file(const QString& path, qint64 max_bytes, QByteArray& bytes);

// Reads the whole file once (when it is no larger than a download of 1024-byte blocks can carry) and checks
// its header; on OK, bytes holds the file, and it is what is to be sent.
tcFirmwareCheck read_firmware_image(const QString& path, QByteArray& bytes, tsFirmwareHeader& header,
                                    QString& error_text);

// The text of the "Verify Download" question, each field quoted short.
QString firmware_verify_text(const tsFirmwareHeader& header);
