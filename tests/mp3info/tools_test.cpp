// Agreement with independent tools on files that they wrote: lame for audio
// and Xing/Info headers, id3v2 (id3lib), mid3v2 (mutagen) and eyeD3 for
// tags, mutagen and ffprobe as the readers to compare against.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <cmath>

#include "common/ton.h"
#include "mp3fixtures.h"
#include "mp3info/frameheader.h"
#include "mp3info/id3v1.h"
#include "mp3info/id3v2.h"
#include "mp3info/mp3read.h"
#include "platform/cp1252.h"
#include "platform/winpath.h"

namespace {

// A shared base file: a few seconds of lame output without tags.
class Tools : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, and every test then starts from copies of the
    // file it makes. An empty path stops the whole suite here, and the message names lame as the
    // tool that produces it.
    static void SetUpTestSuite() {
        baseFile_ = tonvorlage(4);
        ASSERT_FALSE(baseFile_.empty()) << "lame is missing (scripts/install-deps)";
    }
    // The fixture is built anew for each test, so every test writes its copies and side files into
    // a directory of its own, and names such as "t.mp3" can repeat across tests.
    fx::TempDir dir;
    // A copy of the base file, then the tool's command on it (%f is the file).
    std::string tagged(const std::string& cmd, const std::string& name = "t.mp3") {
        // The copy is written byte for byte from the shared base file, so each call starts from an
        // untagged file even when an earlier call in the same test used another name.
        const std::string f = dir.path(name);
        fx::writeHost(f, fx::readHost(baseFile_));
        std::string c = cmd;
        // Each "%f" is replaced with the quoted path of the copy, searching from the start again
        // after every replacement. For example, "mid3v2 -t T %f" becomes mid3v2 with the quoted
        // copy as its last argument.
        for (size_t p; (p = c.find("%f")) != std::string::npos;) c.replace(p, 2, fx::quote(f));
        // A failing command is only an EXPECT, so the path is still returned and the test goes on
        // to report what the reader made of the file.
        EXPECT_EQ(fx::run(c), 0) << c;
        return f;
    }
    // Gives the untagged lame output as bytes, for tests that put a tag of their own making in
    // front of it.
    static std::string baseAudio() { return fx::readHost(baseFile_); }

private:
    // Static and inline, so one value serves every test of the suite without a definition
    // elsewhere; only SetUpTestSuite sets it.
    static inline std::string baseFile_;
};

// mutagen's value as this program's reader must give it: Windows-1252 bytes
// through the value filter.
std::string asRead(const QJsonValue& v) { return TID3Tag::cleanstring(fx::cp1252(v)); }

// One tagging tool's run. "what" becomes the test name, "cmd" is the shell command with %f for the
// copy, and "version" is the ID3v2 version that mutagen must report for the written tag.
struct V2Case {
    const char* what;
    const char* cmd;
    const char* version;
};

// The fixture that gives every parameterised case its own temporary directory and the shared base
// file.
class ToolsV2 : public Tools, public ::testing::WithParamInterface<V2Case> {};

// Each case tags a fresh copy with one tool. It then compares this program's reader with mutagen
// frame by frame, and finally checks the title and artist against fixed Windows-1252 bytes.
TEST_P(ToolsV2, SameFieldsAsMutagen) {
    const std::string f = tagged(GetParam().cmd);
    const QJsonObject m = fx::mutagen(f);
    // A wrong version stops the case, because the frame comparisons below would then describe a
    // layout other than the one the case names.
    ASSERT_EQ(m["version"].toString().toStdString(), GetParam().version);
    const QJsonObject frames = m["frames"].toObject();
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(plat::winPath(f))) << t.error;
    EXPECT_EQ(t.error, "");
    int compared = 0;
    // The eleven frame ids the reader fills. mutagen reports only frames the tool actually wrote,
    // so the set compared differs from case to case.
    for (const char* id : {"TIT2", "TPE1", "TALB", "TYER", "TRCK", "COMM", "TCOM", "TENC", "TOPE",
                           "TCOP", "WXXX"}) {
        // A frame that mutagen does not see must come out empty here too, so a value the reader
        // invents also fails.
        if (!frames.contains(id)) {
            EXPECT_EQ(*t.field(id), "") << id;
            continue;
        }
        // mutagen's text goes through asRead, that is Windows-1252 bytes and then the same value
        // filter the reader applies, so both sides are compared in one form.
        EXPECT_EQ(*t.field(id), asRead(frames[id])) << id;
        ++compared;
    }
    // Each command above sets at least four of the listed frames (lame_v23_utf16 exactly four:
    // title, artist, album, comment), so a case cannot pass by comparing almost nothing.
    EXPECT_GE(compared, 4);
    // The tools got UTF-8 (C3 BC for the u with umlaut, C3 9F for sharp s), and the reader must
    // give single Windows-1252 bytes FC and DF whatever encoding the tool chose.
    EXPECT_EQ(t.TIT2, "Gr\xFC\xDF" "e");
    EXPECT_EQ(t.TPE1, "K\xFCnstler");
}

// The lame cases decode the base file to %f.wav and encode it again over %f, so the tag is written
// by lame itself. The name lambda turns each case's "what" into the test name, so it may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolsV2,
    ::testing::Values(
        // id3lib: ID3v2.3, Latin-1, a COMM with language and description.
        V2Case{"id3v2_v23_latin1",
               "id3v2 -2 -a 'K\xC3\xBCnstler' -t 'Gr\xC3\xBC\xC3\x9F" "e' -A Album -y 1999 -T 7 "
               "-c 'Beschreibung':'Kommentar mit \xC3\xA4':'deu' %f",
               "2.3"},
        // mutagen: ID3v2.4 with UTF-8 text, padding, a described German comment.
        V2Case{"mid3v2_v24_utf8",
               "mid3v2 -a 'K\xC3\xBCnstler' -t 'Gr\xC3\xBC\xC3\x9F" "e' -A 'Caf\xC3\xA9' -T 7/12 "
               "-c 'Beschreibung:Der Kommentar:deu' --TCOM 'Komponist' %f",
               "2.4"},
        // eyeD3: ID3v2.3 with UTF-16 and byte-order marks.
        V2Case{"eyed3_v23_utf16",
               "eyeD3 -Q --to-v2.3 --encoding utf16 -a 'K\xC3\xBCnstler' -t 'Gr\xC3\xBC\xC3\x9F" "e' "
               "-A Album -n 3 -c 'Hallo Welt' %f",
               "2.3"},
        // eyeD3: ID3v2.4 with UTF-16BE.
        V2Case{"eyed3_v24_utf16be",
               "eyeD3 -Q --encoding utf16-be -a 'K\xC3\xBCnstler' -t 'Gr\xC3\xBC\xC3\x9F" "e' "
               "-A Album -n 3 -c 'Hallo Welt' %f",
               "2.4"},
        // lame's own tag: ID3v2.3 (and ID3v1) in Latin-1, and in UTF-16.
        V2Case{"lame_v23", "lame --quiet --decode %f %f.wav && lame --quiet -b 128 --add-id3v2 "
                           "--tt 'Gr\xC3\xBC\xC3\x9F" "e' --ta 'K\xC3\xBCnstler' --tl Album "
                           "--ty 1999 --tn 5 --tc Kommentar %f.wav %f",
               "2.3"},
        V2Case{"lame_v23_utf16", "lame --quiet --decode %f %f.wav && lame --quiet -b 128 "
                                 "--id3v2-only --id3v2-utf16 --tt 'Gr\xC3\xBC\xC3\x9F" "e' "
                                 "--ta 'K\xC3\xBCnstler' --tl Album --tc Kommentar %f.wav %f",
               "2.3"}),
    [](const auto& info) { return std::string(info.param.what); });

