// The link's frame format and the assembler that cuts the received byte stream into whole frames.
#pragma once

#include <atomic>
#include <cstdint>

// Frame header, little-endian on the wire: sync 0xA5A5, total length (header included), message id.
struct MSG_HDR {
    uint16_t sync;
    uint16_t length;
    uint16_t id;
};
static_assert(sizeof(MSG_HDR) == 6, "the frame header is six bytes on the wire");

constexpr uint8_t FRAME_SYNC_BYTE = 0xA5;
constexpr int FRAME_HEADER_SIZE = 6;
// A frame shorter than its header has no whole message id; such a frame is dropped.
constexpr int FRAME_MIN_LENGTH = 6;
constexpr int FRAME_MAX_LENGTH = 1200;

inline uint16_t frame_get_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t frame_get_u32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void frame_put_u16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void frame_put_u32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// Writes sync, length and message id into the first six bytes of a frame.
inline void frame_put_header(uint8_t* frame, uint16_t length, uint16_t id) {
    frame[0] = FRAME_SYNC_BYTE;
    frame[1] = FRAME_SYNC_BYTE;
    frame_put_u16(frame + 2, length);
    frame_put_u16(frame + 4, id);
}

namespace tcIddApGui {

// Assembles frames from a byte stream fed in pieces of any size and hands each complete frame to on_frame.
// feed runs on the link thread only; reset may be asked for from any thread.
class tcCmndRecvState {
  public:
    enum { HUNT = 0, SECOND_SYNC = 1, LENGTH_LOW = 2, LENGTH_HIGH = 3, COLLECT = 4 };

    tcCmndRecvState() = default;
    virtual ~tcCmndRecvState() = default;
    tcCmndRecvState(const tcCmndRecvState&) = delete;
    tcCmndRecvState& operator=(const tcCmndRecvState&) = delete;

    // Runs the bytes through the assembler in order; may complete several frames.
    void feed(const uint8_t* bytes, long count);

    // Drops a partly collected frame and starts hunting again. Safe from any thread: the request is
    // honoured by the feeding thread before it takes its next byte, so the assembler's fields are only
    // ever touched by that thread.
    void reset() { m_reset_pending.store(true, std::memory_order_release); }

    // Called once per complete frame from inside feed, on the feeding thread. The buffer holds the whole
    // frame (header first) and is reused as soon as the call returns: copy what you keep.
    virtual void on_frame(const uint8_t* frame, int length) = 0;

    // For diagnostics: the assembler's state and the bytes of the current frame collected so far.
    int state() const { return m_state; }
    int count() const { return m_count; }

  private:
    void apply_reset();

    int32_t m_state = HUNT;
    uint16_t m_length = 0;
    int32_t m_count = 0;
    uint8_t m_frame[FRAME_MAX_LENGTH] = {0};
    std::atomic<bool> m_reset_pending{false};
};

}  // namespace tcIddApGui
