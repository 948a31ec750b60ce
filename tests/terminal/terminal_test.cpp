// The serial terminal with a pseudo-terminal as the device: the test types
// on the master side and reads what the terminal answers, byte for byte,
// while the terminal drives the main window's search, plays and mixer.
#include "app/sonbrixkonfig_unit.h"
#include "links/comunit.h"
#include "links/remoteunit_unit.h"
#include "mixer/mixer_fixture.h"
#include "terminal/geraet.h"
#include "common/driver.h"
#include "common/scripted_peer.h"
#include "links/ipcom/ipcom_unit.h"

#include <QScrollBar>
#include <QTableView>

#include <termios.h>

using namespace mixtest;
using namespace termtest;

namespace {

// The Mixer fixture plus the config and remote units, created by hand, with the port opened on the
// pseudo-terminal before each test.
class Terminal : public Mixer {
protected:
    Geraet geraet;

    // SOFORTSUCHE=0 turns search-while-typing off; REMOTEDELAY=0 lets listing lines go out with no
    // pause (ACrDuringTheListingStopsIt sets 10 to slow them).
    std::string iniZeilen() const override { return "SOFORTSUCHE=0\r\nZusatzinfosladen=0\r\nREMOTEDELAY=0\r\n"; }

    void SetUp() override {
        // Stops before any setup if the pseudo-terminal could not be made.
        ASSERT_TRUE(geraet.ok());
        Mixer::SetUp();
        sonbrixkonfig = new Tsonbrixkonfig();
        remoteunit = new Tremoteunit();
        Tremoteunit::remotefirst();
        // The device setting is the slave path in the "z:\..." form that Geraet::port builds.
        w->einstellungen.REMOTEDEVICE = geraet.port();
        remoteunit->fernsteuerunginit();
        // Every test below assumes an open port; fernsteuerunginit opens the one named by
        // REMOTEDEVICE.
        ASSERT_TRUE(comport->isopen());
        // With the timer on, the unit reads the port by itself while tippe polls the master side.
        remoteunit->remotetimer.setEnabled(true);
    }
    void TearDown() override {
        // The timer stops first, so no poll touches the port or the unit while they are torn down.
        remoteunit->remotetimer.setEnabled(false);
        // Reopening on a path with no device before the unit is deleted.
        comport->comopen("Z:\\dev\\no-such-port");
        delete remoteunit;
        remoteunit = nullptr;
        delete sonbrixkonfig;
        sonbrixkonfig = nullptr;
        Mixer::TearDown();
    }

