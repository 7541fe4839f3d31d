// Writes the inputs too large to keep in the corpora, each at (or just past) the size bound of the reader it
// is for, into <folder>/<target>/<name>: the shapes that once cost a reader far more than their size (many
// tiny records, many names, one long value, deep nesting, many attributes on one element, CR LF and lone CR
// line ends). The test build replays them with the corpora, so every shape is read under the sanitizers.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <functional>

#include "core/base/tc_ini_file.h"
#include "core/files/device_list.h"
#include "core/files/sg_maps.h"
#include "platform/profile_file.h"

namespace {

// Units made by unit(i) after head, as many as fit in `bytes` with tail.
QByteArray fill(const QByteArray& head, const std::function<QByteArray(int)>& unit, const QByteArray& tail,
                qint64 bytes) {
    QByteArray out = head;
    out.reserve(bytes);
    for (int i = 0;; ++i) {
        const QByteArray next = unit(i);
        if (out.size() + next.size() + tail.size() > bytes) break;
        out += next;
    }
    return out + tail;
}

QByteArray number(int i) { return QByteArray::number(i); }

struct tsInput {
    const char* target;
    const char* name;
    QByteArray bytes;
};

// A configuration store's file (configuration or device file) of each shape, at `bound` bytes.
void add_store_shapes(std::vector<tsInput>* out, const char* target, qint64 bound) {
    const QByteArray head = "<INI>";
    const QByteArray tail = "</INI>";
    const qint64 levels = (bound - head.size() - tail.size()) / 12;
    const auto add = [&](const char* name, QByteArray bytes) {
        out->push_back({target, name, std::move(bytes)});
    };
    add("tiny_sections", fill(
                             head, [](int i) { return "<s" + number(i) + " k=\"\"/>"; }, tail, bound));
    add("many_keys",
        fill(
            head + "<S\n", [](int i) { return " k" + number(i) + "=\"\"\n"; }, "/>" + tail, bound));
    add("many_elements_one_name",
        fill(
            head, [](int i) { return "<S k" + number(i) + "=\"\"/>"; }, tail, bound));
    add("long_value",
        head + "<S k=\"" + QByteArray(bound - head.size() - tail.size() - 9, 'x') + "\"/>" + tail);
    add("deep_nesting",
        head + QByteArray("<a k=\"\">").repeated(levels) + QByteArray("</a>").repeated(levels) + tail);
    add("crlf", fill(
                    head + "\r\n", [](int i) { return "<s" + number(i) + "\r\n    k=\"1\"\r\n/>\r\n"; }, tail,
                    bound));
    add("lone_cr",
        fill(
            head + "\r", [](int i) { return "<s" + number(i) + "\r    k=\"1\"\r/>\r"; }, tail, bound));
    add("escaped_values",
        fill(
            head, [](int i) { return "<s" + number(i) + " k=\"&lt;&amp;\"/>"; }, tail, bound));
}

std::vector<tsInput> inputs() {
    std::vector<tsInput> all;
    add_store_shapes(&all, "ini_xml", tcIniFile::MAX_XML_FILE_BYTES);
    add_store_shapes(&all, "device_file", DEVICE_FILE_MAX_BYTES);
    // The sizes, past the bounds: refused unread.
    all.push_back({"ini_xml", "tiny_sections_4MB",
                   fill(
                       "<INI>", [](int i) { return "<s" + number(i) + " k=\"\"/>"; }, "</INI>", 4000000)});
    all.push_back({"device_file", "tiny_sections_1MB",
                   fill(
                       "<INI>", [](int i) { return "<s" + number(i) + " k=\"\"/>"; }, "</INI>", 1000000)});

    const qint64 profile = PROFILE_MAX_FILE_BYTES;
    all.push_back({"profile", "tiny_sections",
                   fill(
                       "", [](int i) { return "[s" + number(i) + "]\nk=\n"; }, "", profile)});
    all.push_back({"profile", "many_keys",
                   fill(
                       "[S]\n", [](int i) { return "k" + number(i) + "=\n"; }, "", profile)});
    all.push_back({"profile", "tiny_lines",
                   fill(
                       "[OPTIONS]\n", [](int) { return QByteArray("\n"); }, "", profile)});
    all.push_back({"profile", "long_value", "[OPTIONS]\nCONTROL=" + QByteArray(profile - 40, 'x') + "\n"});
    all.push_back({"profile", "crlf",
                   fill(
                       "", [](int i) { return "[s" + number(i) + "]\r\nk=1\r\n"; }, "", profile)});
    all.push_back({"profile", "lone_cr",
                   fill(
                       "", [](int i) { return "[s" + number(i) + "]\rk=1\r"; }, "", profile)});

    // The settings map's target takes the map's plain text and enciphers it itself.
    const qint64 map = SG_MAP_MAX_BYTES;
    const QByteArray sgmap = "<sgmap mapver=\"1\" product=\"Brevoxa\">";
    const QByteArray end = "</sgmap>";
    const qint64 levels = (map - sgmap.size() - end.size()) / 12;
    all.push_back(
        {"sg_maps", "many_names",
         fill(
             sgmap, [](int i) { return "<sid name=\"n" + number(i) + "\" id=\"1\"/>"; }, end, map)});
    all.push_back(
        {"sg_maps", "tiny_adjustments",
         fill(
             sgmap + "<map table=\"1\">", [](int) { return QByteArray("<adj/>"); }, "</map>" + end, map)});
    all.push_back({"sg_maps", "many_attributes",
                   fill(
                       sgmap + "<sid", [](int i) { return " a" + number(i) + "=\"\""; }, "/>" + end, map)});
    all.push_back(
        {"sg_maps", "long_value",
         sgmap + "<sid name=\"" + QByteArray(map - sgmap.size() - end.size() - 20, 'x') + "\"/>" + end});
    all.push_back(
        {"sg_maps", "deep_nesting",
         sgmap + QByteArray("<x k=\"\">").repeated(levels) + QByteArray("</x>").repeated(levels) + end});
    all.push_back(
        {"sg_maps", "crlf",
         fill(
             sgmap + "\r\n", [](int i) { return "<sid\r\n name=\"n" + number(i) + "\"\r\n id=\"1\"/>\r\n"; },
             end, map)});
    all.push_back({"sg_maps", "lone_cr",
                   fill(
                       sgmap + "\r",
                       [](int i) { return "<sid\r name=\"n" + number(i) + "\"\r id=\"1\"/>\r"; }, end, map)});

    // A signature line of 4 MB made an error box of 4 million characters, and BUILD and APVER lines of 4 MB a
    // question of 8 million; 64 MiB of empty lines, the largest image, took 22 s to check.
    const qint64 mb4 = 4 * 1024 * 1024;
    all.push_back({"firmware", "signature_line_4mb",
                   "PELLMASTON " + QByteArray(mb4, 'A') + " UPGRADE\nENDHEADER\n"});
    all.push_back({"firmware", "build_apver_lines_4mb",
                   "TALMEX KR770X UPGRADE\nBUILD:" + QByteArray(mb4, 'A') + "\nAPVER:" + QByteArray(mb4, 'A') +
                       "\nENDHEADER\n"});
    all.push_back({"firmware", "empty_lines_64mib", QByteArray(16 * mb4, '\n')});
    // A header of four long fields that still ends within its bound.
    const QByteArray field(16000, 'A');
    all.push_back({"firmware", "long_fields",
                   "TALMEX KR770X UPGRADE\nBUILD:" + field + "\nAPVER:" + field + "\nDSPVER:" + field +
                       "\nMCSVER:" + field + "\nENDHEADER\n"});
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QFile::decodeName(argv[1]));
    for (const tsInput& input : inputs()) {
        const QString target = folder.filePath(QString::fromLatin1(input.target));
        QDir().mkpath(target);
        QFile file(QDir(target).filePath(QString::fromLatin1(input.name)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(input.bytes) != input.bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
