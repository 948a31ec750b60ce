// The built program started as a process in a private program folder.
#include "common/tempdir.h"
#include "common/fallname.h"
#include "common/ohne_fallocate.h"
#include "common/rechte.h"
#include "platform/winpath.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

struct Program {
    pid_t pid = -1;
    ~Program() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    void start(const TempDir& dir, const std::string& dialogs, const std::string& answers = "",
               const std::string& runtime = "run") {
        pid = ::fork();
        if (pid == 0) {
            ::chdir(dir.host.c_str());
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("XDG_RUNTIME_DIR", dir.path(runtime).c_str(), 1);
            setenv("HOME", dir.path("home").c_str(), 1);
            setenv("SONBRIX_DIALOGS", dialogs.c_str(), 1);
            setenv("SONBRIX_DIALOG_ANSWERS", answers.c_str(), 1);
            std::string bin = dir.path("Sonbrix");
            ::execl(bin.c_str(), bin.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    // Exit status, or -1 when it still runs after `ms`.
    int waitExit(int ms) {
        for (int i = 0; i < ms / 20; ++i) {
            int st = 0;
            if (::waitpid(pid, &st, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
};

// Backslashes are doubled in the dialog record.
std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        out += c;
        if (c == '\\') out += c;
    }
    return out;
}

bool waitFor(const std::function<bool()>& pred, int ms) {
    for (int i = 0; i < ms / 20; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return pred();
}

class ProgramProcess : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        std::filesystem::copy_file(SONBRIX_BINARY, dir.path("Sonbrix"));
        std::filesystem::permissions(dir.path("Sonbrix"), std::filesystem::perms::owner_all);
        for (const char* sub : {"Skins", "download", "Playlists", "DOC", "Konfigs", "run", "home"})
            std::filesystem::create_directory(dir.path(sub));
        // XDG_RUNTIME_DIR: the user's alone, as XDG wants it.
        std::filesystem::permissions(dir.path("run"), std::filesystem::perms::owner_all);
    }
    std::string ini() const { return dir.read("Sonbrix.INI"); }
    bool iniHas(const std::string& line) const { return ini().find("\r\n" + line + "\r\n") != std::string::npos; }
};


TEST_F(ProgramProcess, SecondInstanceIsRefusedAndAKilledFirstDoesNotBlock) {
    Program first;
    first.start(dir, dir.path("first.txt"));
    ASSERT_TRUE(waitFor([&] { return iniHas("INDEXGELADEN=1"); }, 15000));

    Program second;
    second.start(dir, dir.path("second.txt"));
    EXPECT_EQ(second.waitExit(10000), 0);
    EXPECT_EQ(dir.read("second.txt"), "Message\tOK\tSonbrix\tAnwendung l\u00E4uft bereits!\n");
    EXPECT_EQ(first.waitExit(200), -1); // untouched

    ::kill(first.pid, SIGKILL);
    first.waitExit(5000);
    Program third;
    third.start(dir, dir.path("third.txt"));
    EXPECT_TRUE(waitFor([&] { return iniHas("BEENDET=0") && std::filesystem::exists(dir.path("third.txt")) == false; }, 5000));
    EXPECT_EQ(third.waitExit(1500), -1); // it runs: the lock died with the first
}

// An instance started with another runtime folder (cron, su, ssh) meets the
// one that works on the same program folder: the folder itself is guarded.
TEST_F(ProgramProcess, ASecondInstanceWithAnotherRuntimeFolderIsRefusedOnTheSameProgramFolder) {
    std::filesystem::create_directory(dir.path("run2"));
    std::filesystem::permissions(dir.path("run2"), std::filesystem::perms::owner_all);
    Program first;
    first.start(dir, dir.path("first.txt"));
    ASSERT_TRUE(waitFor([&] { return iniHas("INDEXGELADEN=1"); }, 15000));
    const std::string vorher = ini();
    Program second;
    second.start(dir, dir.path("second.txt"), "", "run2");
    EXPECT_EQ(second.waitExit(10000), 0);
    EXPECT_EQ(dir.read("second.txt"), "Message\tOK\tSonbrix\tAnwendung l\u00E4uft bereits!\n");
    EXPECT_EQ(ini(), vorher) << "the second touched the first one's settings";
    EXPECT_EQ(first.waitExit(200), -1);
    ::kill(first.pid, SIGTERM);
    EXPECT_EQ(first.waitExit(10000), 0);
    EXPECT_TRUE(iniHas("BEENDET=1"));
}

// A runtime folder that is no real folder of the user's (here a link) is not
// used: Sonbrix says so and works in its private stand-in, where a second
// start finds the first one's lock.
TEST_F(ProgramProcess, ARuntimeFolderThatIsALinkIsNotUsedAndTheStandInServes) {
    std::filesystem::create_directory(dir.path("woanders"));
    std::filesystem::permissions(dir.path("woanders"), std::filesystem::perms::owner_all);
    std::filesystem::create_directory_symlink(dir.path("woanders"), dir.path("run/sonbrix"));
    Program first;
    first.start(dir, dir.path("first.txt"));
    ASSERT_TRUE(waitFor([&] { return iniHas("INDEXGELADEN=1"); }, 15000));
    const std::string d = dir.read("first.txt");
    EXPECT_EQ(d.rfind("Message\tOK\tSonbrix\tDer Laufzeitordner '" + escaped(plat::winPath(dir.path("run/sonbrix"))) +
                          "' wird nicht benutzt: er ist ein symbolischer Link.",
                      0),
              0u)
        << d;
    EXPECT_NE(d.find("Stattdessen dient der private Ordner '" + escaped(plat::winPath(dir.path("home/.cache/sonbrix-")))),
                     std::string::npos)
        << d;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path("woanders")));
    Program second;
    second.start(dir, dir.path("second.txt"));
    EXPECT_EQ(second.waitExit(10000), 0);
    EXPECT_NE(dir.read("second.txt").find("Anwendung l\u00E4uft bereits!"), std::string::npos) << dir.read("second.txt");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path("woanders")));
}