// Compares genre handling: a numeric reference as id3lib stores it, and a genre name as mutagen
// stores it.
TEST_F(Tools, GenreTextsAsThisProgramReadsThem) {
    // id3lib writes the genre as "(17)", which names the ID3v1 genre Rock as
    // mutagen reads it; lame and mutagen write the name.
    TID3v2Tag t;
    // id3lib's -g 17 stores the raw text "(17)", which the next two lines confirm through
    // mutagen's raw value and its resolved genre list.
    ASSERT_TRUE(t.readtag(plat::winPath(tagged("id3v2 -2 -t T -g 17 %f", "a.mp3"))));
    EXPECT_EQ(fx::mutagen(dir.path("a.mp3"))["frames"].toObject()["TCON"].toString(), "(17)");
    EXPECT_EQ(fx::capture("/usr/bin/python3 -c 'import sys; from mutagen.id3 import ID3; "
                          "print(ID3(sys.argv[1])[\"TCON\"].genres[0])' " + fx::quote(dir.path("a.mp3"))),
              "Rock\n");
    // The reader resolves the reference itself and gives the name, not the raw "(17)".
    EXPECT_EQ(t.TCON, "Rock");
    // The same tag object is read again. mid3v2 stores the name, which must come through
    // unchanged.
    ASSERT_TRUE(t.readtag(plat::winPath(tagged("mid3v2 -t T -g Rock %f", "b.mp3"))));
    EXPECT_EQ(t.TCON, "Rock");
}

// The printf octal escapes \363 and \350 give the Latin-1 bytes F3 (o acute) and E8 (e grave) for
// the ID3v1 block; mid3v2 gets the same letters in UTF-8.
TEST_F(Tools, LettersOfOtherLanguagesSurviveBothTags) {
    // id3lib writes the ID3v1 block in Latin-1, mutagen then the ID3v2.4 tag in UTF-8.
    const std::string f = tagged("id3v2 -1 -a \"$(printf 'Sigur R\\363s')\" -t \"$(printf 'La Boh\\350me')\" %f && "
                                 "mid3v2 -a 'Sigur R\xC3\xB3s' -t 'La Boh\xC3\xA8me' -A '\xC3\x85sa \xC5\xA0i\xC5\xBE" "e' %f");
    TID3v2Tag v2;
    ASSERT_TRUE(v2.readtag(plat::winPath(f))) << v2.error;
    EXPECT_EQ(v2.TPE1, "Sigur R\xF3s");
    EXPECT_EQ(v2.TIT2, "La Boh\xE8me");
    // The album mixes A ring (C5), S caron (8A) and z caron (9E). The last two exist in
    // Windows-1252 but not in Latin-1, so the reader must map UTF-8 through Windows-1252, not
    // Latin-1.
    EXPECT_EQ(v2.TALB, "\xC5sa \x8Ai\x9E" "e");
    TID3Tag v1;
    ASSERT_TRUE(v1.readtag(plat::winPath(f))) << v1.error;
    // The ID3v1 block holds the same single bytes, so both tags of the file agree after reading.
    EXPECT_EQ(v1.artist, "Sigur R\xF3s");
    EXPECT_EQ(v1.title, "La Boh\xE8me");
}

// Feminine and masculine ordinal, micro sign and f with hook must pass the value filter as
// letters, not be dropped as symbols.
TEST_F(Tools, OrdinalsMicroSignAndFWithHookAreLetters) {
    // mutagen writes UTF-8 into the ID3v2.4 tag and rewrites id3lib's ID3v1
    // block in Latin-1, which lacks the f with hook.
    const std::string f = tagged("id3v2 -1 -t \"$(printf '1\\252 2\\272 \\265m')\" %f && "
                                 "mid3v2 -t '1\xC2\xAA 2\xC2\xBA \xC2\xB5m \xC6\x92' %f");
    TID3v2Tag v2;
    ASSERT_TRUE(v2.readtag(plat::winPath(f))) << v2.error;
    // All four reach the ID3v2 field as Windows-1252 bytes AA, BA, B5 and 83.
    EXPECT_EQ(v2.TIT2, "1\xAA 2\xBA \xB5m \x83");
    TID3Tag v1;
    ASSERT_TRUE(v1.readtag(plat::winPath(f))) << v1.error;
    // In the ID3v1 block, where mutagen had no Latin-1 byte for the f with hook, a "?" stands at
    // its place, and the reader passes that "?" through.
    EXPECT_EQ(v1.title, "1\xAA 2\xBA \xB5m ?");
}

// Two traps in one test: a described iTunes COMM written after the real comment, and a WXXX whose
// description must not be taken for the URL.
TEST_F(Tools, TheCommentIsNotITunesDataAndTheUrlNotItsDescription) {
    // mutagen writes the comment, then iTunes' normalisation data as a
    // described COMM.
    const std::string f = tagged("mid3v2 -c 'Echter Kommentar' -c 'iTunNORM:00000A1B 00000C2D:eng' %f");
    // The raw bytes are checked first to make sure mutagen really put the iTunes frame last;
    // otherwise a reader that keeps the last COMM would pass by accident.
    const std::string data = fx::readHost(f);
    ASSERT_NE(data.find("Echter"), std::string::npos);
    ASSERT_LT(data.find("Echter"), data.find("iTunNORM")) << "the described frame comes last";
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(plat::winPath(f))) << t.error;
    // The undescribed comment wins even though a described COMM follows it.
    EXPECT_EQ(t.COMM, "Echter Kommentar");

    // eyeD3 writes a WXXX with a description.
    const std::string g = tagged("eyeD3 -Q --to-v2.3 --user-url-frame 'Homepage:http\\://example.org/x' %f", "u.mp3");
    ASSERT_TRUE(t.readtag(plat::winPath(g))) << t.error;
    // The field holds the URL part of the frame, not its description.
    EXPECT_EQ(t.WXXX, "http://example.org/x");
    EXPECT_EQ(t.WXXX, asRead(fx::mutagen(g)["frames"].toObject()["WXXX"]));
}

// A tag whose only comments are described iTunes data must yield an empty comment rather than one
// of those number strings.
TEST_F(Tools, ITunesDataAloneIsNoComment) {
    // iTunes' normalisation, gapless and padding data as the only comments.
    const std::string f = tagged("mid3v2 -t T -c 'iTunNORM: 00000000 00000210 000009C0 0000000000C1F3B0:eng' "
                                 "-c 'iTunSMPB: 00000000 00000210:eng' -c 'iTunPGAP:0:eng' %f");
    // Checks that mid3v2 really wrote the several COMM frames, so an empty result below is not
    // merely a missing frame.
    ASSERT_NE(fx::readHost(f).find("iTunSMPB"), std::string::npos);
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(plat::winPath(f))) << t.error;
    // None of the three described iTunes frames counts as the comment.
    EXPECT_EQ(t.COMM, "");
    EXPECT_EQ(t.TIT2, "T");
    // A comment that another program filed under a description of its own
    // is the comment while there is no undescribed one.
    const std::string g = tagged("mid3v2 -c 'ID3v1 Comment:Mein Text:eng' -c 'iTunNORM: 00000A1B:eng' %f", "g.mp3");
    ASSERT_TRUE(t.readtag(plat::winPath(g))) << t.error;
    // The text part is taken, not the description and not the iTunNORM numbers.
    EXPECT_EQ(t.COMM, "Mein Text");
}

