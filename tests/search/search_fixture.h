#pragma once
// The main window made and shown in a private program folder, with index
// pairs written into its "\Playlists" folder, typed into and clicked
// through the window system.
#include "app/app_fixture.h"
#include "common/driver.h"
#include "app/mainunit.h"
#include "mp3info/getlength.h"
#include "ui/qtext.h"

#include <QImage>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include <string>
#include <vector>

// One entry of an index pair as written by index creation.
struct Eintrag {
    std::string titel;  // display name of the title line
    std::string pfad;   // path line
    std::string record; // .ALB line
};

// A complete information record: album, rating, group, the rest filled in.
inline std::string albzeile(const std::string& album, int wertung = 0, const std::string& gruppe = "") {
    const std::string t(1, feldtrenner);
    return album + t + "3:45" + t + "MPEG Version 1" + t + "Layer III" + t + "Joint stereo" + t + "44100 Hz" + t +
           "128 kbit" + t + " " + t + std::to_string(wertung) + t + gruppe + t + "2003-05-17" + t + "-" + t;
}

inline void schreibeIndex(const TempDir& dir, const std::string& rel, const std::vector<Eintrag>& eintraege) {
    std::string m3u = "#EXTM3U\r\n", alb = "#EXTALB\r\n";
    for (const Eintrag& e : eintraege) {
        m3u += "#EXTINF:225," + e.titel + "\r\n" + e.pfad + "\r\n";
        alb += e.record + "\r\n";
    }
    dir.write(rel + ".M3U", m3u);
    dir.write(rel + ".ALB", alb);
}

// Titles in a list: "Artist - Title" with a path below D:\MP3.
inline std::vector<Eintrag> titel(const std::vector<std::string>& namen) {
    std::vector<Eintrag> v;
    for (const std::string& n : namen) v.push_back({n, "D:\\MP3\\" + n + ".mp3", albzeile("Album")});
    return v;
}

class SearchWindow : public ProgramFolder {
protected:
    TMainform* w = nullptr;
    QWindow* fenster = nullptr;
    ui::TImage bild1{nullptr}, bild2{nullptr};

    // INI lines to start with (before the window reads its settings).
    // Without search-while-typing, so that only Enter and the clicks search.
    virtual std::string iniZeilen() const { return "SOFORTSUCHE=0\r\n"; }

    void SetUp() override {
        ProgramFolder::SetUp();
        writeIni("PROGVERS=3.52a\r\nINST=1\r\nERSTERSTART=0\r\nREGISTERFRAMEZEIGEN=0\r\n" + iniZeilen());
        Mainform = w = new TMainform();
        w->FormCreate();
        w->starttimer.setEnabled(false);
        // Unchecked 13 pixels wide, checked 14: which one an image shows.
        QImage(13, 13, QImage::Format_RGB32).save(QString::fromStdString(dir.path("c1.bmp")));
        QImage(14, 13, QImage::Format_RGB32).save(QString::fromStdString(dir.path("c2.bmp")));
        w->checkboxbild_1->loadFromFile(dir.win("c1.bmp"));
        w->checkboxbild_2->loadFromFile(dir.win("c2.bmp"));
        w->suchverfahrenanzeige();
        fenster = drive::zeige(*w);
        ASSERT_NE(fenster, nullptr);
    }
    void TearDown() override {
        windows.clear();
        delete w;
        Mainform = w = nullptr;
        ProgramFolder::TearDown();
    }

    std::string playlist(const std::string& name) const { return dir.win("Playlists\\" + name); }

    // Writes the pair below "\Playlists" and makes it the current index.
    void aktuellerIndex(const std::string& base, const std::vector<Eintrag>& eintraege) {
        schreibeIndex(dir, "Playlists/" + base, eintraege);
        waehleIndex(playlist(base + ".M3U"));
    }
    void waehleIndex(const std::string& m3u) {
        w->mp3indexwahl->addItem(m3u);
        w->mp3indexwahl->setItemIndex(w->mp3indexwahl->count() - 1);
    }

    // Keys through the window system, to whichever control has the focus.
    void tippe(const std::string& cp1252) { drive::tippe(fenster, cp1252); }
    void enter() { drive::enter(fenster); }
    void klicke(ui::TControl& c) { drive::klicke(c); }
    // The search box has the focus and holds `text`, typed.
    void suchtext(const std::string& text) {
        // The type-ahead of the previous search hands the focus on first.
        ASSERT_TRUE(waitUntil([this] { return !w->Restoretimer.enabled(); }, 3000));
        w->Suchbegriffeingabe->setFocus();
        w->Suchbegriffeingabe->setText("");
        QCoreApplication::processEvents();
        tippe(text);
    }
    // Types and presses Enter; answers the result list's titles as shown.
    std::vector<std::string> sucheMitEnter(const std::string& text) {
        suchtext(text);
        enter();
        return ergebnis();
    }
    std::vector<std::string> ergebnis() const {
        std::vector<std::string> v;
        for (int r = 0; r < w->Stringgrid1->rowCount(); ++r)
            if (!w->Stringgrid1->cell(0, r).empty()) v.push_back(w->Stringgrid1->cell(0, r));
        return v;
    }
    bool listeHatFokus() const { return w->Stringgrid1->focused(); }
    // Waits out the type-ahead timer of the last search.
    void nachDerSuche() {
        ASSERT_TRUE(waitUntil([this] { return !w->Restoretimer.enabled(); }, 3000));
    }
};
