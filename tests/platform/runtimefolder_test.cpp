// The runtime folder as another user sees it: /tmp/sonbrix-<uid> is used
// only while it is a real folder of that user's that nobody else may enter;
// else the private stand-in in the home folder, else none, with the reason.
#include "common/rechte.h"
#include "common/tempdir.h"
#include "platform/winpath.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Gesehen {
    int status = -1;
    std::string ordner, hinweis;
};

// What plat::runtimeFolder and its note answer in a child that runs as
// `uid` with that home folder, without XDG_RUNTIME_DIR unless `xdg`.
Gesehen laufzeitordnerAls(uid_t uid, const std::string& home, const std::string& xdg = "") {
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) return {};
    Gesehen g;
    g.status = benutzer::als(uid, [&] {
        ::close(p[0]);
        ::setenv("HOME", home.c_str(), 1);
        if (xdg.empty()) ::unsetenv("XDG_RUNTIME_DIR");
        else ::setenv("XDG_RUNTIME_DIR", xdg.c_str(), 1);
        const std::string antwort = plat::runtimeFolder() + '\0' + plat::runtimeFolderNote();
        return ::write(p[1], antwort.data(), antwort.size()) == static_cast<ssize_t>(antwort.size()) ? 0 : 1;
    });
    ::close(p[1]);
    std::string alles;
    char buf[4096];
    for (ssize_t n; (n = ::read(p[0], buf, sizeof buf)) > 0;) alles.append(buf, static_cast<size_t>(n));
    ::close(p[0]);
    const size_t nul = alles.find('\0');
    g.ordner = alles.substr(0, nul);
    if (nul != std::string::npos) g.hinweis = alles.substr(nul + 1);
    return g;
}

struct Eintrag {
    bool da = false, link = false, ordner = false;
    uid_t besitzer = 0;
    unsigned rechte = 0;
};

Eintrag ansehen(const std::string& pfad) {
    Eintrag e;
    struct stat st;
    if (::lstat(pfad.c_str(), &st) != 0) return e;
    e.da = true;
    e.link = S_ISLNK(st.st_mode);
    e.ordner = S_ISDIR(st.st_mode);
    e.besitzer = st.st_uid;
    e.rechte = st.st_mode & 07777;
    return e;
}

// The user's home folder (only theirs) and the usual runtime folder
// /tmp/sonbrix-<uid>, cleared before and after.
class Laufzeitordner : public ::testing::Test {
protected:
    void SetUp() override {
        if (!benutzer::wechselbar()) GTEST_SKIP() << "only root can take another user's id";
        fs::permissions(wurzel.host, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
        home = wurzel.path("home");
        fs::create_directory(home);
        ASSERT_EQ(::chown(home.c_str(), a, a), 0);
        ::chmod(home.c_str(), 0700);
        weg();
    }
    void TearDown() override { weg(); }
    void weg() {
        std::error_code ec;
        fs::remove_all(ueblich, ec);
    }
    // A folder of `uid` with that mode.
    std::string ordner(const std::string& pfad, uid_t uid, mode_t rechte) {
        fs::create_directories(pfad);
        EXPECT_EQ(::chown(pfad.c_str(), uid, uid), 0);
        EXPECT_EQ(::chmod(pfad.c_str(), rechte), 0);
        return pfad;
    }
    std::string grund(const std::string& warum) const {
        return "Der Laufzeitordner '" + plat::winPath(ueblich) + "' wird nicht benutzt: " + warum + ".";
    }
    void erwarteErsatz(const Gesehen& g, const std::string& warum) {
        ASSERT_EQ(g.status, 0);
        EXPECT_EQ(g.ordner.rfind(home + "/.cache/sonbrix-", 0), 0u) << g.ordner;
        const Eintrag e = ansehen(g.ordner);
        EXPECT_TRUE(e.ordner && !e.link);
        EXPECT_EQ(e.besitzer, a);
        EXPECT_EQ(e.rechte, 0700u);
        EXPECT_EQ(g.hinweis, grund(warum) + "\n\rStattdessen dient der private Ordner '" + plat::winPath(g.ordner) +
                                 "'.");
    }

    TempDir wurzel;
    const uid_t a = benutzer::opfer();
    const uid_t b = benutzer::fremder();
    const std::string ueblich = "/tmp/sonbrix-" + std::to_string(a);
    std::string home;
};

TEST_F(Laufzeitordner, AMissingFolderIsMadeWithMode0700AndUsed) {
    const Gesehen g = laufzeitordnerAls(a, home);
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.ordner, ueblich);
    EXPECT_EQ(g.hinweis, "");
    const Eintrag e = ansehen(ueblich);
    EXPECT_TRUE(e.ordner);
    EXPECT_EQ(e.besitzer, a);
    EXPECT_EQ(e.rechte, 0700u);
}