// Windows-1252 text outside ISO-8859-1 as UTF-16, read back by mutagen as it
// was; Latin-1 text as before, byte for byte.
TEST_F(Tools, TextOutsideLatin1ReadsBackInMutagenAsItWas) {
    // The title holds FC and DF, which Latin-1 also has, and 96, 84, 93, 80 (en dash, low and high
    // quotation marks, euro sign), which only Windows-1252 has, so it cannot be written as
    // Latin-1.
    const std::string titel = "B\xFC" "ckeburg \x96 Gro\xDF \x84Live\x93 \x80";
    // "true" does nothing and exits 0, so this is a plain untagged copy for the writer to tag.
    const std::string f = tagged("true");
    TID3v2Tag t;
    t.TIT2 = titel;
    t.TPE1 = "Gr\xFC\xDF" "e";
    t.COMM = "Kein \x80 mehr";
    t.TCON = "Rock";
    // The tag is written by this program, not by a tool; mutagen is only the reader afterwards.
    ASSERT_TRUE(t.writetag(plat::winPath(f))) << t.error;
    const QJsonObject m = fx::mutagen(f)["frames"].toObject();
    // mutagen's Unicode text must be exactly the UTF-8 form of the Windows-1252 title, which shows
    // the writer stored it in a Unicode encoding rather than losing the four bytes.
    EXPECT_EQ(m["TIT2"].toString().toStdString(), plat::cp1252ToUtf8(titel));
    EXPECT_EQ(fx::cp1252(m["TIT2"]), titel);
    EXPECT_EQ(fx::cp1252(m["COMM"]), "Kein \x80 mehr");
    EXPECT_EQ(fx::cp1252(m["TPE1"]), "Gr\xFC\xDF" "e");
    const std::string data = fx::readHost(f);
    // The 16 bytes are the id, a four-byte size of 6 (encoding byte plus five letters), two flag
    // bytes, encoding 00 and "Gr\xFC\xDF" "e" with no terminator. Text that fits Latin-1 is
    // written as Latin-1, not UTF-16.
    EXPECT_NE(data.find(std::string("TPE1\0\0\0\x06\0\0\0Gr\xFC\xDF" "e", 16)), std::string::npos)
        << "Latin-1 text stays encoding 00";
    // The same layout for the genre: size 5 is the encoding byte plus "Rock", 15 bytes in all.
    EXPECT_NE(data.find(std::string("TCON\0\0\0\x05\0\0\0Rock", 15)), std::string::npos);
}

// Runs the same check for an eyeD3 tag of version 2.3 and one of 2.4, both written in UTF-16.
TEST_F(Tools, TheCommentOfEyed3InUtf16BeforeITunesData) {
    // eyeD3 writes the empty description of a UTF-16 comment as FF FE 00 00.
    for (const char* v : {"--to-v2.3", "--to-v2.4"}) {
        const std::string f = tagged(std::string("eyeD3 -Q ") + v +
                                     " --encoding utf16 --add-comment 'Echter Kommentar' "
                                     "--add-comment ' 00000A1B 00000C2D:iTunNORM:eng' %f");
        const std::string data = fx::readHost(f);
        // After the language "eng" come the byte-order mark FF FE and the two-byte terminator 00
        // 00 of the empty description, the form the reader must parse.
        ASSERT_NE(data.find(std::string("eng\xFF\xFE\0\0", 7)), std::string::npos) << v;
        // The UTF-16LE bytes of the real comment precede those of the iTunNORM description, so the
        // described iTunes frame is the later one.
        ASSERT_LT(data.find("E\0c\0h\0t"), data.find("i\0T\0u\0n\0N")) << v;
        TID3v2Tag t;
        ASSERT_TRUE(t.readtag(plat::winPath(f))) << t.error;
        // The undescribed comment is chosen in both versions despite the UTF-16 description field.
        EXPECT_EQ(t.COMM, "Echter Kommentar") << v;
    }
}

TEST_F(Tools, AnEmptyCommentOfEyed3IsEmpty) {
    // eyeD3's library writes a comment of empty text as it is, in the tag's
    // encoding, after the language code and the (possibly empty) description.
    const struct {
        // Encoding name handed to eyeD3's save.
        const char* encoding;
        // Minor ID3v2 version, 3 or 4.
        int version;
        // The encoding byte the COMM frame must start with: 0 Latin-1, 1 UTF-16 with byte-order
        // mark, 2 UTF-16BE, 3 UTF-8.
        char byte;
    } faelle[] = {{"latin1", 3, 0}, {"utf16", 3, 1}, {"latin1", 4, 0},
                  {"utf16", 4, 1},  {"utf16-be", 4, 2}, {"utf8", 4, 3}};
    // Six encoding and version pairs, each with an empty and a non-empty description, give twelve
    // files.
    for (const auto& f : faelle) {
        for (const char* desc : {"", "Beschr"}) {
            const std::string was = std::string(f.encoding) + " 2." + std::to_string(f.version) +
                                    " description '" + desc + "'";
            // The Python script loads the copy, creates a tag of the chosen version, sets the
            // title and a comment of empty text with the description, and saves in the chosen
            // encoding.
            const std::string file = tagged(
                "/usr/bin/python3 -c 'import sys, eyed3\n"
                "f = eyed3.load(sys.argv[1]); f.initTag(version=(2, " + std::to_string(f.version) + ", 0))\n"
                "f.tag.title = \"Titel\"; f.tag.comments.set(\"\", \"" + desc + "\")\n"
                "f.tag.save(encoding=\"" + f.encoding + "\")' %f");
            const std::string data = fx::readHost(file);
            const size_t comm = data.find("COMM");
            ASSERT_NE(comm, std::string::npos) << was;
            // A frame header is ten bytes (id, size, flags), so byte comm + 10 is the encoding
            // byte of the COMM body.
            ASSERT_EQ(data.at(comm + 10), f.byte) << was;
            TID3v2Tag t;
            ASSERT_TRUE(t.readtag(plat::winPath(file))) << t.error;
            EXPECT_EQ(t.TIT2, "Titel") << was;
            // Empty comment text reads as empty in every encoding, even when a description such as
            // "Beschr" is present.
            EXPECT_EQ(t.COMM, "") << was;
            // A save that changes the artist keeps the frame as it was.
            const auto rahmen = [&f](const std::string& d, size_t at) {
                const auto* u = reinterpret_cast<const unsigned char*>(d.data() + at + 4);
                // tagsize reads a size that sits six bytes into a tag header, so u - 6 makes it
                // decode the frame's four size bytes as syncsafe, as 2.4 frames store them; 2.3
                // frame sizes go through framesize.
                const size_t n = f.version == 4 ? TID3v2Tag::tagsize(u - 6) : TID3v2Tag::framesize(u);
                return d.substr(at, 10 + n);
            };
            t.TPE1 = "Band";
            ASSERT_TRUE(t.writetag(plat::winPath(file))) << t.error;
            const std::string after = fx::readHost(file);
            ASSERT_NE(after.find("COMM"), std::string::npos) << was;
            // After a save that only changed the artist, the COMM frame must be byte for byte what
            // eyeD3 wrote, so the writer keeps this frame as it was instead of rewriting it.
            EXPECT_EQ(rahmen(after, after.find("COMM")), rahmen(data, comm)) << was;
            // mutagen still reads the saved tag, so the kept frame did not damage it.
            EXPECT_EQ(fx::mutagen(file)["frames"].toObject()["TIT2"].toString(), "Titel") << was;
        }
    }
}