// Without any runtime folder of its own Sonbrix ends with the reason.
TEST_F(ProgramProcess, WithoutAnyUsableRuntimeFolderItEndsWithTheReason) {
    std::filesystem::create_directory(dir.path("woanders"));
    std::filesystem::create_directory_symlink(dir.path("woanders"), dir.path("run/sonbrix"));
    // No stand-in can be made: ".cache" is a file.
    std::ofstream(dir.path("home/.cache")) << "";
    Program p;
    p.start(dir, dir.path("d.txt"));
    EXPECT_EQ(p.waitExit(10000), 1);
    const std::string d = dir.read("d.txt");
    EXPECT_EQ(d.rfind("Message\tOK\tSonbrix\tDer Laufzeitordner '", 0), 0u) << d;
    EXPECT_NE(d.find("Das Programm wird beendet."), std::string::npos) << d;
    EXPECT_EQ(d.find("Anwendung l"), std::string::npos) << d;
    EXPECT_FALSE(std::filesystem::exists(dir.path("Sonbrix.INI")));
}

TEST_F(ProgramProcess, MissingFolderEndsByItselfAndCreatesNoIni) {
    std::filesystem::remove(dir.path("Konfigs"));
    Program p;
    p.start(dir, dir.path("d.txt"));
    EXPECT_EQ(p.waitExit(10000), 0);
    EXPECT_EQ(dir.read("d.txt"), "Error\tOK\tFehler\tSonbrix wurde nicht vollst\u00E4ndig installiert!\\n\\n" + escaped(dir.win()) + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path("Sonbrix.INI")));
}

class SystemClose : public ProgramProcess, public ::testing::WithParamInterface<int> {};

TEST_P(SystemClose, FirstStartWritesTheIniAndTheSignalClosesCleanly) {
    Program p;
    p.start(dir, dir.path("d.txt"));
    ASSERT_TRUE(waitFor([&] { return iniHas("INDEXGELADEN=1"); }, 15000));
    std::string s = ini();
    EXPECT_TRUE(iniHas("BEENDET=0"));
    EXPECT_TRUE(iniHas("PROGVERS=3.52a"));
    EXPECT_TRUE(iniHas("REGISTERFRAMEZEIGEN=1"));
    EXPECT_NE(s.find("\r\nINST="), std::string::npos);
    ::kill(p.pid, GetParam());
    EXPECT_EQ(p.waitExit(10000), 0);
    EXPECT_TRUE(iniHas("BEENDET=1"));
    EXPECT_FALSE(std::filesystem::exists(dir.path("Debug.TMP")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("debug2.tmp")));
}

INSTANTIATE_TEST_SUITE_P(Signals, SystemClose, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         Fallname([](int s) { return std::string(sigabbrev_np(s)); }));

