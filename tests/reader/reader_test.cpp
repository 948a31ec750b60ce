// The information text behind each result row, and the background reader
// that completes album-only records from the files after each search.
#include "mp3info/frameheader.h"
#include "mp3info/id3v1.h"
#include "mp3info/id3v2.h"
#include "mp3info/mp3fixtures.h"
#include "mp3info/zusatzinformationenlesen_unit.h"
#include "platform/files.h"
#include "search/search_fixture.h"

#include <gmock/gmock.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <thread>

namespace {

// One-character string holding feldtrenner, so records can be built and compared by plain
// concatenation; each field, the last one included, ends with this separator.
const std::string T(1, feldtrenner);

// album, length, version, layer, mode, rate, bit rate, " ", rating, group, date, track
std::string satz(const std::string& laenge, const std::string& wertung, const std::string& gruppe,
                 const std::string& track) {
    // Header fields and the album stay fixed so that each case changes only the four values
    // infotext reacts to: length, rating, group and track.
    return "Gold" + T + laenge + T + "MPEG 1" + T + "Layer III" + T + "Stereo" + T + "44100" + T + "128" + T + " " +
           T + wertung + T + gruppe + T + "2004-02-29" + T + track + T;
}

// One row of the infotext table; name is streamed with a failing expectation so the row that broke
// is known.
struct TextFall {
    const char* name;
    Infoauswahl auswahl;
    std::string record;
    std::string erwartet;
};

// Sets exactly the listed bool members through member pointers; all others keep their default, and
// the "nothing chosen" row relies on that default giving no text.
Infoauswahl nur(std::initializer_list<bool Infoauswahl::*> an) {
    Infoauswahl a;
    for (auto m : an) a.*m = true;
    return a;
}

// Traced from the rows: rating "4" gives "* * * * " (each star followed by a blank), track "7" is
// padded to "07", "12" and "-" stay as they are, rating "0" gives "unbew.", while "7" or "x" give
// no item; an empty or blank group gives "_keine Gruppe_". Items are joined by ", " inside " ("
// and ") ", and no items at all give an empty string rather than " () ".
TEST(Infotext, ItemsInTheirOrderWithTheirForms) {
    // The "every item" row passes the members in reverse, yet the output keeps the fixed order, so
    // the order comes from infotext and not from the selection. The album-only row shows that a
    // missing length still gives an empty item: " (, Gold) ".
    const std::vector<TextFall> faelle = {
        {"nothing chosen", {}, satz("3:45", "4", "Rock", "7"), ""},
        {"length, rating and track", nur({&Infoauswahl::Laenge, &Infoauswahl::Wertung, &Infoauswahl::TrackNr}),
         satz("3:45", "4", "Rock", "7"), " (3:45, * * * * , 07) "},
        {"rating 0", nur({&Infoauswahl::Wertung}), satz("3:45", "0", "", "-"), " (unbew.) "},
        {"rating 7 gives no item", nur({&Infoauswahl::Wertung, &Infoauswahl::Laenge}), satz("3:45", "7", "", "-"),
         " (3:45) "},
        {"only an unusable rating", nur({&Infoauswahl::Wertung}), satz("3:45", "x", "", "-"), ""},
        {"empty group", nur({&Infoauswahl::Gruppe}), satz("3:45", "1", "", "-"), " (_keine Gruppe_) "},
        {"blank group", nur({&Infoauswahl::Gruppe}), satz("3:45", "1", "   ", "-"), " (_keine Gruppe_) "},
        {"track 12", nur({&Infoauswahl::TrackNr}), satz("3:45", "1", "", "12"), " (12) "},
        {"track -", nur({&Infoauswahl::TrackNr}), satz("3:45", "1", "", "-"), " (-) "},
        {"every item in the fixed order",
         nur({&Infoauswahl::TrackNr, &Infoauswahl::Album, &Infoauswahl::Datum, &Infoauswahl::Gruppe,
              &Infoauswahl::Wertung, &Infoauswahl::Verzeichnis, &Infoauswahl::Bitrate, &Infoauswahl::Samplingrate,
              &Infoauswahl::Modus, &Infoauswahl::Layer, &Infoauswahl::Version, &Infoauswahl::Laenge}),
         satz("3:45", "2", "Jazz", "5"),
         " (3:45, MPEG 1, Layer III, Stereo, 44100, 128, D:\\MP3\\Gold, * * , Jazz, 2004-02-29, Gold, 05) "},
        {"an album-only record", nur({&Infoauswahl::Laenge, &Infoauswahl::Album}), "Gold", " (, Gold) "},
    };
    // The path's folder, without its trailing backslash, is what the Verzeichnis item shows.
    for (const TextFall& f : faelle)
        EXPECT_EQ(infotext(f.record, "D:\\MP3\\Gold\\a.mp3", f.auswahl), f.erwartet) << f.name;
}

// The main window after a search, with real MP3 files for the rows that
// have to be read.
class BackgroundReader : public SearchWindow {
protected:
    // Holds the encoded MP3s; mp3s.win gives the Windows path the program sees for each of them.
    fx::TempDir mp3s;