// Our rating frame is a PRIV with an empty owner beside a Windows player's PRIV; the reader must
// pick ours in either order, and saving must replace ours and leave theirs.
TEST_F(Tools, PrivFramesOfWindowsPlayersBesideOurRating) {
    // mutagen orders frames of one id by their length: a long group puts ours
    // behind the player's frame, a short one before it.
    const struct {
        // Group name stored after the rating in our PRIV data.
        const char* group;
        // Whether mutagen puts our frame before the player's frame.
        bool oursFirst;
    } faelle[] = {{"Jazz", true}, {"Lieblingslieder der Party", false}};
    for (int version : {3, 4}) {
        for (const auto& f : faelle) {
            const std::string was = "2." + std::to_string(version) + " group " + f.group;
            const std::string file = tagged(
                "/usr/bin/python3 -c 'import sys\n"
                "from mutagen.id3 import ID3, TIT2, PRIV\n"
                "t = ID3(); t.add(TIT2(encoding=0, text=\"Titel\"))\n"
                "t.add(PRIV(owner=\"\", data=b\"SONBRIX\\xa13\\xa1" + std::string(f.group) + "\"))\n"
                "t.add(PRIV(owner=\"WM/WMContentID\", data=bytes(range(200, 216))))\n"
                "t.save(sys.argv[1], v2_version=" + std::to_string(version) + ")' %f");
            const std::string data = fx::readHost(file);
            const size_t ours = data.find("SONBRIX"), theirs = data.find("WM/WMContentID");
            ASSERT_NE(ours, std::string::npos) << was;
            ASSERT_NE(theirs, std::string::npos) << was;
            // Confirms the expected order really occurs, so both orders are covered.
            ASSERT_EQ(ours < theirs, f.oursFirst) << was;
            TID3v2Tag t;
            ASSERT_TRUE(t.readtag(plat::winPath(file))) << t.error;
            int rating = 0;
            std::string group;
            // readwertunggruppe takes the rating and group apart from the PRIV field and must
            // succeed on our frame whichever position it has.
            ASSERT_TRUE(readwertunggruppe(t.PRIV, rating, group)) << was;
            EXPECT_EQ(rating, 3) << was;
            EXPECT_EQ(group, f.group) << was;
            // A new rating replaces our frame and keeps the player's frame.
            t.PRIV = wertunggruppe(5, f.group);
            ASSERT_TRUE(t.writetag(plat::winPath(file))) << t.error;
            TID3v2Tag r;
            ASSERT_TRUE(r.readtag(plat::winPath(file))) << r.error;
            // The field holds our frame in the layout "SONBRIX", A1, rating digit, A1, group; the
            // player's frame never lands in it.
            EXPECT_EQ(r.PRIV, "SONBRIX\xA1" "5\xA1" + std::string(f.group)) << was;
            // The player's frame body is its owner, a terminator and the sixteen bytes 200 to 215,
            // which must still be in the file after the save.
            std::string theirs_data = "WM/WMContentID";
            theirs_data += '\0';
            for (int b = 200; b < 216; ++b) theirs_data += static_cast<char>(b);
            EXPECT_NE(fx::readHost(file).find(theirs_data), std::string::npos) << was;
        }
    }
}

// ID3v2.4 has no TYER frame. mid3v2 stores the whole date in TDRC, and the year field must come
// from it on reading and go back into it on saving.
TEST_F(Tools, Id3v24YearIsReadFromItsDate) {
    // ID3v2.4 keeps the year in TDRC: its first four digits are the year.
    const std::string f = tagged("mid3v2 -t T -y 1999-04-01 %f");
    EXPECT_TRUE(fx::mutagen(f)["frames"].toObject().contains("TDRC"));
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(plat::winPath(f)));
    // Only the first four digits of "1999-04-01" become the year.
    EXPECT_EQ(t.TYER, "1999");
    // A changed year goes into the date; month and day stay.
    t.TYER = "2001";
    // Saving keeps version 2.4 and rewrites TDRC, so "2001" replaces only the year and month and
    // day stay.
    ASSERT_TRUE(t.writetag(plat::winPath(f))) << t.error;
    const QJsonObject m = fx::mutagen(f);
    EXPECT_EQ(m["version"].toString(), "2.4");
    EXPECT_EQ(m["frames"].toObject()["TDRC"].toString(), "2001-04-01");
    // No TYER frame may be added to a 2.4 tag beside TDRC.
    EXPECT_FALSE(m["frames"].toObject().contains("TYER"));
}

// Unsynchronisation and extended headers are rare in the wild; mutagen makes
// the tag, the test rewrites its bytes by the standard's rules, and mutagen
// confirms it still reads the result.
std::string unsynchronised(const std::string& body) {
    // Copies every byte and inserts a zero after each FF that is followed by a byte of E0 or more
    // or by 00; for example FF E0 becomes FF 00 E0.
    std::string r;
    for (size_t i = 0; i < body.size(); ++i) {
        r += body[i];
        const unsigned char c = static_cast<unsigned char>(body[i]);
        // Past the end n reads as 0, so an FF as the last byte also gets a zero after it.
        const unsigned char n = i + 1 < body.size() ? static_cast<unsigned char>(body[i + 1]) : 0;
        if (c == 0xFF && (n >= 0xE0 || n == 0 || i + 1 == body.size())) r += '\0';
    }
    return r;
}
using fx::syncsafe;

