// The tag editor without being shown: loeschen and laden fill its controls
// from tags that outside tools wrote, speichern writes them back, and the
// buttons that copy, swap, split and remove act on the controls and the file.
#include "mp3info/tageditor_unit.h"

#include "app/app_fixture.h"
#include "app/statusframe_unit.h"
#include "common/ton.h"
#include "common/fallname.h"
#include "editorfenster.h"
#include "mp3info/id3v1.h"
#include "mp3info/id3v2.h"
#include "mp3info/mp3fixtures.h"
#include "mp3info/tagobjects.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string F(1, '\xA1');

// A 128-byte ID3v1 block with the genre byte as given.
std::string v1block(const std::string& title, int track, int genre) {
    // Zero-filled, so byte 125 stays zero and byte 126 holds a track number in the ID3v1.1 layout;
    // the title must fit the 30 bytes from offset 3.
    std::string b(128, '\0');
    b.replace(0, 3, "TAG");
    b.replace(3, title.size(), title);
    b[126] = static_cast<char>(track);
    // The genre byte is stored as given, even beyond the genre table, e.g. 200 in a test below.
    b[127] = static_cast<char>(genre);
    return b;
}

// The editor is made but never shown; tests call its load, clear, save and button handlers
// directly and read the recorded dialogs.
class Reader : public ProgramFolder {
protected:
    void SetUp() override {
        ProgramFolder::SetUp();
        macheEditor(windows);
    }
    void TearDown() override {
        schliesseEditor(windows);
        ProgramFolder::TearDown();
    }
    TTageditor& ed() { return *Tageditor; }
    // An untagged MP3 of one second.
    std::string mp3(const std::string& rel) {
        kopiereTon(1, dir.path(rel));
        // Answers the Windows form of the path, which laden and speichern take.
        return dir.win(rel);
    }
    void werkzeug(const std::string& rel, std::string cmd) {
        const std::string f = fx::quote(dir.path(rel));
        // Every %f is replaced by the quoted path, so a command may name the file more than once.
        for (size_t p; (p = cmd.find("%f")) != std::string::npos;) cmd.replace(p, 2, f);
        ASSERT_EQ(fx::run(cmd), 0) << cmd;
    }
    // ID3v2.3 with all thirteen known frames, written by mutagen, and an
    // ID3v1 tag with other texts, written by id3lib's id3v2.
    std::string vollMarkiert(const std::string& rel) {
        const std::string f = mp3(rel);
        // mutagen writes only the ID3v2.3 tag (v1=0); its PRIV frame carries the rating 4 and
        // group Oldies that the editor is expected to show.
        werkzeug(rel, "/usr/bin/python3 -c \"import sys\n"
                      "from mutagen.id3 import ID3,TIT2,TPE1,TALB,TYER,TCON,TRCK,TOPE,TCOM,TCOP,TENC,COMM,WXXX,PRIV\n"
                      "t=ID3()\n"
                      "for c,v in [(TIT2,'Gr\\u00fc\\u00dfe'),(TPE1,'Band'),(TALB,'Platte'),(TYER,'2001'),"
                      "(TCON,'Synthpop'),(TRCK,'3/9'),(TOPE,'Urband'),(TCOM,'Komponist'),(TCOP,'(c) Jemand'),"
                      "(TENC,'lame')]: t.add(c(encoding=0,text=v))\n"
                      "t.add(COMM(encoding=0,lang='deu',desc='',text='Erste\\r\\nZweite'))\n"
                      "t.add(WXXX(encoding=0,desc='',url='http://example.org/'))\n"
                      "t.add(PRIV(owner='',data=b'SONBRIX\\xa14\\xa1Oldies'))\n"
                      "t.save(sys.argv[1],v2_version=3,v1=0)\" %f");
        // The id3v2 tool then adds the ID3v1 tag with texts unlike the ID3v2 ones, so each
        // control's source is visible; genre 80 shows as Folk.
        werkzeug(rel, "id3v2 -1 -a V1Band -t V1Titel -A V1Platte -y 1998 -T 9 -g 80 -c V1Kommentar %f");
        return f;
    }
    std::string bytes(const std::string& rel) const { return dir.read(rel); }
};

