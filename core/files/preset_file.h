// Preset files "*.kr770x": the enciphered binary form (written and read), the older binary and
// the text forms (read only), the error box of a failed read and the rules for preset names.
#pragma once

#include <QString>
#include <cstdint>

#include "core/base/tc_string.h"
#include "core/model/pset_sum.h"
#include "core/model/settings.h"

class QWidget;

// Result codes of the readers. A reader that gives anything but PSET_FILE_OK has changed nothing:
// neither the record nor the settings.
enum : int {
    PSET_FILE_OK = 0,
    PSET_FILE_BAD_TYPE = 1,    // not a preset file of the expected form
    PSET_FILE_UNREADABLE = 2,  // could not be opened or read
    PSET_FILE_TRUNCATED = 3,   // ends inside its header fields
};

// Header line of the form we write; the name goes between the two colons.
extern const char* const PSET_FILE_MAGIC_SG;     // "TALMEX TS8800 SG PRESET"
extern const char* const PSET_FILE_MAGIC_OLD;    // "TALMEX TS8800 PRESET", read only
extern const char* const PSET_FILE_MAGIC_TEXT;   // "TS8800 PRESET FILE", read only
constexpr int PSET_FILE_HEADER_FIELDS_SG = 94;   // stamp, two words, two blocks, map version
constexpr int PSET_FILE_HEADER_FIELDS_OLD = 92;  // the same without the map version
constexpr int PSET_FILE_RECORD_SIZE = 6;         // u16 id, 32-bit value
// Larger files are no preset files; a full preset is under 3 KB.
constexpr qint64 PSET_FILE_MAX_SIZE = 1 << 20;

// "Success", "Invalid File Type", "Unable to open file", "File is truncated", else "Unknown Error".
tcString pset_result_text(int code);

// Writes the record's name, blocks and map version and every parameter's current value in the
// binary form, through a temporary file that replaces the old one only once complete. 0, or -1
// (the old file untouched, the reason in *error when given and in the log).
int pset_file_write(const PSET_SUM& record, const tcSettings& settings, const QString& path,
                    QString* error = nullptr);

// The header of a binary file: name, opaque_c, opaque_d, both blocks and the map version (0 for
// the older form) into the record.
int pset_file_read_header(PSET_SUM& record, const QString& path);
// The first line of a text file: the record's name.
int pset_text_read_header(PSET_SUM& record, const QString& path);
// The values of a binary or a text file into the settings (change kind NOTIFY_BOTH), then the
// checksums, and for the binary form the map version, into the record. Records with id 0, ids
// no dictionary row has and NaN values are skipped; values out of range are clamped.
int pset_file_read_body(PSET_SUM& record, tcSettings& settings, const QString& path);
int pset_text_read_body(PSET_SUM& record, tcSettings& settings, const QString& path);

// The record is rebuilt from zero out of the binary header, or the text header when the file is
// not binary; used stays 0.
int pset_file_read_sum(PSET_SUM& record, const QString& path);
// As pset_file_read_sum, then the body; on success used is 1.
int pset_file_load(PSET_SUM& record, tcSettings& settings, const QString& path);
// Loads the file and writes it back under a new preset name (the file keeps its own name).
// 0, a reader's code when it does not load (the file is left alone), or -1 when the write failed.
int pset_file_resave(const QString& path, const tcString& new_name);

// The caller's format with the result text in place of its last "%s"; nothing else in the format
// is interpreted, so a file name in it may hold any character.
QString pset_file_error_text(const QString& format, int code);
// A warning box titled "Error" with one OK button and pset_file_error_text as plain text.
void pset_file_error_box(QWidget* parent, const QString& format, int code);

// 1 to 40 characters, no blank at either end, only letters, digits, blanks and
// "~!@#$%^&()_-+={}[];,". The reason ("Okay" when valid) goes to *reason when given.
bool pset_name_check(const tcString& name, tcString* reason);
bool pset_name_check(const QString& name, tcString* reason);  // the name as Latin-1
