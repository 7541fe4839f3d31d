// Small hostile configuration files, made the same way for the store's tests, its benchmark and the fuzz
// corpora: one very long start tag, and a few hundred bytes whose entities expand to megabytes.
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

}  // namespace hostile_ini
