// The ID3v2 tag object on tags made here byte by byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <sys/stat.h>

#include "failing_io.h"
#include "mp3fixtures.h"
#include "mp3info/id3v2.h"
#include "mp3info/tagobjects.h"
#include "platform/files.h"

namespace {

std::string be(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}
using fx::syncsafe;
std::string frame(const std::string& id, const std::string& data, unsigned char flags2 = 0) {
    return id + be(static_cast<uint32_t>(data.size())) + '\0' + static_cast<char>(flags2) + data;
}
std::string tag(const std::string& frames, char version = 3, char flags = 0, size_t padding = 0) {
    std::string body = frames + std::string(padding, '\0');
    return std::string("ID3") + version + '\0' + flags + syncsafe(static_cast<uint32_t>(body.size())) +
           body;
}
const std::string Z(1, '\0');

// Audio-looking bytes: frame syncs and every byte value.
std::string audioBytes(size_t n) {
    std::string a;
    for (size_t i = 0; i < n; ++i) a += static_cast<char>(i % 7 == 0 ? 0xFF : (i * 31) & 0xFF);
    return a;
}

class Id3v2 : public ::testing::Test {
protected:
    fx::TempDir dir;
    std::string audio = audioBytes(5000);
    std::string file(const std::string& content, const std::string& name = "a.mp3") {
        fx::writeHost(dir.path(name), content);
        return dir.win(name);
    }
    std::string content(const std::string& name = "a.mp3") { return fx::readHost(dir.path(name)); }
    bool onlyTheFileIsInTheFolder() {
        return std::distance(std::filesystem::directory_iterator(dir.host),
                             std::filesystem::directory_iterator()) == 1;
    }
};

TEST_F(Id3v2, ReadsTheThirteenFrames) {
    const std::string frames =
        frame("TIT2", Z + "Titel") + frame("TPE1", Z + "K\xFCnstler") + frame("TALB", Z + "Album") +
        frame("TYER", Z + "2001") + frame("TCON", Z + "Pop") + frame("TRCK", Z + "5") +
        frame("TOPE", Z + "Orig") + frame("TCOM", Z + "Komp") +
        frame("WXXX", Z + Z + "http://x.de") + frame("COMM", Z + "ENG" + Z + "Kommentar") +
        frame("TCOP", Z + "(c)") + frame("TENC", Z + "lame") +
        frame("PRIV", Z + "SONBRIX\xA1" "4\xA1Gruppe") + frame("APIC", std::string(50, '\x01'));
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(file(tag(frames, 3, 0, 30) + audio))) << t.error;
    EXPECT_EQ(t.error, "");
    EXPECT_EQ(t.TIT2, "Titel");
    EXPECT_EQ(t.TPE1, "K\xFCnstler");
    EXPECT_EQ(t.TALB, "Album");
    EXPECT_EQ(t.TYER, "2001");
    EXPECT_EQ(t.TCON, "Pop");
    EXPECT_EQ(t.TRCK, "5");
    EXPECT_EQ(t.TOPE, "Orig");
    EXPECT_EQ(t.TCOM, "Komp");
    EXPECT_EQ(t.WXXX, "http://x.de");
    EXPECT_EQ(t.COMM, "Kommentar");
    EXPECT_EQ(t.TCOP, "(c)");
    EXPECT_EQ(t.TENC, "lame");
    EXPECT_EQ(t.PRIV, "SONBRIX\xA1" "4\xA1Gruppe");
}

struct FrameCase {
    const char* what;
    std::string tagBytes; // the whole tag
    std::string TIT2, COMM, TCON;
};

class Id3v2Frames : public Id3v2, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(Id3v2Frames, Read) {
    const FrameCase& c = GetParam();
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(file(c.tagBytes + audio))) << t.error;
    EXPECT_EQ(t.TIT2, c.TIT2);
    EXPECT_EQ(t.COMM, c.COMM);
    EXPECT_EQ(t.TCON, c.TCON);
}

