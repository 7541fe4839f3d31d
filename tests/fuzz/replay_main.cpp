// The entry of a fuzz target in the normal build: runs the target once over every file of the folders (or
// the files) it is given, in name order, so the seed corpora and every input that once broke a reader are
// checked under the test build's sanitizers without libFuzzer.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

#include "tests/fuzz/fuzz_support.h"

namespace {

bool replay_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    std::fprintf(stderr, "replaying %s (%lld bytes)\n", qPrintable(path),
                 static_cast<long long>(bytes.size()));
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                           static_cast<size_t>(bytes.size()));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER_OR_FILE...\n", argv[0]);
        return 2;
    }
    // Taken before the toolkit sees the arguments.
    QStringList targets;
    for (int i = 1; i < argc; ++i) targets << QFile::decodeName(argv[i]);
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
    // An empty corpus would pass while testing nothing.
    if (replayed == 0) {
        std::fprintf(stderr, "no inputs found\n");
        return 1;
    }
    std::fprintf(stderr, "%d inputs replayed\n", replayed);
    return 0;
}
