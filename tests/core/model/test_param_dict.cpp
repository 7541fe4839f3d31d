/*
 * Checks the parameter table and the smaller device-wide table against fixed expectations. Two
 * helpers follow the chain from the first id to the end id into a vector, and the walk tests
 * compare that vector with the arrays row by row, so chain, index lookup and array order have to
 * agree. Two checksums pin the printed contents of both tables. The other tests spell out single
 * rows, unknown ids and the copy filter, so that a failure points at something readable. The tests
 * only read the tables, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/base/crc32.h"
#include "core/model/param_dict.h"

namespace {

// Collects the ids in the order the chain gives them. The cap of 1000 lies well above the 457 rows
// expected, so a chain that loops ends as a wrong size and does not hang the test.
std::vector<uint16_t> walk_params() {
    std::vector<uint16_t> ids;
    for (uint16_t id = param_first_id(); id != PARAM_END_ID && ids.size() < 1000; id = param_next_id(id))
        ids.push_back(id);
    return ids;
}

// The same walk over the device-wide table, capped at 100 against 16 expected rows.
std::vector<uint16_t> walk_globals() {
    std::vector<uint16_t> ids;
    for (uint16_t id = globals_first_id(); id != PARAM_END_ID && ids.size() < 100; id = globals_next_id(id))
        ids.push_back(id);
    return ids;
}

// Index of the first match, or -1 when the id is absent; the GlobalDict test uses the -1 to show
// that an id is not in the chain.
int position(const std::vector<uint16_t>& ids, uint16_t id) {
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id) return static_cast<int>(i);
    return -1;
}

}  // namespace

TEST(ParamDict, WalkVisitsEveryRowOnceInTableOrder) {
    std::vector<uint16_t> ids = walk_params();
    // Fatal on a mismatch, because the element accesses below need a filled vector.
    ASSERT_EQ(ids.size(), 457u);
    EXPECT_EQ(param_count(), 457);
    // A set drops duplicates, so the same size again proves that no id came up twice.
    EXPECT_EQ(std::set<uint16_t>(ids.begin(), ids.end()).size(), 457u);
    EXPECT_EQ(ids.front(), 0x1001);
    EXPECT_EQ(ids[1], 0x1008);
    EXPECT_EQ(ids[2], 0x1002);
    EXPECT_EQ(ids.back(), 0x1940);
    for (size_t i = 0; i < ids.size(); ++i) {
        // Ties the chain to the array: the i-th id walked is the i-th row, and param_index must
        // lead back to i.
        EXPECT_EQ(ids[i], PARAM_DICT[i].id);
        EXPECT_EQ(param_index(ids[i]), static_cast<int>(i));
    }
    // Table order is not id order: a few pairs from the processor's own listing.
    const uint16_t before_after[][2] = {{0x1440, 0x1400}, {0x1613, 0x160A}, {0x1700, 0x1600},
                                        {0x1901, 0x1200}, {0x150E, 0x150B}, {0x1805, 0x1807}};
    // In five of the six pairs the first id is the larger one, so a table sorted by id would fail
    // here.
    for (const auto& pair : before_after)
        EXPECT_LT(position(ids, pair[0]), position(ids, pair[1])) << pair[0];
}

TEST(ParamDict, FlagsAndFieldsFollowTheRowType) {
    int follow = 0, secret = 0, neither = 0;
    for (int i = 0; i < PARAM_DICT_COUNT; ++i) {
        const PARAM_DESC& r = PARAM_DICT[i];
        SCOPED_TRACE(r.name);
        // The two flags exclude each other, so the three counters split the table without overlap:
        // 23 + 28 + 406 = 457.
        EXPECT_FALSE(r.follow_io && r.secret);
        follow += r.follow_io != 0;
        secret += r.secret != 0;
        neither += !r.follow_io && !r.secret;
        ASSERT_NE(r.name, nullptr);
        EXPECT_LE(strlen(r.name), 17u);
        // Only the fields that belong to the row's own type may carry a value; defaults and ranges
        // of the other types must read as zero.
        if (r.type != PARAM_TYPE_BOOL) {
            EXPECT_EQ(r.bool_default, 0);
        }
        if (r.type != PARAM_TYPE_INT) {
            // The OR is zero only when all three fields are zero.
            EXPECT_EQ(r.int_default | r.int_min | r.int_max, 0u);
        }
        if (r.type != PARAM_TYPE_FLOAT) {
            EXPECT_EQ(r.float_default, 0.0f);
            EXPECT_EQ(r.float_min, 0.0f);
            EXPECT_EQ(r.float_max, 0.0f);
        } else {
            // Strict for floats, whereas an int row may have a minimum equal to its maximum.
            EXPECT_LT(r.float_min, r.float_max);
        }
        if (r.type == PARAM_TYPE_INT) {
            EXPECT_LE(r.int_min, r.int_max);
        }
        EXPECT_TRUE(r.type == PARAM_TYPE_FLOAT || r.type == PARAM_TYPE_INT || r.type == PARAM_TYPE_BOOL);
    }
    EXPECT_EQ(follow, 23);
    EXPECT_EQ(secret, 28);
    EXPECT_EQ(neither, 406);
    // The array holds one element more than PARAM_DICT_COUNT. This end row has a null name, so
    // loops over real parameters must stop before it.
    const PARAM_DESC& end = PARAM_DICT[PARAM_DICT_COUNT];
    EXPECT_EQ(end.id, PARAM_END_ID);
    EXPECT_EQ(end.type, 0);
    EXPECT_EQ(end.name, nullptr);
    EXPECT_EQ(end.follow_io | end.secret, 0);
}

// Every row printed as "id type name bool int-default min max float-default min max follow secret"
// and fed into a CRC-32. The expected values come from a separate python reading of the processor's
// parameter listing (zlib.crc32 over the same lines, floats as 32-bit values printed with %.9g).
TEST(ParamDict, RowsMatchTheProcessorListing) {
    // One running checksum covers the rows in table order, so moving a row alters the input just
    // as editing a field does.
    uint32_t crc = crc32_start();
    for (int i = 0; i < PARAM_DICT_COUNT; ++i) {
        const PARAM_DESC& r = PARAM_DICT[i];
        char line[160];
        // n excludes the terminator, which keeps the zero byte out of the checksum. The buffer
        // must fit the longest row, because on truncation snprintf returns the full length it
        // wanted and n would then reach past the buffer. Nine significant digits are enough to
        // tell any two 32-bit floats apart.
        int n = snprintf(line, sizeof line, "%04X %d %s %d %u %u %u %.9g %.9g %.9g %d %d\n", r.id, r.type,
                         r.name, r.bool_default, r.int_default, r.int_min, r.int_max, double(r.float_default),
                         double(r.float_min), double(r.float_max), r.follow_io, r.secret);
        crc = crc32_update(crc, line, n);
    }
    EXPECT_EQ(crc32_final(crc), 0xE07495BFu);

    // Starts afresh, as the second table has its own expected value. Its lines carry no float
    // fields; the GlobalDict test looks at the float default and maximum instead.
    crc = crc32_start();
    for (int i = 0; i < GLOBAL_DICT_COUNT; ++i) {
        const GLOBAL_DESC& r = GLOBAL_DICT[i];
        char line[80];
        int n = snprintf(line, sizeof line, "%04X %d %s %d %u %u %u\n", r.id, r.type, r.name, r.bool_default,
                         r.int_default, r.int_min, r.int_max);
        crc = crc32_update(crc, line, n);
    }
    EXPECT_EQ(crc32_final(crc), 0xB7C81FD1u);
}

TEST(ParamDict, SpotRows) {
    struct Case {
        uint16_t id;
        const char* name;
        uint8_t type;
        float def, min, max;  // int rows give their numbers here too
        uint8_t follow_io, secret;
    };
    const Case cases[] = {
        {0x1001, "Inp Analog Gain", PARAM_TYPE_FLOAT, 0, -36, 12, 1, 0},
        {0x1130, "Vox Mono Sense", PARAM_TYPE_BOOL, 1, 0, 0, 0, 0},
        {0x130C, "PEQ 3 BW", PARAM_TYPE_FLOAT, 0.67f, 0.2f, 3, 0, 0},
        {0x152E, "FM MB 31 Lim Thr", PARAM_TYPE_FLOAT, 0, -6, 6, 0, 0},
        {0x1613, "FM Emphasis", PARAM_TYPE_INT, 2, 2, 4, 1, 0},
        {0x1611, "FM BS412 Level", PARAM_TYPE_FLOAT, 9.5f, -2, 9.5f, 1, 0},
        {0x160C, "FM Pilot Phase", PARAM_TYPE_FLOAT, 0, -22.5f, 22.5f, 1, 0},
        {0x1913, "Crip F4", PARAM_TYPE_FLOAT, 0.561f, 0.4f, 0.7f, 0, 1},
        {0x1938, "Crip C9", PARAM_TYPE_FLOAT, 0.5f, 0, 0.999f, 0, 1},
        {0x1209, "Tweeker J", PARAM_TYPE_INT, 5, 0, 10, 0, 0},
        {0x1940, "Digital Output", PARAM_TYPE_INT, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PARAM_DESC* r = param_row(c.id);
        // Fatal, because r is dereferenced from here on.
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->id, c.id);
        EXPECT_STREQ(r->name, c.name);
        EXPECT_EQ(r->type, c.type);
        // The lookups by id have to give the same answers as the row itself.
        EXPECT_EQ(param_id_type(c.id), c.type);
        EXPECT_EQ(param_follow_io(c.id), c.follow_io);
        EXPECT_EQ(param_secret(c.id), c.secret);
        if (c.type == PARAM_TYPE_FLOAT) {
            // Compared without tolerance: the row must hold exactly the float nearest to the
            // decimal in the case, such as 0.67f.
            EXPECT_EQ(r->float_default, c.def);
            EXPECT_EQ(r->float_min, c.min);
            EXPECT_EQ(r->float_max, c.max);
        } else if (c.type == PARAM_TYPE_INT) {
            // The int cases are small whole numbers, so the trip through float and back loses
            // nothing.
            EXPECT_EQ(r->int_default, uint32_t(c.def));
            EXPECT_EQ(r->int_min, uint32_t(c.min));
            EXPECT_EQ(r->int_max, uint32_t(c.max));
        } else {
            // The bool default travels in def as well: 1 for "Vox Mono Sense" is stored as 1.0f
            // and cast back.
            EXPECT_EQ(r->bool_default, uint8_t(c.def));
        }
    }
}

TEST(ParamDict, LookupsOfUnknownIds) {
    // 0x1940 is the last row, so the end id follows it. An unknown id and the end id itself give
    // the same answer, which ends a walk started from a bad id at once.
    EXPECT_EQ(param_next_id(0x1940), PARAM_END_ID);
    EXPECT_EQ(param_next_id(0x1234), PARAM_END_ID);
    EXPECT_EQ(param_next_id(PARAM_END_ID), PARAM_END_ID);
    EXPECT_EQ(param_row(0x1234), nullptr);
    EXPECT_EQ(param_row(PARAM_END_ID), nullptr);
    EXPECT_EQ(param_index(0x1234), -1);
    EXPECT_EQ(param_follow_io(0x1234), 0);
    EXPECT_EQ(param_secret(0x1234), 0);
    // 255 means that there is no such parameter; callers that read the byte as signed see -1.
    EXPECT_EQ(param_id_type(0x1234), 255);
    EXPECT_EQ(static_cast<int8_t>(param_id_type(0x1234)), -1);
    // The two dictionaries are separate.
    EXPECT_EQ(param_id_type(0x2000), 255);
    EXPECT_EQ(globals_id_type(0x1001), 255);
    EXPECT_EQ(globals_next_id(0x1001), PARAM_END_ID);
    // A known id for contrast: param_secret can return 1, so its 0 for 0x1234 is a real answer.
    EXPECT_EQ(param_secret(0x1901), 1);
    EXPECT_EQ(param_follow_io(0x1901), 0);
}

// True means that the id may be copied. Only the bit with value 2 matters: 0x1001 is held back by
// flags 2 and 3 but passes with 0 and 1. The unknown 0x1234 and the Secret 0x1901 pass even with
// 2.
TEST(ParamDict, CopyFilterSkipsFollowIoOnlyWithFlagTwo) {
    struct Case {
        uint16_t id;
        uint32_t flags;
        bool copy;
    };
    const Case cases[] = {
        {0x1001, 2, false}, {0x1001, 0, true}, {0x1001, 3, false}, {0x1001, 1, true},
        {0x1234, 2, true},  {0x1901, 2, true}, {0x1300, 2, true},  {0x161B, 0xFFFFFFFF, false},
    };
    for (const Case& c : cases) EXPECT_EQ(param_copy_filter(c.id, c.flags), c.copy) << c.id << " " << c.flags;
}

TEST(GlobalDict, WalkAndRows) {
    std::vector<uint16_t> ids = walk_globals();
    ASSERT_EQ(ids.size(), 16u);
    EXPECT_EQ(globals_count(), 16);
    EXPECT_EQ(ids.front(), 0x2000);
    EXPECT_EQ(ids.back(), 0x4000);
    // This table is not in id order either.
    EXPECT_LT(position(ids, 0x3002), position(ids, 0x3001));
    // 0x2007 lies between the first and last id but has no row, so the lookups below must treat it
    // as unknown.
    EXPECT_EQ(position(ids, 0x2007), -1);
    for (size_t i = 0; i < ids.size(); ++i) {
        const GLOBAL_DESC* r = globals_row(ids[i]);
        // Compared by address: the lookup must return the row inside GLOBAL_DICT and not a copy.
        // Being fatal, it also keeps a null pointer from the reads below.
        ASSERT_EQ(r, &GLOBAL_DICT[i]);
        EXPECT_EQ(globals_index(ids[i]), static_cast<int>(i));
        // Names here are padded with blanks to eight characters, as in "DELAY   ".
        EXPECT_EQ(strlen(r->name), 8u);
        EXPECT_NE(r->type, PARAM_TYPE_FLOAT);
        EXPECT_EQ(r->float_default, 0.0f);
        EXPECT_EQ(r->float_max, 0.0f);
        EXPECT_EQ(r->int_min, 0u);
    }
    EXPECT_EQ(GLOBAL_DICT[GLOBAL_DICT_COUNT].id, PARAM_END_ID);
    EXPECT_EQ(globals_next_id(0x4000), PARAM_END_ID);
    EXPECT_EQ(globals_next_id(0x2007), PARAM_END_ID);
    EXPECT_EQ(globals_row(0x2007), nullptr);
    EXPECT_EQ(globals_id_type(0x2000), PARAM_TYPE_BOOL);
    EXPECT_EQ(globals_id_type(0x2004), PARAM_TYPE_INT);
    EXPECT_EQ(globals_row(0x2004)->int_default, 7u);
    // The largest 32-bit value; with a minimum of 0 this row accepts every uint32_t.
    EXPECT_EQ(globals_row(0x2004)->int_max, 4294967295u);
    EXPECT_STREQ(globals_row(0x2001)->name, "DELAY   ");
    EXPECT_EQ(globals_row(0x200C)->int_max, 5u);
}