// The state letter of one thread of `pid` ("t" while a tracer holds it).
char threadState(pid_t pid, pid_t tid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(f, line);
    const size_t paren = line.rfind(')');
    return paren != std::string::npos && paren + 2 < line.size() ? line[paren + 2] : '?';
}

// A main thread that never comes back to its message loop (here held by a
// tracer, as a long computation or a hung read would hold it) cannot run the
// close; the system's close still ends the process within a few seconds.
TEST_F(ProgramProcess, SystemCloseEndsTheProgramWhileTheMainThreadIsHeld) {
    Program p;
    p.start(dir, dir.path("d.txt"));
    ASSERT_TRUE(waitFor([&] { return iniHas("INDEXGELADEN=1"); }, 15000));
    // Only the main thread stops; the process's other threads run on.
    ASSERT_EQ(::ptrace(PTRACE_SEIZE, p.pid, nullptr, nullptr), 0) << std::strerror(errno);
    ASSERT_EQ(::ptrace(PTRACE_INTERRUPT, p.pid, nullptr, nullptr), 0) << std::strerror(errno);
    int st = 0;
    ASSERT_EQ(::waitpid(p.pid, &st, __WALL), p.pid); // the tracer's report of the stop
    ASSERT_TRUE(WIFSTOPPED(st));
    ASSERT_EQ(threadState(p.pid, p.pid), 't');

    const auto start = std::chrono::steady_clock::now();
    ::kill(p.pid, SIGTERM);
    // The normal close (status 0, BEENDET=1) needs the main thread; what
    // ends it here is the guard's exit with status 1.
    int rc = -1;
    waitFor(
        [&] {
            // Further stops of the held thread are the tracer's to see, not an end.
            if (::waitpid(p.pid, &st, WNOHANG | __WALL) != p.pid || WIFSTOPPED(st)) return false;
            rc = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            p.pid = -1;
            return true;
        },
        8000);
    EXPECT_EQ(rc, 1);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(took.count(), 4000) << "the main thread had its grace first";
    EXPECT_TRUE(iniHas("BEENDET=0"));
}

// Windows refuses a profile write to a read-only file; the owner's write bit
// stands for read-only also when the program runs as root.
TEST_F(ProgramProcess, AReadOnlyIniEndsTheProgramAndStaysAsItWas) {
    const std::string alt = "[KONFIG]\r\nPROGVERS=3.52a\r\nBEENDET=1\r\nBENUTZERNAME=Ana\r\n";
    dir.write("Sonbrix.INI", alt);
    ::chmod(dir.path("Sonbrix.INI").c_str(), 0444);
    Program p;
    p.start(dir, dir.path("d.txt"));
    EXPECT_EQ(p.waitExit(15000), 0);
    const std::string d = dir.read("d.txt");
    EXPECT_EQ(d.rfind("Error\tOK\t", 0), 0u) << d;
    EXPECT_NE(d.find("Sonbrix.INI"), std::string::npos) << d;
    EXPECT_NE(d.find("\nWarning\tOK\tWarnung\tSonbrix.INI konnte nicht gelesen/geschreiben werden,\\nSonbrix wird "
                     "beendet!\n"),
              std::string::npos)
        << d;
    EXPECT_EQ(ini(), alt);
    EXPECT_FALSE(std::filesystem::exists(dir.path("Debug.TMP")));
}

