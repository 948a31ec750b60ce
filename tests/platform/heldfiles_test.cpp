// Opening names that anybody may have put anything under, and paths that
// lead to a file that was opened, whatever is put under its name later.
#include "platform/files.h"
#include "platform/heldfiles.h"
#include "platform/winpath.h"
#include "common/rechte.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The runtime folder of this test, in its private folder.
class HeldFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* alt = std::getenv("XDG_RUNTIME_DIR");
        oldRuntime = alt ? alt : "";
        hadRuntime = alt != nullptr;
        fs::create_directories(run.host);
        ::setenv("XDG_RUNTIME_DIR", run.host.c_str(), 1);
    }
    void TearDown() override {
        if (hadRuntime) ::setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
        else ::unsetenv("XDG_RUNTIME_DIR");
    }
    std::shared_ptr<plat::FileHandle> offen(const std::string& rel) {
        auto f = std::make_shared<plat::FileHandle>();
        EXPECT_TRUE(f->open(dir.win(rel), plat::FileHandle::ReadRegular)) << rel;
        return f;
    }
    TempDir dir, run;
    std::string oldRuntime;
    bool hadRuntime = false;
};

TEST_F(HeldFilesTest, ThePathLeadsToTheOpenedFileWhateverIsPutUnderItsNameLater) {
    dir.write("Lied.mp3", "geprueft");
    plat::HeldFiles held;
    const std::string win = held.hold(offen("Lied.mp3"), dir.win("Lied.mp3"));
    ASSERT_FALSE(win.empty());
    const std::string host = plat::hostPath(win);
    EXPECT_EQ(host.rfind(run.host + "/", 0), 0u) << host;
    EXPECT_EQ(fs::path(host).filename(), "Lied.mp3");
    dir.write("anders.mp3", "#!/bin/sh\n");
    fs::rename(dir.path("anders.mp3"), dir.path("Lied.mp3"));
    std::string data;
    ASSERT_TRUE(plat::readFile(win, data));
    EXPECT_EQ(data, "geprueft");
    // Even once the file has no name at all.
    fs::remove(dir.path("Lied.mp3"));
    ASSERT_TRUE(plat::readFile(win, data));
    EXPECT_EQ(data, "geprueft");
}

TEST_F(HeldFilesTest, KeepsTheNewestAndRemovesEverythingAtTheEnd) {
    std::string pfade[3];
    std::string ordner;
    {
        plat::HeldFiles held(2);
        for (int i = 0; i < 3; ++i) {
            const std::string name = "Lied" + std::to_string(i) + ".mp3";
            dir.write(name, std::to_string(i));
            pfade[i] = plat::hostPath(held.hold(offen(name), dir.win(name)));
            ASSERT_FALSE(pfade[i].empty());
        }
        EXPECT_EQ(held.held(), 2u);
        EXPECT_FALSE(fs::exists(fs::symlink_status(pfade[0])));
        EXPECT_TRUE(fs::exists(pfade[1]));
        EXPECT_TRUE(fs::exists(pfade[2]));
        ordner = fs::path(pfade[2]).parent_path().parent_path().string();
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(pfade[1])));
    EXPECT_FALSE(fs::exists(fs::symlink_status(pfade[2])));
    EXPECT_FALSE(fs::exists(ordner));
}

TEST_F(HeldFilesTest, RemovesWhatAProcessThatHasEndedLeftBehind) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string left = plat::runtimeFolder() + "/gehalten-" + std::to_string(child);
    fs::create_directories(left + "/1");
    fs::create_symlink("/proc/" + std::to_string(child) + "/fd/9", left + "/1/Alt.mp3");
    const std::string mine = plat::runtimeFolder() + "/gehalten-" + std::to_string(::getppid());
    fs::create_directories(mine + "/1");
    dir.write("Lied.mp3", "x");
    plat::HeldFiles held;
    ASSERT_FALSE(held.hold(offen("Lied.mp3"), dir.win("Lied.mp3")).empty());
    EXPECT_FALSE(fs::exists(left));
    // A process that still runs keeps its folder.
    EXPECT_TRUE(fs::exists(mine + "/1"));
}

// The path is for other programs: one that reads it in a process of its
// own gets the file.
TEST_F(HeldFilesTest, AnotherProcessReadsTheFileThroughThePath) {
    dir.write("Lied.mp3", "im anderen Prozess gelesen");
    plat::HeldFiles held;
    const std::string win = held.hold(offen("Lied.mp3"), dir.win("Lied.mp3"));
    ASSERT_FALSE(win.empty());
    fs::remove(dir.path("Lied.mp3"));
    std::string gelesen;
    if (FILE* p = ::popen(("LC_ALL=C exec cat '" + plat::hostPath(win) + "' 2>/dev/null").c_str(), "r")) {
        char buf[256];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) gelesen.append(buf, n);
        ::pclose(p);
    }
    EXPECT_EQ(gelesen, "im anderen Prozess gelesen");
}

