#include "core/base/tc_ini_file.h"

// The amplification limits of expat 2.4 and later are declared only for builds with DTD support, which
// every library we link against has.
#ifndef XML_DTD
#define XML_DTD
#endif
#include <expat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVarLengthArray>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "core/base/locale_free.h"
#include "core/base/log_hooks.h"
#include "core/base/quoted_text.h"
#include "core/base/xml_attribute_declarations.h"
#include "core/base/xml_entity_sizes.h"
#include "platform/atomic_file.h"
#include "platform/plain_file.h"
#include "platform/profile_file.h"

const char* const tcIniFile::DAMAGED_SUFFIX = ".damaged";

namespace {

// Kinds 0 and 1 read through a buffer of this size, as the profile calls always have.
constexpr int kProfileBuffer = 2048;
// No declared entity may expand to more than XML_ENTITY_MAX_BYTES. As a declared entity may be used any
// number of times, expat's own check bounds them together as well: once a document has grown past the
// threshold, entity expansions may have made it no more than half as large again as the file's own bytes.
// (Expat counts the five predefined entities too: values written wholly as &lt; come to a quarter more.)
constexpr unsigned long long kExpansionThreshold = 8192;
constexpr float kMaxAmplification = 1.5f;

}  // namespace

// What the handlers of one load work on; it adds the entries to the store as they come.
struct tsIniLoad {
    XML_Parser parser = nullptr;
    tcIniFile* store = nullptr;
    tcXmlEntitySizes entities{XML_ENTITY_MAX_BYTES};
    tcXmlAttributeDeclarations declarations;
    QString refusal;  // why the load was stopped from a handler

    // One start tag's attributes, all in one section; the element's name is kept once for them.
    void add_element(const char* name, const char** attributes, int written) {
        tcIniFile::tsText section;
        bool named = false;
        for (int i = 0; i + 1 < written && attributes[i] && attributes[i + 1]; i += 2) {
            if (strchr(attributes[i], ':')) continue;
            if (!named) section = store->add_text(QString::fromUtf8(name));
            named = true;
            const tcIniFile::tsText key = store->add_text(QString::fromUtf8(attributes[i]));
            store->m_entries.push_back({section, key, store->add_text(QString::fromUtf8(attributes[i + 1]))});
        }
    }
};

namespace {

void refuse(tsIniLoad* load, const QString& why) {
    if (!load->refusal.isEmpty()) return;
    load->refusal = why;
    XML_StopParser(load->parser, XML_FALSE);
}

void refuse_entity(tsIniLoad* load, const char* name) {
    refuse(load, QStringLiteral("entity \"%1\" expands to more than %2 bytes")
                     .arg(quoted_text(QString::fromUtf8(name)))
                     .arg(XML_ENTITY_MAX_BYTES));
}

// Where an entry lives: the section is what "section:key" holds before its first colon, the key the rest, so
// a section name with a colon in it (the program's never have one) addresses what the file would give back.
// The Latin-1 texts are widened on the stack: a look-up allocates nothing for names of usual length.
class tcIniAddress {
  public:
    tcIniAddress(const char* section, const char* key) {
        const char* s = section ? section : "";
        const char* k = key ? key : "";
        const char* colon = strchr(s, ':');
        const size_t section_length = colon ? static_cast<size_t>(colon - s) : strlen(s);
        append(s, section_length);
        m_section_length = m_text.size();
        if (colon) {
            append(colon + 1, strlen(colon + 1));
            m_text.append(u':');
        }
        append(k, strlen(k));
    }
    QStringView section() const { return QStringView(m_text.constData(), m_section_length); }
    QStringView key() const {
        return QStringView(m_text.constData() + m_section_length, m_text.size() - m_section_length);
    }

  private:
    void append(const char* text, size_t length) {
        for (size_t i = 0; i < length; ++i)
            m_text.append(static_cast<char16_t>(static_cast<unsigned char>(text[i])));
    }
    QVarLengthArray<char16_t, 256> m_text;
    qsizetype m_section_length = 0;
};

// The first n characters of a and b, by their codes (the order of QString's operator<); a plain loop, as
// the names compared are mostly a few characters long.
int compare_units(const QChar* a, const QChar* b, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] != b[i]) return a[i].unicode() < b[i].unicode() ? -1 : 1;
    }
    return 0;
}

