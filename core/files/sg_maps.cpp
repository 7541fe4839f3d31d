/*
 * Reads the enciphered settings map into ten tweak tables, a list of setting names and a version.
 * The base reader parses the XML and follows kRules, whose callbacks collect each element's
 * attributes in a pending object and store it when the element ends. Adjustments refer to settings
 * by name and are resolved at once, so a name has to be defined earlier in the file than its use.
 * read() empties the old contents, runs the parser and then checks the product code, while
 * open_file and read_bytes keep one running total of bytes against the size bound. An object with
 * a log path also owns the log hooks until it is destroyed.
 */
#include "core/files/sg_maps.h"

#include <QFile>
#include <cstring>

#include "core/base/locale_free.h"
#include "core/base/log_hooks.h"
#include "core/base/quoted_text.h"
#include "core/files/cipher_keys.h"
#include "platform/plain_file.h"

const char* const SG_MAP_PRODUCT = "Brevoxa";

namespace {

// States of the map's own elements on the reader's stack.
enum : int32_t { SG_STATE_SGMAP = 3, SG_STATE_SID = 4, SG_STATE_MAP = 6, SG_STATE_ADJ = 7 };

// Attribute texts arrive as UTF-8; the program's text is single-byte.
tcString latin1_text(const char* utf8) {
    // Null counts as empty text. Characters Latin-1 doesn't have can't be kept and may come out as
    // question marks.
    const QByteArray bytes = QString::fromUtf8(utf8 ? utf8 : "").toLatin1();
    tcString text;
    text.assign_n(bytes.constData(), static_cast<int>(bytes.size()));
    return text;
}

// The table a map's decimal "table" text selects, 0 to 9, or -1. The digits are read without
// wrapping, so no large number comes round onto a table number.
int table_index(const char* text) {
    const char* p = text ? text : "";
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
    if (*p == '-') return -1;
    if (*p == '+') ++p;
    int number = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        number = number * 10 + (*p - '0');
        // Tested after every digit, so number is at most 10 before the next multiplication and
        // can't overflow. "12" goes from 1 to 12 and is refused.
        if (number > SG_TABLE_COUNT) return -1;
    }
    // The file counts tables from 1, the program from 0: "1" gives 0 and "10" gives 9. "0" and a
    // text without digits give -1. Whatever follows the digits is ignored, so "3x" gives 2.
    return number >= 1 ? number - 1 : -1;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The log hooks while a map owns them: every message goes to the owner's log file.
void sg_log_sink(int, int, const char* format, va_list args) {
    // The cast holds because these sinks are installed only by the tcSgMaps constructor, with the
    // object itself as owner. Without an owner the message is dropped.
    const auto* maps = static_cast<const tcSgMaps*>(g_log_owner.load());
    if (!maps) return;
    std::string text;
    std_string_vformat(text, format, args);
    maps->append_log(text);
}

void sg_error_sink(const char* format, va_list args) { sg_log_sink(LOG_LEVEL_ERROR, 0, format, args); }

}  // namespace

// The grammar's callbacks; friends of the map so they can fill it.
struct tsSgMapsRules {
    // The downcast is valid because kRules is handed out only by tcSgMaps::rule_table, so the
    // reader that runs these callbacks is a tcSgMaps.
    static tcSgMaps* maps(tcXmlData* xml) { return static_cast<tcSgMaps*>(xml); }

    static void sgmap_start(tcXmlData* xml, const char*, const char**) {
        xml->current_entry() = {SG_STATE_SGMAP, xml};
    }
    static void set_mapver(tcXmlData* xml, const char* value, int32_t) {
        maps(xml)->m_mapver = tcSgMaps::mapver_from_text(value);
    }
    static void set_product(tcXmlData* xml, const char* value, int32_t) {
        maps(xml)->m_product = latin1_text(value);
    }
    static void set_sgmapver(tcXmlData* xml, const char* value, int32_t) {
        maps(xml)->m_sgmapver = latin1_text(value);
    }

    static void sid_start(tcXmlData* xml, const char*, const char**) {
        tcSgMaps* m = maps(xml);
        // The map owns the pending object and the stack entry only borrows it. The attribute
        // setters write through that entry, so it has to be in place before they run.
        m->m_pending_name = std::make_unique<SG_SETTING_NAME>();
        xml->current_entry() = {SG_STATE_SID, m->m_pending_name.get()};
    }
    static void set_sid_name(tcXmlData* xml, const char* value, int32_t) {
        static_cast<SG_SETTING_NAME*>(xml->current_entry().value)->name = latin1_text(value);
    }
    static void set_sid_id(tcXmlData* xml, const char* value, int32_t) {
        static_cast<SG_SETTING_NAME*>(xml->current_entry().value)->id = tcSgMaps::parse_hex32(value);
    }
    static void sid_end(tcXmlData* xml) {
        tcSgMaps* m = maps(xml);
        // The name is stored only now, when both attributes are in, so their order in the file
        // doesn't matter.
        if (m->m_pending_name) m->add_setting_name(*m->m_pending_name);
        m->m_pending_name.reset();
    }

