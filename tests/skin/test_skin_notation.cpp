// The attribute notations of a skin read without a document: number expressions over named offsets,
// plain integers, switches, alignment codes and the colour notation.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "skin/gui_object.h"
#include "skin/skin_notation.h"

namespace {

class tcFakeOffsets : public tcSkinOffsetLookup {
  public:
    bool find_offset(const tcString& name, int* value) const override {
        auto it = values.find(name.text());
        if (it == values.end()) return false;
        *value = it->second;
        return true;
    }
    int offset_term(const tcString& name) override {
        int value = 0;
        if (find_offset(name, &value)) return value;
        unknown.push_back(name.text());
        return 0;
    }
    std::map<std::string, int> values{{"W", 100},    {"LEFT", 40},        {"A", 7},         {"B", 3},
                                      {"C::W2", 11}, {"BIG", 2000000000}, {"my offset", 55}};
    std::vector<std::string> unknown;
};

}  // namespace

TEST(SkinNotation, NumberExpressions) {
    struct Case {
        const char* text;
        int value;
        const char* unknown;  // a name term that must have been reported, or ""
    } cases[] = {
        {"", 0, ""},
        {"42", 42, ""},
        {"-5", -5, ""},
        {"W", 100, ""},
        {"W-10", 90, ""},
        {"LEFT+10", 50, ""},
        {"A - B", 4, ""},
        {"3 4", 7, ""},
        {"12.5", 17, ""},  // the dot separates terms
        {"1,2", 3, ""},
        {"10A", 7, ""},     // digits right before a name are dropped
        {"A10", 0, "A10"},  // the name runs on to the next separator
        {"C::W2+1", 12, ""},
        {"-W+-3", -103, ""},
        {"NOPE+1", 1, "NOPE"},
        {"my offset", 55, ""},  // the whole text names an offset
        // 64-bit terms and sum, held at the 32-bit ends only at the end.
        {"BIG+BIG", 2147483647, ""},
        {"-BIG-BIG", -2147483647 - 1, ""},
        {"BIG+BIG-BIG-BIG", 0, ""},
        {"99999999999999999999999", 2147483647, ""},
        {"4294967296-4294967295", 1, ""},
    };
    for (const Case& c : cases) {
        tcFakeOffsets offsets;
        EXPECT_EQ(evaluate_skin_number(c.text, offsets), c.value) << c.text;
        if (*c.unknown)
            EXPECT_EQ(offsets.unknown, std::vector<std::string>{c.unknown}) << c.text;
        else
            EXPECT_TRUE(offsets.unknown.empty()) << c.text;
    }
}

TEST(SkinNotation, IntegersSwitchesAndAlignment) {
    const std::pair<const char*, int> integers[] = {{"12", 12},
                                                    {"-3", -3},
                                                    {" +7x", 7},
                                                    {"x7", 0},
                                                    {"", 0},
                                                    {"99999999999", 2147483647},
                                                    {"-99999999999", -2147483647 - 1}};
    for (const auto& c : integers) EXPECT_EQ(skin_integer(c.first), c.second) << c.first;
    EXPECT_EQ(skin_integer(nullptr), 0);

    const std::pair<const char*, bool> switches[] = {
        {"0", false}, {"1", true}, {"00", true}, {"", true}, {"off", true}};
    for (const auto& c : switches) EXPECT_EQ(skin_switch(c.first), c.second) << c.first;
    const std::pair<const char*, bool> nonzero[] = {
        {"0", false}, {"00", false}, {"x", false}, {"2", true}, {"-1", true}};
    for (const auto& c : nonzero) EXPECT_EQ(skin_nonzero(c.first), c.second) << c.first;

    const std::pair<const char*, int> alignments[] = {{"br", 0x42}, {"cc", 0x84}, {"x", 0x21},  {"", 0x21},
                                                      {"tl", 0x21}, {"tr", 0x22}, {"tc", 0x24}, {"cl", 0x81},
                                                      {"cr", 0x82}, {"bl", 0x41}, {"bc", 0x44}, {"b", 0x41}};
    for (const auto& c : alignments) EXPECT_EQ(skin_alignment(c.first), c.second) << c.first;
}

TEST(SkinNotation, ColourNotation) {
    const std::pair<const char*, uint32_t> cases[] = {
        {"00FF00", 0xFF00FF00u},     {"00FF0040", 0x4000FF00u}, {"FF000080", 0x80FF0000u},
        {"", 0xFF000000u},           {"RED", 0xFF000000u},  // no hex digit: 0, opaque
        {"fff", 0xFF000FFFu},                               // few digits are the low bits of RRGGBB
        {"0xFF0000", 0xFFFF0000u},  // the prefix is not a digit: six digits, opaque red
        {"0x00FF0040", 0x4000FF00u}, {"FF0000 ", 0xFFFF0000u},  // what follows the digits does not count
        {"123456789", 0xFFFFFFFFu},                             // beyond 32 bits holds at all ones
    };
    for (const auto& c : cases) EXPECT_EQ(parse_skin_color(c.first), c.second) << c.first;
    EXPECT_EQ(parse_skin_color(nullptr), 0xFF000000u);
}

TEST(SkinNotation, TextBecomesSingleBytes) {
    EXPECT_STREQ(skin_text("caf\xC3\xA9").text(), "caf\xE9");
    EXPECT_STREQ(skin_text("plain").text(), "plain");
    EXPECT_STREQ(skin_text(nullptr).text(), "");
}
