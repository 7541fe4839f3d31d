// Skin files: whatever a "*.skin" file holds is unpacked as the program unpacks a skin for loading, into
// "SkinTemp" of a data folder, with the reader the packing tool shares. Nothing may land anywhere but
// directly inside that folder (nor in the working folder), the reader always comes to an end, and the folder
// is gone again afterwards. Two skin files of the readers' size bound are made at start and unpacked once
// before any input: zero bytes after the header (entries of no name, passed over, up to the entry bound),
// one of the bound and one a byte larger; both are sparse and take no room.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <algorithm>

#include "skin/skin_file.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/packer/skin_format.h"

namespace {

const QDir::Filters kEverything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

}  // namespace

namespace {

// Unpacks the skin file at packed (size bytes), alone in its folder.
void unpack_file(const QString& packed, qint64 size) {
    const QString root = QFileInfo(packed).path();
    const QString data_dir = root + QStringLiteral("/data");
    QDir().mkpath(data_dir);

    tsSkinFileContext context;
    context.data_dir = data_dir;
    context.working_dir = root;
    context.program_dir = root;
    {
        tcSkinFile skin_file(context);
        const int result = skin_file.unpack_to_skin_temp(packed);
        FUZZ_CHECK(result == 0 || !skin_file.error_text().isEmpty());
        // Only plain files, directly inside "SkinTemp"; nothing beside it.
        FUZZ_CHECK(QDir(root).entryList(kEverything) ==
                   (QStringList{QStringLiteral("data"), QStringLiteral("input.skin")}));
        FUZZ_CHECK(QDir(data_dir).entryList(kEverything) == QStringList{QString::fromLatin1(SKIN_TEMP_DIR)});
        const QString temp = skin_file.temp_dir();
        FUZZ_CHECK(QFileInfo(temp).absoluteFilePath() == QDir(data_dir).absoluteFilePath(SKIN_TEMP_DIR));
        QDirIterator it(temp, kEverything);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            FUZZ_CHECK(info.isFile() && !info.isSymLink());
            FUZZ_CHECK(skin_entry_name_is_plain(info.fileName()));
        }
        skin_file.remove_temp_dir();
        FUZZ_CHECK(QDir(data_dir).entryList(kEverything).isEmpty());
    }
    // The reader alone, entry by entry as the packing tool sees them: it must come to an end, each entry
    // taking at least its own header.
    QFile in(packed);
    FUZZ_CHECK(in.open(QIODevice::ReadOnly));
    tcSkinReader reader(in);
    if (reader.read_header() != teSkinHeader::ok) return;
    const QString target = fuzz_fresh_folder("skinfile-entries");
    const qint64 most = std::min<qint64>(size / SKIN_ENTRY_HEADER_SIZE, SKIN_FILE_MAX_ENTRIES) + 1;
    for (qint64 entries = 0;; ++entries) {
        FUZZ_CHECK(entries <= most);
        const teSkinEntry result = reader.read_entry(target);
        if (result == teSkinEntry::written) FUZZ_CHECK(skin_entry_name_is_plain(reader.entry_name()));
        if (result == teSkinEntry::end || result == teSkinEntry::truncated || result == teSkinEntry::too_many)
            break;
    }
}

void unpack_input(const uint8_t* data, size_t size) {
    unpack_file(fuzz_input_file("skinfile", "input.skin", data, size), static_cast<qint64>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_start(argc, argv, tcFuzzToolkit::CORE);
    for (const qint64 size : {SKIN_FILE_MAX_BYTES, SKIN_FILE_MAX_BYTES + 1}) {
        const tcFuzzWorkingFolder working;
        const QString packed = QDir(fuzz_fresh_folder("skinfile")).filePath(QStringLiteral("input.skin"));
        fuzz_put_file(packed, "SKIN" + QByteArray(12, '\0'));
        if (!QFile::resize(packed, size)) fuzz_fail("cannot make a sparse skin file", __FILE__, __LINE__);
        unpack_file(packed, size);
        FUZZ_CHECK(working.untouched());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const tcFuzzWorkingFolder working;
    unpack_input(data, size);
    FUZZ_CHECK(working.untouched());
    return 0;
}
