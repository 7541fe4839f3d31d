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
#include "core/files/preset_file.h"
#include "core/files/sg_maps.h"
#include "platform/profile_file.h"
#include "presets/preset_package.h"
#include "presets/pset_order_file.h"
#include "tests/support/hostile_order.h"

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

// Folder order files: one-letter lines with LF and CR LF ends and many distinct names, at the sizes
// (2 MB, 220,000 names, 16 MiB: refused unread) and at the bound; and the names of the target folder's own
// files, so that the moves act.
void add_order_shapes(std::vector<tsInput>* out) {
    using namespace hostile_order;
    const qint64 bound = PSET_ORDER_FILE_MAX_SIZE;
    const qint64 two_mb = 2 * 1000 * 1000;
    out->push_back({"order_file", "one_letter_lines_2mb", repeated_lines("a", "\n", two_mb)});
    out->push_back({"order_file", "one_letter_crlf_lines_2mb", repeated_lines("a", "\r\n", two_mb)});
    out->push_back({"order_file", "distinct_names_220000", distinct_names(220000)});
    out->push_back({"order_file", "one_letter_lines_16mib", repeated_lines("a", "\n", 16 << 20)});
    out->push_back({"order_file", "one_letter_lines", repeated_lines("a", "\n", bound)});
    out->push_back({"order_file", "one_letter_crlf_lines", repeated_lines("a", "\r\n", bound)});
    out->push_back({"order_file", "lone_cr", repeated_lines("a", "\r", bound)});
    out->push_back({"order_file", "distinct_names", distinct_names(distinct_names_within(bound))});
    out->push_back({"order_file", "folder_names", repeated_lines("A.kr770x\nb.kr770x", "\n", bound)});
    out->push_back({"order_file", "long_line", QByteArray(bound - 9, 'x') + ".kr770x\n"});
}

// Preset files at their bound: the text form's lines (tiny, empty, CR LF, lone CR, one long line) and the
// binary form's records.
void add_preset_file_shapes(std::vector<tsInput>* out) {
    const qint64 bound = PSET_FILE_MAX_SIZE;
    const auto text = [&](const char* name, const QByteArray& first_end, const QByteArray& line) {
        out->push_back({"preset_file", name,
                        fill(
                            "TS8800 PRESET FILE:Rock:" + first_end, [&](int) { return line; }, "", bound)});
    };
    text("tiny_lines", "\n", "5121:1\n");
    text("empty_lines", "\n", "\n");
    text("crlf", "\r\n", "5121:1\r\n");
    text("lone_cr", "\r", "5121:1\r");
    text("float_lines", "\n", "5122:-1.5\n");
    const QByteArray head = "TS8800 PRESET FILE:Rock:\n5121:";
    out->push_back({"preset_file", "long_line", head + QByteArray(bound - head.size(), '1')});
    QByteArray binary = "TALMEX TS8800 SG PRESET:Rock: \n";
    for (qsizetype i = binary.size(); i < bound; ++i) binary.append(static_cast<char>((i * 131 + 7) & 0xFF));
    out->push_back({"preset_file", "binary_records", binary});
}

// An entry as a package holds it.
QByteArray package_entry(const QByteArray& name, const QByteArray& data = QByteArray()) {
    QByteArray head(PSET_PACKAGE_ENTRY_HEAD_SIZE, '\0');
    const auto length = static_cast<uint32_t>(data.size());
    head[0] = static_cast<char>(PSET_PACKAGE_TAG & 0xFF);
    head[1] = static_cast<char>(PSET_PACKAGE_TAG >> 8);
    head[2] = static_cast<char>(name.size() & 0xFF);
    head[3] = static_cast<char>(name.size() >> 8);
    for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    QByteArray stored = data;
    for (char& c : stored) c = static_cast<char>(~static_cast<uint8_t>(c));
    return head + name + stored;
}

// Packages at and past their bounds: tiny entries, entries in deep folders and with long names, and one
// large entry.
void add_package_shapes(std::vector<tsInput>* out) {
    QByteArray header(PSET_PACKAGE_HEADER_SIZE, '\0');
    for (int i = 0; i < 4; ++i) header[i] = static_cast<char>((PSET_PACKAGE_MAGIC >> (8 * i)) & 0xFF);
    const auto entries = [&](int count, const std::function<QByteArray(int)>& name) {
        QByteArray bytes = header;
        for (int n = 0; n < count; ++n) bytes += package_entry(name(n));
        return bytes;
    };
    const auto numbered = [](int n) { return number(n) + ".kr770x"; };
    const int most = PSET_PACKAGE_MAX_ENTRIES;
    const int chain = PSET_PACKAGE_MAX_DEPTH + 1;
    out->push_back({"preset_package", "tiny_entries", entries(most, numbered)});
    out->push_back({"preset_package", "tiny_entries_one_more", entries(most + 1, numbered)});
    out->push_back({"preset_package", "tiny_entries_of_one_name_1mib",
                    entries((1 << 20) / 9, [](int) { return QByteArray("a"); })});
    out->push_back({"preset_package", "deep_folders_500",
                    entries(9, [](int n) { return number(n) + QByteArray("/d").repeated(500) + "/x"; })});
    out->push_back({"preset_package", "deep_folders", entries(most / chain, [](int n) {
                        return number(n) + QByteArray("/d").repeated(PSET_PACKAGE_MAX_DEPTH - 1) +
                               "/x.kr770x";
                    })});
    out->push_back({"preset_package", "long_names", entries(most - 3, [](int n) {
                        return QByteArray(240, 'L') + '/' + QByteArray(240, 'M') + '/' +
                               QByteArray(240, 'N') + '/' + number(n).rightJustified(240, '0') + ".kr770x";
                    })});
    out->push_back(
        {"preset_package", "one_entry_at_the_size_bound",
         header + package_entry("big", QByteArray(PSET_PACKAGE_MAX_SIZE - header.size() - 11, 'x'))});
    out->push_back(
        {"preset_package", "one_entry_past_the_size_bound",
         header + package_entry("big", QByteArray(PSET_PACKAGE_MAX_SIZE - header.size() - 10, 'x'))});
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
    all.push_back(
        {"firmware", "signature_line_4mb", "PELLMASTON " + QByteArray(mb4, 'A') + " UPGRADE\nENDHEADER\n"});
    all.push_back({"firmware", "build_apver_lines_4mb",
                   "TALMEX KR770X UPGRADE\nBUILD:" + QByteArray(mb4, 'A') +
                       "\nAPVER:" + QByteArray(mb4, 'A') + "\nENDHEADER\n"});
    all.push_back({"firmware", "empty_lines_64mib", QByteArray(16 * mb4, '\n')});
    // A header of four long fields that still ends within its bound.
    const QByteArray field(16000, 'A');
    all.push_back({"firmware", "long_fields",
                   "TALMEX KR770X UPGRADE\nBUILD:" + field + "\nAPVER:" + field + "\nDSPVER:" + field +
                       "\nMCSVER:" + field + "\nENDHEADER\n"});
    add_order_shapes(&all);
    add_preset_file_shapes(&all);
    add_package_shapes(&all);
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
