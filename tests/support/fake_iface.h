// A protocol object whose socket is replaced by a list of sent frames and an optional answerer, for tests
// and fuzz targets that check the bytes without a peer.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "core/link/ap_iface.h"
#include "core/link/wire_codec.h"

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

}  // namespace preset_test