    static void map_start(tcXmlData* xml, const char*, const char**) {
        // Forgets the previous map's table, name and offset, so that a map element lacking one of
        // these attributes doesn't inherit it.
        maps(xml)->clear_map_under_construction();
        xml->current_entry() = {SG_STATE_MAP, xml};
    }
    static void set_map_table(tcXmlData* xml, const char* value, int32_t) {
        // A number outside 1 to 10 gives index -1 and so a null table; adj_start and map_end then
        // leave this map out.
        maps(xml)->m_map_table = maps(xml)->table(table_index(value));
    }
    static void set_map_name(tcXmlData* xml, const char* value, int32_t) {
        maps(xml)->m_map_name = latin1_text(value);
    }
    static void set_map_offset(tcXmlData* xml, const char* value, int32_t) {
        maps(xml)->m_map_offset = parse_int32_wrapped(value);
    }
    static void map_end(tcXmlData* xml) {
        tcSgMaps* m = maps(xml);
        // Name and offset wait until here because the table attribute may come after them. If two
        // map elements select the same table, the later one sets name and offset, while the
        // adjustments of both are kept in file order.
        if (m->m_map_table) {
            m->m_map_table->name = m->m_map_name;
            m->m_map_table->offset = m->m_map_offset;
        }
        m->clear_map_under_construction();
    }

    static void adj_start(tcXmlData* xml, const char*, const char**) {
        tcSgMaps* m = maps(xml);
        if (!m->m_map_table) {
            tcXmlData::ignore_element(xml);
            return;
        }
        m->m_pending_adj = std::make_unique<SG_ADJUSTMENT>();
        xml->current_entry() = {SG_STATE_ADJ, m->m_pending_adj.get()};
    }
    static void set_adj_sid(tcXmlData* xml, const char* value, int32_t) {
        const tcString name = latin1_text(value);
        static_cast<SG_ADJUSTMENT*>(xml->current_entry().value)->id =
            static_cast<uint16_t>(maps(xml)->lookup_setting(name.text()));
    }
    static void set_adj_type(tcXmlData* xml, const char* value, int32_t) {
        auto* adj = static_cast<SG_ADJUSTMENT*>(xml->current_entry().value);
        // Any other text leaves the kind at SG_KIND_NONE.
        if (std::strcmp(value, "relative") == 0)
            adj->kind = SG_KIND_RELATIVE;
        else if (std::strcmp(value, "absolute") == 0)
            adj->kind = SG_KIND_ABSOLUTE;
    }
    static void set_adj_val(tcXmlData* xml, const char* value, int32_t) {
        auto* adj = static_cast<SG_ADJUSTMENT*>(xml->current_entry().value);
        // Only the pieces that have a position are cut out: a value of a million commas costs one pass,
        // not a million pieces. Empty pieces count as positions.
        const char* piece = value ? value : "";
        // Fills every position whatever the length of the list: "1,,3" gives 1, 0, 3 and then
        // eight zeros, and a twelfth piece is never looked at.
        for (int i = 0; i < SG_POSITIONS; ++i) {
            if (!piece) {
                adj->values[i] = 0.0f;
                continue;
            }
            const char* comma = std::strchr(piece, ',');
            // The copy ends at the comma, so the number parser sees this piece alone.
            const QByteArray text = comma ? QByteArray(piece, comma - piece) : QByteArray(piece);
            adj->values[i] = static_cast<float>(c_locale_strtod(text.constData()));
            piece = comma ? comma + 1 : nullptr;
        }
    }
    static void adj_end(tcXmlData* xml) {
        tcSgMaps* m = maps(xml);
        if (m->m_pending_adj && m->m_map_table) m->m_map_table->adjustments.push_back(*m->m_pending_adj);
        m->m_pending_adj.reset();
    }
};

