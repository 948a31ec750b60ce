// Tags that other programs wrote, through the tag editor's load and save:
// what the editor shows, and what mutagen reads before and after the save.
#include "tageditor_fixture.h"

#include "mp3info/fremdtagfaelle.h"

#include "mp3info/id3v2.h"
#include "platform/cp1252.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace tagtest;

namespace {

class FremdeTags : public Editor {
protected:
    // Opens the editor on the only row, lets `script` look at it, types
    // `titel` over the ID3v2 title (so that OK saves) and presses OK.
    void speichere(const std::function<void()>& script, const std::string& titel = "Neu") {
        imEditor([&] {
            script();
            ueberschreibe(*ed().id3v2titel, titel);
            klicke(*ed().Ok);
        });
        infoUeberMenue(0);
        ASSERT_TRUE(waitUntil([this] { return skripteFertig(); }));
        EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    }
    QJsonObject frames(const std::string& rel) { return mutagen(rel)["frames"].toObject(); }
};

TEST_F(FremdeTags, ATitleOutsideLatin1ReadsBackInMutagenAsTyped) {
    const std::string f = mp3("Musik/a.mp3");
    werkzeug("Musik/a.mp3", "id3v2 -a Band -t Lied %f");
    liste({f});
    const std::string titel = "B\xFC" "ckeburg \x96 Gro\xDF \x84Live\x93 \x80";
    imEditor([&] {
        ueberschreibe(*ed().id3v2titel, titel);
        ueberschreibe(*ed().id3v1titel, titel);
        ueberschreibe(*ed().id3v2artist, "Gr\xFC\xDF" "e");
        klicke(*ed().Ok);
    });
    infoUeberMenue(0);
    ASSERT_TRUE(waitUntil([this] { return skripteFertig(); }));
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;

    const QJsonObject m = frames("Musik/a.mp3");
    EXPECT_EQ(m["TIT2"].toString().toStdString(), plat::cp1252ToUtf8(titel));
    EXPECT_EQ(m["TPE1"].toString().toStdString(), plat::cp1252ToUtf8("Gr\xFC\xDF" "e"));
    const std::string data = dir.read("Musik/a.mp3");
    // The artist as before: encoding 00 and its Latin-1 bytes.
    EXPECT_NE(data.find(std::string("TPE1\0\0\0\x06\0\0\0Gr\xFC\xDF" "e", 16)), std::string::npos);
    // The ID3v1 block keeps Windows-1252.
    EXPECT_EQ(data.substr(data.size() - 125, titel.size()), titel);
}

TEST_F(FremdeTags, AGenreNumberOfId3libShowsItsNameAndASaveKeepsIt) {
    const std::string f = mp3("Musik/a.mp3");
    werkzeug("Musik/a.mp3", "id3v2 -2 -t Lied -g 17 %f");
    liste({f});
    EXPECT_EQ(frames("Musik/a.mp3")["TCON"].toString(), "(17)");
    speichere([&] { EXPECT_EQ(ed().id3v2typ->text(), "Rock"); });
    // The genre was not changed: its frame stays as it was.
    EXPECT_EQ(frames("Musik/a.mp3")["TCON"].toString(), "(17)");
    EXPECT_EQ(frames("Musik/a.mp3")["TIT2"].toString(), "Neu");
}

TEST_F(FremdeTags, ITunesDataIsNoCommentAndASaveDoesNotMakeItOne) {
    const std::string f = mp3("Musik/a.mp3");
    werkzeug("Musik/a.mp3", "mid3v2 -t Lied -c 'iTunNORM: 00000000 00000210 000009C0 0000000000C1F3B0:eng' "
                            "-c 'iTunSMPB: 00000000 00000210:eng' %f");
    liste({f});
    ASSERT_TRUE(frames("Musik/a.mp3").contains("COMM"));
    const QJsonObject vorher = fx::mutagenFrames(dir.path("Musik/a.mp3"))["frames"].toObject();
    speichere([&] { EXPECT_EQ(ed().id3v2kommentar->text(), ""); });
    // iTunes' data stays as it was, and no comment is made of it.
    const QJsonObject m = fx::mutagenFrames(dir.path("Musik/a.mp3"))["frames"].toObject();
    for (const char* k : {"COMM:iTunNORM:eng", "COMM:iTunSMPB:eng"}) {
        ASSERT_TRUE(vorher.contains(k)) << k;
        EXPECT_EQ(m[k], vorher[k]) << k;
    }
    for (const QString& k : m.keys()) EXPECT_FALSE(k.startsWith("COMM::")) << k.toStdString();
    EXPECT_EQ(frames("Musik/a.mp3")["TIT2"].toString(), "Neu");
}

TEST_F(FremdeTags, ACommentOfAnotherProgramUnderADescriptionIsKept) {
    // Without an undescribed comment a described one is shown; a save that
    // leaves it alone leaves its frame, and iTunes' beside it, as they were.
    const std::string f = mp3("Musik/a.mp3");
    werkzeug("Musik/a.mp3", "mid3v2 -t Lied -c 'ID3v1 Comment:Mein Text:eng' -c 'iTunPGAP:0:eng' %f");
    liste({f});
    speichere([&] {
        ASSERT_FALSE(ed().id3v2kommentar->lines().empty());
        EXPECT_EQ(ed().id3v2kommentar->lines()[0], "Mein Text");
    });
    const QJsonObject m = fx::mutagenFrames(dir.path("Musik/a.mp3"))["frames"].toObject();
    EXPECT_EQ(m["COMM:ID3v1 Comment:eng"].toObject()["text"].toArray()[0].toString(), "Mein Text");
    EXPECT_TRUE(m.contains("COMM:iTunPGAP:eng"));
    EXPECT_EQ(m.size(), 3) << fx::json(m);
}

TEST_F(FremdeTags, AFooterFlagWithoutFooterLeavesHeaderAndAudioWhole) {
    // An ID3v2.4 tag with flag 0x10 but no "3DI" behind its frames, before
    // lame's audio.
    const std::string text = std::string(1, '\3') + "Lied";
    const std::string rahmen = "TIT2" + fx::syncsafe(static_cast<uint32_t>(text.size())) + std::string(2, '\0') + text;
    const std::string tag = "ID3" + std::string("\x04\x00\x10", 3) + fx::syncsafe(static_cast<uint32_t>(rahmen.size())) +
                            rahmen;
    const std::string f = mp3("Musik/a.mp3");
    const std::string audio = dir.read("Musik/a.mp3");
    dir.write("Musik/a.mp3", tag + audio);
    liste({f});
    EXPECT_EQ(frames("Musik/a.mp3")["TIT2"].toString(), "Lied");
    speichere([&] {
        EXPECT_EQ(ed().id3v2titel->text(), "Lied");
        const std::string pos = ed().headerposition->caption();
        EXPECT_EQ(pos.substr(0, pos.find(' ')), std::to_string(tag.size())) << pos;
        EXPECT_EQ(pos.find("besch"), std::string::npos) << pos;
    });
    EXPECT_EQ(frames("Musik/a.mp3")["TIT2"].toString(), "Neu");
    EXPECT_EQ(fx::audioOf(dir.read("Musik/a.mp3")), audio);
}

} // namespace
