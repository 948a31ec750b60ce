// Names that differ only in case are two files on Linux, and the duplicate
// search finds exactly such copies: the review, the marking, the undo and
// the delete act only on the name as found or recorded. And a marked file
// whose folder cannot be reached (a disk not mounted, a folder not readable)
// keeps its journal line.
#include "review_fixture.h"

#include "common/ohne_fallocate.h"
#include "common/rechte.h"
#include "common/tempdir.h"
#include "maintenance/undojournal.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fs = std::filesystem;

namespace {

using CaseTwins = ReviewWindows;

// The delete goes by the exact name, so removing SONG.mp3 must leave song.mp3, which differs only
// in case. The later pair that names SONG.mp3 again is passed over going forward. Going back it is
// shown with that name's buttons disabled.
TEST_F(CaseTwins, DeletingOneTwinNeverReachesTheOtherWhenThePairShowsAgain) {
    // Both twins in one pair, the deleted one again in a later pair.
    findings({paar(datei("song.mp3"), datei("SONG.mp3")), paar(datei("SONG.mp3"), datei("ander.mp3")),
              datei("x.mp3")});
    // starteReview opens the first finding: the pair with song.mp3 in the first slot and SONG.mp3
    // in the second.
    starteReview();
    ASSERT_TRUE(doppeltesmp3->isVisible());
    // loeschen2 acts on the second slot, so the confirmation must name SONG.mp3 in exactly that
    // case, in the backslash form that dir.win builds.
    klicke(*doppeltesmp3->loeschen2);
    ASSERT_EQ(dateiloeschen->Label2->caption(), dir.win("Musik\\SONG.mp3"));
    klicke(*dateiloeschen->buttonja);
    ASSERT_FALSE(fs::exists(dir.path("Musik/SONG.mp3")));
    ASSERT_TRUE(fs::exists(dir.path("Musik/song.mp3")));
    // Once its file is deleted, the slot's delete button stays off, so the same name cannot be
    // deleted a second time.
    EXPECT_FALSE(doppeltesmp3->loeschen2->enabled());

    // Forward: the later pair of the deleted name is passed over.
    klicke(*doppeltesmp3->weiter);
    // The next finding after the skipped pair is the single file x.mp3, which is shown in its own
    // window rather than in the pair window.
    ASSERT_TRUE(zukleinesmp3->isVisible());
    EXPECT_EQ(zukleinesmp3->Datei->caption(), dir.win("Musik\\x.mp3"));

    // Back: the later pair, then the first, each with the deleted twin's
    // buttons disabled.
    klicke(*zukleinesmp3->Zurueck);
    // One step back lands on the second pair, where the deleted name sits in the first slot, so
    // slot 1 is the disabled one this time.
    ASSERT_TRUE(doppeltesmp3->isVisible());
    EXPECT_EQ(doppeltesmp3->Datei1->caption(), dir.win("Musik\\SONG.mp3"));
    EXPECT_FALSE(doppeltesmp3->loeschen1->enabled());
    EXPECT_FALSE(doppeltesmp3->abspielen1->enabled());
    EXPECT_TRUE(doppeltesmp3->loeschen2->enabled());
    // A second step back reaches the first pair, where the deleted name is in slot 2. The counter
    // reads 1 of the three findings.
    klicke(*doppeltesmp3->Zurueck);
    EXPECT_EQ(doppeltesmp3->Datei2->caption(), dir.win("Musik\\SONG.mp3"));
    EXPECT_EQ(doppeltesmp3->count->caption(), "1 / 3");
    EXPECT_FALSE(doppeltesmp3->loeschen2->enabled());
    EXPECT_FALSE(doppeltesmp3->abspielen2->enabled());
    EXPECT_TRUE(doppeltesmp3->loeschen1->enabled());
    // The copy that was never chosen survives every step, and the whole walk raises no message
    // box.
    EXPECT_TRUE(fs::exists(dir.path("Musik/song.mp3"))) << "the last copy";
    EXPECT_TRUE(dialogs.shown.empty());
}

// SONG.mp3 is removed behind the window's back. Playing or deleting it must neither fall back to
// song.mp3 nor touch it, which a lookup that ignores case would do.
TEST_F(CaseTwins, ATwinThatVanishedWhileItsPairShowsIsAMessageToPlayAndNoDelete) {
    findings({paar(datei("song.mp3"), datei("SONG.mp3"))});
    starteReview();
    ASSERT_TRUE(doppeltesmp3->loeschen2->enabled());
    // The removal comes after the pair is on screen, so the window still holds the vanished name
    // and its buttons are still enabled.
    fs::remove(dir.path("Musik/SONG.mp3"));

    // The play button of the vanished file raises only the not-found message and opens nothing.
    klicke(*doppeltesmp3->abspielen2);
    EXPECT_TRUE(geoeffnet.empty()) << "its twin is not played in its place";
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"Datei nicht gefunden, ggf. Datentr\xE4ger einlegen"}));

    // The delete of the vanished name is still confirmed, but it ends with song.mp3 holding the
    // same bytes it had before.
    klicke(*doppeltesmp3->loeschen2);
    klicke(*dateiloeschen->buttonja);
    EXPECT_EQ(dir.read("Musik/song.mp3"), mpegdaten(20000)) << "the last copy";
    // The vanished slot counts as deleted afterwards, while the twin's slot keeps its delete
    // button.
    EXPECT_FALSE(doppeltesmp3->loeschen2->enabled());
    EXPECT_TRUE(doppeltesmp3->loeschen1->enabled());
}