const std::string utf16le(const std::string& ascii) {
    std::string r = "\xFF\xFE";
    for (char c : ascii) r += std::string{c, '\0'};
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Id3v2Frames,
    ::testing::Values(
        FrameCase{"TCON_number_and_name", tag(frame("TCON", Z + "(17)Rock")), "", "", "Rock"},
        FrameCase{"TCON_name", tag(frame("TCON", Z + "Rock")), "", "", "Rock"},
        // A reference alone, as id3lib and many taggers write ID3v2.3 genres,
        // names the ID3v1 genre; RX and CR are Remix and Cover.
        FrameCase{"TCON_number_alone", tag(frame("TCON", Z + "(17)")), "", "", "Rock"},
        FrameCase{"TCON_one_digit", tag(frame("TCON", Z + "(1)")), "", "", "Classic Rock"},
        FrameCase{"TCON_last_genre_with_terminator", tag(frame("TCON", Z + "(125)" + Z)), "", "", "Dance Hall"},
        FrameCase{"TCON_remix", tag(frame("TCON", Z + "(RX)")), "", "", "Remix"},
        FrameCase{"TCON_cover", tag(frame("TCON", Z + "(CR)")), "", "", "Cover"},
        FrameCase{"TCON_UTF16_number_alone", tag(frame("TCON", "\x01" + utf16le("(17)"))), "", "", "Rock"},
        FrameCase{"TCON_number_beyond_the_list", tag(frame("TCON", Z + "(126)")), "", "", ""},
        FrameCase{"TCON_number_and_text_in_the_brackets", tag(frame("TCON", Z + "(17x)")), "", "", ""},
        FrameCase{"tab_becomes_eight_blanks", tag(frame("TIT2", Z + "a\tb")), "a        b", "", ""},
        FrameCase{"second_TIT2_wins", tag(frame("TIT2", Z + "Eins") + frame("TIT2", Z + "Zwei")),
                  "Zwei", "", ""},
        FrameCase{"compressed_frame_is_empty",
                  tag(frame("TIT2", Z + "x\x9C" "abc", 0x80)), "", "", ""},
        FrameCase{"COMM_of_another_program", tag(frame("COMM", Z + "eng" + Z + "Text")), "",
                  "Text", ""},
        // The comment comes after its description, not with it.
        FrameCase{"COMM_with_description",
                  tag(frame("COMM", Z + "deu" + "Beschreibung" + Z + "Der Text")), "", "Der Text",
                  ""},
        FrameCase{"COMM_UTF16_with_description",
                  tag(frame("COMM", "\x01" "eng" + utf16le("d") + Z + Z + utf16le("Gr\xFC\xDF" "e"))),
                  "", "Gr\xFC\xDF" "e", ""},
        FrameCase{"UTF16_with_BOM", tag(frame("TIT2", "\x01" + utf16le("Gr\xFC\xDF" "e"))),
                  "Gr\xFC\xDF" "e", "", ""},
        FrameCase{"UTF16BE", tag(frame("TIT2", "\x02" + std::string("\0G\0r\0\xFC", 6))), "Gr\xFC",
                  "", ""},
        FrameCase{"UTF8", tag(frame("TIT2", "\x03" "Gr\xC3\xBC\xC3\x9F" "e")), "Gr\xFC\xDF" "e", "",
                  ""},
        // Characters that Windows-1252 lacks become "?"; the filter keeps that.
        FrameCase{"UTF8_outside_cp1252", tag(frame("TIT2", "\x03" "a\xE2\x98\x83" "b")), "a?b", "",
                  ""},
        FrameCase{"v24_syncsafe_sizes",
                  tag("TIT2" + syncsafe(200) + Z + Z + Z + std::string(199, 'a') + frame("TPE1", Z),
                      4),
                  std::string(199, 'a'), "", ""},
        FrameCase{"v23_unsynchronised",
                  tag(std::string("TIT2\0\0\0\x04\0\0\0" "a\xFF\0" "b", 15), 3, '\x80'), "a\xFF" "b", "", ""},
        FrameCase{"v24_unsynchronised_frame",
                  tag(std::string("TIT2\0\0\0\x05\0\x02\0" "a\xFF\0" "b", 15), 4), "a\xFF" "b", "", ""},
        FrameCase{"v23_extended_header",
                  tag(std::string("\0\0\0\x06\0\0\0\0\0\0", 10) + frame("TIT2", Z + "Mit"), 3, 0x40),
                  "Mit", "", ""},
        FrameCase{"v23_unsynchronised_extended_header",
                  tag(std::string("\0\0\0\x06\0\0\0\0\0\0", 10) +
                          std::string("TIT2\0\0\0\x04\0\0\0\xFF\0\xE0" "b", 16), 3, '\xC0'),
                  "\xFF\xE0" "b", "", ""},
        FrameCase{"v24_extended_header",
                  tag(std::string("\0\0\0\x06\x01\0", 6) + "TIT2" + syncsafe(4) + Z + Z + Z + "Mit",
                      4, 0x40),
                  "Mit", "", ""},
        // The comment is the last COMM without a description; iTunes' data
        // behind it is no comment. Without such a frame the last one counts.
        FrameCase{"COMM_iTunNORM_after_the_comment",
                  tag(frame("COMM", Z + "eng" + Z + "Echt") +
                      frame("COMM", Z + "eng" + "iTunNORM" + Z + " 00000A1B 00000C2D")),
                  "", "Echt", ""},
        FrameCase{"COMM_iTunNORM_before_the_comment",
                  tag(frame("COMM", Z + "eng" + "iTunNORM" + Z + " 00000A1B") +
                      frame("COMM", Z + "eng" + Z + "Echt")),
                  "", "Echt", ""},
        FrameCase{"COMM_last_of_two_without_description",
                  tag(frame("COMM", Z + "eng" + Z + "Eins") + frame("COMM", Z + "deu" + Z + "Zwei") +
                      frame("COMM", Z + "eng" + "d" + Z + "Drei")),
                  "", "Zwei", ""},
        // iTunes' data is never the comment, also where it is the only COMM.
        FrameCase{"COMM_iTunNORM_alone", tag(frame("COMM", Z + "eng" + "iTunNORM" + Z + " 00000A1B 00000C2D")),
                  "", "", ""},
        FrameCase{"COMM_iTunSMPB_and_iTunPGAP_alone",
                  tag(frame("COMM", Z + "eng" + "iTunSMPB" + Z + " 00000000 00000210 000009C0 0000000000C1F3B0") +
                      frame("COMM", "\x01" "eng" + utf16le("iTunPGAP") + Z + Z + utf16le("0"))),
                  "", "", ""},
        FrameCase{"COMM_described_comment_before_iTunes_data",
                  tag(frame("COMM", Z + "eng" + "ID3v1 Comment" + Z + "Mein Text") +
                      frame("COMM", Z + "eng" + "iTunNORM" + Z + " 00000A1B")),
                  "", "Mein Text", ""},
        // Without a terminator there is no description: the text after the
        // language code is the comment, with its first letter.
        FrameCase{"COMM_without_description_terminator", tag(frame("COMM", Z + "eng" + "Kommentar")), "",
                  "Kommentar", ""},
        FrameCase{"COMM_only_described_ones_give_the_last",
                  tag(frame("COMM", Z + "eng" + "a" + Z + "Eins") + frame("COMM", Z + "eng" + "b" + Z + "Zwei")),
                  "", "Zwei", ""},
        FrameCase{"COMM_UTF16_described_after_the_comment",
                  tag(frame("COMM", Z + "eng" + Z + "Echt") +
                      frame("COMM", "\x01" "eng" + utf16le("iTunNORM") + Z + Z + utf16le("0000"))),
                  "", "Echt", ""},
        // A frame that claims 4 GB in a small file is dropped, nothing is allocated for it.
        FrameCase{"frame_size_beyond_the_tag",
                  tag(frame("TIT2", Z + "Da") + "TALB\xFF\xFF\xFF\xFF\0\0abc"), "Da", "", ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Id3v2, TheUrlOfWxxxComesAfterItsDescription) {
    const struct {
        const char* what;
        std::string data;
    } faelle[] = {
        {"empty description", Z + Z + "http://x.de/a"},
        {"Latin-1 description", Z + "Homepage" + Z + "http://x.de/a"},
        {"UTF-16 description", "\x01" + utf16le("Seite") + Z + Z + "http://x.de/a"},
        {"UTF-8 description", "\x03" "Caf\xC3\xA9" + Z + "http://x.de/a"},
    };
    for (const auto& f : faelle) {
        TID3v2Tag t;
        ASSERT_TRUE(t.readtag(file(tag(frame("WXXX", f.data)) + audio))) << f.what;
        EXPECT_EQ(t.WXXX, "http://x.de/a") << f.what;
    }
}

TEST_F(Id3v2, AUtf16DescriptionOfOnlyAByteOrderMarkIsEmpty) {
    // Taggers write the comment's empty description as a lone byte-order
    // mark; iTunes' described data behind it is no comment.
    auto utf16be = [](const std::string& ascii) {
        std::string r = "\xFE\xFF";
        for (char c : ascii) r += std::string{'\0', c};
        return r;
    };
    const struct {
        const char* what;
        char version;
        std::string comm;
    } faelle[] = {
        {"2.3 FF FE", 3, "\x01" "eng" "\xFF\xFE" + Z + Z + utf16le("Echt")},
        {"2.4 FF FE", 4, "\x01" "eng" "\xFF\xFE" + Z + Z + utf16le("Echt")},
        {"2.3 FE FF", 3, "\x01" "eng" "\xFE\xFF" + Z + Z + utf16be("Echt")},
        {"2.4 FE FF", 4, "\x01" "eng" "\xFE\xFF" + Z + Z + utf16be("Echt")},
        {"2.4 FE FF, encoding 2", 4, "\x02" "eng" "\xFE\xFF" + Z + Z + utf16be("Echt").substr(2)},
    };
    const std::string itunes = frame("COMM", "\x01" "eng" + utf16le("iTunNORM") + Z + Z +
                                                 utf16le(" 00000A1B 00000C2D"));
    for (const auto& f : faelle) {
        TID3v2Tag t;
        ASSERT_TRUE(t.readtag(file(tag(frame("COMM", f.comm) + itunes, f.version) + audio))) << f.what;
        EXPECT_EQ(t.COMM, "Echt") << f.what;
    }
    // A description of one real character after the mark is a description.
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(file(tag(frame("COMM", Z + "eng" + Z + "Echt") +
                                   frame("COMM", "\x01" "eng" + utf16le("d") + Z + Z + utf16le("Nein"))) +
                               audio)));
    EXPECT_EQ(t.COMM, "Echt");
}

TEST_F(Id3v2, ACommentFrameWithEmptyTextIsTheEmptyComment) {
    // Taggers write such frames with and without a description, in every
    // encoding; the language code is no comment.
    const std::string bomle = "\xFF\xFE", bombe = "\xFE\xFF", ZZ = Z + Z;
    const struct {
        const char* what;
        char version;
        std::string comm;
    } faelle[] = {
        {"Latin-1", 3, Z + "eng" + Z},
        {"Latin-1, description", 3, Z + "eng" + "Beschreibung" + Z},
        {"Latin-1, no terminator", 3, Z + "eng"},
        {"Latin-1, other language", 3, Z + "deu" + Z},
        {"UTF-16, marks only", 3, "\x01" "eng" + bomle + ZZ + bomle},
        {"UTF-16, no text", 3, "\x01" "eng" + bomle + ZZ},
        {"UTF-16, terminator only", 3, "\x01" "eng" + ZZ},
        {"UTF-16, description", 3, "\x01" "eng" + utf16le("Beschr") + ZZ + bomle},
        {"UTF-16 big-endian marks", 4, "\x01" "eng" + bombe + ZZ + bombe},
        {"UTF-16BE", 4, "\x02" "eng" + ZZ},
        {"UTF-16BE, description", 4, "\x02" "eng" + std::string("\0B\0e", 4) + ZZ},
        {"UTF-8", 4, "\x03" "eng" + Z},
        {"UTF-8, description", 4, "\x03" "engBeschr" + Z},
        {"UTF-8, terminated text", 4, "\x03" "eng" + Z + Z},
    };
    for (const auto& f : faelle) {
        const std::string name = file(tag(frame("TIT2", Z + "T") + frame("COMM", f.comm), f.version) + audio);
        TID3v2Tag t;
        ASSERT_TRUE(t.readtag(name)) << f.what;
        EXPECT_EQ(t.COMM, "") << f.what;
        // The next save writes no comment.
        ASSERT_TRUE(t.writetag(name)) << f.what << ": " << t.error;
        EXPECT_EQ(content(), t.maketag() + audio) << f.what;
        EXPECT_EQ(content().find("COMM"), std::string::npos) << f.what;
    }
}

TEST_F(Id3v2, Utf16OfOldWritersThatLackABom) {
    // Encoding 1 without a byte-order mark is read little-endian.
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(file(tag(frame("TIT2", std::string("\x01H\0i\0", 5))) + audio)));
    EXPECT_EQ(t.TIT2, "Hi");
}

