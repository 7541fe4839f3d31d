// The entry of a fuzz target in the normal build: runs the target once over every file of the folders (or
// the files) it is given, in name order, and with "--made" over the inputs the target makes, so the seed
// corpora and every input that once broke a reader are checked under the test build's sanitizers without
// libFuzzer.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <cstring>

#include "tests/fuzz/fuzz_support.h"

namespace {

void replay(const QString& name, const QByteArray& bytes) {
    std::fprintf(stderr, "replaying %s (%lld bytes)\n", qPrintable(name),
                 static_cast<long long>(bytes.size()));
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                           static_cast<size_t>(bytes.size()));
}

bool replay_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    replay(path, file.readAll());
    return true;
}

}  // namespace

// A target without made inputs has none.
__attribute__((weak)) std::vector<tsFuzzMadeInput> fuzz_made_inputs() { return {}; }

int main(int argc, char** argv) {
    // Taken before the toolkit sees the arguments.
    QStringList targets;
    bool made = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--made") == 0)
            made = true;
        else
            targets << QFile::decodeName(argv[i]);
    }
    if (targets.isEmpty()) {
        std::fprintf(stderr, "usage: %s [--made] FOLDER_OR_FILE...\n", argv[0]);
        return 2;
    }
    LLVMFuzzerInitialize(&argc, &argv);

    int replayed = 0;
    for (const QString& target : targets) {
        const QFileInfo info(target);
        if (info.isDir()) {
            const QStringList names = QDir(target).entryList(QDir::Files | QDir::Hidden, QDir::Name);
            for (const QString& name : names) {
                if (!replay_file(QDir(target).filePath(name))) return 1;
                ++replayed;
            }
        } else {
            if (!replay_file(target)) return 1;
            ++replayed;
        }
    }
    if (made) {
        for (const tsFuzzMadeInput& input : fuzz_made_inputs()) {
            replay(QStringLiteral("made:") + QLatin1String(input.name), input.make());
            ++replayed;
        }
    }
    // An empty corpus would pass while testing nothing.
    if (replayed == 0) {
        std::fprintf(stderr, "no inputs found\n");
        return 1;
    }
    std::fprintf(stderr, "%d inputs replayed\n", replayed);
    return 0;
}
