// The program's configuration store: typed values by section and key, kept in one of three
// back-ends (registry stand-in, profile file, XML file held in memory).
#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <cstdint>

#include "core/base/tc_string.h"
#include "core/base/write_failures.h"

class tcIniFile {
  public:
    enum {
        KIND_REGISTRY = 0,  // kept in a profile file of the user's configuration folder, see registry_file
        KIND_PROFILE = 1,   // a Windows-style profile file, read and written at each call
        KIND_XML = 2        // an XML file loaded at construction, written by flush and destruction
    };

    // The most an XML file may hold; the program's own are a few kilobytes.
    static constexpr qint64 MAX_XML_FILE_BYTES = 16 * 1024 * 1024;
    // Added to the path of a file that could not be read whole, for the copy kept of it.
    static const char* const DAMAGED_SUFFIX;  // ".damaged"

    // path: kind 0 the key prefix, which the section follows directly; kinds 1 and 2 the file.
    // registry_file: the file that holds kind 0's values; empty means default_registry_file().
    // Kind 2 loads the file here: a missing file gives an empty store. A file that is there but
    // cannot be read whole (not well-formed, cut short, unreadable, too large) keeps the entries
    // read before the fault, and is copied first to its path with DAMAGED_SUFFIX, replacing an
    // older copy; with the copy made the store is dirty, so the next write-back leaves a whole
    // file. damaged() and the texts below tell what happened; nothing is shown or logged here.
    tcIniFile(const QString& path, int kind, const QString& registry_file = QString());
    // Kind 2 writes a dirty store first; a failure is logged and reported as flush does.
    ~tcIniFile();
    tcIniFile(const tcIniFile&) = delete;
    tcIniFile& operator=(const tcIniFile&) = delete;

    // Kind 2: writes a dirty store to its file, atomically; dirty is cleared only when the
    // file was written. false when the write failed (the changes stay in memory and dirty,
    // error_text() says why; the failure goes to the log and to the write-failure sink with
    // the store's write kind). Kinds 0 and 1 write at each call: always true.
    bool flush();
    // What a failed write of this store is reported as (teWriteKind); a configuration file
    // unless told otherwise.
    void set_write_kind(int kind) { m_write_kind = kind; }

    // Every write sets dirty, whatever the kind. Byte texts are taken as Latin-1.
    void write_string(const char* section, const char* key, const char* value);
    void write_int(const char* section, const char* key, int32_t value);
    void write_bool(const char* section, const char* key, bool value);
    void write_float(const char* section, const char* key, double value);
    // Kind 2 keeps the text whole; kinds 0 and 1 store its Latin-1 form.
    void write_qstring(const char* section, const char* key, const QString& value);
    void write_tcstring(const char* section, const char* key, const tcString& value);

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
    // missing, no plain file, larger than MAX_XML_FILE_BYTES, cannot be read, is not well-formed,
    // declares an entity that expands to more than a few kilobytes (or entities that together
    // make the document much larger than the file), or declares more attributes in its DTD than
    // its size bears (see tcXmlAttributeDeclarations). Entries read before an error stay; *why
    // (when given) says what went wrong.
    int load_xml(const QString& path, QString* why = nullptr);
    // The whole map in the XML configuration format.
    QByteArray xml_bytes() const;

    int kind() const { return m_kind; }
    const QString& path() const { return m_path; }
    bool is_dirty() const { return m_dirty; }
    // Why the last failed write failed; empty when none did.
    const QString& error_text() const { return m_error; }
    // Kind 2: the file was there at construction but could not be read whole, and why.
    bool damaged() const { return !m_damage.isEmpty(); }
    const QString& damage_text() const { return m_damage; }
    // The copy kept of a damaged file; empty when none could be made, and then why not. A file
    // larger than MAX_XML_FILE_BYTES is too large to keep: it is not copied.
    const QString& damaged_copy() const { return m_damaged_copy; }
    const QString& damaged_copy_error() const { return m_damaged_copy_error; }
    // Kind 2: whether the entry is there.
    bool contains(const char* section, const char* key) const { return find(section, key) != nullptr; }
    // Kind 2: section, a colon and key, mapped to the value, in the file's order; made at each call,
    // with the section's name in every key.
    QMap<QString, QString> values() const;
    // Kind 2: the keys of each section and their values, in no order.
    const QHash<QString, QHash<QString, QString>>& sections() const { return m_sections; }

    // "registry.ini" in the program's folder of the user's configuration location.
    static QString default_registry_file();

  private:
    bool write_xml();
    const QString* find(const char* section, const char* key) const;
    void set(const char* section, const char* key, const QString& value);
    void keep_damaged_copy(const QString& why);
    // Kinds 0 and 1: the profile file and the section name in it.
    QString profile_path() const;
    QByteArray profile_section(const char* section) const;

    int32_t m_kind;
    QString m_path;
    bool m_dirty = false;
    // Kind 2: the keys of each section and their values. A section's name is kept once, however
    // many keys it has; "section:key" is split at its first colon.
    QHash<QString, QHash<QString, QString>> m_sections;
    QString m_registry_file;
    QString m_error;
    int m_write_kind = WRITE_KIND_CONFIGURATION;
    QString m_damage;
    QString m_damaged_copy;
    QString m_damaged_copy_error;
};
