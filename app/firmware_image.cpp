#include "app/firmware_image.h"

#include <QFile>
#include <utility>

#include "app/file_downloader.h"
#include "platform/plain_file.h"

namespace {

const char* const SIGNATURE_WANTED = "PELLMASTON KR770X UPGRADE";
const char* const SIGNATURE_OTHER = "TALMEX KR770X UPGRADE";

struct tsHeaderKey {
    const char* key;
    QString tsFirmwareHeader::*field;
};

// The first key a line contains decides, in this order.
const tsHeaderKey HEADER_KEYS[] = {
    {"BUILD:", &tsFirmwareHeader::build_date},
    {"DSPVER:", &tsFirmwareHeader::dsp_version},
    {"MCSVER:", &tsFirmwareHeader::fpga_version},
    {"APVER:", &tsFirmwareHeader::ap_version},
};

void read_header_line(const QString& line, tsFirmwareHeader& header) {
    for (const tsHeaderKey& k : HEADER_KEYS) {
        const QString key = QString::fromLatin1(k.key);
        if (line.contains(key)) {
            header.*(k.field) = QString(line).remove(key);
            return;
        }
    }
    if ((line.contains(QLatin1String("TALMEX ")) || line.contains(QLatin1String("PELLMASTON "))) &&
        line.contains(QLatin1String(" UPGRADE")))
        header.signature = line;
}

}  // namespace

tcFirmwareCheck check_firmware_header(const QByteArray& bytes, tsFirmwareHeader& header,
                                      QString& error_text) {
    header = tsFirmwareHeader();
    qsizetype start = 0;
    bool ended = false;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) end = bytes.size();
        QByteArray raw = bytes.mid(start, end - start);
        start = end + 1;
        raw.replace('\r', QByteArray());
        // Header fields are single-byte text; they are shown, never used as formats.
        const QString line = QString::fromLatin1(raw);
        if (line == QLatin1String("ENDHEADER")) {
            ended = true;
            break;
        }
        read_header_line(line, header);
    }
    if (!ended) {
        error_text = QStringLiteral("This does not appear to be an KR770HD file.");
        return tcFirmwareCheck::NO_HEADER_END;
    }
    if (header.signature != QLatin1String(SIGNATURE_WANTED) &&
        header.signature != QLatin1String(SIGNATURE_OTHER)) {
        error_text = QStringLiteral("This does not appear to be an KR770HD file!\n") +
                     QStringLiteral("\nSignature wanted: ") + QLatin1String(SIGNATURE_WANTED) +
                     QStringLiteral("\nSignature found: ") + header.signature;
        return tcFirmwareCheck::BAD_SIGNATURE;
    }
    error_text.clear();
    return tcFirmwareCheck::OK;
}

tcFirmwareCheck read_image_file(const QString& path, qint64 max_bytes, QByteArray& bytes) {
    bytes.clear();
    QFile file;
    switch (open_plain_file(path, file, nullptr, max_bytes)) {
        case tePlainFile::opened:
            break;
        case tePlainFile::too_large:
            return tcFirmwareCheck::TOO_LARGE;
        default:  // nothing of that name, a folder, FIFO or device, or no permission
            return tcFirmwareCheck::OPEN_FAILED;
    }
    // What the file held when opened, and one byte more to tell one that has grown since; a grown file is
    // read on only as far as one byte past the bound.
    QByteArray read = file.read(file.size() + 1);
    while (file.error() == QFileDevice::NoError && read.size() <= max_bytes) {
        const QByteArray more = file.read(max_bytes + 1 - read.size());
        if (more.isEmpty()) break;
        read += more;
    }
    if (file.error() != QFileDevice::NoError) return tcFirmwareCheck::READ_FAILED;
    if (read.size() > max_bytes) return tcFirmwareCheck::TOO_LARGE;
    bytes = std::move(read);
    return tcFirmwareCheck::OK;
}

tcFirmwareCheck read_firmware_image(const QString& path, QByteArray& bytes, tsFirmwareHeader& header,
                                    QString& error_text) {
    header = tsFirmwareHeader();
    bytes.clear();
    QByteArray read;
    switch (
        read_image_file(path, static_cast<qint64>(DOWNLOAD_MAX_BLOCKS) * DOWNLOAD_DEFAULT_BLOCK_SIZE, read)) {
        case tcFirmwareCheck::OK:
            break;
        case tcFirmwareCheck::TOO_LARGE:
            error_text = download_too_large_text(DOWNLOAD_DEFAULT_BLOCK_SIZE);
            return tcFirmwareCheck::TOO_LARGE;
        case tcFirmwareCheck::READ_FAILED:
            error_text = QStringLiteral("File read failed");
            return tcFirmwareCheck::READ_FAILED;
        default:
            error_text = QStringLiteral("File open failed");
            return tcFirmwareCheck::OPEN_FAILED;
    }
    const tcFirmwareCheck check = check_firmware_header(read, header, error_text);
    if (check == tcFirmwareCheck::OK) bytes = read;
    return check;
}

QString firmware_verify_text(const tsFirmwareHeader& header) {
    return header.signature + QStringLiteral("\nAP Version: ") + header.ap_version +
           QStringLiteral("\nDSP Version: ") + header.dsp_version + QStringLiteral("\nFPGA Version: ") +
           header.fpga_version + QStringLiteral("\nBuild Date: ") + header.build_date;
}
