// Preset packages: the bytes a build writes, the round trip through an install, the folder names an install
// chooses, and hostile packages that must leave nothing behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <string>

#include "core/base/tc_ini_file.h"
#include "core/files/preset_file.h"
#include "presets/preset_package.h"
#include "presets/pset_order_file.h"
#include "presets/pset_packages_list.h"
#include "tests/support/fifo_watch.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_files.h"
#include "tests/support/ui_fakes.h"

namespace {

// Golden package of the fixture folder made by PackageTest::make_source. Computed apart from the code
// under test with this Python one-off:
//   def entry(name, data):
//       n = name.encode('latin-1')
//       return struct.pack('<HHI', 0xABCD, len(n), len(data)) + n + bytes(255 - b for b in data)
//   pkg = (struct.pack('<I', 0xAAAABBBB) + bytes(12) + entry('a.kr770x', b'')
//          + entry('B.kr770x', b'\x00\x01\xff\x7f')
//          + entry('kr770x_pset_idx.txt', b'B.kr770x\r\na.kr770x\r\n')
//          + entry('Caf\xe9/x.kr770x', b'hello') + entry('Z/y.KR770X', b'\x80'))
//   print(pkg.hex())
const char* const GOLDEN_HEX =
    "bbbbaaaa000000000000000000000000cdab080000000000612e6b7237373078"
    "cdab080004000000422e6b7237373078fffe0080cdab1300140000006b723737"
    "30785f707365745f6964782e747874bdd1948dc8c8cf87f2f59ed1948dc8c8cf"
    "87f2f5cdab0d0005000000436166e92f782e6b7237373078979a939390cdab0a"
    "00010000005a2f792e4b52373730587f";

// Every file and folder below a folder, hidden ones too, with the files' bytes in hexadecimal.
using tcTreeShot = std::map<std::string, std::string>;

tcTreeShot snapshot(const QString& folder) {
    tcTreeShot out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        out[QDir(folder).relativeFilePath(path).toStdString()] =
            info.isDir() ? std::string("<folder>") : file_bytes(path).toHex().toStdString();
    }
    return out;
}

QByteArray u16(uint16_t v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char(v >> 8)); }
QByteArray u32(uint32_t v) { return u16(uint16_t(v & 0xFFFF)) + u16(uint16_t(v >> 16)); }

QByteArray package_header() { return u32(PSET_PACKAGE_MAGIC) + QByteArray(12, '\0'); }

// An entry as a package holds it; the lengths may be made to lie.
QByteArray entry(const QByteArray& name, const QByteArray& data, uint16_t tag = PSET_PACKAGE_TAG,
                 int name_length = -1, int data_length = -1) {
    QByteArray stored = data;
    for (char& c : stored) c = char(~uint8_t(c));
    return u16(tag) + u16(uint16_t(name_length < 0 ? name.size() : name_length)) +
           u32(uint32_t(data_length < 0 ? data.size() : data_length)) + name + stored;
}

class PackageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        favorites = temp.filePath(QStringLiteral("data/presets/favorites"));
        ASSERT_TRUE(QDir().mkpath(favorites));
        ini = std::make_unique<tcIniFile>(temp.filePath(QStringLiteral("data/kr770xmavo.ini")),
                                          tcIniFile::KIND_XML);
        context.favorites_dir = favorites;
        context.main_ini = ini.get();
        context.boxes = &boxes;
    }

    // The folder of the golden package, with what must stay out of it: another kind of file, an empty
    // folder, a hidden file, and symbolic links to a file and to a folder.
    QString make_source() {
        const QString src = temp.filePath(QStringLiteral("src"));
        for (const QString& sub : {QStringLiteral("Caf\u00e9"), QStringLiteral("empty"), QStringLiteral("Z")})
            EXPECT_TRUE(QDir().mkpath(src + QLatin1Char('/') + sub));
        put_file(src + QStringLiteral("/a.kr770x"), "");
        put_file(src + QStringLiteral("/B.kr770x"), QByteArray("\x00\x01\xff\x7f", 4));
        put_file(src + QStringLiteral("/kr770x_pset_idx.txt"), "B.kr770x\r\na.kr770x\r\n");
        put_file(src + QStringLiteral("/readme.txt"), "not packed");
        put_file(src + QStringLiteral("/.hidden.kr770x"), "not packed");
        put_file(src + QStringLiteral("/Caf\u00e9/x.kr770x"), "hello");
        put_file(src + QStringLiteral("/Z/y.KR770X"), "\x80");
        EXPECT_TRUE(QFile::link(src + QStringLiteral("/B.kr770x"), src + QStringLiteral("/link.kr770x")));
        EXPECT_TRUE(QFile::link(src + QStringLiteral("/Z"), src + QStringLiteral("/linked")));
        return src;
    }

    QString write_package(const char* name, const QByteArray& bytes) {
        // Not temp.filePath: it would give a name that starts with ":" back as it is.
        const QString path = temp.path() + QLatin1Char('/') + QString::fromLatin1(name);
        put_file(path, bytes);
        return path;
    }

    QString packages() const { return ini->read_qstring("PRESETS", "packages", QString()); }

    QTemporaryDir temp;
    QString favorites;
    std::unique_ptr<tcIniFile> ini;
    tcRecordingBoxes boxes;
    tsPresetContext context;
};

}  // namespace

