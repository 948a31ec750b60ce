// The ID3v2 tag object on tags made here byte by byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <sys/stat.h>
#include <vector>

#include "failing_io.h"
#include "mp3fixtures.h"
#include "mp3info/id3v2.h"
#include "mp3info/tagobjects.h"
#include "platform/files.h"

namespace {

using namespace std::string_literals;

// Four bytes, most significant first, the way ID3v2.3 writes frame sizes; be(5) gives 00 00 00 05.
std::string be(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}
using fx::syncsafe;
// An ID3v2.3 frame: a 4-character id, the big-endian size of the data alone, a zero status byte,
// the format flag byte flags2, then the data. In the cases here, 0x80 in flags2 marks compression
// and 0x40 encryption.
std::string frame(const std::string& id, const std::string& data, unsigned char flags2 = 0) {
    return id + be(static_cast<uint32_t>(data.size())) + '\0' + static_cast<char>(flags2) + data;
}
// A whole tag: "ID3", the major version, revision 0, the header flags, and the syncsafe size of
// frames plus padding, which leaves out the 10 header bytes. For example, tag(frame("TIT2", Z +
// "x")) has a 12-byte body and so size 12.
std::string tag(const std::string& frames, char version = 3, char flags = 0, size_t padding = 0) {
    std::string body = frames + std::string(padding, '\0');
    return std::string("ID3") + version + '\0' + flags + syncsafe(static_cast<uint32_t>(body.size())) +
           body;
}
// One zero byte: the Latin-1 encoding byte at the start of a text frame, and the terminator of a
// Latin-1 description.
const std::string Z(1, '\0');

// Audio-looking bytes: frame syncs and every byte value.
std::string audioBytes(size_t n) {
    // Every seventh byte is 0xFF and the others follow (i * 31) & 0xFF, so the first four are
    // 0xFF, 0x1F, 0x3E and 0x5D.
    std::string a;
    for (size_t i = 0; i < n; ++i) a += static_cast<char>(i % 7 == 0 ? 0xFF : (i * 31) & 0xFF);
    return a;
}

// Each test gets its own folder. file() writes bytes and returns the name the tag code takes, and
// content() reads the bytes back.
class Id3v2 : public ::testing::Test {
protected:
    fx::TempDir dir;
    std::string audio = audioBytes(5000);
    std::string file(const std::string& content, const std::string& name = "a.mp3") {
        fx::writeHost(dir.path(name), content);
        return dir.win(name);
    }
    std::string content(const std::string& name = "a.mp3") { return fx::readHost(dir.path(name)); }
    // True when the folder holds only the test file, so no temporary copy of a rewrite was left
    // behind.
    bool onlyTheFileIsInTheFolder() {
        return std::distance(std::filesystem::directory_iterator(dir.host),
                             std::filesystem::directory_iterator()) == 1;
    }
};

// Thirteen fields each come from their own frame. The APIC frame has no field and is passed over,
// and the 30 padding bytes end the frame list.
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

// The whole tag's bytes and the three fields the read must give; the other fields are not checked.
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

// ASCII text as UTF-16 little-endian behind the byte-order mark FF FE: each byte is followed by a
// zero byte. This also works for Latin-1 letters such as 0xFC, whose code points equal their byte
// values.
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

// WXXX holds an encoding byte, then a description ended by one zero byte (two for UTF-16), then
// the URL, which is Latin-1 in every case. Each form must give the URL alone.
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
    // In each case the description is a byte-order mark alone followed by the two-byte terminator;
    // encoding 2 has no mark, so substr(2) drops it from the text. "Echt" must win because that
    // description counts as empty, while the iTunNORM frame behind it is described.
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
    // iTunes' described data frame, placed behind the comment in every case.
    const std::string itunes = frame("COMM", "\x01" "eng" + utf16le("iTunNORM") + Z + Z +
                                                 utf16le(" 00000A1B 00000C2D"));
    for (const auto& f : faelle) {
        TID3v2Tag t;
        ASSERT_TRUE(t.readtag(file(tag(frame("COMM", f.comm) + itunes, f.version) + audio))) << f.what;
        EXPECT_EQ(t.COMM, "Echt") << f.what;
    }
    // A description of one real character after the mark is a description.
    TID3v2Tag t;
    // With "d" as a real description, the frame with the empty description wins even though it
    // comes first.
    ASSERT_TRUE(t.readtag(file(tag(frame("COMM", Z + "eng" + Z + "Echt") +
                                   frame("COMM", "\x01" "eng" + utf16le("d") + Z + Z + utf16le("Nein"))) +
                               audio)));
    EXPECT_EQ(t.COMM, "Echt");
}

