// Small hostile configuration files, made the same way for the store's tests, its benchmark and the fuzz
// corpora: one very long start tag, a few hundred bytes whose entities expand to megabytes, a DTD that gives
// thousands of elements thousands of default attributes each, one section whose long name every key
// would repeat, and many tiny sections.
#pragma once

#include <QByteArray>

namespace hostile_ini {

// A well-formed configuration file whose one start tag holds a value of that many bytes.
inline QByteArray long_start_tag(int value_bytes) {
    return QByteArray("<?xml version=\"1.0\"?>\r\n<INI>\r\n<OPTIONS\r\n    ONLINE=\"") +
           QByteArray(value_bytes, 'x') + QByteArray("\"\r\n/>\r\n</INI>\r\n");
}

// About 460 bytes: four entities, each many of the one before, and an attribute of seven of the last,
// 7 MiB when expanded; just under what expat's own amplification check starts to look at.
inline QByteArray entity_expansion() {
    QByteArray out("<?xml version=\"1.0\"?>\n<!DOCTYPE INI [\n<!ENTITY a \"");
    out += QByteArray(64, 'x') + "\">\n";
    const struct {
        char name, part;
        int count;
    } levels[] = {{'b', 'a', 32}, {'c', 'b', 32}, {'d', 'c', 16}};
    for (const auto& level : levels) {
        out += QByteArray("<!ENTITY ") + level.name + " \"";
        for (int i = 0; i < level.count; ++i) out += QByteArray("&") + level.part + ';';
        out += "\">\n";
    }
    out += "]>\n<INI><OPTIONS ONLINE=\"&d;&d;&d;&d;&d;&d;&d;\"/></INI>\n";
    return out;
}

// A DTD that gives every element of one name (S) `attributes` default attributes (a0="x" and on), and
// `elements` such elements inside the document element (INI): 1,200 and 12,000 make 66 KB that would hand
// the reader 14 million attributes. With a declared default of #IMPLIED the attributes are declared only,
// and the parser still goes through every one of them at every start tag.
inline QByteArray dtd_default_attributes(int attributes, int elements, const QByteArray& element = "S",
                                         const QByteArray& root = "INI", const QByteArray& value = "\"x\"") {
    QByteArray out("<?xml version=\"1.0\"?>\n<!DOCTYPE " + root + " [\n<!ATTLIST " + element);
    for (int i = 0; i < attributes; ++i) out += " a" + QByteArray::number(i) + " CDATA " + value;
    out += ">\n]>\n<" + root + ">";
    out += QByteArray("<" + element + "/>").repeated(elements);
    out += "</" + root + ">\n";
    return out;
}

// One section whose name is name_bytes long, with `keys` keys (k0="" and on): 100 KB of name and 10,000
// keys make 190 KB, and a store that kept the section's name with every key would hold a gigabyte.
inline QByteArray long_section_name(int name_bytes, int keys) {
    QByteArray out("<?xml version=\"1.0\"?>\n<INI>\n<");
    out += QByteArray(name_bytes, 'S');
    for (int i = 0; i < keys; ++i) out += " k" + QByteArray::number(i) + "=\"\"";
    out += "/>\n</INI>\n";
    return out;
}

// As many tiny sections as fit in `bytes` (one key each, empty): <INI><s0 k=""/><s1 k=""/>...</INI>. A store
// that kept a table for every section would hold some 200 times the file's size.
inline QByteArray tiny_sections(int bytes) {
    QByteArray out("<INI>");
    const QByteArray end("</INI>");
    out.reserve(bytes);
    for (int i = 0;; ++i) {
        const QByteArray section = "<s" + QByteArray::number(i) + " k=\"\"/>";
        if (out.size() + section.size() + end.size() > bytes) break;
        out += section;
    }
    return out + end;
}

}  // namespace hostile_ini