    // Types `eingabe` and answers what came back up to `prompts` prompts,
    // with the clock fixed.
    std::string tippe(const std::string& eingabe, int prompts = 1) {
        // Cleared first, so the result holds only the reply to this input.
        geraet.empfangen.clear();
        geraet.sende(eingabe);
        const bool da = waitUntil([&] {
            geraet.sammle();
            // Done when the text ends with a prompt and holds at least `prompts` of them; for
            // "foo\rbar\r" the count is 2, as the first prompt alone would end the wait after FOO.
            return endetMitPrompt(geraet.empfangen) && anzahl(ohneUhrzeit(geraet.empfangen), "hh:nn:ss>") >= size_t(prompts);
        });
        // On timeout the test fails, but what did arrive is still returned, so the caller's
        // comparison shows it.
        EXPECT_TRUE(da) << "no prompt after " << eingabe << ", got: " << geraet.empfangen;
        return ohneUhrzeit(geraet.empfangen);
    }
    // The search dialogue up to the listing; answers the listing and prompt.
    std::string suche(const std::string& quelle, const std::string& verfahren, const std::string& text) {
        // Each step of the dialogue goes through its own tippe, so each question's prompt is
        // awaited before the next answer is typed.
        tippe("find\r");
        tippe(quelle + "\r");
        tippe(verfahren + "\r");
        return tippe(text + "\r");
    }
    std::vector<Eintrag> dateien(const std::vector<std::string>& namen) {
        std::vector<Eintrag> v;
        for (const std::string& n : namen) {
            // Each file is written with the content "ID3" under Musik; its entry carries the
            // Windows path from dir.win and an album row.
            dir.write("Musik/" + n + ".mp3", "ID3");
            v.push_back({n, dir.win("Musik/" + n + ".mp3"), albzeile("Album")});
        }
        return v;
    }
};

// ------------------------------------------------------------ the port

TEST_F(Terminal, OpeningUpperCasesThePortAndShowsItsState) {
    // The expected setting is the port upper-cased byte by byte, e.g. "z:\dev\pts\3" becomes
    // "Z:\DEV\PTS\3".
    std::string upper = geraet.port();
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(w->einstellungen.REMOTEDEVICE, upper);
    EXPECT_EQ(sonbrixkonfig->remotestatus->caption(), "aktiv an " + upper);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Terminal, APortThatCannotBeOpenedWarnsAndStaysInactive) {
    // Given in lower case; the message expected below shows it upper-cased as COM250.
    w->einstellungen.REMOTEDEVICE = "com250";
    remoteunit->fernsteuerunginit();
    EXPECT_FALSE(comport->isopen());
    EXPECT_EQ(sonbrixkonfig->remotestatus->caption(), "nicht aktiv");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(dialogs.shown[0].buttons, ui::mbOK);
    EXPECT_EQ(dialogs.shown[0].text, "Fehler beim \xF6" "ffnen von COM250 !");
}

// ------------------------------------------------------------ banner and line editing

TEST_F(Terminal, AnEmptyLineShowsTheBannerAndDropsAPendingQuestion) {
    tippe("find\r");
    // The find command leaves the dialogue in state 7; the empty line brings it back to 0.
    EXPECT_EQ(Tremoteunit::dialogzustand(), 7);
    // The empty line is echoed as CR LF, then a blank line, the banner with the command list and
    // the ready prompt.
    EXPECT_EQ(tippe("\r"), "\r\n\r\nSonbrix v3.52a - Terminal\r\n---------\r\n"
                           "\"Autofade\" - faden\r\n"
                           "\"Faderpos\" - manuell faden\r\n"
                           "\"Find\" - MP3 suchen\r\n"
                           "\"Pause\" - Player pausieren\r\n"
                           "\"Play\" - Player starten\r\n"
                           "\"Playerselect\" - Player waehlen\r\n"
                           "\"PlayMP3\" - MP3 abspielen\r\n"
                           "\"PLSelect\" - Playliste waehlen\r\n"
                           "\"Volume\" - Lautstaerke\r\n" +
                               kBereit);
    EXPECT_EQ(Tremoteunit::dialogzustand(), 0);
}

TEST_F(Terminal, LineEditing) {
    struct Fall {
        std::string eingabe;
        int prompts;
        std::string antwort;
    };
    // Each case: the bytes typed, how many prompts to await, and the exact echo and answer.
    const Fall faelle[] = {
        // Backspace at the start of a line writes nothing.
        {"\bx\r", 1, "x\r\nunbekannter Befehl \"X\"!\r\n" + kBereit},
        {"ab\b\r", 1, "ab\b \b\r\nunbekannter Befehl \"A\"!\r\n" + kBereit},
        // Control bytes are ignored; DEL is a character.
        {"\x01\x1Bq\x7F\t\r", 1, "q\x7F\r\nunbekannter Befehl \"Q\x7F\"!\r\n" + kBereit},
        // CR LF runs the line once: the LF is dropped, no banner follows.
        {"xyz\r\n", 1, "xyz\r\nunbekannter Befehl \"XYZ\"!\r\n" + kBereit},
        // The character after a line end starts the next line unechoed.
        {"foo\rbar\r", 2,
         "foo\r\nunbekannter Befehl \"FOO\"!\r\n" + kBereit + "ar\r\nunbekannter Befehl \"BAR\"!\r\n" + kBereit},
        // Blanks around a command do not count; its case does not either.
        {"  bogus  \r", 1, "  bogus  \r\nunbekannter Befehl \"BOGUS\"!\r\n" + kBereit},
    };
    // Every case must leave the dialogue state at 0, so no case carries state into the next.
    for (const Fall& f : faelle) {
        EXPECT_EQ(tippe(f.eingabe, f.prompts), f.antwort) << f.eingabe;
        EXPECT_EQ(Tremoteunit::dialogzustand(), 0);
    }
}

TEST_F(Terminal, ALongLineIsCutAndBinaryBytesDoNoHarm) {
    // 600 bytes is more than kZeilenlaenge; echo and command keep only the first kZeilenlaenge of
    // them.
    std::string lang(600, 'a');
    const std::string antwort = tippe(lang + "\r");
    EXPECT_EQ(antwort, std::string(Tremoteunit::kZeilenlaenge, 'a') + "\r\nunbekannter Befehl \"" +
                           std::string(Tremoteunit::kZeilenlaenge, 'A') + "\"!\r\n" + kBereit);

    // Every byte value but the line ends, then a line end: one answer.
    std::string binaer;
    // Leaving out 10 and 13 makes the other 254 bytes one line; NUL and the other control bytes
    // are among them.
    for (int b = 0; b < 256; ++b)
        if (b != 10 && b != 13) binaer += static_cast<char>(b);
    // The exact answer is not compared, only that one unknown-command answer comes back.
    const std::string a2 = tippe(binaer + "\r");
    EXPECT_NE(a2.find("unbekannter Befehl \""), std::string::npos);
    EXPECT_EQ(Tremoteunit::dialogzustand(), 0);
    // The terminal still answers as before.
    EXPECT_EQ(tippe("x\r"), "x\r\nunbekannter Befehl \"X\"!\r\n" + kBereit);
}

TEST_F(Terminal, TheCountersShowInTheMainWindow) {
    const std::string antwort = tippe("x\r");
    // The device got every byte that was counted as sent.
    const size_t gesendet = geraet.empfangen.size();
    // "x\r" is two bytes, so the receive counter is 2; the send counter equals every byte the
    // device collected.
    EXPECT_EQ(Tremoteunit::rxzaehler(), 2);
    EXPECT_EQ(Tremoteunit::txzaehler(), static_cast<int64_t>(gesendet));
    EXPECT_EQ(w->count_label->caption(), "RX:2/TX:" + std::to_string(gesendet));
}

// ------------------------------------------------------------ the trace

TEST_F(Terminal, TheTraceLogsEveryByteInItsNotation) {
    // Two rows to begin with: a header row and one empty row for the first entry.
    ui::TStringGrid& g = *remoteunit->StringGrid1;
    g.setRowCount(2);
    g.setCell(0, 0, "Aktion");
    g.setCell(1, 0, "Daten");
    remoteunit->Show();
    // Typed: "a", control byte 1, byte 228 and CR.
    tippe("a\x01\xE4\r");
    // Each received byte gets a row and each echo a row after it; byte 1 has no echo row, as it is
    // not echoed. Printable bytes show as themselves, others as '#' with the decimal value.
    EXPECT_EQ(g.cell(0, 1), "empfange");
    EXPECT_EQ(g.cell(1, 1), "a");
    EXPECT_EQ(g.cell(0, 2), "sende");
    EXPECT_EQ(g.cell(1, 2), "a");
    EXPECT_EQ(g.cell(0, 3), "empfange");
    EXPECT_EQ(g.cell(1, 3), "#1");
    EXPECT_EQ(g.cell(0, 4), "empfange");
    EXPECT_EQ(g.cell(1, 4), "#228");
    EXPECT_EQ(g.cell(0, 5), "sende");
    EXPECT_EQ(g.cell(1, 5), "#228");
    // Row 6 is the received CR and row 7 the CR LF sent back; row 8 holds the answer, where 228
    // shows upper-cased as 196.
    EXPECT_EQ(g.cell(1, 6), "#13");
    EXPECT_EQ(g.cell(1, 7), "#13#10");
    EXPECT_EQ(g.cell(1, 8), "unbekannter Befehl \"A#196\"!#13#10");
    // The last row is empty and selected, for the next entry.
    const int letzte = g.rowCount() - 1;
    EXPECT_EQ(g.cell(0, letzte), "");
    EXPECT_EQ(g.cell(1, letzte), "");
    EXPECT_EQ(g.row(), letzte);

    // Closing the window resets the trace to a single empty row.
    remoteunit->Close();
    EXPECT_EQ(g.rowCount(), 1);
    EXPECT_EQ(g.cell(0, 0), "");
}

TEST_F(Terminal, TheTraceFollowsTheWindowsWidthWithItsBorderAndScrollBar) {
    ui::TStringGrid& g = *remoteunit->StringGrid1;
    g.setRowCount(60); // more rows than it shows: the scroll bar is there
    for (int r = 0; r < g.rowCount(); ++r) g.setCell(0, r, "sende");
    ASSERT_NE(drive::zeige(*remoteunit), nullptr);
    QTableView* liste = g.view();
    QScrollBar* leiste = liste->verticalScrollBar();
    // The gap between the grid's right edge and the window's; it is 4, the same as the grid's left
    // offset.
    const int rand = remoteunit->width() - (g.left() + g.width());
    const int hoehe = g.height();
    EXPECT_EQ(rand, 4);

    // Narrower, then much wider than at the start; each width must keep the same right gap and
    // height.
    for (int breite : {500, 300, 1200}) {
        remoteunit->resize(breite, remoteunit->height());
        // Lets the resize and relayout run before the geometry is read.
        QCoreApplication::processEvents();
        ASSERT_EQ(remoteunit->width(), breite);
        EXPECT_EQ(g.left(), 4);
        EXPECT_EQ(remoteunit->width() - (g.left() + g.width()), rand) << breite;
        EXPECT_EQ(g.height(), hoehe);
        // The scroll bar stands whole inside the list and the window.
        EXPECT_TRUE(leiste->isVisible());
        // The scroll bar's rectangle in window coordinates, to compare against the grid's and the
        // window's right edges.
        const QRect l(leiste->mapTo(remoteunit, QPoint(0, 0)), leiste->size());
        EXPECT_LE(l.right(), g.left() + g.width() - 1) << breite;
        EXPECT_LT(l.right(), remoteunit->width()) << breite;
    }
}

TEST_F(Terminal, TheTraceNotation) {
    // The length 11 takes in the literal's closing NUL, which the notation drops. Blank to DEL
    // stay as they are; control bytes and bytes from 128 up become '#' and the decimal value, e.g.
    // 31 gives "#31" and 255 "#255".
    EXPECT_EQ(Tremoteunit::zeichenconv(std::string("A z~\x7F\x80\x1F\r\n\xFF", 11)), "A z~\x7F#128#31#13#10#255");
    // A NUL is dropped in the middle of a text and alone.
    EXPECT_EQ(Tremoteunit::zeichenconv(std::string("a\0b", 3)), "ab");
    EXPECT_EQ(Tremoteunit::zeichenconv(std::string("\0", 1)), "");
}

TEST_F(Terminal, ADeviceThatNeverStopsKeepsTheTraceBounded) {
    ui::TStringGrid& g = *remoteunit->StringGrid1;
    g.setRowCount(2);
    g.setCell(0, 0, "Aktion");
    remoteunit->Show();
    int64_t gesendet = 0;
    for (int runde = 0; runde < 7; ++runde) {
        // 1000 bytes with no line end, each round awaited until the receive counter has them all:
        // 7000 in total.
        geraet.sende(std::string(1000, 'b'));
        gesendet += 1000;
        ASSERT_TRUE(waitUntil([&] {
            geraet.sammle();
            return Tremoteunit::rxzaehler() == gesendet;
        }));
    }
    // The grid stays within kTracezeilen rows, yet keeps header row 0, and the entry above the
    // empty last row is still a receive.
    EXPECT_LE(g.rowCount(), Tremoteunit::kTracezeilen);
    EXPECT_EQ(g.cell(0, 0), "Aktion");
    EXPECT_EQ(g.cell(0, g.rowCount() - 2), "empfange");
    // Only the line's first characters were echoed.
    EXPECT_EQ(geraet.empfangen, std::string(Tremoteunit::kZeilenlaenge, 'b'));
    remoteunit->Close();
}

// ------------------------------------------------------------ umlauts

TEST_F(Terminal, ACodePage850UmlautSwitchesTheConversionOnAWindowsOneOff) {
    // A current index CD01 with two titles to search.
    aktuellerIndex("CD01", titel({"M\xFCller - Lied", "Meier - Stra\xDF" "e"}));
    tippe("find\r");
    tippe("1\r");
    tippe("g\r");
    // No umlaut has been typed yet, so the conversion is off.
    EXPECT_FALSE(Tremoteunit::dosumlautmodus());
    // "müller" typed in code page 850: the echo and the results come back so.
    EXPECT_EQ(tippe("m\x81ller\r"), "m\x81ller\r\n1. M\x81ller - Lied\r\n" + kBereit);
    EXPECT_TRUE(Tremoteunit::dosumlautmodus());
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "m\xFCller");
    // The status caption follows later, so it is waited for.
    ASSERT_TRUE(waitUntil([&] {
        return remoteunit->convstatus->caption() == "ASCII/ANSI Umlautkonvertierung ist aktiv";
    }));

