#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "platform/atomic_file.h"
#include "platform/plain_file.h"

namespace {

bool put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool fifo(const QString& path) { return mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

}  // namespace

// Only a plain file of a size the caller takes is opened, judged on what was opened, and nothing but a
// plain file is ever waited on: a FIFO, with no writer, answers at once. A copy is bounded the same way and
// leaves nothing behind when it is refused.
TEST(PlainFile, OnlyPlainFilesOfTheSizeAskedForAreOpenedOrCopied) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct tsCase {
        const char* what;
        std::function<bool(const QString&)> make;
        qint64 max_bytes;
        const char* why;  // empty: opened
    };
    const tsCase cases[] = {
        {"a plain file", [](const QString& p) { return put(p, "12345"); }, -1, ""},
        {"as large as allowed", [](const QString& p) { return put(p, "12345"); }, 5, ""},
        {"a byte too large", [](const QString& p) { return put(p, "12345"); }, 4, "larger than 4 bytes"},
        {"2 GB, sparse",
         [](const QString& p) { return put(p, "x") && QFile::resize(p, 2LL * 1024 * 1024 * 1024); }, 1024,
         "larger than 1024 bytes"},
        {"missing", [](const QString&) { return true; }, -1, "not found"},
        {"a folder", [](const QString& p) { return QDir().mkpath(p); }, -1, "not a plain file"},
        {"a FIFO", fifo, -1, "not a plain file"},
        {"a link to a FIFO",
         [](const QString& p) { return fifo(p + QStringLiteral(".fifo")) && QFile::link(p + ".fifo", p); },
         -1, "not a plain file"},
        {"a link to a device", [](const QString& p) { return QFile::link(QStringLiteral("/dev/zero"), p); },
         -1, "not a plain file"},
    };
    int n = 0;
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("in%1").arg(++n));
        const QString copy = path + QStringLiteral(".copy");
        ASSERT_TRUE(c.make(path));
        QFile file;
        QString why;
        const bool opened = open_plain_file(file, path, c.max_bytes, &why);
        EXPECT_EQ(opened, *c.why == 0) << why.toStdString();
        EXPECT_EQ(file.isOpen(), opened);
        if (opened) {
            EXPECT_EQ(file.readAll(), QByteArray("12345"));
        } else {
            EXPECT_EQ(why, QLatin1String(c.why));
        }
        QString error;
        EXPECT_EQ(copy_file_atomically(path, copy, &error, QFileDevice::ReadOwner | QFileDevice::WriteOwner,
                                       c.max_bytes),
                  opened);
        EXPECT_EQ(QFileInfo::exists(copy), opened);
        if (!opened) {
            EXPECT_EQ(error, QLatin1String(c.why));
        }
    }
    EXPECT_EQ(
        QDir(dir.path()).entryList(QStringList() << QStringLiteral("*.copy*"), QDir::Files | QDir::Hidden),
        (QStringList{"in1.copy", "in2.copy"}))
        << "a refused copy leaves no temporary file";
}
