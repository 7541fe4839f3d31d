// The skin log "skin.log" of the working folder: emptied at start-up, then every message of the log hooks
// (skin parsing, the bench's reports, the protocol's traces) appended to it from the first skin load on.
#pragma once

#include <QString>
#include <cstdarg>

class tcSkinLog {
  public:
    // The log "skin.log" in the working folder; nothing is written yet.
    explicit tcSkinLog(const QString& working_dir);
    // Takes the hooks away again when they still point here.
    ~tcSkinLog();
    tcSkinLog(const tcSkinLog&) = delete;
    tcSkinLog& operator=(const tcSkinLog&) = delete;

    // Empties the file, so every run starts with an empty log.
    void empty() const;
    // Opens the file for appending, writes the formatted text and closes it; a file that cannot be opened
    // loses the message. Any thread: the log hooks deliver one message at a time.
    void vprintf(const char* format, va_list args) const __attribute__((format(printf, 2, 0)));
    void printf(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    // Points the process-wide log hooks here; level and context of a message are not written.
    void install_hooks();
    void release_hooks();

    const QString& path() const { return m_path; }

  private:
    QString m_path;
};