    // A Windows-1252 umlaut switches it off at once.
    EXPECT_EQ(tippe("\xE4\r"), "\xE4\r\nunbekannter Befehl \"\xC4\"!\r\n" + kBereit);
    EXPECT_FALSE(Tremoteunit::dosumlautmodus());
    ASSERT_TRUE(waitUntil([&] {
        return remoteunit->convstatus->caption() == "ASCII/ANSI Umlautkonvertierung ist nicht aktiv";
    }));
}

TEST_F(Terminal, TheUmlautTables) {
    const std::string ansi = "\xC4\xD6\xDC\xDF\xE4\xF6\xFC";
    const std::string dos = "\x8E\x99\x9A\xE1\x84\x94\x81";
    // Each byte of one table maps to the byte at the same place in the other; other bytes, like
    // 'a' and 'z', stay; dos2win undoes win2dos on these bytes.
    EXPECT_EQ(Tremoteunit::win2dos("a" + ansi + "z"), "a" + dos + "z");
    EXPECT_EQ(Tremoteunit::dos2win("a" + dos + "z"), "a" + ansi + "z");
    // Bytes in neither table pass through unchanged.
    EXPECT_EQ(Tremoteunit::win2dos("\xE9\x80"), "\xE9\x80");
}

// ------------------------------------------------------------ search

