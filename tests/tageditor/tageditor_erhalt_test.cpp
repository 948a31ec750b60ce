// What a save through the tag editor keeps: files tagged by other programs
// (mutagen, the id3v2 tool, a hand-made ID3v2.2 tag), opened from the result
// list, only the rating changed, OK; mutagen's whole view of the tag before
// and after, and the editor's view before and after.
#include "tageditor_fixture.h"

#include "common/fallname.h"
#include "mp3info/fremdtagfaelle.h"
#include "mp3info/id3v2.h"
#include "platform/cp1252.h"

#include <gtest/gtest.h>

using namespace tagtest;

namespace {

// The texts of every tag control, by name.
std::map<std::string, std::string> ansicht(TTageditor& e) {
    // Builds one map from the texts of all twenty controls, so two openings of the editor can be
    // compared in a single equality; the rating position is not among them, so adding a rating
    // leaves the map as it was.
    return {{"v1titel", e.id3v1titel->text()},       {"v1artist", e.id3v1artist->text()},
            {"v1album", e.id3v1album->text()},       {"v1jahr", e.id3v1jahr->text()},
            {"v1track", e.id3v1track->text()},       {"v1genre", e.ID3v1typ->text()},
            {"v1kommentar", e.id3v1kommentar->text()}, {"titel", e.id3v2titel->text()},
            {"artist", e.id3v2artist->text()},       {"album", e.id3v2album->text()},
            {"jahr", e.id3v2jahr->text()},           {"track", e.id3v2track->text()},
            {"genre", e.id3v2typ->text()},           {"kommentar", e.id3v2kommentar->text()},
            {"komponist", e.Id3v2composer->text()},  {"origartist", e.ID3v2origartist->text()},
            {"copyright", e.ID3v2copyright->text()}, {"url", e.id3v2url->text()},
            {"encodedvon", e.id3v2encodedvon->text()}, {"gruppe", e.mp3gruppe->text()}};
}

// Parameterised over the cases from fremdtagfaelle: each gives the tag an outside tool writes, the
// title and year the editor must show, and whether the saved tag must come back as ID3v2.3.
class Erhalt : public Editor, public ::testing::WithParamInterface<fx::Fremdtagfall> {
protected:
    // Opens the editor on the only row and runs `script` in it.
    void imOffenenEditor(const std::function<void()>& script) {
        // The script must be queued before the menu command, since infoUeberMenue opens the modal
        // editor and only returns once it has closed; the poller runs the script inside that modal
        // loop.
        imEditor([&] { script(); });
        infoUeberMenue(0);
        // Waits until the one script has run and the editor is hidden again, so later reads of the
        // file see the finished save.
        ASSERT_TRUE(waitUntil([this] { return skripteFertig(); }));
    }
};

TEST_P(Erhalt, OnlyTheRatingChangesAndEveryOtherFrameStaysAsItWas) {
    const fx::Fremdtagfall& fall = GetParam();
    const std::string f = mp3("Musik/a.mp3");
    const std::string host = dir.path("Musik/a.mp3");
    // Tags the untagged two-second MP3 with the case's outside tool before anything reads it.
    ASSERT_TRUE(fx::fremdtaggen(fall.name, host));
    // The audio is taken after tagging, so the comparison at the end shows the save kept every
    // audio byte as the tool left it.
    const std::string audio = fx::audioOf(dir.read("Musik/a.mp3"));
    const QJsonObject vorher = fx::mutagenFrames(host, fall.v23);
    // Guards against a case that wrote no frames, which would let the frame-by-frame comparison
    // below pass without checking anything.
    ASSERT_FALSE(vorher["frames"].toObject().isEmpty());
    liste({f});

    std::map<std::string, std::string> gezeigt;
    imOffenenEditor([&] {
        // Captured before the rating click, for comparison with the second opening.
        gezeigt = ansicht(ed());
        EXPECT_EQ(ed().id3v2titel->text(), fall.titel);
        EXPECT_EQ(ed().id3v2jahr->text(), fall.jahr);
        // The file starts unrated, so the save can add exactly one rating frame.
        EXPECT_FALSE(ed().bewertet());
        // The fourth fifth of the bar: rating 4.
        klicke(*ed().dummy_mp3wertung, QPoint(ed().mp3wertung->width() * 7 / 10, 10));
        EXPECT_TRUE(ed().bewertet());
        klicke(*ed().Ok);
    });
    // The message operand is only evaluated when the expectation fails, that is when a dialog
    // exists, so front() is not reached on an empty list.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;

    const QJsonObject nachher = fx::mutagenFrames(host, fall.v23);
    // Cases marked v23 must come back as ID3v2.3; the others keep the version mutagen read before
    // the save.
    EXPECT_EQ(nachher["version"].toString(), fall.v23 ? "2.3" : vorher["version"].toString());
    // The rating frame is filtered out of the new view only, so every remaining key and value must
    // match the old view exactly.
    const QJsonObject alt = vorher["frames"].toObject(), neu = fx::ohneWertung(nachher["frames"].toObject());
    for (const QString& k : alt.keys())
        EXPECT_EQ(neu[k], alt[k]) << fall.name << ": " << k.toStdString() << " " << fx::json(neu[k].toObject())
                                  << " was " << fx::json(alt[k].toObject());
    // With the loop above this makes the old and the filtered new key sets equal.
    for (const QString& k : neu.keys()) EXPECT_TRUE(alt.contains(k)) << fall.name << ": new " << k.toStdString();
    // The unfiltered count is one higher than before, so the only frame added is the rating.
    EXPECT_EQ(nachher["frames"].toObject().size(), alt.size() + 1) << "the rating frame";
    EXPECT_EQ(fx::audioOf(dir.read("Musik/a.mp3")), audio);

    // The editor shows the same, now with the rating.
    imOffenenEditor([&] {
        EXPECT_EQ(ansicht(ed()), gezeigt);
        EXPECT_TRUE(ed().bewertet());
        // Position 4 is the one chosen by the click into the fourth fifth.
        EXPECT_EQ(ed().mp3wertung->position(), 4);
        klicke(*ed().Abbruch);
    });
}

// One test per case, named by Fallname.
INSTANTIATE_TEST_SUITE_P(Faelle, Erhalt, ::testing::ValuesIn(fx::fremdtagfaelle()), Fallname());

class Gespeichert : public Editor {};

TEST_F(Gespeichert, ATypedTitleWithPunctuationReadsBackAsTyped) {
    const std::string f = mp3("Musik/a.mp3");
    werkzeug("Musik/a.mp3", "id3v2 -a Band -t Lied %f");
    liste({f});
    // The title is given as Windows-1252 bytes, as the editor's controls take it; mutagen reports
    // Unicode, hence the comparison through cp1252ToUtf8.
    const std::string titel = "Live \x96 \x84Hier\x93 \x85 2\xD7 \x80 \xA9\xAE";
    imEditor(std::vector<std::function<void()>>{
        [&] {
            ueberschreibe(*ed().id3v2titel, titel);
            klicke(*ed().Ok);
        },
    });
    infoUeberMenue(0);
    ASSERT_TRUE(waitUntil([this] { return skripteFertig(); }));
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    EXPECT_EQ(mutagen("Musik/a.mp3")["frames"].toObject()["TIT2"].toString().toStdString(),
              plat::cp1252ToUtf8(titel));
    // The flag proves the second script ran: if the editor never opened, the checks inside it
    // would not run at all.
    bool gesehen = false;
    imEditor([&] {
        gesehen = true;
        EXPECT_EQ(ed().id3v2titel->text(), titel);
        // The artist written by the id3v2 tool survives the save of the title.
        EXPECT_EQ(ed().id3v2artist->text(), "Band");
        klicke(*ed().Abbruch);
    });
    infoUeberMenue(0);
    ASSERT_TRUE(waitUntil([this] { return skripteFertig(); }));
    EXPECT_TRUE(gesehen);
}

TEST_F(Gespeichert, EmptyFieldsOfATagWithOtherFramesLeaveThoseFrames) {
    // Cover, date and POPM: clearing the year the date gave leaves a tag
    // with the cover and the POPM.
    const std::string f = mp3("Musik/a.mp3");
    const std::string host = dir.path("Musik/a.mp3");
    ASSERT_TRUE(fx::fremdtaggen("versteckt", host));
    const QJsonObject vorher = fx::mutagenFrames(host)["frames"].toObject();
    liste({f});
    imEditor([&] {
        // The year is emptied through the keyboard, select-all then Delete, as a user would, so
        // the control ends up with an empty text.
        klicke(*ed().id3v2jahr);
        taste(Qt::Key_A, Qt::ControlModifier);
        taste(Qt::Key_Delete);
        EXPECT_EQ(ed().id3v2jahr->text(), "");
        klicke(*ed().Ok);
    });
    infoUeberMenue(0);
    ASSERT_TRUE(waitUntil([this] { return skripteFertig(); }));
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    QJsonObject erwartet = vorher;
    // Only the date frame may go; the cover and POPM frames must be as mutagen saw them before.
    erwartet.remove("TDRC");
    const QJsonObject nachher = fx::mutagenFrames(host)["frames"].toObject();
    EXPECT_EQ(nachher, erwartet) << fx::json(nachher);
}

TEST_F(Gespeichert, AV22TagThatCannotBeConvertedIsRefusedAndTheFileStays) {
    // An encrypted meta frame (CRM) has no ID3v2.3 form.
    const std::string f = mp3("Musik/a.mp3");
    // The explicit lengths of 12 and 9 keep the embedded NUL bytes: a TT2 title frame followed by
    // the CRM frame.
    const std::string body = std::string("TT2\0\0\x06\0Titel", 12) + std::string("CRM\0\0\x03" "abc", 9);
    // The ID3v2.2 header: ID3, major version 2, revision and flags zero, then the body size
    // through fx::syncsafe, then the body.
    const std::string v22 = std::string("ID3\x02\0\0", 6) + fx::syncsafe(static_cast<uint32_t>(body.size())) + body;
    // Put in front of the untagged MP3.
    dir.write("Musik/a.mp3", v22 + dir.read("Musik/a.mp3"));
    const std::string vorher = dir.read("Musik/a.mp3");
    liste({f});
    imEditor([&] {
        EXPECT_EQ(ed().id3v2titel->text(), "Titel");
        // Both titles are changed so that OK has something to save.
        ueberschreibe(*ed().id3v1titel, "Neu");
        ueberschreibe(*ed().id3v2titel, "Neu");
        klicke(*ed().Ok);
        // The save failed: the window stays open.
        EXPECT_TRUE(ed().isVisible());
        klicke(*ed().Abbruch);
    });
    infoUeberMenue(0);
    ASSERT_TRUE(waitUntil([this] { return skripteFertig(); }));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // rfind at position 0 tests that the message starts with this text.
    EXPECT_EQ(dialogs.shown[0].text.rfind("Es ist ein Fehler beim Speichern des ID3v2 Tags aufgetreten:\n\r(", 0), 0u)
        << dialogs.shown[0].text;
    // The message names the frame that has no ID3v2.3 form.
    EXPECT_NE(dialogs.shown[0].text.find("CRM"), std::string::npos) << dialogs.shown[0].text;
    // Neither tag was written: the file is byte for byte as before.
    EXPECT_EQ(dir.read("Musik/a.mp3"), vorher);
}

} // namespace
