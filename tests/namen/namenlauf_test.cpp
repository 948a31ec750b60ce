// One file's step of both tools on real MP3s: renaming after the tags with
// "(n)" numbering and never over a file, and tags written from the name, as
// mutagen reads them.
#include "common/fallname.h"
#include "mp3info/fremdtagfaelle.h"
#include "namen/namenlauf_fixture.h"
#include "platform/cp1252.h"

#include "platform/text.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace spezial;

namespace {

// Builds the "Artist - Titel" rename setting: list 1 artist, list 2 title, lists 3 and 4 on their
// blank entries, and only separator 1 switched on with "-". The expected names below show that the
// builder sets a blank on each side of the "-".
Umbenennoptionen artistTitel() {
    Umbenennoptionen o;
    // leereintrag(3) and leereintrag(4) are the blank first entries of lists 3 and 4, so those
    // parts take no field.
    o.aufbau.wahl = {"Artist", "Titel", leereintrag(3), leereintrag(4)};
    o.aufbau.separator = {"-", "", ""};
    o.aufbau.separatorAn = {true, false, false};
    return o;
}

class NamenAusTags : public NamenOrdner {
protected:
    // Runs the one-file rename step on the Windows-style path of the file, with headerleser() and
    // the fixture's sinks, so a failure lands in log and the debug lines land in breadcrumbs.
    void umbenennen(const std::string& rel, const Umbenennoptionen& o = artistTitel()) {
        dateinamennachtragen_datei(win(rel), o, headerleser(), meldungen());
    }
};

// The order of the three calls decides the numbers: a.mp3 finds the plain name free, b.mp3 finds
// it taken and gets "(1)", and c.mp3 finds both taken and gets "(2)".
TEST_F(NamenAusTags, SameTagsGetNumbersAndTheAudioStaysWhole) {
    std::vector<std::string> inhalt;
    for (const char* n : {"a.mp3", "b.mp3", "c.mp3"}) {
        mp3(n, "-a Abba -t Waterloo");
        // The bytes of each file are kept so the test can show that the rename moved the files
        // without touching their content, and which file got which number.
        inhalt.push_back(musik.read(n));
    }
    umbenennen("a.mp3");
    umbenennen("b.mp3");
    umbenennen("c.mp3");
    // namen() sorts by byte: "(" sorts before ".", so the numbered names come ahead of the plain
    // one.
    EXPECT_EQ(namen(), (std::vector<std::string>{"Abba - Waterloo(1).mp3", "Abba - Waterloo(2).mp3",
                                                 "Abba - Waterloo.mp3"}));
    EXPECT_EQ(musik.read("Abba - Waterloo.mp3"), inhalt[0]);
    EXPECT_EQ(musik.read("Abba - Waterloo(1).mp3"), inhalt[1]);
    EXPECT_EQ(musik.read("Abba - Waterloo(2).mp3"), inhalt[2]);
    // A rename that succeeds writes nothing to the log; it leaves only a debug line.
    EXPECT_TRUE(log.empty());
    ASSERT_FALSE(breadcrumbs.empty());
    // The step for c.mp3 ran last, so the last debug line names its old path and its new one, with
    // "\n\r" between the parts.
    EXPECT_EQ(breadcrumbs.back(), "Dateinamenwiederherstellung: Umbenennen von \n\r" + win("c.mp3") +
                                      "\n\rnach\n\r" + win("Abba - Waterloo(2).mp3"));
}

// The prefix is joined with no blank: "01" and "Intro" give "01Intro", while the "?" of the second
// title is dropped by the name cleaner.
TEST_F(NamenAusTags, PrefixAndCleanedTitle) {
    mp3("x.mp3", "-t Intro");
    mp3("y.mp3", "-t \"What's Up?\"");
    Umbenennoptionen o;
    o.aufbau.pretext = "01";
    o.aufbau.wahl = {"Titel", leereintrag(2), leereintrag(3), leereintrag(4)};
    umbenennen("x.mp3", o);
    // The same options serve the second file once the prefix is cleared, so y.mp3 gets no prefix.
    o.aufbau.pretext.clear();
    umbenennen("y.mp3", o);
    EXPECT_EQ(namen(), (std::vector<std::string>{"01Intro.mp3", "What's Up.mp3"}));
}

TEST_F(NamenAusTags, AFileThatAlreadyHasItsNameInAnyCaseIsLeftAlone) {
    std::filesystem::create_directory(musik.path("gleich"));
    std::filesystem::create_directory(musik.path("gross"));
    const std::string a = mp3("gleich/Abba - Waterloo.mp3", "-a Abba -t Waterloo");
    const std::string b = mp3("gross/ABBA - WATERLOO.MP3", "-a Abba -t Waterloo");
    const ino_t ia = inode(a), ib = inode(b);
    // The relative path is given with a backslash, in the form of the Windows-style path that the
    // step takes.
    umbenennen("gleich\\Abba - Waterloo.mp3");
    umbenennen("gross\\ABBA - WATERLOO.MP3");
    // An unchanged inode shows that the file was neither renamed nor replaced by a copy, even
    // where only its case differs from the built name.
    EXPECT_EQ(inode(a), ia);
    EXPECT_EQ(inode(b), ib);
    // The upper-case folder still holds one entry: no "(1)" name was made beside the file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(musik.path("gross")), {}), 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(NamenAusTags, ATargetThatAppearsBeforeTheRenameIsNotReplaced) {
    mp3("a.mp3", "-a Abba -t Waterloo");
    const std::string alt = musik.read("a.mp3");
    // The hook gets the chosen target just before the rename; writing a file there plays another
    // program taking the name between the choice and the move. TearDown clears the hook again.
    vorUmbenennen = [this](const std::string& ziel) {
        EXPECT_EQ(ziel, win("Abba - Waterloo.mp3"));
        musik.write("Abba - Waterloo.mp3", "someone else's file");
    };
    umbenennen("a.mp3");
    EXPECT_EQ(musik.read("Abba - Waterloo.mp3"), "someone else's file");
    // The step must not rename over the new file: the foreign file keeps its text and a.mp3 keeps
    // its bytes and its name.
    EXPECT_EQ(musik.read("a.mp3"), alt);
    ASSERT_EQ(log.size(), 1u);
    // The first half of the log entry names both paths, joined by " -> ".
    EXPECT_EQ(log[0].first, win("a.mp3") + " -> " + win("Abba - Waterloo.mp3"));
    EXPECT_EQ(log[0].second, "Fehler beim Umbenennen der Datei!");
}

TEST_F(NamenAusTags, AFailingRenameIsLoggedAndTheFileStays) {
    mp3("a.mp3", "-a Abba -t Waterloo");
    // Makes a rename in the music folder fail, so the step takes its error path.
    plat::failFileOperation(plat::FileOp::Rename, 1, musik.win());
    umbenennen("a.mp3");
    EXPECT_EQ(namen(), std::vector<std::string>{"a.mp3"});
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].second, "Fehler beim Umbenennen der Datei!");
}

