// Presets made for tests: values moved off their defaults, their comparison, and the frames a processor
// sends for a preset and its summary.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/link/wire_codec.h"
#include "core/model/param_dict.h"
#include "core/model/settings.h"

namespace preset_test {

using Bytes = std::vector<uint8_t>;

// The PSET_MSG chunks a processor sends for a preset: all values, 148 to a chunk.
inline std::vector<Bytes> pset_chunks(uint8_t preset, const tcSettings& values) {
    std::vector<VALUE_ITEM> items;
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) {
        VALUE_ITEM item;
        if (value_item_from_settings(values, id, item)) items.push_back(item);
    }
    const int chunks = static_cast<int>((items.size() + WIRE_MAX_ITEMS - 1) / WIRE_MAX_ITEMS);
    std::vector<Bytes> frames;
    for (int c = 0; c < chunks; ++c) {
        const size_t first = static_cast<size_t>(c) * WIRE_MAX_ITEMS;
        const int count = static_cast<int>(std::min<size_t>(WIRE_MAX_ITEMS, items.size() - first));
        Bytes f(PSET_LENGTH);
        const int n = wire_build_pset(f.data(), preset, static_cast<uint8_t>(c + 1),
                                      static_cast<uint8_t>(chunks), items.data() + first, count);
        f.resize(static_cast<size_t>(n));
        frames.push_back(f);
    }
    return frames;
}

// A processor's PSET_SUM_MSG with one record.
inline Bytes pset_sum_frame(uint8_t preset, const PSET_SUM& sum) {
    Bytes f(PSET_SUM_LENGTH);
    f.resize(static_cast<size_t>(wire_build_pset_sum(f.data(), preset, sum)));
    return f;
}

// A preset whose values differ from where they started: every parameter with more than one value is moved
// 1 + salt % 3 steps on, wrapping at its maximum.
inline void make_distinct(tcSettings& s, uint32_t salt) {
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) {
        const uint32_t lo = s.get_raw_min(id), hi = s.get_raw_max(id);
        if (hi <= lo) continue;
        uint32_t v = s.get_raw(id);
        for (uint32_t step = 0; step < 1 + salt % 3; ++step) v = v < hi ? v + 1 : lo;
        s.set_raw(id, v, NOTIFY_NONE);
    }
}

// How many parameters of a and b differ.
inline int count_differences(const tcSettings& a, const tcSettings& b) {
    int n = 0;
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id))
        if (a.get_raw(id) != b.get_raw(id)) ++n;
    return n;
}

// How many parameters of s are off their defaults.
inline int differences_from_defaults(const tcSettings& s) {
    SETTINGS defaults;
    defaults.init();
    return count_differences(s, defaults);
}

}  // namespace preset_test
