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
#include <algorithm>
#include <cstring>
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

using tcIniSection = QHash<QString, QString>;
using tcIniSections = QHash<QString, tcIniSection>;

// What the handlers of one load work on.
struct tsIniLoad {
    XML_Parser parser = nullptr;
    tcIniSections* sections = nullptr;
    tcXmlEntitySizes entities{XML_ENTITY_MAX_BYTES};
    tcXmlAttributeDeclarations declarations;
    QString refusal;  // why the load was stopped from a handler
};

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
struct tsIniAddress {
    QString section;
    QString key;
};

tsIniAddress address_of(const char* section, const char* key) {
    tsIniAddress a{QString::fromLatin1(section ? section : ""), QString::fromLatin1(key ? key : "")};
    const qsizetype colon = a.section.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        a.key = a.section.mid(colon + 1) + QLatin1Char(':') + a.key;
        a.section.truncate(colon);
    }
    return a;
}

// The file's order of sections: that of "section:key" texts compared character by character, so a section
// is followed by the colon before any key of it, and "A" comes after "A0" (a colon sorts after the digits).
bool section_before(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    const int common = QStringView(a).left(n).compare(QStringView(b).left(n));
    if (common != 0) return common < 0;
    if (a.size() == b.size()) return false;
    return a.size() < b.size() ? QLatin1Char(':') < b[n] : a[n] < QLatin1Char(':');
}

QStringList sorted_keys(const tcIniSection& section) {
    QStringList keys = section.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Escapes a key or value for an attribute. Tab, CR and LF are written as character
// references, or a reader would turn them into blanks; other characters XML cannot hold
// (control characters, lone surrogates, U+FFFE, U+FFFF) are dropped so the file stays readable.
QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
            continue;
        }
        switch (u) {
            case '&':
                out += QLatin1String("&amp;");
                continue;
            case '<':
                out += QLatin1String("&lt;");
                continue;
            case '>':
                out += QLatin1String("&gt;");
                continue;
            case '"':
                out += QLatin1String("&quot;");
                continue;
            case '\t':
                out += QLatin1String("&#9;");
                continue;
            case '\n':
                out += QLatin1String("&#10;");
                continue;
            case '\r':
                out += QLatin1String("&#13;");
                continue;
            default:
                break;
        }
        if (u < 0x20 || c.isSurrogate() || u == 0xFFFE || u == 0xFFFF) continue;
        out += c;
    }
    return out;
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
    const int written = XML_GetSpecifiedAttributeCount(load->parser);
    tcIniSection* section = nullptr;
    for (int i = 0; i + 1 < written && attributes[i] && attributes[i + 1]; i += 2) {
        if (strchr(attributes[i], ':')) continue;
        // Looked up once per element: a long section name costs its length once, not once per key.
        if (!section) section = &(*load->sections)[QString::fromUtf8(name)];
        section->insert(QString::fromUtf8(attributes[i]), QString::fromUtf8(attributes[i + 1]));
    }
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

