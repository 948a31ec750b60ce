// The whole program started with the terminal set to open at start: the
// device gets its answers once the start sequence has run.
#include "app/app_fixture.h"
#include "common/fremdsperre.h"
#include "app/sonbrixkonfig_unit.h"
#include "app/windows.h"
#include "links/comunit.h"
#include "links/remoteunit_unit.h"
#include "terminal/geraet.h"

using namespace termtest;

namespace {

// Each test starts the whole program through `starte`, with the pseudo-terminal in `geraet` as the
// configured device, and TearDown takes it down again.
class TerminalStart : public ProgramFolder {
protected:
    Geraet geraet;
    // Set once createAllWindows has run, so TearDown destroys windows only when they exist.
    bool created = false;

    void starte(const std::string& port, bool autoinit) {
        // REMOTEDEVICE takes the given port and REMOTEAUTOINIT the flag; the other keys are fixed,
        // so every test starts from the same settings.
        writeIni("PROGVERS=3.52a\r\nINST=1\r\nERSTERSTART=0\r\nREGISTERFRAMEZEIGEN=0\r\nZusatzinfosladen=0\r\n"
                 "REMOTEDEVICE=" + port + "\r\nREMOTEAUTOINIT=" + (autoinit ? "1" : "0") + "\r\n");
        createAllWindows();
        created = true;
        Mainform->Show();
        // Waits up to 15000 ms until the main window's timer and the window are both enabled,
        // taken as the end of the start sequence; the checks after `starte` rely on it.
        ASSERT_TRUE(waitUntil([] { return Mainform->Mainformenabledtimer.enabled() && Mainform->isEnabled(); },
                              15000));
    }
    void TearDown() override {
        // The port is reopened on a path with no device behind it before the windows go, the same
        // as the terminal fixture does in its TearDown.
        if (comport) comport->comopen("Z:\\dev\\no-such-port");
        if (created) destroyAllWindows();
        ProgramFolder::TearDown();
    }
};

TEST_F(TerminalStart, TheStartOpensThePortAndThePollAnswers) {
    ASSERT_TRUE(geraet.ok());
    starte(geraet.port(), true);
    ASSERT_TRUE(comport->isopen());
    // With the port opened at start, the poll timer runs every 50 ms.
    EXPECT_TRUE(remoteunit->remotetimer.enabled());
    EXPECT_EQ(remoteunit->remotetimer.interval(), 50);
    EXPECT_EQ(sonbrixkonfig->remotestatus->caption(), "aktiv an " + Mainform->einstellungen.REMOTEDEVICE);
    EXPECT_TRUE(dialogs.shown.empty());

    geraet.sende("volumen\r");
    ASSERT_TRUE(waitUntil([&] {
        geraet.sammle();
        return endetMitPrompt(geraet.empfangen);
    }));
    // The echo comes first, then the unknown-command answer with the name upper-cased, then the
    // ready prompt.
    EXPECT_EQ(ohneUhrzeit(geraet.empfangen), "volumen\r\nunbekannter Befehl \"VOLUMEN\"!\r\n" + kBereit);
}

TEST_F(TerminalStart, APortThatIsMissingAtStartIsReported) {
    // COM250 has no device behind it, so the start's open fails and shows exactly one dialog.
    starte("COM250", true);
    EXPECT_FALSE(comport->isopen());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Fehler beim \xF6" "ffnen von COM250 !");
    EXPECT_EQ(sonbrixkonfig->remotestatus->caption(), "nicht aktiv");
}

TEST_F(TerminalStart, APortThatAnotherProgramHoldsIsReportedAndOpensOnceItLetsGo) {
    ASSERT_TRUE(geraet.ok());
    char name[128] = {};
    ASSERT_EQ(ptsname_r(geraet.master(), name, sizeof name), 0);
    // The slave device is held through FremdeSperre before the start, so the start's open fails on
    // it.
    FremdeSperre andere(name);
    ASSERT_TRUE(andere.haelt());
    starte(geraet.port(), true);
    EXPECT_FALSE(comport->isopen());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Fehler beim \xF6" "ffnen von " + Mainform->einstellungen.REMOTEDEVICE + " !");
    EXPECT_EQ(sonbrixkonfig->remotestatus->caption(), "nicht aktiv");

    // Once the hold is let go, a second open of the same device succeeds without a restart.
    andere.loslassen();
    EXPECT_TRUE(comport->comopen(Mainform->einstellungen.REMOTEDEVICE));
    EXPECT_TRUE(comport->isopen());
}

TEST_F(TerminalStart, WithoutTheSettingThePortStaysClosed) {
    ASSERT_TRUE(geraet.ok());
    // With REMOTEAUTOINIT=0 the start leaves the port closed, still enables the poll timer and
    // shows no dialog.
    starte(geraet.port(), false);
    EXPECT_FALSE(comport->isopen());
    EXPECT_TRUE(remoteunit->remotetimer.enabled());
    EXPECT_TRUE(dialogs.shown.empty());
}

} // namespace
