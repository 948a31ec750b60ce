#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/winpath.h"
#include "common/rechte.h"
#include "common/tempdir.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <fstream>
#include <functional>

namespace {
struct DrivesEnv {
    explicit DrivesEnv(const std::string& v) { setenv("SONBRIX_DRIVES", v.c_str(), 1); }
    ~DrivesEnv() { unsetenv("SONBRIX_DRIVES"); }
};
} // namespace

TEST(WinPath, ZIsTheHostRootAndBackslashPathsLieOnIt) {
    EXPECT_EQ(plat::hostPath("Z:\\etc\\hostname"), "/etc/hostname");
    EXPECT_EQ(plat::hostPath("z:/etc"), "/etc");
    EXPECT_EQ(plat::hostPath("\\etc\\hostname"), "/etc/hostname");
    EXPECT_EQ(plat::winPath("/etc/hostname"), "Z:\\etc\\hostname");
    EXPECT_EQ(plat::winPath("/"), "Z:\\");
    EXPECT_EQ(plat::hostPath("Q:\\nothing"), ""); // unmapped drive
}

TEST(WinPath, DrivesFromTheEnvironmentUseTheLongestPrefix) {
    TempDir t;
    std::filesystem::create_directories(t.path("music/cd"));
    DrivesEnv env("M=" + t.path("music") + ";\\\\nas\\mp3=" + t.path("music/cd"));
    EXPECT_EQ(plat::hostPath("M:\\x.mp3"), t.path("music/x.mp3"));
    EXPECT_EQ(plat::hostPath("\\\\NAS\\MP3\\a.mp3"), t.path("music/cd/a.mp3"));
    EXPECT_EQ(plat::winPath(t.path("music/y.mp3")), "M:\\y.mp3");
    EXPECT_EQ(plat::winPath(t.path("music/cd/a.mp3")), "\\\\nas\\mp3\\a.mp3");
}

TEST(WinPath, ComponentsAreFoundWithoutRegardToCase) {
    TempDir t;
    std::filesystem::create_directories(t.path("Musik/Best Of"));
    t.write("Musik/Best Of/CD01.ALB", "x");
    std::string found = plat::hostPath(t.win() + "\\musik\\BEST OF\\cd01.alb");
    EXPECT_EQ(found, t.path("Musik/Best Of/CD01.ALB"));
    EXPECT_TRUE(plat::fileExists(t.win() + "\\MUSIK\\best of\\Cd01.Alb"));
    // A new file keeps the name as written inside the existing folder.
    EXPECT_EQ(plat::hostPath(t.win() + "\\musik\\Neu.txt"), t.path("Musik/Neu.txt"));
}

TEST(WinPath, UmlautsInNamesMapBetweenCp1252AndUtf8) {
    TempDir t;
    t.write("Gr\u00FC\u00DFe.mp3", "x");
    EXPECT_TRUE(plat::fileExists(t.win() + "\\GR\xDC\xDF" "E.MP3"));
    auto entries = plat::listDirectory(t.win(), "*.mp3");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Gr\xFC\xDF" "e.mp3");
}

TEST(WinPath, EveryCaseVariantOfACp1252LetterFindsTheName) {
    TempDir t;
    int paare = 0;
    for (int b = 1; b < 256; ++b) {
        const unsigned char klein = static_cast<unsigned char>(b);
        const unsigned char gross = plat::foldNameChar(klein);
        if (gross == klein) continue;
        ++paare;
        // The file lies on disk with the small letter; the lookup writes the
        // capital, among names of the same length and of others.
        const std::string name = std::string("x") + static_cast<char>(klein) + ".mp3";
        t.write(plat::cp1252ToUtf8(name), "x");
        const std::string gesucht = std::string("X") + static_cast<char>(gross) + ".MP3";
        EXPECT_EQ(plat::hostPath(t.win() + "\\" + gesucht), t.path(plat::cp1252ToUtf8(name))) << b;
    }
    EXPECT_EQ(paare, 26 + 30 + 4);
    EXPECT_FALSE(plat::fileExists(t.win() + "\\X\xC4\xC4.MP3"));
}

// Sets a folder's modification time to one hour before the test began, so
// that its names are kept when it is read; set again after a change it plays
// a change within one tick of the file system's clock.
void altern(const std::string& ordner) {
    static const std::time_t damals = std::time(nullptr) - 3600;
    struct timespec zeiten[2] = {{0, UTIME_OMIT}, {damals, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, ordner.c_str(), zeiten, 0), 0);
}

