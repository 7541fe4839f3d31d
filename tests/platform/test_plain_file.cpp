// Opening outside files only when they are plain files, without ever waiting on what they are.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "platform/atomic_file.h"
#include "platform/plain_file.h"
#include "tests/support/fifo_watch.h"
#include "tests/support/test_files.h"

namespace {

class PlainFile : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

// A UNIX socket bound to a name of the folder; closed when the test ends.
class tcBoundSocket {
  public:
    explicit tcBoundSocket(const QString& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        if (native.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return;
        memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
        m_bound = ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~tcBoundSocket() { ::close(m_fd); }
    tcBoundSocket(const tcBoundSocket&) = delete;
    tcBoundSocket& operator=(const tcBoundSocket&) = delete;
    bool bound() const { return m_bound; }

  private:
    int m_fd;
    bool m_bound = false;
};

}  // namespace

// Only plain files are opened, through links too; whatever else a name is stays unopened, a FIFO included,
// whose open would wait for a writer.
TEST_F(PlainFile, OnlyPlainFilesAreOpened) {
    put_file(path("plain.png"), "picture");
    put_file(path("empty.png"), "");
    ASSERT_TRUE(QDir().mkpath(path("folder.png")));
    ASSERT_TRUE(QFile::link(path("plain.png"), path("link.png")));
    ASSERT_TRUE(QFile::link(path("none.png"), path("dangling.png")));
    ASSERT_TRUE(QFile::link(path("folder.png"), path("folder-link.png")));
    const tcFifoWatch fifo(path("fifo.png"));
    ASSERT_TRUE(fifo.made());
    ASSERT_TRUE(QFile::link(path("fifo.png"), path("fifo-link.png")));
    const tcBoundSocket socket(path("socket.png"));
    ASSERT_TRUE(socket.bound());

    const struct {
        QString path;
        tePlainFile result;
        QByteArray bytes;  // read when opened
        QString why;
    } cases[] = {
        {path("plain.png"), tePlainFile::opened, "picture", QString()},
        {path("empty.png"), tePlainFile::opened, "", QString()},
        {path("link.png"), tePlainFile::opened, "picture", QString()},
        {path("none.png"), tePlainFile::missing, "", "No such file or directory"},
        {path("dangling.png"), tePlainFile::missing, "", "No such file or directory"},
        {path("plain.png/below"), tePlainFile::missing, "", "Not a directory"},
        {QString(), tePlainFile::missing, "", "No such file or directory"},
        {path("folder.png"), tePlainFile::not_plain, "", "not a plain file"},
        {path("folder-link.png"), tePlainFile::not_plain, "", "not a plain file"},
        {path("fifo.png"), tePlainFile::not_plain, "", "not a plain file"},
        {path("fifo-link.png"), tePlainFile::not_plain, "", "not a plain file"},
        {path("socket.png"), tePlainFile::not_plain, "", "not a plain file"},
        {QStringLiteral("/dev/zero"), tePlainFile::not_plain, "", "not a plain file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QFile file;
        QString why;
        EXPECT_EQ(open_plain_file(c.path, file, &why), c.result);
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(file.isOpen(), c.result == tePlainFile::opened);
        if (file.isOpen()) {
            EXPECT_EQ(file.size(), c.bytes.size());
            EXPECT_EQ(file.readAll(), c.bytes);
        }
    }
    EXPECT_FALSE(fifo.opened());
}

// A whole file up to a size: a larger one is refused before anything is read, however large it claims to
// be; a file of exactly that size is read whole. A negative size is no bound, as for opening and copying.
TEST_F(PlainFile, WholeFilesUpToASize) {
    put_file(path("small.ini"), "[scale]\nX=1.5\n");
    {
        QFile sparse(path("sparse.ini"));  // takes no room on disk
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sparse.resize(Q_INT64_C(64) * 1024 * 1024 * 1024));
    }
    const tcFifoWatch fifo(path("fifo.ini"));
    ASSERT_TRUE(fifo.made());
    const struct {
        const char* name;
        qint64 max;
        tePlainFile result;
        QByteArray bytes;
        QString why;
    } cases[] = {
        {"small.ini", 14, tePlainFile::opened, "[scale]\nX=1.5\n", QString()},
        {"small.ini", 1024, tePlainFile::opened, "[scale]\nX=1.5\n", QString()},
        {"small.ini", 13, tePlainFile::too_large, "", "larger than 13 bytes"},
        {"small.ini", -1, tePlainFile::opened, "[scale]\nX=1.5\n", QString()},
        {"sparse.ini", 1024 * 1024, tePlainFile::too_large, "", "larger than 1048576 bytes"},
        {"fifo.ini", 1024, tePlainFile::not_plain, "", "not a plain file"},
        {"none.ini", 1024, tePlainFile::missing, "", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = "left over";
        QString why;
        EXPECT_EQ(read_plain_file(path(c.name), c.max, &bytes, &why), c.result);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(why, c.why);
    }
    EXPECT_FALSE(fifo.opened());
}

// A copy is bounded the same way: a file larger than the bound (a sparse 2 GB one takes no room and would
// write 2 GB), or no plain file, is not copied and leaves nothing behind, not even a temporary file.
TEST_F(PlainFile, CopiesAreBoundedAndLeaveNothingWhenRefused) {
    put_file(path("small.ini"), "12345");
    {
        QFile sparse(path("sparse.ini"));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sparse.resize(Q_INT64_C(2) * 1024 * 1024 * 1024));
    }
    const tcFifoWatch fifo(path("fifo.ini"));
    ASSERT_TRUE(fifo.made());
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zero.ini")));
    const struct {
        const char* name;
        qint64 max;
        bool copied;
        QString why;
    } cases[] = {
        {"small.ini", -1, true, QString()},
        {"small.ini", 5, true, QString()},
        {"small.ini", 4, false, "larger than 4 bytes"},
        {"sparse.ini", 1024, false, "larger than 1024 bytes"},
        {"fifo.ini", -1, false, "not a plain file"},
        {"zero.ini", -1, false, "not a plain file"},
        {"none.ini", -1, false, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " up to " + std::to_string(c.max));
        const QString copy = path("copy.ini");
        QFile::remove(copy);
        QString error;
        EXPECT_EQ(copy_file_atomically(path(c.name), copy, &error,
                                       QFileDevice::ReadOwner | QFileDevice::WriteOwner, c.max),
                  c.copied);
        EXPECT_EQ(error, c.why);
        EXPECT_EQ(QFileInfo::exists(copy), c.copied);
        QFile copied(copy);
        if (c.copied && copied.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(copied.readAll(), QByteArray("12345"));
        }
    }
    EXPECT_EQ(
        QDir(dir.path()).entryList(QStringList() << QStringLiteral("copy.ini*"), QDir::Files | QDir::Hidden),
        QStringList())
        << "a refused copy leaves no temporary file";
    EXPECT_FALSE(fifo.opened());
}
