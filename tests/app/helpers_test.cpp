/*
 * Tests the static string, path and file helpers of TMainform through the alias M, mostly as
 * parameter tables whose case names Fallname builds from the inputs. The string helpers work on
 * single-byte text: case folding changes only ASCII and a fixed set of upper-range bytes.
 * Beinhaltet reads its arguments only up to their first zero byte. The path helpers split at the
 * last backslash. The file helpers find files without regard to case and report dates as DOS
 * date-times.
 */
#include "app/mainunit.h"
#include "platform/files.h"
#include "common/tempdir.h"
#include "common/fallname.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

using M = TMainform;

// Only the bytes the helper knows are upper-cased; another upper-range byte passes through
// unchanged, as the second check shows.
TEST(Helpers, Strupper1FoldsAsciiAndGermanUmlautsOnly) {
    EXPECT_EQ(M::strupper1("Gr\xF6\xDF" "e \xE4ndern"), "GR\xD6\xDF" "E \xC4NDERN");
    EXPECT_EQ(M::strupper1("caf\xE9"), "CAF\xE9");
    EXPECT_EQ(M::strupper1(""), "");
}

// One row holds the text, the needle, and whether Beinhaltet should find the needle.
struct ContainsCase {
    const char* s;
    const char* part;
    bool expected;
};
class BeinhaltetTable : public ::testing::TestWithParam<ContainsCase> {};
TEST_P(BeinhaltetTable, Matches) {
    EXPECT_EQ(M::Beinhaltet(GetParam().s, GetParam().part), GetParam().expected)
        << GetParam().s << " / " << GetParam().part;
}
// The needle is trimmed and matched without regard to case. An empty or all-blank needle never
// matches, and neither does a needle longer than the text or any needle in an empty text.
INSTANTIATE_TEST_SUITE_P(Cases, BeinhaltetTable,
                         ::testing::Values(ContainsCase{"\xDC" "ber den Wolken", "\xFC" "ber", true},
                                           ContainsCase{"Title", "", false},
                                           ContainsCase{"Title", "   ", false},
                                           ContainsCase{"abc", "abcd", false},
                                           ContainsCase{"", "a", false},
                                           ContainsCase{"Hello World", "  world ", true},
                                           ContainsCase{"ab", "b", true}),
                         Fallname([](const ContainsCase& c) { return std::string(c.part) + " in " + c.s; }));

// Each argument is cut at its first zero byte: the text ends before "def", and the needle shrinks
// to "cd".
TEST(Helpers, BeinhaltetStopsAtTheFirstZeroByte) {
    EXPECT_FALSE(M::Beinhaltet(std::string("abc\0def", 7), "def"));
    EXPECT_TRUE(M::Beinhaltet("abcdef", std::string("cd\0zz", 5)));
}

// With six needles, any non-empty one that is found gives true. Blanks aren't trimmed, so " live"
// fails at the start of "Live" but matches after "Das". All six empty gives false.
TEST(Helpers, Beinhaltet6TestsUntrimmedWords) {
    EXPECT_TRUE(M::Beinhaltet6("Live in Berlin", "live", "", "", "", "", ""));
    EXPECT_FALSE(M::Beinhaltet6("", "a", "b", "", "", "", ""));
    EXPECT_FALSE(M::Beinhaltet6("Live", " live", "", "", "", "", ""));
    EXPECT_TRUE(M::Beinhaltet6("Das Live", "", "", "", "", "", " live"));
    EXPECT_FALSE(M::Beinhaltet6("abc", "", "", "", "", "", ""));
}

// Compares whole strings with case folding, so a trailing blank makes two strings differ.
TEST(Helpers, GleichFoldsButDoesNotTrim) {
    EXPECT_TRUE(M::Gleich("\xDC" "ber", "\xDC" "BER"));
    EXPECT_TRUE(M::Gleich("\xFC" "ber", "\xDC" "BER"));
    EXPECT_FALSE(M::Gleich("abc", "abc "));
    EXPECT_TRUE(M::Gleich("", ""));
}

// Control characters are removed and the rest is trimmed. With true as the second argument, inner
// CR LF pairs stay while leading and trailing ones go.
TEST(Helpers, NormDropsControlCharactersAndTrims) {
    EXPECT_EQ(M::norm(" Title\t\r\n", false), "Title");
    EXPECT_EQ(M::norm("one\r\ntwo", true), "one\r\ntwo");
    EXPECT_EQ(M::norm("\r\none\r\n", true), "one");
    EXPECT_EQ(M::norm("a\x01" "b", false), "ab");
    EXPECT_EQ(M::norm("", true), "");
    EXPECT_EQ(M::specialtrim("\t hi \x01"), "hi");
}

