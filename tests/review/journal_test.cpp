// The undo journal and the marked files: marking writes the line before the
// renaming, undo and delete keep the lines of files that stayed marked, and
// neither failing disks nor a killed process leave a marked file without
// its line or lose a file.
#include "maintenance/undojournal.h"

#include "common/fremdsperre.h"
#include "common/tempdir.h"
#include "platform/errortext.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using undojournal::Markierung;

namespace {

// Clears injected file faults in its destructor, so an ASSERT leaving a test early does not carry
// a fault into the next test.
struct Faults {
    ~Faults() { plat::clearFileFaults(); }
};

class Journal : public ::testing::Test {
protected:
    TempDir dir;
    Faults faults;
    // journalpfad puts Undo.TMP into the folder it is given, which text() reads back.
    std::string journal() const { return undojournal::journalpfad(dir.win()); }
    std::string text() const { return dir.read("Undo.TMP"); }
    bool da(const std::string& rel) const { return fs::exists(dir.path(rel)); }
};

// The file gets "(d)" appended to its name, and its old Windows path goes into the journal, each
// line closed by CR LF.
TEST_F(Journal, MarkingRenamesToTheMarkedNameAndAppendsTheOldPathWithCrLf) {
    dir.write("A.MP3", "a");
    dir.write("b \xC3\xA4.mp3", "b"); // UTF-8 on the host
    EXPECT_EQ(undojournal::markieren(journal(), dir.win("A.MP3")), Markierung::Markiert);
    // The name is given in the program's single-byte form and still reaches the file whose host
    // name is in UTF-8.
    EXPECT_EQ(undojournal::markieren(journal(), dir.win("b \xE4.mp3")), Markierung::Markiert);
    EXPECT_FALSE(da("A.MP3"));
    EXPECT_EQ(dir.read("A.MP3(d)"), "a");
    EXPECT_EQ(dir.read("b \xC3\xA4.mp3(d)"), "b");
    // Windows-1252 in the journal, as the program names the file.
    EXPECT_EQ(text(), dir.win("A.MP3") + "\r\n" + dir.win("b \xE4.mp3") + "\r\n");
}

// The taken marked name stops the rename, so neither file changes; no journal is created, and an
// existing one keeps its bytes.
TEST_F(Journal, AnExistingMarkedNameStopsTheMarkingAndTouchesNothing) {
    dir.write("A.mp3", "neu");
    dir.write("A.mp3(d)", "alt");
    EXPECT_EQ(undojournal::markieren(journal(), dir.win("A.mp3")), Markierung::Umbenennungfehler);
    EXPECT_EQ(dir.read("A.mp3"), "neu");
    EXPECT_EQ(dir.read("A.mp3(d)"), "alt");
    EXPECT_FALSE(da("Undo.TMP")) << "no journal for a marking that did not happen";

    dir.write("Undo.TMP", "C:\\x.mp3\r\n");
    EXPECT_EQ(undojournal::markieren(journal(), dir.win("A.mp3")), Markierung::Umbenennungfehler);
    EXPECT_EQ(text(), "C:\\x.mp3\r\n");
}

// A dangling link (its target on a disk that went away) is renamed like any
// file: its line stays, or nothing would ever name it back.
TEST_F(Journal, AMarkedLinkWhoseTargetIsGoneKeepsItsLine) {
    fs::create_symlink(dir.path("weg/song.mp3"), dir.path("song.mp3"));
    EXPECT_EQ(undojournal::markieren(journal(), dir.win("song.mp3")), Markierung::Markiert);
    EXPECT_TRUE(fs::is_symlink(dir.path("song.mp3(d)")));
    EXPECT_EQ(text(), dir.win("song.mp3") + "\r\n");
}

// The first write to the journal fails; since the line comes before the rename, the file stays
// unmarked and the journal keeps its old line.
TEST_F(Journal, AJournalLineThatCannotBeWrittenLeavesTheFileUnmarked) {
    dir.write("A.mp3", "a");
    dir.write("Undo.TMP", "C:\\x.mp3\r\n");
    plat::failFileOperation(plat::FileOp::Write, 1, dir.win("Undo.TMP"));
    EXPECT_EQ(undojournal::markieren(journal(), dir.win("A.mp3")), Markierung::Journalfehler);
    EXPECT_EQ(dir.read("A.mp3"), "a");
    EXPECT_FALSE(da("A.mp3(d)"));
    EXPECT_EQ(text(), "C:\\x.mp3\r\n");
}

// The rename fails after the line was written; the line is taken out again, and because it was the
// only one the journal file goes too.
TEST_F(Journal, AFailedRenameTakesItsLineBack) {
    dir.write("A.mp3", "a");
    plat::failFileOperation(plat::FileOp::Rename, 1, dir.win("A.mp3"));
    EXPECT_EQ(undojournal::markieren(journal(), dir.win("A.mp3")), Markierung::Umbenennungfehler);
    EXPECT_EQ(dir.read("A.mp3"), "a");
    EXPECT_FALSE(da("Undo.TMP"));
}

// A hand-written journal without a final CR LF gets one before the new line, so the two paths are
// not merged into one line.
TEST_F(Journal, ALineIsNeverAppendedToALastLineWithoutItsEnd) {
    dir.write("A.mp3", "a");
    dir.write("Undo.TMP", "C:\\von Hand.mp3");
    EXPECT_EQ(undojournal::markieren(journal(), dir.win("A.mp3")), Markierung::Markiert);
    EXPECT_EQ(text(), "C:\\von Hand.mp3\r\n" + dir.win("A.mp3") + "\r\n");
}

// Undo reports progress once per line, blank lines included: five lines give 1 to 5.
TEST_F(Journal, UndoRestoresEveryLineUntrimmedAndDeletesTheJournal) {
    // Two runs in one journal, a line with trailing blanks, an empty line
    // and the line of a marking that never happened (its file has its name).
    dir.write("A.mp3(d)", "a");
    dir.write("B.mp3  (d)", "b");
    dir.write("C.mp3(d)", "c");
    dir.write("nie.mp3", "n");
    // The blank-only line and the nie.mp3 line restore nothing and leave nothing behind; the
    // trailing blanks of B.mp3 are kept as part of its name.
    dir.write("Undo.TMP", dir.win("A.mp3") + "\r\n" + dir.win("B.mp3  ") + "\r\n  \r\n" + dir.win("nie.mp3") +
                              "\r\n" + dir.win("C.mp3") + "\r\n");
    std::vector<int> stand;
    const undojournal::Lauf l = undojournal::rueckgaengig(journal(), [&](int n) { stand.push_back(n); });
    EXPECT_TRUE(l.gelesen);
    EXPECT_TRUE(l.uebrig.empty());
    EXPECT_EQ(dir.read("A.mp3"), "a");
    EXPECT_EQ(dir.read("B.mp3  "), "b");
    EXPECT_EQ(dir.read("C.mp3"), "c");
    EXPECT_EQ(dir.read("nie.mp3"), "n");
    EXPECT_FALSE(da("Undo.TMP"));
    EXPECT_EQ(stand, (std::vector<int>{1, 2, 3, 4, 5}));
}

// A marked name that is missing proves nothing (the folder may be the empty
// mount point of a disk not mounted): where the old name is missing too,
// the line stays and its file is named with those that stayed marked.
TEST_F(Journal, ALineWhoseFileIsMissingUnderBothNamesStaysForUndoAndDelete) {
    // Runs the same journal through undo, then delete; A is restored or deleted while weg.mp3
    // stays listed as weg.mp3(d) with its line.
    for (const bool zurueck : {true, false}) {
        dir.write("A.mp3(d)", "a");
        dir.write("Undo.TMP", dir.win("weg.mp3") + "\r\n" + dir.win("A.mp3") + "\r\n");
        const undojournal::Lauf l = zurueck ? undojournal::rueckgaengig(journal()) : undojournal::loeschen(journal());
        EXPECT_EQ(l.uebrig, (std::vector<std::string>{dir.win("weg.mp3(d)")})) << zurueck;
        EXPECT_EQ(text(), dir.win("weg.mp3") + "\r\n") << zurueck;
        EXPECT_EQ(da("A.mp3"), zurueck);
        EXPECT_FALSE(da("A.mp3(d)"));
        // After the undo round A.mp3 exists, so it is removed before the delete round; after the
        // delete round there is nothing to remove.
        fs::remove(dir.path("A.mp3"));
    }
}

// An index written on Windows names a folder in any case; only the file's
// own name counts as written.
TEST_F(Journal, MarkAndUndoThroughAPathWhoseFolderDiffersInCaseFromTheDisk) {
    fs::create_directory(dir.path("Musik"));
    dir.write("Musik/Song.mp3", "s");
    const std::string pfad = dir.win("MUSIK\\Song.mp3");
    // The file name differs from the disk only in case and counts as another file, so no rename
    // happens.
    EXPECT_EQ(undojournal::markieren(journal(), dir.win("MUSIK\\song.mp3")), Markierung::Umbenennungfehler)
        << "a file name in another case is another file";
    EXPECT_EQ(undojournal::markieren(journal(), pfad), Markierung::Markiert);
    EXPECT_EQ(dir.read("Musik/Song.mp3(d)"), "s");
    EXPECT_FALSE(da("Musik/Song.mp3"));
    // The journal keeps the path as given, with the folder in its other case.
    EXPECT_EQ(text(), pfad + "\r\n");
    const undojournal::Lauf l = undojournal::rueckgaengig(journal());
    EXPECT_TRUE(l.uebrig.empty());
    EXPECT_EQ(dir.read("Musik/Song.mp3"), "s");
    EXPECT_FALSE(da("Musik/Song.mp3(d)"));
    EXPECT_FALSE(da("Undo.TMP"));

    // The delete reaches it the same way.
    EXPECT_EQ(undojournal::markieren(journal(), pfad), Markierung::Markiert);
    EXPECT_TRUE(undojournal::loeschen(journal()).uebrig.empty());
    EXPECT_FALSE(da("Musik/Song.mp3(d)"));
    EXPECT_FALSE(da("Undo.TMP"));
}

// A already exists under its old name, so A(d) is not renamed over it; its line stays while B is
// restored.
TEST_F(Journal, AnUndoWhoseOldNameIsTakenReplacesNothingAndKeepsItsLine) {
    dir.write("A.mp3(d)", "markiert");
    dir.write("A.mp3", "inzwischen neu");
    dir.write("B.mp3(d)", "b");
    dir.write("Undo.TMP", dir.win("A.mp3") + "\r\n" + dir.win("B.mp3") + "\r\n");
    const undojournal::Lauf l = undojournal::rueckgaengig(journal());
    EXPECT_EQ(l.uebrig, (std::vector<std::string>{dir.win("A.mp3(d)")}));
    EXPECT_EQ(dir.read("A.mp3"), "inzwischen neu");
    EXPECT_EQ(dir.read("A.mp3(d)"), "markiert");
    EXPECT_EQ(dir.read("B.mp3"), "b");
    EXPECT_EQ(text(), dir.win("A.mp3") + "\r\n");
}

TEST_F(Journal, DeleteRemovesTheMarkedFilesAndKeepsTheLinesOfThoseThatStay) {
    dir.write("A.mp3(d)", "a");
    dir.write("B.mp3(d)", "b");
    dir.write("B.mp3", "die andere Datei");
    dir.write("Undo.TMP", dir.win("A.mp3") + "\r\n" + dir.win("B.mp3") + "\r\n");
    // The delete of B.mp3(d) fails; that file stays listed and keeps its line, while the unmarked
    // B.mp3 is never touched.
    plat::failFileOperation(plat::FileOp::Delete, 1, dir.win("B.mp3(d)"));
    const undojournal::Lauf l = undojournal::loeschen(journal());
    EXPECT_EQ(l.uebrig, (std::vector<std::string>{dir.win("B.mp3(d)")}));
    EXPECT_FALSE(da("A.mp3(d)"));
    EXPECT_EQ(dir.read("B.mp3(d)"), "b");
    EXPECT_EQ(dir.read("B.mp3"), "die andere Datei") << "only marked names are deleted";
    EXPECT_EQ(text(), dir.win("B.mp3") + "\r\n");

    plat::clearFileFaults();
    // With the fault gone a second delete finishes and removes the journal.
    EXPECT_TRUE(undojournal::loeschen(journal()).uebrig.empty());
    EXPECT_FALSE(da("B.mp3(d)"));
    EXPECT_FALSE(da("Undo.TMP"));
}

// A journal that cannot be read names no file for certain: undo and delete
// fail as unread and touch neither the journal nor a marked file.
TEST_F(Journal, UndoAndDeleteWhoseJournalReadFailsChangeNothing) {
    const std::string zeilen = dir.win("A.mp3") + "\r\n" + dir.win("B.mp3") + "\r\n";
    for (const bool zurueck : {true, false}) {
        dir.write("A.mp3(d)", "a");
        dir.write("B.mp3(d)", "b");
        dir.write("Undo.TMP", zeilen);
        // The first read of the journal fails, so neither run knows which files it names.
        plat::failFileOperation(plat::FileOp::Read, 1, journal());
        const undojournal::Lauf l = zurueck ? undojournal::rueckgaengig(journal()) : undojournal::loeschen(journal());
        plat::clearFileFaults();
        // gelesen false is how callers tell a failed read from a run that found nothing.
        EXPECT_FALSE(l.gelesen) << zurueck;
        EXPECT_EQ(text(), zeilen) << zurueck;
        EXPECT_EQ(dir.read("A.mp3(d)"), "a") << zurueck;
        EXPECT_EQ(dir.read("B.mp3(d)"), "b") << zurueck;
        EXPECT_FALSE(da("A.mp3")) << zurueck;
        EXPECT_FALSE(da("B.mp3")) << zurueck;
    }
    // Once the journal reads again, the undo does its work.
    const undojournal::Lauf l = undojournal::rueckgaengig(journal());
    EXPECT_TRUE(l.gelesen);
    EXPECT_EQ(dir.read("A.mp3"), "a");
    EXPECT_FALSE(da("Undo.TMP"));
}

TEST_F(Journal, AnEmptyJournalCountsAsOneLine) {
    EXPECT_EQ(undojournal::zeilenzahl({}), 1);
    EXPECT_EQ(undojournal::zeilenzahl({"a", "b"}), 2);
}

// ---- the journal's lock on file systems without locks, and held elsewhere

TEST_F(Journal, WhereTheFileSystemOffersNoLockMarkingUndoAndDeleteWorkAsBefore) {
    // Each errno means the file system offers no lock; the operations run without one and report
    // it through ohneSperre.
    for (int fehler : {ENOLCK, EOPNOTSUPP, ENOSYS}) {
        SCOPED_TRACE(fehler);
        TempDir d;
        const std::string j = undojournal::journalpfad(d.win());
        // The last argument is the errno the lock call reports.
        plat::failFileOperation(plat::FileOp::Lock, 0, j, fehler);
        std::vector<std::string> notiert;
        undojournal::Sperre s;
        s.ohneSperre = [&](const std::string& z) { notiert.push_back(z); };
        d.write("A.mp3", "a");
        d.write("B.mp3", "b");
        EXPECT_EQ(undojournal::markieren(j, d.win("A.mp3"), {}, s), Markierung::Markiert);
        EXPECT_EQ(undojournal::markieren(j, d.win("B.mp3"), {}, s), Markierung::Markiert);
        EXPECT_EQ(d.read("Undo.TMP"), d.win("A.mp3") + "\r\n" + d.win("B.mp3") + "\r\n");
        const undojournal::Lauf zurueck = undojournal::rueckgaengig(j, {}, s);
        EXPECT_TRUE(zurueck.gelesen);
        EXPECT_EQ(d.read("A.mp3"), "a");
        EXPECT_EQ(d.read("B.mp3"), "b");
        EXPECT_FALSE(fs::exists(d.path("Undo.TMP")));

        EXPECT_EQ(undojournal::markieren(j, d.win("A.mp3"), {}, s), Markierung::Markiert);
        EXPECT_TRUE(undojournal::loeschen(j, {}, s).gelesen);
        EXPECT_FALSE(fs::exists(d.path("A.mp3(d)")));
        EXPECT_FALSE(fs::exists(d.path("Undo.TMP")));

        EXPECT_EQ(undojournal::markieren(j, d.win("B.mp3"), {}, s), Markierung::Markiert);
        EXPECT_TRUE(undojournal::entfernen(j, s));
        EXPECT_FALSE(fs::exists(d.path("Undo.TMP")));

        // One line for the debug log each time the journal went without its lock.
        ASSERT_EQ(notiert.size(), 7u);
        EXPECT_EQ(notiert[0], "Lowlevel: undo without lock: " + j + " (" + plat::errorText(fehler) + ")");
        plat::clearFileFaults();
    }
}

// EIO is a real lock failure: every operation fails, no file or journal changes, and ohneSperre is
// never called.
TEST_F(Journal, ALockThatFailsOtherwiseFailsEveryOperationAsBefore) {
    dir.write("A.mp3", "a");
    dir.write("B.mp3(d)", "b");
    dir.write("Undo.TMP", dir.win("B.mp3") + "\r\n");
    plat::failFileOperation(plat::FileOp::Lock, 0, journal(), EIO);
    bool notiert = false;
    undojournal::Sperre s;
    s.ohneSperre = [&](const std::string&) { notiert = true; };
    EXPECT_EQ(undojournal::markieren(journal(), dir.win("A.mp3"), {}, s), Markierung::Journalfehler);
    EXPECT_TRUE(da("A.mp3"));
    EXPECT_FALSE(undojournal::rueckgaengig(journal(), {}, s).gelesen);
    EXPECT_FALSE(undojournal::loeschen(journal(), {}, s).gelesen);
    EXPECT_TRUE(da("B.mp3(d)"));
    EXPECT_FALSE(undojournal::entfernen(journal(), s));
    EXPECT_EQ(text(), dir.win("B.mp3") + "\r\n");
    EXPECT_FALSE(notiert);
}

// Sets the lock wait bound for its lifetime and restores the previous bound in its destructor.
struct JournalLockBound {
    explicit JournalLockBound(int64_t ms) : alt(plat::lockWaitBound()) { plat::setLockWaitBound(ms); }
    ~JournalLockBound() { plat::setLockWaitBound(alt); }
    int64_t alt;
};

// FremdeSperre holds the journal's lock from outside, so every operation waits up to the 300 ms
// bound and then fails.
TEST_F(Journal, AnotherProgramHoldingTheLockBeyondTheBoundFailsEveryOperationAndChangesNothing) {
    dir.write("A.mp3", "a");
    dir.write("B.mp3(d)", "b");
    dir.write("Undo.TMP", dir.win("B.mp3") + "\r\n");
    FremdeSperre andere(dir.path("Undo.TMP"));
    ASSERT_TRUE(andere.haelt());
    const JournalLockBound grenze(300);
    int gewartet = 0, fertig = 0;
    undojournal::Sperre s;
    // The wait callback always returns true and only counts its calls; gewartet is the callback
    // run when one wait ends.
    s.warten = [&](int64_t) { return ++gewartet > 0; };
    s.gewartet = [&] { ++fertig; };
    // Milliseconds a call took, on the steady clock so changes to the wall clock do not matter.
    const auto dauert = [](const auto& f) {
        const auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<int64_t> dauern;
    dauern.push_back(dauert([&] {
        EXPECT_EQ(undojournal::markieren(journal(), dir.win("A.mp3"), {}, s), Markierung::Journalfehler);
    }));
    dauern.push_back(dauert([&] { EXPECT_FALSE(undojournal::rueckgaengig(journal(), {}, s).gelesen); }));
    dauern.push_back(dauert([&] { EXPECT_FALSE(undojournal::loeschen(journal(), {}, s).gelesen); }));
    dauern.push_back(dauert([&] { EXPECT_FALSE(undojournal::entfernen(journal(), s)); }));
    // Each operation waited at least the bound and ended well within 5 s.
    for (int64_t ms : dauern) {
        EXPECT_GE(ms, 300);
        EXPECT_LT(ms, 5000) << "the wait is bounded";
    }
    // More than four wait calls across four operations, with exactly one end notice for each
    // operation.
    EXPECT_GT(gewartet, 4);
    EXPECT_EQ(fertig, 4) << "each wait is told when it is over";
    EXPECT_TRUE(da("A.mp3"));
    EXPECT_TRUE(da("B.mp3(d)"));
    EXPECT_EQ(text(), dir.win("B.mp3") + "\r\n");

    // Once the other program lets go, all works again, without a wait.
    andere.loslassen();
    fertig = 0;
    // With the lock released nothing waits, so fertig stays 0; the undo restores A and the older
    // marked B.
    EXPECT_EQ(undojournal::markieren(journal(), dir.win("A.mp3"), {}, s), Markierung::Markiert);
    EXPECT_TRUE(undojournal::rueckgaengig(journal(), {}, s).uebrig.empty());
    EXPECT_TRUE(da("A.mp3"));
    EXPECT_TRUE(da("B.mp3"));
    EXPECT_EQ(fertig, 0);
}

// ---- every failure in turn, and kill -9: the invariant of the marked files

// Files f0.mp3 .. f<n-1>.mp3 in `dir`, each holding its own name.
void anlegen(const TempDir& dir, int n) {
    for (int i = 0; i < n; ++i) dir.write("f" + std::to_string(i) + ".mp3", "f" + std::to_string(i));
}

// No file lost or doubled, and every marked file has its journal line.
void pruefe(const TempDir& dir, int n, const std::string& wann) {
    // A journal that cannot be read gives an empty set, so then any marked file fails the check.
    std::set<std::string> zeilen;
    std::string data;
    if (plat::readFile(dir.win("Undo.TMP"), data))
        for (const std::string& z : plat::splitLines(data)) zeilen.insert(z);
    for (int i = 0; i < n; ++i) {
        const std::string name = "f" + std::to_string(i) + ".mp3";
        const bool normal = fs::exists(dir.path(name));
        const bool markiert = fs::exists(dir.path(name + "(d)"));
        // Exactly one of the two names exists: both means the file is doubled, neither means it is
        // lost.
        ASSERT_NE(normal, markiert) << wann << ": " << name << (normal ? " twice" : " lost");
        ASSERT_EQ(dir.read(markiert ? name + "(d)" : name), "f" + std::to_string(i)) << wann;
        if (markiert) {
            ASSERT_TRUE(zeilen.count(dir.win(name))) << wann << ": " << name << "(d) without its line";
        }
    }
}

// Each file operation type fails in turn at its nth occurrence, n from 1 to 10, during marking and
// then during undo; after each step pruefe checks the invariant.
TEST_F(Journal, RenamesDeletesAndJournalWritesFailingInTurnNeverLoseAMarkedFile) {
    constexpr int n = 4;
    for (plat::FileOp op : {plat::FileOp::Rename, plat::FileOp::Write, plat::FileOp::Delete, plat::FileOp::Open}) {
        for (int nth = 1; nth <= 2 * n + 2; ++nth) {
            TempDir d;
            anlegen(d, n);
            const std::string j = undojournal::journalpfad(d.win());
            const std::string wann = "op " + std::to_string(static_cast<int>(op)) + " nth " + std::to_string(nth);
            // Marking, with one failure somewhere.
            plat::failFileOperation(op, nth);
            for (int i = 0; i < n; ++i) undojournal::markieren(j, d.win("f" + std::to_string(i) + ".mp3"));
            plat::clearFileFaults();
            pruefe(d, n, wann + " marking");
            // Undo with one failure: what stays marked keeps its line.
            plat::failFileOperation(op, nth);
            undojournal::rueckgaengig(j);
            plat::clearFileFaults();
            pruefe(d, n, wann + " undo");
            // A second undo finishes the work.
            undojournal::rueckgaengig(j);
            for (int i = 0; i < n; ++i) ASSERT_TRUE(fs::exists(d.path("f" + std::to_string(i) + ".mp3"))) << wann;
        }
    }
}

// Forks and runs JOURNAL_HELPER with the given arguments; the child ends with _exit(127) if execv
// fails, so it never returns into the test.
pid_t starte(const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>(JOURNAL_HELPER)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(JOURNAL_HELPER, argv.data());
        ::_exit(127);
    }
    return pid;
}

// A negative delay lets the helper run to its end; otherwise it is sent SIGKILL after that many
// microseconds, which may come after it already finished.
int helfer(const std::vector<std::string>& args, int killNachMikrosekunden) {
    const pid_t pid = starte(args);
    if (killNachMikrosekunden >= 0) {
        ::usleep(static_cast<useconds_t>(killNachMikrosekunden));
        ::kill(pid, SIGKILL);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    // A killed helper gives the negative signal number, so -SIGKILL tells a cut-off run from a
    // normal exit status.
    return WIFSIGNALED(st) ? -WTERMSIG(st) : WEXITSTATUS(st);
}

TEST_F(Journal, AProcessKilledAtRandomPointsLeavesNoMarkedFileWithoutItsLine) {
    constexpr int n = 300;
    // A fixed seed makes the kill times the same on every run.
    std::mt19937 zufall(20261216);
    std::uniform_int_distribution<int> wann(0, 40000);
    int getoetet = 0;
    for (int runde = 0; runde < 12; ++runde) {
        TempDir d;
        anlegen(d, n);
        const std::string j = undojournal::journalpfad(d.win());
        const int t1 = wann(zufall), t2 = wann(zufall);
        // Counts only runs that were really cut off; a kill after the helper ended counts as 0.
        getoetet += helfer({"mark", j, d.win(), std::to_string(n)}, t1) == -SIGKILL;
        pruefe(d, n, "mark killed after " + std::to_string(t1) + " us");
        getoetet += helfer({"undo", j}, t2) == -SIGKILL;
        pruefe(d, n, "undo killed after " + std::to_string(t2) + " us");
        // Marking more after a broken undo appends to the same journal.
        helfer({"mark", j, d.win(), std::to_string(n / 2)}, wann(zufall));
        pruefe(d, n, "second marking");
        // A final undo run to its end leaves nothing listed and so exits 0.
        ASSERT_EQ(helfer({"undo", j}, -1), 0);
        for (int i = 0; i < n; ++i) ASSERT_TRUE(fs::exists(d.path("f" + std::to_string(i) + ".mp3")));
        ASSERT_FALSE(fs::exists(d.path("Undo.TMP")));
    }
    // At least one kill must land inside a run, or the test proves nothing.
    EXPECT_GT(getoetet, 0) << "no run was killed before its end";
}

// ---- two programs sharing one program folder, and so one journal

// Files f0.mp3 .. f<n-1>.mp3 in the subfolder `ordner`.
void anlegen(const TempDir& dir, const std::string& ordner, int n) {
    // Each file holds "x"; these tests check names and lines, not contents.
    fs::create_directory(dir.path(ordner));
    for (int i = 0; i < n; ++i) dir.write(ordner + "/f" + std::to_string(i) + ".mp3", "x");
}

// Each marking flushes its line; a memory file system keeps 4,000 of them quick.
std::string speicherordner() { return ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp"; }

// Two helpers mark 2000 files each, concurrently, into one journal; the result must hold 4000
// lines.
TEST_F(Journal, TwoProgramsMarkingIntoOneJournalKeepEveryLine) {
    constexpr int n = 2000;
    TempDir d(speicherordner());
    anlegen(d, "a", n);
    anlegen(d, "b", n);
    const std::string j = undojournal::journalpfad(d.win());
    const pid_t a = starte({"mark", j, d.win("a"), std::to_string(n)});
    const pid_t b = starte({"mark", j, d.win("b"), std::to_string(n)});
    int st = 0;
    ASSERT_EQ(::waitpid(a, &st, 0), a);
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    ASSERT_EQ(::waitpid(b, &st, 0), b);
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);

    const std::string data = d.read("Undo.TMP");
    const std::vector<std::string> zeilen = plat::splitLines(data);
    EXPECT_EQ(zeilen.size(), 2u * n);
    const std::set<std::string> menge(zeilen.begin(), zeilen.end());
    size_t laenge = 0, ohneZeile = 0;
    for (const std::string ordner : {"a", "b"}) {
        for (int i = 0; i < n; ++i) {
            const std::string name = ordner + "/f" + std::to_string(i) + ".mp3";
            ASSERT_TRUE(fs::exists(d.path(name + "(d)"))) << name;
            ASSERT_FALSE(fs::exists(d.path(name))) << name;
            const std::string zeile = d.win(ordner + "\\f" + std::to_string(i) + ".mp3");
            ohneZeile += menge.count(zeile) == 0;
            // Each path plus its CR LF; the sum equals the file size only if no bytes were lost,
            // doubled or written between lines.
            laenge += zeile.size() + 2;
        }
    }
    EXPECT_EQ(ohneZeile, 0u) << "marked files without their line";
    // Whole lines, each with its CR LF, nothing between them.
    EXPECT_EQ(data.size(), laenge);
    // No LF is directly followed by a CR, as it would be after a stray or split line end.
    EXPECT_EQ(data.find("\n\r"), std::string::npos);
}

TEST_F(Journal, UndoAndDeleteOfOneProgramWhileAnotherMarksLoseNoLine) {
    constexpr int n = 2000;
    for (const char* art : {"undo", "delete"}) {
        TempDir d(speicherordner());
        anlegen(d, "a", n);
        const std::string j = undojournal::journalpfad(d.win());
        const pid_t markierer = starte({"mark", j, d.win("a"), std::to_string(n)});
        int laeufe = 0, st = 0;
        // Repeats full undo or delete runs for as long as the marker is still running, so the runs
        // overlap its markings.
        while (::waitpid(markierer, &st, WNOHANG) == 0) {
            helfer({art, j}, -1);
            ++laeufe;
        }
        ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << art;
        EXPECT_GT(laeufe, 1) << art << ": the runs did not overlap the marking";
        // What the runs did not reach has its line for the last one.
        helfer({art, j}, -1);
        int ohneZeile = 0;
        for (int i = 0; i < n; ++i) {
            const std::string name = "a/f" + std::to_string(i) + ".mp3";
            // Any file still under its marked name at this point has lost its line.
            ohneZeile += fs::exists(d.path(name + "(d)"));
            // After undo every file is back under its name; after delete none is.
            EXPECT_EQ(fs::exists(d.path(name)), std::string(art) == "undo") << art << ": " << name;
        }
        EXPECT_EQ(ohneZeile, 0) << art << ": marked files without their line";
        EXPECT_FALSE(fs::exists(d.path("Undo.TMP"))) << art;
    }
}

} // namespace