// The artist tag is missing. With auchwennnichtalle off, the file is skipped; with it on, the name
// is built from the title alone, as "Waterloo" with no leftover separator.
TEST_F(NamenAusTags, MissingFieldsSkipUnlessAllowed) {
    mp3("a.mp3", "-t Waterloo");
    Umbenennoptionen o = artistTitel();
    o.auchwennnichtalle = false;
    umbenennen("a.mp3", o);
    EXPECT_EQ(namen(), std::vector<std::string>{"a.mp3"});
    o.auchwennnichtalle = true;
    umbenennen("a.mp3", o);
    EXPECT_EQ(namen(), std::vector<std::string>{"Waterloo.mp3"});
}

// An untagged file with no prefix gives an empty name and is skipped; with the prefix "Live", that
// prefix alone becomes the name.
TEST_F(NamenAusTags, NoFieldsAndNoPrefixIsSkippedAPrefixAloneIsAName) {
    mp3("a.mp3");
    umbenennen("a.mp3");
    EXPECT_EQ(namen(), std::vector<std::string>{"a.mp3"});
    Umbenennoptionen o = artistTitel();
    o.aufbau.pretext = "Live";
    umbenennen("a.mp3", o);
    EXPECT_EQ(namen(), std::vector<std::string>{"Live.mp3"});
}

// With nurdateinamensrep set, the file under "alt~1" is renamed, while b.mp3, whose path has no
// "~", keeps its name.
TEST_F(NamenAusTags, RepairOnlyWhereThePathHoldsTheCharacter) {
    std::filesystem::create_directory(musik.path("alt~1"));
    mp3("alt~1/a.mp3", "-a Abba -t Waterloo");
    mp3("b.mp3", "-a Abba -t SOS");
    Umbenennoptionen o = artistTitel();
    o.nurdateinamensrep = true;
    umbenennen("alt~1\\a.mp3", o);
    umbenennen("b.mp3", o);
    EXPECT_TRUE(da("alt~1/Abba - Waterloo.mp3"));
    EXPECT_TRUE(da("b.mp3"));
}