TEST_F(Id3v2, Id3v22IsReadAsItStands) {
    // Three-letter ids are no frames of this reader: nothing is found.
    const std::string v22 = std::string("ID3\x02\0\0", 6) + syncsafe(12) +
                            std::string("TT2\0\0\x06\0Titel", 12);
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(file(v22 + audio)));
    EXPECT_EQ(t.TIT2, "");
}

TEST_F(Id3v2, RatingAndGroup) {
    int rating = 0;
    std::string group;
    EXPECT_TRUE(readwertunggruppe("sonbrix\xA1" "9\xA1", rating, group));
    EXPECT_EQ(rating, 5);
    EXPECT_EQ(group, "");
    EXPECT_TRUE(readwertunggruppe(" SONBRIX \xA1 x \xA1 Party ", rating, group));
    EXPECT_EQ(rating, 1);
    EXPECT_EQ(group, "Party");
    EXPECT_TRUE(readwertunggruppe("SONBRIX\xA1" "0\xA1G", rating, group));
    EXPECT_EQ(rating, 1);
    EXPECT_FALSE(readwertunggruppe("WINAMP\xA1" "3\xA1G", rating, group));
    EXPECT_FALSE(readwertunggruppe("SONBRIXX\xA1" "3\xA1G", rating, group));
    EXPECT_EQ(wertunggruppe(4, "Gruppe"), "SONBRIX\xA1" "4\xA1Gruppe");
}

