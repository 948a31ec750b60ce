/*
 * Checks the conversion between CP1252 and UTF-8: all 256 byte values survive the round trip,
 * chosen characters convert both ways, and unconvertible or malformed UTF-8 becomes a replacement
 * character that clears the lossless flag.
 */
#include "platform/cp1252.h"
#include "common/fallname.h"

#include <gtest/gtest.h>

TEST(Cp1252, RoundTripsEveryByte) {
    std::string all;
    // Every byte value, 0 through 255, goes in, including control bytes and the zero byte.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(plat::utf8ToCp1252(plat::cp1252ToUtf8(all)), all);
}

struct Cp1252Case {
    const char* cp;
    const char* utf8;
};
class Cp1252Table : public ::testing::TestWithParam<Cp1252Case> {};

TEST_P(Cp1252Table, ConvertsBothWays) {
    EXPECT_EQ(plat::cp1252ToUtf8(GetParam().cp), GetParam().utf8);
    EXPECT_EQ(plat::utf8ToCp1252(GetParam().utf8), GetParam().cp);
}

INSTANTIATE_TEST_SUITE_P(Characters, Cp1252Table,
                         ::testing::Values(Cp1252Case{"Gr\xF6\xDF" "e", "Gr\u00F6\u00DFe"},
                                           Cp1252Case{"\x80", "\u20AC"},                  // euro sign
                                           Cp1252Case{"\x84\x93", "\u201E\u201C"},        // German quotes
                                           Cp1252Case{"\xA1", "\u00A1"},                  // the field separator
                                           Cp1252Case{"\x9F", "\u0178"}),
                         Fallname([](const Cp1252Case& c) { return fallname::hex(c.cp); }));

TEST(Cp1252, MissingCharactersBecomeTheReplacement) {
    bool lossless = true;
    EXPECT_EQ(plat::utf8ToCp1252("a\u4E2Db", '?', &lossless), "a?b");
    EXPECT_FALSE(lossless);
    // The cut two-byte sequence is replaced as a whole by one '?'.
    EXPECT_EQ(plat::utf8ToCp1252("\xC3", '?', &lossless), "?"); // cut UTF-8 sequence
    // Without arguments, each byte of the overlong form becomes its own '?', giving two.
    EXPECT_EQ(plat::utf8ToCp1252("\xC0\xAF"), "??");            // overlong form
}