TEST(WinPath, KeptNamesFollowRenamesAndEveryOtherChangeOfTheFolder) {
    TempDir t;
    std::filesystem::create_directories(t.path("Musik"));
    t.write("Musik/abc.mp3", "1");
    t.write("Musik/ABC.mp3", "2"); // two names that fold alike, as Linux allows
    t.write("Musik/Titel.mp3", "3");
    const std::string ordner = t.path("Musik");
    altern(ordner);
    const std::string m = t.win("musik");
    EXPECT_FALSE(plat::fileExists(m + "\\Neu.mp3(d)")); // reads the folder and keeps it

    // A rename through this layer: the old name goes, the new one is found
    // in any case.
    ASSERT_TRUE(plat::renameFile(m + "\\titel.mp3", m + "\\Titel.mp3(d)"));
    EXPECT_EQ(plat::hostPath(m + "\\TITEL.MP3(D)"), t.path("Musik/Titel.mp3(d)"));
    EXPECT_EQ(plat::hostPath(m + "\\TITEL.MP3"), t.path("Musik/TITEL.MP3"));
    // Of two names that fold alike, renaming one leaves the other found.
    ASSERT_TRUE(plat::renameFile(m + "\\abc.mp3", m + "\\x.mp3"));
    EXPECT_EQ(plat::hostPath(m + "\\Abc.Mp3"), t.path("Musik/ABC.mp3"));

    // A file another program makes: the folder's time changes and the
    // names are read again (after a tick of the file system's clock).
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    t.write("Musik/Fremd.mp3", "4");
    EXPECT_EQ(plat::hostPath(m + "\\FREMD.MP3"), t.path("Musik/Fremd.mp3"));

    // Every other change of names through this layer, each followed by the
    // folder's old time again: the kept names are dropped all the same.
    struct Fall {
        const char* name;
        std::function<bool()> aendern;
        std::string gesucht;
        std::string erwartet; // "" for gone
    };
    plat::FileHandle h;
    const std::vector<Fall> faelle = {
        {"write", [&] { return plat::writeFile(m + "\\Neu.mp3", "5"); }, "NEU.MP3", "Neu.mp3"},
        {"delete", [&] { return plat::deleteFile(m + "\\Neu.mp3"); }, "NEU.MP3", ""},
        {"append", [&] { return plat::appendFile(m + "\\Log.txt", "a"); }, "LOG.TXT", "Log.txt"},
        {"copy", [&] { return plat::copyFile(m + "\\ABC.mp3", m + "\\Kopie.mp3", true); }, "KOPIE.MP3", "Kopie.mp3"},
        {"replace", [&] { return plat::replaceFile(m + "\\Ersetzt.txt", "6", false); }, "ERSETZT.TXT", "Ersetzt.txt"},
        {"mkdir", [&] { return plat::createDirectory(m + "\\Unter"); }, "UNTER", "Unter"},
        {"rmdir", [&] { return plat::removeDirectory(m + "\\unter"); }, "UNTER", ""},
        {"create", [&] { bool ok = h.open(m + "\\Handle.bin", plat::FileHandle::CreateTruncate); h.close(); return ok; },
         "HANDLE.BIN", "Handle.bin"},
    };
    for (const Fall& f : faelle) {
        altern(ordner);
        const bool vorher = plat::fileExists(m + "\\" + f.gesucht);
        EXPECT_EQ(vorher, f.erwartet.empty()) << f.name;
        ASSERT_TRUE(f.aendern()) << f.name;
        altern(ordner);
        if (f.erwartet.empty())
            EXPECT_FALSE(plat::fileExists(m + "\\" + f.gesucht)) << f.name;
        else
            EXPECT_EQ(plat::hostPath(m + "\\" + f.gesucht), t.path("Musik/" + f.erwartet)) << f.name;
    }

    // A move between two kept folders leaves the name in the target only.
    std::filesystem::create_directories(t.path("Ziel"));
    altern(ordner);
    altern(t.path("Ziel"));
    EXPECT_FALSE(plat::fileExists(t.win("ziel") + "\\X.MP3"));
    EXPECT_TRUE(plat::fileExists(m + "\\X.MP3"));
    ASSERT_TRUE(plat::renameFile(m + "\\x.mp3", t.win("ziel") + "\\x.mp3"));
    EXPECT_EQ(plat::hostPath(t.win("ziel") + "\\X.MP3"), t.path("Ziel/x.mp3"));
    EXPECT_FALSE(plat::fileExists(m + "\\X.MP3"));
}

