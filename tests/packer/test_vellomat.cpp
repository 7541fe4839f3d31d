// Tests of the packing tool, run as a child process the way the GUI and users run it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <clocale>
#include <csignal>
#include <map>

#include "tests/packer/skin_bytes.h"
#include "tests/support/fifo_watch.h"
#include "tests/support/test_files.h"
#include "tools/packer/skin_format.h"

namespace {

// Printed after the error of a failed run, or alone when an option at the end of the command line
// has no value. The tests compare standard output byte for byte, so the trailing blank after
// "Where:" and the empty lines count too.
const QByteArray USAGE =
    "\n"
    "Usage: Vellomat -p -d <skindir> -i <imagedir> -f <skinfile>\n"
    "  Will pack the folder \"skindir\" into the file \"skinfile\"\n"
    "  Where: \n"
    "     skindir  = The directory containing the XML file and images.\n"
    "                Multiple -d parameters can be defined to pack\n"
    "                XML and images from multiple directories.\n"
    "     skinfile = The output skinfile.\n"
    "     imagedir = The optional directory for images not found in skindir.\n"
    "\n"
    "Usage: Vellomat -u -d <skindir> -f <skinfile>\n"
    "  Will unpack the file \"skinfile\" into the folder \"skindir\"\n"
    "  Where: \n"
    "     skindir  = The output directory.\n"
    "     skinfile = The input skinfile.\n"
    "\n";
// Comes first in the output of unpacking as well as packing, once the command line has been
// accepted. A mistake in the options themselves, such as a missing -f, is reported without it, so
// its presence in an expected text tells how far the run got.
const QByteArray WARNING = "WARNING: Packing all images, not just those being used.\n";

// What one run of the tool left behind. The starting exit code lies outside the 0 to 255 a normal
// exit can give, so a run that did not start, hung or crashed matches no expected code.
struct tsRun {
    QByteArray out;
    int exit_code = -1000;
};

// Runs the tool to its end in work_dir, so relative folders and skin files in the arguments land
// there. On a failed start, a timeout or a crash the result keeps its starting values. Anything on
// standard error fails the calling test, because the tool is expected to report on standard
// output.
tsRun run_tool(const QStringList& args, const QString& work_dir) {
    QProcess p;
    p.setWorkingDirectory(work_dir);
    p.start(QStringLiteral(VELLOMAT_PATH), args);
    tsRun r;
    // A cap for a hung child, not a wait: a run takes milliseconds.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return r;
    r.out = p.readAllStandardOutput();
    r.exit_code = p.exitCode();
    const QByteArray err = p.readAllStandardError();
    EXPECT_TRUE(err.isEmpty()) << err.constData();
    return r;
}

// Creates missing parent folders first, so tests can name nested paths directly. The ASSERT macros
// return only from this helper: the calling test is marked failed but carries on.
void write_file(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Gives each test its own temporary folder, which is also the working directory of the tool, so
// names in the arguments and names passed to path() mean the same files.
class VellomatTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running without a usable folder.
    void SetUp() override { ASSERT_TRUE(m_tmp.isValid()); }
    QString path(const QString& rel) const { return QDir(m_tmp.path()).filePath(rel); }
    // The absolute form, without "." or ".." parts, in which the tool quotes folders in its
    // messages.
    QString abs(const QString& rel) const { return QDir(path(rel)).absolutePath(); }
    tsRun run(const QStringList& args) const { return run_tool(args, m_tmp.path()); }

    // Removed with all its contents when the fixture object is destroyed at the end of the test.
    QTemporaryDir m_tmp;
};

}  // namespace

