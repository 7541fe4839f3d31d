// Preset packages: whatever a "*.pkg" file holds is installed into a favourites root of the scratch folder.
// A failed install leaves nothing behind; a successful one makes exactly one folder of plain files and
// folders; and the package we build of that folder installs to the same preset files. Nothing lands in the
// working folder.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMessageBox>
#include <QString>
#include <map>
#include <memory>

#include "core/base/tc_ini_file.h"
#include "presets/preset_package.h"
#include "presets/pset_order_file.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/message_box_runner.h"

namespace {

// Answers every box at once: there is no one to read it.
class tcSilentBoxes : public tcMessageBoxRunner {
  public:
    QMessageBox::StandardButton show(QWidget*, QMessageBox::Icon, const QString&, const QString&,
                                     QMessageBox::StandardButtons,
                                     QMessageBox::StandardButton default_button) override {
        return default_button == QMessageBox::NoButton ? QMessageBox::Ok : default_button;
    }
};

const QDir::Filters kEverything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// The files a package of the folder carries (hidden ones stay out), by path below it, with their bytes.
std::map<QString, QByteArray> packable_files(const QString& folder) {
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QFileInfo(path).fileName();
        if (pset_is_preset_file_name(name) || name == QLatin1String(PSET_ORDER_FILE))
            files[QDir(folder).relativeFilePath(path)] = fuzz_file_bytes(path);
    }
    return files;
}

// Every entry below the folder is a plain file or folder, never a link.
void check_plain_tree(const QString& folder) {
    QDirIterator it(folder, kEverything, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        FUZZ_CHECK(!info.isSymLink() && (info.isFile() || info.isDir()));
        FUZZ_CHECK(
            info.absoluteFilePath().startsWith(QFileInfo(folder).absoluteFilePath() + QLatin1Char('/')));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_start(argc, argv, tcFuzzToolkit::CORE);
    return 0;
}

namespace {

void install_input(const uint8_t* data, size_t size) {
    const QString package = fuzz_input_file("package", "incoming/Morning Drive.pkg", data, size);
    const QString incoming = QFileInfo(package).path();
    const QString root = QFileInfo(incoming).path();
    const QString favorites = root + QStringLiteral("/favorites");
    QDir().mkpath(favorites);

    tcSilentBoxes boxes;
    tcIniFile ini(root + QStringLiteral("/kr770xmavo.ini"), tcIniFile::KIND_XML);
    tsPresetContext context;
    context.favorites_dir = favorites;
    context.main_ini = &ini;
    context.boxes = &boxes;

    QString installed;
    if (install_preset_package(context, package, &installed) != 0) {
        FUZZ_CHECK(QDir(favorites).entryList(kEverything).isEmpty());
        return;
    }
    FUZZ_CHECK(installed == QStringLiteral("Morning Drive"));
    FUZZ_CHECK(QDir(favorites).entryList(kEverything) == QStringList{installed});
    const QString folder = favorites + QLatin1Char('/') + installed;
    check_plain_tree(folder);

    // Our own package of what was installed brings back every preset and order file.
    const QString rebuilt = incoming + QStringLiteral("/Again.pkg");
    FUZZ_CHECK(build_preset_package(rebuilt, folder) == 0);
    QString second;
    FUZZ_CHECK(install_preset_package(context, rebuilt, &second) == 0 && second == QStringLiteral("Again"));
    FUZZ_CHECK(packable_files(folder) == packable_files(favorites + QLatin1Char('/') + second));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const tcFuzzWorkingFolder working;
    install_input(data, size);
    FUZZ_CHECK(working.untouched());
    return 0;
}
