#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/base/log_hooks.h"
#include "core/base/tc_ini_file.h"
#include "core/base/write_failures.h"
#include "tests/platform/write_failure.h"
#include "tests/support/hostile_ini.h"
#include "tests/support/test_files.h"

namespace {
// Lines of the expected file, each given without its CR LF.
QByteArray crlf_lines(std::initializer_list<const char*> lines) {
    QByteArray out;
    for (const char* l : lines) out += QByteArray(l) + "\r\n";
    return out;
}

const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";

class IniFile : public ::testing::Test {
  protected:
    QString path(const char* name = "test.ini") const {
        return QDir(dir.path()).filePath(QString::fromLatin1(name));
    }
    QTemporaryDir dir;
};
}  // namespace

TEST_F(IniFile, ExampleFileGoldenBytes) {
    {
        tcIniFile ini(path(), tcIniFile::KIND_XML);
        ini.write_int("OPTIONS", "ONLINE", 1);
        ini.write_string("DEVICE", "name", "abc");
        EXPECT_TRUE(ini.is_dirty());
        EXPECT_TRUE(ini.flush());
        EXPECT_FALSE(ini.is_dirty());
    }
    // Typed from the nine lines of the format description; python3 gave 131 bytes with
    // sha256 5251beaffdf3d04100cbd13a20e0d022881de1537636a4b2580391f1778ffe30 for them.
    const QByteArray golden =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<INI>\r\n"
        "<DEVICE\r\n"
        "    name=\"abc\"\r\n"
        "/>\r\n"
        "<OPTIONS\r\n"
        "    ONLINE=\"1\"\r\n"
        "/>\r\n"
        "</INI>\r\n";
    ASSERT_EQ(golden.size(), 131);
    EXPECT_EQ(file_bytes(path()), golden);
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777u, 0600u);
}

TEST_F(IniFile, EmptyStoreAndMapOrder) {
    {
        tcIniFile ini(path(), tcIniFile::KIND_XML);
        ini.write_string("a", "k", "1");  // lower case sorts after every capital
        ini.write_string("B", "z", "2");
        ini.write_string("B", "Y", "3");
    }
    EXPECT_EQ(file_bytes(path()), crlf_lines({kDeclaration, "<INI>", "<B", "    Y=\"3\"", "    z=\"2\"", "/>",
                                              "<a", "    k=\"1\"", "/>", "</INI>"}));
    tcIniFile empty(path("empty.ini"), tcIniFile::KIND_XML);
    EXPECT_EQ(empty.xml_bytes(), crlf_lines({kDeclaration, "<INI>", "</INI>"}));
}

TEST_F(IniFile, EscapedValuesRoundTrip) {
    const char* value = "a\"b&c<d>e\tf\rg\nh\x01i\x1fj&lt;\xE9";
    {
        tcIniFile ini(path(), tcIniFile::KIND_XML);
        ini.write_string("S", "v", value);
        ini.write_qstring("S", "w", QString::fromUtf8("\xCE\xA9 \xE2\x82\xAC"));  // beyond Latin-1
    }
    // Escaped line from a python3 one-off of the escaping rules (&, <, >, " as entities;
    // tab, CR, LF as character references; other control characters dropped), UTF-8 encoded.
    EXPECT_TRUE(file_bytes(path()).contains(
        "    v=\"a&quot;b&amp;c&lt;d&gt;e&#9;f&#13;g&#10;hij&amp;lt;\xC3\xA9\"\r\n"));
    tcIniFile back(path(), tcIniFile::KIND_XML);
    tcString text;
    back.read_string("S", "v", "", text);
    EXPECT_STREQ(text.text(), "a\"b&c<d>e\tf\rg\nhij&lt;\xE9");
    EXPECT_EQ(back.read_qstring("S", "w", ""), QString::fromUtf8("\xCE\xA9 \xE2\x82\xAC"));
    EXPECT_EQ(back.read_qstring("S", "v", "").right(1), QString(QChar(0xE9)));
    EXPECT_FALSE(back.is_dirty());
}

TEST_F(IniFile, ReadsAnyWellFormedDocument) {
    put_file(path(),
             "<?xml version=\"1.0\"?>\n"
             "<INI>text is ignored\n"
             "  <A k=\"first\" j=\"&amp;&#x41;\"/>\n"
             "  <Outer o=\"1\"><Inner i=\"2\"/></Outer>\n"
             "  <A k=\"second\"/>\n"
             "</INI>\n");
    tcIniFile ini(path(), tcIniFile::KIND_XML);
    EXPECT_EQ(ini.read_qstring("A", "k", ""), "second");
    EXPECT_EQ(ini.read_qstring("A", "j", ""), "&A");
    EXPECT_EQ(ini.read_int("Outer", "o", 0), 1);
    EXPECT_EQ(ini.read_int("Inner", "i", 0), 2);
    EXPECT_EQ(ini.values().size(), 4);
}

