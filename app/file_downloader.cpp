#include "app/file_downloader.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/firmware_image.h"
#include "core/link/ap_signals.h"
#include "core/link/read_state.h"
#include "ui/message_box_runner.h"
#include "ui/online_notice.h"

namespace {

constexpr int DOWNLOADER_WIDTH = 305;
constexpr int DOWNLOADER_HEIGHT = 110;
constexpr int MAX_BLOCK_SIZE = 1024;  // what one download frame carries

DOWNLOAD_PARAMS params_with_texts(const QString& device_name) {
    DOWNLOAD_PARAMS p;
    p.no_response_text = with_device_name("No response from the %s.", device_name);
    p.flash_no_response_text = with_device_name(
        "No response from the %s after Flash re-progam began.\n\nThis could be a serious problem.\n",
        device_name);
    p.success_text = with_device_name("Reboot the %s for the changes to take effect.", device_name);
    p.flashing_text =
        with_device_name("Writing %s Image To Flash ROM...\nThis may take several seconds.", device_name);
    p.device_name = device_name;
    return p;
}

}  // namespace

QString with_device_name(const char* text, const QString& device_name) {
    return QString::fromLatin1(text).replace(QLatin1String("%s"), device_name);
}

QString download_too_large_text(int block_size) {
    return QStringLiteral("The image is too large: it needs more than %1 blocks of %2 bytes.")
        .arg(DOWNLOAD_MAX_BLOCKS)
        .arg(block_size);
}

QString download_link_lost_text(const QString& device_name, int acknowledged, int blocks, bool last_sent) {
    // One pass over the text puts in all three: a name holding "%1" stays as it is.
    const QString end =
        last_sent ? QStringLiteral(
                        "The last block was sent, but its acknowledgement did not come: the "
                        "%3 may have begun to write the image to flash.")
                  : QStringLiteral("The image was not wholly sent; the %3 keeps its present firmware.");
    return (QStringLiteral("The link to the %3 was lost during the download: %1 of %2 blocks were "
                           "acknowledged.\n") +
            end)
        .arg(QString::number(acknowledged), QString::number(blocks), device_name);
}

DOWNLOAD_PARAMS download_params_for_file(const QString& path, const QString& device_name) {
    DOWNLOAD_PARAMS p = params_with_texts(device_name);
    p.mode = DOWNLOAD_MODE_FILE;
    p.file_path = path;
    return p;
}

DOWNLOAD_PARAMS download_params_for_buffer(const uint8_t* buffer, uint32_t length,
                                           const QString& device_name) {
    DOWNLOAD_PARAMS p = params_with_texts(device_name);
    p.mode = DOWNLOAD_MODE_BUFFER;
    p.buffer = buffer;
    p.buffer_length = length;
    return p;
}

tcFileDownloader::tcFileDownloader(QWidget* parent, const DOWNLOAD_PARAMS& params,
                                   const tsDownloaderContext& context)
    : QDialog(parent),
      m_params(params),
      m_context(context),
      m_flash_countdown(params.flash_timeout),
      m_reply_countdown(params.reply_timeout),
      m_timer(new QTimer(this)),
      m_bar(new QProgressBar(this)),
      m_label(new QLabel(this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QStringLiteral("Download Progress"));
    // A title bar without the system menu, and so without its close button, and without context help:
    // only Cancel ends the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(QApplication::windowIcon());
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(9, 9, 9, 9);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(true);
    layout->addWidget(m_bar);
    m_label->setObjectName(QStringLiteral("labelMsg"));
    // Texts from the processor are shown as they are, never read as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setText(QStringLiteral("Down Loading..."));
    layout->addWidget(m_label);
    auto* row = new QHBoxLayout();
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    row->addWidget(m_cancel);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(row);
    resize(DOWNLOADER_WIDTH, DOWNLOADER_HEIGHT);
    setFixedHeight(DOWNLOADER_HEIGHT);

    // Queued, also among the dialog's own signals: a failure found here is reported once the caller's
    // modal loop runs, and a reply is handled after the one before it has been dealt with.
    connect(this, &tcFileDownloader::sig_downloader_status, this, &tcFileDownloader::slot_downloader_status,
            Qt::QueuedConnection);
    connect(this, &tcFileDownloader::sig_downloader_progress, this,
            &tcFileDownloader::slot_downloader_progress, Qt::QueuedConnection);
    connect(this, &tcFileDownloader::sig_downloader_ack, this, &tcFileDownloader::slot_downloader_ack,
            Qt::QueuedConnection);
    connect(m_timer, &QTimer::timeout, this, &tcFileDownloader::slot_timer);
    connect(m_cancel, &QPushButton::clicked, this, &tcFileDownloader::reject);
    if (m_context.replies) {
        connect(m_context.replies, &tcApSignals::sig_download_reply, this, &tcFileDownloader::on_reply,
                Qt::QueuedConnection);
    }
    // Direct: the state is forgotten on this thread, after the replies the old link brought before it
    // went, and before anything the new link brings.
    if (m_context.read_state) {
        connect(m_context.read_state, &tcReadState::sig_forgotten, this,
                &tcFileDownloader::slot_link_forgotten);
    }
    m_timer->start(std::max(1, m_context.tick_ms));

    QString error;
    if (!load_image(error)) {
        fail(error);
        return;
    }
    send_next_block();
}