// Two entries, one from each folder in command-line order. The expected bytes were computed by a python3
// one-off with struct.pack('<HHI', 0x4A47, len(name) + 1, len(data)) per entry after b'SKIN' + bytes(12).
TEST_F(VellomatTest, TwoFilePackMatchesGoldenBytes) {
    write_file(path("d/skin.xml"), "<skin/>\n");
    // The length is given because the data holds a zero byte, at which a plain string conversion
    // would stop. These ten bytes are the 0A 00 00 00 in the second entry's header.
    write_file(path("i/a.png"), QByteArray("\x89PNG\r\n\x1A\n\0\xFF", 10));
    // Sixteen header bytes, then 8 + 9 + 8 for skin.xml and 8 + 6 + 10 for a.png, 65 in all. The
    // name sizes 09 and 06 include the closing zero byte, and the sizes are little-endian.
    const unsigned char golden[] = {
        0x53, 0x4B, 0x49, 0x4E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x47,
        0x4A, 0x09, 0x00, 0x08, 0x00, 0x00, 0x00, 0x73, 0x6B, 0x69, 0x6E, 0x2E, 0x78, 0x6D, 0x6C, 0x00, 0x3C,
        0x73, 0x6B, 0x69, 0x6E, 0x2F, 0x3E, 0x0A, 0x47, 0x4A, 0x06, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x61, 0x2E,
        0x70, 0x6E, 0x67, 0x00, 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0xFF,
    };
    const tsRun r = run({"-p", "-d", "d", "-i", "i", "-f", "two.skin"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, WARNING);
    const QByteArray actual = file_bytes(path("two.skin"));
    const QByteArray expected(reinterpret_cast<const char*>(golden), sizeof golden);
    // Written outside the fixture's folder so that it outlives the cleanup and can be compared
    // with the golden bytes afterwards.
    if (actual != expected) write_file(path("../two.skin.actual"), actual);  // beside the temporary folder
    EXPECT_EQ(actual.toHex(' '), expected.toHex(' '));
}

// Packs two folders and unpacks the result into a new one, then compares the whole folder with the
// expected map. A file wrongly packed therefore fails the test just as a lost or altered one does.
TEST_F(VellomatTest, RoundTripKeepsEveryPackedFile) {
    QByteArray big(1024 * 1024 + 1, '\0');
    // The i / 251 term keeps neighbouring 256-byte blocks from being equal: byte 0 is 0 while byte
    // 256 is 1, and byte 65536 is 5. A block lost, repeated or moved while copying would show up
    // in the comparison.
    for (int i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    write_file(path("d/skin.xml"), "<skin/>");
    write_file(path("d/empty.png"), "");
    write_file(path("d/big.bmp"), big);
    // Extensions are matched without regard to case, and a name that is nothing but an extension,
    // like .PNG below, still counts as an image.
    write_file(path("d/LOGO.PNG"), "upper");
    write_file(path("d/.PNG"), "dot");
    write_file(path("d/style.QSS"), "qss");
    // This file and the next must not come back: one has an extension that is not packed, the
    // other is called "png" but has no dot. The folder named folder.png is left out too.
    write_file(path("d/notes.txt"), "left out");
    write_file(path("d/png"), "no extension");
    write_file(path(QString::fromUtf8("d/caf\xC3\xA9.png")), "latin");
    QDir().mkpath(path("d/folder.png"));
    // The same name in both folders. After unpacking, the copy from the -i folder is expected, the
    // later of the two in command-line order.
    write_file(path("d/shared.png"), "skin copy");
    write_file(path("i/shared.png"), "image folder copy");

    tsRun r = run({"-p", "-d", "d", "-i", "i", "-f", "rt.skin"});
    ASSERT_EQ(r.exit_code, 0) << r.out.constData();
    EXPECT_EQ(r.out, WARNING);
    // Names travel as single bytes.
    EXPECT_TRUE(file_bytes(path("rt.skin")).contains(QByteArray("caf\xE9.png\0", 9)));

    // None of the three folder levels exists yet, so unpacking has to create the parents as well.
    r = run({"-u", "-d", "out/new/deep", "-f", "rt.skin"});
    ASSERT_EQ(r.exit_code, 0) << r.out.constData();
    EXPECT_EQ(r.out, WARNING);

    const std::map<QString, QByteArray> expected = {
        {"skin.xml", "<skin/>"},
        {"empty.png", ""},
        {"big.bmp", big},
        {"LOGO.PNG", "upper"},
        {".PNG", "dot"},
        {"style.QSS", "qss"},
        {QString::fromUtf8("caf\xC3\xA9.png"), "latin"},
        {"shared.png", "image folder copy"},
    };
    EXPECT_EQ(folder_snapshot(path("out/new/deep")), expected);
}

// Makes a good skin file, then lets three packs to the same name fail for different reasons. After
// each one the old file must be there byte for byte, so a pack may not touch its output name
// before it has succeeded.
TEST_F(VellomatTest, FailedPackKeepsTheOldSkinFile) {
    write_file(path("good/skin.xml"), "<skin/>");
    ASSERT_EQ(run({"-p", "-d", "good", "-f", "s.skin"}).exit_code, 0);
    const QByteArray good = file_bytes(path("s.skin"));

    // A packable neighbour, so that the pack fails over one file among others and not over an
    // unusable folder.
    write_file(path("euro/a.png"), "fine");
    write_file(path(QString::fromUtf8("euro/\xE2\x82\xAC.png")), "no single-byte name");
    {
        QFile huge(path("huge/huge.png"));  // sparse: 4 GiB that take no room
        QDir().mkpath(path("huge"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // One more than the 32-bit data size of an entry can hold: the largest is 0xFFFFFFFF, and
        // the low 32 bits of this size are all zero.
        ASSERT_TRUE(huge.resize(Q_INT64_C(0x100000000)));
    }

    struct Case {
        const char* folder;
        QByteArray name;
    };
    for (const Case& c : {Case{"euro", "\xE2\x82\xAC.png"}, Case{"huge", "huge.png"}}) {
        const tsRun r = run({"-p", "-d", c.folder, "-f", "s.skin"});
        EXPECT_EQ(r.exit_code, 255);
        // Messages quote names in UTF-8, so even a name that has no single-byte form, and so
        // cannot be stored, is shown in full.
        EXPECT_EQ(r.out, WARNING + "ERROR: Failed locating file \"" + c.name + "\" in directory \"" +
                             abs(c.folder).toUtf8() + "\"\n" + USAGE);
        EXPECT_EQ(file_bytes(path("s.skin")), good) << c.folder;
    }

    // A skin file its readers would refuse is not written: one file more than a skin file holds.
    for (int i = 0; i <= SKIN_FILE_MAX_ENTRIES; ++i)
        write_file(path(QStringLiteral("many/%1.xml").arg(i)), "");
    // The loop above ran from 0 to 1024 inclusive, which makes 1025 files. They are empty and
    // their names short, so the pack runs into the entry bound long before the byte bound.
    const tsRun r = run({"-p", "-d", "many", "-f", "s.skin"});
    EXPECT_EQ(r.exit_code, 255);
    // Which file is the one too many depends on the order in which the folder is read, so the
    // texts before and after its name are checked separately.
    EXPECT_TRUE(r.out.startsWith(WARNING + "ERROR: Failed attempting to pack skin \"" +
                                 abs("s.skin").toUtf8() + "\": with \""))
        << r.out.left(300).toStdString();
    EXPECT_TRUE(r.out.contains("\" of directory \"" + abs("many").toUtf8() +
                               "\" it would hold more than 33554432 bytes or 1024 files\n" + USAGE));
    EXPECT_EQ(file_bytes(path("s.skin")), good);
    // No temporary file left beside the skin file.
    EXPECT_EQ(QDir(m_tmp.path()).entryList(QDir::Files), QStringList{"s.skin"});
}

// Checks output and exit code for a table of command lines. The rows run in order in one folder
// and what they write stays there, so the results of the successful rows are examined after the
// loop.
TEST_F(VellomatTest, CommandLine) {
    write_file(path("skin/skin.xml"), "<skin/>");
    write_file(path("skin/a.png"), "png");
    write_file(path("text/readme.txt"), "text only");
    write_file(path("valid.skin"), skin_bytes::header() + skin_bytes::entry("u.png", "u"));
    write_file(path("plainfile"), "x");

    struct Case {
        QStringList args;
        QByteArray out;
        int exit_code;
    };
    const QByteArray missing = abs("missing").toUtf8();
    const QByteArray nodir = QFileInfo(path("nodir/s.skin")).absoluteFilePath().toUtf8();
    // Packing quotes the skin file by its absolute path, while unpacking quotes it as it was
    // typed; hence nodir is an absolute path and none.skin is not. Unknown options and stray words
    // are passed over, and of several -f options the last one counts.
    const Case cases[] = {
        {{}, "ERROR: Undefined operation\n" + USAGE, 255},
        {{"-p", "-u", "-d", "x", "-f", "y"}, "ERROR: Undefined operation\n" + USAGE, 255},
        {{"-d", "skin", "-f", "y"}, "ERROR: Undefined operation\n" + USAGE, 255},
        {{"-p", "-d", "skin"}, "ERROR: Undefined skin file\n" + USAGE, 255},
        {{"-u", "-f", "valid.skin"}, "ERROR: Undefined skin folder(s)\n" + USAGE, 255},
        {{"-u", "-d", "a", "-d", "b", "-f", "s.skin"},
         "ERROR: Sorry can't unpack into more than 1 directory\n" + USAGE,
         255},
        {{"-p", "-d", "skin", "-f"}, USAGE, 255},
        {{"-p", "-f", "s.skin", "-i"}, USAGE, 255},
        {{"-u", "-f", "s.skin", "-d"}, USAGE, 255},
        {{"-p", "-d", "skin", "-d", "missing", "-f", "s.skin"},
         WARNING + "ERROR: Failed attempting to open skin directory \"" + missing + "\"\n" + USAGE,
         255},
        {{"-p", "-d", "skin", "-f", "nodir/s.skin"},
         WARNING + "ERROR: Failed attempting to pack skin \"" + nodir + "\"\n" + USAGE,
         255},
        {{"-u", "-d", "out", "-f", "none.skin"},
         WARNING + "ERROR: Failed attempting to unpack skin \"none.skin\"\n" + USAGE,
         255},
        {{"-u", "-d", "plainfile", "-f", "valid.skin"},
         WARNING + "ERROR: Failed attempting to create skin directory\n" + USAGE,
         255},
        {{"-u", "-d", "out", "-f", "valid.skin"}, WARNING, 0},
        // Paths that start with ":" are files of the current folder, not the toolkit's resource paths.
        {{"-u", "-d", ":colon/deep", "-f", "valid.skin"}, WARNING, 0},
        {{"-p", "-d", "skin", "-f", ":colon.skin"}, WARNING, 0},
        {{"-x", "junk", "-a", "-p", "-d", "skin", "-f", "first.skin", "-f", "later.skin"}, WARNING, 0},
        {{"-p", "-d", "text", "-f", "text.skin"}, WARNING, 0},
        {{"-p", "-d", "skin", "-d", "skin", "-f", "twice.skin"}, WARNING, 0},
    };
    for (const Case& c : cases) {
        const tsRun r = run(c.args);
        EXPECT_EQ(r.out, c.out) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.exit_code, c.exit_code) << c.args.join(' ').toStdString();
    }

    EXPECT_EQ(file_bytes(path("out/u.png")), "u");
    // Joined by hand because QDir takes a name starting with ":" for an absolute resource path,
    // and path() would return it without the temporary folder in front.
    EXPECT_EQ(file_bytes(m_tmp.path() + "/:colon/deep/u.png"), "u");
    // The file header, then 8 bytes of entry header, the name with its zero byte and the data for
    // each file: 16 + 24 + 17 = 57.
    EXPECT_EQ(file_bytes(m_tmp.path() + "/:colon.skin").size(), 16 + (8 + 9 + 7) + (8 + 6 + 3));
    EXPECT_FALSE(QFile::exists(path("first.skin")));
    EXPECT_EQ(file_bytes(path("later.skin")).size(), 16 + (8 + 9 + 7) + (8 + 6 + 3));
    // A folder with nothing to pack is no error: the result is a skin file of just the 16-byte
    // header.
    EXPECT_EQ(file_bytes(path("text.skin")), skin_bytes::header());
    // Naming a folder twice stores its files twice, 16 + 2 * 41 = 98 bytes. Nothing removes
    // duplicates while packing.
    EXPECT_EQ(file_bytes(path("twice.skin")).size(), 16 + 2 * ((8 + 9 + 7) + (8 + 6 + 3)));
}

// Every hostile skin file is unpacked into box/target; nothing else below the temporary folder may change,
// and good entries after a passed-over one are still unpacked.
TEST_F(VellomatTest, HostileSkinFilesStayInsideTheTarget) {
    using namespace skin_bytes;
    const QByteArray after = entry("after.png", "after");
    // An absolute path inside the temporary folder but outside the target, so that a file written
    // there would show in the snapshot comparison.
    const QByteArray abs_name = path("box/abs.png").toUtf8();
    const QByteArray cut_error =
        "ERROR: Failed attempting to read file \"%1\" from skin \"hostile.skin\": the "
        "skin ends inside it\n";
    // Builds the whole output of a run whose skin file ends inside an entry. The name is filled
    // into a copy, so the template can be used again for the next case.
    auto cut = [&](const char* name) { return WARNING + QByteArray(cut_error).replace("%1", name) + USAGE; };
    const QByteArray refused = WARNING + "ERROR: Failed attempting to unpack skin \"hostile.skin\"\n" + USAGE;

    struct Case {
        const char* what;
        QByteArray skin;
        std::map<QString, QByteArray> files;  // in the target besides the prepared links
        QByteArray out;
        int exit_code;
    };
    // Passed-over names give no message and exit code 0. At a real failure the run stops: files
    // already unpacked stay, including the partial data of a cut entry, and later entries such as
    // late.png are not written. In "truncated name" the cut leaves 8 header bytes and 5 of the 13
    // name bytes, so the message can quote only "long-".
    std::vector<Case> cases = {
        {"10 bytes", header().left(10), {}, refused, 255},
        {"bad magic", header("SKIn") + after, {}, refused, 255},
        {"header only", header(), {}, WARNING, 0},
        {"truncated data",
         header() + after + raw_entry("cut.png", 100, "0123456789"),
         {{"after.png", "after"}, {"cut.png", "0123456789"}},
         cut("cut.png"),
         255},
        {"truncated name",
         header() + after + raw_entry("long-name.png", 0, "").left(8 + 5),
         {{"after.png", "after"}},
         cut("long-"),
         255},
        {"name without zero byte",
         header() + raw_entry("nz.png", 2, "nz") + after,
         {{"nz.png", "nz"}, {"after.png", "after"}},
         WARNING,
         0},
        {"../x", header() + entry("../x.png", "evil") + after, {{"after.png", "after"}}, WARNING, 0},
        {"..\\x", header() + entry("..\\x.png", "evil") + after, {{"after.png", "after"}}, WARNING, 0},
        {"C:x", header() + entry("C:x.png", "evil") + after, {{"after.png", "after"}}, WARNING, 0},
        {":/x", header() + entry(":/x.png", "evil") + after, {{"after.png", "after"}}, WARNING, 0},
        {":x", header() + entry(":x.png", "evil") + after, {{"after.png", "after"}}, WARNING, 0},
        {"/abs", header() + entry(abs_name, "evil") + after, {{"after.png", "after"}}, WARNING, 0},
        {"empty name", header() + entry("", "evil") + after, {{"after.png", "after"}}, WARNING, 0},
        {"name size 0", header() + raw_entry("", 4, "evil") + after, {{"after.png", "after"}}, WARNING, 0},
        {".", header() + entry(".", "evil") + after, {{"after.png", "after"}}, WARNING, 0},
        {"..", header() + entry("..", "evil") + after, {{"after.png", "after"}}, WARNING, 0},
        // A symbolic link in the entry's place is never followed, and the run fails naming the entry.
        {"a symbolic link in the target",
         header() + entry("link.png", "evil") + after,
         {},
         WARNING + "ERROR: Failed attempting to create file \"link.png\" in directory \"" +
             abs("box/target").toUtf8() + "\": a symbolic link stands in its place\n" + USAGE,
         255},
        {"a dangling symbolic link in the target",
         header() + after + entry("dangling.png", "evil") + entry("late.png", "late"),
         {{"after.png", "after"}},
         WARNING + "ERROR: Failed attempting to create file \"dangling.png\" in directory \"" +
             abs("box/target").toUtf8() + "\": a symbolic link stands in its place\n" + USAGE,
         255},
        {"data size 0xFFFFFFFF",
         header() + after + raw_entry(QByteArray("big.png", 8), 0xFFFFFFFFu, "tiny"),
         {{"after.png", "after"}, {"big.png", "tiny"}},
         cut("big.png"),
         255},
        {"passed over, data size 0xFFFFFFFF",
         header() + raw_entry(QByteArray("..", 3), 0xFFFFFFFFu, "tiny"),
         {},
         cut(".."),
         255},
        {"folder of the entry's name",
         header() + entry("sub.png", "x") + after,
         {},
         WARNING + "ERROR: Failed attempting to create file \"sub.png\" in directory \"" +
             abs("box/target").toUtf8() + "\"\n" + USAGE,
         255},
        {"same name twice",
         header() + entry("a.png", "first") + entry("a.png", "second"),
         {{"a.png", "second"}},
         WARNING,
         0},
    };
    QByteArray reserved = header() + after;
    // Lies in the twelve bytes after the magic, which the reader accepts whatever they hold.
    reserved[5] = 'x';
    cases.push_back({"reserved bytes set", reserved, {{"after.png", "after"}}, WARNING, 0});
    // One to seven bytes are too few for an 8-byte entry header. They count as the end of the file
    // and not as a cut entry, even though 0x47 is how an entry's tag begins.
    for (int n = 1; n <= 7; ++n) {
        cases.push_back({"trailing bytes",
                         header() + after + QByteArray(n, '\x47'),
                         {{"after.png", "after"}},
                         WARNING,
                         0});
    }

    // The file that link.png points to. Writing through the link would change its contents, and
    // writing through dangling.png would create new.png beside it; the snapshot of everything
    // outside the target shows either.
    write_file(path("box/outside/victim.png"), "victim");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilt for each case, so files unpacked by one case cannot satisfy or spoil the next.
        QDir(path("box/target")).removeRecursively();
        // Creates the target and, inside it, a folder that occupies the name of the entry sub.png.
        QDir().mkpath(path("box/target/sub.png"));
        ASSERT_TRUE(QFile::link("../outside/victim.png", path("box/target/link.png")));
        ASSERT_TRUE(QFile::link("../outside/new.png", path("box/target/dangling.png")));
        write_file(path("hostile.skin"), c.skin);
        // Taken after hostile.skin is written, since that file lies in the same temporary folder
        // and changes with each case. The target itself is left out of this comparison and checked
        // separately below.
        const auto before = folder_snapshot(m_tmp.path(), "box/target");

        const tsRun r = run({"-u", "-d", "box/target", "-f", "hostile.skin"});
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.exit_code, c.exit_code);

        EXPECT_EQ(folder_snapshot(m_tmp.path(), "box/target"), before);
        std::map<QString, QByteArray> expected = c.files;
        expected["sub.png"] = "<dir>";
        // The links were made with relative targets, but the snapshot gives the absolute path they
        // lead to. This also proves that the links themselves were not replaced by files.
        expected["link.png"] = "-> " + path("box/outside/victim.png").toUtf8();
        expected["dangling.png"] = "-> " + path("box/outside/new.png").toUtf8();
        EXPECT_EQ(folder_snapshot(path("box/target")), expected);
    }
}

// Only plain files inside the folder are packed. A link to a file outside it (however it is written) is
// left out with a warning naming it, and so is whatever is no plain file: a FIFO, a link to one, a link that
// leads nowhere. A FIFO is never opened, so it cannot stall the pack. Links that stay inside are packed
// under their own names; folders are never files to pack.
TEST_F(VellomatTest, PacksOnlyPlainFilesInsideTheFolder) {
    write_file(path("home/secret.txt"), "the user's secret");
    write_file(path("skin/skin.xml"), "<skin/>");
    write_file(path("skin/a.png"), "a");
    write_file(path("skin/sub/deep.png"), "deep");
    QDir().mkpath(path("skin/folder.png"));
    // The watches note whether anything opens their FIFO; they are asked at the end, after both
    // packing and unpacking.
    const tcFifoWatch outside_fifo(path("fifo"));
    const tcFifoWatch inside_fifo(path("skin/fifo.png"));
    ASSERT_TRUE(outside_fifo.made());
    ASSERT_TRUE(inside_fifo.made());
    // round.png leaves the folder by its text but ends inside it, so the resolved target has to
    // decide and not the spelling. up.xml leads to a folder and is therefore dropped without a
    // warning, like folder.png.
    const struct {
        const char* name;
        QString target;
    } links[] = {
        {"in.png", "a.png"},
        {"deep.png", "sub/deep.png"},
        {"round.png", "../skin/a.png"},
        {"out.png", "../home/secret.txt"},
        {"absolute.png", path("home/secret.txt")},
        {"outside-fifo.png", "../fifo"},
        {"inside-fifo.png", "fifo.png"},
        {"dangling.png", "nowhere.png"},
        {"up.xml", ".."},
    };
    for (const auto& l : links) ASSERT_TRUE(QFile::link(l.target, path("skin/") + l.name)) << l.name;

    const tsRun r = run({"-p", "-d", "skin", "-f", "s.skin"});
    EXPECT_EQ(r.exit_code, 0);
    const QByteArray folder = abs("skin").toUtf8();
    auto left_out = [&](const char* name, const char* why) {
        return "WARNING: Left out \"" + QByteArray(name) + "\" of directory \"" + folder + "\": " + why;
    };
    // The output ends in a newline, so splitting leaves an empty last element, which is taken off
    // below along with the general warning on the first line.
    QList<QByteArray> lines = r.out.split('\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.takeFirst() + '\n', WARNING);
    EXPECT_EQ(lines.takeLast(), "");
    // The order in which the folder is read is not part of what is tested. After sorting,
    // "out.png" comes before "outside-fifo.png" because "." sorts below "s".
    std::sort(lines.begin(), lines.end());
    const char* const outside = "it links to a file outside the directory";
    const char* const not_plain = "it is not a plain file";
    // Where both reasons apply the outside one is given, as for outside-fifo.png. A link that
    // leads nowhere counts as not a plain file.
    EXPECT_EQ(lines,
              (QList<QByteArray>{left_out("absolute.png", outside), left_out("dangling.png", not_plain),
                                 left_out("fifo.png", not_plain), left_out("inside-fifo.png", not_plain),
                                 left_out("out.png", outside), left_out("outside-fifo.png", outside)}));
    EXPECT_FALSE(file_bytes(path("s.skin")).contains("the user's secret"));

    ASSERT_EQ(run({"-u", "-d", "out", "-f", "s.skin"}).exit_code, 0);
    // Links come back as ordinary files with the link's name and the target's contents, so a.png,
    // in.png and round.png all hold "a".
    const std::map<QString, QByteArray> expected = {
        {"skin.xml", "<skin/>"}, {"a.png", "a"}, {"in.png", "a"}, {"deep.png", "deep"}, {"round.png", "a"}};
    EXPECT_EQ(folder_snapshot(path("out")), expected);
    EXPECT_FALSE(outside_fifo.opened());
    EXPECT_FALSE(inside_fifo.opened());
}

// A pack ended by a signal takes its temporary file with it. The tool is held in the middle of its pack by
// its own output: it warns of a great many links leading out of the folder into a pipe nobody reads, and of
// a link to a FIFO with no writer.
TEST_F(VellomatTest, InterruptedPackRemovesItsTemporaryFile) {
    write_file(path("home/secret.txt"), "secret");
    write_file(path("flood/skin.xml"), "<skin/>");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("../fifo", path("flood/fifo.png")));
    // Makes each warning line longer than 140 bytes. With 1500 of them the output passes 200,000
    // bytes, more than the 64 KiB a Linux pipe holds by default, so the tool blocks while writing.
    const QString padding(60, QLatin1Char('x'));
    for (int i = 0; i < 1500; ++i)
        ASSERT_TRUE(QFile::link("../home/secret.txt", path("flood/%1-%2.png").arg(padding).arg(i)));

    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        QProcess p;
        p.setWorkingDirectory(m_tmp.path());
        p.start(QStringLiteral(VELLOMAT_PATH), {"-p", "-d", "flood", "-f", "s.skin"});
        ASSERT_TRUE(p.waitForStarted(60000));
        // Its output is not read until it has been signalled, so it cannot end by itself before.
        QStringList temporary;
        // The appearance of the temporary file shows that the pack is under way; a signal sent
        // earlier could end the tool before there was anything to clean up. The wait is capped at
        // 60 seconds.
        for (int waited = 0; temporary.isEmpty() && waited < 60000; waited += 5) {
            // A plain sleep, because waiting through QProcess or an event loop would read the
            // child's output, empty the pipe and let the pack run on.
            QThread::msleep(5);
            temporary = QDir(m_tmp.path()).entryList({"s.skin.*"}, QDir::Files);
        }
        ASSERT_EQ(temporary.size(), 1);
        ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), signal), 0);
        ASSERT_TRUE(p.waitForFinished(60000));
        // QProcess reports a crash exit when a signal ended the child. Cleaning up and then
        // returning an ordinary exit code would not pass: the tool still has to die of the signal.
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        // The pattern covers the finished skin file as well as the temporary one, so an
        // interrupted pack may leave neither. The next signal then starts with no leftovers to
        // mistake for its own.
        EXPECT_EQ(QDir(m_tmp.path()).entryList({"s.skin*"}, QDir::AllEntries | QDir::System), QStringList());
    }
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Has to follow the application object, whose constructor adopts the locale of the environment
    // on Unix. Resetting the numeric part keeps the decimal point the same wherever the tests run.
    setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
