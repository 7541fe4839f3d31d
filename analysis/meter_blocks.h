// The two meter blocks the level and gain-reduction panels read, and the pure functions that cut them from
// a meter record for every record the main window takes.
#pragma once

#include <cstdint>

struct METER_DATAGRAM;

// Eight levels then eight peaks; every byte b stands for (b - 255) x 0.25 dB, a peak of 255 shows none.
constexpr int VU_METER_BLOCK_SIZE = 16;
enum : int {
    VU_BYTE_LEVEL = 0,  // pair j, channel k at 2j + k: Input, FM Analog (TX1, TX2), FM Digital, HD
    VU_BYTE_PEAK = 8,   // the same order
};

struct VU_METER_BLOCK {
    uint8_t bytes[VU_METER_BLOCK_SIZE];
};

// 46 bytes; 255 shows no reduction.
constexpr int GR_METER_BLOCK_SIZE = 46;
enum : int {
    GR_BYTE_SST = 0,
    GR_BYTE_BAND = 1,       // bands 1 .. 5: level
    GR_BYTE_BAND_PEAK = 6,  // bands 1 .. 5: held peak
    GR_BYTE_KLVO = 11,
    GR_BYTE_THIRD = 12,  // 31 third-octave bands, 20 Hz first
    GR_BYTE_FINAL = 43,
    GR_BYTE_MPX = 44,
    GR_BYTE_BS412 = 45,
};
constexpr int GR_BAND_COUNT = 5;
constexpr int GR_THIRD_COUNT = 31;

struct GR_METER_BLOCK {
    uint8_t bytes[GR_METER_BLOCK_SIZE];
};

// The VU block from a whole meter record (METER_DATAGRAM_SIZE bytes).
void build_vu_block(const uint8_t* record, VU_METER_BLOCK& block);
void build_vu_block(const METER_DATAGRAM& record, VU_METER_BLOCK& block);

// The GR block for the chain the gain-reduction panel shows: 0 FM, 1 HD. The SST and the five bands come
// from the same record bytes in both chains; for any other chain only they are filled and the rest stays
// 255.
void build_gr_block(const uint8_t* record, int chain, GR_METER_BLOCK& block);
void build_gr_block(const METER_DATAGRAM& record, int chain, GR_METER_BLOCK& block);
