// The process-wide sink to which the writers of the program's own files (configuration, device and preset
// files) report a write that failed, or an edit they refused because the file would have grown larger than
// its reader takes, so the program can tell the user; without a sink nothing more happens than what each
// writer logs itself.
#pragma once

#include <QString>

// What kind of file a failed write was meant for; the program tells the user once per kind.
enum teWriteKind : int {
    WRITE_KIND_CONFIGURATION = 0,
    WRITE_KIND_DEVICE_FILE = 1,
    WRITE_KIND_PRESET = 2,
    WRITE_KIND_COUNT = 3,
};

// "configuration file", "device file" or "preset file".
const char* write_kind_name(int kind);

class tcWriteFailureSink {
  public:
    virtual ~tcWriteFailureSink() = default;
    // The file at path could not be written, for the reason given. GUI thread, as every writer of these
    // files runs there.
    virtual void write_failed(int kind, const QString& path, const QString& why) = 0;
    // An edit of the file at path was not made, for the reason given: the file would have grown past what
    // its reader takes. The file and what the program holds of it stay as they were. GUI thread.
    virtual void edit_refused(int kind, const QString& path, const QString& why) {
        write_failed(kind, path, why);
    }
};

// The sink that hears every failed write from now on; one at a time.
void set_write_failure_sink(tcWriteFailureSink* sink);
// Takes the sink away when it is still this one.
void clear_write_failure_sink(tcWriteFailureSink* sink);
// Hands the failure to the sink, when there is one.
void report_write_failure(int kind, const QString& path, const QString& why);
void report_edit_refused(int kind, const QString& path, const QString& why);
