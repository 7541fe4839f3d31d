// The table-driven XML reader that every file object described by a grammar derives from,
// its variant for files enciphered with RC4, and the rule tables that drive them.
#pragma once

#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/log_hooks.h"
#include "core/base/rc4.h"
#include "core/base/tc_string.h"
#include "core/base/xml_attribute_declarations.h"
#include "core/base/xml_entity_sizes.h"

class QIODevice;
class tcXmlData;
struct XML_ParserStruct;

// Callbacks of a rule table. They work on the reader's current stack entry (and may read its
// parent's); names and values arrive as the parser gives them, UTF-8. attributes holds
// name/value pairs and ends with a null name.
using tfXmlOnStart = void (*)(tcXmlData* xml, const char* name, const char** attributes);
using tfXmlSetter = void (*)(tcXmlData* xml, const char* value, int32_t tag);
using tfXmlOnEnd = void (*)(tcXmlData* xml);

// A rule with a null name ends its list; a row with state XML_STATE_IGNORED ends the table.
struct XML_ATTR_RULE {
    const char* name;
    int32_t tag;
    tfXmlSetter set;
};

struct XML_ELEM_RULE {
    const char* name;
    const XML_ATTR_RULE* attributes;  // or null
    tfXmlOnStart on_start;            // or null
};

struct XML_STATE_ROW {
    int32_t state;  // the parent entry's state this row applies to
    const XML_ELEM_RULE* elements;
    tfXmlOnEnd on_end;  // called at the end of an element whose entry has this state, or null
};

struct XML_STACK_ENTRY {
    int32_t state;
    void* value;  // the object the element's attribute setters work on
};

enum {
    XML_STATE_IGNORED = -1,  // the element and its subtree change nothing
    XML_STATE_DOCUMENT = 0,  // entry 0, the document itself
    XML_STATE_MATCHED = 1,   // matched by a rule
    XML_STATE_INHERIT = 2    // acts on its parent's object
};

// Entries of the nesting stack; an element at this depth or deeper fails the read.
constexpr int XML_MAX_DEPTH = 10;
// External entities inside external entities; a deeper one is refused, so a self-including
// entity ends instead of recursing without bound.
constexpr int XML_MAX_ENTITY_DEPTH = 8;
// External entity files one read may parse in all; entities that include others several times over
// would otherwise multiply the parses at every level.
constexpr int XML_MAX_ENTITY_FILES = 256;

// A file open for reading. A reader that transforms the bytes keeps its per-file state in a
// derived class, so an entity read in the middle of a document never disturbs the document's.
class tcXmlInput {
  public:
    virtual ~tcXmlInput() = default;
    QFile file;
};

class tcXmlData {
  public:
    // path: the file to read, as Latin-1 bytes; null gives the empty text (nothing to read).
    explicit tcXmlData(const char* path = nullptr);
    virtual ~tcXmlData();  // leaves the instance list; no flush
    tcXmlData(const tcXmlData&) = delete;
    tcXmlData& operator=(const tcXmlData&) = delete;

    // Writes the object's file body into file; 0 on success. The base writes nothing.
    virtual int write_contents(QIODevice& file);
    // Writes the file from write_contents, replacing it atomically. 0 on success, also when
    // nothing was written (the file is then left as it is); -1 for no path or a failed write.
    virtual int flush();
    // Loads the file: clear_contents, parse, then read_done, or clear_contents again on failure.
    // 0 or -1. Attributes a DTD supplies by default reach the setters as written ones do; a DTD that
    // declares more attributes than the bytes read bear (see tcXmlAttributeDeclarations) fails the read.
    virtual int read();
    virtual int remove_file();
    // Flushes when dirty; dirty is cleared only when the flush succeeded.
    virtual int flush_if_dirty();
    // Opens a file for reading, only when it is a plain file (a failure, or anything else of that name, is
    // reported through log_error_printf as a file that cannot be read); null on failure.
    virtual std::unique_ptr<tcXmlInput> open_file(const tcString& path);
    // Up to count bytes into buffer; the number read, 0 at the end, -1 on a read error.
    virtual int64_t read_bytes(char* buffer, int count, tcXmlInput& file);
    virtual void clear_contents();
    virtual void read_done();
    // The grammar; null when the object reads nothing.
    virtual const XML_STATE_ROW* rule_table() = 0;
    // Runs the parser over path with the grammar. 0 or -1.
    virtual int parse(const tcString& path);

    // Ready-made step for an onStart callback: the element and its subtree are ignored.
    static void ignore_element(tcXmlData* xml);
    // Ready-made onStart callback: the element's setters act on the parent's object.
    static void start_inherit(tcXmlData* xml, const char* name, const char** attributes);

    int depth() const { return m_depth; }
    XML_STACK_ENTRY& current_entry() { return m_stack[clamped(m_depth)]; }
    XML_STACK_ENTRY& parent_entry() { return m_stack[clamped(m_depth - 1)]; }
    XML_STACK_ENTRY& entry(int level) { return m_stack[clamped(level)]; }