// In automatic mode each finding is marked without asking, by renaming it to name(d) and appending
// one journal line. The undo then renames every journaled name back.
TEST_F(CaseTwins, TheAutomaticModeMarksBothTwinsAndTheUndoRestoresBoth) {
    spezialfunktionen->Automatik->setChecked(true);
    // The two sizes give the twins different contents, so each restored file can be matched to its
    // own original.
    findings({datei("a.mp3", 5000), datei("A.mp3", 6000)});
    // The only answer is OK, for the end message. Any extra message for a failed rename would show
    // up as a second text.
    dialogs.answers = {"OK"};
    starteReview();
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{endmeldung()})) << "no renaming failed";
    EXPECT_EQ(dir.read("Musik/a.mp3(d)"), mpegdaten(5000));
    EXPECT_EQ(dir.read("Musik/A.mp3(d)"), mpegdaten(6000));
    // The journal holds one Windows path per line, ended by CRLF, in the order of marking, and
    // each name in its own case.
    EXPECT_EQ(dir.read("Undo.TMP"), dir.win("Musik\\a.mp3") + "\r\n" + dir.win("Musik\\A.mp3") + "\r\n");

    // The special functions window has to be showing before its undo button is clicked.
    ASSERT_NE(drive::zeige(*spezialfunktionen), nullptr);
    dialogs.clear();
    dialogs.answers = {"Yes"};
    klicke(*spezialfunktionen->undolast);
    EXPECT_EQ(dialogs.texts().back(), "      Fertig !     ");
    // Exactly two boxes appear: the confirmation and the end message. A rename that failed would
    // add a third.
    EXPECT_EQ(dialogs.shown.size(), 2u) << "nothing stayed marked";
    EXPECT_EQ(dir.read("Musik/a.mp3"), mpegdaten(5000));
    EXPECT_EQ(dir.read("Musik/A.mp3"), mpegdaten(6000));
    // The journal file is removed once every one of its lines has been restored.
    EXPECT_FALSE(fs::exists(dir.path("Undo.TMP")));
    spezialfunktionen->Hide();
}

