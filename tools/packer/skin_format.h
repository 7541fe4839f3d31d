// Reads and writes skin files: a 16-byte "SKIN" header followed by named file entries up to the end of the
// file.
//
// The packing tool and the GUI's skin-file code both go through this one reader, so an entry name from a
// skin file can never land outside the folder it is unpacked into, whoever unpacks it.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class QIODevice;

// "SKIN" read as a little-endian 32-bit number.
constexpr uint32_t SKIN_MAGIC = 0x4E494B53u;
constexpr int SKIN_HEADER_SIZE = 16;
constexpr int SKIN_ENTRY_HEADER_SIZE = 8;
// Written in front of every entry; readers ignore it.
constexpr uint16_t SKIN_ENTRY_TAG = 0x4A47;
// Data sizes are 32-bit fields.
constexpr qint64 SKIN_MAX_DATA_SIZE = 0xFFFFFFFFll;
// A name field holds the name and its zero byte in a 16-bit size.
constexpr int SKIN_MAX_ENTRY_NAME_LENGTH = 0xFFFE;
// What any reader takes of a skin file: at most this many bytes, and this many entries. The default skin
// packs 40 files into under 200 KB; unpacking a file up to both bounds, whatever its entries hold, takes well
// under two seconds, while every entry is a file made on disk. The packing tool writes nothing larger.
constexpr qint64 SKIN_FILE_MAX_BYTES = 32 * 1024 * 1024;
constexpr int SKIN_FILE_MAX_ENTRIES = 1024;
// The bytes of an entry name that a message quotes; longer names are cut with "...".
constexpr int SKIN_ENTRY_NAME_QUOTE_MOST = 256;
// File data move through one buffer of this size, whatever size an entry claims.
constexpr int SKIN_COPY_PIECE = 64 * 1024;

// True when the entry name may become a file directly inside the unpack folder: one that confined_name_ok
// takes, with no colon anywhere.
bool skin_entry_name_is_plain(const QString& name);

enum class teSkinHeader {
    ok,
    too_short,  // fewer than 16 bytes
    bad_magic,  // the first four bytes are not "SKIN"
};

enum class teSkinEntry {
    written,        // the entry's file was written whole
    skipped,        // the name is not a plain file name (a path, "." or ".."): data passed over
    end,            // fewer than 8 bytes were left: there are no more entries (the normal end)
    create_failed,  // the file could not be created; its data were not read
    link_in_place,  // a symbolic link stands where the file would go: not followed, nothing written, the
                    // entry's data not read
    write_failed,   // the file was created but could not be written whole
    truncated,      // the skin file ends inside this entry; what was there is on disk (unless passed over)
    too_many,       // the skin file holds more than SKIN_FILE_MAX_ENTRIES entries; this one is not read
};

// Why an unpack stops at the entry read last: a text for create_failed, link_in_place, write_failed,
// truncated and too_many (the entry's name quoted to SKIN_ENTRY_NAME_QUOTE_MOST bytes, the folder unpacked
// into, the skin file as the reader names it); empty for the others.
QString skin_entry_failure_text(teSkinEntry result, const QString& entry_name, const QString& target_dir,
                                const QString& skin_file);

// Reads one skin file from an open device. Entries are written into a folder one by one; the caller decides
// what an entry that could not be written means for the whole unpack.
class tcSkinReader {
  public:
    explicit tcSkinReader(QIODevice& in);

    teSkinHeader read_header();

    // Reads the next entry and writes its file into target_dir (which must exist); past
    // SKIN_FILE_MAX_ENTRIES entries, too_many.
    teSkinEntry read_entry(const QString& target_dir);

    // Reads entries into target_dir up to the normal end, passing over those it skips. Answers end, or the
    // result of the entry that stopped the reading (create_failed, write_failed or truncated), which
    // entry_name() then names.
    teSkinEntry read_entries(const QString& target_dir);

    // The name of the entry read last, as found in the skin file (single-byte text).
    const QString& entry_name() const { return m_name; }
    // Its data size as the entry header gives it.
    uint32_t entry_size() const { return m_size; }

  private:
    // Reads and drops up to count bytes; false when the skin file ends first.
    bool pass_over(qint64 count);
    // Reads exactly count bytes into the buffer; answers how many were there.
    qint64 read_fully(char* dest, qint64 count);

    QIODevice& m_in;
    std::vector<char> m_buffer;
    QString m_name;
    uint32_t m_size = 0;
    int m_entries = 0;  // entry headers read
};

enum class teSkinEntryWrite {
    ok,
    source_failed,  // the source is no plain file or could not be opened, is too big, has a name that cannot
                    // be stored, or shrank
    output_failed,  // the skin file reported a write error
    too_large,      // the entry would make the skin file larger than SKIN_FILE_MAX_BYTES, or hold more than
                    // SKIN_FILE_MAX_ENTRIES entries: nothing of it was written
};

// Writes a skin file to an open device.
class tcSkinWriter {
  public:
    explicit tcSkinWriter(QIODevice& out);

    // false only when the device reports an error.
    bool write_header();

    // Appends one entry carrying the file at source_path under its name without folder.
    teSkinEntryWrite write_entry(const QString& source_path);

  private:
    QIODevice& m_out;
    std::vector<char> m_buffer;
    qint64 m_written = 0;  // bytes of the skin file so far
    int m_entries = 0;
};