namespace {

const XML_ATTR_RULE kSgmapAttributes[] = {
    {"mapver", 0, tsSgMapsRules::set_mapver},
    {"product", 0, tsSgMapsRules::set_product},
    {"sgmapver", 0, tsSgMapsRules::set_sgmapver},
    {nullptr, 0, nullptr},
};
const XML_ATTR_RULE kSidAttributes[] = {
    {"name", 0, tsSgMapsRules::set_sid_name},
    {"id", 0, tsSgMapsRules::set_sid_id},
    {nullptr, 0, nullptr},
};
const XML_ATTR_RULE kMapAttributes[] = {
    {"table", 0, tsSgMapsRules::set_map_table},
    {"name", 0, tsSgMapsRules::set_map_name},
    {"offset", 0, tsSgMapsRules::set_map_offset},
    {nullptr, 0, nullptr},
};
const XML_ATTR_RULE kAdjAttributes[] = {
    {"sid", 0, tsSgMapsRules::set_adj_sid},
    {"type", 0, tsSgMapsRules::set_adj_type},
    {"val", 0, tsSgMapsRules::set_adj_val},
    {nullptr, 0, nullptr},
};

const XML_ELEM_RULE kDocumentElements[] = {
    {"sgmap", kSgmapAttributes, tsSgMapsRules::sgmap_start},
    {nullptr, nullptr, nullptr},
};
// Both elements are accepted in any order, yet an adj whose sid comes later in the file finds no
// name and gets id 0.
const XML_ELEM_RULE kSgmapElements[] = {
    {"sid", kSidAttributes, tsSgMapsRules::sid_start},
    {"map", kMapAttributes, tsSgMapsRules::map_start},
    {nullptr, nullptr, nullptr},
};
const XML_ELEM_RULE kMapElements[] = {
    {"adj", kAdjAttributes, tsSgMapsRules::adj_start},
    {nullptr, nullptr, nullptr},
};
const XML_ELEM_RULE kNoElements[] = {
    {nullptr, nullptr, nullptr},
};

// One row for each state: the elements allowed inside it and the callback for its end. A start
// callback picks the row for its children by the state it writes to the stack entry, so a new
// element needs a state, a row here and an entry in its parent's list.
const XML_STATE_ROW kRules[] = {
    {XML_STATE_DOCUMENT, kDocumentElements, nullptr},    {SG_STATE_SGMAP, kSgmapElements, nullptr},
    {SG_STATE_SID, kNoElements, tsSgMapsRules::sid_end}, {SG_STATE_MAP, kMapElements, tsSgMapsRules::map_end},
    {SG_STATE_ADJ, kNoElements, tsSgMapsRules::adj_end}, {XML_STATE_IGNORED, nullptr, nullptr},
};

}  // namespace

tcSgMaps::tcSgMaps(const QString& map_path, const QString& log_path)
    : tcSgMaps(map_path, log_path, cipher_keys().sg_map()) {}

tcSgMaps::tcSgMaps(const QString& map_path, const QString& log_path, const QByteArray& key)
    : tcXmlDataCrypt(map_path.toLatin1().constData(), key.constData(), static_cast<int>(key.size())),
      m_log_path(log_path) {
    // The map needs no entity of any size, and one that multiplies text would cost time and memory out of
    // all proportion to the file.
    set_entity_expansion_limit(XML_ENTITY_MAX_BYTES);
    // Without a log path the hooks stay with whoever has them.
    if (m_log_path.isEmpty()) return;
    install_log_hooks(sg_log_sink, sg_error_sink, this);
    QFile log(m_log_path);
    if (log.open(QIODevice::WriteOnly | QIODevice::Truncate)) log.close();
}

tcSgMaps::~tcSgMaps() {
    // No message may reach this object's log once it is gone.
    release_log_hooks(this);
}

const XML_STATE_ROW* tcSgMaps::rule_table() { return kRules; }

// Null for an index out of range lets callers pass on the -1 of table_index unchecked.
SG_TWEAK_TABLE* tcSgMaps::table(int i) { return i >= 0 && i < SG_TABLE_COUNT ? &m_tables[i] : nullptr; }

const SG_TWEAK_TABLE* tcSgMaps::table(int i) const {
    return i >= 0 && i < SG_TABLE_COUNT ? &m_tables[i] : nullptr;
}

void tcSgMaps::clear_contents() {
    m_mapver = 1;
    // The list and its hash are cleared together; an id left in the hash would still be found for
    // a name no longer listed.
    m_names.clear();
    m_ids.clear();
}

void tcSgMaps::add_setting_name(const SG_SETTING_NAME& name) {
    m_names.push_back(name);
    const QByteArray key(name.name.text());  // up to a NUL, as a name compares with a text
    // The first definition wins. If a name comes with id 0x10 and again with 0x20, lookup_setting
    // gives 0x10, while setting_names() lists both.
    if (!m_ids.contains(key)) m_ids.insert(key, name.id);
}

void tcSgMaps::clear_tables() {
    for (SG_TWEAK_TABLE& t : m_tables) t = SG_TWEAK_TABLE();
}

void tcSgMaps::clear_map_under_construction() {
    m_map_table = nullptr;
    m_map_name = "";
    m_map_offset = 0;
}