TEST_F(Reader, LoadFillsEveryControlFromTagsOfOutsideTools) {
    const std::string f = vollMarkiert("a.mp3");
    // Clearing all three groups first means every value checked below comes from laden.
    ed().loeschen(true, true, true);
    // The second argument shows load errors as dialogs; none are expected here.
    ed().laden(f, true);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;

    EXPECT_EQ(ed().id3v1titel->text(), "V1Titel");
    EXPECT_EQ(ed().id3v1artist->text(), "V1Band");
    EXPECT_EQ(ed().id3v1album->text(), "V1Platte");
    EXPECT_EQ(ed().id3v1jahr->text(), "1998");
    EXPECT_EQ(ed().id3v1track->text(), "9");
    EXPECT_EQ(ed().ID3v1typ->text(), "Folk");
    EXPECT_EQ(ed().id3v1kommentar->text(), "V1Kommentar");

    EXPECT_EQ(ed().id3v2titel->text(), "Gr\xFC\xDF" "e");
    EXPECT_EQ(ed().id3v2artist->text(), "Band");
    EXPECT_EQ(ed().id3v2album->text(), "Platte");
    EXPECT_EQ(ed().id3v2jahr->text(), "2001");
    EXPECT_EQ(ed().id3v2track->text(), "3/9");
    EXPECT_EQ(ed().id3v2typ->text(), "Synthpop");
    // The CR LF inside the comment text splits it into two memo lines.
    EXPECT_EQ(ed().id3v2kommentar->lines(), (std::vector<std::string>{"Erste", "Zweite"}));
    EXPECT_EQ(ed().ID3v2origartist->text(), "Urband");
    EXPECT_EQ(ed().Id3v2composer->text(), "Komponist");
    EXPECT_EQ(ed().ID3v2copyright->text(), "(c) Jemand");
    EXPECT_EQ(ed().id3v2url->text(), "http://example.org/");
    EXPECT_EQ(ed().id3v2encodedvon->text(), "lame");

    // The PRIV frame gives rating 4, so the placeholder bar is hidden and the real one is at
    // position 4.
    EXPECT_TRUE(ed().bewertet());
    EXPECT_FALSE(ed().dummy_mp3wertung->visible());
    EXPECT_EQ(ed().mp3wertung->position(), 4);
    EXPECT_EQ(ed().mp3gruppe->text(), "Oldies");

    // The audio captions come from the MPEG header of the one-second file, hence the length 0:01.
    EXPECT_EQ(ed().MPEGAudioversion->caption(), "MPEG Version 1");
    EXPECT_EQ(ed().Layer->caption(), "Layer III");
    EXPECT_EQ(ed().Bitrate->caption(), "128 kbit");
    EXPECT_EQ(ed().samplingrate->caption(), "44100 Hz");
    EXPECT_EQ(ed().Laenge->caption(), "0:01");
}

