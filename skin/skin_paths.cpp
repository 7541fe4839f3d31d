/*
 * Decides which file a name in a skin stands for, trying the skin folder before the shared one. A
 * name is checked twice: as cleaned path text, which also works for files that do not exist, and
 * then by the real place of the file found, with links resolved. A name that leaves the skin
 * folder as text is refused before the shared folder is tried.
 */
#include "skin/skin_paths.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool lies_inside(const QString& path, const QString& folder) {
    if (folder.isEmpty() || path.isEmpty()) return false;
    // The closing slash keeps neighbours out: /a/skin2/x.png starts with /a/skin but not with
    // /a/skin/.
    const QString root = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(root);
}

// The file's real place, links resolved, must lie inside one of the folders' real places.
bool real_path_inside(const QString& file, const QString& skin_folder, const QString& shared_folder) {
    // Empty when the file does not exist, which lies_inside answers with false.
    const QString real = QFileInfo(file).canonicalFilePath();
    for (const QString& folder : {skin_folder, shared_folder}) {
        if (folder.isEmpty()) continue;
        if (lies_inside(real, QFileInfo(folder).canonicalFilePath())) return true;
    }
    return false;
}

// An absolute name passes through absoluteFilePath as it is, and cleanPath folds "..", so the
// result shows where the name leads.
QString path_in(const QString& folder, const QString& name) {
    return QDir::cleanPath(QDir(folder).absoluteFilePath(name));
}

}  // namespace

tcSkinFileResolution resolve_skin_file(const QString& skin_folder, const QString& shared_folder,
                                       const QString& name, QString* path) {
    path->clear();
    if (skin_folder.isEmpty() || name.isEmpty() || name.contains(QChar(0))) return SKIN_FILE_REFUSED;
    const QString in_skin = path_in(skin_folder, name);
    // Neither an absolute name nor ".." may lead out, whether or not the file is there.
    if (!lies_inside(in_skin, QDir::cleanPath(skin_folder))) return SKIN_FILE_REFUSED;
    QString candidate;
    if (QFileInfo(in_skin).isFile()) {
        candidate = in_skin;
    } else if (!shared_folder.isEmpty()) {
        const QString in_shared = path_in(shared_folder, name);
        if (lies_inside(in_shared, QDir::cleanPath(shared_folder)) && QFileInfo(in_shared).isFile())
            candidate = in_shared;
    }
    if (candidate.isEmpty()) {
        *path = in_skin;
        return SKIN_FILE_MISSING;
    }
    if (!real_path_inside(candidate, skin_folder, shared_folder)) return SKIN_FILE_REFUSED;
    *path = candidate;
    return SKIN_FILE_FOUND;
}

QString default_shared_image_folder(const QString& skin_folder) {
    if (skin_folder.isEmpty()) return QString();
    // For /data/skins/blue this gives /data/skin_images.
    return QDir::cleanPath(QDir(skin_folder).absoluteFilePath(QStringLiteral("../../skin_images")));
}
