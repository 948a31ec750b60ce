// A file that several processes change under one lock: the waiter gets the
// lock once the holder lets go, and then on the file the name holds at that
// moment, also when the holder replaced or removed it.
#include "platform/files.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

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
        if (leser.ok) EXPECT_EQ(leser.gelesen, "");
        ASSERT_TRUE(schreiber.ok);
        EXPECT_TRUE(schreiber.erzeugt);
    }
}

} // namespace
