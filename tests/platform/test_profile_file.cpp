/*
 * Tests reading and writing of single keys in sectioned text files, and the atomic file writing in
 * atomic_file.h. Most tests put exact bytes into a fresh temporary folder, call the profile
 * functions, then compare the returned text or the file's bytes, so a change in line ends, spacing
 * or order shows up as well as a wrong value. The refusal tests also check that the old file is
 * still there unchanged. Reads that expect text go through one helper, which checks the returned
 * length on the way.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <string>

#include "platform/atomic_file.h"
#include "platform/profile_file.h"
#include "tests/platform/write_failure.h"
#include "tests/support/fifo_watch.h"
#include "tests/support/test_files.h"

namespace {
// The struct starts zeroed and the result of stat is not checked, so a file that cannot be
// examined gives mode 0, which matches none of the modes expected below. The mask drops the file
// type and keeps the permission bits.
unsigned mode_of(const QString& path) {
    struct stat st {};
    stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777u;
}

// The size passed must not exceed 256, the length of the local buffer. The returned count must
// equal the length of the text without its terminator, also when the text was cut or came from the
// fallback.
std::string read_text(const char* section, const char* key, const char* fallback, const QString& path,
                      int size = 256) {
    char buffer[256];
    const int n = profile_read_string(section, key, fallback, buffer, size, path);
    EXPECT_EQ(n, static_cast<int>(strlen(buffer)));
    return buffer;
}

// Each test gets its own folder, removed with the fixture. path() only builds a name and creates
// nothing, so a test that skips put_file starts without a file.
class ProfileFile : public ::testing::Test {
  protected:
    QString path(const char* name = "scale.ini") const {
        return QDir(dir.path()).filePath(QString::fromLatin1(name));
    }
    QTemporaryDir dir;
};
}  // namespace

TEST_F(ProfileFile, ReadsLikeTheWindowsCalls) {
    put_file(path(),
             "[Scale]\r\n"
             "  X = 1.5 \r\n"
             "y=\"  quoted  \"\r\n"
             "q='single'\r\n"
             "half=\"open\r\n"
             "empty=\r\n"
             "no equals sign\r\n"
             "\r\n"
             "[ other ]\r\n"
             "x=2\r\n"
             "[scale]\r\n"
             "late=9\r\n");
    // A key that is present with nothing after its equals sign counts as found and gives "", not
    // the fallback, while a line without an equals sign is no key at all. One matching pair of
    // quotes is taken off and the blanks inside it stay; a lone opening quote is kept. The
    // fallback loses its trailing blanks, and a null one reads as "".
    struct Case {
        const char* section;
        const char* key;
        const char* fallback;
        const char* expected;
    } cases[] = {
        {"scale", "x", "d", "1.5"},
        {"SCALE", "X", "d", "1.5"},
        {"  scale ", " x  ", "d", "1.5"},
        {"scale", "y", "d", "  quoted  "},
        {"scale", "q", "d", "single"},
        {"scale", "half", "d", "\"open"},
        {"scale", "empty", "d", ""},
        {"scale", "no equals sign", "d", "d"},
        {"scale", "missing", "def  \t", "def"},
        {"scale", "missing", nullptr, ""},
        {"other", "X", "d", "2"},
        {"scale", "late", "d", "d"},  // only the first section of a name counts
        {"absent", "x", "d", "d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_text(c.section, c.key, c.fallback, path()), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(read_text("scale", "x", "none", path("missing.ini")), "none");
}

TEST_F(ProfileFile, CutsToTheBuffer) {
    put_file(path(), "[s]\nk=abcdef\n");
    // The size includes the terminator: 4 leaves room for "abc" out of "abcdef". The fallback is
    // cut by the same rule, so 3 gives "xy".
    EXPECT_EQ(read_text("s", "k", "", path(), 4), "abc");
    EXPECT_EQ(read_text("s", "nothing", "xyz", path(), 3), "xy");
    // The buffer starts with 'z' to show that size 1 really writes the terminator. With size 0
    // there is no room even for that, and the count is still 0.
    char one[1] = {'z'};
    EXPECT_EQ(profile_read_string("s", "k", "", one, 1, path()), 0);
    EXPECT_EQ(one[0], 0);
    EXPECT_EQ(profile_read_string("s", "k", "", one, 0, path()), 0);
}

TEST_F(ProfileFile, ReadsIntegers) {
    put_file(path(), "[n]\nmixed=12abc\nletters=abc\nneg=-5\nbig=4294967295\nhex=0x1F\nsigned= +7\nempty=\n");
    // Digits are read up to the first other character, so "12abc" gives 12 and "abc" gives 0
    // rather than the default. An empty value does give the default, 42. 4294967295 is 2^32 - 1
    // and wraps to -1 in 32 bits.
    struct Case {
        const char* key;
        int32_t expected;
    } cases[] = {{"mixed", 12}, {"letters", 0}, {"neg", -5},   {"big", -1},
                 {"hex", 31},   {"signed", 7},  {"empty", 42}, {"missing", 42}};
    for (const Case& c : cases) EXPECT_EQ(profile_read_int("n", c.key, 42, path()), c.expected) << c.key;
}

TEST_F(ProfileFile, WriteChangesOnlyItsLine) {
    const QByteArray before =
        "; kept comment\n"
        "[Scale]\n"
        "  x = 1.0\n"
        "other=keep me\n"
        "\n"
        "[View]\n"
        "zoom=2\n";
    put_file(path(), before);
    ASSERT_TRUE(profile_write_string("scale", "X", "1.5", path()));
    ASSERT_TRUE(profile_write_string("SCALE", "y", "2.5", path()));
    ASSERT_TRUE(profile_write_string("view", "zoom", "2", path()));  // unchanged value
    ASSERT_TRUE(profile_write_string("New", "k", "v", path()));
    // The replaced line loses its blanks but keeps the file's own spelling of the key, "x",
    // although "X" was written. The new key y goes after the section's last filled line, before
    // the blank one, and added lines end in LF as the rest of the file does.
    EXPECT_EQ(file_bytes(path()), QByteArray("; kept comment\n"
                                             "[Scale]\n"
                                             "x=1.5\n"
                                             "other=keep me\n"
                                             "y=2.5\n"
                                             "\n"
                                             "[View]\n"
                                             "zoom=2\n"
                                             "[New]\n"
                                             "k=v\n"));
    EXPECT_EQ(read_text("scale", "x", "", path()), "1.5");
}

TEST_F(ProfileFile, NewFileIsCrLfAndOwnerOnly) {
    ASSERT_TRUE(profile_write_string("scale", "X", "1.5", path()));
    // Quotes are stored as given and come off only when the value is read back, as the check of
    // "2" below shows.
    ASSERT_TRUE(profile_write_string("scale", "Y", "\"2\"", path()));
    EXPECT_EQ(file_bytes(path()), QByteArray("[scale]\r\nX=1.5\r\nY=\"2\"\r\n"));
    EXPECT_EQ(mode_of(path()), 0600u);
    EXPECT_EQ(read_text("scale", "y", "", path()), "2");
    // A last line without an end gets one before anything is added after it.
    put_file(path("cut.ini"), "[a]\r\nk=1");
    ASSERT_TRUE(profile_write_string("a", "j", "2", path("cut.ini")));
    ASSERT_TRUE(profile_write_string("b", "k", "3", path("cut.ini")));
    EXPECT_EQ(file_bytes(path("cut.ini")), QByteArray("[a]\r\nk=1\r\nj=2\r\n[b]\r\nk=3\r\n"));
}

TEST_F(ProfileFile, RefusesWhatWouldReadBackAsOtherLines) {
    put_file(path(), "[s]\nk=1\n");
    // Written as they stand, these would change the structure: "1\n[evil]" would start a new
    // section, "a=b" would be split at its first equals sign, and "[x]" would look like a section
    // header. Blank or null names are refused too.
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {{"s", "k", "1\n[evil]"}, {"s", "k", "a\rb"}, {"s\n", "k", "v"}, {"s", "a=b", "v"},
                 {"s", "[x]", "v"},       {"s", "  ", "v"},   {"", "k", "v"},    {nullptr, "k", "v"}};
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(profile_write_string(c.section, c.key, c.value, path(), &error)) << c.key;
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(file_bytes(path()), QByteArray("[s]\nk=1\n"));
}

TEST_F(ProfileFile, FailedWriteKeepsTheOldFile) {
    put_file(path(), "[s]\nk=1\n");
    {
        // The inner block ends the full-disk condition before the file and folder are examined.
        tcFullDiskScope full;
        QString error;
        EXPECT_FALSE(profile_write_string("s", "k", "a value longer than the disk allows", path(), &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(file_bytes(path()), QByteArray("[s]\nk=1\n"));
    // Hidden files are listed too, so a leftover temporary file would show up under any name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"scale.ini"});
}

TEST_F(ProfileFile, ReadOnlyFolderKeepsTheOldFile) {
    if (!tcReadOnlyFolderScope::can_protect())
        GTEST_SKIP() << "running as root: folder permissions do not stop root";
    put_file(path(), "[s]\nk=1\n");
    // Protection comes after put_file, which still has to create the file. The file's own
    // permissions are untouched, so the write fails because of the folder, where a replacement
    // would have to be created.
    tcReadOnlyFolderScope read_only(dir.path());
    EXPECT_FALSE(profile_write_string("s", "k", "2", path()));
    EXPECT_EQ(file_bytes(path()), QByteArray("[s]\nk=1\n"));
}

// Only a plain file of a sane size is read: a FIFO (whose open would wait for a writer) or a file larger
// than any profile this program keeps reads as unreadable, gives the defaults and is never written over.
TEST_F(ProfileFile, OnlyPlainFilesOfASaneSizeAreRead) {
    const tcFifoWatch fifo(path("fifo.ini"));
    ASSERT_TRUE(fifo.made());
    {
        QFile large(path("large.ini"));  // the key first, then 64 MiB of nothing that take no room on disk
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        ASSERT_EQ(large.write("[scale]\nX=1.5\n"), 14);
        ASSERT_TRUE(large.resize(Q_INT64_C(64) * 1024 * 1024));
    }
    for (const char* name : {"fifo.ini", "large.ini"}) {
        SCOPED_TRACE(name);
        // The key stands in the first 14 bytes of large.ini, so a reader that took just the start
        // of the file would return 1.5; getting the default shows that the whole file was refused.
        EXPECT_EQ(read_text("scale", "X", "1.0", path(name)), "1.0");
        EXPECT_EQ(profile_read_int("scale", "X", 7, path(name)), 7);
        QString error;
        EXPECT_FALSE(profile_write_string("scale", "Y", "2", path(name), &error));
        EXPECT_EQ(error, QStringLiteral("the file cannot be read"));
    }
    EXPECT_EQ(QFileInfo(path("large.ini")).size(), Q_INT64_C(64) * 1024 * 1024);
    EXPECT_FALSE(fifo.opened());
}

// No write makes a file its own reader would refuse: a change after which the file would be larger than
// PROFILE_MAX_FILE_BYTES is refused with the reason and the file stays as it was; the same change one byte
// shorter brings the file to the bound exactly and reads back.
TEST_F(ProfileFile, WritePastTheBoundIsRefused) {
    const QByteArray start = "[scale]\r\nX=1.5\r\n";
    struct tsCase {
        const char* what;
        const char* section;
        const char* key;
        qsizetype line;  // what the change adds besides its value
    };
    const tsCase cases[] = {
        {"a longer value", "scale", "X", -3},    // "1.5" goes
        {"a new key", "scale", "Y", 4},          // "Y=" and CR LF
        {"a new section", "other", "Z", 9 + 4},  // "[other]" and CR LF, "Z=" and CR LF
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The longest value that still fits. The start is 9 + 7 = 16 bytes, so with a bound of
        // 1048576 a new key has room for 1048576 - 16 - 4 = 1048556 characters, and replacing
        // "1.5" gives three bytes back: 1048563.
        const qsizetype room = PROFILE_MAX_FILE_BYTES - start.size() - c.line;
        put_file(path(), start);
        QString error;
        EXPECT_FALSE(
            profile_write_string(c.section, c.key, QByteArray(room + 1, 'v').constData(), path(), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("larger than 1048576 bytes"))) << error.toStdString();
        EXPECT_EQ(file_bytes(path()), start);
        EXPECT_TRUE(profile_write_string(c.section, c.key, QByteArray(room, 'v').constData(), path()));
        EXPECT_EQ(QFileInfo(path()).size(), PROFILE_MAX_FILE_BYTES);
        char buffer[8];
        // The value is far longer than the buffer, so a successful read fills it with 7 characters
        // and the terminator; an unreadable file would give the empty fallback and 0.
        EXPECT_EQ(profile_read_string(c.section, c.key, "", buffer, sizeof buffer, path()), 7);
    }
}

TEST(AtomicFile, NewFilesOwnerOnlyExistingKeepTheirMode) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("f.bin");
    ASSERT_TRUE(write_file_atomically(path, "one"));
    EXPECT_EQ(mode_of(path), 0600u);
    // The mode is set explicitly to 0644, unlike the 0600 of a new file, so the next write shows
    // whether the existing mode is carried over.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
    ASSERT_TRUE(write_file_atomically(path, "two"));
    EXPECT_EQ(mode_of(path), 0644u);
    EXPECT_EQ(file_bytes(path), QByteArray("two"));
    QString error;
    // Missing parent folders are not created; the write fails and gives a reason.
    EXPECT_FALSE(write_file_atomically(QDir(dir.path()).filePath("no/such/folder/f"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}
