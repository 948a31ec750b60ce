// The change of one index entry by TMainform::M3Uchange: the new title line,
// path line and record built from the tag editor's texts, what every other
// byte does, and what a kill in the middle of the change leaves.
#include "common/indexrewrite.h"
#include "mp3info/tageditor_unit.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each field of a record is followed by this byte, so a record built from N fields holds N
// separators; RecordFields counts 12 of them.
const std::string kFeldtrenner(1, '\xA1');

// Today's date, taken from the current time through the same DOS date-time conversion as the
// record's date field, so neu() and the Today case compare like with like.
std::string heute() { return plat::dosToYyyyMmDd(plat::dosDateTime(std::time(nullptr))); }

// Each test gets a tag editor filled as after loading an MP3, so the record M3Uchange builds from
// the editor's texts is known in advance through neu().
class Change : public IndexRewrite {
protected:
    void SetUp() override {
        IndexRewrite::SetUp();
        // The editor is made per test, after the base set-up, and M3Uchange reads its texts for
        // the record.
        windows.make(Tageditor);
        // Cleared so that a test can tell whether a change wrote a record: the failing checks
        // below expect it to stay empty.
        letztealbzeile.clear();
        // The editor as a load of some MP3 leaves it.
        TTageditor& t = *Tageditor;
        // Everything is emptied first, so only the texts set below reach the record.
        t.loeschen(true, true, true);
        t.id3v1album->setText("Album1");
        t.id3v2album->setText("Album2");
        t.id3v1track->setText("4");
        t.id3v2track->setText("5/12");
        t.Laenge->setCaption("3:21");
        t.MPEGAudioversion->setCaption("MPEG Version 1");
        t.Layer->setCaption("Layer III");
        t.mode->setCaption("Joint stereo");
        t.samplingrate->setCaption("44100 Hz");
        t.Bitrate->setCaption("192 kbit");
        // The rating comes from the track bar's position (field 9 is "4") only while the dummy is
        // hidden; UnratedWhileTheCoverShows shows it and gets "0".
        t.mp3wertung->setPosition(4);
        t.dummy_mp3wertung->hide();
        t.mp3gruppe->setText("Oldies");
    }
    // The record that the editor's texts above give today.
    static std::string neu() {
        // Field order: ID3v2 album, length, MPEG version, layer, mode, sampling rate, bitrate, a
        // blank field, rating, group, date, ID3v2 track; twelve fields, each followed by the
        // separator.
        return "Album2" + kFeldtrenner + "3:21" + kFeldtrenner + "MPEG Version 1" + kFeldtrenner + "Layer III" + kFeldtrenner + "Joint stereo" + kFeldtrenner + "44100 Hz" +
               kFeldtrenner + "192 kbit" + kFeldtrenner + " " + kFeldtrenner + "4" + kFeldtrenner + "Oldies" + kFeldtrenner + heute() + kFeldtrenner + "5/12" + kFeldtrenner;
    }
};

// One change: the pair before it, the entry's path to find, the new name and path, and both files
// as expected after it. A name of "" or " " keeps the title line as it is, and a path of "" or " "
// keeps the old path.
struct ChangeCase {
    const char* name;
    std::string m3u, alb, entry, newinfo, newpath;
    // "@" in the expected ".ALB" stands for the new record.
    std::string m3uAfter, albAfter;
};
// Only the case's name is printed, so a failing case is reported by name and not as a dump of both
// files.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangeCases : public Change, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeCases, ReplacesTitlePathAndRecordAndKeepsEveryOtherByte) {
    const ChangeCase& c = GetParam();
    pair(c.m3u, c.alb);
    form->M3Uchange(m3u(), c.entry, c.newinfo, c.newpath);
    // The message is only streamed when the check fails, so front() is only read when a dialog was
    // shown.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    std::string alb = c.albAfter;
    // Each expected .ALB holds exactly one "@"; in "#EXTALB\r\nra\xA1\r\n@\r\nrc\xA1\r\n" the
    // middle line becomes today's record.
    alb.replace(alb.find('@'), 1, neu());
    EXPECT_EQ(m3uText(), c.m3uAfter);
    EXPECT_EQ(albText(), alb);
    // The record that was written is also kept as the last record.
    EXPECT_EQ(letztealbzeile, neu());
    EXPECT_FALSE(copiesLeft());
}