// The undo renames a.mp3(d) back to a.mp3 even though A.mp3 has appeared meanwhile, because the
// two are different names. The newcomer keeps its own content.
TEST_F(CaseTwins, AnUndoRestoresANameWhoseTwinAppearedMeanwhile) {
    dir.write("Musik/a.mp3(d)", "markiert");
    dir.write("Musik/A.mp3", "neu dazu");
    dir.write("Undo.TMP", dir.win("Musik\\a.mp3") + "\r\n");
    ASSERT_NE(drive::zeige(*spezialfunktionen), nullptr);
    dialogs.answers = {"Yes"};
    klicke(*spezialfunktionen->undolast);
    EXPECT_EQ(dialogs.texts().back(), "      Fertig !     ");
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dir.read("Musik/a.mp3"), "markiert");
    EXPECT_EQ(dir.read("Musik/A.mp3"), "neu dazu");
    EXPECT_FALSE(fs::exists(dir.path("Musik/a.mp3(d)")));
    EXPECT_FALSE(fs::exists(dir.path("Undo.TMP")));
    spezialfunktionen->Hide();
}

// The journal names Song.mp3, so its marked file is Song.mp3(d), which does not exist. The delete
// must not take song.mp3(d) in its place.
TEST_F(CaseTwins, LoeschenOfALineWhoseMarkedFileIsGoneLeavesTheTwinsMarkedFile) {
    // Song.mp3(d) is gone; song.mp3(d) was marked by another line's run,
    // or by hand: it is not this line's file.
    dir.write("Musik/song.mp3(d)", "eine andere");
    dir.write("Undo.TMP", dir.win("Musik\\Song.mp3") + "\r\n");
    ASSERT_NE(drive::zeige(*spezialfunktionen), nullptr);
    dialogs.answers = {"Yes"};
    // delete_d deletes the marked file of every journal line, after the confirmation that is
    // answered Yes.
    klicke(*spezialfunktionen->delete_d);
    EXPECT_EQ(dialogs.texts().back(), "      Fertig !     ");
    EXPECT_EQ(dir.read("Musik/song.mp3(d)"), "eine andere");
    // Song.mp3 is missing under both names: its line stays and is named.
    const std::string zeile = dir.win("Musik\\Song.mp3") + "\r\n";
    // The second message, between the confirmation and the end message, names the marked file that
    // could not be deleted.
    EXPECT_EQ(dialogs.texts()[1], "Datei konnte nicht gel\xF6scht werden!\n\r" + dir.win("Musik\\Song.mp3(d)"));
    // A line whose file could not be deleted stays in the journal, unchanged.
    EXPECT_EQ(dir.read("Undo.TMP"), zeile);

    // The same for the undo.
    dialogs.clear();
    dialogs.answers = {"Yes"};
    klicke(*spezialfunktionen->undolast);
    EXPECT_EQ(dir.read("Musik/song.mp3(d)"), "eine andere");
    // The undo creates neither casing of the old name and reports the rename failure for the same
    // marked file.
    EXPECT_FALSE(fs::exists(dir.path("Musik/Song.mp3")));
    EXPECT_FALSE(fs::exists(dir.path("Musik/song.mp3")));
    EXPECT_EQ(dialogs.texts()[1], "Datei konnte nicht umbenannt werden!\n\r" + dir.win("Musik\\Song.mp3(d)"));
    EXPECT_EQ(dir.read("Undo.TMP"), zeile);
    spezialfunktionen->Hide();
}

// ---- a folder that cannot be reached

class Unreachable : public ReviewWindows {
protected:
    // The host path of the mount point; it stays an empty folder whenever nothing is mounted on
    // it.
    std::string mountpunkt;
    // Set while a bind mount is live, so that TearDown detaches it even when a test stops partway.
    bool gemountet = false;

