// The folder order file: what each operation leaves on disk, byte for byte, and whether it wrote at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "core/base/write_failures.h"
#include "presets/pset_order_file.h"
#include "tests/support/fifo_watch.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_files.h"

namespace {

// A favourites folder with its preset files; the order file is set up by each case.
class OrderFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        ASSERT_TRUE(QDir(temp.path()).mkpath(QStringLiteral("fav")));
        folder = QDir(temp.filePath(QStringLiteral("fav")));
        for (const char* name : {"a.kr770x", "b.kr770x", "c.kr770x", "Morning 1.5.kr770x"}) add_file(name);
        // A preset beside the folder that a traversal line could reach.
        put_file(temp.filePath(QStringLiteral("outside.kr770x")), "x");
    }
    void add_file(const char* name) {
        put_file(folder.absoluteFilePath(QString::fromLatin1(name)), "preset");
    }
    QString order_path() const { return folder.absoluteFilePath(QString::fromLatin1(PSET_ORDER_FILE)); }
    // The order file's inode, 0 when there is none: every write replaces the file, so a new inode means
    // it was written.
    ino_t order_inode() const {
        struct stat st;
        return lstat(QFile::encodeName(order_path()).constData(), &st) == 0 ? st.st_ino : 0;
    }

    QTemporaryDir temp;
    QDir folder;
};

const QByteArray MISSING("<missing>");

struct tsCase {
    const char* what;
    QByteArray before;  // MISSING: no order file
    std::function<int(const QDir&)> operation;
    int result;
    QByteArray after;  // the file's bytes afterwards
};

}  // namespace

