// The index pair codec alone: line ends, titles, record fields, the pairing
// and its failures, the dummy ".ALB" file. No window.
#include "app/index/indexfile.h"
#include "mp3info/failing_io.h"
#include "common/tempdir.h"
#include "common/fallname.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using mp3index::readPair;

namespace {

struct Gelesen {
    std::string titel, pfad, record;
    bool operator==(const Gelesen&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Gelesen& g) {
    return o << '{' << g.titel << '|' << g.pfad << '|' << g.record << '}';
}

class Pair : public ::testing::Test {
protected:
    TempDir dir;
    std::vector<Gelesen> entries;
    std::string err;

    bool read(const std::string& m3u, const std::string& alb) {
        dir.write("x.M3U", m3u);
        dir.write("x.ALB", alb);
        return readAgain();
    }
    bool readAgain() {
        entries.clear();
        return readPair(dir.win("x.M3U"), mp3index::albName(dir.win("x.M3U")),
                        [this](std::string&& t, std::string&& p, std::string&& r) {
                            entries.push_back({t, p, r});
                        },
                        err);
    }
};

} // namespace

// ------------------------------------------------------------- line ends

struct LineEndCase {
    const char* name;
    std::string data;
    std::vector<std::string> lines;
};

class LineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(LineEnds, SplitAsTheReaderCountsThem) {
    TempDir dir;
    dir.write("f.txt", GetParam().data);
    mp3index::LineReader r;
    ASSERT_TRUE(r.open(dir.win("f.txt")));
    std::vector<std::string> got;
    std::string line;
    while (r.readLine(line)) got.push_back(line);
    EXPECT_EQ(got, GetParam().lines);
    EXPECT_TRUE(r.eof());
}

INSTANTIATE_TEST_SUITE_P(
    Reader, LineEnds,
    ::testing::Values(LineEndCase{"crlf", "a\r\nb\r\n", {"a", "b"}},
                      LineEndCase{"lf", "a\nb\n", {"a", "b"}},
                      LineEndCase{"cr", "a\rb\r", {"a", "b"}},
                      LineEndCase{"noEndAtLast", "a\r\nb", {"a", "b"}},
                      LineEndCase{"emptyLinesKept", "a\r\n\r\n\nb\r\n", {"a", "", "", "b"}},
                      LineEndCase{"lfcrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
                      LineEndCase{"nulStays", std::string("a\0b\r\nc", 6), {std::string("a\0b", 3), "c"}},
                      LineEndCase{"empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineReader, CrLfSplitAcrossTheReadBufferIsOneLineEnd) {
    TempDir dir;
    // The CR is the last byte of the first 256 KiB chunk, the LF the first of the next.
    std::string first(256 * 1024 - 1, 'x');
    dir.write("f.txt", first + "\r\nsecond\r\n");
    mp3index::LineReader r;
    ASSERT_TRUE(r.open(dir.win("f.txt")));
    std::string line;
    ASSERT_TRUE(r.readLine(line));
    EXPECT_EQ(line, first);
    ASSERT_TRUE(r.readLine(line));
    EXPECT_EQ(line, "second");
    EXPECT_FALSE(r.readLine(line));
}

TEST(LineReader, AFolderIsNoFileToRead) {
    TempDir dir;
    std::filesystem::create_directory(dir.path("x.M3U"));
    mp3index::LineReader r;
    EXPECT_FALSE(r.open(dir.win("x.M3U")));
}

// ----------------------------------------------------------- small helpers

TEST(IndexNames, AlbNameReplacesTheLastFourCharacters) {
    EXPECT_EQ(mp3index::albName("C:\\P\\CD01.M3U"), "C:\\P\\CD01.alb");
    EXPECT_EQ(mp3index::albName("C:\\P\\CD01.list"), "C:\\P\\CD01..alb");
    EXPECT_EQ(mp3index::albName("ab"), ".alb");
}

struct FieldCase {
    std::string record;
    int n;
    std::string field;
};
class RecordFields : public ::testing::TestWithParam<FieldCase> {};
TEST_P(RecordFields, ReadByNumber) {
    EXPECT_EQ(mp3index::recordField(GetParam().record, GetParam().n), GetParam().field);
}
INSTANTIATE_TEST_SUITE_P(Record, RecordFields,
                         ::testing::Values(FieldCase{"Album only", 1, "Album only"},
                                           FieldCase{"Album only", 2, ""},
                                           FieldCase{"\xA1" "3:10\xA1", 1, ""},
                                           FieldCase{"\xA1" "3:10\xA1", 2, "3:10"},
                                           FieldCase{"a\xA1" "b\xA1" "c\xA1" "d\xA1" "e\xA1" "f\xA1" "g\xA1 \xA1" "4\xA1"
                                                     "Rock\xA1" "2001-01-01\xA1" "7/12\xA1",
                                                     10, "Rock"},
                                           FieldCase{"a\xA1" "b\xA1", 3, ""},
                                           FieldCase{"a\xA1" "b", 0, ""}),
                         Fallname([](const FieldCase& c) { return c.record + " " + std::to_string(c.n); }));

// ----------------------------------------------------------------- pairing

TEST_F(Pair, TitlesPathsAndRecordsPairUpByPosition) {
    ASSERT_TRUE(read("#EXTM3U\r\n"
                     "#EXTINF:225,Queen - Bohemian Rhapsody, live, 1986\r\n"
                     "D:\\MP3\\Queen\\Bohemian.mp3\r\n"
                     "#EXTINF:0,\r\n"
                     "D:\\MP3\\Song.mp3\r\n"
                     "D:\\MP3\\Plain Name.mp3\r\n"
                     "relative.mp3\r\n"
                     "#EXTINF:1,first\r\n"
                     "#extinf:2,  second  \r\n"
                     "  D:\\MP3\\x.mp3 \r\n",
                     "#EXTALB\r\nA1\r\nA2\r\nA3\r\nA4\r\nA5\r\n"))
        << err;
    const std::vector<Gelesen> want = {
        {"Queen - Bohemian Rhapsody, live, 1986", "D:\\MP3\\Queen\\Bohemian.mp3", "A1"},
        {"Song", "D:\\MP3\\Song.mp3", "A2"},
        {"Plain Name", "D:\\MP3\\Plain Name.mp3", "A3"},
        {"", "relative.mp3", "A4"},
        {"second", "  D:\\MP3\\x.mp3 ", "A5"}, // the later title line wins; the path stays as read
    };
    EXPECT_EQ(entries, want);
    EXPECT_EQ(err, "");
}

struct HeaderCase {
    const char* name;
    std::string m3uHeader, albHeader;
    bool ok;
    const char* which; // the file the reason names
};
class Headers : public Pair, public ::testing::WithParamInterface<HeaderCase> {};
TEST_P(Headers, OnlyTheExactLineInAnyCaseIsValid) {
    const HeaderCase& c = GetParam();
    bool ok = read(c.m3uHeader + "\r\nD:\\a.mp3\r\n", c.albHeader + "\r\nAlbum\r\n");
    EXPECT_EQ(ok, c.ok);
    if (c.ok) {
        EXPECT_EQ(entries.size(), 1u);
    } else {
        EXPECT_EQ(err, dir.win(c.which) + " ist ung\xFCltig !");
        EXPECT_TRUE(entries.empty());
    }
}
INSTANTIATE_TEST_SUITE_P(
    Pair, Headers,
    ::testing::Values(HeaderCase{"exact", "#EXTM3U", "#EXTALB", true, ""},
                      HeaderCase{"smallLetters", "#extm3u", "#extalb", true, ""},
                      HeaderCase{"trailingBlank", "#EXTM3U ", "#EXTALB", false, "x.M3U"},
                      HeaderCase{"leadingBlank", " #EXTM3U", "#EXTALB", false, "x.M3U"},
                      HeaderCase{"albTrailingBlank", "#EXTM3U", "#EXTALB ", false, "x.alb"},
                      HeaderCase{"albWrong", "#EXTM3U", "#EXTM3U", false, "x.alb"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pair, ExtraAlbLinesPassOnlyWhenEmpty) {
    EXPECT_TRUE(read("#EXTM3U\r\nD:\\a.mp3\r\n", "#EXTALB\r\nA\r\n\r\n  \r\n")) << err;
    EXPECT_EQ(entries.size(), 1u);

    EXPECT_FALSE(read("#EXTM3U\r\nD:\\a.mp3\r\n", "#EXTALB\r\nA\r\n\r\nB\r\n"));
    EXPECT_EQ(err, dir.win("x.alb") + " ist passt nicht zur M3U Datei! (ALB ist zu lang)");
    EXPECT_EQ(entries.size(), 1u); // what was read before the failure stays read
}

TEST_F(Pair, ExtraM3uLinesPassOnlyWhenEmpty) {
    EXPECT_FALSE(read("#EXTM3U\r\nD:\\a.mp3\r\n#EXTINF:0,b\r\nD:\\b.mp3\r\n", "#EXTALB\r\nA\r\n"));
    EXPECT_EQ(err, dir.win("x.M3U") + " ist passt nicht zur ALB Datei! (M3U ist zu lang)");
    EXPECT_EQ(entries.size(), 1u);
}

// Title lines after the last entry (other programs leave one, and so did a
// removal that left a title line behind) name no file: no row, no ".ALB"
// line, whatever follows in the ".ALB" of blank lines.
struct TitleTailCase {
    const char* name;
    std::string tail, albTail;
};
void PrintTo(const TitleTailCase& c, std::ostream* os) { *os << c.name; }
class TitleLinesAfterTheLastEntry : public Pair, public ::testing::WithParamInterface<TitleTailCase> {};

TEST_P(TitleLinesAfterTheLastEntry, AreNoEntries) {
    const TitleTailCase& c = GetParam();
    EXPECT_TRUE(read("#EXTM3U\r\n#EXTINF:0,One\r\nD:\\1.mp3\r\n" + c.tail, "#EXTALB\r\nR1\r\n" + c.albTail)) << err;
    EXPECT_EQ(entries, (std::vector<Gelesen>{{"One", "D:\\1.mp3", "R1"}}));
    // An entry after them is still one too many for an ".ALB" of one line.
    EXPECT_FALSE(read("#EXTM3U\r\n#EXTINF:0,One\r\nD:\\1.mp3\r\n" + c.tail + "D:\\2.mp3\r\n",
                      "#EXTALB\r\nR1\r\n"));
    EXPECT_EQ(err, dir.win("x.M3U") + " ist passt nicht zur ALB Datei! (M3U ist zu lang)");
}

INSTANTIATE_TEST_SUITE_P(Pair, TitleLinesAfterTheLastEntry,
                         ::testing::Values(TitleTailCase{"One", "#EXTINF:1,X1\r\n", ""},
                                           TitleTailCase{"TwoInAnyCase", "#EXTINF:1,X1\r\n#extinf:2,X2\r\n", ""},
                                           TitleTailCase{"AmongEmptyLines", "\r\n#EXTINF:0,x\r\n \r\n", ""},
                                           TitleTailCase{"WithAnEmptyAlbLine", "#EXTINF:1,X1\r\n", "\r\n"}),
                         Fallname());

TEST_F(Pair, AnAlbWithOnlyItsHeaderGivesTheFirstEntryAnEmptyRecord) {
    EXPECT_TRUE(read("#EXTM3U\r\nD:\\a.mp3\r\n", "#EXTALB\r\n")) << err;
    EXPECT_EQ(entries, (std::vector<Gelesen>{{"a", "D:\\a.mp3", ""}}));
}

TEST_F(Pair, BadBytesLoadOrFailWithTheirReason) {
    // CR-only and LF-only files pair up like CR LF files.
    EXPECT_TRUE(read("#EXTM3U\r#EXTINF:0,One\rD:\\1.mp3\r", "#EXTALB\nR1\n")) << err;
    EXPECT_EQ(entries, (std::vector<Gelesen>{{"One", "D:\\1.mp3", "R1"}}));

    // A NUL byte is just a byte of the title.
    const std::string nul("Ti\0tle", 6);
    EXPECT_TRUE(read("#EXTM3U\r\n#EXTINF:0," + nul + "\r\nD:\\1.mp3\r\n", "#EXTALB\r\nR1\r\n")) << err;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].titel, nul);

    // A 1 MB line stays whole.
    const std::string lang(1 << 20, 'L');
    EXPECT_TRUE(read("#EXTM3U\r\n#EXTINF:0," + lang + "\r\nD:\\1.mp3\r\n", "#EXTALB\r\n" + lang + "\r\n")) << err;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].titel, lang);
    EXPECT_EQ(entries[0].record, lang);

    // Binary data under the name of an index is no index.
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37) & 0xFF);
    EXPECT_FALSE(read(binary, "#EXTALB\r\n"));
    EXPECT_EQ(err, dir.win("x.M3U") + " ist ung\xFCltig !");

