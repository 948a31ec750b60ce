// The tag editor opened from the result list's pop-up menu and driven by
// clicks and keys: what a save leaves in the file (read by this program's
// codecs and by mutagen), in the result row and in the index pair; the
// rename; paging; the path scroll; and the messages on the way.
#include "tageditor_fixture.h"

#include "mp3info/id3v1.h"
#include "mp3info/id3v2.h"
#include "app/index/indexfile.h"
#include "links/downloadunit_unit.h"
#include "mp3info/getlength.h"

#include <QProgressBar>

#include <gtest/gtest.h>

using namespace tagtest;

namespace {

// Message the info command shows when it is started before any search has filled the result list,
// compared byte for byte with the dialog text.
const char* const kKeinErgebnis = "Sie m\xFCssen zuerst \xFC" "ber die Suchfunktion MP3s suchen!";

// Fixture for the editor tests: markiert gives a tagged file and crumb builds the expected
// breadcrumb.
class TagEditor : public Editor {
protected:
    // Band/Lied in both tags, track 3, genre Rock, album Platte; no rating.
    std::string markiert(const std::string& rel) {
        const std::string f = mp3(rel);
        // Runs the external id3v2 tool on the new file, so the editor loads tags that this
        // program's codecs did not write; the genre is given by number.
        werkzeug(rel, "id3v2 -a Band -t Lied -A Platte -y 1999 -T 3 -g 17 %f");
        return f;
    }
    std::string crumb(const std::string& marker) const {
        // Expected breadcrumb text: two header lines, a blank line and the marker of the last
        // command, each ended by CRLF.
        return "Sonbrix 3.52a\r\nZuletzt gestartete Funktion:\r\n\r\n" + marker + "\r\n";
    }
};

// The plain open-and-close path: the editor shows the row's file and its tags, and an Ok with no
// edit leaves the file, the index pair and the row byte for byte as they were.
TEST_F(TagEditor, OpensOnTheRowAndOkWithoutAChangeWritesNothing) {
    const std::string f = markiert("Musik/a.mp3");
    liste({f});
    const std::string datei = dir.read("Musik/a.mp3"), m3u = m3uText(), alb = albText();
    bool gesehen = false;
    imEditor([&] {
        gesehen = true;
        EXPECT_EQ(ed().caption(), "MP3 Info - ID3v1-, ID3v2-TAG-Editor");
        EXPECT_EQ(Tageditor_unit::editordatei, f);
        EXPECT_EQ(ed().name->caption(), f);
        EXPECT_EQ(ed().name->width(), 550);
        EXPECT_EQ(ed().fortschritt->caption(), "1/1");
        EXPECT_TRUE(ed().fortschritt->visible());
        EXPECT_EQ(ed().Dateidatum->caption(),
                  plat::dosToDdMmYyyy(static_cast<uint32_t>(TMainform::fileage2(f))));
        EXPECT_EQ(ed().id3v2titel->text(), "Lied");
        EXPECT_EQ(ed().id3v1artist->text(), "Band");
        EXPECT_EQ(ed().ID3v1typ->text(), "Rock");
        EXPECT_EQ(ed().Bitrate->caption(), "128 kbit");
        EXPECT_FALSE(ed().bewertet());
        // Filling the fields during the load must not set the changed flag, or Ok would write the
        // file.
        EXPECT_FALSE(Tageditor_unit::geaendert) << "the load's own changes do not count";
        klicke(*ed().Ok);
    });
    // The scripts queued by imEditor are played once the pop-up menu's info command for row 0
    // opens the editor; waitUntil then polls until every queued script has run.
    infoUeberMenue(0);
    ASSERT_TRUE(waitUntil([this] { return skripteFertig(); }));
    EXPECT_TRUE(gesehen);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(dir.read("Musik/a.mp3"), datei);
    EXPECT_EQ(m3uText(), m3u);
    EXPECT_EQ(albText(), alb);
    EXPECT_EQ(w->Stringgrid1->cell(0, 0), "  1. Titel 1");
    EXPECT_EQ(breadcrumb(), crumb("MP3 im Tageditor anzeigen: Preset"));
}

// An unrated file shows the cover with "unbew."; a click anywhere on the bar
// chooses the rating under the pointer, also the bar's own 1.
TEST_F(TagEditor, AClickOnTheRatingBarChoosesTheRatingUnderThePointer) {
    const std::string f = markiert("Musik/a.mp3");
    liste({f});
    // The middle of the n-th fifth of the bar.
    auto fuenftel = [this](int n) { return QPoint(ed().mp3wertung->width() * (2 * n - 1) / 10, 10); };
    imEditor([&] {
        ui::TGauge& deckel = *ed().dummy_mp3wertung;
        ASSERT_TRUE(deckel.visible());
        const auto* balken = static_cast<QProgressBar*>(deckel.widget());
        EXPECT_TRUE(balken->isTextVisible());
        EXPECT_EQ(balken->text(), "unbew.");
        EXPECT_EQ(deckel.progress(), deckel.minValue()) << "an empty bar";
        EXPECT_EQ(ed().mp3wertung->position(), 1);
        // The bar's 1 is its position already: the click still rates the file.
        klicke(deckel, fuenftel(1));
        EXPECT_FALSE(deckel.visible());
        EXPECT_TRUE(ed().bewertet());
        EXPECT_TRUE(Tageditor_unit::geaendert);
        EXPECT_EQ(ed().mp3wertung->position(), 1);
        // The order goes both up and down, so every click must move the bar and none can pass by
        // chance; the last value, 3, is the one saved.
        for (int n : {4, 2, 5, 3}) {
            klicke(*ed().mp3wertung, fuenftel(n));
            EXPECT_EQ(ed().mp3wertung->position(), n);
        }
        klicke(*ed().Ok);
    });
    infoUeberMenue(0);
    ASSERT_TRUE(waitUntil([this] { return skripteFertig(); }));
    EXPECT_TRUE(dialogs.shown.empty());
    TID3v2Tag v2;
    ASSERT_TRUE(v2.readtag(f));
    // The private frame holds the prefix, then the rating 3, then an empty group, because no group
    // was typed.
    EXPECT_EQ(v2.PRIV, std::string("SONBRIX\xA1" "3\xA1"));
}

// Every kind of edit in one save, checked afterwards in the file (by two readers), the result row,
// its record, both index files and the group list.
TEST_F(TagEditor, TypedTagsRatingAndGroupReachTheFileTheRowAndTheIndex) {
    const std::string f = markiert("Musik/a.mp3");
    liste({f});
    std::string laenge, version, layer, modus, rate, bitrate;
    imEditor([&] {
        ueberschreibe(*ed().id3v2titel, "Neuer Titel");
        ueberschreibe(*ed().id3v2artist, "Die Band");
        ueberschreibe(*ed().id3v1titel, "Titel eins");
        klicke(*ed().id3v2kommentar);
        tippe("Zeile A");
        taste(Qt::Key_Return);
        tippe("Zeile B");
        // A click on the cover puts the track bar below it at the rating
        // under the pointer: the file is rated.
        klicke(*ed().dummy_mp3wertung, QPoint(ed().dummy_mp3wertung->width() - 4, 10));
        EXPECT_TRUE(ed().bewertet());
        EXPECT_EQ(ed().mp3wertung->position(), 5);
        // Each Left key lowers the focused track bar by one: 5, 4, then 3.
        taste(Qt::Key_Left);
        taste(Qt::Key_Left);
        EXPECT_EQ(ed().mp3wertung->position(), 3);
        klicke(*ed().mp3gruppe);
        tippe("Oldies");
        EXPECT_TRUE(Tageditor_unit::geaendert);
        // The captions are read while the window is open, because closing it clears the fields
        // (see the Cancel test).
        laenge = ed().Laenge->caption();
        version = ed().MPEGAudioversion->caption();
        layer = ed().Layer->caption();
        modus = ed().mode->caption();
        rate = ed().samplingrate->caption();
        bitrate = ed().Bitrate->caption();
        klicke(*ed().Ok);
    });
    infoUeberMenue(0);
    ASSERT_TRUE(waitUntil([this] { return skripteFertig(); }));
    // Google Test builds the message only on failure, so front() is called only when the list is
    // not empty.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;

    // The file, by mutagen and by this program's codecs.
    const QJsonObject m = mutagen("Musik/a.mp3");
    const QJsonObject frames = m["frames"].toObject();
    EXPECT_EQ(m["version"].toString(), "2.3");
    EXPECT_EQ(frames["TIT2"].toString(), "Neuer Titel");
    EXPECT_EQ(frames["TPE1"].toString(), "Die Band");
    EXPECT_EQ(frames["TALB"].toString(), "Platte");
    EXPECT_EQ(frames["TRCK"].toString(), "3");
    EXPECT_EQ(frames["PRIV"].toString(), QString::fromLatin1("SONBRIX\xA1" "3\xA1Oldies"));
    // The ID3v1 title was typed on its own; its artist stays Band because only the ID3v2 artist
    // was changed.
    EXPECT_EQ(m["v1"].toObject()["TIT2"].toString(), "Titel eins");
    EXPECT_EQ(m["v1"].toObject()["TPE1"].toString(), "Band");
    TID3v2Tag v2;
    ASSERT_TRUE(v2.readtag(f));
    EXPECT_EQ(v2.COMM, "Zeile A\r\nZeile B");
    EXPECT_EQ(v2.TCON, "Rock") << "id3lib wrote the genre as (17), the ID3v1 genre Rock";
    // The genre was not changed: its frame stays as id3lib wrote it.
    EXPECT_EQ(frames["TCON"].toString(), "(17)");
    TID3Tag v1;
    ASSERT_TRUE(v1.readtag(f));
    EXPECT_EQ(v1.genre, "Rock");
    EXPECT_EQ(v1.track, "3");

    // The row, its record and the index pair.
    EXPECT_EQ(w->Stringgrid1->cell(0, 0), "  1. Die Band - Neuer Titel");
    EXPECT_EQ(version, "MPEG Version 1");
    EXPECT_EQ(bitrate, "128 kbit");
    EXPECT_EQ(laenge, "0:02");
    // The record is expected in this order: album, length, version, layer, mode, sampling rate,
    // bitrate, a space, then 3, the group, today's date and 3 again, each field followed by kFt.
    const std::string record = "Platte" + kFt + laenge + kFt + version + kFt + layer + kFt + modus + kFt + rate + kFt +
                               bitrate + kFt + " " + kFt + "3" + kFt + "Oldies" + kFt + heute() + kFt + "3" + kFt;
    EXPECT_EQ(w->StringGrid2->cell(2, 0), record);
    // The playlist entry gets duration 0 and the title written as artist, hyphen, title.
    EXPECT_EQ(m3uText(), "#EXTM3U\r\n#EXTINF:0,Die Band - Neuer Titel\r\n" + f + "\r\n");
    EXPECT_EQ(albText(), "#EXTALB\r\n" + record + "\r\n");
    EXPECT_TRUE(w->indexleer()) << "the loaded index is dropped, so the next search reads the pair again";
    EXPECT_NE(std::find(w->mp3gruppenliste.begin(), w->mp3gruppenliste.end(), "Oldies"), w->mp3gruppenliste.end());
    // The last step shows the row's new information text.
    EXPECT_EQ(w->Stringgrid1->cell(1, 0), " (" + laenge + ", * * * , Oldies) ");
    EXPECT_EQ(breadcrumb(), crumb("Zusatzinformationen aus Liste benutzen: " + f));

    // Opened again, it shows what was saved; the group is offered.
    imEditor([&] {
        EXPECT_EQ(ed().id3v2titel->text(), "Neuer Titel");
        EXPECT_TRUE(ed().bewertet());
        EXPECT_EQ(ed().mp3wertung->position(), 3);
        EXPECT_EQ(ed().mp3gruppe->text(), "Oldies");
        EXPECT_EQ(ed().id3v2kommentar->lines(), (std::vector<std::string>{"Zeile A", "Zeile B"}));
        EXPECT_NE(ed().mp3gruppe->items().size(), 0u);
        klicke(*ed().Abbruch);
    });
    // The main window's info command opens the editor on the selected row without going through
    // the pop-up menu.
    w->MP3Info1Click();
    ASSERT_TRUE(waitUntil([this] { return skripteFertig(); }));
}

// Cancel after an edit must leave the file untouched and the row unchanged.
TEST_F(TagEditor, CancelKeepsTheTagsAsTheyWere) {
    const std::string f = markiert("Musik/a.mp3");
    liste({f});
    const std::string datei = dir.read("Musik/a.mp3");
    imEditor([&] {
        ueberschreibe(*ed().id3v2titel, "Verworfen");
        klicke(*ed().Abbruch);
    });
    infoUeberMenue(0);
    ASSERT_TRUE(waitUntil([this] { return skripteFertig(); }));
    EXPECT_EQ(dir.read("Musik/a.mp3"), datei);
    EXPECT_EQ(w->Stringgrid1->cell(0, 0), "  1. Titel 1");
    // After closing, the editor's text fields hold a single space, not the discarded edit.
    EXPECT_EQ(ed().id3v2titel->text(), " ") << "closing clears the window";
}

TEST_F(TagEditor, RenameMovesTheFileAndTheIndexEntry) {
    const std::string f = markiert("Musik/a.mp3");
    liste({f});
    // dir.win gives the Windows form of the path, which is the form the editor and the index
    // store.
    const std::string neu = dir.win("Musik\\Band - Lied.mp3");
    imEditor([&] {
        // The queued answer is what the input box returns when the rename button asks for a name.
        dialogs.answers.push_back("Band - Lied.mp3");
        klicke(*ed().aendern);
        EXPECT_EQ(Tageditor_unit::editordatei, neu);
        // Only the start is compared, because the label may carry the scroll gap after a long
        // path.
        EXPECT_EQ(ed().name->caption().substr(0, neu.size()), neu);
        klicke(*ed().Abbruch);
    });
    infoUeberMenue(0);
    ASSERT_TRUE(waitUntil([this] { return skripteFertig(); }));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Input");
    EXPECT_EQ(dialogs.shown[0].title, "Umbenennen");
    EXPECT_EQ(dialogs.shown[0].text, "Bitte neuen Namen eingeben:");
    // The input box is prefilled with the current file name without its folder.
    EXPECT_EQ(dialogs.shown[0].value, "a.mp3");
    EXPECT_FALSE(fs::exists(dir.path("Musik/a.mp3")));
    EXPECT_TRUE(fs::exists(dir.path("Musik/Band - Lied.mp3")));
    EXPECT_EQ(w->StringGrid2->cell(0, 0), neu);
    EXPECT_EQ(m3uText(), "#EXTM3U\r\n#EXTINF:0,Titel 1\r\n" + neu + "\r\n");
    // substr(9) skips "#EXTALB" and its CRLF (7 + 2 characters); field 1 of the record is the
    // album, so the record moved with the entry unchanged.
    EXPECT_EQ(mp3index::recordField(albText().substr(9), 1), "Platte");
    EXPECT_TRUE(w->indexleer());
}

// The information text follows the title in the row (no column of its own).
class TagEditorAppended : public TagEditor {
protected:
    // Settings that load extra information and append length, rating and group to the title in the
    // row instead of giving them a column of their own.
    std::string iniZeilen() const override {
        return "SOFORTSUCHE=0\r\nZusatzinfosladen=1\r\nAlseigeneSpalte=0\r\nLaenge=1\r\nWertung=1\r\nGruppe=1\r\n";
    }
};

TEST_F(TagEditorAppended, RenameWritesTheTitleWithoutTheInformationText) {
    const std::string f = markiert("Musik/a.mp3");
    liste({f});
    // The length thread must finish before the row shows its appended text; the wait allows 10
    // seconds.
    ASSERT_TRUE(waitUntil([] { return getlengththread && getlengththread->threadbeendet.load(); }, 10000));
    QCoreApplication::processEvents();
    // 3:45 is the 225 seconds taken from the index entry, not the file's own length.
    ASSERT_EQ(w->Stringgrid1->cell(0, 0), "  1. Titel 1 (3:45, unbew., _keine Gruppe_) ");
    const std::string neu = dir.win("Musik\\b.mp3");
    imEditor([&] {
        dialogs.answers.push_back("b.mp3");
        klicke(*ed().aendern);
        klicke(*ed().Abbruch);
    });
    infoUeberMenue(0);
    ASSERT_TRUE(waitUntil([this] { return skripteFertig(); }));
    // The playlist title stays the bare title, without the appended length, rating and group.
    EXPECT_EQ(m3uText(), "#EXTM3U\r\n#EXTINF:0,Titel 1\r\n" + neu + "\r\n");
    EXPECT_EQ(w->StringGrid2->cell(0, 0), neu);
}

// A web index entry: its MP3 was downloaded into the download folder.
class TagEditorWeb : public TagEditor {
protected:
    // A web entry; markiert places its downloaded copy at download/lied.mp3 before the editor
    // opens.
    const std::string adresse = "http://127.0.0.1:9/mp3/lied.mp3";
    void SetUp() override {
        TagEditor::SetUp();
        // The global download unit exists only for these tests; TearDown deletes it and resets the
        // pointer before the base teardown runs.
        downloadunit = new Tdownloadunit();
    }
    void TearDown() override {
        delete downloadunit;
        downloadunit = nullptr;
        TagEditor::TearDown();
    }
};

TEST_F(TagEditorWeb, OkAndRenameKeepTheWebAddressInTheIndex) {
    const std::string lokal = markiert("download/lied.mp3");
    liste({adresse});
    // One script for each of the two openings, played in order.
    imEditor(std::vector<std::function<void()>>{
        [&] {
            EXPECT_EQ(Tageditor_unit::editordatei, lokal) << "the editor shows the downloaded copy";
            ueberschreibe(*ed().id3v2titel, "Neu");
            klicke(*ed().Ok);
        },
        [&] {
            dialogs.answers.push_back("anders.mp3");
            klicke(*ed().aendern);
            klicke(*ed().Abbruch);
        }});
    infoUeberMenue(0);
    // Waits only until the first script has run and the editor is hidden, so the state after the
    // Ok can be checked before the second opening.
    ASSERT_TRUE(waitUntil([this] { return naechstesSkript == 1 && !Tageditor->isVisible(); }));
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    TID3v2Tag v2;
    ASSERT_TRUE(v2.readtag(lokal));
    EXPECT_EQ(v2.TIT2, "Neu");
    EXPECT_EQ(m3uText(), "#EXTM3U\r\n#EXTINF:0,Band - Neu\r\n" + adresse + "\r\n");
    EXPECT_EQ(w->StringGrid2->cell(0, 0), adresse);

    infoUeberMenue(0);
    ASSERT_TRUE(waitUntil([this] { return skripteFertig(); }));
    // The rename applies to the local copy, while the index keeps the web address.
    EXPECT_TRUE(fs::exists(dir.path("download/anders.mp3"))) << "the downloaded copy is renamed";
    EXPECT_EQ(m3uText(), "#EXTM3U\r\n#EXTINF:0,Band - Neu\r\n" + adresse + "\r\n");
    EXPECT_EQ(w->StringGrid2->cell(0, 0), adresse);
}

// A named rename answer; PrintTo makes Google Test print only the name.
struct RenameFailure {
    const char* name;
    std::string answer;
};
void PrintTo(const RenameFailure& c, std::ostream* os) { *os << c.name; }
class RenameFailures : public TagEditor, public ::testing::WithParamInterface<RenameFailure> {};

// Every failing or empty rename must leave the file, the playlist and the row's path unchanged and
// keep the editor on the old file.
TEST_P(RenameFailures, LeaveFileIndexAndPathAsTheyWere) {
    const std::string f = markiert("Musik/a.mp3");
    mp3("Musik/b.mp3");
    fs::create_directory(dir.path("Musik/Sub"));
    liste({f});
    const std::string m3u = m3uText();
    imEditor([&] {
        dialogs.answers.push_back(GetParam().answer);
        klicke(*ed().aendern);
        EXPECT_EQ(Tageditor_unit::editordatei, f);
        klicke(*ed().Abbruch);
    });
    infoUeberMenue(0);
    ASSERT_TRUE(waitUntil([this] { return skripteFertig(); }));
    const std::vector<std::string> texte = dialogs.texts();
    // A cancelled box and the unchanged name end silently; every other answer is refused with a
    // warning.
    if (GetParam().answer == "Cancel" || GetParam().answer == "a.mp3") {
        EXPECT_EQ(texte.size(), 1u) << "only the input box";
    } else {
        ASSERT_EQ(texte.size(), 2u);
        EXPECT_EQ(dialogs.shown[1].kind, "Warning");
        EXPECT_EQ(texte[1], "Fehler beim Umbenennen der Datei");
    }
    EXPECT_TRUE(fs::exists(dir.path("Musik/a.mp3")));
    EXPECT_EQ(m3uText(), m3u);
    EXPECT_EQ(w->StringGrid2->cell(0, 0), f);
}

// The lambda turns each case's name into the test name.
INSTANTIATE_TEST_SUITE_P(Answers, RenameFailures,
                         ::testing::Values(RenameFailure{"Cancelled", "Cancel"}, RenameFailure{"SameName", "a.mp3"},
                                           RenameFailure{"TargetExists", "b.mp3"},
                                           RenameFailure{"ASeparatorWouldMoveTheFile", "Sub\\c.mp3"},
                                           RenameFailure{"NoWindowsName", "c?.mp3"}),
                         [](const ::testing::TestParamInfo<RenameFailure>& i) { return std::string(i.param.name); });

// Next saves the edit before moving on; on the last row it reopens the same row, and Prev goes
// back.
TEST_F(TagEditor, NextSavesAndOpensTheNextRowAndOnTheLastRowTheSameOne) {
    const std::string a = markiert("Musik/a.mp3"), b = markiert("Musik/b.mp3");
    liste({a, b});
    std::vector<std::string> geoeffnet;
    imEditor({[&] {
                  geoeffnet.push_back(Tageditor_unit::editordatei + " " + ed().fortschritt->caption());
                  ueberschreibe(*ed().id3v2titel, "Erster");
                  klicke(*ed().next);
              },
              [&] {
                  geoeffnet.push_back(Tageditor_unit::editordatei + " " + ed().fortschritt->caption());
                  klicke(*ed().next);
              },
              [&] {
                  geoeffnet.push_back(Tageditor_unit::editordatei + " " + ed().fortschritt->caption());
                  klicke(*ed().prev);
              },
              [&] {
                  geoeffnet.push_back(Tageditor_unit::editordatei + " " + ed().fortschritt->caption());
                  klicke(*ed().Abbruch);
              }});
    infoUeberMenue(0);
    // Four openings in a row, so the wait allows 20 seconds.
    ASSERT_TRUE(waitUntil([this] { return skripteFertig(); }, 20000));
    // Expected openings: a at 1/2, b at 2/2, b again at 2/2 because Next on the last row stays,
    // then a at 1/2 after Prev.
    EXPECT_EQ(geoeffnet, (std::vector<std::string>{a + " 1/2", b + " 2/2", b + " 2/2", a + " 1/2"}));
    EXPECT_EQ(mutagen("Musik/a.mp3")["frames"].toObject()["TIT2"].toString(), "Erster");
    EXPECT_EQ(w->Stringgrid1->cell(0, 0), "  1. Band - Erster");
    // The selection follows the paging back to the first row.
    EXPECT_EQ(w->Stringgrid1->row(), 0);
}

TEST_F(TagEditor, AFailedSaveKeepsTheWindowOpenWithTheEdits) {
    // An ID3v2 header that claims more bytes than the file holds: the load
    // reads what there is, the rewrite refuses to cut the file.
    std::string d = "ID3\x03";
    d += std::string("\0\0\x3F\x7F\x7F\x7F", 6);
    // Frame size 5 is one encoding byte plus the four letters of Lied; the frame flags are zero.
    d += std::string("TIT2\0\0\0\x05\0\0\0Lied", 15);
    // Zero padding after the frame.
    d += std::string(4000, '\0');
    fs::create_directory(dir.path("Musik"));
    dir.write("Musik/kaputt.mp3", d);
    const std::string f = dir.win("Musik\\kaputt.mp3");
    liste({f});
    imEditor([&] {
        EXPECT_EQ(ed().id3v2titel->text(), "Lied");
        ueberschreibe(*ed().id3v2titel, "Neu");
        // The save fails, so a warning appears and the window stays open with the typed title.
        klicke(*ed().Ok);
        EXPECT_TRUE(ed().isVisible());
        EXPECT_FALSE(ed().speichermsg->visible());
        EXPECT_EQ(ed().id3v2titel->text(), "Neu");
        // Paging after the failure stays too.
        klicke(*ed().next);
        EXPECT_TRUE(ed().isVisible());
        klicke(*ed().Abbruch);
    });
    infoUeberMenue(0);
    ASSERT_TRUE(waitUntil([this] { return skripteFertig(); }));
    const std::string fehler = "Es ist ein Fehler beim Speichern des ID3v2 Tags aufgetreten:\n\r"
                               "(Fehler beim Lesen der Quelldatei! (E205))";
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{fehler, fehler}));
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(w->Stringgrid1->cell(0, 0), "  1. Titel 1");
    // The start of the file, up to the size written, is unchanged.
    EXPECT_EQ(dir.read("Musik/kaputt.mp3").substr(0, d.size()), d);
    EXPECT_FALSE(ed().Inforestarttimer.enabled());
}

