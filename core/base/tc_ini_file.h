// The program's configuration store: typed values by section and key, kept in one of three
// back-ends (registry stand-in, profile file, XML file held in memory).
#pragma once

#include <QMap>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/base/tc_string.h"
#include "core/base/write_failures.h"

class tcIniFile {
  public:
    enum {
        KIND_REGISTRY = 0,  // kept in a profile file of the user's configuration folder, see registry_file
        KIND_PROFILE = 1,   // a Windows-style profile file, read and written at each call
        KIND_XML = 2        // an XML file loaded at construction, written by flush and destruction
    };

    // The most a configuration file may hold, unless its maker gives another bound; the program's own
    // are a few kilobytes.
    static constexpr qint64 MAX_XML_FILE_BYTES = 1024 * 1024;
    // Added to the path of a file that could not be read whole, for the copy kept of it.
    static const char* const DAMAGED_SUFFIX;  // ".damaged"

    // path: kind 0 the key prefix, which the section follows directly; kinds 1 and 2 the file.
    // registry_file: the file that holds kind 0's values; empty means default_registry_file().
    // max_xml_bytes: kind 2, the most the file may hold, read or written (see max_xml_bytes()).
    // Kind 2 loads the file here: a missing file gives an empty store. A file that is there but
    // cannot be read whole (not well-formed, cut short, unreadable, too large) keeps the entries
    // read before the fault, and is copied first to its path with DAMAGED_SUFFIX, replacing an
    // older copy; with the copy made the store is dirty, so the next write-back leaves a whole
    // file. damaged() and the texts below tell what happened; nothing is shown or logged here.
    tcIniFile(const QString& path, int kind, const QString& registry_file = QString(),
              qint64 max_xml_bytes = MAX_XML_FILE_BYTES);
    // Kind 2 writes a dirty store first; a failure is logged and reported as flush does.
    ~tcIniFile();
    tcIniFile(const tcIniFile&) = delete;
    tcIniFile& operator=(const tcIniFile&) = delete;

    // Kind 2: writes a dirty store to its file, atomically; dirty is cleared only when the
    // file was written. false when the write failed (the changes stay in memory and dirty,
    // error_text() says why; the failure goes to the log and to the write-failure sink with
    // the store's write kind); a store whose file would be larger than max_xml_bytes() is not
    // written either. Kinds 0 and 1 write at each call: always true.
    bool flush();
    // What a failed write of this store is reported as (teWriteKind); a configuration file
    // unless told otherwise.
    void set_write_kind(int kind) { m_write_kind = kind; }

    // Every write sets dirty, whatever the kind. Byte texts are taken as Latin-1. Kind 2 refuses a
    // write after which the file would be larger than max_xml_bytes(): the store stays as it was
    // (neither the entry nor dirty changes), and the refusal is reported as a failed write of the
    // file is (error_text(), the log, the write-failure sink). false when the write was refused
    // (kinds 0 and 1: when the profile file was not written).
    bool write_string(const char* section, const char* key, const char* value);
    bool write_int(const char* section, const char* key, int32_t value);
    bool write_bool(const char* section, const char* key, bool value);
    bool write_float(const char* section, const char* key, double value);
    // Kind 2 keeps the text whole; kinds 0 and 1 store its Latin-1 form.
    bool write_qstring(const char* section, const char* key, const QString& value);
    bool write_tcstring(const char* section, const char* key, const tcString& value);

    // Reads never change the store; a missing entry gives the default.
    QString read_qstring(const char* section, const char* key, const QString& default_value) const;
    // Copies at most size - 1 bytes and a terminator; returns the number of bytes copied.
    int read_string_buf(const char* section, const char* key, const char* default_value, char* buffer,
                        int size) const;
    void read_string(const char* section, const char* key, const char* default_value, tcString& result) const;
    // Leading sign and decimal digits, 32 bits with wrap-around; 0 when there are none.
    int32_t read_int(const char* section, const char* key, int32_t default_value) const;
    bool read_bool(const char* section, const char* key, bool default_value) const;
    // Leading part of the text as a decimal number; 0 when there is none. A missing entry
    // gives the default as "%f" would write it (six decimals).
    double read_float(const char* section, const char* key, double default_value) const;

