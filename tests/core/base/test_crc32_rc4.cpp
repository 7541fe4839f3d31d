/*
 * Holds the CRC-32 functions, the password checksum and the RC4 cipher to known results. The CRC
 * and RC4 tests also feed the same data whole and in pieces, since both carry a running state that
 * must not depend on how calls divide the input. Refused input is checked from the other side: an
 * error is returned and the caller's data stays as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/crc32.h"
#include "core/base/password_checksum.h"
#include "core/base/rc4.h"

TEST(Crc32, PublishedValues) {
    EXPECT_EQ(crc32_buffer("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc32_buffer("", 0), 0u);
    EXPECT_EQ(crc32_table_entry(1), 0x77073096u);
    EXPECT_EQ(crc32_table_entry(255), 0x2D02EF8Du);
    EXPECT_EQ(crc32_buffer("The quick brown fox jumps over the lazy dog", 43), 0x414FA339u);
}

TEST(Crc32, PiecesAgreeWithWhole) {
    const uint8_t bytes[] = {1, 2, 3, 4};
    // The integer counts low byte first: 0x04030201 stands for the bytes 1, 2, 3, 4.
    EXPECT_EQ(crc32_update_int(crc32_start(), 0x04030201u), crc32_update(crc32_start(), bytes, 4));
    uint32_t c = crc32_start();
    EXPECT_EQ(crc32_update(c, bytes, 0), c);
    // The running value becomes the checksum only through crc32_final, so the three pieces chain
    // on the unfinished value.
    c = crc32_update(c, "1234", 4);
    c = crc32_update_byte(c, '5');
    c = crc32_update(c, "6789", 4);
    EXPECT_EQ(crc32_final(c), 0xCBF43926u);
    // Building the table again must leave its entries usable and unchanged.
    crc32_init_table();
    crc32_init_table();
    EXPECT_EQ(crc32_buffer("123456789", 9), 0xCBF43926u);
}

// Check values computed apart from the program (zlib), over one byte per character.
TEST(PasswordChecksum, OnlyLatin1TextHasOne) {
    // The edge lies between U+00FF, which still fits one byte, and U+0100, which does not. A null
    // QString is accepted and gives 0, like zero bytes.
    struct tsCase {
        QString text;
        bool latin1;
        uint32_t checksum;  // when latin1
    } cases[] = {
        {QStringLiteral("123456789"), true, 0xCBF43926u},
        {QString::fromLatin1("p\xe4ssword"), true, 0xEFEC8380u},
        {QString::fromLatin1("\xff"), true, 0xFF000000u},
        {QString(), true, 0u},
        {QStringLiteral("\u20acuro"), false, 0},
        {QStringLiteral("\u0100"), false, 0},
        {QStringLiteral("key\U0001F511"), false, 0},
    };
    for (const tsCase& c : cases) {
        // A preset that no case expects, so a write to the output for refused text would show.
        uint32_t checksum = 0x5A5A5A5Au;
        EXPECT_EQ(password_checksum(c.text, checksum), c.latin1) << c.text.toStdString();
        EXPECT_EQ(checksum, c.latin1 ? c.checksum : 0x5A5A5A5Au) << c.text.toStdString();
    }
}

namespace {
std::vector<uint8_t> rc4(const std::string& key, const std::string& text) {
    tsRc4State st;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has one
    // to return.
    EXPECT_EQ(rc4_init(&st, key.data(), key.size()), 0);
    std::vector<uint8_t> out(text.begin(), text.end());
    rc4_crypt(&st, out.data(), out.size());
    return out;
}
}  // namespace

TEST(Rc4, PublishedVectors) {
    EXPECT_EQ(rc4("Key", "Plaintext"),
              (std::vector<uint8_t>{0xBB, 0xF3, 0x16, 0xE8, 0xD9, 0x40, 0xAF, 0x0A, 0xD3}));
    EXPECT_EQ(rc4("Secret", "Attack at dawn"),
              (std::vector<uint8_t>{0x45, 0xA0, 0x1F, 0x64, 0x5F, 0xC3, 0x5B, 0x38, 0x35, 0x52, 0x54, 0x4B,
                                    0x9B, 0xF5}));
    EXPECT_EQ(rc4("Wiki", "pedia"), (std::vector<uint8_t>{0x10, 0x21, 0xBF, 0x04, 0x20}));
}

TEST(Rc4, StreamContinuesAcrossCalls) {
    std::vector<uint8_t> whole = rc4("Key", "Plainte");
    whole.push_back(0);
    tsRc4State st;
    rc4_init(&st, "Key", 3);
    uint8_t split[8] = {'P', 'l', 'a', 'i', 'n', 't', 'e', 0};
    rc4_crypt(&st, split, 3);
    // Goes on with the fourth key stream byte; starting over would encrypt these five bytes
    // differently from the single call below.
    rc4_crypt(&st, split + 3, 5);
    std::vector<uint8_t> one(8);
    memcpy(one.data(), "Plainte", 8);
    tsRc4State st2;
    rc4_init(&st2, "Key", 3);
    rc4_crypt(&st2, one.data(), 8);
    EXPECT_EQ(std::vector<uint8_t>(split, split + 8), one);

    // RC4 XORs with the key stream, so a fresh state with the same key decrypts. The eighth byte
    // comes back as the zero that ends the string.
    tsRc4State back;
    rc4_init(&back, "Key", 3);
    rc4_crypt(&back, split, 8);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(split)), "Plainte");
}

TEST(Rc4, KeyLengthOutsideRangeIsRefused) {
    tsRc4State st;
    // The fill lets the check of st.i show that a refused key left it alone.
    std::memset(&st, 0x5A, sizeof st);
    std::string long_key(257, 'k');
    EXPECT_EQ(rc4_init(&st, "", 0), -1);
    EXPECT_EQ(rc4_init(&st, long_key.data(), long_key.size()), -1);
    EXPECT_EQ(st.i, 0x5A);
    EXPECT_EQ(rc4_init(&st, long_key.data(), 256), 0);
}