// A skin comes from anywhere, and an archive can carry a FIFO under a
// picture's name. Nothing writes into it: the open must not wait for a
// writer, and the skin's message names the file, at this start and at every
// later one (the skin stays chosen).
TEST_F(ProgramProcess, AFifoAmongTheSkinsPicturesIsRefusedWithTheSkinsMessageAtEveryStart) {
    std::filesystem::copy(std::filesystem::path(SONBRIX_PROGDIR) / "Skins" / "BRIX", dir.path("Skins/ROHR"),
                          std::filesystem::copy_options::recursive);
    std::filesystem::remove(dir.path("Skins/ROHR/Hintergrund.bmp"));
    ASSERT_EQ(::mkfifo(dir.path("Skins/ROHR/Hintergrund.bmp").c_str(), 0644), 0) << std::strerror(errno);
    dir.write("Sonbrix.INI", "[KONFIG]\r\nPROGVERS=3.52a\r\nBEENDET=1\r\nSKIN=ROHR\r\n");
    const std::string meldung = "Error\tOK\tFehler\tDie Skin-Datei \"" +
                                escaped(dir.win() + "\\Skins\\ROHR\\Hintergrund.bmp") + "\" kann nicht geladen werden.\n";
    for (const char* lauf : {"erste.txt", "zweite.txt"}) {
        Program p;
        p.start(dir, dir.path(lauf));
        ASSERT_TRUE(waitFor([&] { return dir.read(lauf).find(meldung) != std::string::npos; }, 15000))
            << lauf << ": " << dir.read(lauf);
        // The start goes on to its end behind the message, and the main
        // thread is free: the close by the system runs through the window.
        EXPECT_TRUE(waitFor([&] { return iniHas("INDEXGELADEN=1") && iniHas("BEENDET=0"); }, 15000)) << lauf;
        ::kill(p.pid, SIGTERM);
        EXPECT_EQ(p.waitExit(10000), 0) << lauf;
        EXPECT_TRUE(iniHas("BEENDET=1")) << lauf;
        EXPECT_TRUE(iniHas("SKIN=ROHR")) << "the skin stays chosen";
        // The next start shows its own progress.
        std::string s = ini();
        const size_t geladen = s.find("\r\nINDEXGELADEN=1\r\n");
        if (geladen != std::string::npos) s.erase(geladen + 2, 16);
        dir.write("Sonbrix.INI", s);
    }
}