TEST_F(Reader, ClearingLeavesBlanksDashesAndAnUnratedFile) {
    const std::string f = vollMarkiert("a.mp3");
    ed().laden(f, true);
    // Shown first, so the check below proves that loeschen hides it.
    ed().speichermsg->show();
    // A clear leaves a single space in the edits, an empty genre, dashes and a placeholder date in
    // the captions, and no rating.
    ed().loeschen(true, true, true);
    for (ui::TEdit* e : {ed().id3v1titel.get(), ed().id3v1kommentar.get(), ed().id3v2titel.get(),
                         ed().id3v2encodedvon.get(), ed().id3v2url.get()})
        EXPECT_EQ(e->text(), " ");
    EXPECT_EQ(ed().ID3v1typ->text(), "");
    EXPECT_TRUE(ed().id3v2kommentar->lines().empty());
    EXPECT_FALSE(ed().bewertet());
    EXPECT_EQ(ed().mp3wertung->position(), 1);
    EXPECT_EQ(ed().mp3gruppe->text(), "");
    EXPECT_EQ(ed().Bitrate->caption(), "--");
    EXPECT_EQ(ed().headerposition->caption(), "--");
    EXPECT_EQ(ed().Dateidatum->caption(), "xx.xx.xxxx");
    EXPECT_FALSE(ed().speichermsg->visible());

    // Each group alone.
    ed().laden(f, true);
    // The three flags pick ID3v1, ID3v2 with the rating, and the audio information; only the
    // middle group is cleared here, so the ID3v1 title and bitrate stay.
    ed().loeschen(false, true, false);
    EXPECT_EQ(ed().id3v1titel->text(), "V1Titel");
    EXPECT_EQ(ed().id3v2titel->text(), " ");
    EXPECT_FALSE(ed().bewertet());
    EXPECT_EQ(ed().Bitrate->caption(), "128 kbit");
}

TEST_F(Reader, ATinyFileShowsItsHeaderButNoTagsAndReportsTheId3v1Read) {
    // A valid frame header in 200 bytes: the tag objects refuse the file.
    std::string d(200, '\0');
    // Four header bytes and then zeros: the audio captions can still be read, but 200 bytes are
    // too few for the tag objects.
    d.replace(0, 4, "\xFF\xFB\x90\x64");
    dir.write("klein.mp3", d);
    const std::string f = dir.win("klein.mp3");
    ed().loeschen(true, true, true);
    // With errors shown, the ID3v1 reader's refusal E101 becomes one warning with an OK button.
    ed().laden(f, true);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(dialogs.shown[0].buttons, ui::mbOK);
    EXPECT_EQ(dialogs.shown[0].text,
              "Es ist ein Fehler beim Laden des ID3v1 Tags aufgetreten:\n\r( Datei <= 200 Bytes! (E101))");
    // The header is still shown, while both titles keep the cleared single space.
    EXPECT_EQ(ed().Layer->caption(), "Layer III");
    EXPECT_EQ(ed().id3v1titel->text(), " ");
    EXPECT_EQ(ed().id3v2titel->text(), " ");

    // Without errors shown: nothing; with the status window up: its log.
    dialogs.clear();
    // With false the error gives no dialog at all.
    ed().laden(f, false);
    EXPECT_TRUE(dialogs.shown.empty());
    // With the status window visible the error goes into its log instead: the file name, then the
    // message with a leading > and its line break flattened to a space, then an empty line.
    statusframe->Show();
    ed().laden(f, true);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(statusframe->log_memo->lines(),
              (std::vector<std::string>{f, ">Es ist ein Fehler beim Laden des ID3v1 Tags aufgetreten: ( Datei <= 200 Bytes! (E101))", ""}));
    statusframe->Hide();

    // A save of what the user typed reports the refusal of the ID3v1 writer.
    Tageditor_unit::editordatei = f;
    ed().id3v1titel->setText("Neu");
    // The ID3v1 writer refuses with E104, speichern answers false and the file stays untouched.
    EXPECT_FALSE(ed().speichern(f));
    EXPECT_EQ(dialogs.texts().back(),
              "Es ist ein Fehler beim Speichern des ID3v1 Tags aufgetreten:\n\r(Datei <= 200 Bytes! (E104))");
    EXPECT_EQ(dir.read("klein.mp3"), d);
}

