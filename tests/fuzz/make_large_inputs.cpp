// Writes the fuzz inputs too large to keep in tests/fuzz/corpus into <folder>/<target>/<name>: shapes that
// once made a reader slow or greedy, at the size that showed it or at the reader's bound. Each is a list of
// runs (a piece of text and how many times it repeats), written piece by piece, so even the largest costs
// no memory to make. The fuzz replays of a target named here run these beside its corpus.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct tsRun {
    QByteArray piece;
    qint64 count;
};

struct tsLargeInput {
    const char* target;
    const char* name;
    std::vector<tsRun> runs;
};

const qint64 MIB = 1024 * 1024;

const std::vector<tsLargeInput>& large_inputs() {
    static const std::vector<tsLargeInput> inputs = {
        // A signature line of 4 MB made an error box of 4 million characters, and BUILD and APVER lines of
        // 4 MB a question of 8 million; 64 MiB of empty lines, the largest image, took 22 s to check.
        {"firmware",
         "signature_line_4mb",
         {{"PELLMASTON ", 1}, {"A", 4 * MIB}, {" UPGRADE\nENDHEADER\n", 1}}},
        {"firmware",
         "build_apver_lines_4mb",
         {{"TALMEX KR770X UPGRADE\nBUILD:", 1},
          {"A", 4 * MIB},
          {"\nAPVER:", 1},
          {"A", 4 * MIB},
          {"\nENDHEADER\n", 1}}},
        {"firmware", "empty_lines_64mib", {{"\n", 64 * MIB}}},
        // A header of four long fields that still ends within its bound.
        {"firmware",
         "long_fields",
         {{"TALMEX KR770X UPGRADE\nBUILD:", 1},
          {"A", 16000},
          {"\nAPVER:", 1},
          {"A", 16000},
          {"\nDSPVER:", 1},
          {"A", 16000},
          {"\nMCSVER:", 1},
          {"A", 16000},
          {"\nENDHEADER\n", 1}}},
    };
    return inputs;
}

bool write_input(const QString& path, const tsLargeInput& input) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    for (const tsRun& run : input.runs) {
        // Whole pieces of the run, about a mebibyte at a time.
        const qint64 per_write = std::max<qint64>(1, MIB / run.piece.size());
        for (qint64 left = run.count; left > 0;) {
            const qint64 pieces = std::min(per_write, left);
            const QByteArray bytes = run.piece.repeated(static_cast<qsizetype>(pieces));
            if (file.write(bytes) != bytes.size()) return false;
            left -= pieces;
        }
    }
    return file.flush();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir out(QFile::decodeName(argv[1]));
    int written = 0;
    for (const tsLargeInput& input : large_inputs()) {
        const QString folder = out.filePath(QString::fromLatin1(input.target));
        const QString path = QDir(folder).filePath(QString::fromLatin1(input.name));
        if (!QDir().mkpath(folder) || !write_input(path, input)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        ++written;
    }
    std::printf("%d large inputs written to %s\n", written, qPrintable(out.path()));
    return 0;
}