// The file's order of sections: that of "section:key" texts compared character by character, so a section
// is followed by the colon before any key of it, and "A" comes after "A0" (a colon sorts after the digits).
// Below 0, 0 or above 0 as a comes before b, is b, or comes after it.
int compare_sections(QStringView a, QStringView b) {
    if (a.data() == b.data() && a.size() == b.size()) return 0;  // one section's shared name
    const qsizetype n = std::min(a.size(), b.size());
    const int common = compare_units(a.data(), b.data(), n);
    if (common != 0) return common;
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? (QLatin1Char(':') < b[n] ? -1 : 1) : (a[n] < QLatin1Char(':') ? -1 : 1);
}

// Keys of a section come in the order of their characters' codes.
int compare_keys(QStringView a, QStringView b) {
    const int common = compare_units(a.data(), b.data(), std::min(a.size(), b.size()));
    if (common != 0) return common;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Escapes a key or value for an attribute. Tab, CR and LF are written as character
// references, or a reader would turn them into blanks; other characters XML cannot hold
// (control characters, lone surrogates, U+FFFE, U+FFFF) are dropped so the file stays readable.
void append_utf8(QByteArray& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// Appends the text escaped, as UTF-8, straight into the line being made.
void append_escaped(QByteArray& out, QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            append_utf8(out, QChar::surrogateToUcs4(c, text[++i]));
            continue;
        }
        switch (u) {
            case '&':
                out += "&amp;";
                continue;
            case '<':
                out += "&lt;";
                continue;
            case '>':
                out += "&gt;";
                continue;
            case '"':
                out += "&quot;";
                continue;
            case '\t':
                out += "&#9;";
                continue;
            case '\n':
                out += "&#10;";
                continue;
            case '\r':
                out += "&#13;";
                continue;
            default:
                break;
        }
        if (u < 0x20 || c.isSurrogate() || u == 0xFFFE || u == 0xFFFF) continue;
        append_utf8(out, u);
    }
}

constexpr char kHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<INI>\r\n";
constexpr char kCloseSection[] = "/>\r\n";
constexpr char kEnd[] = "</INI>\r\n";

// The line that opens a section, made in line.
void open_line(QByteArray& line, QStringView section) {
    line.truncate(0);
    line += '<';
    append_escaped(line, section);
    line += "\r\n";
}

// The line of one key, made in line. The key name ends at a colon, as "section:key" split at its first colon
// would give it (escaping makes no colon).
void key_line(QByteArray& line, QStringView key, QStringView value) {
    line.truncate(0);
    line += "    ";
    const qsizetype colon = key.indexOf(QLatin1Char(':'));
    append_escaped(line, colon >= 0 ? key.left(colon) : key);
    line += "=\"";
    append_escaped(line, value);
    line += "\"\r\n";
}

qsizetype key_line_size(QStringView key, QStringView value) {
    QByteArray line;
    key_line(line, key, value);
    return line.size();
}

void XMLCALL ini_xml_start_element(void* user_data, const XML_Char* name, const XML_Char** attributes) {
    auto* load = static_cast<tsIniLoad*>(user_data);
    if (!load->declarations.start(name)) {
        refuse(load, QStringLiteral("the attributes its DTD declares come to more than %1 for its elements, "
                                    "one for every %2 bytes of the file")
                         .arg(load->declarations.allowed())
                         .arg(tcXmlAttributeDeclarations::BYTES_PER_ATTRIBUTE));
        return;
    }
    if (strcmp(name, "INI") == 0) return;
    // A colon is the map's own separator: an element or attribute name with one in it (well-formed XML,
    // never written by us) would come back from a write as other names, or as two attributes of one name
    // that end the file there on the next read. Such entries are not taken.
    if (strchr(name, ':')) return;
    // What the tag writes comes first; values a DTD supplies by default follow, and are no entries of the
    // file: the program never writes a DTD, and needs none.
    load->add_element(name, attributes, XML_GetSpecifiedAttributeCount(load->parser));
}

void XMLCALL ini_xml_attlist_decl(void* user_data, const XML_Char* element, const XML_Char*, const XML_Char*,
                                  const XML_Char*, int) {
    auto* load = static_cast<tsIniLoad*>(user_data);
    if (!load->declarations.declare(element))
        refuse(load, QStringLiteral("its DTD declares more than %1 attributes")
                         .arg(tcXmlAttributeDeclarations::MAX_DECLARATIONS));
}