TEST_F(Id3v2, ACommentFrameWithEmptyTextIsTheEmptyComment) {
    // Taggers write such frames with and without a description, in every
    // encoding; the language code is no comment.
    const std::string bomle = "\xFF\xFE", bombe = "\xFE\xFF", ZZ = Z + Z;
    // In each case no text follows the language code or the description. The comment must
    // therefore read as empty, not as "eng" or as the description.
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
        // A save that changes the title keeps the frame as it was.
        t.TIT2 = "Neu";
        ASSERT_TRUE(t.writetag(name)) << f.what << ": " << t.error;
        EXPECT_NE(content().find(frame("COMM", f.comm)), std::string::npos) << f.what;
    }
}

TEST_F(Id3v2, Utf16OfOldWritersThatLackABom) {
    // Encoding 1 without a byte-order mark is read little-endian.
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(file(tag(frame("TIT2", std::string("\x01H\0i\0", 5))) + audio)));
    EXPECT_EQ(t.TIT2, "Hi");
}

// Our rating text is "SONBRIX", 0xA1, the rating, 0xA1, the group. The owner matches in any case
// and with blanks around it, and the group is trimmed. A rating of 9 reads as 5, and 0 or a
// non-digit reads as 1. Another owner, or one with an extra letter, is refused. wertunggruppe
// writes the owner in capitals.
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
    // Each case puts other programs' private frames before or after ours, in 2.3 and 2.4. Ours
    // must still be the one read, and a new rating may change only ours.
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
        // PRIV holds our frame's text whatever order the frames stand in.
        ASSERT_TRUE(readwertunggruppe(t.PRIV, rating, group)) << f.what << ": " << t.PRIV;
        EXPECT_EQ(rating, 3) << f.what;
        EXPECT_EQ(group, "Gruppe") << f.what;
        // A new rating replaces our frame; the others stay as they were.
        t.PRIV = wertunggruppe(4, "Neu");
        ASSERT_TRUE(t.writetag(name)) << f.what << ": " << t.error;
        const std::string c = content();
        EXPECT_EQ(c.find(unser), std::string::npos) << f.what;
        // Cutting our frame out of the list leaves only the other programs' frames, and each must
        // appear whole in the new file.
        std::string andere = f.frames;
        andere.erase(andere.find(unser), unser.size());
        for (size_t p = 0; p < andere.size();) {
            // framesize reads the big-endian size at bytes 4 to 7. The version 4 cases also use
            // frame(), which works because every size here is below 128, where big-endian and
            // syncsafe bytes agree.
            const std::string one = andere.substr(p, 10 + TID3v2Tag::framesize(
                                                                 reinterpret_cast<const unsigned char*>(andere.data() + p + 4)));
            EXPECT_NE(c.find(one), std::string::npos) << f.what;
            p += one.size();
        }
        TID3v2Tag r;
        ASSERT_TRUE(r.readtag(name));
        EXPECT_EQ(r.PRIV, "SONBRIX\xA1" "4\xA1Neu") << f.what;
    }
}

// Of two frames with our owner the later wins, whatever the case of the owner and with another
// program's frame between them.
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
    // The footer repeats header bytes 3 to 9 (version, revision, flags and size) behind "3DI".
    const std::string footer = "3DI" + header.substr(3, 7);
    const std::string f = file(header + footer + audio);
    // The new tag keeps the version and has no footer.
    const std::string neu24 = std::string("ID3\x04\0\0", 6) + syncsafe(44) + "TIT2" + syncsafe(4) + Z + Z + Z +
                              "Neu" + std::string(30, '\0');
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(f));
    EXPECT_EQ(t.TIT2, "Alt");
    t.TIT2 = "Neu";
    ASSERT_TRUE(t.writetag(f)) << t.error;
    EXPECT_EQ(content(), neu24 + audio);

    // Restores the file with the footer, since the write above replaced it.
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
    EXPECT_EQ(content(), neu24 + audio);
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

