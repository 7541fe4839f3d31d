#include "app/firmware_update.h"

#include <QByteArray>

#include "app/firmware_image.h"
#include "ui/dialog_runner.h"
#include "ui/file_dialog_runner.h"
#include "ui/message_box_runner.h"

const char* const FIRMWARE_SUPPORT_LINE = "Pellmaston Technical Support: +1 555 0147";

namespace {
const char* const DEVICE_NAME = "KR770HD";
}

int run_firmware_update(const tsFirmwareUpdateContext& context) {
    tcMessageBoxRunner& boxes = message_box_runner_or_system(context.boxes);
    const QString path = file_dialog_runner_or_system(context.files)
                             .open_file(context.parent, QStringLiteral("Choose a file to download"),
                                        QStringLiteral("."), QStringLiteral("Talmex Binary Images (*.tbn)"));
    if (path.isEmpty()) return -1;

    QByteArray image;
    tsFirmwareHeader header;
    QString error;
    if (read_firmware_image(path, image, header, error) != tcFirmwareCheck::OK) {
        boxes.show(context.parent, QMessageBox::Critical, QStringLiteral("Error"), error, QMessageBox::Ok,
                   QMessageBox::Ok);
        return -1;
    }
    const QMessageBox::StandardButton answer =
        boxes.show(context.parent, QMessageBox::Question, QStringLiteral("Verify Download"),
                   firmware_verify_text(header), QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (answer != QMessageBox::Yes) return -1;

    // The bytes checked are the bytes sent: the file is not read again.
    DOWNLOAD_PARAMS params =
        download_params_for_buffer(reinterpret_cast<const uint8_t*>(image.constData()),
                                   static_cast<uint32_t>(image.size()), QString::fromLatin1(DEVICE_NAME));
    params.flash_no_response_text =
        with_device_name(
            "No response from the %s after Flash re-program began.\n\nThis could be a serious problem.\n"
            "If your %s fails to reboot properly, please contact\n",
            QString::fromLatin1(DEVICE_NAME)) +
        context.support_line;
    params.send = context.send;

    tsDownloaderContext downloader_context;
    downloader_context.replies = context.replies;
    downloader_context.read_state = context.read_state;
    downloader_context.boxes = context.boxes;
    downloader_context.tick_ms = context.tick_ms;
    tcFileDownloader downloader(context.parent, params, downloader_context);
    return dialog_runner_or_system(context.dialogs).exec(&downloader);
}
