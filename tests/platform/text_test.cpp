// The text toolkit, pinned byte by byte: which codes are blanks, what the
// letter cases and the search's folding do to each of the 256 bytes, and how
// leading numbers read.
#include "platform/text.h"

#include <cstdint>
#include <gtest/gtest.h>

using namespace plat::text;

namespace {

std::string byte(int b) { return std::string(1, static_cast<char>(b)); }

} // namespace

TEST(Text, EveryByteOnceThroughBlankUpperLowerAndFold) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const char c = static_cast<char>(b);
        EXPECT_EQ(isBlank(c), b <= 32);

        int up = b, low = b;
        if (b >= 'a' && b <= 'z') up = b - 32;
        if (b >= 'A' && b <= 'Z') low = b + 32;
        EXPECT_EQ(static_cast<unsigned char>(upperAscii(c)), up);
        EXPECT_EQ(static_cast<unsigned char>(lowerAscii(c)), low);

        int folded = up;
        if (b == 0xE4) folded = 0xC4; // ä
        if (b == 0xF6) folded = 0xD6; // ö
        if (b == 0xFC) folded = 0xDC; // ü
        EXPECT_EQ(static_cast<unsigned char>(fold(c)), folded);
        EXPECT_EQ(foldTable()[static_cast<size_t>(b)], folded);

        // Trimming takes exactly the blanks away, on either side.
        const std::string framed = byte(b) + "x" + byte(b);
        EXPECT_EQ(trim(framed), b <= 32 ? "x" : framed);
        EXPECT_EQ(std::string(trimLeftView(framed)), b <= 32 ? "x" + byte(b) : framed);
        EXPECT_EQ(std::string(trimRightView(framed)), b <= 32 ? byte(b) + "x" : framed);
        EXPECT_EQ(std::string(trimSpaceTabView(framed)), (b == ' ' || b == '\t') ? "x" : framed);
    }
}

TEST(Text, FoldingLeavesSharpSAndOtherLettersAlone) {
    // Windows-1252: \xE4 \xF6 \xFC are the small umlauts, \xDF sharp s, \xE9 e acute.
    EXPECT_EQ(fold("stra\xDF" "e \xE4\xF6\xFC \xC4\xD6\xDC \xE9"), "STRA\xDF" "E \xC4\xD6\xDC \xC4\xD6\xDC \xE9");
    EXPECT_TRUE(equalsFolded("B\xE4r", "B\xC4R"));
    EXPECT_FALSE(equalsFolded("B\xE4r", "BAR"));
    EXPECT_FALSE(equalsFolded("ab", "abc"));
    EXPECT_TRUE(containsFolded("Die \xC4rzte - Schrei nach Liebe", "\xE4rzte"));
    EXPECT_FALSE(containsFolded("abc", ""));
    EXPECT_FALSE(containsFolded("ab", "abc"));
    std::string out = "X";
    appendFolded(out, "m\xFC" "de");
    EXPECT_EQ(out, "XM\xDC" "DE");
}

// The folding of a whole text works on blocks of bytes: every byte, at every
// place of texts long and short, folds as the table says.
TEST(Text, AppendFoldedFoldsEveryByteAtEveryPlaceAsTheTable) {
    for (size_t laenge = 0; laenge <= 70; ++laenge) {
        for (int b = 0; b < 256; ++b) {
            std::string s(laenge, 'a');
            for (size_t i = 0; i < laenge; ++i) s[i] = static_cast<char>((b + 37 * i) & 0xFF);
            std::string out = "vor";
            appendFolded(out, s);
            ASSERT_EQ(out.size(), 3 + laenge);
            ASSERT_EQ(out.substr(0, 3), "vor");
            for (size_t i = 0; i < laenge; ++i)
                ASSERT_EQ(static_cast<unsigned char>(out[3 + i]), foldTable()[static_cast<unsigned char>(s[i])])
                    << "length " << laenge << " place " << i;
        }
    }
}

TEST(Text, AsciiCaseComparisons) {
    EXPECT_TRUE(equalsNoCaseAscii("Winamp v1.X", "WINAMP V1.x"));
    EXPECT_FALSE(equalsNoCaseAscii("\xE4", "\xC4")); // only ASCII letters
    EXPECT_TRUE(startsWithNoCaseAscii("HTTP://host/", "http://"));
    EXPECT_FALSE(startsWithNoCaseAscii("htt", "http"));
}

TEST(Text, BlankOnlyAndUptoNul) {
    EXPECT_TRUE(blankOnly(""));
    EXPECT_TRUE(blankOnly(std::string("\0 \t\r\n", 5)));
    EXPECT_FALSE(blankOnly(" a "));
    EXPECT_EQ(uptoNul(std::string_view("ab\0cd", 5)), "ab");
    EXPECT_EQ(uptoNul("abc"), "abc");
}

TEST(Text, LeadingNumbers) {
    struct Fall {
        const char* text;
        long long limit;
        long long plain;
        long long signedValue;
    };
    const Fall faelle[] = {
        {"", 1000, 0, 0},
        {"abc", 1000, 0, 0},
        {"42abc", 1000, 42, 42},
        {" 42", 1000, 0, 0}, // blanks are the caller's to skip
        {"-42", 1000, 0, -42},
        {"+7x", 1000, 0, 7},
        {"--1", 1000, 0, 0},
        {"007", 1000, 7, 7},
        // A number beyond the limit reads as the limit, never one digit more
        // and never wrapped.
        {"99999999999999999999999", 100000, 100000, 100000},
        {"100000", 100000, 100000, 100000},
        {"100001", 100000, 100000, 100000},
        {"99999", 100000, 99999, 99999},
        {"123456", 100000, 100000, 100000},
        {"-123456", 100000, 0, -100000},
        {"2147483647", 2147483647, 2147483647, 2147483647},
        {"2147483648", 2147483647, 2147483647, 2147483647},
        {"12345678901", 2147483647, 2147483647, 2147483647},
        {"99999999999999", 2147483647, 2147483647, 2147483647},
        {"9223372036854775807", INT64_MAX, INT64_MAX, INT64_MAX},
        {"9223372036854775808", INT64_MAX, INT64_MAX, INT64_MAX},
        {"12345678901234567890", INT64_MAX, INT64_MAX, INT64_MAX},
        {"7", 5, 5, 5},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(leadingDigits(f.text, f.limit), f.plain);
        EXPECT_EQ(leadingSignedDigits(f.text, f.limit), f.signedValue);
    }
    EXPECT_EQ(leadingDigits(trimLeftView("\t 3:45"), 1000), 3);
}