void XMLCALL ini_xml_entity_decl(void* user_data, const XML_Char* name, int is_parameter_entity,
                                 const XML_Char* value, int value_length, const XML_Char*, const XML_Char*,
                                 const XML_Char*, const XML_Char*) {
    auto* load = static_cast<tsIniLoad*>(user_data);
    if (!value) return;  // external: never read
    // A parameter entity's value in the document's own subset holds no references.
    const bool fits = is_parameter_entity ? value_length <= load->entities.limit()
                                          : load->entities.declare(name, value, value_length);
    if (!fits) refuse_entity(load, name);
}

void XMLCALL ini_xml_doctype_end(void* user_data) {
    auto* load = static_cast<tsIniLoad*>(user_data);
    const std::string name = load->entities.too_large();
    if (!name.empty()) refuse_entity(load, name.c_str());
}

}  // namespace

tcIniFile::tcIniFile(const QString& path, int kind, const QString& registry_file, qint64 max_xml_bytes)
    : m_kind(kind),
      m_path(path),
      m_max_xml_bytes(max_xml_bytes),
      m_written_bytes(qint64(sizeof kHeader - 1 + sizeof kEnd - 1)),
      m_registry_file(registry_file) {
    if (m_kind == KIND_REGISTRY && m_registry_file.isEmpty()) m_registry_file = default_registry_file();
    if (m_kind != KIND_XML) return;
    QString why;
    if (load_xml(m_path, &why) != 0 && QFileInfo::exists(m_path)) keep_damaged_copy(why);
}

tcIniFile::~tcIniFile() {
    if (m_kind == KIND_XML && m_dirty) write_xml();
}

void tcIniFile::keep_damaged_copy(const QString& why) {
    m_damage = why;
    // Copied, not moved: until a write-back replaces it the file stays where the user keeps it. A copy holds
    // no more than the store reads: a file larger than that was never a configuration file, and copying
    // gigabytes aside would fill the disk for nothing the program could read back.
    const QString copy = m_path + QLatin1String(DAMAGED_SUFFIX);
    if (!copy_file_atomically(m_path, copy, &m_damaged_copy_error,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner, m_max_xml_bytes)) {
        if (m_damaged_copy_error == plain_file_too_large_text(m_max_xml_bytes))
            m_damaged_copy_error = QStringLiteral("the file is too large to keep");
        return;
    }
    m_damaged_copy = copy;
    m_damaged_copy_error.clear();
    m_dirty = true;
}

QString tcIniFile::default_registry_file() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("kr770xmavo/registry.ini"));
}

QString tcIniFile::profile_path() const { return m_kind == KIND_REGISTRY ? m_registry_file : m_path; }

QByteArray tcIniFile::profile_section(const char* section) const {
    QByteArray name = m_kind == KIND_REGISTRY ? m_path.toLatin1() : QByteArray();
    return name + (section ? section : "");
}

bool tcIniFile::flush() {
    if (m_kind != KIND_XML || !m_dirty) return true;
    // Dirty stays set until the file really holds the changes, so a later flush retries.
    if (!write_xml()) return false;
    m_dirty = false;
    return true;
}

void tcIniFile::for_each_line(const std::function<void(const QByteArray&)>& put_line) const {
    put_line(QByteArray::fromRawData(kHeader, sizeof kHeader - 1));
    QByteArray open_section;
    QByteArray section;
    QByteArray line;
    const tsText* raw_section = nullptr;
    bool any = false;
    for (const tsStoredEntry& e : m_entries) {
        // A section's name is escaped once for all its keys, however long it is.
        if (!raw_section || raw_section->at != e.section.at || raw_section->size != e.section.size)
            open_line(section, view(e.section));
        raw_section = &e.section;
        // Sections whose names differ only in what escaping drops are written as one.
        if (!any || section != open_section) {
            if (any) put_line(QByteArray::fromRawData(kCloseSection, sizeof kCloseSection - 1));
            put_line(section);
            open_section = section;
            any = true;
        }
        key_line(line, view(e.key), view(e.value));
        put_line(line);
    }
    if (any) put_line(QByteArray::fromRawData(kCloseSection, sizeof kCloseSection - 1));
    put_line(QByteArray::fromRawData(kEnd, sizeof kEnd - 1));
}

