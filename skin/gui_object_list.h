// The bench's objects in document order, owned, with a name index beside the list so that finding
// an object by its full name costs the same however large the skin is.
#pragma once

#include <QByteArray>
#include <QHash>
#include <memory>
#include <vector>

#include "skin/gui_object.h"

class tcGuiObjectList {
  public:
    // Appends and takes ownership; the first object of a name is the one its name finds.
    void append(tcGuiObject* object);
    // Deletes every object, in list order.
    void clear();

    // The first object of that full name (exact bytes), or null.
    tcGuiObject* find(const tcString& name) const;
    // The first object of that name whose kind is the given kind, or null.
    tcGuiObject* find(const tcString& name, int kind) const;

    int count() const { return static_cast<int>(m_objects.size()); }
    bool empty() const { return m_objects.empty(); }
    tcGuiObject* at(int i) const { return m_objects[static_cast<size_t>(i)].get(); }

    // Range-for over the objects, in document order.
    class const_iterator {
      public:
        using base = std::vector<std::unique_ptr<tcGuiObject>>::const_iterator;
        explicit const_iterator(base it) : m_it(it) {}
        tcGuiObject* operator*() const { return m_it->get(); }
        const_iterator& operator++() {
            ++m_it;
            return *this;
        }
        bool operator!=(const const_iterator& other) const { return m_it != other.m_it; }

      private:
        base m_it;
    };
    const_iterator begin() const { return const_iterator(m_objects.begin()); }
    const_iterator end() const { return const_iterator(m_objects.end()); }

  private:
    static QByteArray key_of(const tcString& name) { return QByteArray(name.text(), name.length()); }

    std::vector<std::unique_ptr<tcGuiObject>> m_objects;
    QHash<QByteArray, tcGuiObject*> m_first_by_name;
    bool m_names_repeat = false;  // some name was appended twice: a kind look-up walks the list
};
