// The modal progress dialog that sends a firmware image to the processor block by block and follows the
// processor's replies until the image is written to flash.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class tcApSignals;
class tcMessageBoxRunner;
class tcReadState;

// Sends one block: its number (from 1), the number of blocks, its length and its bytes. false when the
// block could not go (no link on line): the download ends at once with an error rather than waiting out
// the reply time for an answer that cannot come; the on-line notice for the first block, the link lost
// for a later one.
using tdDownloadSend =
    std::function<bool(uint16_t block, uint16_t blocks, uint16_t length, const uint8_t* bytes)>;

// The most blocks one download can have: block numbers are 16 bits wide.
constexpr int DOWNLOAD_MAX_BLOCKS = 65535;
constexpr uint16_t DOWNLOAD_DEFAULT_BLOCK_SIZE = 1024;

enum : int {
    DOWNLOAD_MODE_BUFFER = 0,
    DOWNLOAD_MODE_FILE = 1,
};

// Reply kinds of the processor's download replies.
enum : int {
    DOWNLOAD_REPLY_ACK = 0,
    DOWNLOAD_REPLY_COMPLETE = 1,
    DOWNLOAD_REPLY_STATUS = 2,
    DOWNLOAD_REPLY_ERROR = 3,
    DOWNLOAD_REPLY_PROGRESS = 4,
};

// How a download ends or goes on, as the dialog's status slot takes it.
enum : int {
    DOWNLOAD_STATUS_SUCCESS = 1,
    DOWNLOAD_STATUS_MESSAGE = 2,
    DOWNLOAD_STATUS_ERROR = 3,
};

struct DOWNLOAD_PARAMS {
    int mode = DOWNLOAD_MODE_FILE;
    const uint8_t* buffer = nullptr;  // mode 0; copied when the dialog is made
    uint32_t buffer_length = 0;
    QString file_path;  // mode 1; read whole when the dialog is made
    uint16_t block_size = DOWNLOAD_DEFAULT_BLOCK_SIZE;
    int reply_timeout = 10;  // seconds to wait for the acknowledgement of a block
    int flash_timeout = 60;  // seconds to wait for the end of the flash write after the last block
    QString no_response_text;
    QString flash_no_response_text;
    QString success_text;
    QString flashing_text;
    // Named in the text of a link lost during the download, which is made when it is lost.
    QString device_name;
    tdDownloadSend send;
};

// The texts with the device name put in place of their "%s"; the name is taken as it is, never as a
// format.
DOWNLOAD_PARAMS download_params_for_file(const QString& path, const QString& device_name);
DOWNLOAD_PARAMS download_params_for_buffer(const uint8_t* buffer, uint32_t length,
                                           const QString& device_name);
QString with_device_name(const char* text, const QString& device_name);
// Why an image that needs more than DOWNLOAD_MAX_BLOCKS blocks is refused.
QString download_too_large_text(int block_size);
// The link to the processor was lost while blocks went out: how many of them it acknowledged, and whether
// it may have begun to write the image to flash (its last block was sent, and is not acknowledged) or
// keeps its firmware (the image was not wholly sent).
QString download_link_lost_text(const QString& device_name, int acknowledged, int blocks, bool last_sent);

struct tsDownloaderContext {
    // The processor's download replies arrive through this object's sig_download_reply, queued to the
    // dialog on the GUI thread; the link thread never sees the dialog. Null: no replies.
    tcApSignals* replies = nullptr;
    // What the program has read on the link of now. Its forgetting (the link went, or was made anew) while
    // blocks go out or their acknowledgements are awaited ends the download as a link lost: the processor's
    // download went with the connection it came on, so no block may go on another. Null: not watched.
    tcReadState* read_state = nullptr;
    tcMessageBoxRunner* boxes = nullptr;  // null: the toolkit's own
    int tick_ms = 1000;                   // one step of the time-out countdowns (a second)
};

// Sends the first block as soon as it is made; each acknowledged block sends the next, the last one starts
// the flash wait. Cancel rejects while blocks are sent; while the flash is written it is disabled and the
// dialog cannot be closed. Once the dialog has finished, replies and countdowns do nothing.
class tcFileDownloader : public QDialog {
    Q_OBJECT
  public:
    tcFileDownloader(QWidget* parent, const DOWNLOAD_PARAMS& params, const tsDownloaderContext& context = {});
    ~tcFileDownloader() override;

    int blocks() const { return m_blocks; }
    int blocks_sent() const { return m_blocks_sent; }
    bool flashing() const { return m_flashing; }
    bool finished() const { return m_finished; }
    QString label_text() const;
    int progress() const;

  signals:
    // The message travels with the status, so a later reply cannot replace it before it is shown.
    void sig_downloader_status(int status, const QString& message);
    void sig_downloader_progress(int block, int blocks);
    void sig_downloader_ack(int block, int blocks);

  public slots:
    // A processor reply, matched against the blocks sent. GUI thread.
    void on_reply(int block, int blocks, int kind, const QByteArray& text);

    void slot_downloader_status(int status, const QString& message);
    void slot_downloader_progress(int block, int blocks);
    void slot_downloader_ack(int block, int blocks);
    void slot_timer();
    // The link's state was forgotten: lost while blocks go out, the download ends.
    void slot_link_forgotten();

    void reject() override;
    void done(int result) override;

  private:
    bool load_image(QString& error);
    void send_next_block();
    // Ends the download with the error, which the status slot shows once it comes to it: nothing is sent
    // meanwhile, and a later failure finds the download finished.
    void fail(const QString& message);

    DOWNLOAD_PARAMS m_params;
    tsDownloaderContext m_context;
    QByteArray m_image;
    uint16_t m_blocks = 0;
    uint16_t m_blocks_sent = 0;
    uint16_t m_blocks_acknowledged = 0;
    int m_read_position = 0;
    bool m_flashing = false;
    bool m_finished = false;
    bool m_failed = false;  // an error is on its way to the status slot
    int m_flash_countdown;
    int m_reply_countdown;
    QTimer* m_timer;
    QProgressBar* m_bar;
    QLabel* m_label;
    QPushButton* m_cancel;
};
