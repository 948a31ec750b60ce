// CPU use of Sonbrix_Player over 4 s in each state (playing, paused, played
// again, stopped without having played, stopped at the end of its list),
// with the default output (no SONBRIX_AUDIO_OUT) and with "dummy". The
// reference is mpg123 itself playing the same 40 s file through the same
// output for 4 s. Also prints how long SIGTERM and WM_CLOSE take to end the
// player in each state.
//
//   bench_player <data folder>
#include "platform/cp1252.h"
#include "platform/winpath.h"
#include "platform/winreg.h"
#include "player/query.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kWindowSeconds = 4.0;

// utime + stime of all threads of `pid`, in seconds.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::atoll(field.c_str());
        if (i == 15) stime = std::atoll(field.c_str());
    }
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Share of one core that `pid` used over the next window.
double coreShare(pid_t pid) {
    const double before = cpuSeconds(pid);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kWindowSeconds));
    const double after = cpuSeconds(pid);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    return before < 0 || after < 0 ? -1 : (after - before) / wall;
}

bool waitFor(const std::function<bool()>& done, int ms = 10000) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

pid_t spawn(const std::vector<std::string>& args, const char* output) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (output) ::setenv("SONBRIX_AUDIO_OUT", output, 1);
        else ::unsetenv("SONBRIX_AUDIO_OUT");
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// Milliseconds until `pid` has ended; -1 when it still ran after 5 s (then
// it is killed).
double endsWithin(pid_t pid) {
    const auto t0 = Clock::now();
    const bool ended = waitFor([&] { return ::waitpid(pid, nullptr, WNOHANG) == pid; }, 5000);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return ms;
}

std::string stateOf(plat::HWND h) {
    const auto s = player::queryPlayer(h);
    if (!s) return "no answer";
    return s->state + ", " + std::to_string(s->frames) + " frames" +
           (s->error.empty() ? "" : " (" + plat::cp1252ToUtf8(s->error) + ")");
}

struct Player {
    pid_t pid = -1;
    plat::HWND h = 0;
};

Player startPlayer(const std::string& cls, const std::vector<std::string>& rest, const char* output) {
    std::vector<std::string> args{PLAYER_EXE, "/CLASS=\"" + cls + "\""};
    args.insert(args.end(), rest.begin(), rest.end());
    Player p;
    p.pid = spawn(args, output);
    waitFor([&] { return (p.h = plat::findWindow(cls)) != 0; });
    return p;
}

// The share over the next window, and the state at its end.
void row(const char* what, pid_t pid, plat::HWND h) {
    const double share = coreShare(pid);
    const std::string state = h ? stateOf(h) : std::string("mpg123");
    std::printf("  %-34s %6.1f %% of a core   [%s]\n", what, share * 100, state.c_str());
}

void runOutput(const char* label, const char* output, const std::string& longMp3, const std::string& shortMp3) {
    std::printf("\noutput: %s\n", label);

    // Reference: mpg123 playing the same file through the same output.
    {
        std::vector<std::string> args{"mpg123", "-q"};
        if (output) {
            args.push_back("-o");
            args.push_back(output);
        }
        args.push_back(longMp3);
        const pid_t ref = spawn(args, output);
        // The default output is found by trying the modules in turn, which
        // takes seconds where no sound server runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(output ? 500 : 6000));
        row("reference: mpg123 playing", ref, 0);
        ::kill(ref, SIGTERM);
        endsWithin(ref);
    }

    const std::string cls = std::string("Bench ") + label;
    Player p = startPlayer(cls, {plat::winPath(longMp3)}, output);
    if (!p.h) {
        std::printf("  the player's window did not appear\n");
        ::kill(p.pid, SIGKILL);
        ::waitpid(p.pid, nullptr, 0);
        return;
    }
    waitFor(
        [&] {
            const auto s = player::queryPlayer(p.h);
            return s && s->frames > 0;
        },
        15000);
    row("playing", p.pid, p.h);
    plat::sendMessage(p.h, player::WM_COMMAND, player::kPauseCommand, 0);
    row("paused", p.pid, p.h);
    plat::sendMessage(p.h, player::WM_COMMAND, player::kPlayCommand, 0);
    row("played again", p.pid, p.h);
    ::kill(p.pid, SIGTERM);
    std::printf("  SIGTERM while playing ended it in %.0f ms\n", endsWithin(p.pid));

    // Never played: /ADD alone.
    p = startPlayer(cls, {"/ADD", plat::winPath(longMp3)}, output);
    row("stopped (not played yet)", p.pid, p.h);
    ::kill(p.pid, SIGTERM);
    std::printf("  SIGTERM while stopped ended it in %.0f ms\n", endsWithin(p.pid));

    // Paused, then SIGTERM; paused, then WM_CLOSE.
    for (const bool byClose : {false, true}) {
        p = startPlayer(cls, {plat::winPath(longMp3)}, output);
        waitFor(
            [&] {
                const auto s = player::queryPlayer(p.h);
                return s && s->frames > 0;
            },
            15000);
        plat::sendMessage(p.h, player::WM_COMMAND, player::kPauseCommand, 0);
        plat::sendMessage(p.h, player::WM_COMMAND, player::kPlayCommand, 0);
        plat::sendMessage(p.h, player::WM_COMMAND, player::kPauseCommand, 0);
        if (byClose) plat::sendMessage(p.h, player::WM_CLOSE, 0, 0);
        else ::kill(p.pid, SIGTERM);
        std::printf("  %s while paused ended it in %.0f ms\n", byClose ? "WM_CLOSE" : "SIGTERM", endsWithin(p.pid));
    }

    // At the end of the list: a 1 s file has played out.
    p = startPlayer(cls, {plat::winPath(shortMp3)}, output);
    waitFor(
        [&] {
            const auto s = player::queryPlayer(p.h);
            return s && s->state == "stopped";
        },
        10000);
    row("stopped at the end of the list", p.pid, p.h);
    plat::sendMessage(p.h, player::WM_CLOSE, 0, 0);
    std::printf("  WM_CLOSE at the end of the list ended it in %.0f ms\n", endsWithin(p.pid));
}

std::string tone(const fs::path& dir, const std::string& name, int seconds) {
    const std::string mp3 = (dir / name).string();
    if (fs::exists(mp3)) return mp3;
    const std::string wav = (dir / (name + ".wav")).string();
    const std::string cmd = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i sine=frequency=440:duration=" +
                            std::to_string(seconds) + " -ac 2 -ar 44100 '" + wav + "' && lame --quiet -b 128 '" +
                            wav + "' '" + mp3 + "'";
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "cannot make %s\n", mp3.c_str());
        std::exit(1);
    }
    fs::remove(wav);
    return mp3;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_player <data folder>\n");
        return 2;
    }
    const fs::path dir = fs::absolute(argv[1]);
    fs::create_directories(dir);
    const fs::path runtime = dir / "run";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string longMp3 = tone(dir, "forty.mp3", 40);
    const std::string shortMp3 = tone(dir, "one.mp3", 1);
    std::printf("Sonbrix_Player, CPU over %.0f s per state (40 s MP3, 128 kbit/s stereo)\n", kWindowSeconds);
    runOutput("default", nullptr, longMp3, shortMp3);
    runOutput("dummy", "dummy", longMp3, shortMp3);
    return 0;
}
