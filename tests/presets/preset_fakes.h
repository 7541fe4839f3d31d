// Stand-ins for the preset tests: a protocol object whose socket is replaced by a list of sent frames and an
// optional answerer, a message-box runner that answers without a display, and frame helpers.
#pragma once

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QString>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "core/link/ap_iface.h"
#include "core/link/wire_codec.h"
#include "core/model/param_dict.h"
#include "core/model/settings.h"
#include "presets/transfer_wait.h"
#include "tests/support/ui_fakes.h"

namespace preset_test {

using Bytes = std::vector<uint8_t>;

// Every frame sent is kept; the test says whether the link is up and may answer a frame at once, from
// inside the send, as a processor on a fast link would.
class tcFakeIface : public tcApIface {
  public:
    explicit tcFakeIface(const tsApIfaceContext& context)
        : tcApIface("0.0.0.0", AP_TCP_PORT, TCP_CALLBACKS{nullptr, nullptr, nullptr}, context, false) {}

    std::vector<Bytes> sent() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_sent;
    }
    std::vector<uint16_t> sent_ids() const {
        std::vector<uint16_t> ids;
        for (const Bytes& f : sent()) ids.push_back(wire_frame_id(f.data(), static_cast<int>(f.size())));
        return ids;
    }

    bool up = true;
    // Called after a frame was kept, on the sending thread.
    std::function<void(tcFakeIface& self, const Bytes& frame)> answer;

  protected:
    long send_frame(const uint8_t* frame, int length) override {
        if (!up) return -1;
        Bytes copy(frame, frame + length);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_sent.push_back(copy);
        }
        if (answer) answer(*this, copy);
        return length;
    }
    bool link_up() const override { return up; }

  private:
    mutable std::mutex m_lock;
    std::vector<Bytes> m_sent;
};

// Transfer waits short enough that no test waits long, long enough that a slow sanitiser build still
// answers in time; the link is looked at every 20 ms.
inline tsTransferTimings short_timings(int timeout_ms = 3000) {
    tsTransferTimings t;
    t.answer_timeout_ms = timeout_ms;
    t.link_check_ms = 20;
    return t;
}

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

inline void deliver(tcApIface& iface, const Bytes& frame) {
    iface.on_frame(frame.data(), static_cast<int>(frame.size()));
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