TEST(WinPath, HostNamesWithoutAWindowsFormCannotBeOpened) {
    TempDir t;
    t.write("a\"b.mp3", "x");
    t.write("\u4E2D.mp3", "x");
    auto entries = plat::listDirectory(t.win(), "*");
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& e : entries) {
        EXPECT_NE(e.name.find('?'), std::string::npos) << e.name;
        EXPECT_FALSE(e.openable);
        EXPECT_FALSE(plat::fileExists(t.win() + "\\" + e.name));
    }
}

TEST(WinPath, MasksIgnoreCase) {
    EXPECT_TRUE(plat::maskMatches("*.mp3", "SONG.MP3"));
    EXPECT_TRUE(plat::maskMatches("*.*", "README"));
    EXPECT_TRUE(plat::maskMatches("cd??.alb", "CD01.ALB"));
    EXPECT_FALSE(plat::maskMatches("*.mp3", "song.mp3.txt"));
}

TEST(Files, ExistsIsTrueForFilesAndFolders) {
    TempDir t;
    t.write("a.mp3", "abc");
    EXPECT_TRUE(plat::fileExists(t.win("a.mp3")));
    EXPECT_TRUE(plat::fileExists(t.win()));
    EXPECT_FALSE(plat::fileExists(t.win("missing.mp3")));
    EXPECT_FALSE(plat::fileExists(""));
    EXPECT_EQ(plat::fileSize(t.win("a.mp3")), 3);
}

// Whole files are regular files only: a FIFO (with or without the other
// end open) and a device are refused at once, a folder with EISDIR, and
// nothing is written into them. A hang fails by the alarm.
TEST(Files, WholeFileReadsAndWritesRefuseAnythingButARegularFile) {
    TempDir d;
    ASSERT_EQ(::mkfifo(d.path("rohr").c_str(), 0644), 0);
    ::mkdir(d.path("ordner").c_str(), 0755);
    const std::string rohr = d.win("rohr");
    ::alarm(20);
    for (const bool gegenstelle : {false, true}) {
        SCOPED_TRACE(gegenstelle ? "the other end open" : "nobody at the other end");
        const int fd = gegenstelle ? ::open(d.path("rohr").c_str(), O_RDWR | O_NONBLOCK) : -1;
        std::string data = "alt";
        errno = 0;
        EXPECT_FALSE(plat::readFile(rohr, data));
        EXPECT_EQ(errno, EINVAL);
        EXPECT_TRUE(data.empty());
        errno = 0;
        EXPECT_FALSE(plat::writeFile(rohr, "Sonbrix"));
        EXPECT_EQ(errno, EINVAL);
        if (fd >= 0) {
            char buf[16];
            EXPECT_LT(::read(fd, buf, sizeof buf), 0) << "written into the FIFO";
            ::close(fd);
        }
    }
    std::string data;
    EXPECT_FALSE(plat::readFile(plat::winPath("/dev/zero"), data));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_FALSE(plat::writeFile(plat::winPath("/dev/null"), "x"));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_FALSE(plat::readFile(d.win("ordner"), data));
    EXPECT_EQ(errno, EISDIR);
    ::alarm(0);
    // A regular file as ever, also one made by the write.
    EXPECT_TRUE(plat::writeFile(d.win("neu.txt"), "eins"));
    EXPECT_TRUE(plat::readFile(d.win("neu.txt"), data));
    EXPECT_EQ(data, "eins");
}

TEST(Files, DateIsPackedDosInLocalTimeAndNeverBefore1980) {
    TempDir t;
    t.write("a.mp3", "x");
    ASSERT_TRUE(t.touch("a.mp3", 2021, 3, 7, 13, 45, 31));
    uint32_t dos = 0;
    ASSERT_TRUE(plat::fileAgeDos(t.win("a.mp3"), dos));
    EXPECT_EQ(dos >> 16, (41u << 9) | (3u << 5) | 7u);
    EXPECT_EQ(dos & 0xFFFF, (13u << 11) | (45u << 5) | 15u);
    EXPECT_EQ(plat::dosToDdMmYyyy(dos), "07.03.2021");
    EXPECT_EQ(plat::dosToYyyyMmDd(dos), "2021-03-07");

    struct utimbuf ub {};
    ub.modtime = ub.actime = 86400 * 365; // 1971
    ASSERT_EQ(::utime(t.path("a.mp3").c_str(), &ub), 0);
    ASSERT_TRUE(plat::fileAgeDos(t.win("a.mp3"), dos));
    EXPECT_EQ(dos, plat::kDos1980);
}

