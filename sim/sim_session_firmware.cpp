// The session's firmware download and the flash write that follows it.
#include "core/link/wire_codec.h"
#include "sim/sim_session.h"

namespace {

// Status texts of a flash write, one per step; the last step reports completion.
constexpr int FLASH_STEPS = 7;

}  // namespace

// Kinds as used here: 0 acknowledges a block, 2 and 4 carry the status texts of the flash write, 1
// ends it, and 3 reports a failure with its reason.
void tcSimSession::send_download_reply(uint16_t block, uint16_t blocks, uint16_t kind,
                                       const std::string& text) {
    uint8_t f[FRAME_MAX_LENGTH];
    put_frame(f, wire_build_download_ack(f, block, blocks, kind, text.c_str()));
}

// Gives up the whole download, not just the block. With the download inactive, a later block
// passes only if it is block 1, which starts over.
void tcSimSession::download_failed(uint16_t block, uint16_t blocks, const std::string& text) {
    log("firmware download failed: " + text);
    send_download_reply(block, blocks, 3, text);
    m_download_active = false;
    m_download_blocks = 0;
    m_download_received = 0;
    m_image.clear();
    m_image.shrink_to_fit();
}

void tcSimSession::handle_download(const uint8_t* frame, int length, int64_t now_ms) {
    tsWireDownloadData d;
    if (!wire_read_download_data(frame, length, d)) {
        log("short firmware block dropped");
        return;
    }
    ++m_stats.firmware_blocks;
    // Refused without download_failed, which would clear m_image and m_download_blocks while
    // flash_step still needs both.
    if (m_flashing) {
        send_download_reply(d.block, d.blocks, 3, "Flash write in progress");
        return;
    }
    // Block 1 starts afresh even in the middle of a download, and the bytes gathered so far are
    // dropped.
    if (d.block == 1) {
        m_download_active = true;
        m_download_blocks = d.blocks;
        m_download_received = 0;
        m_image.clear();
    }
    // Blocks count from 1 and must come in order with the same total: after blocks 1 and 2 of 5,
    // only 3 of 5 passes, and a repeated 2 or a 3 of 6 ends the download. The zero test is needed
    // for block 1, whose total was just copied and so matches itself.
    if (!m_download_active || d.blocks == 0 || d.blocks != m_download_blocks ||
        d.block != m_download_received + 1) {
        download_failed(d.block, d.blocks,
                        "Unexpected block " + std::to_string(d.block) + " of " + std::to_string(d.blocks));
        return;
    }
    // The fault's number is the block at which it strikes; that block is not added to the image.
    if (m_faults.on(tcSimFault::FIRMWARE_ERROR) && m_faults.param(tcSimFault::FIRMWARE_ERROR) == d.block) {
        download_failed(d.block, d.blocks, "Flash verify failed at block " + std::to_string(d.block));
        return;
    }
    // Tested before the append, so the image can reach SIM_FIRMWARE_MAX exactly but not pass it.
    if (m_image.size() + d.length > SIM_FIRMWARE_MAX) {
        download_failed(d.block, d.blocks, "Image too large for flash");
        return;
    }
    m_image.insert(m_image.end(), d.data, d.data + d.length);
    m_download_received = d.block;
    send_download_reply(d.block, d.blocks, 0, "");
    // The last block gets its ordinary acknowledgement first, then the write begins.
    // m_download_blocks is kept, since flash_step reports progress against it.
    if (d.block == d.blocks) {
        m_download_active = false;
        m_flashing = true;
        m_flash_step = 0;
        m_next_flash_ms = now_ms + m_timings.flash_step_ms;
    }
}

// Does one step per call and sets the time of the next. At 400 ms a step, erasing is told 400 ms
// after the last block and completion, step 6, at 2800 ms.
void tcSimSession::flash_step(int64_t now_ms) {
    const uint16_t n = m_download_blocks;
    switch (m_flash_step) {
        case 0:
            send_download_reply(0, n, 2, "Erasing flash...");
            break;
        case 1:
        case 2:
        case 3:
        case 4: {
            const int percent = 25 * m_flash_step;
            // Progress is told as a block number too, rounded down: with 10 blocks the four steps
            // give 2, 5, 7 and 10.
            send_download_reply(static_cast<uint16_t>(n * m_flash_step / 4), n, 4,
                                "Writing flash... " + std::to_string(percent) + "%");
            break;
        }
        case 5:
            send_download_reply(n, n, 2, "Verifying image...");
            break;
        // The image is stored before completion is told, and cleared only after its size is
        // logged. Returning here skips the step and due time below, so the write ends.
        default:
            m_device.store_firmware(m_image);
            log("firmware image of " + std::to_string(m_image.size()) + " bytes written to flash");
            send_download_reply(n, n, 1, "Download complete");
            m_flashing = false;
            m_image.clear();
            m_image.shrink_to_fit();
            return;
    }
    ++m_flash_step;
    m_next_flash_ms = now_ms + m_timings.flash_step_ms;
}