TEST_F(Terminal, FindRunsTheSearchAndListsTheTitles) {
    aktuellerIndex("CD01", titel({"Beatles - Yesterday", "Beatles - Let It Be", "Stones - Angie",
                                  "Carpenters - Yesterday Once More"}));
    // Command names are matched regardless of case.
    EXPECT_EQ(tippe("fInD\r"),
              "fInD\r\nBitte Suchqelle waehlen (1/2):\r\n(1=Titel/Artist, 2=Album)\r\n" + kFrage);
    EXPECT_EQ(tippe("1\r"), "1\r\nBitte Suchverfahren waehlen (G/U/O):\r\n" + kFrage);
    EXPECT_EQ(tippe("g\r"), "g\r\nBitte Suchbegriff eingeben:\r\n" + kFrage);
    // Source 1 is stored as 't', method g as 'g'.
    EXPECT_EQ(w->einstellungen.Suchquelle, 't');
    EXPECT_EQ(w->einstellungen.Suchverfahren, 'g');
    // Matching ignores case, and each hit is listed with its row number in the index: rows 1 and 4
    // here.
    EXPECT_EQ(tippe("yesterday\r"),
              "yesterday\r\n1. Beatles - Yesterday\r\n4. Carpenters - Yesterday Once More\r\n" + kBereit);
    EXPECT_EQ(Tremoteunit::dialogzustand(), 0);
    // The main window shows the same search.
    EXPECT_EQ(w->Suchbegriffeingabe->text(), "yesterday");
    // The main window's result grid shows the same rows, numbered with leading blanks.
    EXPECT_EQ(ergebnis(), (std::vector<std::string>{"  1. Beatles - Yesterday", "  4. Carpenters - Yesterday Once More"}));
    EXPECT_EQ(w->letztersuchbegriff, "yesterday");

    // No result: one empty line.
    EXPECT_EQ(suche("1", "g", "nirgends"), "nirgends\r\n\r\n" + kBereit);
}

TEST_F(Terminal, SourcesAndMethods) {
    aktuellerIndex("CD01", {{"A - One", "D:\\MP3\\a.mp3", albzeile("Abbey Road")},
                            {"B - Two", "D:\\MP3\\b.mp3", albzeile("Road Songs")},
                            {"C - Three", "D:\\MP3\\c.mp3", albzeile("Abbey Live")}});
    // With search-while-typing on, the terminal's search arms no delayed one.
    w->einstellungen.SOFORTSUCHE = true;
    // Source 2 searches the album column; with method u every word must appear, so "road abbey"
    // matches only "Abbey Road".
    EXPECT_EQ(suche("2", "u", "road abbey"), "road abbey\r\n1. A - One\r\n" + kBereit);
    EXPECT_EQ(w->einstellungen.Suchquelle, 'a');
    EXPECT_EQ(w->einstellungen.Suchverfahren, 'u');
    EXPECT_FALSE(w->Suchtimer.enabled());
    // An upper-case O is stored as 'o' and lists albums with either word: "Road Songs" and "Abbey
    // Live".
    EXPECT_EQ(suche("2", "O", "live songs"), "live songs\r\n2. B - Two\r\n3. C - Three\r\n" + kBereit);
    EXPECT_EQ(w->einstellungen.Suchverfahren, 'o');
    // The source answer "1x" is taken as source 1, stored as 't'.
    EXPECT_EQ(suche("1x", "g", "three"), "three\r\n3. C - Three\r\n" + kBereit);
    EXPECT_EQ(w->einstellungen.Suchquelle, 't');
}

TEST_F(Terminal, InvalidSearchAnswers) {
    tippe("find\r");
    // A wrong source ends the dialogue with a message, and the state is 0 again.
    EXPECT_EQ(tippe("3\r"), "3\r\nUngueltige Suchquelle\r\n" + kBereit);
    EXPECT_EQ(Tremoteunit::dialogzustand(), 0);
    tippe("find\r");
    tippe("1\r");
    // A method answer of more than one letter is refused.
    EXPECT_EQ(tippe("gu\r"), "gu\r\nUngueltiges Suchverfahren!\r\n" + kBereit);
    EXPECT_EQ(Tremoteunit::dialogzustand(), 0);
}

