/*
 * Keeps one global pointer to the current sink and forwards each report to it; with none set, a
 * report does nothing.
 */
#include "core/base/write_failures.h"

namespace {
tcWriteFailureSink* g_sink = nullptr;
}  // namespace

const char* write_kind_name(int kind) {
    switch (kind) {
        case WRITE_KIND_DEVICE_FILE:
            return "device file";
        case WRITE_KIND_PRESET:
            return "preset file";
        default:
            return "configuration file";
    }
}

void set_write_failure_sink(tcWriteFailureSink* sink) { g_sink = sink; }

// The comparison keeps a sink that goes away late from removing the one that replaced it.
void clear_write_failure_sink(tcWriteFailureSink* sink) {
    if (g_sink == sink) g_sink = nullptr;
}

void report_write_failure(int kind, const QString& path, const QString& why) {
    if (g_sink) g_sink->write_failed(kind, path, why);
}

void report_edit_refused(int kind, const QString& path, const QString& why) {
    if (g_sink) g_sink->edit_refused(kind, path, why);
}
