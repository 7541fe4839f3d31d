#include "app/firmware_image.h"

#include <algorithm>
#include <cstring>

#include "app/file_downloader.h"
#include "core/base/quoted_text.h"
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
    // The header is looked for only in its own first bytes: whatever an image holds beyond them costs
    // nothing here. A line that runs past them ends there only when the file does.
    const qsizetype window = std::min<qsizetype>(bytes.size(), FIRMWARE_HEADER_MAX_BYTES);
    qsizetype start = 0;
    bool ended = false;
    while (start < window) {
        const void* lf = std::memchr(bytes.constData() + start, '\n', static_cast<size_t>(window - start));
        qsizetype end = lf ? static_cast<const char*>(lf) - bytes.constData() : window;
        if (!lf && window < bytes.size()) break;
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
                     QStringLiteral("\nSignature found: ") + quoted_text(header.signature);
        return tcFirmwareCheck::BAD_SIGNATURE;
    }
    error_text.clear();
    return tcFirmwareCheck::OK;
}

tcFirmwareCheck read_image_file(const QString& path, qint64 max_bytes, QByteArray& bytes) {
    switch (read_plain_file(path, max_bytes, &bytes)) {
        case tePlainFile::opened:
            return tcFirmwareCheck::OK;
        case tePlainFile::too_large:
            return tcFirmwareCheck::TOO_LARGE;
        case tePlainFile::read_failed:
            return tcFirmwareCheck::READ_FAILED;
        default:  // nothing of that name, a folder, FIFO or device, or no permission
            return tcFirmwareCheck::OPEN_FAILED;
    }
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
    return quoted_text(header.signature) + QStringLiteral("\nAP Version: ") + quoted_text(header.ap_version) +
           QStringLiteral("\nDSP Version: ") + quoted_text(header.dsp_version) +
           QStringLiteral("\nFPGA Version: ") + quoted_text(header.fpga_version) +
           QStringLiteral("\nBuild Date: ") + quoted_text(header.build_date);
}
