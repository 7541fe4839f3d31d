// Ways to make a file write fail in a test, whoever runs it (root ignores folder permissions).
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <QString>

// Lets files grow to no more than a few bytes for its lifetime, as a full disk would.
class tcFullDiskScope {
  public:
    explicit tcFullDiskScope(rlim_t limit = 8) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_old_handler = signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        rlimit small = m_old;
        small.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~tcFullDiskScope() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_old_handler);
    }
    tcFullDiskScope(const tcFullDiskScope&) = delete;
    tcFullDiskScope& operator=(const tcFullDiskScope&) = delete;

  private:
    rlimit m_old{};
    void (*m_old_handler)(int) = nullptr;
};

// Makes a folder read-only for its lifetime; does nothing useful for root, see can_protect().
class tcReadOnlyFolderScope {
  public:
    explicit tcReadOnlyFolderScope(const QString& folder) : m_folder(folder) {
        m_old = QFile::permissions(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    ~tcReadOnlyFolderScope() { QFile::setPermissions(m_folder, m_old); }
    tcReadOnlyFolderScope(const tcReadOnlyFolderScope&) = delete;
    tcReadOnlyFolderScope& operator=(const tcReadOnlyFolderScope&) = delete;
    static bool can_protect() { return geteuid() != 0; }

  private:
    QString m_folder;
    QFileDevice::Permissions m_old;
};