    // An empty file has an empty first line.
    EXPECT_FALSE(read("", "#EXTALB\r\n"));
    EXPECT_EQ(err, dir.win("x.M3U") + " ist ung\xFCltig !");
}

TEST_F(Pair, AFileThatCannotBeOpenedIsNamed) {
    if (!fx::canRunAsNobody()) GTEST_SKIP() << "needs root to read as another user";
    dir.write("x.M3U", "#EXTM3U\r\nD:\\a.mp3\r\n");
    dir.write("x.ALB", "#EXTALB\r\nA\r\n");
    ::chmod(dir.host.c_str(), 0755);
    const std::string m3u = dir.win("x.M3U"), alb = mp3index::albName(m3u);
    auto reason = [&] {
        std::string e;
        readPair(m3u, alb, [](auto&&...) {}, e);
        return e;
    };
    ::chmod(dir.path("x.ALB").c_str(), 0);
    EXPECT_TRUE(fx::asNobody([&] { return reason() == "Kann " + alb + " nicht \xF6" "ffnen!"; }));
    ::chmod(dir.path("x.M3U").c_str(), 0);
    EXPECT_TRUE(fx::asNobody([&] { return reason() == "Kann " + m3u + " nicht \xF6" "ffnen!"; }));
}

// ------------------------------------------------------------ dummy file

