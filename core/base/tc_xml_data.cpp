#include "core/base/tc_xml_data.h"

// The library is built with DTD support; its header declares the entity amplification settings only
// when it is told so.
#define XML_DTD
#include <expat.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/base/quoted_text.h"
#include "core/base/tc_mutex.h"
#include "platform/atomic_file.h"
#include "platform/plain_file.h"

namespace {
// A file is handed to the parser whole (or, past this size, in pieces this large): a token cut
// between two pieces is scanned again from its start with every piece that follows, so small pieces
// cost the square of a long token's length.
constexpr int64_t kLargestPiece = 64 * 1024 * 1024;
// The pieces of a file whose size cannot be known in advance.
constexpr int kSmallestPiece = 64 * 1024;

std::vector<tcXmlData*>& instances() {
    static std::vector<tcXmlData*>* list = new std::vector<tcXmlData*>;  // outlives static objects
    return *list;
}

QString file_name(const tcString& path) { return QString::fromLatin1(path.text()); }

int line_of(XML_Parser parser) { return static_cast<int>(XML_GetCurrentLineNumber(parser)); }
}  // namespace

struct tsXmlHandlers {
    static void XMLCALL start(void* user, const XML_Char* name, const XML_Char** attributes) {
        static_cast<tcXmlData*>(user)->on_start_element(name, attributes);
    }
    static void XMLCALL end(void* user, const XML_Char*) { static_cast<tcXmlData*>(user)->on_end_element(); }
    static int XMLCALL entity(XML_Parser parser, const XML_Char* context, const XML_Char*,
                              const XML_Char* system_id, const XML_Char*) {
        return static_cast<tcXmlData*>(XML_GetUserData(parser))
            ->on_external_entity(parser, context, system_id);
    }
    static void XMLCALL entity_declaration(void* user, const XML_Char* name, int is_parameter,
                                           const XML_Char* value, int length, const XML_Char*,
                                           const XML_Char*, const XML_Char*, const XML_Char*) {
        // Parameter entities stay inside the declarations, where the parser's own check watches them.
        if (!is_parameter && value) static_cast<tcXmlData*>(user)->on_entity_declaration(name, value, length);
    }
    static void XMLCALL doctype_end(void* user) { static_cast<tcXmlData*>(user)->on_doctype_end(); }
    static void XMLCALL attribute_declaration(void* user, const XML_Char* element, const XML_Char*,
                                              const XML_Char*, const XML_Char*, int) {
        static_cast<tcXmlData*>(user)->on_attribute_declaration(element);
    }
};

tcXmlData::tcXmlData(const char* path) : m_path(path ? path : "") {
    for (auto& e : m_stack) e = {XML_STATE_IGNORED, nullptr};
    m_stack[0] = {XML_STATE_DOCUMENT, nullptr};
    tcMutexLocker lock(g_xml_data_lock);
    instances().push_back(this);
}

tcXmlData::~tcXmlData() {
    tcMutexLocker lock(g_xml_data_lock);
    auto& list = instances();
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) list.erase(it);
}

int xml_data_instance_count() {
    tcMutexLocker lock(g_xml_data_lock);
    return static_cast<int>(instances().size());
}

tcXmlData* xml_data_instance_at(int index) {
    tcMutexLocker lock(g_xml_data_lock);
    const auto& list = instances();
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : nullptr;
}

int tcXmlData::write_contents(QIODevice&) { return 0; }

int tcXmlData::flush() {
    log_printf(m_log_context, LOG_LEVEL_INFO, "Flushing database: %s\n", m_path.text());
    if (m_path.empty()) return -1;
    QBuffer body;
    body.open(QIODevice::WriteOnly);
    const int result = write_contents(body);
    // Nothing written (or a failed body) leaves the old file whole instead of cutting it.
    if (result != 0 || body.data().isEmpty()) return result;
    QString error;
    if (!write_file_atomically(file_name(m_path), body.data(), &error)) {
        log_printf(m_log_context, LOG_LEVEL_ERROR, "Error creating config file %s\n", m_path.text());
        return -1;
    }
    return 0;
}

int tcXmlData::flush_if_dirty() {
    if (!m_dirty) return 0;
    const int result = flush();
    if (result == 0) m_dirty = false;
    return result;
}

int tcXmlData::read() {
    log_printf(m_log_context, LOG_LEVEL_INFO, "Reading file: %s\n", m_path.text());
    clear_contents();
    if (m_path.empty()) return -1;
    const int result = parse(m_path);
    if (result == -1)
        clear_contents();
    else
        read_done();
    return result;
}

int tcXmlData::remove_file() { return QFile::remove(file_name(m_path)) ? 0 : -1; }

