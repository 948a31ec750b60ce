// Folder reading of the lists: error numbers, what a walk leaves out, name
// order, and the lists' links.
#include "dirwalk_fixture.h"

#include "platform/folders.h"
#include "platform/winpath.h"
#include "ui/filelists.h"

#include <sys/types.h>

namespace {

// Collects the entry names and sorts them with plain std::sort, so comparisons do not depend on
// readFolder's own order. Byte order puts upper case first, so "B.MP3" comes before "a.mp3".
std::vector<std::string> namen(const plat::FolderRead& r) {
    std::vector<std::string> v;
    for (const plat::FolderEntry& e : r.entries) v.push_back(e.name);
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

class Folders : public DirWalk {};

// Each case pairs a Windows path with the error readFolder must report. A folder name in a
// different case still reads, and a file or a missing name is path not found. A mode-0 folder is
// access denied, and a question mark makes an invalid name. An unmapped letter is an invalid
// drive, a mapped letter whose target is gone is not ready, and an unknown share is a bad network
// path.
TEST_F(Folders, ErrorNumbersOfFoldersThatCannotBeRead) {
    ordner("da");
    ordner("zu");
    datei("datei.mp3");
    ::chmod(baum.path("zu").c_str(), 0);
    // The folder is made before the mapping is set and removed after it, so D: stays mapped to a
    // host folder that no longer exists.
    const std::string weg = baum.host + "/weg";
    ordner("weg");
    setenv("SONBRIX_DRIVES", ("D=" + weg + ";\\\\nas\\mp3=" + baum.host).c_str(), 1);
    std::filesystem::remove(weg); // the medium of D: is gone

    struct Fall {
        std::string pfad;
        int fehler;
    } faelle[] = {
        {R + "\\da", plat::kFolderOk},
        {R + "\\DA", plat::kFolderOk},
        {R + "\\fehlt", plat::kPathNotFound},
        {R + "\\datei.mp3", plat::kPathNotFound},
        {R + "\\zu", plat::kAccessDenied},
        {R + "\\a?b", plat::kInvalidName},
        {"Q:\\", plat::kInvalidDrive},
        {"D:\\", plat::kNotReady},
        {"\\\\nas\\mp3\\da", plat::kFolderOk},
        {"\\\\computername\\pfad", plat::kBadNetPath},
    };
    OhneRootrechte ohne(OhneRootrechte::kLesen);
    // The path is streamed into each failure message, so a failing case names itself.
    for (const Fall& f : faelle)
        EXPECT_EQ(plat::readFolder(f.pfad, plat::EntryKind::Folders).error, f.fehler) << f.pfad;
    ::chmod(baum.path("zu").c_str(), 0755);
}

// The mask must match the whole name in any case, so "d.mp3.bak" and "e.txt" fail. The folder, the
// named pipe and the broken link are not plain files, while a link to a file counts as that file.
TEST_F(Folders, FilesAreOnlyPlainFilesMatchingTheMaskInAnyCase) {
    datei("a.mp3");
    datei("B.MP3");
    datei("c.Mp3");
    datei("d.mp3.bak");
    datei("e.txt");
    ordner("ordner.mp3");
    ASSERT_EQ(::mkfifo(baum.path("rohr.mp3").c_str(), 0600), 0);
    std::filesystem::create_symlink("a.mp3", baum.path("verweis.mp3"));
    std::filesystem::create_symlink("nirgends.mp3", baum.path("kaputt.mp3"));
    const plat::FolderRead r = plat::readFolder(R, plat::EntryKind::Files, "*.mp3");
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(namen(r), (std::vector<std::string>{"B.MP3", "a.mp3", "c.Mp3", "verweis.mp3"}));
}

// A read of both kinds, split on each entry's folder flag, must give the same folders as a folder
// read and the same files as a masked file read. The link to "Sub" counts as a folder and is the
// only entry marked outside the tree.
TEST_F(Folders, OneReadOfBothKindsFindsWhatTheTwoReadsFind) {
    datei("a.mp3");
    datei("B.MP3");
    datei("e.txt");
    ordner("ordner.mp3");
    ordner("Sub");
    ordner("sub2");
    ASSERT_EQ(::mkfifo(baum.path("rohr.mp3").c_str(), 0600), 0);
    std::filesystem::create_symlink("a.mp3", baum.path("verweis.mp3"));
    std::filesystem::create_symlink("Sub", baum.path("link"));
    const plat::FolderRead beide = plat::readFolder(R, plat::EntryKind::Both, "*.mp3");
    EXPECT_EQ(beide.error, 0);
    plat::FolderRead ordnerTeil, dateiTeil;
    for (const plat::FolderEntry& e : beide.entries) (e.folder ? ordnerTeil : dateiTeil).entries.push_back(e);
    const plat::FolderRead ordnerAllein = plat::readFolder(R, plat::EntryKind::Folders);
    EXPECT_EQ(namen(ordnerTeil), namen(ordnerAllein));
    EXPECT_EQ(namen(ordnerTeil), (std::vector<std::string>{"Sub", "link", "ordner.mp3", "sub2"}));
    EXPECT_EQ(namen(dateiTeil), namen(plat::readFolder(R, plat::EntryKind::Files, "*.mp3")));
    for (const plat::FolderEntry& e : ordnerTeil.entries)
        EXPECT_EQ(e.outsideTree, e.name == "link") << e.name;

    // The folder list hands its read to the file list: both show what they
    // show after reading the folder each on its own.
    ui::TDirectoryListBox ordnerListe(nullptr);
    ui::TFileListBox dateiListe(nullptr);
    dateiListe.setMask("*.mp3");
    ordnerListe.setDirectory(R, dateiListe);
    // The subfolders come in Windows name order, which ignores case, unlike the byte-sorted lists
    // above: "link", "ordner.mp3", "Sub", "sub2".
    EXPECT_EQ(ordnerListe.subfolders(), (std::vector<std::string>{"link", "ordner.mp3", "Sub", "sub2"}));
    EXPECT_EQ(dateiListe.directory(), ordnerListe.directory());
    EXPECT_EQ(dateiListe.names(), (std::vector<std::string>{"a.mp3", "B.MP3", "verweis.mp3"}));
}

TEST_F(Folders, AWalkLeavesOutLinkedFoldersKernelFoldersAndOtherDrivesFolders) {
    ordner("echt");
    ordner("laufwerk");
    std::filesystem::create_directory_symlink("echt", baum.path("verweis"));
    setenv("SONBRIX_DRIVES", ("M=" + baum.host + "/laufwerk").c_str(), 1);
    std::vector<std::string> draussen;
    for (const plat::FolderEntry& e : plat::readFolder(R, plat::EntryKind::Folders).entries)
        if (e.outsideTree) draussen.push_back(e.name);
    std::sort(draussen.begin(), draussen.end());
    EXPECT_EQ(draussen, (std::vector<std::string>{"laufwerk", "verweis"}));

    std::vector<std::string> wurzel;
    for (const plat::FolderEntry& e : plat::readFolder("Z:\\", plat::EntryKind::Folders).entries)
        if (e.outsideTree) wurzel.push_back(e.name);
    for (const char* k : {"proc", "sys", "dev"})
        EXPECT_NE(std::find(wurzel.begin(), wurzel.end(), k), wurzel.end()) << k;
    EXPECT_EQ(std::find(wurzel.begin(), wurzel.end(), "tmp"), wurzel.end());
}

// The expected order folds case and puts "A" before "a". A shorter name comes before a longer one
// with the same start ("c" before "C1"), and the underscore comes after the letters.
TEST(FolderNames, WindowsOrderIgnoresCase) {
    std::vector<std::string> v{"b", "A", "a", "_x", "C1", "c"};
    std::sort(v.begin(), v.end(), [](const std::string& a, const std::string& b) { return plat::nameLess(a, b); });
    EXPECT_EQ(v, (std::vector<std::string>{"A", "a", "b", "c", "C1", "_x"}));
}

// Case comes from disk, and a trailing backslash and "." parts are dropped. A part that does not
// exist keeps its spelling, and a bare "z:" becomes the drive root. A path under R is not
// rewritten to its mapped letter, and an unknown drive gives an empty string.
TEST_F(Folders, CanonicalPathsKeepTheDriveAndTakeTheCaseFromDisk) {
    ordner("Musik/Alben");
    EXPECT_EQ(plat::canonicalWinPath(R + "\\MUSIK\\alben\\"), R + "\\Musik\\Alben");
    EXPECT_EQ(plat::canonicalWinPath(R + "\\musik\\.\\neu"), R + "\\Musik\\neu");
    EXPECT_EQ(plat::canonicalWinPath("z:"), "Z:\\");
    setenv("SONBRIX_DRIVES", ("M=" + baum.host + "/Musik").c_str(), 1);
    EXPECT_EQ(plat::canonicalWinPath("m:\\ALBEN"), "M:\\Alben");
    EXPECT_EQ(plat::canonicalWinPath(R + "\\Musik"), R + "\\Musik"); // not turned into M:
    EXPECT_EQ(plat::canonicalWinPath("Q:\\x"), "");
}

// M: maps to a missing folder and is left out, and the share has no letter. The result is in
// letter order although M: is mapped first.
TEST_F(Folders, DrivesThatExistInLetterOrder) {
    ordner("d");
    setenv("SONBRIX_DRIVES", ("M=" + baum.host + "/fehlt;D=" + baum.host + "/d;\\\\nas\\x=" + baum.host).c_str(), 1);
    std::vector<char> l;
    for (const plat::DriveInfo& d : plat::existingDrives()) l.push_back(d.letter);
    EXPECT_EQ(l, (std::vector<char>{'D', 'Z'}));
}

// The list holds the path from the drive root down to the current folder, then that folder's
// subfolders. It passes its folder to the linked file list and label, and it keeps its folder when
// a move fails.
TEST_F(Folders, TheFolderListShowsThePathDownToTheFolderThenItsSubfoldersAndMovesItsLinks) {
    datei("Musik/b/x.mp3");
    datei("Musik/A/y.MP3");
    datei("Musik/lied.mp3");
    datei("Musik/text.txt");
    QWidget host;
    ui::TDirectoryListBox dirs(&host);
    ui::TFileListBox files(&host);
    ui::TLabel label(&host);
    files.setMask("*.mp3");
    dirs.fileList = &files;
    dirs.dirLabel = &label;
    dirs.setDirectory(R + "\\musik");
    EXPECT_EQ(dirs.directory(), R + "\\Musik");
    EXPECT_EQ(dirs.subfolders(), (std::vector<std::string>{"A", "b"}));
    EXPECT_EQ(dirs.item(0), "z:\\");
    // With the subfolders "A" and "b" last, the current folder "Musik" is at count()-3, which is
    // also the selected index.
    EXPECT_EQ(dirs.item(dirs.count() - 3), "Musik");
    EXPECT_EQ(dirs.item(dirs.count() - 1), "b");
    EXPECT_EQ(dirs.itemIndex(), dirs.count() - 3);
    EXPECT_EQ(files.directory(), R + "\\Musik");
    EXPECT_EQ(files.names(), (std::vector<std::string>{"lied.mp3"}));
    EXPECT_EQ(label.caption(), R + "\\Musik");

    dirs.openItem(dirs.count() - 2); // "A"
    EXPECT_EQ(dirs.directory(), R + "\\Musik\\A");
    EXPECT_EQ(files.names(), (std::vector<std::string>{"y.MP3"}));
    // "A" has no subfolders, so its own line is last and count()-2 is the "Musik" line above it.
    dirs.openItem(dirs.count() - 2); // one up: "Musik"
    EXPECT_EQ(dirs.directory(), R + "\\Musik");

    try {
        dirs.setDirectory(R + "\\fehlt");
        ADD_FAILURE() << "no error";
    } catch (const ui::EInOutError& e) {
        EXPECT_EQ(e.code, 3);
        // rfind at position 0 tests that the message starts with the error number.
        EXPECT_EQ(std::string(e.what()).rfind("E/A-Fehler 3 (", 0), 0u);
    }
    EXPECT_EQ(dirs.directory(), R + "\\Musik"); // stays where it was
    // A name without a drive is resolved below the current folder, taking its case from disk: "a"
    // becomes "A".
    dirs.setDirectory("a");                      // below the current folder
    EXPECT_EQ(dirs.directory(), R + "\\Musik\\A");
}