TEST_F(OrderFileTest, OperationsLeaveExactlyTheseBytes) {
    using D = const QDir&;
    const QString a = QStringLiteral("a.kr770x"), b = QStringLiteral("b.kr770x"),
                  c = QStringLiteral("c.kr770x");
    const QString x = QStringLiteral("x.kr770x");
    const tsCase cases[] = {
        // add
        {"add to a missing file", MISSING, [&](D f) { return pset_order_add(f, a); }, PSET_ORDER_WRITTEN,
         "a.kr770x\r\n"},
        {"add a listed name", "a.kr770x\n", [&](D f) { return pset_order_add(f, a); }, PSET_ORDER_UNCHANGED,
         "a.kr770x\n"},
        {"add keeps stale and foreign lines, ends every line CR LF",
         "gone.kr770x\n../outside.kr770x\r\n\r\nb.kr770x", [&](D f) { return pset_order_add(f, a); },
         PSET_ORDER_WRITTEN, "gone.kr770x\r\n../outside.kr770x\r\nb.kr770x\r\na.kr770x\r\n"},
        {"add several, one write", "b.kr770x\r\n",
         [&](D f) {
             return pset_order_add_all(f, {a, b, c});
         },
         PSET_ORDER_WRITTEN, "b.kr770x\r\na.kr770x\r\nc.kr770x\r\n"},
        // remove
        {"remove an unlisted name still writes", "a.kr770x\n", [&](D f) { return pset_order_remove(f, x); },
         PSET_ORDER_WRITTEN, "a.kr770x\r\n"},
        {"remove from a missing file creates it", MISSING, [&](D f) { return pset_order_remove(f, x); },
         PSET_ORDER_WRITTEN, ""},
        {"remove drops every equal line", "a.kr770x\r\nb.kr770x\r\na.kr770x\r\n",
         [&](D f) { return pset_order_remove(f, a); }, PSET_ORDER_WRITTEN, "b.kr770x\r\n"},
        {"remove compares case", "A.kr770x\r\n", [&](D f) { return pset_order_remove(f, a); },
         PSET_ORDER_WRITTEN, "A.kr770x\r\n"},
        // rename
        {"rename an unlisted name writes nothing", "a.kr770x\n",
         [&](D f) { return pset_order_rename(f, x, c); }, PSET_ORDER_UNCHANGED, "a.kr770x\n"},
        {"rename replaces the first equal line only", "a.kr770x\nb.kr770x\na.kr770x\n",
         [&](D f) { return pset_order_rename(f, a, x); }, PSET_ORDER_WRITTEN,
         "x.kr770x\r\nb.kr770x\r\na.kr770x\r\n"},
        // up and down move among the shown names; hidden lines keep their places
        {"up on the first shown name", "gone.kr770x\r\na.kr770x\r\nb.kr770x\r\n",
         [&](D f) { return pset_order_up(f, a); }, PSET_ORDER_UNCHANGED,
         "gone.kr770x\r\na.kr770x\r\nb.kr770x\r\n"},
        {"up past a traversal line", "a.kr770x\n../outside.kr770x\nb.kr770x\n",
         [&](D f) { return pset_order_up(f, b); }, PSET_ORDER_WRITTEN,
         "b.kr770x\r\n../outside.kr770x\r\na.kr770x\r\n"},
        {"down on the last shown name", "a.kr770x\r\nb.kr770x\r\ngone.kr770x\r\n",
         [&](D f) { return pset_order_down(f, b); }, PSET_ORDER_UNCHANGED,
         "a.kr770x\r\nb.kr770x\r\ngone.kr770x\r\n"},
        {"down past a duplicate", "a.kr770x\r\nb.kr770x\r\na.kr770x\r\nc.kr770x\r\n",
         [&](D f) { return pset_order_down(f, b); }, PSET_ORDER_WRITTEN,
         "a.kr770x\r\nc.kr770x\r\na.kr770x\r\nb.kr770x\r\n"},
        {"down of a name with dots", "Morning 1.5.kr770x\r\na.kr770x\r\n",
         [&](D f) { return pset_order_down(f, QStringLiteral("Morning 1.5.kr770x")); }, PSET_ORDER_WRITTEN,
         "a.kr770x\r\nMorning 1.5.kr770x\r\n"},
        {"up of a name whose file is gone", "a.kr770x\r\ngone.kr770x\r\n",
         [&](D f) { return pset_order_up(f, QStringLiteral("gone.kr770x")); }, PSET_ORDER_UNCHANGED,
         "a.kr770x\r\ngone.kr770x\r\n"},
        // names that are not plain file names are refused and touch nothing
        {"remove a traversal name", "../outside.kr770x\r\n",
         [&](D f) { return pset_order_remove(f, QStringLiteral("../outside.kr770x")); }, PSET_ORDER_FAILED,
         "../outside.kr770x\r\n"},
        {"add a path", MISSING, [&](D f) { return pset_order_add(f, QStringLiteral("sub/a.kr770x")); },
         PSET_ORDER_FAILED, MISSING},
        {"add a backslash path", MISSING,
         [&](D f) { return pset_order_add(f, QStringLiteral("..\\a.kr770x")); }, PSET_ORDER_FAILED, MISSING},
        {"add another kind of file", MISSING, [&](D f) { return pset_order_add(f, QStringLiteral("a.txt")); },
         PSET_ORDER_FAILED, MISSING},
        {"rename to a path", "a.kr770x\r\n",
         [&](D f) { return pset_order_rename(f, a, QStringLiteral("../a.kr770x")); }, PSET_ORDER_FAILED,
         "a.kr770x\r\n"},
        {"up of a traversal line", "a.kr770x\r\n../outside.kr770x\r\n",
         [&](D f) { return pset_order_up(f, QStringLiteral("../outside.kr770x")); }, PSET_ORDER_FAILED,
         "a.kr770x\r\n../outside.kr770x\r\n"},
        // write
        {"write replaces", "a.kr770x\r\n",
         [&](D f) {
             return pset_order_write(f, {c, b});
         },
         PSET_ORDER_WRITTEN, "c.kr770x\r\nb.kr770x\r\n"},
        {"write refuses a line end in a name", "a.kr770x\r\n",
         [&](D f) { return pset_order_write(f, {QStringLiteral("b.kr770x\r\nevil")}); }, PSET_ORDER_FAILED,
         "a.kr770x\r\n"},
        {"write refuses a name with no 8-bit form", "a.kr770x\r\n",
         [&](D f) { return pset_order_write(f, {QStringLiteral("\u03a9.kr770x")}); }, PSET_ORDER_FAILED,
         "a.kr770x\r\n"},
    };
    for (const tsCase& t : cases) {
        QFile::remove(order_path());
        if (t.before != MISSING) put_file(order_path(), t.before);
        const ino_t before = order_inode();
        EXPECT_EQ(t.result, t.operation(folder)) << t.what;
        EXPECT_EQ(t.after.toStdString(), file_bytes(order_path()).toStdString()) << t.what;
        EXPECT_EQ(t.result == PSET_ORDER_WRITTEN, order_inode() != before) << t.what << ": written or not";
    }
}

TEST_F(OrderFileTest, ReadKeepsEveryNonEmptyLineAsItIs) {
    put_file(order_path(),
             "b.kr770x\r\n\r\n\n../outside.kr770x\nb.kr770x\nCaf\xe9.kr770x\r\n  \r\nlast.kr770x");
    bool readable = false;
    const QStringList expect = {QStringLiteral("b.kr770x"), QStringLiteral("../outside.kr770x"),
                                QStringLiteral("b.kr770x"), QStringLiteral("Caf\u00e9.kr770x"),
                                QStringLiteral("  "),       QStringLiteral("last.kr770x")};
    EXPECT_EQ(expect, pset_order_read(folder, &readable));
    EXPECT_TRUE(readable);
    // Shown: plain names of files in the folder, each once; the traversal line names a real file outside.
    EXPECT_EQ(QStringList{QStringLiteral("b.kr770x")}, pset_order_shown(folder));

    QFile::remove(order_path());
    EXPECT_TRUE(pset_order_read(folder, &readable).isEmpty());
    EXPECT_TRUE(readable) << "a missing file is an empty list, not an unreadable one";
}