TEST_F(Reader, AGenreByteAboveTheTableShowsTheEmptyEntryAndSavesGenreZero) {
    const std::string f = mp3("a.mp3");
    std::string data = bytes("a.mp3") + v1block("Lied", 2, 200);
    dir.write("a.mp3", data);
    ed().loeschen(true, true, true);
    ed().laden(f, true);
    // A genre beyond the table shows as entry 0, the empty name.
    EXPECT_EQ(ed().ID3v1typ->itemIndex(), 0);
    EXPECT_EQ(ed().ID3v1typ->text(), "");
    Tageditor_unit::editordatei = f;
    ASSERT_TRUE(ed().speichern(f));
    const std::string after = bytes("a.mp3");
    // Same length: the ID3v1 block was rewritten in place and no ID3v2 tag was put in front.
    ASSERT_EQ(after.size(), data.size());
    EXPECT_EQ(after.substr(after.size() - 128, 3), "TAG");
    // The genre byte is now 0, which mutagen names Blues.
    EXPECT_EQ(after.back(), '\0');
    EXPECT_EQ(fx::mutagen(dir.path("a.mp3"))["v1"].toObject()["TCON"].toString(), "Blues");
}

TEST_F(Reader, GoaIsGenreZeroInId3v1AndItsNameInId3v2) {
    const std::string f = mp3("a.mp3");
    ed().loeschen(true, true, true);
    ed().laden(f, true);
    const auto& g = tageditorgenres();
    // Goa's index in the editor's list, not an ID3v1 genre number.
    const int goa = static_cast<int>(std::find(g.begin(), g.end(), "Goa") - g.begin());
    ed().ID3v1typ->setItemIndex(goa);
    // A title keeps the ID3v1 block from being empty.
    ed().id3v1titel->setText("T");
    ed().id3v2typ->setText("Goa");
    Tageditor_unit::editordatei = f;
    ASSERT_TRUE(ed().speichern(f));
    const QJsonObject m = fx::mutagen(dir.path("a.mp3"));
    // The ID3v1 block holds only a table number and Goa is saved there as 0, which mutagen reads
    // as Blues, while the ID3v2 frame keeps the name.
    EXPECT_EQ(m["v1"].toObject()["TCON"].toString(), "Blues");
    EXPECT_EQ(m["frames"].toObject()["TCON"].toString(), "Goa");
}

TEST_F(Reader, AGroupOnAnUnratedFileSavesRatingOneWithTheGroup) {
    const std::string f = mp3("a.mp3");
    ed().loeschen(true, true, true);
    ed().laden(f, true);
    ASSERT_FALSE(ed().bewertet());
    ed().mp3gruppe->setText("Jazz");
    // The change handler rates the file as soon as a group is typed, since the group is saved in
    // the rating frame.
    ed().mp3gruppeChange();
    EXPECT_TRUE(ed().bewertet());
    Tageditor_unit::editordatei = f;
    ASSERT_TRUE(ed().speichern(f));
    const QJsonObject frames = fx::mutagen(dir.path("a.mp3"))["frames"].toObject();
    EXPECT_EQ(frames.keys(), QStringList{"PRIV"});
    // Rating 1 and the group in the one PRIV frame; the untagged file had no frames before.
    EXPECT_EQ(frames["PRIV"].toString(), QString::fromLatin1("SONBRIX\xA1" "1\xA1Jazz"));

    // The frame's separator cannot cut a group short.
    ed().mp3gruppe->setText("Jazz\xA1Rock");
    ASSERT_TRUE(ed().speichern(f));
    ed().loeschen(true, true, true);
    ed().laden(f, true);
    // The separator byte is dropped on save, so the group reads back joined.
    EXPECT_EQ(ed().mp3gruppe->text(), "JazzRock");
}