// Colons in element and attribute names are well-formed XML, but a colon separates section and key in the
// store: such entries are not read, so a store written back always reads back whole, entries after them too.
TEST_F(IniFile, NamesWithColonsAreNotReadAndTheRestSurvivesAWriteBack) {
    put_file(path(),
             "<INI><Acce:s rcrc=\"1\" Devc=\"2\"/><:X a=\"0\"/><OPTIONS :ONTROL=\"3\" ONLINE=\"4\" a:b=\"5\" "
             "a:c=\"6\" a=\"7\"/><Access ucrc=\"8\"/><Device IPAddr=\"10.0.0.1\"/></INI>");
    QMap<QString, QString> expected{
        {"OPTIONS:ONLINE", "4"}, {"OPTIONS:a", "7"}, {"Access:ucrc", "8"}, {"Device:IPAddr", "10.0.0.1"}};
    {
        tcIniFile ini(path(), tcIniFile::KIND_XML);
        EXPECT_EQ(ini.values(), expected);
        ini.write_string("OPTIONS", "NEW", "9");
        ASSERT_TRUE(ini.flush());
    }
    expected.insert("OPTIONS:NEW", "9");
    tcIniFile back(path(), tcIniFile::KIND_XML);
    EXPECT_EQ(back.values(), expected);
}

