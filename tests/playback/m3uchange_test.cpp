// Removal of one entry from an index pair by TMainform::M3Uchange: which
// lines go, what every other byte does, the warnings, and what a failure or
// a kill in the middle of the rewrite leaves.
#include "common/fallname.h"
#include "common/indexrewrite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Removal : public IndexRewrite {};

struct RemovalCase {
    const char* name;
    std::string m3u, alb, entry, m3uAfter, albAfter;
};
void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }

class RemovalCases : public Removal, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalCases, TakesTheEntryWithItsTitleAndRecordAndKeepsEveryOtherByte) {
    const RemovalCase& c = GetParam();
    pair(c.m3u, c.alb);
    form->M3Uchange(m3u(), c.entry, "", " ");
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    EXPECT_EQ(m3uText(), c.m3uAfter);
    EXPECT_EQ(albText(), c.albAfter);
    EXPECT_FALSE(copiesLeft());
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, RemovalCases,
    ::testing::Values(
        RemovalCase{"Middle", kDrei, kDreiAlb, "C:\\b.mp3",
                    "#EXTM3U\r\n#EXTINF:1,A\r\nC:\\a.mp3\r\n#EXTINF:3,C\r\nC:\\c.mp3\r\n", "#EXTALB\r\nra\xA1\r\nrc\xA1\r\n"},
        RemovalCase{"FirstFoundWithoutRegardToTheCaseOfAToZ", kDrei, kDreiAlb, "c:\\A.MP3",
                    "#EXTM3U\r\n#EXTINF:2,B, mit Komma\r\nC:\\b.mp3\r\n#EXTINF:3,C\r\nC:\\c.mp3\r\n",
                    "#EXTALB\r\nrb\xA1\r\nrc\xA1\r\n"},
        // A twin in another case is taken only when no entry is written
        // exactly as the path, in either order.
        RemovalCase{"TheExactEntryAfterItsCaseTwin",
                    "#EXTM3U\r\n#EXTINF:1,G\r\nC:\\SONG.mp3\r\n#EXTINF:2,k\r\nC:\\song.mp3\r\n",
                    "#EXTALB\r\nrg\r\nrk\r\n", "C:\\song.mp3", "#EXTM3U\r\n#EXTINF:1,G\r\nC:\\SONG.mp3\r\n",
                    "#EXTALB\r\nrg\r\n"},
        RemovalCase{"TheExactEntryBeforeItsCaseTwin",
                    "#EXTM3U\r\n#EXTINF:1,k\r\nC:\\song.mp3\r\n#EXTINF:2,G\r\nC:\\SONG.mp3\r\n",
                    "#EXTALB\r\nrk\r\nrg\r\n", "C:\\SONG.mp3", "#EXTM3U\r\n#EXTINF:1,k\r\nC:\\song.mp3\r\n",
                    "#EXTALB\r\nrk\r\n"},
        RemovalCase{"TheOnlyEntryLeavesTheHeaders", "#EXTM3U\r\n#EXTINF:1,A\r\nC:\\a.mp3\r\n", "#EXTALB\r\nra\r\n",
                    "C:\\a.mp3", "#EXTM3U\r\n", "#EXTALB\r\n"},
        RemovalCase{"AnEntryWithoutTitleKeepsTheNextOnesTitle",
                    "#EXTM3U\r\nC:\\a.mp3\r\n#EXTINF:2,B\r\nC:\\b.mp3\r\n", "#EXTALB\r\nra\r\nrb\r\n", "C:\\a.mp3",
                    "#EXTM3U\r\n#EXTINF:2,B\r\nC:\\b.mp3\r\n", "#EXTALB\r\nrb\r\n"},
        RemovalCase{"OnlyTheFirstOfTwoEqualPaths",
                    "#EXTM3U\r\n#EXTINF:1,A\r\nC:\\a.mp3\r\n#EXTINF:2,A2\r\nC:\\a.mp3\r\n", "#EXTALB\r\nr1\r\nr2\r\n",
                    "C:\\a.mp3", "#EXTM3U\r\n#EXTINF:2,A2\r\nC:\\a.mp3\r\n", "#EXTALB\r\nr2\r\n"},
        RemovalCase{"AShortAlbIsPaddedWithEmptyLines", kDrei, "#EXTALB\r\nra\r\n", "C:\\b.mp3",
                    "#EXTM3U\r\n#EXTINF:1,A\r\nC:\\a.mp3\r\n#EXTINF:3,C\r\nC:\\c.mp3\r\n", "#EXTALB\r\nra\r\n\r\n"},
        RemovalCase{"ALongAlbLosesItsSurplus", kDrei, kDreiAlb + "r4\r\nr5\r\n", "C:\\c.mp3",
                    "#EXTM3U\r\n#EXTINF:1,A\r\nC:\\a.mp3\r\n#EXTINF:2,B, mit Komma\r\nC:\\b.mp3\r\n",
                    "#EXTALB\r\nra\xA1\r\nrb\xA1\r\n"},
        RemovalCase{"AForeignLineIsAnEntryAndEveryTitleLineBeforeAnEntryGoesWithIt",
                    "#EXTM3U\r\n#EXTINF:9,lost\r\n#EXTINF:1,A\r\nRock\\a.mp3\r\n\r\n#extinf:2,b\r\nC:\\b.mp3\r\n",
                    "#EXTALB\r\nra\r\nleer\r\nklein\r\n", "rock\\a.mp3",
                    "#EXTM3U\r\n\r\n#extinf:2,b\r\nC:\\b.mp3\r\n", "#EXTALB\r\nleer\r\nklein\r\n"},
        // Every title line since the previous entry belongs to the entry
        // after it: left behind, one would become the last line of the list
        // or the title of the next entry.
        RemovalCase{"TwoTitleLinesOfTheLastEntryGoWithIt",
                    "#EXTM3U\r\n#EXTINF:1,A\r\nC:\\a.mp3\r\nC:\\b.mp3\r\n#EXTINF:1,X1\r\n#EXTINF:1,X2\r\nC:\\c.mp3\r\n",
                    "#EXTALB\r\nra\r\nrb\r\nrc\r\n", "C:\\c.mp3",
                    "#EXTM3U\r\n#EXTINF:1,A\r\nC:\\a.mp3\r\nC:\\b.mp3\r\n", "#EXTALB\r\nra\r\nrb\r\n"},
        RemovalCase{"TheNextEntryWithoutTitleGetsNoneOfTheRemovedOnes",
                    "#EXTM3U\r\n#EXTINF:1,X1\r\n#EXTINF:1,X2\r\nC:\\a.mp3\r\nC:\\b.mp3\r\n", "#EXTALB\r\nra\r\nrb\r\n",
                    "C:\\a.mp3", "#EXTM3U\r\nC:\\b.mp3\r\n", "#EXTALB\r\nrb\r\n"},
        // Title lines after the last entry name no entry: they stay as they
        // are and get no record.
        RemovalCase{"TitleLinesAfterTheLastEntryStay",
                    "#EXTM3U\r\nC:\\a.mp3\r\nC:\\b.mp3\r\n\r\n#EXTINF:0,x\r\n#extinf:0,y\r\n", "#EXTALB\r\nra\r\nrb\r\n",
                    "C:\\b.mp3", "#EXTM3U\r\nC:\\a.mp3\r\n\r\n#EXTINF:0,x\r\n#extinf:0,y\r\n", "#EXTALB\r\nra\r\n"},
        RemovalCase{"TitleLinesBeforeBlankLinesAfterTheLastEntryStayInPlace",
                    "#EXTM3U\r\nC:\\a.mp3\r\nC:\\b.mp3\r\n#EXTINF:0,x\r\n\r\n#EXTINF:0,y\r\n \r\n",
                    "#EXTALB\r\nra\r\nrb\r\n", "C:\\a.mp3",
                    "#EXTM3U\r\nC:\\b.mp3\r\n#EXTINF:0,x\r\n\r\n#EXTINF:0,y\r\n \r\n", "#EXTALB\r\nrb\r\n"},
        // Lists of other programs often end in an empty line: it stays, but
        // it is no entry, so it gets no record.
        RemovalCase{"EmptyLinesAfterTheLastEntryStayWithoutRecord",
                    "#EXTM3U\r\n#EXTINF:1,A\r\nC:\\a.mp3\r\n#EXTINF:2,B\r\nC:\\b.mp3\r\n\r\n \r\n",
                    "#EXTALB\r\nra\r\nrb\r\n", "C:\\a.mp3", "#EXTM3U\r\n#EXTINF:2,B\r\nC:\\b.mp3\r\n\r\n \r\n",
                    "#EXTALB\r\nrb\r\n"},
        // An ".ALB" of an earlier version has a line for such an empty line:
        // it lies beyond the last entry, so it goes.
        RemovalCase{"AnOlderAlbLineForTheEmptyLastLineGoes", "#EXTM3U\r\nC:\\a.mp3\r\nC:\\b.mp3\r\n\r\n",
                    "#EXTALB\r\nr1\r\nr2\r\nr3\r\n", "C:\\b.mp3", "#EXTM3U\r\nC:\\a.mp3\r\n\r\n", "#EXTALB\r\nr1\r\n"}),
    [](const ::testing::TestParamInfo<RemovalCase>& i) { return std::string(i.param.name); });

