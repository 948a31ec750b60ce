// Writing files safely: copies and replaces that a kill cannot leave half
// done, leftovers of killed writes, links that stay links, read-only targets
// refused as on Windows (also for root), malformed network paths, and the
// fault hook that tests use in place of failing disks.
#include "platform/files.h"
#include "platform/winpath.h"
#include "tempdir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Names beside `name` in the folder that follow our temporary pattern.
std::vector<std::string> temporaries(const TempDir& t, const std::string& name) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(t.host)) {
        const std::string n = e.path().filename().string();
        if (n.size() == name.size() + 21 && n.rfind(name + ".", 0) == 0 && n.substr(n.size() - 4) == ".tmp")
            out.push_back(n);
    }
    return out;
}

pid_t startHelper(const std::vector<std::string>& args, int* out = nullptr) {
    int p[2];
    if (out && ::pipe(p) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (out) {
            ::dup2(p[1], 1);
            ::close(p[0]);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(FILES_HELPER));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(FILES_HELPER, argv.data());
        _exit(127);
    }
    if (out) {
        ::close(p[1]);
        *out = p[0];
    }
    return pid;
}

int waitHelper(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// The file holds exactly `data`.
bool holds(const std::string& host, const std::string& data) {
    FILE* f = std::fopen(host.c_str(), "rb");
    if (!f) return false;
    std::string got(data.size() + 1, '\0');
    const size_t n = std::fread(got.data(), 1, got.size(), f);
    std::fclose(f);
    return n == data.size() && std::memcmp(got.data(), data.data(), n) == 0;
}

struct Faults {
    ~Faults() { plat::clearFileFaults(); }
};

} // namespace

// ------------------------------------------------------------------ copies

TEST(SafeCopy, AKilledCopyLeavesTheTargetAbsentOrWhole) {
    // In memory where there is such a folder: a flush to a busy disk would
    // make each of the 60 copies take seconds.
    TempDir t(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    std::string quelle(64u << 20, '\0');
    std::mt19937 rng(7);
    for (size_t i = 0; i < quelle.size(); i += 4096) quelle[i] = static_cast<char>(rng());
    for (size_t i = 0; i < quelle.size(); i += 997) quelle[i] ^= static_cast<char>(i);
    t.write("quelle.mp3", quelle);

    // How long one copy takes here, from the start of the process to its
    // end: the quickest of three.
    auto dauer = std::chrono::microseconds::max();
    for (int i = 0; i < 3; ++i) {
        fs::remove(t.path("ziel.mp3"));
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(waitHelper(startHelper({"copy", t.win("quelle.mp3"), t.win("ziel.mp3")})), 0);
        dauer = std::min(dauer, std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::steady_clock::now() - start));
    }
    ASSERT_TRUE(holds(t.path("ziel.mp3"), quelle));

    std::uniform_int_distribution<long> moment(0, dauer.count());
    int fehlt = 0, ganz = 0;
    for (int i = 0; i < 60; ++i) {
        fs::remove(t.path("ziel.mp3"));
        const pid_t pid = startHelper({"copy", t.win("quelle.mp3"), t.win("ziel.mp3")});
        std::this_thread::sleep_for(std::chrono::microseconds(moment(rng)));
        ::kill(pid, SIGKILL);
        waitHelper(pid);
        if (!fs::exists(t.path("ziel.mp3"))) {
            ++fehlt;
            continue;
        }
        ASSERT_EQ(fs::file_size(t.path("ziel.mp3")), quelle.size()) << "kill " << i;
        ASSERT_TRUE(holds(t.path("ziel.mp3"), quelle)) << "kill " << i;
        ++ganz;
    }
    EXPECT_GT(fehlt, 0) << "no kill came during a copy";
    RecordProperty("absent", fehlt);
    RecordProperty("whole", ganz);
    // Whatever the kills left beside the target goes with the next copy.
    fs::remove(t.path("ziel.mp3"));
    ASSERT_EQ(waitHelper(startHelper({"copy", t.win("quelle.mp3"), t.win("ziel.mp3")})), 0);
    EXPECT_TRUE(temporaries(t, "ziel.mp3").empty());
    EXPECT_EQ(fs::file_size(t.path("ziel.mp3")), quelle.size());
}

TEST(SafeCopy, AFailedCopyLeavesNoTargetAndNoTemporary) {
    TempDir t;
    Faults f;
    t.write("a.mp3", std::string(3u << 20, 'a'));
    plat::failFileOperation(plat::FileOp::Write, 2, t.win("b.mp3"));
    EXPECT_FALSE(plat::copyFile(t.win("a.mp3"), t.win("b.mp3"), true));
    EXPECT_FALSE(fs::exists(t.path("b.mp3")));
    EXPECT_TRUE(temporaries(t, "b.mp3").empty());
    // Over an existing file, a failure keeps its old content.
    t.write("b.mp3", "alt");
    plat::clearFileFaults();
    plat::failFileOperation(plat::FileOp::Rename, 1, t.win("b.mp3"));
    EXPECT_FALSE(plat::copyFile(t.win("a.mp3"), t.win("b.mp3"), false));
    EXPECT_EQ(t.read("b.mp3"), "alt");
    EXPECT_TRUE(temporaries(t, "b.mp3").empty());
}