TEST_F(Reader, RemovingAllId3v2TextsOfARatedFileKeepsOnlyTheRatingFrame) {
    const std::string f = vollMarkiert("a.mp3");
    ed().loeschen(true, true, true);
    ed().laden(f, true);
    for (ui::TEdit* e : {ed().id3v2titel.get(), ed().id3v2artist.get(), ed().id3v2album.get(), ed().id3v2jahr.get(),
                         ed().id3v2track.get(), ed().Id3v2composer.get(), ed().ID3v2origartist.get(),
                         ed().ID3v2copyright.get(), ed().id3v2url.get(), ed().id3v2encodedvon.get()})
        e->setText("");
    ed().id3v2typ->setText("");
    ed().id3v2kommentar->clear();
    // Without the ID3v1 tag too, since mutagen shows its texts as frames.
    ed().loeschen(true, false, false);
    Tageditor_unit::editordatei = f;
    ASSERT_TRUE(ed().speichern(f));
    const QJsonObject m = fx::mutagen(dir.path("a.mp3"));
    // All ten texts, the genre and the comment are gone; only PRIV remains, still rating 4 and
    // group Oldies.
    EXPECT_EQ(m["frames"].toObject().keys(), QStringList{"PRIV"});
    EXPECT_EQ(m["frames"].toObject()["PRIV"].toString(), QString::fromLatin1("SONBRIX\xA1" "4\xA1Oldies"));
    TID3v2Tag v2;
    // The program's own reader agrees with mutagen: an empty title and the unchanged PRIV data.
    ASSERT_TRUE(v2.readtag(f));
    EXPECT_EQ(v2.TIT2, "");
    EXPECT_EQ(v2.PRIV, "SONBRIX\xA1" "4\xA1Oldies");
}

TEST_F(Reader, APlayersPrivFrameAfterOursKeepsTheRatingShownAndSaved) {
    // mutagen writes the longer frame last: the player's comes after ours.
    const std::string f = mp3("a.mp3");
    werkzeug("a.mp3", "/usr/bin/python3 -c 'import sys\n"
                      "from mutagen.id3 import ID3, TIT2, PRIV\n"
                      "t = ID3(); t.add(TIT2(encoding=0, text=\"Titel\"))\n"
                      "t.add(PRIV(owner=\"\", data=b\"SONBRIX\\xa13\\xa1Jazz\"))\n"
                      "t.add(PRIV(owner=\"WM/MediaClassPrimaryID\", data=bytes(range(100, 116))))\n"
                      "t.save(sys.argv[1], v2_version=3)' %f");
    // Precondition: our frame comes first in the file, the order this test is about.
    ASSERT_LT(bytes("a.mp3").find("SONBRIX"), bytes("a.mp3").find("WM/MediaClassPrimaryID"));
    ed().loeschen(true, true, true);
    ed().laden(f, true);
    EXPECT_TRUE(ed().bewertet());
    EXPECT_FALSE(ed().dummy_mp3wertung->visible());
    EXPECT_EQ(ed().mp3wertung->position(), 3);
    EXPECT_EQ(ed().mp3gruppe->text(), "Jazz");
    Tageditor_unit::editordatei = f;
    // A new group replaces our frame; the player's stays as it was.
    ed().mp3gruppe->setText("Blues");
    ASSERT_TRUE(ed().speichern(f));
    const std::string danach = bytes("a.mp3");
    EXPECT_NE(danach.find("SONBRIX\xA1" "3\xA1" "Blues"), std::string::npos);
    // The old group appears nowhere in the file.
    EXPECT_EQ(danach.find("Jazz"), std::string::npos);
    std::string theirs = "WM/MediaClassPrimaryID";
    theirs += '\0';
    // The player's frame as written: its owner, a NUL, then the sixteen bytes 100 to 115.
    for (int b = 100; b < 116; ++b) theirs += static_cast<char>(b);
    EXPECT_NE(danach.find(theirs), std::string::npos);
    ed().loeschen(true, true, true);
    ed().laden(f, true);
    // Reloaded, rating and new group come from our frame, undisturbed by the player's frame after
    // it.
    EXPECT_EQ(ed().mp3wertung->position(), 3);
    EXPECT_EQ(ed().mp3gruppe->text(), "Blues");
    EXPECT_EQ(fx::mutagen(dir.path("a.mp3"))["frames"].toObject()["TIT2"].toString(), "Titel");
}