    // Album and date are off, so every text in these tests holds exactly length, rating, group and
    // track.
    std::string iniZeilen() const override {
        return "SOFORTSUCHE=0\r\nZusatzinfosladen=1\r\nAlseigeneSpalte=" + std::string(eigeneSpalte() ? "1" : "0") +
               "\r\nLaenge=1\r\nWertung=1\r\nGruppe=1\r\nTrackNr=1\r\nAlbum=0\r\nDatum=0\r\n";
    }
    // Hook for the own-column setting; ReaderAppending turns it off.
    virtual bool eigeneSpalte() const { return true; }

    // A tagged MP3; its Windows path.
    std::string mp3(const std::string& name, const std::string& v1track, const std::string& v2track, int rating,
                    const std::string& gruppe) {
        // An empty host path means encoding failed; the expectation records that without aborting,
        // so the tag writes below then fail visibly too.
        const std::string host = fx::lame(mp3s, name, "-b 128 --quiet", 2);
        EXPECT_FALSE(host.empty()) << "lame";
        const std::string win = mp3s.win(name);
        // The ID3v1 tag carries the fallback track the reader uses when the ID3v2 track is not a
        // number.
        TID3Tag v1;
        v1.title = "Titel";
        v1.track = v1track;
        EXPECT_TRUE(v1.writetag(win));
        TID3v2Tag v2;
        v2.TIT2 = "Titel";
        v2.TRCK = v2track;
        // Rating 0 writes no PRIV frame at all, so the reader must supply rating "0" and an empty
        // group itself.
        if (rating > 0) v2.PRIV = wertunggruppe(rating, gruppe);
        EXPECT_TRUE(v2.writetag(win));
        return win;
    }
    // The six header fields in record order, from length to bit rate, as getframeheader reports
    // them for the encoded file; the expected records are built from this because the length
    // depends on the encoder.
    std::string header(const std::string& win) {
        TFrameheaderinfo h;
        EXPECT_TRUE(getframeheader(win, h));
        return h.Laenge + T + h.MPEGAudioversion + T + h.Layer + T + h.mode + T + h.samplingrate + T + h.Bitrate;
    }
    // The file's DOS time stamp as a yyyy-mm-dd text, the form of the record's date field.
    std::string datum(const std::string& win) {
        return plat::dosToYyyyMmDd(static_cast<uint32_t>(TMainform::fileage2(win)));
    }
    // Waits up to 10 s for threadbeendet; processing events afterwards delivers hand-overs the
    // reader queued for the main thread, which the checks below depend on.
    void fertig() {
        ASSERT_TRUE(waitUntil([] { return getlengththread && getlengththread->threadbeendet.load(); }, 10000));
        // What the reader handed over before its end.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Debug.TMP up to its first empty line is cut off; without one the whole file is returned.
    std::string breadcrumb() const {
        const std::string d = dir.read("Debug.TMP");
        const size_t p = d.find("\r\n\r\n");
        return p == std::string::npos ? d : d.substr(p + 4);
    }
};

// Both records are complete, so no file is opened: the paths need not exist. With its own column
// the text sits in column 1 and column 0 gets the grid width minus Spaltenposition.
TEST_F(BackgroundReader, CompleteRecordsAreShownAsTheyAreWithoutReadingAFile) {
    const std::string rec = satz("4:01", "3", "", "9");
    aktuellerIndex("Liste", {{"Abba - Fernando", "D:\\MP3\\Fernando.mp3", rec},
                             {"Abba - Waterloo", "D:\\MP3\\Waterloo.mp3", satz("2:42", "0", "Pop", "-")}});
    sucheMitEnter("abba");
    fertig();
    EXPECT_EQ(w->Stringgrid1->colCount(), 2);
    EXPECT_EQ(w->Stringgrid1->colWidth(0), w->Stringgrid1->width() - w->einstellungen.Spaltenposition);
    EXPECT_EQ(w->Stringgrid1->cell(0, 0), "  1. Abba - Fernando");
    EXPECT_EQ(w->Stringgrid1->cell(1, 0), " (4:01, * * * , _keine Gruppe_, 09) ");
    EXPECT_EQ(w->Stringgrid1->cell(1, 1), " (2:42, unbew., Pop, -) ");
    EXPECT_EQ(w->StringGrid2->cell(2, 0), rec) << "a complete record is never replaced";
    // The breadcrumb names Waterloo, the row handled after Fernando, with the "from the list"
    // wording used for complete records.
    EXPECT_EQ(breadcrumb(), "Zusatzinformationen aus Liste benutzen: D:\\MP3\\Waterloo.mp3\r\n");
    EXPECT_FALSE(w->laeuft->visible()) << "the busy dot goes when the reader ends";
    EXPECT_TRUE(dialogs.shown.empty());
}

// Records "Gold", "Silber" and "" hold only an album, so each file is read and the record rebuilt
// as album, six header fields, " ", rating, group, date and track.
TEST_F(BackgroundReader, AlbumOnlyRecordsAreCompletedFromTheFilesAndTheIndexStaysAsItWas) {
    const std::string a = mp3("a.mp3", "3", "5", 4, "Party");
    const std::string b = mp3("b.mp3", "2", "x", 0, "");
    const std::string c = mp3("c.mp3", "0", "", 2, "");
    aktuellerIndex("Liste", {{"Eins", a, "Gold"}, {"Zwei", b, "Silber"}, {"Drei", c, ""}});
    const std::string m3u = dir.read("Playlists/Liste.M3U"), alb = dir.read("Playlists/Liste.ALB");
    sucheMitEnter("*");
    fertig();

    // File a: ID3v2 track "5" is taken over the ID3v1 track "3"; rating 4 and group "Party" come
    // from the PRIV frame.
    EXPECT_EQ(w->StringGrid2->cell(2, 0), "Gold" + T + header(a) + T + " " + T + "4" + T + "Party" + T + datum(a) + T +
                                              "5" + T)
        << "the ID3v2 track wins";
    // File b: ID3v2 track "x" is no number, so the ID3v1 "2" is used; no PRIV frame gives "0" and
    // an empty group.
    EXPECT_EQ(w->StringGrid2->cell(2, 1), "Silber" + T + header(b) + T + " " + T + "0" + T + "" + T + datum(b) + T +
                                              "2" + T)
        << "unrated; the ID3v1 track where the ID3v2 one is no number";
    // File c: an empty album stays empty, and ID3v1 track "0" with an empty ID3v2 track gives "-".
    EXPECT_EQ(w->StringGrid2->cell(2, 2), T + header(c) + T + " " + T + "2" + T + "" + T + datum(c) + T + "-" + T);
    EXPECT_THAT(header(a), ::testing::HasSubstr("128"));
    // Field 2 of the record is the length; it is read back instead of fixed since it depends on
    // the encoded file.
    const std::string laenge = TMainform::getfield(w->StringGrid2->cell(2, 0), 2);
    EXPECT_EQ(w->Stringgrid1->cell(1, 0), " (" + laenge + ", * * * * , Party, 05) ");
    EXPECT_EQ(w->Stringgrid1->cell(1, 1), " (" + laenge + ", unbew., _keine Gruppe_, 02) ");
    // The breadcrumb ends on c, the last file read.
    EXPECT_EQ(breadcrumb(), "Zusatzinformationen aus MP3 lesen: " + c + "\r\n");
    // The completed records exist only in the grid; both index files keep their bytes.
    EXPECT_EQ(dir.read("Playlists/Liste.M3U"), m3u);
    EXPECT_EQ(dir.read("Playlists/Liste.ALB"), alb);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(BackgroundReader, AnId3v2TagWithoutATrackLeavesTheId3v1Track) {
    // As index creation reads these files: the ID3v1 track stands where the
    // ID3v2 tag names none.
    const std::string host = fx::lame(mp3s, "d.mp3", "-b 128 --quiet", 2);
    ASSERT_FALSE(host.empty()) << "lame";
    const std::string d = mp3s.win("d.mp3");
    TID3Tag v1;
    v1.title = "Titel";
    v1.track = "7";
    ASSERT_TRUE(v1.writetag(d));
    // The external id3v2 tool writes a tag holding only a title; the two assertions below prove
    // the file really has an ID3v2 tag with an empty TRCK.
    ASSERT_EQ(fx::run("id3v2 -2 -t Titel " + fx::quote(host)), 0);
    TID3v2Tag v2;
    ASSERT_TRUE(v2.readtag(d));
    ASSERT_EQ(v2.TIT2, "Titel") << "an ID3v2 tag";
    ASSERT_EQ(v2.TRCK, "") << "without a track";
    aktuellerIndex("Liste", {{"Vier", d, "Gold"}});
    sucheMitEnter("*");
    fertig();
    // The ID3v1 track "7" stands, padded to "07" in the text.
    EXPECT_EQ(w->StringGrid2->cell(2, 0), "Gold" + T + header(d) + T + " " + T + "0" + T + "" + T + datum(d) + T +
                                              "7" + T);
    const std::string laenge = TMainform::getfield(w->StringGrid2->cell(2, 0), 2);
    EXPECT_EQ(w->Stringgrid1->cell(1, 0), " (" + laenge + ", unbew., _keine Gruppe_, 07) ");
}

// The path points into the temp folder but no file was written there.
TEST_F(BackgroundReader, AMissingFileGetsTheEmptyHeaderTextsAndTheDefaults) {
    const std::string weg = mp3s.win("weg.mp3");
    aktuellerIndex("Liste", {{"Weg", weg, "Alb"}});
    sucheMitEnter("weg");
    fertig();
    TFrameheaderinfo leer;
    // A default TFrameheaderinfo gives the header texts; the date becomes the fixed "1980-01-01"
    // and the track "-".
    EXPECT_EQ(w->StringGrid2->cell(2, 0), "Alb" + T + leer.Laenge + T + leer.MPEGAudioversion + T + leer.Layer + T +
                                              leer.mode + T + leer.samplingrate + T + leer.Bitrate + T + " " + T +
                                              "0" + T + "" + T + "1980-01-01" + T + "-" + T);
    EXPECT_TRUE(dialogs.shown.empty()) << "a missing file is no reading error";
}

// Same settings with AlseigeneSpalte=0, so the text is appended to the title cell.
class ReaderAppending : public BackgroundReader {
    bool eigeneSpalte() const override { return false; }
};

TEST_F(ReaderAppending, WithoutItsOwnColumnTheTextFollowsTheTitle) {
    aktuellerIndex("Liste", {{"Abba - Fernando", "D:\\MP3\\Fernando.mp3", satz("4:01", "3", "Pop", "-")}});
    sucheMitEnter("abba");
    fertig();
    EXPECT_EQ(w->Stringgrid1->colCount(), 1);
    // Without a second column the single column is set to width 10000.
    EXPECT_EQ(w->Stringgrid1->colWidth(0), 10000);
    EXPECT_EQ(w->Stringgrid1->cell(0, 0), "  1. Abba - Fernando (4:01, * * * , Pop, -) ");
    // The next search builds its rows in the one column.
    sucheMitEnter("fern");
    fertig();
    // The text appears once in the new row, not appended a second time to the earlier one.
    EXPECT_EQ(ergebnis(), std::vector<std::string>{"  1. Abba - Fernando (4:01, * * * , Pop, -) "});
}

// 3000 rows all point at the same file, so each row costs a real read and the stop lands mid-list.
TEST_F(BackgroundReader, AStopKeepsWhatTheReaderHandedOverForRowsThatStillShowTheirFiles) {
    // Many rows to read, so that the stop comes in the middle of the list.
    const std::string a = mp3("a.mp3", "1", "1", 3, "G");
    std::vector<Eintrag> viele;
    for (int i = 0; i < 3000; ++i) viele.push_back({"Lied " + std::to_string(i), a, "Alb"});
    aktuellerIndex("Liste", viele);
    // With loading off the search starts no reader; the test builds and starts one itself.
    w->einstellungen.Zusatzinfosladen = false; // the search alone, the reader by hand
    sucheMitEnter("lied");
    ASSERT_EQ(w->Stringgrid1->rowCount(), 3000);

    // The reader as a search starts it, marked when it begins.
    delete getlengththread;
    // zusatzinfoleser prepares the thread with the reading work, and Execute is wrapped afterwards
    // so the real work still runs.
    getlengththread = new Getlength();
    zusatzinfoleser(*getlengththread);
    std::atomic<bool> begonnen{false};
    // A copy of the reading function, which the wrapper calls after setting the flag.
    auto lesen = getlengththread->Execute;
    getlengththread->Execute = [&](Getlength& self) {
        begonnen = true;
        lesen(self);
    };
    getlengththread->Resume();
    // No message is processed between the start and the stop, so whatever
    // the reader hands over still waits when the stop comes.
    while (!begonnen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Row 2 shows another file by now: its result is not for it.
    w->StringGrid2->setCell(0, 1, "D:\\anders.mp3");
    // Gives the reader time to hand over results for some rows before the stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // As every command does before it changes the lists.
    getlengththread->anhalten();
    // After anhalten returns the thread counts as ended and not running, so no later hand-over can
    // come from it.
    EXPECT_TRUE(getlengththread->threadbeendet);
    EXPECT_FALSE(getlengththread->threadlaeuft);
    // Delivers the hand-overs still queued; those for rows that still show their files take
    // effect.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

    const std::string text = w->Stringgrid1->cell(1, 0);
    EXPECT_THAT(text, ::testing::EndsWith(", * * * , G, 01) "));
    const std::string record = w->StringGrid2->cell(2, 0);
    EXPECT_NE(record, "Alb");
    // Row 2's result was dropped: its text stays empty and its record stays "Alb".
    EXPECT_EQ(w->Stringgrid1->cell(1, 1), "");
    EXPECT_EQ(w->StringGrid2->cell(2, 1), "Alb");
    // Rows the reader handled keep their text, the rest their earlier one.
    int gelesen = 2;
    while (gelesen < 3000 && w->Stringgrid1->cell(1, gelesen) == text) ++gelesen;
    for (int r = 2; r < 3000; ++r) {
        const bool behandelt = r < gelesen;
        ASSERT_EQ(w->Stringgrid1->cell(1, r), behandelt ? text : "") << r;
        ASSERT_EQ(w->StringGrid2->cell(2, r), behandelt ? record : "Alb") << r;
    }
    // At least one row beyond row 2 was handled, or the test would not exercise a stop mid-list.
    EXPECT_GT(gelesen, 2);
}

// Two rows share one file; the third has a complete record at a path that does not exist and is
// never read.
TEST_F(BackgroundReader, AStopAfterTheReaderEndedKeepsAllItsResults) {
    const std::string a = mp3("a.mp3", "4", "", 2, "");
    aktuellerIndex("Liste", {{"Eins", a, "Alb"}, {"Zwei", a, "Alb"}, {"Drei", "D:\\x.mp3", satz("1:00", "1", "", "-")}});
    w->einstellungen.Zusatzinfosladen = false;
    sucheMitEnter("*");
    delete getlengththread;
    getlengththread = new Getlength();
    zusatzinfoleser(*getlengththread);
    getlengththread->Resume();
    // The reader is through before the main thread has taken anything over.
    while (!getlengththread->threadbeendet) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The tag editor's and the copy window's command stop it so.
    getlengththread->anhalten();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    // Rating 2 gives "* * " and the ID3v1 track "4" gives "04", since the ID3v2 track is empty.
    EXPECT_THAT(w->Stringgrid1->cell(1, 0), ::testing::EndsWith(", * * , _keine Gruppe_, 04) "));
    EXPECT_EQ(w->Stringgrid1->cell(1, 1), w->Stringgrid1->cell(1, 0));
    EXPECT_EQ(w->Stringgrid1->cell(1, 2), " (1:00, * , _keine Gruppe_, -) ");
    // Field 9 of the rebuilt record is the rating "2" from the PRIV frame.
    EXPECT_EQ(TMainform::getfield(w->StringGrid2->cell(2, 0), 9), "2");
}

TEST_F(BackgroundReader, TheBreadcrumbNamesTheFileBeforeItIsRead) {
    // A named pipe: opening it waits until somebody writes, so the reader
    // stays inside the read of this file until the test lets it go.
    const std::string rohr = mp3s.path("rohr.mp3");
    // A FIFO under the .mp3 name; permissions 0644 let the test process open it for writing.
    ASSERT_EQ(mkfifo(rohr.c_str(), 0644), 0);
    aktuellerIndex("Liste", {{"Eins", "D:\\MP3\\eins.mp3", satz("1:00", "1", "", "-")},
                             {"Rohr", mp3s.win("rohr.mp3"), "Alb"}});
    sucheMitEnter("*");
    // The breadcrumb is checked while the reader is still blocked in the open, so it has to be
    // written before the file is read.
    const bool genannt = waitUntil(
        [this] { return breadcrumb() == "Zusatzinformationen aus MP3 lesen: " + mp3s.win("rohr.mp3") + "\r\n"; },
        5000);
    // Let the reader go in any case.
    std::thread schreiber([&] {
        // Opening the write end releases the reader's open; closing at once gives it end-of-file,
        // so it reads an empty file and finishes.
        const int fd = ::open(rohr.c_str(), O_WRONLY);
        if (fd >= 0) ::close(fd);
    });
    schreiber.join();
    EXPECT_TRUE(genannt) << breadcrumb();
    fertig();
    // After the reader ends, the breadcrumb still names the pipe, the last file it read.
    EXPECT_EQ(breadcrumb(), "Zusatzinformationen aus MP3 lesen: " + mp3s.win("rohr.mp3") + "\r\n");
}

TEST_F(BackgroundReader, OneRowOnTheMainThread) {
    const std::string a = mp3("a.mp3", "12", "", 5, "Best");
    aktuellerIndex("Liste", {{"Eins", a, "Gold"}, {"Zwei", "D:\\x.mp3", satz("1:00", "1", "", "-")}});
    w->einstellungen.Zusatzinfosladen = false;
    sucheMitEnter("*");
    w->Stringgrid1->setCell(1, 0, "alt");
    // Row numbers are 1-based here: 1 is the first grid row. Its text "alt" is replaced and its
    // album-only record rebuilt from file a.
    readadditionalinfo(1);
    EXPECT_EQ(w->StringGrid2->cell(2, 0),
              "Gold" + T + header(a) + T + " " + T + "5" + T + "Best" + T + datum(a) + T + "12" + T);
    // Rating 5 gives five stars; track "12" has two digits and is not padded.
    EXPECT_THAT(w->Stringgrid1->cell(1, 0), ::testing::EndsWith(", * * * * * , Best, 12) "));
    EXPECT_EQ(breadcrumb(), "Zusatzinformationen aus MP3 lesen: " + a + "\r\n");
    EXPECT_EQ(w->Stringgrid1->cell(1, 1), "") << "row 2 was not asked for";

    // An empty row only loses its text.
    w->Stringgrid1->setCell(0, 1, "x");
    w->Stringgrid1->setCell(1, 1, "alt");
    // Row 2's record is already complete; the call clears its text "alt" and leaves the record as
    // it was.
    readadditionalinfo(2);
    EXPECT_EQ(w->Stringgrid1->cell(1, 1), "");
    EXPECT_EQ(w->StringGrid2->cell(2, 1), satz("1:00", "1", "", "-"));
}

} // namespace
