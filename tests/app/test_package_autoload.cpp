// The start-up installation of the packages in the "autoload" folder: a good package is installed and then
// deleted; one that cannot be installed is reported, kept as "*.pkg.failed" and not tried again.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "app/package_autoload.h"
#include "core/base/tc_ini_file.h"
#include "presets/pset_packages_list.h"
#include "tests/support/test_files.h"
#include "tests/support/ui_fakes.h"

namespace {

QByteArray le16(uint16_t v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char(v >> 8)); }

// Laid out by hand: the magic BB BB AA AA, 12 zero bytes, then one entry (tag CD AB, name length, data
// length, name, complemented data).
QByteArray package_with(const QByteArray& name, const QByteArray& data) {
    QByteArray stored = data;
    for (char& c : stored) c = char(~uint8_t(c));
    return QByteArray("\xBB\xBB\xAA\xAA", 4) + QByteArray(12, '\0') + QByteArray("\xCD\xAB", 2) +
           le16(uint16_t(name.size())) + le16(uint16_t(data.size())) + le16(0) + name + stored;
}

class PackageAutoloadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        presets = temp.filePath(QStringLiteral("presets"));
        favorites = QDir(presets).filePath(QStringLiteral("favorites"));
        autoload = QDir(presets).filePath(QStringLiteral("autoload"));
        ASSERT_TRUE(QDir().mkpath(favorites));
        ini =
            std::make_unique<tcIniFile>(temp.filePath(QStringLiteral("kr770xmavo.ini")), tcIniFile::KIND_XML);
        context.presets_dir = presets;
        context.favorites_dir = favorites;
        context.main_ini = ini.get();
        context.boxes = &boxes;
    }
    QString in_autoload(const char* name) const { return QDir(autoload).filePath(QString::fromLatin1(name)); }
    QStringList autoload_files() const { return QDir(autoload).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir temp;
    QString presets, favorites, autoload;
    std::unique_ptr<tcIniFile> ini;
    tcRecordingBoxes boxes;
    tsPresetContext context;
};

TEST_F(PackageAutoloadTest, AGoodPackageIsInstalledAndDeletedABadOneIsReportedAndSetAside) {
    ASSERT_TRUE(QDir().mkpath(autoload));
    put_file(in_autoload("Good.pkg"), package_with("Rock/x.kr770x", "ab"));
    put_file(in_autoload("Bad.pkg"), QByteArray("PKG?") + QByteArray(40, 'x'));
    // Right magic, but the entry stops inside its head: the install fails without a box of its own.
    put_file(in_autoload("Cut.pkg"), package_with("y.kr770x", "cd").left(20));
    put_file(in_autoload("notes.txt"), "left alone");
    // Left by an earlier start; replaced by this start's failure.
    put_file(in_autoload("Cut.pkg.failed"), "older");

    const tsPackageAutoload result = autoload_preset_packages(context, nullptr);
    EXPECT_EQ(result.installed, QStringList{QStringLiteral("Good.pkg")});
    EXPECT_EQ(result.failed, (QStringList{QStringLiteral("Bad.pkg"), QStringLiteral("Cut.pkg")}));

    EXPECT_EQ(file_bytes(QDir(favorites).filePath(QStringLiteral("Good/Rock/x.kr770x"))), QByteArray("ab"));
    EXPECT_TRUE(pset_package_listed(context, QStringLiteral("Good")));
    EXPECT_FALSE(pset_package_listed(context, QStringLiteral("Bad")));
    EXPECT_FALSE(pset_package_listed(context, QStringLiteral("Cut")));
    EXPECT_EQ(autoload_files(), (QStringList{QStringLiteral("Bad.pkg.failed"),
                                             QStringLiteral("Cut.pkg.failed"), QStringLiteral("notes.txt")}));
    EXPECT_EQ(file_bytes(in_autoload("Cut.pkg.failed")), package_with("y.kr770x", "cd").left(20))
        << "the failed package is kept for the user";

    // The wrong magic has its own box first; every failure is reported once under "Error".
    std::vector<std::pair<QString, QString>> shown;
    for (const auto& b : boxes.boxes) shown.emplace_back(b.title, b.text);
    const std::pair<QString, QString> error{QStringLiteral("Error"),
                                            QStringLiteral("Unable to install preset package")};
    EXPECT_EQ(
        shown,
        (std::vector<std::pair<QString, QString>>{
            {QStringLiteral("Install Preset"), QStringLiteral("This is not an KR770HD preset package.")},
            error,
            error}));

    // The next start finds nothing to try.
    boxes.boxes.clear();
    const tsPackageAutoload again = autoload_preset_packages(context, nullptr);
    EXPECT_TRUE(again.installed.isEmpty());
    EXPECT_TRUE(again.failed.isEmpty());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PackageAutoloadTest, APackageNamedWithALeadingColonIsSetAsideAndLeavesNothingElsewhere) {
    // The name gives no folder name the favourites may hold, and the file itself is found by its place in
    // the autoload folder, not taken for one of the program's resources.
    ASSERT_TRUE(QDir().mkpath(autoload));
    const QString name = QStringLiteral(":Live.pkg");
    put_file(autoload + QLatin1Char('/') + name, package_with("x.kr770x", "ab"));
    const QString working = temp.filePath(QStringLiteral("working"));
    ASSERT_TRUE(QDir().mkpath(working));
    const tcWorkingFolder in_working(working);

    const tsPackageAutoload result = autoload_preset_packages(context, nullptr);
    EXPECT_TRUE(result.installed.isEmpty());
    EXPECT_EQ(result.failed, QStringList{name});
    EXPECT_EQ(autoload_files(), QStringList{name + QStringLiteral(".failed")});
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(folder_snapshot(favorites).empty());
    EXPECT_TRUE(folder_snapshot(working).empty());
    EXPECT_TRUE(pset_package_names(context).isEmpty());

    boxes.boxes.clear();
    const tsPackageAutoload again = autoload_preset_packages(context, nullptr);
    EXPECT_TRUE(again.failed.isEmpty());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PackageAutoloadTest, TheFolderIsMadeWhenMissingAndAnEmptyFolderDoesNothing) {
    const tsPackageAutoload result = autoload_preset_packages(context, nullptr);
    EXPECT_TRUE(QFileInfo(autoload).isDir());
    EXPECT_TRUE(result.installed.isEmpty());
    EXPECT_TRUE(result.failed.isEmpty());
    EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