// A server killed with -9 whose process id came back finds its own old
// folder: it is cleared, and holding works.
TEST_F(HeldFilesTest, TheSweepClearsALeftoverOfThisProcesssOwnId) {
    const std::string alt = plat::runtimeFolder() + "/gehalten-" + std::to_string(::getpid());
    fs::create_directories(alt + "/1");
    fs::create_directories(alt + "/2");
    fs::create_symlink("/proc/" + std::to_string(::getpid()) + "/fd/9", alt + "/1/Alt.mp3");
    plat::HeldFiles held;
    held.sweep();
    EXPECT_FALSE(fs::exists(fs::symlink_status(alt)));
    dir.write("Lied.mp3", "neu");
    const std::string win = held.hold(offen("Lied.mp3"), dir.win("Lied.mp3"));
    ASSERT_FALSE(win.empty());
    EXPECT_EQ(plat::hostPath(win).rfind(alt + "/", 0), 0u) << plat::hostPath(win);
    std::string data;
    ASSERT_TRUE(plat::readFile(win, data));
    EXPECT_EQ(data, "neu");
    // Another holder of this process keeps what the first one holds.
    plat::HeldFiles zweiter;
    zweiter.sweep();
    ASSERT_TRUE(plat::readFile(win, data));
    dir.write("Zwei.mp3", "zwei");
    EXPECT_FALSE(zweiter.hold(offen("Zwei.mp3"), dir.win("Zwei.mp3")).empty());
    ASSERT_TRUE(plat::readFile(win, data));
    EXPECT_EQ(data, "neu");
}

// Another program of the user's (or one that may rename in the folder) can
// put a link in a folder's place after the sweep has looked at the name and
// before it opens it: the open itself must refuse to follow it, at each
// depth, so that nothing the link leads to is emptied.
TEST_F(HeldFilesTest, ALinkSwappedInBetweenTheLookAndTheOpenIsNotFollowed) {
    const std::string daten = dir.path("daten");
    fs::create_directories(daten + "/unter");
    std::ofstream(daten + "/brief.txt") << "Brief";
    std::ofstream(daten + "/unter/bild.jpg") << "Bild";
    const pid_t tot = ::fork();
    if (tot == 0) ::_exit(0);
    ASSERT_GT(tot, 0);
    ::waitpid(tot, nullptr, 0);
    const std::string alt = plat::runtimeFolder() + "/gehalten-" + std::to_string(tot);
    for (const std::string& tausch : {"gehalten-" + std::to_string(tot), std::string("1"), std::string("2")}) {
        SCOPED_TRACE(tausch);
        fs::create_directories(alt + "/1/2");
        std::ofstream(alt + "/1/2/Alt.mp3") << "x";
        int getauscht = 0;
        plat::setSweepPauseForTests([&](int ordner, const std::string& name) {
            if (name != tausch || getauscht++ > 0) return;
            ASSERT_EQ(::renameat(ordner, name.c_str(), ordner, (name + "-weg").c_str()), 0);
            ASSERT_EQ(::symlinkat(daten.c_str(), ordner, name.c_str()), 0);
        });
        {
            plat::HeldFiles held;
            held.sweep();
        }
        plat::setSweepPauseForTests(nullptr);
        EXPECT_EQ(getauscht, 1) << "the sweep never came to that folder";
        std::string inhalt;
        EXPECT_TRUE(plat::readFile(dir.win("daten\\brief.txt"), inhalt));
        EXPECT_EQ(inhalt, "Brief");
        EXPECT_TRUE(plat::readFile(dir.win("daten\\unter\\bild.jpg"), inhalt));
        EXPECT_EQ(inhalt, "Bild");
        std::error_code ec;
        fs::remove_all(alt, ec);
        fs::remove_all(alt + "-weg", ec);
    }
}