// Builds two variants of one eyeD3 tag by hand, one with the whole tag unsynchronised and one with
// an extended header, and checks that this reader agrees with mutagen on both.
TEST_F(Tools, UnsynchronisedOrExtendedHeaderTagsOfVersion23) {
    // Title bytes FF E0 ("\xFF\xE0") form a false frame sync. mutagen reads either
    // rewrite, though not both at once, so they are checked one at a time.
    const std::string f = tagged("eyeD3 -Q --to-v2.3 --encoding latin1 -t '\xC3\xBF\xC3\xA0 ok' "
                                 "-a 'K\xC3\xBCnstler' %f");
    const std::string data = fx::readHost(f);
    ASSERT_EQ(data.compare(0, 4, "ID3\x03"), 0);
    // tagsize decodes the syncsafe size in header bytes 6 to 9. It excludes the ten-byte header,
    // so the body is the bytes from 10 to 10 + size and the audio follows.
    const size_t size = TID3v2Tag::tagsize(reinterpret_cast<const unsigned char*>(data.data()));
    const std::string tagBody = data.substr(10, size), audio = data.substr(10 + size);
    const std::string unsync = unsynchronised(tagBody);
    // If unsynchronisation added no bytes the variant would equal the plain tag and prove nothing,
    // so the title's FF E0 must be present.
    ASSERT_NE(unsync.size(), tagBody.size()) << "the fixture must need unsynchronisation";
    // A version 2.3 extended header: size 6 (counting what follows), two flag bytes and a
    // four-byte padding size, all zero except the size.
    const std::string ext("\0\0\0\x06\0\0\0\0\0\0", 10);
    // Flag 80 marks the whole tag unsynchronised; flag 40 marks an extended header in front of the
    // unchanged frames.
    for (const auto& [flags, body] : {std::pair<char, std::string>{'\x80', unsync},
                                      std::pair<char, std::string>{'\x40', ext + tagBody}}) {
        // The new header keeps version 3.0, sets the variant's flag and gives the syncsafe size of
        // the new body, so the audio moves with the tag's length.
        fx::writeHost(f, std::string("ID3\x03\0", 5) + flags + syncsafe(body.size()) + body + audio);
        const QJsonObject m = fx::mutagen(f)["frames"].toObject();
        // mutagen must still see the title as UTF-8 of y diaeresis and a grave, which shows the
        // rewrite is valid.
        ASSERT_EQ(m["TIT2"].toString().toStdString(), "\xC3\xBF\xC3\xA0 ok") << int(flags);
        TID3v2Tag t;
        ASSERT_TRUE(t.readtag(plat::winPath(f)));
        // The two letters form the false sync and read back as mutagen has them.
        EXPECT_EQ(t.TIT2, asRead(m["TIT2"]));
        EXPECT_EQ(t.TIT2, "\xFF\xE0 ok");
        EXPECT_EQ(t.TPE1, "K\xFCnstler");
    }
}

// Version 2.4 unsynchronises frame by frame. Each frame is rewritten with its own flag and size,
// and an extended header is placed in front.
TEST_F(Tools, UnsynchronisedFramesAndExtendedHeaderOfVersion24) {
    const std::string f = tagged("eyeD3 -Q --to-v2.4 --encoding latin1 -t '\xC3\xBF\xC3\xA0 ok' "
                                 "-a 'K\xC3\xBCnstler' %f");
    std::string data = fx::readHost(f);
    ASSERT_EQ(data.compare(0, 4, "ID3\x04"), 0);
    const size_t size = TID3v2Tag::tagsize(reinterpret_cast<const unsigned char*>(data.data()));
    const std::string audio = data.substr(10 + size);
    // Each frame unsynchronised on its own, with its flag; sizes count the stored bytes.
    std::string body("\0\0\0\x06\x01\0", 6);
    // Frames start right after the ten-byte tag header.
    size_t pos = 10;
    bool changed = false;
    // Walks frames until the tag ends or a zero byte starts the padding; the padding is not
    // copied, so the new body is shorter by it.
    while (pos + 10 <= 10 + size && data[pos] != '\0') {
        const auto* h = reinterpret_cast<const unsigned char*>(data.data() + pos);
        // 2.4 frame sizes are syncsafe, seven bits per byte; for example 00 00 01 00 decodes as
        // 128.
        const size_t n = size_t(h[4]) << 21 | size_t(h[5]) << 14 | size_t(h[6]) << 7 | h[7];
        const std::string d = unsynchronised(data.substr(pos + 10, n));
        changed = changed || d.size() != n;
        // Keeps the frame id and first flag byte, stores the size of the unsynchronised data, and
        // sets bit 02 of the second flag byte, the frame's unsynchronisation flag.
        body += data.substr(pos, 4) + syncsafe(d.size()) + data[pos + 8] +
                static_cast<char>(data[pos + 9] | 0x02) + d;
        pos += 10 + n;
    }
    // At least one frame must have grown, or the test would not exercise unsynchronisation.
    ASSERT_TRUE(changed) << "the fixture must need unsynchronisation";
    // The tag header sets only flag 40 (extended header); the per-frame flags carry the
    // unsynchronisation.
    data = std::string("ID3\x04\0\x40", 6) + syncsafe(body.size()) + body + audio;
    fx::writeHost(f, data);
    const QJsonObject m = fx::mutagen(f)["frames"].toObject();
    ASSERT_EQ(m["TIT2"].toString().toStdString(), "\xC3\xBF\xC3\xA0 ok");
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(plat::winPath(f)));
    EXPECT_EQ(t.TIT2, asRead(m["TIT2"]));
    EXPECT_EQ(t.TIT2, "\xFF\xE0 ok");
    EXPECT_EQ(t.TPE1, "K\xFCnstler");
}

// id3lib writes an ID3v1 block, and mutagen reports its fields under the frame ids used below, so
// each field can be compared one to one.
TEST_F(Tools, Id3v1OfId3lib) {
    const std::string f = tagged("id3v2 -1 -a Artist -t Title -A Album -y 1999 -T 7 -g 17 "
                                 "-c Comment %f");
    const QJsonObject v1 = fx::mutagen(f)["v1"].toObject();
    TID3Tag t;
    ASSERT_TRUE(t.readtag(plat::winPath(f))) << t.error;
    EXPECT_EQ(t.title, asRead(v1["TIT2"]));
    EXPECT_EQ(t.artist, asRead(v1["TPE1"]));
    EXPECT_EQ(t.album, asRead(v1["TALB"]));
    EXPECT_EQ(t.year, asRead(v1["TDRC"]));
    EXPECT_EQ(t.comment, asRead(v1["COMM"]));
    EXPECT_EQ(t.track, asRead(v1["TRCK"]));
    EXPECT_EQ(t.genre, asRead(v1["TCON"]));
    // Genre number 17 is given by id3v2 -g 17 and read as its name.
    EXPECT_EQ(t.genre, "Rock");
}

TEST_F(Tools, Id3v10WithAFullComment) {
    // id3lib writes ID3v1.0 with a 30-byte comment; this reader (like mutagen)
    // takes 29 and the last byte as the track number.
    const std::string f = tagged("id3v2 -1 -t T -c 'Ein Kommentar mit genau 30 Z.!' %f");
    const std::string data = fx::readHost(f);
    // The ID3v1 block is the last 128 bytes and ends with the comment's 30 bytes and one genre
    // byte, so the comment starts 31 bytes before the end.
    ASSERT_EQ(data.substr(data.size() - 31, 30), "Ein Kommentar mit genau 30 Z.!");
    const QJsonObject v1 = fx::mutagen(f)["v1"].toObject();
    TID3Tag t;
    ASSERT_TRUE(t.readtag(plat::winPath(f))) << t.error;
    // The reader takes only 29 bytes of the comment, as an ID3v1.1 reading does.
    EXPECT_EQ(t.comment, "Ein Kommentar mit genau 30 Z.");
    EXPECT_EQ(t.comment, asRead(v1["COMM"]));
    // The 30th byte '!' is 33, read as track "33".
    EXPECT_EQ(t.track, std::to_string('!'));
    EXPECT_EQ(t.track, asRead(v1["TRCK"]));
    EXPECT_EQ(t.genre, ""); // id3lib writes 255 for no genre
}

