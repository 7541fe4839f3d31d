/*
 * Tests the preset summary record: its state after init, copying, comparison, the fixed-size name
 * and the text for its map version. The central rule is that copy_from and equals pass over the
 * same four fields, block_a, block_b, opaque_c and opaque_d, and deal with the rest. The name
 * tests rest on a 40-character field that is filled with zeros behind a short name and has no
 * terminator when full.
 */
#include <gtest/gtest.h>

#include <QString>
#include <cstring>
#include <string>

#include "core/model/pset_sum.h"

namespace {

// Gives the fields distinct patterns, so that a value found after a copy can be traced to its
// source. init runs first, so anything not set here starts from a defined state.
PSET_SUM filled_record() {
    PSET_SUM r;
    r.init();
    pset_set_name(r.name, "Rock Hard");
    r.used = 1;
    r.lock = PSET_LOCKED;
    r.crc_other = 0x11111111;
    r.crc_follow_io = 0x22222222;
    r.crc_secret = 0x33333333;
    r.opaque_a = 0x44444444;
    r.count_other = 406;
    r.count_follow_io = 23;
    r.count_secret = 28;
    r.opaque_b = 0x5555;
    r.opaque_c = 0x66666666;
    r.opaque_d = 0x77777777;
    std::memset(r.block_a, 0xA1, sizeof r.block_a);
    std::memset(r.block_b, 0xB2, sizeof r.block_b);
    r.map_version = 17;
    return r;
}

}  // namespace

TEST(PsetSum, InitIsAnUnnamedUsedFactoryPreset) {
    PSET_SUM r;
    // Dirties the whole record first, so the zeros found below come from init and not from memory
    // that happened to be clear.
    std::memset(&r, 0x5A, sizeof r);
    r.init();
    EXPECT_EQ(std::string(r.name_text().text()), "");
    EXPECT_EQ(r.used, 1);
    EXPECT_EQ(r.lock, 0);
    EXPECT_EQ(r.map_version, 0xFFFF);
    EXPECT_EQ(std::string(pset_mapver_text(r.map_version).text()), "Factory Preset");
    EXPECT_EQ(r.crc_other | r.crc_follow_io | r.crc_secret | r.opaque_a | r.opaque_c | r.opaque_d, 0u);
    for (int i = 0; i < PSET_NAME_SIZE; ++i) EXPECT_EQ(r.name[i], 0);
    for (int i = 0; i < PSET_BLOCK_SIZE; ++i) EXPECT_EQ(r.block_a[i] | r.block_b[i], 0);
}

TEST(PsetSum, CopyCarriesThePresetButLeavesTheCarriedFieldsAlone) {
    PSET_SUM src = filled_record();
    PSET_SUM dst;
    dst.init();
    // Marks the four fields that stay with the destination with values unlike the source's, so an
    // overwrite would show.
    std::memset(dst.block_a, 0x01, sizeof dst.block_a);
    std::memset(dst.block_b, 0x02, sizeof dst.block_b);
    dst.opaque_c = 3;
    dst.opaque_d = 4;

    dst.copy_from(src);
    // Holds although the blocks, opaque_c and opaque_d still differ, because equals ignores them.
    EXPECT_TRUE(dst.equals(src));
    EXPECT_EQ(std::string(dst.name_text().text()), "Rock Hard");
    EXPECT_EQ(dst.lock, PSET_LOCKED);
    EXPECT_EQ(dst.crc_secret, 0x33333333u);
    EXPECT_EQ(dst.count_other, 406);
    EXPECT_EQ(dst.opaque_b, 0x5555);
    EXPECT_EQ(dst.map_version, 17);
    EXPECT_EQ(dst.opaque_c, 3u);
    EXPECT_EQ(dst.opaque_d, 4u);
    for (int i = 0; i < PSET_BLOCK_SIZE; ++i) {
        EXPECT_EQ(dst.block_a[i], 0x01);
        EXPECT_EQ(dst.block_b[i], 0x02);
    }
}

TEST(PsetSum, EqualsComparesEveryCarriedFieldButTheUnreadOnes) {
    const PSET_SUM base = filled_record();
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to this plain function pointer.
        void (*change)(PSET_SUM&);
        bool equal;
    };
    // The name counts only up to its first zero. "Rock Hard" ends at index 9, so an 'x' at index
    // 30 is ignored, while 'r' in place of 'R' at index 0 is a difference.
    const Case cases[] = {
        {"block_a", [](PSET_SUM& r) { r.block_a[5] ^= 0xFF; }, true},
        {"block_b", [](PSET_SUM& r) { r.block_b[39] ^= 0xFF; }, true},
        {"opaque_c", [](PSET_SUM& r) { r.opaque_c++; }, true},
        {"opaque_d", [](PSET_SUM& r) { r.opaque_d++; }, true},
        {"bytes after the terminator", [](PSET_SUM& r) { r.name[30] = 'x'; }, true},
        {"name", [](PSET_SUM& r) { r.name[0] = 'r'; }, false},
        {"used", [](PSET_SUM& r) { r.used = 0; }, false},
        {"lock", [](PSET_SUM& r) { r.lock = 0; }, false},
        {"crc_other", [](PSET_SUM& r) { r.crc_other++; }, false},
        {"crc_follow_io", [](PSET_SUM& r) { r.crc_follow_io++; }, false},
        {"crc_secret", [](PSET_SUM& r) { r.crc_secret++; }, false},
        {"opaque_a", [](PSET_SUM& r) { r.opaque_a++; }, false},
        {"count_other", [](PSET_SUM& r) { r.count_other++; }, false},
        {"count_follow_io", [](PSET_SUM& r) { r.count_follow_io++; }, false},
        {"count_secret", [](PSET_SUM& r) { r.count_secret++; }, false},
        {"opaque_b", [](PSET_SUM& r) { r.opaque_b++; }, false},
        {"map_version", [](PSET_SUM& r) { r.map_version++; }, false},
    };
    for (const Case& c : cases) {
        PSET_SUM other = base;
        c.change(other);
        // Asked both ways round, since the answer must not depend on which record is the argument.
        EXPECT_EQ(base.equals(other), c.equal) << c.what;
        EXPECT_EQ(other.equals(base), c.equal) << c.what;
    }
}