struct WarningCase {
    const char* name;
    std::function<void(TMainform&, const std::string& m3u)> call;
    std::string text;
};
void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

class RemovalWarnings : public Removal, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(RemovalWarnings, WarnAndChangeNothing) {
    pair(kDrei, kDreiAlb);
    dir.write("Playlists/Nur.M3U", kDrei);
    GetParam().call(*form, m3u());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(dialogs.shown[0].buttons, ui::mbOK);
    EXPECT_EQ(dialogs.shown[0].text, GetParam().text);
    EXPECT_EQ(m3uText(), kDrei);
    EXPECT_EQ(albText(), kDreiAlb);
    EXPECT_FALSE(copiesLeft());
}

INSTANTIATE_TEST_SUITE_P(
    Checks, RemovalWarnings,
    ::testing::Values(
        WarningCase{"NoIndexFile", [](TMainform& f, const std::string&) { f.M3Uchange(" ", "C:\\a.mp3", "", ""); },
                    kIntern + "\n\r\n\r(M3U Dateiinformation fehlen)"},
        WarningCase{"NoPath", [](TMainform& f, const std::string& m) { f.M3Uchange(m, "  ", "", ""); },
                    kIntern + "\n\r\n\r(MP3 Dateiinformationen fehlen)"},
        WarningCase{"MissingM3U",
                    [](TMainform& f, const std::string& m) { f.M3Uchange(m + "X", "C:\\a.mp3", "", ""); },
                    "M3U-MP3-Index-Datei konnte nicht gefunden werden!"},
        WarningCase{"MissingAlb",
                    [](TMainform& f, const std::string& m) {
                        f.M3Uchange(m.substr(0, m.size() - 8) + "Nur.M3U", "C:\\a.mp3", "", "");
                    },
                    "ALB-MP3-Index-Datei konnte nicht gefunden werden!"},
        WarningCase{"PathNotInTheIndex", [](TMainform& f, const std::string& m) { f.M3Uchange(m, "C:\\d.mp3", "", ""); },
                    kIntern + "\n\r\n\r(Index nicht gefunden [1])"},
        WarningCase{"TrailingBlankIsAnotherPath",
                    [](TMainform& f, const std::string& m) { f.M3Uchange(m, "C:\\a.mp3 ", "", ""); },
                    kIntern + "\n\r\n\r(Index nicht gefunden [1])"}),
    [](const ::testing::TestParamInfo<WarningCase>& i) { return std::string(i.param.name); });