bool tcXmlData::open_input(tcXmlInput& input, const tcString& path) {
    // Only a plain file: a FIFO of that name would stall the reader until somebody wrote to it.
    QString why;
    if (open_plain_file(file_name(path), input.file, &why) == tePlainFile::opened) return true;
    const QByteArray reason = why.toLocal8Bit();
    log_error_printf("Error %s reading: %s", reason.constData(), path.text());
    return false;
}

std::unique_ptr<tcXmlInput> tcXmlData::open_file(const tcString& path) {
    auto input = std::make_unique<tcXmlInput>();
    if (!open_input(*input, path)) return nullptr;
    return input;
}

int64_t tcXmlData::read_bytes(char* buffer, int count, tcXmlInput& file) {
    return file.file.read(buffer, count);
}

void tcXmlData::clear_contents() {}

void tcXmlData::read_done() {}

void tcXmlData::ignore_element(tcXmlData* xml) { xml->current_entry() = {XML_STATE_IGNORED, nullptr}; }

void tcXmlData::start_inherit(tcXmlData* xml, const char*, const char**) {
    xml->current_entry() = {XML_STATE_INHERIT, xml->parent_entry().value};
}

int tcXmlData::parse(const tcString& path) {
    m_base_folder = QFileInfo(file_name(path)).absolutePath();
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) {
        log_printf(m_log_context, LOG_LEVEL_ERROR, "Couldn't allocate memory for %s XML parser\n",
                   path.text());
        return -1;
    }
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, tsXmlHandlers::start, tsXmlHandlers::end);
    XML_SetExternalEntityRefHandler(parser, tsXmlHandlers::entity);
    XML_SetAttlistDeclHandler(parser, tsXmlHandlers::attribute_declaration);
    m_depth = 0;
    m_stack[0] = {XML_STATE_DOCUMENT, nullptr};
    for (int i = 1; i < XML_MAX_DEPTH; ++i) m_stack[i] = {XML_STATE_IGNORED, nullptr};
    m_nesting_exceeded = false;
    m_entity_depth = 0;
    m_entity_files = 0;
    m_entity_files_refused = false;
    m_refused = false;
    m_entity_sizes.clear();
    const int64_t threshold = m_expansion_threshold > 0 ? m_expansion_threshold : m_entity_sizes.limit();
    if (threshold > 0)
        XML_SetBillionLaughsAttackProtectionActivationThreshold(parser,
                                                                static_cast<unsigned long long>(threshold));
    if (m_max_amplification >= 1.0f)
        XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser, m_max_amplification);
    m_attribute_declarations.clear();
    if (m_entity_sizes.limit() > 0) {
        XML_SetEntityDeclHandler(parser, tsXmlHandlers::entity_declaration);
        XML_SetEndDoctypeDeclHandler(parser, tsXmlHandlers::doctype_end);
    }
    m_parser = parser;
    const int result = parse_stream(parser, path) == 0 ? 0 : -1;
    if (result != 0) unwind_to(0);
    m_parser = nullptr;
    XML_ParserFree(parser);
    return result;
}

int tcXmlData::current_line() const { return m_line_parser ? line_of(m_line_parser) : 0; }

int tcXmlData::parse_stream(XML_ParserStruct* parser, const tcString& path) {
    // An entity's lines are its own; the document's come back when the entity ends.
    XML_ParserStruct* const outer = m_line_parser;
    m_line_parser = parser;
    const int result = parse_stream_lines(parser, path);
    m_line_parser = outer;
    return result;
}

int tcXmlData::parse_stream_lines(XML_ParserStruct* parser, const tcString& path) {
    std::unique_ptr<tcXmlInput> input = open_file(path);
    if (!input) {
        log_printf(m_log_context, LOG_LEVEL_ERROR, "Failed to open file: %s\n", path.text());
        log_printf(m_log_context, LOG_LEVEL_INFO, "Leaving file: %s - %s\n", path.text(), "FAILURE");
        return -1;
    }
    int result = 0;
    // One piece holding the whole file; the byte beyond it finds the end of the file in the same read.
    const int64_t size = input->file.size();
    const int piece = static_cast<int>(std::clamp<int64_t>(size + 1, kSmallestPiece, kLargestPiece));
    while (true) {
        void* buffer = XML_GetBuffer(parser, piece);
        if (!buffer) {
            log_printf(m_log_context, LOG_LEVEL_ERROR,
                       "XML memory allocation error at line %d:%s of the xml file: %s\n", line_of(parser),
                       XML_ErrorString(XML_GetErrorCode(parser)), path.text());
            result = -1;
            break;
        }
        const int64_t n = read_bytes(static_cast<char*>(buffer), piece, *input);
        if (n < 0) {
            log_printf(m_log_context, LOG_LEVEL_ERROR, "XML file read error: %s\n", path.text());
            result = -1;
            break;
        }
        const bool last = n < piece;
        m_attribute_declarations.add_bytes(n);
        const bool failed = XML_ParseBuffer(parser, static_cast<int>(n), last) == XML_STATUS_ERROR;
        // The reader stops the parser itself at an entity too large, and logs why where it finds it.
        const bool stopped = failed && XML_GetErrorCode(parser) == XML_ERROR_ABORTED;
        if (failed && !stopped) {
            log_printf(m_log_context, LOG_LEVEL_ERROR, "Parse error at line %d:%s of the xml file: %s\n",
                       line_of(parser), XML_ErrorString(XML_GetErrorCode(parser)), path.text());
            result = -1;
            break;
        }
        if (m_nesting_exceeded) {
            log_printf(m_log_context, LOG_LEVEL_ERROR,
                       "XML nesting exceeded max depth at line %d of the xml file: %s\n", line_of(parser),
                       path.text());
            result = -1;
            break;
        }
        if (stopped) {
            result = -1;
            break;
        }
        if (last) break;
    }
    input.reset();
    log_printf(m_log_context, LOG_LEVEL_INFO, "Leaving file: %s - %s\n", path.text(),
               result == 0 ? "SUCCESS" : "FAILURE");
    return result;
}