// The new tag is version 2.3 with no flags. Its frames come in the order TIT2, WXXX, COMM, PRIV,
// followed by 30 zero bytes of padding. The comment gets language "ENG" and an empty description.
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
    // Each UTF-16 unit is written low byte first behind the mark FF FE.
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
    // The empty description of a UTF-16 comment is a byte-order mark alone, then its two-byte
    // terminator.
    const std::string frames =
        frame("TIT2", "\x01" + utf16({u'a', 0x2013, u'b'})) + frame("TPE1", Z + "Gr\xFC\xDF" "e") +
        frame("TCON", "\x01" + utf16({0x201E, u'L', u'i', u'v', u'e', 0x201C})) +
        frame("WXXX", Z + Z + "http://a/\x80") +
        frame("COMM", "\x01" "ENG" + utf16({}) + Z + Z + utf16({u'5', u' ', 0x20AC})) +
        frame("PRIV", Z + "SONBRIX\xA1" "3\xA1\x80");
    EXPECT_EQ(content(), std::string("ID3\x03\0\0", 6) + syncsafe(frames.size() + 30) + frames +
                             std::string(30, '\0') + audio);
    // This program's reader decodes them again, as they were typed.
    TID3v2Tag r;
    ASSERT_TRUE(r.readtag(f)) << r.error;
    EXPECT_EQ(r.TPE1, "Gr\xFC\xDF" "e");
    EXPECT_EQ(r.TIT2, "a\x96" "b");
    EXPECT_EQ(r.TCON, "\x84Live\x93");
    EXPECT_EQ(r.COMM, "5 \x80");
}

// With every field blank and no other frame left, the write drops the whole tag, padding included,
// and the file is the audio alone.
TEST_F(Id3v2, WriteWithAllFieldsBlankRemovesTheTag) {
    const std::string f = file(tag(frame("TIT2", Z + "Alt"), 3, 0, 100) + audio);
    TID3v2Tag t;
    t.TIT2 = "   ";
    ASSERT_TRUE(t.writetag(f)) << t.error;
    EXPECT_EQ(content(), audio);
}

// With no tag, delete does nothing and makes no temporary copy, and a read clears the title left
// from before.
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

// The TALB frame is compressed (flag 0x80) and reads empty. A write that changes only the title
// must carry it over byte for byte, while setting TALB replaces it with a new frame.
TEST_F(Id3v2, ACompressedFrameReadsEmptyAndStaysUntilItsFieldChanges) {
    const std::string f = file(tag(frame("TIT2", Z + "T") + frame("TALB", "zzz", 0x80)) + audio);
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(f));
    EXPECT_EQ(t.TALB, "");
    t.TIT2 = "Neu";
    ASSERT_TRUE(t.writetag(f));
    EXPECT_NE(content().find(frame("TALB", "zzz", 0x80)), std::string::npos);
    t.TALB = "Album";
    ASSERT_TRUE(t.writetag(f));
    EXPECT_EQ(content().find("zzz"), std::string::npos);
    TID3v2Tag r;
    ASSERT_TRUE(r.readtag(f));
    EXPECT_EQ(r.TALB, "Album");
}

// The body is the 16-byte TIT2 frame, the 299010-byte APIC frame and 974 bytes of padding, 300000
// in all. With the header, the tag is 300010 bytes.
TEST_F(Id3v2, TagOf300000BytesIsReadAndReplaced) {
    const std::string big = tag(frame("TIT2", Z + "Gross") + frame("APIC", std::string(299000, 'p')),
                                3, 0, 300000 - 299000 - 10 - 16);
    ASSERT_EQ(big.size(), 300010u);
    // 300000 as syncsafe is 18·128² + 39·128 + 96, that is the bytes 00 12 27 60.
    ASSERT_EQ(big.substr(6, 4), std::string("\x00\x12\x27\x60", 4));
    const std::string f = file(big + audio);
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(f));
    EXPECT_EQ(t.error, "");
    EXPECT_EQ(t.TIT2, "Gross");
    t.TPE1 = "Neu";
    ASSERT_TRUE(t.writetag(f)) << t.error;
    // The audio behind the new tag must equal the old audio, unchanged by the rewrite.
    EXPECT_EQ(fx::audioOf(content()), audio);
    TID3v2Tag r;
    ASSERT_TRUE(r.readtag(f));
    EXPECT_EQ(r.TIT2, "Gross");
    EXPECT_EQ(r.TPE1, "Neu");
}