TEST_F(Terminal, AListingReachesTheDeviceWholeAndInOrder) {
    std::vector<std::string> namen;
    // 300 titles of varying length, about 33 kilobytes of listing, all of which must arrive in
    // order with nothing lost.
    for (int i = 1; i <= 300; ++i) namen.push_back("Titel " + std::to_string(i) + " " + std::string(80 + i % 40, 'x'));
    aktuellerIndex("CD01", titel(namen));
    // "*" matches every title, so the expected text is the echo and then every row, numbered 1 to
    // 300.
    std::string erwartet = "*\r\n";
    for (int i = 1; i <= 300; ++i) erwartet += std::to_string(i) + ". " + namen[static_cast<size_t>(i - 1)] + "\r\n";
    EXPECT_EQ(suche("1", "g", "*"), erwartet + kBereit);
}

TEST_F(Terminal, ACrDuringTheListingStopsIt) {
    std::vector<std::string> namen;
    for (int i = 1; i <= 1000; ++i) namen.push_back("Titel " + std::to_string(i));
    aktuellerIndex("CD01", titel(namen));
    // A pause of 10 between lines keeps the listing going long enough for a CR to arrive during
    // it.
    w->einstellungen.REMOTEDELAY = 10;
    tippe("find\r");
    tippe("1\r");
    tippe("g\r");
    geraet.empfangen.clear();
    // Typed without tippe, so the wait below can act partway through the listing.
    geraet.sende("*\r");
    // The window goes on while the lines go out, so the CR reaches it.
    ASSERT_TRUE(waitUntil([&] {
        geraet.sammle();
        return geraet.empfangen.find("\r\n3. Titel 3\r\n") != std::string::npos;
    }));
    // The CR sent mid-listing ends it with "Abbruch!" and the ready prompt.
    geraet.sende("\r");
    ASSERT_TRUE(waitUntil([&] {
        geraet.sammle();
        return endetMitPrompt(geraet.empfangen);
    }));
    const std::string a = ohneUhrzeit(geraet.empfangen);
    // The listing began as usual and never reached its last title.
    EXPECT_EQ(a.substr(0, 16), "*\r\n1. Titel 1\r\n2");
    const std::string ende = "Abbruch!\r\n" + kBereit;
    ASSERT_GE(a.size(), ende.size());
    EXPECT_EQ(a.substr(a.size() - ende.size()), ende);
    EXPECT_EQ(a.find("1000. Titel 1000"), std::string::npos);
    EXPECT_EQ(Tremoteunit::dialogzustand(), 0);
    // The next line is a command again.
    EXPECT_EQ(tippe("x\r"), "x\r\nunbekannter Befehl \"X\"!\r\n" + kBereit);
}

// ------------------------------------------------------------ playing

TEST_F(Terminal, PlayMp3PlaysTheRowWithThatNumber) {
    const std::vector<Eintrag> e = dateien({"Eins", "Zwei", "Drei"});
    aktuellerIndex("CD01", e);
    suche("1", "g", "*");
    EXPECT_EQ(tippe("PlayMP3\r"), "PlayMP3\r\nBitte MP3-Nr. eingeben:\r\n" + kFrage);
    // Number 2 is the second row: the player gets that file's path in quotes, and the main grid's
    // row becomes 1, counting from 0.
    EXPECT_EQ(tippe("2\r"), "2\r\nSpiele MP3 2 (Player1)\r\n" + kBereit);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].file, spieler());
    EXPECT_EQ(opened[0].parameters, "\"" + e[1].pfad + "\"");
    EXPECT_EQ(w->Stringgrid1->row(), 1);

    // A number that is in no row: nothing but the prompt.
    tippe("playmp3\r");
    // There is no row 7, so nothing opens and only the prompt comes.
    EXPECT_EQ(tippe("7\r"), "7\r\n" + kBereit);
    EXPECT_EQ(opened.size(), 1u);

    // Without the play on double-click the row goes to the playlist.
    w->einstellungen.DOPPELKLICKMP3STARTEN = false;
    // With player 2 active, the answer names Player2 and the file is passed with /ADD.
    player1aktiv = false;
    tippe("playmp3\r");
    EXPECT_EQ(tippe("3\r"), "3\r\nSpiele MP3 3 (Player2)\r\n" + kBereit);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].parameters, "/ADD \"" + e[2].pfad + "\"");
}

// ------------------------------------------------------------ the players

TEST_F(Terminal, PlayerSelectPlayAndPause) {
    attrappen();
    EXPECT_EQ(tippe("playerselect\r"),
              "playerselect\r\nAktuell gewaehlter Player: 1\r\nBitte Player-Nr. eingeben (1/2):\r\n" + kFrage);
    // Choosing 2 clears player1aktiv and sets the player parameter with the second class name.
    EXPECT_EQ(tippe("2\r"), "2\r\nPlayer 2 ausgewaehlt!\r\n" + kBereit);
    EXPECT_FALSE(player1aktiv);
    EXPECT_EQ(playerparameter, "/CLASS=\"Winamp v1.x (2)\" ");
    tippe("playerselect\r");
    // Numbers other than 1 and 2 are refused, and the choice stays.
    EXPECT_EQ(tippe("3\r"), "3\r\nUngueltige Playerauswahl!\r\n" + kBereit);
    EXPECT_FALSE(player1aktiv);

    nachrichten.clear();
    // play and pause each ask for a player number and send one command to that player.
    EXPECT_EQ(tippe("play\r"), "play\r\nBitte Player-Nr. eingeben:\r\n" + kFrage);
    EXPECT_EQ(tippe("1\r"), "1\r\nPlayer Befehl ausgefuehrt !\r\n" + kBereit);
    EXPECT_EQ(tippe("pause\r"), "pause\r\nBitte Player-Nr. eingeben:\r\n" + kFrage);
    EXPECT_EQ(tippe("2\r"), "2\r\nPlayer Befehl ausgefuehrt !\r\n" + kBereit);
    const std::vector<Nachricht> b = befehle();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].player, 1);
    EXPECT_EQ(b[0].wParam, 40045);
    EXPECT_EQ(b[1].player, 2);
    EXPECT_EQ(b[1].wParam, 40046);
    tippe("play\r");
    // Player 0 is refused, and no further command goes out.
    EXPECT_EQ(tippe("0\r"), "0\r\nUngueltige Playerauswahl!\r\n" + kBereit);
    EXPECT_EQ(befehle().size(), 2u);
}