    // Platte stands for the disk; its Musik folder appears under mnt only while the bind mount is
    // active.
    void SetUp() override {
        ReviewWindows::SetUp();
        fs::create_directories(dir.path("Platte/Musik"));
        fs::create_directories(dir.path("mnt"));
        mountpunkt = dir.path("mnt");
    }
    void TearDown() override {
        // MNT_DETACH unmounts lazily, so the teardown also succeeds when the mount is still in
        // use.
        if (gemountet) ::umount2(mountpunkt.c_str(), MNT_DETACH);
        // Each test here shows the special functions window, so it is hidden before the base
        // teardown runs.
        spezialfunktionen->Hide();
        ReviewWindows::TearDown();
    }
    // False with the reason when the system refuses the mount.
    bool mounten(std::string& warum) {
        // A bind mount of Platte onto mnt normally needs administrator rights; when it is refused,
        // the errno text becomes the reason for skipping.
        if (::mount(dir.path("Platte").c_str(), mountpunkt.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            warum = std::strerror(errno);
            return false;
        }
        gemountet = true;
        return true;
    }
    void abmelden() {
        // A plain umount that fails ends the test, because the checks that follow need the disk to
        // be gone.
        ASSERT_EQ(::umount2(mountpunkt.c_str(), 0), 0) << std::strerror(errno);
        gemountet = false;
    }
    // Every run asks a Yes/No question first. laufen answers Yes and clears the boxes, so the
    // indexes below count only this run's messages.
    void laufen(ui::TButton& knopf) {
        dialogs.clear();
        dialogs.answers = {"Yes"};
        klicke(knopf);
    }
};

// One journal line lies on the unmounted disk and one in a reachable folder. Both the delete and
// the undo handle the reachable line and keep the other, until the disk is mounted again.
TEST_F(Unreachable, UndoAndLoeschenKeepAndNameTheLinesOfADiskThatIsNotMounted) {
    std::string warum;
    if (!mounten(warum)) GTEST_SKIP() << "the system refuses a bind mount here: " << warum;
    // Written through the mount point, the file lives in Platte and is no longer visible under mnt
    // once the disk is unmounted.
    dir.write("mnt/Musik/song.mp3(d)", "auf der Platte");
    dir.write("Musik/da.mp3(d)", "hier");
    const std::string zeilen = dir.win("mnt\\Musik\\song.mp3") + "\r\n" + dir.win("Musik\\da.mp3") + "\r\n";
    dir.write("Undo.TMP", zeilen);
    abmelden();
    ASSERT_FALSE(fs::exists(dir.path("mnt/Musik")));
    ASSERT_NE(drive::zeige(*spezialfunktionen), nullptr);

    const std::string nichtDa = dir.win("mnt\\Musik\\song.mp3(d)");
    laufen(*spezialfunktionen->delete_d);
    // Three boxes: the confirmation, one failure naming the file on the disk, and the end message.
    ASSERT_EQ(dialogs.shown.size(), 3u) << ::testing::PrintToString(dialogs.texts());
    EXPECT_EQ(dialogs.shown[1].text, "Datei konnte nicht gel\xF6scht werden!\n\r" + nichtDa);
    EXPECT_EQ(dialogs.shown[2].text, "      Fertig !     ");
    EXPECT_FALSE(fs::exists(dir.path("Musik/da.mp3(d)")));
    // The reachable line is dropped because its marked file was deleted; only the disk's line is
    // left.
    EXPECT_EQ(dir.read("Undo.TMP"), dir.win("mnt\\Musik\\song.mp3") + "\r\n");

    laufen(*spezialfunktionen->undolast);
    ASSERT_EQ(dialogs.shown.size(), 3u) << ::testing::PrintToString(dialogs.texts());
    EXPECT_EQ(dialogs.shown[1].text, "Datei konnte nicht umbenannt werden!\n\r" + nichtDa);
    EXPECT_EQ(dir.read("Undo.TMP"), dir.win("mnt\\Musik\\song.mp3") + "\r\n");

    // The disk is back: the undo finds its file.
    ASSERT_TRUE(mounten(warum)) << warum;
    laufen(*spezialfunktionen->undolast);
    // After the remount the undo shows only the confirmation and the end message, and it empties
    // the journal.
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{dialogs.shown[0].text, "      Fertig !     "}));
    EXPECT_EQ(dir.read("mnt/Musik/song.mp3"), "auf der Platte");
    EXPECT_FALSE(fs::exists(dir.path("Undo.TMP")));
}