// The program folder is root's and "Sonbrix.INI" the user's, on a file
// system that cannot reserve space (a FUSE file system, many network file
// systems): every save rewrites the INI where it lies, without a
// reservation of its own, and Sonbrix starts and ends as anywhere else.
TEST_F(ProgramProcess, AnIniOfTheUserInAFolderOfRootsOnAFileSystemWithoutReservationStartsAndCloses) {
    if (!benutzer::wechselbar()) GTEST_SKIP() << "needs root to start the program as another user";
    const uid_t wer = benutzer::opfer();
    const std::string alt = "[KONFIG]\r\nPROGVERS=3.52a\r\nBEENDET=1\r\nBENUTZERNAME=Ana\r\n";
    dir.write("Sonbrix.INI", alt);
    ASSERT_EQ(::chown(dir.path("Sonbrix.INI").c_str(), wer, wer), 0);
    ASSERT_EQ(::chmod(dir.path("Sonbrix.INI").c_str(), 0644), 0);
    ASSERT_EQ(::chmod(dir.host.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dir.path("Sonbrix").c_str(), 0755), 0);
    for (const char* eigen : {"run", "home"}) {
        ASSERT_EQ(::chown(dir.path(eigen).c_str(), wer, wer), 0);
        ASSERT_EQ(::chmod(dir.path(eigen).c_str(), 0700), 0);
    }
    const std::string dialoge = dir.path("home/d.txt");
    Program p;
    p.pid = ::fork();
    if (p.pid == 0) {
        if (!benutzer::werden(wer)) ::_exit(125);
        if (ohne_fallocate_setzen() != 0) ::_exit(OHNE_FALLOCATE_VERWEIGERT);
        ::chdir(dir.path("home").c_str());
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_RUNTIME_DIR", dir.path("run").c_str(), 1);
        setenv("HOME", dir.path("home").c_str(), 1);
        setenv("SONBRIX_DIALOGS", dialoge.c_str(), 1);
        setenv("SONBRIX_DIALOG_ANSWERS", "", 1);
        const std::string bin = dir.path("Sonbrix");
        ::execl(bin.c_str(), bin.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const bool gestartet = waitFor([&] { return iniHas("INDEXGELADEN=1"); }, 15000);
    const int frueh = gestartet ? -1 : p.waitExit(20);
    if (frueh == OHNE_FALLOCATE_VERWEIGERT) GTEST_SKIP() << "the system lets no seccomp filter be set";
    ASSERT_TRUE(gestartet) << "exit " << frueh << "; dialogs: " << dir.read("home/d.txt");
    EXPECT_TRUE(iniHas("BEENDET=0"));
    EXPECT_TRUE(iniHas("BENUTZERNAME=Ana"));
    ::kill(p.pid, SIGTERM);
    EXPECT_EQ(p.waitExit(10000), 0);
    EXPECT_TRUE(iniHas("BEENDET=1"));
    EXPECT_EQ(dir.read("home/d.txt").find("Sonbrix.INI"), std::string::npos) << dir.read("home/d.txt");
    struct stat st;
    ASSERT_EQ(::stat(dir.path("Sonbrix.INI").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, wer) << "rewritten where it lies";
}

// Not a file under the program's own names: a FIFO as "Sonbrix.INI" is
// refused with the usual write error and the program ends; a FIFO as
// "Debug.TMP" (a crash report due) holds neither the report nor the
// breadcrumbs, and the program runs and ends in order. Nothing waits for a
// writer or a reader that never comes.
TEST_F(ProgramProcess, AFifoUnderTheProgramsOwnFilesIsRefusedAndNothingHangs) {
    ASSERT_EQ(::mkfifo(dir.path("Sonbrix.INI").c_str(), 0644), 0) << std::strerror(errno);
    {
        Program p;
        p.start(dir, dir.path("ini.txt"));
        EXPECT_EQ(p.waitExit(15000), 0);
        const std::string d = dir.read("ini.txt");
        EXPECT_EQ(d.rfind("Error\tOK\tFehler\tFehler beim Schreiben in " + escaped(dir.win()) + "\\\\Sonbrix.INI (", 0),
                  0u)
            << d;
        EXPECT_NE(d.find("\nWarning\tOK\tWarnung\tSonbrix.INI konnte nicht gelesen/geschreiben werden,"),
                  std::string::npos)
            << d;
        struct stat st {};
        ASSERT_EQ(::lstat(dir.path("Sonbrix.INI").c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it was";
    }
    std::filesystem::remove(dir.path("Sonbrix.INI"));
    dir.write("Sonbrix.INI", "[KONFIG]\r\nPROGVERS=3.52a\r\nBEENDET=0\r\nERSTERSTART=0\r\n");
    ASSERT_EQ(::mkfifo(dir.path("Debug.TMP").c_str(), 0644), 0) << std::strerror(errno);
    // One start with a reader on the FIFO, one without.
    for (const bool leser : {false, true}) {
        SCOPED_TRACE(leser ? "with a reader" : "without a reader");
        const int fd = leser ? ::open(dir.path("Debug.TMP").c_str(), O_RDONLY | O_NONBLOCK) : -1;
        Program p;
        p.start(dir, dir.path("debug.txt"));
        EXPECT_TRUE(waitFor([&] { return iniHas("INDEXGELADEN=1") && iniHas("BEENDET=0"); }, 15000)) << ini();
        ::kill(p.pid, SIGTERM);
        EXPECT_EQ(p.waitExit(10000), 0);
        EXPECT_TRUE(iniHas("BEENDET=1"));
        if (fd >= 0) {
            char buf[64];
            EXPECT_LE(::read(fd, buf, sizeof buf), 0) << "a breadcrumb went into the FIFO";
            ::close(fd);
        }
        // The next start: a crash report due again, and its own progress.
        std::string s = ini();
        const size_t b = s.find("BEENDET=1");
        if (b != std::string::npos) s.replace(b, 9, "BEENDET=0");
        const size_t g = s.find("\r\nINDEXGELADEN=1\r\n");
        if (g != std::string::npos) s.erase(g + 2, 16);
        dir.write("Sonbrix.INI", s);
        if (!std::filesystem::exists(dir.path("Debug.TMP"))) {
            ASSERT_EQ(::mkfifo(dir.path("Debug.TMP").c_str(), 0644), 0);
        }
    }
}

// A large INI (a 6 MB line of the user's) is written once per save: the stop
// after a signal finishes well within the watchdog's grace.
TEST_F(ProgramProcess, ASignalEndsTheProgramInOrderAlsoWithALargeIni) {
    const std::string gross = "NOTIZ=" + std::string(6 << 20, 'x');
    dir.write("Sonbrix.INI", "[KONFIG]\r\nPROGVERS=3.52a\r\nBEENDET=1\r\nERSTERSTART=0\r\n" + gross + "\r\n");
    Program p;
    p.start(dir, dir.path("d.txt"));
    ASSERT_TRUE(waitFor([&] { return iniHas("INDEXGELADEN=1"); }, 30000));
    ::kill(p.pid, SIGTERM);
    EXPECT_EQ(p.waitExit(10000), 0) << "ended by the watchdog during the save";
    EXPECT_TRUE(iniHas("BEENDET=1"));
    EXPECT_TRUE(iniHas("UCOUNT=1"));
    EXPECT_NE(ini().find("\r\n" + gross + "\r\n"), std::string::npos);
}

} // namespace
