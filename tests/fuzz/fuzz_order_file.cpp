// Folder order files: whatever "kr770x_pset_idx.txt" holds is read against a favourites folder with preset
// files, other files, a hidden file, a link and a folder in it; then the edits the preset library makes
// run on it. Shown names are the folder's own plain preset files, each once; every edit keeps the lines it
// does not concern as they were; a file larger than the reader takes is neither read nor rewritten, and
// no edit makes one. Files of many small lines, below, at and above the bound, come from large_inputs.cpp.
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>

#include "presets/pset_order_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

QString g_folder;

// The lines with how often each comes: two lists that only differ in order have the same.
QHash<QString, int> counted(const QStringList& lines) {
    QHash<QString, int> counts;
    for (const QString& line : lines) ++counts[line];
    return counts;
}

QStringList without(QStringList lines, const QString& name) {
    lines.removeAll(name);
    return lines;
}

// The lines fit in a file the reader takes, written as the operations write them.
bool fits(const QStringList& lines) {
    qint64 size = 0;
    for (const QString& line : lines) size += line.size() + 2;
    return size <= PSET_ORDER_FILE_MAX_SIZE;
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
    const QString order = folder.filePath(QString::fromLatin1(PSET_ORDER_FILE));
    const QByteArray bytes = fuzz_bytes(data, size);
    fuzz_put_file(order, bytes);

    bool readable = false;
    const QStringList lines = pset_order_read(folder, &readable);
    FUZZ_CHECK(readable == (bytes.size() <= PSET_ORDER_FILE_MAX_SIZE));
    if (!readable) {
        // Not read: nothing shown, and no edit touches it.
        FUZZ_CHECK(lines.isEmpty() && pset_order_shown(folder).isEmpty());
        FUZZ_CHECK(pset_order_add(folder, QStringLiteral("new.kr770x")) == PSET_ORDER_FAILED);
        FUZZ_CHECK(pset_order_remove(folder, QStringLiteral("A.kr770x")) == PSET_ORDER_FAILED);
        FUZZ_CHECK(fuzz_file_bytes(order) == bytes);
        FUZZ_CHECK(working.untouched());
        return 0;
    }
    for (const QString& line : lines) FUZZ_CHECK(!line.isEmpty() && !line.contains(QLatin1Char('\n')));
    check_shown(folder);

    // A name the folder holds comes in once, after every line there was, unless the file would then be
    // more than the reader takes: then it stays as it was.
    const QString added = QStringLiteral("new.kr770x");
    const QStringList with_added = lines.contains(added) ? lines : lines + QStringList{added};
    const int add = pset_order_add(folder, added);
    FUZZ_CHECK(add == (lines.contains(added) ? PSET_ORDER_UNCHANGED
                       : fits(with_added)    ? PSET_ORDER_WRITTEN
                                             : PSET_ORDER_FAILED));
    if (add == PSET_ORDER_FAILED) FUZZ_CHECK(fuzz_file_bytes(order) == bytes);
    const QStringList after_add = pset_order_read(folder);
    FUZZ_CHECK(after_add == (add == PSET_ORDER_WRITTEN ? with_added : lines));

    // Moves only swap lines, and are refused only for a file that would pass the bound.
    const QStringList shown = pset_order_shown(folder);
    if (!shown.isEmpty()) {
        FUZZ_CHECK(pset_order_down(folder, shown.front()) != PSET_ORDER_FAILED || !fits(after_add));
        FUZZ_CHECK(pset_order_up(folder, shown.back()) != PSET_ORDER_FAILED || !fits(after_add));
        FUZZ_CHECK(counted(pset_order_read(folder)) == counted(after_add));
        check_shown(folder);
    }

    // A rename touches one line; a remove drops every line of that name and nothing else.
    const QString old_name = QStringLiteral("b.kr770x");
    const QStringList before_rename = pset_order_read(folder);
    QStringList renamed = before_rename;
    const qsizetype at = renamed.indexOf(old_name);
    if (at >= 0) renamed[at] = QStringLiteral("B2.kr770x");
    const int rename = pset_order_rename(folder, old_name, QStringLiteral("B2.kr770x"));
    FUZZ_CHECK(rename == (at < 0          ? PSET_ORDER_UNCHANGED
                          : fits(renamed) ? PSET_ORDER_WRITTEN
                                          : PSET_ORDER_FAILED));
    const QStringList after_rename = pset_order_read(folder);
    FUZZ_CHECK(after_rename == (rename == PSET_ORDER_WRITTEN ? renamed : before_rename));
    const QStringList removed = without(after_rename, added);
    const int remove = pset_order_remove(folder, added);
    FUZZ_CHECK(remove == (fits(removed) ? PSET_ORDER_WRITTEN : PSET_ORDER_FAILED));
    FUZZ_CHECK(pset_order_read(folder) == (remove == PSET_ORDER_WRITTEN ? removed : after_rename));
    check_shown(folder);

    // Hostile names are refused and change nothing.
    const QStringList kept = pset_order_read(folder);
    for (const char* bad : {"../A.kr770x", "x/A.kr770x", "..", "A.txt", "a\rb.kr770x", ":A.kr770x"})
        FUZZ_CHECK(pset_order_add(folder, QString::fromLatin1(bad)) == PSET_ORDER_FAILED);
    FUZZ_CHECK(pset_order_read(folder) == kept);
    FUZZ_CHECK(working.untouched());
    return 0;
}