void tcXmlData::on_start_element(const char* name, const char** attributes) {
    ++m_depth;
    if (m_depth >= XML_MAX_DEPTH) {
        m_nesting_exceeded = true;
        return;
    }
    XML_STACK_ENTRY& current = m_stack[m_depth];
    // The element is entered all the same, as the parser ends an empty one right after this.
    if (m_refused) {
        current = {XML_STATE_IGNORED, nullptr};
        return;
    }
    if (!m_attribute_declarations.start(name)) {
        log_printf(
            m_log_context, LOG_LEVEL_ERROR,
            "Attributes the DTD declares come to more than %lld for the elements at line %d of the xml "
            "file: %s\n",
            static_cast<long long>(m_attribute_declarations.allowed()), current_line(), m_path.text());
        current = {XML_STATE_IGNORED, nullptr};
        stop_read();
        return;
    }
    const XML_STATE_ROW* row = rule_table();
    if (!row) return;
    const int32_t parent_state = m_stack[m_depth - 1].state;
    while (row->state != XML_STATE_IGNORED && row->state != parent_state) ++row;
    if (row->state == XML_STATE_IGNORED) {
        current = {XML_STATE_IGNORED, nullptr};
        return;
    }
    current = {XML_STATE_MATCHED, nullptr};
    const XML_ELEM_RULE* rule = row->elements;
    while (rule && rule->name && strcmp(rule->name, name) != 0) ++rule;
    if (!rule || !rule->name) {
        current = {XML_STATE_IGNORED, nullptr};
        return;
    }
    if (rule->on_start) rule->on_start(this, name, attributes);
    // Setters run in the table's order, whatever the order in the tag.
    for (const XML_ATTR_RULE* a = rule->attributes; a && a->name; ++a) {
        if (current.state == XML_STATE_IGNORED) break;
        for (int i = 0; attributes[i]; i += 2) {
            if (strcmp(attributes[i], a->name) == 0 && a->set) a->set(this, attributes[i + 1], a->tag);
        }
    }
}

void tcXmlData::on_end_element() {
    if (m_depth <= 0) return;
    if (m_depth >= XML_MAX_DEPTH) {
        --m_depth;
        return;
    }
    const XML_STATE_ROW* row = rule_table();
    if (row) {
        const int32_t state = m_stack[m_depth].state;
        while (row->state != XML_STATE_IGNORED && row->state != state) ++row;
        if (row->on_end) row->on_end(this);
    }
    m_stack[m_depth] = {XML_STATE_IGNORED, nullptr};
    --m_depth;
}

void tcXmlData::unwind_to(int depth) {
    while (m_depth > depth) on_end_element();
}