// After an umount the mount point stays as an empty folder: a marked file
// at the disk's root is missing there as its old name is, and keeps its line
// until the disk is back.
TEST_F(Unreachable, AMarkedFileAtTheRootOfADiskThatIsNotMountedKeepsItsLine) {
    // Unlike the Musik case above, the parent folder of this marked file, the mount point itself,
    // still exists after the unmount.
    std::string warum;
    if (!mounten(warum)) GTEST_SKIP() << "the system refuses a bind mount here: " << warum;
    dir.write("mnt/root.mp3(d)", "an der Wurzel");
    dir.write("Musik/da.mp3(d)", "hier");
    const std::string zeile = dir.win("mnt\\root.mp3") + "\r\n";
    dir.write("Undo.TMP", zeile + dir.win("Musik\\da.mp3") + "\r\n");
    abmelden();
    // The unmounted mount point is an existing but empty folder, so only the file itself is
    // missing.
    ASSERT_TRUE(fs::is_directory(dir.path("mnt")));
    ASSERT_TRUE(fs::is_empty(dir.path("mnt")));
    ASSERT_NE(drive::zeige(*spezialfunktionen), nullptr);

    const std::string nichtDa = dir.win("mnt\\root.mp3(d)");
    // Here the undo runs first. It restores da.mp3 and keeps the line of the root file.
    laufen(*spezialfunktionen->undolast);
    ASSERT_EQ(dialogs.shown.size(), 3u) << ::testing::PrintToString(dialogs.texts());
    EXPECT_EQ(dialogs.shown[1].text, "Datei konnte nicht umbenannt werden!\n\r" + nichtDa);
    EXPECT_EQ(dir.read("Musik/da.mp3"), "hier");
    EXPECT_EQ(dir.read("Undo.TMP"), zeile);

    // The delete that follows finds only the disk's line left and keeps it as well.
    laufen(*spezialfunktionen->delete_d);
    ASSERT_EQ(dialogs.shown.size(), 3u) << ::testing::PrintToString(dialogs.texts());
    EXPECT_EQ(dialogs.shown[1].text, "Datei konnte nicht gel\xF6scht werden!\n\r" + nichtDa);
    EXPECT_EQ(dir.read("Undo.TMP"), zeile);

    // The disk is back: the undo finds its file.
    ASSERT_TRUE(mounten(warum)) << warum;
    laufen(*spezialfunktionen->undolast);
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{dialogs.shown[0].text, "      Fertig !     "}));
    EXPECT_EQ(dir.read("mnt/root.mp3"), "an der Wurzel");
    EXPECT_FALSE(fs::exists(dir.path("Undo.TMP")));
}

