// The folder order file "kr770x_pset_idx.txt": the order in which a favourites folder shows its preset
// files, one file name per line, and the operations that keep it current.
#pragma once

#include <QDir>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

extern const char* const PSET_ORDER_FILE;   // "kr770x_pset_idx.txt"
extern const char* const PSET_FILE_SUFFIX;  // ".kr770x"
// A line is a preset file name, about 50 bytes: a folder of twenty thousand presets still has an order file
// below this. A larger one is not ours: it is not read, and left alone; and no operation below writes one.
constexpr qint64 PSET_ORDER_FILE_MAX_SIZE = 1 << 20;

// Results of the operations that may write the file.
enum : int {
    PSET_ORDER_FAILED = -1,    // refused, or the file could not be read or written: it is as it was (logged)
    PSET_ORDER_UNCHANGED = 0,  // nothing to change: the file was not written
    PSET_ORDER_WRITTEN = 1,    // the file was replaced, in one step
};

// A name ends ".kr770x" (any case, as the folder listing matches it).
bool pset_is_preset_file_name(const QString& name);
// The name without its ".kr770x" suffix: what a tree shows for a preset file. Preset names from the
// processor may hold dots, so only the suffix goes.
QString pset_file_stem(const QString& name);
// A line of an order file is honoured only when it is a plain preset file name (see confined_name_ok: no
// "/" or "\", no ":" first), with no control character, ending ".kr770x", and with a form in the file's
// 8-bit text.
// Any other line is kept as it is but never shown or acted on, and no operation takes such a name.
bool pset_order_plain_name(const QString& name);
// A preset file the folder shows: a regular file (not a symbolic link, not hidden) of that plain name lies
// in it.
bool pset_order_names_file(const QDir& folder, const QString& name);
// The names of the preset files the folder shows, from one listing of it: whoever checks many names looks
// each up here rather than asking the file system once a name.
QSet<QString> pset_order_folder_files(const QDir& folder);
// Which of the lines the folder shows: honoured, naming one of its files (as pset_order_folder_files gives
// them), and the first line of that name.
std::vector<bool> pset_order_shown_lines(const QStringList& lines, const QSet<QString>& files);

// Every non-empty line, in file order (LF or CR LF ends; Latin-1 text, so every byte comes back as it
// was). A missing file is an empty list. An order file that exists but cannot be read is an empty list
// and *readable (when given) is false; the operations below then never rewrite it.
QStringList pset_order_read(const QDir& folder, bool* readable = nullptr);
// The names the folder shows, in order: honoured lines naming a file of the folder, each name once.
QStringList pset_order_shown(const QDir& folder);

// Replaces the file with the names, each followed by CR LF. Refused for a name that is empty, holds a
// line end or has no 8-bit form, for an order file that exists but cannot be read, for one that is a
// symbolic link (the file is replaced, never written through), and when the file would be larger than
// PSET_ORDER_FILE_MAX_SIZE. Every operation below writes through here: an edit whose file would pass the
// bound is refused, logged and told as an edit not made (report_edit_refused), and the file stays as it
// was.
int pset_order_write(const QDir& folder, const QStringList& names);
// Each takes a plain name only (else PSET_ORDER_FAILED) and reads the file first; an unreadable order
// file is never rewritten.
// Drops every line equal to the name; writes even when none was dropped, so a missing file is created.
int pset_order_remove(const QDir& folder, const QString& name);
// Replaces the first line equal to the old name by the new one; writes only when the old name was found.
int pset_order_rename(const QDir& folder, const QString& old_name, const QString& new_name);
// Appends the name when no line equals it.
int pset_order_add(const QDir& folder, const QString& name);
// Appends, in order, each of the names that no line equals yet; one write for all of them.
int pset_order_add_all(const QDir& folder, const QStringList& names);
// Swaps the first line equal to the name with the nearest line before (after) it that the folder shows;
// lines that are not shown keep their places. Nothing is written when the name is not shown or is
// already first (last) of the shown names.
int pset_order_up(const QDir& folder, const QString& name);
int pset_order_down(const QDir& folder, const QString& name);
