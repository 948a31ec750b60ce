// A file that several processes change under one lock: the waiter gets the
// lock once the holder lets go, and then on the file the name holds at that
// moment, also when the holder replaced or removed it; a wait with a bound;
// a descriptor open for writing (NFS locks need one); file systems that
// offer no lock.
#include "common/fremdsperre.h"
#include "platform/files.h"
#include "tempdir.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

std::string inhalt(plat::FileHandle& h) {
    std::string s(static_cast<size_t>(h.size()), '\0');
    return h.readAt(0, s.data(), s.size()) == static_cast<long>(s.size()) ? s : "<read failed>";
}

// Takes the lock in a thread of its own (flock locks of two opens exclude
// each other also within one process) and tells when it has it.
struct Warter {
    std::atomic<bool> hat{false};
    bool ok = false, erzeugt = false;
    std::string gelesen;
    std::thread t;
    Warter(const std::string& pfad, bool create) {
        t = std::thread([this, pfad, create] {
            plat::FileHandle h;
            ok = h.openLocked(pfad, create, &erzeugt);
            if (ok) gelesen = inhalt(h);
            hat = true;
        });
    }
    ~Warter() {
        if (t.joinable()) t.join();
    }
};

TEST(LockedFile, TheWaiterLocksWhatTheNameHoldsOnceTheHolderLetsGo) {
    TempDir t;
    const std::string j = t.win("j.txt");

    // A missing file is made, and appends land at its end.
    plat::FileHandle a;
    bool erzeugt = false;
    ASSERT_TRUE(a.openLocked(j, true, &erzeugt));
    EXPECT_TRUE(erzeugt);
    ASSERT_TRUE(a.append("eins\r\n", 6));
    ASSERT_TRUE(a.append("zwei\r\n", 6));
    EXPECT_EQ(t.read("j.txt"), "eins\r\nzwei\r\n");

    // Replaced while another waits: the waiter reads the new file.
    {
        Warter b(j, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(b.hat) << "the lock did not hold the other open off";
        ASSERT_TRUE(plat::replaceFile(j, "neu\r\n"));
        a.close();
        b.t.join();
        ASSERT_TRUE(b.ok);
        EXPECT_FALSE(b.erzeugt);
        EXPECT_EQ(b.gelesen, "neu\r\n");
    }

    // Removed while others wait: the reader finds nothing, the appender
    // makes the file anew.
    ASSERT_TRUE(a.openLocked(j, true));
    {
        Warter leser(j, false);
        Warter schreiber(j, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(plat::deleteFile(j));
        a.close();
        leser.t.join();
        schreiber.t.join();
        // Never the removed file's "neu": either nothing, or the new empty file.
        if (leser.ok) {
            EXPECT_EQ(leser.gelesen, "");
        }
        ASSERT_TRUE(schreiber.ok);
        EXPECT_TRUE(schreiber.erzeugt);
    }
}

struct LockFaults {
    ~LockFaults() { plat::clearFileFaults(); }
};

struct LockBound {
    explicit LockBound(int64_t ms) : alt(plat::lockWaitBound()) { plat::setLockWaitBound(ms); }
    ~LockBound() { plat::setLockWaitBound(alt); }
    int64_t alt;
};

int64_t lockMsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
}

TEST(LockedFile, OpenedToReadItIsOpenForWritingYetNeitherMadeNorChanged) {
    TempDir t;
    t.write("j.txt", "eins\r\n");
    ASSERT_TRUE(t.touch("j.txt", 2001, 2, 3, 4, 5, 6));
    struct stat vorher {};
    ASSERT_EQ(::stat(t.path("j.txt").c_str(), &vorher), 0);
    {
        plat::FileHandle h;
        ASSERT_TRUE(h.openLocked(t.win("j.txt"), false));
        EXPECT_EQ(::fcntl(h.nativeHandle(), F_GETFL) & O_ACCMODE, O_RDWR);
        EXPECT_EQ(h.lockMissing(), 0);
        EXPECT_EQ(inhalt(h), "eins\r\n");
    }
    struct stat nachher {};
    ASSERT_EQ(::stat(t.path("j.txt").c_str(), &nachher), 0);
    EXPECT_EQ(nachher.st_mtime, vorher.st_mtime);
    EXPECT_EQ(nachher.st_size, vorher.st_size);
    EXPECT_EQ(t.read("j.txt"), "eins\r\n");

    plat::FileHandle h;
    errno = 0;
    EXPECT_FALSE(h.openLocked(t.win("fehlt.txt"), false));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(std::filesystem::exists(t.path("fehlt.txt")));
}

TEST(LockedFile, WhereTheFileSystemOffersNoLockTheFileOpensWithoutOne) {
    for (int fehler : {ENOLCK, EOPNOTSUPP, ENOSYS}) {
        SCOPED_TRACE(fehler);
        TempDir t;
        LockFaults f;
        plat::failFileOperation(plat::FileOp::Lock, 0, t.win("j.txt"), fehler);
        plat::FileHandle a;
        bool erzeugt = false;
        ASSERT_TRUE(a.openLocked(t.win("j.txt"), true, &erzeugt));
        EXPECT_TRUE(erzeugt);
        EXPECT_EQ(a.lockMissing(), fehler);
        ASSERT_TRUE(a.append("eins\r\n", 6));
        a.close();
        EXPECT_EQ(a.lockMissing(), 0);
        plat::FileHandle b;
        ASSERT_TRUE(b.openLocked(t.win("j.txt"), false));
        EXPECT_EQ(b.lockMissing(), fehler);
        EXPECT_EQ(inhalt(b), "eins\r\n");
    }
}

TEST(LockedFile, ALockThatFailsOtherwiseStillFails) {
    TempDir t;
    t.write("j.txt", "eins\r\n");
    LockFaults f;
    plat::failFileOperation(plat::FileOp::Lock, 0, t.win("j.txt"), EIO);
    for (bool create : {false, true}) {
        plat::FileHandle h;
        errno = 0;
        EXPECT_FALSE(h.openLocked(t.win("j.txt"), create)) << create;
        EXPECT_EQ(errno, EIO) << create;
        EXPECT_FALSE(h.isOpen());
    }
    EXPECT_EQ(t.read("j.txt"), "eins\r\n");
}

TEST(LockedFile, AnotherProcessHoldingTheLockIsWaitedForOnlyUpToTheBound) {
    TempDir t;
    t.write("j.txt", "eins\r\n");
    FremdeSperre andere(t.path("j.txt"));
    ASSERT_TRUE(andere.haelt());
    const LockBound grenze(400);

    for (bool create : {false, true}) {
        SCOPED_TRACE(create);
        std::vector<int64_t> gehoert;
        plat::FileHandle h;
        const auto start = std::chrono::steady_clock::now();
        errno = 0;
        EXPECT_FALSE(h.openLocked(t.win("j.txt"), create, nullptr, [&](int64_t ms) {
            gehoert.push_back(ms);
            return true;
        }));
        const int64_t dauer = lockMsSince(start);
        EXPECT_EQ(errno, ETIMEDOUT);
        EXPECT_GE(dauer, 400);
        EXPECT_LT(dauer, 5000) << "the wait is bounded";
        ASSERT_GE(gehoert.size(), 2u);
        EXPECT_EQ(gehoert.front(), 0);
        EXPECT_TRUE(std::is_sorted(gehoert.begin(), gehoert.end()));
    }

    // The caller stops waiting at once.
    {
        plat::FileHandle h;
        int gefragt = 0;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(h.openLocked(t.win("j.txt"), false, nullptr, [&](int64_t) { return ++gefragt < 3; }));
        EXPECT_EQ(errno, ETIMEDOUT);
        EXPECT_EQ(gefragt, 3);
        EXPECT_LT(lockMsSince(start), 400);
    }

    // Once the other lets go, the lock is there at once.
    andere.loslassen();
    plat::FileHandle h;
    bool gewartet = false;
    ASSERT_TRUE(h.openLocked(t.win("j.txt"), false, nullptr, [&](int64_t) { return gewartet = true; }));
    EXPECT_FALSE(gewartet);
    EXPECT_EQ(h.lockMissing(), 0);
    EXPECT_EQ(t.read("j.txt"), "eins\r\n");
}

TEST(LockedFile, TheBoundIsThirtySecondsUnlessSet) { EXPECT_EQ(plat::lockWaitBound(), 30000); }

} // namespace