TEST(PsetSum, FortyCharacterNameHasNoTerminator) {
    const std::string longer(45, 'N');
    PSET_SUM r;
    r.init();
    r.opaque_a = 0x01020304;  // the field after the name must not be touched by a long name
    // 45 characters go in and the first 40 stay, so index 39 holds a letter and not a terminator.
    pset_set_name(r.name, (std::string(40, 'A') + "BCDEF").c_str());
    EXPECT_EQ(std::string(r.name_text().text()), std::string(40, 'A'));
    EXPECT_EQ(r.name[39], 'A');
    EXPECT_EQ(r.used, 1);
    EXPECT_EQ(r.opaque_a, 0x01020304u);

    // A field with no zero anywhere must still read as exactly 40 characters.
    char field[PSET_NAME_SIZE + 4];
    // The four spare bytes are 'Z' too, so a reader running past the field would return a longer
    // text.
    std::memset(field, 'Z', sizeof field);
    EXPECT_EQ(pset_name_text(field).length(), PSET_NAME_SIZE);

    pset_set_name(r.name, "short");
    EXPECT_EQ(std::string(r.name_text().text()), "short");
    // The field held 40 letters before, so these zeros show that the setter clears the whole tail
    // and does not just add one terminator.
    for (int i = 5; i < PSET_NAME_SIZE; ++i) EXPECT_EQ(r.name[i], 0) << i;
    // A null pointer gives an empty name.
    pset_set_name(r.name, nullptr);
    EXPECT_EQ(r.name_text().length(), 0);
}

TEST(PsetSum, NameSettersAgree) {
    PSET_SUM a, b, c;
    a.init();
    b.init();
    c.init();
    // \xE9 is one byte in Latin-1 but two in UTF-8, so a setter that stored UTF-8 would shift the
    // rest of the name and fail the comparison.
    pset_set_name(a.name, "Caf\xE9 Mix");
    pset_set_name_str(b.name, tcString("Caf\xE9 Mix"));
    pset_set_name_q(c.name, QString::fromLatin1("Caf\xE9 Mix"));
    EXPECT_EQ(std::memcmp(a.name, b.name, PSET_NAME_SIZE), 0);
    EXPECT_EQ(std::memcmp(a.name, c.name, PSET_NAME_SIZE), 0);

    pset_set_name_q(c.name, QString(50, QChar('q')));
    EXPECT_EQ(c.name_text().length(), PSET_NAME_SIZE);

    char copy[PSET_NAME_SIZE];
    // Filled with 'x' first, so the comparison proves that all 40 bytes are written, including the
    // zeros behind the text.
    std::memset(copy, 'x', sizeof copy);
    pset_name_copy(copy, a.name);
    EXPECT_EQ(std::memcmp(copy, a.name, PSET_NAME_SIZE), 0);
}

TEST(PsetSum, NameDiffersStopsAtACommonTerminator) {
    char a[PSET_NAME_SIZE] = {};
    char b[PSET_NAME_SIZE] = {};
    std::memcpy(a, "ABC", 3);
    std::memcpy(b, "ABC", 3);
    // Index 3 stays zero as the common terminator; the junk starts at index 4 and must not count.
    std::memset(b + 4, 'q', PSET_NAME_SIZE - 4);
    EXPECT_EQ(pset_name_differs(a, b), 0);
    // The literals are shorter than 40 bytes, so the comparison has to end at the first difference
    // or common zero; reading on would leave the array.
    EXPECT_EQ(pset_name_differs(a, "ABC"), 0);
    // -1 only means different and gives no order: "ABD" sorts after "ABC" and "AB" before it, yet
    // both return -1.
    EXPECT_EQ(pset_name_differs(a, "ABD"), -1);
    EXPECT_EQ(pset_name_differs(a, "AB"), -1);
    EXPECT_EQ(pset_name_differs(a, "ABCD"), -1);

    char full_a[PSET_NAME_SIZE], full_b[PSET_NAME_SIZE];
    std::memset(full_a, 'F', sizeof full_a);
    std::memset(full_b, 'F', sizeof full_b);
    EXPECT_EQ(pset_name_differs(full_a, full_b), 0);
    // Without a zero in either field the comparison must still reach the last index, 39.
    full_b[39] = 'G';
    EXPECT_EQ(pset_name_differs(full_a, full_b), -1);
}

TEST(PsetSum, MapVersionTexts) {
    struct Case {
        uint16_t version;
        const char* text;
    };
    // 1 and 4095 are the ends of the range printed as a number. The cases 4096 and 0xFFFD bound
    // the unknown range, and the two values above it have texts of their own.
    const Case cases[] = {
        {0, "Legacy Preset"},        {1, "RED Evoz mapver=1"},      {4095, "RED Evoz mapver=4095"},
        {4096, "Unknown flag type"}, {0xFFFD, "Unknown flag type"}, {0xFFFE, "GUI Pro Tweeked"},
        {0xFFFF, "Factory Preset"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(pset_mapver_text(c.version).text()), c.text) << c.version;
}