// A marked name that is a link into a disk not mounted leads nowhere, but
// the name stands there: it is not a file gone, even where another file has
// taken the old name meanwhile.
TEST_F(Unreachable, AMarkedLinkIntoADiskThatIsNotMountedKeepsItsLine) {
    // The marked name is a symbolic link into the disk. After the unmount it dangles, and an
    // unrelated file has taken the old name.
    std::string warum;
    if (!mounten(warum)) GTEST_SKIP() << "the system refuses a bind mount here: " << warum;
    dir.write("mnt/Musik/song.mp3", "auf der Platte");
    fs::create_symlink(dir.path("mnt/Musik/song.mp3"), dir.path("Musik/song.mp3(d)"));
    dir.write("Musik/song.mp3", "ein anderer");
    const std::string zeile = dir.win("Musik\\song.mp3") + "\r\n";
    dir.write("Undo.TMP", zeile);
    abmelden();
    // fs::exists follows the link and finds nothing, while is_symlink shows that the marked name
    // itself is still there.
    ASSERT_FALSE(fs::exists(dir.path("Musik/song.mp3(d)")));
    ASSERT_TRUE(fs::is_symlink(dir.path("Musik/song.mp3(d)")));
    ASSERT_NE(drive::zeige(*spezialfunktionen), nullptr);

    const std::string nichtDa = dir.win("Musik\\song.mp3(d)");
    // The undo must not rename the dangling link over the file that now holds the old name.
    laufen(*spezialfunktionen->undolast);
    ASSERT_EQ(dialogs.shown.size(), 3u) << ::testing::PrintToString(dialogs.texts());
    EXPECT_EQ(dialogs.shown[1].text, "Datei konnte nicht umbenannt werden!\n\r" + nichtDa);
    EXPECT_EQ(dir.read("Undo.TMP"), zeile);
    laufen(*spezialfunktionen->delete_d);
    ASSERT_EQ(dialogs.shown.size(), 3u) << ::testing::PrintToString(dialogs.texts());
    EXPECT_EQ(dialogs.shown[1].text, "Datei konnte nicht gel\xF6scht werden!\n\r" + nichtDa);
    EXPECT_EQ(dir.read("Undo.TMP"), zeile);
    // The delete does not remove the dangling link either, and the unrelated song.mp3 keeps its
    // content.
    EXPECT_TRUE(fs::is_symlink(dir.path("Musik/song.mp3(d)")));
    EXPECT_EQ(dir.read("Musik/song.mp3"), "ein anderer");
}

TEST_F(Unreachable, UndoAndLoeschenKeepAndNameTheLinesOfAFolderThatCannotBeRead) {
    // The marked file lies in a folder that is later made unreadable and untraversable by mode 0.
    fs::create_directories(dir.path("Musik/zu"));
    dir.write("Musik/zu/song.mp3(d)", "im Ordner");
    dir.write("Musik/da.mp3(d)", "hier");
    dir.write("Undo.TMP", dir.win("Musik\\zu\\song.mp3") + "\r\n" + dir.win("Musik\\da.mp3") + "\r\n");
    const std::string nichtDa = dir.win("Musik\\zu\\song.mp3(d)");
    ASSERT_NE(drive::zeige(*spezialfunktionen), nullptr);
    ASSERT_EQ(::chmod(dir.path("Musik/zu").c_str(), 0), 0);
    {
        // A process with root rights passes mode 000, so both runs happen inside this scope. wirkt
        // must report that the limit took hold, or the failures below would not be tested.
        OhneRootrechte ohne(OhneRootrechte::kLesen);
        ASSERT_TRUE(ohne.wirkt());
        laufen(*spezialfunktionen->undolast);
        ASSERT_EQ(dialogs.shown.size(), 3u) << ::testing::PrintToString(dialogs.texts());
        EXPECT_EQ(dialogs.shown[1].text, "Datei konnte nicht umbenannt werden!\n\r" + nichtDa);
        // The undo still restores the reachable line and keeps only the blocked one.
        EXPECT_EQ(dir.read("Musik/da.mp3"), "hier");
        EXPECT_EQ(dir.read("Undo.TMP"), dir.win("Musik\\zu\\song.mp3") + "\r\n");

        laufen(*spezialfunktionen->delete_d);
        ASSERT_EQ(dialogs.shown.size(), 3u) << ::testing::PrintToString(dialogs.texts());
        EXPECT_EQ(dialogs.shown[1].text, "Datei konnte nicht gel\xF6scht werden!\n\r" + nichtDa);
        EXPECT_EQ(dir.read("Undo.TMP"), dir.win("Musik\\zu\\song.mp3") + "\r\n");
    }
    // Once the mode is restored the marked file is reachable again and untouched, and the next
    // undo restores it and removes the journal.
    ASSERT_EQ(::chmod(dir.path("Musik/zu").c_str(), 0755), 0);
    EXPECT_EQ(dir.read("Musik/zu/song.mp3(d)"), "im Ordner");
    laufen(*spezialfunktionen->undolast);
    EXPECT_EQ(dir.read("Musik/zu/song.mp3"), "im Ordner");
    EXPECT_FALSE(fs::exists(dir.path("Undo.TMP")));
}

