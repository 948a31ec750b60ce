// The information, picture, welcome, memory and splash windows, reached the
// way a user reaches them: the skin's Info button, F1, Ctrl+M, the welcome
// timer of the start, and clicks in the windows themselves.
#include "skin/skin_fixture.h"

#include "app/bildervonmir_unit.h"
#include "app/einfuehrung_unit.h"
#include "app/logo_animation_unit.h"
#include "app/maininfo_unit.h"
#include "app/memoryinfo_unit.h"
#include "platform/clock.h"
#include "platform/shellopen.h"
#include "ui/qtext.h"

#include <QDir>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// `f` names the window the control is in.
void klickeIn(ui::TForm&, const ui::TControl& c) { drive::klicke(c); }

// Waits without blocking the modal loops that are running.
void warte(int ms) {
    // Polls in slices of at most 10 ms until `ms` have passed, so timers, deferred deletes and the
    // modal loops the test is inside keep running; a plain sleep would freeze them, and the
    // watchers from sobaldSichtbar would never fire.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

// Replaces the shell-execute hook with a recorder before the skin window is built, so that links,
// the help page and F1 add a request to `geoeffnet` instead of launching anything; each test then
// checks what was asked for.
class InfoFenster : public SkinWindow {
protected:
    // Shell requests in the order they were made; the default recorder answers each one with
    // success.
    std::vector<plat::ShellRequest> geoeffnet;
    // Polling timers from sobaldSichtbar are its children, so a timer whose window never shows
    // goes away with the fixture.
    QObject wachen; // owns the watchers of modal windows

    // The recorder is installed first, so it is already in place when the base fixture builds the
    // windows.
    void SetUp() override {
        plat::setShellExecuteFunction([this](const plat::ShellRequest& r) {
            geoeffnet.push_back(r);
            return plat::kShellOk;
        });
        SkinWindow::SetUp();
    }
    // Restores the default hook and clears programmdatum, which a test may set, so neither carries
    // into the next test; the base teardown runs last, mirroring SetUp.
    void TearDown() override {
        plat::setShellExecuteFunction(nullptr);
        programmdatum.clear();
        SkinWindow::TearDown();
    }

    // Runs `tun` once `fenster` shows. `tun` must close the window: the
    // click that opened it modally returns only then.
    void sobaldSichtbar(QWidget* fenster, std::function<void()> tun) {
        // A 5 ms poll is used because the click that opens the window blocks in its modal loop;
        // this timer still fires inside that loop.
        auto* t = new QTimer(&wachen);
        t->setInterval(5);
        QObject::connect(t, &QTimer::timeout, [t, fenster, tun] {
            // Not shown yet: keep polling.
            if (!fenster->isVisible()) return;
            // Stopped before `tun` because `tun` may spin the event loop, and the timer would fire
            // again; deleteLater is used because the timer's own slot is still running.
            t->stop();
            t->deleteLater();
            tun();
        });
        t->start();
    }
    // The Info button of the skin, pressed and released by the mouse.
    void info(std::function<void()> tun) {
        // Checked after klicke, which returns only once the modal window has closed, so by then
        // the watcher has either run or never will.
        bool lief = false;
        sobaldSichtbar(maininfo, [&lief, tun] {
            lief = true;
            if (!QTest::qWaitForWindowExposed(maininfo)) ADD_FAILURE() << "information window not exposed";
            tun();
            // Closes the window if `tun` left it open, so that the modal click returns and the
            // test does not hang.
            if (maininfo->isVisible()) maininfo->Close();
        });
        // The information window opens modally inside this call, and the watcher set up above runs
        // from within its loop.
        klicke(*w->I_B_info);
        EXPECT_TRUE(lief) << "the Info button did not open the information window";
    }
};

TEST_F(InfoFenster, InfoButtonShowsVersionFolderAndTheTurningLogoModally) {
    // A known date so the version label can be compared exactly; TearDown clears it again.
    programmdatum = "17.05.2024";
    info([&] {
        EXPECT_TRUE(maininfo->isModal());
        EXPECT_EQ(maininfo->caption(), "Produktinformationen");
        EXPECT_EQ(maininfo->Info->caption(), "Version 3.52a - 17.05.2024");
        ui::TLabel& ort = *maininfo->startinfo;
        EXPECT_EQ(ort.caption(), dir.win());
        // The label is centred with truncation: for example, a window 441 wide and a label 200
        // wide give 220.5 - 100 = 120.5, which becomes 120.
        EXPECT_EQ(ort.left(), static_cast<int>(maininfo->width() / 2.0 - ort.width() / 2.0));
        EXPECT_NE(breadcrumb().find("Infoframe anzeigen / 3D-Logo-Thrad starten"), std::string::npos) << breadcrumb();

        // Until the first frame the label shows where the figure will turn.
        TLOGO& logo = maininfo->logoanimation;
        EXPECT_FALSE(logo.beendet());
        ASSERT_NE(logo.flaeche(), nullptr);
        EXPECT_EQ(logo.flaeche()->widget()->geometry(), QRect(152, 104, 137, 121));
        // Waits until the figure has turned to at least 15, so the paint box has replaced the
        // waiting label and has drawn frames.
        ASSERT_TRUE(waitUntil([&] { return logo.winkel() >= 15; }));
        EXPECT_TRUE(logo.flaeche()->visible());
        EXPECT_EQ(logo.winkel() % 5, 0);
        // The drawn lines must equal the figure computed on its own for the same angle and the
        // box's 137x121 size.
        EXPECT_EQ(logo.flaeche()->lines(), logofigur(137, 121, logo.winkel()));
        EXPECT_EQ(logo.flaeche()->pen(), 0x000000);
        // Drawn in black on the window's own colour.
        const QImage bild = logo.flaeche()->widget()->grab().toImage();
        // QImage::pixel returns ARGB, so the mask keeps only RGB. The middle of the edge must be
        // black, and the corner must be the window colour.
        const ui::TPaintBox::Line kante = logo.flaeche()->lines()[8]; // a vertical edge
        EXPECT_EQ(bild.pixel(kante.x1, (kante.y1 + kante.y2) / 2) & 0xFFFFFFu, 0u);
        EXPECT_EQ(bild.pixel(1, 1), maininfo->palette().color(QPalette::Window).rgb());

        klickeIn(*maininfo, *maininfo->schliessen);
    });
    EXPECT_FALSE(maininfo->isVisible());
    TLOGO& logo = maininfo->logoanimation;
    // Closing asks the animation to stop and waits for it to end; the angle must then stay the
    // same for 200 ms.
    EXPECT_TRUE(logo.stopanfrage());
    EXPECT_TRUE(logo.beendet());
    const int winkel = logo.winkel();
    warte(200);
    EXPECT_EQ(logo.winkel(), winkel) << "a stopped animation drew another frame";
    // Nothing in this path may raise a message dialog.
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(InfoFenster, ASecondOpeningRestartsAtAngleZeroInTheSameRectangle) {
    ui::TPaintBox* flaeche = nullptr;
    info([&] {
        ASSERT_TRUE(waitUntil([] { return maininfo->logoanimation.winkel() >= 10; }));
        flaeche = maininfo->logoanimation.flaeche();
        // QWidget::close, as the title bar's close box does, rather than the Schließen button; the
        // animation must stop on this path too.
        maininfo->close(); // the close box
    });
    EXPECT_TRUE(maininfo->logoanimation.beendet());
    const int alt = maininfo->logoanimation.winkel();
    warte(100);
    EXPECT_EQ(maininfo->logoanimation.winkel(), alt);

    info([&] {
        TLOGO& logo = maininfo->logoanimation;
        EXPECT_EQ(logo.winkel(), 0);
        EXPECT_FALSE(logo.stopanfrage());
        // A second opening reuses the same paint box, with its angle reset and the waiting label
        // shown again.
        EXPECT_EQ(logo.flaeche(), flaeche);
        EXPECT_EQ(logo.flaeche()->widget()->geometry(), QRect(152, 104, 137, 121));
        EXPECT_FALSE(logo.flaeche()->visible()); // "- Einen Moment -" shows again first
        EXPECT_TRUE(maininfo->Label3->visible());
        ASSERT_TRUE(waitUntil([&] { return logo.winkel() > 0; }));
        klickeIn(*maininfo, *maininfo->schliessen);
    });
}

TEST_F(InfoFenster, TheLinksOpenTheShortcutFilesOfTheProgramFolder) {
    info([&] {
        EXPECT_EQ(maininfo->Label10->widget()->toolTip(), "Ein Klick bringt Sie direkt zu meiner Seite im WWW !");
        EXPECT_EQ(maininfo->Label8->widget()->toolTip(), "Wollen Sie mir etwas mitteilen? Nur zu, klicken Sie !");
        // Each click sends one shell request, in click order, while the window stays open.
        klickeIn(*maininfo, *maininfo->Label10);
        klickeIn(*maininfo, *maininfo->Label8);
        EXPECT_TRUE(maininfo->isVisible());
        maininfo->Close();
    });
    // One request per link, in the order clicked, each naming a shortcut file in the program
    // folder.
    ASSERT_EQ(geoeffnet.size(), 2u);
    const char* dateien[] = {"\\Homepage.URL", "\\Mail.URL"};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(geoeffnet[i].operation, "Open");
        EXPECT_EQ(geoeffnet[i].file, dir.win() + dateien[i]);
        EXPECT_EQ(geoeffnet[i].parameters, "");
        EXPECT_EQ(geoeffnet[i].directory, "");
        EXPECT_EQ(geoeffnet[i].showCmd, 5);
    }
}

// The picture window opens modally from inside the modal information window, so its watcher runs
// in a loop nested inside the first one.
TEST_F(InfoFenster, TheDeveloperLineOpensThePictureWindowModallyAndZurueckClosesIt) {
    bool bildOffen = false;
    info([&] {
        sobaldSichtbar(bildervonmir, [&] {
            bildOffen = true;
            EXPECT_TRUE(bildervonmir->isModal());
            // While the picture window is up, the information window's focus stays on its
            // Schließen button.
            EXPECT_EQ(maininfo->focusWidget(), maininfo->schliessen->widget());
            EXPECT_EQ(bildervonmir->Image1->width(), 321);
            EXPECT_EQ(bildervonmir->Image1->height(), 257);
            EXPECT_EQ(bildervonmir->Image1->pictureWidth(), 321);
            EXPECT_EQ(bildervonmir->schliessen->caption(), "Zur\xFC" "ck");
            ASSERT_TRUE(QTest::qWaitForWindowExposed(bildervonmir));
            klickeIn(*bildervonmir, *bildervonmir->schliessen);
            // Fallback so the nested modal loop always ends.
            if (bildervonmir->isVisible()) bildervonmir->Close();
        });
        // Blocks until the picture window has closed; the inner watcher does the checks.
        klickeIn(*maininfo, *maininfo->Label5);
        EXPECT_FALSE(bildervonmir->isVisible());
        EXPECT_TRUE(maininfo->isVisible()); // back in the information window
        klickeIn(*maininfo, *maininfo->schliessen);
    });
    EXPECT_TRUE(bildOffen);
    // Opening the picture window sends no shell request.
    EXPECT_TRUE(geoeffnet.empty());
}

TEST_F(InfoFenster, ItsTextsAndControls) {
    // Checked before any opening, so Info still shows its placeholder text.
    const std::pair<ui::TLabel*, const char*> texte[] = {
        {maininfo->Label4.get(), "Bei Problemen, Fehlern oder Verbesserungsvorschl\xE4gen "},
        {maininfo->Label2.get(), "wenden Sie sich einfach an mich:"},
        {maininfo->Label13.get(), "Vielen Dank, das Sie meine Software benutzen !"},
        {maininfo->Label14.get(), "Speziellen Dank"},
        {maininfo->Label1.get(), "und jeden der sich f\xFCr die Weiternetwicklung von Sonbrix einsetzt!"},
        {maininfo->Label3.get(), "- Einen Moment -"},
        {maininfo->Info.get(), "Version 0.00 - 00.00.0000"}, // until the first opening
    };
    for (const auto& [label, text] : texte) EXPECT_EQ(label->caption(), text);
    // These labels only need some text.
    for (ui::TLabel* label : {maininfo->Label5.get(), maininfo->Label10.get(), maininfo->Label8.get(),
                              maininfo->Label15.get()})
        EXPECT_FALSE(label->caption().empty());
    EXPECT_EQ(maininfo->schliessen->caption(), "Schlie\xDF" "en");
    EXPECT_EQ(maininfo->hilfe->caption(), "Hilfe");
    for (ui::TImage* logo : {maininfo->Image1.get(), maininfo->Image3.get()}) {
        EXPECT_EQ(logo->width(), 70);
        EXPECT_EQ(logo->height(), 70);
        EXPECT_TRUE(logo->stretch());
        EXPECT_TRUE(logo->hasPicture());
    }
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(maininfo->minimumSize(), maininfo->maximumSize()); // fixed size
}

// ------------------------------------------------------------ the help page

TEST_F(InfoFenster, HilfeOpensTheHelpPageOfTheProgramFolder) {
    // The help page must exist; without it, Hilfe and F1 do nothing, as a later test shows.
    dir.write("DOC/index.html", "<html></html>");
    info([&] {
        klickeIn(*maininfo, *maininfo->hilfe);
        EXPECT_TRUE(maininfo->isVisible());
        maininfo->Close();
    });
    ASSERT_EQ(geoeffnet.size(), 1u);
    EXPECT_EQ(geoeffnet[0].operation, "Open");
    // The request quotes the whole path and spells the folder in lower case, whatever case it was
    // written in.
    EXPECT_EQ(geoeffnet[0].file, "\"" + dir.win() + "\\doc\\index.html\"");
    EXPECT_EQ(geoeffnet[0].parameters, "");
    EXPECT_EQ(geoeffnet[0].directory, "");
    EXPECT_EQ(geoeffnet[0].showCmd, 5);
}

TEST_F(InfoFenster, F1OpensTheHelpPageWhileTheInformationWindowIsClosed) {
    dir.write("DOC/index.html", "<html></html>");
    // F1 goes to the main window while the information window is closed, and it does not open that
    // window.
    QTest::keyClick(fenster, Qt::Key_F1);
    ASSERT_EQ(geoeffnet.size(), 1u);
    EXPECT_EQ(geoeffnet[0].file, "\"" + dir.win() + "\\doc\\index.html\"");
    EXPECT_FALSE(maininfo->isVisible());
}

TEST_F(InfoFenster, WithoutTheHelpPageHilfeAndF1DoNothing) {
    // F1 without a help page, then Hilfe inside the window: neither sends a request nor shows a
    // dialog.
    QTest::keyClick(fenster, Qt::Key_F1);
    info([&] {
        klickeIn(*maininfo, *maininfo->hilfe);
        maininfo->Close();
    });
    EXPECT_TRUE(geoeffnet.empty());
    EXPECT_TRUE(dialogs.shown.empty());
}

// The real shell open where the desktop has no program for the page: the
// user is told why, once per command.
TEST_F(InfoFenster, AFailedOpenOfTheHelpPageIsWarnedOnceWithTheReason) {
    dir.write("DOC/index.html", "<html></html>");
    // Replaces the default recorder with one that returns an error code, so exactly one warning
    // with the reason must follow.
    plat::setShellExecuteFunction([this](const plat::ShellRequest& r) {
        geoeffnet.push_back(r);
        return plat::SE_ERR_NOASSOC;
    });
    QTest::keyClick(fenster, Qt::Key_F1);
    ASSERT_EQ(geoeffnet.size(), 1u);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Warning");
    EXPECT_EQ(dialogs.shown[0].text, "Die Hilfe '" + dir.win() + "\\doc\\index.html' konnte nicht ge\xF6" "ffnet werden.\n\r"
                                     "F\xFCr diesen Dateityp ist kein Programm eingerichtet.");
}

// --------------------------------------------------------- the memory window

TEST_F(InfoFenster, CtrlMShowsTheMemoryWindowWhoseTimerRefreshesItWhileShown) {
    // The refresh timer runs from start-up, every 10 s, whether or not the window is shown.
    EXPECT_TRUE(memoryinfo->akttimer.enabled()); // runs from the start
    EXPECT_EQ(memoryinfo->akttimer.interval(), 10000);
    QTest::keyClick(fenster, Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(memoryinfo->isVisible());
    EXPECT_FALSE(memoryinfo->isModal());
    EXPECT_EQ(memoryinfo->caption(), "dyn. memory info");
    EXPECT_TRUE(memoryinfo->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(memoryinfo->sysinfo_memo->lines(), std::vector<std::string>{"einen moment bitte...."});
    EXPECT_TRUE(static_cast<QPlainTextEdit*>(memoryinfo->sysinfo_memo->widget())->isReadOnly());

    // Its timer, made quick, brings the figures.
    memoryinfo->akttimer.setInterval(20);
    ASSERT_TRUE(waitUntil([] { return memoryinfo->sysinfo_memo->lines().size() == 12; }));
    const std::vector<std::string> zeilen = memoryinfo->sysinfo_memo->lines();
    // The null entry marks the separator line, which is checked on its own.
    const char* bezeichnungen[] = {"Allocmem:          ", nullptr, "TotalAddrSpace:    ", "TotalUncommitted:  ",
                                   "TotalCommitted:    ", "TotalAllocated:    ", "TotalFree:         ",
                                   "FreeSmall:         ", "FreeBig:           ", "Unused:            ",
                                   "Overhead:          ", "HeapErrorCode:     "};
    EXPECT_EQ(zeilen[1], "------------------ ");
    for (size_t i = 0; i < zeilen.size(); ++i) {
        if (!bezeichnungen[i]) continue;
        // Each figure line is a 19-character label followed by a 19-character value. Spaces and
        // dots are dropped and the digits are formatted again: for example, "1.234.567" becomes
        // 1234567, and zahlformatieren must give back the exact padded text.
        ASSERT_EQ(zeilen[i].size(), 38u) << zeilen[i];
        EXPECT_EQ(zeilen[i].substr(0, 19), bezeichnungen[i]);
        std::string ziffern;
        for (char c : zeilen[i].substr(19))
            if (c != ' ' && c != '.') ziffern += c;
        EXPECT_EQ(zahlformatieren(std::stoll(ziffern)), zeilen[i].substr(19)) << zeilen[i];
    }
    EXPECT_EQ(zeilen[11], "HeapErrorCode:     " + zahlformatieren(0));
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's allocator stands in for glibc's: mallinfo2() reads 0.
    EXPECT_NE(zeilen[0], "Allocmem:          " + zahlformatieren(0));
#endif

    // Every digit is in view: no line breaks, none runs beyond the memo.
    auto* memo = static_cast<QPlainTextEdit*>(memoryinfo->sysinfo_memo->widget());
    // Lets the layout settle before anything is measured.
    QCoreApplication::processEvents();
    const QFontMetrics fm(memo->font());
    // The usable width is the viewport minus the document margin on both sides.
    const int platz = memo->viewport()->width() - static_cast<int>(2 * memo->document()->documentMargin());
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) {
        // One layout line per block means no wrapping; an advance no wider than the space means no
        // clipping; a horizontal scroll maximum of 0 confirms it.
        EXPECT_EQ(b.layout()->lineCount(), 1) << b.text().toStdString();
        EXPECT_LE(fm.horizontalAdvance(b.text()), platz) << b.text().toStdString();
    }
    EXPECT_EQ(memo->horizontalScrollBar()->maximum(), 0);

    // Hidden, it is left as it is.
    memoryinfo->Close();
    // Once the window is hidden, the timer stays on but must not refresh it: the marker text
    // survives 200 ms, ten times the 20 ms interval.
    memoryinfo->sysinfo_memo->clear();
    memoryinfo->sysinfo_memo->add("unver\xE4ndert");
    warte(200);
    EXPECT_EQ(memoryinfo->sysinfo_memo->lines(), std::vector<std::string>{"unver\xE4ndert"});
    EXPECT_TRUE(memoryinfo->akttimer.enabled());
    EXPECT_TRUE(dialogs.shown.empty());
}

// --------------------------------------------------------- the welcome window

class Willkommen : public InfoFenster {
protected:
    // Written before the window is built: the first-start flag is set and other start-up windows
    // and searches are off. A help page exists so that the welcome can open it.
    void vorbereiten() override {
        writeIni("PROGVERS=3.52a\r\nINST=1\r\nERSTERSTART=1\r\nREGISTERFRAMEZEIGEN=0\r\nSOFORTSUCHE=0\r\n"
                 "ALBENEXPLORER=0\r\n");
        dir.write("DOC/index.html", "<html></html>");
    }
};

TEST_F(Willkommen, TheFirstStartsTimerShowsItAndOpensTheHelpPage) {
    // Set at start-up from the first-start flag.
    EXPECT_TRUE(einfuehrungzeigen);
    // The start timer is switched on by hand; it must switch itself off once the welcome shows.
    w->Starttimer_einfuehrung.setEnabled(true);
    ASSERT_TRUE(waitUntil([] { return einfuehrung->isVisible(); }));
    EXPECT_FALSE(w->Starttimer_einfuehrung.enabled());
    // Clearing the flag in the ini file keeps the welcome from showing at the next start.
    EXPECT_EQ(iniValue("ERSTERSTART"), "0");
    EXPECT_EQ(einfuehrung->Info->caption(), "Version 3.52a - " + programmdatum);
    ASSERT_EQ(geoeffnet.size(), 1u);
    EXPECT_EQ(geoeffnet[0].file, "\"" + dir.win() + "\\doc\\index.html\"");

    EXPECT_EQ(einfuehrung->caption(), "Herzlich Willkommen");
    EXPECT_FALSE(einfuehrung->isModal());
    EXPECT_TRUE(einfuehrung->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(einfuehrung->minimumSize(), einfuehrung->maximumSize());
    EXPECT_EQ(einfuehrung->Titel->caption(), "- SONBRIX -");
    for (ui::TImage* logo : {einfuehrung->Image1.get(), einfuehrung->Image2.get()}) {
        EXPECT_EQ(logo->width(), 80);
        EXPECT_EQ(logo->height(), 80);
        EXPECT_TRUE(logo->hasPicture());
    }
    const std::vector<std::string> text = {
        "",
        "Es wird empfolen als MP3Player Winamp 5.x zu verwenden,",
        "da Ihnen sonst Features von Sonbrix entgehen k\xF6nnten !",
        "",
        "Des weiteren wird eine Aufl\xF6sung von min. 800x600 (256 Farben) ben\xF6tigt,",
        "eine Aufl\xF6sung von 1024x768 (High Color) oder h\xF6her wird empfohlen !",
        "",
        "Erstellen Sie bitte zuerst mit Hilfe des \"erst.\" - Button einen MP3-Index ",
        "\xFC" "ber ihren gesamten MP3-Best\xE4nde um die Features wie das schnelle",
        "und bequeme Suchen nach Ihren Lieblingssongs zu erm\xF6glichen.",
        "",
        "Weitere Features wie z.b. die Suche nach doppelten MP3s und ",
        "viele andere Funktionen finden Sie \xFC" "ber das \"Spezial\"-Button.",
    };
    EXPECT_EQ(einfuehrung->informationen->lines(), text);
    // What the box shows: one line of its document for each, the empty
    // first one too.
    std::vector<std::string> gezeigt;
    // Reads back what the widget holds, block by block, converted with ui::cps, so the leading
    // empty line must appear there too.
    const QTextDocument* doc = static_cast<QPlainTextEdit*>(einfuehrung->informationen->widget())->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) gezeigt.push_back(ui::cps(b.text()));
    EXPECT_EQ(gezeigt, text);
    EXPECT_TRUE(static_cast<QPlainTextEdit*>(einfuehrung->informationen->widget())->isReadOnly());
    EXPECT_EQ(einfuehrung->schliessen->caption(), "Schlie\xDF" "en");

    ASSERT_TRUE(QTest::qWaitForWindowExposed(einfuehrung));
    klickeIn(*einfuehrung, *einfuehrung->schliessen);
    EXPECT_FALSE(einfuehrung->isVisible());
    // After closing, focus returns to the main result grid.
    EXPECT_EQ(w->focusWidget(), static_cast<QWidget*>(w->Stringgrid1->view()));
    EXPECT_TRUE(dialogs.shown.empty());
}

// ------------------------------------------------------------- the splash

using Splash = InfoFenster;

TEST_F(Splash, ShowsItselfThenTheTwentyTwoFramesInOrder) {
    TLogo_animation& s = *Logo_animation;
    EXPECT_EQ(s.caption(), "Sonbrix");
    EXPECT_EQ(s.width(), 400);
    EXPECT_EQ(s.Sonbrix_Logo_Image->widget()->geometry(), QRect(0, 0, 400, 400));
    // Every frame is a picture of its own.
    auto pruefsumme = [](const ui::TImage& b) {
        // Hashes every third pixel in each direction with xor and multiply, which is enough to
        // tell whole frames apart.
        uint64_t h = 1469598103934665603ull;
        for (int y = 0; y < b.pictureHeight(); y += 3)
            for (int x = 0; x < b.pictureWidth(); x += 3) h = (h ^ static_cast<uint32_t>(b.pixelColor(x, y))) * 1099511628211ull;
        return h;
    };
    // Starts with the splash's own picture; 22 distinct frames plus that one give 23 hashes.
    std::set<uint64_t> bilder{pruefsumme(*s.Sonbrix_Logo_Image)};
    for (int i = 1; i <= 22; ++i) {
        ASSERT_TRUE(s.Image[i]->hasPicture()) << i;
        EXPECT_EQ(s.Image[i]->pictureWidth(), 400);
        EXPECT_EQ(s.Image[i]->pictureHeight(), 400);
        // Frames are hidden sources; only the main image is shown.
        EXPECT_FALSE(s.Image[i]->visible());
        bilder.insert(pruefsumme(*s.Image[i]));
    }
    EXPECT_EQ(bilder.size(), 23u);

    // The first step shows the splash and counts as frame 1.
    s.framecounter = 0;
    s.animation();
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(s.framecounter, 1);
    std::vector<uint64_t> gezeigt;
    // Calls within one clock tick do not advance the counter, so a hash is recorded only when the
    // counter changes. The picture shown at step i must be frame i.
    while (s.framecounter < 23) {
        const int vorher = s.framecounter;
        s.animation();
        if (s.framecounter != vorher) gezeigt.push_back(pruefsumme(*s.Sonbrix_Logo_Image));
    }
    ASSERT_EQ(gezeigt.size(), 22u);
    for (int i = 1; i <= 22; ++i) EXPECT_EQ(gezeigt[i - 1], pruefsumme(*s.Image[i])) << i;
    s.Hide();
}

// The first call is counted outside the timed loop.
TEST_F(Splash, AStepWithinAClockTickOfTheLastDoesNotCount) {
    TLogo_animation& s = *Logo_animation;
    s.framecounter = 0;
    s.animation();
    const int64_t anfang = plat::monotonicUs();
    // The bound is counted steps after the first ≤ elapsed/864 + 1. For example, 3000 calls in
    // 4320 µs allow at most 5 + 1 = 6, so framecounter ≤ 7.
    for (int i = 0; i < 3000; ++i) s.animation();
    const int64_t dauer = plat::monotonicUs() - anfang;
    // At most one counted step per 0.864 ms after the first, however fast
    // the calls come.
    EXPECT_LE(s.framecounter - 1, dauer / 864 + 1) << dauer;
    // At least the first step always counts.
    EXPECT_GE(s.framecounter, 1);
    s.Hide();
}

// The status under the finished logo keeps clear of the tagline above it:
// blank rows between the lowest ink of the tagline and the highest of the
// status, whatever the status says, so the two read as separate lines.
TEST_F(Splash, TheStatusStandsClearOfTheTagline) {
    // Runs through to the final frame, which shows the tagline.
    TLogo_animation& s = *Logo_animation;
    s.framecounter = 0;
    while (s.framecounter < 23) s.animation();
    for (const char* status : {"Sonbrix wird geladen: Startup",
                               "Sonbrix wird geladen: Einlesen der Sonbrix-Indexdatei(en)",
                               "Sonbrix wird geladen: System-Initalisierung (1)"}) {
        s.Info_label->setCaption(status);
        // Centres the label on the 400-wide picture.
        s.Info_label->setLeft(200 - s.Info_label->width() / 2);
        QCoreApplication::processEvents();
        // Converted to RGB32 so that pixel() gives plain RGB for qGray.
        const QImage bild = s.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int oben = s.Info_label->top();
        // A row has ink if any of its 400 pixels has a grey value darker than 230.
        auto tinte = [&](int y) {
            for (int x = 0; x < 400; ++x)
                if (qGray(bild.pixel(x, y)) < 230) return true;
            return false;
        };
        int tagline = -1, text = -1;
        // The tagline ends at the last inked row between 345 and the top of the status label.
        for (int y = 345; y < oben; ++y)
            if (tinte(y)) tagline = y;
        // The status begins at the first inked row from the label's top.
        for (int y = oben; y < std::min(bild.height(), 400) && text < 0; ++y)
            if (tinte(y)) text = y;
        ASSERT_GT(tagline, 345) << "no tagline";
        ASSERT_GT(text, 0) << "no status";
        // At least 8 blank rows between them: for example, a tagline ending at 360 and a status
        // starting at 369 leave exactly 8.
        EXPECT_GE(text - tagline - 1, 8) << status << ": tagline down to " << tagline << ", status from " << text;
        // The status ends above the picture's edge.
        int unten = text;
        // The status's lowest inked row must stay above the last pixel row.
        for (int y = text; y < 400; ++y)
            if (tinte(y)) unten = y;
        EXPECT_LT(unten, 399) << status;
    }
    const QString ordner = QStringLiteral(SONBRIX_BINARY_DIR "/screenshots");
    QDir().mkpath(ordner);
    // Keeps a picture of the last status for inspection.
    s.grab().save(ordner + "/splash_status.png");
    s.Hide();
}
