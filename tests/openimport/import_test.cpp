// The import of foreign playlists into an index pair, the format recognition
// and the crash-safe placing of new files. No window.
#include "app/index/indexfile.h"
#include "app/index/indeximport.h"
#include "app/index/indexrewrite.h"
#include "mp3info/failing_io.h"
#include "common/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

namespace {

// The record that the importer writes to the ".ALB" for each entry; geladen() expects it in every
// record.
const std::string kDummy = "Dummy-Album (by Sonbrix Import)";

std::set<std::string> dateien(const TempDir& dir) {
    std::set<std::string> s;
    // The file names in the folder, used to show that an import left no copy or temporary file
    // behind.
    for (const auto& e : std::filesystem::directory_iterator(dir.host)) s.insert(e.path().filename().string());
    return s;
}

// The pair the importer must write for these entries (length, title, path).
std::pair<std::string, std::string> erwartet(const std::vector<std::array<std::string, 3>>& eintraege) {
    // Both files begin with a header line and use CRLF. Each entry adds an "#EXTINF" line and a
    // path to the ".M3U" and one record line to the ".ALB", so the two stay entry for entry.
    std::string m3u = "#EXTM3U\r\n", alb = "#EXTALB\r\n";
    for (const auto& e : eintraege) {
        m3u += "#EXTINF:" + e[0] + "," + e[1] + "\r\n" + e[2] + "\r\n";
        alb += kDummy + "\r\n";
    }
    return {m3u, alb};
}

class Import : public ::testing::Test {
protected:
    TempDir dir;
    mp3index::Importergebnis playlist(const std::string& inhalt) {
        // The source is written beside the pair it is imported into, so dateien() sees all three.
        dir.write("liste.pls", inhalt);
        return mp3index::importierePlaylist(dir.win("liste.pls"), dir.win("liste.M3U"), dir.win("liste.ALB"));
    }
    mp3index::Importergebnis xml(const std::string& inhalt) {
        dir.write("liste.b4s", inhalt);
        return mp3index::importiereXML(dir.win("liste.b4s"), dir.win("liste.M3U"), dir.win("liste.ALB"));
    }
    void pruefePaar(const std::vector<std::array<std::string, 3>>& eintraege) {
        auto [m3u, alb] = erwartet(eintraege);
        EXPECT_EQ(dir.read("liste.M3U"), m3u);
        EXPECT_EQ(dir.read("liste.ALB"), alb);
    }
    // The loader takes the written pair: the same number of entries in both.
    size_t geladen() {
        size_t n = 0;
        std::string err;
        EXPECT_TRUE(mp3index::readPair(
            dir.win("liste.M3U"), dir.win("liste.ALB"),
            [&](std::string&&, std::string&&, std::string&& record) {
                EXPECT_EQ(record, kDummy);
                ++n;
            },
            err))
            << err;
        return n;
    }
};

// Length2=-1 is kept as text, and the relative path of entry 3 is kept as it stands.
const char* const kDreiMitVersion = "[playlist]\r\n"
                                    "File1=C:\\MP3\\Eins.mp3\r\n"
                                    "Title1=Artist - Eins\r\n"
                                    "Length1=201\r\n"
                                    "File2=C:\\MP3\\Zwei.mp3\r\n"
                                    "Title2=Zwei\r\n"
                                    "Length2=-1\r\n"
                                    "File3=..\\rel\\Drei.mp3\r\n"
                                    "Title3=Drei\r\n"
                                    "Length3=33\r\n"
                                    "NumberOfEntries=3\r\n"
                                    "Version=2\r\n";

TEST_F(Import, PlaylistWithThreeFilesAndTheClosingVersionLineGivesThreeEntries) {
    ASSERT_TRUE(playlist(kDreiMitVersion).ok);
    pruefePaar({{"201", "Artist - Eins", "C:\\MP3\\Eins.mp3"},
                {"-1", "Zwei", "C:\\MP3\\Zwei.mp3"},
                {"33", "Drei", "..\\rel\\Drei.mp3"}});
    EXPECT_EQ(geladen(), 3u);
    // Only the pair beside the source: no copy or temporary file is left.
    EXPECT_EQ(dateien(dir), (std::set<std::string>{"liste.pls", "liste.M3U", "liste.ALB"}));
}

TEST_F(Import, WithoutTheVersionLineTheLastEntryIsNotWritten) {
    std::string ohne(kDreiMitVersion);
    // Each entry is closed by the next "File" line or the version line; without "Version=2" the
    // third entry is still open at the end and is dropped.
    ohne.erase(ohne.find("Version=2\r\n"));
    ASSERT_TRUE(playlist(ohne).ok);
    pruefePaar({{"201", "Artist - Eins", "C:\\MP3\\Eins.mp3"}, {"-1", "Zwei", "C:\\MP3\\Zwei.mp3"}});
}

TEST_F(Import, PlaylistLinesAreReadByTheirFirstCharacterAndTheValueAfterTheLastEquals) {
    // Lines are read by their first character in any case, with the trimmed value after the last
    // "=": "file1 = C:\\a=b\\x.mp3 " gives "b\\x.mp3", and "title1=A = B" gives "B". "L=7" sets
    // the length, while "  Length1=5" starts with a blank and is ignored.
    ASSERT_TRUE(playlist("[PLAYLIST]\n"
                         "Title0=davor\n"       // before the first file: dropped
                         "Length0=99\n"
                         "file1 = C:\\a=b\\x.mp3 \n" // small letter, value after the last "="
                         "title1=A = B\n"
                         "  Length1=5\n"        // not at the line's start: ignored
                         "L=7\n"
                         "Kommentar ohne Gleichheitszeichen\n"
                         "\n"
                         "File2=ohne Titel.mp3\n"
                         "Tohne=\n"             // a title without value is empty
                         "v\n")                 // a version line without "=" still closes
                    .ok);
    pruefePaar({{"7", "B", "b\\x.mp3"}, {"", "", "ohne Titel.mp3"}});
}

// A path line that reads as a title line would shift every later entry
// against its ".ALB" line.
TEST_F(Import, AnEntryWhosePathReadsAsATitleLineIsLeftOut) {
    // The path "#extinf:1,x" would be read back as a title line, so entry 1 is left out and only
    // C:\\b.mp3 is written.
    ASSERT_TRUE(playlist("[PLAYLIST]\nFile1=#extinf:1,x\nFile2=C:\\b.mp3\nVersion=2\n").ok);
    pruefePaar({{"", "", "C:\\b.mp3"}});
    ASSERT_TRUE(xml("<?xml v\n<entry Playstring=\"file:#EXTINF\"><Name>a</Name><Length>1</Length></entry>"
                    "<entry Playstring=\"file:#EXTM3U\"><Name>b</Name><Length>1</Length></entry>")
                    .ok);
    // Only a path that reads as "#EXTINF" is left out: "#EXTM3U" stays as a path, and its 1 ms
    // length rounds to 0.
    pruefePaar({{"0", "b", "#EXTM3U"}});
}

TEST_F(Import, PlaylistLineEndsOfAnySystemGiveTheSamePair) {
    const std::string lf = "[playlist]\nFile1=C:\\a.mp3\nTitle1=A\nLength1=1\nFile2=C:\\b.mp3\nVersion=2\n";
    for (const std::string& ende : {std::string("\r\n"), std::string("\r"), std::string("\n")}) {
        std::string text;
        // Each LF of the text is replaced by the line end under test.
        for (char c : lf) text += c == '\n' ? ende : std::string(1, c);
        ASSERT_TRUE(playlist(text).ok);
        pruefePaar({{"1", "A", "C:\\a.mp3"}, {"", "", "C:\\b.mp3"}});
    }
}

TEST(XmlSekunden, MillisecondsRoundToTheNearestSecondHalvesToEven) {
    // The examples show the rounding: 1500 and 2500 both give 2, and 500 gives 0. A leading blank
    // is skipped, the digits are read up to the first other character ("1500ms" gives 2), and a
    // sign, letters or an empty text give 0.
    const std::pair<const char*, int64_t> faelle[] = {
        {"1500", 2}, {"2500", 2}, {"3500", 4}, {"499", 0}, {"500", 0}, {"501", 1}, {"", 0},
        {"abc", 0},  {"-1500", 0}, {" 1500", 2}, {"1500ms", 2}, {"99999999999999999999999", 4503599627370},
    };
    for (const auto& [text, sekunden] : faelle) EXPECT_EQ(mp3index::xmlSekunden(text), sekunden) << text;
}

TEST_F(Import, XmlEntriesGivePathNameAndRoundedLength) {
    ASSERT_TRUE(xml("<?xml version=\"1.0\" encoding='UTF-8' standalone=\"yes\"?>\r\n"
                    "<WinampXML>\r\n<playlist num_entries=\"3\" label=\"Liste\">\r\n"
                    "<entry Playstring=\"file:C:\\MP3\\Eins.mp3\">\r\n"
                    "<Name>Artist - Eins</Name>\r\n<Length>1500</Length>\r\n</entry>\r\n"
                    "<ENTRY PLAYSTRING=\"FILE:D:\\Zwei.mp3\"><name> Zwei </name><length>2500</length></ENTRY>\r\n"
                    "<entry Playstring=\"file:Drei.mp3\"><Name>Drei</Name><Length>3500</Length></entry>\r\n"
                    "<entry Playstring=\"http://radio\"><Name>kein file</Name><Length>1</Length></entry>\r\n"
                    "</playlist>\r\n</WinampXML>\r\n")
                    .ok);
    pruefePaar({{"2", "Artist - Eins", "C:\\MP3\\Eins.mp3"},
                {"2", " Zwei ", "D:\\Zwei.mp3"},
                {"4", "Drei", "Drei.mp3"}});
    EXPECT_EQ(geladen(), 3u);
}

TEST_F(Import, XmlLineEndsInsideAnElementDoNotSplitTheIndexLines) {
    ASSERT_TRUE(xml("<?xml version=\"1.0\"?>\n<entry Playstring=\"file:C:\\a\r\nb.mp3\">"
                    "<Name>Zeile 1\r\nZeile 2\rZeile 3\n</Name><Length>\n1000\n</Length></entry>")
                    .ok);
    // Line ends inside an element are removed, not turned into blanks: the path becomes
    // "C:\\ab.mp3", the three name lines are joined, and "\n1000\n" gives 1 second.
    pruefePaar({{"1", "Zeile 1Zeile 2Zeile 3", "C:\\ab.mp3"}});
    EXPECT_EQ(geladen(), 1u);
}

TEST_F(Import, AnXmlEntryCutOffAtTheEndOfTheFileIsNotWritten) {
    ASSERT_TRUE(xml("<?xml version=\"1.0\"?><entry Playstring=\"file:C:\\a.mp3\"><Name>A</Name><Length>1000</Length>"
                    "</entry><entry Playstring=\"file:C:\\b.mp3\"><Name>B</Name><Length>20")
                    .ok);
    // The second entry has no closing tag before the end of the file, so only the first is
    // written.
    pruefePaar({{"1", "A", "C:\\a.mp3"}});
}

// Playlists come from anywhere: whatever their bytes, the import ends, writes
// a pair the loader takes, and leaves nothing else behind.
TEST_F(Import, AnyBytesGiveALoadablePairAndNothingElse) {
    // A fixed seed, so each run sees the same 60 inputs: even rounds are XML, odd rounds are
    // playlists, with 1 to 400 pieces, about a third of them random bytes.
    std::mt19937 zufall(1309);
    const std::string bausteine[] = {"File1=", "Title1=", "Length1=", "Version=2", "\r", "\n", "\r\n", "=",
                                     "<entry Playstring=\"file:", "\"", "<Name>", "</Name>", "<Length>",
                                     "</Length>", "<", std::string(1, '\0'), "\xA1", "\xFF\xFE", "\xC3\xBC", "#EXTINF", "#extinf:"};
    for (int runde = 0; runde < 60; ++runde) {
        std::string text = runde % 2 ? "[PLAYLIST]\r\n" : "<?xml v";
        const int teile = 1 + static_cast<int>(zufall() % 400);
        for (int i = 0; i < teile; ++i) {
            if (zufall() % 3 == 0) text += static_cast<char>(zufall() % 256);
            else text += bausteine[zufall() % std::size(bausteine)];
        }
        const auto r = runde % 2 ? playlist(text) : xml(text);
        ASSERT_TRUE(r.ok) << runde;
        // geladen() holds the checks itself: the pair loads, and each record is the dummy album.
        geladen();
        EXPECT_EQ(dateien(dir).size(), 3u) << runde;
        // Both sources are removed, since the next round writes the other one and would otherwise
        // make a fourth file.
        std::filesystem::remove(dir.path("liste.pls"));
        std::filesystem::remove(dir.path("liste.b4s"));
    }
}

TEST_F(Import, AVeryLongLineAndAFileWithoutTagsAreImportedWhole) {
    // 3 << 20 is 3,145,728 characters, used both in the path and in the title.
    const std::string lang(3 << 20, 'x');
    ASSERT_TRUE(playlist("[PLAYLIST]\nFile1=C:\\" + lang + ".mp3\nTitle1=" + lang + "\nVersion=2\n").ok);
    pruefePaar({{"", lang, "C:\\" + lang + ".mp3"}});
    // An 8 MiB XML text without any entry gives the bare pair, with the two header lines alone.
    ASSERT_TRUE(xml("<?xml v" + std::string(8 << 20, 'a')).ok);
    pruefePaar({});
}

TEST_F(Import, AnExistingPairOfTheNameIsReplacedWhole) {
    dir.write("liste.M3U", "#EXTM3U\r\nalt\r\n");
    dir.write("liste.ALB", "#EXTALB\r\nalt\r\n");
    ASSERT_TRUE(playlist(kDreiMitVersion).ok);
    // Both old files are replaced; the loader finds the three new entries and no "alt" line.
    EXPECT_EQ(geladen(), 3u);
}

TEST_F(Import, APlaylistNamedLikeItsIndexIsReadWholeBeforeItIsReplaced) {
    dir.write("liste.m3u", kDreiMitVersion);
    // The source and the ".M3U" target name the same file, so the source must be read whole before
    // it is replaced. Afterwards that one file is the new index, beside the ".ALB".
    ASSERT_TRUE(mp3index::importierePlaylist(dir.win("liste.m3u"), dir.win("liste.M3U"), dir.win("liste.ALB")).ok);
    EXPECT_EQ(geladen(), 3u);
    EXPECT_EQ(dateien(dir), (std::set<std::string>{"liste.m3u", "liste.ALB"}));
}

TEST_F(Import, AMissingSourceIsReportedAsTheSource) {
    const auto r = mp3index::importierePlaylist(dir.win("fehlt.pls"), dir.win("liste.M3U"), dir.win("liste.ALB"));
    // quelle tells a failing source from a failing target, and datei names the file that failed;
    // nothing is written.
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.quelle);
    EXPECT_EQ(r.datei, dir.win("fehlt.pls"));
    EXPECT_TRUE(dateien(dir).empty());
}

