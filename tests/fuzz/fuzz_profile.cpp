// The configuration store's profile form: the names a file seems to hold are looked up with every reader,
// then one value is written into the file, which must read back as written while every other entry reads
// as before.
#include <QByteArray>
#include <QList>
#include <QString>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/profile_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int kMaxNames = 8;

// A name as the C text the calls take: up to its first zero byte.
QByteArray c_text(const QByteArray& bytes) { return QByteArray(bytes.constData()); }

// Candidate section and key names: what stands between "[" and "]", and before "=", on the input's lines.
void candidate_names(const QByteArray& bytes, std::vector<QByteArray>* sections,
                     std::vector<QByteArray>* keys) {
    sections->push_back("OPTIONS");
    keys->push_back("CONTROL");
    for (const QByteArray& line : bytes.split('\n')) {
        const qsizetype open = line.indexOf('[');
        const qsizetype close = line.indexOf(']', open + 1);
        if (open >= 0 && close > open && static_cast<int>(sections->size()) < kMaxNames)
            sections->push_back(c_text(line.mid(open + 1, close - open - 1)));
        const qsizetype equals = line.indexOf('=');
        if (equals > 0 && static_cast<int>(keys->size()) < kMaxNames)
            keys->push_back(c_text(line.left(equals)));
    }
}

using tcReads = std::map<std::pair<std::string, std::string>, std::pair<std::string, int32_t>>;

tcReads read_all(const std::vector<QByteArray>& sections, const std::vector<QByteArray>& keys,
                 const QString& path) {
    tcReads reads;
    for (const QByteArray& section : sections) {
        for (const QByteArray& key : keys) {
            char buffer[64];
            const int n = profile_read_string(section.constData(), key.constData(), "  default  ", buffer,
                                              sizeof buffer, path);
            FUZZ_CHECK(n >= 0 && n < static_cast<int>(sizeof buffer) && buffer[n] == '\0');
            char one[1];
            FUZZ_CHECK(profile_read_string(section.constData(), key.constData(), "x", one, 1, path) == 0);
            const int32_t number = profile_read_int(section.constData(), key.constData(), -5, path);
            reads[{section.toStdString(), key.toStdString()}] = {std::string(buffer, static_cast<size_t>(n)),
                                                                 number};
        }
    }
    return reads;
}

// The names match as the reader matches them: ASCII case ignored, blanks around them ignored.
bool same_name(QByteArray a, QByteArray b) { return a.trimmed().toLower() == b.trimmed().toLower(); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_start(argc, argv, tcFuzzToolkit::CORE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz_bytes(data, size);
    const QString path = fuzz_input_file("profile", "input.ini", data, size);

    std::vector<QByteArray> sections;
    std::vector<QByteArray> keys;
    candidate_names(bytes, &sections, &keys);
    const tcReads before = read_all(sections, keys, path);

    // Into the last candidate section and key: a new one, or one the file already has.
    const QByteArray section = sections.back();
    const QByteArray key = keys.back();
    QString error;
    if (!profile_write_string(section.constData(), key.constData(), "written", path, &error)) return 0;
    char buffer[16];
    profile_read_string(section.constData(), key.constData(), "", buffer, sizeof buffer, path);
    FUZZ_CHECK(QByteArray(buffer) == "written");

    const tcReads after = read_all(sections, keys, path);
    for (const auto& entry : before) {
        const QByteArray s = QByteArray::fromStdString(entry.first.first);
        const QByteArray k = QByteArray::fromStdString(entry.first.second);
        if (same_name(s, section) && same_name(k, key)) continue;
        FUZZ_CHECK(after.at(entry.first) == entry.second);
    }
    return 0;
}