TEST_F(Id3v2, AnotherProgramsPrivFrameKeepsOurRating) {
    // Windows players add private frames of their own: an owner, 00, binary data.
    const std::string guid("\x9D\x57\x68\xE4\x0A\x00\xA1\x4A\x8B\x3F\x00\xC0\x4F\x6C\xA1\x01", 16);
    const std::string unser = frame("PRIV", Z + "SONBRIX\xA1" "3\xA1Gruppe");
    const struct {
        const char* what;
        char version;
        std::string frames;
    } faelle[] = {
        {"2.3, WM/MediaClassPrimaryID after ours", 3,
         unser + frame("PRIV", "WM/MediaClassPrimaryID" + Z + guid)},
        {"2.3, WM/WMContentID before ours", 3, frame("PRIV", "WM/WMContentID" + Z + guid) + unser},
        {"2.4, WM/MediaClassPrimaryID after ours", 4,
         unser + frame("PRIV", "WM/MediaClassPrimaryID" + Z + guid)},
        {"2.4, WM/WMContentID before ours", 4, frame("PRIV", "WM/WMContentID" + Z + guid) + unser},
        {"2.3, two after ours", 3,
         unser + frame("PRIV", "WM/MediaClassPrimaryID" + Z + guid) +
             frame("PRIV", "WM/Provider" + Z + "A\0M\0G\0\0\0")},
        {"2.3, one of no owner after ours", 3, unser + frame("PRIV", Z + "WINAMP\xA1" "5\xA1")},
        {"2.3, a compressed one after ours", 3, unser + frame("PRIV", "x\x9C" + guid, 0x80)},
    };
    for (const auto& f : faelle) {
        const std::string name = file(tag(frame("TIT2", Z + "T") + f.frames, f.version) + audio);
        TID3v2Tag t;
        ASSERT_TRUE(t.readtag(name)) << f.what;
        int rating = 0;
        std::string group;
        ASSERT_TRUE(readwertunggruppe(t.PRIV, rating, group)) << f.what << ": " << t.PRIV;
        EXPECT_EQ(rating, 3) << f.what;
        EXPECT_EQ(group, "Gruppe") << f.what;
        // The next save writes our frame again and, as with every frame of no
        // field, none of the others.
        ASSERT_TRUE(t.writetag(name)) << f.what << ": " << t.error;
        EXPECT_EQ(content(), t.maketag() + audio) << f.what;
        EXPECT_EQ(content().find("WM/"), std::string::npos) << f.what;
        TID3v2Tag r;
        ASSERT_TRUE(r.readtag(name));
        EXPECT_EQ(r.PRIV, "SONBRIX\xA1" "3\xA1Gruppe") << f.what;
    }
}