tcFileDownloader::~tcFileDownloader() = default;

QString tcFileDownloader::label_text() const { return m_label->text(); }

int tcFileDownloader::progress() const { return m_bar->value(); }

bool tcFileDownloader::load_image(QString& error) {
    if (m_params.block_size == 0 || m_params.block_size > MAX_BLOCK_SIZE) {
        error = QStringLiteral("Invalid block size");
        return false;
    }
    const qint64 max_size = static_cast<qint64>(DOWNLOAD_MAX_BLOCKS) * m_params.block_size;
    qint64 size = 0;
    if (m_params.mode == DOWNLOAD_MODE_FILE) {
        // Read whole, once: the file cannot change between the blocks.
        switch (read_image_file(m_params.file_path, max_size, m_image)) {
            case tcFirmwareCheck::OK:
                break;
            case tcFirmwareCheck::TOO_LARGE:
                error = download_too_large_text(m_params.block_size);
                return false;
            case tcFirmwareCheck::READ_FAILED:
                error = QStringLiteral("File read failed");
                return false;
            default:
                error = QStringLiteral("File open failed");
                return false;
        }
        size = m_image.size();
    } else {
        if (!m_params.buffer) {
            error = QStringLiteral("Invalid buffer");
            return false;
        }
        size = m_params.buffer_length;
        if (size > 0 && size <= max_size)
            m_image =
                QByteArray(reinterpret_cast<const char*>(m_params.buffer), static_cast<qsizetype>(size));
    }
    if (size <= 0) {
        error = QStringLiteral("The image is empty.");
        return false;
    }
    if (size > max_size) {
        error = download_too_large_text(m_params.block_size);
        return false;
    }
    m_blocks = static_cast<uint16_t>((size + m_params.block_size - 1) / m_params.block_size);
    return true;
}

void tcFileDownloader::send_next_block() {
    const int remaining = static_cast<int>(m_image.size()) - m_read_position;
    const int length = std::min<int>(m_params.block_size, remaining);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(m_image.constData()) + m_read_position;
    m_read_position += length;
    const uint16_t block = static_cast<uint16_t>(m_blocks_sent + 1);
    const bool sent = !m_params.send || m_params.send(block, m_blocks, static_cast<uint16_t>(length), bytes);
    if (!sent) {
        // Refused before anything went, the download never began: the user was off line. Later, the link
        // the download began on is gone, whatever the link display may read by the time the box is read.
        if (block == 1) {
            fail(QString::fromLatin1(ONLINE_REQUIRED_TEXT));
        } else {
            fail(download_link_lost_text(m_params.device_name, m_blocks_acknowledged, m_blocks, false));
        }
        return;
    }
    m_blocks_sent = block;
}

void tcFileDownloader::fail(const QString& message) {
    m_failed = true;
    emit sig_downloader_status(DOWNLOAD_STATUS_ERROR, message);
}

void tcFileDownloader::slot_link_forgotten() {
    // Once every block is acknowledged the processor writes the image to flash: its silence is the flash
    // wait's to judge.
    if (m_finished || m_flashing || m_blocks_acknowledged == m_blocks) return;
    fail(download_link_lost_text(m_params.device_name, m_blocks_acknowledged, m_blocks,
                                 m_blocks_sent == m_blocks));
}