TEST_F(PackageTest, TheExampleEntry) {
    // A two-byte preset x.kr770x holding 61 62, in the packaged folder itself.
    const QString src = temp.filePath(QStringLiteral("one"));
    ASSERT_TRUE(QDir().mkpath(src));
    put_file(src + QStringLiteral("/x.kr770x"), "ab");
    const QString out = temp.filePath(QStringLiteral("one.pkg"));
    ASSERT_EQ(0, build_preset_package(out, src));
    EXPECT_EQ(QByteArray::fromHex("BBBBAAAA000000000000000000000000"
                                  "CDAB080002000000") +
                  "x.kr770x" + QByteArray::fromHex("9E9D"),
              file_bytes(out));
}

TEST_F(PackageTest, BuildMatchesTheIndependentComputation) {
    const QString out = temp.filePath(QStringLiteral("Live.pkg"));
    ASSERT_EQ(0, build_preset_package(out, make_source()));
    EXPECT_EQ(QByteArray::fromHex(GOLDEN_HEX).toHex().toStdString(), file_bytes(out).toHex().toStdString());
}

TEST_F(PackageTest, RoundTripCarriesEveryByteAndChoosesFreeNames) {
    const QString src = make_source();
    const QString pkg = temp.filePath(QStringLiteral("Live.pkg"));
    ASSERT_EQ(0, build_preset_package(pkg, src));

    QString name;
    ASSERT_EQ(0, install_preset_package(context, pkg, &name));
    EXPECT_EQ(QStringLiteral("Live"), name);
    const tcTreeShot installed = snapshot(favorites + QStringLiteral("/Live"));
    const QStringList carried = {QStringLiteral("a.kr770x"), QStringLiteral("B.kr770x"),
                                 QStringLiteral("kr770x_pset_idx.txt"), QStringLiteral("Caf\u00e9/x.kr770x"),
                                 QStringLiteral("Z/y.KR770X")};
    tcTreeShot expect;
    expect[QStringLiteral("Caf\u00e9").toStdString()] = "<folder>";
    expect["Z"] = "<folder>";
    for (const QString& file : carried)
        expect[file.toStdString()] = file_bytes(src + QLatin1Char('/') + file).toHex().toStdString();
    EXPECT_EQ(expect, installed);
    EXPECT_EQ(QStringLiteral("Live"), packages());
    EXPECT_FALSE(ini->is_dirty()) << "the list is written at once";
    EXPECT_TRUE(boxes.boxes.empty());

    // The same package again takes " (2)" up to " (9)"; a tenth install changes nothing.
    for (int n = 2; n <= 9; ++n) {
        ASSERT_EQ(0, install_preset_package(context, pkg, &name));
        EXPECT_EQ(QStringLiteral("Live (%1)").arg(n), name);
        EXPECT_EQ(expect, snapshot(favorites + QLatin1Char('/') + name));
    }
    const tcTreeShot before = snapshot(temp.path());
    EXPECT_EQ(-1, install_preset_package(context, pkg));
    EXPECT_EQ(before, snapshot(temp.path()));
    EXPECT_EQ(9, packages().split(QLatin1Char(';')).size());
}