TEST_F(Id3v2, OfTwoPrivFramesWithOurRatingTheSecondCounts) {
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(file(tag(frame("PRIV", Z + "SONBRIX\xA1" "2\xA1" "Eins") +
                                   frame("PRIV", "WM/WMContentID" + Z + "x") +
                                   frame("PRIV", Z + "sonbrix\xA1" "5\xA1" "Zwei")) +
                               audio)));
    EXPECT_EQ(t.PRIV, "sonbrix\xA1" "5\xA1" "Zwei");
    // Without our rating in any, the last private frame is read as before.
    ASSERT_TRUE(t.readtag(file(tag(frame("PRIV", "WM/WMContentID" + Z + "a") +
                                   frame("PRIV", "WM/Provider" + Z + "b")) +
                               audio)));
    EXPECT_NE(t.PRIV.find("Provider b"), std::string::npos) << t.PRIV;
}

TEST_F(Id3v2, TheFooterOfAVersion24TagGoesWithTheTag) {
    // Flag 0x10: ten bytes "3DI" behind the frames, not counted in the size.
    const std::string frames = frame("TIT2", Z + "Alt");
    const std::string header = tag(frames, 4, 0x10);
    const std::string footer = "3DI" + header.substr(3, 7);
    const std::string f = file(header + footer + audio);
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(f));
    EXPECT_EQ(t.TIT2, "Alt");
    t.TIT2 = "Neu";
    ASSERT_TRUE(t.writetag(f)) << t.error;
    EXPECT_EQ(content(), t.maketag() + audio);

    file(header + footer + audio);
    ASSERT_TRUE(t.deletetag(f)) << t.error;
    EXPECT_EQ(content(), audio);

    // With the flag but no "3DI" behind the frames (writers set it so) the
    // ten bytes there are audio: they stay with it.
    file(header + audio);
    ASSERT_TRUE(t.readtag(f));
    EXPECT_EQ(t.TIT2, "Alt");
    t.TIT2 = "Neu";
    ASSERT_TRUE(t.writetag(f)) << t.error;
    EXPECT_EQ(content(), t.maketag() + audio);
    file(header + audio);
    ASSERT_TRUE(t.deletetag(f)) << t.error;
    EXPECT_EQ(content(), audio);

    // Without the flag the same ten bytes belong to the audio.
    const std::string ohne = tag(frames, 4, 0);
    file(ohne + footer + audio);
    ASSERT_TRUE(t.deletetag(f)) << t.error;
    EXPECT_EQ(content(), footer + audio);

    // ID3v2.3 has no footer: flag 0x10 there means nothing, whatever follows.
    const std::string v23 = tag(frames, 3, 0x10);
    file(v23 + "3DI" + v23.substr(3, 7) + audio);
    ASSERT_TRUE(t.deletetag(f)) << t.error;
    EXPECT_EQ(content(), "3DI" + v23.substr(3, 7) + audio);
}

