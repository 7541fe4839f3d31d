// Tests of the skin file reader and writer shared by the packing tool and the GUI.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <utility>
#include <vector>

#include "tests/packer/skin_bytes.h"
#include "tests/support/test_files.h"
#include "tools/packer/skin_format.h"

namespace {

// Hands out bytes like a pipe: no size, no seek.
class tcPipeDevice : public QIODevice {
  public:
    explicit tcPipeDevice(const QByteArray& bytes) : m_bytes(bytes) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

  protected:
    qint64 readData(char* data, qint64 max) override {
        // Small pieces, so every reader loop has to go round more than once.
        const qint64 n = std::min<qint64>({max, m_bytes.size() - m_pos, 3});
        memcpy(data, m_bytes.constData() + m_pos, static_cast<size_t>(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    QByteArray m_bytes;
    qint64 m_pos = 0;
};

// A skin file on a full disk.
class tcFullDevice : public QIODevice {
  public:
    tcFullDevice() { open(QIODevice::WriteOnly); }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override { return -1; }
};

}  // namespace

TEST(SkinEntryName, OnlyPlainNamesBecomeFiles) {
    struct Case {
        const char* name;
        bool plain;
    };
    const Case cases[] = {
        {"skin.xml", true}, {"..x.png", true}, {"a b.png", true}, {".PNG", true},   {"", false},
        {".", false},       {"..", false},     {"../x", false},   {"..\\x", false}, {"C:x", false},
        {"/abs", false},    {"a/b", false},    {"x:", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(skin_entry_name_is_plain(QString::fromLatin1(c.name)), c.plain) << c.name;
    EXPECT_FALSE(skin_entry_name_is_plain(QString::fromLatin1("a\0b", 3)));
    EXPECT_TRUE(skin_entry_name_is_plain(QString::fromLatin1("caf\xE9.png")));
}

TEST(SkinReader, HeaderIsSixteenBytesStartingWithSkin) {
    struct Case {
        QByteArray bytes;
        teSkinHeader expected;
    };
    QByteArray reserved_set = skin_bytes::header();
    reserved_set[7] = '\x55';
    reserved_set[15] = '\xFF';
    const Case cases[] = {
        {QByteArray(), teSkinHeader::too_short},
        {skin_bytes::header().left(10), teSkinHeader::too_short},
        {skin_bytes::header().left(15), teSkinHeader::too_short},
        {skin_bytes::header("SKIM"), teSkinHeader::bad_magic},
        {skin_bytes::header("skin"), teSkinHeader::bad_magic},
        {skin_bytes::header(), teSkinHeader::ok},
        {reserved_set, teSkinHeader::ok},
    };
    for (const Case& c : cases) {
        QBuffer buffer;
        buffer.setData(c.bytes);
        buffer.open(QIODevice::ReadOnly);
        tcSkinReader reader(buffer);
        EXPECT_EQ(reader.read_header(), c.expected) << c.bytes.toHex().constData();
    }
}

TEST(SkinReader, EntriesFromAPipe) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray bytes =
        skin_bytes::header() + skin_bytes::entry("../x.png", "outside") +
        skin_bytes::raw_entry(QByteArray("odd.png"), 2, "ab") +  // name without zero byte
        skin_bytes::raw_entry(QByteArray("z.png\0tail", 10), 1, "z") +
        skin_bytes::entry("caf\xE9.png", "latin") + skin_bytes::entry("empty.xml", "") +
        skin_bytes::raw_entry(QByteArray("..\0", 3), 100, "short");
    tcPipeDevice pipe(bytes);
    tcSkinReader reader(pipe);
    ASSERT_EQ(reader.read_header(), teSkinHeader::ok);

    const std::vector<std::pair<teSkinEntry, QString>> expected = {
        {teSkinEntry::skipped, "../x.png"},
        {teSkinEntry::written, "odd.png"},
        {teSkinEntry::written, "z.png"},
        {teSkinEntry::written, QString::fromUtf8("caf\xC3\xA9.png")},
        {teSkinEntry::written, "empty.xml"},
        {teSkinEntry::truncated, ".."},  // passed over, but the pipe ran dry first
        {teSkinEntry::end, ""},
    };
    for (const auto& [result, name] : expected) {
        EXPECT_EQ(reader.read_entry(dir.path()), result) << name.toStdString();
        EXPECT_EQ(reader.entry_name(), name);
    }

    QDir target(dir.path());
    EXPECT_EQ(target.entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"caf\u00E9.png", "empty.xml", "odd.png", "z.png"}));
    EXPECT_EQ(file_bytes(target.filePath("odd.png")), "ab");
    EXPECT_EQ(file_bytes(target.filePath("z.png")), "z");
    EXPECT_EQ(file_bytes(target.filePath(QString::fromUtf8("caf\xC3\xA9.png"))), "latin");
    EXPECT_EQ(file_bytes(target.filePath("empty.xml")), "");
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("../x.png")));
}

TEST(SkinWriter, EntryBytesAndNamesAsSingleBytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = QDir(dir.path()).filePath(QString::fromUtf8("caf\xC3\xA9.png"));
    put_file(source, "xyz");

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    tcSkinWriter writer(out);
    ASSERT_TRUE(writer.write_header());
    ASSERT_EQ(writer.write_entry(source), teSkinEntryWrite::ok);
    // Header, then tag 47 4A, name size 9, data size 3, "caf" E9 ".png" 00, "xyz": laid out by hand.
    EXPECT_EQ(out.data().toHex(' '),
              QByteArray("53 4b 49 4e 00 00 00 00 00 00 00 00 00 00 00 00 "
                         "47 4a 09 00 03 00 00 00 63 61 66 e9 2e 70 6e 67 00 78 79 7a"));
}

