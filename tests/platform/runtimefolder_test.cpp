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
// `uid` with that home folder, without XDG_RUNTIME_DIR unless `xdg`, in the
// working folder `cwd` when one is given.
Gesehen laufzeitordnerAls(uid_t uid, const std::string& home, const std::string& xdg = "",
                          const std::string& cwd = "") {
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) return {};
    Gesehen g;
    g.status = benutzer::als(uid, [&] {
        ::close(p[0]);
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) return 2;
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

// The windows' sockets live in the folder, and a socket's whole path must
// fit its address (108 bytes with the closing zero): a folder that cannot
// take "/win-<ten digits>.sock" is passed over like any other unfit one,
// and is not made.
TEST_F(Laufzeitordner, AFolderWhoseSocketPathsWouldNotFitIsPassedOver) {
    const std::string hinweis = "sein Pfad ist zu lang f\xFCr die Sockets der Fenster (";
    // A home of 77 bytes: its stand-in is longer than 87.
    const std::string langesHome = wurzel.path(std::string(76 - wurzel.host.size(), 'h'));
    ASSERT_EQ(langesHome.size(), 77u);
    ordner(langesHome, a, 0700);
    ordner(ueblich, b, 0777);
    const Gesehen g = laufzeitordnerAls(a, langesHome);
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.ordner, "");
    const size_t bei = g.hinweis.find("\n\rAuch der Ersatzordner '" + plat::winPath(langesHome + "/.cache/sonbrix-"));
    ASSERT_NE(bei, std::string::npos) << g.hinweis;
    EXPECT_NE(g.hinweis.find("' kann nicht benutzt werden: " + hinweis, bei), std::string::npos) << g.hinweis;
    EXPECT_NE(g.hinweis.find(" Bytes, h\xF6" "chstens 87).\n\rAbhilfe: ", bei), std::string::npos) << g.hinweis;
    EXPECT_TRUE(!fs::exists(langesHome + "/.cache") || fs::is_empty(langesHome + "/.cache")) << "the unfit stand-in was made";

    // XDG_RUNTIME_DIR so long that its "sonbrix" folder (88 bytes) does not
    // fit: the stand-in in a short home serves.
    const std::string langesXdg = wurzel.path(std::string(79 - wurzel.host.size(), 'x'));
    ASSERT_EQ(langesXdg.size() + 8, 88u);
    ordner(langesXdg, a, 0700);
    const Gesehen h = laufzeitordnerAls(a, home, langesXdg);
    ASSERT_EQ(h.status, 0);
    EXPECT_EQ(h.ordner.rfind(home + "/.cache/sonbrix-", 0), 0u) << h.ordner;
    EXPECT_EQ(h.hinweis.rfind("Der Laufzeitordner '" + plat::winPath(langesXdg + "/sonbrix") + "' wird nicht benutzt: " +
                                  hinweis + "88 Bytes, h\xF6" "chstens 87).\n\rStattdessen dient ",
                              0),
              0u)
        << h.hinweis;
    EXPECT_TRUE(fs::is_empty(langesXdg));

    // One byte shorter fits.
    const std::string passt = langesXdg.substr(0, langesXdg.size() - 1);
    ordner(passt, a, 0700);
    const Gesehen k = laufzeitordnerAls(a, home, passt);
    EXPECT_EQ(k.ordner, passt + "/sonbrix");
    EXPECT_EQ(k.hinweis, "");
}

// XDG_RUNTIME_DIR itself must be the user's with no access for others
// before anything is made or used in it: another user who may rename its
// entries could put anything in place of the "sonbrix" folder there.
TEST_F(Laufzeitordner, XdgRuntimeDirItselfMustBeTheUsersOwnAndPrivate) {
    struct Fall {
        const char* name;
        uid_t besitzer;
        mode_t rechte;
        bool link;
        std::string warum;
    };
    const std::string zielOrdner = ordner(wurzel.path("eigenes-ziel"), a, 0700);
    const Fall faelle[] = {
        {"fremd-0777", b, 0777, false, "er geh\xF6rt einem anderen Benutzer (UID " + std::to_string(b) + ")"},
        {"fremd-0700", b, 0700, false, "er geh\xF6rt einem anderen Benutzer (UID " + std::to_string(b) + ")"},
        {"eigen-0755", a, 0755, false, "andere Benutzer haben Zugriff darauf (Rechte 0755)"},
        {"eigen-1777", a, 01777, false, "andere Benutzer haben Zugriff darauf (Rechte 1777)"},
        {"link", a, 0700, true, "er ist ein symbolischer Link"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::string xdg = wurzel.path(std::string("xdg-") + f.name);
        if (f.link) fs::create_directory_symlink(zielOrdner, xdg);
        else ordner(xdg, f.besitzer, f.rechte);
        const Gesehen g = laufzeitordnerAls(a, home, xdg);
        ASSERT_EQ(g.status, 0);
        EXPECT_EQ(g.ordner.rfind(home + "/.cache/sonbrix-", 0), 0u) << g.ordner;
        EXPECT_EQ(g.hinweis, "Der Laufzeitordner '" + plat::winPath(xdg + "/sonbrix") +
                                 "' wird nicht benutzt: der Ordner XDG_RUNTIME_DIR '" + plat::winPath(xdg) +
                                 "' ist nicht sicher, denn " + f.warum + ".\n\rStattdessen dient der private Ordner '" +
                                 plat::winPath(g.ordner) + "'.");
        // Nothing was made in it.
        EXPECT_TRUE(fs::is_empty(xdg));
    }
    // A relative XDG_RUNTIME_DIR counts as none (XDG: ignore it).
    const std::string arbeit = ordner(wurzel.path("arbeit"), a, 0700);
    ordner(arbeit + "/rel", a, 0700);
    const Gesehen r = laufzeitordnerAls(a, home, "rel", arbeit);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.ordner, ueblich);
    EXPECT_TRUE(fs::is_empty(arbeit + "/rel"));
}

// A stand-in from a relative home would depend on the working folder, and
// an empty one names none: the account's home counts then, and a user
// without one (these test ids have no account) gets no stand-in at all.
TEST_F(Laufzeitordner, ARelativeOrEmptyHomeGivesNoStandInInTheWorkingFolder) {
    ordner(ueblich, b, 0777);
    const std::string arbeit = ordner(wurzel.path("arbeit"), a, 0700);
    ordner(arbeit + "/daheim", a, 0700);
    for (const std::string& h : {std::string("daheim"), std::string("./daheim"), std::string("")}) {
        SCOPED_TRACE("HOME=" + h);
        const Gesehen g = laufzeitordnerAls(a, h, "", arbeit);
        ASSERT_EQ(g.status, 0);
        EXPECT_EQ(g.ordner, "");
        EXPECT_EQ(g.hinweis, grund("er geh\xF6rt einem anderen Benutzer (UID " + std::to_string(b) + ")") +
                                 "\n\rAuch ein Ersatzordner kann nicht benutzt werden: kein Heimatordner bekannt."
                                 "\n\rAbhilfe: XDG_RUNTIME_DIR auf einen eigenen Ordner mit den Rechten 0700 setzen."
                                 "\n\rDas Programm wird beendet.");
        EXPECT_TRUE(fs::is_empty(arbeit + "/daheim"));
        int n = 0;
        for (const auto& e : fs::directory_iterator(arbeit)) n += e.path().filename() == "daheim" ? 0 : 1;
        EXPECT_EQ(n, 0);
    }
}

} // namespace