std::unique_ptr<tcXmlInput> tcSgMaps::open_file(const tcString& path) {
    std::unique_ptr<tcXmlInput> input = tcXmlDataCrypt::open_file(path);
    // The bound covers the whole read, not each file. After 1,000,000 bytes, an entity file of
    // 60,000 would make 1,060,000, more than 1,048,576, and is refused before any of it is read. A
    // total of exactly the bound passes. A null from the base class is handed on without a second
    // message.
    if (!input || m_bytes_read + input->file.size() <= SG_MAP_MAX_BYTES) return input;
    report_too_large(path);
    return nullptr;
}

int64_t tcSgMaps::read_bytes(char* buffer, int count, tcXmlInput& file) {
    const int64_t n = tcXmlDataCrypt::read_bytes(buffer, count, file);
    // End of file and read errors go back unchanged and don't count towards the total.
    if (n <= 0) return n;
    m_bytes_read += n;
    // A file that grew after it was opened is cut off where it passes the bound.
    if (m_bytes_read <= SG_MAP_MAX_BYTES) return n;
    // Named as the file that grew, the map or one of its entity files.
    report_too_large(tcString(QFile::encodeName(file.file.fileName()).constData()));
    return -1;
}

void tcSgMaps::report_too_large(const tcString& path) const {
    // As the reader reports a file it cannot open.
    const QByteArray why = plain_file_too_large_text(SG_MAP_MAX_BYTES).toLocal8Bit();
    log_error_printf("Error %s reading: %s", why.constData(), path.text());
}

int tcSgMaps::read() {
    // Every read starts from an empty map, so reading twice never doubles a table.
    m_bytes_read = 0;
    clear_contents();
    clear_tables();
    clear_map_under_construction();
    // The product text must be emptied too, or a file without one would pass the check below on
    // the text of an earlier read.
    m_product = "";
    m_sgmapver = "";
    // The parser comes back to this object through the virtual rule_table, open_file and
    // read_bytes.
    int result = tcXmlData::read();
    // Checked even when parsing failed, so a file that breaks off before its product attribute
    // also logs the missing code. A map that parses well still fails with the wrong product.
    if (m_product.empty()) {
        log_printf(log_context(), LOG_LEVEL_INFO, "ERROR: Missing product code\n");
        result = -1;
    } else if (m_product != SG_MAP_PRODUCT) {
        log_printf(log_context(), LOG_LEVEL_INFO, "ERROR: Invalid product code: %s\n",
                   quoted_bytes(m_product).constData());
        result = -1;
    }
    // A failed read forgets the version and the setting names; tables filled before the failure stay.
    if (result != 0) clear_contents();
    // A read that stops inside an element never reaches its end callback, so whatever was half
    // built is dropped here.
    clear_map_under_construction();
    m_pending_name.reset();
    m_pending_adj.reset();
    return result;
}

uint32_t tcSgMaps::lookup_setting(const char* name) const {
    if (!name) return 0;
    // The key wraps the caller's text without copying it, which is enough for a lookup that ends
    // before the call returns. Its length stops at the first NUL, just as the keys stored by
    // add_setting_name do.
    return m_ids.value(QByteArray::fromRawData(name, static_cast<qsizetype>(std::strlen(name))), 0);
}

uint32_t tcSgMaps::parse_hex32(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // The prefix is skipped only when a hex digit follows: "0x1F" gives 0x1F, while in "0xg" the 0
    // is the whole number.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && hex_value(p[2]) >= 0) p += 2;
    uint64_t value = 0;
    bool overflow = false;
    for (; hex_value(*p) >= 0; ++p) {
        value = value * 16 + static_cast<uint64_t>(hex_value(*p));
        // Holding the value at the 32-bit maximum keeps the 64-bit sum from wrapping, however many
        // digits follow.
        if (value > 0xFFFFFFFFull) {
            overflow = true;
            value = 0xFFFFFFFFull;
        }
    }
    // Overflow is settled before the sign, so "-100000000" gives 0xFFFFFFFF as well.
    if (overflow) return 0xFFFFFFFFu;
    const auto v = static_cast<uint32_t>(value);
    // A minus sign wraps within 32 bits: "-1" gives 0xFFFFFFFF.
    return negative ? 0u - v : v;
}

uint16_t tcSgMaps::mapver_from_text(const char* text) {
    // The cut comes before the limits, so "10000" loses its only set bit, becomes 0 and ends as 1.
    // "12" gives 0x12, and "1234" is above 0xFFF and gives 0xFFF.
    const auto cut = static_cast<uint16_t>(parse_hex32(text) & 0xFFFFu);
    if (cut == 0) return 1;
    return cut > 0xFFF ? 0xFFF : cut;
}

void tcSgMaps::append_log(const std::string& text) const {
    if (m_log_path.isEmpty() || text.empty()) return;
    QFile log(m_log_path);
    // A failure stays silent because a message about it would go through the log hooks and arrive
    // here again. The file is opened for each message and closed on return, and no line end is
    // added.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    log.write(text.data(), static_cast<qint64>(text.size()));
}
