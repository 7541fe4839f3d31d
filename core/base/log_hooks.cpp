/*
 * Keeps one process-wide set of log callbacks with their owner and passes printf-style messages to
 * them. Installing, releasing and delivering take the same lock, so release_log_hooks waits for a
 * message that another thread is delivering. The string formatter at the end uses neither the
 * hooks nor the lock.
 */
#include "core/base/log_hooks.h"

#include <mutex>

#include "core/base/tc_string.h"

std::atomic<tfLogCallback> g_log_callback{nullptr};
std::atomic<tfLogCallback> g_log_callback_spare{nullptr};
std::atomic<tfErrorCallback> g_error_callback{nullptr};
std::atomic<void*> g_log_owner{nullptr};

namespace {
// Held while a message is delivered and while the hooks change, so a sink never runs with an
// owner that is being replaced. Recursive: a sink may log itself.
std::recursive_mutex& hooks_lock() {
    static std::recursive_mutex* lock = new std::recursive_mutex;  // outlives static destructors that log
    return *lock;
}
}  // namespace

void install_log_hooks(tfLogCallback log, tfErrorCallback error, void* owner) {
    std::lock_guard<std::recursive_mutex> guard(hooks_lock());
    g_log_owner = owner;
    g_log_callback = log;
    g_log_callback_spare = log;
    g_error_callback = error;
}

void release_log_hooks(void* owner) {
    std::lock_guard<std::recursive_mutex> guard(hooks_lock());
    // When B has installed its hooks after A, a late release by A leaves those of B in place.
    if (g_log_owner.load() != owner) return;
    g_log_callback = nullptr;
    g_log_callback_spare = nullptr;
    g_error_callback = nullptr;
    g_log_owner = nullptr;
}

void log_printf(int context, int level, const char* format, ...) {
    // With no callback installed, a message costs one atomic read and no lock.
    if (!g_log_callback.load()) return;
    std::lock_guard<std::recursive_mutex> guard(hooks_lock());
    // Read again under the lock, as the hooks may have been released since the first check.
    const tfLogCallback callback = g_log_callback.load();
    if (!callback) return;
    va_list args;
    va_start(args, format);
    // The callback takes level before context, the reverse of this function's own order.
    callback(level, context, format, args);
    va_end(args);
}

void log_error_printf(const char* format, ...) {
    if (!g_error_callback.load()) return;
    std::lock_guard<std::recursive_mutex> guard(hooks_lock());
    const tfErrorCallback callback = g_error_callback.load();
    if (!callback) return;
    va_list args;
    va_start(args, format);
    callback(format, args);
    va_end(args);
}

void std_string_vformat(std::string& text, const char* format, va_list args) {
    tcString formatted;
    formatted.vformat(format, args);
    text.assign(formatted.text(), static_cast<size_t>(formatted.length()));
}