// The body is 2,000,000 bytes: the 15-byte TIT2 frame, the 1,999,010-byte APIC frame and 975 bytes
// of padding. That is over the 1 MB read limit, so the read succeeds with a note in error and gets
// the title at the front.
TEST_F(Id3v2, TagOver1MBIsReadUpToTheLimitAndItsAudioKept) {
    const std::string big = tag(frame("TIT2", Z + "Vorn") + frame("APIC", std::string(1999000, 'p')),
                                3, 0, 2000000 - 1999000 - 10 - 15);
    const std::string f = file(big + audio);
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(f));
    EXPECT_EQ(t.error, "ID3v2-Tag ist gr\xF6\xDF" "er 1 MB!");
    EXPECT_EQ(t.TIT2, "Vorn");
    // The whole tag goes into the new one, the picture beyond the limit too.
    t.TIT2 = "Neu";
    ASSERT_TRUE(t.writetag(f)) << t.error;
    EXPECT_EQ(fx::audioOf(content()), audio);
    EXPECT_NE(content().find(frame("APIC", std::string(1999000, 'p'))), std::string::npos);
    TID3v2Tag r;
    ASSERT_TRUE(r.readtag(f));
    EXPECT_EQ(r.TIT2, "Neu");
}

// The file is only the first 400 bytes of the tag. TIT2 is whole but TALB's 911 bytes are not, so
// TALB reads empty and error carries a note while readtag still returns true.
TEST_F(Id3v2, TruncatedTagIsReadWithANote) {
    const std::string t1 = tag(frame("TIT2", Z + "Kurz") + frame("TALB", Z + std::string(900, 'a')));
    const std::string f = file(t1.substr(0, 400));
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(f));
    EXPECT_EQ(t.error, "ID3v2-Tag konnte nicht vollst\xE4ndig gelesen werden!");
    EXPECT_EQ(t.TIT2, "Kurz");
    EXPECT_EQ(t.TALB, "");
}

// The header claims a 100000-byte body in a 5022-byte file. Write and delete both refuse, nothing
// in the file changes, and no copy remains.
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

// readtag and writetag report a missing file with the same code E200; readtag and deletetag report
// a 200-byte file with the same code E201.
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

// The 2000-byte limit stops the copy before the 5000 audio bytes are in. The write fails with
// E206, and the original stays with no copy left.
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

// The folder is open to all, but the read-only file belongs to root, so the other user cannot make
// it writable. Write and delete end with different codes, compared at the end of the message.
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

// Here the file is writable by all but the folder is not. The temporary copy cannot be created
// (E204), and the file stays as it was.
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

// The rewritten file must keep mode 0640, the same as before the write.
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

// ---- A write changes only what changed

struct Gelesen {
    int version = 0;
    int flags = 0;
    std::vector<std::string> frames; // each whole: id, size, flags, data
    // Returns the data of the first frame with this id, after its 10-byte header. When no frame
    // has the id, the result is the string "\x01missing", which the TYER check expects.
    std::string data(const std::string& id) const {
        for (const std::string& f : frames)
            if (f.compare(0, 4, id) == 0) return f.substr(10);
        return "\x01missing";
    }
    std::vector<std::string> ids() const {
        std::vector<std::string> v;
        for (const std::string& f : frames) v.push_back(f.substr(0, 4));
        return v;
    }
};
// The frames of a written tag as they stand, by the sizes of its version.
Gelesen zerlege(const std::string& c) {
    Gelesen g;
    // A file that does not start with a tag gives an empty result with version 0.
    if (c.compare(0, 3, "ID3") != 0) return g;
    g.version = c[3];
    g.flags = static_cast<unsigned char>(c[5]);
    const auto* u = reinterpret_cast<const unsigned char*>(c.data());
    const size_t end = 10 + TID3v2Tag::tagsize(u);
    size_t p = 10;
    // The walk stops at the padding, whose first byte is zero, or when no full frame header fits
    // before the tag's end.
    while (p + 10 <= end && c[p] != '\0') {
        // tagsize reads a syncsafe size at offset 6 of a header, so passing u + p - 2 makes it
        // read the frame's size bytes p+4 to p+7. Version 2.3 sizes are big-endian and go through
        // framesize.
        const size_t n = g.version == 4 ? TID3v2Tag::tagsize(u + p - 2) : TID3v2Tag::framesize(u + p + 4);
        g.frames.push_back(c.substr(p, 10 + n));
        p += 10 + n;
    }
    return g;
}
// Like frame() but for version 2.4, with a syncsafe size.
std::string frame24(const std::string& id, const std::string& data, unsigned char flags2 = 0) {
    return id + syncsafe(static_cast<uint32_t>(data.size())) + '\0' + static_cast<char>(flags2) + data;
}

