/*
 * Tests the program's start sequence in a temporary program folder. Each test first writes the ini
 * or other files it needs, then calls start() to create all windows and show the main form. It
 * then waits through started() for the enabling timer. Checks cover captions, ini values, recorded
 * dialogs, shell requests and focus. TearDown destroys the windows only when start() created them,
 * so a test that fails before starting leaves nothing to tear down.
 */
#include "app/debugframe_unit.h"
#include "app/einfuehrung_unit.h"
#include "app/logo_animation_unit.h"
#include "app/sonbrixkonfig_unit.h"
#include "app/statusframe_unit.h"
#include "app/windows.h"
#include "app_fixture.h"
#include "platform/shellopen.h"
#include "common/fallname.h"

#include <ctime>
#include <utime.h>

class Start : public ProgramFolder {
protected:
    // Set only after createAllWindows returns, so TearDown never calls destroyAllWindows for
    // windows that were never made.
    bool created = false;
    void start() {
        createAllWindows();
        created = true;
        Mainform->Show();
    }
    // The start sequence has run and the enabling timer has ticked.
    bool started() {
        // Gives up after 15000 ms and returns false, which the tests turn into a failed ASSERT.
        return waitUntil([] { return Mainform->Mainformenabledtimer.enabled() && Mainform->isEnabled(); }, 15000);
    }
    void TearDown() override {
        if (created) destroyAllWindows();
        ProgramFolder::TearDown();
    }
};

TEST_F(Start, FirstStartRunsTheSequenceAndTheStopEndsCleanly) {
    dir.write("DOC/index.html", "<html></html>");
    std::vector<plat::ShellRequest> opened;
    // Replaces the real shell call so that no browser opens; each request is recorded and answered
    // with kShellOk.
    plat::setShellExecuteFunction([&](const plat::ShellRequest& r) {
        opened.push_back(r);
        return plat::kShellOk;
    });
    start();
    EXPECT_EQ(Mainform->Titellabel->caption(), "Sonbrix Ver. 3.52a");
    EXPECT_FALSE(Mainform->isEnabled()); // disabled until the first enabling tick
    ASSERT_TRUE(started());
    EXPECT_FALSE(Logo_animation->isVisible());
    EXPECT_EQ(Logo_animation->framecounter, 23);
    EXPECT_EQ(iniValue("INDEXGELADEN"), "1");
    ASSERT_TRUE(waitUntil([] { return einfuehrung->isVisible(); }));
    EXPECT_EQ(iniValue("ERSTERSTART"), "0");
    EXPECT_EQ(einfuehrung->Info->caption(), "Version 3.52a - "); // no SONBRIX.EXE here
    // The welcome opens the help page.
    plat::setShellExecuteFunction(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].operation, "Open");
    // The file is expected quoted, with backslashes and a lowercase "doc", even though the test
    // wrote it as DOC/index.html.
    EXPECT_EQ(opened[0].file, "\"" + dir.win() + "\\doc\\index.html\"");
    EXPECT_NE(Mainform->focusWidget(), Mainform->Suchbegriffeingabe->widget());
    EXPECT_FALSE(debugframe->isVisible());
    EXPECT_TRUE(dialogs.shown.empty());

    // A long operation's status window keeps the main window disabled.
    statusframe->Show();
    ASSERT_TRUE(waitUntil([] { return !Mainform->isEnabled(); }, 2000));
    statusframe->Hide();
    ASSERT_TRUE(waitUntil([] { return Mainform->isEnabled(); }, 2000));

    // Written just before the close so the check below shows that the clean stop removes it.
    dir.write(debug2name, "x");
    Mainform->close();
    EXPECT_EQ(iniValue("BEENDET"), "1");
    EXPECT_FALSE(std::filesystem::exists(dir.path("Debug.TMP")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("debug2.tmp")));
}

