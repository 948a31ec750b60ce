// The review's rules without a window: stepping over the findings, the
// preferred delete folders and rule S.
#include "maintenance/pruefung.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using pruefung::Art;

// Findings as the searches write them: rows of six cells, then one empty row.
void fuelle(ui::TStringGrid& g, const std::vector<std::vector<std::string>>& zeilen) {
    // Six columns: path, name and size of the first file, then the same three for the second.
    g.setColCount(6);
    // One row more than the findings, for the empty row that ends the list.
    g.setRowCount(static_cast<int>(zeilen.size()) + 1);
    g.clearCells();
    for (size_t r = 0; r < zeilen.size(); ++r)
        for (size_t c = 0; c < zeilen[r].size(); ++c) g.setCell(static_cast<int>(c), static_cast<int>(r), zeilen[r][c]);
}

// Positions count from 1, so position p is grid row p-1. From 2, row 1 (weg.mp3, gone) and row 2
// (a pair with weg.mp3) are skipped, and the pair at position 4 is returned; merke sees positions
// 1, 2, 3 and 4.
TEST(Stepping, SkipsVanishedFilesForwardAndShowsThemWhileSteppingBack) {
    ui::TStringGrid g;
    fuelle(g, {{"C:\\a.mp3", "a", "100"},
               {"C:\\weg.mp3", "w", "100"},
               {"C:\\b.mp3", "b", "7", "C:\\weg.mp3", "w", "100"},
               {"C:\\c.mp3", "c", "7", "C:\\d.mp3", "d", "8"}});
    // weg.mp3 is left out of the set, so it counts as a vanished file.
    const std::set<std::string> da{"C:\\a.mp3", "C:\\b.mp3", "C:\\c.mp3", "C:\\d.mp3"};
    const auto existiert = [&](const std::string& p) { return da.count(p) > 0; };
    std::vector<int> betrachtet;
    const auto merke = [&](int pos, Art) { betrachtet.push_back(pos); };

    pruefung::Eintrag e = pruefung::naechster(g, 1, false, existiert, merke);
    EXPECT_EQ(e.art, Art::Einzel);
    EXPECT_EQ(e.pos, 1);
    e = pruefung::naechster(g, 2, false, existiert, merke);
    EXPECT_EQ(e.art, Art::Paar);
    EXPECT_EQ(e.pos, 4) << "a single file and a pair with a vanished file are skipped";
    EXPECT_EQ(betrachtet, (std::vector<int>{1, 2, 3, 4}));
    // Stepping back from 2 returns position 2 even though its file is gone.
    e = pruefung::naechster(g, 2, true, existiert);
    EXPECT_EQ(e.art, Art::Einzel);
    EXPECT_EQ(e.pos, 2) << "stepping back shows an entry whose file is gone";
    // Position 5 is the empty closing row, so the search ends.
    e = pruefung::naechster(g, 5, false, existiert);
    EXPECT_EQ(e.art, Art::Ende);
}

TEST(Stepping, NoFindingsEndAtOnceAndManyVanishedOnesEndInALoop) {
    // Six columns and only the empty closing row.
    ui::TStringGrid leer(6, 1);
    EXPECT_EQ(pruefung::naechster(leer, 1, false, [](const std::string&) { return true; }).art, Art::Ende);

    ui::TStringGrid g;
    std::vector<std::vector<std::string>> zeilen;
    // 200,000 findings whose files are all gone: the forward skip must walk every one of them and
    // still report Ende.
    for (int i = 0; i < 200000; ++i) zeilen.push_back({"C:\\x" + std::to_string(i) + ".mp3", "x", "1"});
    fuelle(g, zeilen);
    EXPECT_EQ(pruefung::naechster(g, 1, false, [](const std::string&) { return false; }).art, Art::Ende);
}

struct Prioritaetsfall {
    std::string name, pfad;
    int erwartet;
};

class Prioritaet : public ::testing::TestWithParam<Prioritaetsfall> {};

