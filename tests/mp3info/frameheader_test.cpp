// Decoding of frame headers and the search for the first one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "mp3fixtures.h"
#include "mp3info/frameheader.h"
#include "common/fallname.h"

namespace {

// Builds a byte string from int values; each is narrowed to char, so 0xFF arrives as the byte FF
// whatever the signedness of char.
std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s += static_cast<char>(c);
    return s;
}
// Views a string's bytes as unsigned, so the decoder's bit tests see values from 0 to 255.
const unsigned char* u(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// One header and the caption each field must carry after decoding; valid is the verdict the
// decoder must return.
struct DecodeCase {
    const char* what;
    std::string header;
    const char *version, *layer, *bitrate, *rate, *mode, *extension;
    bool valid;
};

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, Captions) {
    const DecodeCase& c = GetParam();
    TFrameheaderinfo info;
    // Every case decodes at position 0 in a file of 4000000 bytes; the captions are compared even
    // when valid is false, as the reserved and free-format cases show.
    EXPECT_EQ(decodeframeheader(u(c.header), 0, 4000000, info), c.valid);
    EXPECT_EQ(info.MPEGAudioversion, c.version);
    EXPECT_EQ(info.Layer, c.layer);
    EXPECT_EQ(info.Bitrate, c.bitrate);
    EXPECT_EQ(info.samplingrate, c.rate);
    EXPECT_EQ(info.mode, c.mode);
    EXPECT_EQ(info.extension, c.extension);
}