// rueckgaengig is called directly on the journal path. The line of a drive letter that is not
// mapped stays, while a line whose name holds a character no file name can bear is dropped.
TEST(UnreachableDrive, AnUndoKeepsTheLineOfADriveLetterThatIsNotMappedAndDropsANameNoFileCanBear) {
    TempDir dir;
    dir.write("da.mp3(d)", "hier");
    // journalpfad derives the path of the journal from the folder's Windows path.
    const std::string journal = undojournal::journalpfad(dir.win());
    // Q: is not in SONBRIX_DRIVES (a disk that is not plugged in).
    dir.write("Undo.TMP", "Q:\\Musik\\song.mp3\r\n" + dir.win("weg?.mp3") + "\r\n" + dir.win("da.mp3") + "\r\n");
    const undojournal::Lauf l = undojournal::rueckgaengig(journal);
    // uebrig lists the marked names that are left, with their (d) suffix. The '?' line appears
    // neither here nor in the journal.
    EXPECT_EQ(l.uebrig, (std::vector<std::string>{"Q:\\Musik\\song.mp3(d)"}));
    EXPECT_EQ(dir.read("da.mp3"), "hier");
    EXPECT_EQ(dir.read("Undo.TMP"), "Q:\\Musik\\song.mp3\r\n");
}

// The undo and the delete run as a user who is not root, in a process of
// their own, with a folder of mode 000 on a marked file's path.
int alsNiemand(const std::vector<std::string>& args, bool ohneReservierung = false) {
    // The child drops its rights, then runs the journal helper in place of itself; the parent
    // waits for it.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // setgid comes before setuid, because once the uid is no longer root the group could not
        // be changed. Exit 126 marks a failure to drop the rights.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(126);
        // When asked, the child sets the filter before exec, so the helper runs without space
        // reservation. A refusal leaves through its own exit code.
        if (ohneReservierung && ohne_fallocate_setzen() != 0) ::_exit(OHNE_FALLOCATE_VERWEIGERT);
        // argv[0] is the helper's path, followed by the arguments; execv needs the list to end
        // with a null pointer.
        std::vector<char*> argv{const_cast<char*>(JOURNAL_HELPER)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(JOURNAL_HELPER, argv.data());
        ::_exit(127);
    }
    // Returns the helper's exit code, or -1 when it did not exit normally, for example when a
    // signal killed it.
    int st = 0;
    ::waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Run as an unprivileged user, the helper cannot enter a folder of mode 000. The undo and the
// delete keep that line, and the undo restores it once the mode is back.
TEST(UnreachableAsAUser, UndoAndDeleteKeepTheLineOfAFileInAFolderOfMode000) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the files to another user";
    TempDir dir;
    fs::create_directories(dir.path("Musik/zu"));
    dir.write("Musik/zu/song.mp3(d)", "im Ordner");
    dir.write("Musik/da.mp3(d)", "hier");
    dir.write("Musik/weg.mp3(d)", "weg");
    const std::string zeile = dir.win("Musik\\zu\\song.mp3") + "\r\n";
    dir.write("Undo.TMP", zeile + dir.win("Musik\\da.mp3") + "\r\n");
    // The empty string stands for the temp folder itself. Every folder, marked file and the
    // journal are handed to uid and gid 65534, so the helper may rename and rewrite them.
    for (const std::string& p : {std::string(), std::string("Musik"), std::string("Musik/zu"),
                                 std::string("Musik/zu/song.mp3(d)"), std::string("Musik/da.mp3(d)"),
                                 std::string("Musik/weg.mp3(d)"), std::string("Undo.TMP")})
        ASSERT_EQ(::chown(p.empty() ? dir.host.c_str() : dir.path(p).c_str(), 65534, 65534), 0) << p;
    // The temp folder must be traversable by the user to reach anything inside it.
    ASSERT_EQ(::chmod(dir.host.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dir.path("Musik/zu").c_str(), 0), 0);
    const std::string journal = undojournal::journalpfad(dir.win());

    // Exit code 1 reports that a line stayed marked; da.mp3 is restored all the same.
    EXPECT_EQ(alsNiemand({"undo", journal}), 1) << "the unreachable file stays marked";
    EXPECT_EQ(dir.read("Musik/da.mp3"), "hier");
    EXPECT_EQ(dir.read("Undo.TMP"), zeile);

    // A fresh journal pairs the blocked line with weg.mp3, whose marked file the delete can
    // remove.
    dir.write("Undo.TMP", zeile + dir.win("Musik\\weg.mp3") + "\r\n");
    EXPECT_EQ(alsNiemand({"delete", journal}), 1);
    EXPECT_FALSE(fs::exists(dir.path("Musik/weg.mp3(d)")));
    EXPECT_EQ(dir.read("Undo.TMP"), zeile);

    ASSERT_EQ(::chmod(dir.path("Musik/zu").c_str(), 0755), 0);
    // With the folder open again no line is left, and the helper exits with 0.
    EXPECT_EQ(alsNiemand({"undo", journal}), 0);
    EXPECT_EQ(dir.read("Musik/zu/song.mp3"), "im Ordner");
    EXPECT_FALSE(fs::exists(dir.path("Undo.TMP")));
}