TEST_F(Removal, UmlautsInAnotherCaseAreAnotherPath) {
    pair("#EXTM3U\r\n#EXTINF:1,A\r\nC:\\\xC4rger.mp3\r\n", "#EXTALB\r\nr\r\n");
    form->M3Uchange(m3u(), "C:\\\xE4rger.mp3", "", "");
    ASSERT_EQ(dialogs.texts(), std::vector<std::string>{kIntern + "\n\r\n\r(Index nicht gefunden [1])"});
    form->M3Uchange(m3u(), "c:\\\xC4RGER.MP3", "", "");
    EXPECT_EQ(m3uText(), "#EXTM3U\r\n");
}

TEST_F(Removal, ACopyThatCannotBeWrittenLeavesThePairWhole) {
    pair(kDrei, kDreiAlb);
    fs::create_directory(dir.path("Playlists/CD01.ALB.TMP"));
    form->M3Uchange(m3u(), "C:\\b.mp3", "", "");
    ASSERT_EQ(dialogs.texts(), std::vector<std::string>{kIntern + "\n\r\n\r(Index nicht gefunden [2])"});
    EXPECT_EQ(m3uText(), kDrei);
    EXPECT_EQ(albText(), kDreiAlb);
}

// A disk that fails in the middle of a file: the rewrite must not take the
// lines read so far for the whole file and replace the pair with them.
class ReadFailure : public Removal, public ::testing::WithParamInterface<const char*> {};