// A path to no file leaves the folder empty and writes no log line.
TEST_F(NamenAusTags, AVanishedFileIsNotRenamedNorReported) {
    umbenennen("weg.mp3");
    EXPECT_TRUE(namen().empty());
    EXPECT_TRUE(log.empty());
}

// ---- tags from names

Nachtragoptionen beispiel() {
    // The split that mirrors artistTitel(); wahlsonst sends the whole name into the title when the
    // name does not split.
    Nachtragoptionen o;
    o.zerlegung.wahl = {"Artist", "Titel", leereintrag(3), leereintrag(4)};
    o.zerlegung.separator = {"-", "", ""};
    o.zerlegung.separatorAn = {true, false, false};
    o.zerlegung.wahlsonst = "Titel";
    return o;
}

class TagsAusNamen : public NamenOrdner {
protected:
    void nachtragen(const std::string& rel, const Nachtragoptionen& o = beispiel()) {
        // Runs the one-file tag step, with the same sinks as the rename step.
        id3nachtragen_datei(win(rel), o, headerleser(), meldungen());
    }
    QJsonObject frames(const std::string& rel) { return fx::mutagen(musik.path(rel))["frames"].toObject(); }
    // The frames of the ID3v2 tag alone: mutagen adds the texts of an ID3v1
    // tag as frames, so it reads a copy without the last 128 bytes.
    QJsonObject v2frames(const std::string& rel) {
        std::string d = musik.read(rel);
        // An ID3v1 tag is the last 128 bytes, starting with "TAG"; only then are they cut off, and
        // a shorter file or a file without them is read whole.
        if (d.size() >= 128 && d.compare(d.size() - 128, 3, "TAG") == 0) d.resize(d.size() - 128);
        // The copy is written beside the MP3 and removed again, so namen() and later reads see the
        // folder unchanged.
        musik.write("ohne_v1.bin", d);
        const QJsonObject f = fx::mutagen(musik.path("ohne_v1.bin"))["frames"].toObject();
        std::filesystem::remove(musik.path("ohne_v1.bin"));
        return f;
    }
};

// The file has no tag. From the name "Abba - Waterloo.mp3" the step writes an ID3v2.3 tag and an
// ID3v1 tag, each holding only the title "Waterloo" and the artist "Abba".
TEST_F(TagsAusNamen, MutagenReadsTitleAndArtistFromBothTags) {
    mp3("Abba - Waterloo.mp3");
    const std::string audio = fx::audioOf(musik.read("Abba - Waterloo.mp3"));
    nachtragen("Abba - Waterloo.mp3");
    const QJsonObject m = fx::mutagen(musik.path("Abba - Waterloo.mp3"));
    EXPECT_EQ(m["version"].toString(), "2.3");
    const QJsonObject f = m["frames"].toObject();
    EXPECT_EQ(f["TIT2"].toString(), "Waterloo");
    EXPECT_EQ(f["TPE1"].toString(), "Abba");
    EXPECT_FALSE(f.contains("TALB"));
    const QJsonObject alt = m["v1"].toObject();
    EXPECT_EQ(alt["TIT2"].toString(), "Waterloo");
    EXPECT_EQ(alt["TPE1"].toString(), "Abba");
    // The ID3v1 genre is a byte; with no genre given it is 0, which mutagen reads as "Blues".
    EXPECT_EQ(alt["TCON"].toString(), "Blues") << "the empty genre is genre 0";
    // fx::audioOf compares the audio apart from the tags, so writing both tags left the sound
    // itself unchanged.
    EXPECT_EQ(fx::audioOf(musik.read("Abba - Waterloo.mp3")), audio);
    EXPECT_TRUE(log.empty());
}

TEST_F(TagsAusNamen, ATitleOutsideLatin1ReadsBackInMutagenAsTheNameHasIt) {
    // Dash, quotes and euro sign: Windows-1252 characters that ISO-8859-1 lacks.
    const std::string titel = "B\xFC" "ckeburg \x96 Gro\xDF \x84Live\x93 \x80";
    const std::string name = "Abba - " + titel + ".mp3";
    // The file on disk has the UTF-8 form of the name, while the step is given the code-page form
    // of the name.
    mp3(plat::cp1252ToUtf8(name));
    nachtragen(name);
    // v2frames() keeps the ID3v1 texts, which mutagen also adds as frames, out of the comparison.
    const QJsonObject f = v2frames(plat::cp1252ToUtf8(name));
    EXPECT_EQ(f["TIT2"].toString().toStdString(), plat::cp1252ToUtf8(titel));
    EXPECT_EQ(f["TPE1"].toString(), "Abba");
    EXPECT_TRUE(log.empty());
}

