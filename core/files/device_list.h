// The known processors: one device file per device in the "maps" folder, and the current one.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/tc_ini_file.h"
#include "core/base/tc_string.h"

constexpr int DEVICE_NAME_SIZE = 40;  // a name of exactly this length has no terminator

// The most a device file may hold: a real one holds an address and a few numbers, well under a kilobyte. A
// larger file reads as a damaged one, and no change is written that would make a file larger.
constexpr qint64 DEVICE_FILE_MAX_BYTES = 64 * 1024;

// Extension of a device file; only a trailing one is taken off a file name.
extern const char* const DEVICE_FILE_EXTENSION;  // ".cfg"

// Why a name cannot become a device file name, as a sentence that can be shown to the user; null when it
// can: one that confined_name_ok takes, with no colon anywhere, and not longer than a name field holds. The
// device form asks this too, so that a name is refused while what was typed can still be mended.
const char* device_name_refusal(const QByteArray& name);
bool device_name_valid(const QByteArray& name);  // device_name_refusal answers null

// One device and its open device file. The access values hold password checksums: they are never
// logged or shown.
class tcDeviceEntry {
  public:
    // Takes at most 40 bytes of the name and opens its device file in maps_folder; a missing file
    // gives the defaults and nothing is written. A name that cannot be a file name inside the
    // folder (see device_name_valid), or a device file that is a symbolic link, gives an entry
    // without a file (is_valid() false) that no list accepts.
    tcDeviceEntry(const QString& maps_folder, const char* name);
    ~tcDeviceEntry();
    tcDeviceEntry(const tcDeviceEntry&) = delete;
    tcDeviceEntry& operator=(const tcDeviceEntry&) = delete;

    bool is_valid() const { return m_file != nullptr; }
    // The 40-byte name field, zero-padded and not always terminated.
    const char* name() const { return m_name; }
    tcString name_text() const;
    const tcString& address() const { return m_address; }
    void set_address(const tcString& address) { m_address = address; }
    QString file_path() const { return m_path; }
    tcIniFile* file() const { return m_file.get(); }

    uint32_t uflg() const { return m_uflg; }
    uint32_t ucrc() const { return m_ucrc; }
    uint32_t rcrc() const { return m_rcrc; }
    uint32_t rcrd() const { return m_rcrd; }
    bool ulck() const { return m_ulck; }

    // Store the values and write them to the device file at once; false when the file could not
    // be written (the values stay in the entry and the file's store stays dirty), or when the file
    // would have grown past DEVICE_FILE_MAX_BYTES (the values stay in the entry only).
    bool set_access(uint32_t ucrc, uint32_t uflg, bool ulck);
    bool set_login_crc(uint32_t crc);

    // Writes a dirty store; device files are kept readable by their owner only.
    bool flush();

  private:
    char m_name[DEVICE_NAME_SIZE];
    tcString m_address;
    std::unique_ptr<tcIniFile> m_file;
    uint32_t m_uflg = 0;
    uint32_t m_ucrc = 0;
    uint32_t m_rcrc = 0;
    uint32_t m_rcrd = 0;
    bool m_ulck = false;
    QString m_path;
};

class tcDeviceList {
  public:
    // Every plain "*.cfg" file of maps_folder (not links), sorted by name; no current device. Files
    // whose name, without the extension, could not be a device name are left out.
    explicit tcDeviceList(const QString& maps_folder);
    // Each entry writes its file when its store is dirty.
    ~tcDeviceList();
    tcDeviceList(const tcDeviceList&) = delete;
    tcDeviceList& operator=(const tcDeviceList&) = delete;

    const QString& maps_folder() const { return m_maps_folder; }
    int count() const { return static_cast<int>(m_entries.size()); }
    tcString name_at(int index) const;  // empty for an index that names no entry
    tcDeviceEntry* at(int index) const;
    tcDeviceEntry* current() const { return at(m_current); }
    int current_index() const { return m_current; }

    // The first entry whose name is exactly the text (case-sensitive) becomes current; its index,
    // or -1 (no current device) when none is.
    int select(const char* name);

    // A new entry for a name in this list's folder (see tcDeviceEntry).
    std::unique_ptr<tcDeviceEntry> make_entry(const char* name) const;
    // Appends the entry and writes its address to its device file, creating the maps folder and the
    // file (owner only) when needed. The list owns the entry from then on; it is returned. An entry
    // without a file is refused: null, and the entry is destroyed.
    tcDeviceEntry* add(std::unique_ptr<tcDeviceEntry> entry);
    // Writes the entry's address to its device file; false when the write failed.
    bool save_address(tcDeviceEntry* entry);
    // Takes the entry out of the list, destroys it and deletes its device file. The current device
    // stays current when an entry before it goes, and none is current when it goes itself. false
    // when the entry is not in the list (nothing happens) or its file could not be deleted.
    bool remove(tcDeviceEntry* entry);

  private:
    QString m_maps_folder;
    std::vector<std::unique_ptr<tcDeviceEntry>> m_entries;
    int m_current = -1;
};