TEST_P(ReadFailure, StopsTheRewriteAndLeavesThePairByteForByte) {
    std::string m = "#EXTM3U\r\n", a = "#EXTALB\r\n";
    for (int i = 1; i <= 10000; ++i) {
        const std::string n = std::to_string(i);
        m += "#EXTINF:61,Titel " + n + "\r\nC:\\M\\" + n + ".mp3\r\n";
        a += "album " + n + "\xA1" "3:01\xA1MPEG Version 1\xA1Layer III\xA1Joint stereo\xA1" "44100 Hz\xA1\r\n";
    }
    ASSERT_GT(m.size(), 256u * 1024);
    ASSERT_GT(a.size(), 256u * 1024);
    pair(m, a);
    const std::string kaputt = dir.win(std::string("Playlists\\CD01.") + GetParam());
    mp3index::lesefehler = [&](std::string_view datei, int64_t offset) {
        return TMainform::Gleich(std::string(datei), kaputt) && offset >= 256 * 1024;
    };
    form->M3Uchange(m3u(), "C:\\M\\3.mp3", "", "");
    mp3index::lesefehler = nullptr;
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kIntern + "\n\r\n\r(Index nicht gefunden [2])"});
    EXPECT_TRUE(m3uText() == m) << "the .M3U changed";
    EXPECT_TRUE(albText() == a) << "the .ALB changed";
    EXPECT_FALSE(copiesLeft());

    // Once the disk reads again, the same removal works.
    dialogs.clear();
    form->M3Uchange(m3u(), "C:\\M\\3.mp3", "", "");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(m3uText().size(), m.size() - std::string("#EXTINF:61,Titel 3\r\nC:\\M\\3.mp3\r\n").size());
}

INSTANTIATE_TEST_SUITE_P(File, ReadFailure, ::testing::Values("M3U", "ALB"), Fallname());

// ------------------------------------------------- killed in the middle

// Entries 1 to 5; the pair without entry 3 is the new one.
std::string fuenf(bool ohneDrei, bool alb) {
    std::string s = alb ? "#EXTALB\r\n" : "#EXTM3U\r\n";
    for (int i = 1; i <= 5; ++i) {
        if (ohneDrei && i == 3) continue;
        const std::string n = std::to_string(i);
        s += alb ? "album " + n + "\xA1" "3:0" + n + "\xA1\r\n" : "#EXTINF:6" + n + ",Titel " + n + "\r\nC:\\M\\" + n + ".mp3\r\n";
    }
    return s;
}

struct KillCase {
    const char* step;
    bool newPair;
};
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.step; }

class KilledRewrite : public Removal, public ::testing::WithParamInterface<KillCase> {
protected:
    // What a reader of the pair finds after it has finished a cut-off rewrite.
    std::vector<std::string> readAfterRecovery() {
        EXPECT_TRUE(mp3index::vollendeUmschreibung(m3u()));
        std::vector<std::string> paths;
        std::string err;
        EXPECT_TRUE(mp3index::readPair(m3u(), mp3index::albName(m3u()),
                                       [&](std::string&&, std::string&& p, std::string&&) { paths.push_back(p); }, err))
            << err;
        return paths;
    }
};

TEST_P(KilledRewrite, LeavesTheOldPairOrTheNewPair) {
    pair(fuenf(false, false), fuenf(false, true));
    ASSERT_EQ(killedAt(GetParam().step), -SIGKILL);
    readAfterRecovery();
    const bool neu = GetParam().newPair;
    EXPECT_EQ(m3uText(), fuenf(neu, false));
    EXPECT_EQ(albText(), fuenf(neu, true));

    // The next removal of the same pair works on what the kill left.
    form->M3Uchange(m3u(), "C:\\M\\5.mp3", "", "");
    EXPECT_TRUE(dialogs.shown.empty());
    const std::vector<std::string> left = readAfterRecovery();
    std::vector<std::string> expected = {"C:\\M\\1.mp3", "C:\\M\\2.mp3", "C:\\M\\3.mp3", "C:\\M\\4.mp3"};
    if (neu) expected.erase(expected.begin() + 2);
    EXPECT_EQ(left, expected);
    EXPECT_FALSE(copiesLeft());
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledRewrite,
                         ::testing::Values(KillCase{"m3u-kopie", false}, KillCase{"kopien", false},
                                           KillCase{"m3u-ersetzt", true}, KillCase{"fertig", true}),
                         [](const ::testing::TestParamInfo<KillCase>& i) {
                             std::string n = i.param.step;
                             std::erase(n, '-');
                             return n;
                         });

