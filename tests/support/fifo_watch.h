// A FIFO that tells whether anybody opened it for reading. A thread keeps trying to open its writing end
// without blocking, which succeeds only while a reader has it open (or waits in the open), and closes it at
// once: the reader then sees the end of the file instead of waiting for ever. A reader that must never open
// such a file is tested with it without hanging the test when it does.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <atomic>
#include <thread>

class tcFifoWatch {
  public:
    explicit tcFifoWatch(const QString& path) : m_path(QFile::encodeName(path)) {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_made) m_thread = std::thread([this] { watch(); });
    }
    ~tcFifoWatch() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    tcFifoWatch(const tcFifoWatch&) = delete;
    tcFifoWatch& operator=(const tcFifoWatch&) = delete;

    bool made() const { return m_made; }
    // Some reader has opened the FIFO since it was made.
    bool opened() const { return m_opened; }

  private:
    void watch() {
        while (!m_stop) {
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_opened = true;
                ::close(fd);
            }
            ::usleep(500);
        }
    }

    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::thread m_thread;
};