TEST_F(TagsAusNamen, AnExistingTitleWithoutOverwriteStaysByteForByte) {
    // id3v2's "-2" writes an ID3v2 tag only, here with the title "Alt", so the file counts as
    // tagged.
    mp3("Abba - Waterloo.mp3", "-2 -t Alt");
    const std::string vorher = musik.read("Abba - Waterloo.mp3");
    nachtragen("Abba - Waterloo.mp3");
    EXPECT_EQ(musik.read("Abba - Waterloo.mp3"), vorher);
    Nachtragoptionen o = beispiel();
    // With ueberschreiben, the title that is already there is replaced by the title taken from the
    // name.
    o.ueberschreiben = true;
    nachtragen("Abba - Waterloo.mp3", o);
    EXPECT_EQ(frames("Abba - Waterloo.mp3")["TIT2"].toString(), "Waterloo");
}

TEST_F(TagsAusNamen, TheRewriteDropsYearGenreAndRatingAndKeepsEveryOtherFrame) {
    mp3("Abba - Waterloo.mp3");
    const std::string h = musik.path("Abba - Waterloo.mp3");
    // A full tag with a rating, a picture and another program's data, written by mutagen.
    ASSERT_EQ(fx::run("/usr/bin/python3 -c " +
                      fx::quote("import sys\n"
                                "from mutagen.id3 import ID3,TIT2,TYER,TCON,TCOM,PRIV,APIC,TXXX\n"
                                "t=ID3()\n"
                                "t.add(TYER(encoding=0,text='1974'))\n"
                                "t.add(TCON(encoding=0,text='Pop'))\n"
                                "t.add(TCOM(encoding=0,text='Andersson'))\n"
                                "t.add(PRIV(owner='',data=b'SONBRIX\\xa15\\xa1Gold'))\n"
                                "t.add(PRIV(owner='WM/Provider',data=b'x'))\n"
                                "t.add(TXXX(encoding=0,desc='replaygain_track_gain',text='-6 dB'))\n"
                                "t.add(APIC(encoding=0,mime='image/png',type=3,desc='',data=b'png'))\n"
                                "t.save(sys.argv[1],v2_version=3)\n") +
                      " " + fx::quote(h)),
              0);
    Nachtragoptionen o = beispiel();
    o.ueberschreiben = true;
    nachtragen("Abba - Waterloo.mp3", o);
    // After the rewrite the frames are the two from the name plus the three kept ones; TYER, TCON,
    // TCOM and the rating are gone.
    const QJsonObject f = fx::mutagenFrames(h)["frames"].toObject();
    EXPECT_EQ(f["TIT2"].toObject()["text"].toArray()[0].toString(), "Waterloo");
    EXPECT_EQ(f["TPE1"].toObject()["text"].toArray()[0].toString(), "Abba");
    for (const char* weg : {"TYER", "TCON", "TCOM"}) EXPECT_FALSE(f.contains(weg)) << weg;
    // fx::ohneWertung drops the rating frame; the equal size shows that there was none left to
    // drop.
    EXPECT_TRUE(fx::ohneWertung(f).size() == f.size()) << "the rating has gone";
    for (const char* bleibt : {"PRIV:WM/Provider:x", "TXXX:replaygain_track_gain", "APIC:"})
        EXPECT_TRUE(f.contains(bleibt)) << bleibt;
    // 5 = TIT2 and TPE1 from the name plus PRIV:WM/Provider, TXXX and APIC.
    EXPECT_EQ(f.size(), 5);
}

// The tool over files that other programs tagged: the thirteen fields follow
// the name (the year, genre, rating and the rest go), every other frame stays.
class TagsAusNamenFremd : public TagsAusNamen, public ::testing::WithParamInterface<fx::Fremdtagfall> {};

// The frames of the thirteen fields (the comment is the COMM without a
// description; the year may be TDRC's) and this program's rating frame.
QJsonObject ohneDieDreizehn(QJsonObject frames) {
    // The loop goes over the keys of a copy without the rating; the frame id of a key is the text
    // before its first ':'.
    for (const QString& k : fx::ohneWertung(frames).keys()) {
        const QString id = k.section(':', 0, 0);
        static const QStringList dreizehn = {"TIT2", "TPE1", "TALB", "TYER", "TDRC", "TCON", "TRCK",
                                             "TOPE", "TCOM", "WXXX", "TCOP", "TENC"};
        // A comment with no description has an empty part between the colons, so its key starts
        // "COMM::". The twelve ids here plus that COMM make the thirteen.
        if (dreizehn.contains(id) || k.startsWith("COMM::")) frames.remove(k);
    }
    // The rating is dropped from the result too, so what is compared holds only frames outside the
    // thirteen.
    return fx::ohneWertung(frames);
}

