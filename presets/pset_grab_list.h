// The list in which the preset library carries presets that were copied or dragged: each node holds its own
// copy of a preset's summary and of all its values.
#pragma once

#include <memory>

#include "core/model/pset_sum.h"
#include "core/model/settings.h"

struct PSET_GRAB_NODE {
    PSET_GRAB_NODE* next = nullptr;
    PSET_SUM summary;
    // Owned; later changes to the preset it was copied from do not reach it.
    std::unique_ptr<SETTINGS> settings;
};

// Owns its nodes, in the order they were appended. GUI thread only.
class PSET_GRAB_LIST {
  public:
    PSET_GRAB_LIST() = default;
    ~PSET_GRAB_LIST();
    PSET_GRAB_LIST(const PSET_GRAB_LIST&) = delete;
    PSET_GRAB_LIST& operator=(const PSET_GRAB_LIST&) = delete;

    // Appends copies of the summary (PSET_SUM::copy_from over a fresh record) and of every value of the
    // settings. 0, or -1 with the list as it was when the copy could not be made.
    int append(const PSET_SUM& summary, const tcSettings& settings);
    // The node at a 0-based position, or null when the index is negative or not below the count.
    PSET_GRAB_NODE* at(int index) const;
    // Deletes every node and its values.
    void clear();

    PSET_GRAB_NODE* head() const { return m_head; }
    PSET_GRAB_NODE* tail() const { return m_tail; }
    int count() const { return m_count; }

  private:
    PSET_GRAB_NODE* m_head = nullptr;
    PSET_GRAB_NODE* m_tail = nullptr;
    int m_count = 0;
};