TEST_F(Pair, DummyHasOneLinePerCountedEntryLineSoThePairLoads) {
    const std::string m3u = "#EXTM3U\r\n"
                            "#EXTINF:0,One\r\n"
                            "D:\\1.mp3\r\n"
                            "# a foreign comment\r\n"
                            "\r\n"
                            "D:\\2.mp3\r\n";
    dir.write("x.M3U", m3u);
    ASSERT_TRUE(mp3index::writeDummyAlb(dir.win("x.M3U"), dir.win("x.alb")));
    const std::string d = "Dummy-Album (by Sonbrix Import)\r\n";
    EXPECT_EQ(dir.read("x.alb"), "#EXTALB\r\n" + d + d + d + d);
    EXPECT_TRUE(readAgain()) << err;
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].pfad, "# a foreign comment");
    EXPECT_EQ(entries[3].record, "Dummy-Album (by Sonbrix Import)");
    EXPECT_EQ(dir.read("x.M3U"), m3u);
}

// Empty lines after the last entry (a list that ends in an empty line, as
// lists of other programs often do) are no entries: the dummy gives them no
// line and the loader no row. An ".ALB" of an earlier version, with one line
// for each of them, still pairs.
struct TrailCase {
    const char* name;
    std::string tail;   // after the one entry's path line
    int formerLines;    // the lines an earlier dummy wrote for the tail
};
void PrintTo(const TrailCase& c, std::ostream* os) { *os << c.name; }
class TrailingEmptyLines : public Pair, public ::testing::WithParamInterface<TrailCase> {};