QByteArray tcIniFile::xml_bytes() const {
    QByteArray out;
    out.reserve(m_written_bytes);
    for_each_line([&out](const QByteArray& line) { out += line; });
    return out;
}

tcIniFile::tsEntry tcIniFile::entry(int index) const {
    const tsStoredEntry& e = m_entries[static_cast<size_t>(index)];
    return {view(e.section), view(e.key), view(e.value)};
}

QMap<QString, QString> tcIniFile::values() const {
    QMap<QString, QString> all;
    for (const tsStoredEntry& e : m_entries)
        all.insert(view(e.section).toString() + QLatin1Char(':') + view(e.key).toString(),
                   view(e.value).toString());
    return all;
}

tcIniFile::tsText tcIniFile::add_text(QStringView text) {
    const tsText added{static_cast<quint32>(m_text.size()), static_cast<quint32>(text.size())};
    m_text.append(text);
    return added;
}

size_t tcIniFile::lower_bound(QStringView section, QStringView key, bool* found) const {
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), 0, [&](const tsStoredEntry& e, int) {
        const int by_section = compare_sections(view(e.section), section);
        return by_section != 0 ? by_section < 0 : compare_keys(view(e.key), key) < 0;
    });
    *found = at != m_entries.end() && compare_sections(view(at->section), section) == 0 &&
             compare_keys(view(at->key), key) == 0;
    return static_cast<size_t>(at - m_entries.begin());
}

bool tcIniFile::find_value(const char* section, const char* key, QStringView* value) const {
    const tcIniAddress a(section, key);
    bool found = false;
    const size_t at = lower_bound(a.section(), a.key(), &found);
    if (found) *value = view(m_entries[at].value);
    return found;
}

bool tcIniFile::set(const char* section, const char* key, QStringView value) {
    const tcIniAddress a(section, key);
    bool found = false;
    const size_t at = lower_bound(a.section(), a.key(), &found);
    // What the written file gains: the new key line, or the value's difference; a section of its own adds
    // its opening and closing lines (counted even where a name escaped like a neighbour's would share them:
    // the file is never larger than counted).
    qint64 growth = 0;
    bool own_section = false;
    if (found) {
        growth = key_line_size(a.key(), value) - key_line_size(a.key(), view(m_entries[at].value));
    } else {
        own_section =
            !(at > 0 && compare_sections(view(m_entries[at - 1].section), a.section()) == 0) &&
            !(at < m_entries.size() && compare_sections(view(m_entries[at].section), a.section()) == 0);
        growth = key_line_size(a.key(), value);
        if (own_section) {
            QByteArray line;
            open_line(line, a.section());
            growth += line.size() + qsizetype(sizeof kCloseSection - 1);
        }
    }
    if (m_written_bytes + growth > m_max_xml_bytes) {
        report_refusal(plain_file_would_pass_text(m_max_xml_bytes), true);
        return false;
    }
    m_written_bytes += growth;
    if (found) {
        m_unused_text += m_entries[at].value.size;
        m_entries[at].value = add_text(value);
    } else {
        const tsText name =
            own_section ? add_text(a.section())
                        : (at > 0 && compare_sections(view(m_entries[at - 1].section), a.section()) == 0
                               ? m_entries[at - 1].section
                               : m_entries[at].section);
        const tsText key_text = add_text(a.key());
        m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(at),
                         {name, key_text, add_text(value)});
    }
    compact_texts();
    return true;
}

void tcIniFile::merge_added(size_t first) {
    if (first == m_entries.size()) return;
    // Stable, so that of equal entries the one added last is last.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [this](const tsStoredEntry& a, const tsStoredEntry& b) {
                         const int by_section = compare_sections(view(a.section), view(b.section));
                         return by_section != 0 ? by_section < 0 : compare_keys(view(a.key), view(b.key)) < 0;
                     });
    std::vector<tsStoredEntry> kept;
    kept.reserve(m_entries.size());
    for (const tsStoredEntry& e : m_entries) {
        const bool same_section =
            !kept.empty() && compare_sections(view(kept.back().section), view(e.section)) == 0;
        if (same_section && compare_keys(view(kept.back().key), view(e.key)) == 0) {
            m_unused_text += kept.back().key.size + kept.back().value.size;
            kept.back().key = e.key;
            kept.back().value = e.value;
            continue;
        }
        kept.push_back(e);
        // The entries of one section share one name, however often the file repeats it.
        if (same_section) kept.back().section = kept[kept.size() - 2].section;
    }
    m_entries.swap(kept);
    m_written_bytes = 0;
    for_each_line([this](const QByteArray& line) { m_written_bytes += line.size(); });
    compact_texts();
}

