/*
 * Copies single bytes out of a raw meter record into the compact blocks that the panels index by
 * bar. Where the record holds two readings for one gain-reduction bar, the smaller byte is taken,
 * because a lower byte means deeper reduction. The overloads taking a METER_DATAGRAM view it as
 * bytes and forward, so the offsets below alone tie the blocks to the record.
 */
#include "analysis/meter_blocks.h"

#include <algorithm>
#include <cstring>

#include "core/link/meter_receiver.h"

namespace {

// Record offsets (METER_DATAGRAM) of what the blocks show.
constexpr int REC_VU_LEVEL[4] = {46, 74, 70, 145};  // Input, FM Analog, FM Digital, HD: left/TX1 first
// Same pair order as the levels; each peak pair starts two bytes after its level pair.
constexpr int REC_VU_PEAK[4] = {48, 76, 72, 147};

constexpr int REC_SST = 69;
constexpr int REC_BAND = 59;
constexpr int REC_BAND_PEAK = 64;

constexpr int REC_FM_KLVO = 82;
constexpr int REC_FM_THIRD_A = 83;  // two readings per third-octave band; the meter shows the deeper one
constexpr int REC_FM_THIRD_B = 114;
constexpr int REC_FM_FINAL = 78;  // and 79
constexpr int REC_FM_MPX = 80;    // and 81
constexpr int REC_FM_BS412 = 183;

constexpr int REC_HD_KLVO = 151;
constexpr int REC_HD_THIRD = 152;
constexpr int REC_HD_FINAL = 149;  // and 150

}  // namespace

void build_vu_block(const uint8_t* record, VU_METER_BLOCK& block) {
    for (int pair = 0; pair < 4; ++pair) {
        for (int ch = 0; ch < 2; ++ch) {
            // Pair 2, channel 1 copies record byte 71 to level byte 5, and byte 73 to peak byte
            // 13.
            block.bytes[VU_BYTE_LEVEL + 2 * pair + ch] = record[REC_VU_LEVEL[pair] + ch];
            block.bytes[VU_BYTE_PEAK + 2 * pair + ch] = record[REC_VU_PEAK[pair] + ch];
        }
    }
}

void build_vu_block(const METER_DATAGRAM& record, VU_METER_BLOCK& block) {
    build_vu_block(reinterpret_cast<const uint8_t*>(&record), block);
}

void build_gr_block(const uint8_t* record, int chain, GR_METER_BLOCK& block) {
    // Must come before the copies: whatever the chosen chain does not write has to read as no
    // reduction.
    std::memset(block.bytes, 0xFF, sizeof block.bytes);
    uint8_t* b = block.bytes;
    b[GR_BYTE_SST] = record[REC_SST];
    for (int k = 0; k < GR_BAND_COUNT; ++k) {
        b[GR_BYTE_BAND + k] = record[REC_BAND + k];
        b[GR_BYTE_BAND_PEAK + k] = record[REC_BAND_PEAK + k];
    }
    if (chain == 0) {
        b[GR_BYTE_KLVO] = record[REC_FM_KLVO];
        // Of 251 (-1 dB) and 243 (-3 dB) the minimum keeps 243, the deeper reduction.
        for (int i = 0; i < GR_THIRD_COUNT; ++i)
            b[GR_BYTE_THIRD + i] = std::min(record[REC_FM_THIRD_A + i], record[REC_FM_THIRD_B + i]);
        b[GR_BYTE_FINAL] = std::min(record[REC_FM_FINAL], record[REC_FM_FINAL + 1]);
        b[GR_BYTE_MPX] = std::min(record[REC_FM_MPX], record[REC_FM_MPX + 1]);
        b[GR_BYTE_BS412] = record[REC_FM_BS412];
    } else if (chain == 1) {
        // The HD chain has no composite or power limiter: MPX and BS412 stay at no reduction.
        b[GR_BYTE_KLVO] = record[REC_HD_KLVO];
        for (int i = 0; i < GR_THIRD_COUNT; ++i) b[GR_BYTE_THIRD + i] = record[REC_HD_THIRD + i];
        b[GR_BYTE_FINAL] = std::min(record[REC_HD_FINAL], record[REC_HD_FINAL + 1]);
    }
}

void build_gr_block(const METER_DATAGRAM& record, int chain, GR_METER_BLOCK& block) {
    build_gr_block(reinterpret_cast<const uint8_t*>(&record), chain, block);
}