// Worked cases: a new name writes "#EXTINF:0," and drops the old seconds (2 becomes 0);
// "c:\\A.MP3" finds "C:\\a.mp3", so ASCII letters match in any case, yet an exact match wins over
// an earlier case twin; the .ALB is padded with empty lines or cut to one record per entry; CR and
// LF are dropped from the name and path.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ChangeCases,
    ::testing::Values(
        ChangeCase{"NewNameDropsTheOldSeconds", kDrei, kDreiAlb, "C:\\b.mp3", "Band - Lied", "C:\\b.mp3",
                   "#EXTM3U\r\n#EXTINF:1,A\r\nC:\\a.mp3\r\n#EXTINF:0,Band - Lied\r\nC:\\b.mp3\r\n#EXTINF:3,C\r\n"
                   "C:\\c.mp3\r\n",
                   "#EXTALB\r\nra\xA1\r\n@\r\nrc\xA1\r\n"},
        ChangeCase{"FirstEntryWithoutNewNameKeepsItsTitleLine", kDrei, kDreiAlb, "c:\\A.MP3", "", "C:\\neu\\a.mp3",
                   "#EXTM3U\r\n#EXTINF:1,A\r\nC:\\neu\\a.mp3\r\n#EXTINF:2,B, mit Komma\r\nC:\\b.mp3\r\n"
                   "#EXTINF:3,C\r\nC:\\c.mp3\r\n",
                   "#EXTALB\r\n@\r\nrb\xA1\r\nrc\xA1\r\n"},
        ChangeCase{"AnEntryWithoutTitleGetsOneOnlyWithANewName", "#EXTM3U\r\nC:\\a.mp3\r\nC:\\b.mp3\r\n",
                   "#EXTALB\r\nra\r\nrb\r\n", "C:\\a.mp3", "Neu", " ", "#EXTM3U\r\n#EXTINF:0,Neu\r\nC:\\a.mp3\r\nC:\\b.mp3\r\n",
                   "#EXTALB\r\n@\r\nrb\r\n"},
        ChangeCase{"AnEntryWithoutTitleStaysWithoutWithoutANewName", "#EXTM3U\r\nC:\\a.mp3\r\nC:\\b.mp3\r\n",
                   "#EXTALB\r\nra\r\nrb\r\n", "C:\\b.mp3", " ", "D:\\b.mp3", "#EXTM3U\r\nC:\\a.mp3\r\nD:\\b.mp3\r\n",
                   "#EXTALB\r\nra\r\n@\r\n"},
        ChangeCase{"OnlyTheFirstOfTwoEqualPaths",
                   "#EXTM3U\r\n#EXTINF:1,A\r\nC:\\a.mp3\r\n#EXTINF:2,A2\r\nC:\\a.mp3\r\n", "#EXTALB\r\nr1\r\nr2\r\n",
                   "C:\\a.mp3", "Neu", "C:\\a.mp3",
                   "#EXTM3U\r\n#EXTINF:0,Neu\r\nC:\\a.mp3\r\n#EXTINF:2,A2\r\nC:\\a.mp3\r\n", "#EXTALB\r\n@\r\nr2\r\n"},
        ChangeCase{"AShortAlbIsPaddedWithEmptyLines", kDrei, "#EXTALB\r\nra\r\n", "C:\\b.mp3", "Neu", "",
                   "#EXTM3U\r\n#EXTINF:1,A\r\nC:\\a.mp3\r\n#EXTINF:0,Neu\r\nC:\\b.mp3\r\n#EXTINF:3,C\r\nC:\\c.mp3\r\n",
                   "#EXTALB\r\nra\r\n@\r\n\r\n"},
        ChangeCase{"ALongAlbLosesItsSurplus", kDrei, kDreiAlb + "r4\r\nr5\r\n", "C:\\a.mp3", "Neu", "",
                   "#EXTM3U\r\n#EXTINF:0,Neu\r\nC:\\a.mp3\r\n#EXTINF:2,B, mit Komma\r\nC:\\b.mp3\r\n#EXTINF:3,C\r\n"
                   "C:\\c.mp3\r\n",
                   "#EXTALB\r\n@\r\nrb\xA1\r\nrc\xA1\r\n"},
        ChangeCase{"AnEmptyLineAfterTheLastEntryGetsNoRecord", kDrei + "\r\n", kDreiAlb, "C:\\c.mp3", "Neu", "",
                   "#EXTM3U\r\n#EXTINF:1,A\r\nC:\\a.mp3\r\n#EXTINF:2,B, mit Komma\r\nC:\\b.mp3\r\n#EXTINF:0,Neu\r\n"
                   "C:\\c.mp3\r\n\r\n",
                   "#EXTALB\r\nra\xA1\r\nrb\xA1\r\n@\r\n"},
        // The title lines before an entry stay with it; a new name replaces
        // the last of them, the one the loader shows.
        ChangeCase{"EveryTitleLineBeforeTheEntryStaysWithIt",
                   "#EXTM3U\r\n#EXTINF:1,X1\r\n#EXTINF:1,X2\r\nC:\\a.mp3\r\nC:\\b.mp3\r\n#EXTINF:0,z\r\n",
                   "#EXTALB\r\nra\r\nrb\r\n", "C:\\b.mp3", "Neu", "",
                   "#EXTM3U\r\n#EXTINF:1,X1\r\n#EXTINF:1,X2\r\nC:\\a.mp3\r\n#EXTINF:0,Neu\r\nC:\\b.mp3\r\n#EXTINF:0,z\r\n",
                   "#EXTALB\r\nra\r\n@\r\n"},
        ChangeCase{"ANewNameReplacesOnlyTheLastOfTwoTitleLines",
                   "#EXTM3U\r\n#EXTINF:1,X1\r\n#EXTINF:1,X2\r\nC:\\a.mp3\r\nC:\\b.mp3\r\n", "#EXTALB\r\nra\r\nrb\r\n",
                   "C:\\a.mp3", "Neu", "",
                   "#EXTM3U\r\n#EXTINF:1,X1\r\n#EXTINF:0,Neu\r\nC:\\a.mp3\r\nC:\\b.mp3\r\n", "#EXTALB\r\n@\r\nrb\r\n"},
        ChangeCase{"TitleLinesBeforeBlankLinesAfterTheLastEntryStayInPlace",
                   "#EXTM3U\r\nC:\\a.mp3\r\nC:\\b.mp3\r\n#EXTINF:0,x\r\n\r\n", "#EXTALB\r\nra\r\nrb\r\n",
                   "C:\\a.mp3", "Neu", "",
                   "#EXTM3U\r\n#EXTINF:0,Neu\r\nC:\\a.mp3\r\nC:\\b.mp3\r\n#EXTINF:0,x\r\n\r\n",
                   "#EXTALB\r\n@\r\nrb\r\n"},
        ChangeCase{"TheExactEntryAfterItsCaseTwin",
                   "#EXTM3U\r\n#EXTINF:1,G\r\nC:\\SONG.mp3\r\n#EXTINF:2,k\r\nC:\\song.mp3\r\n",
                   "#EXTALB\r\nrg\r\nrk\r\n", "C:\\song.mp3", "Neu", "",
                   "#EXTM3U\r\n#EXTINF:1,G\r\nC:\\SONG.mp3\r\n#EXTINF:0,Neu\r\nC:\\song.mp3\r\n",
                   "#EXTALB\r\nrg\r\n@\r\n"},
        ChangeCase{"LineBreaksInNameOrPathCannotSplitALine", kDrei, kDreiAlb, "C:\\c.mp3", "Zwei\r\nZeilen",
                   "C:\\c\n.mp3",
                   "#EXTM3U\r\n#EXTINF:1,A\r\nC:\\a.mp3\r\n#EXTINF:2,B, mit Komma\r\nC:\\b.mp3\r\n"
                   "#EXTINF:0,ZweiZeilen\r\nC:\\c.mp3\r\n",
                   "#EXTALB\r\nra\xA1\r\nrb\xA1\r\n@\r\n"}),
    [](const ::testing::TestParamInfo<ChangeCase>& i) { return std::string(i.param.name); });

