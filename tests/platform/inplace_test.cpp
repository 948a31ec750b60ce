// A settings file the user may write in a folder the user may not: every
// save rewrites the file where it lies. On a full disk it must keep every
// line of its old content, and when the disk has room it holds exactly the
// new one, longer or shorter. A small memory file system of the test's own
// is the full disk; the saves run as another user (CI runs as root, for whom
// the folder's rights would stop nothing).
#include "common/kleinescheibe.h"
#include "common/ohne_fallocate.h"
#include "mp3info/failing_io.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/winpath.h"
#include "tempdir.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

std::string zeilen(int n, const std::string& wert) {
    std::string s = "[KONFIG]\r\n";
    for (int i = 1; i <= n; ++i) s += "KEY" + std::to_string(i) + "=" + wert + "\r\n";
    return s;
}

std::string lesen(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class InPlaceSave : public ::testing::Test {
protected:
    KleineScheibe scheibe{64};
    std::string ini, iniWin;

    void SetUp() override {
        ASSERT_TRUE(fx::canRunAsNobody()) << "the saves run as another user, which needs root";
        ASSERT_TRUE(scheibe.mounted()) << "tmpfs: " << scheibe.error();
        ini = scheibe.path("Sonbrix.INI");
        iniWin = plat::winPath(ini);
        std::ofstream(ini, std::ios::binary) << zeilen(60, "vvvvvvvvvv");
        // The user's file in root's folder (mode 0755).
        ASSERT_EQ(::chown(ini.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chmod(ini.c_str(), 0644), 0);
    }
    // One key written as a settings save writes it; true when the write
    // reported success. Run it as the user through fx::asNobody.
    static bool schreibt(const std::string& datei, const std::string& key, const std::string& wert) {
        try {
            plat::IniFile(datei).writeString("KONFIG", key, wert);
            return true;
        } catch (const plat::IniWriteError&) {
            return false;
        }
    }
};

TEST_F(InPlaceSave, TheUserCannotWriteBesideTheFile) {
    EXPECT_TRUE(fx::asNobody([&] {
        plat::FileHandle h;
        return plat::createTemporaryBeside(iniWin, h).empty() && errno == EACCES;
    })) << "the folder must refuse the user, or the save would not rewrite in place";
}

TEST_F(InPlaceSave, AFullDiskKeepsEveryLineOfTheOldFileAndReportsTheFailure) {
    const std::string alt = lesen(ini);
    scheibe.fuellen();
    // Far more than the old content: the new one cannot find room.
    EXPECT_TRUE(fx::asNobody([&] { return !schreibt(iniWin, "NEU", std::string(16384, 'n')); }))
        << "the failed save is reported";
    EXPECT_EQ(lesen(ini), alt);
    // A save that fits the old file's own room still goes, and the file
    // then holds exactly its new content.
    EXPECT_TRUE(fx::asNobody([&] { return schreibt(iniWin, "KEY60", "w"); }));
    std::string erwartet = alt;
    erwartet.replace(erwartet.rfind("KEY60=vvvvvvvvvv"), 16, "KEY60=w");
    EXPECT_EQ(lesen(ini), erwartet);
}

TEST_F(InPlaceSave, WithRoomTheFileHoldsExactlyTheNewContentLongerOrShorter) {
    const std::string alt = lesen(ini);
    EXPECT_TRUE(fx::asNobody([&] { return schreibt(iniWin, "NEU", std::string(8000, 'n')); }));
    EXPECT_EQ(lesen(ini), alt + "NEU=" + std::string(8000, 'n') + "\r\n");
    EXPECT_TRUE(fx::asNobody([&] { return schreibt(iniWin, "NEU", "kurz"); }));
    EXPECT_EQ(lesen(ini), alt + "NEU=kurz\r\n") << "the old tail is cut off";
    struct stat st;
    ASSERT_EQ(::stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kNobody) << "rewritten where it lies, not replaced by another file";
}

// ---- a file system that cannot reserve space (FUSE, many network file
// systems): fallocate answers EOPNOTSUPP for the whole child

// Empty when the child's file systems then refuse to reserve; else why not.
std::string ohneReservierungGeht(const std::string& datei) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (ohne_fallocate_setzen() != 0) ::_exit(2);
        const int fd = ::open(datei.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ::_exit(fd >= 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, 4096) != 0 && errno == EOPNOTSUPP ? 0 : 3);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    ::unlink(datei.c_str());
    if (WIFEXITED(st) && WEXITSTATUS(st) == 0) return {};
    return WIFEXITED(st) && WEXITSTATUS(st) == 2 ? "the system lets no seccomp filter be set" : "the filter did not take";
}

class InPlaceSaveWithoutReservation : public InPlaceSave {
protected:
    void SetUp() override {
        InPlaceSave::SetUp();
        if (HasFatalFailure()) return;
        const std::string warum = ohneReservierungGeht(scheibe.path("probe"));
        if (!warum.empty()) GTEST_SKIP() << "no file system without fallocate: " << warum;
    }
    // `f` as the user, on file systems that cannot reserve space.
    static bool ohneReservierung(const std::function<bool()>& f) {
        return fx::asNobody([&] { return ohne_fallocate_setzen() == 0 && f(); });
    }
};

// The C library's stand-in reserves block by block, reading the old ones:
// the file must be open for reading too, or every save fails.
TEST_F(InPlaceSaveWithoutReservation, TheSavesGoThroughAndAFullDiskStillKeepsTheOldFile) {
    const std::string alt = lesen(ini);
    EXPECT_TRUE(ohneReservierung([&] { return schreibt(iniWin, "NEU", std::string(8000, 'n')); }));
    EXPECT_EQ(lesen(ini), alt + "NEU=" + std::string(8000, 'n') + "\r\n");
    EXPECT_TRUE(ohneReservierung([&] { return schreibt(iniWin, "NEU", "kurz"); }));
    const std::string kurz = alt + "NEU=kurz\r\n";
    EXPECT_EQ(lesen(ini), kurz);

    scheibe.fuellen();
    EXPECT_TRUE(ohneReservierung([&] { return !schreibt(iniWin, "NEU", std::string(16384, 'n')); }))
        << "the failed save is reported";
    EXPECT_EQ(lesen(ini), kurz) << "the stand-in found no room and took its growth back";
}

// An INI the user may write but not read: nothing can be reserved, and the
// save writes as it would without a reservation. On a full disk that leaves
// the start of the new content, up to where the disk ran full.
TEST_F(InPlaceSaveWithoutReservation, AFileThatCannotBeReadIsWrittenWithoutAReservation) {
    ASSERT_EQ(::chmod(ini.c_str(), 0200), 0);
    const std::string neu = zeilen(80, "nnnnnnnnnn");
    EXPECT_TRUE(ohneReservierung([&] { return plat::replaceFile(iniWin, neu, false); }))
        << plat::lastErrorText();
    EXPECT_EQ(lesen(ini), neu);

    scheibe.fuellen();
    const std::string gross = zeilen(2000, "gggggggggg");
    EXPECT_TRUE(ohneReservierung([&] { return !plat::replaceFile(iniWin, gross, false) && errno == ENOSPC; }))
        << "the failed save is reported";
    const std::string danach = lesen(ini);
    EXPECT_GE(danach.size(), neu.size());
    EXPECT_LT(danach.size(), gross.size());
    EXPECT_EQ(danach, gross.substr(0, danach.size()));
}

// ---- the order of flush and cut

// The old tail goes only once the new bytes are on the disk: a flush that
// fails keeps it, also for a save that asks for no flush (every INI save).
TEST_F(InPlaceSave, ASaveThatShortensTheFileFlushesBeforeTheCut) {
    const std::string alt = lesen(ini);
    plat::failFileOperation(plat::FileOp::Sync, 0, iniWin);
    const bool gescheitert = fx::asNobody([&] { return !schreibt(iniWin, "KEY1", "k"); });
    plat::clearFileFaults();
    EXPECT_TRUE(gescheitert) << "the failed flush is reported";
    const std::string danach = lesen(ini);
    EXPECT_EQ(danach.size(), alt.size()) << "not cut";
    std::string neu = alt;
    neu.replace(neu.find("KEY1=vvvvvvvvvv"), 15, "KEY1=k");
    EXPECT_EQ(danach, neu + alt.substr(neu.size())) << "the new bytes, then the old tail";
}

} // namespace
