// The built program under a real X server (Xvfb) with a window manager
// (openbox): the window manager's close of the main window (WM_DELETE_WINDOW,
// sent by wmctrl through the manager) ends the process with a clean stop,
// also while the welcome window of the first start is still shown; every
// orderly end (the manager's close, Alt+F4, SIGTERM, SIGHUP) saves the
// settings, and a save that fails is handled by the kind of end.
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
        // XDG_RUNTIME_DIR: the user's alone, as XDG wants it.
        std::filesystem::permissions(dir.path("run"), std::filesystem::perms::owner_all);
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

namespace {

std::string winPfad(const std::string& host) {
    std::string s = "Z:" + host;
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

// How the program is ended: the window manager's close (its close button,
// the task bar, wmctrl), Alt+F4, or a signal (logout, kill, a closed terminal).
struct Endfall {
    const char* name;
    int signal; // 0: through the window manager
    const char* taste; // the window manager's key, else nullptr
};

class Ende : public UnderX, public ::testing::WithParamInterface<Endfall> {
protected:
    pid_t starte(bool dialogeAufzeichnen = true) {
        return spawn({dir.path("Sonbrix")}, [this, dialogeAufzeichnen] {
            ::chdir(dir.host.c_str());
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            setenv("XDG_RUNTIME_DIR", dir.path("run").c_str(), 1);
            setenv("HOME", dir.path("home").c_str(), 1);
            if (dialogeAufzeichnen) setenv("SONBRIX_DIALOGS", dir.path("dialogs.txt").c_str(), 1);
            else unsetenv("SONBRIX_DIALOGS");
            // Its standard error, for what it says while a signal ends it.
            const std::string fehler = dir.path("stderr.txt");
            std::freopen(fehler.c_str(), "w", stderr);
        });
    }
    // The main window once the start sequence is through (the splash, of the
    // same title, gone) and the enabling tick has come.
    std::string hauptfenster() {
        std::string id;
        waitFor(
            [&] {
                id.clear();
                int titel = 0;
                for (const auto& [w, t] : windowsOf(program))
                    if (t == "Sonbrix") {
                        id = w;
                        ++titel;
                    }
                return titel == 1 && iniHas("INDEXGELADEN=1");
            },
            20000);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        return id;
    }
    std::string lage(const std::string& id) {
        const std::string s = capture("xwininfo -id " + id + " 2>/dev/null");
        int x0 = -1, y0 = -1;
        const size_t p = s.find("Absolute upper-left X:");
        if (p != std::string::npos)
            std::sscanf(s.c_str() + p, "Absolute upper-left X: %d Absolute upper-left Y: %d", &x0, &y0);
        return std::to_string(x0) + "," + std::to_string(y0);
    }
    void beende(const std::string& id, const Endfall& e) {
        if (e.signal) ::kill(program, e.signal);
        else if (e.taste)
            std::system(("xdotool windowactivate --sync " + id + " key " + e.taste + " >/dev/null 2>&1").c_str());
        else
            ASSERT_EQ(std::system(("wmctrl -i -c " + id).c_str()), 0);
    }
    void zweiIndexe() {
        for (const char* n : {"Rock", "Jazz"}) {
            dir.write(std::string("Playlists/") + n + ".M3U", "#EXTM3U\r\n");
            dir.write(std::string("Playlists/") + n + ".ALB", "#EXTALB\r\n");
        }
        rock = winPfad(dir.path("Playlists/Rock.M3U"));
        jazz = winPfad(dir.path("Playlists/Jazz.M3U"));
        dir.write("Sonbrix.INI", "[KONFIG]\r\nPROGVERS=3.52a\r\nERSTERSTART=0\r\nALBENEXPLORER=0\r\nDATEI1=" + rock +
                                     "\r\nDATEI2=" + jazz + "\r\nAKTUELL=" + rock + "\r\nLEFT=20\r\nTOP=100\r\n");
    }
    std::string rock, jazz;
};

} // namespace

// What the user set while the program ran (the chosen index, "in allen
// Listen", the window's place) is saved by every orderly end, as by the close
// button, and comes back at the next start.
TEST_P(Ende, EveryOrderlyEndKeepsTheSettingsAsTheCloseButtonDoes) {
    const Endfall& e = GetParam();
    zweiIndexe();
    program = starte();
    const std::string id = hauptfenster();
    ASSERT_FALSE(id.empty()) << capture("wmctrl -lp") << ini();

    // The window to 300,250; "in allen Listen s." on; the second index chosen.
    std::system(("xdotool windowmove --sync " + id + " 300 250 >/dev/null 2>&1").c_str());
    ASSERT_TRUE(waitFor([&] { return lage(id) == "300,250"; }, 5000)) << lage(id);
    std::system(("xdotool windowactivate --sync " + id + " mousemove --window " + id +
                 " 368 279 click 1 >/dev/null 2>&1").c_str());
    std::system(("xdotool mousemove --window " + id + " 200 69 click 1 sleep 0.5 key Down sleep 0.2 key Return "
                 ">/dev/null 2>&1").c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    ASSERT_NO_FATAL_FAILURE(beende(id, e));
    ASSERT_EQ(waitExit(program, 10000), 0) << "the process did not end cleanly";
    EXPECT_TRUE(iniHas("BEENDET=1"));
    EXPECT_TRUE(iniHas("LEFT=300")) << ini();
    EXPECT_TRUE(iniHas("TOP=250")) << ini();
    EXPECT_TRUE(iniHas("SUCHEINALLENLISTEN=1")) << ini();
    EXPECT_TRUE(iniHas("AKTUELL=" + jazz)) << ini();
    EXPECT_EQ(dir.read("dialogs.txt"), "");

    // The next start takes them up again: its window stands there, and its
    // own end writes back what its controls hold.
    program = starte();
    const std::string wieder = hauptfenster();
    ASSERT_FALSE(wieder.empty());
    EXPECT_EQ(lage(wieder), "300,250");
    ASSERT_EQ(std::system(("wmctrl -i -c " + wieder).c_str()), 0);
    ASSERT_EQ(waitExit(program, 10000), 0);
    EXPECT_TRUE(iniHas("SUCHEINALLENLISTEN=1")) << ini();
    EXPECT_TRUE(iniHas("AKTUELL=" + jazz)) << ini();
    EXPECT_TRUE(iniHas("LEFT=300")) << ini();
}

INSTANTIATE_TEST_SUITE_P(Enden, Ende,
                         ::testing::Values(Endfall{"WindowManagerClose", 0, nullptr},
                                           Endfall{"AltF4", 0, "alt+F4"}, Endfall{"SIGTERM", SIGTERM, nullptr},
                                           Endfall{"SIGHUP", SIGHUP, nullptr}),
                         [](const auto& i) { return std::string(i.param.name); });

// A save that fails at the end. A close by the user is refused with the
// error's text, as at the close button, and the program goes on; the end
// that a signal asks for goes on without a dialog that nobody may answer
// (its text on standard error) and stops cleanly. The real dialogs are in
// force, as for a user.
class SaveFails : public Ende {
protected:
    std::string gestartet() {
        dir.write("Sonbrix.INI", "[KONFIG]\r\nPROGVERS=3.52a\r\nERSTERSTART=0\r\nALBENEXPLORER=0\r\n");
        program = starte(false);
        const std::string id = hauptfenster();
        // The file cannot be replaced any more: a folder stands in its place.
        std::filesystem::remove(dir.path("Sonbrix.INI"));
        std::filesystem::create_directory(dir.path("Sonbrix.INI"));
        return id;
    }
};

TEST_F(SaveFails, AWindowManagerCloseIsRefusedWithTheErrorAndASignalStillEndsTheProgram) {
    const std::string id = gestartet();
    ASSERT_FALSE(id.empty());
    // The error's message box; once it is answered, the program goes on.
    auto meldung = [&] {
        std::string box;
        waitFor(
            [&] {
                for (const auto& [w, t] : windowsOf(program))
                    if (w != id) box = w;
                return !box.empty();
            },
            5000);
        return box;
    };
    ASSERT_EQ(std::system(("wmctrl -i -c " + id).c_str()), 0);
    const std::string box = meldung();
    ASSERT_FALSE(box.empty()) << capture("wmctrl -lp");
    std::system(("xdotool windowactivate --sync " + box + " key Return >/dev/null 2>&1").c_str());
    ASSERT_TRUE(waitFor([&] { return windowsOf(program).size() == 1; }, 5000)) << capture("wmctrl -lp");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(waitExit(program, 0), -1) << "the program ended on a close whose save failed";
    bool offen = false;
    for (const auto& [w, t] : windowsOf(program)) offen = offen || w == id;
    EXPECT_TRUE(offen) << capture("wmctrl -lp");

    // Closed again, and a signal while the message shows: the stop runs, the
    // process ends at once (the watchdog would end it after 5 s with 1).
    ASSERT_EQ(std::system(("wmctrl -i -c " + id).c_str()), 0);
    ASSERT_FALSE(meldung().empty()) << capture("wmctrl -lp");
    ::kill(program, SIGTERM);
    EXPECT_EQ(waitExit(program, 4000), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path("Debug.TMP")));
}

TEST_F(SaveFails, ASignalEndsWithTheErrorOnStandardErrorAndNoDialog) {
    const std::string id = gestartet();
    ASSERT_FALSE(id.empty());
    ::kill(program, SIGTERM);
    EXPECT_EQ(waitExit(program, 4000), 0);
    EXPECT_NE(dir.read("stderr.txt").find("Error: Fehler beim Schreiben in " + winPfad(dir.path("Sonbrix.INI"))),
              std::string::npos)
        << dir.read("stderr.txt");
    EXPECT_FALSE(std::filesystem::exists(dir.path("Debug.TMP")));
}
