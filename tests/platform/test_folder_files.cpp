// Listing a folder's plain files: regular files only, never what a link leads to, a hidden file, a folder or
// a FIFO, and names in any 8-bit form as the file system gives them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "platform/folder_files.h"

TEST(FolderFiles, OnlyRegularFilesThatAreNeitherLinksNorHidden) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QDir dir(temp.path());
    for (const QString& name : {QStringLiteral("b.kr770x"), QStringLiteral("A.txt"),
                                QStringLiteral(".hidden"), QStringLiteral("Caf\u00e9 1.5.kr770x")}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(dir.mkdir(QStringLiteral("folder.kr770x")));
    ASSERT_TRUE(
        QFile::link(dir.filePath(QStringLiteral("b.kr770x")), dir.filePath(QStringLiteral("link.kr770x"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("dangling"))));
    ASSERT_EQ(0, ::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo.kr770x"))).constData(), 0600));

    QStringList names = plain_file_names(temp.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ((QStringList{QStringLiteral("A.txt"), QStringLiteral("Caf\u00e9 1.5.kr770x"),
                           QStringLiteral("b.kr770x")}),
              names);
    EXPECT_TRUE(plain_file_names(dir.filePath(QStringLiteral("no such folder"))).isEmpty());
}
