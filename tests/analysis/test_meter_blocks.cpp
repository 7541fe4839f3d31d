// Cutting the VU and gain-reduction blocks from a meter record: which record byte lands in which block byte
// for each chain, and the deeper of two readings where a bar shows two.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "analysis/meter_blocks.h"
#include "core/link/meter_receiver.h"
#include "sim/sim_meters.h"

namespace {

// Every level byte of the record tells where it came from: record byte o holds o (all offsets used lie
// below 256), so a block byte names its source.
METER_DATAGRAM numbered_record() {
    METER_DATAGRAM m;
    auto* r = reinterpret_cast<uint8_t*>(&m);
    for (int i = 0; i < METER_DATAGRAM_SIZE; ++i) r[i] = static_cast<uint8_t>(i);
    return m;
}

TEST(MeterBlocks, TheVuBlockTakesLevelsThenPeaksOfTheFourPairs) {
    const int expected[VU_METER_BLOCK_SIZE] = {46, 47, 74, 75, 70, 71, 145, 146,
                                               48, 49, 76, 77, 72, 73, 147, 148};
    VU_METER_BLOCK block;
    std::memset(&block, 0, sizeof block);
    build_vu_block(numbered_record(), block);
    for (int i = 0; i < VU_METER_BLOCK_SIZE; ++i)
        EXPECT_EQ(block.bytes[i], expected[i]) << "block byte " << i;
}

// One block byte: the record bytes it shows in each chain (the smaller of two when a second is given; -1
// for no source, the byte stays 255).
struct tsGrRow {
    int block_byte;
    int fm_a, fm_b;
    int hd_a, hd_b;
};

std::vector<tsGrRow> gr_rows() {
    std::vector<tsGrRow> rows = {{0, 69, -1, 69, -1}};
    for (int k = 0; k < 5; ++k) {
        rows.push_back({1 + k, 59 + k, -1, 59 + k, -1});
        rows.push_back({6 + k, 64 + k, -1, 64 + k, -1});
    }
    rows.push_back({11, 82, -1, 151, -1});
    for (int i = 0; i < 31; ++i) rows.push_back({12 + i, 83 + i, 114 + i, 152 + i, -1});
    rows.push_back({43, 78, 79, 149, 150});
    rows.push_back({44, 80, 81, -1, -1});
    rows.push_back({45, 183, -1, -1, -1});
    return rows;
}

int shown(const uint8_t* record, int a, int b) {
    if (a < 0) return 255;
    return b < 0 ? record[a] : std::min(record[a], record[b]);
}

TEST(MeterBlocks, TheGrBlockFollowsTheChainAndShowsTheDeeperOfTwoReadings) {
    // Records whose second readings are in turn deeper and shallower than the first, and one numbered.
    std::vector<METER_DATAGRAM> records;
    records.push_back(numbered_record());
    for (int deeper_second : {0, 1}) {
        METER_DATAGRAM m = numbered_record();
        auto* r = reinterpret_cast<uint8_t*>(&m);
        for (int i = 0; i < 31; ++i) {
            r[83 + i] = deeper_second ? 240 : 200;
            r[114 + i] = deeper_second ? 200 : 240;
        }
        r[78] = deeper_second ? 250 : 201;
        r[79] = deeper_second ? 201 : 250;
        r[80] = deeper_second ? 230 : 202;
        r[81] = deeper_second ? 202 : 230;
        r[149] = deeper_second ? 245 : 203;
        r[150] = deeper_second ? 203 : 245;
        records.push_back(m);
    }
    const std::vector<tsGrRow> rows = gr_rows();
    ASSERT_EQ(rows.size(), size_t(GR_METER_BLOCK_SIZE));
    for (const METER_DATAGRAM& m : records) {
        const auto* r = reinterpret_cast<const uint8_t*>(&m);
        for (int chain : {0, 1, 2, -1}) {
            GR_METER_BLOCK block;
            std::memset(&block, 0, sizeof block);
            build_gr_block(m, chain, block);
            for (const tsGrRow& row : rows) {
                int want;
                if (chain == 0)
                    want = shown(r, row.fm_a, row.fm_b);
                else if (chain == 1)
                    want = shown(r, row.hd_a, row.hd_b);
                else  // any other chain: only the SST and the bands
                    want = row.block_byte <= 10 ? shown(r, row.fm_a, row.fm_b) : 255;
                EXPECT_EQ(block.bytes[row.block_byte], want)
                    << "chain " << chain << " block byte " << row.block_byte;
            }
        }
    }
    // The case the main window's notes give: 40 and 30 show 30.
    METER_DATAGRAM m = numbered_record();
    auto* r = reinterpret_cast<uint8_t*>(&m);
    r[83] = 40;
    r[114] = 30;
    GR_METER_BLOCK block;
    build_gr_block(m, 0, block);
    EXPECT_EQ(block.bytes[GR_BYTE_THIRD], 30);
}

TEST(MeterBlocks, TheSimulatorsStaticRecordCutsIntoItsKnownValues) {
    tsSimMeterInput in;
    in.pattern = tcSimMeterPattern::STATIC;
    METER_DATAGRAM m;
    sim_fill_meter_record(m, 1, in);
    GR_METER_BLOCK fm, hd;
    build_gr_block(m, 0, fm);
    build_gr_block(m, 1, hd);
    for (int i = 0; i < GR_THIRD_COUNT; ++i) {
        EXPECT_EQ(fm.bytes[GR_BYTE_THIRD + i],
                  std::min(sim_static_fm_third(0, i), sim_static_fm_third(1, i)));
        EXPECT_EQ(hd.bytes[GR_BYTE_THIRD + i], sim_static_hd_third(i));
    }
    EXPECT_EQ(fm.bytes[GR_BYTE_FINAL], 239);  // -4 dB, the deeper of 243 and 239
    EXPECT_EQ(hd.bytes[GR_BYTE_FINAL], 231);
    EXPECT_EQ(hd.bytes[GR_BYTE_MPX], 255);
    EXPECT_EQ(hd.bytes[GR_BYTE_BS412], 255);
    VU_METER_BLOCK vu;
    build_vu_block(m, vu);
    EXPECT_EQ(vu.bytes[0], 215);  // input left -10 dB
    EXPECT_EQ(vu.bytes[2], 239);  // FM analog TX1 -4 dB
    EXPECT_EQ(vu.bytes[4], 231);  // FM digital left -6 dB
}

}  // namespace
