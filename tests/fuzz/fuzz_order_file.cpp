// Folder order files: whatever "kr770x_pset_idx.txt" holds is read against a favourites folder with preset
// files, other files, a hidden file, a link and a folder in it; then the edits the preset library makes
// run on it. Shown names are the folder's own plain preset files, each once; every edit keeps the lines it
// does not concern as they were.
#include <QDir>
#include <QFile>
#include <QSet>
#include <QString>
#include <algorithm>

#include "presets/pset_order_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

QString g_folder;

QStringList sorted(QStringList lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

QStringList without(QStringList lines, const QString& name) {
    lines.removeAll(name);
    return lines;
}

void check_shown(const QDir& folder) {
    const QStringList shown = pset_order_shown(folder);
    FUZZ_CHECK(QSet<QString>(shown.begin(), shown.end()).size() == shown.size());
    for (const QString& name : shown)
        FUZZ_CHECK(pset_order_plain_name(name) && pset_order_names_file(folder, name));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_start(argc, argv, tcFuzzToolkit::CORE);
    g_folder = fuzz_fresh_folder("favorites");
    for (const char* name : {"A.kr770x", "b.kr770x", "c.KR770X", "new.kr770x", "notes.txt", ".hidden.kr770x"})
        fuzz_put_file(g_folder + QLatin1Char('/') + QString::fromLatin1(name), "x");
    QFile::link(g_folder + QStringLiteral("/A.kr770x"), g_folder + QStringLiteral("/link.kr770x"));
    QDir(g_folder).mkdir(QStringLiteral("folder.kr770x"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const tcFuzzWorkingFolder working;
    const QDir folder(g_folder);
    fuzz_put_file(folder.filePath(QString::fromLatin1(PSET_ORDER_FILE)), fuzz_bytes(data, size));

    bool readable = false;
    const QStringList lines = pset_order_read(folder, &readable);
    FUZZ_CHECK(readable);
    for (const QString& line : lines) FUZZ_CHECK(!line.isEmpty() && !line.contains(QLatin1Char('\n')));
    check_shown(folder);

    // A name the folder holds comes in once, after every line there was.
    const QString added = QStringLiteral("new.kr770x");
    const int add = pset_order_add(folder, added);
    FUZZ_CHECK(add == (lines.contains(added) ? PSET_ORDER_UNCHANGED : PSET_ORDER_WRITTEN));
    const QStringList after_add = pset_order_read(folder);
    FUZZ_CHECK(after_add == (lines.contains(added) ? lines : lines + QStringList{added}));

    // Moves only swap lines.
    const QStringList shown = pset_order_shown(folder);
    if (!shown.isEmpty()) {
        pset_order_down(folder, shown.front());
        pset_order_up(folder, shown.back());
        FUZZ_CHECK(sorted(pset_order_read(folder)) == sorted(after_add));
        check_shown(folder);
    }

    // A rename touches one line; a remove drops every line of that name and nothing else.
    const QStringList before_rename = pset_order_read(folder);
    const int rename = pset_order_rename(folder, QStringLiteral("b.kr770x"), QStringLiteral("B2.kr770x"));
    const QStringList after_rename = pset_order_read(folder);
    if (rename == PSET_ORDER_WRITTEN) {
        FUZZ_CHECK(after_rename.size() == before_rename.size());
        FUZZ_CHECK(after_rename.count(QStringLiteral("b.kr770x")) + 1 ==
                   before_rename.count(QStringLiteral("b.kr770x")));
    } else {
        FUZZ_CHECK(after_rename == before_rename);
    }
    FUZZ_CHECK(pset_order_remove(folder, added) == PSET_ORDER_WRITTEN);
    FUZZ_CHECK(pset_order_read(folder) == without(after_rename, added));
    check_shown(folder);

    // Hostile names are refused and change nothing.
    const QStringList kept = pset_order_read(folder);
    for (const char* bad : {"../A.kr770x", "x/A.kr770x", "..", "A.txt", "a\rb.kr770x", ":A.kr770x"})
        FUZZ_CHECK(pset_order_add(folder, QString::fromLatin1(bad)) == PSET_ORDER_FAILED);
    FUZZ_CHECK(pset_order_read(folder) == kept);
    FUZZ_CHECK(working.untouched());
    return 0;
}