// File names near the limit of 255 bytes: the ID3v2 tag is written beside
// them through a temporary that fits, and none is left.
TEST_F(TagEditor, NamesUpToTheLimitAreSaved) {
    for (size_t bytes : {235u, 240u, 254u, 255u}) {
        SCOPED_TRACE(bytes);
        dialogs.clear();
        // The file name alone has exactly `bytes` bytes: for 255 that is 251 'e' plus ".mp3"; each
        // size gets its own folder.
        const std::string rel = "Lang" + std::to_string(bytes) + "/" + std::string(bytes - 4, 'e') + ".mp3";
        const std::string f = markiert(rel);
        liste({f});
        imEditor([&] {
            ueberschreibe(*ed().id3v2titel, "Lang " + std::to_string(bytes));
            klicke(*ed().Ok);
            // A failed save keeps the editor open.
            if (ed().isVisible()) klicke(*ed().Abbruch);
        });
        infoUeberMenue(0);
        ASSERT_TRUE(waitUntil([this] { return skripteFertig(); }));
        EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
        EXPECT_EQ(mutagen(rel)["frames"].toObject()["TIT2"].toString().toStdString(), "Lang " + std::to_string(bytes));
        // Only the saved file remains in its folder, so no temporary file was left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(dir.path(rel)).parent_path()), {}), 1)
            << "nothing beside the file";
    }
}