TEST(SkinWriter, SourcesThatCannotBeStoredWriteNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    put_file(d.filePath(QString::fromUtf8("\xE2\x82\xAC.png")), "euro");  // no single-byte form
    {
        // Sparse: takes no room, and is never read because its size alone rules it out.
        QFile huge(d.filePath("huge.png"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(SKIN_MAX_DATA_SIZE + 1));
    }

    for (const QString& name :
         {QString::fromUtf8("\xE2\x82\xAC.png"), QString("huge.png"), QString("gone.png")}) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        tcSkinWriter writer(out);
        EXPECT_EQ(writer.write_entry(d.filePath(name)), teSkinEntryWrite::source_failed)
            << name.toStdString();
        EXPECT_TRUE(out.data().isEmpty()) << name.toStdString();
    }
}

TEST(SkinWriter, OutputErrorsAreReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = QDir(dir.path()).filePath("a.png");
    put_file(source, "data");
    tcFullDevice full;
    tcSkinWriter writer(full);
    EXPECT_FALSE(writer.write_header());
    EXPECT_EQ(writer.write_entry(source), teSkinEntryWrite::output_failed);
}

// Readers take at most SKIN_FILE_MAX_ENTRIES entries: a skin file of tiny entries made one file on disk for
// every ten bytes. The entry past the bound is not read, and the failure says why.
TEST(SkinReader, AtMostTheEntryBoundIsRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray bytes = skin_bytes::header();
    for (int i = 0; i < SKIN_FILE_MAX_ENTRIES; ++i) bytes += skin_bytes::entry("a.png", "");
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    {
        tcSkinReader reader(in);
        ASSERT_EQ(reader.read_header(), teSkinHeader::ok);
        EXPECT_EQ(reader.read_entries(dir.path()), teSkinEntry::end);
    }

    bytes += skin_bytes::entry("b.png", "past");
    in.seek(0);
    tcSkinReader reader(in);
    ASSERT_EQ(reader.read_header(), teSkinHeader::ok);
    EXPECT_EQ(reader.read_entries(dir.path()), teSkinEntry::too_many);
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("b.png")));
    EXPECT_EQ(skin_entry_failure_text(teSkinEntry::too_many, reader.entry_name(), dir.path(), "s.skin"),
              "Failed attempting to read skin \"s.skin\": it holds more than 1024 files");
}

// An entry name may be 65,534 bytes; a failure quotes SKIN_ENTRY_NAME_QUOTE_MOST of them.
TEST(SkinReader, FailureTextsQuoteEntryNamesShort) {
    const QString name(60000, QLatin1Char('n'));
    for (const teSkinEntry result :
         {teSkinEntry::create_failed, teSkinEntry::write_failed, teSkinEntry::truncated}) {
        const QString text = skin_entry_failure_text(result, name, "/t", "s.skin");
        EXPECT_TRUE(text.contains('"' + QString(SKIN_ENTRY_NAME_QUOTE_MOST, QLatin1Char('n')) + "...\""))
            << text.left(80).toStdString();
        EXPECT_FALSE(text.contains(QString(SKIN_ENTRY_NAME_QUOTE_MOST + 1, QLatin1Char('n'))));
    }
}

// The writer writes no skin file its readers would refuse: an entry that would make the file larger than
// SKIN_FILE_MAX_BYTES or hold more than SKIN_FILE_MAX_ENTRIES entries writes nothing.
TEST(SkinWriter, WritesNoSkinFileItsReadersRefuse) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    put_file(d.filePath("a.png"), "");
    // Sparse, zero bytes that take no room: one fills the file to its bound, one is a byte too large.
    const qint64 filling =
        SKIN_FILE_MAX_BYTES - SKIN_HEADER_SIZE - SKIN_ENTRY_HEADER_SIZE - 9;  // "fill.png" and 0
    for (const auto& [name, size] : {std::pair{"fill.png", filling}, {"over.png", filling + 1}}) {
        QFile f(d.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(size));
    }
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        tcSkinWriter writer(out);
        ASSERT_TRUE(writer.write_header());
        EXPECT_EQ(writer.write_entry(d.filePath("over.png")), teSkinEntryWrite::too_large);
        EXPECT_EQ(out.size(), SKIN_HEADER_SIZE);
        EXPECT_EQ(writer.write_entry(d.filePath("fill.png")), teSkinEntryWrite::ok);
        EXPECT_EQ(out.size(), SKIN_FILE_MAX_BYTES);
        EXPECT_EQ(writer.write_entry(d.filePath("a.png")), teSkinEntryWrite::too_large);
        EXPECT_EQ(out.size(), SKIN_FILE_MAX_BYTES);
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    tcSkinWriter writer(out);
    ASSERT_TRUE(writer.write_header());
    for (int i = 0; i < SKIN_FILE_MAX_ENTRIES; ++i)
        ASSERT_EQ(writer.write_entry(d.filePath("a.png")), teSkinEntryWrite::ok) << i;
    const qint64 full = out.size();
    EXPECT_EQ(writer.write_entry(d.filePath("a.png")), teSkinEntryWrite::too_large);
    EXPECT_EQ(out.size(), full);
}
