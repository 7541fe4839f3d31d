#include "core/link/frame_parser.h"

#include <cstring>

namespace tcIddApGui {

void tcCmndRecvState::apply_reset() {
    m_state = HUNT;
    m_length = 0;
    m_count = 0;
}

void tcCmndRecvState::feed(const uint8_t* bytes, long count) {
    if (bytes == nullptr || count <= 0) {
        if (m_reset_pending.exchange(false, std::memory_order_acquire)) apply_reset();
        return;
    }
    const uint8_t* p = bytes;
    const uint8_t* const end = bytes + count;
    while (p < end) {
        // A reset asked for by another thread is taken here, between steps, so collecting never sees
        // a count that does not belong to the current length.
        if (m_reset_pending.load(std::memory_order_relaxed) &&
            m_reset_pending.exchange(false, std::memory_order_acquire)) {
            apply_reset();
        }
        switch (m_state) {
            case HUNT: {
                // Skip everything up to the next sync byte at once.
                const void* hit = std::memchr(p, FRAME_SYNC_BYTE, static_cast<size_t>(end - p));
                if (hit == nullptr) return;
                p = static_cast<const uint8_t*>(hit) + 1;
                m_state = SECOND_SYNC;
                break;
            }
            case SECOND_SYNC:
                m_state = (*p++ == FRAME_SYNC_BYTE) ? LENGTH_LOW : HUNT;
                break;
            case LENGTH_LOW:
                m_length = *p++;
                m_state = LENGTH_HIGH;
                break;
            case LENGTH_HIGH: {
                m_length = static_cast<uint16_t>(m_length + (*p++ << 8));
                if (m_length < FRAME_MIN_LENGTH || m_length > FRAME_MAX_LENGTH) {
                    // The rejected bytes are not scanned again; the hunt goes on with the next byte.
                    m_state = HUNT;
                    m_length = 0;
                    break;
                }
                frame_put_header(m_frame, m_length, 0);
                m_count = 4;
                m_state = COLLECT;
                break;
            }
            case COLLECT: {
                // The count never passes the announced length, and the length never passes the buffer.
                long want = static_cast<long>(m_length) - m_count;
                long have = static_cast<long>(end - p);
                long take = want < have ? want : have;
                if (take > 0) {
                    std::memcpy(m_frame + m_count, p, static_cast<size_t>(take));
                    m_count += static_cast<int32_t>(take);
                    p += take;
                }
                if (m_count >= m_length) {
                    int length = m_length;
                    m_state = HUNT;
                    m_length = 0;
                    m_count = 0;
                    on_frame(m_frame, length);
                }
                break;
            }
            default:
                apply_reset();
                break;
        }
    }
}

}  // namespace tcIddApGui