// The journal in a program folder that the user may not write: the undo
// rewrites it where it lies, here on a file system that cannot reserve
// space (a FUSE file system, many network file systems).
TEST(UnreachableAsAUser, TheUndoRewritesAJournalInAFolderOfRootsOnAFileSystemWithoutReservation) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the files to another user";
    TempDir dir;
    fs::create_directories(dir.path("Musik"));
    dir.write("Musik/a.mp3(d)", "a");
    dir.write("Musik/b.mp3(d)", "markiert");
    dir.write("Musik/b.mp3", "inzwischen neu");
    const std::string bleibt = dir.win("Musik\\b.mp3") + "\r\n";
    dir.write("Undo.TMP", dir.win("Musik\\a.mp3") + "\r\n" + bleibt);
    // The temp folder itself is not handed over, so the journal's folder stays root's and the user
    // can create no new file beside it.
    for (const char* p : {"Musik", "Musik/a.mp3(d)", "Musik/b.mp3(d)", "Musik/b.mp3", "Undo.TMP"})
        ASSERT_EQ(::chown(dir.path(p).c_str(), 65534, 65534), 0) << p;
    ASSERT_EQ(::chmod(dir.host.c_str(), 0755), 0);
    const std::string journal = undojournal::journalpfad(dir.win());

    // The second argument runs the helper with space reservation unavailable.
    const int rc = alsNiemand({"undo", journal}, true);
    if (rc == OHNE_FALLOCATE_VERWEIGERT) GTEST_SKIP() << "the system lets no seccomp filter be set";
    // b.mp3 exists already, so b.mp3(d) cannot be renamed back and stays marked. That gives exit
    // code 1.
    EXPECT_EQ(rc, 1) << "b.mp3(d) stays marked";
    EXPECT_EQ(dir.read("Musik/a.mp3"), "a");
    EXPECT_EQ(dir.read("Undo.TMP"), bleibt) << "the line of the file restored is gone";
    struct stat st;
    ASSERT_EQ(::stat(dir.path("Undo.TMP").c_str(), &st), 0);
    // The owner is still the one set by chown, which shows the journal was rewritten in place
    // rather than replaced by a new file.
    EXPECT_EQ(st.st_uid, 65534u) << "rewritten where it lies";
}

} // namespace
