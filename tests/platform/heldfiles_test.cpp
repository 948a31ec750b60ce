// Opening names that anybody may have put anything under, and paths that
// lead to a file that was opened, whatever is put under its name later.
#include "platform/files.h"
#include "platform/heldfiles.h"
#include "platform/winpath.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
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