    // Adds the entries of an XML configuration file to the store (later ones replace earlier
    // ones): the attributes each element writes, not those a DTD supplies by default. The file is
    // read whole and parsed in one piece. 0 at the end of a well-formed file; -1 when it is
    // missing, no plain file, larger than max_xml_bytes(), cannot be read, is not well-formed,
    // declares an entity that expands to more than a few kilobytes (or entities that together
    // make the document much larger than the file), or declares more attributes in its DTD than
    // its size bears (see tcXmlAttributeDeclarations). Entries read before an error stay; *why
    // (when given) says what went wrong.
    int load_xml(const QString& path, QString* why = nullptr);
    // The whole map in the XML configuration format.
    QByteArray xml_bytes() const;

    int kind() const { return m_kind; }
    const QString& path() const { return m_path; }
    // Kind 2: the most the file may hold. A larger file is not read (it counts as damaged); the store
    // never writes one (see the writes).
    qint64 max_xml_bytes() const { return m_max_xml_bytes; }
    bool is_dirty() const { return m_dirty; }
    // Why the last failed write failed; empty when none did.
    const QString& error_text() const { return m_error; }
    // Kind 2: the file was there at construction but could not be read whole, and why.
    bool damaged() const { return !m_damage.isEmpty(); }
    const QString& damage_text() const { return m_damage; }
    // The copy kept of a damaged file; empty when none could be made, and then why not. A file
    // larger than max_xml_bytes() is too large to keep: it is not copied.
    const QString& damaged_copy() const { return m_damaged_copy; }
    const QString& damaged_copy_error() const { return m_damaged_copy_error; }
    // Kind 2: whether the entry is there.
    bool contains(const char* section, const char* key) const {
        QStringView value;
        return find_value(section, key, &value);
    }
    // Kind 2: section, a colon and key, mapped to the value, in the file's order; made at each call,
    // with the section's name in every key.
    QMap<QString, QString> values() const;
    // Kind 2: the entries one by one, in the file's order. The views last until the next write; the
    // entries of one section share one view of its name (the same data()).
    struct tsEntry {
        QStringView section;
        QStringView key;
        QStringView value;
    };
    int entry_count() const { return static_cast<int>(m_entries.size()); }
    tsEntry entry(int index) const;

    // "registry.ini" in the program's folder of the user's configuration location.
    static QString default_registry_file();

    // Kind 2: how many bytes the file written from the store would hold (xml_bytes().size(), or a
    // little more, never less).
    qint64 written_bytes() const { return m_written_bytes; }

  private:
    // A text of the store: where it lies in m_text.
    struct tsText {
        quint32 at = 0;
        quint32 size = 0;
    };
    struct tsStoredEntry {
        tsText section;
        tsText key;
        tsText value;
    };
    friend struct tsIniLoad;

    bool write_xml();
    // The lines of the written file, one by one.
    void for_each_line(const std::function<void(const QByteArray&)>& put_line) const;
    QStringView view(tsText text) const { return QStringView(m_text).mid(text.at, text.size); }
    tsText add_text(QStringView text);
    // The first entry not before (section, key), and whether it is that entry.
    size_t lower_bound(QStringView section, QStringView key, bool* found) const;
    bool find_value(const char* section, const char* key, QStringView* value) const;
    bool set(const char* section, const char* key, QStringView value);
    // Says why an edit or a write-back was refused, as a failed write is said; an edit refused for its
    // size is told as a change not made, a write-back as a write that failed.
    void report_refusal(const QString& why, bool edit = false);
    // Entries added at the end since `first` go to their places; a later entry replaces an earlier one.
    void merge_added(size_t first);
    // Lets go of texts no entry uses any more, once they are as many as those in use.
    void compact_texts();
    void keep_damaged_copy(const QString& why);
    // Kinds 0 and 1: the profile file and the section name in it.
    QString profile_path() const;
    QByteArray profile_section(const char* section) const;

    int32_t m_kind;
    QString m_path;
    bool m_dirty = false;
    // Kind 2: every entry once, in the file's order ("section:key" split at its first colon). Their texts
    // lie end to end in m_text, so an entry costs a few dozen bytes more than its texts, whatever the
    // shape of the file; the entries of one section share one copy of its name.
    std::vector<tsStoredEntry> m_entries;
    QString m_text;
    qsizetype m_unused_text = 0;  // characters of m_text no entry uses
    qint64 m_max_xml_bytes;
    qint64 m_written_bytes = 0;
    QString m_registry_file;
    QString m_error;
    int m_write_kind = WRITE_KIND_CONFIGURATION;
    QString m_damage;
    QString m_damaged_copy;
    QString m_damaged_copy_error;
};