bool tcXmlData::resolve_entity(const char* system_id, QString* resolved) const {
    // Entities come from the file, which comes from outside: only a relative name that stays
    // inside the base folder, links resolved, and names a regular file is read.
    const QString name = QString::fromUtf8(system_id ? system_id : "");
    *resolved = QDir::cleanPath(QDir(m_base_folder).filePath(name));
    if (name.isEmpty() || !QDir::isRelativePath(name)) return false;
    // Compared with links resolved on both sides, so a link cannot lead outside.
    const QString base = QFileInfo(m_base_folder).canonicalFilePath();
    const QString real = QFileInfo(*resolved).canonicalFilePath();
    if (base.isEmpty() || real.isEmpty() || !QFileInfo(real).isFile()) return false;
    return real.startsWith(base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/'));
}

void tcXmlData::report_unreadable(const tcString& path, const char* reason) {
    // The path is what the document named, of any length.
    const QByteArray quoted = quoted_bytes(path);
    log_error_printf("Error %s reading: %s", reason, quoted.constData());
    log_printf(m_log_context, LOG_LEVEL_ERROR, "Failed to open file: %s\n", quoted.constData());
    log_printf(m_log_context, LOG_LEVEL_INFO, "Leaving file: %s - %s\n", quoted.constData(), "FAILURE");
}

int tcXmlData::on_external_entity(XML_ParserStruct* parser, const char* context, const char* system_id) {
    QString resolved;
    const bool allowed = resolve_entity(system_id, &resolved);
    const tcString path(resolved.toLatin1().constData());
    // A refused entity reads like a missing one; the document goes on either way.
    if (!allowed) {
        report_unreadable(path, strerror(ENOENT));
        return XML_STATUS_OK;
    }
    if (m_entity_depth >= XML_MAX_ENTITY_DEPTH) {
        report_unreadable(path, "Too many nested entities");
        return XML_STATUS_OK;
    }
    // Past the count every further entity is refused too; saying so once is enough.
    if (m_entity_files >= XML_MAX_ENTITY_FILES) {
        if (!m_entity_files_refused) report_unreadable(path, "Too many entity files");
        m_entity_files_refused = true;
        return XML_STATUS_OK;
    }
    ++m_entity_files;
    XML_Parser sub = XML_ExternalEntityParserCreate(parser, context, nullptr);
    if (!sub) {
        log_printf(m_log_context, LOG_LEVEL_ERROR, "Couldn't allocate memory for XML parser\n");
        return XML_STATUS_ERROR;
    }
    const int depth = m_depth;
    ++m_entity_depth;
    if (parse_stream(sub, path) != 0) unwind_to(depth);
    --m_entity_depth;
    XML_ParserFree(sub);
    // A read refused inside the entity ends the document too.
    if (m_refused) XML_StopParser(parser, XML_FALSE);
    return XML_STATUS_OK;
}

void tcXmlData::on_entity_declaration(const char* name, const char* value, int length) {
    // A declaration larger than the limit on its own is refused at once: the declarations after it are
    // never read.
    if (!m_entity_sizes.declare(name, value, length)) on_doctype_end();
}

void tcXmlData::on_doctype_end() {
    if (m_refused) return;
    const std::string name = m_entity_sizes.too_large();
    if (name.empty()) return;
    log_printf(m_log_context, LOG_LEVEL_ERROR,
               "Entity %s expands to more than %lld bytes at line %d of the xml file: %s\n",
               quoted_bytes(QByteArray::fromStdString(name)).constData(),
               static_cast<long long>(m_entity_sizes.limit()), current_line(), m_path.text());
    stop_read();
}

void tcXmlData::on_attribute_declaration(const char* element) {
    if (m_refused || m_attribute_declarations.declare(element)) return;
    log_printf(m_log_context, LOG_LEVEL_ERROR,
               "DTD declares more than %d attributes at line %d of the xml file: %s\n",
               tcXmlAttributeDeclarations::MAX_DECLARATIONS, current_line(), m_path.text());
    stop_read();
}

void tcXmlData::stop_read() {
    m_refused = true;
    XML_StopParser(m_line_parser, XML_FALSE);
}

namespace {
class tcXmlCryptInput : public tcXmlInput {
  public:
    tsRc4State rc4;
};
}  // namespace

tcXmlDataCrypt::tcXmlDataCrypt(const char* path, const void* key, int key_length)
    : tcXmlData(path), m_key_length(key && key_length > 0 ? key_length : 0) {
    if (m_key_length > 0) {
        const auto* bytes = static_cast<const uint8_t*>(key);
        m_key.assign(bytes, bytes + m_key_length);
    }
}

std::unique_ptr<tcXmlInput> tcXmlDataCrypt::open_file(const tcString& path) {
    auto input = std::make_unique<tcXmlCryptInput>();
    // Each file starts a keystream of its own at its first byte.
    if (rc4_init(&input->rc4, m_key.data(), m_key.size()) != 0) {
        log_error_printf("Error %s reading: %s", "no usable key", path.text());
        return nullptr;
    }
    if (!open_input(*input, path)) return nullptr;
    return input;
}

int64_t tcXmlDataCrypt::read_bytes(char* buffer, int count, tcXmlInput& file) {
    auto* input = dynamic_cast<tcXmlCryptInput*>(&file);
    if (!input) return -1;  // not opened here: there is no keystream to decipher with
    const int64_t n = tcXmlData::read_bytes(buffer, count, file);
    if (n > 0) rc4_crypt(&input->rc4, buffer, static_cast<size_t>(n));
    return n;
}
