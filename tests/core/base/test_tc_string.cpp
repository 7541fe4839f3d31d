/*
 * Pins down a byte string's sum, equality, buffer growth, formatting and splitting, then the
 * growth and ownership of the array that split returns. Capacity checks show at which size a
 * buffer moves, which matters for the cases where the source of an append or assignment lies in
 * the destination itself. Texts are wrapped in std::string because EXPECT_EQ on two char pointers
 * would compare addresses.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/base/tc_string.h"

namespace {
std::vector<std::string> pieces(const tcStringArray& a) {
    std::vector<std::string> out;
    for (int i = 0; i < a.count(); ++i) out.emplace_back(a[i].text());
    return out;
}
}  // namespace

TEST(TcString, SumCountsBytesAsSigned) {
    // The byte 0xE9 is 233 unsigned and 233 - 256 = -23 signed. The total is wider than a byte: 65
    // + 66 = 131.
    EXPECT_EQ(tcString("\xE9").sum(), -23);
    EXPECT_EQ(tcString("AB").sum(), 131);
    EXPECT_EQ(tcString("").sum(), 0);
}

TEST(TcString, EqualityLooksAtBytesWhenLengthAndSumAgree) {
    // Both have two bytes and the sum 133 (65 + 68 and 66 + 67), so only the bytes tell them
    // apart.
    tcString ad("AD"), bc("BC");
    ASSERT_EQ(ad.sum(), bc.sum());
    EXPECT_FALSE(ad == bc);
    EXPECT_TRUE(ad == tcString("AD"));
    EXPECT_TRUE(ad == "AD");
    EXPECT_TRUE(ad != "AE");
}

TEST(TcString, CapacityGrowth) {
    tcString s;
    EXPECT_EQ(s.capacity(), 32);
    s = std::string(32, 'x').c_str();
    EXPECT_EQ(s.capacity(), 32);
    // 32 characters still fit a capacity of 32, but 33 do not; the new capacity is the needed
    // length plus 32, here 65, and 40 + 32 = 72 below.
    s += "y";
    EXPECT_EQ(s.capacity(), 65);
    EXPECT_EQ(s.length(), 33);

    tcString t;
    t = std::string(40, 'z').c_str();
    EXPECT_EQ(t.capacity(), 72);

    tcString copy(t);  // a copy carries no spare room
    EXPECT_EQ(copy.capacity(), 40);
    EXPECT_EQ(tcString(static_cast<const char*>(nullptr)).capacity(), 32);
}

TEST(TcString, SelfAppendAndSelfAssign) {
    tcString s("ab");
    s += s;
    EXPECT_EQ(std::string(s.text()), "abab");

    // A pointer into our own buffer while the buffer grows.
    tcString big(std::string(30, 'q').c_str());
    big += big.text();
    EXPECT_EQ(std::string(big.text()), std::string(60, 'q'));
    // The source starts 10 bytes into 60, so 50 bytes are added.
    big += big.text() + 10;
    EXPECT_EQ(big.length(), 110);

    tcString same("keep");
    const tcString& alias = same;
    same = alias;
    EXPECT_EQ(std::string(same.text()), "keep");
    // Source and destination overlap, and the sum must follow the shortened text.
    same = same.text() + 1;  // assigning a suffix of itself
    EXPECT_EQ(std::string(same.text()), "eep");
    EXPECT_EQ(same.sum(), 'e' + 'e' + 'p');
}

TEST(TcString, FormatBoundaries) {
    tcString s;
    // 255 characters and the terminator just fill 256 bytes; one more character no longer fits.
    EXPECT_EQ(s.format("%s", std::string(255, 'a').c_str()).length(), 255);
    EXPECT_EQ(s.format("%s", std::string(256, 'a').c_str()).length(), 256);
    EXPECT_EQ(s.format("%s", std::string(5000, 'b').c_str()).length(), 5000);
    EXPECT_EQ(std::string(s.format("%d-%s", 7, "x").text()), "7-x");
    const std::string empty_format;  // not a literal, so the compiler does not flag the empty format
    tcString r = s.format(empty_format.c_str());
    EXPECT_TRUE(r.empty());
    EXPECT_TRUE(s.empty());

    // A wide character the "C" locale cannot encode makes the formatter fail; a larger buffer
    // would not help, so the text ends empty at once and the string stays usable.
    s = "before";
    EXPECT_TRUE(s.format("%ls", L"\x100").empty());
    EXPECT_TRUE(s.empty());
    EXPECT_STREQ(s.format("%d", 5).text(), "5");
}

TEST(TcString, FormatMac) {
    const uint8_t mac[6] = {0x00, 0x1a, 0x2B, 0xff, 0x01, 0x10};
    EXPECT_EQ(std::string(tcString().format_mac(mac).text()), "00:1A:2B:FF:01:10");
}

TEST(TcString, Split) {
    // With keep, empty pieces survive, but an empty text still gives no pieces at all. An empty
    // separator returns the text whole. In "aaa" the match at index 0 uses up two bytes, leaving
    // "a".
    struct Case {
        const char* text;
        const char* sep;
        bool keep;
        std::vector<std::string> want;
    } cases[] = {
        {"a,,b", ",", false, {"a", "b"}},
        {"a,,b", ",", true, {"a", "", "b"}},
        {",a,", ",", true, {"", "a", ""}},
        {",a,", ",", false, {"a"}},
        {"", ",", true, {}},
        {"abc", "", true, {"abc"}},
        {"abc", ";", false, {"abc"}},
        {"a::b::::c", "::", false, {"a", "b", "c"}},
        {"aaa", "aa", true, {"", "a"}},
    };
    for (const auto& c : cases) {
        tcStringArray parts = tcString(c.text).split(tcString(c.sep), c.keep);
        EXPECT_EQ(pieces(parts), c.want) << "text '" << c.text << "' sep '" << c.sep << "'";
    }
}

TEST(TcStringArray, ResizeNeverShrinksAndGrowsBySixteen) {
    tcStringArray a;
    a.resize(3);
    EXPECT_EQ(a.count(), 3);
    // Growth adds 16 to the requested size: 3 + 16 = 19.
    EXPECT_EQ(a.capacity(), 19);
    a.resize(2);
    a.resize(0);
    EXPECT_EQ(a.count(), 3);
    a[0] = "first";
    a.resize(19);  // exactly the capacity reallocates
    EXPECT_EQ(a.capacity(), 35);
    EXPECT_EQ(std::string(a[0].text()), "first");
    EXPECT_TRUE(a[18].empty());
}

TEST(TcStringArray, OwnsCopiesAndAppendsItsOwnElement) {
    tcStringArray a;
    for (int i = 0; i < 16; ++i) a.append(tcString().format("s%d", i));
    ASSERT_EQ(a.capacity(), 17);
    a.append(a[0]);  // count reaches the capacity: the block moves while the source is an element
    a.append(a[3]);
    EXPECT_EQ(std::string(a[16].text()), "s0");
    EXPECT_EQ(std::string(a[17].text()), "s3");

    tcStringArray b = a;
    b[0] = "changed";
    EXPECT_EQ(std::string(a[0].text()), "s0");
    tcStringArray c = std::move(b);
    EXPECT_EQ(std::string(c[0].text()), "changed");
    EXPECT_EQ(b.count(), 0);
    c.clear();
    EXPECT_EQ(c.count(), 0);
    // Unlike resize(0), which changes nothing, clear() gives up the capacity too.
    EXPECT_EQ(c.capacity(), 0);
}
