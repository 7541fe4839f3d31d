/*
 * Tests a name against a list of refusals and joins it to a folder only when none applies. The
 * first rule broken supplies the sentence, and the yes-or-no check is the same test, so the two
 * cannot disagree.
 */
#include "platform/confined_name.h"

#include <QDir>
#include <QFileInfo>

namespace {

// QChar::isLetter would also accept letters outside ASCII, which name no drive.
bool ascii_letter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

}  // namespace

const char* confined_name_refusal(const QString& name) {
    if (name.isEmpty()) return "A name may not be empty.";
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return "A name may not be \".\" or \"..\".";
    if (name.front() == QLatin1Char(':')) return "A name may not begin with a colon.";
    // Only the second character counts: "C:x" is refused, "ab:c" passes.
    if (name.size() >= 2 && name[1] == QLatin1Char(':') && ascii_letter(name[0]))
        return "A name may not begin with a drive letter and a colon.";
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\')) return "A name may not hold \"/\" or \"\\\".";
        if (c.unicode() == 0) return "A name may not hold a NUL character.";
    }
    return nullptr;
}

bool confined_name_ok(const QString& name) { return confined_name_refusal(name) == nullptr; }

QString confined_path(const QString& folder, const QString& name) {
    if (folder.isEmpty() || !confined_name_ok(name)) return QString();
    // Cleaned so that the comparison below matches: "/a/b/../c" becomes "/a/c".
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString path = QDir(base).absoluteFilePath(name);
    // Whatever the toolkit makes of a join, the entry must be one of this folder's own.
    return QFileInfo(path).absolutePath() == base ? path : QString();
}