// ------------------------------------------------------------- leftovers

TEST(Leftovers, AKilledWritesTemporaryGoesWithTheNextWriteOfThatFile) {
    TempDir t;
    t.write("Sonbrix.INI", "[KONFIG]\r\n");
    int out = -1;
    const pid_t pid = startHelper({"hold", t.win("Sonbrix.INI")}, &out);
    char c = 0;
    ASSERT_EQ(::read(out, &c, 1), 1);
    ::close(out);
    ASSERT_EQ(temporaries(t, "Sonbrix.INI").size(), 1u);
    // A write in progress elsewhere keeps its temporary.
    ASSERT_TRUE(plat::replaceFile(t.win("Sonbrix.INI"), "eins"));
    EXPECT_EQ(temporaries(t, "Sonbrix.INI").size(), 1u);
    ::kill(pid, SIGKILL);
    waitHelper(pid);

    // Leftovers of our naming that nobody holds go; other names stay.
    t.write("Sonbrix.INI.0123456789abcdef.tmp", "alt");
    t.write("Sonbrix.INI.TMP", "fremd");
    t.write("Sonbrix.INI.0123456789ABCDEF.tmp", "fremd");
    t.write("Andere.INI.0123456789abcdef.tmp", "fremd");
    ASSERT_TRUE(plat::replaceFile(t.win("Sonbrix.INI"), "zwei"));
    EXPECT_EQ(temporaries(t, "Sonbrix.INI"), std::vector<std::string>{"Sonbrix.INI.0123456789ABCDEF.tmp"});
    EXPECT_FALSE(fs::exists(t.path("Sonbrix.INI.0123456789abcdef.tmp")));
    EXPECT_TRUE(fs::exists(t.path("Sonbrix.INI.TMP")));
    EXPECT_TRUE(fs::exists(t.path("Sonbrix.INI.0123456789ABCDEF.tmp")));
    EXPECT_TRUE(fs::exists(t.path("Andere.INI.0123456789abcdef.tmp")));
    EXPECT_EQ(t.read("Sonbrix.INI"), "zwei");

    // A tag write goes through a temporary of its own: the same holds.
    t.write("a.mp3", "audio");
    t.write("a.mp3.00000000deadbeef.tmp", std::string(1000, 'x'));
    plat::FileHandle h;
    const std::string tmp = plat::createTemporaryBeside(t.win("a.mp3"), h);
    ASSERT_FALSE(tmp.empty());
    EXPECT_FALSE(fs::exists(t.path("a.mp3.00000000deadbeef.tmp")));
    ASSERT_TRUE(h.writeAt(0, "neu", 3));
    h.close();
    ASSERT_TRUE(plat::commitTemporary(tmp, t.win("a.mp3")));
    EXPECT_EQ(t.read("a.mp3"), "neu");
    EXPECT_TRUE(temporaries(t, "a.mp3").empty());
}

// A name of `bytes` bytes on the disk (UTF-8) that ends in `ende` and
// ".mp3"; with `umlaut` it is made of "ä" (two bytes each), so that a cut
// can fall inside a character.
std::string langerName(size_t bytes, bool umlaut, char ende) {
    std::string n;
    const std::string fuell = umlaut ? "\xC3\xA4" : "x";
    while (n.size() + fuell.size() + 5 <= bytes) n += fuell;
    while (n.size() + 5 < bytes) n += 'y';
    return n + ende + ".mp3";
}

