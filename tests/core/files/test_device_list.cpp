/*
 * Runs the device list against real files in a temporary folder: loading, sorting, selecting,
 * adding, changing and removing devices, and refusing bad names or oversized files. A tcDeviceList
 * reads the maps folder when it is built, and the access setters of its entries write the .cfg
 * file at once, so the tests compare bytes on disk or build a second list to see what was stored.
 * The fixture captures log lines through g_lines, which lets the tests search the messages of
 * failed writes for checksums.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "core/base/log_hooks.h"
#include "core/files/device_list.h"

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a comparison with
// expected content fails in both cases.
QByteArray read_bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the whole array was accepted. Old content is replaced, and the file is closed on
// return, so a list built next sees the new bytes.
bool write_bytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Keeps the list's own order, so a comparison checks the sorting as well as the names.
std::vector<std::string> names_of(const tcDeviceList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.count(); ++i) names.push_back(list.name_at(i).text());
    return names;
}

// Masks the owner's bits away: an empty result means that neither the group nor others have a
// right to the file or folder.
QFileDevice::Permissions others_bits(const QString& path) {
    return QFile::permissions(path) &
           (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

// The hooks are plain functions and cannot reach the fixture, so the lines go through this
// pointer. It is null outside a test, and lines are then dropped.
std::vector<std::string>* g_lines = nullptr;
void capture_log(int, int, const char* format, va_list args) {
    std::string text;
    std_string_vformat(text, format, args);
    if (g_lines) g_lines->push_back(text);
}
void capture_error(const char* format, va_list args) { capture_log(LOG_LEVEL_ERROR, 0, format, args); }

// Gives a test its own root folder and log capture. The same pointer, this, is passed when
// installing and releasing the hooks, and the hooks are released before g_lines is cleared.
class DeviceList : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        // Only the path is set here. Tests that need the folder beforehand call make_maps; others
        // rely on add to create it.
        maps = root.filePath(QStringLiteral("maps"));
        g_lines = &log;
        install_log_hooks(capture_log, capture_error, this);
    }
    void TearDown() override {
        release_log_hooks(this);
        g_lines = nullptr;
    }
    QString file(const char* name) const { return QDir(maps).filePath(QString::fromLatin1(name)); }
    void make_maps() const { ASSERT_TRUE(QDir().mkpath(maps)); }

    QTemporaryDir root;
    QString maps;
    std::vector<std::string> log;
};

// The configuration store's XML form written out by hand: CR LF line ends, sections and keys in
// plain character order, integers as signed decimals (0xDEADBEEF is -559038737, 0x80000001 is
// -2147483647).
const char kNewDeviceFile[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<INI>\r\n"
    "<Device\r\n    IPAddr=\"192.168.1.20\"\r\n/>\r\n</INI>\r\n";
// The file after set_access(0xDEADBEEF, 3, true) and set_login_crc(0x80000001): the first fills
// ucrc, uflg and ulck, the second rcrc. There is no rcrd key, as it was not set, and it reads back
// as 0.
const char kDeviceFileWithAccess[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<INI>\r\n"
    "<Access\r\n    rcrc=\"-2147483647\"\r\n    ucrc=\"-559038737\"\r\n    uflg=\"3\"\r\n    "
    "ulck=\"1\"\r\n/>\r\n"
    "<Device\r\n    IPAddr=\"192.168.1.20\"\r\n/>\r\n</INI>\r\n";

}  // namespace

TEST_F(DeviceList, MissingFolderGivesAnEmptyList) {
    tcDeviceList list(maps);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.select("Studio"), -1);
    EXPECT_EQ(list.current(), nullptr);
    EXPECT_EQ(list.at(-1), nullptr);
    EXPECT_EQ(list.at(0), nullptr);
    // Unlike at, which gives null for a bad index, name_at still gives a text, an empty one.
    EXPECT_STREQ(list.name_at(0).text(), "");
}

TEST_F(DeviceList, ListsDeviceFilesSortedByName) {
    make_maps();
    // Only the last suffix is removed, so Studio.cfg.cfg is the device "Studio.cfg". The suffix
    // must be lower case and have a name before it, which rules out Upper.CFG and .cfg.
    for (const char* name :
         {"Studio.cfg", "alpha.cfg", "Beta.cfg", "Studio.cfg.cfg", "notes.txt", "Upper.CFG", ".cfg"})
        ASSERT_TRUE(write_bytes(file(name), "<INI/>"));
    ASSERT_TRUE(write_bytes(file((std::string(45, 'L') + ".cfg").c_str()), "<INI/>"));  // too long for a name
    ASSERT_TRUE(QDir(maps).mkdir(QStringLiteral("Folder.cfg")));
    // The target is itself a listed device, so Link is missing from the result because it is a
    // link, not because of its content.
    ASSERT_TRUE(QFile::link(file("Beta.cfg"), file("Link.cfg")));

    tcDeviceList list(maps);
    // Plain character order puts capitals before small letters, so "alpha" comes last, and
    // "Studio" precedes the longer "Studio.cfg".
    EXPECT_EQ(names_of(list), (std::vector<std::string>{"Beta", "Studio", "Studio.cfg", "alpha"}));
    ASSERT_NE(list.at(1), nullptr);
    // The file names no address, so the default is shown. Loading selects no device either.
    EXPECT_STREQ(list.at(1)->address().text(), "0.0.0.0");
    EXPECT_EQ(list.current(), nullptr);
}

TEST_F(DeviceList, SelectionIsCaseSensitive) {
    make_maps();
    ASSERT_TRUE(write_bytes(file("Studio.cfg"), "<INI><Device IPAddr=\"10.0.0.9\"/></INI>"));
    tcDeviceList list(maps);
    EXPECT_EQ(list.select("studio"), -1);
    EXPECT_EQ(list.current(), nullptr);
    EXPECT_EQ(list.select("Studio"), 0);
    ASSERT_NE(list.current(), nullptr);
    EXPECT_STREQ(list.current()->address().text(), "10.0.0.9");
    // The name is compared as given: a trailing blank is not trimmed away.
    EXPECT_EQ(list.select("Studio "), -1);
}

TEST_F(DeviceList, DeviceFilesMatchTheirGoldenBytes) {
    tcDeviceList list(maps);
    auto entry = list.make_entry("Studio");
    entry->set_address("192.168.1.20");
    // The entry is moved into the list, so later changes must go through the returned pointer.
    // Adding also creates the maps folder and writes the file.
    tcDeviceEntry* added = list.add(std::move(entry));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(read_bytes(file("Studio.cfg")), QByteArray(kNewDeviceFile));
    // The maps folder and the file hold checksums: their owner's only.
    EXPECT_EQ(others_bits(maps), QFileDevice::Permissions());
    EXPECT_EQ(others_bits(file("Studio.cfg")), QFileDevice::Permissions());

    // No separate save follows: both setters write the file themselves, which the byte comparison
    // below depends on.
    EXPECT_TRUE(added->set_access(0xDEADBEEF, 3, true));
    EXPECT_TRUE(added->set_login_crc(0x80000001));
    EXPECT_EQ(read_bytes(file("Studio.cfg")), QByteArray(kDeviceFileWithAccess));

    // A second list reads from disk, so the values checked here come from the file and not from
    // the first list's memory.
    tcDeviceList again(maps);
    ASSERT_EQ(again.select("Studio"), 0);
    const tcDeviceEntry* back = again.current();
    EXPECT_EQ(back->rcrc(), 0x80000001u);
    EXPECT_EQ(back->ucrc(), 0xDEADBEEFu);
    EXPECT_EQ(back->uflg(), 3u);
    EXPECT_TRUE(back->ulck());
    EXPECT_EQ(back->rcrd(), 0u);
}

TEST_F(DeviceList, ExistingFileBecomesOwnerOnlyWhenWritten) {
    make_maps();
    // The value -1 is the signed form of 0xFFFFFFFF; the keep entry is one the device code does
    // not know.
    ASSERT_TRUE(write_bytes(file("Old.cfg"), "<INI><Access rcrd=\"-1\" keep=\"me\"/></INI>"));
    ASSERT_TRUE(QFile::setPermissions(file("Old.cfg"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ReadGroup | QFileDevice::ReadOther));
    tcDeviceList list(maps);
    ASSERT_EQ(list.select("Old"), 0);
    EXPECT_EQ(list.current()->rcrd(), 0xFFFFFFFFu);
    // Loading and selecting do not narrow the permissions checked below; this write does, and it
    // must carry the unknown entry along.
    EXPECT_TRUE(list.current()->set_login_crc(5));
    EXPECT_EQ(others_bits(file("Old.cfg")), QFileDevice::Permissions());
    EXPECT_TRUE(read_bytes(file("Old.cfg")).contains("keep=\"me\""));  // unknown entries stay
}

TEST_F(DeviceList, RemovingKeepsTheCurrentDevice) {
    tcDeviceList list(maps);
    for (const char* name : {"Alpha", "Beta", "Gamma"}) ASSERT_NE(list.add(list.make_entry(name)), nullptr);
    ASSERT_EQ(list.select("Beta"), 1);

    // Alpha stood before the current device, so the current index must drop from 1 to 0 to go on
    // naming Beta.
    EXPECT_TRUE(list.remove(list.at(0)));
    EXPECT_FALSE(QFile::exists(file("Alpha.cfg")));
    EXPECT_EQ(list.current_index(), 0);
    ASSERT_NE(list.current(), nullptr);
    EXPECT_STREQ(list.current()->name_text().text(), "Beta");

    EXPECT_TRUE(list.remove(list.at(1)));  // Gamma, after the current one
    EXPECT_STREQ(list.current()->name_text().text(), "Beta");

    // With the current device itself gone there is no selection: the index becomes -1 and does not
    // pass to a neighbour.
    EXPECT_TRUE(list.remove(list.current()));
    EXPECT_EQ(list.current_index(), -1);
    EXPECT_EQ(list.current(), nullptr);
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(QDir(maps).entryList(QDir::Files).isEmpty());

    // Made by this list but never added to it, so remove refuses it, as it does null.
    auto stranger = list.make_entry("Stranger");
    EXPECT_FALSE(list.remove(stranger.get()));
    EXPECT_FALSE(list.remove(nullptr));
}

TEST_F(DeviceList, HostileNamesAreRefused) {
    make_maps();
    const QString outside = root.filePath(QStringLiteral("outside.cfg"));
    ASSERT_TRUE(write_bytes(outside, "<INI/>"));
    ASSERT_TRUE(QFile::link(outside, file("Linked.cfg")));
    tcDeviceList list(maps);
    EXPECT_EQ(list.count(), 0);  // the link is no device
    // "Linked" is harmless as text and is refused because a link of that name exists in the
    // folder. The others are empty, dots, or hold a separator or a colon.
    for (const char* name : {"", ".", "..", "a/b", "../evil", "..\\evil", "c:evil", "/etc/passwd", "Linked",
                             ":evil", ":/tmp/evil"}) {
        auto entry = list.make_entry(name);
        EXPECT_FALSE(entry->is_valid()) << name;
        // An invalid entry can still be changed in memory, but its setter reports failure and no
        // file appears.
        entry->set_address("10.1.1.1");
        EXPECT_FALSE(entry->set_login_crc(1)) << name;
        EXPECT_EQ(list.add(std::move(entry)), nullptr) << name;
    }
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(read_bytes(outside), QByteArray("<INI/>"));
    EXPECT_EQ(QDir(maps).entryList(QDir::Files | QDir::System).size(), 1);  // the link alone
    // Counts files beside the maps folder: a name such as "../evil" that got through would leave a
    // second one next to outside.cfg.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files).size(), 1);

    // A name is cut to the 40 bytes of its field before it becomes a file name.
    auto long_name = list.make_entry(std::string(45, 'N').c_str());
    ASSERT_TRUE(long_name->is_valid());
    EXPECT_EQ(QFileInfo(long_name->file_path()).fileName(),
              QString(40, QLatin1Char('N')) + QStringLiteral(".cfg"));
}

TEST_F(DeviceList, FailedWritesNeverLogAChecksum) {
    // A plain file takes the folder's place, so the folder cannot be made and the writes fail.
    ASSERT_TRUE(write_bytes(maps, "a file where the folder should be"));
    tcDeviceList list(maps);
    tcDeviceEntry* entry = list.add(list.make_entry("Studio"));
    // The device joins the list even though its file could not be written.
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->set_access(0x12345678, 0x0BADF00D, true));
    EXPECT_FALSE(entry->set_login_crc(0x9ABCDEF0));
    EXPECT_EQ(entry->ucrc(), 0x12345678u);  // kept in memory
    // Without this check the loop below would pass on an empty log.
    ASSERT_FALSE(log.empty());
    for (const std::string& line : log) {
        EXPECT_NE(line.find("Error writing device file"), std::string::npos) << line;
        // Both hex and decimal spellings are searched. 0x9ABCDEF0 has its top bit set, so it also
        // has a signed form, 2596069104 - 4294967296 = -1698898192, which is how the store writes
        // it.
        for (const char* secret :
             {"12345678", "305419896", "0BADF00D", "195948557", "9ABCDEF0", "2596069104", "-1698898192"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

// Device files are held to DEVICE_FILE_MAX_BYTES (a real one is well under a kilobyte). A larger file reads
// as a damaged one, with the defaults. A change after which the file would be larger is not written: the file
// stays as it was, the entry keeps the values for this run and says the write failed, and the log says so
// without the checksum.
TEST_F(DeviceList, DeviceFilesAreHeldToTheirBound) {
    make_maps();
    // A device file as the store writes it, padded to the size given.
    const auto device_file = [](qint64 size) {
        const QByteArray head =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<INI>\r\n<Device\r\n"
            "    IPAddr=\"10.0.0.9\"\r\n    pad=\"";
        const QByteArray tail = "\"\r\n/>\r\n</INI>\r\n";
        // The padding fills what head and tail leave, so the result has exactly the size asked
        // for, which must be at least their sum.
        return head + QByteArray(size - head.size() - tail.size(), 'p') + tail;
    };
    struct tsCase {
        const char* what;
        qint64 size;
        const char* address;
    };
    const tsCase cases[] = {
        {"at the bound", DEVICE_FILE_MAX_BYTES, "10.0.0.9"},
        {"one byte more", DEVICE_FILE_MAX_BYTES + 1, "0.0.0.0"},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(write_bytes(file("Studio.cfg"), device_file(c.size)));
        tcDeviceList list(maps);
        ASSERT_EQ(list.count(), 1);
        EXPECT_STREQ(list.at(0)->address().text(), c.address);
        EXPECT_EQ(list.at(0)->file()->damaged(), c.size > DEVICE_FILE_MAX_BYTES);
    }

    // Twenty bytes below the bound, the file still loads, but an Access section does not fit: its
    // opening, line break, indent and ucrc="305419896" alone take 29 bytes.
    const QByteArray full = device_file(DEVICE_FILE_MAX_BYTES - 20);
    ASSERT_TRUE(write_bytes(file("Studio.cfg"), full));
    // Only messages of the refused writes are wanted below, so anything logged while loading the
    // cases above is dropped.
    log.clear();
    {
        tcDeviceList list(maps);
        tcDeviceEntry* entry = list.at(0);
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->set_access(0x12345678, 0x0BADF00D, true));
        EXPECT_FALSE(entry->set_login_crc(0x9ABCDEF0));
        EXPECT_EQ(entry->ucrc(), 0x12345678u);
        EXPECT_EQ(entry->rcrc(), 0x9ABCDEF0u);
        // A refused change does not leave the store marked as unsaved.
        EXPECT_FALSE(entry->file()->is_dirty());
    }
    // Read after the list is destroyed, so a write made on destruction would show up here too.
    EXPECT_EQ(read_bytes(file("Studio.cfg")), full);
    ASSERT_FALSE(log.empty());
    for (const std::string& line : log) {
        EXPECT_NE(line.find("Error writing device file"), std::string::npos) << line;
        EXPECT_NE(line.find("larger than 65536 bytes"), std::string::npos) << line;
        for (const char* secret : {"12345678", "305419896", "9ABCDEF0", "2596069104", "-1698898192"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}
