/*
 * Answers questions about a loaded skin record by scanning it afresh on each call, changing
 * nothing.
 */
#include "tests/tools/skin_facts.h"

QSize tsImageFacts::section_size() const {
    if (!picture.isValid() || sections < 1) return QSize();
    const int along = vertical ? picture.height() : picture.width();
    // A picture 800 wide in 7 sections leaves 2 pixels over, so no size is given.
    if (along % sections != 0) return QSize();
    return vertical ? QSize(picture.width(), along / sections) : QSize(along / sections, picture.height());
}

std::vector<const tsObjectFacts*> tsSkinFacts::named(const QString& full_name) const {
    std::vector<const tsObjectFacts*> found;
    for (const tsObjectFacts& o : objects) {
        // These point into objects, so they dangle once that vector reallocates or the record
        // dies.
        if (o.full_name == full_name) found.push_back(&o);
    }
    return found;
}

std::vector<const tsObjectFacts*> tsSkinFacts::resolve(const QString& name) const {
    std::vector<const tsObjectFacts*> found = named(name);
    if (!found.empty()) return found;
    // With the separator in front, "I" matches "anonymous_2::I" but not "anonymous_2::XI".
    const QString tail = QStringLiteral("::") + name;
    for (const tsObjectFacts& o : objects) {
        if (o.kind == KIND_RADIOITEM && o.full_name.endsWith(tail)) found.push_back(&o);
    }
    return found;
}
