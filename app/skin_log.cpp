/*
 * Appends messages from the process-wide log hooks to a file: the hooks call the free callbacks,
 * which find the log object through g_log_owner and pass it the format and arguments.
 */
#include "app/skin_log.h"

#include <QDir>
#include <QFile>
#include <string>

#include "core/base/log_hooks.h"

namespace {

// Without an owner the message is dropped.
void skin_log_callback(int, int, const char* format, va_list args) {
    if (const auto* log = static_cast<const tcSkinLog*>(g_log_owner.load())) log->vprintf(format, args);
}

void skin_error_callback(const char* format, va_list args) {
    if (const auto* log = static_cast<const tcSkinLog*>(g_log_owner.load())) log->vprintf(format, args);
}

}  // namespace

tcSkinLog::tcSkinLog(const QString& working_dir)
    : m_path(QDir(working_dir).absoluteFilePath(QStringLiteral("skin.log"))) {}

// The callbacks use a raw pointer to this object, so the hooks must let go of it before it is
// destroyed.
tcSkinLog::~tcSkinLog() { release_hooks(); }

void tcSkinLog::empty() const {
    QFile file(m_path);
    // Opening with Truncate does the emptying; if the open fails, the old contents stay.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) file.close();
}

void tcSkinLog::vprintf(const char* format, va_list args) const {
    std::string text;
    std_string_vformat(text, format, args);
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return;
    file.write(text.data(), static_cast<qint64>(text.size()));
}

void tcSkinLog::printf(const char* format, ...) const {
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}

void tcSkinLog::install_hooks() { install_log_hooks(&skin_log_callback, &skin_error_callback, this); }

void tcSkinLog::release_hooks() { release_log_hooks(this); }
