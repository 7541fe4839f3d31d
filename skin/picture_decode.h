// Decodes a skin picture's file bytes on a worker thread, so the pictures of a skin are decoded side by
// side while the rest of the program starts. Whoever first needs the picture takes it: if no worker has
// begun on it yet, the asker decodes it on its own thread rather than wait behind the others.
#pragma once

#include <QByteArray>
#include <QImage>
#include <memory>

class tcPictureDecode {
  public:
    // Queues the decoding of bytes; with transparent set, pixels of exactly key come out clear.
    static std::unique_ptr<tcPictureDecode> start(QByteArray bytes, bool transparent, QRgb key);
    ~tcPictureDecode();
    tcPictureDecode(const tcPictureDecode&) = delete;
    tcPictureDecode& operator=(const tcPictureDecode&) = delete;

    // The picture, null when the bytes are no picture; waits for a worker that has begun on it.
    QImage take();

  private:
    struct tsJob;
    explicit tcPictureDecode(std::shared_ptr<tsJob> job) : m_job(std::move(job)) {}
    // Shared with the worker's task, which may outlive this object.
    std::shared_ptr<tsJob> m_job;
};

// Decodes bytes at once on the calling thread.
QImage decode_picture(const QByteArray& bytes, bool transparent, QRgb key);
