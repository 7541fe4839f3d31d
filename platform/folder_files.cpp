/*
 * Walks a folder's entries once and keeps the names of its regular, unhidden files, decoded from
 * the file system's encoding.
 */
#include "platform/folder_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>

QStringList plain_file_names(const QString& folder) {
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;  // hidden, and "." and ".."
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            // Not following links keeps a link to a regular file out, just as its listed type
            // would.
            regular = ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISREG(info.st_mode);
        }
        if (regular) names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    return names;
}
