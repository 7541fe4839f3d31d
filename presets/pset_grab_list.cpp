/*
 * Keeps deep copies of presets in a singly linked list whose tail pointer lets append work without
 * walking it. A node is complete before it is linked, and head, tail and count change together, so
 * a failed append leaves all three untouched.
 */
#include "presets/pset_grab_list.h"

#include <new>

PSET_GRAB_LIST::~PSET_GRAB_LIST() { clear(); }

int PSET_GRAB_LIST::append(const PSET_SUM& summary, const tcSettings& settings) {
    std::unique_ptr<PSET_GRAB_NODE> node;
    try {
        node.reset(new PSET_GRAB_NODE);
        node->summary.init();
        node->settings.reset(new SETTINGS);
        node->settings->init();
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // The node is still held by the unique_ptr, so returning here frees it.
    if (settings_copy(node->settings.get(), &settings, 0) != 0) return -1;
    node->summary.copy_from(summary);

    PSET_GRAB_NODE* added = node.release();
    if (m_tail)
        m_tail->next = added;
    else
        m_head = added;
    m_tail = added;
    ++m_count;
    return 0;
}

PSET_GRAB_NODE* PSET_GRAB_LIST::at(int index) const {
    if (index < 0 || index >= m_count) return nullptr;
    PSET_GRAB_NODE* node = m_head;
    for (int i = 0; i < index && node; ++i) node = node->next;
    return node;
}

void PSET_GRAB_LIST::clear() {
    // Walked, not recursive: a long list must not deepen the stack.
    PSET_GRAB_NODE* node = m_head;
    while (node) {
        // Read before the delete, which ends the node and its link.
        PSET_GRAB_NODE* next = node->next;
        delete node;
        node = next;
    }
    m_head = nullptr;
    m_tail = nullptr;
    m_count = 0;
}
