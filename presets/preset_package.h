// Preset packages "*.pkg": one file that carries a favourites folder tree (its preset files and order
// files) from one installation to another, and installs as a new first-level favourites folder.
//
// Format, little-endian: a 16-byte header (u32 magic 0xAAAABBBB, 12 zero bytes), then entries back to back
// up to the end of the file: u16 tag 0xABCD, u16 name length N, u32 data length L, N name bytes (the
// path below the packaged folder, "/" between components, Latin-1), L data bytes each complemented.
#pragma once

#include <QIODevice>
#include <QString>
#include <cstdint>

#include "presets/preset_context.h"

constexpr uint32_t PSET_PACKAGE_MAGIC = 0xAAAABBBBu;
constexpr uint16_t PSET_PACKAGE_TAG = 0xABCDu;
constexpr int PSET_PACKAGE_HEADER_SIZE = 16;
constexpr int PSET_PACKAGE_ENTRY_HEAD_SIZE = 8;
// Names this long or longer are refused, on both sides.
constexpr int PSET_PACKAGE_NAME_LIMIT = 1024;
// A package carries a favourites folder tree of preset files of a few KB each, a few hundred of them in a
// large library, a few folders deep: such a tree stays far below these bounds. A larger package, one whose
// install would make more files and folders (each entry a file, each folder on the way to one counted
// once), or one with an entry deeper in folders, is not ours: it is refused on both sides, and the install
// of even the largest stays well under a second (every step into a folder costs each file operation below
// it).
constexpr qint64 PSET_PACKAGE_MAX_SIZE = qint64(64) << 20;
constexpr int PSET_PACKAGE_MAX_ENTRIES = 1024;
constexpr int PSET_PACKAGE_MAX_DEPTH = 32;
// Further candidate folder names " (2)" to " (9)" after the package's own name.
constexpr int PSET_PACKAGE_LAST_CANDIDATE = 9;

extern const char* const PSET_PACKAGE_INSTALL_TITLE;  // "Install Preset"
extern const char* const PSET_PACKAGE_NOT_OURS_TEXT;  // "This is not an %s preset package."

// Whether an entry name may be unpacked: non-empty components separated by "/", none "." or "..", no "\",
// no drive colon (a letter and ":" opening a component), none starting with ":" (see confined_name_ok), no
// control byte, and at most PSET_PACKAGE_MAX_DEPTH folders before the file's own name. The builder refuses
// to write a name this refuses, so every package it builds installs.
bool pset_package_entry_name_ok(const QByteArray& name);

// Writes the package of the folder: its files "*.kr770x" and "kr770x_pset_idx.txt" (name order ignoring
// case), then each sub-folder likewise (no symbolic links); other files and empty folders leave no trace.
// Only plain files are read, and none larger than the program reads as a preset or order file. A package
// that would pass PSET_PACKAGE_MAX_SIZE or PSET_PACKAGE_MAX_ENTRIES is not built. The output is replaced
// only once the whole package was written. 0, or -1 with the output untouched and *error (when given, and
// in the log) naming the file that could not be read, named or written, or was too large, or saying that
// the package would be.
int build_preset_package(const QString& output, const QString& folder, QString* error = nullptr);
// Appends the entries of one folder and recurses; the prefix (the packaged folder's path and "/") is cut
// from every path. 0, or -1 with *error set.
int pack_preset_folder(const QString& prefix, const QString& folder, QIODevice& output, QString* error);
// Appends one entry; its data length is what was read. A file that is no plain file cannot be read; one
// larger than a preset file (an order file, for that name) is too large. 0, or -1 with *error set.
int pack_preset_file(const QString& prefix, const QString& file, QIODevice& output, QString* error);

// Installs the package as a new first-level favourites folder named after the package file (its name up
// to the first dot, ";" and control characters replaced by "_"), or that name followed by " (2)" up to
// " (9)" when the name is taken (listed as a package, or present in the favourites root), and registers
// it. A name that cannot be a folder of the favourites root (one starting with ":") is not installed.
// 0 installed (the folder's name into *installed_name when given); -1 with nothing left behind.
int install_preset_package(const tsPresetContext& context, const QString& package,
                           QString* installed_name = nullptr);
// Unpacks the package into a new favourites folder of that name: into a hidden staging folder first,
// renamed into place only when every entry was complete. A package larger than PSET_PACKAGE_MAX_SIZE, one
// that would make more than PSET_PACKAGE_MAX_ENTRIES files and folders, and one with a preset or order file
// larger than the program reads as such, fail like any other bad package. A package whose magic is wrong
// shows the information box "Install Preset"; any other failure is silent (logged). False leaves nothing
// behind.
bool unpack_preset_package(const tsPresetContext& context, const QString& package, const QString& name);