tcIniFile::tcIniFile(const QString& path, int kind, const QString& registry_file)
    : m_kind(kind), m_path(path), m_registry_file(registry_file) {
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
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner, MAX_XML_FILE_BYTES)) {
        if (m_damaged_copy_error == plain_file_too_large_text(MAX_XML_FILE_BYTES))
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

QByteArray tcIniFile::xml_bytes() const {
    QByteArray out("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<INI>\r\n");
    QStringList sections = m_sections.keys();
    std::sort(sections.begin(), sections.end(), section_before);
    QString open_section;
    bool any = false;
    for (const QString& raw_section : sections) {
        const tcIniSection& keys = m_sections[raw_section];
        // Sections whose names differ only in what escaping drops are written as one.
        const QString section = escaped(raw_section);
        for (const QString& key : sorted_keys(keys)) {
            // The key name ends at a colon, as "section:key" split at its first colon would give it.
            QString name = escaped(key);
            const qsizetype colon = name.indexOf(QLatin1Char(':'));
            if (colon >= 0) name.truncate(colon);
            if (!any || section != open_section) {
                if (any) out += "/>\r\n";
                out += '<' + section.toUtf8() + "\r\n";
                open_section = section;
                any = true;
            }
            out += "    " + name.toUtf8() + "=\"" + escaped(keys[key]).toUtf8() + "\"\r\n";
        }
    }
    if (any) out += "/>\r\n";
    out += "</INI>\r\n";
    return out;
}

QMap<QString, QString> tcIniFile::values() const {
    QMap<QString, QString> all;
    for (auto s = m_sections.constBegin(); s != m_sections.constEnd(); ++s) {
        for (auto k = s.value().constBegin(); k != s.value().constEnd(); ++k)
            all.insert(s.key() + QLatin1Char(':') + k.key(), k.value());
    }
    return all;
}

const QString* tcIniFile::find(const char* section, const char* key) const {
    const tsIniAddress a = address_of(section, key);
    const auto s = m_sections.constFind(a.section);
    if (s == m_sections.constEnd()) return nullptr;
    const auto k = s.value().constFind(a.key);
    return k == s.value().constEnd() ? nullptr : &k.value();
}

void tcIniFile::set(const char* section, const char* key, const QString& value) {
    tsIniAddress a = address_of(section, key);
    m_sections[a.section].insert(a.key, value);
}

bool tcIniFile::write_xml() {
    // Replaced atomically: a crash or a full disk leaves the old file whole. A new file is
    // readable by the owner only, as device files hold password checksums.
    if (write_file_atomically(m_path, xml_bytes(), &m_error)) {
        m_error.clear();
        return true;
    }
    const QByteArray path = QFile::encodeName(m_path);
    const QByteArray why = m_error.toLocal8Bit();
    log_printf(0, LOG_LEVEL_ERROR, "Error writing %s %s: %s\n", write_kind_name(m_write_kind),
               path.constData(), why.constData());
    report_write_failure(m_write_kind, m_path, m_error);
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
    if (read_plain_file(path, MAX_XML_FILE_BYTES, &bytes, &why_not) != tePlainFile::opened)
        return fail(why_not);

    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) return fail(QStringLiteral("out of memory"));
    tsIniLoad load;
    load.parser = parser;
    load.sections = &m_sections;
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
    return result;
}

void tcIniFile::write_string(const char* section, const char* key, const char* value) {
    m_dirty = true;
    if (!value) value = "";
    if (m_kind == KIND_XML) {
        set(section, key, QString::fromLatin1(value));
        return;
    }
    if (m_kind == KIND_REGISTRY) QDir().mkpath(QFileInfo(m_registry_file).absolutePath());
    QString error;
    if (!profile_write_string(profile_section(section).constData(), key, value, profile_path(), &error))
        m_error = error;
}

void tcIniFile::write_int(const char* section, const char* key, int32_t value) {
    write_string(section, key, c_locale_format("%d", value).c_str());
}

void tcIniFile::write_bool(const char* section, const char* key, bool value) {
    write_int(section, key, value ? 1 : 0);
}

void tcIniFile::write_float(const char* section, const char* key, double value) {
    write_string(section, key, c_locale_format("%f", value).c_str());
}

void tcIniFile::write_qstring(const char* section, const char* key, const QString& value) {
    if (m_kind == KIND_XML) {
        m_dirty = true;
        set(section, key, value);
        return;
    }
    write_string(section, key, value.toLatin1().constData());
}

void tcIniFile::write_tcstring(const char* section, const char* key, const tcString& value) {
    write_string(section, key, value.text());
}

QString tcIniFile::read_qstring(const char* section, const char* key, const QString& default_value) const {
    if (m_kind == KIND_XML) {
        const QString* value = find(section, key);
        return value ? *value : default_value;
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
    if (const QString* value = find(section, key)) text = value->toLatin1();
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
    const QString* value = find(section, key);
    if (!value)
        result = default_value;
    else
        result = value->toLatin1().constData();
}

int32_t tcIniFile::read_int(const char* section, const char* key, int32_t default_value) const {
    if (m_kind == KIND_PROFILE)
        return profile_read_int(profile_section(section).constData(), key, default_value, profile_path());
    if (m_kind == KIND_XML) {
        const QString* value = find(section, key);
        if (!value) return default_value;
        return parse_int32_wrapped(value->toLatin1().constData());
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
