// The built Sonbrix_Player as real processes, started with the command
// lines the main program writes and driven by its window messages. Each test
// has its own runtime folder, fixtures made by ffmpeg and lame, and a silent
// output (libout123's "test", or "wav" into a file).
#include "common/prozesse.h"
#include "platform/cp1252.h"
#include "platform/shellopen.h"
#include "platform/winpath.h"
#include "platform/winreg.h"
#include "player/query.h"

#include "mp3info/mp3fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <signal.h>
#include <sstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using player::PlayerState;

namespace {

std::string shellQuote(const std::string& s) {
    std::string r = "'";
    for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

using fx::capture; // standard output of a shell command

bool waitFor(const std::function<bool()>& done, int ms = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// ffprobe's count of the MPEG frames in the file. Its packets, one per
// frame: its decoded-frame count drops a last frame that gapless trimming
// leaves empty, though the frame is in the file and is decoded.
long ffprobeFrames(const std::string& host) {
    const std::string out = capture("ffprobe -v error -count_packets -select_streams a:0 "
                                    "-show_entries stream=nb_read_packets -of default=nw=1:nk=1 " +
                                    shellQuote(host));
    return out.empty() ? -1 : std::atol(out.c_str());
}

// The highest absolute 16-bit sample of little-endian PCM.
int peakOf(const std::string& pcm) {
    int top = 0;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
        const int v = static_cast<int16_t>(static_cast<uint8_t>(pcm[i]) | (static_cast<uint8_t>(pcm[i + 1]) << 8));
        top = std::max(top, std::abs(v));
    }
    return top;
}

// User and system time of all threads of `pid`, in seconds.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    long long ticks = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i)
        if (i == 14 || i == 15) ticks += std::atoll(field.c_str());
    return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Share of one core that `pid` uses over the next `ms` milliseconds.
double coreShare(pid_t pid, int ms) {
    const double before = cpuSeconds(pid);
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return (cpuSeconds(pid) - before) / wall;
}

class PlayerProcess : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/player-test-XXXXXX";
        root = ::mkdtemp(tmpl);
        const std::string runtime = root + "/run";
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        // The players and this process meet in the private runtime folder.
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("SONBRIX_AUDIO_OUT", "test", 1);
    }
    void TearDown() override {
        for (const pid_t pid : std::vector<pid_t>(started)) {
            ::kill(pid, SIGTERM);
            if (exitOf(pid, 5000) < 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
        waitFor([&] { return processesOf(root + "/run").empty(); }, 5000);
        for (pid_t pid : processesOf(root + "/run")) {
            ADD_FAILURE() << "a player outlived its test: " << pid;
            ::kill(pid, SIGKILL);
        }
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // A sine tone encoded by lame with `lameArgs`.
    std::string mp3(const std::string& name, double seconds, const std::string& lameArgs = "-b 128",
                    int rate = 44100, int channels = 2) {
        const std::string wav = root + "/" + name + ".wav";
        const std::string out = root + "/" + name;
        const std::string cmd = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i sine=frequency=440:duration=" +
                                std::to_string(seconds) + " -ac " + std::to_string(channels) + " -ar " +
                                std::to_string(rate) + " " + shellQuote(wav) + " && lame --quiet " + lameArgs +
                                " " + shellQuote(wav) + " " + shellQuote(out);
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return out;
    }
    static std::string win(const std::string& host) { return plat::winPath(host); }

    // Starts the player with one Windows command line, split the way shell
    // open splits it for a started program.
    pid_t start(const std::string& line, const std::string& cwd = "") {
        std::vector<std::string> args{PLAYER_EXE};
        for (const std::string& a : plat::splitCommandLine(line)) args.push_back(plat::cp1252ToUtf8(a));
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(PLAYER_EXE, argv.data());
            ::_exit(127);
        }
        started.push_back(pid);
        return pid;
    }
    // Exit status of a started player once it has ended within `ms`; -1
    // while it still runs.
    int exitOf(pid_t pid, int ms) {
        int rc = -1;
        waitFor(
            [&] {
                int st = 0;
                if (::waitpid(pid, &st, WNOHANG) != pid) return false;
                rc = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
                return true;
            },
            ms);
        if (rc >= 0) std::erase(started, pid);
        return rc;
    }

    plat::HWND window(const std::string& cls) {
        plat::HWND h = 0;
        waitFor([&] { return (h = plat::findWindow(cls)) != 0; });
        return h;
    }
    PlayerState query(plat::HWND h) {
        const auto s = player::queryPlayer(h);
        EXPECT_TRUE(s) << "no answer to the query";
        return s.value_or(PlayerState{});
    }
    // Waits until the player's state satisfies `done`; answers the last one.
    PlayerState until(plat::HWND h, const std::function<bool(const PlayerState&)>& done, int ms = 10000) {
        PlayerState s;
        waitFor(
            [&] {
                const auto q = player::queryPlayer(h);
                if (q) s = *q;
                return q && done(s);
            },
            ms);
        return s;
    }

    std::string root;
    std::vector<pid_t> started;
};

TEST_F(PlayerProcess, StartWithClassAndPathPlaysThatFile) {
    const std::string a = mp3("a.mp3", 3);
    start("/CLASS=\"X\" \"" + win(a) + "\"");
    const plat::HWND h = window("X");
    ASSERT_NE(h, 0);
    EXPECT_EQ(plat::findWindow("x"), h) << "found by class alone, without regard to case";
    EXPECT_EQ(plat::findWindow("Y"), 0);
    const PlayerState s = until(h, [](const PlayerState& s) { return s.frames > 0; });
    EXPECT_EQ(s.className, "X");
    EXPECT_EQ(s.state, "playing");
    EXPECT_EQ(s.file, win(a));
    EXPECT_EQ(s.current, 1);
    EXPECT_EQ(s.playlist, std::vector<std::string>{win(a)});
    EXPECT_EQ(s.volume, 255);
    EXPECT_EQ(plat::findWindow("X", std::string_view("a.mp3 - Sonbrix Player")), h) << "the title names what plays";
}

TEST_F(PlayerProcess, SecondStartWithAddAppendsInTheRunningInstanceAndEnds) {
    const std::string a = mp3("a.mp3", 3);
    mp3("b.mp3", 1);
    start("/CLASS=\"X\" \"" + win(a) + "\"");
    const plat::HWND h = window("X");
    ASSERT_NE(h, 0);

    // A relative host path, as a user types it in the folder of the file.
    const pid_t second = start("/CLASS=\"X\" /ADD \"b.mp3\"", root);
    EXPECT_EQ(exitOf(second, 10000), 0) << "the second start did not end";

    const PlayerState s = query(h);
    EXPECT_EQ(s.playlist, (std::vector<std::string>{win(a), win(root + "/b.mp3")}));
    EXPECT_EQ(s.file, win(a)) << "enqueue does not interrupt what plays";
    EXPECT_EQ(s.state, "playing");
    EXPECT_EQ(plat::findWindow("X"), h) << "still the first instance";
}

TEST_F(PlayerProcess, SecondStartWithPathReplacesThePlaylistAndPlaysIt) {
    const std::string a = mp3("a.mp3", 3);
    const std::string b = mp3("b.mp3", 3);
    start("/CLASS=\"X\" \"" + win(a) + "\"");
    const plat::HWND h = window("X");
    ASSERT_NE(h, 0);
    const pid_t second = start("/CLASS=\"x\" \"" + win(b) + "\"");
    EXPECT_EQ(exitOf(second, 10000), 0);
    const PlayerState s = until(h, [&](const PlayerState& s) { return s.file == win(b) && s.frames > 0; });
    EXPECT_EQ(s.playlist, std::vector<std::string>{win(b)});
    EXPECT_EQ(s.state, "playing");
}

TEST_F(PlayerProcess, StartsAtOnceMakeOneInstanceThatGetsEveryFile) {
    const std::string a = mp3("a.mp3", 1);
    std::vector<pid_t> ps;
    for (int i = 0; i < 4; ++i) ps.push_back(start("/CLASS=\"Racer\" /ADD \"" + win(a) + "\""));
    const plat::HWND h = window("Racer");
    ASSERT_NE(h, 0);
    int exited = 0;
    for (const pid_t p : ps)
        if (exitOf(p, 10000) == 0) ++exited;
    EXPECT_EQ(exited, 3) << "exactly one start stays as the instance";
    const PlayerState s = query(h);
    EXPECT_EQ(s.playlist.size(), 4u);
    EXPECT_EQ(s.state, "stopped") << "/ADD alone does not start playing";
}

TEST_F(PlayerProcess, VolumePlayAndPauseMessagesChangeTheState) {
    const std::string a = mp3("a.mp3", 8);
    start("/CLASS=\"Winamp v1.x\" \"" + win(a) + "\"");
    const plat::HWND h = window("Winamp v1.x");
    ASSERT_NE(h, 0);
    ASSERT_EQ(until(h, [](const PlayerState& s) { return s.frames > 0; }).state, "playing");

    // The mixer's volume: WM_USER, wParam the volume, lParam 122.
    struct VolumeCase { int64_t wParam; int shown; };
    for (const VolumeCase& c : {VolumeCase{76, 76}, VolumeCase{0, 0}, VolumeCase{255, 255},
                                VolumeCase{300, 255}, VolumeCase{-5, 0}, VolumeCase{166, 166}}) {
        plat::sendMessage(h, player::WM_USER, c.wParam, 122);
        EXPECT_EQ(query(h).volume, c.shown) << "wParam " << c.wParam;
    }
    // Another lParam is no volume command.
    plat::sendMessage(h, player::WM_USER, 10, 123);
    EXPECT_EQ(query(h).volume, 166);

    // Pause: WM_COMMAND 40046; for WM_COMMAND the lParam does not count.
    plat::sendMessage(h, player::WM_COMMAND, 40046, 777);
    PlayerState s = query(h);
    EXPECT_EQ(s.state, "paused");
    const long heldAt = s.frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(query(h).frames, heldAt) << "a paused player decodes nothing";
    // A second pause does not resume.
    plat::sendMessage(h, player::WM_COMMAND, 40046, 40046);
    EXPECT_EQ(query(h).state, "paused");

    // Play: WM_COMMAND 40045 goes on where the pause held.
    plat::sendMessage(h, player::WM_COMMAND, 40045, 40045);
    s = until(h, [&](const PlayerState& s) { return s.frames > heldAt; });
    EXPECT_EQ(s.state, "playing");
    EXPECT_EQ(s.file, win(a));
    EXPECT_FALSE(s.ended);

    // The main program's message kind 0 for play and pause: WM_USER with
    // the command in both parameters.
    plat::sendMessage(h, player::WM_USER, 40046, 40046);
    EXPECT_EQ(query(h).state, "paused");
    plat::sendMessage(h, player::WM_USER, 40045, 40045);
    EXPECT_EQ(query(h).state, "playing");
}

TEST_F(PlayerProcess, UnknownMessagesChangeNothing) {
    const std::string a = mp3("a.mp3", 5);
    start("/CLASS=\"X\" \"" + win(a) + "\"");
    const plat::HWND h = window("X");
    ASSERT_NE(h, 0);
    until(h, [](const PlayerState& s) { return s.frames > 0; });
    EXPECT_EQ(plat::sendMessage(h, player::WM_COMMAND, 40047, 0), 0);
    EXPECT_EQ(plat::sendMessage(h, player::WM_COMMAND, 122, 122), 0) << "volume is no WM_COMMAND";
    EXPECT_EQ(plat::sendMessage(h, 1025, 40046, 40046), 0);
    const PlayerState s = query(h);
    EXPECT_EQ(s.state, "playing");
    EXPECT_EQ(s.volume, 255);
}

struct EncodingCase {
    const char* name;
    const char* lameArgs;
    int rate;
    int channels;
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name << " (lame " << c.lameArgs << ")"; }

class WholeFile : public PlayerProcess, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(WholeFile, SilentOutputDecodesEveryFrame) {
    const EncodingCase& c = GetParam();
    const std::string f = mp3(c.name, 1.5, c.lameArgs, c.rate, c.channels);
    const long expected = ffprobeFrames(f);
    ASSERT_GT(expected, 10);
    start("/CLASS=\"X\" \"" + win(f) + "\"");
    const plat::HWND h = window("X");
    ASSERT_NE(h, 0);
    const PlayerState s = until(h, [](const PlayerState& s) { return s.state == "stopped"; });
    EXPECT_TRUE(s.ended) << s.error;
    EXPECT_EQ(s.frames, expected);
    EXPECT_EQ(s.error, "");
}

INSTANTIATE_TEST_SUITE_P(Player, WholeFile,
                         ::testing::Values(EncodingCase{"cbr.mp3", "-b 128", 44100, 2},
                                           EncodingCase{"vbr_mono_22k.mp3", "-V 4", 22050, 1},
                                           EncodingCase{"joint_48k.mp3", "-b 192 -m j", 48000, 2},
                                           EncodingCase{"mpeg25_8k.mp3", "-b 16", 8000, 1}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             return n.substr(0, n.find('.'));
                         });

TEST_F(PlayerProcess, PlaysOnToTheNextEntryAndStopsAfterTheLast) {
    // Long enough that the second start (a process of its own, slow on a
    // loaded machine or under the sanitizers) adds its entry while the first
    // still plays.
    const std::string a = mp3("a.mp3", 4);
    const std::string b = mp3("b.mp3", 1.5);
    start("/CLASS=\"X\" \"" + win(a) + "\"");
    const plat::HWND h = window("X");
    ASSERT_NE(h, 0);
    const pid_t second = start("/CLASS=\"X\" /ADD \"" + win(b) + "\"");
    EXPECT_EQ(exitOf(second, 10000), 0);
    PlayerState s = until(h, [&](const PlayerState& s) { return s.current == 2; });
    EXPECT_EQ(s.file, win(b));
    s = until(h, [](const PlayerState& s) { return s.state == "stopped"; });
    EXPECT_EQ(s.current, 2);
    EXPECT_TRUE(s.ended);
    EXPECT_EQ(s.frames, ffprobeFrames(b));
}

// 25,600 bytes of junk inside a file (a bad stretch of a disk, a broken
// copy): the decoder searches across it and the intact rest plays to the
// end, instead of the title ending at the damage.
TEST_F(PlayerProcess, ADamagedStretchIsSkippedAndTheRestPlays) {
    const std::string heil = mp3("heil.mp3", 4);
    std::ifstream in(heil, std::ios::binary);
    std::string daten((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(daten.size(), 60000u);
    std::string muell(25600, '\0');
    uint32_t x = 12345;
    for (char& c : muell) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    daten.insert(20000, muell);
    const std::string kaputt = root + "/kaputt.mp3";
    std::ofstream(kaputt, std::ios::binary) << daten;

    start("/CLASS=\"X\" \"" + win(kaputt) + "\"");
    const plat::HWND h = window("X");
    ASSERT_NE(h, 0);
    const PlayerState s = until(h, [](const PlayerState& s) { return s.state == "stopped"; }, 20000);
    EXPECT_TRUE(s.ended);
    EXPECT_EQ(s.error, "");
    // Every frame but the one the junk was put into; the search may take a
    // few stretches of the junk itself for frames (random bytes hold
    // headers that look valid), never more than the junk could hold.
    const long alle = ffprobeFrames(heil);
    ASSERT_GT(alle, 100);
    EXPECT_GE(s.frames, alle - 1);
    EXPECT_LE(s.frames, alle + 25600 / 417);
}

TEST_F(PlayerProcess, MissingFileIsReportedAndSkipped) {
    const std::string a = mp3("a.mp3", 3);
    start("/CLASS=\"X\" \"" + win(root + "/gone.mp3") + "\"");
    const plat::HWND h = window("X");
    ASSERT_NE(h, 0);
    PlayerState s = until(h, [](const PlayerState& s) { return s.state == "stopped"; });
    EXPECT_EQ(s.file, win(root + "/gone.mp3"));
    EXPECT_NE(s.error, "");
    EXPECT_EQ(s.frames, 0);

    const pid_t second = start("/CLASS=\"X\" /ADD \"" + win(a) + "\"");
    EXPECT_EQ(exitOf(second, 10000), 0);
    // Play starts the current entry again; it fails and the next one plays.
    plat::sendMessage(h, player::WM_COMMAND, 40045, 0);
    s = until(h, [&](const PlayerState& s) { return s.current == 2 && s.frames > 0; });
    EXPECT_EQ(s.file, win(a));
    EXPECT_EQ(s.state, "playing");
}

// The route the main program takes: shell open with a program named
// without quotes and a trailing blank; no class switch gives the default.
TEST_F(PlayerProcess, ShellOpenStartWithoutClassGetsTheDefaultClassAndClosesOnRequest) {
    const std::string a = mp3("a.mp3", 3);
    const int rc = plat::shellExecute(0, "Open", win(PLAYER_EXE) + " ", "\"" + win(a) + "\"", "", plat::SW_SHOW);
    EXPECT_GT(rc, 32);
    const plat::HWND h = window("Winamp v1.x");
    ASSERT_NE(h, 0);
    // Started outside this test's hands: closed by its window on every way out.
    struct Closer {
        plat::HWND h;
        ~Closer() { plat::sendMessage(h, player::WM_CLOSE, 0, 0); }
    } closer{h};
    const PlayerState s = until(h, [](const PlayerState& s) { return s.frames > 0; });
    EXPECT_EQ(s.file, win(a));
    EXPECT_EQ(s.state, "playing");
    // WM_CLOSE ends it as it ends a window on Windows; its registration goes.
    plat::sendMessage(h, player::WM_CLOSE, 0, 0);
    EXPECT_TRUE(waitFor([] { return plat::findWindow("Winamp v1.x") == 0; }));
}

// The 16-bit samples that reach the output scale with the volume message.
TEST_F(PlayerProcess, VolumeScalesTheSamplesThatReachTheOutput) {
    const std::string a = mp3("a.mp3", 1);
    auto peak = [&](int volume) {
        const std::string wav = root + "/out" + std::to_string(volume) + ".wav";
        setenv("SONBRIX_AUDIO_OUT", ("wav:" + wav).c_str(), 1);
        const pid_t p = start("/CLASS=\"V\"");
        const plat::HWND h = window("V");
        EXPECT_NE(h, 0);
        plat::sendMessage(h, player::WM_USER, volume, 122);
        const pid_t second = start("/CLASS=\"V\" \"" + win(a) + "\"");
        EXPECT_EQ(exitOf(second, 10000), 0);
        until(h, [](const PlayerState& s) { return s.state == "stopped" && s.ended; });
        ::kill(p, SIGTERM);  // the wav file is complete once the player has closed it
        EXPECT_EQ(exitOf(p, 5000), 0);
        std::ifstream in(wav, std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)), {});
        EXPECT_GT(data.size(), 44u + 44100u * 4 * 9 / 10) << "not the whole second";
        return peakOf(data.size() > 44 ? data.substr(44) : std::string());
    };
    // ffmpeg's own decoding of the file, for the level at full volume.
    const int reference = peakOf(capture("ffmpeg -v error -i " + shellQuote(a) + " -f s16le -"));
    ASSERT_GT(reference, 1000);
    const int full = peak(255);
    const int fifth = peak(51);
    EXPECT_NEAR(full, reference, reference / 50);
    EXPECT_NEAR(static_cast<double>(fifth) / full, 0.2, 0.02);
}

// Every thread sleeps while there is nothing to do, with the default output
// (no SONBRIX_AUDIO_OUT: libout123 picks what the machine has) and with the
// dummy one; SIGTERM and WM_CLOSE end the player in every state. A machine
// without any sound output plays nothing through the default: there the
// player has to say so at once, stop on the entry and stay as quiet. The
// figures are the benchmark's; here only a spinning core (far above a few
// per cent) fails.
struct OutputCase {
    const char* name;
    const char* output;  // nullptr: the default
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

// Under AddressSanitizer, the players of the default output do without the
// leak check at their exit. On a machine without sound the modules that
// libout123 tries and unloads again leave allocations of their libraries
// (ALSA's configuration cache, JACK's client) behind; once unloaded, their
// frames name no library, so the check can neither suppress them as system
// libraries' nor report anything of this program's. It also takes longer
// than the close's grace. The dummy output keeps the check.
class SansLeakCheck {
public:
    void arm() {
        const char* asan = std::getenv("ASAN_OPTIONS");
        if (!asan || saved_) return;
        saved_ = asan;
        setenv("ASAN_OPTIONS", (*saved_ + ":detect_leaks=0").c_str(), 1);
    }
    ~SansLeakCheck() {
        if (saved_) setenv("ASAN_OPTIONS", saved_->c_str(), 1);
    }

private:
    std::optional<std::string> saved_;
};

class Quiet : public PlayerProcess, public ::testing::WithParamInterface<OutputCase> {
protected:
    void useOutput() {
        if (GetParam().output) {
            setenv("SONBRIX_AUDIO_OUT", GetParam().output, 1);
        } else {
            unsetenv("SONBRIX_AUDIO_OUT");
            sansLeakCheck.arm();
        }
    }
    SansLeakCheck sansLeakCheck;
    void expectQuiet(pid_t pid, const char* state) {
        const double share = coreShare(pid, 1500);
        EXPECT_LT(share, 0.3) << "the player spins while " << state;
    }
    // The failure of an output that does not exist: stopped on the entry,
    // nothing decoded, the reason in German.
    static void expectOutputFailure(const PlayerState& s, const std::string& file, const char* when) {
        EXPECT_EQ(s.state, "stopped") << when;
        EXPECT_EQ(s.error.rfind("Tonausgabe: ", 0), 0u) << when << ": " << s.error;
        EXPECT_GT(s.error.size(), std::string("Tonausgabe: ").size()) << when;
        EXPECT_EQ(s.file, file) << when << ": the list is not run through";
        EXPECT_EQ(s.frames, 0) << when;
        EXPECT_FALSE(s.ended) << when;
    }
};

TEST_P(Quiet, NoThreadSpinsAndSigtermOrCloseEndItInEveryState) {
    useOutput();
    const std::string a = mp3("a.mp3", 40);
    const std::string b = mp3("b.mp3", 1);
    const pid_t p = start("/CLASS=\"Q\" \"" + win(a) + "\" \"" + win(b) + "\"");
    const plat::HWND h = window("Q");
    ASSERT_NE(h, 0);
    // The default output is found by trying the modules in turn; a network
    // module waits a few seconds for its server.
    PlayerState s = until(h, [](const PlayerState& s) { return s.frames > 0 || !s.error.empty(); }, 20000);
    ASSERT_TRUE(s.frames > 0 || !s.error.empty()) << "neither playing nor failed: hangs in the output";
    const bool silentMachine = !s.error.empty();
    if (silentMachine) {
        ASSERT_EQ(GetParam().output, nullptr) << "the output fails: " << s.error;
        // No sound output on this machine.
        expectOutputFailure(s, win(a), "at the start");
        expectQuiet(p, "stopped on the failed output");
        // Play tries the output again and fails the same way.
        plat::sendMessage(h, player::WM_COMMAND, player::kPlayCommand, 0);
        s = until(h, [](const PlayerState& s) { return s.state == "stopped"; }, 20000);
        expectOutputFailure(s, win(a), "after play");
        plat::sendMessage(h, player::WM_COMMAND, player::kPauseCommand, 0);
        EXPECT_EQ(query(h).state, "stopped") << "nothing plays that a pause could hold";
        expectQuiet(p, "stopped after play");
        ::kill(p, SIGTERM);
        EXPECT_EQ(exitOf(p, 2000), 0) << "SIGTERM did not end the player";
    } else {
        expectQuiet(p, "playing");

        plat::sendMessage(h, player::WM_COMMAND, player::kPauseCommand, 0);
        ASSERT_EQ(query(h).state, "paused");
        expectQuiet(p, "paused");

        plat::sendMessage(h, player::WM_COMMAND, player::kPlayCommand, 0);
        const long resumedAt = query(h).frames;
        expectQuiet(p, "playing again");
        s = query(h);
        EXPECT_EQ(s.state, "playing");
        EXPECT_GT(s.frames, resumedAt) << "playing again goes on";

        // Paused again, then the system's close.
        plat::sendMessage(h, player::WM_COMMAND, player::kPauseCommand, 0);
        ::kill(p, SIGTERM);
        EXPECT_EQ(exitOf(p, 2000), 0) << "SIGTERM did not end the paused player";
    }

    // Stopped without having played: /ADD alone.
    const pid_t q = start("/CLASS=\"Q\" /ADD \"" + win(a) + "\"");
    const plat::HWND g = window("Q");
    ASSERT_NE(g, 0);
    ASSERT_EQ(query(g).state, "stopped");
    expectQuiet(q, "stopped");

    // At the end of the list: a short file has played out, or on a machine
    // without sound it has failed at once.
    EXPECT_EQ(exitOf(start("/CLASS=\"Q\" \"" + win(b) + "\""), 10000), 0);
    s = until(g, [](const PlayerState& s) { return s.state == "stopped" && (s.ended || !s.error.empty()); }, 20000);
    if (silentMachine) {
        expectOutputFailure(s, win(b), "at the end of the list");
    } else {
        EXPECT_TRUE(s.ended) << s.error;
        EXPECT_EQ(s.error, "");
    }
    expectQuiet(q, "at the end of the list");
    plat::sendMessage(g, player::WM_CLOSE, 0, 0);
    EXPECT_EQ(exitOf(q, 2000), 0) << "WM_CLOSE did not end the player";
}

INSTANTIATE_TEST_SUITE_P(Player, Quiet,
                         ::testing::Values(OutputCase{"DefaultOutput", nullptr}, OutputCase{"Dummy", "dummy"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An output that cannot be opened, and one that fails when written to: the
// player says why and stops on that entry instead of running through the
// list, sleeps, and still ends on SIGTERM.
TEST_F(PlayerProcess, FailingOutputStopsThePlayerWithTheReason) {
    const std::string a = mp3("a.mp3", 3);
    // The reasons in German, not as the library words them ("failure
    // loading driver module").
    const std::pair<const char*, std::string> faelle[] = {
        {"no-such-module", "Tonausgabe: Kein Treibermodul konnte geladen werden"},
        {"wav:/dev/full", "Tonausgabe: Fehler bei der Wiedergabe auf dem Ger\xE4t"},
    };
    for (const auto& [output, grund] : faelle) {
        setenv("SONBRIX_AUDIO_OUT", output, 1);
        const pid_t p = start("/CLASS=\"F\" \"" + win(a) + "\" \"" + win(a) + "\"");
        const plat::HWND h = window("F");
        ASSERT_NE(h, 0) << output;
        const PlayerState s = until(h, [](const PlayerState& s) { return s.state == "stopped"; });
        EXPECT_EQ(s.state, "stopped") << output;
        EXPECT_EQ(s.error, grund) << output;
        EXPECT_EQ(s.current, 1) << output << ": the list is not run through";
        EXPECT_LT(coreShare(p, 1000), 0.3) << output;
        ::kill(p, SIGTERM);
        EXPECT_EQ(exitOf(p, 2000), 0) << output;
    }
}

// A home so long that the stand-in runtime folder could not take the
// windows' sockets (a home of 77 bytes), and no usable usual folder: the
// player finds no runtime folder and says why in a box, since whoever
// started it (Sonbrix, the sound server) sees no standard error and would
// wait for its window for good.
TEST_F(PlayerProcess, WithoutARuntimeFolderThatTakesItsSocketsThePlayerSaysWhyInABox) {
    std::ofstream(root + "/run/sonbrix") << "";
    const std::string home = root + "/" + std::string(76 - root.size(), 'h');
    ASSERT_EQ(home.size(), 77u);
    fs::create_directories(home);
    const std::string dialogs = root + "/dialogs.txt";
    const char* alt = std::getenv("HOME");
    const std::string altesHome = alt ? alt : "";
    setenv("HOME", home.c_str(), 1);
    setenv("SONBRIX_DIALOGS", dialogs.c_str(), 1);
    const pid_t p = start("/CLASS=\"X\" \"Z:\\nirgends.mp3\"");
    unsetenv("SONBRIX_DIALOGS");
    if (alt) setenv("HOME", altesHome.c_str(), 1);
    else unsetenv("HOME");
    EXPECT_EQ(exitOf(p, 10000), 1);
    std::ifstream in(dialogs);
    const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(d.rfind("Warning\tOK\t", 0), 0u) << d;
    EXPECT_NE(d.find("wird nicht benutzt: er ist kein Ordner."), std::string::npos) << d;
    EXPECT_NE(d.find("kann nicht benutzt werden: sein Pfad ist zu lang f\xC3\xBCr die Sockets der Fenster ("),
              std::string::npos)
        << d;
    EXPECT_NE(d.find("Das Programm wird beendet."), std::string::npos) << d;
    EXPECT_TRUE(!fs::exists(home + "/.cache") || fs::is_empty(home + "/.cache")) << "the unfit stand-in was made";
}

} // namespace
