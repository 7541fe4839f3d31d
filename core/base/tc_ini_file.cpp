#include "core/base/tc_ini_file.h"

#include <expat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstring>

#include "core/base/locale_free.h"
#include "platform/atomic_file.h"
#include "platform/profile_file.h"

namespace {

// Kinds 0 and 1 read through a buffer of this size, as the profile calls always have.
constexpr int kProfileBuffer = 2048;
constexpr qsizetype kLoadPiece = 1000;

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
    auto* values = static_cast<QMap<QString, QString>*>(user_data);
    const QString section = QString::fromUtf8(name) + QLatin1Char(':');
    for (int i = 0; attributes[i] && attributes[i + 1]; i += 2) {
        if (strchr(attributes[i], ':')) continue;
        values->insert(section + QString::fromUtf8(attributes[i]), QString::fromUtf8(attributes[i + 1]));
    }
}

}  // namespace

tcIniFile::tcIniFile(const QString& path, int kind, const QString& registry_file)
    : m_kind(kind), m_path(path), m_registry_file(registry_file) {
    if (m_kind == KIND_REGISTRY && m_registry_file.isEmpty()) m_registry_file = default_registry_file();
    if (m_kind == KIND_XML) load_xml(m_path);
}

tcIniFile::~tcIniFile() {
    if (m_kind == KIND_XML && m_dirty) write_xml();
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
    if (!write_file_atomically(m_path, xml_bytes(), &m_error)) return false;
    m_error.clear();
    return true;
}

int tcIniFile::load_xml(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) return -1;
    XML_SetUserData(parser, &m_values);
    XML_SetStartElementHandler(parser, ini_xml_start_element);
    int result = 0;
    char piece[kLoadPiece];
    while (true) {
        const qint64 n = file.read(piece, kLoadPiece);
        if (n < 0) {
            result = -1;
            break;
        }
        const bool last = n < kLoadPiece;
        if (XML_Parse(parser, piece, static_cast<int>(n), last) != XML_STATUS_OK) {
            result = -1;
            break;
        }
        if (last) break;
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