void tcIniFile::compact_texts() {
    // Section names shared by several entries count once in use, and names repeated in the file not at all,
    // so the texts in use are counted afresh rather than kept count of.
    if (m_unused_text < 4096 || m_unused_text * 2 < m_text.size()) return;
    QString text;
    tsText last_old{};
    tsText last_new{};
    const auto copy = [&](tsText t) {
        const tsText moved{static_cast<quint32>(text.size()), t.size};
        text.append(view(t));
        return moved;
    };
    for (tsStoredEntry& e : m_entries) {
        const bool shared = e.section.at == last_old.at && e.section.size == last_old.size;
        last_old = e.section;
        e.section = shared ? last_new : copy(e.section);
        last_new = e.section;
        e.key = copy(e.key);
        e.value = copy(e.value);
    }
    text.squeeze();
    m_text.swap(text);
    m_unused_text = 0;
}

void tcIniFile::report_refusal(const QString& why, bool edit) {
    m_error = why;
    const QByteArray path = QFile::encodeName(m_path);
    const QByteArray text = m_error.toLocal8Bit();
    log_printf(0, LOG_LEVEL_ERROR, "Error writing %s %s: %s\n", write_kind_name(m_write_kind),
               path.constData(), text.constData());
    if (edit)
        report_edit_refused(m_write_kind, m_path, m_error);
    else
        report_write_failure(m_write_kind, m_path, m_error);
}

bool tcIniFile::write_xml() {
    const QByteArray bytes = xml_bytes();
    m_written_bytes = bytes.size();
    // Entities of a file read whole may have made it larger than its bound: what its reader would refuse
    // is not written over it.
    if (bytes.size() > m_max_xml_bytes) {
        report_refusal(plain_file_would_pass_text(m_max_xml_bytes));
        return false;
    }
    // Replaced atomically: a crash or a full disk leaves the old file whole. A new file is
    // readable by the owner only, as device files hold password checksums.
    QString why;
    if (write_file_atomically(m_path, bytes, &why)) {
        m_error.clear();
        return true;
    }
    report_refusal(why);
    return false;
}

int tcIniFile::load_xml(const QString& path, QString* why) {
    auto fail = [why](const QString& text) {
        if (why) *why = text;
        return -1;
    };
    // Only a plain file, of a size the store takes: a FIFO of that name would wait for a writer, a device
    // would never end. Read whole and parsed in one piece: expat 2.5 scans an unfinished token again from its
    // start with every further piece it is given, so a long tag fed in small pieces costs its length squared.
    QByteArray bytes;
    QString why_not;
    if (read_plain_file(path, m_max_xml_bytes, &bytes, &why_not) != tePlainFile::opened) return fail(why_not);

    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) return fail(QStringLiteral("out of memory"));
    tsIniLoad load;
    load.parser = parser;
    load.store = this;
    const size_t first = m_entries.size();
    load.declarations.add_bytes(bytes.size());
    XML_SetUserData(parser, &load);
    XML_SetStartElementHandler(parser, ini_xml_start_element);
    XML_SetAttlistDeclHandler(parser, ini_xml_attlist_decl);
    XML_SetEntityDeclHandler(parser, ini_xml_entity_decl);
    XML_SetEndDoctypeDeclHandler(parser, ini_xml_doctype_end);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(parser, kExpansionThreshold);
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser, kMaxAmplification);
    int result = 0;
    if (XML_Parse(parser, bytes.constData(), static_cast<int>(bytes.size()), XML_TRUE) != XML_STATUS_OK) {
        const QString where = QStringLiteral("line %1, column %2: ")
                                  .arg(XML_GetCurrentLineNumber(parser))
                                  .arg(XML_GetCurrentColumnNumber(parser) + 1);
        result = fail(where + (load.refusal.isEmpty()
                                   ? QString::fromLatin1(XML_ErrorString(XML_GetErrorCode(parser)))
                                   : load.refusal));
    }
    XML_ParserFree(parser);
    merge_added(first);
    return result;
}