TEST_F(Id3v2, WrittenTagLayout) {
    const std::string f = file(audio);
    TID3v2Tag t;
    t.TIT2 = "  Titel ";
    t.COMM = "Text";
    t.WXXX = "http://a";
    t.PRIV = wertunggruppe(5, "");
    ASSERT_TRUE(t.writetag(f)) << t.error;
    EXPECT_EQ(t.TIT2, "Titel"); // the object keeps the trimmed value
    const std::string frames = frame("TIT2", Z + "Titel") + frame("WXXX", Z + Z + "http://a") +
                               frame("COMM", Z + "ENG" + Z + "Text") +
                               frame("PRIV", Z + "SONBRIX\xA1" "5\xA1");
    const std::string want = std::string("ID3\x03\0\0", 6) + syncsafe(frames.size() + 30) + frames +
                             std::string(30, '\0');
    EXPECT_EQ(content(), want + audio); // a file without tag gets one in front
}

// Text that ISO-8859-1 cannot hold (the dashes, quotes and euro sign of
// Windows-1252, which ISO-8859-1 has as control codes) goes as UTF-16 with
// byte-order mark; every other text stays in encoding 00 byte for byte.
TEST_F(Id3v2, TextOutsideLatin1IsWrittenAsUtf16) {
    auto utf16 = [](std::initializer_list<char16_t> units) {
        std::string r = "\xFF\xFE";
        for (char16_t u : units) r += std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
        return r;
    };
    const std::string f = file(audio);
    TID3v2Tag t;
    t.TIT2 = "a\x96" "b";              // a – b
    t.TPE1 = "Gr\xFC\xDF" "e";         // Latin-1: as before
    t.TCON = "\x84Live\x93";          // „Live“
    t.COMM = "5 \x80";                 // 5 €
    t.WXXX = "http://a/\x80";          // the URL stays Latin-1
    t.PRIV = wertunggruppe(3, "\x80"); // the payload stays bytes
    ASSERT_TRUE(t.writetag(f)) << t.error;
    const std::string frames =
        frame("TIT2", "\x01" + utf16({u'a', 0x2013, u'b'})) + frame("TPE1", Z + "Gr\xFC\xDF" "e") +
        frame("TCON", "\x01" + utf16({0x201E, u'L', u'i', u'v', u'e', 0x201C})) +
        frame("WXXX", Z + Z + "http://a/\x80") +
        frame("COMM", "\x01" "ENG" + utf16({}) + Z + Z + utf16({u'5', u' ', 0x20AC})) +
        frame("PRIV", Z + "SONBRIX\xA1" "3\xA1\x80");
    EXPECT_EQ(content(), std::string("ID3\x03\0\0", 6) + syncsafe(frames.size() + 30) + frames +
                             std::string(30, '\0') + audio);
    // This program's reader decodes them again (its filter keeps letters).
    TID3v2Tag r;
    ASSERT_TRUE(r.readtag(f)) << r.error;
    EXPECT_EQ(r.TPE1, "Gr\xFC\xDF" "e");
    EXPECT_EQ(r.TIT2, "a" "b");
    EXPECT_EQ(r.TCON, "Live");
    EXPECT_EQ(r.COMM, "5");
}