TEST_F(Id3v2, ARatingChangeKeepsEveryOtherFrameInItsPlace) {
    const std::string guid("\x9D\x57\x68\xE4\x0A\x00\xA1\x4A", 8);
    // A 2.3 tag with frames this program has no field for, a 300000-byte cover, two comments and
    // two private frames. Changing the rating must keep every frame in the same order and replace
    // only ours, at index 5.
    const std::vector<std::string> alt = {
        frame("TIT2", "\x01" + utf16le("Lied")),
        frame("APIC", Z + "image/jpeg" + Z + "\x03" + Z + std::string(300000, '\xD8')),
        frame("TXXX", Z + "replaygain_track_gain" + Z + "-6.5 dB"),
        frame("UFID", "http://musicbrainz.org" + Z + "0123-4567"),
        frame("USLT", Z + "deu" + Z + "Erste Zeile\nZweite Zeile"),
        frame("PRIV", Z + "SONBRIX\xA1" "2\xA1" "Alt"),
        frame("POPM", "a@b.c" + Z + "\xC4" + std::string(4, '\0')),
        frame("COMM", Z + "deu" + "Beschreibung" + Z + "Beschrieben"),
        frame("COMM", Z + "deu" + Z + "Mein Kommentar"),
        frame("PRIV", "WM/MediaClassPrimaryID" + Z + guid),
        frame("TPE2", Z + "Albumk\xFCnstler"),
        frame("TPOS", Z + "1/2"),
    };
    std::string frames;
    for (const std::string& f : alt) frames += f;
    const std::string f = file(tag(frames, 3, 0, 500) + audio);
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(f));
    EXPECT_EQ(t.TIT2, "Lied");
    EXPECT_EQ(t.COMM, "Mein Kommentar");
    TID3v2Tag w = t;
    w.PRIV = wertunggruppe(5, "Neu");
    ASSERT_TRUE(w.writetag(f)) << w.error;
    const std::string c = content();
    // zerlege splits the tag by the sizes it states, so a wrong size in the new tag also breaks
    // this comparison.
    const Gelesen g = zerlege(c);
    EXPECT_EQ(g.version, 3);
    std::vector<std::string> erwartet = alt;
    erwartet[5] = frame("PRIV", Z + "SONBRIX\xA1" "5\xA1" "Neu");
    EXPECT_EQ(g.frames, erwartet);
    EXPECT_EQ(fx::audioOf(c), audio);
    // A second write of the same values leaves the file as it is.
    TID3v2Tag r;
    ASSERT_TRUE(r.readtag(f));
    ASSERT_TRUE(r.writetag(f));
    EXPECT_EQ(content(), c);
    EXPECT_TRUE(onlyTheFileIsInTheFolder());
}

TEST_F(Id3v2, AChangedFieldGetsANewFrameAndTheOthersStayAsTheyWere) {
    // Cyrillic in UTF-16 reads as "?", a comment in German: both stay when
    // the title alone changes; the changed comment keeps its language.
    const std::string kyr = "\x01\xFF\xFE\x1A\x04\x30\x04\x42\x04\x4E\x04\x48\x04\x30\x04";
    const std::string f = file(tag(frame("TIT2", Z + "Alt") + frame("TPE1", kyr) +
                                   frame("COMM", Z + "deu" + Z + "Text")) + audio);
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(f));
    // The six Cyrillic letters read as six question marks, so the frame cannot be rebuilt from the
    // field; it must be kept as stored.
    EXPECT_EQ(t.TPE1, "??????");
    TID3v2Tag w = t;
    w.TIT2 = "Live \x96 \x84Hier\x93 \x85 2\xD7 \x80 \xA9\xAE";
    ASSERT_TRUE(w.writetag(f)) << w.error;
    Gelesen g = zerlege(content());
    // The frames keep their order, and only TIT2 is rebuilt.
    ASSERT_EQ(g.ids(), (std::vector<std::string>{"TIT2", "TPE1", "COMM"}));
    EXPECT_EQ(g.frames[1], frame("TPE1", kyr));
    EXPECT_EQ(g.frames[2], frame("COMM", Z + "deu" + Z + "Text"));
    TID3v2Tag r;
    ASSERT_TRUE(r.readtag(f));
    EXPECT_EQ(r.TIT2, w.TIT2) << "every printable Windows-1252 character reads back";
    // A changed comment keeps the language "deu" of the old frame, and an emptied artist removes
    // its frame.
    r.COMM = "Neu";
    r.TPE1 = "";
    ASSERT_TRUE(r.writetag(f));
    g = zerlege(content());
    ASSERT_EQ(g.ids(), (std::vector<std::string>{"TIT2", "COMM"}));
    EXPECT_EQ(g.frames[1], frame("COMM", Z + "deu" + Z + "Neu"));
}