TEST_F(IniFile, TypedReads) {
    put_file(
        path(),
        "<INI><N mixed=\"12abc\" letters=\"abc\" all=\"4294967295\" neg=\"-2147483647\" big=\"4294967297\" "
        "padded=\" +7\" two=\"2\" zero=\"0\" f=\"2.5e1x\" g=\"-0.75\" nf=\"abc\"/></INI>");
    tcIniFile ini(path(), tcIniFile::KIND_XML);
    struct IntCase {
        const char* key;
        int32_t expected;
    } ints[] = {{"mixed", 12},
                {"letters", 0},
                {"all", static_cast<int32_t>(0xFFFFFFFFu)},
                {"neg", static_cast<int32_t>(0x80000001u)},
                {"big", 1},
                {"padded", 7},
                {"missing", -9}};
    for (const IntCase& c : ints) EXPECT_EQ(ini.read_int("N", c.key, -9), c.expected) << c.key;
    EXPECT_TRUE(ini.read_bool("N", "two", false));
    EXPECT_FALSE(ini.read_bool("N", "zero", true));
    EXPECT_TRUE(ini.read_bool("N", "missing", true));
    EXPECT_DOUBLE_EQ(ini.read_float("N", "f", 1.0), 25.0);
    EXPECT_DOUBLE_EQ(ini.read_float("N", "g", 1.0), -0.75);
    EXPECT_DOUBLE_EQ(ini.read_float("N", "nf", 1.0), 0.0);
    EXPECT_DOUBLE_EQ(ini.read_float("N", "missing", 0.1234567), 0.123457);  // the default as "%f" writes it

    char buffer[4];
    EXPECT_EQ(ini.read_string_buf("N", "letters", "", buffer, 3), 2);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(ini.read_string_buf("N", "missing", "xyzw", buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "xyz");
    tcString text;
    ini.read_string("N", "missing", "fallback", text);
    EXPECT_STREQ(text.text(), "fallback");
    EXPECT_FALSE(ini.is_dirty());
}

TEST_F(IniFile, TypedWritesRoundTrip) {
    {
        tcIniFile ini(path(), tcIniFile::KIND_XML);
        ini.write_int("Access", "rcrc", static_cast<int32_t>(0x80000001u));
        ini.write_bool("Access", "ulck", true);
        ini.write_float("View", "zoom", 1.5);
        ini.write_tcstring("View", "name", tcString("n"));
    }
    const QByteArray bytes = file_bytes(path());
    EXPECT_TRUE(bytes.contains("    rcrc=\"-2147483647\"\r\n"));
    EXPECT_TRUE(bytes.contains("    ulck=\"1\"\r\n"));
    EXPECT_TRUE(bytes.contains("    zoom=\"1.500000\"\r\n"));
    tcIniFile back(path(), tcIniFile::KIND_XML);
    EXPECT_EQ(static_cast<uint32_t>(back.read_int("Access", "rcrc", 0)), 0x80000001u);
    EXPECT_DOUBLE_EQ(back.read_float("View", "zoom", 0), 1.5);
}

TEST_F(IniFile, NumbersIgnoreTheUserLocale) {
    const char* comma_locales[] = {"de_DE.UTF-8", "de_DE.utf8",  "fr_FR.UTF-8",
                                   "nl_NL.UTF-8", "ru_RU.UTF-8", "de_DE"};
    const std::string old = setlocale(LC_NUMERIC, nullptr);
    bool comma = false;
    for (const char* name : comma_locales) {
        if (setlocale(LC_NUMERIC, name) && localeconv()->decimal_point[0] == ',') {
            comma = true;
            break;
        }
    }
    if (!comma) {
        setlocale(LC_NUMERIC, old.c_str());
        GTEST_SKIP() << "no comma-decimal locale is installed on this machine";
    }
    char check[16];
    snprintf(check, sizeof check, "%.1f", 1.5);
    EXPECT_STREQ(check, "1,5");  // the locale really is in effect
    {
        tcIniFile ini(path(), tcIniFile::KIND_XML);
        ini.write_float("V", "f", 1.5);
        ini.write_string("V", "g", "2.25");
        EXPECT_DOUBLE_EQ(ini.read_float("V", "g", 0), 2.25);
        EXPECT_DOUBLE_EQ(ini.read_float("V", "missing", 0.5), 0.5);
    }
    EXPECT_TRUE(file_bytes(path()).contains("f=\"1.500000\""));
    setlocale(LC_NUMERIC, old.c_str());
}

TEST_F(IniFile, DestructionWritesAndCleanFlushTouchesNothing) {
    {
        tcIniFile ini(path(), tcIniFile::KIND_XML);
        ini.write_string("S", "k", "v");
    }
    tcIniFile back(path(), tcIniFile::KIND_XML);
    EXPECT_EQ(back.read_qstring("S", "k", ""), "v");
    ASSERT_TRUE(QFile::remove(path()));
    EXPECT_TRUE(back.flush());
    EXPECT_FALSE(QFile::exists(path()));  // a clean store writes nothing
}

TEST_F(IniFile, MissingFileGivesDefaults) {
    tcIniFile ini(path("absent.ini"), tcIniFile::KIND_XML);
    EXPECT_TRUE(ini.values().isEmpty());
    EXPECT_EQ(ini.read_int("S", "k", 5), 5);
    EXPECT_EQ(ini.read_qstring("S", "k", "d"), "d");
    EXPECT_TRUE(ini.flush());
    EXPECT_FALSE(QFile::exists(path("absent.ini")));
    ini.write_int("S", "k", 6);
    EXPECT_TRUE(ini.flush());
    EXPECT_TRUE(QFile::exists(path("absent.ini")));
}

TEST_F(IniFile, MalformedFileKeepsEntriesBeforeTheError) {
    put_file(path(), "<INI><A k=\"1\"/><B k=\"2\"/><C k=\"3\" <oops/></INI>");
    tcIniFile ini(path(), tcIniFile::KIND_XML);
    EXPECT_EQ(ini.read_int("A", "k", 0), 1);
    EXPECT_EQ(ini.read_int("B", "k", 0), 2);
    EXPECT_EQ(ini.read_int("C", "k", 0), 0);
    EXPECT_EQ(tcIniFile(path("x"), tcIniFile::KIND_PROFILE).load_xml(path()), -1);
    ini.write_int("D", "k", 4);
    ASSERT_TRUE(ini.flush());
    tcIniFile mended(path(), tcIniFile::KIND_XML);
    EXPECT_EQ(mended.values().size(), 3);
    EXPECT_EQ(mended.load_xml(path()), 0);
}

// A file that is there but cannot be read whole (cut short, garbage, not XML at all) is copied aside as
// "<name>.damaged", replacing an older copy, before anything can write over it; what was read before the
// fault stays, and the store is dirty so that the next write-back leaves a whole file. Good files and
// missing ones are never taken for damaged.
TEST_F(IniFile, FileThatCannotBeReadWholeIsCopiedAside) {
    const QByteArray good = crlf_lines({kDeclaration, "<INI>", "<DEVICE", "    name=\"Studio\"", "/>",
                                        "<OPTIONS", "    ONLINE=\"1\"", "/>", "</INI>"});
    struct tsCase {
        const char* what;
        QByteArray bytes;
        bool damaged;
        int entries;  // read before the fault
    };
    const tsCase cases[] = {
        {"good", good, false, 2},
        {"cut in the second section", good.left(good.indexOf("ONLINE") + 3), true, 1},
        {"cut before any section", good.left(30), true, 0},
        {"empty", QByteArray(), true, 0},
        {"garbage", QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16), true, 0},
        {"text after the document", good + "<INI/>", true, 2},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString file = QDir(folder.path()).filePath(QStringLiteral("kr770xmavo.ini"));
        const QString copy = file + QStringLiteral(".damaged");
        put_file(file, c.bytes);
        put_file(copy, "an older copy");
        {
            tcIniFile ini(file, tcIniFile::KIND_XML);
            EXPECT_EQ(ini.values().size(), c.entries);
            EXPECT_EQ(ini.damaged(), c.damaged);
            EXPECT_EQ(ini.is_dirty(), c.damaged);
            EXPECT_EQ(file_bytes(copy), c.damaged ? c.bytes : QByteArray("an older copy"));
            EXPECT_EQ(ini.damaged_copy(), c.damaged ? copy : QString());
            EXPECT_EQ(ini.damage_text().isEmpty(), !c.damaged);
            EXPECT_EQ(file_bytes(file), c.bytes) << "the file itself is untouched until written back";
        }
        tcIniFile again(file, tcIniFile::KIND_XML);
        EXPECT_FALSE(again.damaged()) << "written back whole";
        EXPECT_EQ(again.values().size(), c.entries);
    }
    tcIniFile missing(path("absent.ini"), tcIniFile::KIND_XML);
    EXPECT_FALSE(missing.damaged());
    EXPECT_FALSE(QFile::exists(path("absent.ini.damaged")));
}

