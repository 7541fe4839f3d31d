// The process-wide log hooks through which the XML readers, the device protocol and the skin
// loader report what they do, and the formatting helper their sinks use.
#pragma once

#include <atomic>
#include <cstdarg>
#include <string>

enum { LOG_LEVEL_INFO = 1, LOG_LEVEL_ERROR = 3 };

using tfLogCallback = void (*)(int level, int context, const char* format, va_list args);
using tfErrorCallback = void (*)(const char* format, va_list args);

// Written on the GUI thread, read by every thread that logs (the link thread too). Install
// them with install_log_hooks, which publishes the owner before the callbacks and never while
// a message is being delivered, so a callback always sees the owner that goes with it.
extern std::atomic<tfLogCallback> g_log_callback;
extern std::atomic<tfLogCallback> g_log_callback_spare;
extern std::atomic<tfErrorCallback> g_error_callback;
extern std::atomic<void*> g_log_owner;  // the object whose log file the callbacks write

// Sets the log callback and its spare copy, the error callback and the owner together.
void install_log_hooks(tfLogCallback log, tfErrorCallback error, void* owner);
// Removes the hooks when owner installed them: an owner that goes away calls this so no later
// message reaches a destroyed object. Nothing happens when another owner has taken over.
void release_log_hooks(void* owner);

// Hands the message to the log callback; nothing happens when none is installed. Messages of
// all threads are delivered one at a time.
void log_printf(int context, int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Hands the message to the error callback; nothing happens when none is installed.
void log_error_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats into text with a buffer that grows as needed; a null or empty format gives "".
void std_string_vformat(std::string& text, const char* format, va_list args);
