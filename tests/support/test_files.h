// Reading and writing whole files and folder trees in tests.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <map>

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray file_bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Writes bytes as the whole file; fails the test when that is not possible.
inline void put_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Files and folders below a folder: relative path -> content, "<dir>" or "-> link target".
using tsFolderTree = std::map<QString, QByteArray>;

// Every file and folder below root, skipping one subtree; links are listed, never followed.
inline tsFolderTree folder_snapshot(const QString& root, const QString& skip = QString()) {
    tsFolderTree files;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = base.relativeFilePath(path);
        if (!skip.isEmpty() && (rel == skip || rel.startsWith(skip + '/'))) continue;
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink())
            files[rel] = "-> " + info.symLinkTarget().toUtf8();
        else if (info.isDir())
            files[rel] = "<dir>";
        else
            files[rel] = file_bytes(path);
    }
    return files;
}

// Makes a folder the working folder for the object's life and gives the one before back afterwards: roads
// that join names to folders are run from a working folder the test watches.
class tcWorkingFolder {
  public:
    explicit tcWorkingFolder(const QString& folder) : m_before(QDir::currentPath()) {
        EXPECT_TRUE(QDir::setCurrent(folder)) << folder.toStdString();
    }
    ~tcWorkingFolder() { QDir::setCurrent(m_before); }
    tcWorkingFolder(const tcWorkingFolder&) = delete;
    tcWorkingFolder& operator=(const tcWorkingFolder&) = delete;

  private:
    QString m_before;
};
