// What the two halves of the record of what was read (read_state.cpp: what was read; read_state_waits.cpp:
// the waits) share and no one outside them uses.
#pragma once

#include <cstdint>

#include "core/link/read_state.h"

// The kinds the processor tells after an accepted login, unasked.
constexpr tcReadKind LOGIN_REPORT_KINDS[] = {READ_GLOBALS, READ_LIVE_VALUES, READ_LIVE_RECORD,
                                             READ_PRESET_TABLE, READ_MAC};

// An item is read when it was told whole on this link and no request that replaces it is on its way.
inline bool is_read_bit(uint8_t known, uint16_t covered) { return known != 0 && covered == 0; }

template <typename F>
void tcReadState::each_item(const tsReadItems& set, F&& fn) {
    if (!valid(set.kind)) return;
    const size_t n = m_kinds[static_cast<size_t>(set.kind)].known.size();
    if (set.whole) {
        for (size_t i = 0; i < n; ++i) fn(i);
        return;
    }
    // Only the items listed: an empty list names none.
    for (uint16_t item : set.items) {
        const int i = item_index(set.kind, item);
        if (i >= 0) fn(static_cast<size_t>(i));
    }
}
