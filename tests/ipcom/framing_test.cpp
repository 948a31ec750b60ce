// The message framing on its own: splitting, sender prefixes, line collection.
#include "links/ipcom/ipcom_framing.h"
#include "platform/sockets.h"
#include "common/fallname.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ipcomframing;

namespace {

struct SplitCase {
    std::string text;
    std::vector<std::string> fields;
};

class Split : public ::testing::TestWithParam<SplitCase> {};

// Compares the whole field vector, so both the count and the order of the fields are checked along
// with each field's text.
TEST_P(Split, GivesTheFields) { EXPECT_EQ(split(GetParam().text), GetParam().fields); }

// Cases are named by the hex of their text, because the 0xA1 separator and control bytes can't
// appear in a test name. The cases show how splitting works. Empty text gives no fields, while a
// lone separator gives one empty field. A trailing separator adds no empty field, so "a\xA1b\xA1"
// and "a\xA1b" both give two. Blanks, tabs and control bytes around a field are trimmed, so "\t a
// \x01" becomes "a".
INSTANTIATE_TEST_SUITE_P(
    Datenzerlegen, Split,
    ::testing::Values(SplitCase{"", {}},
                      SplitCase{"a\xA1\xA1" "b", {"a", "", "b"}},
                      SplitCase{"\xA1", {""}},
                      SplitCase{" x \xA1", {"x"}},
                      SplitCase{"a\xA1" "b\xA1", {"a", "b"}},
                      SplitCase{"a\xA1" "b", {"a", "b"}},
                      SplitCase{"Sonbrix\xA1" "2\xA1" "5\xA1" "1024\xA1" "7\xA1" "122\xA1Tag\xA1",
                                {"Sonbrix", "2", "5", "1024", "7", "122", "Tag"}},
                      SplitCase{"\t a \x01\xA1 \xA1", {"a", ""}}),
    Fallname([](const SplitCase& c) { return fallname::hex(c.text); }));

struct HttpCase {
    std::string line;
    bool http;
};

class HttpLine : public ::testing::TestWithParam<HttpCase> {};

// The line is streamed into the failure message so the failing case shows its text, not just true
// or false.
TEST_P(HttpLine, IsToldFromAMessageOfTheLink) { EXPECT_EQ(looksLikeHttp(GetParam().line), GetParam().http) << GetParam().line; }

// Request lines must have a method, a target and a full HTTP/x.y version. A leading newline or
// trailing blank is tolerated, but "HTTP/1" or a missing target is rejected. Header lines are
// matched by whole name, with any case and an optional blank after the colon. Sec- needs something
// after the dash. A link message counts as HTTP only by its start, so a field reading "Host: x"
// inside one does not.
INSTANTIATE_TEST_SUITE_P(
    Lines, HttpLine,
    ::testing::Values(HttpCase{"POST / HTTP/1.1", true},
                      HttpCase{"GET /favicon.ico HTTP/1.0", true},
                      HttpCase{"OPTIONS * HTTP/1.1", true},
                      HttpCase{"\nPOST /x?a=b HTTP/2.0 ", true},
                      HttpCase{"Host: 127.0.0.1:1309", true},
                      HttpCase{"host:127.0.0.1", true},
                      HttpCase{"Origin: http://evil.example", true},
                      HttpCase{"Content-Type: text/plain", true},
                      HttpCase{"\nUser-Agent: curl/7.88.1", true},
                      HttpCase{"Sec-Fetch-Mode: no-cors", true},
                      // Messages of the link, and lines that only look alike.
                      HttpCase{"Sonbrix\xA1" "0", false},
                      HttpCase{"Sonbrix\xA1" "3\xA1" "0\xA1Open\xA1Z:\\a.mp3\xA1\xA1\xA1" "5\xA1T\xA1", false},
                      HttpCase{"Sonbrix\xA1" "1\xA1Host: x\xA1\xA1T", false},
                      HttpCase{"Dies ist ein Test (vom Client)!", false},
                      HttpCase{"POST / HTTP/1", false},
                      HttpCase{"POST  HTTP/1.1", false},
                      HttpCase{"Hostname: x", false},
                      HttpCase{"Sec-: x", false},
                      HttpCase{": Host", false},
                      HttpCase{"", false}),
    Fallname(&HttpCase::line));

// The prefix is the name with blanks and tabs trimmed, followed by 0xA1. An all-blank name gives
// an empty prefix, so a frame is then just the text plus CR.
TEST(Framing, PrefixIsTrimmedNameAndSeparator) {
    EXPECT_EQ(senderPrefix("  Sonbrix \t"), "Sonbrix\xA1");
    EXPECT_EQ(senderPrefix(" \t "), "");
    EXPECT_EQ(frame(senderPrefix("   "), "0"), "0\r");
    EXPECT_EQ(frame(senderPrefix("SonbrixSoundServer"), "5"), "SonbrixSoundServer\xA1" "5\r");
}

// Names are compared after trimming and without regard to case, but a longer name such as
// "Sonbrix2" never matches.
TEST(Framing, SenderComparisonIgnoresCaseAndBlanks) {
    EXPECT_TRUE(sameSender(" sonbrix ", "Sonbrix"));
    EXPECT_FALSE(sameSender("Sonbrix2", "Sonbrix"));
}

// Trace of the input: the leading 0x08 meets an empty buffer and is dropped. "ab" then 0x08
// removes b, and "c\r" completes "ac". The returned count includes the CR, here all 6 bytes.
TEST(LineCollector, BackspaceTakesBackOneByteAndIsIgnoredWhenEmpty) {
    LineCollector c(true);
    bool done = false;
    std::string line;
    const std::string in = "\x08" "ab\x08" "c\r";
    EXPECT_EQ(c.feed(in, done, line), in.size());
    EXPECT_TRUE(done);
    EXPECT_EQ(line, "ac");
}

// pending() holds "Son" between calls. The second feed consumes only "brix\r", 5 bytes, and stops
// there. The caller must feed " next\r" again itself.
TEST(LineCollector, StopsAfterTheFirstCrAndKeepsPartialLines) {
    LineCollector c(true);
    bool done = false;
    std::string line;
    EXPECT_EQ(c.feed("Son", done, line), 3u);
    EXPECT_FALSE(done);
    EXPECT_EQ(c.pending(), "Son");
    EXPECT_EQ(c.feed("brix\r next\r", done, line), 5u);
    EXPECT_TRUE(done);
    EXPECT_EQ(line, "Sonbrix");
}

// With backspace handling off, 0x08 stays in the line as data.
TEST(LineCollector, WithoutBackspaceHandlingByte8IsOrdinary) {
    LineCollector c(false);
    bool done = false;
    std::string line;
    c.feed("a\x08" "b\r", done, line);
    EXPECT_EQ(line, "a\x08" "b");
}

// With a limit of 16, the 100-byte line never grows the buffer past 16 bytes and sets
// overflowed(). The following "yyy\r" ends the dropped line: 4 bytes are consumed and no line is
// handed on. "ok" then arrives whole in a later feed.
TEST(LineCollector, AnOverlongLineIsDroppedUpToItsCrAndTheNextLineIsWhole) {
    LineCollector c(true, 16);
    bool done = false;
    std::string line;
    const std::string longLine(100, 'x');
    c.feed(longLine, done, line);
    EXPECT_FALSE(done);
    EXPECT_LE(c.pending().size(), 16u);
    EXPECT_TRUE(c.overflowed());
    // The overlong line's end hands on nothing.
    EXPECT_EQ(c.feed("yyy\rok\r", done, line), 4u);
    EXPECT_FALSE(done);
    EXPECT_EQ(c.feed("ok\r", done, line), 3u);
    EXPECT_TRUE(done);
    EXPECT_EQ(line, "ok");
}

struct AddressCase {
    const char* address;
    bool own;
};

class OwnNetwork : public ::testing::TestWithParam<AddressCase> {};

TEST_P(OwnNetwork, Classifies) { EXPECT_EQ(plat::isOwnNetworkAddress(GetParam().address), GetParam().own); }

// The boundary pairs pin the ranges. 172.16–172.31 is inside, while 172.15 and 172.32 are outside.
// 192.168 is inside, 192.169 outside. fe80 is inside, fec0 outside. An IPv4-mapped IPv6 address is
// judged by its IPv4 part. Empty or unparsable text is never own.
INSTANTIATE_TEST_SUITE_P(
    Peers, OwnNetwork,
    ::testing::Values(AddressCase{"127.0.0.1", true}, AddressCase{"127.8.9.10", true},
                      AddressCase{"10.1.2.3", true}, AddressCase{"172.16.0.1", true},
                      AddressCase{"172.31.255.254", true}, AddressCase{"172.32.0.1", false},
                      AddressCase{"172.15.0.1", false}, AddressCase{"192.168.1.20", true},
                      AddressCase{"192.169.1.20", false}, AddressCase{"169.254.3.4", true},
                      AddressCase{"8.8.8.8", false}, AddressCase{"::1", true},
                      AddressCase{"::ffff:192.168.0.5", true}, AddressCase{"::ffff:1.2.3.4", false},
                      AddressCase{"fd12:3456::1", true}, AddressCase{"fc00::1", true},
                      AddressCase{"fe80::1", true}, AddressCase{"fec0::1", false},
                      AddressCase{"2001:db8::1", false}, AddressCase{"", false},
                      AddressCase{"not an address", false}),
    Fallname(&AddressCase::address));

} // namespace