// Names up to the folder's limit of 255 bytes: every write beside them has a
// temporary that fits, whole characters only, and a killed write's leftover
// goes with the next write of its own file, not of another that begins alike.
TEST(Leftovers, NamesUpToTheLimitAreWrittenBesideAndTheirLeftoversGo) {
    for (size_t bytes : {234u, 235u, 240u, 251u, 254u, 255u}) {
        for (bool umlaut : {false, true}) {
            SCOPED_TRACE(std::to_string(bytes) + (umlaut ? " umlaut" : " ascii"));
            TempDir t;
            const std::string name = langerName(bytes, umlaut, 'a'), anderer = langerName(bytes, umlaut, 'b');
            ASSERT_EQ(name.size(), bytes);
            const std::string win = plat::winPath(t.path(name));
            t.write(name, "alt");

            // A tag write: the temporary lies beside and has a Windows name.
            plat::FileHandle h;
            const std::string tmp = plat::createTemporaryBeside(win, h);
            ASSERT_FALSE(tmp.empty()) << plat::lastErrorText();
            const std::string tmpHost = plat::hostPath(tmp);
            EXPECT_EQ(fs::path(tmpHost).parent_path(), fs::path(t.host));
            EXPECT_LE(fs::path(tmpHost).filename().string().size(), 255u);
            ASSERT_TRUE(h.writeAt(0, "neu", 3));
            h.close();
            ASSERT_TRUE(plat::commitTemporary(tmp, win));
            EXPECT_EQ(t.read(name), "neu");

            // A save and a copy onto such names.
            EXPECT_TRUE(plat::replaceFile(win, "ersetzt")) << plat::lastErrorText();
            EXPECT_EQ(t.read(name), "ersetzt");
            const std::string winAnderer = plat::winPath(t.path(anderer));
            EXPECT_TRUE(plat::copyFile(win, winAnderer, true)) << plat::lastErrorText();
            EXPECT_EQ(t.read(anderer), "ersetzt");

            // A killed write of the first name leaves its temporary; a write
            // of the other keeps it, the next write of the first removes it.
            int out = -1;
            const pid_t pid = startHelper({"hold", win}, &out);
            char c = 0;
            ASSERT_EQ(::read(out, &c, 1), 1);
            ::close(out);
            ::kill(pid, SIGKILL);
            waitHelper(pid);
            auto uebrig = [&] {
                size_t n = 0;
                for (const auto& e : fs::directory_iterator(t.host))
                    if (e.path().filename() != name && e.path().filename() != anderer) ++n;
                return n;
            };
            ASSERT_EQ(uebrig(), 1u);
            EXPECT_TRUE(plat::replaceFile(winAnderer, "b"));
            EXPECT_EQ(uebrig(), 1u);
            EXPECT_TRUE(plat::replaceFile(win, "a"));
            EXPECT_EQ(uebrig(), 0u);
            EXPECT_EQ(t.read(name), "a");
            EXPECT_EQ(t.read(anderer), "b");
        }
    }
}

// ----------------------------------------------------------------- links

TEST(Links, ReplacingThroughALinkReplacesItsTargetAndKeepsTheLink) {
    TempDir t;
    fs::create_directory(t.path("echt"));
    t.write("echt/Sonbrix.INI", "alt");
    fs::create_symlink("echt/Sonbrix.INI", t.path("zwischen.INI"));
    fs::create_symlink(t.path("zwischen.INI"), t.path("Sonbrix.INI")); // a link to a link
    ASSERT_TRUE(plat::replaceFile(t.win("Sonbrix.INI"), "neu"));
    EXPECT_TRUE(fs::is_symlink(t.path("Sonbrix.INI")));
    EXPECT_TRUE(fs::is_symlink(t.path("zwischen.INI")));
    EXPECT_EQ(t.read("echt/Sonbrix.INI"), "neu");
    EXPECT_TRUE(temporaries(t, "Sonbrix.INI").empty());

    // A tag write or an index rewrite: write beside, then commit.
    t.write("echt/a.mp3", "alt");
    fs::create_symlink(t.path("echt/a.mp3"), t.path("a.mp3"));
    plat::FileHandle h;
    const std::string tmp = plat::createTemporaryBeside(t.win("a.mp3"), h);
    ASSERT_FALSE(tmp.empty());
    EXPECT_EQ(plat::hostPath(tmp).rfind(t.path("echt/a.mp3."), 0), 0u) << tmp;
    ASSERT_TRUE(h.writeAt(0, "neu", 3));
    h.close();
    ASSERT_TRUE(plat::commitTemporary(tmp, t.win("a.mp3")));
    EXPECT_TRUE(fs::is_symlink(t.path("a.mp3")));
    EXPECT_EQ(t.read("echt/a.mp3"), "neu");

    // A copy over a link replaces what it points at.
    t.write("quelle.mp3", "kopie");
    ASSERT_TRUE(plat::copyFile(t.win("quelle.mp3"), t.win("a.mp3"), false));
    EXPECT_TRUE(fs::is_symlink(t.path("a.mp3")));
    EXPECT_EQ(t.read("echt/a.mp3"), "kopie");
    // A link that leads nowhere is a name all the same for a copy that must
    // not replace.
    fs::create_symlink(t.path("echt/fehlt.mp3"), t.path("tot.mp3"));
    EXPECT_FALSE(plat::copyFile(t.win("quelle.mp3"), t.win("tot.mp3"), true));
}

// ------------------------------------------------------------ read-only