TEST_F(Import, ATargetThatCannotBeReplacedLeavesTheOldFilesAndNoCopies) {
    // A folder in the ".M3U"'s place: the rename over it fails.
    std::filesystem::create_directory(dir.path("liste.M3U"));
    dir.write("liste.ALB", "#EXTALB\r\nalt\r\n");
    const auto r = playlist(kDreiMitVersion);
    EXPECT_FALSE(r.ok);
    // The failure is in the target, so quelle is false and datei is the ".M3U"; the old ".ALB"
    // stays, and no temporary file is left.
    EXPECT_FALSE(r.quelle);
    EXPECT_EQ(r.datei, dir.win("liste.M3U"));
    EXPECT_EQ(dir.read("liste.ALB"), "#EXTALB\r\nalt\r\n");
    EXPECT_EQ(dateien(dir), (std::set<std::string>{"liste.pls", "liste.M3U", "liste.ALB"}));
}

TEST_F(Import, AFullDiskLeavesTheOldPairWhole) {
    dir.write("liste.M3U", "#EXTM3U\r\nalt\r\n");
    dir.write("liste.ALB", "#EXTALB\r\nalt\r\n");
    std::string gross = "[PLAYLIST]\r\n";
    for (int i = 0; i < 20000; ++i) gross += "File" + std::to_string(i) + "=C:\\MP3\\Datei " + std::to_string(i) + ".mp3\r\n";
    gross += "Version=2\r\n";
    dir.write("liste.pls", gross);
    const std::string quelle = dir.win("liste.pls"), m3u = dir.win("liste.M3U"), alb = dir.win("liste.ALB");
    // 64 * 1024 = 65,536 bytes; the 20,000 entries need more, so the write fails. The lambda is
    // true only if the import fails and names the ".M3U".
    EXPECT_TRUE(fx::withFileSizeLimit(64 * 1024, [&] {
        const auto r = mp3index::importierePlaylist(quelle, m3u, alb);
        return !r.ok && r.datei == m3u;
    }));
    EXPECT_EQ(dir.read("liste.M3U"), "#EXTM3U\r\nalt\r\n");
    EXPECT_EQ(dir.read("liste.ALB"), "#EXTALB\r\nalt\r\n");
    EXPECT_EQ(dateien(dir), (std::set<std::string>{"liste.pls", "liste.M3U", "liste.ALB"}));
}