TEST_F(Removal, AKillBetweenTheTwoRenamesIsFinishedByTheNextReader) {
    pair(fuenf(false, false), fuenf(false, true));
    killedAt("m3u-ersetzt");
    // On disk for a moment: the new ".M3U" and the old ".ALB", with the new
    // ".ALB" beside them.
    ASSERT_EQ(m3uText(), fuenf(true, false));
    ASSERT_EQ(albText(), fuenf(false, true));
    ASSERT_EQ(dir.read("Playlists/CD01.ALB.TMP"), fuenf(true, true));
    EXPECT_TRUE(mp3index::vollendeUmschreibung(m3u()));
    EXPECT_EQ(albText(), fuenf(true, true));
    EXPECT_FALSE(copiesLeft());
}

TEST_F(Removal, TheLoaderFinishesACutOffRewriteBeforeItReads) {
    pair(fuenf(false, false), fuenf(false, true));
    killedAt("m3u-ersetzt");
    ASSERT_EQ(albText(), fuenf(false, true));
    form->loescheliste();
    std::string err;
    ASSERT_TRUE(form->Listehinzufuegen(m3u(), err)) << err;
    EXPECT_EQ(albText(), fuenf(true, true));
    EXPECT_FALSE(copiesLeft());
    EXPECT_EQ(form->backupgrid->rowCount(), 4);
}

TEST_F(Removal, ACutOffRewriteOfForeignTitleLinesIsFinished) {
    auto klein = [](std::string s) {
        for (size_t at; (at = s.find("#EXTINF")) != std::string::npos;) s.replace(at, 7, "#extinf");
        return s;
    };
    pair(klein(fuenf(false, false)), fuenf(false, true));
    killedAt("m3u-ersetzt");
    ASSERT_EQ(m3uText(), klein(fuenf(true, false)));
    EXPECT_TRUE(mp3index::vollendeUmschreibung(m3u()));
    EXPECT_EQ(albText(), fuenf(true, true));
    EXPECT_FALSE(copiesLeft());
}

// A lone ".ALB" copy fits an ".M3U" that ends in empty lines with one line
// per entry, and also with one more for each empty line, as rewrites wrote
// it before those lines were told apart from entries.
class LoneCopy : public Removal, public ::testing::WithParamInterface<std::string> {};

TEST_P(LoneCopy, FitsAnM3uEndingInEmptyLines) {
    pair("#EXTM3U\r\n#EXTINF:1,A\r\nC:\\a.mp3\r\n\r\n \r\n", "#EXTALB\r\nalt\r\n");
    dir.write("Playlists/CD01.ALB.TMP", GetParam());
    EXPECT_TRUE(mp3index::vollendeUmschreibung(m3u()));
    EXPECT_EQ(albText(), GetParam());
    EXPECT_FALSE(copiesLeft());
}

INSTANTIATE_TEST_SUITE_P(Layouts, LoneCopy,
                         ::testing::Values("#EXTALB\r\nneu\r\n", "#EXTALB\r\nneu\r\nleer 1\r\nleer 2\r\n"), Fallname());

TEST_F(Removal, ALoneAlbCopyThatDoesNotFitIsLeftAlone) {
    pair(kDrei, kDreiAlb);
    dir.write("Playlists/CD01.ALB.TMP", "#EXTALB\r\nfremd\r\n");
    EXPECT_TRUE(mp3index::vollendeUmschreibung(m3u()));
    EXPECT_EQ(albText(), kDreiAlb);
    EXPECT_EQ(dir.read("Playlists/CD01.ALB.TMP"), "#EXTALB\r\nfremd\r\n");
}

} // namespace