TEST_F(Terminal, FaderposMovesTheCrossFader) {
    attrappen();
    standardlayout(0);
    // standardlayout(0) leaves the cross-fader at 100.
    ASSERT_EQ(w->faderpos(), 100);
    // Full volume, so the players' levels differ by the fader.
    w->i_volume_fader->setTop(w->i_volume_hintergrund->top());
    EXPECT_EQ(tippe("faderpos\r"),
              "faderpos\r\nAktuelle Faderpos: 100\r\nBitte Pos (-100/+100) eingeben:\r\n" + kFrage);
    nachrichten.clear();
    // The fader goes from 100 to -50 in steps, a pair of volume messages per step.
    EXPECT_EQ(tippe("-50\r"), "-50\r\nFader auf -50 gesetzt!\r\n" + kBereit);
    EXPECT_EQ(w->faderpos(), -50);
    EXPECT_EQ(playerparameter, "/CLASS=\"Winamp v1.x\" ");
    // One volume pair per step, the knob moving right all along.
    const std::vector<Nachricht> v = lautstaerken();
    // At least 20 steps; the first message of each pair carries the knob's left edge, which must
    // never go down.
    ASSERT_GE(v.size(), 2u * 20);
    for (size_t i = 2; i < v.size(); i += 2) EXPECT_GE(v[i].knopfLinks, v[i - 2].knopfLinks);
    EXPECT_LT(v[v.size() - 2].wParam, v.back().wParam) << "player 2 is louder now";

    // The current position again: no confirmation.
    tippe("faderpos\r");
    // The position it already has: the fader stays and no confirmation is sent.
    EXPECT_EQ(tippe("-50\r"), "-50\r\n" + kBereit);
    tippe("faderpos\r");
    // Positions beyond +100 are refused, and the fader stays at -50.
    EXPECT_EQ(tippe("150\r"), "150\r\nUngueltige Faderposition!\r\n" + kBereit);
    EXPECT_EQ(w->faderpos(), -50);
    // No digits read as 0.
    tippe("faderpos\r");
    EXPECT_EQ(tippe("mitte\r"), "mitte\r\nFader auf 0 gesetzt!\r\n" + kBereit);
    EXPECT_EQ(w->faderpos(), 0);
}

TEST_F(Terminal, VolumeMovesTheVolumeKnob) {
    attrappen();
    // The form's own layout: a track of 120 pixels, a knob of 12, at the bottom.
    ui::TImage& spur = *w->i_volume_hintergrund;
    // Track height 120 and a knob of 12 at offset 108 put the knob at the bottom, which reads as
    // volume 0.
    spur.setBounds(spur.left(), spur.top(), spur.width(), 120);
    w->i_volume_fader->setBounds(w->i_volume_fader->left(), spur.top() + 108, w->i_volume_fader->width(), 12);
    const int start = w->volumefaderpos();
    ASSERT_EQ(start, 0);
    EXPECT_EQ(tippe("volume\r"), "volume\r\nAktuelle Lautstaerke: " + std::to_string(start) +
                                     "\r\nBitte Lautstaerke (0-100) eingeben:\r\n" + kFrage);
    // 40 moves the knob, is stored as FADER_VOL_AUSSEN and sets the inner volume to 12.
    EXPECT_EQ(tippe("40\r"), "40\r\nLautstaerke auf 40 gesetzt!\r\n" + kBereit);
    EXPECT_EQ(w->volumefaderpos(), 40);
    EXPECT_EQ(w->einstellungen.FADER_VOL_AUSSEN, 40);
    EXPECT_EQ(innenlautstaerke, 12);
    tippe("volume\r");
    EXPECT_EQ(tippe("70\r"), "70\r\nLautstaerke auf 70 gesetzt!\r\n" + kBereit);
    EXPECT_EQ(w->einstellungen.FADER_VOL_AUSSEN, 70);
    tippe("volume\r");
    // 101 and -1 both lie outside 0-100, so the knob stays at 70.
    EXPECT_EQ(tippe("101\r"), "101\r\nUngueltige Lautstaerke!\r\n" + kBereit);
    tippe("volume\r");
    EXPECT_EQ(tippe("-1\r"), "-1\r\nUngueltige Lautstaerke!\r\n" + kBereit);
    EXPECT_EQ(w->volumefaderpos(), 70);
}