TEST_P(TrailingEmptyLines, AreNoEntries) {
    const TrailCase& c = GetParam();
    const std::string m3u = "#EXTM3U\r\n#EXTINF:0,One\r\nD:\\1.mp3\r\n" + c.tail;
    const std::string d = std::string(mp3index::kDummyAlbum) + "\r\n";
    const std::vector<Gelesen> one = {{"One", "D:\\1.mp3", std::string(mp3index::kDummyAlbum)}};
    dir.write("x.M3U", m3u);
    ASSERT_TRUE(mp3index::writeDummyAlb(dir.win("x.M3U"), dir.win("x.ALB")));
    EXPECT_EQ(dir.read("x.ALB"), "#EXTALB\r\n" + d);
    EXPECT_TRUE(readAgain()) << err;
    EXPECT_EQ(entries, one);

    std::string former = "#EXTALB\r\n" + d;
    for (int i = 0; i < c.formerLines; ++i) former += d;
    EXPECT_TRUE(read(m3u, former)) << err;
    EXPECT_EQ(entries, one);
    // One line more than the earlier layout had is still one too many.
    EXPECT_FALSE(read(m3u, former + "more\r\n"));
    EXPECT_EQ(err, dir.win("x.alb") + " ist passt nicht zur M3U Datei! (ALB ist zu lang)");
    EXPECT_EQ(dir.read("x.M3U"), m3u);
}