TEST_F(Start, TheProgramFileDatesTheWelcome) {
    dir.write("Sonbrix", "binary");
    // Sets the file's modification time; programmdatum shows it as day.month.year, with the day
    // and month in two digits.
    ASSERT_TRUE(dir.touch("Sonbrix", 2024, 5, 17, 12));
    start();
    EXPECT_EQ(programmdatum, "17.05.2024");
    ASSERT_TRUE(started());
    ASSERT_TRUE(waitUntil([] { return einfuehrung->isVisible(); }));
    EXPECT_EQ(einfuehrung->Info->caption(), "Version 3.52a - 17.05.2024");
}

TEST_F(Start, MissingFolderEndsTheProgramWithoutReadingTheIni) {
    std::filesystem::remove(dir.path("Konfigs"));
    start();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Error");
    // Each paragraph break is "\n\r", and the text ends with the folder in its Windows form.
    EXPECT_EQ(dialogs.shown[0].text, "Sonbrix wurde nicht vollst\xE4ndig installiert!\n\r\n\r" + dir.win());
    EXPECT_TRUE(Mainform->sofortBeendentimer.enabled());
    EXPECT_FALSE(Mainform->starttimer.enabled());
    // The error comes before the ini is read or written, so no ini file appears.
    EXPECT_FALSE(std::filesystem::exists(dir.path("Sonbrix.INI")));
}

TEST_F(Start, ProgramFolderArgumentUsesBackslashesWithoutATrailingOne) {
    // The folder gets a trailing separator and then every backslash becomes a slash; the program
    // must turn it back into the plain Windows form with no trailing separator.
    std::string arg = dir.win() + "\\";
    for (char& c : arg)
        if (c == '\\') c = '/';
    kommandozeile = {arg};
    start();
    EXPECT_EQ(programmverzeichnis, dir.win());
    EXPECT_TRUE(std::filesystem::exists(dir.path("Sonbrix.INI")));
}

TEST_F(Start, AStartThatDiedLoadingTheIndexWarnsOnceAndLoadsNextTime) {
    // INDEXGELADEN=0 says the last start stopped while loading the index, so this start must warn
    // and skip loading.
    writeIni("PROGVERS=3.52a\r\nINST=1\r\nERSTERSTART=0\r\nINDEXGELADEN=0\r\nREGISTERFRAMEZEIGEN=0\r\n");
    start();
    ASSERT_TRUE(started());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const std::string text =
        "Beim letzten Start ist ein Problem beim laden der MP3-Index-Dateien aufgetreten!\n\r"
        "M\xF6glicherweise sind die Index-Dateien besch\xE4" "digt!\n\r"
        "Bitte erstellen Sie diese mit genau dieser Sonbrix-Version neu um das Problem zu l\xF6sen!\n\r"
        "[Button \"erst\"]\n\r(MP3-Index-Dateien wurden nicht geladen)";
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(dialogs.shown[0].text, text);
    // The warning is also written to Debug.TMP.
    EXPECT_NE(dir.read("Debug.TMP").find(text), std::string::npos);
    // After the warning the flag is set back, so the next start loads the index.
    EXPECT_EQ(iniValue("INDEXGELADEN"), "1");
    // Nothing else is due: the search box gets the focus at the first tick.
    EXPECT_TRUE(waitUntil([] { return Mainform->focusWidget() == Mainform->Suchbegriffeingabe->widget(); }, 3000));
}