struct PathCase {
    const char* path;
    const char* name;
    const char* folder;
    const char* file;
};
class PathTable : public ::testing::TestWithParam<PathCase> {};
// Name cuts the last four characters off the part after the last backslash, whatever they are:
// "lied.flac" leaves "lied." and " Mein Lied .mp3 " leaves " Mein Lied .", while FilePath2file
// trims that part. Without a backslash, the whole path is the folder and both name and file are
// empty.
TEST_P(PathTable, Splits) {
    const PathCase& c = GetParam();
    EXPECT_EQ(M::Name(c.path), c.name);
    EXPECT_EQ(M::FilePath2path(c.path), c.folder);
    EXPECT_EQ(M::FilePath2file(c.path), c.file);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, PathTable,
    ::testing::Values(PathCase{"C:\\MP3\\song.mp3", "song", "C:\\MP3", "song.mp3"},
                      PathCase{"song.mp3", "", "song.mp3", ""},
                      PathCase{"C:\\MP3\\.mp3", "", "C:\\MP3", ".mp3"},
                      PathCase{"C:\\a.mp3", "a", "C:", "a.mp3"},
                      PathCase{"C:\\MP3\\lied.flac", "lied.", "C:\\MP3", "lied.flac"},
                      PathCase{"\\\\srv\\share\\x.mp3", "x", "\\\\srv\\share", "x.mp3"},
                      PathCase{"C:\\MP3\\ Mein Lied .mp3 ", " Mein Lied .", "C:\\MP3", "Mein Lied .mp3"}),
    Fallname(&PathCase::path));

struct FieldCase {
    const char* s;
    int n;
    const char* expected;
};
class GetfieldTable : public ::testing::TestWithParam<FieldCase> {};
// Fields end at each separator byte and n counts from 1. A last field without a separator is still
// read. An empty field between two separators, an n past the end, or an n below 1 all read as
// empty.
TEST_P(GetfieldTable, Reads) { EXPECT_EQ(M::getfield(GetParam().s, GetParam().n), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Cases, GetfieldTable,
                         ::testing::Values(FieldCase{"Best of\xA1" "3:45\xA1", 1, "Best of"},
                                           FieldCase{"Best of\xA1" "3:45\xA1", 2, "3:45"},
                                           FieldCase{"Best of\xA1" "3:45\xA1", 3, ""},
                                           FieldCase{"Best of\xA1" "3:45\xA1", 4, ""},
                                           FieldCase{"Best of\xA1" "3:45", 2, "3:45"},
                                           FieldCase{"Best of", 1, "Best of"},
                                           FieldCase{"a\xA1\xA1" "c", 2, ""},
                                           FieldCase{"a\xA1\xA1" "c", 3, "c"},
                                           FieldCase{"any", 0, ""},
                                           FieldCase{"any", -1, ""}),
                         Fallname([](const FieldCase& c) { return std::string(c.s) + " " + std::to_string(c.n); }));

// The lowest digits are kept: 4660 is 0x1234, so two digits give "34". Zero digits still give one
// "0", and a negative value still yields exactly the count asked for.
TEST(Helpers, Int2HexHasExactlyTheAskedDigits) {
    EXPECT_EQ(M::int2Hex(255, 4), "00FF");
    EXPECT_EQ(M::int2Hex(4660, 2), "34");
    EXPECT_EQ(M::int2Hex(0, 0), "0");
    EXPECT_EQ(M::int2Hex(-1, 3).size(), 3u);
}

// Fileexists2 is true for a folder as well as a file and finds "A.MP3" for "a.mp3". A missing
// file's age is kDos1980.
TEST(Helpers, FileHelpers) {
    TempDir t;
    t.write("a.mp3", "x");
    EXPECT_TRUE(M::Fileexists2(t.win()));
    EXPECT_TRUE(M::Fileexists2(t.win("A.MP3")));
    EXPECT_FALSE(M::Fileexists2(t.win("b.mp3")));
    EXPECT_FALSE(M::Fileexists2(""));
    EXPECT_EQ(static_cast<uint32_t>(M::fileage2(t.win("missing.mp3"))), plat::kDos1980);

    // Both times are set to one fixed second so the expected DOS date-time can be computed from
    // the same value.
    struct utimbuf ub {};
    ub.modtime = ub.actime = 1700000000;
    ::utime(t.path("a.mp3").c_str(), &ub);
    // Another program holding the file open for writing does not hide its date.
    int fd = ::open(t.path("a.mp3").c_str(), O_WRONLY);
    // The fd opened for writing stays open across the fileage2 call and is closed only after it.
    uint32_t expected = plat::dosDateTime(1700000000);
    EXPECT_EQ(static_cast<uint32_t>(M::fileage2(t.win("a.mp3"))), expected);
    ::close(fd);
}
