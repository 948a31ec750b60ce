// The whole program (frage_helper: the program block with a command run as a
// click) with its real dialogs offscreen, ended by SIGTERM while one of its
// destructive questions shows or while a special function runs.
#include "common/tempdir.h"
#include "mp3info/mp3fixtures.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

bool waitFor(const std::function<bool()>& pred, int ms) {
    const auto bis = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < bis) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pred();
}

struct Helper {
    pid_t pid = -1;
    ~Helper() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    void start(const TempDir& dir, const std::string& fall, const std::string& frage) {
        pid = ::fork();
        if (pid == 0) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("XDG_RUNTIME_DIR", dir.path("run").c_str(), 1);
            setenv("HOME", dir.path("home").c_str(), 1);
            unsetenv("SONBRIX_DIALOGS");
            const int err = ::open(dir.path("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) ::dup2(err, 2);
            ::execl(FRAGE_HELPER, FRAGE_HELPER, fall.c_str(), dir.path("prog").c_str(), dir.path("prog/Musik").c_str(),
                    frage.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    // Exit status, or -1 while it still runs after `ms`.
    int waitExit(int ms) {
        int rc = -1;
        waitFor(
            [&] {
                int st = 0;
                if (::waitpid(pid, &st, WNOHANG) != pid) return false;
                pid = -1;
                rc = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
                return true;
            },
            ms);
        return rc;
    }
};

// An MP3 of a few silent frames with an ID3v1 tag of that artist and title.
std::string mp3(const std::string& artist, const std::string& titel) {
    auto feld = [](const std::string& s, size_t n) { return (s + std::string(n, '\0')).substr(0, n); };
    return fx::mpegFrames(3) + "TAG" + feld(titel, 30) + feld(artist, 30) + feld("", 30) + "2001" + feld("", 30) +
           std::string(1, '\xFF');
}

class Signal : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        for (const char* sub : {"prog", "prog/Skins", "prog/download", "prog/Playlists", "prog/DOC", "prog/Konfigs",
                                "prog/Musik", "run", "home"})
            fs::create_directory(dir.path(sub));
        fs::permissions(dir.path("run"), fs::perms::owner_all);
        fs::copy(fs::path(SONBRIX_PROGDIR) / "Skins" / "BRIX", dir.path("prog/Skins/BRIX"),
                 fs::copy_options::recursive);
        // No welcome, no feedback, no greeting, no search at the start.
        dir.write("prog/Sonbrix.INI", "[KONFIG]\r\nPROGVERS=3.52a\r\nBEENDET=1\r\nERSTERSTART=0\r\nINST=2000000000\r\n"
                                      "BEGRUESSEN=0\r\nALBENEXPLORER=0\r\nZusatzinfosladen=0\r\n");
    }
    std::string prog(const std::string& rel) const { return dir.path("prog/" + rel); }
    std::string progWin(const std::string& rel) const { return dir.win("prog\\" + rel); }
    std::string ini() const { return dir.read("prog/Sonbrix.INI"); }
    bool iniHas(const std::string& line) const { return ini().find("\r\n" + line + "\r\n") != std::string::npos; }
    std::string boxen() const { return dir.read("prog/boxen.txt"); }

    // Every file of the program folder but the program's own bookkeeping.
    std::map<std::string, std::string> inhalt() const {
        std::map<std::string, std::string> m;
        for (const auto& e : fs::recursive_directory_iterator(prog(""))) {
            const std::string rel = fs::relative(e.path(), prog("")).string();
            if (rel.rfind("Skins", 0) == 0 || rel == "Sonbrix.INI" || rel == "boxen.txt" || rel == "Debug.TMP" ||
                rel == "debug2.tmp" || rel == "Sonbrix.lock")
                continue;
            m[rel] = e.is_regular_file() ? dir.read("prog/" + rel) : std::string("<Ordner>");
        }
        return m;
    }
};

struct Frage {
    const char* fall;
    const char* frage; // a part of its text (UTF-8)
    std::function<void(Signal&, const TempDir&)> anlegen;
};

void markiertMitJournal(const TempDir& d) {
    d.write("prog/Musik/a.mp3(d)", mp3("Abba", "Waterloo"));
    d.write("prog/Undo.TMP", d.win("prog\\Musik\\a.mp3") + "\r\n");
}
void zweiMp3(const TempDir& d) {
    d.write("prog/Musik/x.mp3", mp3("Abba", "Waterloo"));
    d.write("prog/Musik/y.mp3", mp3("Abba", "Waterloo"));
}
void index(const TempDir& d) {
    d.write("prog/Playlists/CD01.M3U", "#EXTM3U\r\n#EXTINF:3,Alt - Lied\r\nfehlt.mp3\r\n");
    d.write("prog/Playlists/CD01.ALB", "#EXTALB\r\nPlatte\r\n");
}

// Each destructive question of the program, its command run as a click, then
// SIGTERM while the question shows: nothing is deleted, replaced or removed,
// and the program ends in order, its settings saved.
TEST_F(Signal, WhileADestructiveQuestionShowsNothingIsDoneAndTheProgramEndsInOrder) {
    const Frage fragen[] = {
        {"loeschen", "Diese Funktion l\u00F6scht alle Dateien", [](Signal&, const TempDir& d) { markiertMitJournal(d); }},
        {"zurueck", "Diese Funktion benennt alle Dateien", [](Signal&, const TempDir& d) { markiertMitJournal(d); }},
        {"logfile", "Logfile der letzten Verarbeitung",
         [](Signal&, const TempDir& d) {
             zweiMp3(d);
             d.write("prog/Undo.TMP", d.win("prog\\Musik\\z.mp3") + "\r\n");
         }},
        {"nachtragen", "Wollen Sie jetzt wirklich beginnen?", [](Signal&, const TempDir& d) { zweiMp3(d); }},
        {"index", "ist bereits vorhanden", [](Signal&, const TempDir& d) {
             zweiMp3(d);
             index(d);
         }},
        {"export", "Wollen Sie die vorhandene Datei", [](Signal&, const TempDir& d) { d.write("prog/Export.m3u", "alt"); }},
        {"eintrag", "aus dem MP3-Index entfernen", [](Signal&, const TempDir& d) { index(d); }},
        // The signal comes while the message before it shows: the question
        // is asked after the signal, and nobody is there to answer it.
        {"eintrag", "nicht gefunden", [](Signal&, const TempDir& d) { index(d); }},
        {"restore", "Konfiguration wird jetzt gel\u00F6scht", [](Signal&, const TempDir&) {}},
    };
    for (const Frage& f : fragen) {
        SCOPED_TRACE(std::string(f.fall) + ": " + f.frage);
        fs::remove_all(dir.path("prog"));
        fs::remove_all(dir.path("run"));
        SetUp();
        f.anlegen(*this, dir);
        const auto vorher = inhalt();
        Helper h;
        h.start(dir, f.fall, f.frage);
        ASSERT_TRUE(waitFor([&] { return boxen().find(std::string("Box: ")) != std::string::npos &&
                                         boxen().find(f.frage) != std::string::npos; },
                            30000))
            << boxen() << dir.read("stderr.txt");
        // The box is on screen and waits.
        EXPECT_EQ(h.waitExit(300), -1);
        ::kill(h.pid, SIGTERM);
        EXPECT_EQ(h.waitExit(10000), 0) << boxen() << dir.read("stderr.txt");
        EXPECT_EQ(inhalt(), vorher) << boxen();
        EXPECT_TRUE(iniHas("BEENDET=1")) << ini();
        // Keys that only the save of every setting writes: it ran.
        EXPECT_TRUE(iniHas("UCOUNT=1")) << ini();
        EXPECT_TRUE(iniHas("SUCHDELAY=500")) << ini();
        EXPECT_FALSE(fs::exists(prog("Debug.TMP")));
        EXPECT_FALSE(fs::exists(prog("debug2.tmp")));
        // The command went on to its end before the program's stop began.
        const std::string b = boxen();
        EXPECT_NE(b.find("Befehl zu Ende\nStopp\nEnde\n"), std::string::npos) << b;
    }
}

// SIGTERM while "Dateinamen nachtragen" renames thousands of files: the run
// stops after its current file, the stop runs only after the run has
// returned (no file is renamed once BEENDET=1 is written), and the program
// ends in order well within the grace the watchdog gives.
TEST_F(Signal, ARunningSpecialFunctionStopsAfterItsFileAndTheStopFollowsIt) {
    const int anzahl = 3000;
    for (int i = 0; i < anzahl; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "f%04d.mp3", i);
        dir.write(std::string("prog/Musik/") + name, mp3("Band", "Lied " + std::to_string(i)));
    }
    auto umbenannt = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(prog("Musik")))
            if (e.path().filename().string().rfind("Band - Lied ", 0) == 0) ++n;
        return n;
    };
    auto alle = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(prog("Musik"))) n += e.is_regular_file() ? 1 : 0;
        return n;
    };
    Helper h;
    h.start(dir, "lauf", "-");
    ASSERT_TRUE(waitFor([&] { return umbenannt() >= 30; }, 60000)) << boxen() << dir.read("stderr.txt");
    ASSERT_TRUE(iniHas("BEENDET=0"));
    ::kill(h.pid, SIGTERM);
    int beiStopp = -1;
    int rc = -1;
    waitFor(
        [&] {
            if (beiStopp < 0 && iniHas("BEENDET=1")) beiStopp = umbenannt();
            rc = h.waitExit(0);
            return rc != -1;
        },
        10000);
    EXPECT_EQ(rc, 0) << "ended by the watchdog, not in order\n" << boxen() << dir.read("stderr.txt");
    const int danach = umbenannt();
    EXPECT_LT(danach, anzahl) << "the run went on to its end";
    EXPECT_EQ(beiStopp, danach) << "files were renamed after the stop had run";
    EXPECT_EQ(alle(), anzahl) << "every file under its old or its new name";
    EXPECT_TRUE(iniHas("BEENDET=1"));
    EXPECT_FALSE(fs::exists(prog("Debug.TMP")));
    EXPECT_NE(boxen().find("Befehl zu Ende\nStopp\nEnde\n"), std::string::npos) << boxen();
    // Stopped, so no "Fertig !".
    EXPECT_EQ(boxen().find("Fertig"), std::string::npos) << boxen();
}

} // namespace