bool tcIniFile::write_string(const char* section, const char* key, const char* value) {
    if (!value) value = "";
    if (m_kind == KIND_XML) return write_qstring(section, key, QString::fromLatin1(value));
    m_dirty = true;
    if (m_kind == KIND_REGISTRY) QDir().mkpath(QFileInfo(m_registry_file).absolutePath());
    QString error;
    if (profile_write_string(profile_section(section).constData(), key, value, profile_path(), &error))
        return true;
    m_error = error;
    return false;
}

bool tcIniFile::write_int(const char* section, const char* key, int32_t value) {
    return write_string(section, key, c_locale_format("%d", value).c_str());
}

bool tcIniFile::write_bool(const char* section, const char* key, bool value) {
    return write_int(section, key, value ? 1 : 0);
}

bool tcIniFile::write_float(const char* section, const char* key, double value) {
    return write_string(section, key, c_locale_format("%f", value).c_str());
}

bool tcIniFile::write_qstring(const char* section, const char* key, const QString& value) {
    if (m_kind != KIND_XML) return write_string(section, key, value.toLatin1().constData());
    if (!set(section, key, value)) return false;
    m_dirty = true;
    return true;
}

bool tcIniFile::write_tcstring(const char* section, const char* key, const tcString& value) {
    return write_string(section, key, value.text());
}

QString tcIniFile::read_qstring(const char* section, const char* key, const QString& default_value) const {
    if (m_kind == KIND_XML) {
        QStringView value;
        return find_value(section, key, &value) ? value.toString() : default_value;
    }
    char buffer[kProfileBuffer];
    const QByteArray fallback = default_value.toLatin1();
    read_string_buf(section, key, fallback.constData(), buffer, kProfileBuffer);
    return QString::fromLatin1(buffer);
}

int tcIniFile::read_string_buf(const char* section, const char* key, const char* default_value, char* buffer,
                               int size) const {
    if (!buffer || size <= 0) return 0;
    if (m_kind != KIND_XML)
        return profile_read_string(profile_section(section).constData(), key, default_value, buffer, size,
                                   profile_path());
    QByteArray text(default_value ? default_value : "");
    QStringView value;
    if (find_value(section, key, &value)) text = value.toLatin1();
    const int n = static_cast<int>(qMin<qsizetype>(qstrnlen(text.constData(), text.size()), size - 1));
    memcpy(buffer, text.constData(), n);
    buffer[n] = 0;
    return n;
}

void tcIniFile::read_string(const char* section, const char* key, const char* default_value,
                            tcString& result) const {
    if (m_kind != KIND_XML) {
        char buffer[kProfileBuffer];
        read_string_buf(section, key, default_value, buffer, kProfileBuffer);
        result = buffer;
        return;
    }
    QStringView value;
    if (!find_value(section, key, &value))
        result = default_value;
    else
        result = value.toLatin1().constData();
}

int32_t tcIniFile::read_int(const char* section, const char* key, int32_t default_value) const {
    if (m_kind == KIND_PROFILE)
        return profile_read_int(profile_section(section).constData(), key, default_value, profile_path());
    if (m_kind == KIND_XML) {
        QStringView value;
        if (!find_value(section, key, &value)) return default_value;
        return parse_int32_wrapped(value.toLatin1().constData());
    }
    // The registry answered a stored number or nothing: an absent value gives the default.
    char buffer[kProfileBuffer];
    const char* absent = "";
    if (read_string_buf(section, key, absent, buffer, kProfileBuffer) == 0) return default_value;
    return parse_int32_wrapped(buffer);
}

bool tcIniFile::read_bool(const char* section, const char* key, bool default_value) const {
    return read_int(section, key, default_value ? 1 : 0) != 0;
}

double tcIniFile::read_float(const char* section, const char* key, double default_value) const {
    const std::string fallback = c_locale_format("%f", default_value);
    tcString text;
    read_string(section, key, fallback.c_str(), text);
    return c_locale_strtod(text.text());
}