TEST_F(OrderFileTest, AnOrderFileThatCannotBeReadIsNeverRewritten) {
    // A folder in the order file's place stands for any file that cannot be read.
    ASSERT_TRUE(folder.mkdir(QString::fromLatin1(PSET_ORDER_FILE)));
    put_file(order_path() + QStringLiteral("/inside"), "kept");
    bool readable = true;
    EXPECT_TRUE(pset_order_read(folder, &readable).isEmpty());
    EXPECT_FALSE(readable);
    const std::function<int()> operations[] = {
        [&] { return pset_order_add(folder, QStringLiteral("a.kr770x")); },
        [&] { return pset_order_remove(folder, QStringLiteral("a.kr770x")); },
        [&] { return pset_order_write(folder, {QStringLiteral("a.kr770x")}); },
        [&] { return pset_order_up(folder, QStringLiteral("b.kr770x")); },
    };
    for (const auto& operation : operations) {
        EXPECT_EQ(PSET_ORDER_FAILED, operation());
        EXPECT_TRUE(QFileInfo(order_path()).isDir());
        EXPECT_EQ("kept", file_bytes(order_path() + QStringLiteral("/inside")));
    }
}

// The same for a FIFO of the name, which is never opened (it would hold the reader until some writer came),
// and for a file larger than any order file, of which nothing is read. An order file is held to 1 MiB
// whatever the bound's constant says: a raised bound would let each operation read a file past it.
TEST_F(OrderFileTest, AnOrderFileThatIsNoPlainFileOrTooLargeIsNeitherReadNorRewritten) {
    const struct {
        const char* what;
        qint64 size;  // of the order file; 0: a FIFO
    } cases[] = {
        {"FIFO", 0},
        {"larger than an order file", PSET_ORDER_FILE_MAX_SIZE + 1},
        {"1 MiB and one byte", 1024 * 1024 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(order_path());
        std::unique_ptr<tcFifoWatch> fifo;
        if (c.size == 0) {
            fifo = std::make_unique<tcFifoWatch>(order_path());
            ASSERT_TRUE(fifo->made());
        } else {
            put_file(order_path(), "a.kr770x\r\n");
            ASSERT_TRUE(QFile::resize(order_path(), c.size));  // the rest takes no room on disk
        }
        const ino_t before = order_inode();
        bool readable = true;
        EXPECT_TRUE(pset_order_read(folder, &readable).isEmpty());
        EXPECT_FALSE(readable);
        EXPECT_EQ(PSET_ORDER_FAILED, pset_order_add(folder, QStringLiteral("a.kr770x")));
        EXPECT_EQ(PSET_ORDER_FAILED, pset_order_write(folder, {QStringLiteral("a.kr770x")}));
        EXPECT_EQ(before, order_inode());
        EXPECT_FALSE(fifo && fifo->opened());
    }
}

TEST_F(OrderFileTest, AnOrderFileThatIsASymbolicLinkIsNotWrittenThrough) {
    const QString target = temp.filePath(QStringLiteral("elsewhere.txt"));
    put_file(target, "a.kr770x\r\n");
    ASSERT_TRUE(QFile::link(target, order_path()));
    EXPECT_EQ(PSET_ORDER_FAILED, pset_order_add(folder, QStringLiteral("b.kr770x")));
    EXPECT_EQ("a.kr770x\r\n", file_bytes(target));
    EXPECT_TRUE(QFileInfo(order_path()).isSymLink());
}

namespace {

// Every refused edit and failed write the program would tell the user of.
class tcToldWrites : public tcWriteFailureSink {
  public:
    tcToldWrites() { set_write_failure_sink(this); }
    ~tcToldWrites() override { clear_write_failure_sink(this); }
    void write_failed(int kind, const QString& path, const QString&) override {
        told.append(QStringLiteral("failed %1 %2").arg(kind).arg(path));
    }
    void edit_refused(int kind, const QString& path, const QString&) override {
        told.append(QStringLiteral("refused %1 %2").arg(kind).arg(path));
    }
    QStringList told;
};

// An order file of exactly the reader's bound: the names a and b, stale lines, and a last long name that
// fills it to the byte.
QByteArray order_file_at_bound(const QByteArray& end) {
    QByteArray bytes = "a.kr770x" + end + "b.kr770x" + end;
    const QByteArray stale = "gone.kr770x" + end;
    bytes +=
        stale.repeated(static_cast<qsizetype>((PSET_ORDER_FILE_MAX_SIZE - bytes.size() - 64) / stale.size()));
    const qsizetype stem = PSET_ORDER_FILE_MAX_SIZE - bytes.size() - 7 - end.size();
    bytes += QByteArray(stem, 'p') + ".kr770x" + end;
    return bytes;
}

}  // namespace

// An edit whose file would pass the bound would leave a file the next read refuses, and with it the
// folder's order: it is refused, told, and the file stays as it was. Edits that keep within it are made.
TEST_F(OrderFileTest, NoEditWritesAnOrderFileLargerThanItsReaderTakes) {
    const QString a = QStringLiteral("a.kr770x"), b = QStringLiteral("b.kr770x"),
                  c = QStringLiteral("c.kr770x");
    struct {
        const char* what;
        QByteArray end;  // the line ends of the file at the bound
        std::function<int(const QDir&)> operation;
        int result;
    } cases[] = {
        {"add", "\r\n", [&](const QDir& f) { return pset_order_add(f, c); }, PSET_ORDER_FAILED},
        {"add all", "\r\n", [&](const QDir& f) { return pset_order_add_all(f, {c}); }, PSET_ORDER_FAILED},
        {"write one more", "\r\n",
         [&](const QDir& f) { return pset_order_write(f, pset_order_read(f) << c); }, PSET_ORDER_FAILED},
        {"rename to a longer name", "\r\n",
         [&](const QDir& f) { return pset_order_rename(f, a, QStringLiteral("Morning 1.5.kr770x")); },
         PSET_ORDER_FAILED},
        // Written back with CR LF ends, LF lines grow.
        {"remove from LF lines", "\n", [&](const QDir& f) { return pset_order_remove(f, c); },
         PSET_ORDER_FAILED},
        {"up in LF lines", "\n", [&](const QDir& f) { return pset_order_up(f, b); }, PSET_ORDER_FAILED},
        {"down in LF lines", "\n", [&](const QDir& f) { return pset_order_down(f, a); }, PSET_ORDER_FAILED},
        {"rename in LF lines", "\n", [&](const QDir& f) { return pset_order_rename(f, a, c); },
         PSET_ORDER_FAILED},
        // Within the bound.
        {"rename to a name as long", "\r\n", [&](const QDir& f) { return pset_order_rename(f, a, c); },
         PSET_ORDER_WRITTEN},
        {"down", "\r\n", [&](const QDir& f) { return pset_order_down(f, a); }, PSET_ORDER_WRITTEN},
        {"remove", "\r\n", [&](const QDir& f) { return pset_order_remove(f, QStringLiteral("gone.kr770x")); },
         PSET_ORDER_WRITTEN},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        const QByteArray before = order_file_at_bound(t.end);
        ASSERT_EQ(PSET_ORDER_FILE_MAX_SIZE, before.size());
        put_file(order_path(), before);
        const ino_t inode = order_inode();
        tcToldWrites writes;
        EXPECT_EQ(t.result, t.operation(folder));
        bool readable = false;
        pset_order_read(folder, &readable);
        EXPECT_TRUE(readable) << "the order file can still be read";
        if (t.result == PSET_ORDER_FAILED) {
            EXPECT_TRUE(file_bytes(order_path()) == before) << "the file is as it was";
            EXPECT_EQ(inode, order_inode());
            EXPECT_EQ(QStringList{QStringLiteral("refused %1 %2").arg(WRITE_KIND_PRESET).arg(order_path())},
                      writes.told);
        } else {
            EXPECT_TRUE(writes.told.isEmpty());
        }
    }
}

TEST(OrderFileNames, PlainNamesAndStems) {
    struct {
        const char* name;
        bool plain;
        const char* stem;
    } cases[] = {
        {"Drive.kr770x", true, "Drive"},
        {"Morning 1.5.kr770x", true, "Morning 1.5"},
        {"UPPER.KR770X", true, "UPPER"},
        {"a.kr770x.bak", false, "a.kr770x.bak"},
        {"../a.kr770x", false, "../a"},
        {"a\\b.kr770x", false, "a\\b"},
        {"tab\t.kr770x", false, "tab\t"},
        {"..", false, ".."},
        // Joined to a folder, the toolkit would read this as a path into the program's resources.
        {":x.kr770x", false, ":x"},
        {"C:x.kr770x", false, "C:x"},
        {"kr770x_pset_idx.txt", false, "kr770x_pset_idx.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.plain, pset_order_plain_name(QString::fromLatin1(c.name))) << c.name;
        EXPECT_EQ(QString::fromLatin1(c.stem), pset_file_stem(QString::fromLatin1(c.name))) << c.name;
    }
}
