/*
 * Drives a table-driven XML reader through small subclasses and compares the callbacks they
 * record, and the captured log, with expected text. Rule tables choose the callbacks: a start
 * callback stores a node in the current stack entry, setters find it there, and the end callback
 * frees it. The XmlData fixture supplies a temporary folder and installs the log hooks. g_log is
 * shared by all tests, so a test that reads more than once clears it before checking the whole log
 * again. The last tests cover writing files back, the list of live instances, and the log hooks
 * alone.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "core/base/rc4.h"
#include "core/base/tc_xml_data.h"
#include "tests/platform/write_failure.h"
#include "tests/support/fifo_watch.h"
#include "tests/support/hostile_ini.h"

namespace {
// Every message of both hooks, formatted, with "L<level> " or "E " in front.
std::vector<std::string> g_log;

// The text is formatted at once because the va_list is of no use after the caller returns. The
// unnamed int is not recorded, so an expected line shows the level alone.
void capture_log(int level, int, const char* format, va_list args) {
    std::string text;
    std_string_vformat(text, format, args);
    g_log.push_back("L" + std::to_string(level) + " " + text);
}

void capture_error(const char* format, va_list args) {
    std::string text;
    std_string_vformat(text, format, args);
    g_log.push_back("E " + text);
}

// Records every callback as text, so a test reads what the reader did in which order.
class tcTraceXml : public tcXmlDataCrypt {
  public:
    // A null key sets m_plain, which sends open_file and read_bytes past tcXmlDataCrypt to the
    // plain base versions, so one class traces both readers. The key is measured with strlen and
    // therefore must not contain a zero byte.
    explicit tcTraceXml(const QString& path, const char* key = nullptr)
        : tcXmlDataCrypt(path.toLatin1().constData(), key, key ? static_cast<int>(strlen(key)) : 0),
          m_plain(key == nullptr) {}

    std::unique_ptr<tcXmlInput> open_file(const tcString& path) override {
        return m_plain ? tcXmlData::open_file(path) : tcXmlDataCrypt::open_file(path);
    }
    int64_t read_bytes(char* buffer, int count, tcXmlInput& file) override {
        // Noted before the call, so a read that fails is counted as well.
        asked.push_back(count);
        return m_plain ? tcXmlData::read_bytes(buffer, count, file)
                       : tcXmlDataCrypt::read_bytes(buffer, count, file);
    }
    const XML_STATE_ROW* rule_table() override;
    // A good read leaves cleared at 1 and done at 1. A read that fails while parsing leaves 2 and
    // 0, since the contents are cleared again and read_done is not called.
    void clear_contents() override { ++cleared; }
    void read_done() override { ++done; }

    std::vector<std::string> trace;
    std::vector<int> asked;  // the count of every read_bytes call
    int cleared = 0;
    int done = 0;

  private:
    bool m_plain;
};

// The name carries the depth at the start tag, such as "item@2", so later trace lines show which
// node a setter or end callback was given.
struct tsNode {
    std::string name;
};

// The cast holds because kRules, the table that names these callbacks, is returned by tcTraceXml
// alone.
tcTraceXml* self(tcXmlData* xml) { return static_cast<tcTraceXml*>(xml); }

void start_node(tcXmlData* xml, const char* name, const char**) {
    auto* node = new tsNode{std::string(name) + "@" + std::to_string(xml->depth())};
    // The stack entry holds an owning raw pointer that end_node deletes. Each node started here
    // therefore needs its end callback, even when the read fails halfway.
    xml->current_entry().value = node;
    self(xml)->trace.push_back("start " + node->name);
}

// Nothing below this element reaches the trace, nor do its own attributes: the skip element with
// width 9 and an item inside leaves just "ignore skip".
void start_ignored(tcXmlData* xml, const char* name, const char**) {
    self(xml)->trace.push_back(std::string("ignore ") + name);
    tcXmlData::ignore_element(xml);
}

// One setter serves two attributes, told apart by the tag from the rule: 1 is width, 2 is height.
// Under an inheriting element the entry's value is the enclosing node, so the attribute is traced
// under that node's name.
void set_attr(tcXmlData* xml, const char* value, int32_t tag) {
    const auto* node = static_cast<tsNode*>(xml->current_entry().value);
    self(xml)->trace.push_back(node->name + (tag == 1 ? ".width=" : ".height=") + value);
}

// Records the line the reader names while the attribute is applied.
void set_line(tcXmlData* xml, const char* value, int32_t) {
    self(xml)->trace.push_back(std::string(value) + "@" + std::to_string(xml->current_line()));
}

void end_node(tcXmlData* xml) {
    auto* node = static_cast<tsNode*>(xml->current_entry().value);
    // The trace line reads node->name, so it must come before the delete.
    self(xml)->trace.push_back("end " + node->name);
    delete node;
}

// Setters run in the order of these rows, not in the order of the tag's attributes: width, then
// height, then line. The row of nulls ends the table.
const XML_ATTR_RULE kSize[] = {
    {"width", 1, set_attr}, {"height", 2, set_attr}, {"line", 3, set_line}, {nullptr, 0, nullptr}};
const XML_ELEM_RULE kDocument[] = {{"root", kSize, start_node}, {nullptr, nullptr, nullptr}};
// These rules apply inside every matched element, so items can nest in items. The three rows
// differ in their start callback: a new node, an ignored subtree, or the enclosing node taken
// over.
const XML_ELEM_RULE kInside[] = {{"item", kSize, start_node},
                                 {"skip", kSize, start_ignored},
                                 {"same", kSize, tcXmlData::start_inherit},
                                 {nullptr, nullptr, nullptr}};
// end_node belongs to the matched state alone. An inherited entry shares its parent's node, so an
// end callback there would delete that node twice. The inherit row also has no element rules,
// which is why an item inside "same" is skipped.
const XML_STATE_ROW kRules[] = {{XML_STATE_DOCUMENT, kDocument, nullptr},
                                {XML_STATE_MATCHED, kInside, end_node},
                                {XML_STATE_INHERIT, nullptr, nullptr},
                                {XML_STATE_IGNORED, nullptr, nullptr}};

const XML_STATE_ROW* tcTraceXml::rule_table() { return kRules; }

class XmlData : public ::testing::Test {
  protected:
    void SetUp() override {
        g_log.clear();
        // The fixture's address is the owner token; TearDown must pass the same one or the hooks
        // would stay installed.
        install_log_hooks(capture_log, capture_error, this);
    }
    void TearDown() override { release_log_hooks(this); }

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Creates missing parent folders, so a name such as base/sub/inner.xml works. The file is
    // closed on return, before a reader opens it. A failed ASSERT here leaves this helper only,
    // not the calling test.
    void put(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Compares whole lines, so an expected text must include its final newline where the message
    // has one.
    static bool logged(const std::string& line) {
        for (const auto& l : g_log)
            if (l == line) return true;
        return false;
    }
    static int count_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
        int n = 0;
        for (const auto& l : lines) n += l.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
    std::string p(const QString& name) const { return path(name).toStdString(); }

    QTemporaryDir dir;
};

using Trace = std::vector<std::string>;
}  // namespace

TEST_F(XmlData, SettersRunInRuleOrderAndUnknownsAreSkipped) {
    put("a.xml",
        "<root height=\"h0\" width=\"w0\">"
        "<item height=\"2\" extra=\"x\" width=\"1\"/>"
        "<skip width=\"9\"><item width=\"no\"/></skip>"
        "<unknown><item width=\"no\"/></unknown>"
        "<item width=\"P\"><same height=\"H\"><item width=\"no\"/></same></item>"
        "</root>");
    tcTraceXml xml(path("a.xml"));
    EXPECT_EQ(xml.read(), 0);
    // Root gets width before height although the file has them the other way round, and "extra"
    // leaves no line. The items inside "skip", "unknown" and "same" do not appear, while height H
    // goes to the item around "same".
    EXPECT_EQ(xml.trace,
              (Trace{"start root@1", "root@1.width=w0", "root@1.height=h0", "start item@2", "item@2.width=1",
                     "item@2.height=2", "end item@2", "ignore skip", "start item@2", "item@2.width=P",
                     "item@2.height=H", "end item@2", "end root@1"}));
    EXPECT_EQ(xml.cleared, 1);
    EXPECT_EQ(xml.done, 1);
    EXPECT_EQ(g_log, (Trace{"L1 Reading file: " + p("a.xml") + "\n",
                            "L1 Leaving file: " + p("a.xml") + " - SUCCESS\n"}));
}

// A DTD's attribute defaults reach the setters as the parser gives them, within the configuration store's
// bound: no more than a thousand attributes declared, and those declared for the elements of the start tags
// read no more than one per four bytes read. Past either the read stops, says why, and fails.
TEST_F(XmlData, DtdDefaultAttributesAreBoundedByTheFile) {
    put("small.xml", "<!DOCTYPE root [<!ATTLIST item width CDATA \"d\">]><root><item height=\"2\"/></root>");
    tcTraceXml small(path("small.xml"));
    EXPECT_EQ(small.read(), 0);
    // The start tag has no width; the declared default "d" arrives as if written there, and still
    // ahead of height because of the rule order.
    EXPECT_EQ(small.trace, (Trace{"start root@1", "start item@2", "item@2.width=d", "item@2.height=2",
                                  "end item@2", "end root@1"}));
    // The first case passes the bound tied to bytes read, the second the bound on declarations,
    // with no items needed. Each "why" is a prefix of the log line, so the rest may vary.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* why;
    } cases[] = {
        {"many.xml", hostile_ini::dtd_default_attributes(300, 3000, "item", "root"),
         "Attributes the DTD declares come to more than 6"},
        {"declared.xml", hostile_ini::dtd_default_attributes(5000, 0, "item", "root"),
         "DTD declares more than 1024 attributes at line 3 of the xml file: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        put(c.name, c.bytes);
        tcTraceXml xml(path(c.name));
        EXPECT_EQ(xml.read(), -1);
        EXPECT_EQ(count_prefix(g_log, std::string("L3 ") + c.why), 1) << ::testing::PrintToString(g_log);
        EXPECT_TRUE(logged("L1 Leaving file: " + p(c.name) + " - FAILURE\n"));
        EXPECT_LT(xml.trace.size(), 100u)
            << "the read stops as soon as the bound is passed, not 3,000 items on";
    }
}

TEST_F(XmlData, NestingLimit) {
    struct Case {
        int depth;
        int result;
    } cases[] = {{9, 0}, {10, -1}};
    for (const Case& c : cases) {
        // root, then items down to the given depth; the deepest holds one more item.
        QByteArray doc = "<root>";
        for (int d = 2; d <= c.depth; ++d) doc += "<item width=\"" + QByteArray::number(d) + "\">";
        doc += "\n<item width=\"deeper\"/>";
        for (int d = 2; d <= c.depth; ++d) doc += "</item>";
        doc += "</root>";
        // Root and the items 2 to 9 make nine levels, the deepest allowed. The extra item would be
        // a tenth, so the passing case drops it.
        if (c.depth == 9) doc.replace("\n<item width=\"deeper\"/>", "");
        put("n.xml", doc);
        g_log.clear();
        tcTraceXml xml(path("n.xml"));
        EXPECT_EQ(xml.read(), c.result) << c.depth;
        // At depth 10 the tenth element gets no callbacks, but the nine already started must still
        // be ended, or their nodes would leak.
        EXPECT_EQ(count_prefix(xml.trace, "start"), std::min(c.depth, 9)) << c.depth;
        EXPECT_EQ(count_prefix(xml.trace, "end"), std::min(c.depth, 9)) << c.depth;
        for (const auto& t : xml.trace) EXPECT_EQ(t.find("=10"), std::string::npos) << t;
        for (const auto& t : xml.trace) EXPECT_EQ(t.find("deeper"), std::string::npos) << t;
        const std::string nesting =
            "L3 XML nesting exceeded max depth at line 2 of the xml file: " + p("n.xml") + "\n";
        // Checked both ways: the message must appear at depth 10 and must be absent at depth 9.
        EXPECT_EQ(logged(nesting), c.result != 0) << c.depth;
        EXPECT_EQ(xml.cleared, c.result == 0 ? 1 : 2);
        EXPECT_EQ(xml.done, c.result == 0 ? 1 : 0);
    }
}

TEST_F(XmlData, FailuresAreLoggedWithTheirTexts) {
    put("bad.xml", "<root>\n<item></root>");
    tcTraceXml bad(path("bad.xml"));
    EXPECT_EQ(bad.read(), -1);
    EXPECT_TRUE(logged("L3 Parse error at line 2:mismatched tag of the xml file: " + p("bad.xml") + "\n"));
    EXPECT_TRUE(logged("L1 Leaving file: " + p("bad.xml") + " - FAILURE\n"));
    EXPECT_EQ(bad.trace, (Trace{"start root@1", "start item@2", "end item@2", "end root@1"}));  // unwound
    EXPECT_EQ(bad.cleared, 2);

    g_log.clear();
    tcTraceXml missing(path("missing.xml"));
    EXPECT_EQ(missing.read(), -1);
    EXPECT_EQ(g_log, (Trace{"L1 Reading file: " + p("missing.xml") + "\n",
                            "E Error No such file or directory reading: " + p("missing.xml"),
                            "L3 Failed to open file: " + p("missing.xml") + "\n",
                            "L1 Leaving file: " + p("missing.xml") + " - FAILURE\n"}));

    g_log.clear();
    // With an empty path the read ends after its first log line: no attempt to open, no "Leaving
    // file" line, but the contents are still cleared once.
    tcTraceXml none{QString()};
    EXPECT_EQ(none.read(), -1);
    EXPECT_EQ(g_log, Trace{"L1 Reading file: \n"});
    EXPECT_EQ(none.cleared, 1);
    EXPECT_EQ(none.done, 0);
}

// A file that is no plain file is never opened (a FIFO would wait for a writer for ever): it fails the read
// as a missing one does, with its reason, for the plain reader and the enciphered one alike.
TEST_F(XmlData, OnlyPlainFilesAreOpened) {
    const tcFifoWatch fifo(path("fifo.xml"));
    ASSERT_TRUE(fifo.made());
    // The link shows that the kind of the target counts, not that of the link.
    ASSERT_TRUE(QFile::link(path("fifo.xml"), path("fifo-link.xml")));
    ASSERT_TRUE(QDir().mkpath(path("folder.xml")));
    // The cast gives both list entries one type, since a bare nullptr beside a string literal
    // would not deduce.
    for (const char* key : {static_cast<const char*>(nullptr), "key"}) {
        for (const char* name : {"fifo.xml", "fifo-link.xml", "folder.xml"}) {
            SCOPED_TRACE(std::string(name) + (key ? " enciphered" : ""));
            g_log.clear();
            tcTraceXml xml(path(name), key);
            EXPECT_EQ(xml.read(), -1);
            EXPECT_EQ(g_log, (Trace{"L1 Reading file: " + p(name) + "\n",
                                    "E Error not a plain file reading: " + p(name),
                                    "L3 Failed to open file: " + p(name) + "\n",
                                    "L1 Leaving file: " + p(name) + " - FAILURE\n"}));
        }
    }
    // Checked after all six reads, so one opening by either reader would show here.
    EXPECT_FALSE(fifo.opened());
}

TEST_F(XmlData, ExternalEntitiesStayInsideTheBaseFolder) {
    put("outside.xml", "<item width=\"OUT\"/>");
    put("base/part.xml", "<item width=\"IN\"/>");
    put("base/sub/inner.xml", "<item width=\"IN\"/>");
    // Both links lie inside base, and their targets decide: this one leads out and is refused,
    // inlink.xml leads to part.xml and is read.
    ASSERT_TRUE(QFile::link(path("outside.xml"), path("base/link.xml")));
    ASSERT_TRUE(QFile::link(path("base/part.xml"), path("base/inlink.xml")));
    // logged_path is the cleaned path: "../outside.xml" shows up in the log as outside.xml in the
    // parent folder.
    struct Case {
        QString system_id;
        QString logged_path;  // as the log names it; empty when the entity is read
        bool read;
    } cases[] = {
        {"part.xml", "", true},
        {"sub/inner.xml", "", true},
        {"inlink.xml", "", true},
        {"missing.xml", path("base/missing.xml"), false},
        {"../outside.xml", path("outside.xml"), false},
        {path("outside.xml"), path("outside.xml"), false},
        {"link.xml", path("base/link.xml"), false},
        {"sub", path("base/sub"), false},
    };
    for (const Case& c : cases) {
        put("base/main.xml", "<!DOCTYPE root [<!ENTITY e SYSTEM \"" + c.system_id.toUtf8() +
                                 "\">]>\n<root><item width=\"A\"/>&e;<item width=\"B\"/></root>");
        g_log.clear();
        tcTraceXml xml(path("base/main.xml"));
        // A refused entity does not fail the document; the read goes on with item B and returns 0.
        EXPECT_EQ(xml.read(), 0) << c.system_id.toStdString();
        const Trace expected_in = {"start root@1",   "start item@2",    "item@2.width=A", "end item@2",
                                   "start item@2",   "item@2.width=IN", "end item@2",     "start item@2",
                                   "item@2.width=B", "end item@2",      "end root@1"};
        Trace expected_out = expected_in;
        // Entries 4 to 6 are the start, width and end of the IN item, which are absent when the
        // entity is refused.
        expected_out.erase(expected_out.begin() + 4, expected_out.begin() + 7);
        EXPECT_EQ(xml.trace, c.read ? expected_in : expected_out) << c.system_id.toStdString();
        if (!c.read) {
            const std::string where = c.logged_path.toStdString();
            // Every refusal is worded as a missing file, including the folder "sub" and the
            // targets outside base.
            EXPECT_EQ(g_log, (Trace{"L1 Reading file: " + p("base/main.xml") + "\n",
                                    "E Error No such file or directory reading: " + where,
                                    "L3 Failed to open file: " + where + "\n",
                                    "L1 Leaving file: " + where + " - FAILURE\n",
                                    "L1 Leaving file: " + p("base/main.xml") + " - SUCCESS\n"}))
                << c.system_id.toStdString();
        }
    }
}

TEST_F(XmlData, EntityNestingEnds) {
    // A self-including entity fails on its first repetition; the document goes on.
    put("self.xml", "<item width=\"S\"/>&self;");
    put("main.xml", "<!DOCTYPE root [<!ENTITY self SYSTEM \"self.xml\">]>\n<root>&self;</root>");
    tcTraceXml xml(path("main.xml"));
    EXPECT_EQ(xml.read(), 0);
    // The item comes from the first pass through self.xml; the inner reference is refused before
    // it can add another.
    EXPECT_EQ(count_prefix(xml.trace, "start item@2"), 1);
    EXPECT_EQ(count_prefix(g_log, "L1 Leaving file: " + p("self.xml") + " - FAILURE"), 1);
    EXPECT_TRUE(logged("L1 Leaving file: " + p("main.xml") + " - SUCCESS\n"));

    // A chain of distinct entities is cut at the nesting limit.
    QByteArray declarations;
    // Each file holds one item and a reference to the next file. Two files more than the limit are
    // declared, so the chain is cut by the limit and not by an undeclared name.
    for (int i = 1; i <= XML_MAX_ENTITY_DEPTH + 2; ++i) {
        const QByteArray n = QByteArray::number(i);
        declarations += "<!ENTITY e" + n + " SYSTEM \"e" + n + ".xml\">";
        put("e" + n + ".xml", "<item width=\"" + n + "\"/>&e" + QByteArray::number(i + 1) + ";");
    }
    put("chain.xml", "<!DOCTYPE root [" + declarations + "]>\n<root>&e1;</root>");
    g_log.clear();
    tcTraceXml chain(path("chain.xml"));
    EXPECT_EQ(chain.read(), 0);
    // One item per file makes the item count equal to the number of files parsed.
    EXPECT_EQ(count_prefix(chain.trace, "start item@2"), XML_MAX_ENTITY_DEPTH);
    // The first file past the limit is the one named in the error.
    const std::string refused = p("e" + QString::number(XML_MAX_ENTITY_DEPTH + 1) + ".xml");
    EXPECT_TRUE(logged("E Error Too many nested entities reading: " + refused));
    EXPECT_TRUE(logged("L1 Leaving file: " + refused + " - FAILURE\n"));
    EXPECT_TRUE(logged("L1 Leaving file: " + p("chain.xml") + " - SUCCESS\n"));
}

// Entities that fan out: a file may include others many times, so the files one read parses are
// counted, and past XML_MAX_ENTITY_FILES every further one is refused, reported once.
TEST_F(XmlData, EntityFilesOfOneReadAreBounded) {
    // f1 includes f2 four times, f2 includes f3 four times, and so on: 1 + 4 + ... + 256 = 341 files.
    QByteArray declarations;
    for (int i = 1; i <= 5; ++i) {
        const QByteArray n = QByteArray::number(i);
        declarations += "<!ENTITY f" + n + " SYSTEM \"f" + n + ".xml\">";
        // The item marks that this file was parsed. The fifth file refers to nothing further,
        // which ends the fan-out.
        put("f" + n + ".xml",
            "<item width=\"" + n + "\"/>" +
                (i < 5 ? ("&f" + QByteArray::number(i + 1) + ";").repeated(4) : QByteArray()));
    }
    put("main.xml", "<!DOCTYPE root [" + declarations + "]>\n<root>&f1;<item width=\"after\"/></root>");
    tcTraceXml xml(path("main.xml"));
    // The same object reads twice: the file count must start again for each read, or the second
    // would come out short.
    for (int read = 0; read < 2; ++read) {
        g_log.clear();
        xml.trace.clear();
        EXPECT_EQ(xml.read(), 0);
        // One item for each parsed file, plus the "after" item in the document itself, which shows
        // that parsing went on after the refusals.
        EXPECT_EQ(count_prefix(xml.trace, "start item@2"), XML_MAX_ENTITY_FILES + 1) << read;
        EXPECT_EQ(count_prefix(g_log, "E Error Too many entity files reading: "), 1) << read;
        // One leaving line for each parsed file and one for the first refused file; later refusals
        // add none.
        EXPECT_EQ(count_prefix(g_log, "L1 Leaving file: " + p("f")), XML_MAX_ENTITY_FILES + 1) << read;
        EXPECT_TRUE(logged("L1 Leaving file: " + p("main.xml") + " - SUCCESS\n")) << read;
        EXPECT_EQ(count_prefix(xml.trace, "item@2.width=after"), 1) << read;
    }
}

// A file is handed to the parser whole, so a long token is never scanned again piece after piece.
TEST_F(XmlData, FilesAreReadInOnePiece) {
    const QByteArray long_value(300000, 'v');
    put("part.xml", "<item width=\"" + long_value + "\"/>");
    put("whole.xml", "<!DOCTYPE root [<!ENTITY p SYSTEM \"part.xml\">]>\n<root><item width=\"" + long_value +
                         "\"/>&p;</root>");
    tcTraceXml xml(path("whole.xml"));
    EXPECT_EQ(xml.read(), 0);
    EXPECT_EQ(count_prefix(xml.trace, "item@2.width=vvvv"), 2);
    // Reading in pieces would record many requests here. Two requests, each larger than the
    // 300000-byte value, mean that one call could take in a whole file.
    ASSERT_EQ(xml.asked.size(), 2u);  // the document, then its entity
    EXPECT_GT(xml.asked[0], long_value.size());
    EXPECT_GT(xml.asked[1], long_value.size());
}

TEST_F(XmlData, CurrentLineFollowsTheFileBeingRead) {
    put("part.xml", "\n<item line=\"part\"/>");
    put("main.xml",
        "<!DOCTYPE root [<!ENTITY p SYSTEM \"part.xml\">]>\n<root>\n<item line=\"before\"/>&p;\n\n"
        "<item line=\"after\"/></root>");
    tcTraceXml xml(path("main.xml"));
    // Outside a read the line is 0, both before the first and after the last.
    EXPECT_EQ(xml.current_line(), 0);
    EXPECT_EQ(xml.read(), 0);
    EXPECT_EQ(count_prefix(xml.trace, "before@3"), 1);
    EXPECT_EQ(count_prefix(xml.trace, "part@2"), 1);
    EXPECT_EQ(count_prefix(xml.trace, "after@5"), 1);
    EXPECT_EQ(xml.current_line(), 0);
}

TEST_F(XmlData, FailedEntityClosesWhatItOpened) {
    // Both items are left open at the end of the entity. They must be ended innermost first, at
    // depth 3 and then 2, before the document goes on.
    put("broken.xml", "<item width=\"X\"><item width=\"Y\">");
    put("main.xml",
        "<!DOCTYPE root [<!ENTITY b SYSTEM \"broken.xml\">]>\n<root>&b;<item width=\"B\"><item "
        "width=\"C\"/></item></root>");
    tcTraceXml xml(path("main.xml"));
    EXPECT_EQ(xml.read(), 0);
    // Item B starts at depth 2 and C at 3, so the failed entity left no stray level on the stack.
    EXPECT_EQ(xml.trace,
              (Trace{"start root@1", "start item@2", "item@2.width=X", "start item@3", "item@3.width=Y",
                     "end item@3", "end item@2", "start item@2", "item@2.width=B", "start item@3",
                     "item@3.width=C", "end item@3", "end item@2", "end root@1"}));
    EXPECT_TRUE(logged("L1 Leaving file: " + p("broken.xml") + " - FAILURE\n"));
    EXPECT_EQ(count_prefix(g_log, "L3 Parse error at line 1:"), 1);
}

TEST_F(XmlData, CryptReadsEveryFileAsItsOwnStream) {
    const char* key = "\x1f\x60\xd3\x27\xe8\x05\xc4";
    // Each call sets up a fresh state, so each file starts at the beginning of the key stream. A
    // reader that carried its state from map.bin into part.bin would get unreadable bytes. RC4 is
    // its own inverse, so the same function serves both directions.
    auto encipher = [&](const QByteArray& plain) {
        QByteArray bytes = plain;
        tsRc4State st;
        rc4_init(&st, key, strlen(key));
        rc4_crypt(&st, bytes.data(), static_cast<size_t>(bytes.size()));
        return bytes;
    };
    // Longer than one 1000-byte piece on both sides of the entity.
    QByteArray filler;
    for (int i = 0; i < 40; ++i) filler += "<item width=\"" + QByteArray::number(i) + "\"/>\n";
    put("part.bin", encipher("<item width=\"ENTITY\"/>"));
    put("map.bin", encipher("<!DOCTYPE root [<!ENTITY e SYSTEM \"part.bin\">]>\n<root>" + filler + "&e;" +
                            filler + "</root>"));
    tcTraceXml xml(path("map.bin"), key);
    EXPECT_EQ(xml.read(), 0);
    // 40 items before the entity, 1 in it and 40 after it.
    EXPECT_EQ(count_prefix(xml.trace, "start item@2"), 81);
    EXPECT_EQ(xml.trace.back(), "end root@1");

    tcTraceXml wrong(path("map.bin"), "other key");
    EXPECT_EQ(wrong.read(), -1);
    // g_log still holds the lines of the first read; the count is 1 because that read logged no
    // parse error.
    EXPECT_EQ(count_prefix(g_log, "L3 Parse error at line"), 1);
}

namespace {
class tcWriterXml : public tcXmlData {
  public:
    tcWriterXml(const QString& path, QByteArray body, int result)
        : tcXmlData(path.toLatin1().constData()), m_body(std::move(body)), m_result(result) {}
    // Writes the body before returning the result, so a failure can be reported with bytes already
    // handed over.
    int write_contents(QIODevice& file) override {
        file.write(m_body);
        return m_result;
    }
    // These objects are only written in the tests below, so no rules are needed.
    const XML_STATE_ROW* rule_table() override { return nullptr; }

  private:
    QByteArray m_body;
    int m_result;
};
}  // namespace

TEST_F(XmlData, FlushWritesWholeFilesOrNothing) {
    // An empty body with result 0 counts as success and leaves the old file alone. With -1, the
    // bytes already written must not reach the file.
    struct Case {
        QByteArray body;
        int result;
        QByteArray on_disk;
    } cases[] = {{"", 0, "old"}, {"new", 0, "new"}, {"half", -1, "old"}};
    for (const Case& c : cases) {
        put("f.xml", "old");
        tcWriterXml xml(path("f.xml"), c.body, c.result);
        EXPECT_EQ(xml.flush(), c.result);
        QFile f(path("f.xml"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.on_disk);
    }
    g_log.clear();
    // Without a path flush() fails after its first log line, whatever the body.
    tcWriterXml no_path{QString(), "x", 0};
    EXPECT_EQ(no_path.flush(), -1);
    EXPECT_EQ(g_log, Trace{"L1 Flushing database: \n"});
}

TEST_F(XmlData, FailedFlushKeepsDirty) {
    put("f.xml", "old");
    tcWriterXml xml(path("f.xml"), "a body longer than the disk allows", 0);
    xml.set_dirty(true);
    {
        // The scope ends at the closing brace, so the second flush below meets a working disk.
        tcFullDiskScope full;
        EXPECT_EQ(xml.flush_if_dirty(), -1);
    }
    // The flag must outlast the failure, or flush_if_dirty() would have nothing to do on the next
    // try and the change would be lost.
    EXPECT_TRUE(xml.is_dirty());
    EXPECT_TRUE(logged("L3 Error creating config file " + p("f.xml") + "\n"));
    EXPECT_EQ(xml.flush_if_dirty(), 0);
    EXPECT_FALSE(xml.is_dirty());
    EXPECT_EQ(xml.remove_file(), 0);
    EXPECT_FALSE(QFile::exists(path("f.xml")));
}

TEST(XmlDataInstances, EnrolWhileAlive) {
    // Counted from the present size, because other instances may already be enrolled.
    const int before = xml_data_instance_count();
    {
        tcWriterXml a(QString(), "", 0);
        tcWriterXml b(QString(), "", 0);
        EXPECT_EQ(xml_data_instance_count(), before + 2);
        EXPECT_EQ(xml_data_instance_at(before), &a);
        EXPECT_EQ(xml_data_instance_at(before + 1), &b);
        // The index just past the end gives null, so a caller can use it to stop.
        EXPECT_EQ(xml_data_instance_at(before + 2), nullptr);
    }
    EXPECT_EQ(xml_data_instance_count(), before);
}

namespace {
std::string vformat(const char* format, ...) {
    // Starts with old text, so a null or empty format must clear the string and not just leave it.
    std::string text = "old";
    va_list args;
    va_start(args, format);
    std_string_vformat(text, format, args);
    va_end(args);
    return text;
}
}  // namespace

TEST(LogHooks, DeliverOnlyWhileInstalled) {
    g_log.clear();
    // No hooks are installed here, and these two messages are dropped, not kept for a later
    // listener.
    log_printf(0, LOG_LEVEL_INFO, "nobody listens %d\n", 1);
    log_error_printf("nobody listens %d\n", 2);
    // Only the addresses of these two matter, as owner tokens; their values are not used.
    int owner = 0;
    int other = 0;
    install_log_hooks(capture_log, capture_error, &owner);
    log_printf(7, LOG_LEVEL_ERROR, "x=%d\n", 3);
    log_error_printf("RX UNKNOWN MSGID: %04X\n", 0x1234);
    release_log_hooks(&other);  // not the owner: the hooks stay
    log_printf(0, LOG_LEVEL_INFO, "%s", "still");
    release_log_hooks(&owner);
    log_printf(0, LOG_LEVEL_INFO, "gone");
    EXPECT_EQ(g_log, (Trace{"L3 x=3\n", "E RX UNKNOWN MSGID: 1234\n", "L1 still"}));
    // Releasing with the right token also resets the owner to null.
    EXPECT_EQ(g_log_owner.load(), nullptr);
    EXPECT_EQ(vformat(nullptr), "");
    EXPECT_EQ(vformat(""), "");
    EXPECT_EQ(vformat("%s", std::string(300, 'a').c_str()), std::string(300, 'a'));
}