// When no copy can be kept, the store says why and stays clean: the damaged file is not written over by a
// write-back that nothing asked for.
TEST_F(IniFile, DamagedFileWithoutRoomForACopy) {
    put_file(path(), "<INI><A k=\"1\"/><B k=");
    {
        tcFullDiskScope full;
        tcIniFile ini(path(), tcIniFile::KIND_XML);
        EXPECT_TRUE(ini.damaged());
        EXPECT_TRUE(ini.damaged_copy().isEmpty());
        EXPECT_FALSE(ini.damaged_copy_error().isEmpty());
        EXPECT_FALSE(ini.is_dirty());
        EXPECT_EQ(ini.read_int("A", "k", 0), 1);
    }
    EXPECT_EQ(file_bytes(path()), QByteArray("<INI><A k=\"1\"/><B k="));
}

// Hostile files of a few hundred bytes or a few megabytes are read at the cost of their size: declared
// entities may expand to a few kilobytes, no more, and a file larger than any configuration is refused
// unread. Refused files count as damaged.
TEST_F(IniFile, EntitiesAndSizesAreBounded) {
    const QByteArray entity_5k = "<!DOCTYPE INI [<!ENTITY e \"" + QByteArray(5 * 1024, 'y') + "\">]>";
    QByteArray nested = "<!DOCTYPE INI [<!ENTITY a \"" + QByteArray(64, 'y') + "\"><!ENTITY b \"";
    for (int i = 0; i < 80; ++i) nested += "&a;";
    nested += "\">]>";
    QByteArray many_refs = "<!DOCTYPE INI [<!ENTITY e \"" + QByteArray(3000, 'y') + "\">]><INI><S k=\"";
    for (int i = 0; i < 200; ++i) many_refs += "&e;";
    many_refs += "\"/></INI>";
    QByteArray escaped_values = "<INI>";
    for (int i = 0; i < 2000; ++i)
        escaped_values += "<S" + QByteArray::number(i) + " k=\"&lt;&gt;&amp;&quot;\"/>";
    escaped_values += "</INI>";
    struct tsCase {
        const char* what;
        QByteArray bytes;
        bool taken;
    };
    const tsCase cases[] = {
        {"a small entity", "<!DOCTYPE INI [<!ENTITY e \"abc\">]><INI><S k=\"&e;&e;\"/></INI>", true},
        {"an entity of 5 KiB", entity_5k + "<INI><S k=\"&e;\"/></INI>", false},
        {"an entity of 5 KiB made of others", nested + "<INI><S k=\"&b;\"/></INI>", false},
        {"a 3000-byte entity used 200 times", many_refs, false},
        {"460 bytes that expand to 7 MiB", hostile_ini::entity_expansion(), false},
        {"40 KB of escaped values", escaped_values, true},
        {"one start tag just short of the bound",
         hostile_ini::long_start_tag(static_cast<int>(tcIniFile::MAX_XML_FILE_BYTES) - 100), true},
        {"one start tag of 2 MiB", hostile_ini::long_start_tag(2 * 1024 * 1024), false},
        {"a file larger than any configuration",
         hostile_ini::long_start_tag(static_cast<int>(tcIniFile::MAX_XML_FILE_BYTES)), false},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        put_file(path(), c.bytes);
        tcIniFile ini(path(), tcIniFile::KIND_XML);
        EXPECT_EQ(ini.damaged(), !c.taken);
        EXPECT_EQ(ini.values().isEmpty(), !c.taken);
        EXPECT_EQ(tcIniFile(path("x"), tcIniFile::KIND_PROFILE).load_xml(path()), c.taken ? 0 : -1);
    }
    put_file(path(), "<!DOCTYPE INI [<!ENTITY e \"abc\">]><INI><S k=\"&e;&e;\"/></INI>");
    EXPECT_EQ(tcIniFile(path(), tcIniFile::KIND_XML).read_qstring("S", "k", QString()), "abcabc");
}