TEST_F(TagEditor, ATinyFileWarnsAboutTheId3v1TagWhenOpened) {
    // 150 bytes, under the 200-byte limit named in the expected warning.
    std::string d(150, '\0');
    // Four header bytes at the start, all the rest zero; the editor still reads the layer from
    // them.
    d.replace(0, 4, "\xFF\xFB\x90\x64");
    fs::create_directory(dir.path("Musik"));
    dir.write("Musik/klein.mp3", d);
    const std::string f = dir.win("Musik\\klein.mp3");
    liste({f});
    imEditor([&] {
        EXPECT_EQ(ed().Layer->caption(), "Layer III");
        // The ID3v1 fields stay at a single space because the load failed.
        EXPECT_EQ(ed().id3v1titel->text(), " ");
        klicke(*ed().Abbruch);
    });
    infoUeberMenue(0);
    ASSERT_TRUE(waitUntil([this] { return skripteFertig(); }));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Es ist ein Fehler beim Laden des ID3v1 Tags aufgetreten:\n\r"
                                                        "( Datei <= 200 Bytes! (E101))"});
}

// Without a search the command shows only an information box; with a path that does not exist it
// shows an OK box, records the breadcrumb and does not open the editor.
TEST_F(TagEditor, TheInfoCommandRefusesAnEmptyListAndAMissingFile) {
    w->MP3Info1Click();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kKeinErgebnis});
    EXPECT_EQ(dialogs.shown[0].kind, "Information");

    const std::string weg = dir.win("Musik\\weg.mp3");
    liste({weg});
    dialogs.clear();
    infoUeberMenue(0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Information");
    EXPECT_EQ(dialogs.shown[0].buttons, ui::mbOK);
    EXPECT_EQ(dialogs.shown[0].text, "MP3 nicht auffindbar!\n\r\n\r" + weg);
    EXPECT_FALSE(ed().isVisible());
    EXPECT_EQ(breadcrumb(), crumb("MP3 Info: " + weg));
}