TEST_P(Prioritaet, OfTheFirstPreferredFolderThatIsAPrefix) {
    // prioritaet returns the 1-based index of the first line that is a prefix of the path,
    // comparing ASCII letters case-blind. For example, "D:\Other\B.mp3" is not under "D:\MUSIK\"
    // but is under "D:\", which gives 2. Bytes above 127 must match exactly, and a path shorter
    // than every line gives kKeinTreffer.
    const std::vector<std::string> ordner{"D:\\MUSIK\\", "D:\\", "E:\\\xC4rzte\\"};
    EXPECT_EQ(pruefung::prioritaet(GetParam().pfad, ordner), GetParam().erwartet);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Prioritaet,
    ::testing::Values(Prioritaetsfall{"CaseBlind", "D:\\Musik\\A.mp3", 1},
                      Prioritaetsfall{"SecondLine", "D:\\Other\\B.mp3", 2},
                      Prioritaetsfall{"NoMatch", "C:\\Musik\\A.mp3", pruefung::kKeinTreffer},
                      Prioritaetsfall{"ShorterThanTheLine", "D:", pruefung::kKeinTreffer},
                      Prioritaetsfall{"UmlautsAreNotFolded", "E:\\\xE4rzte\\a.mp3", pruefung::kKeinTreffer},
                      Prioritaetsfall{"UmlautExact", "E:\\\xC4rzte\\a.mp3", 3}),
    [](const auto& i) { return i.param.name; });

TEST(Prioritaet, AnEmptyLineMatchesEveryPath) {
    // An empty line is a prefix of any path, so the second line matches here; with no lines there
    // is no match.
    EXPECT_EQ(pruefung::prioritaet("C:\\a.mp3", {"D:\\", ""}), 2);
    EXPECT_EQ(pruefung::prioritaet("C:\\a.mp3", {}), pruefung::kKeinTreffer);
}

struct Regelfall {
    std::string name, groesse1, groesse2;
    // true when the first file is the one to remove.
    bool ersterweg;
};

class RegelS : public ::testing::TestWithParam<Regelfall> {};

TEST_P(RegelS, TheSmallerFileIsRemoved) {
    // The cases show that the leading byte count is compared as a number. With equal counts the
    // whole texts decide, byte by byte and unsigned: "128 kbit" sorts before "96 kbit", so the
    // first file goes. A text that is the start of the other counts as smaller, and with equal
    // texts the second file goes.
    EXPECT_EQ(pruefung::regelS(GetParam().groesse1, GetParam().groesse2), GetParam().ersterweg);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegelS,
    ::testing::Values(
        Regelfall{"SameDigitCount", "20000 Bytes (0:01)  128 kbit", "30000 Bytes (0:01)  128 kbit", true},
        Regelfall{"SameDigitCountSecond", "30000 Bytes (0:01)", "20000 Bytes (0:01)", false},
        // As texts "99999" would count as more than "100000".
        Regelfall{"MoreDigits", "99999 Bytes (0:06)", "100000 Bytes (0:06)", true},
        Regelfall{"MoreDigitsSecond", "100000 Bytes (0:06)", "99999 Bytes (0:06)", false},
        Regelfall{"EqualSizesByTheHeaderText", "5000 Bytes (0:01)  128 kbit", "5000 Bytes (0:01)  96 kbit", true},
        Regelfall{"EqualTextsTheSecond", "5000 Bytes (--)", "5000 Bytes (--)", false},
        Regelfall{"AStartCountsAsSmaller", "5000 Bytes", "5000 Bytes (--)", true},
        Regelfall{"BytesAboveOneTwentySeven", "5000 Bytes \xE4", "5000 Bytes a", false}),
    [](const auto& i) { return i.param.name; });

TEST(Auswahl, PreferredFoldersDecideBeforeRuleS) {
    const std::vector<std::string> ordner{"D:\\MUSIK\\", "D:\\"};
    EXPECT_TRUE(pruefung::ersterentfernen("D:\\Musik\\A.mp3", "D:\\Other\\B.mp3", "9 Bytes", "1 Bytes", true, ordner));
    EXPECT_FALSE(pruefung::ersterentfernen("D:\\Other\\B.mp3", "D:\\Musik\\A.mp3", "1 Bytes", "9 Bytes", true, ordner));
    // Both in none, or both in the same: rule S.
    EXPECT_FALSE(pruefung::ersterentfernen("C:\\A.mp3", "E:\\B.mp3", "9 Bytes", "1 Bytes", true, ordner));
    EXPECT_TRUE(pruefung::ersterentfernen("D:\\Musik\\A.mp3", "D:\\Musik\\x\\B.mp3", "1 Bytes", "9 Bytes", true, ordner));
    // Without the preference only the sizes count.
    EXPECT_FALSE(pruefung::ersterentfernen("D:\\Musik\\A.mp3", "D:\\Other\\B.mp3", "9 Bytes", "1 Bytes", false, ordner));
}

} // namespace