void tcFileDownloader::on_reply(int block, int blocks, int kind, const QByteArray& text) {
    if (m_finished) return;  // a late reply for a download that is over
    const bool matches = block == m_blocks_sent && blocks == m_blocks;
    switch (kind) {
        case DOWNLOAD_REPLY_ACK:
            if (matches) {
                // Counted here, in the order the link brought it: a link lost right after it still counts it.
                m_blocks_acknowledged = static_cast<uint16_t>(block);
                emit sig_downloader_progress(block, blocks);
                emit sig_downloader_ack(block, blocks);
            }
            break;
        case DOWNLOAD_REPLY_COMPLETE:
            if (matches) emit sig_downloader_status(DOWNLOAD_STATUS_SUCCESS, QString());
            break;
        case DOWNLOAD_REPLY_STATUS:
            emit sig_downloader_status(DOWNLOAD_STATUS_MESSAGE, QString::fromLatin1(text));
            break;
        case DOWNLOAD_REPLY_ERROR:
            fail(QString::fromLatin1(text));
            break;
        case DOWNLOAD_REPLY_PROGRESS:
            emit sig_downloader_progress(block, blocks);
            emit sig_downloader_status(DOWNLOAD_STATUS_MESSAGE, QString::fromLatin1(text));
            break;
        default:
            break;
    }
}

void tcFileDownloader::slot_downloader_ack(int block, int blocks) {
    // An acknowledgement handled after the download failed (its link lost meanwhile) sends nothing more.
    if (m_finished || m_failed || m_flashing || block != m_blocks_sent || blocks != m_blocks) return;
    if (m_blocks_sent < m_blocks) {
        m_reply_countdown = m_params.reply_timeout;
        send_next_block();
        return;
    }
    if (!m_params.flashing_text.isEmpty()) m_label->setText(m_params.flashing_text);
    m_flash_countdown = m_params.flash_timeout;
    m_flashing = true;
    m_cancel->setEnabled(false);
}

void tcFileDownloader::slot_downloader_progress(int block, int blocks) {
    if (m_finished) return;
    int percent = 0;
    if (blocks > 0) percent = static_cast<int>(std::clamp<long long>(100LL * block / blocks, 0, 100));
    m_bar->setValue(percent);
}

void tcFileDownloader::slot_downloader_status(int status, const QString& message) {
    if (m_finished) return;
    tcMessageBoxRunner& boxes = message_box_runner_or_system(m_context.boxes);
    switch (status) {
        case DOWNLOAD_STATUS_SUCCESS:
            // Finished before the box: replies and countdowns that come while it is up do nothing.
            m_finished = true;
            m_cancel->setEnabled(false);
            m_timer->stop();
            if (!m_params.success_text.isEmpty()) {
                boxes.show(this, QMessageBox::Information, QStringLiteral("Download Success"),
                           m_params.success_text, QMessageBox::Ok, QMessageBox::Ok);
            }
            QDialog::done(QDialog::Accepted);
            break;
        case DOWNLOAD_STATUS_MESSAGE:
            m_label->setText(message);
            break;
        case DOWNLOAD_STATUS_ERROR:
            m_finished = true;
            m_cancel->setEnabled(false);
            m_timer->stop();
            boxes.show(this, QMessageBox::Critical, QStringLiteral("Download Error"),
                       QStringLiteral("Error: ") + message, QMessageBox::Ok, QMessageBox::Ok);
            QDialog::done(QDialog::Rejected);
            break;
        default:
            break;
    }
}

void tcFileDownloader::slot_timer() {
    if (m_finished) return;
    int& countdown = m_flashing ? m_flash_countdown : m_reply_countdown;
    if (countdown <= 0) return;
    if (--countdown == 0) fail(m_flashing ? m_params.flash_no_response_text : m_params.no_response_text);
}

void tcFileDownloader::reject() {
    // While the flash is written the processor must not be left alone: Cancel is off, and so are Escape
    // and the window manager's close.
    if (m_flashing && !m_finished) return;
    QDialog::reject();
}

void tcFileDownloader::done(int result) {
    m_finished = true;
    m_timer->stop();
    QDialog::done(result);
}