TEST(ReadOnly, EveryReplaceRefusesAReadOnlyTargetEvenForRoot) {
    TempDir t;
    t.write("x.ini", "alt");
    ::chmod(t.path("x.ini").c_str(), 0444);
    errno = 0;
    EXPECT_FALSE(plat::replaceFile(t.win("x.ini"), "neu"));
    EXPECT_EQ(errno, EACCES);
    plat::FileHandle h;
    const std::string tmp = plat::createTemporaryBeside(t.win("x.ini"), h);
    ASSERT_FALSE(tmp.empty());
    h.close();
    EXPECT_FALSE(plat::commitTemporary(tmp, t.win("x.ini")));
    plat::deleteFile(tmp);
    t.write("q.ini", "kopie");
    EXPECT_FALSE(plat::copyFile(t.win("q.ini"), t.win("x.ini"), false));
    EXPECT_EQ(t.read("x.ini"), "alt");
    EXPECT_TRUE(temporaries(t, "x.ini").empty());
    // Once writable again it is replaced.
    ASSERT_TRUE(plat::fileSetAttr(t.win("x.ini"), plat::faArchive));
    EXPECT_TRUE(plat::replaceFile(t.win("x.ini"), "neu"));
    EXPECT_EQ(t.read("x.ini"), "neu");
}

// ---------------------------------------------------- network paths

TEST(NetworkPaths, TwoBackslashesWithoutHostAndShareReachNothing) {
    TempDir t;
    ASSERT_EQ(::chdir(t.host.c_str()), 0);
    t.write("x", "a file named like the host");
    for (const char* p : {"\\\\", "\\\\x", "\\\\x\\", "//", "\\\\\\x", "\\\\x\\\\y"}) {
        EXPECT_FALSE(plat::fileExists(p)) << p;
        EXPECT_EQ(plat::hostPath(p), "") << p;
    }
    // A relative name still lies in the current folder.
    EXPECT_TRUE(plat::fileExists("x"));
    ASSERT_EQ(::chdir("/"), 0);
}

// ------------------------------------------------------------ fault hook

TEST(FaultHook, TheNthCallOrEveryCallOnAPathFails) {
    TempDir t;
    Faults f;
    t.write("a.txt", "a");
    t.write("b.txt", "b");

    // The second open from now on, whatever the path.
    plat::failFileOperation(plat::FileOp::Open, 2);
    std::string data;
    EXPECT_TRUE(plat::readFile(t.win("a.txt"), data));
    errno = 0;
    EXPECT_FALSE(plat::readFile(t.win("a.txt"), data));
    EXPECT_EQ(errno, EIO);
    EXPECT_TRUE(plat::readFile(t.win("a.txt"), data));
    plat::clearFileFaults();

    // Every write on one path, with its own error.
    plat::failFileOperation(plat::FileOp::Write, 0, t.win("b.txt"), ENOSPC);
    errno = 0;
    EXPECT_FALSE(plat::replaceFile(t.win("b.txt"), "neu"));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(t.read("b.txt"), "b");
    EXPECT_TRUE(temporaries(t, "b.txt").empty());
    EXPECT_TRUE(plat::replaceFile(t.win("a.txt"), "neu"));
    plat::FileHandle h;
    ASSERT_TRUE(h.open(t.win("b.txt"), plat::FileHandle::ReadWrite));
    EXPECT_FALSE(h.writeAt(0, "x", 1));
    h.close();
    plat::clearFileFaults();

    // Reads: the third block of a handle.
    plat::failFileOperation(plat::FileOp::Read, 3, t.win("a.txt"));
    ASSERT_TRUE(h.open(t.win("a.txt"), plat::FileHandle::Read));
    char buf[4];
    EXPECT_EQ(h.readAt(0, buf, 1), 1);
    EXPECT_EQ(h.readAt(1, buf, 1), 1);
    EXPECT_EQ(h.readAt(0, buf, 1), -1);
    EXPECT_EQ(h.readAt(0, buf, 1), 1);
    h.close();
    plat::clearFileFaults();

    // Renames and deletes, within a folder.
    fs::create_directory(t.path("sub"));
    t.write("sub/c.txt", "c");
    plat::failFileOperation(plat::FileOp::Rename, 0, t.win("sub"));
    plat::failFileOperation(plat::FileOp::Delete, 1, t.win("sub"));
    EXPECT_FALSE(plat::renameFile(t.win("sub\\c.txt"), t.win("sub\\d.txt")));
    EXPECT_TRUE(plat::renameFile(t.win("a.txt"), t.win("e.txt")));
    EXPECT_FALSE(plat::deleteFile(t.win("sub\\c.txt")));
    EXPECT_TRUE(fs::exists(t.path("sub/c.txt")));
    EXPECT_TRUE(plat::deleteFile(t.win("sub\\c.txt")));
    plat::clearFileFaults();
    EXPECT_TRUE(plat::replaceFile(t.win("b.txt"), "frei"));
    EXPECT_EQ(t.read("b.txt"), "frei");
}