// eyeD3 writes ID3v1.1 from UTF-8 arguments converted to Latin-1, and each field must match
// mutagen's reading.
TEST_F(Tools, Id3v11OfEyeD3WithUmlauts) {
    const std::string f = tagged("eyeD3 -Q -1 --encoding latin1 -a 'K\xC3\xBCnstler' -t "
                                 "'Gr\xC3\xBC\xC3\x9F" "e' -A 'Caf\xC3\xA9' -Y 1999 -G Rock -n 12 "
                                 "-c 'M\xC3\xB6we' %f");
    const QJsonObject v1 = fx::mutagen(f)["v1"].toObject();
    TID3Tag t;
    ASSERT_TRUE(t.readtag(plat::winPath(f))) << t.error;
    // Each pair maps a reader field to the id under which mutagen reports the same ID3v1 field.
    for (const auto& [ours, id] : {std::pair{&t.title, "TIT2"}, {&t.artist, "TPE1"},
                                   {&t.album, "TALB"}, {&t.year, "TDRC"}, {&t.comment, "COMM"},
                                   {&t.track, "TRCK"}, {&t.genre, "TCON"}})
        EXPECT_EQ(*ours, asRead(v1[id])) << id;
    EXPECT_EQ(t.title, "Gr\xFC\xDF" "e");
    EXPECT_EQ(t.album, "Caf\xE9"); // the e acute is a letter and stays
    EXPECT_EQ(t.comment, "M\xF6we");
    // Track 12 comes from the ID3v1.1 track byte, which leaves the comment 28 bytes.
    EXPECT_EQ(t.track, "12");
    EXPECT_EQ(t.genre, "Rock");
}

// Starts from a file that lame tagged with title, artist and a TPE2 frame plus an ID3v1 block,
// then overwrites the ID3v2 tag with every field this program writes, and finally deletes it.
TEST_F(Tools, OurTagsReadBackByMutagenAndTheAudioUntouched) {
    const std::string f = tagged("lame --quiet --decode %f %f.wav && lame --quiet -b 128 "
                                 "--add-id3v2 --tt Alt --ta Alt --tv TPE2=X %f.wav %f");
    const std::string before = fx::readHost(f);
    // lame added an ID3v1 block at the end; it is kept to check the save and the delete leave it
    // unchanged.
    const std::string v1block = before.substr(before.size() - 128);
    ASSERT_EQ(v1block.compare(0, 3, "TAG"), 0);
    const std::string audio = fx::audioOf(before);

    TID3v2Tag t;
    t.TIT2 = "Gr\xFC\xDF" "e aus K\xF6ln";
    t.TPE1 = "K\xFCnstler";
    t.TALB = "Album";
    t.TYER = "2004";
    t.TCON = "Rock";
    t.TRCK = "9";
    t.TOPE = "Original";
    t.TCOM = "Komponist";
    t.WXXX = "http://example.org/";
    t.COMM = "Ein Kommentar";
    t.TCOP = "(c) 2004";
    t.TENC = "Sonbrix";
    t.PRIV = wertunggruppe(4, "Party");
    // The file already has a tag, so this replaces lame's tag while the audio and the ID3v1 block
    // must stay as they were.
    ASSERT_TRUE(t.writetag(plat::winPath(f))) << t.error;

    const std::string after = fx::readHost(f);
    // The audio bytes are the same after the tag is rewritten.
    EXPECT_EQ(fx::audioOf(after), audio);
    EXPECT_EQ(after.substr(after.size() - 128), v1block);
    const QJsonObject m = fx::mutagen(f);
    // This program writes version 2.3, whatever version lame's tag had.
    EXPECT_EQ(m["version"].toString(), "2.3");
    const QJsonObject fr = m["frames"].toObject();
    for (const char* id : {"TIT2", "TPE1", "TALB", "TYER", "TCON", "TRCK", "TOPE", "TCOM", "WXXX",
                           "COMM", "TCOP", "TENC", "PRIV"})
        EXPECT_EQ(fx::cp1252(fr[id]), *t.field(id)) << id;
    // TPE2 has no field here, yet the rewrite carries it over.
    EXPECT_EQ(fr["TPE2"].toString(), "X"); // frames of no field stay
    // The comment language is written as "ENG".
    EXPECT_EQ(m["comm"].toObject()["lang"].toString(), "ENG");

    TID3v2Tag r;
    ASSERT_TRUE(r.readtag(plat::winPath(f)));
    // This program's own reader gets the same values back for the fields most likely to be
    // mangled: text, comment, URL and private data.
    for (const char* id : {"TIT2", "TPE1", "COMM", "WXXX", "PRIV"})
        EXPECT_EQ(*r.field(id), *t.field(id)) << id;

    // Deleting removes only the ID3v2 tag.
    ASSERT_TRUE(r.deletetag(plat::winPath(f))) << r.error;
    const std::string removed = fx::readHost(f);
    EXPECT_NE(removed.compare(0, 3, "ID3"), 0);
    EXPECT_EQ(fx::audioOf(removed), audio);
    // Audio plus the 128-byte ID3v1 block is all that remains, so the tag and its padding are gone
    // completely.
    EXPECT_EQ(removed.size(), audio.size() + 128);
    // mutagen falls back to the ID3v1 block, which stays.
    EXPECT_EQ(fx::mutagen(f)["version"].toString().toStdString(), "1.1");
}

// --- frame headers against ffprobe ---

struct HeaderCase {
    const char* what;
    const char* encoder; // lame options, or "ffmpeg:" + ffmpeg options
    // Sample rate and channel count of the generated WAV input.
    int rate, channels;
    // The captions expected from getframeheader; an empty bitrate skips the bitrate check, as used
    // for the VBR cases.
    const char *version, *layer, *samplingrate, *mode, *bitrate;
    bool frameCount; // Xing/Info header present: the length follows ffprobe
};

class ToolsHeader : public Tools, public ::testing::WithParamInterface<HeaderCase> {};