// The reason a damaged file gives, shown to the user, quotes at most 256 characters of the entity's name.
TEST_F(IniFile, TheDamageQuotesALongEntityNameShort) {
    put_file(path(), "<!DOCTYPE INI [<!ENTITY " + QByteArray(10000, 'n') + " \"" + QByteArray(5 * 1024, 'y') +
                         "\">]><INI/>");
    tcIniFile ini(path(), tcIniFile::KIND_XML);
    ASSERT_TRUE(ini.damaged());
    EXPECT_TRUE(ini.damage_text().contains(QStringLiteral("entity \"") + QString(256, 'n') +
                                           QStringLiteral("...\" expands to more than")))
        << ini.damage_text().size() << " characters";
    EXPECT_LT(ini.damage_text().size(), 600);
}

// A DTD's attribute defaults are no entries of the file: the store takes what the file writes. What a DTD
// could make the parser do is bounded by the file's size: it may declare no more than a thousand attributes
// (the parser compares each declaration with those before it), and those declared for the elements of the
// start tags may come to no more than one per four bytes of the file (the parser goes through them at each
// tag). A file past either is refused, and kept aside, as damaged.
TEST_F(IniFile, DtdDefaultAttributesAreNotTakenAndBoundedByTheFile) {
    struct tsCase {
        const char* what;
        QByteArray bytes;
        bool taken;
        int entries;
    };
    const tsCase cases[] = {
        {"a small DTD: what the file writes is taken, its defaults are not",
         "<!DOCTYPE INI [<!ATTLIST S d CDATA \"x\" k CDATA \"y\">]><INI><S k=\"1\"/><T t=\"2\"/></INI>", true,
         2},
        {"one default for each of 20,000 elements", hostile_ini::dtd_default_attributes(1, 20000), true, 0},
        {"1,000 defaults declared", hostile_ini::dtd_default_attributes(1000, 1), true, 0},
        {"1,200 defaults for each of 12,000 elements, 66 KB",
         hostile_ini::dtd_default_attributes(1200, 12000), false, 0},
        {"20 defaults for each of 20,000 elements", hostile_ini::dtd_default_attributes(20, 20000), false, 0},
        {"1,000 defaults for each of 12,000 elements", hostile_ini::dtd_default_attributes(1000, 12000),
         false, 0},
        {"1,000 attributes declared for each of 12,000 elements, none with a default",
         hostile_ini::dtd_default_attributes(1000, 12000, "S", "INI", "#IMPLIED"), false, 0},
        {"5,000 defaults declared", hostile_ini::dtd_default_attributes(5000, 0), false, 0},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString file = QDir(folder.path()).filePath(QStringLiteral("Studio.cfg"));
        put_file(file, c.bytes);
        tcIniFile ini(file, tcIniFile::KIND_XML);
        EXPECT_EQ(ini.damaged(), !c.taken) << ini.damage_text().toStdString();
        EXPECT_EQ(ini.values().size(), c.entries);
        if (c.taken) {
            EXPECT_FALSE(QFile::exists(file + QStringLiteral(".damaged")));
        } else {
            EXPECT_TRUE(ini.damage_text().contains(QStringLiteral("attributes")))
                << ini.damage_text().toStdString();
            EXPECT_EQ(file_bytes(ini.damaged_copy()), c.bytes);
        }
    }
    put_file(path(), "<!DOCTYPE INI [<!ATTLIST S d CDATA \"x\">]><INI><S k=\"1\"/></INI>");
    tcIniFile ini(path(), tcIniFile::KIND_XML);
    EXPECT_EQ(ini.read_qstring("S", "d", QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(ini.read_int("S", "k", 0), 1);
}

// A damaged file is kept aside whole only when it is no larger than the store reads: a larger one (here
// 2 GB that take a few kilobytes of disk) is not copied, and the store says it was too large to keep. Nothing
// but a plain file is read or copied: a FIFO would wait for a writer, a device would never end.
TEST_F(IniFile, OnlyPlainFilesOfABoundedSizeAreReadOrKeptAside) {
    struct tsCase {
        const char* what;
        std::function<bool(const QString&)> make;
        const char* damage;
        const char* copy_error;
    };
    const auto sparse = [](qint64 size) {
        return [size](const QString& file) {
            QFile f(file);
            return f.open(QIODevice::WriteOnly) && f.write("<INI>") == 5 && f.resize(size);
        };
    };
    const auto fifo = [](const QString& file) {
        return mkfifo(QFile::encodeName(file).constData(), 0600) == 0;
    };
    const tsCase cases[] = {
        {"2 GB, sparse", sparse(2LL * 1024 * 1024 * 1024), "larger than 1048576 bytes", "too large to keep"},
        {"one byte more than the store reads", sparse(tcIniFile::MAX_XML_FILE_BYTES + 1),
         "larger than 1048576 bytes", "too large to keep"},
        {"a FIFO", fifo, "not a plain file", "not a plain file"},
        {"a link to a FIFO",
         [&](const QString& file) {
             return fifo(file + QStringLiteral(".fifo")) && QFile::link(file + ".fifo", file);
         },
         "not a plain file", "not a plain file"},
        {"a link to a device",
         [](const QString& file) { return QFile::link(QStringLiteral("/dev/zero"), file); },
         "not a plain file", "not a plain file"},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString file = QDir(folder.path()).filePath(QStringLiteral("kr770xmavo.ini"));
        ASSERT_TRUE(c.make(file));
        tcIniFile ini(file, tcIniFile::KIND_XML);
        EXPECT_TRUE(ini.damaged());
        EXPECT_TRUE(ini.damage_text().contains(QLatin1String(c.damage))) << ini.damage_text().toStdString();
        EXPECT_TRUE(ini.damaged_copy().isEmpty());
        EXPECT_TRUE(ini.damaged_copy_error().contains(QLatin1String(c.copy_error)))
            << ini.damaged_copy_error().toStdString();
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".damaged")));
        EXPECT_FALSE(ini.is_dirty()) << "what could not be kept is not written over unasked";
        EXPECT_TRUE(ini.values().isEmpty());
    }
}

