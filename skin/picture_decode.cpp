/*
 * start() puts the bytes into a job shared by the pool's task and the returned handle. Both sides
 * may call run(), and the claimed flag, set under the job's lock, lets just one of them decode.
 * The decoding runs outside the lock, so the other caller of run() returns at once, and take()
 * then waits on done_signal for the picture.
 */
#include "skin/picture_decode.h"

#include <QThreadPool>
#include <condition_variable>
#include <mutex>
#include <utility>

struct tcPictureDecode::tsJob {
    std::mutex lock;
    std::condition_variable done_signal;
    bool claimed = false;
    bool done = false;
    QByteArray bytes;
    bool transparent = false;
    QRgb key = 0;
    QImage picture;

    // Decodes unless another thread has claimed the job first.
    void run() {
        QByteArray mine;
        {
            std::lock_guard<std::mutex> hold(lock);
            if (claimed) return;
            claimed = true;
            mine = std::move(bytes);
        }
        QImage result = decode_picture(mine, transparent, key);
        std::lock_guard<std::mutex> hold(lock);
        picture = std::move(result);
        done = true;
        done_signal.notify_all();
    }
};

std::unique_ptr<tcPictureDecode> tcPictureDecode::start(QByteArray bytes, bool transparent, QRgb key) {
    auto job = std::make_shared<tsJob>();
    job->bytes = std::move(bytes);
    job->transparent = transparent;
    job->key = key;
    QThreadPool::globalInstance()->start([job] { job->run(); });
    return std::unique_ptr<tcPictureDecode>(new tcPictureDecode(std::move(job)));
}

// A job not begun is claimed here, so its worker finds nothing to do and drops its bytes.
tcPictureDecode::~tcPictureDecode() {
    std::lock_guard<std::mutex> hold(m_job->lock);
    if (!m_job->claimed) {
        m_job->claimed = true;
        m_job->bytes = QByteArray();
    }
}

QImage tcPictureDecode::take() {
    m_job->run();
    std::unique_lock<std::mutex> hold(m_job->lock);
    // The condition is tested before sleeping, so a job already done returns without waiting for a
    // signal.
    m_job->done_signal.wait(hold, [this] { return m_job->done; });
    return std::move(m_job->picture);
}

QImage decode_picture(const QByteArray& bytes, bool transparent, QRgb key) {
    QImage picture = QImage::fromData(bytes);
    if (picture.isNull() || !transparent) return picture;
    // The cast below needs rows of one QRgb per pixel, which a palette picture lacks. The
    // comparison takes in alpha: key 0xFFFF00FF clears opaque magenta but not 0x80FF00FF.
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < picture.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(row));
        for (int col = 0; col < picture.width(); ++col) {
            if (line[col] == key) line[col] = 0;
        }
    }
    return picture;
}