// A sound server that takes connections and never answers whole. After a
// failed command the next action greets it with the handshake first: the
// terminal's volume step waits for that one handshake, warns once, sends
// no volume message to the server that did not answer, and answers.
TEST_F(Terminal, AVolumeStepWaitsForOneHandshakeOfASilentSoundServer) {
    // Look-ups are cut off at once; the handshake gets no answer.
    ScriptedPeer peer([](const std::string& l) {
        // Player look-ups get "Sonbrix" and are then cut off; every other line, the handshake too,
        // gets no answer.
        if (l.rfind("Sonbrix\xA1" "1\xA1", 0) == 0) return ScriptedPeer::Answer{"Sonbrix", 0, true};
        return ScriptedPeer::Answer{};
    });
    ASSERT_NE(peer.port(), 0);
    Tipcom link;
    TEinstellungen& e = w->einstellungen;
    e.soundserver_verwenden = true;
    e.soundserver_ip = "127.0.0.1";
    e.soundserver_port = peer.port();
    // A player choice whose look-ups fail: one warning for the click.
    klicke(*w->I_check_Player1);
    ASSERT_EQ(dialogs.shown.size(), 1u) << ::testing::PrintToString(dialogs.texts());
    EXPECT_EQ(dialogs.shown[0].text, "Der Sonbrix Soundserver hat nicht geantwortet !\n\r"
                                     "1\xA1Winamp v1.x\xA1\xA1Multiplayerstart(1)");
    dialogs.clear();

    ASSERT_EQ(w->volumefaderpos(), 100);
    tippe("volume\r");
    // Taken after the question, so only the volume step is timed.
    const auto start = std::chrono::steady_clock::now();
    // The knob moved, but no volume message reached the server: the
    // terminal is told so, as the PC's screen is.
    EXPECT_EQ(tippe("80\r"), "80\r\nDer Sonbrix Soundserver hat nicht geantwortet !\r\n" + kBereit);
    const auto dauer = std::chrono::steady_clock::now() - start;
    // The step may take one handshake wait of 4320 ms plus 1500 ms of slack, no more.
    EXPECT_LT(dauer, std::chrono::milliseconds(4320 + 1500)) << "more than the one handshake's wait";
    EXPECT_EQ(w->volumefaderpos(), 80);
    ASSERT_EQ(dialogs.shown.size(), 1u) << ::testing::PrintToString(dialogs.texts());
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    // The one warning from this step, ending in 0.
    EXPECT_EQ(dialogs.shown[0].text, "Der Sonbrix Soundserver hat nicht geantwortet !\n\r0");
    // The handshake may reach the server after the answer, so this waits up to 2000 ms; the checks
    // below decide.
    waitUntil([&] { return peer.received().find("Sonbrix\xA1" "0\r") != std::string::npos; }, 2000);
    const std::string r = peer.received();
    EXPECT_NE(r.find("Sonbrix\xA1" "0\r"), std::string::npos) << "no handshake: " << ::testing::PrintToString(r);
    EXPECT_EQ(r.find("Sonbrix\xA1" "2\xA1"), std::string::npos)
        << "a volume message went to a server that did not answer: " << ::testing::PrintToString(r);
}

// No sound server on the port: a knob or player command that reaches no
// player answers the terminal with the failure, once the server is there
// again with the confirmation.
TEST_F(Terminal, AKnobOrPlayerCommandThatReachedNoSoundServerAnswersWithTheFailure) {
    // A server is opened and closed at once, so its port is free and connections to it fail.
    int port = 0;
    {
        ScriptedPeer weg;
        port = weg.port();
    }
    ASSERT_NE(port, 0);
    Tipcom link;
    TEinstellungen& e = w->einstellungen;
    e.soundserver_verwenden = true;
    e.soundserver_ip = "127.0.0.1";
    e.soundserver_port = port;
    const std::string fehler = "Fehler beim Verbinden mit Sonbrix Soundserver !";
    ASSERT_EQ(w->volumefaderpos(), 100);
    tippe("volume\r");
    // The knob moves all the same, and the terminal gets the connection failure in place of the
    // confirmation.
    EXPECT_EQ(tippe("60\r"), "60\r\n" + fehler + "\r\n" + kBereit);
    EXPECT_EQ(w->volumefaderpos(), 60) << "the knob stands where it was asked to";
    tippe("faderpos\r");
    EXPECT_EQ(tippe("-20\r"), "-20\r\n" + fehler + "\r\n" + kBereit);
    tippe("play\r");
    EXPECT_EQ(tippe("1\r"), "1\r\n" + fehler + "\r\n" + kBereit);
    // On the PC's screen one warning per command.
    ASSERT_EQ(dialogs.shown.size(), 3u) << ::testing::PrintToString(dialogs.texts());
    // Each warning starts with the failure text and "\n\r".
    for (const auto& d : dialogs.shown) EXPECT_EQ(d.text.rfind(fehler + "\n\r", 0), 0u) << d.text;
    dialogs.clear();

    // A server on a new port that answers the handshake and the player look-up.
    ScriptedPeer peer([](const std::string& l) {
        if (l == "Sonbrix\xA1" "0")
            return ScriptedPeer::Answer{"SonbrixSoundServer\xA1" + handshakenummer + "\xA1" "1.00\xA1" "Cap\r"};
        if (l.rfind("Sonbrix\xA1" "1\xA1", 0) == 0) return ScriptedPeer::Answer{"SonbrixSoundServer\xA1" "7\r"};
        return ScriptedPeer::Answer{};
    });
    ASSERT_NE(peer.port(), 0);
    // Only the port changes; the next commands connect to the new server.
    e.soundserver_port = peer.port();
    tippe("volume\r");
    EXPECT_EQ(tippe("50\r"), "50\r\nLautstaerke auf 50 gesetzt!\r\n" + kBereit);
    tippe("play\r");
    EXPECT_EQ(tippe("2\r"), "2\r\nPlayer Befehl ausgefuehrt !\r\n" + kBereit);
    EXPECT_TRUE(dialogs.shown.empty()) << ::testing::PrintToString(dialogs.texts());
    // The play command reaches the server as a message that carries the 7 from the look-up answer;
    // polled up to 2000 ms, as it can arrive after the terminal's answer.
    EXPECT_TRUE(waitUntil([&] { return peer.received().find("Sonbrix\xA1" "2\xA1" "7\xA1" "273\xA1" "40045\xA1") !=
                                       std::string::npos; },
                          2000))
        << ::testing::PrintToString(peer.received());
    // A second message carrying the same 7 reached the server as well.
    EXPECT_NE(peer.received().find("Sonbrix\xA1" "2\xA1" "7\xA1" "1024\xA1"), std::string::npos);
}

