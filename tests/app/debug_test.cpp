/*
 * Tests the crash breadcrumb and play log of the main window, and the crash report window. Debug
 * rewrites Debug.TMP whole on every call, with three fixed lines and then the mark. addlog appends
 * timestamped lines to the play log, but only while logging is on, and it throws when the log
 * can't be written. In the CrashReport fixture, Starttimer_debugTimer collects three things into
 * the report: the breadcrumb, the settings file with password values blanked, and the second
 * snapshot file. Closing the report deletes both temp files.
 */
#include "app/debugframe_unit.h"
#include "app_fixture.h"
#include "platform/files.h"

class Breadcrumb : public MainWindowFolder {};

// Each call rewrites the file from its start, so the second mark replaces the first instead of
// being appended to it.
TEST_F(Breadcrumb, HoldsExactlyFourLinesOfTheLastFunction) {
    form->Debug("MP3 abspielen: C:\\MP3\\a.mp3");
    EXPECT_EQ(dir.read("Debug.TMP"), "Sonbrix 3.52a\r\nZuletzt gestartete Funktion:\r\n\r\nMP3 abspielen: C:\\MP3\\a.mp3\r\n");
    form->Debug("B_Laden_Mouseup");
    EXPECT_EQ(dir.read("Debug.TMP"), "Sonbrix 3.52a\r\nZuletzt gestartete Funktion:\r\n\r\nB_Laden_Mouseup\r\n");
}

TEST_F(Breadcrumb, AMarkAfterTheFileWasRemovedWritesItAgain) {
    form->Debug("MP3 abspielen: C:\\MP3\\ein langer Name.mp3");
    // As a clean end removes it.
    plat::deleteFile(programmverzeichnis + "\\Debug.TMP");
    form->Debug("kurz");
    EXPECT_EQ(dir.read("Debug.TMP"), "Sonbrix 3.52a\r\nZuletzt gestartete Funktion:\r\n\r\nkurz\r\n");
    // A file put in its place by someone else is taken over whole.
    dir.write("Debug.TMP", std::string(500, 'x'));
    // The 500 bytes are longer than the new content, so exact equality shows the file is truncated
    // and not overwritten in place.
    form->Debug("y");
    EXPECT_EQ(dir.read("Debug.TMP"), "Sonbrix 3.52a\r\nZuletzt gestartete Funktion:\r\n\r\ny\r\n");
}

TEST_F(Breadcrumb, AnUnwritableBreadcrumbIsSkippedSilently) {
    // A program folder that doesn't exist makes the write fail, and the check is that no dialog
    // reports it.
    programmverzeichnis = dir.win("missing");
    form->Debug("x");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Breadcrumb, PlayLogOffWritesNothing) {
    // With Log off, addlog must not even create the file.
    form->einstellungen.Log = false;
    form->einstellungen.Logdatei = dir.win("Sonbrix.log");
    form->addlog("Titel (C:\\a.mp3)");
    EXPECT_FALSE(std::filesystem::exists(dir.path("Sonbrix.log")));
}

TEST_F(Breadcrumb, FirstPlayLogEntryStartsTheFileWithItsHeading) {
    form->einstellungen.Log = true;
    form->einstellungen.Logdatei = dir.win("Sonbrix.log");
    form->addlog("Titel (C:\\a.mp3)");
    form->addlog("Zwei (C:\\b.mp3)");
    std::string log = dir.read("Sonbrix.log");
    std::vector<std::string> lines;
    size_t p = 0;
    // Splits on CR LF; the ASSERT requires every line, the last one included, to end in CR LF.
    while (p < log.size()) {
        size_t e = log.find("\r\n", p);
        ASSERT_NE(e, std::string::npos);
        lines.push_back(log.substr(p, e - p));
        p = e + 2;
    }
    // The five lines are an empty line, the heading and an empty line, then one line per entry.
    // The heading comes only with the first entry.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "Logdatei - Sonbrix Ver. 3.52a");
    EXPECT_EQ(lines[2], "");
    // dd.mm.yyyy hh:mm:ss> text
    ASSERT_EQ(lines[3].size(), 19 + 2 + std::string("Titel (C:\\a.mp3)").size());
    // Positions 2 and 5 are the date dots, 10 is the gap between date and time, and 13 is the
    // first colon of the time.
    EXPECT_EQ(lines[3][2], '.');
    EXPECT_EQ(lines[3][5], '.');
    EXPECT_EQ(lines[3][10], ' ');
    EXPECT_EQ(lines[3][13], ':');
    EXPECT_EQ(lines[3].substr(19), "> Titel (C:\\a.mp3)");
    EXPECT_EQ(lines[4].substr(19), "> Zwei (C:\\b.mp3)");
}

TEST_F(Breadcrumb, AnUnwritablePlayLogStopsTheActionWithAnError) {
    form->einstellungen.Log = true;
    // A folder that doesn't exist makes the log unwritable. Unlike the breadcrumb, this error
    // reaches the caller.
    form->einstellungen.Logdatei = dir.win("nofolder\\x.log");
    EXPECT_THROW(form->addlog("x"), std::exception);
}

class CrashReport : public ProgramFolder {
protected:
    void SetUp() override {
        ProgramFolder::SetUp();
        // Both windows exist before each test, after the base fixture has prepared the program
        // folder.
        windows.make(Mainform, debugframe);
    }
};

TEST_F(CrashReport, WithoutAnyFileListsTheThreeMissingTexts) {
    // With no temp file and no settings file, each of the three sources puts its own missing-text
    // into the report, separated by blank lines, and the report is still shown.
    Mainform->Starttimer_debugTimer();
    EXPECT_EQ(debugframe->debugmeldung->lines(),
              (std::vector<std::string>{"", "Es liegt keine TMP-Datei (1) vor!", "", "",
                                        "Sonbrix-Konfigurationsdatei konnte nicht ge\xF6" "ffnet werden!", "",
                                        "Es liegt keine TMP-Datei (2) vor!"}));
    EXPECT_TRUE(debugframe->isVisible());
}

TEST_F(CrashReport, ShowsBreadcrumbIniAndSnapshotWithoutThePasswords) {
    Mainform->Debug("MP3 Info: C:\\x.mp3");
    // Keys are matched with blanks trimmed and without regard to case, and the value of each
    // password key is dropped. MAILPASSWORTX is kept because only the exact key name counts.
    writeIni("SKIN=BRIX\r\n SERVER_PW = geheim\r\nmailpasswort=auch\r\nMAILPASSWORTX=keep\r\n");
    dir.write(debug2name, "[SPEZ]\r\nA=1\r\n");
    Mainform->Starttimer_debugTimer();
    EXPECT_EQ(debugframe->debugmeldung->lines(),
              (std::vector<std::string>{"Sonbrix 3.52a", "Zuletzt gestartete Funktion:", "", "MP3 Info: C:\\x.mp3", "",
                                        "", "[KONFIG]", "SKIN=BRIX", "SERVER_PW=", "mailpasswort=",
                                        "MAILPASSWORTX=keep", "", "[SPEZ]", "A=1"}));
}

TEST_F(CrashReport, ClosingTheReportRemovesTheBreadcrumbs) {
    Mainform->Debug("x");
    dir.write(debug2name, "y");
    Mainform->Starttimer_debugTimer();
    // Closing the report deletes Debug.TMP and the second snapshot alike.
    debugframe->close();
    EXPECT_FALSE(std::filesystem::exists(dir.path("Debug.TMP")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("debug2.tmp")));
}
