// The built Sonbrix_Soundserver as a real process: a private program folder
// and runtime folder per test, requests over 127.0.0.1:1309. The server
// always starts on 1309, so these tests take turns through a lock file.
#include "links/ipcom/ipcom_unit.h"
#include "common/peer.h"
#include "common/port1309.h"
#include "mp3info/mp3fixtures.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/winpath.h"
#include "platform/winreg.h"
#include "common/rechte.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using porttest::kPort;
using porttest::PortLock;

using fx::mpegFrames;

bool portFree() {
    Peer probe(kPort);
    return !probe.ok();
}

struct Process {
    pid_t pid = -1;
    // Exit status once it has ended within `ms`; -1 while it runs.
    int waitExit(int ms) {
        for (int i = 0; i < ms / 10; ++i) {
            int st = 0;
            const pid_t r = ::waitpid(pid, &st, WNOHANG);
            if (r == pid) {
                pid = -1;
                return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    void kill9() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
    // Resident memory in kB, from /proc.
    long rssKb() const {
        std::ifstream in("/proc/" + std::to_string(pid) + "/status");
        for (std::string l; std::getline(in, l);)
            if (l.rfind("VmRSS:", 0) == 0) return std::atol(l.c_str() + 6);
        return -1;
    }
};

// A program that can write into the folder of `name` puts `a` and `b` under
// that name by turns, over and over, from a thread of its own (each through
// a link beside it and a rename over it), until it is stopped.
class NameSwapper {
public:
    NameSwapper(const std::string& a, const std::string& b, const std::string& name)
        : thread_([this, a, b, name] {
              const std::string neu = fs::path(name).parent_path().string() + "/neu.tmp";
              for (int i = 0; !stop_; ++i) {
                  ::unlink(neu.c_str());
                  if (::link((i % 2 ? a : b).c_str(), neu.c_str()) == 0) ::rename(neu.c_str(), name.c_str());
              }
          }) {}
    ~NameSwapper() { stop(); }
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class SoundserverProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(lock.held()) << "port 1309 lock not obtained";
        char tmpl[] = "/tmp/soundserver-test-XXXXXX";
        root = mkdtemp(tmpl);
        progdir = root + "/Sonbrix";
        runtime = root + "/run";
        fs::create_directories(progdir);
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        program = progdir + "/Sonbrix_Soundserver";
        fs::copy_file(SOUNDSERVER_EXE, program);
        oldRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
        // This process registers its windows where the server looks for them.
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ASSERT_TRUE(pumpUntil(portFree, 10000)) << "port 1309 is held by another program";
    }
    void TearDown() override {
        for (Process& p : started) {
            if (p.pid > 0) {
                // A close by the system ends it cleanly.
                ::kill(p.pid, SIGTERM);
                const int rc = p.waitExit(5000);
                EXPECT_EQ(rc, 0) << "SIGTERM did not end the server cleanly";
                if (rc < 0) p.kill9();
            }
        }
        setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // `vorDemStart` runs here with the child's id before the child runs the
    // program (to put into place what a process of that id left behind).
    Process start(const std::string& dialogFile, const std::function<void(pid_t)>& vorDemStart = {}) {
        // The environment is built before the fork: the child only execs.
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            if (v.rfind("QT_QPA_PLATFORM=", 0) == 0 || v.rfind("SONBRIX_DIALOGS=", 0) == 0 ||
                v.rfind("SONBRIX_DIALOG_ANSWERS=", 0) == 0 || v.rfind("XDG_RUNTIME_DIR=", 0) == 0)
                continue;
            env.push_back(v);
        }
        env.push_back("QT_QPA_PLATFORM=offscreen");
        env.push_back("SONBRIX_DIALOGS=" + dialogFile);
        env.push_back("XDG_RUNTIME_DIR=" + runtime);
        // The desktop's opener of this test comes first on the search path.
        if (!pathPrefix.empty()) {
            const char* path = std::getenv("PATH");
            for (std::string& v : env)
                if (v.rfind("PATH=", 0) == 0) v = "PATH=" + pathPrefix + ":" + (path ? path : "");
        }
        std::vector<char*> envp;
        for (std::string& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        char* argv[] = {program.data(), nullptr};
        int los[2];
        if (::pipe2(los, O_CLOEXEC) != 0) return {};
        Process p;
        p.pid = ::fork();
        if (p.pid == 0) {
            ::close(los[1]);
            char c;
            while (::read(los[0], &c, 1) < 0 && errno == EINTR) {
            }
            if (::chdir(progdir.c_str()) != 0) ::_exit(126);
            ::execve(program.c_str(), argv, envp.data());
            ::_exit(127);
        }
        ::close(los[0]);
        if (p.pid > 0 && vorDemStart) vorDemStart(p.pid);
        ::close(los[1]);
        started.push_back(p);
        return p;
    }
    // Starts the server and waits until it listens.
    Process startListening() {
        Process p = start(root + "/dialogs.txt");
        EXPECT_TRUE(pumpUntil([] { return !portFree(); }, 10000)) << "the server does not listen";
        return p;
    }
    std::string dialogs(const std::string& file) {
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string caption() {
        uint32_t dos = 0;
        EXPECT_TRUE(plat::fileAgeDos(plat::winPath(program), dos));
        return "Sonbrix Soundserver - 1.00 (" + plat::dosToDdMmYyyy(dos) + ")";
    }

    // A program that writes its arguments, one a line, into `out`.
    static void recorder(const std::string& exe, const std::string& out) {
        std::ofstream(exe) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << out << ".part' && mv '" << out << ".part' '"
                           << out << "'\n";
        fs::permissions(exe, fs::perms::owner_all);
    }
    static std::vector<std::string> lines(const std::string& file) {
        std::ifstream in(file);
        std::vector<std::string> v;
        for (std::string l; std::getline(in, l);) v.push_back(l);
        return v;
    }
    // The desktop's opener of this test: `script` as xdg-open, first on the
    // server's search path.
    void opener(const std::string& script) {
        const std::string bin = root + "/bin";
        fs::create_directories(bin);
        std::ofstream(bin + "/xdg-open") << script;
        fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
        pathPrefix = bin;
    }
    // A command 3 that opens the document at the host path `file`, quoted.
    static std::string openDocument(const std::string& file) {
        return "Sonbrix\xA1" "3\xA1" "0\xA1Open\xA1\"" + plat::winPath(file) + "\"\xA1\xA1\xA1" "5\xA1Playmp3(1)\xA1\r";
    }
    // A handshake round trip: the server has weighed every request sent
    // before it on this connection (it reads them in order).
    void roundTrip(Peer& p) {
        ASSERT_TRUE(p.send("Sonbrix\xA1" "0\r"));
        ASSERT_EQ(p.receive(), "SonbrixSoundServer\xA1" + handshakenummer + "\xA1" "1.00\xA1" + caption() + "\r");
    }

    PortLock lock;
    std::string root, progdir, runtime, program, oldRuntime, pathPrefix;
    std::vector<Process> started;
};

TEST_F(SoundserverProcess, AnswersTheHandshakeWithNumberVersionAndCaption) {
    startListening();
    Peer p(kPort);
    ASSERT_TRUE(p.ok());
    ASSERT_TRUE(p.send("Sonbrix\xA1" "0\r"));
    EXPECT_EQ(p.receive(), "SonbrixSoundServer\xA1" + handshakenummer + "\xA1" "1.00\xA1" + caption() + "\r");
    EXPECT_EQ(handshakenummer.size(), 7u);
    EXPECT_EQ(handshakenummer[0], '-');
    EXPECT_EQ(dialogs(root + "/dialogs.txt"), "");
}

TEST_F(SoundserverProcess, FindsAWindowThatThisProcessRegistered) {
    plat::WindowRegistration reg;
    const plat::HWND h = reg.registerWindow("Winamp v1.x", "Spieler", [](uint32_t, int64_t, int64_t) { return 0; });
    ASSERT_GT(h, 0);
    startListening();
    Peer p(kPort);
    ASSERT_TRUE(p.send("Sonbrix\xA1" "1\xA1Winamp v1.x\xA1\xA1Multiplayerstart(1)\r"));
    EXPECT_EQ(p.receive(), "SonbrixSoundServer\xA1" + std::to_string(h) + "\r");
    ASSERT_TRUE(p.send("Sonbrix\xA1" "1\xA1Winamp v1.x (2)\xA1\xA1Multiplayerstart(2)\r"));
    EXPECT_EQ(p.receive(), "SonbrixSoundServer\xA1" "0\r");
}

TEST_F(SoundserverProcess, DeliversAWindowMessageWithItsParameters) {
    struct Got {
        uint32_t m = 0;
        int64_t w = 0, l = 0;
        int calls = 0;
    } got;
    plat::WindowRegistration reg;
    const plat::HWND h = reg.registerWindow("Winamp v1.x", "", [&](uint32_t m, int64_t w, int64_t l) {
        got = {m, w, l, got.calls + 1};
        return 0;
    });
    ASSERT_GT(h, 0);
    startListening();
    Peer p(kPort);
    ASSERT_TRUE(p.send("Sonbrix\xA1" "2\xA1" + std::to_string(h) + "\xA1" "1024\xA1" "200\xA1" "122\xA1Remotevolume(1)\xA1\r"));
    ASSERT_TRUE(pumpUntil([&] { return got.calls == 1; }, 5000));
    EXPECT_EQ(got.m, 1024u);
    EXPECT_EQ(got.w, 200);
    EXPECT_EQ(got.l, 122);
    ASSERT_TRUE(p.send("Sonbrix\xA1" "2\xA1" + std::to_string(h) + "\xA1" "273\xA1" "40045\xA1" "40045\xA1P1Play(1)\xA1\r"));
    ASSERT_TRUE(pumpUntil([&] { return got.calls == 2; }, 5000));
    EXPECT_EQ(got.m, 273u);
    EXPECT_EQ(got.w, 40045);
    EXPECT_EQ(p.receive(200), "");
}

// The stand-in player of the server's own folder is the one program that
// the server may start while its settings name no other.
TEST_F(SoundserverProcess, StartsAProgramWithItsParametersSplitAsWindowsDoes) {
    const std::string player = progdir + "/Sonbrix_Player";
    const std::string out = root + "/args.txt";
    std::ofstream(player) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << out << "'\n";
    fs::permissions(player, fs::perms::owner_all);
    startListening();
    Peer p(kPort);
    const std::string params = "/CLASS=\"Winamp v1.x\" /ADD \"Z:\\Musik\\Ein Lied.mp3\" a\\\"b";
    ASSERT_TRUE(p.send("Sonbrix\xA1" "3\xA1" "0\xA1Open\xA1" + plat::winPath(player) + " \xA1" + params + "\xA1\xA1" "5\xA1Playmp3(1)\xA1\r"));
    ASSERT_TRUE(pumpUntil([&] { return fs::exists(out) && fs::file_size(out) > 0; }, 5000));
    pump(100);
    std::ifstream in(out);
    std::vector<std::string> args;
    for (std::string l; std::getline(in, l);) args.push_back(l);
    EXPECT_EQ(args, (std::vector<std::string>{"/CLASS=Winamp v1.x", "/ADD", "Z:\\Musik\\Ein Lied.mp3", "a\"b"}));
}

TEST_F(SoundserverProcess, ARequestToRunAnythingButAListedPlayerIsRefusedAndNothingRuns) {
    const std::string pwned = root + "/pwned.txt";
    const std::string other = root + "/Anderer";
    recorder(other, root + "/other.txt");
    std::ofstream(progdir + "/skript.sh") << "#!/bin/sh\ndate > '" << pwned << "'\n";
    fs::permissions(progdir + "/skript.sh", fs::perms::owner_all);
    startListening();
    Peer p(kPort);
    const std::string shell = "\xA1-c \"date > " + plat::winPath(pwned) + "\"\xA1";
    const std::vector<std::string> requests = {
        "Sonbrix\xA1" "3\xA1" "0\xA1Open\xA1/bin/sh" + shell + "\xA1" "5\xA1x\xA1\r",
        "Sonbrix\xA1" "3\xA1" "0\xA1Open\xA1Z:\\bin\\sh " + shell + "\xA1" "5\xA1x\xA1\r",
        "Sonbrix\xA1" "3\xA1" "0\xA1open\xA1sh" + shell + "\xA1" "5\xA1x\xA1\r",
        "Sonbrix\xA1" "3\xA1" "0\xA1open\xA1sh" + shell + "Z:\\bin\xA1" "5\xA1x\xA1\r",
        "Sonbrix\xA1" "3\xA1" "0\xA1open\xA1skript.sh\xA1\xA1" + plat::winPath(progdir) + "\xA1" "5\xA1x\xA1\r",
        "Sonbrix\xA1" "3\xA1" "0\xA1open\xA1\"" + plat::winPath(progdir + "/skript.sh") + "\"\xA1\xA1\xA1" "5\xA1x\xA1\r",
        "Sonbrix\xA1" "3\xA1" "0\xA1Open\xA1" + plat::winPath(other) + " \xA1/CLASS=\"X\"\xA1\xA1" "5\xA1x\xA1\r",
        "Sonbrix\xA1" "3\xA1" "0\xA1print\xA1" + plat::winPath(progdir + "/Sonbrix_Player") + "\xA1\xA1\xA1" "5\xA1x\xA1\r",
    };
    for (const std::string& r : requests) ASSERT_TRUE(p.send(r));
    roundTrip(p);
    pump(300);
    EXPECT_FALSE(fs::exists(pwned));
    EXPECT_FALSE(fs::exists(progdir + "/pwned.txt"));
    EXPECT_FALSE(fs::exists(root + "/other.txt"));
}

TEST_F(SoundserverProcess, AProgramAddedToTheListInTheSettingsFileStarts) {
    const std::string player = root + "/Anderer Player";
    const std::string out = root + "/args.txt";
    recorder(player, out);
    std::ofstream(progdir + "/Sonbrix_Soundserver.INI")
        << "[Player]\r\nAnzahl=2\r\nPlayer1=" << plat::winPath(progdir + "/Sonbrix_Player") << "\r\nPlayer2="
        << plat::winPath(player) << "\r\n";
    startListening();
    Peer p(kPort);
    ASSERT_TRUE(p.send("Sonbrix\xA1" "3\xA1" "0\xA1Open\xA1" + plat::winPath(player) +
                       " \xA1/ADD \"Z:\\Musik\\a.mp3\"\xA1\xA1" "5\xA1Playmp3(2)\xA1\r"));
    ASSERT_TRUE(pumpUntil([&] { return fs::exists(out); }, 5000));
    EXPECT_EQ(lines(out), (std::vector<std::string>{"/ADD", "Z:\\Musik\\a.mp3"}));
}

TEST_F(SoundserverProcess, ADocumentOpensThroughTheDesktopOnlyWhenItIsMusicOrAPlaylist) {
    // The desktop's opener of this test records what it is asked to open.
    const std::string opened = root + "/opened.txt";
    opener("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened + "'\n");
    const std::string musik = root + "/Musik";
    fs::create_directories(musik + "/Ordner.mp3");
    std::ofstream(musik + "/Lied.mp3", std::ios::binary) << mpegFrames(3);
    std::ofstream(musik + "/Liste.M3U") << "#EXTM3U\r\n";
    std::ofstream(musik + "/Skript.sh") << "#!/bin/sh\ntouch '" << root << "/ran'\n";
    fs::permissions(musik + "/Skript.sh", fs::perms::owner_all);
    std::ofstream(musik + "/Verkleidet.mp3") << "#!/bin/sh\ntouch '" << root << "/ran'\n";
    std::ofstream(musik + "/Start.desktop") << "[Desktop Entry]\nExec=touch " << root << "/ran\n";
    fs::create_symlink(musik + "/Start.desktop", musik + "/Verweis.mp3");
    startListening();
    Peer p(kPort);
    for (const char* name : {"Skript.sh", "Verkleidet.mp3", "Start.desktop", "Verweis.mp3", "Ordner.mp3", "Lied.mp3",
                             "Liste.M3U"}) {
        ASSERT_TRUE(p.send(openDocument(musik + "/" + name)));
    }
    // Unquoted, a script is no document either.
    ASSERT_TRUE(p.send("Sonbrix\xA1" "3\xA1" "0\xA1Open\xA1" + plat::winPath(musik + "/Skript.sh") +
                       "\xA1\xA1\xA1" "5\xA1Playmp3(1)\xA1\r"));
    roundTrip(p);
    ASSERT_TRUE(pumpUntil([&] { return lines(opened).size() >= 2; }, 5000));
    pump(200);
    const std::vector<std::string> offen = lines(opened);
    ASSERT_EQ(offen.size(), 2u);
    // The music file by a path of the server's own (in its runtime folder)
    // under its own name, which leads to the checked file; the playlist by
    // its path, for its relative entries.
    EXPECT_EQ(offen[0].rfind(runtime + "/", 0), 0u) << offen[0];
    EXPECT_EQ(offen[0].substr(offen[0].rfind('/')), "/Lied.mp3");
    EXPECT_EQ(dialogs(offen[0]), mpegFrames(3));
    EXPECT_EQ(offen[1], musik + "/Liste.M3U");
    EXPECT_FALSE(fs::exists(root + "/ran"));
}

// Another file type standing before real-looking frames: the desktop's
// opener would type it by its content and open it as what it is.
TEST_F(SoundserverProcess, AScriptAProgramOrAPdfBeforeMpegFramesNeverReachesTheOpener) {
    const std::string opened = root + "/opened.txt";
    opener("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened + "'\n");
    const std::string musik = root + "/Musik";
    fs::create_directories(musik);
    std::string elf(64, '\0');
    {
        std::ifstream in("/bin/true", std::ios::binary);
        in.read(elf.data(), 64);
    }
    std::ofstream(musik + "/Skript.mp3", std::ios::binary) << "#!/bin/sh\ntouch '" << root << "/ran'\nexit 0\n"
                                                           << mpegFrames(20);
    std::ofstream(musik + "/Programm.mp3", std::ios::binary) << elf << mpegFrames(20);
    std::ofstream(musik + "/Dokument.mp3", std::ios::binary) << "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n" << mpegFrames(20);
    std::ofstream(musik + "/Lied.mp3", std::ios::binary) << mpegFrames(20);
    startListening();
    Peer p(kPort);
    for (const char* name : {"Skript.mp3", "Programm.mp3", "Dokument.mp3", "Lied.mp3"})
        ASSERT_TRUE(p.send(openDocument(musik + "/" + name)));
    roundTrip(p);
    ASSERT_TRUE(pumpUntil([&] { return !lines(opened).empty(); }, 5000));
    pump(200);
    const std::vector<std::string> offen = lines(opened);
    ASSERT_EQ(offen.size(), 1u);
    EXPECT_EQ(offen[0].substr(offen[0].rfind('/')), "/Lied.mp3");
    EXPECT_EQ(dialogs(offen[0]), mpegFrames(20));
    EXPECT_FALSE(fs::exists(root + "/ran"));
}

// Without its content database (MAGIC names a file that is not there) the
// server cannot tell a script before MPEG frames from music: it says so,
// and no MP3 reaches the opener. A playlist, which needs no typing by
// content, still opens.
TEST_F(SoundserverProcess, WithoutItsContentDatabaseTheServerSaysSoAndNoMp3ReachesTheOpener) {
    const std::string opened = root + "/opened.txt";
    opener("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened + "'\n");
    const std::string musik = root + "/Musik";
    fs::create_directories(musik);
    std::ofstream(musik + "/Skript.mp3", std::ios::binary) << "#!/bin/sh\ntouch '" << root << "/ran'\nexit 0\n"
                                                           << mpegFrames(20);
    std::ofstream(musik + "/Lied.mp3", std::ios::binary) << mpegFrames(20);
    std::ofstream(musik + "/Liste.m3u") << "#EXTM3U\r\n";
    setenv("MAGIC", (root + "/keine-datenbank.mgc").c_str(), 1);
    startListening();
    unsetenv("MAGIC");
    Peer p(kPort);
    for (const char* name : {"Skript.mp3", "Lied.mp3", "Liste.m3u"}) ASSERT_TRUE(p.send(openDocument(musik + "/" + name)));
    roundTrip(p);
    ASSERT_TRUE(pumpUntil([&] { return !lines(opened).empty(); }, 5000));
    pump(200);
    EXPECT_EQ(lines(opened), std::vector<std::string>{musik + "/Liste.m3u"});
    EXPECT_FALSE(fs::exists(root + "/ran"));
    const std::string d = dialogs(root + "/dialogs.txt");
    EXPECT_NE(d.find("Warning\tOK\t"), std::string::npos) << d;
    EXPECT_NE(d.find("Die Inhaltserkennung (libmagic) kann nicht geladen werden: "), std::string::npos) << d;
    EXPECT_NE(d.find("MP3-Dateien werden abgewiesen."), std::string::npos) << d;
}

// No runtime folder of the user's own, and no stand-in: the server says why
// and ends, without listening.
TEST_F(SoundserverProcess, WithoutAnyUsableRuntimeFolderTheServerEndsWithTheReason) {
    fs::create_directories(root + "/woanders");
    fs::create_directory_symlink(root + "/woanders", runtime + "/sonbrix");
    fs::create_directories(root + "/home");
    std::ofstream(root + "/home/.cache") << "";
    const char* home = std::getenv("HOME");
    const std::string alterHome = home ? home : "";
    // The child's environment is built at the start.
    setenv("HOME", (root + "/home").c_str(), 1);
    const std::string file = root + "/dialogs.txt";
    Process p = start(file);
    if (home) setenv("HOME", alterHome.c_str(), 1);
    else unsetenv("HOME");
    EXPECT_EQ(p.waitExit(10000), 0);
    started.back().pid = -1;
    const std::string d = dialogs(file);
    EXPECT_EQ(d.rfind("Warning\t", 0), 0u) << d;
    EXPECT_NE(d.find("' wird nicht benutzt: er ist ein symbolischer Link."), std::string::npos) << d;
    EXPECT_NE(d.find("Das Programm wird beendet."), std::string::npos) << d;
    EXPECT_EQ(d.find("Anwendung l"), std::string::npos) << d;
    EXPECT_TRUE(portFree());
    EXPECT_TRUE(fs::is_empty(root + "/woanders"));
}

// A server killed with -9 leaves its folder of held links; a new server
// that gets the same process id clears it at its start and hands music
// over as always.
TEST_F(SoundserverProcess, ALeftoverFolderOfItsOwnProcessIdIsClearedAtTheStart) {
    const std::string opened = root + "/opened.txt";
    opener("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened + "'\n");
    const std::string lied = root + "/Lied.mp3";
    std::ofstream(lied, std::ios::binary) << mpegFrames(20);
    std::string alt;
    start(root + "/dialogs.txt", [&](pid_t pid) {
        alt = plat::runtimeFolder() + "/gehalten-" + std::to_string(pid);
        fs::create_directories(alt + "/1");
        fs::create_directories(alt + "/2");
        fs::create_symlink("/proc/" + std::to_string(pid) + "/fd/9", alt + "/1/Alt.mp3");
    });
    ASSERT_FALSE(alt.empty());
    ASSERT_TRUE(pumpUntil([] { return !portFree(); }, 10000)) << "the server does not listen";
    Peer p(kPort);
    roundTrip(p);
    EXPECT_FALSE(fs::exists(fs::symlink_status(alt))) << "the leftover was not cleared at the start";
    ASSERT_TRUE(p.send(openDocument(lied)));
    roundTrip(p);
    ASSERT_TRUE(pumpUntil([&] { return !lines(opened).empty(); }, 5000));
    const std::string offen = lines(opened)[0];
    EXPECT_EQ(offen.rfind(alt + "/", 0), 0u) << "not handed over by a held path: " << offen;
    EXPECT_EQ(dialogs(offen), mpegFrames(20));
}

// A program that can write into the music folder swaps a script in under
// the name of a music file, over and over: the desktop's opener only ever
// gets the file that was checked.
TEST_F(SoundserverProcess, AFileSwappedInAfterTheCheckNeverReachesTheOpener) {
    const std::string got = root + "/got";
    fs::create_directories(got);
    // What the opener reads of what it is handed, one file per call.
    opener("#!/bin/sh\nhead -c 16 \"$1\" > '" + got + "'/$$.part && mv '" + got + "'/$$.part '" + got + "'/$$\n");
    const std::string musik = root + "/Musik";
    fs::create_directories(musik);
    const std::string echt = mpegFrames(20);
    std::ofstream(musik + "/echt.mp3", std::ios::binary) << echt;
    std::ofstream(musik + "/skript.mp3") << "#!/bin/sh\ntouch '" << root << "/ran'\n";
    const std::string name = musik + "/Lied.mp3";
    fs::copy_file(musik + "/echt.mp3", name);
    startListening();
    NameSwapper tauscher(musik + "/echt.mp3", musik + "/skript.mp3", name);
    Peer p(kPort);
    ASSERT_TRUE(p.ok());
    const std::string oeffnen = openDocument(name);
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(p.send(oeffnen));
        roundTrip(p);
    }
    tauscher.stop();
    // Every opener that was started has written what it read.
    auto gelesen = [&] {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(got))
            if (e.path().extension() != ".part") v.push_back(dialogs(e.path().string()));
        return v;
    };
    pump(1000);
    const std::vector<std::string> alle = gelesen();
    int fremd = 0;
    for (const std::string& g : alle)
        if (g != echt.substr(0, 16)) ++fremd;
    // The checks let many through: the swapped name was really tried.
    EXPECT_GE(alle.size(), 20u);
    EXPECT_EQ(fremd, 0) << fremd << " of " << alle.size() << " openers read another file than the checked one";
    EXPECT_FALSE(fs::exists(root + "/ran"));
}

// A FIFO swapped with a music file at the name of a command 3, as a program
// that can write into the music folder can do: the server never waits for a
// writer, so the handshake right behind each command is answered.
TEST_F(SoundserverProcess, AFifoSwappedInUnderADocumentsNameNeverHoldsTheServer) {
    opener("#!/bin/sh\nexit 0\n");
    const std::string musik = root + "/Musik";
    fs::create_directories(musik);
    std::ofstream(musik + "/echt.mp3", std::ios::binary) << mpegFrames(20);
    const std::string rohr = musik + "/rohr";
    ASSERT_EQ(::mkfifo(rohr.c_str(), 0644), 0);
    const std::string name = musik + "/Lied.mp3";
    fs::copy_file(musik + "/echt.mp3", name);
    startListening();

    NameSwapper tauscher(musik + "/echt.mp3", rohr, name);
    // Should the server wait on the FIFO after all, a writer sets it free
    // for the rest of the test.
    auto befreien = [&] {
        for (int i = 0; i < 50; ++i) {
            const int w = ::open(rohr.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (w >= 0) ::close(w);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    Peer p(kPort);
    ASSERT_TRUE(p.ok());
    const std::string oeffnen = openDocument(name);
    const std::string antwort = "SonbrixSoundServer\xA1" + handshakenummer + "\xA1" "1.00\xA1" + caption() + "\r";
    int beantwortet = 0;
    for (int i = 0; i < 200; ++i) {
        if (!p.send(oeffnen) || !p.send("Sonbrix\xA1" "0\r")) break;
        // A hang test: the bound is generous.
        if (p.receive(3000) != antwort) break;
        ++beantwortet;
    }
    tauscher.stop();
    if (beantwortet < 200) befreien();
    EXPECT_EQ(beantwortet, 200) << "the server stopped answering after a command 3 on the swapped name";
}

// The real player of the program folder, started through command 3 with
// parameters that name Qt's own options: they are no options to it.
class PeersQtOptions : public SoundserverProcess {
protected:
    void SetUp() override {
        SoundserverProcess::SetUp();
        fs::copy_file(PLAYER_EXE, progdir + "/Sonbrix_Player");
    }
    void TearDown() override {
        for (const char* cls : {"VncProbe", "PluginProbe"}) {
            if (const plat::HWND h = plat::findWindow(cls)) {
                plat::sendMessage(h, 16 /* WM_CLOSE */, 0, 0);
                pumpUntil([&] { return plat::findWindow(cls) == 0; }, 5000);
            }
        }
        SoundserverProcess::TearDown();
    }
    void startPlayer(Peer& p, const std::string& parameters) {
        ASSERT_TRUE(p.send("Sonbrix\xA1" "3\xA1" "0\xA1Open\xA1" + plat::winPath(progdir + "/Sonbrix_Player") + " \xA1" +
                           parameters + "\xA1\xA1" "5\xA1Playmp3(1)\xA1\r"));
    }
    static int freeTcpPort() {
        QTcpServer probe;
        return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
    }
};

TEST_F(PeersQtOptions, APlatformOptionOpensNoRemoteDisplay) {
    const int vnc = freeTcpPort();
    ASSERT_NE(vnc, 0);
    startListening();
    Peer p(kPort);
    startPlayer(p, "/CLASS=VncProbe -platform vnc:port=" + std::to_string(vnc));
    auto listens = [vnc] { return Peer(vnc).ok(); };
    pumpUntil([&] { return plat::findWindow("VncProbe") != 0 || listens(); }, 10000);
    pump(300);
    EXPECT_FALSE(listens()) << "something listens on the port that the peer named";
    // The player comes up as usual, on the platform of its environment.
    EXPECT_NE(plat::findWindow("VncProbe"), 0) << "the player did not start";
}

TEST_F(PeersQtOptions, APluginPathOfThePeersLoadsNoLibrary) {
    const std::string plugins = root + "/plugins";
    fs::create_directories(plugins);
    fs::copy_file(PLANTED_PLUGIN, plugins + "/libsonbrixplanted.so");
    startListening();
    Peer p(kPort);
    startPlayer(p, "/CLASS=PluginProbe -platformpluginpath " + plugins + " -platform sonbrixplanted");
    const std::string marker = plugins + "/loaded.txt";
    pumpUntil([&] { return plat::findWindow("PluginProbe") != 0 || fs::exists(marker); }, 10000);
    pump(300);
    EXPECT_FALSE(fs::exists(marker)) << "the planted library was loaded";
    EXPECT_NE(plat::findWindow("PluginProbe"), 0) << "the player did not start";
}

// What a web page can make the user's browser send to 127.0.0.1:1309.
TEST_F(SoundserverProcess, AWebPagesPostIsClosedUnreadAndNothingRuns) {
    const std::string player = progdir + "/Sonbrix_Player";
    const std::string out = root + "/args.txt";
    recorder(player, out);
    const std::string pwned = progdir + "/pwned.txt";
    const std::string sh = "Sonbrix\xA1" "3\xA1" "0\xA1Open\xA1/bin/sh\xA1-c \"date > pwned.txt\"\xA1\xA1" "5\xA1x\xA1\r";
    const std::string play = "Sonbrix\xA1" "3\xA1" "0\xA1Open\xA1" + plat::winPath(player) + " \xA1" "aus dem Netz\xA1\xA1" "5\xA1x\xA1\r";
    std::ofstream(root + "/body") << sh << play;
    startListening();
    const std::string curl = "curl -s -o /dev/null --max-time 10 -H 'Content-Type: text/plain' --data-binary @'" + root +
                             "/body' http://127.0.0.1:" + std::to_string(kPort) + "/";
    const int rc = std::system(curl.c_str());
    EXPECT_NE(rc, 0) << "curl got an answer";
    Peer p(kPort);
    roundTrip(p);
    pump(500);
    EXPECT_FALSE(fs::exists(pwned));
    EXPECT_FALSE(fs::exists(out)) << "a line of the request's body was carried out";
    // The same line, sent over the link itself, is carried out.
    ASSERT_TRUE(p.send(play));
    ASSERT_TRUE(pumpUntil([&] { return fs::exists(out); }, 5000));
    EXPECT_EQ(lines(out), (std::vector<std::string>{"aus", "dem", "Netz"}));
}

TEST_F(SoundserverProcess, ASecondInstanceSaysSoAndEnds) {
    startListening();
    const std::string second = root + "/second.txt";
    Process p = start(second);
    EXPECT_EQ(p.waitExit(10000), 0);
    started.back().pid = -1;
    EXPECT_NE(dialogs(second).find("Anwendung l\xC3\xA4uft bereits!"), std::string::npos) << dialogs(second);
    // The first one is still the server.
    Peer c(kPort);
    ASSERT_TRUE(c.send("Sonbrix\xA1" "0\r"));
    EXPECT_NE(c.receive(), "");
}

TEST_F(SoundserverProcess, APortInUseAtTheStartShowsTheWarning) {
    QTcpServer occupier;
    ASSERT_TRUE(occupier.listen(QHostAddress::Any, kPort));
    const std::string file = root + "/dialogs.txt";
    start(file);
    ASSERT_TRUE(pumpUntil([&] { return !dialogs(file).empty(); }, 10000));
    const std::string d = dialogs(file);
    EXPECT_EQ(d.rfind("Warning\t", 0), 0u) << d;
    EXPECT_NE(d.find("Fehler beim Initalisieren des Sonbrix Soundservers auf Port '1309' !"), std::string::npos) << d;
}

// Random bytes, floods, huge lines, a burst of connections and a peer that
// leaves mid-message: the server keeps answering and its memory stays bounded.
TEST_F(SoundserverProcess, StaysUpAndBoundedUnderHostileInput) {
    // A window whose handle marks the answer to the last request of the flood.
    plat::WindowRegistration marker;
    const plat::HWND h = marker.registerWindow("RobustMarker", "", [](uint32_t, int64_t, int64_t) { return 0; });
    ASSERT_GT(h, 0);
    // Under AddressSanitizer freed blocks wait in its quarantine and stay
    // resident: not the server's memory. The child's environment is built at
    // the start, so the setting is the server's alone.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanBefore = asan ? asan : "";
    setenv("ASAN_OPTIONS", (asanBefore.empty() ? std::string() : asanBefore + ":").append("quarantine_size_mb=0").c_str(), 1);
    Process server = startListening();
    if (asan) setenv("ASAN_OPTIONS", asanBefore.c_str(), 1);
    else unsetenv("ASAN_OPTIONS");
    {
        Peer warm(kPort);
        ASSERT_TRUE(warm.send("Sonbrix\xA1" "0\r"));
        ASSERT_NE(warm.receive(), "");
    }
    pump(200);
    const long rssBefore = server.rssKb();
    ASSERT_GT(rssBefore, 0);

    std::mt19937 rng(4102);
    {
        Peer flood(kPort);
        ASSERT_TRUE(flood.ok());
        // The server reads one line per tick, so sends wait for it; each
        // wait is bounded.
        timeval tv{20, 0};
        setsockopt(flood.fd(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        int sent = 0;
        for (int i = 0; i < 10000; ++i) {
            std::string s;
            const int kind = i % 10;
            if (kind == 0) {
                s.assign(rng() % 400, '\xA1');
            } else if (kind == 1) {
                s.assign(rng() % 10, '\r');
            } else if (kind == 2) {
                s = "Sonbrix\xA1" + std::to_string(rng() % 12) + std::string(rng() % 5, '\xA1') + "\r";
            } else {
                const size_t len = rng() % 200;
                for (size_t k = 0; k < len; ++k) s += static_cast<char>(rng() & 0xFF);
            }
            if (!flood.send(s)) break;
            ++sent;
        }
        EXPECT_EQ(sent, 10000);
        // Lines of 1 MB without CR.
        const std::string mb(1 << 20, 'x');
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(flood.send(mb));
        ASSERT_TRUE(flood.send("\rSonbrix\xA1" "1\xA1RobustMarker\xA1\xA1T\r"));
        // Its answer shows that everything before it was read and weighed.
        const std::string want = "SonbrixSoundServer\xA1" + std::to_string(h) + "\r";
        std::string got;
        EXPECT_TRUE(pumpUntil([&] {
            char buf[65536];
            ssize_t n;
            while ((n = ::recv(flood.fd(), buf, sizeof buf, MSG_DONTWAIT)) > 0) got.append(buf, static_cast<size_t>(n));
            return got.find(want) != std::string::npos;
        }, 60000));
    }
    {
        // The current connection leaves in the middle of a message.
        Peer half(kPort);
        ASSERT_TRUE(half.send("Sonbrix\xA1" "1\xA1Win"));
        pump(50);
    }
    {
        std::vector<std::unique_ptr<Peer>> burst;
        for (int i = 0; i < 200; ++i) burst.push_back(std::make_unique<Peer>(kPort));
        // Half of them send; a peer the server has dropped already fails, which is fine here.
        for (int i = 0; i < 200; i += 2) (void)burst[static_cast<size_t>(i)]->send("Sonbrix\xA1" "0");
    }
    pump(300);

    Peer fresh(kPort);
    ASSERT_TRUE(fresh.ok());
    ASSERT_TRUE(fresh.send("Sonbrix\xA1" "0\r"));
    EXPECT_EQ(fresh.receive(1000), "SonbrixSoundServer\xA1" + handshakenummer + "\xA1" "1.00\xA1" + caption() + "\r");
    const long rssAfter = server.rssKb();
    EXPECT_LT(rssAfter - rssBefore, 32 * 1024) << rssBefore << " kB before, " << rssAfter << " kB after";
}

// Another user B takes /tmp/sonbrix-<uid of A> before A's server starts
// without XDG_RUNTIME_DIR (from a service, cron or a remote shell): a folder
// open to all, or a link to a folder of B's, holding "gehalten-0" and the
// folders of ended processes as links to a folder of A's data. A's server
// (a child that runs as A) uses its private stand-in instead: it touches
// nothing there, says why, answers, hands a music file over, and finds the
// player it starts.
class ForeignRuntimeFolder : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!benutzer::wechselbar()) GTEST_SKIP() << "only root can take another user's id";
        ASSERT_TRUE(lock.held()) << "port 1309 lock not obtained";
        ASSERT_TRUE(pumpUntil(portFree, 10000)) << "port 1309 is held by another program";
        char tmpl[] = "/tmp/soundserver-fremd-XXXXXX";
        root = mkdtemp(tmpl);
        ::chmod(root.c_str(), 0755);
        home = root + "/home-a";
        progdir = home + "/Sonbrix";
        daten = home + "/Daten";
        fs::create_directories(progdir);
        fs::create_directories(daten + "/Fotos");
        fs::create_directories(home + "/offen");
        program = progdir + "/Sonbrix_Soundserver";
        fs::copy_file(SOUNDSERVER_EXE, program);
        fs::copy_file(PLAYER_EXE, progdir + "/Sonbrix_Player");
        std::ofstream(daten + "/Brief.txt") << "Brief";
        std::ofstream(daten + "/Fotos/Bild.jpg") << "Bild";
        std::ofstream(home + "/Lied.mp3", std::ios::binary) << mpegFrames(20);
        // The desktop's opener records what it is handed and what it reads.
        fs::create_directories(root + "/bin");
        std::ofstream(root + "/bin/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << home
                                              << "/offen/pfade.txt'\nhead -c 16 \"$1\" > '" << home
                                              << "/offen/inhalt'\n";
        ::chmod((root + "/bin/xdg-open").c_str(), 0755);
        for (const auto& e : fs::recursive_directory_iterator(home)) ::lchown(e.path().c_str(), a, a);
        ::lchown(home.c_str(), a, a);
        ::chmod(home.c_str(), 0700);
        usual = "/tmp/sonbrix-" + std::to_string(a);
        std::error_code ec;
        fs::remove_all(usual, ec);
    }
    void TearDown() override {
        if (server > 0) {
            ::kill(server, SIGTERM);
            int st = 0;
            if (!pumpUntil([&] { return ::waitpid(server, &st, WNOHANG) == server; }, 5000)) {
                ::kill(server, SIGKILL);
                ::waitpid(server, nullptr, 0);
            }
        }
        std::error_code ec;
        fs::remove_all(usual, ec);
        // Where Qt keeps its own runtime files without XDG_RUNTIME_DIR.
        fs::remove_all("/tmp/runtime-" + std::to_string(a), ec);
        if (!root.empty()) fs::remove_all(root, ec);
    }
    // What B puts into place, as B.
    void prepareAsB() {
        const std::string ort = GetParam() ? root + "/ordner-b" : usual;
        const std::vector<std::string> tot = {endedPid(), endedPid()};
        const std::string link = usual;
        const bool alsLink = GetParam();
        const std::string ziel0 = daten, ziel1 = daten + "/Fotos";
        const std::string e0 = ort + "/gehalten-0", e1 = ort + "/gehalten-" + tot[0];
        const std::string e2 = ort + "/gehalten-" + tot[1], e2a = e2 + "/1";
        if (alsLink) ::chmod(root.c_str(), 0777);
        const int rc = benutzer::als(b, [&] {
            ::umask(0);
            if (::mkdir(ort.c_str(), 0777) != 0) return 1;
            if (alsLink && ::symlink(ort.c_str(), link.c_str()) != 0) return 2;
            if (::symlink(ziel0.c_str(), e0.c_str()) != 0 || ::symlink(ziel1.c_str(), e1.c_str()) != 0) return 3;
            if (::mkdir(e2.c_str(), 0777) != 0 || ::symlink(ziel0.c_str(), e2a.c_str()) != 0) return 4;
            return 0;
        });
        ::chmod(root.c_str(), 0755);
        ASSERT_EQ(rc, 0);
        before = listing(ort);
        ASSERT_EQ(before.size(), 4u);
    }
    static std::string endedPid() {
        const pid_t p = ::fork();
        if (p == 0) ::_exit(0);
        ::waitpid(p, nullptr, 0);
        return std::to_string(p);
    }
    // Every name below `dir` with what it is (links not followed).
    static std::vector<std::string> listing(const std::string& dir) {
        std::vector<std::string> v;
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            struct stat st;
            ::lstat(e.path().c_str(), &st);
            v.push_back(e.path().string() + " " + std::to_string(st.st_uid) + " " + std::to_string(st.st_mode));
        }
        std::sort(v.begin(), v.end());
        return v;
    }
    // A's server, as A, without XDG_RUNTIME_DIR, its standard error in a file.
    void startAsA() {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            bool ersetzt = false;
            for (const char* weg : {"QT_QPA_PLATFORM=", "SONBRIX_DIALOGS=", "SONBRIX_DIALOG_ANSWERS=",
                                    "XDG_RUNTIME_DIR=", "HOME=", "PATH="})
                ersetzt = ersetzt || v.rfind(weg, 0) == 0;
            if (!ersetzt) env.push_back(v);
        }
        const char* path = std::getenv("PATH");
        env.push_back("PATH=" + root + "/bin:" + (path ? path : "/usr/bin:/bin"));
        env.push_back("HOME=" + home);
        env.push_back("QT_QPA_PLATFORM=offscreen");
        env.push_back("SONBRIX_DIALOGS=" + progdir + "/dialogs.txt");
        std::vector<char*> envp;
        for (std::string& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        char* argv[] = {program.data(), nullptr};
        const std::string fehler = root + "/stderr.txt";
        const int fd = ::open(fehler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        server = ::fork();
        if (server == 0) {
            if (::dup2(fd, 2) < 0 || !benutzer::werden(a) || ::chdir(progdir.c_str()) != 0) ::_exit(126);
            ::execve(program.c_str(), argv, envp.data());
            ::_exit(127);
        }
        ::close(fd);
        ASSERT_TRUE(pumpUntil([] { return !portFree(); }, 15000)) << "the server does not listen";
    }
    std::string request(Peer& p, const std::string& line) {
        EXPECT_TRUE(p.send(line));
        return p.receive();
    }
    static std::string read(const std::string& f) {
        std::ifstream in(f, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    PortLock lock;
    const uid_t a = benutzer::opfer(), b = benutzer::fremder();
    std::string root, home, progdir, daten, program, usual;
    std::vector<std::string> before;
    pid_t server = -1;
};

TEST_P(ForeignRuntimeFolder, IsNeverUsedAndTheServerWorksInItsPrivateStandIn) {
    prepareAsB();
    startAsA();
    Peer p(kPort);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(request(p, "Sonbrix\xA1" "0\r").rfind("SonbrixSoundServer\xA1" + handshakenummer + "\xA1" "1.00\xA1" "Sonbrix Soundserver - 1.00 (", 0), 0u);
    // A good MP3 goes to the opener by a held path in the stand-in.
    ASSERT_TRUE(p.send("Sonbrix\xA1" "3\xA1" "0\xA1Open\xA1\"" + plat::winPath(home + "/Lied.mp3") +
                       "\"\xA1\xA1\xA1" "5\xA1Playmp3(1)\xA1\r"));
    ASSERT_TRUE(pumpUntil([&] { return read(home + "/offen/inhalt").size() == 16; }, 10000));
    const std::string pfad = read(home + "/offen/pfade.txt");
    EXPECT_EQ(pfad.rfind(home + "/.cache/sonbrix-", 0), 0u) << pfad;
    EXPECT_EQ(read(home + "/offen/inhalt"), mpegFrames(20).substr(0, 16));
    // The player that it starts registers there too, and the server finds
    // it and sends it a message.
    ASSERT_TRUE(p.send("Sonbrix\xA1" "3\xA1" "0\xA1Open\xA1" + plat::winPath(progdir + "/Sonbrix_Player") +
                       " \xA1/CLASS=FremdProbe\xA1\xA1" "5\xA1Multiplayerstart(1)\xA1\r"));
    std::string h = "0";
    pumpUntil([&] {
        const std::string r = request(p, "Sonbrix\xA1" "1\xA1" "FremdProbe\xA1\xA1x\r");
        h = r.size() > 20 ? r.substr(19, r.size() - 20) : "0";
        return h != "0";
    }, 15000);
    ASSERT_NE(h, "0") << "the server does not find the player it started";
    ASSERT_TRUE(p.send("Sonbrix\xA1" "2\xA1" + h + "\xA1" "16\xA1" "0\xA1" "0\xA1x\xA1\r"));
    EXPECT_TRUE(pumpUntil([&] { return request(p, "Sonbrix\xA1" "1\xA1" "FremdProbe\xA1\xA1x\r") == "SonbrixSoundServer\xA1" "0\r"; }, 10000))
        << "the player did not close";

    // A's files are all there, and B's folder is as B left it.
    EXPECT_EQ(read(daten + "/Brief.txt"), "Brief");
    EXPECT_EQ(read(daten + "/Fotos/Bild.jpg"), "Bild");
    EXPECT_EQ(listing(GetParam() ? root + "/ordner-b" : usual), before);
    // Why, in its window and on standard error.
    const std::string grund = "Der Laufzeitordner '" + plat::winPath(usual) + "' wird nicht benutzt: ";
    const std::string dialoge = read(progdir + "/dialogs.txt");
    EXPECT_EQ(dialoge.rfind("Warning\t", 0), 0u) << dialoge;
    // (The dialog file writes a backslash doubled.)
    EXPECT_NE(dialoge.find("Der Laufzeitordner 'Z:"), std::string::npos) << dialoge;
    EXPECT_NE(dialoge.find("sonbrix-" + std::to_string(a) + "' wird nicht benutzt: "), std::string::npos) << dialoge;
    EXPECT_NE(read(root + "/stderr.txt").find("Sonbrix_Soundserver: " + plat::cp1252ToUtf8(grund)), std::string::npos)
        << read(root + "/stderr.txt");
}

INSTANTIATE_TEST_SUITE_P(Forms, ForeignRuntimeFolder, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "LinkToAFolderOfTheOtherUser" : "FolderOpenToAll");
                         });

} // namespace