TEST_F(Start, AfterAnUncleanEndTheReportShowsTheBreadcrumbAndIni) {
    // BEENDET=0 marks the last run as not ended cleanly, which brings up the debug report.
    writeIni("PROGVERS=3.52a\r\nINST=1\r\nERSTERSTART=0\r\nBEENDET=0\r\nREGISTERFRAMEZEIGEN=0\r\n"
             "SERVER_PW=klartext\r\n");
    dir.write("Debug.TMP", "Sonbrix 3.52a\r\nZuletzt gestartete Funktion:\r\n\r\nB_Laden_Mouseup\r\n");
    start();
    ASSERT_TRUE(started());
    ASSERT_TRUE(waitUntil([] { return debugframe->isVisible(); }));
    std::vector<std::string> lines = debugframe->debugmeldung->lines();
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Sonbrix 3.52a");
    // Index 3 is the function name, the fourth line of the Debug.TMP written above.
    EXPECT_EQ(lines[3], "B_Laden_Mouseup");
    bool pwLine = false;
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find("klartext"), std::string::npos);
        // The password key stays in the report, but its value is removed from every line.
        if (l == "SERVER_PW=") pwLine = true;
    }
    EXPECT_TRUE(pwLine);
    EXPECT_NE(Mainform->focusWidget(), Mainform->Suchbegriffeingabe->widget());
}

// One case for the volume knob: the stored master volume, and whether the knob should sit at the
// top of its track (true) or at the bottom (false).
struct KnobCase {
    int volume;
    bool atTop;
};
class VolumeKnob : public Start, public ::testing::WithParamInterface<KnobCase> {};

TEST_P(VolumeKnob, StandsForTheStoredMasterVolume) {
    writeIni("PROGVERS=3.52a\r\nINST=1\r\nERSTERSTART=0\r\nREGISTERFRAMEZEIGEN=0\r\nBEGRUESSEN=0\r\n"
             "FADER_VOL_AUSSEN=" + std::to_string(GetParam().volume) + "\r\n");
    start();
    ASSERT_TRUE(started());
    const ui::TImage& track = *Mainform->i_volume_hintergrund;
    const ui::TImage& knob = *Mainform->i_volume_fader;
    if (GetParam().atTop) {
        EXPECT_EQ(knob.top(), track.top());
    } else {
        // At volume 0 the knob's bottom edge lines up with the track's bottom edge.
        EXPECT_EQ(knob.top() + knob.height(), track.top() + track.height());
    }
    if (GetParam().volume == 50) {
        EXPECT_LE(Mainform->volumefaderpos(), 50);
    }
    // With BEGRUESSEN=0 the logo keeps height 400; the greeting test below expects 450.
    EXPECT_EQ(Logo_animation->height(), 400); // no greeting
}
INSTANTIATE_TEST_SUITE_P(Volumes, VolumeKnob, ::testing::Values(KnobCase{100, true}, KnobCase{0, false}),
                         Fallname(&KnobCase::volume));

TEST_F(Start, GreetingUsesTheConfiguredName) {
    writeIni("PROGVERS=3.52a\r\nINST=1\r\nERSTERSTART=0\r\nREGISTERFRAMEZEIGEN=0\r\nBEGRUESSEN=1\r\n"
             "SYSTEMUSERVERWENDEN=0\r\nBENUTZERNAME=Ana\r\n");
    start();
    ASSERT_TRUE(started());
    EXPECT_EQ(Logo_animation->startmessage->caption(), "Hallo Ana!");
    EXPECT_EQ(Logo_animation->height(), 450);
}

// An update interval too long for the timer's milliseconds gives the longest
// interval, not a wrapped one that would check again at once.
TEST_F(Start, ZahlenAnUpdateIntervalBeyondTheTimersRangeStaysTheLongest) {
    // Times 1000, 2147484 gives 2147484000, which is 353 more than 2147483647, the largest 32-bit
    // int.
    writeIni("PROGVERS=3.52a\r\nINST=1\r\nERSTERSTART=0\r\nREGISTERFRAMEZEIGEN=0\r\n"
             "autoaktualisierung_intervall=2147484\r\n");
    start();
    ASSERT_TRUE(started());
    EXPECT_EQ(sonbrixkonfig->autoaktualisierungstimer.interval(), 2147483647);
    EXPECT_TRUE(sonbrixkonfig->autoaktualisierungstimer.enabled());
}