    const tcString& path() const { return m_path; }
    void set_path(const char* path) { m_path = path; }
    bool is_dirty() const { return m_dirty; }
    void set_dirty(bool dirty) { m_dirty = dirty; }
    int log_context() const { return m_log_context; }
    // The absolute folder of the file last parsed; external entities are resolved against it.
    const QString& base_folder() const { return m_base_folder; }
    // The line of the file being read (of an external entity while one is read), for messages that
    // name where the reader is; 0 outside a read.
    int current_line() const;

    // With a limit above 0, a document declaring an internal entity whose text, its own entities
    // expanded, comes to more bytes fails at the declaration, whether or not it is used; and, unless
    // set_expansion_guard gives a threshold of its own, the parser's own check of what entities
    // multiply starts after this many bytes instead of megabytes. For files that need no entity of any
    // size. 0, the default: the parser's own check alone.
    void set_entity_expansion_limit(int64_t bytes) { m_entity_sizes.set_limit(bytes); }
    // The parser's check of what entities, internal and external alike, multiply: once more than
    // threshold bytes have come out of the parser, the document may be no more than max_amplification
    // times the bytes of the file itself. A threshold of 0 keeps the entity limit's (or the parser's own);
    // a factor below 1 keeps the parser's own.
    void set_expansion_guard(int64_t threshold, float max_amplification) {
        m_expansion_threshold = threshold;
        m_max_amplification = max_amplification;
    }
    // With a bound above 0, the files one read parses (the file and every external entity file it pulls
    // in, an entity counted at each parse) come to at most this many bytes together: a file larger than
    // what is left is refused as too large before a byte of it is parsed, and one that grows past it while
    // it is read fails there. 0, the default: no bound.
    void set_read_bound(int64_t bytes) { m_read_bound = bytes; }
    int64_t read_bound() const { return m_read_bound; }

  protected:
    // Opens input.file at path when it is a plain file, reporting a failure as the open step does.
    bool open_input(tcXmlInput& input, const tcString& path);

  private:
    static int clamped(int level) {
        return level < 0 ? 0 : (level >= XML_MAX_DEPTH ? XML_MAX_DEPTH - 1 : level);
    }
    int parse_stream(XML_ParserStruct* parser, const tcString& path);
    int parse_stream_lines(XML_ParserStruct* parser, const tcString& path);
    void on_start_element(const char* name, const char** attributes);
    void on_end_element();
    int on_external_entity(XML_ParserStruct* parser, const char* context, const char* system_id);
    // Internal entities as they are declared, and the check of their expanded sizes once all are.
    void on_entity_declaration(const char* name, const char* value, int length);
    void on_doctype_end();
    void on_attribute_declaration(const char* element);
    // Stops the read under way (and the document around an entity) after its reason was logged.
    void stop_read();
    // Resolves an entity's system identifier inside the base folder; false when it may not be read.
    bool resolve_entity(const char* system_id, QString* resolved) const;
    void report_unreadable(const tcString& path, const char* reason);
    // Ends the elements left open by a failed stream, so later elements meet the right entries.
    void unwind_to(int depth);

    friend struct tsXmlHandlers;

    int m_log_context = 0;
    bool m_dirty = false;
    tcString m_path;
    int32_t m_depth = 0;
    XML_STACK_ENTRY m_stack[XML_MAX_DEPTH];
    XML_ParserStruct* m_parser = nullptr;
    XML_ParserStruct* m_line_parser = nullptr;  // the parser of the stream being read
    QString m_base_folder;
    bool m_nesting_exceeded = false;
    int m_entity_depth = 0;
    int m_entity_files = 0;  // external entity files parsed by the read under way
    bool m_entity_files_refused = false;
    bool m_refused = false;             // the read was stopped after its reason was logged
    tcXmlEntitySizes m_entity_sizes;    // internal entities declared so far; no limit by default
    int64_t m_expansion_threshold = 0;  // 0: the entity limit's, or the parser's own
    float m_max_amplification = 0.0f;   // below 1: the parser's own
    int64_t m_read_bound = 0;           // 0: none
    int64_t m_read_left = 0;            // of the bound, for the read under way
    tcXmlAttributeDeclarations m_attribute_declarations;  // of the read under way
};

// Reads its file through RC4: every open file is one keystream from its first byte, with a
// state of its own, so what the program keeps in such files stays enciphered on disk.
class tcXmlDataCrypt : public tcXmlData {
  public:
    // Copies the key (1 to 256 bytes; any other length makes every open fail).
    tcXmlDataCrypt(const char* path, const void* key, int key_length);

    std::unique_ptr<tcXmlInput> open_file(const tcString& path) override;
    int64_t read_bytes(char* buffer, int count, tcXmlInput& file) override;

  private:
    std::vector<uint8_t> m_key;
    int32_t m_key_length;
};

// The live tcXmlData objects, guarded by g_xml_data_lock.
int xml_data_instance_count();
tcXmlData* xml_data_instance_at(int index);