TEST_F(TagEditor, ALongPathScrollsInTheNameLabelAndAShortOneStays) {
    // 80 characters: the folder's name fills up the path.
    const std::string kurz = dir.win("x.mp3");
    // The extra 1 is the separator: root plus folder plus "\x.mp3" equals the length of kurz plus
    // the folder plus 1. With kurz at 30 characters the folder gets 49, giving 80.
    const std::string ordner(80 - kurz.size() - 1, 'o');
    fs::create_directory(dir.path(ordner));
    const std::string lang = markiert(ordner + "/x.mp3");
    ASSERT_EQ(lang.size(), 80u);
    liste({lang});
    imEditor([&] {
        // A long path is shown with a gap of spaces and asterisks appended, so the scrolling text
        // has a visible seam.
        const std::string anfang = lang + "     ***     ";
        EXPECT_EQ(ed().name->caption().size(), anfang.size());
        // The 250 ms timer moves the first character to the end.
        EXPECT_TRUE(waitUntil([&] { return ed().name->caption() != anfang; }, 10000));
        const std::string c = ed().name->caption();
        // The first ten characters of the caption give the rotation offset; the caption must then
        // be anfang rotated by that offset.
        const size_t n = anfang.find(c.substr(0, 10));
        ASSERT_NE(n, std::string::npos);
        EXPECT_EQ(c, anfang.substr(n) + anfang.substr(0, n));
        EXPECT_EQ(ed().name->width(), 550);
        klicke(*ed().Abbruch);
    });
    infoUeberMenue(0);
    ASSERT_TRUE(waitUntil([this] { return skripteFertig(); }));

    // 75 characters: no gap, and the timer leaves it.
    ed().name->setCaption(std::string(75, 'p'));
    ed().show();
    ed().scrolltimerTimer();
    EXPECT_EQ(ed().name->caption(), std::string(75, 'p'));
    ed().hide();
}

} // namespace
