// The shared wire code: the preset summary's wire record, item typing and the bounds of every reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/link/wire_codec.h"
#include "core/model/param_dict.h"
#include "tests/core/link/wire_samples.h"

namespace {

using namespace wire_samples;

// Checks the wire code from both ends: writers against fixed bytes, readers against hand-built
// frames, and then one against the other. The sample record and its hex text come from the shared
// samples header, built separately, so a mistake made alike in the writer and the reader still
// shows. Reader tests pass a length next to the buffer and expect that length, not the buffer size
// or a count in the frame, to set the limit. Builders return the frame length, or 0 when they
// refuse.
TEST(WireCodec, PsetSumWireMatchesTheIndependentlyBuiltRecordAndReadsBack) {
    uint8_t wire[PSET_SUM_WIRE_SIZE];
    pset_sum_wire_put(wire, 7, sample_record());
    EXPECT_EQ(to_hex(wire, sizeof(wire)), kSampleWire);

    PSET_SUM back;
    back.init();
    // The preset number is the return value, read from byte 0 of the wire record; PSET_SUM
    // receives the rest.
    EXPECT_EQ(pset_sum_wire_get(wire, back), 7);
    const PSET_SUM want = sample_record();
    EXPECT_TRUE(back.equals(want));
    EXPECT_EQ(0, std::memcmp(back.block_a, want.block_a, PSET_BLOCK_SIZE));
    EXPECT_EQ(0, std::memcmp(back.block_b, want.block_b, PSET_BLOCK_SIZE));
    EXPECT_EQ(back.opaque_c, want.opaque_c);
    EXPECT_EQ(back.opaque_d, want.opaque_d);
    // Complemented both ways: 0xFF on the wire is 0x00 in the record and 0x00 is 0xFF.
    EXPECT_EQ(wire[116], 0x00);
    EXPECT_EQ(back.block_b[0], 0xFF);
    EXPECT_EQ(wire[117], 0xFF);
    EXPECT_EQ(back.block_b[1], 0x00);
}

TEST(WireCodec, ReceivedNameStopsAtItsFirstZeroOrAfterFortyBytes) {
    uint8_t wire[PSET_SUM_WIRE_SIZE] = {0};
    PSET_SUM sum;
    // Fills the whole name field, bytes 1 to 40, so no terminator is left inside it. The reader
    // has to stop at 40 characters and still produce a terminated string.
    std::memset(wire + 1, 'N', 40);
    sum.init();
    pset_sum_wire_get(wire, sum);
    EXPECT_EQ(std::string(sum.name_text().text()), std::string(40, 'N'));

    std::memset(wire + 1, 0, 40);
    std::memcpy(wire + 1, "ABC\0XYZ", 7);  // bytes after the terminator are not part of the name
    sum.init();
    pset_sum_wire_get(wire, sum);
    EXPECT_EQ(std::string(sum.name_text().text()), "ABC");
    // 'X' sits at index 4 of the wire name, so a plain 40-byte copy would leave it here even
    // though the text still reads "ABC".
    EXPECT_EQ(sum.name[4], 0);
}

TEST(WireCodec, ItemsAreTypedByTheirDictionaryAndUnknownIdsAreLeftOut) {
    // float -40.0f, int 1, bool 1 in byte 4 only, and an id no dictionary knows; python3 struct.pack.
    const Bytes items = from_hex(
        "06100000000020c2"
        "0013000001000000"
        "05100000010000ff"
        "3412000001000000");
    // Each item takes 8 bytes: a little-endian id, two zero bytes and a 4-byte value. The first is
    // id 0x1006 with the value bits 0xC2200000, which is -40.0f.
    VALUE_ITEM item;
    ASSERT_TRUE(value_item_get(items.data(), tcWireDict::PARAM, item));
    EXPECT_EQ(item.type, PARAM_TYPE_FLOAT);
    EXPECT_EQ(item.float_value, -40.0f);
    ASSERT_TRUE(value_item_get(items.data() + 8, tcWireDict::PARAM, item));
    EXPECT_EQ(item.type, PARAM_TYPE_INT);
    EXPECT_EQ(item.int_value, 1u);
    // Read as a full 32-bit integer, the value bytes 01 00 00 ff would give 0xFF000001 instead of
    // 1.
    ASSERT_TRUE(value_item_get(items.data() + 16, tcWireDict::PARAM, item));
    EXPECT_EQ(item.type, PARAM_TYPE_BOOL);
    EXPECT_EQ(item.int_value, 1u);  // the stray bytes after the bool's byte are not read
    EXPECT_FALSE(value_item_get(items.data() + 24, tcWireDict::PARAM, item));
    // A parameter id is no device-wide setting.
    EXPECT_FALSE(value_item_get(items.data(), tcWireDict::GLOBAL, item));
}

TEST(WireCodec, CountsReachingPastTheFrameAreCutToWholeItems) {
    // A SETTINGS_MSG announcing 148 items but holding two and a half.
    uint8_t frame[8 + 20] = {0};
    frame_put_header(frame, sizeof(frame), SETTINGS_MSG);
    // The announced count is far larger than the data: the 28-byte frame leaves 20 bytes after the
    // first 8, and 20 / 8 gives 2 whole items.
    frame[7] = 148;
    const Bytes items = from_hex(
        "0013000001000000"
        "0510000001000000"
        "00130000");
    std::memcpy(frame + 8, items.data(), items.size());
    tsWireSettings msg;
    ASSERT_TRUE(wire_read_settings(frame, sizeof(frame), msg));
    // The announced count is kept as received; only the item list is cut.
    EXPECT_EQ(msg.announced, 148);
    ASSERT_EQ(msg.items.size(), 2u);
    EXPECT_EQ(msg.items[1].id, 0x1005);

    // A summary message announcing three entries but holding one.
    uint8_t sums[8 + 160 + 100] = {0};
    // The frame is 268 bytes long, so (268 - 8) / 160 leaves room for one whole entry, and the 100
    // bytes after it must not become a second.
    frame_put_header(sums, sizeof(sums), PSET_SUM_MSG);
    frame_put_u16(sums + 6, 3);
    std::vector<tsWirePsetSumEntry> entries;
    ASSERT_TRUE(wire_read_pset_sums(sums, sizeof(sums), entries));
    EXPECT_EQ(entries.size(), 1u);

    // (100 - 8) / 8 is 11.5, cut to 11. A frame shorter than its header and a negative count both
    // give 0 rather than a negative or wrapped number.
    EXPECT_EQ(wire_items_in_frame(100, 8, 8, 1000), 11);
    EXPECT_EQ(wire_items_in_frame(7, 8, 8, 5), 0);
    EXPECT_EQ(wire_items_in_frame(1000, 8, 8, -1), 0);
}

TEST(WireCodec, ShortFramesAreRefusedWhereFixedFieldsWouldReachPastTheEnd) {
    uint8_t frame[FRAME_MAX_LENGTH] = {0};
    uint16_t u16 = 0, u16b = 0, u16c = 0;
    uint8_t u8 = 0, u8b = 0;
    uint32_t u32 = 0;
    uint8_t mac[6];
    PSET_SUM sum;
    tsWireTime time;
    // The buffer is full-sized throughout, so the refusals depend on the length passed in. Pairs
    // such as 7 and 8 pin the exact boundary.
    EXPECT_FALSE(wire_read_connect_reply(frame, 7, u16));
    EXPECT_TRUE(wire_read_connect_reply(frame, 8, u16));
    EXPECT_FALSE(wire_read_macaddr(frame, 11, mac));
    EXPECT_TRUE(wire_read_macaddr(frame, 12, mac));
    // 167 is one byte short of 8 bytes plus the 160-byte summary record.
    EXPECT_FALSE(wire_read_settings_info(frame, 167, u8, sum));
    EXPECT_FALSE(wire_read_pset_delete(frame, 9, u16, u16b));
    EXPECT_FALSE(wire_read_pset_lock(frame, 7, u8, u8b));
    EXPECT_FALSE(wire_read_sgmap_version(frame, 7, u16));
    EXPECT_FALSE(wire_read_pset_take(frame, 11, u16, u16b, u16c));
    EXPECT_FALSE(wire_read_connect(frame, 11, u32));
    EXPECT_FALSE(wire_read_time_set(frame, 27, time));
    EXPECT_EQ(wire_meters_datagram(frame, METERS_LENGTH - 1), nullptr);
    // The result points into the caller's frame and is not a copy, so it is valid only as long as
    // that buffer.
    EXPECT_EQ(wire_meters_datagram(frame, METERS_LENGTH), frame + 8);
}

TEST(WireCodec, DownloadReplyTextEndsAtTheFrameEvenWithoutATerminator) {
    uint8_t frame[32];
    // Non-zero filler leaves no accidental terminator: a reader running past byte 17 would pick up
    // 'Y' and then 'Z'.
    std::memset(frame, 'Z', sizeof(frame));
    frame_put_header(frame, 17, DOWNLOAD_ACK_MSG);
    frame_put_u16(frame + 6, 3);
    frame_put_u16(frame + 8, 9);
    frame_put_u16(frame + 12, 2);
    std::memcpy(frame + 14, "OKAY", 4);  // only "OKA" lies inside the 17-byte frame
    tsWireDownloadAck ack;
    ASSERT_TRUE(wire_read_download_ack(frame, 17, ack));
    EXPECT_EQ(ack.block, 3);
    EXPECT_EQ(ack.blocks, 9);
    EXPECT_EQ(ack.kind, 2);
    EXPECT_EQ(ack.text, "OKA");
    // The last fixed field occupies bytes 12 and 13, so at least 14 bytes are needed even before
    // any text.
    EXPECT_FALSE(wire_read_download_ack(frame, 13, ack));
}

TEST(WireCodec, BuildersRefuseWhatTheFrameCannotCarry) {
    uint8_t frame[FRAME_MAX_LENGTH];
    VALUE_ITEM items[WIRE_MAX_ITEMS + 1];
    uint8_t data[DOWNLOAD_BLOCK_SIZE + 1] = {0};
    // Each count here is one past its limit, and the builder must answer 0 rather than send a
    // shortened frame.
    EXPECT_EQ(wire_build_settings(frame, 0, items, WIRE_MAX_ITEMS + 1), 0);
    EXPECT_EQ(wire_build_pset(frame, 0, 1, 1, items, WIRE_MAX_ITEMS + 1), 0);
    EXPECT_EQ(wire_build_globals(frame, items, WIRE_MAX_ITEMS + 1), 0);
    EXPECT_EQ(wire_build_download_data(frame, 1, 1, DOWNLOAD_BLOCK_SIZE + 1, data), 0);
    // A non-zero data length with a null pointer is refused too.
    EXPECT_EQ(wire_build_download_data(frame, 1, 1, 10, nullptr), 0);
    EXPECT_EQ(wire_build_events(frame, 1, 1, data, EVENTS_PER_PAGE + 1), 0);
    // Exactly the maximum is still accepted: 148 items of 8 bytes add 1184 to the header length.
    EXPECT_EQ(wire_build_globals(frame, items, WIRE_MAX_ITEMS), GLOBALS_HEADER_LENGTH + 148 * 8);
}

TEST(WireCodec, TimeSetReadsBackWhatWasBuilt) {
    tsWireTime t;
    t.year = 2099;
    t.month = 12;
    t.day = 31;
    t.weekday = wire_weekday_from_iso(4);
    t.hour = 23;
    t.minute = 59;
    t.second = 58;
    t.clock_mode = 1;
    t.sntp_address[0] = 10;
    t.sntp_address[3] = 7;
    // A negative offset shows that the sign survives the trip through the frame.
    t.tz_offset = -19800;
    uint8_t frame[TIME_SET_LENGTH];
    ASSERT_EQ(wire_build_time_set(frame, t), TIME_SET_LENGTH);
    tsWireTime back;
    ASSERT_TRUE(wire_read_time_set(frame, TIME_SET_LENGTH, back));
    EXPECT_EQ(back.year, 2099);
    EXPECT_EQ(back.weekday, 4);
    EXPECT_EQ(back.second, 58);
    EXPECT_EQ(back.sntp_address[3], 7);
    EXPECT_EQ(back.tz_offset, -19800);
    // ISO counts Monday as 1 to Sunday as 7; the wire puts Sunday at 0 and leaves Thursday at 4.
    EXPECT_EQ(wire_weekday_from_iso(7), 0);  // Sunday
}

}  // namespace
