#pragma once
// All windows made in a private program folder that holds the shipped skin,
// the main window shown without its start sequence, and mouse and keys
// through the window system.
#include "app/app_fixture.h"
#include "app/mainunit.h"
#include "app/windows.h"
#include "common/driver.h"
#include "ui/qtext.h"

#include <QImage>
#include <QTest>
#include <QWindow>

#include <filesystem>
#include <string>
#include <vector>

class SkinWindow : public ProgramFolder {
protected:
    TMainform* w = nullptr;
    QWindow* fenster = nullptr;
    bool erstellt = false;

    // INI lines read at creation.
    virtual std::string iniZeilen() const { return ""; }
    // Changes the program folder before the windows are made.
    virtual void vorbereiten() {}

    void SetUp() override {
        ProgramFolder::SetUp();
        writeIni("PROGVERS=3.52a\r\nINST=1\r\nERSTERSTART=0\r\nREGISTERFRAMEZEIGEN=0\r\nSOFORTSUCHE=0\r\n"
                 "ALBENEXPLORER=0\r\n" + iniZeilen());
        vorbereiten();
        createAllWindows();
        erstellt = true;
        w = Mainform;
        // The start sequence (splash, timers) is no part of these tests.
        w->starttimer.setEnabled(false);
        fenster = drive::zeige(*w);
        ASSERT_NE(fenster, nullptr);
    }
    void TearDown() override {
        if (erstellt) destroyAllWindows();
        ProgramFolder::TearDown();
    }

    // A copy of the shipped skin under another name, to change files of.
    std::string testskin(const std::string& name) {
        std::filesystem::copy(dir.path(std::string("Skins/") + kDefaultSkin), dir.path("Skins/" + name),
                              std::filesystem::copy_options::recursive);
        return dir.path("Skins/" + name);
    }

    // A point of a control in the window's coordinates.
    QPoint imFenster(const ui::TControl& c, int x, int y) const { return c.widget()->mapTo(w, QPoint(x, y)); }
    QPoint mitte(const ui::TControl& c) const { return imFenster(c, c.width() / 2, c.height() / 2); }
    void druecke(QPoint p) { QTest::mousePress(fenster, Qt::LeftButton, Qt::NoModifier, p); }
    void ziehe(QPoint p) { QTest::mouseMove(fenster, p); }
    void lasse(QPoint p) { QTest::mouseRelease(fenster, Qt::LeftButton, Qt::NoModifier, p); }
    void klicke(const ui::TControl& c) { drive::klicke(c); }

    std::string breadcrumb() const { return dir.read("Debug.TMP"); }
    // A pixel of a bitmap of the shipped skin, as 0xRRGGBB.
    int skinpixel(const std::string& datei, int x, int y) const {
        QImage bild(QString::fromStdString(dir.path(std::string("Skins/") + kDefaultSkin + "/" + datei)));
        return static_cast<int>(bild.pixel(x, y) & 0xFFFFFFu);
    }
    // The window as drawn.
    QImage gezeichnet() const { return w->grab().toImage(); }

    // An entry of the index to search: its title and what its album line
    // holds of it.
    struct Indexeintrag {
        std::string titel, album;
        int wertung;
        std::string gruppe;
    };
    // The index Playlists\Sammlung.M3U (with its album lines) of these
    // entries, chosen as the one to search.
    void sammlungWaehlen(const std::vector<Indexeintrag>& eintraege) {
        const std::string t(1, feldtrenner);
        std::string m3u = "#EXTM3U\r\n", alb = "#EXTALB\r\n";
        for (const Indexeintrag& e : eintraege) {
            m3u += "#EXTINF:252," + e.titel + "\r\nD:\\MP3\\" + e.titel + ".mp3\r\n";
            alb += e.album + t + "4:12" + t + "MPEG Version 1" + t + "Layer III" + t + "Joint stereo" + t + "44100 Hz" +
                   t + "192 kbit" + t + " " + t + std::to_string(e.wertung) + t + e.gruppe + t + "2004-03-21" + t +
                   "3" + t + "\r\n";
        }
        dir.write("Playlists/Sammlung.M3U", m3u);
        dir.write("Playlists/Sammlung.ALB", alb);
        w->mp3indexwahl->addItem(dir.win("Playlists\\Sammlung.M3U"));
        w->mp3indexwahl->setItemIndex(0);
    }
    // Typed into the search field and searched, as a user does.
    void suche(const std::string& begriff) {
        w->Suchbegriffeingabe->setFocus();
        for (char c : begriff) QTest::keyClick(fenster, c);
        QTest::keyClick(fenster, Qt::Key_Return);
    }
};