// Title lines in any letter case, as lists of other programs write them:
// a removal or change must take the title line for a title line, so that
// every later entry keeps its own record.
struct Eintrag {
    // Both sides compare records as "@" when they equal neu(), so a date in the expected values is
    // never needed.
    std::string titel, pfad, record; // "@" as the record: the new one
    // Defaulted equality lets EXPECT_EQ compare whole vectors of entries.
    bool operator==(const Eintrag&) const = default;
};
// Lets gtest print both vectors of entries when they differ.
std::ostream& operator<<(std::ostream& o, const Eintrag& e) {
    return o << '{' << e.titel << '|' << e.pfad << '|' << e.record << '}';
}

// One change applied to the same three-entry pair, with the file expected after it and the entries
// a reader gets back from it.
struct ForeignCase {
    const char* name;
    std::string entry, newinfo, newpath; // both blank: a removal
    std::string m3uAfter;                // "%" stands for the title lines' marker
    std::vector<Eintrag> reloaded;
};
void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.name; }

// Every "%" becomes the marker, e.g. with "#extinf" the line "%:1,A" turns into "#extinf:1,A".
// Each search starts again at the front, which only ends because the markers hold no "%".
std::string mitMarke(std::string s, const std::string& marke) {
    for (size_t at; (at = s.find('%')) != std::string::npos;) s.replace(at, 1, marke);
    return s;
}