TEST_F(IniFile, FailedWriteKeepsOldFileAndChanges) {
    {
        tcIniFile ini(path(), tcIniFile::KIND_XML);
        ini.write_string("S", "k", "old");
    }
    const QByteArray before = file_bytes(path());
    tcIniFile ini(path(), tcIniFile::KIND_XML);
    ini.write_string("S", "k", "new");
    {
        tcFullDiskScope full;
        EXPECT_FALSE(ini.flush());
    }
    EXPECT_TRUE(ini.is_dirty());
    EXPECT_FALSE(ini.error_text().isEmpty());
    EXPECT_EQ(file_bytes(path()), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"test.ini"});
    EXPECT_EQ(ini.read_qstring("S", "k", ""), "new");
    EXPECT_TRUE(ini.flush());  // the retry writes what the failed flush kept
    EXPECT_FALSE(ini.is_dirty());
    EXPECT_EQ(tcIniFile(path(), tcIniFile::KIND_XML).read_qstring("S", "k", ""), "new");
}

TEST_F(IniFile, UnwritableFolderKeepsOldFileAndChanges) {
    if (!tcReadOnlyFolderScope::can_protect())
        GTEST_SKIP() << "running as root: folder permissions do not stop root";
    {
        tcIniFile ini(path(), tcIniFile::KIND_XML);
        ini.write_string("S", "k", "old");
    }
    const QByteArray before = file_bytes(path());
    tcIniFile ini(path(), tcIniFile::KIND_XML);
    ini.write_string("S", "k", "new");
    {
        tcReadOnlyFolderScope read_only(dir.path());
        EXPECT_FALSE(ini.flush());
        EXPECT_TRUE(ini.is_dirty());
        EXPECT_EQ(file_bytes(path()), before);
    }
    EXPECT_TRUE(ini.flush());
    EXPECT_FALSE(ini.is_dirty());
}