// Encodes a generated WAV with lame or ffmpeg, checks every caption of the first frame header, and
// compares the computed length with ffprobe's.
TEST_P(ToolsHeader, CaptionsAndLength) {
    const HeaderCase& c = GetParam();
    std::string f;
    const std::string enc = c.encoder;
    // A prefix check: rfind at position 0 matches only if enc starts with "ffmpeg:".
    if (enc.rfind("ffmpeg:", 0) == 0) {
        const std::string wav = dir.path("in.wav");
        fx::writeHost(wav, fx::wav(7.3, c.rate, c.channels));
        f = dir.path("t.mp3");
        // substr(7) drops the seven letters of "ffmpeg:"; the mp2 muxer writes the raw Layer II
        // stream with no container.
        ASSERT_EQ(fx::run("ffmpeg -y -v error -i " + fx::quote(wav) + " " + enc.substr(7) +
                          " -f mp2 " + fx::quote(f)), 0);
    } else {
        f = fx::lame(dir, "t.mp3", enc, 7.3, c.rate, c.channels);
    }
    ASSERT_FALSE(f.empty());
    TFrameheaderinfo info;
    std::string exc;
    // The empty braces pass default options; exc receives the message if reading throws.
    ASSERT_TRUE(getframeheader(plat::winPath(f), info, {}, &exc)) << exc;
    // Untagged output puts the first frame at byte 0, so the caption starts with the position 0
    // and the frame's FF sync byte.
    EXPECT_EQ(info.headerposition.rfind("0 (FF ", 0), 0u) << info.headerposition;
    EXPECT_EQ(info.framesync, "ja");
    EXPECT_EQ(info.MPEGAudioversion, c.version);
    EXPECT_EQ(info.Layer, c.layer);
    EXPECT_EQ(info.samplingrate, c.samplingrate);
    EXPECT_EQ(info.mode, c.mode);
    // VBR cases have no single bitrate to expect, so the caption is not checked for them.
    if (*c.bitrate) {
        EXPECT_EQ(info.Bitrate, c.bitrate);
    }

    const int colon = static_cast<int>(info.Laenge.find(':'));
    ASSERT_GT(colon, 0) << info.Laenge;
    // Laenge reads as minutes and seconds, for example "0:07" gives 0 * 60 + 7 = 7 seconds.
    const int ours = std::stoi(info.Laenge.substr(0, colon)) * 60 + std::stoi(info.Laenge.substr(colon + 1));
    // Only lengths that have a basis are compared: a frame count from the Xing/Info header or a
    // constant bitrate caption. With the present cases every entry has one of the two.
    if (c.frameCount || std::string(c.bitrate).find("kbit") != std::string::npos) {
        const double probe = fx::ffprobeDuration(f);
        ASSERT_GT(probe, 0);
        // Whole seconds, rounded: within half a second plus the tag/Info bytes.
        EXPECT_LE(std::fabs(ours - probe), 0.6) << info.Laenge << " vs " << probe;
    }
}

// Cases with "-t" tell lame not to write its Info frame, so frameCount is false for them.
// layer2_mpeg2 gets stereo input and -ac 1 makes the output mono, so the expected mode is Mono.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolsHeader,
    ::testing::Values(
        HeaderCase{"mpeg1_cbr_joint", "-b 128 -m j", 44100, 2, "MPEG Version 1", "Layer III",
                   "44100 Hz", "Joint stereo", "128 kbit", true},
        HeaderCase{"mpeg1_cbr_stereo_no_info", "-b 192 -m s -t", 48000, 2, "MPEG Version 1",
                   "Layer III", "48000 Hz", "Stereo", "192 kbit", false},
        HeaderCase{"mpeg1_dual", "-b 160 -m d", 32000, 2, "MPEG Version 1", "Layer III",
                   "32000 Hz", "Dual Channel", "160 kbit", true},
        HeaderCase{"mpeg1_mono", "-b 64 -m m", 44100, 1, "MPEG Version 1", "Layer III", "44100 Hz",
                   "Mono", "64 kbit", true},
        HeaderCase{"mpeg2_cbr", "-b 64 -m s", 22050, 2, "MPEG Version 2", "Layer III", "22050 Hz",
                   "Stereo", "64 kbit", true},
        HeaderCase{"mpeg2_16k_mono_no_info", "-b 32 -m m -t", 16000, 1, "MPEG Version 2",
                   "Layer III", "16000 Hz", "Mono", "32 kbit", false},
        HeaderCase{"mpeg25_cbr", "-b 32 -m m", 11025, 1, "MPEG Version 2.5", "Layer III",
                   "11025 Hz", "Mono", "32 kbit", true},
        HeaderCase{"mpeg25_8k", "-b 16 -m j", 8000, 2, "MPEG Version 2.5", "Layer III", "8000 Hz",
                   "Joint stereo", "16 kbit", true},
        HeaderCase{"mpeg1_vbr_xing", "-V 2", 44100, 2, "MPEG Version 1", "Layer III", "44100 Hz",
                   "Joint stereo", "", true},
        HeaderCase{"mpeg2_vbr_xing", "-V 6 -m m", 24000, 1, "MPEG Version 2", "Layer III",
                   "24000 Hz", "Mono", "", true},
        HeaderCase{"layer2_mpeg1", "ffmpeg:-c:a mp2 -b:a 192k", 44100, 2, "MPEG Version 1",
                   "Layer II", "44100 Hz", "Stereo", "192 kbit", false},
        HeaderCase{"layer2_mpeg2", "ffmpeg:-c:a mp2 -b:a 64k -ac 1", 22050, 2, "MPEG Version 2",
                   "Layer II", "22050 Hz", "Mono", "64 kbit", false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Tools, VbrWithoutXingHeaderTakesTheFirstFramesBitRate) {
    // No frame count to go by: the length is computed as for a constant bit rate.
    const std::string f = fx::lame(dir, "v.mp3", "-V 2 -t", 7.3);
    ASSERT_FALSE(f.empty());
    TFrameheaderinfo info;
    ASSERT_TRUE(getframeheader(plat::winPath(f), info));
    // stol reads the leading number of the caption, for example 128 from "128 kbit".
    const long kbit = std::stol(info.Bitrate);
    const long long size = static_cast<long long>(fx::readHost(f).size());
    // Bytes times 8 divided by kbit gives milliseconds. Example: 117000 bytes at 128 kbit give
    // 7312.5, nearbyint makes 7312, and 7.312 rounds to 7 seconds. The file size including lame's
    // Info-less frames is used, as the reader does.
    const long long secs = std::llround(std::nearbyint(double(size) / kbit * 8) / 1000);
    char want[48];
    // Formats the expected length as minutes and two-digit seconds, "0:07" in the example.
    std::snprintf(want, sizeof want, "%lld:%02lld", secs / 60, secs % 60);
    EXPECT_EQ(info.Laenge, want);
}

TEST_F(Tools, HeaderBehindATagOfATool) {
    const std::string f = tagged("mid3v2 -t Titel %f");
    const std::string data = fx::readHost(f);
    // mid3v2's tag, padding included, ends ten header bytes plus the tag size into the file, and
    // the first frame must start exactly there.
    const size_t end = 10 + TID3v2Tag::tagsize(reinterpret_cast<const unsigned char*>(data.data()));
    TFrameheaderinfo info;
    ASSERT_TRUE(getframeheader(plat::winPath(f), info));
    // The number before the first space in the caption is the frame's position.
    EXPECT_EQ(info.headerposition.substr(0, info.headerposition.find(' ')), std::to_string(end));
    // The position caption for a frame found directly behind the tag carries no text containing
    // "besch".
    EXPECT_EQ(info.headerposition.find("besch"), std::string::npos);
}

TEST_F(Tools, HeaderBehindAVersion24TagWithFooter) {
    // Flag 0x10: the header repeated as "3DI" behind the frames, outside the
    // tag size; then lame's audio.
    const std::string text = std::string(1, '\3') + "Titel";
    // A 2.4 frame: id, syncsafe size 6 and two zero flag bytes, 16 bytes in all.
    const std::string frames = "TIT2" + syncsafe(static_cast<uint32_t>(text.size())) +
                               std::string(2, '\0') + text;
    // Version 4.0, flags 10 (footer present) and the syncsafe size of the frames; the same
    // ten-byte block serves as header after "ID3" and as footer after "3DI".
    const std::string kopf = std::string("\x04\x00\x10", 3) + syncsafe(static_cast<uint32_t>(frames.size()));
    // 10 header bytes, 16 frame bytes and a 10-byte footer: the audio starts at byte 36, ten bytes
    // past where the size alone would put it.
    const std::string tag = "ID3" + kopf + frames + "3DI" + kopf;
    const std::string audio = baseAudio();
    const std::string f = dir.path("footer.mp3");
    fx::writeHost(f, tag + audio);
    // mutagen reads it as a healthy tag.
    const QJsonObject m = fx::mutagen(f);
    ASSERT_EQ(m["version"].toString(), "2.4");
    ASSERT_EQ(m["frames"].toObject()["TIT2"].toString(), "Titel");

    TFrameheaderinfo ohne, info;
    // The untagged base file gives the reference caption, which starts with position 0.
    ASSERT_TRUE(getframeheader(plat::winPath(tonvorlage(4)), ohne));
    ASSERT_EQ(ohne.headerposition.rfind("0 (FF ", 0), 0u) << ohne.headerposition;
    ASSERT_TRUE(getframeheader(plat::winPath(f), info));
    // The tagged file's caption must be the reference with its leading "0" replaced by 36, so the
    // same first frame is found, not a later one.
    EXPECT_EQ(info.headerposition,
              std::to_string(tag.size()) + ohne.headerposition.substr(1)) << "no damage, lame's first frame";
    // Length and bitrate are unchanged because the footer is not counted as audio.
    EXPECT_EQ(info.Laenge, ohne.Laenge);
    EXPECT_EQ(info.Bitrate, ohne.Bitrate);
    // The one-open read of index creation finds it there too.
    TID3Tag v1;
    TID3v2Tag v2;
    TFrameheaderinfo h;
    // readmp3file returns which of the three reads succeeded; its header read must land on the
    // same position as getframeheader.
    EXPECT_TRUE(readmp3file(plat::winPath(f), v1, v2, h).header);
    EXPECT_EQ(h.headerposition, info.headerposition);
    EXPECT_EQ(v2.TIT2, "Titel");
}

TEST_F(Tools, AVersion24FooterFlagWithoutFooterLeavesTheAudioWhole) {
    // Writers set flag 0x10 without the "3DI" footer: the audio begins right
    // behind the frames, and neither the header search nor a save may take
    // its first ten bytes for a footer.
    const std::string text = std::string(1, '\3') + "Titel";
    const std::string frames = "TIT2" + syncsafe(static_cast<uint32_t>(text.size())) + std::string(2, '\0') + text;
    const std::string tag = "ID3" + std::string("\x04\x00\x10", 3) + syncsafe(static_cast<uint32_t>(frames.size())) +
                            frames;
    // 300 MPEG frames from the fixtures, so a save that drops bytes would show in the audio
    // comparison.
    const std::string audio = fx::mpegFrames(300);
    const std::string f = dir.path("flag.mp3");
    fx::writeHost(f, tag + audio);
    ASSERT_EQ(fx::mutagen(f)["frames"].toObject()["TIT2"].toString(), "Titel");

    TFrameheaderinfo info;
    ASSERT_TRUE(getframeheader(plat::winPath(f), info));
    // The first frame is found at 26, directly behind the frames, and not ten bytes later.
    EXPECT_EQ(info.headerposition, std::to_string(tag.size()) + " (FF FB 90 64)");
    TID3Tag v1;
    TID3v2Tag v2;
    TFrameheaderinfo h;
    EXPECT_TRUE(readmp3file(plat::winPath(f), v1, v2, h).header);
    EXPECT_EQ(h.headerposition, info.headerposition);

    v2.TIT2 = "Neu";
    // Saving rewrites the tag; the ten bytes behind the frames must stay with the audio and not be
    // dropped as a footer.
    ASSERT_TRUE(v2.writetag(plat::winPath(f))) << v2.error;
    const std::string after = fx::readHost(f);
    // All 300 frames are still there byte for byte after the save.
    EXPECT_EQ(fx::audioOf(after), audio) << "all 300 frames";
    EXPECT_EQ(fx::mutagen(f)["frames"].toObject()["TIT2"].toString(), "Neu");
}

} // namespace