// What another user could have put into a runtime folder: links in place
// of folders, links inside the folders of ended processes, folders of
// theirs. The sweep, by the user, removes none of the user's files the
// links lead to and nothing of the other user's.
TEST(HeldFilesSweep, FollowsNoLinkAtAnyDepthAndEntersNoFolderOfAnotherUser) {
    if (!benutzer::wechselbar()) GTEST_SKIP() << "only root can take another user's id";
    const uid_t a = benutzer::opfer(), b = benutzer::fremder();
    TempDir wurzel;
    ::chmod(wurzel.host.c_str(), 0755);
    // The runtime folder is the "sonbrix" folder in XDG_RUNTIME_DIR.
    const std::string xdg = wurzel.path("run"), run = xdg + "/sonbrix", daten = wurzel.path("daten");
    fs::create_directories(daten + "/unter");
    std::ofstream(daten + "/brief.txt") << "Brief";
    std::ofstream(daten + "/unter/bild.jpg") << "Bild";
    auto tot = [] {
        const pid_t p = ::fork();
        if (p == 0) ::_exit(0);
        ::waitpid(p, nullptr, 0);
        return std::to_string(p);
    };
    const std::string t1 = tot(), t2 = tot(), t3 = tot();
    fs::create_directories(run);
    fs::create_symlink(daten, run + "/gehalten-0");
    fs::create_symlink(daten + "/unter", run + "/gehalten-" + t1);
    const std::string meins = run + "/gehalten-" + t2;
    fs::create_directories(meins + "/2");
    fs::create_symlink(daten, meins + "/1");
    fs::create_symlink(daten + "/brief.txt", meins + "/2/Alt.mp3");
    fs::create_symlink(daten + "/unter", meins + "/2/3");
    const std::string seins = run + "/gehalten-" + t3;
    fs::create_directories(seins + "/1");
    std::ofstream(seins + "/1/b.txt") << "B";
    for (const auto& e : fs::recursive_directory_iterator(wurzel.host)) ::lchown(e.path().c_str(), a, a);
    ::chmod(xdg.c_str(), 0700);
    ::chmod(run.c_str(), 0700);
    for (const std::string& p : {seins, seins + "/1", seins + "/1/b.txt"}) ::lchown(p.c_str(), b, b);

    auto lies = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const int rc = benutzer::als(a, [&] {
        ::setenv("XDG_RUNTIME_DIR", xdg.c_str(), 1);
        plat::HeldFiles held;
        held.sweep();
        return 0;
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(lies(daten + "/brief.txt"), "Brief");
    EXPECT_EQ(lies(daten + "/unter/bild.jpg"), "Bild");
    EXPECT_FALSE(fs::exists(fs::symlink_status(meins))) << "the folder of an ended process stays";
    // Links are no folders of held links: they stay, unfollowed.
    EXPECT_TRUE(fs::is_symlink(run + "/gehalten-0"));
    EXPECT_TRUE(fs::is_symlink(run + "/gehalten-" + t1));
    EXPECT_EQ(lies(seins + "/1/b.txt"), "B");
}

// A FIFO with nobody writing, a folder, a regular file: only the last
// opens, at once and for ordinary (blocking) reads.
TEST(ReadRegular, NeverWaitsAndOpensOnlyARegularFile) {
    TempDir d;
    ASSERT_EQ(::mkfifo(d.path("rohr.mp3").c_str(), 0644), 0);
    fs::create_directories(d.path("Ordner.mp3"));
    d.write("Lied.mp3", "Musik");
    auto oeffnen = [&](const std::string& rel) {
        return std::async(std::launch::async, [&d, rel] {
            plat::FileHandle f;
            const bool ok = f.open(d.win(rel), plat::FileHandle::ReadRegular);
            const int err = errno;
            const int flags = ok ? ::fcntl(f.nativeHandle(), F_GETFL) : 0;
            return std::make_tuple(ok, err, flags);
        });
    };
    auto rohr = oeffnen("rohr.mp3");
    if (rohr.wait_for(5s) != std::future_status::ready) {
        // Set the waiting open free before failing.
        const int w = ::open(d.path("rohr.mp3").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (w >= 0) ::close(w);
        FAIL() << "the open of a FIFO waited for a writer";
    }
    const auto [rohrOk, rohrErr, rohrFlags] = rohr.get();
    EXPECT_FALSE(rohrOk);
    EXPECT_EQ(rohrErr, EINVAL);
    const auto [ordnerOk, ordnerErr, ordnerFlags] = oeffnen("Ordner.mp3").get();
    EXPECT_FALSE(ordnerOk);
    const auto [liedOk, liedErr, liedFlags] = oeffnen("Lied.mp3").get();
    ASSERT_TRUE(liedOk) << liedErr;
    EXPECT_EQ(liedFlags & O_NONBLOCK, 0);
    (void)rohrFlags;
    (void)ordnerErr;
    (void)ordnerFlags;
}

} // namespace
