// Renames and tag writes that fail in turn (the file layer's fault hook) and
// a program killed with SIGKILL at random moments: every file exists
// afterwards under its old or its new name, its audio whole, and no file was
// replaced.
#include "namen/namenlauf_fixture.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

using namespace spezial;

namespace {

constexpr int kDateien = 8;

class NamenFehler : public NamenOrdner {
protected:
    TempDir vorlage;                 // the files as made, copied for each round
    std::map<std::string, int> audio; // each file's audio, which is unique

    // kDateien MP3s with the same artist and title (so the names need
    // numbers), named "Abba - Titel k.mp3", a few with an ID3v2 tag; the
    // audio of each ends in a marker of its own.
    void SetUp() override {
        NamenOrdner::SetUp();
        for (int k = 0; k < kDateien; ++k) {
            const std::string rel = "Abba - Titel " + std::to_string(k) + ".mp3";
            const std::string h = vorlage.path(rel);
            ASSERT_TRUE(kopiereTon(1, h));
            fx::writeHost(h, fx::readHost(h) + "MARKE" + std::to_string(k));
            if (k % 2 == 0) ASSERT_EQ(fx::run("id3v2 -a Abba -t Waterloo " + fx::quote(h)), 0);
            else ASSERT_EQ(fx::run("id3v2 -1 -a Abba -t Waterloo " + fx::quote(h)), 0);
            audio[fx::audioOf(fx::readHost(h))] = k;
        }
    }
    void frisch() {
        std::filesystem::remove_all(musik.host);
        std::filesystem::copy(vorlage.host, musik.host);
    }
    // Every file once, whole; nothing else but temporaries of a killed
    // rewrite beside them.
    void pruefe(const std::string& runde) {
        std::map<int, std::string> gefunden;
        for (const auto& e : std::filesystem::directory_iterator(musik.host)) {
            const std::string name = e.path().filename().string();
            if (name.ends_with(".tmp")) continue;
            const auto it = audio.find(fx::audioOf(fx::readHost(e.path().string())));
            ASSERT_NE(it, audio.end()) << runde << ": " << name << " is no whole file of the set";
            ASSERT_FALSE(gefunden.count(it->second)) << runde << ": file " << it->second << " twice";
            gefunden[it->second] = name;
            const std::string alt = "Abba - Titel " + std::to_string(it->second) + ".mp3";
            EXPECT_TRUE(name == alt || name.starts_with("Abba - Waterloo")) << runde << ": " << name;
        }
        EXPECT_EQ(gefunden.size(), static_cast<size_t>(kDateien)) << runde;
    }
    void laufeNamen() {
        Umbenennoptionen o;
        o.aufbau.wahl = {"Artist", "Titel", leereintrag(3), leereintrag(4)};
        o.aufbau.separator = {"-", "", ""};
        o.aufbau.separatorAn = {true, false, false};
        for (const plat::DirEntry& e : plat::listDirectory(musik.win(), "*.mp3"))
            dateinamennachtragen_datei(musik.win(e.name), o, headerleser(), meldungen());
    }
    void laufeTags() {
        Nachtragoptionen o;
        o.zerlegung.wahl = {"Artist", "Titel", leereintrag(3), leereintrag(4)};
        o.zerlegung.separator = {"-", "", ""};
        o.zerlegung.separatorAn = {true, false, false};
        o.zerlegung.wahlsonst = "Titel";
        o.ueberschreiben = true;
        for (const plat::DirEntry& e : plat::listDirectory(musik.win(), "*.mp3"))
            id3nachtragen_datei(musik.win(e.name), o, headerleser(), meldungen());
    }
};

TEST_F(NamenFehler, RenamesFailingInTurn) {
    for (int nth = 1; nth <= kDateien + 1; ++nth) {
        frisch();
        log.clear();
        plat::failFileOperation(plat::FileOp::Rename, nth, musik.win());
        laufeNamen();
        plat::clearFileFaults();
        pruefe("rename " + std::to_string(nth));
        if (nth <= kDateien) {
            ASSERT_EQ(log.size(), 1u) << nth;
            EXPECT_EQ(log[0].second, "Fehler beim Umbenennen der Datei!");
        }
    }
}

TEST_F(NamenFehler, TagWritesFailingInTurn) {
    const std::pair<plat::FileOp, const char*> arten[] = {
        {plat::FileOp::Open, "open"}, {plat::FileOp::Read, "read"},
        {plat::FileOp::Write, "write"}, {plat::FileOp::Rename, "rename"}};
    for (const auto& [op, name] : arten) {
        int gescheitert = 0;
        for (int nth = 1; nth <= 3 * kDateien; nth += 2) {
            frisch();
            log.clear();
            plat::failFileOperation(op, nth, musik.win());
            laufeTags();
            plat::clearFileFaults();
            pruefe(std::string(name) + " " + std::to_string(nth));
            gescheitert += !log.empty();
        }
        EXPECT_GT(gescheitert, 0) << name << ": no fault reached a tag write";
    }
    // And after all that the run itself works.
    frisch();
    laufeTags();
    pruefe("without faults");
    EXPECT_TRUE(log.empty());
}

// Starts the helper on the music folder and kills it after `ms`
// milliseconds (or lets it end when it is quicker); answers whether it was
// killed.
bool laufeUndToete(const std::string& art, const std::string& prog, const std::string& musik, int ms,
                   const std::string& lauf) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A runtime folder of its own, as every started program gets.
        ::mkdir(lauf.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", lauf.c_str(), 1);
        ::execl(KILL_HELPER, KILL_HELPER, art.c_str(), prog.c_str(), musik.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int status = 0;
    while (std::chrono::steady_clock::now() < ende) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST_F(NamenFehler, KilledAtRandomMoments) {
    for (const std::string art : {"namen", "tags"}) {
        // How long a whole run takes, so that the kills fall inside one.
        frisch();
        const auto start = std::chrono::steady_clock::now();
        ASSERT_FALSE(laufeUndToete(art, dir.win(), musik.win(), 60000, dir.path("run"))) << art << " did not end";
        const int dauer = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
        pruefe(art + " whole run");
        std::mt19937 zufall(1309);
        // A loaded machine makes single runs quicker or slower than the
        // measured one; rounds go on until six kills really cut a run short.
        int getoetet = 0;
        for (int runde = 0; getoetet < 6 && runde < 30; ++runde) {
            frisch();
            const int ms = std::uniform_int_distribution<int>(0, std::max(1, dauer))(zufall);
            getoetet += laufeUndToete(art, dir.win(), musik.win(), ms, dir.path("run"));
            pruefe(art + " killed after " + std::to_string(ms) + " ms of " + std::to_string(dauer));
        }
        EXPECT_GE(getoetet, 6) << art << ": runs must really be cut short";
    }
}

} // namespace
