/*
 * Owns the objects in a list and indexes the first holder of each name in a hash; the list is
 * walked only when that holder has the wrong kind and names repeat.
 */
#include "skin/gui_object_list.h"

void tcGuiObjectList::append(tcGuiObject* object) {
    if (!object) return;
    m_objects.emplace_back(object);
    const QByteArray key = key_of(object->name());
    if (m_first_by_name.contains(key))
        m_names_repeat = true;
    else
        m_first_by_name.insert(key, object);
}

void tcGuiObjectList::clear() {
    m_first_by_name.clear();
    m_names_repeat = false;
    // One at a time in list order; an object never reaches another while it is destroyed.
    for (auto& object : m_objects) object.reset();
    m_objects.clear();
}

tcGuiObject* tcGuiObjectList::find(const tcString& name) const {
    return m_first_by_name.value(key_of(name), nullptr);
}

tcGuiObject* tcGuiObjectList::find(const tcString& name, int kind) const {
    tcGuiObject* first = find(name);
    if (!first || first->kind() == kind) return first;
    // With no name repeated, the first holder is the only one, so a kind mismatch is final.
    if (!m_names_repeat) return nullptr;
    for (const auto& object : m_objects) {
        if (object->kind() == kind && object->name() == name) return object.get();
    }
    return nullptr;
}