TEST_F(PackageTest, ANameListedOrPresentIsPassedOver) {
    const QString pkg = write_package("Night.pkg", package_header());
    // Listed without a folder (deleted by hand), and a plain file of the next name.
    ini->write_qstring("PRESETS", "packages", QStringLiteral("Night"));
    put_file(favorites + QStringLiteral("/Night (2)"), "a file");
    QString name;
    ASSERT_EQ(0, install_preset_package(context, pkg, &name));
    EXPECT_EQ(QStringLiteral("Night (3)"), name);
    EXPECT_TRUE(QFileInfo(favorites + QStringLiteral("/Night (3)")).isDir());
    EXPECT_EQ(QStringLiteral("Night;Night (3)"), packages());
}

TEST_F(PackageTest, AnEmptyFolderPacksToTheHeaderAndInstallsAsAnEmptyFolder) {
    const QString src = temp.filePath(QStringLiteral("Empty"));
    ASSERT_TRUE(QDir().mkpath(src + QStringLiteral("/sub")));
    put_file(src + QStringLiteral("/readme.txt"), "not packed");
    const QString pkg = temp.filePath(QStringLiteral("Empty.pkg"));
    ASSERT_EQ(0, build_preset_package(pkg, src));
    EXPECT_EQ(package_header(), file_bytes(pkg));
    ASSERT_EQ(0, install_preset_package(context, pkg));
    EXPECT_TRUE(QFileInfo(favorites + QStringLiteral("/Empty")).isDir());
    EXPECT_TRUE(snapshot(favorites + QStringLiteral("/Empty")).empty());
    EXPECT_EQ(QStringLiteral("Empty"), packages());
}

TEST_F(PackageTest, TheInstalledFolderHasTheModeOfAFolderTheProgramMakesElsewhere) {
    // An install fills a private staging folder first; the folder it becomes follows the user's umask like
    // its sub-folders and a favourites folder made with New Folder, not the staging folder's owner-only mode.
    const QString pkg = temp.filePath(QStringLiteral("Live.pkg"));
    ASSERT_EQ(0, build_preset_package(pkg, make_source()));
    for (const mode_t mask : {mode_t(022), mode_t(002)}) {
        const mode_t kept = ::umask(mask);
        QString name;
        const bool installed = install_preset_package(context, pkg, &name) == 0;
        const QString made = favorites + QStringLiteral("/Made %1").arg(mask, 3, 8, QLatin1Char('0'));
        const bool made_ok = QDir(favorites).mkdir(QFileInfo(made).fileName());
        ::umask(kept);
        ASSERT_TRUE(installed && made_ok) << "umask " << std::oct << mask;
        const QFileDevice::Permissions expect = QFileInfo(made).permissions();
        EXPECT_EQ(QFileInfo(favorites + QLatin1Char('/') + name).permissions(), expect)
            << "umask " << std::oct << mask;
        EXPECT_EQ(QFileInfo(favorites + QLatin1Char('/') + name + QStringLiteral("/Z")).permissions(), expect)
            << "umask " << std::oct << mask;
    }
    // Nothing of the staging is left behind.
    EXPECT_EQ(QDir(favorites).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4);
}

TEST_F(PackageTest, TheFolderNameLosesWhatWouldSplitTheList) {
    const QString pkg = write_package("Li;ve\x01.v2.pkg", package_header());
    QString name;
    ASSERT_EQ(0, install_preset_package(context, pkg, &name));
    EXPECT_EQ(QStringLiteral("Li_ve_"), name);
    EXPECT_EQ(QStringList{name}, pset_package_names(context));

    // A name that is all extension gives no folder name at all.
    const tcTreeShot before = snapshot(temp.path());
    EXPECT_EQ(-1, install_preset_package(context, write_package(".pkg", package_header())));
    EXPECT_EQ(before.size() + 1, snapshot(temp.path()).size());  // the package file itself
}