TEST_P(TagsAusNamenFremd, FramesOutsideTheThirteenStay) {
    const fx::Fremdtagfall& fall = GetParam();
    mp3("Abba - Waterloo.mp3");
    const std::string h = musik.path("Abba - Waterloo.mp3");
    // Tags the file in the way this case's program does.
    ASSERT_TRUE(fx::fremdtaggen(fall.name, h));
    const QJsonObject vorher = fx::mutagenFrames(h, fall.v23)["frames"].toObject();
    // A tagged file (a v2.2 tag too) is no untagged one: without
    // "überschreiben" it stays as it is.
    if (!fall.titel.empty()) {
        const std::string datei = musik.read("Abba - Waterloo.mp3");
        nachtragen("Abba - Waterloo.mp3");
        EXPECT_EQ(musik.read("Abba - Waterloo.mp3"), datei);
    }
    Nachtragoptionen o = beispiel();
    o.ueberschreiben = true;
    nachtragen("Abba - Waterloo.mp3", o);
    EXPECT_TRUE(log.empty()) << log.front().second;
    const QJsonObject nachher = fx::mutagenFrames(h, fall.v23)["frames"].toObject();
    // On a mismatch, both frame sets are printed as JSON.
    EXPECT_EQ(ohneDieDreizehn(nachher), ohneDieDreizehn(vorher)) << fx::json(nachher) << "\n" << fx::json(vorher);
    EXPECT_EQ(nachher["TIT2"].toObject()["text"].toArray()[0].toString(), "Waterloo");
    EXPECT_EQ(nachher["TPE1"].toObject()["text"].toArray()[0].toString(), "Abba");
    // The name gives only artist and title, so album, both year forms, genre and composer are gone
    // after the rewrite.
    for (const char* weg : {"TALB", "TYER", "TDRC", "TCON", "TCOM"}) EXPECT_FALSE(nachher.contains(weg)) << weg;
}

INSTANTIATE_TEST_SUITE_P(Faelle, TagsAusNamenFremd, ::testing::ValuesIn(fx::fremdtagfaelle()), Fallname());

TEST_F(TagsAusNamen, RemovalTakesTheID3v2TagAwayAndKeepsTheID3v1Tag) {
    mp3("Abba - Waterloo.mp3", "-2 -a Alt");
    Nachtragoptionen o = beispiel();
    o.ueberschreiben = true;
    // Creating is off and deleting is on: the step removes the ID3v2 tag and still writes the
    // ID3v1 tag with the artist from the name.
    o.id3v2erstellen = false;
    o.id3v2loeschen = true;
    nachtragen("Abba - Waterloo.mp3", o);
    const QJsonObject m = fx::mutagen(musik.path("Abba - Waterloo.mp3"));
    // A mutagen version that starts with "1." means the file holds an ID3v1 tag alone.
    EXPECT_TRUE(m["version"].toString().startsWith("1.")) << "no ID3v2 tag left";
    EXPECT_TRUE(v2frames("Abba - Waterloo.mp3").isEmpty());
    EXPECT_EQ(m["v1"].toObject()["TPE1"].toString(), "Abba");
}

TEST_F(TagsAusNamen, FailingWritesAreLoggedAndTheFileStaysWhole) {
    mp3("Abba - Waterloo.mp3");
    const std::string vorher = musik.read("Abba - Waterloo.mp3");
    // Makes writes to this one file fail, so both saves of the step fail.
    plat::failFileOperation(plat::FileOp::Write, 0, musik.win("Abba - Waterloo.mp3"));
    nachtragen("Abba - Waterloo.mp3");
    plat::clearFileFaults();
    // There is one log line per tag: first the ID3v1 save, then the ID3v2 save. Each text goes on
    // with "(" and the error.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].first, win("Abba - Waterloo.mp3"));
    EXPECT_TRUE(log[0].second.starts_with("Es ist ein Fehler beim Speichern des ID3v1 Tags aufgetreten: ("));
    EXPECT_TRUE(log[1].second.starts_with("Es ist ein Fehler beim Speichern des ID3v2 Tags aufgetreten: ("));
    // Neither failed save changed the file.
    EXPECT_EQ(musik.read("Abba - Waterloo.mp3"), vorher);
}

} // namespace
