// Hostile settings maps, made the same way for the map's tests, its benchmark and the fuzz corpus: the
// plain XML, to be enciphered as the build enciphers the shipped map.
#pragma once

#include <QByteArray>

namespace hostile_sg_map {

// `names` setting names (n0 to n<names-1>) and then `lookups` adjustments that each name one of them, the
// last defined first: 20,000 names and 35,000 look-ups make 1.2 MB.
inline QByteArray many_names(int names, int lookups) {
    QByteArray out("<sgmap mapver=\"5\" product=\"Brevoxa\" sgmapver=\"1\">\n");
    for (int i = 0; i < names; ++i)
        out += "<sid name=\"n" + QByteArray::number(i) + "\" id=\"" + QByteArray::number(i % 4096 + 1, 16) +
               "\"/>";
    out += "\n<map table=\"1\" name=\"Bass\">\n";
    for (int i = 0; i < lookups; ++i)
        out += "<adj sid=\"n" + QByteArray::number(names - 1 - i % names) + "\"/>";
    out += "\n</map>\n</sgmap>\n";
    return out;
}

}  // namespace hostile_sg_map
