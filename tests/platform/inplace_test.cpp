// A settings file the user may write in a folder the user may not: every
// save rewrites the file where it lies. On a full disk it must keep every
// line of its old content, and when the disk has room it holds exactly the
// new one, longer or shorter. A small memory file system of the test's own
// is the full disk; the saves run as another user (CI runs as root, for whom
// the folder's rights would stop nothing).
#include "mp3info/failing_io.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/winpath.h"
#include "tempdir.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

// A tmpfs of `kib` KiB mounted on a folder of its own, taken down after.
class KleineScheibe {
public:
    explicit KleineScheibe(int kib) {
        fs::permissions(base_.host, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        mnt_ = base_.path("mnt");
        fs::create_directory(mnt_);
        const std::string opts = "size=" + std::to_string(kib) + "k,mode=0755";
        if (::mount("tmpfs", mnt_.c_str(), "tmpfs", 0, opts.c_str()) == 0) mounted_ = true;
        else error_ = std::strerror(errno);
    }
    ~KleineScheibe() {
        if (mounted_) ::umount2(mnt_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }
    std::string path(const std::string& rel) const { return mnt_ + "/" + rel; }
    // Fills what is left with a file of root's, until the disk refuses.
    void fuellen() const {
        std::ofstream f(path("fueller"), std::ios::binary);
        const std::string block(4096, 'f');
        while (f.write(block.data(), static_cast<std::streamsize>(block.size())) && f.flush()) {
        }
    }
    void fuellerWeg() const { fs::remove(path("fueller")); }

private:
    TempDir base_;
    std::string mnt_;
    bool mounted_ = false;
    std::string error_;
};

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

} // namespace