TEST_F(Laufzeitordner, TheUsersOwnPrivateFolderIsUsed) {
    ordner(ueblich, a, 0700);
    const Gesehen g = laufzeitordnerAls(a, home);
    EXPECT_EQ(g.ordner, ueblich);
    EXPECT_EQ(g.hinweis, "");
}

TEST_F(Laufzeitordner, AnotherUsersOpenFolderIsLeftAloneAndThePrivateStandInServes) {
    ordner(ueblich, b, 0777);
    std::ofstream(ueblich + "/gehalten-0") << "B";
    const Gesehen g = laufzeitordnerAls(a, home);
    erwarteErsatz(g, "er geh\xF6rt einem anderen Benutzer (UID " + std::to_string(b) + ")");
    // Nothing was made in it, nothing changed.
    int n = 0;
    for (const auto& e : fs::directory_iterator(ueblich)) n += e.path().filename() == "gehalten-0" ? 1 : 100;
    EXPECT_EQ(n, 1);
    EXPECT_EQ(ansehen(ueblich).rechte, 0777u);
}

TEST_F(Laufzeitordner, ALinkIsNeverFollowedNotEvenToAFolderOfTheUsersOwn) {
    for (const uid_t wessen : {b, a}) {
        weg();
        const std::string ziel = ordner(wurzel.path("ziel-" + std::to_string(wessen)), wessen, wessen == a ? 0700 : 0777);
        fs::create_symlink(ziel, ueblich);
        const Gesehen g = laufzeitordnerAls(a, home);
        erwarteErsatz(g, "er ist ein symbolischer Link");
        EXPECT_TRUE(fs::is_empty(ziel));
    }
}

TEST_F(Laufzeitordner, AnOwnFolderOthersMayEnterIsNotUsed) {
    ordner(ueblich, a, 0755);
    const Gesehen g = laufzeitordnerAls(a, home);
    erwarteErsatz(g, "andere Benutzer haben Zugriff darauf (Rechte 0755)");
    // Not made private behind the back of whoever made it so.
    EXPECT_EQ(ansehen(ueblich).rechte, 0755u);
}

TEST_F(Laufzeitordner, AFileUnderTheNameIsNoFolder) {
    std::ofstream(ueblich) << "x";
    ASSERT_EQ(::chown(ueblich.c_str(), a, a), 0);
    const Gesehen g = laufzeitordnerAls(a, home);
    erwarteErsatz(g, "er ist kein Ordner");
}

TEST_F(Laufzeitordner, TheStandInIsTheSameForEveryProgramOfTheUser) {
    ordner(ueblich, b, 0777);
    const Gesehen erster = laufzeitordnerAls(a, home);
    const Gesehen zweiter = laufzeitordnerAls(a, home);
    ASSERT_FALSE(erster.ordner.empty());
    EXPECT_EQ(erster.ordner, zweiter.ordner);
}

TEST_F(Laufzeitordner, WithoutAUsableStandInThereIsNoneAndTheNoteSaysTheProgramEnds) {
    ordner(ueblich, b, 0777);
    // The stand-in as another user made it (as though the home were shared).
    const Gesehen probe = laufzeitordnerAls(a, home);
    ASSERT_FALSE(probe.ordner.empty());
    ASSERT_EQ(::chown(probe.ordner.c_str(), b, b), 0);
    const Gesehen g = laufzeitordnerAls(a, home);
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.ordner, "");
    EXPECT_EQ(g.hinweis, grund("er geh\xF6rt einem anderen Benutzer (UID " + std::to_string(b) + ")") +
                             "\n\rAuch der Ersatzordner '" + plat::winPath(probe.ordner) +
                             "' kann nicht benutzt werden: er geh\xF6rt einem anderen Benutzer (UID " +
                             std::to_string(b) +
                             ").\n\rAbhilfe: XDG_RUNTIME_DIR auf einen eigenen Ordner mit den Rechten 0700 setzen."
                             "\n\rDas Programm wird beendet.");
}

TEST_F(Laufzeitordner, UnderXdgRuntimeDirItIsTheSonbrixFolderThereCheckedTheSameWay) {
    const std::string xdg = ordner(wurzel.path("run"), a, 0700);
    Gesehen g = laufzeitordnerAls(a, home, xdg);
    EXPECT_EQ(g.ordner, xdg + "/sonbrix");
    EXPECT_EQ(g.hinweis, "");
    EXPECT_EQ(ansehen(xdg + "/sonbrix").rechte, 0700u);
    ::chmod((xdg + "/sonbrix").c_str(), 0750);
    g = laufzeitordnerAls(a, home, xdg);
    EXPECT_EQ(g.ordner.rfind(home + "/.cache/sonbrix-", 0), 0u) << g.ordner;
    EXPECT_NE(g.hinweis.find("'" + plat::winPath(xdg + "/sonbrix") + "' wird nicht benutzt: andere Benutzer haben "
                             "Zugriff darauf (Rechte 0750)."),
              std::string::npos)
        << g.hinweis;
}

} // namespace