// A stop between the two renames leaves the new ".M3U" and the ".ALB" copy
// beside it; the next reader puts the copy in place.
TEST_F(Import, APairCutOffBetweenItsRenamesIsFinishedByTheNextReader) {
    dir.write("liste.M3U", "#EXTM3U\r\nalt\r\n");
    dir.write("liste.ALB", "#EXTALB\r\nalt\r\n");
    struct Abbruch {};
    // The importer calls the hook at its named steps; throwing at "m3u-ersetzt" stops it after the
    // ".M3U" is replaced and before the ".ALB" is.
    mp3index::importschritt = [](std::string_view schritt) {
        if (schritt == "m3u-ersetzt") throw Abbruch{};
    };
    EXPECT_THROW(playlist(kDreiMitVersion), Abbruch);
    // The hook is cleared before the checks, so later imports run without it.
    mp3index::importschritt = nullptr;
    EXPECT_EQ(dir.read("liste.ALB"), "#EXTALB\r\nalt\r\n");
    EXPECT_TRUE(std::filesystem::exists(dir.path("liste.ALB.TMP")));
    // vollendeUmschreibung moves "liste.ALB.TMP" over the old ".ALB", which completes the new
    // pair.
    EXPECT_TRUE(mp3index::vollendeUmschreibung(dir.win("liste.M3U")));
    pruefePaar({{"201", "Artist - Eins", "C:\\MP3\\Eins.mp3"},
                {"-1", "Zwei", "C:\\MP3\\Zwei.mp3"},
                {"33", "Drei", "..\\rel\\Drei.mp3"}});
    EXPECT_EQ(dateien(dir), (std::set<std::string>{"liste.pls", "liste.M3U", "liste.ALB"}));
}