TEST_F(Reader, AnEmptyCommentFrameShowsAndSavesNoComment) {
    // eyeD3's library writes a comment of empty text with a description.
    const std::string f = mp3("a.mp3");
    // eyeD3 writes an ID3v2.3 tag in UTF-16 with the title and a comment of empty text described
    // Beschr.
    werkzeug("a.mp3", "/usr/bin/python3 -c 'import sys, eyed3\n"
                      "f = eyed3.load(sys.argv[1]); f.initTag(version=(2, 3, 0))\n"
                      "f.tag.title = \"Titel\"; f.tag.comments.set(\"\", \"Beschr\")\n"
                      "f.tag.save(encoding=\"utf16\")' %f");
    ASSERT_NE(bytes("a.mp3").find("COMM"), std::string::npos);
    ed().loeschen(true, true, true);
    ed().laden(f, true);
    EXPECT_EQ(ed().id3v2titel->text(), "Titel");
    // An empty-text comment shows as no comment at all.
    EXPECT_TRUE(ed().id3v2kommentar->lines().empty());
    Tageditor_unit::editordatei = f;
    // Nothing changed in the ID3v2 fields: the tag stays as it was.
    const std::string vorher = bytes("a.mp3");
    ASSERT_TRUE(ed().speichern(f));
    // The start of the file, where the ID3v2 tag sits, is unchanged.
    EXPECT_EQ(bytes("a.mp3").substr(0, 200), vorher.substr(0, 200));
    EXPECT_EQ(fx::mutagen(dir.path("a.mp3"))["frames"].toObject()["TIT2"].toString(), "Titel");
}

TEST_F(Reader, EmptyControlsRemoveTheTags) {
    const std::string f = vollMarkiert("a.mp3");
    const std::string audio = fx::audioOf(bytes("a.mp3"));
    // Nothing is loaded, so every control holds the cleared state when speichern runs.
    ed().loeschen(true, true, true);
    Tageditor_unit::editordatei = f;
    ASSERT_TRUE(ed().speichern(f));
    const std::string after = bytes("a.mp3");
    // The ID3v2 tag is removed entirely.
    EXPECT_NE(after.substr(0, 3), "ID3");
    // The ID3v1 block is not cut off but overwritten with 128 zero bytes, which mutagen reads as
    // no ID3v1 tag.
    EXPECT_EQ(after.substr(after.size() - 128), std::string(128, '\0')) << "the ID3v1 block is zeroed";
    // Everything before it is exactly the audio.
    EXPECT_EQ(after.substr(0, after.size() - 128), audio);
    const QJsonObject m = fx::mutagen(dir.path("a.mp3"));
    EXPECT_TRUE(m["frames"].toObject().isEmpty());
    EXPECT_TRUE(m["v1"].toObject().isEmpty());
}

TEST_F(Reader, TheRemoveButtonsTakeTheTagOffAtOnceAndClearTheirControls) {
    const std::string f = vollMarkiert("a.mp3");
    ed().loeschen(true, true, true);
    ed().laden(f, true);
    Tageditor_unit::editordatei = f;
    // Reset so the check below proves the click set the flag.
    Tageditor_unit::geaendert = false;
    // Takes the ID3v2 tag off the file at once, without speichern, and clears the ID3v2 controls
    // and the rating, whose frame went with the tag.
    ed().loescheID3v2Click();
    EXPECT_TRUE(Tageditor_unit::geaendert);
    EXPECT_NE(bytes("a.mp3").substr(0, 3), "ID3");
    EXPECT_EQ(ed().id3v2titel->text(), " ");
    EXPECT_FALSE(ed().bewertet());
    // The ID3v1 controls are untouched by the ID3v2 removal.
    EXPECT_EQ(ed().id3v1titel->text(), "V1Titel");
    ed().loescheID3v1Click();
    EXPECT_EQ(ed().id3v1titel->text(), " ");
    // The ID3v1 removal likewise writes the file at once.
    EXPECT_TRUE(fx::mutagen(dir.path("a.mp3"))["v1"].toObject().isEmpty());
}