INSTANTIATE_TEST_SUITE_P(Pair, TrailingEmptyLines,
                         ::testing::Values(TrailCase{"OneEmptyLine", "\r\n", 1},
                                           TrailCase{"SeveralAndBlanks", "\r\n \r\n\t\r\n", 3},
                                           TrailCase{"LfOnly", "\n\n", 2},
                                           TrailCase{"NoLineEndAtTheLast", "\r\n  ", 2}),
                         Fallname());

TEST_F(Pair, AnEmptyLineBeforeAnotherEntryStaysAnEntry) {
    // Only the empty lines after the last entry are none: one between two
    // entries keeps the pairing that stored pairs rely on.
    const std::string m3u = "#EXTM3U\r\nD:\\1.mp3\r\n\r\n#EXTINF:0,x\r\n\r\n#extinf:0,Two\r\nD:\\2.mp3\r\n\r\n";
    dir.write("x.M3U", m3u);
    ASSERT_TRUE(mp3index::writeDummyAlb(dir.win("x.M3U"), dir.win("x.ALB")));
    const std::string d = std::string(mp3index::kDummyAlbum) + "\r\n";
    EXPECT_EQ(dir.read("x.ALB"), "#EXTALB\r\n" + d + d + d + d);
    EXPECT_TRUE(read(m3u, "#EXTALB\r\nr1\r\nr2\r\nr3\r\nr4\r\n")) << err;
    EXPECT_EQ(entries, (std::vector<Gelesen>{{"1", "D:\\1.mp3", "r1"}, {"", "", "r2"}, {"x", "", "r3"},
                                             {"Two", "D:\\2.mp3", "r4"}}));
    // A title line among the empty lines at the end changes nothing.
    dir.write("x.M3U", "#EXTM3U\r\nD:\\1.mp3\r\n\r\n#EXTINF:0,x\r\n\r\n");
    ASSERT_TRUE(mp3index::writeDummyAlb(dir.win("x.M3U"), dir.win("x.ALB")));
    EXPECT_EQ(dir.read("x.ALB"), "#EXTALB\r\n" + d);
}

// The dummy writer tells title lines from entries in any letter case, as
// the loader does: a lower-case or mixed-case title line gets no dummy line,
// between entries and after the last one (where it follows an empty line,
// which is no entry only while no entry comes after it).
class DummyTitleCase : public Pair, public ::testing::WithParamInterface<std::string> {};

TEST_P(DummyTitleCase, TitleLinesInAnyCaseGetNoLine) {
    const std::string& marke = GetParam();
    const std::string m3u = "#EXTM3U\r\n" + marke + ":0,One\r\nD:\\1.mp3\r\n\r\n" + marke + ":0,x\r\n";
    dir.write("x.M3U", m3u);
    ASSERT_TRUE(mp3index::writeDummyAlb(dir.win("x.M3U"), dir.win("x.ALB")));
    const std::string d = std::string(mp3index::kDummyAlbum) + "\r\n";
    EXPECT_EQ(dir.read("x.ALB"), "#EXTALB\r\n" + d);
    EXPECT_TRUE(readAgain()) << err;
    EXPECT_EQ(entries, (std::vector<Gelesen>{{"One", "D:\\1.mp3", std::string(mp3index::kDummyAlbum)}}));

    const std::string zwei = "#EXTM3U\r\nD:\\1.mp3\r\n\r\n" + marke + ":0,Zwei\r\nD:\\2.mp3\r\n";
    dir.write("x.M3U", zwei);
    ASSERT_TRUE(mp3index::writeDummyAlb(dir.win("x.M3U"), dir.win("x.ALB")));
    EXPECT_EQ(dir.read("x.ALB"), "#EXTALB\r\n" + d + d + d);
    EXPECT_TRUE(readAgain()) << err;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].titel, "Zwei");
}

INSTANTIATE_TEST_SUITE_P(Pair, DummyTitleCase, ::testing::Values("#EXTINF", "#extinf", "#ExtInf"), Fallname());

TEST_F(Pair, ADummyThatCannotBeWrittenReportsFalseAndLeavesNoFile) {
    dir.write("x.M3U", "#EXTM3U\r\nD:\\1.mp3\r\n");
    EXPECT_FALSE(mp3index::writeDummyAlb(dir.win("x.M3U"), dir.win("nofolder\\x.alb")));
    EXPECT_FALSE(mp3index::writeDummyAlb(dir.win("missing.M3U"), dir.win("y.alb")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("y.alb")));
}