TEST(Formaterkennung, TheFoldedTrimmedFirstLineNamesTheFormat) {
    using F = mp3index::Indexformat;
    const std::pair<const char*, F> faelle[] = {
        {"#EXTM3U", F::Eigenes},      {"#EXTALB", F::Eigenes},  {"#EXTM3UX", F::Eigenes},
        {"#EXTINF:1,A", F::Unbekannt}, {"[PLAYLIST]", F::Playlist}, {"[PLAYLIST] X", F::Unbekannt},
        {"<?XML VERSION=\"1.0\"?>", F::XML}, {"<?XML", F::Unbekannt}, {"", F::Unbekannt},
    };
    // The line is trimmed and matched without regard to case. "#EXTM3U" and "#EXTALB" also match
    // as the start of a longer line, such as "#EXTM3UX". "[PLAYLIST]" must be the whole line, and
    // "<?XML" alone names no format.
    for (const auto& [zeile, format] : faelle) EXPECT_EQ(mp3index::erkenneFormat(zeile), format) << zeile;
}

TEST(ErsteZeile, EndsAtAnyLineEndAndReadsABoundedPart) {
    TempDir dir;
    std::string zeile;
    for (const char* text : {"erste\r\nzweite", "erste\rzweite", "erste\nzweite", "erste"}) {
        dir.write("f", text);
        // The first line ends at CR, at LF or at the end of the file.
        ASSERT_TRUE(mp3index::ersteZeile(dir.win("f"), zeile));
        EXPECT_EQ(zeile, "erste");
    }
    dir.write("f", std::string(1 << 20, 'b'));
    ASSERT_TRUE(mp3index::ersteZeile(dir.win("f"), zeile));
    // 1 MiB with no line end gives only the first kErsteZeileMax bytes.
    EXPECT_EQ(zeile.size(), mp3index::kErsteZeileMax);
    dir.write("f", "");
    ASSERT_TRUE(mp3index::ersteZeile(dir.win("f"), zeile));
    EXPECT_EQ(zeile, "");
    // A missing file or a folder gives false; an empty file gives true and an empty line.
    EXPECT_FALSE(mp3index::ersteZeile(dir.win("fehlt"), zeile));
    EXPECT_FALSE(mp3index::ersteZeile(dir.win(""), zeile)); // the folder itself
}

} // namespace
