// A table of named definitions of a skin (colours, gradients, fonts, offsets, regions): entries in
// definition order with a limit, and a name index so that a look-up costs the same for any size.
#pragma once

#include <QByteArray>
#include <QHash>
#include <deque>
#include <utility>

#include "core/base/tc_string.h"

template <typename T>
class tcNamedTable {
  public:
    struct tsEntry {
        tcString name;
        T value;
    };
    enum : int { NO_NAME = -1, TABLE_FULL = -2 };

    explicit tcNamedTable(int limit) : m_limit(limit) {}

    // The index of the entry of that name, or -1.
    int find(const tcString& name) const { return m_index.value(key_of(name), -1); }
    // NO_NAME for an empty name; the index of an existing entry; TABLE_FULL when the table holds its
    // limit; otherwise the index of a new entry holding initial.
    int add(const tcString& name, T initial) {
        if (name.empty()) return NO_NAME;
        const int found = find(name);
        if (found >= 0) return found;
        if (count() >= m_limit) return TABLE_FULL;
        m_entries.push_back(tsEntry{name, std::move(initial)});
        m_index.insert(key_of(name), count() - 1);
        return count() - 1;
    }
    void clear() {
        m_entries.clear();
        m_index.clear();
    }

    int count() const { return static_cast<int>(m_entries.size()); }
    int limit() const { return m_limit; }
    // Entries stay where they are while others are added.
    tsEntry& at(int i) { return m_entries[static_cast<size_t>(i)]; }
    const tsEntry& at(int i) const { return m_entries[static_cast<size_t>(i)]; }

  private:
    static QByteArray key_of(const tcString& name) { return QByteArray(name.text(), name.length()); }

    std::deque<tsEntry> m_entries;
    QHash<QByteArray, int> m_index;
    int m_limit;
};