TEST_F(Reader, CopyingBetweenTheTagsTakesFiveTextsTheGenrePositionAndTheComment) {
    const std::string f = vollMarkiert("a.mp3");
    ed().loeschen(true, true, true);
    ed().laden(f, true);
    Tageditor_unit::geaendert = false;
    // Copies ID3v1 into ID3v2: title, artist, album, year, track, the genre by name and the
    // comment; the change is flagged for saving.
    ed().ID3v1ID3v2Click();
    EXPECT_TRUE(Tageditor_unit::geaendert);
    EXPECT_EQ(ed().id3v2titel->text(), "V1Titel");
    EXPECT_EQ(ed().id3v2artist->text(), "V1Band");
    EXPECT_EQ(ed().id3v2album->text(), "V1Platte");
    EXPECT_EQ(ed().id3v2jahr->text(), "1998");
    EXPECT_EQ(ed().id3v2track->text(), "9");
    EXPECT_EQ(ed().id3v2typ->text(), "Folk");
    EXPECT_EQ(ed().id3v2kommentar->lines(), std::vector<std::string>{"V1Kommentar"});
    // Fields without an ID3v1 counterpart keep their ID3v2 texts.
    EXPECT_EQ(ed().Id3v2composer->text(), "Komponist") << "only the five texts, genre and comment";

    // Reloading restores both tags before copying the other way.
    ed().laden(f, true);
    ed().ID3v2ID3v1Click();
    EXPECT_EQ(ed().id3v1titel->text(), "Gr\xFC\xDF" "e");
    // The track is copied as text, 3/9 included.
    EXPECT_EQ(ed().id3v1track->text(), "3/9");
    EXPECT_EQ(ed().ID3v1typ->text(), "Synthpop");
    // Only the first comment line goes into the one-line ID3v1 comment.
    EXPECT_EQ(ed().id3v1kommentar->text(), "Erste");
}

TEST_F(Reader, SwapAndFileNameFillTitleAndArtist) {
    const std::string f = mp3("Artist - Song - Live.mp3");
    ed().loeschen(true, true, true);
    Tageditor_unit::editordatei = f;
    // Splits the file name in editordatei, without its extension, into artist and title as
    // name2titelartist does.
    ed().dateinameid3v1Click();
    EXPECT_EQ(ed().id3v1artist->text(), "Artist");
    EXPECT_EQ(ed().id3v1titel->text(), "Song  Live");
    // Swaps the ID3v1 title and artist.
    ed().tauschenClick();
    EXPECT_EQ(ed().id3v1artist->text(), "Song  Live");
    EXPECT_EQ(ed().id3v1titel->text(), "Artist");
    ed().id3v2titel->setText("T2");
    ed().id3v2artist->setText("A2");
    // Does the same swap for ID3v2.
    ed().SpeedButton1Click();
    EXPECT_EQ(ed().id3v2titel->text(), "A2");
    EXPECT_EQ(ed().id3v2artist->text(), "T2");
}

struct NameCase {
    std::string name, artist, title;
};
class Name2TitelArtist : public ::testing::TestWithParam<NameCase> {};
TEST_P(Name2TitelArtist, Splits) {
    // Preset so each case shows both outputs are overwritten, even with an empty string.
    std::string a = "x", t = "y";
    TTageditor::name2titelartist(GetParam().name, a, t);
    EXPECT_EQ(a, GetParam().artist);
    EXPECT_EQ(t, GetParam().title);
}
// From the cases: the first dash separates artist and title, later dashes are removed, so Song -
// Live becomes Song  Live with two spaces; each part is trimmed; with no dash or an empty side the
// text goes to the title and the artist is empty.
INSTANTIATE_TEST_SUITE_P(Names, Name2TitelArtist,
                         ::testing::Values(NameCase{"Artist - Song - Live", "Artist", "Song  Live"},
                                           NameCase{" Band-Lied ", "Band", "Lied"},
                                           NameCase{"NurTitel", "", "NurTitel"},
                                           NameCase{"Band -", "", "Band"}, NameCase{"- Lied", "", "Lied"},
                                           NameCase{"", "", ""}),
                         Fallname());