// Each case's what field becomes its test name, so it must stay unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Decode,
    ::testing::Values(
        DecodeCase{"mpeg1_layer3", bytes({0xFF, 0xFB, 0x90, 0x64}), "MPEG Version 1", "Layer III",
                   "128 kbit", "44100 Hz", "Joint stereo", "MS stereo", true},
        DecodeCase{"mpeg1_layer3_ims", bytes({0xFF, 0xFB, 0xE0, 0x70}), "MPEG Version 1", "Layer III",
                   "320 kbit", "44100 Hz", "Joint stereo", "Intensity&MS stero", true},
        DecodeCase{"mpeg1_layer2", bytes({0xFF, 0xFD, 0x94, 0x00}), "MPEG Version 1", "Layer II",
                   "160 kbit", "48000 Hz", "Stereo", "keine", true},
        DecodeCase{"mpeg1_layer1", bytes({0xFF, 0xFF, 0xE8, 0x40}), "MPEG Version 1", "Layer I",
                   "448 kbit", "32000 Hz", "Joint stereo", "bands 4 to 31", true},
        DecodeCase{"mpeg1_layer1_bands16", bytes({0xFF, 0xFF, 0x10, 0x70}), "MPEG Version 1",
                   "Layer I", "32 kbit", "44100 Hz", "Joint stereo", "bands 16 to 31", true},
        DecodeCase{"mpeg2_layer3_mono", bytes({0xFF, 0xF3, 0xA8, 0xC0}), "MPEG Version 2",
                   "Layer III", "96 kbit", "16000 Hz", "Mono", "keine", true},
        DecodeCase{"mpeg2_layer2", bytes({0xFF, 0xF5, 0xE0, 0x00}), "MPEG Version 2", "Layer II",
                   "160 kbit", "22050 Hz", "Stereo", "keine", true},
        DecodeCase{"mpeg2_layer1_dual", bytes({0xFF, 0xF7, 0xE4, 0x80}), "MPEG Version 2",
                   "Layer I", "256 kbit", "24000 Hz", "Dual Channel", "keine", true},
        DecodeCase{"mpeg25_layer3_intensity", bytes({0xFF, 0xE3, 0x80, 0x50}), "MPEG Version 2.5",
                   "Layer III", "64 kbit", "11025 Hz", "Joint stereo", "Intensity stereo", true},
        DecodeCase{"mpeg25_8000", bytes({0xFF, 0xE3, 0x18, 0xC0}), "MPEG Version 2.5", "Layer III",
                   "8 kbit", "8000 Hz", "Mono", "keine", true},
        DecodeCase{"mpeg25_12000", bytes({0xFF, 0xE3, 0x14, 0xC0}), "MPEG Version 2.5",
                   "Layer III", "8 kbit", "12000 Hz", "Mono", "keine", true},
        DecodeCase{"reserved_layer", bytes({0xFF, 0xF9, 0x90, 0x00}), "MPEG Version 1", "??", "--",
                   "44100 Hz", "Stereo", "keine", false},
        DecodeCase{"bitrate_15", bytes({0xFF, 0xFB, 0xF0, 0x00}), "MPEG Version 1", "Layer III",
                   "ung\xFCltig", "44100 Hz", "Stereo", "keine", false},
        DecodeCase{"rate_3", bytes({0xFF, 0xFB, 0x9C, 0x00}), "MPEG Version 1", "Layer III",
                   "128 kbit", "??", "Stereo", "keine", false},
        DecodeCase{"emphasis_10", bytes({0xFF, 0xFB, 0x90, 0x02}), "MPEG Version 1", "Layer III",
                   "128 kbit", "44100 Hz", "Stereo", "keine", false},
        DecodeCase{"free_format", bytes({0xFF, 0xFB, 0x00, 0x00}), "MPEG Version 1", "Layer III",
                   "frei", "44100 Hz", "Stereo", "keine", false},
        // Without its frame sync bits a candidate is no header.
        DecodeCase{"no_sync", bytes({0x7F, 0xFB, 0x90, 0x64}), "MPEG Version 1", "Layer III",
                   "128 kbit", "44100 Hz", "Joint stereo", "MS stereo", false},
        // Without the sync check the footer would pass for a layer II header.
        DecodeCase{"v24_footer", bytes({'3', 'D', 'I', 0x04}), "MPEG Version 2.5", "Layer II",
                   "32 kbit", "8000 Hz", "Stereo", "keine", false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(DecodeHeader, EveryLabelOfFFFB9064) {
    TFrameheaderinfo i;
    ASSERT_TRUE(decodeframeheader(u(bytes({0xFF, 0xFB, 0x90, 0x64})), 0, 4000000, i));
    EXPECT_EQ(i.framesync, "ja");
    EXPECT_EQ(i.CRC, "nein");
    EXPECT_EQ(i.padded, "nein");
    EXPECT_EQ(i.privat, "nein");
    EXPECT_EQ(i.copyright, "nein");
    EXPECT_EQ(i.original, "ja");
    EXPECT_EQ(i.emphasis, "keine");
    // 4000000 bytes at 128 kbit are 32000000 bits / 128000 bits per second = 250 s, shown as 4:10.
    EXPECT_EQ(i.Laenge, "4:10");
    EXPECT_EQ(i.headerposition, "--"); // only the search sets it
    ASSERT_TRUE(decodeframeheader(u(bytes({0xFF, 0xFA, 0x93, 0x0D})), 0, 4000000, i));
    EXPECT_EQ(i.CRC, "ja");
    EXPECT_EQ(i.padded, "ja");
    EXPECT_EQ(i.privat, "ja");
    EXPECT_EQ(i.copyright, "ja");
    EXPECT_EQ(i.original, "ja");
    EXPECT_EQ(i.emphasis, "50/15 ms");
    // The result is not checked here; only the emphasis caption is compared.
    decodeframeheader(u(bytes({0xFF, 0xFA, 0x93, 0x03})), 0, 4000000, i);
    EXPECT_EQ(i.emphasis, "CCIT J.17");
}

struct LengthCase {
    int64_t filesize, position;
    const char* want;
};
class Length : public ::testing::TestWithParam<LengthCase> {};

TEST_P(Length, RoundedHalfToEven) {
    // MPEG 2 layer III at 8 kbit: the bit count is the byte count.
    TFrameheaderinfo i;
    decodeframeheader(u(bytes({0xFF, 0xF3, 0x10, 0xC4})), GetParam().position,
                      GetParam().filesize, i);
    // Seconds are the bytes from position to file end divided by 1000, rounded half to even before
    // they become minutes and seconds.
    EXPECT_EQ(i.Laenge, GetParam().want);
}

// 599500 bytes give 599.5 s, rounded to the even 600 (10:00); 598500 give 598.5, rounded down to
// 598 (9:58); 3690000 give 3690 s, shown as 61:30 with no hour field; 600500 at position 1000
// count only 599500 bytes.
INSTANTIATE_TEST_SUITE_P(Cases, Length,
                         ::testing::Values(LengthCase{599500, 0, "10:00"},
                                           LengthCase{598500, 0, "9:58"},
                                           LengthCase{245000, 0, "4:05"},
                                           LengthCase{3690000, 0, "61:30"},
                                           LengthCase{400, 0, "0:00"},
                                           LengthCase{600500, 1000, "10:00"}),
                         Fallname([](const LengthCase& c) {
                             // The case name joins file size and position, one name per case.
                             return std::to_string(c.filesize) + " at " + std::to_string(c.position);
                         }));

TEST(DecodeHeader, NoLengthWithoutBitrateOrSize) {
    TFrameheaderinfo i;
    EXPECT_FALSE(decodeframeheader(u(bytes({0xFF, 0xFB, 0x90, 0x64})), 0, 0, i));
    EXPECT_EQ(i.Laenge, "??");
    EXPECT_FALSE(decodeframeheader(u(bytes({0xFF, 0xFB, 0x00, 0x64})), 0, 1000, i));
    EXPECT_EQ(i.Laenge, "??");
}

TEST(DecodeHeader, ReservedVersionKeepsBitrateAndRate) {
    TFrameheaderinfo i;
    // Fills info from a valid header first, so the reserved version's call can show that bitrate
    // and rate keep the captions already there.
    decodeframeheader(u(bytes({0xFF, 0xFB, 0x90, 0x64})), 0, 4000000, i);
    EXPECT_FALSE(decodeframeheader(u(bytes({0xFF, 0xEB, 0x54, 0x64})), 0, 4000000, i));
    EXPECT_EQ(i.MPEGAudioversion, "??");
    EXPECT_EQ(i.Bitrate, "128 kbit");
    EXPECT_EQ(i.samplingrate, "44100 Hz");
}

TEST(DecodeHeader, BitTexts) {
    EXPECT_EQ(Byte2bin(0xA5), "10100101");
    EXPECT_EQ(bin2Byte("10100101"), 0xA5);
    // Characters are read from the most significant bit down: 1s at places 2, 5 and 7 give 32 + 4
    // + 1 = 0x25.
    EXPECT_EQ(bin2Byte("x01-0101"), 0x25); // only "1" counts
}

// --- the search in a file ---

std::string syncsafeBytes(uint32_t v) {
    // Splits a value into four bytes of seven bits each, most significant first, as ID3v2 sizes
    // are stored; 4086 becomes 00 00 1F 76, since 31 × 128 + 118 = 4086.
    return bytes({int((v >> 21) & 0x7F), int((v >> 14) & 0x7F), int((v >> 7) & 0x7F), int(v & 0x7F)});
}
std::string id3(const std::string& body) {
    // A 10-byte ID3v2.3 header without flags whose size field counts only the body, so a body of
    // 4086 bytes ends the tag at offset 4096.
    return std::string("ID3\x03\0\0", 6) + syncsafeBytes(static_cast<uint32_t>(body.size())) + body;
}
// Frames of 128 kbit at 44.1 kHz: 417 bytes each.
std::string cbrFrames(int n) {
    // 4 header bytes plus 413 filler bytes make one 417-byte frame without padding, so each
    // successor header starts exactly where a frame ends.
    std::string f = bytes({0xFF, 0xFB, 0x90, 0x64}) + std::string(413, '\x55');
    std::string s;
    for (int i = 0; i < n; ++i) s += f;
    return s;
}

// Writes each content to the same a.mp3 in a temporary folder and searches it; actions collects
// the progress captions and exception any error text.
class Search : public ::testing::Test {
protected:
    fx::TempDir dir;
    std::vector<std::string> actions;
    TFrameheaderinfo info;
    std::string exception;
    // Overwrites a.mp3 on every call, so one test can read several contents in turn; actions is
    // never cleared between calls.
    bool read(const std::string& content) {
        fx::writeHost(dir.path("a.mp3"), content);
        return getframeheader(dir.win("a.mp3"), info,
                              [this](const std::string& a) { actions.push_back(a); }, &exception);
    }
};

TEST_F(Search, HeaderAtTheStart) {
    ASSERT_TRUE(read(cbrFrames(20)));
    EXPECT_EQ(info.headerposition, "0 (FF FB 90 64)");
    // The number in the first caption tells the path taken: 0 for a header at the start, 1 behind
    // an ID3v2 tag, 2 behind a RIFF header, 3 for the scan of a damaged file.
    EXPECT_EQ(actions, (std::vector<std::string>{"Frameheader lesen (0)", "--"}));
}

TEST_F(Search, BehindAnId3v2TagOf4086Bytes) {
    const std::string tag = id3(std::string(4086, '\0'));
    // Checks the size field first, so a failure here points at the fixture and not at the search.
    ASSERT_EQ(tag.substr(6, 4), bytes({0, 0, 0x1F, 0x76}));
    ASSERT_TRUE(read(tag + cbrFrames(20)));
    EXPECT_EQ(info.headerposition, "4096 (FF FB 90 64)");
    EXPECT_EQ(info.Bitrate, "128 kbit");
    EXPECT_EQ(actions,
              (std::vector<std::string>{"Frameheader lesen (0)", "Frameheader lesen (1)", "--"}));
}

TEST_F(Search, FreeFormatCountsAsDamagedAndTheScanFindsTheNextHeader) {
    // 4 header bytes and 996 filler bytes put the first real frame at 1000.
    const std::string content = bytes({0xFF, 0xFB, 0x00, 0x64}) + std::string(996, 'j') + cbrFrames(5);
    ASSERT_TRUE(read(content));
    EXPECT_EQ(info.headerposition, "1000 (FF FB 90 64) - Datei ist besch\xE4" "digt!");
    EXPECT_EQ(actions.at(1), "Frameheader lesen (3)");
    // The scan computes the length over the whole file.
    TFrameheaderinfo whole;
    // Decoding the same header from position 0 over the full file size gives the length the scan
    // must report.
    decodeframeheader(u(bytes({0xFF, 0xFB, 0x90, 0x64})), 0, static_cast<int64_t>(content.size()), whole);
    EXPECT_EQ(info.Laenge, whole.Laenge);
}

TEST_F(Search, NoHeaderAtAll) {
    std::string text;
    for (int i = 0; i < 400; ++i) text += "Kein MP3, nur Text. ";
    ASSERT_TRUE(read(text));
    // With no header anywhere, the result is position 0 with the file's first four bytes, marked
    // damaged.
    EXPECT_EQ(info.headerposition, "0 (4B 65 69 6E) - Datei ist besch\xE4" "digt!");
}

TEST_F(Search, NoHeaderInTheFirst102400BytesKeepsTheLastCandidate) {
    // The frames start at 150000, past the 102400 bytes searched, so the only sync-like bytes are
    // FF 12 at 5000, and the reported header fails its frame sync.
    std::string junk(150000, '\x11');
    junk[5000] = '\xFF';
    junk[5001] = '\x12';
    const std::string content = junk + cbrFrames(3);
    ASSERT_TRUE(read(content));
    EXPECT_EQ(info.headerposition, "0 (FF 12 11 11) - Datei ist besch\xE4" "digt!");
    EXPECT_EQ(info.framesync, "nein");
}

TEST_F(Search, JunkBehindTheTagIsSearchedFromTheTagsEnd) {
    // The tag holds bytes that decode as a header; the scan must not take them.
    const std::string tag = id3(std::string(10, 'x') + bytes({0xFF, 0xFB, 0x90, 0x64}) + std::string(200, '\0'));
    const std::string junk(300, 'j');
    ASSERT_TRUE(read(tag + junk + cbrFrames(10)));
    EXPECT_EQ(info.headerposition, std::to_string(tag.size() + junk.size()) +
                                       " (FF FB 90 64) - Datei ist besch\xE4" "digt!");
}

TEST_F(Search, AnAccidentalSyncIsNoFrameWithoutAFrameOfItsKindBehindIt) {
    // "FF FF 60 00" decodes as MPEG 1 Layer I, 192 kbit, 44.1 kHz (a frame of
    // 208 bytes); behind it come Layer III frames, so it is junk.
    const std::string tag = id3(std::string(100, '\0'));
    // The accidental sync sits at offset 2 of the junk; the real frames start right after its 8
    // bytes.
    const std::string junk = bytes({0, 0, 0xFF, 0xFF, 0x60, 0x00, 0x12, 0x34});
    ASSERT_TRUE(read(tag + junk + cbrFrames(10)));
    EXPECT_EQ(info.headerposition, std::to_string(tag.size() + junk.size()) +
                                       " (FF FB 90 64) - Datei ist besch\xE4" "digt!");
    EXPECT_EQ(info.Layer, "Layer III");
    EXPECT_EQ(info.Bitrate, "128 kbit");

    // A frame that ends where the file ends needs no successor.
    const std::string eine = bytes({0x11, 0x22, 0x33, 0x44}) + cbrFrames(1);
    ASSERT_TRUE(read(eine));
    EXPECT_EQ(info.headerposition, "4 (FF FB 90 64) - Datei ist besch\xE4" "digt!");

    // A successor with another sampling rate (48 kHz) does not confirm it.
    std::string andere = cbrFrames(1);
    // 144 × 128000 / 48000 = 384 bytes: 4 header bytes and 380 filler bytes.
    andere += bytes({0xFF, 0xFB, 0x94, 0x64}) + std::string(380, '\x55'); // 384 bytes at 48 kHz
    ASSERT_TRUE(read(bytes({0x11, 0x22, 0x33, 0x44}) + andere));
    // 4 junk bytes plus one 417-byte frame put the 48 kHz header at 421; that frame ends the file,
    // so it is taken instead of the unconfirmed frame at 4.
    EXPECT_EQ(info.headerposition.substr(0, 4), "421 ") << "the second frame ends the file";
}

// The bytes of a buffer as a source.
class Puffer : public Frameheadersource {
public:
    explicit Puffer(std::string d) : d_(std::move(d)) {}
    int64_t size() override { return static_cast<int64_t>(d_.size()); }
    long readAt(int64_t offset, void* buf, size_t len) override {
        // Reads at or past the end return 0, and reads near the end are cut short, as a file would
        // answer them.
        if (offset >= size()) return 0;
        const size_t n = std::min(len, d_.size() - static_cast<size_t>(offset));
        std::memcpy(buf, d_.data() + offset, n);
        return static_cast<long>(n);
    }

private:
    std::string d_;
};

// Runs erstesframe over a buffer, trying up to window start positions from offset from; -1 means
// no confirmed frame.
int64_t erstes(const std::string& d, int64_t from, int64_t window) {
    Puffer p(d);
    return erstesframe(p, from, window);
}

TEST(FirstFrame, NeedsASecondFrameOfItsKindWhereTheFirstEnds) {
    // Two back-to-back frames confirm the first; 7 leading junk bytes move it to 7.
    EXPECT_EQ(erstes(cbrFrames(2), 0, 65536), 0);
    EXPECT_EQ(erstes(std::string(7, 'j') + cbrFrames(2), 0, 65536), 7);
    // One frame that ends the file, as the damaged-file scan would take it: here no frame.
    EXPECT_EQ(erstes(cbrFrames(1), 0, 65536), -1);
    // The file ends 13 bytes in, long before the 417-byte frame would, and no successor follows,
    // so the header is not taken.
    EXPECT_EQ(erstes(bytes({0xFF, 0xFB, 0x90, 0x64}) + "#!/bin/sh", 0, 65536), -1);
    // An accidental sync in the junk is passed over.
    EXPECT_EQ(erstes(bytes({0, 0xFF, 0xFF, 0x60, 0x00, 0x12}) + cbrFrames(3), 0, 65536), 6);
    // A successor of another sampling rate confirms nothing.
    EXPECT_EQ(erstes(cbrFrames(1) + bytes({0xFF, 0xFB, 0x94, 0x64}) + std::string(380, '\x55'), 0, 65536), -1);
}

TEST(FirstFrame, IsLookedForFromTheGivenOffsetWithinTheWindow) {
    const std::string d = std::string(1000, 'j') + cbrFrames(3);
    // The window counts start positions: 1001 of them from 0 reach offset 1000, while 1000 stop at
    // 999; from 600, 401 reach 1000 again.
    EXPECT_EQ(erstes(d, 0, 1001), 1000);
    EXPECT_EQ(erstes(d, 0, 1000), -1);
    EXPECT_EQ(erstes(d, 600, 401), 1000);
    // Frames in front of the offset (a tag's bytes) are not looked at.
    EXPECT_EQ(erstes(cbrFrames(3), 1, 65536), 417);
    // Starting at the file's end finds nothing.
    EXPECT_EQ(erstes(d, static_cast<int64_t>(d.size()), 65536), -1);
}

TEST_F(Search, WavWithAnMpegStream) {
    // 4 + 4 + 8 + 4 + 30 + 4 + 4 = 58 bytes of RIFF, WAVE, fmt and data chunk headers, so the
    // stream starts at 58.
    std::string riff = "RIFF" + std::string(4, '\0') + "WAVEfmt " + bytes({30, 0, 0, 0}) +
                       std::string(30, '\x01') + "data" + bytes({0x10, 0x20, 0, 0});
    ASSERT_TRUE(read(riff + cbrFrames(10)));
    EXPECT_EQ(info.headerposition, std::to_string(riff.size()) + " (FF FB 90 64)");
    EXPECT_EQ(actions.at(1), "Frameheader lesen (2)");
}

TEST_F(Search, FilesThatCannotBeExamined) {
    // An empty path fails without an exception text, and so does a missing file.
    EXPECT_FALSE(getframeheader("", info));
    EXPECT_FALSE(getframeheader(dir.win("fehlt.mp3"), info, {}, &exception));
    EXPECT_EQ(exception, "");
    EXPECT_FALSE(read(""));
    // An empty file, three bytes short of a header, and a file that is only a tag all fail without
    // exception text and leave the position as --.
    EXPECT_FALSE(read("\xFF\xFB\x90"));
    EXPECT_FALSE(read(id3(std::string(500, '\0')))); // the tag is all there is
    EXPECT_EQ(exception, "");
    EXPECT_EQ(info.headerposition, "--");
}

TEST_F(Search, AFolderIsReportedAsAnException) {
    // A folder named like an MP3 fails with an exception text, unlike a missing file.
    std::filesystem::create_directory(dir.path("ordner.mp3"));
    EXPECT_FALSE(getframeheader(dir.win("ordner.mp3"), info, {}, &exception));
    EXPECT_NE(exception, "");
}

TEST_F(Search, TruncatedFileGivesTheLengthOfWhatIsThere) {
    // 160000 bytes at 128 kbit last 160000 × 8 / 128000 = 10 s; the length comes from the bytes
    // present, not from the 1000 frames built.
    const std::string frames = cbrFrames(1000).substr(0, 160000);
    ASSERT_TRUE(read(frames));
    EXPECT_EQ(info.headerposition, "0 (FF FB 90 64)");
    EXPECT_EQ(info.Laenge, "0:10");
}

} // namespace