TEST_F(IniFile, ProfileBackEnd) {
    put_file(path("ap_scale.ini"), "[Scale]\r\n X = 1.5 \r\nword=\"abc\"\r\n");
    tcIniFile ini(path("ap_scale.ini"), tcIniFile::KIND_PROFILE);
    EXPECT_DOUBLE_EQ(ini.read_float("scale", "x", 1.0), 1.5);
    EXPECT_DOUBLE_EQ(ini.read_float("scale", "Y", 1.0), 1.0);
    EXPECT_EQ(ini.read_qstring("SCALE", "word", "d"), "abc");
    EXPECT_EQ(ini.read_int("scale", "missing", 3), 3);
    ini.write_int("scale", "n", -4);
    EXPECT_TRUE(ini.is_dirty());
    EXPECT_TRUE(ini.flush());
    EXPECT_TRUE(ini.is_dirty());  // flush concerns the XML store only
    EXPECT_EQ(file_bytes(path("ap_scale.ini")),
              QByteArray("[Scale]\r\n X = 1.5 \r\nword=\"abc\"\r\nn=-4\r\n"));
    EXPECT_EQ(ini.read_int("scale", "n", 0), -4);
}

TEST_F(IniFile, RegistryBackEndLivesInAProfileFile) {
    const QString registry = path("config/kr/registry.ini");
    {
        tcIniFile ini("Software\\Maker\\", tcIniFile::KIND_REGISTRY, registry);
        ini.write_int("Prog", "crc", static_cast<int32_t>(0xFFFFFFFFu));
        ini.write_string("Prog", "name", "abc");
        EXPECT_TRUE(ini.is_dirty());
    }
    EXPECT_EQ(file_bytes(registry), QByteArray("[Software\\Maker\\Prog]\r\ncrc=-1\r\nname=abc\r\n"));
    tcIniFile ini("software\\maker\\", tcIniFile::KIND_REGISTRY, registry);
    EXPECT_EQ(static_cast<uint32_t>(ini.read_int("prog", "CRC", 0)), 0xFFFFFFFFu);
    EXPECT_EQ(ini.read_int("prog", "missing", 7), 7);
    EXPECT_EQ(ini.read_qstring("prog", "name", ""), "abc");
    EXPECT_EQ(ini.read_qstring("other", "name", "d"), "d");
    EXPECT_FALSE(tcIniFile::default_registry_file().isEmpty());
}

namespace {

// Hears every failed or refused write, as the program's file notices do, and the log lines with it.
class tcWriteFailures : public tcWriteFailureSink {
  public:
    tcWriteFailures() {
        set_write_failure_sink(this);
        install_log_hooks(log_line, log_error, this);
        s_log = &log;
    }
    ~tcWriteFailures() override {
        s_log = nullptr;
        release_log_hooks(this);
        clear_write_failure_sink(this);
    }
    void write_failed(int kind, const QString& path, const QString& why) override {
        told.push_back({kind, path, why});
    }
    struct tsTold {
        int kind;
        QString path;
        QString why;
    };
    std::vector<tsTold> told;
    std::vector<std::string> log;

  private:
    static void log_line(int, int, const char* format, va_list args) {
        std::string text;
        std_string_vformat(text, format, args);
        if (s_log) s_log->push_back(text);
    }
    static void log_error(const char* format, va_list args) { log_line(LOG_LEVEL_ERROR, 0, format, args); }
    static inline std::vector<std::string>* s_log = nullptr;
};

}  // namespace