// Combine pairs every case with every marker spelling: 6 cases by 3 markers, 18 tests.
class ForeignTitleLines : public Change,
                          public ::testing::WithParamInterface<std::tuple<ForeignCase, std::string>> {};

TEST_P(ForeignTitleLines, KeepEveryOtherEntryWithItsOwnRecord) {
    const auto& [c, marke] = GetParam();
    // The three entries of kDrei, with each title line written with the marker under test and
    // kDreiAlb as the records.
    pair(mitMarke("#EXTM3U\r\n%:1,A\r\nC:\\a.mp3\r\n%:2,B, mit Komma\r\nC:\\b.mp3\r\n%:3,C\r\nC:\\c.mp3\r\n", marke),
         kDreiAlb);
    form->M3Uchange(m3u(), c.entry, c.newinfo, c.newpath);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    // A new name is always written with "#EXTINF" in capitals (see NewNameOfTheMiddle); untouched
    // title lines keep the marker as it was.
    EXPECT_EQ(m3uText(), mitMarke(c.m3uAfter, marke));
    EXPECT_FALSE(copiesLeft());

    std::vector<Eintrag> gelesen;
    std::string err;
    // Reading the pair back shows whether every later entry still sits next to its own record
    // after the change.
    EXPECT_TRUE(mp3index::readPair(m3u(), mp3index::albName(m3u()),
                                   [&](std::string&& t, std::string&& p, std::string&& r) {
                                       // The new record carries today's date, so it is mapped to
                                       // "@" to match the expected entries.
                                       gelesen.push_back({t, p, r == neu() ? "@" : r});
                                   },
                                   err))
        << err;
    EXPECT_EQ(gelesen, c.reloaded);
}