TEST_F(PackageTest, HostilePackagesLeaveNothingOutsideOrBehind) {
    const QByteArray ok = entry("ok.kr770x", "fine");
    const struct {
        const char* what;
        QByteArray body;  // after the header
    } cases[] = {
        {"cut entry head", ok + QByteArray("\xCD\xAB\x01", 3)},
        {"bad tag", entry("x.kr770x", "x", 0x1234)},
        {"name of 1024 bytes", entry(QByteArray(1024, 'n'), "x")},
        {"cut name", entry("x.kr770x", "", PSET_PACKAGE_TAG, 20)},
        {"cut data", entry("x.kr770x", "abc", PSET_PACKAGE_TAG, -1, 10)},
        {"complete entry, then cut data", ok + entry("y.kr770x", "abc", PSET_PACKAGE_TAG, -1, 4)},
        {"parent component", entry("../evil.kr770x", "x")},
        {"parent component inside", entry("sub/../../evil.kr770x", "x")},
        {"absolute path", entry(QFile::encodeName(temp.filePath(QStringLiteral("evil.kr770x"))), "x")},
        {"backslash", entry("..\\evil.kr770x", "x")},
        {"drive colon", entry("C:evil.kr770x", "x")},
        {"drive colon in a component", entry("sub/c:evil.kr770x", "x")},
        {"empty component", entry("sub//x.kr770x", "x")},
        {"trailing separator", entry("sub/", "x")},
        {"dot component", entry("./x.kr770x", "x")},
        {"control byte", entry("x\x01.kr770x", "x")},
        {"newline", entry("x\n.kr770x", "x")},
        {"empty name", entry("", "x")},
        {"a file where a folder must go", entry("a", "x") + entry("a/b.kr770x", "y")},
    };
    ini->write_qstring("PRESETS", "packages", QStringLiteral("Old"));
    ASSERT_TRUE(ini->flush());
    for (const auto& c : cases) {
        const QString pkg = write_package("Bad.pkg", package_header() + c.body);
        const tcTreeShot before = snapshot(temp.path());
        EXPECT_EQ(-1, install_preset_package(context, pkg)) << c.what;
        EXPECT_EQ(before, snapshot(temp.path())) << c.what;
        EXPECT_EQ(QStringLiteral("Old"), packages()) << c.what;
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PackageTest, ANameThatStartsWithAColonStaysInItsFolder) {
    // The toolkit reads a path that starts with ":" as one into the program's resources, so such a name
    // joined to a folder is the name alone, and a folder made of it lands in the working folder.
    const struct {
        const char* what;
        const char* package;
        QByteArray body;  // after the header
    } cases[] = {
        {"entry into a folder", "Bad.pkg", entry(":/tmp/xy.kr770x", "x")},
        {"entry after a complete one", "Bad.pkg", entry("ok.kr770x", "fine") + entry(":/tmp/xy.kr770x", "x")},
        {"entry without a folder", "Bad.pkg", entry(":xy.kr770x", "x")},
        {"entry in a sub-folder", "Bad.pkg", entry("sub/:xy.kr770x", "x")},
        {"package file", ":Live.pkg", entry("ok.kr770x", "fine")},
    };
    const QString outside = temp.path() + QStringLiteral("/working");
    ASSERT_TRUE(QDir().mkpath(outside));
    for (const QString& working_folder : {outside, favorites}) {
        const tcWorkingFolder working(working_folder);
        for (const auto& c : cases) {
            const std::string what = std::string(c.what) + " from " + working_folder.toStdString();
            const QString pkg = write_package(c.package, package_header() + c.body);
            const tcTreeShot before = snapshot(temp.path());
            EXPECT_EQ(-1, install_preset_package(context, pkg)) << what;
            EXPECT_EQ(before, snapshot(temp.path())) << what;
            EXPECT_TRUE(packages().isEmpty()) << what;
            QFile::remove(pkg);
        }
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PackageTest, NotAPackage) {
    // Wrong magic: one information box, nothing left, nothing listed.
    const QByteArray wrong = QByteArray("SKIN") + QByteArray(12, '\0') + entry("x.kr770x", "x");
    const tcTreeShot before = snapshot(temp.path());
    EXPECT_EQ(-1, install_preset_package(context, write_package("Wrong.pkg", wrong)));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ(QMessageBox::Information, boxes.boxes[0].icon);
    EXPECT_EQ(QStringLiteral("Install Preset"), boxes.boxes[0].title);
    EXPECT_EQ(QStringLiteral("This is not an KR770HD preset package."), boxes.boxes[0].text);
    EXPECT_EQ(QMessageBox::StandardButtons(QMessageBox::Ok), boxes.boxes[0].buttons);
    EXPECT_EQ(before.size() + 1, snapshot(temp.path()).size());
    EXPECT_TRUE(packages().isEmpty());

    // Shorter than a header: refused without a box.
    EXPECT_EQ(-1, install_preset_package(context, write_package("Short.pkg", package_header().left(15))));
    EXPECT_EQ(1u, boxes.boxes.size());
    // A folder of that name is no package.
    ASSERT_TRUE(QDir().mkpath(temp.filePath(QStringLiteral("Dir.pkg"))));
    EXPECT_EQ(-1, install_preset_package(context, temp.filePath(QStringLiteral("Dir.pkg"))));
    EXPECT_FALSE(QFileInfo::exists(favorites + QStringLiteral("/Dir")));
    // Nor is a FIFO, which is never opened: it would hold the install until some writer came.
    tcFifoWatch fifo(temp.filePath(QStringLiteral("Fifo.pkg")));
    ASSERT_TRUE(fifo.made());
    EXPECT_EQ(-1, install_preset_package(context, temp.filePath(QStringLiteral("Fifo.pkg"))));
    EXPECT_FALSE(QFileInfo::exists(favorites + QStringLiteral("/Fifo")));
    EXPECT_FALSE(fifo.opened());
    EXPECT_EQ(1u, boxes.boxes.size());
}

// Only plain files go into a package, and none larger than the program reads as what its name says it is. A
// FIFO (which would hold the build until some writer came) or a folder in the place of a file to pack cannot
// be read, and is never opened; a folder walk passes both over. A preset or order file larger than the
// program reads is too large, refused before a byte of it is read, and the old package is kept.
TEST_F(PackageTest, OnlyPlainFilesOfAPresetOrOrderFilesSizeArePacked) {
    const QString src = temp.filePath(QStringLiteral("odd-src"));
    const QString out = temp.filePath(QStringLiteral("Out.pkg"));
    enum class teMake { fifo, folder, sparse };
    const struct {
        const char* what;
        QString name;
        teMake make;
        qint64 size;    // of a sparse file
        QString error;  // followed by the file's path
        bool built;     // a build of the folder passes the file over
    } cases[] = {
        {"FIFO", QStringLiteral("x.kr770x"), teMake::fifo, 0, QStringLiteral("Unable to read "), true},
        {"folder", QStringLiteral("x.kr770x"), teMake::folder, 0, QStringLiteral("Unable to read "), true},
        {"preset file larger than a preset file is read", QStringLiteral("x.kr770x"), teMake::sparse,
         PSET_FILE_MAX_SIZE + 1, QStringLiteral("Too large for a package: "), false},
        {"order file larger than an order file is read", QString::fromLatin1(PSET_ORDER_FILE), teMake::sparse,
         PSET_ORDER_FILE_MAX_SIZE + 1, QStringLiteral("Too large for a package: "), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(src).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(src));
        put_file(src + QStringLiteral("/a.kr770x"), "fine");
        const QString file = src + QLatin1Char('/') + c.name;
        std::unique_ptr<tcFifoWatch> fifo;
        if (c.make == teMake::fifo) {
            fifo = std::make_unique<tcFifoWatch>(file);
            ASSERT_TRUE(fifo->made());
        } else if (c.make == teMake::folder) {
            ASSERT_TRUE(QDir().mkpath(file));
        } else {
            put_file(file, "x");
            ASSERT_TRUE(QFile::resize(file, c.size));  // a few bytes on disk
        }

        QBuffer entry_out;
        ASSERT_TRUE(entry_out.open(QIODevice::WriteOnly));
        QString error;
        EXPECT_EQ(-1, pack_preset_file(src + QLatin1Char('/'), file, entry_out, &error));
        EXPECT_EQ(c.error + file, error);
        EXPECT_TRUE(entry_out.data().isEmpty());

        put_file(out, "old package");
        error.clear();
        if (c.built) {
            EXPECT_EQ(0, build_preset_package(out, src, &error)) << error.toStdString();
            EXPECT_EQ(package_header() + entry("a.kr770x", "fine"), file_bytes(out));
        } else {
            EXPECT_EQ(-1, build_preset_package(out, src, &error));
            EXPECT_EQ(c.error + file, error);
            EXPECT_TRUE(file_bytes(out) == "old package");
        }
        EXPECT_FALSE(fifo && fifo->opened());
    }
}

TEST_F(PackageTest, BuildFailuresNameTheFileAndKeepTheOldPackage) {
    const QString out = temp.filePath(QStringLiteral("Out.pkg"));
    const QString deep = QString(250, QLatin1Char('d'));
    const struct {
        const char* what;
        QString file;  // below the packaged folder; its name is what the error must show
    } cases[] = {
        {"no 8-bit form", QStringLiteral("\u03a9mega.kr770x")},
        {"name of 1024 bytes or more",
         QStringList(5, deep).join(QLatin1Char('/')) + QStringLiteral("/x.kr770x")},
        {"a name an install refuses", QStringLiteral("c:drive/x.kr770x")},
        {"a backslash an install refuses", QStringLiteral("a\\b/x.kr770x")},
        {"deeper in folders than an install takes",
         QStringLiteral("d/").repeated(PSET_PACKAGE_MAX_DEPTH + 1) + QStringLiteral("x.kr770x")},
    };
    for (const auto& c : cases) {
        const QString src = temp.filePath(QStringLiteral("bad-src"));
        QDir(src).removeRecursively();
        const QString file = src + QLatin1Char('/') + c.file;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath())) << c.what;
        put_file(src + QStringLiteral("/a.kr770x"), "fine");
        put_file(file, "x");
        put_file(out, "old package");
        QString error;
        EXPECT_EQ(-1, build_preset_package(out, src, &error)) << c.what;
        EXPECT_TRUE(error.contains(file)) << c.what << ": " << error.toStdString();
        EXPECT_EQ("old package", file_bytes(out).toStdString()) << c.what;
    }

    QString error;
    const QString nowhere = temp.filePath(QStringLiteral("missing/Out.pkg"));
    EXPECT_EQ(-1, build_preset_package(nowhere, make_source(), &error));
    EXPECT_TRUE(error.contains(nowhere)) << error.toStdString();
    const QString no_folder = temp.filePath(QStringLiteral("no-such-folder"));
    EXPECT_EQ(-1, build_preset_package(out, no_folder, &error));
    EXPECT_TRUE(error.contains(no_folder)) << error.toStdString();
}