TEST_F(Id3v2, WriteWithAllFieldsBlankRemovesTheTag) {
    const std::string f = file(tag(frame("TIT2", Z + "Alt"), 3, 0, 100) + audio);
    TID3v2Tag t;
    t.TIT2 = "   ";
    ASSERT_TRUE(t.writetag(f)) << t.error;
    EXPECT_EQ(content(), audio);
}

TEST_F(Id3v2, DeleteWithoutTagChangesNothingAndMakesNoCopy) {
    const std::string f = file(audio);
    TID3v2Tag t;
    ASSERT_TRUE(t.deletetag(f));
    EXPECT_EQ(content(), audio);
    EXPECT_TRUE(onlyTheFileIsInTheFolder());
    TID3v2Tag r;
    r.TIT2 = "x";
    ASSERT_TRUE(r.readtag(f));
    EXPECT_EQ(r.TIT2, "");
}

TEST_F(Id3v2, CompressedFrameDisappearsAtTheNextWrite) {
    const std::string f = file(tag(frame("TIT2", Z + "T") + frame("TALB", "zzz", 0x80)) + audio);
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(f));
    EXPECT_EQ(t.TALB, "");
    ASSERT_TRUE(t.writetag(f));
    EXPECT_EQ(content().find("TALB"), std::string::npos);
}

TEST_F(Id3v2, TagOf300000BytesIsReadAndReplaced) {
    const std::string big = tag(frame("TIT2", Z + "Gross") + frame("APIC", std::string(299000, 'p')),
                                3, 0, 300000 - 299000 - 10 - 16);
    ASSERT_EQ(big.size(), 300010u);
    ASSERT_EQ(big.substr(6, 4), std::string("\x00\x12\x27\x60", 4));
    const std::string f = file(big + audio);
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(f));
    EXPECT_EQ(t.error, "");
    EXPECT_EQ(t.TIT2, "Gross");
    t.TPE1 = "Neu";
    ASSERT_TRUE(t.writetag(f)) << t.error;
    EXPECT_EQ(fx::audioOf(content()), audio);
    TID3v2Tag r;
    ASSERT_TRUE(r.readtag(f));
    EXPECT_EQ(r.TIT2, "Gross");
    EXPECT_EQ(r.TPE1, "Neu");
}

TEST_F(Id3v2, TagOver1MBIsReadUpToTheLimitAndItsAudioKept) {
    const std::string big = tag(frame("TIT2", Z + "Vorn") + frame("APIC", std::string(1999000, 'p')),
                                3, 0, 2000000 - 1999000 - 10 - 15);
    const std::string f = file(big + audio);
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(f));
    EXPECT_EQ(t.error, "ID3v2-Tag ist gr\xF6\xDF" "er 1 MB!");
    EXPECT_EQ(t.TIT2, "Vorn");
    ASSERT_TRUE(t.writetag(f)) << t.error;
    EXPECT_EQ(fx::audioOf(content()), audio);
    EXPECT_LT(content().size(), 100 + audio.size());
}

TEST_F(Id3v2, TruncatedTagIsReadWithANote) {
    const std::string t1 = tag(frame("TIT2", Z + "Kurz") + frame("TALB", Z + std::string(900, 'a')));
    const std::string f = file(t1.substr(0, 400));
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(f));
    EXPECT_EQ(t.error, "ID3v2-Tag konnte nicht vollst\xE4ndig gelesen werden!");
    EXPECT_EQ(t.TIT2, "Kurz");
    EXPECT_EQ(t.TALB, "");
}