// Test names join the case and the marker without its "#", e.g. "RemoveFirst_extinf", since "#" is
// not allowed in a gtest name.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ForeignTitleLines,
    ::testing::Combine(
        ::testing::Values(
            ForeignCase{"RemoveFirst", "C:\\a.mp3", "", "",
                        "#EXTM3U\r\n%:2,B, mit Komma\r\nC:\\b.mp3\r\n%:3,C\r\nC:\\c.mp3\r\n",
                        {{"B, mit Komma", "C:\\b.mp3", "rb\xA1"}, {"C", "C:\\c.mp3", "rc\xA1"}}},
            ForeignCase{"RemoveMiddle", "C:\\b.mp3", "", "", "#EXTM3U\r\n%:1,A\r\nC:\\a.mp3\r\n%:3,C\r\nC:\\c.mp3\r\n",
                        {{"A", "C:\\a.mp3", "ra\xA1"}, {"C", "C:\\c.mp3", "rc\xA1"}}},
            ForeignCase{"RemoveLast", "C:\\c.mp3", "", "",
                        "#EXTM3U\r\n%:1,A\r\nC:\\a.mp3\r\n%:2,B, mit Komma\r\nC:\\b.mp3\r\n",
                        {{"A", "C:\\a.mp3", "ra\xA1"}, {"B, mit Komma", "C:\\b.mp3", "rb\xA1"}}},
            ForeignCase{"NewNameOfTheMiddle", "C:\\b.mp3", "Neu", "C:\\b.mp3",
                        "#EXTM3U\r\n%:1,A\r\nC:\\a.mp3\r\n#EXTINF:0,Neu\r\nC:\\b.mp3\r\n%:3,C\r\nC:\\c.mp3\r\n",
                        {{"A", "C:\\a.mp3", "ra\xA1"}, {"Neu", "C:\\b.mp3", "@"}, {"C", "C:\\c.mp3", "rc\xA1"}}},
            ForeignCase{"NewPathOfTheLastKeepsItsTitleLine", "C:\\c.mp3", " ", "D:\\c.mp3",
                        "#EXTM3U\r\n%:1,A\r\nC:\\a.mp3\r\n%:2,B, mit Komma\r\nC:\\b.mp3\r\n%:3,C\r\nD:\\c.mp3\r\n",
                        {{"A", "C:\\a.mp3", "ra\xA1"}, {"B, mit Komma", "C:\\b.mp3", "rb\xA1"}, {"C", "D:\\c.mp3", "@"}}},
            ForeignCase{"NewNameAndPathOfTheFirst", "C:\\a.mp3", "Eins", "D:\\a.mp3",
                        "#EXTM3U\r\n#EXTINF:0,Eins\r\nD:\\a.mp3\r\n%:2,B, mit Komma\r\nC:\\b.mp3\r\n%:3,C\r\nC:\\c.mp3\r\n",
                        {{"Eins", "D:\\a.mp3", "@"}, {"B, mit Komma", "C:\\b.mp3", "rb\xA1"}, {"C", "C:\\c.mp3", "rc\xA1"}}}),
        ::testing::Values("#EXTINF", "#extinf", "#ExtInf")),
    [](const auto& i) { return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).substr(1); });

// The record's fields as the editor's texts give them.
struct RecordCase {
    // The change made to the editor on top of SetUp, the field that should show it (numbered from
    // 1, as getfield takes it) and that field's expected text.
    const char* name;
    std::function<void(TTageditor&)> setze;
    int feld;
    std::string wert;
};
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class RecordFields : public Change, public ::testing::WithParamInterface<RecordCase> {};

// The first entry gets a new name and no new path, so its record is the first line after
// "#EXTALB".
TEST_P(RecordFields, ComeFromTheEditorsTexts) {
    pair(kDrei, kDreiAlb);
    GetParam().setze(*Tageditor);
    form->M3Uchange(m3u(), "C:\\a.mp3", "Neu", "");
    ASSERT_TRUE(dialogs.shown.empty());
    const std::string record = letztealbzeile;
    // Twelve separators prove that no editor text added or lost a field, even when it held the
    // separator itself.
    EXPECT_EQ(std::count(record.begin(), record.end(), '\xA1'), 12);
    EXPECT_EQ(TMainform::getfield(record, GetParam().feld), GetParam().wert);
    // The record has to stand as a whole line of the .ALB and not only as the last record.
    EXPECT_NE(albText().find("\r\n" + record + "\r\n"), std::string::npos);
}

