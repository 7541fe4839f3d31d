// Skin files: whatever a "*.skin" file holds is unpacked as the program unpacks a skin for loading, into
// "SkinTemp" of a data folder, with the reader the packing tool shares. Nothing may land anywhere but
// directly inside that folder (nor in the working folder), the reader always comes to an end, and the folder
// is gone again afterwards.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QString>

#include "skin/skin_file.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/packer/skin_format.h"

namespace {

const QDir::Filters kEverything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_start(argc, argv, tcFuzzToolkit::CORE);
    return 0;
}

namespace {

void unpack_input(const uint8_t* data, size_t size) {
    const QString packed = fuzz_input_file("skinfile", "input.skin", data, size);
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
    const size_t most = size / SKIN_ENTRY_HEADER_SIZE + 1;
    for (size_t entries = 0;; ++entries) {
        FUZZ_CHECK(entries <= most);
        const teSkinEntry result = reader.read_entry(target);
        if (result == teSkinEntry::written) FUZZ_CHECK(skin_entry_name_is_plain(reader.entry_name()));
        if (result == teSkinEntry::end || result == teSkinEntry::truncated || result == teSkinEntry::too_many)
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const tcFuzzWorkingFolder working;
    unpack_input(data, size);
    FUZZ_CHECK(working.untouched());
    return 0;
}