TEST_F(Id3v2, AVersion24TagStaysVersion24AndItsDateGivesTheYear) {
    const std::string tdrc = frame24("TDRC", "\x03" "2004-05-06");
    const std::string tpe1 = frame24("TPE1", "\x03" "K\xC3\xBCnstler \xE2\x80\x93 \xD0\x9A");
    const std::string txxx = frame24("TXXX", "\x03" "MusicBrainz Album Id" + Z + "abc");
    const std::string f = file(tag(frame24("TIT2", "\x03" "Alt") + tdrc + tpe1 + txxx, 4) + audio);
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(f));
    EXPECT_EQ(t.version, 4);
    // A 2.4 tag has no TYER frame here; the year "2004" comes from TDRC "2004-05-06".
    EXPECT_EQ(t.TYER, "2004");
    // The UTF-8 artist becomes Windows-1252: the en dash becomes byte 0x96, and the Cyrillic
    // letter, which Windows-1252 lacks, becomes "?".
    EXPECT_EQ(t.TPE1, "K\xFCnstler \x96 ?");
    TID3v2Tag w = t;
    w.TIT2 = "Neu";
    ASSERT_TRUE(w.writetag(f)) << w.error;
    Gelesen g = zerlege(content());
    EXPECT_EQ(g.version, 4);
    // Only TIT2 is new, in Latin-1 with a syncsafe size. The other three frames stay as stored,
    // the UTF-8 ones included.
    EXPECT_EQ(g.frames, (std::vector<std::string>{frame24("TIT2", Z + "Neu"), tdrc, tpe1, txxx}));
    // A changed year goes into the date, which keeps its month and day.
    TID3v2Tag j;
    ASSERT_TRUE(j.readtag(f));
    j.TYER = "2005";
    ASSERT_TRUE(j.writetag(f));
    g = zerlege(content());
    // Only the year is replaced in TDRC, with its encoding byte now 0, and no TYER frame is added.
    EXPECT_EQ(g.data("TDRC"), Z + "2005-05-06");
    EXPECT_EQ(g.data("TYER"), "\x01missing");
    // A version 2.3 tag keeps its year in TYER.
    const std::string f3 = file(tag(frame("TYER", Z + "1999")) + audio, "b.mp3");
    TID3v2Tag d;
    ASSERT_TRUE(d.readtag(f3));
    d.TYER = "2001";
    ASSERT_TRUE(d.writetag(f3));
    EXPECT_EQ(zerlege(content("b.mp3")).frames, (std::vector<std::string>{frame("TYER", Z + "2001")}));
}

TEST_F(Id3v2, UnsynchronisedTagsKeepTheirFramesReadable) {
    // 2.4 with every frame unsynchronised by the header's flag: the frames
    // say it themselves in the new tag. 2.3 unsynchronises the whole tag:
    // the frames are written as they read.
    const std::string apic24 = std::string("\0image/png\0\x03\0\xFF\0\xE0\xFF\0\0", 16);
    const std::string f4 = file(tag(frame24("TIT2", Z + "Alt") + frame24("APIC", apic24), 4, '\x80') + audio);
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(f4));
    t.TIT2 = "Neu";
    ASSERT_TRUE(t.writetag(f4)) << t.error;
    Gelesen g = zerlege(content());
    EXPECT_EQ(g.flags, 0);
    ASSERT_EQ(g.frames.size(), 2u);
    // The APIC frame keeps its stuffed bytes and gains frame flag 0x02, so a reader still removes
    // them now that the header flag is gone.
    EXPECT_EQ(g.frames[1], frame24("APIC", apic24, 0x02));

    const std::string body23 = std::string("TIT2\0\0\0\x04\0\0\0a\xFF\0b", 15) +
                               std::string("TALB\0\0\0\x03\0\0\0\xFF\0\xE0", 14);
    const std::string f3 = file(tag(body23, 3, '\x80') + audio, "b.mp3");
    ASSERT_TRUE(t.readtag(f3));
    EXPECT_EQ(t.TALB, "\xFF\xE0");
    t.TIT2 = "Neu";
    ASSERT_TRUE(t.writetag(f3)) << t.error;
    g = zerlege(content("b.mp3"));
    EXPECT_EQ(g.flags, 0);
    // The 2.3 frames come out decoded. TALB is the encoding byte, FF and E0, with the stuffing
    // byte gone and the size 3.
    EXPECT_EQ(g.frames, (std::vector<std::string>{frame("TIT2", Z + "Neu"), frame("TALB", "\0\xFF\xE0"s)}));
}