namespace {

// readmp3file must give exactly what the three separate reads give on the same lame-tagged file.
TEST_F(Tools, OneOpenReadsWhatTheThreeReadsGive) {
    // f holds the path form the readers take, so every read below uses it directly.
    const std::string f = plat::winPath(
        tagged("lame --quiet --decode %f %f.wav && lame --quiet -b 128 --add-id3v2 --tt Titel "
               "--ta 'K\xC3\xBCnstler' --tc Kommentar --tn 4 %f.wav %f"));
    TID3Tag a1, b1;
    TID3v2Tag a2, b2;
    TFrameheaderinfo ah, bh;
    ASSERT_TRUE(a1.readtag(f));
    ASSERT_TRUE(a2.readtag(f));
    ASSERT_TRUE(getframeheader(f, ah));
    const Mp3fileread r = readmp3file(f, b1, b2, bh);
    // All three parts were found in one pass: lame's --add-id3v2 writes both tags, and the audio
    // follows.
    EXPECT_TRUE(r.id3v1 && r.id3v2 && r.header);
    EXPECT_EQ(b1.title, a1.title);
    EXPECT_EQ(b1.track, a1.track);
    EXPECT_EQ(b1.comment, a1.comment);
    // The v2 fields are compared through field(), which gives each frame id's value.
    for (const char* id : {"TIT2", "TPE1", "COMM", "TRCK"}) EXPECT_EQ(*b2.field(id), *a2.field(id));
    EXPECT_EQ(bh.headerposition, ah.headerposition);
    EXPECT_EQ(bh.Laenge, ah.Laenge);
    EXPECT_EQ(bh.Bitrate, ah.Bitrate);
}

// The one-open read must leave the same error texts in the tag objects as the separate reads do.
TEST_F(Tools, OneOpenReportsTheErrorsOfTheSeparateReads) {
    TID3Tag v1;
    TID3v2Tag v2;
    TFrameheaderinfo h;
    // dir.win gives the path form of a name in the temporary directory; the file is never created.
    const std::string missing = dir.win("fehlt.mp3");
    Mp3fileread r = readmp3file(missing, v1, v2, h);
    // With no file, none of the three parts is reported.
    EXPECT_FALSE(r.id3v1 || r.id3v2 || r.header);
    // The ID3v1 and ID3v2 errors have different codes, E100 and E200, and each has its own message
    // text, which the one-open read must reproduce exactly.
    EXPECT_EQ(v1.error, "Datei " + missing + " existiert nicht! (E100)");
    EXPECT_EQ(v2.error, "Datei " + missing + " exisitiert nicht! (E200)");
    // 104 bytes: four header bytes and 100 filler bytes, with no ID3v2 tag and no room for an
    // ID3v1 block.
    fx::writeHost(dir.path("klein.mp3"), std::string("\xFF\xFB\x90\x64", 4) + std::string(100, 'x'));
    r = readmp3file(dir.win("klein.mp3"), v1, v2, h);
    // The header read succeeds on the first four bytes even though the file is this small.
    EXPECT_TRUE(r.header);
    EXPECT_FALSE(r.id3v1);
    EXPECT_FALSE(r.id3v2);
    // The ID3v1 reader rejects files of 200 bytes or fewer, and 104 is below that.
    EXPECT_EQ(v1.error, "Datei <= 200 Bytes! (E101)");
}

} // namespace
