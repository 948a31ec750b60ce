// The ID3v1 tag object on files made here byte by byte.
#include <gtest/gtest.h>

#include <QChar>
#include <filesystem>
#include <sys/stat.h>

#include "failing_io.h"
#include "mp3fixtures.h"
#include "mp3info/id3v1.h"
#include "platform/cp1252.h"
#include "platform/files.h"

namespace {

// Builds a 128-byte ID3v1 block: "TAG" at byte 0, the title from byte 3, the comment from byte 97,
// the track at byte 126 and the genre at byte 127. replace does not bound a field, so callers keep
// the title to 30 bytes and the comment to 29, or the text runs into the next field.
std::string block(const std::string& title, const std::string& comment, unsigned char track,
                  unsigned char genre) {
    // The zero fill makes every field that is not written read as empty. Byte 125 stays 0 unless
    // the comment is 29 bytes long.
    std::string b(128, '\0');
    b.replace(0, 3, "TAG");
    b.replace(3, title.size(), title);
    b.replace(97, comment.size(), comment);
    b[126] = static_cast<char>(track);
    b[127] = static_cast<char>(genre);
    return b;
}

// Each test gets its own temporary folder. file() writes the bytes on the host side and returns
// the name in the form the tag code takes.
class Id3v1 : public ::testing::Test {
protected:
    fx::TempDir dir;
    std::string file(const std::string& content, const std::string& name = "a.mp3") {
        fx::writeHost(dir.path(name), content);
        return dir.win(name);
    }
    // 1000 bytes of audio keep every file above the 200-byte size limit once a block follows.
    std::string audio = std::string(1000, 'x');
};

// Artist, album and year sit at bytes 33, 63 and 93. Genre byte 17 must come back as its table
// name, and track byte 7 as the text "7".
TEST_F(Id3v1, ReadsTheFieldsOfABlock) {
    std::string b = block("Title", "Comment", 7, 17);
    b.replace(33, 6, "Artist");
    b.replace(63, 5, "Album");
    b.replace(93, 4, "1999");
    TID3Tag t;
    ASSERT_TRUE(t.readtag(file(audio + b)));
    EXPECT_EQ(t.error, "");
    EXPECT_EQ(t.title, "Title");
    EXPECT_EQ(t.artist, "Artist");
    EXPECT_EQ(t.album, "Album");
    EXPECT_EQ(t.year, "1999");
    EXPECT_EQ(t.comment, "Comment");
    EXPECT_EQ(t.track, "7");
    EXPECT_EQ(t.genre, "Rock");
}

// One read case: the title and comment bytes and the track and genre bytes of the block, then the
// four strings readtag must give.
struct ReadCase {
    const char* what;
    std::string title, comment;
    unsigned char track, genre;
    std::string wantTitle, wantComment, wantTrack, wantGenre;
};

class Id3v1Read : public Id3v1, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(Id3v1Read, Block) {
    const ReadCase& c = GetParam();
    TID3Tag t;
    ASSERT_TRUE(t.readtag(file(audio + block(c.title, c.comment, c.track, c.genre))));
    EXPECT_EQ(t.title, c.wantTitle);
    EXPECT_EQ(t.comment, c.wantComment);
    EXPECT_EQ(t.track, c.wantTrack);
    EXPECT_EQ(t.genre, c.wantGenre);
}

// In the case of letters of other languages, only byte 0x81 is missing from the expected title;
// Windows-1252 leaves that byte undefined. Bytes 0x80 and 0xD7 stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, Id3v1Read,
    ::testing::Values(
        ReadCase{"genre 0 is Blues", "T", "", 0, 0, "T", "", "0", "Blues"},
        ReadCase{"genre 125", "T", "", 1, 125, "T", "", "1", "Dance Hall"},
        ReadCase{"genre 126 has no name", "T", "", 1, 126, "T", "", "1", ""},
        ReadCase{"genre 255 has no name", "T", "", 1, 255, "T", "", "1", ""},
        // Control bytes of the block become blanks before the filter sees them,
        // so a tab reads as one blank here (in an ID3v2 frame as eight).
        ReadCase{"tab becomes a blank", "a\tb", "", 1, 0, "a b", "", "1", "Blues"},
        // Every Windows-1252 letter stays; the euro sign, a symbol, is dropped.
        ReadCase{"letters of other languages and symbols are kept", "Caf\xE9 M\xE4" "dchen \x80\xD7\x81" "5", "", 1, 0,
                 "Caf\xE9 M\xE4" "dchen \x80\xD7" "5", "", "1", "Blues"},
        // Byte 125 belongs to the comment; byte 126 is the track whatever 125 holds.
        ReadCase{"29-byte comment", "T", std::string(28, 'c') + "Z", 9, 0, "T",
                 std::string(28, 'c') + "Z", "9", "Blues"},
        ReadCase{"ID3v1.1 zero before the track", "T", "Kommentar", 12, 0, "T", "Kommentar",
                 "12", "Blues"}),
    [](const auto& info) {
        // gtest allows only letters, digits and underscores in test names, so every other
        // character of the description becomes '_'. For example, "genre 0 is Blues" gives
        // "genre_0_is_Blues".
        std::string n = info.param.what;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// The 128 'y' bytes at the end lack "TAG", so there is no tag. readtag still succeeds but must
// clear the title left from before, and deletetag must leave every byte in place.
TEST_F(Id3v1, NoTagReadsEmptyAndDeleteChangesNothing) {
    const std::string f = file(audio + std::string(128, 'y'));
    TID3Tag t;
    t.title = "left over";
    ASSERT_TRUE(t.readtag(f));
    EXPECT_EQ(t.title, "");
    EXPECT_EQ(t.genre, "");
    ASSERT_TRUE(t.deletetag(f));
    EXPECT_EQ(fx::readHost(dir.path("a.mp3")), audio + std::string(128, 'y'));
}

// With no block at the end, the write appends one. The file grows by exactly 128 bytes and the
// audio in front stays. Genre "Rock" becomes byte 17 and track "3" becomes byte 3.
TEST_F(Id3v1, WriteAppendsBehindAudioWithoutTag) {
    const std::string f = file(audio);
    TID3Tag t;
    t.title = "Neu";
    t.genre = "Rock";
    t.track = "3";
    ASSERT_TRUE(t.writetag(f)) << t.error;
    const std::string data = fx::readHost(dir.path("a.mp3"));
    ASSERT_EQ(data.size(), audio.size() + 128);
    EXPECT_EQ(data.substr(0, audio.size()), audio);
    EXPECT_EQ(data.substr(audio.size(), 6), std::string("TAGNeu"));
    EXPECT_EQ(static_cast<unsigned char>(data[data.size() - 1]), 17);
    EXPECT_EQ(static_cast<unsigned char>(data[data.size() - 2]), 3);
}

// Deleting overwrites the block with 128 zero bytes instead of shortening the file. The next write
// must reuse that space, so the length stays at the audio size plus 128.
TEST_F(Id3v1, WriteReusesAZeroedBlockAndDeleteZeroes) {
    const std::string f = file(audio + block("Alt", "", 1, 1));
    TID3Tag t;
    ASSERT_TRUE(t.deletetag(f)) << t.error;
    std::string data = fx::readHost(dir.path("a.mp3"));
    EXPECT_EQ(data, audio + std::string(128, '\0'));
    t.title = "Neu";
    ASSERT_TRUE(t.writetag(f)) << t.error;
    data = fx::readHost(dir.path("a.mp3"));
    ASSERT_EQ(data.size(), audio.size() + 128);
    TID3Tag r;
    ASSERT_TRUE(r.readtag(f));
    EXPECT_EQ(r.title, "Neu");
}

// One write case: the four field strings set on the object, then the track and genre bytes and the
// title and comment text expected in the block.
struct WriteCase {
    const char* what;
    std::string track, genre, title, comment;
    unsigned char wantTrack, wantGenre;
    std::string wantTitle, wantComment;
};

class Id3v1Write : public Id3v1, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(Id3v1Write, Fields) {
    const WriteCase& c = GetParam();
    // The file already ends in a block, so the write replaces it instead of appending, and the
    // last 128 bytes are the new block.
    const std::string f = file(audio + block("x", "", 0, 0));
    TID3Tag t;
    t.track = c.track;
    t.genre = c.genre;
    t.title = c.title;
    t.comment = c.comment;
    ASSERT_TRUE(t.writetag(f)) << t.error;
    const std::string b = fx::readHost(dir.path("a.mp3")).substr(audio.size());
    ASSERT_EQ(b.size(), 128u);
    EXPECT_EQ(static_cast<unsigned char>(b[126]), c.wantTrack);
    EXPECT_EQ(static_cast<unsigned char>(b[127]), c.wantGenre);
    // padstring builds the expectation: the text is cut or padded with zero bytes to the field
    // width, 30 for the title and 29 for the comment.
    EXPECT_EQ(b.substr(3, 30), TID3Tag::padstring(c.wantTitle, 30));
    EXPECT_EQ(b.substr(97, 29), TID3Tag::padstring(c.wantComment, 29));
    // The object keeps the padded forms.
    EXPECT_EQ(t.title.size(), 30u);
    EXPECT_EQ(t.comment.size(), 29u);
}

// Track text is read as a leading number: "7a" gives 7 and "  12" gives 12. 300 and -5 lie outside
// one byte and give 0. Genre names match regardless of case and surrounding blanks, and an empty
// or unknown name becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Id3v1Write,
    ::testing::Values(
        WriteCase{"genre_case_and_blanks", "1", " rock ", "T", "", 1, 17, "T", ""},
        WriteCase{"empty_genre_is_Blues", "1", "", "T", "", 1, 0, "T", ""},
        WriteCase{"unknown_genre_is_Blues", "1", "Goa", "T", "", 1, 0, "T", ""},
        WriteCase{"last_genre", "1", "dance hall", "T", "", 1, 125, "T", ""},
        WriteCase{"track_300", "300", "", "T", "", 0, 0, "T", ""},
        WriteCase{"track_minus_5", "-5", "", "T", "", 0, 0, "T", ""},
        WriteCase{"track_7a", "7a", "", "T", "", 7, 0, "T", ""},
        WriteCase{"track_leading_blanks", "  12", "", "T", "", 12, 0, "T", ""},
        WriteCase{"title_31_cut_to_30", "", "", std::string(30, 'a') + "b", "", 0, 0,
                  std::string(30, 'a'), ""},
        WriteCase{"comment_30_cut_to_29", "", "", "T", std::string(29, 'c') + "d", 0, 0, "T",
                  std::string(29, 'c')}),
    [](const auto& info) { return std::string(info.param.what); });

// The limit is strict. A 200-byte file is refused by each of the three calls with its own code and
// keeps its bytes, while a 201-byte file passes all three.
TEST_F(Id3v1, SizeLimitOf200Bytes) {
    TID3Tag t;
    const std::string small = file(std::string(200, 'x'));
    EXPECT_FALSE(t.readtag(small));
    EXPECT_EQ(t.error, "Datei <= 200 Bytes! (E101)");
    EXPECT_FALSE(t.writetag(small));
    EXPECT_EQ(t.error, "Datei <= 200 Bytes! (E104)");
    EXPECT_FALSE(t.deletetag(small));
    EXPECT_EQ(t.error, "Datei <= 200 Bytes! (E108)");
    EXPECT_EQ(fx::readHost(dir.path("a.mp3")), std::string(200, 'x'));
    const std::string ok = file(std::string(201, 'x'), "b.mp3");
    EXPECT_TRUE(t.readtag(ok)) << t.error;
    EXPECT_TRUE(t.writetag(ok)) << t.error;
    EXPECT_TRUE(t.deletetag(ok)) << t.error;
}

// Each call reports the missing file with its own code, and none of them creates the file.
TEST_F(Id3v1, MissingFile) {
    TID3Tag t;
    const std::string f = dir.win("fehlt.mp3");
    EXPECT_FALSE(t.readtag(f));
    EXPECT_EQ(t.error, "Datei " + f + " existiert nicht! (E100)");
    EXPECT_FALSE(t.writetag(f));
    EXPECT_EQ(t.error, "Datei " + f + " existiert nicht! (E103)");
    EXPECT_FALSE(t.deletetag(f));
    EXPECT_EQ(t.error, "Datei " + f + " existiert nicht! (E107)");
    EXPECT_FALSE(std::filesystem::exists(dir.path("fehlt.mp3")));
}

// After a delete leaves a zeroed block, a write must not add a second block behind it.
TEST_F(Id3v1, DeleteThenWriteKeepsTheLength) {
    const std::string f = file(audio + block("T", "", 1, 1));
    TID3Tag t;
    ASSERT_TRUE(t.deletetag(f));
    t.artist = "A";
    ASSERT_TRUE(t.writetag(f));
    EXPECT_EQ(std::filesystem::file_size(dir.path("a.mp3")), audio.size() + 128);
}

// The file is made read-only first. After a mere read the attributes must be exactly faArchive, so
// the read-only bit is no longer set.
TEST_F(Id3v1, EvenReadingLeavesTheArchiveAttributeAlone) {
    const std::string f = file(audio + block("T", "", 1, 1));
    chmod(dir.path("a.mp3").c_str(), 0444);
    ASSERT_NE(plat::fileGetAttr(f) & plat::faReadOnly, 0);
    TID3Tag t;
    ASSERT_TRUE(t.readtag(f));
    EXPECT_EQ(plat::fileGetAttr(f), plat::faArchive);
}

// The size limit lets the file grow by only 60 of the 128 bytes, so the append fails part way. The
// file must end up exactly as before, without the partial block.
TEST_F(Id3v1, FullDiskWhileAppendingLeavesTheFileAsItWas) {
    const std::string f = file(audio);
    const bool ok = fx::withFileSizeLimit(static_cast<long>(audio.size() + 60), [&] {
        TID3Tag t;
        t.title = "Neu";
        return !t.writetag(f) &&
               t.error == "Fehler beim R\xFC" "ckschreiben des neuen ID3 Tags! (E106)";
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(fx::readHost(dir.path("a.mp3")), audio);
}

TEST_F(Id3v1, FileThatCannotBeMadeWritableIsRefused) {
    // Acting as another user needs root; without it the test is skipped.
    if (!fx::canRunAsNobody()) GTEST_SKIP() << "needs root to act as another user";
    const std::string content = audio + block("T", "", 1, 1);
    const std::string f = file(content);
    // The folder and the file belong to root and the file is read-only, so the other user can
    // neither write it nor change its mode. Only the code at the end of each message is compared.
    chmod(dir.host.c_str(), 0755);
    chmod(dir.path("a.mp3").c_str(), 0444);
    EXPECT_TRUE(fx::asNobody([&] {
        TID3Tag t;
        t.title = "Neu";
        const bool w = t.writetag(f);
        const std::string we = t.error;
        const bool d = t.deletetag(f);
        const std::string de = t.error;
        return !w && we.size() > 6 && we.substr(we.size() - 6) == "(E112)" && !d &&
               de.substr(de.size() - 6) == "(E110)";
    }));
    EXPECT_EQ(fx::readHost(dir.path("a.mp3")), content);
}

// cleanstring trims blanks at both ends and drops control bytes. It keeps CR, LF and every
// Windows-1252 character.
TEST(Id3v1Clean, Filter) {
    EXPECT_EQ(TID3Tag::cleanstring("  a\r\nb\x01\x7F\x81\x80\xA1\xBF\xE4\xC4\xFC\xDC\xF6\xD6\xDF\xE9 "),
              "a\r\nb\x80\xA1\xBF\xE4\xC4\xFC\xDC\xF6\xD6\xDF\xE9");
    // Byte by byte: what stays of "x" + byte + "x". Every byte that
    // Windows-1252 gives a character stays (letters, punctuation, symbols);
    // control codes go, CR and LF apart, and so do the five bytes that
    // Windows-1252 leaves undefined (Unicode's C1 controls).
    for (int b = 0; b < 256; ++b) {
        // The expectation comes from Qt: a byte stays when its Windows-1252 character is not in
        // the Other_Control category, or when it is LF (10) or CR (13).
        const QChar c(static_cast<char16_t>(plat::cp1252ToUnicode(static_cast<unsigned char>(b))));
        const bool kept = b == 10 || b == 13 || c.category() != QChar::Other_Control;
        const std::string in = "x" + std::string(1, static_cast<char>(b)) + "x";
        std::string want = kept ? in : "xx";
        // A tab is not dropped but expands to eight blanks, so "x", tab, "x" gives x, eight
        // blanks, x.
        if (b == 9) want = "x        x";
        EXPECT_EQ(TID3Tag::cleanstring(in), want) << "byte " << b;
    }
    // Punctuation and symbols of titles.
    const std::string zeichen = "Live \x96 \x97 \x91" "Don\x92t\x92 \x84Hier\x93 \x80 \x85 \xA9\xAE \xD7 \xB0 \xB1 \xBD";
    EXPECT_EQ(TID3Tag::cleanstring(zeichen), zeichen);
    // Names of French, Spanish and Nordic artists keep their letters.
    EXPECT_EQ(TID3Tag::cleanstring("Sigur R\xF3s"), "Sigur R\xF3s");
    EXPECT_EQ(TID3Tag::cleanstring("Boh\xE8me \xC6\xD8\xC5 \x8A\x9E\x9F \xF1"), "Boh\xE8me \xC6\xD8\xC5 \x8A\x9E\x9F \xF1");
    EXPECT_EQ(TID3Tag::cleanstring("1\xAA \xBA \xB5 \x83 \xE9"), "1\xAA \xBA \xB5 \x83 \xE9");
    EXPECT_EQ(TID3Tag::cleanstring("\tx"), "x"); // leading blanks of the tab are trimmed
    // padstring fills with zero bytes up to the width and cuts longer text to it.
    EXPECT_EQ(TID3Tag::padstring("abc", 5), std::string("abc\0\0", 5));
    EXPECT_EQ(TID3Tag::padstring("abcdef", 4), "abcd");
}

// The spellings are checked exactly as the table holds them, so any change to these entries fails
// here.
TEST(Id3v1Genres, TableSpellings) {
    EXPECT_STREQ(id3genres[0], "Blues");
    EXPECT_STREQ(id3genres[17], "Rock");
    EXPECT_STREQ(id3genres[67], "Psychadelic");
    EXPECT_STREQ(id3genres[79], "Hard Rock");
    EXPECT_STREQ(id3genres[80], "Folk");
    EXPECT_STREQ(id3genres[85], "Bebob");
    EXPECT_STREQ(id3genres[107], "Booty Bass");
    EXPECT_STREQ(id3genres[117], "Power Ballad");
    EXPECT_STREQ(id3genres[118], "Rhythmic Soul");
    EXPECT_STREQ(id3genres[123], "A Cappella");
    // id3maxgenre is the last index of the table, the one named "Dance Hall".
    EXPECT_STREQ(id3genres[id3maxgenre], "Dance Hall");
    // Every name maps back to its own number.
    for (int i = 0; i <= id3maxgenre; ++i) EXPECT_EQ(TID3Tag::genrenumber(id3genres[i]), i);
}

} // namespace