TEST(Files, ReadOnlyIsTheOwnersWriteBit) {
    TempDir t;
    t.write("a.mp3", "x");
    ::chmod(t.path("a.mp3").c_str(), 0444);
    EXPECT_EQ(plat::fileGetAttr(t.win("a.mp3")), plat::faReadOnly | plat::faArchive);
    ASSERT_TRUE(plat::fileSetAttr(t.win("a.mp3"), plat::faArchive));
    struct stat st;
    ::stat(t.path("a.mp3").c_str(), &st);
    EXPECT_TRUE(st.st_mode & S_IWUSR);
    EXPECT_EQ(plat::fileGetAttr(t.win()), plat::faDirectory);
    EXPECT_EQ(plat::fileGetAttr(t.win("missing")), -1);
}

TEST(Files, DeleteRefusesAReadOnlyFileUntilTheAttributeIsCleared) {
    TempDir t;
    t.write("a.mp3", "A");
    ASSERT_TRUE(plat::fileSetAttr(t.win("a.mp3"), plat::faReadOnly));
    EXPECT_FALSE(plat::deleteFile(t.win("a.mp3")));
    EXPECT_EQ(t.read("a.mp3"), "A");
    ASSERT_TRUE(plat::fileSetAttr(t.win("a.mp3"), plat::faArchive));
    EXPECT_TRUE(plat::deleteFile(t.win("a.mp3")));
    EXPECT_FALSE(std::filesystem::exists(t.path("a.mp3")));
}

TEST(Files, DeleteNeverRemovesAFolderAndRenameNeverReplaces) {
    TempDir t;
    std::filesystem::create_directory(t.path("sub"));
    EXPECT_FALSE(plat::deleteFile(t.win("sub")));
    EXPECT_TRUE(std::filesystem::exists(t.path("sub")));

    t.write("a.mp3", "A");
    t.write("b.mp3", "B");
    EXPECT_FALSE(plat::renameFile(t.win("a.mp3"), t.win("b.mp3")));
    EXPECT_EQ(t.read("b.mp3"), "B");
    EXPECT_TRUE(plat::renameFile(t.win("a.mp3"), t.win("c.mp3")));
    EXPECT_EQ(t.read("c.mp3"), "A");
    // Changing only the letter case of a name is a rename, not a clash.
    EXPECT_TRUE(plat::renameFile(t.win("c.mp3"), t.win("C.MP3")));
    EXPECT_EQ(t.read("C.MP3"), "A");
}

TEST(Files, CopyKeepsTheDateAndRefusesToCopyOntoItself) {
    TempDir t;
    t.write("a.mp3", "audio");
    struct utimbuf ub {};
    ub.modtime = ub.actime = 1600000000;
    ::utime(t.path("a.mp3").c_str(), &ub);
    ASSERT_TRUE(plat::copyFile(t.win("a.mp3"), t.win("b.mp3"), true));
    struct stat st;
    ::stat(t.path("b.mp3").c_str(), &st);
    EXPECT_EQ(st.st_mtime, 1600000000);
    EXPECT_FALSE(plat::copyFile(t.win("a.mp3"), t.win("b.mp3"), true));
    EXPECT_FALSE(plat::copyFile(t.win("a.mp3"), t.win("A.MP3"), false)); // same file by another spelling
    EXPECT_EQ(t.read("a.mp3"), "audio");
}

TEST(Files, ReplaceLeavesTheOldContentWhenTheFolderRefusesWrites) {
    OhneRootrechte ohne(OhneRootrechte::kSchreiben);
    if (!ohne.wirkt()) GTEST_SKIP() << "root writes into read-only folders";
    TempDir t;
    t.write("x.ini", "old");
    ::chmod(t.path("x.ini").c_str(), 0444);
    ::chmod(t.host.c_str(), 0555);
    EXPECT_FALSE(plat::replaceFile(t.win("x.ini"), "new"));
    ::chmod(t.host.c_str(), 0755);
    EXPECT_EQ(t.read("x.ini"), "old");
}