// Fallbacks traced here: an ID3v2 album of " " gives the ID3v1 album; an ID3v2 track of " " or "0"
// gives the ID3v1 track "4"; with no usable track on either side the field reads "-".
INSTANTIATE_TEST_SUITE_P(
    Fields, RecordFields,
    ::testing::Values(
        RecordCase{"Id3v2AlbumWins", [](TTageditor&) {}, 1, "Album2"},
        RecordCase{"Id3v1AlbumWhenId3v2IsBlank", [](TTageditor& t) { t.id3v2album->setText(" "); }, 1, "Album1"},
        RecordCase{"NoAlbum",
                   [](TTageditor& t) {
                       // A blank ID3v1 album and an empty ID3v2 album both count as none, so field
                       // 1 is empty.
                       t.id3v1album->setText(" ");
                       t.id3v2album->setText("");
                   },
                   1, ""},
        RecordCase{"UnratedWhileTheCoverShows", [](TTageditor& t) { t.dummy_mp3wertung->show(); }, 9, "0"},
        RecordCase{"TheTrackBarsPosition", [](TTageditor&) {}, 9, "4"},
        RecordCase{"Group", [](TTageditor&) {}, 10, "Oldies"},
        RecordCase{"AGroupCannotAddAField", [](TTageditor& t) { t.mp3gruppe->setText("Rock\xA1Pop"); }, 10, "RockPop"},
        RecordCase{"Today", [](TTageditor&) {}, 11, heute()},
        RecordCase{"Id3v2TrackWins", [](TTageditor&) {}, 12, "5/12"},
        RecordCase{"Id3v1TrackWhenId3v2HasNone", [](TTageditor& t) { t.id3v2track->setText(" "); }, 12, "4"},
        RecordCase{"Id3v2TrackZeroIsNone", [](TTageditor& t) { t.id3v2track->setText("0"); }, 12, "4"},
        RecordCase{"NoTrack",
                   [](TTageditor& t) {
                       // An ID3v1 track of "0" counts as none and so does the ID3v2 text "x", so
                       // the track field falls back to "-".
                       t.id3v1track->setText("0");
                       t.id3v2track->setText("x");
                   },
                   12, "-"},
        RecordCase{"TheBlankField", [](TTageditor&) {}, 8, " "},
        RecordCase{"Length", [](TTageditor&) {}, 2, "3:21"},
        RecordCase{"Bitrate", [](TTageditor&) {}, 7, "192 kbit"}),
    [](const ::testing::TestParamInfo<RecordCase>& i) { return std::string(i.param.name); });

// "\xC4" and "\xE4" differ only in case; the search matches case only for ASCII letters, so the
// entry is not found.
TEST_F(Change, UmlautsInAnotherCaseAreNotFoundAndNothingChanges) {
    pair("#EXTM3U\r\n#EXTINF:1,A\r\nC:\\\xC4rger.mp3\r\n", "#EXTALB\r\nr\r\n");
    // A value no change would write, so the last check shows that nothing was recorded.
    letztealbzeile = "vorher";
    form->M3Uchange(m3u(), "C:\\\xE4rger.mp3", "Neu", "C:\\\xE4rger.mp3");
    // The lookup failure is reported with its own number, [1], after the common internal-error
    // text.
    ASSERT_EQ(dialogs.texts(), std::vector<std::string>{kIntern + "\n\r\n\r(Index nicht gefunden [1])"});
    EXPECT_EQ(m3uText(), "#EXTM3U\r\n#EXTINF:1,A\r\nC:\\\xC4rger.mp3\r\n");
    EXPECT_EQ(albText(), "#EXTALB\r\nr\r\n");
    EXPECT_EQ(letztealbzeile, "vorher") << "a change that wrote nothing leaves the last record";
    EXPECT_FALSE(copiesLeft());
}

// Both calls fail before any file is touched: a path that does not exist, and a blank path.
TEST_F(Change, TheChecksComeFirstAndChangeNothing) {
    pair(kDrei, kDreiAlb);
    form->M3Uchange(m3u() + "X", "C:\\a.mp3", "Neu", "C:\\a.mp3");
    form->M3Uchange(" ", "C:\\a.mp3", "Neu", "C:\\a.mp3");
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"M3U-MP3-Index-Datei konnte nicht gefunden werden!",
                                                        kIntern + "\n\r\n\r(M3U Dateiinformation fehlen)"}));
    EXPECT_EQ(m3uText(), kDrei);
    EXPECT_TRUE(letztealbzeile.empty());
}

