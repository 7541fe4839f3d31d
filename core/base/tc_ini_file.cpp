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
#include <cstring>
#include <string>

#include "core/base/locale_free.h"
#include "core/base/log_hooks.h"
#include "core/base/xml_entity_sizes.h"
#include "platform/atomic_file.h"
#include "platform/profile_file.h"

const char* const tcIniFile::DAMAGED_SUFFIX = ".damaged";

namespace {

// Kinds 0 and 1 read through a buffer of this size, as the profile calls always have.
constexpr int kProfileBuffer = 2048;
// No declared entity may expand to more than this. As a declared entity may be used any number of times,
// expat's own check bounds them together as well: once a document has grown past the threshold, entity
// expansions may have made it no more than half as large again as the file's own bytes. (Expat counts the
// five predefined entities too: values written wholly as &lt; come to a quarter more.)
constexpr qint64 kEntityMaxBytes = 4096;
constexpr unsigned long long kExpansionThreshold = 8192;
constexpr float kMaxAmplification = 1.5f;

// What the handlers of one load work on.
struct tsIniLoad {
    XML_Parser parser = nullptr;
    QMap<QString, QString>* values = nullptr;
    tcXmlEntitySizes entities{kEntityMaxBytes};
    QString refusal;  // why the load was stopped from a handler
};

void refuse_entity(tsIniLoad* load, const char* name) {
    if (!load->refusal.isEmpty()) return;
    load->refusal = QStringLiteral("entity \"%1\" expands to more than %2 bytes")
                        .arg(QString::fromUtf8(name))
                        .arg(kEntityMaxBytes);
    XML_StopParser(load->parser, XML_FALSE);
}

QString map_key(const char* section, const char* key) {
    return QString::fromLatin1(section ? section : "") + QLatin1Char(':') +
           QString::fromLatin1(key ? key : "");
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
    if (strcmp(name, "INI") == 0) return;
    // A colon is the map's own separator: an element or attribute name with one in it (well-formed XML,
    // never written by us) would come back from a write as other names, or as two attributes of one name
    // that end the file there on the next read. Such entries are not taken.
    if (strchr(name, ':')) return;
    QMap<QString, QString>* values = static_cast<tsIniLoad*>(user_data)->values;
    const QString section = QString::fromUtf8(name) + QLatin1Char(':');
    for (int i = 0; attributes[i] && attributes[i + 1]; i += 2) {
        if (strchr(attributes[i], ':')) continue;
        values->insert(section + QString::fromUtf8(attributes[i]), QString::fromUtf8(attributes[i + 1]));
    }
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
    // Copied, not moved: until a write-back replaces it the file stays where the user keeps it.
    const QString copy = m_path + QLatin1String(DAMAGED_SUFFIX);
    if (!copy_file_atomically(m_path, copy, &m_damaged_copy_error)) return;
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
    QString open_section;
    bool any = false;
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
        const QString key = escaped(it.key());
        const qsizetype colon = key.indexOf(QLatin1Char(':'));
        const QString section = colon < 0 ? key : key.left(colon);
        QString name = colon < 0 ? QString() : key.mid(colon + 1);
        name.truncate(name.indexOf(QLatin1Char(':')) < 0 ? name.size() : name.indexOf(QLatin1Char(':')));
        if (!any || section != open_section) {
            if (any) out += "/>\r\n";
            out += '<' + section.toUtf8() + "\r\n";
            open_section = section;
            any = true;
        }
        out += "    " + name.toUtf8() + "=\"" + escaped(it.value()).toUtf8() + "\"\r\n";
    }
    if (any) out += "/>\r\n";
    out += "</INI>\r\n";
    return out;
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
    const QFileInfo info(path);
    if (!info.exists()) return fail(QStringLiteral("not found"));
    // A FIFO of that name would wait for a writer.
    if (!info.isFile()) return fail(QStringLiteral("not a plain file"));
    if (info.size() > MAX_XML_FILE_BYTES)
        return fail(QStringLiteral("larger than %1 bytes").arg(MAX_XML_FILE_BYTES));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fail(file.errorString());
    // Read whole and parsed in one piece: expat 2.5 scans an unfinished token again from its start with
    // every further piece it is given, so a long tag fed in small pieces costs its length squared.
    // One byte more than the file held a moment ago shows one that has grown since.
    const QByteArray bytes = file.read(qMin(info.size(), MAX_XML_FILE_BYTES) + 1);
    if (file.error() != QFileDevice::NoError) return fail(file.errorString());
    if (bytes.size() > MAX_XML_FILE_BYTES)
        return fail(QStringLiteral("larger than %1 bytes").arg(MAX_XML_FILE_BYTES));

    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) return fail(QStringLiteral("out of memory"));
    tsIniLoad load;
    load.parser = parser;
    load.values = &m_values;
    XML_SetUserData(parser, &load);
    XML_SetStartElementHandler(parser, ini_xml_start_element);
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
        m_values.insert(map_key(section, key), QString::fromLatin1(value));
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
        m_values.insert(map_key(section, key), value);
        return;
    }
    write_string(section, key, value.toLatin1().constData());
}

void tcIniFile::write_tcstring(const char* section, const char* key, const tcString& value) {
    write_string(section, key, value.text());
}

QString tcIniFile::read_qstring(const char* section, const char* key, const QString& default_value) const {
    if (m_kind == KIND_XML) return m_values.value(map_key(section, key), default_value);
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
    const auto it = m_values.constFind(map_key(section, key));
    if (it != m_values.constEnd()) text = it.value().toLatin1();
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
    const auto it = m_values.constFind(map_key(section, key));
    if (it == m_values.constEnd())
        result = default_value;
    else
        result = it.value().toLatin1().constData();
}

int32_t tcIniFile::read_int(const char* section, const char* key, int32_t default_value) const {
    if (m_kind == KIND_PROFILE)
        return profile_read_int(profile_section(section).constData(), key, default_value, profile_path());
    if (m_kind == KIND_XML) {
        const auto it = m_values.constFind(map_key(section, key));
        if (it == m_values.constEnd()) return default_value;
        return parse_int32_wrapped(it.value().toLatin1().constData());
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