// The APIC frame is compressed and TALB is encrypted; both are carried over unread. TXXX sets 0x80
// in its first flag byte, which in ID3v2.3 marks a frame to discard when the tag is altered, and
// the write drops it.
TEST_F(Id3v2, CompressedFramesStayUnopenedAndFramesThatAskToGoGo) {
    const std::string gepackt = frame("APIC", "\0\0\0\x10x\x9C" "abcdef"s, 0x80);
    const std::string verschluesselt = frame("TALB", "\x01xyz", 0x40);
    const std::string weg = "TXXX" + be(4) + "\x80\0"s + Z + "a" + Z + "b";
    const std::string f = file(tag(frame("TIT2", Z + "Alt") + gepackt + verschluesselt + weg) + audio);
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(f));
    t.TIT2 = "Neu";
    ASSERT_TRUE(t.writetag(f)) << t.error;
    EXPECT_EQ(zerlege(content()).frames,
              (std::vector<std::string>{frame("TIT2", Z + "Neu"), gepackt, verschluesselt}));
}

// The 1,200,000-byte cover passes the read limit, so the TIT2 frame behind it is never parsed and
// the title reads empty. The rewrite must still keep the cover and that frame in place and add the
// rating frame as the fourth.
TEST_F(Id3v2, ACoverBeyondTheReadLimitAndTheFramesBehindItAreKept) {
    const std::string apic = frame("APIC", Z + "image/png" + Z + "\x03" + Z + std::string(1200000, 'p'));
    const std::string hinten = frame("TIT2", Z + "Hinten");
    const std::string f = file(tag(frame("TPE1", Z + "Vorn") + apic + hinten) + audio);
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(f));
    EXPECT_EQ(t.TIT2, "") << "behind the reader's limit";
    t.PRIV = wertunggruppe(4, "");
    ASSERT_TRUE(t.writetag(f)) << t.error;
    const Gelesen g = zerlege(content());
    ASSERT_EQ(g.frames.size(), 4u);
    EXPECT_EQ(g.frames[1], apic);
    EXPECT_EQ(g.frames[2], hinten);
    EXPECT_EQ(fx::audioOf(content()), audio);
}

// An object that was never read writes empty fields. The TIT2 frame goes, but the cover and POPM
// frames keep the tag in the file.
TEST_F(Id3v2, ATagOfOtherFramesIsNeverRemovedByEmptyFields) {
    const std::string apic = frame("APIC", Z + "image/png" + Z + "\x03" + Z + "png");
    const std::string popm = frame("POPM", "a@b.c" + Z + "\xC4");
    const std::string f = file(tag(frame("TIT2", Z + "Alt") + apic + popm, 3, 0, 100) + audio);
    TID3v2Tag leer;
    ASSERT_TRUE(leer.writetag(f)) << leer.error;
    EXPECT_EQ(zerlege(content()).frames, (std::vector<std::string>{apic, popm}));
    EXPECT_EQ(fx::audioOf(content()), audio);
}

