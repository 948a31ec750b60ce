// The built program under a real X server (Xvfb) with a window manager
// (openbox): the window manager's close of the main window (WM_DELETE_WINDOW,
// sent by wmctrl through the manager) ends the process with a clean stop,
// also while the welcome window of the first start is still shown.
#include "../platform/tempdir.h"
#include "x11/xserver.h"

#include "mp3info/mp3fixtures.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

bool waitFor(const std::function<bool()>& pred, int ms) {
    for (int i = 0; i < ms / 50; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return pred();
}

using fx::capture; // standard output of a shell command

pid_t spawn(const std::vector<std::string>& args, const std::function<void()>& inChild = {}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (inChild) inChild();
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// Exit status, or -1 when it still runs after `ms`.
int waitExit(pid_t& pid, int ms) {
    int rc = -1;
    waitFor(
        [&] {
            int st = 0;
            if (::waitpid(pid, &st, WNOHANG) != pid) return false;
            rc = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            pid = -1;
            return true;
        },
        ms);
    return rc;
}

void stop(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    if (waitExit(pid, 3000) < 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

class UnderX : public ::testing::Test {
protected:
    void SetUp() override {
        // Xvfb picks a free display itself and names it once it accepts
        // clients: a number chosen from the lock files can be taken by a
        // server of a parallel test in between.
        ASSERT_TRUE(x.start(1280, 1024)) << "Xvfb did not come up";
        setenv("DISPLAY", x.display.c_str(), 1);
        wm = spawn({"openbox", "--sm-disable"});
        ASSERT_TRUE(waitFor([] { return capture("wmctrl -m 2>/dev/null").find("Openbox") != std::string::npos; }, 10000))
            << "openbox did not come up";

        std::filesystem::copy_file(SONBRIX_BINARY, dir.path("Sonbrix"));
        std::filesystem::permissions(dir.path("Sonbrix"), std::filesystem::perms::owner_all);
        for (const char* sub : {"Skins", "download", "Playlists", "DOC", "Konfigs", "run", "home"})
            std::filesystem::create_directory(dir.path(sub));
        std::filesystem::copy(SONBRIX_SKINS, dir.path("Skins"), std::filesystem::copy_options::recursive);
    }
    void TearDown() override {
        stop(program);
        stop(wm);
    }
    std::string ini() const { return dir.read("Sonbrix.INI"); }
    bool iniHas(const std::string& line) const { return ini().find("\r\n" + line + "\r\n") != std::string::npos; }

    // The top-level windows of `pid` that the window manager lists: id and title.
    std::vector<std::pair<std::string, std::string>> windowsOf(pid_t pid) {
        std::vector<std::pair<std::string, std::string>> r;
        const std::string list = capture("wmctrl -lp 2>/dev/null");
        size_t at = 0;
        while (at < list.size()) {
            size_t end = list.find('\n', at);
            if (end == std::string::npos) end = list.size();
            const std::string line = list.substr(at, end - at);
            at = end + 1;
            char id[32] = {0};
            int desk = 0, owner = 0, used = 0;
            char host[256] = {0};
            if (std::sscanf(line.c_str(), "%31s %d %d %255s %n", id, &desk, &owner, host, &used) < 4) continue;
            if (owner == pid) r.emplace_back(id, line.substr(static_cast<size_t>(used)));
        }
        return r;
    }

    TempDir dir;
    XServer x;
    pid_t wm = -1, program = -1;
};

TEST_F(UnderX, WindowManagerCloseOfTheMainWindowEndsTheProgramWhileTheWelcomeIsShown) {
    program = spawn({dir.path("Sonbrix")}, [this] {
        ::chdir(dir.host.c_str());
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("XDG_RUNTIME_DIR", dir.path("run").c_str(), 1);
        setenv("HOME", dir.path("home").c_str(), 1);
        setenv("SONBRIX_DIALOGS", dir.path("dialogs.txt").c_str(), 1);
    });
    // The first start: the start sequence has run and the welcome is up.
    ASSERT_TRUE(waitFor([&] { return iniHas("ERSTERSTART=0"); }, 20000)) << ini();
    std::string mainId;
    ASSERT_TRUE(waitFor(
        [&] {
            const auto ws = windowsOf(program);
            bool welcome = false;
            for (const auto& [id, title] : ws) {
                // Each title is the window's caption alone.
                if (title == "Herzlich Willkommen") welcome = true;
                if (title == "Sonbrix") mainId = id;
            }
            return welcome && !mainId.empty();
        },
        10000))
        << capture("wmctrl -lp");
    EXPECT_TRUE(iniHas("BEENDET=0"));

    // The window manager's close button: _NET_CLOSE_WINDOW to the manager,
    // which sends WM_DELETE_WINDOW to the main window.
    ASSERT_EQ(std::system(("wmctrl -i -c " + mainId).c_str()), 0);
    EXPECT_EQ(waitExit(program, 10000), 0) << "the process outlived its main window";
    EXPECT_TRUE(iniHas("BEENDET=1"));
}

// The window manager's stacking order, bottom first (_NET_CLIENT_LIST_STACKING).
std::vector<unsigned long> stacking() {
    std::vector<unsigned long> r;
    const std::string s = capture("xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null");
    size_t at = s.find('#');
    while (at != std::string::npos && (at = s.find("0x", at)) != std::string::npos) {
        r.push_back(std::stoul(s.substr(at), nullptr, 16));
        at += 2;
    }
    return r;
}

int stackPosition(const std::string& id) {
    const unsigned long want = std::stoul(id, nullptr, 16);
    const auto order = stacking();
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == want) return static_cast<int>(i);
    return -1;
}

// The memory window stays on top; the message of a second start, which has
// no window of its own program to sit on, still comes above it.
TEST_F(UnderX, TheSecondStartsMessageComesAboveTheStayOnTopMemoryWindow) {
    auto env = [this](bool record) {
        return [this, record] {
            ::chdir(dir.host.c_str());
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            setenv("XDG_RUNTIME_DIR", dir.path("run").c_str(), 1);
            setenv("HOME", dir.path("home").c_str(), 1);
            if (record) setenv("SONBRIX_DIALOGS", dir.path("dialogs.txt").c_str(), 1);
            else unsetenv("SONBRIX_DIALOGS");
        };
    };
    program = spawn({dir.path("Sonbrix")}, env(true));
    ASSERT_TRUE(waitFor([&] { return iniHas("ERSTERSTART=0"); }, 20000)) << ini();
    std::string mainId;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const auto& [id, title] : windowsOf(program))
                if (title == "Sonbrix") mainId = id;
            return !mainId.empty();
        },
        10000))
        << capture("wmctrl -lp");
    // Ctrl+M in the main window opens the memory window.
    std::string memId;
    ASSERT_TRUE(waitFor(
        [&] {
            std::system(("xdotool windowactivate --sync " + mainId + " key ctrl+m >/dev/null 2>&1").c_str());
            for (const auto& [id, title] : windowsOf(program))
                if (title.rfind("dyn. memory info", 0) == 0) memId = id;
            return !memId.empty();
        },
        10000))
        << capture("wmctrl -lp");
    ASSERT_TRUE(waitFor([&] { return stackPosition(memId) >= 0; }, 5000));

    // The second start shows its real message box.
    pid_t second = spawn({dir.path("Sonbrix")}, env(false));
    std::string boxId;
    const bool shown = waitFor(
        [&] {
            for (const auto& [id, title] : windowsOf(second))
                if (title.rfind("Sonbrix", 0) == 0) boxId = id;
            return !boxId.empty();
        },
        15000);
    std::string order;
    int box = -1, mem = -1;
    if (shown) {
        // The manager restacks on its own time; give it a moment to settle.
        waitFor([&] { return stackPosition(boxId) > stackPosition(memId); }, 3000);
        box = stackPosition(boxId);
        mem = stackPosition(memId);
        order = capture("xprop -root _NET_CLIENT_LIST_STACKING") + capture("wmctrl -lp");
    }
    stop(second);
    ASSERT_TRUE(shown) << capture("wmctrl -lp");
    EXPECT_GE(mem, 0) << order;
    EXPECT_GT(box, mem) << "the message lies under the memory window\n" << order;
}

} // namespace