struct DisplayCase {
    const char* name;
    std::string a2, t2, a1, t1, file, expected;
};
// Names the case in gtest output instead of dumping its strings.
void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }
class DisplayName : public Reader, public ::testing::WithParamInterface<DisplayCase> {};
TEST_P(DisplayName, ComesFromId3v2ThenId3v1ThenTheFileName) {
    const DisplayCase& c = GetParam();
    ed().id3v2artist->setText(c.a2);
    ed().id3v2titel->setText(c.t2);
    ed().id3v1artist->setText(c.a1);
    ed().id3v1titel->setText(c.t1);
    // A bare file name suffices; the fallback uses it without its extension.
    Tageditor_unit::editordatei = "C:\\MP3\\" + c.file;
    EXPECT_EQ(ed().anzeigename(), c.expected);
}
// From the cases: a single space counts as empty and a one-character text as missing; ID3v2 is
// used if it gives artist or title, then ID3v1 by the same rule, else the file name, so B and L
// fall through to B1 - L1.
INSTANTIATE_TEST_SUITE_P(
    Names, DisplayName,
    ::testing::Values(DisplayCase{"Both", "Band", "Lied", "B1", "L1", "f.mp3", "Band - Lied"},
                      DisplayCase{"TitleOnly", " ", "Lied", "B1", "L1", "f.mp3", "Lied"},
                      DisplayCase{"ArtistOnly", "Band", "L", "B1", "L1", "f.mp3", "Band"},
                      DisplayCase{"OneCharacterTitleFallsToId3v1", "B", "L", "B1", "L1", "f.mp3", "B1 - L1"},
                      DisplayCase{"FileNameLast", " ", "L", "", "x", "Datei Name.mp3", "Datei Name"}),
    [](const ::testing::TestParamInfo<DisplayCase>& i) { return std::string(i.param.name); });

TEST(Genres, BothBoxesOfferTheEmptyEntryAndTheSortedNames) {
    const std::vector<std::string>& g = tageditorgenres();
    // Entry 0 is the empty name, so 149 entries are 148 names.
    ASSERT_EQ(g.size(), 149u);
    EXPECT_EQ(g[0], "");
    auto upper = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    // Starts at 2 so the empty entry 0 stays out of the case-insensitive order check.
    for (size_t i = 2; i < g.size(); ++i) EXPECT_LE(upper(g[i - 1]), upper(g[i])) << g[i - 1] << " / " << g[i];
    // Every genre of the ID3v1 table up to id3maxgenre must be offered.
    for (int i = 0; i <= id3maxgenre; ++i)
        EXPECT_NE(std::find(g.begin(), g.end(), id3genres[i]), g.end()) << id3genres[i];
    // Further names must be offered as well; Goa among them is saved in ID3v1 as genre 0, as a
    // test above shows.
    for (const char* n : {"Goa", "Drum & Base", "Club-House", "Hardcore", "Terror", "Indie", "BritPop", "Polsk Punk",
                          "Beat", "Christian Gangsta", "Heavy Metal", "Black Metal", "Crossover",
                          "Contemporary Christian", "Christian Rock", "Merengue", "Salsa", "Thrash Metal", "Anime",
                          "JPop", "Synthpop"})
        EXPECT_NE(std::find(g.begin(), g.end(), n), g.end()) << n;
    std::vector<std::string> sorted = g;
    std::sort(sorted.begin(), sorted.end());
    // After sorting, equal neighbours would mean a name appears twice.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "no name twice";
}

TEST_F(Reader, TheGenreBoxesHoldTheList) {
    EXPECT_EQ(ed().ID3v1typ->items(), tageditorgenres());
    EXPECT_EQ(ed().id3v2typ->items(), tageditorgenres());
    // The ID3v1 box only allows picking from the list, since ID3v1 stores a number; the ID3v2 box
    // also takes typed names.
    EXPECT_EQ(ed().ID3v1typ->style(), ui::TComboBox::csDropDownList);
    EXPECT_EQ(ed().id3v2typ->style(), ui::TComboBox::csDropDown);
}

} // namespace