TEST_F(Id3v2, Id3v22IsReadAndBecomesVersion23WithEveryFrame) {
    // An ID3v2.2 frame: a 3-character id, a 3-byte big-endian size and no flag bytes.
    auto f22 = [](const std::string& id, const std::string& d) {
        const size_t n = d.size();
        return id + std::string{static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n)} + d;
    };
    const std::string frames = f22("TT2", Z + "Titel") + f22("TP1", Z + "Band") + f22("TAL", Z + "Platte") +
                               f22("TYE", Z + "1987") + f22("TCO", Z + "(17)") + f22("TRK", Z + "4/9") +
                               f22("COM", Z + "deu" + Z + "Kommentar") + f22("TCM", Z + "Komponist") +
                               f22("TOA", Z + "Original") + f22("TCR", Z + "(C) 1987") +
                               f22("TEN", Z + "Encoder") + f22("WXX", Z + Z + "http://x.de") +
                               f22("PIC", Z + "JPG\x03" + Z + "jpegdaten") + f22("TP2", Z + "Album-Band");
    // 20 bytes of padding follow the frames.
    const std::string body = frames + std::string(20, '\0');
    const std::string v22 = std::string("ID3\x02\0\0", 6) + syncsafe(static_cast<uint32_t>(body.size())) + body;
    const std::string f = file(v22 + audio);
    TID3v2Tag t;
    ASSERT_TRUE(t.readtag(f));
    EXPECT_EQ(t.version, 2);
    EXPECT_EQ(t.TIT2, "Titel");
    EXPECT_EQ(t.TPE1, "Band");
    EXPECT_EQ(t.TALB, "Platte");
    EXPECT_EQ(t.TYER, "1987");
    EXPECT_EQ(t.TCON, "Rock");
    EXPECT_EQ(t.TRCK, "4/9");
    EXPECT_EQ(t.COMM, "Kommentar");
    EXPECT_EQ(t.TCOM, "Komponist");
    EXPECT_EQ(t.TOPE, "Original");
    EXPECT_EQ(t.TCOP, "(C) 1987");
    EXPECT_EQ(t.TENC, "Encoder");
    EXPECT_EQ(t.WXXX, "http://x.de");
    // Nothing changed: the tag stays as it is.
    TID3v2Tag same = t;
    ASSERT_TRUE(same.writetag(f));
    EXPECT_EQ(content(), v22 + audio);
    // A rating: the tag becomes 2.3, every frame with it.
    t.PRIV = wertunggruppe(3, "");
    // umschreibbar tells beforehand whether the write can convert the tag; here it can.
    ASSERT_TRUE(t.umschreibbar(f)) << t.error;
    ASSERT_TRUE(t.writetag(f)) << t.error;
    const Gelesen g = zerlege(content());
    EXPECT_EQ(g.version, 3);
    // After the conversion each 3-character id has its 4-character form, and the picture format
    // "JPG" becomes the type "image/jpeg". TCON keeps the raw "(17)" rather than the name it reads
    // as, and the new PRIV frame comes last.
    EXPECT_EQ(g.frames,
              (std::vector<std::string>{
                  frame("TIT2", Z + "Titel"), frame("TPE1", Z + "Band"), frame("TALB", Z + "Platte"),
                  frame("TYER", Z + "1987"), frame("TCON", Z + "(17)"), frame("TRCK", Z + "4/9"),
                  frame("COMM", Z + "deu" + Z + "Kommentar"), frame("TCOM", Z + "Komponist"),
                  frame("TOPE", Z + "Original"), frame("TCOP", Z + "(C) 1987"), frame("TENC", Z + "Encoder"),
                  frame("WXXX", Z + Z + "http://x.de"), frame("APIC", Z + "image/jpeg" + Z + "\x03" + Z + "jpegdaten"),
                  frame("TPE2", Z + "Album-Band"), frame("PRIV", Z + "SONBRIX\xA1" "3\xA1")}));
    EXPECT_EQ(fx::audioOf(content()), audio);
}

TEST_F(Id3v2, ATagThatCannotBeRewrittenWithoutLossIsRefusedAndStays) {
    // ID3v2.2's encrypted meta frame has no ID3v2.3 form; an unknown version
    // cannot be read for sure.
    const std::string body = std::string("TT2\0\0\x06\0Titel", 12) + std::string("CRM\0\0\x03" "abc", 9);
    const std::string v22 = std::string("ID3\x02\0\0", 6) + syncsafe(static_cast<uint32_t>(body.size())) + body;
    const std::string v25 = tag(frame("TIT2", Z + "Titel"), 5);
    for (const std::string& alt : {v22, v25}) {
        const std::string f = file(alt + audio);
        TID3v2Tag t;
        ASSERT_TRUE(t.readtag(f));
        t.TIT2 = "Neu";
        // Both tags are refused: umschreibbar and writetag return false and error names E210. The
        // file keeps its bytes and no copy is left in the folder.
        EXPECT_FALSE(t.umschreibbar(f));
        EXPECT_FALSE(t.writetag(f));
        EXPECT_NE(t.error.find("(E210)"), std::string::npos) << t.error;
        EXPECT_EQ(content(), alt + audio);
        EXPECT_TRUE(onlyTheFileIsInTheFolder());
    }
}

// newtagobjects creates the two shared tag objects and, when called again, replaces them with
// empty ones. freetagobjects leaves both pointers null.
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