TEST_F(Terminal, AMixerWithoutItsSettingsAnswersThatThePlayersFailed) {
    // An empty name for player 1 makes the players fail to start.
    w->einstellungen.NAMEPLAYER1 = "";
    tippe("faderpos\r");
    // The terminal gets the failure, and the PC shows the configuration dialog once.
    EXPECT_EQ(tippe("10\r"), "10\r\nFehler beim starten der Player!\r\n" + kBereit);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Konfiguration unvollst\xE4ndig!\n\r\n\r"
                                     "Bitte f\xFCllen Sie alle Felder unter \"Konfig\" aus!");
}

TEST_F(Terminal, AutofadeFadesAndNamesTheActivePlayer) {
    attrappen();
    standardlayout(0);
    // Autofade moves the fader from 100 to -100, makes player 1 active and leaves the breadcrumb
    // of the remote button for player 1.
    EXPECT_EQ(tippe("autofade\r"), "autofade\r\nAutofade OK\r\nPlayer 1 ausgewaehlt!\r\n" + kBereit);
    EXPECT_EQ(w->faderpos(), -100);
    EXPECT_TRUE(player1aktiv);
    EXPECT_EQ(breadcrumb(), crumb("B_remote_p1_Mouseup"));
}

// ------------------------------------------------------------ index list

TEST_F(Terminal, PlselectChoosesTheIndexList) {
    aktuellerIndex("CD01", titel({"A - Eins"}));
    schreibeIndex(dir, "Playlists/CD02", titel({"B - Zwei"}));
    // CD02 is chosen and loaded by a search before plselect, so it is listed as active.
    waehleIndex(playlist("CD02.M3U"));
    suche("1", "g", "*");
    ASSERT_FALSE(w->indexleer());
    // Choice 0 stands for all lists, then the index files follow in order.
    EXPECT_EQ(tippe("plselect\r"), "plselect\r\nAktive Playliste: CD02.M3U\r\n\r\nAuswahlmoeglichkeiten:\r\n"
                                   "0. in allen Listen suchen\r\n1. CD01.M3U\r\n2. CD02.M3U\r\n" +
                                       kFrage);
    // Choice 1 selects item 0 of the index list, clears "all" and shows the unchecked picture,
    // width 13.
    EXPECT_EQ(tippe("1\r"), "1\r\nPlayliste eingestellt!\r\n" + kBereit);
    EXPECT_EQ(w->mp3indexwahl->itemIndex(), 0);
    EXPECT_FALSE(w->check_alle->checked());
    EXPECT_EQ(w->I_Check_alle->pictureWidth(), 13);
    // The loaded index is dropped, so the next search loads the chosen one.
    EXPECT_TRUE(w->indexleer());
    EXPECT_EQ(suche("1", "g", "*"), "*\r\n1. A - Eins\r\n" + kBereit);

    tippe("plselect\r");
    // Choice 0 checks "all", shown by the picture of width 14, and a search then finds titles from
    // both files.
    EXPECT_EQ(tippe("0\r"), "0\r\nPlayliste eingestellt!\r\n" + kBereit);
    EXPECT_TRUE(w->check_alle->checked());
    EXPECT_EQ(w->I_Check_alle->pictureWidth(), 14);
    const std::string alle = suche("1", "g", "*");
    EXPECT_NE(alle.find("A - Eins\r\n"), std::string::npos) << alle;
    EXPECT_NE(alle.find("B - Zwei\r\n"), std::string::npos) << alle;

    tippe("plselect\r");
    // A choice beyond the list is refused, and the setting stays.
    EXPECT_EQ(tippe("3\r"), "3\r\nUngueltige Playlistenauswahl!\r\n" + kBereit);
    EXPECT_TRUE(w->check_alle->checked());
}

// ------------------------------------------------------------ failed writes

TEST_F(Terminal, AFailedWriteStopsTheStepWithoutPromptOrNewState) {
    tippe("find\r");
    ASSERT_EQ(Tremoteunit::dialogzustand(), 7);
    // The timer stops, so the unit does not read the port; the test reads it with comread below.
    remoteunit->remotetimer.setEnabled(false);
    // The device stops the line with XOFF; "p" shows when it has taken effect.
    termios tio{};
    ASSERT_EQ(tcgetattr(geraet.master(), &tio), 0);
    // With IXON on the master, an XOFF byte stops output towards the device.
    tio.c_iflag |= IXON;
    ASSERT_EQ(tcsetattr(geraet.master(), TCSANOW, &tio), 0);
    geraet.sende("\x13p");
    // Reading the p back shows that the XOFF sent before it has been taken in.
    ASSERT_TRUE(waitUntil([] { return comport->comread() == 'p'; }));
    dialogs.shown.clear();

    // Answering the find dialogue's question makes the terminal write; the write fails, one dialog
    // shows, and the state stays 7.
    remoteunit->befehlauswerten("3");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text.substr(0, 20), "Serial Write-Fehler:");
    EXPECT_EQ(Tremoteunit::dialogzustand(), 7);

    // XON lets the line go again; for 300 ms nothing may arrive, as the failed step sends no
    // prompt.
    geraet.sende("\x11");
    geraet.empfangen.clear();
    waitUntil([&] {
        geraet.sammle();
        return false;
    }, 300);
    EXPECT_EQ(geraet.empfangen, "") << "no prompt after the failed write";
}

} // namespace
