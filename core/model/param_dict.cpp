/*
 * Looks up rows of the two constant dictionaries by id. The first lookup in each builds a sorted
 * index of ids and row positions; later ones search it, and the position found leads to the row,
 * its fields or the id that follows. An unknown id yields -1, a null row or a neutral value.
 */
#include "core/model/param_dict.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Ids sorted for binary search, each with the position of its first row in table order. Lookups
// happen on every typed access, so the linear walk is done once per dictionary.
template <typename Row>
class tcIdIndex {
  public:
    explicit tcIdIndex(const Row* rows) {
        for (int i = 0; rows[i].id != PARAM_END_ID; ++i) m_sorted.emplace_back(rows[i].id, i);
        // A stable sort keeps the first of equal ids in front: the first row with an id wins.
        std::stable_sort(m_sorted.begin(), m_sorted.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        m_count = static_cast<int>(m_sorted.size());
    }

    // Rows with ids 5, 9, 7 are sorted as (5,0), (7,2), (9,1), so find(7) returns 2, the table
    // position and not the sorted one.
    int find(uint16_t id) const {
        if (id == PARAM_END_ID) return -1;
        auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), id,
                                   [](const std::pair<uint16_t, int>& e, uint16_t v) { return e.first < v; });
        return (it != m_sorted.end() && it->first == id) ? it->second : -1;
    }

    int count() const { return m_count; }

  private:
    std::vector<std::pair<uint16_t, int>> m_sorted;
    int m_count = 0;
};

const tcIdIndex<PARAM_DESC>& param_index_table() {
    // Built on the first call and kept; C++ runs this initialisation once even when threads race
    // to it.
    static const tcIdIndex<PARAM_DESC> index(PARAM_DICT);
    return index;
}

const tcIdIndex<GLOBAL_DESC>& globals_index_table() {
    static const tcIdIndex<GLOBAL_DESC> index(GLOBAL_DICT);
    return index;
}

}  // namespace

uint16_t param_first_id() { return PARAM_DICT[0].id; }

uint16_t param_next_id(uint16_t id) {
    int i = param_index(id);
    // The last row is followed by the end row, so i + 1 stays inside the table. A repeated id
    // would send the walk back to just after its first row, so ids must be unique for it to end.
    return i < 0 ? PARAM_END_ID : PARAM_DICT[i + 1].id;
}

int param_count() { return param_index_table().count(); }

int param_index(uint16_t id) { return param_index_table().find(id); }

const PARAM_DESC* param_row(uint16_t id) {
    int i = param_index(id);
    return i < 0 ? nullptr : &PARAM_DICT[i];
}

uint8_t param_id_type(uint16_t id) {
    const PARAM_DESC* row = param_row(id);
    return row ? row->type : PARAM_TYPE_NONE;
}

uint8_t param_follow_io(uint16_t id) {
    const PARAM_DESC* row = param_row(id);
    return row ? row->follow_io : 0;
}

uint8_t param_secret(uint16_t id) {
    const PARAM_DESC* row = param_row(id);
    return row ? row->secret : 0;
}

bool param_copy_filter(uint16_t id, uint32_t flags) {
    // Flags 1 passes here, while 2 and 3 go on to the row's test; an unknown id counts as 0 there
    // and passes.
    if ((flags & 2) == 0) return true;
    return param_follow_io(id) == 0;
}

uint16_t globals_first_id() { return GLOBAL_DICT[0].id; }

uint16_t globals_next_id(uint16_t id) {
    int i = globals_index(id);
    return i < 0 ? PARAM_END_ID : GLOBAL_DICT[i + 1].id;
}

int globals_count() { return globals_index_table().count(); }

int globals_index(uint16_t id) { return globals_index_table().find(id); }

const GLOBAL_DESC* globals_row(uint16_t id) {
    int i = globals_index(id);
    return i < 0 ? nullptr : &GLOBAL_DICT[i];
}

uint8_t globals_id_type(uint16_t id) {
    const GLOBAL_DESC* row = globals_row(id);
    return row ? row->type : PARAM_TYPE_NONE;
}