TEST_F(Change, ACopyThatCannotBeWrittenLeavesThePairWhole) {
    pair(kDrei, kDreiAlb);
    // A directory at the path of the .ALB copy makes the copy impossible to write; the call fails
    // with [2], and neither file of the pair changes.
    fs::create_directory(dir.path("Playlists/CD01.ALB.TMP"));
    form->M3Uchange(m3u(), "C:\\b.mp3", "Neu", "C:\\b.mp3");
    ASSERT_EQ(dialogs.texts(), std::vector<std::string>{kIntern + "\n\r\n\r(Index nicht gefunden [2])"});
    EXPECT_EQ(m3uText(), kDrei);
    EXPECT_EQ(albText(), kDreiAlb);
    EXPECT_TRUE(letztealbzeile.empty());
}

// ------------------------------------------------- killed in the middle

std::string fuenf(bool neu, bool alb) {
    // Five entries in one file of the pair: the .M3U or the .ALB.
    std::string s = alb ? "#EXTALB\r\n" : "#EXTM3U\r\n";
    for (int i = 1; i <= 5; ++i) {
        const std::string n = std::to_string(i);
        // With neu, entry 3 is the changed one. Otherwise entry 2, for example, is
        // "#EXTINF:62,Titel 2" with "C:\\M\\2.mp3", and its record is "album 2", separator,
        // "3:02", separator. The literal is split before "3:0" because "3" would otherwise
        // continue the hex escape.
        if (neu && i == 3) s += alb ? "neu\xA1\r\n" : "#EXTINF:0,Neu\r\nD:\\Neu\\3.mp3\r\n";
        else s += alb ? "album " + n + "\xA1" "3:0" + n + "\xA1\r\n" : "#EXTINF:6" + n + ",Titel " + n + "\r\nC:\\M\\" + n + ".mp3\r\n";
    }
    return s;
}

// The step of the change at which it is killed, and whether the pair should then read as the new
// pair (true) or the old one.
class KilledChange : public Change, public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(KilledChange, LeavesTheOldPairOrTheNewPair) {
    pair(fuenf(false, false), fuenf(false, true));
    // The change writes entry 3's new path; -SIGKILL confirms the run ended by the kill at that
    // step and not by finishing.
    ASSERT_EQ(killedAt(GetParam().first, "D:\\Neu\\3.mp3"), -SIGKILL);
    // Every reader finishes a cut-off rewrite before it reads.
    ASSERT_TRUE(mp3index::vollendeUmschreibung(m3u()));
    // A kill before the .M3U is replaced leaves the old pair; a kill from that step on leaves the
    // new pair.
    const bool neu = GetParam().second;
    EXPECT_EQ(m3uText(), fuenf(neu, false));
    EXPECT_EQ(albText(), fuenf(neu, true));
    std::string err;
    // The pair that is left must also read without error, so the two files still agree.
    EXPECT_TRUE(mp3index::readPair(m3u(), mp3index::albName(m3u()), [](auto&&, auto&&, auto&&) {}, err)) << err;

    // The next change of the same pair works on what the kill left.
    form->M3Uchange(m3u(), "C:\\M\\5.mp3", "F\xFC" "nf", "");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_NE(m3uText().find("#EXTINF:0,F\xFCnf\r\nC:\\M\\5.mp3\r\n"), std::string::npos);
    // After that change no copy of either file is left behind.
    EXPECT_FALSE(copiesLeft());
}

// The four steps, in the order the change reaches them.
INSTANTIATE_TEST_SUITE_P(Steps, KilledChange,
                         ::testing::Values(std::pair<const char*, bool>{"m3u-kopie", false},
                                           std::pair<const char*, bool>{"kopien", false},
                                           std::pair<const char*, bool>{"m3u-ersetzt", true},
                                           std::pair<const char*, bool>{"fertig", true}),
                         [](const auto& i) {
                             std::string n = i.param.first;
                             // Dashes are removed because gtest names may not hold them:
                             // "m3u-kopie" becomes "m3ukopie".
                             std::erase(n, '-');
                             return n;
                         });

} // namespace
