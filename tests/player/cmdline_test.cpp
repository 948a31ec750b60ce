// The player's command line as the main program writes it, the hand-over
// block of a second start, the instance lock's name and the query's reply.
#include "platform/shellopen.h"
#include "platform/winpath.h"
#include "player/cmdline.h"
#include "player/query.h"
#include "common/fallname.h"

#include <gtest/gtest.h>

using namespace std::string_view_literals;

namespace {

struct LineCase {
    const char* line;       // one Windows command line (the parameters)
    const char* cls;
    bool add;
    std::vector<std::string> paths;
};

class CommandLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLine, SplitByWindowsRulesThenRead) {
    const LineCase& c = GetParam();
    const player::PlayerCommand got = player::parseCommandLine(plat::splitCommandLine(c.line));
    EXPECT_EQ(got.className, c.cls);
    EXPECT_EQ(got.add, c.add);
    EXPECT_EQ(got.paths, c.paths);
}

INSTANTIATE_TEST_SUITE_P(
    Player, CommandLine,
    ::testing::Values(
        // play and enqueue of the main program with player 1 chosen
        LineCase{R"(/CLASS="Winamp v1.x" "C:\MP3\a.mp3")", "Winamp v1.x", false, {R"(C:\MP3\a.mp3)"}},
        LineCase{R"(/CLASS="Winamp v1.x" /ADD "C:\MP3\a.mp3")", "Winamp v1.x", true, {R"(C:\MP3\a.mp3)"}},
        // the mixer's start: a class and no file
        LineCase{R"x(/CLASS="Winamp v1.x (2)")x", "Winamp v1.x (2)", false, {}},
        // the pre-listen player with the blank after the switch
        LineCase{R"(/CLASS= "PrePlayer" "\\srv\mp3\Rock Mix\a.mp3")", "PrePlayer", false,
                 {R"(\\srv\mp3\Rock Mix\a.mp3)"}},
        // switches in any case; "/ADD" without its blank joins the path
        LineCase{R"(/class="Pre" /add "E:\a.mp3")", "Pre", true, {R"(E:\a.mp3)"}},
        LineCase{R"(/CLASS="X" /ADD"E:\a.mp3")", "X", true, {R"(E:\a.mp3)"}},
        // play with `playerparameter` still empty: the default class
        LineCase{R"("C:\MP3\a b.mp3")", "Winamp v1.x", false, {R"(C:\MP3\a b.mp3)"}},
        // several files, and host paths as a shell user writes them
        LineCase{R"(/CLASS=X "Z:\a.mp3" /tmp/b.mp3)", "X", false, {R"(Z:\a.mp3)", "/tmp/b.mp3"}}),
    Fallname(&LineCase::line));

TEST(CommandLine, ArgumentsThatStillHoldQuotesAreSplitByWindowsRules) {
    // A caller that passes the line's pieces unsplit, quotes and all.
    const player::PlayerCommand got =
        player::parseCommandLine({R"(/CLASS="Winamp v1.x")", "/ADD", R"("Z:\My Music\a.mp3")"});
    EXPECT_EQ(got.className, "Winamp v1.x");
    EXPECT_TRUE(got.add);
    EXPECT_EQ(got.paths, std::vector<std::string>{R"(Z:\My Music\a.mp3)"});
}

TEST(PlaylistPath, WindowsPathsStayHostPathsBecomeWindowsPaths) {
    EXPECT_EQ(player::playlistPath(R"(C:\MP3\a.mp3)", "/tmp"), R"(C:\MP3\a.mp3)");
    EXPECT_EQ(player::playlistPath(R"(\\srv\mp3\a.mp3)", "/tmp"), R"(\\srv\mp3\a.mp3)");
    EXPECT_EQ(player::playlistPath("/srv/x/a.mp3", "/tmp"), R"(Z:\srv\x\a.mp3)");
    EXPECT_EQ(player::playlistPath("b.mp3", "/home/ana/Musik"), R"(Z:\home\ana\Musik\b.mp3)");
    // CP1252 in, CP1252 out: the host name is UTF-8 on the way.
    EXPECT_EQ(player::playlistPath("M\xFCller.mp3", "/tmp"), "Z:\\tmp\\M\xFCller.mp3");
}

TEST(HandOver, CommandSurvivesTheBlock) {
    player::PlayerCommand c;
    c.className = "Winamp v1.x";
    c.add = true;
    c.paths = {R"(Z:\a.mp3)", "Z:\\M\xFCller\\b.mp3"};
    const player::PlayerCommand back = player::decodeCommand(player::encodeCommand(c));
    EXPECT_EQ(back.className, c.className);
    EXPECT_TRUE(back.add);
    EXPECT_EQ(back.paths, c.paths);
}

TEST(HandOver, BrokenBlockCarriesNoFiles) {
    EXPECT_TRUE(player::decodeCommand("").paths.empty());
    EXPECT_TRUE(player::decodeCommand(std::string("X\0", 2)).paths.empty());
    // An unterminated last field is dropped, not half read.
    const player::PlayerCommand c = player::decodeCommand("X\0ADD\0Z:\\a.mp3\0Z:\\b"sv);
    EXPECT_EQ(c.paths, std::vector<std::string>{"Z:\\a.mp3"});
}

TEST(InstanceLock, OneNamePerClassRegardlessOfCase) {
    EXPECT_EQ(player::instanceMutexName("Winamp v1.x"), player::instanceMutexName("WINAMP V1.X"));
    EXPECT_NE(player::instanceMutexName("Winamp v1.x"), player::instanceMutexName("Winamp v1.x (2)"));
    // The lock is a file in the runtime folder: no class may reach outside it.
    const std::string n = player::instanceMutexName("../a/b\\c");
    EXPECT_EQ(n.find('/'), std::string::npos);
    EXPECT_LE(player::instanceMutexName(std::string(500, 'x')).size(), 200u);
    EXPECT_NE(player::instanceMutexName(std::string(500, 'x')),
              player::instanceMutexName(std::string(499, 'x') + "y"));
}

TEST(Query, ReplyReadsBackAndRejectsATruncatedOne) {
    player::PlayerState s;
    s.className = "Winamp v1.x";
    s.state = "paused";
    s.volume = 76;
    s.current = 2;
    s.file = "Z:\\M\xFCller\\b.mp3";
    s.frames = 41;
    s.playlist = {"Z:\\a.mp3", s.file};
    const std::string text = player::formatState(s);
    const auto back = player::parseState(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->className, s.className);
    EXPECT_EQ(back->state, "paused");
    EXPECT_EQ(back->volume, 76);
    EXPECT_EQ(back->current, 2);
    EXPECT_EQ(back->file, s.file);
    EXPECT_EQ(back->frames, 41);
    EXPECT_FALSE(back->ended);
    EXPECT_EQ(back->playlist, s.playlist);
    // A reply cut off after its first entry is no reply.
    EXPECT_FALSE(player::parseState(text.substr(0, text.rfind("entry="))));
    EXPECT_FALSE(player::parseState("garbage"));
}

} // namespace