TEST_F(Id3v2, HeaderSizeBeyondTheFileIsRefusedAndNothingIsLost) {
    std::string bad = std::string("ID3\x03\0\0", 6) + syncsafe(100000) + frame("TIT2", Z + "x");
    const std::string f = file(bad + audio);
    TID3v2Tag t;
    t.TIT2 = "Neu";
    EXPECT_FALSE(t.writetag(f));
    EXPECT_EQ(t.error, "Fehler beim Lesen der Quelldatei! (E205)");
    EXPECT_FALSE(t.deletetag(f));
    EXPECT_EQ(content(), bad + audio);
    EXPECT_TRUE(onlyTheFileIsInTheFolder());
}

TEST_F(Id3v2, Errors) {
    TID3v2Tag t;
    const std::string missing = dir.win("weg.mp3");
    EXPECT_FALSE(t.readtag(missing));
    EXPECT_EQ(t.error, "Datei " + missing + " exisitiert nicht! (E200)");
    EXPECT_FALSE(t.writetag(missing));
    EXPECT_EQ(t.error, "Datei " + missing + " exisitiert nicht! (E200)");
    const std::string small = file(std::string(200, 'x'));
    EXPECT_FALSE(t.readtag(small));
    EXPECT_EQ(t.error, "Datei <= 200 Bytes! (E201)");
    EXPECT_FALSE(t.deletetag(small));
    EXPECT_EQ(t.error, "Datei <= 200 Bytes! (E201)");
    EXPECT_EQ(content(), std::string(200, 'x'));
}

TEST_F(Id3v2, FullDiskLeavesTheOriginalAndNoCopy) {
    const std::string original = tag(frame("TIT2", Z + "Alt")) + audio;
    const std::string f = file(original);
    // The new file cannot grow to the size of the audio.
    EXPECT_TRUE(fx::withFileSizeLimit(2000, [&] {
        TID3v2Tag t;
        t.TIT2 = "Neu";
        return !t.writetag(f) && t.error == "Fehler beim Schreiben der Zieldatei! (E206)";
    }));
    EXPECT_EQ(content(), original);
    EXPECT_TRUE(onlyTheFileIsInTheFolder());
}

TEST_F(Id3v2, FileThatCannotBeMadeWritableIsRefused) {
    if (!fx::canRunAsNobody()) GTEST_SKIP() << "needs root to act as another user";
    const std::string original = tag(frame("TIT2", Z + "Alt")) + audio;
    const std::string f = file(original);
    chmod(dir.host.c_str(), 0777);
    chmod(dir.path("a.mp3").c_str(), 0444);
    EXPECT_TRUE(fx::asNobody([&] {
        TID3v2Tag t;
        t.TIT2 = "Neu";
        const bool w = t.writetag(f);
        const std::string we = t.error;
        const bool d = t.deletetag(f);
        const std::string de = t.error;
        return !w && we.size() > 10 && we.substr(we.size() - 10) == "(E209,New)" && !d &&
               de.size() > 11 && de.substr(de.size() - 11) == "(E209,Kill)";
    }));
    EXPECT_EQ(content(), original);
    EXPECT_TRUE(onlyTheFileIsInTheFolder());
}

TEST_F(Id3v2, FolderWithoutRoomForTheCopy) {
    if (!fx::canRunAsNobody()) GTEST_SKIP() << "needs root to act as another user";
    const std::string original = tag(frame("TIT2", Z + "Alt")) + audio;
    const std::string f = file(original);
    chmod(dir.host.c_str(), 0755);
    chmod(dir.path("a.mp3").c_str(), 0666);
    EXPECT_TRUE(fx::asNobody([&] {
        TID3v2Tag t;
        t.TIT2 = "Neu";
        return !t.writetag(f) && t.error == "Fehler beim anlegen von TMP-Datei! (E204)";
    }));
    EXPECT_EQ(content(), original);
}

TEST_F(Id3v2, WriteKeepsTheFileMode) {
    const std::string f = file(audio);
    chmod(dir.path("a.mp3").c_str(), 0640);
    TID3v2Tag t;
    t.TIT2 = "x";
    ASSERT_TRUE(t.writetag(f));
    struct stat st {};
    ASSERT_EQ(stat(dir.path("a.mp3").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(TagObjects, CreatedAndReplacedEmpty) {
    newtagobjects();
    ASSERT_NE(id3tag, nullptr);
    ASSERT_NE(id3v2tag, nullptr);
    id3tag->title = "a";
    id3v2tag->TIT2 = "b";
    newtagobjects();
    EXPECT_EQ(id3tag->title, "");
    EXPECT_EQ(id3v2tag->TIT2, "");
    freetagobjects();
    EXPECT_EQ(id3tag, nullptr);
    EXPECT_EQ(id3v2tag, nullptr);
}

} // namespace