// A package past the size bound, or one whose install would make more files and folders than the bound
// (each entry a file, each folder on the way counted once), is refused like any other bad package, and so
// is one with a preset or order file larger than the program reads as such: it could never be read back.
TEST_F(PackageTest, PackagesPastTheirBoundsAreRefusedAndLeaveNothingBehind) {
    const auto files = [](int count, const QByteArray& folder) {
        QByteArray body;
        for (int i = 0; i < count; ++i) body += entry(folder + QByteArray::number(i) + ".kr770x", "");
        return body;
    };
    // Chains of folders as deep as the bound, a file at the end of each, until they make one more than the
    // bound.
    const int chain = PSET_PACKAGE_MAX_DEPTH + 1;
    QByteArray deep;
    for (int top = 0; top <= PSET_PACKAGE_MAX_ENTRIES / chain; ++top)
        deep += entry(
            QByteArray::number(top) + QByteArray("/d").repeated(PSET_PACKAGE_MAX_DEPTH - 1) + "/x.kr770x",
            "");
    const qint64 one_past = PSET_PACKAGE_MAX_SIZE + 1;
    const QByteArray pad_head =
        u16(PSET_PACKAGE_TAG) + u16(3) +
        u32(uint32_t(one_past - PSET_PACKAGE_HEADER_SIZE - PSET_PACKAGE_ENTRY_HEAD_SIZE - 3)) + "pad";
    const struct {
        const char* what;
        QByteArray body;     // after the header
        qint64 sparse_size;  // the package is then made that long, the rest zero bytes; 0 leaves it as it is
        bool installed;
    } cases[] = {
        {"as many files as the bound", files(PSET_PACKAGE_MAX_ENTRIES, ""), 0, true},
        {"one file more", files(PSET_PACKAGE_MAX_ENTRIES + 1, ""), 0, false},
        {"files and their folder, as many as the bound", files(PSET_PACKAGE_MAX_ENTRIES - 1, "f/"), 0, true},
        {"one folder more", files(PSET_PACKAGE_MAX_ENTRIES - 1, "f/g/"), 0, false},
        {"deep folders past the bound", deep, 0, false},
        {"a file deeper in folders than the bound",
         entry(QByteArray("d/").repeated(PSET_PACKAGE_MAX_DEPTH + 1) + "x.kr770x", ""), 0, false},
        {"a file as deep as the bound",
         entry(QByteArray("d/").repeated(PSET_PACKAGE_MAX_DEPTH) + "x.kr770x", ""), 0, true},
        {"a preset file larger than one is read", entry("x.kr770x", QByteArray(PSET_FILE_MAX_SIZE + 1, 'x')),
         0, false},
        {"an order file larger than one is read",
         entry("sub/" + QByteArray(PSET_ORDER_FILE), QByteArray(PSET_ORDER_FILE_MAX_SIZE + 1, 'x')), 0,
         false},
        {"one byte past the size bound", pad_head, one_past, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(favorites).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(favorites));
        ini->write_qstring("PRESETS", "packages", QStringLiteral("Old"));
        const QString pkg = write_package("Big.pkg", package_header() + c.body);
        if (c.sparse_size > 0) {
            ASSERT_TRUE(QFile::resize(pkg, c.sparse_size));
        }
        const tcTreeShot before = snapshot(favorites);
        EXPECT_EQ(c.installed ? 0 : -1, install_preset_package(context, pkg));
        if (c.installed) {
            EXPECT_EQ(QStringLiteral("Old;Big"), packages());
        } else {
            EXPECT_TRUE(before == snapshot(favorites)) << "nothing left behind";
            EXPECT_EQ(QStringLiteral("Old"), packages());
        }
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

// The builder refuses to build what an install would refuse, says why, and keeps the old package.
TEST_F(PackageTest, TheBuilderRefusesAPackagePastItsBounds) {
    const QString out = temp.filePath(QStringLiteral("Out.pkg"));
    const struct {
        const char* what;
        int files;         // preset files in the folder
        qint64 file_size;  // each, sparse
        QString error;
    } cases[] = {
        {"more files than the bound", PSET_PACKAGE_MAX_ENTRIES + 1, 0,
         QStringLiteral("The package would make more than %1 files and folders")
             .arg(PSET_PACKAGE_MAX_ENTRIES)},
        {"larger than the bound", int(PSET_PACKAGE_MAX_SIZE / PSET_FILE_MAX_SIZE) + 1, PSET_FILE_MAX_SIZE,
         QStringLiteral("The package would be larger than %1 bytes").arg(PSET_PACKAGE_MAX_SIZE)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString src = temp.filePath(QStringLiteral("big-src"));
        QDir(src).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(src));
        for (int i = 0; i < c.files; ++i) {
            const QString file = src + QStringLiteral("/%1.kr770x").arg(i);
            put_file(file, "");
            ASSERT_TRUE(QFile::resize(file, c.file_size));
        }
        put_file(out, "old package");
        QString error;
        EXPECT_EQ(-1, build_preset_package(out, src, &error));
        EXPECT_EQ(c.error, error);
        EXPECT_TRUE(file_bytes(out) == "old package");
    }
}

namespace {

constexpr qint64 kPackageBound = qint64(64) * 1024 * 1024;

// A tree of preset files whose entries come to one byte past 64 MiB: full-sized files in the packaged folder
// and a sub-folder, a tail file that takes what is left, and last, in a sub-folder after that one, 40 empty
// files whose heads and names alone make the last 800 bytes.
struct tsFullTree {
    std::vector<std::pair<QString, qint64>> files;  // names below the folder, in the order they are packed
    size_t tail = 0;                                // the tail file's place
    qint64 empty_cost = 0;                          // what the empty files' entries take
};

tsFullTree full_tree() {
    tsFullTree tree;
    for (int i = 0; i < 32; ++i)
        tree.files.emplace_back(QStringLiteral("%1.kr770x").arg(i, 2, 10, QLatin1Char('0')),
                                PSET_FILE_MAX_SIZE);
    for (int i = 32; i < 63; ++i)
        tree.files.emplace_back(QStringLiteral("more/%1.kr770x").arg(i), PSET_FILE_MAX_SIZE);
    tree.tail = tree.files.size();
    tree.files.emplace_back(QStringLiteral("more/tail.kr770x"), 0);
    for (int i = 0; i < 40; ++i)
        tree.files.emplace_back(QStringLiteral("zz/%1.kr770x").arg(i, 2, 10, QLatin1Char('0')), 0);
    // Counted as the format lays entries out: a 16-byte header, then for each entry a head of 8 bytes and the
    // name before its data.
    qint64 size = 16;
    for (size_t i = 0; i < tree.files.size(); ++i) {
        const qint64 entry_size = 8 + tree.files[i].first.size() + tree.files[i].second;
        size += entry_size;
        if (i > tree.tail) tree.empty_cost += entry_size;
    }
    tree.files[tree.tail].second = kPackageBound + 1 - size;
    return tree;
}

// How much smaller the tail file is made, and whether the package then builds.
struct tsTailCase {
    const char* name;
    qint64 less;
    bool built;
};

void PrintTo(const tsTailCase& c, std::ostream* out) { *out << c.name; }

class PackageSizeBound : public PackageTest, public ::testing::WithParamInterface<tsTailCase> {};

}  // namespace

// The package bound holds for every entry's head and name as well as its data: the tree's empty files at the
// end take it one byte past 64 MiB on their heads and names alone, and the package is refused; with one byte
// less of data the same tree comes to the bound exactly and builds. 64 MiB is written out rather than taken
// from the builder, so a raised bound fails here too.
TEST_P(PackageSizeBound, EmptyFilesAtTheEndCountTheirHeadsAndNames) {
    const tsFullTree tree = full_tree();
    const qint64 tail = tree.files[tree.tail].second;
    ASSERT_GT(tail, 1);
    ASSERT_LE(tail, PSET_FILE_MAX_SIZE);
    ASSERT_GT(tree.empty_cost, 1) << "without the empty files the package is below the bound";
    const QString out = temp.filePath(QStringLiteral("Out.pkg"));
    const QString src = temp.filePath(QStringLiteral("full-src"));
    for (const auto& [name, bytes] : tree.files) {
        const QString file = src + QLatin1Char('/') + name;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        put_file(file, "");
        ASSERT_TRUE(QFile::resize(file, bytes));  // a few bytes on disk
    }
    ASSERT_TRUE(QFile::resize(src + QLatin1Char('/') + tree.files[tree.tail].first, tail - GetParam().less));
    put_file(out, "old package");
    QString error;
    if (GetParam().built) {
        EXPECT_EQ(0, build_preset_package(out, src, &error)) << error.toStdString();
        EXPECT_EQ(kPackageBound, QFileInfo(out).size());
        // It ends with the last empty file's entry.
        QFile package(out);
        ASSERT_TRUE(package.open(QIODevice::ReadOnly));
        const QByteArray last = entry(tree.files.back().first.toLatin1(), "");
        ASSERT_TRUE(package.seek(kPackageBound - last.size()));
        EXPECT_EQ(last.toHex().toStdString(), package.readAll().toHex().toStdString());
    } else {
        EXPECT_EQ(-1, build_preset_package(out, src, &error));
        EXPECT_EQ(QStringLiteral("The package would be larger than 67108864 bytes"), error);
        EXPECT_TRUE(file_bytes(out) == "old package");
    }
}

const tsTailCase kTailCases[] = {
    {"to_the_bound", 1, true},
    {"one_byte_past", 0, false},
};
INSTANTIATE_TEST_SUITE_P(Tails, PackageSizeBound, ::testing::ValuesIn(kTailCases),
                         [](const auto& info) { return std::string(info.param.name); });