// A store never writes a file its own reader would refuse. An edit after which the file would be larger than
// the store's bound is refused and said so as a failed write is (the error text, the log, the write-failure
// sink), and the store and its file stay as they were; the same edit one byte shorter brings the file to the
// bound exactly, is taken, and reads back whole. Escaped characters count as what they are written as.
TEST_F(IniFile, EditsPastTheBoundAreRefusedAndTheFileStaysAsItWas) {
    constexpr qint64 kBound = 400;
    const auto make_file = [this] {
        QFile::remove(path());
        tcIniFile ini(path(), tcIniFile::KIND_XML, QString(), kBound);
        ini.write_string("A", "k", "1");
        ini.write_string("B", "k", "2");
        return ini.flush();
    };
    ASSERT_TRUE(make_file());
    const QByteArray before = file_bytes(path());
    const int room = static_cast<int>(kBound - before.size());
    ASSERT_GT(room, 40);
    struct tsCase {
        const char* what;
        const char* section;
        const char* key;
        QByteArray fits;    // the file comes to the bound exactly
        QByteArray passes;  // one byte more
    };
    const int new_key = room - 11;          // "    k2=\"...\"\r\n"
    const int new_section = room - 8 - 10;  // "<C\r\n", "/>\r\n" and "    k=\"...\"\r\n"
    const int amps = (room + 1) / 5;        // '&' is written as "&amp;", and replaces "1"
    const tsCase cases[] = {
        {"a longer value", "A", "k", QByteArray(room + 1, 'x'), QByteArray(room + 2, 'x')},
        {"a new key in a section", "A", "k2", QByteArray(new_key, 'x'), QByteArray(new_key + 1, 'x')},
        {"a new section", "C", "k", QByteArray(new_section, 'x'), QByteArray(new_section + 1, 'x')},
        {"a value of escaped characters", "B", "k",
         QByteArray(amps, '&') + QByteArray(room + 1 - 5 * amps, 'x'), QByteArray(amps + 1, '&')},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(make_file());
        tcWriteFailures failures;
        tcIniFile ini(path(), tcIniFile::KIND_XML, QString(), kBound);
        const QMap<QString, QString> values = ini.values();
        EXPECT_FALSE(ini.write_string(c.section, c.key, c.passes.constData()));
        EXPECT_EQ(ini.values(), values);
        EXPECT_FALSE(ini.is_dirty());
        EXPECT_TRUE(ini.error_text().contains(QStringLiteral("larger than 400 bytes")))
            << ini.error_text().toStdString();
        ASSERT_EQ(failures.told.size(), 1u);
        EXPECT_EQ(failures.told[0].kind, WRITE_KIND_CONFIGURATION);
        EXPECT_EQ(failures.told[0].path, path());
        ASSERT_EQ(failures.log.size(), 1u);
        EXPECT_NE(failures.log[0].find("Error writing configuration file"), std::string::npos);
        EXPECT_TRUE(ini.flush());
        EXPECT_EQ(file_bytes(path()), before);

        EXPECT_TRUE(ini.write_string(c.section, c.key, c.fits.constData()));
        EXPECT_TRUE(ini.flush());
        EXPECT_EQ(file_bytes(path()).size(), kBound);
        tcIniFile back(path(), tcIniFile::KIND_XML, QString(), kBound);
        EXPECT_FALSE(back.damaged()) << back.damage_text().toStdString();
        EXPECT_EQ(back.read_qstring(c.section, c.key, QString()).toLatin1(), c.fits);
    }
}

// Entities may make what a file holds larger, written out, than the file itself: such a store is not written
// back past its bound, whether an edit or a damaged read made it dirty.
TEST_F(IniFile, StoreLargerThanItsBoundIsNotWrittenBack) {
    QByteArray bytes = "<!DOCTYPE INI [<!ENTITY e \"" + QByteArray(200, 'y') + "\">]><INI><S k=\"";
    for (int i = 0; i < 10; ++i) bytes += "&e;";
    bytes += "\"/></INI>";
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut short, so kept aside and dirty" : "whole");
        const QByteArray file = cut ? bytes + "<" : bytes;
        put_file(path(), file);
        tcWriteFailures failures;
        {
            tcIniFile ini(path(), tcIniFile::KIND_XML, QString(), 1000);
            EXPECT_EQ(ini.read_qstring("S", "k", QString()).size(), 2000);
            EXPECT_GT(ini.written_bytes(), 1000);
            EXPECT_EQ(ini.is_dirty(), cut);
            EXPECT_FALSE(ini.write_string("S", "j", "1"));
            EXPECT_EQ(ini.flush(), !cut);
        }
        EXPECT_EQ(file_bytes(path()), file);
        EXPECT_EQ(failures.told.size(), cut ? 3u : 1u);  // the edit, the flush, and the write at the end
    }
}

// Texts of the file quoted in what the store says of it are cut short: an entity's name of 5,000 characters
// is quoted by its first 256.
TEST_F(IniFile, NamesFromTheFileAreQuotedShort) {
    const QByteArray name = "e" + QByteArray(4999, 'n');
    put_file(path(), "<!DOCTYPE INI [<!ENTITY " + name + " \"" + QByteArray(5 * 1024, 'y') + "\">]><INI/>");
    tcIniFile ini(path(), tcIniFile::KIND_XML);
    ASSERT_TRUE(ini.damaged());
    EXPECT_TRUE(ini.damage_text().contains(QString::fromLatin1(name.left(256)) + QStringLiteral("...\"")))
        << ini.damage_text().toStdString();
    EXPECT_LT(ini.damage_text().size(), 400);
}
