#include "platform/confined_name.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool ascii_letter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

}  // namespace

bool confined_name_ok(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    if (name.front() == QLatin1Char(':')) return false;
    if (name.size() >= 2 && name[1] == QLatin1Char(':') && ascii_letter(name[0])) return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() == 0) return false;
    return true;
}

QString confined_path(const QString& folder, const QString& name) {
    if (folder.isEmpty() || !confined_name_ok(name)) return QString();
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString path = QDir(base).absoluteFilePath(name);
    // Whatever the toolkit makes of a join, the entry must be one of this folder's own.
    return QFileInfo(path).absolutePath() == base ? path : QString();
}
