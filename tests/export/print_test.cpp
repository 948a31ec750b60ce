// Printing the result list: printed into a PDF file, with the pages' texts
// and their places in millimetres taken from the printer's record.
#include "export/export_fixture.h"

#include "platform/cp1252.h"
#include "platform/text.h"
#include "ui/printer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>

namespace {

// Asked after the input box; Yes adds folder and title numbers to each row.
const std::string kNummernFrage =
    "Wollen Sie Verzeichniss u. Titelnummern mit drucken?\n\r\n\r(ist nur f\xFCr einige mobile MP3Player n\xFCtzlich)";
const std::string kKeinErgebnisDruck = "Sie m\xFCssen zuerst \xFC" "ber die Suchfunktion MP3s suchen!";

// Drops every blank, so texts broken at blanks can be compared with the unbroken cell.
std::string ohneLeerzeichen(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

// What a command prints.
std::string ausgabe(const std::string& befehl) {
    std::string s;
    if (FILE* f = ::popen(befehl.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
        ::pclose(f);
    }
    return s;
}

// A text as printed: page, place in whole millimetres, text.
struct Gedruckt {
    int seite;
    int x, y;
    std::string text;
    // Defaulted member-wise equality, so whole vectors can be compared with EXPECT_EQ.
    bool operator==(const Gedruckt&) const = default;
};

// Lets gtest show a Gedruckt in failure messages.
std::ostream& operator<<(std::ostream& o, const Gedruckt& g) {
    return o << "{" << g.seite << ", " << g.x << ", " << g.y << ", " << g.text << "}";
}

// Print fixture: the printer writes into druck.pdf and keeps a record of each text and picture it
// placed.
class Print : public ResultList {
protected:
    std::string pdf() const { return dir.path("druck.pdf"); }

    void SetUp() override {
        ResultList::SetUp();
        // Set here and reset in TearDown, so the redirection never outlives the test.
        ui::setPrintToFile(pdf());
    }
    void TearDown() override {
        ui::setPrintToFile("");
        ResultList::TearDown();
    }
    // Rows "Titel <n>" in the folders given.
    void zeilen(int n, const std::string& ordner = "C:\\MP3") {
        std::vector<std::pair<std::string, std::string>> v;
        for (int i = 1; i <= n; ++i) v.push_back({"Titel " + std::to_string(i), ordner + "\\" + std::to_string(i) + ".mp3"});
        liste(v);
    }
    void drucke() { menue("Suchergebnis drucken"); }

    // Converts device units to millimetres with the page taken as 210 by 297 mm and rounds each
    // value, so a text placed at 30 mm reads back as 30.
    std::vector<Gedruckt> gedruckt() const {
        const ui::TPrinter& p = ui::Printer();
        const double mmX = p.PageWidth() / 210.0, mmY = p.PageHeight() / 297.0;
        std::vector<Gedruckt> v;
        for (const ui::PrintedText& t : p.texts)
            v.push_back({t.page, static_cast<int>(std::lround(t.x / mmX)), static_cast<int>(std::lround(t.y / mmY)),
                         t.text});
        return v;
    }
    // Pages of the written PDF file.
    int pdfSeiten() const {
        const std::string s = dir.read("druck.pdf");
        // /Page not followed by s counts the page objects but not the /Pages tree nodes.
        const std::regex seite("/Type\\s*/Page[^s]");
        return static_cast<int>(std::distance(std::sregex_iterator(s.begin(), s.end(), seite), std::sregex_iterator()));
    }
};

TEST_F(Print, HeadRowsAndFooterStandAtTheirPlacesOnA4) {
    zeilen(2);
    // Set directly as the last search term, so the head prints it without another search.
    w->letztersuchbegriff = "Gr\xFC\xDF" "e";
    // OK to the print dialog, 180 to the input box, No to the numbers question.
    dialogs.answers = {"OK", "180", "No"};
    drucke();
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[0].kind, "Print");
    EXPECT_EQ(dialogs.shown[1].kind, "Input");
    EXPECT_EQ(dialogs.shown[1].title, "Druckerkonfiguration:");
    EXPECT_EQ(dialogs.shown[1].text, "Bitte Position f\xFCr Infospalte eingeben (mm von links):");
    // The value the input box offers before any answer, here 180.
    EXPECT_EQ(dialogs.shown[1].value, "180");
    EXPECT_EQ(dialogs.shown[2].text, kNummernFrage);
    EXPECT_EQ(dialogs.shown[2].buttons, ui::mbYesNo);

    const ui::TPrinter& p = ui::Printer();
    // The PDF page is the whole A4 sheet.
    EXPECT_NEAR(p.PageWidth() / static_cast<double>(p.PageHeight()), 210.0 / 297.0, 0.001);
    // Head at 30 mm, rows from 35 mm in 6 mm steps with the information at 180 mm, then the bar,
    // the count and the total length, 2 × 3:45 = 7:30.
    EXPECT_EQ(gedruckt(), (std::vector<Gedruckt>{
                              {1, 30, 10, "Sonbrix Suchergebnis"},
                              {1, 30, 20, "Suchbegriff: \"Gr\xFC\xDF" "e\""},
                              {1, 10, 35, "  1. Titel 1"},
                              {1, 180, 35, " (3:45) "},
                              {1, 10, 41, "  2. Titel 2"},
                              {1, 180, 41, " (3:45) "},
                              {1, 10, 47, "----"},
                              {1, 10, 53, "Anzahl der Titel: 2"},
                              {1, 10, 59, "Spiell\xE4nge: 0 Stunden, 7 Minuten und 30 Sekunden"},
                          }));
    ASSERT_GE(p.texts.size(), 3u);
    // The head is Times new Roman 16 bold; the rows use size 12, not bold.
    EXPECT_EQ(p.texts[0].font, "Times new Roman");
    EXPECT_EQ(p.texts[0].size, 16);
    EXPECT_TRUE(p.texts[0].bold);
    EXPECT_EQ(p.texts[2].size, 12);
    EXPECT_FALSE(p.texts[2].bold);
    EXPECT_EQ(p.pages, 1);
    // The printer's page counter and the PDF's page objects agree.
    EXPECT_EQ(pdfSeiten(), 1);
}

TEST_F(Print, PagesBreakAt290MillimetresAndTheFooterStaysTogether) {
    struct Fall {
        int zeilen;
        int seiten;
        int letzteSeite, letztesY; // of the last row
        int fussSeite, fussY;
    };
    // 43 rows fill the first page; after 41 or 42 the footer's three lines
    // would reach 290 mm, so they go to the next page together; from the
    // second page on a page holds 45 rows.
    const std::vector<Fall> faelle = {
        {40, 1, 1, 269, 1, 275}, {41, 2, 1, 275, 2, 20}, {42, 2, 1, 281, 2, 20}, {43, 2, 1, 287, 2, 20},
        {44, 2, 2, 20, 2, 26},   {88, 2, 2, 284, 3, 20}, {89, 3, 3, 20, 3, 26},
    };
    for (const Fall& f : faelle) {
        dialogs.clear();
        zeilen(f.zeilen);
        dialogs.answers = {"OK", "180", "No"};
        drucke();
        const std::vector<Gedruckt> g = gedruckt();
        // Two head texts, two texts per row (title and information) and three footer lines.
        ASSERT_EQ(g.size(), 2u + 2u * f.zeilen + 3u) << f.zeilen;
        // The last row's title: after it come its information and the three footer lines.
        const Gedruckt& letzte = g[g.size() - 5];
        EXPECT_EQ(letzte.text, "  " + std::to_string(f.zeilen) + ". Titel " + std::to_string(f.zeilen)) << f.zeilen;
        EXPECT_EQ(letzte.seite, f.letzteSeite) << f.zeilen;
        EXPECT_EQ(letzte.y, f.letztesY) << f.zeilen;
        const Gedruckt& fuss = g[g.size() - 3];
        EXPECT_EQ(fuss.text, "----");
        EXPECT_EQ(fuss.seite, f.fussSeite) << f.zeilen;
        EXPECT_EQ(fuss.y, f.fussY) << f.zeilen;
        EXPECT_EQ(g.back().seite, f.fussSeite) << f.zeilen;
        // The third footer line stands two steps of 6 mm below the bar.
        EXPECT_EQ(g.back().y, f.fussY + 12) << f.zeilen;
        // Every row of a page lies between 20 and 287 mm.
        for (size_t i = 2; i + 3 < g.size(); ++i) {
            // Rows on the first page begin below the head at 35 mm, on later pages at 20 mm.
            EXPECT_GE(g[i].y, g[i].seite == 1 ? 35 : 20);
            EXPECT_LE(g[i].y, 287);
        }
        EXPECT_EQ(ui::Printer().pages, std::max(f.seiten, f.fussSeite)) << f.zeilen;
        EXPECT_EQ(pdfSeiten(), std::max(f.seiten, f.fussSeite)) << f.zeilen;
    }
}

TEST_F(Print, NumbersCountFoldersWithoutCaseAndAFolderThatComesBackIsNew) {
    // C:\A and c:\a count as one folder, A1; C:\B is A2; C:\A returning after it is a new folder,
    // A3, whose titles start again at T1.
    liste({{"a1", "C:\\A\\1.mp3"}, {"a2", "c:\\a\\2.mp3"}, {"b1", "C:\\B\\3.mp3"}, {"a3", "C:\\A\\4.mp3"}});
    dialogs.answers = {"OK", "180", "Yes"};
    drucke();
    std::vector<std::string> texte;
    for (const Gedruckt& g : gedruckt()) texte.push_back(g.text);
    ASSERT_EQ(texte.size(), 2u + 8u + 3u);
    // With Yes, title and information each end with the folder and title numbers, as in A1T2 for
    // the second title of the first folder.
    EXPECT_EQ(std::vector<std::string>(texte.begin() + 2, texte.begin() + 10),
              (std::vector<std::string>{"  1. a1 A1T1", " (3:45)  A1T1", "  2. a2 A1T2", " (3:45)  A1T2",
                                        "  3. b1 A2T1", " (3:45)  A2T1", "  4. a3 A3T1", " (3:45)  A3T1"}));
    EXPECT_EQ(texte.back().substr(0, 13), "Spiell\xE4nge: 0");
}

TEST_F(Print, TheInformationColumnStandsWhereTheUserSays) {
    // The input's leading number is taken: "75mm" gives 75 and "  90" gives 90, while text without
    // digits or an empty answer gives 0, the left edge.
    const std::vector<std::pair<std::string, int>> faelle = {{"75mm", 75}, {"  90", 90}, {"abc", 0}, {"", 0}};
    zeilen(1);
    for (const auto& [eingabe, x] : faelle) {
        dialogs.clear();
        dialogs.answers = {"OK", eingabe, "No"};
        drucke();
        const std::vector<Gedruckt> g = gedruckt();
        ASSERT_EQ(g.size(), 2u + 2u + 3u) << eingabe;
        // g[3] is the row's information text, after the two head lines and the row's title.
        EXPECT_EQ(g[3], (Gedruckt{1, x, 35, " (3:45) "})) << eingabe;
    }
}

TEST_F(Print, CancelInThePrintDialogOrTheInputBoxPrintsNothing) {
    zeilen(3);
    // Cancel in the print dialog ends the run after that one dialog.
    dialogs.answers = {"Cancel"};
    drucke();
    EXPECT_EQ(dialogs.shown.size(), 1u);
    dialogs.clear();
    // Cancel in the input box ends it before the numbers question; neither run writes the PDF.
    dialogs.answers = {"OK", "Cancel"};
    drucke();
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(pdf()));
}

TEST_F(Print, AnEmptyResultListPrintsNothing) {
    aktuellerIndex("Leer", titel({"Abba"}));
    sucheMitEnter("gibtesnicht");
    nachDerSuche();
    // Only the empty-list message appears and no PDF is written.
    drucke();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kKeinErgebnisDruck});
    EXPECT_FALSE(std::filesystem::exists(pdf()));
}

TEST_F(Print, TheLogoIsStretchedIntoItsSquare) {
    // A 40 by 30 image, not square, to show the picture is stretched rather than kept in
    // proportion.
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(Qt::red);
    logo.save(QString::fromStdString(dir.path("logo.bmp")));
    ASSERT_TRUE(maininfo->Image1->loadFromFile(dir.win("logo.bmp")));
    zeilen(1);
    dialogs.answers = {"OK", "180", "No"};
    drucke();
    const ui::TPrinter& p = ui::Printer();
    ASSERT_EQ(p.pictures.size(), 1u);
    const double mmX = p.PageWidth() / 210.0, mmY = p.PageHeight() / 297.0;
    EXPECT_EQ(p.pictures[0].left, std::lrint(10 * mmX));
    EXPECT_EQ(p.pictures[0].top, std::lrint(10 * mmY));
    // Each edge is rounded origin plus rounded size, lrint(10 mm) + lrint(16 mm), not one rounding
    // of 26 mm.
    EXPECT_EQ(p.pictures[0].right, std::lrint(10 * mmX) + std::lrint(16 * mmX));
    EXPECT_EQ(p.pictures[0].bottom, std::lrint(10 * mmY) + std::lrint(16 * mmY));
}

class PrintWithoutColumn : public Print {
protected:
    // Turns the own column off, so the information is in the display text and no input box
    // appears.
    bool eigeneSpalte() const override { return false; }
};

// The display text carries the information; a row too long for the page
// goes on in the lines below it, from the same place, and nothing is cut.
TEST_F(PrintWithoutColumn, NoInputBoxAndARowTooLongBreaksWithinThePage) {
    // 400 characters after a non-ASCII prefix, far wider than the page.
    const std::string lang = "Mot\xF6rhead - " + std::string(400, 'y');
    liste({{lang, "C:\\MP3\\1.mp3"}});
    // OK to the print dialog and No to the numbers question; there is no input box to answer.
    dialogs.answers = {"OK", "No"};
    drucke();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text, kNummernFrage);
    const std::vector<Gedruckt> g = gedruckt();
    ASSERT_GT(g.size(), 2u + 1u + 3u);
    // The texts between the two head lines and the three footer lines are the pieces of the one
    // row.
    const std::vector<Gedruckt> zeile(g.begin() + 2, g.end() - 3);
    std::string ganz;
    for (size_t i = 0; i < zeile.size(); ++i) {
        EXPECT_EQ(zeile[i].x, 10);
        // Each piece starts at 10 mm, 6 mm below the one before.
        EXPECT_EQ(zeile[i].y, 35 + 6 * static_cast<int>(i));
        ganz += zeile[i].text;
    }
    EXPECT_EQ(ohneLeerzeichen(ganz), ohneLeerzeichen(w->Stringgrid1->cell(0, 0)));
    EXPECT_EQ(ganz.substr(0, 16), "  1. Mot\xF6rhead -");
    EXPECT_NE(ganz.find("(3:45)"), std::string::npos);
    ui::TPrinter& p = ui::Printer();
    // The body font, so TextWidth measures the texts as they were printed.
    p.setFont("Times new Roman", 12, false);
    for (const ui::PrintedText& t : p.texts) {
        if (t.size != 12) continue; // the head
        EXPECT_LE(t.x + p.TextWidth(t.text), p.PageWidth()) << t.text;
    }
    EXPECT_EQ(pdfSeiten(), 1);
}

// The information as the settings show it by default and more (length,
// rating, group, album, date, track): far wider than the 30 mm that a
// column at 180 mm leaves on the sheet.
class PrintWideInformation : public Print {
protected:
    // Every information key on, so the information text is long.
    std::string iniZeilen() const override {
        return "SOFORTSUCHE=0\r\nZusatzinfosladen=1\r\nAlseigeneSpalte=1\r\nLaenge=1\r\nWertung=1\r\nGruppe=1\r\n"
               "TrackNr=1\r\nAlbum=1\r\nDatum=1\r\n";
    }
    // The rows' texts at the information column (x in whole millimetres).
    std::vector<Gedruckt> spalte(int x) const {
        std::vector<Gedruckt> v;
        for (const Gedruckt& g : gedruckt())
            if (g.x == x && g.y >= 35) v.push_back(g);
        return v;
    }
};

TEST_F(PrintWideInformation, TheColumnIsOfferedWhereItFitsAndNoTextRunsPastThePage) {
    zeilen(2);
    // Row 0's information cell as the grid shows it.
    const std::string info = w->Stringgrid1->cell(1, 0);
    ASSERT_GT(info.size(), 30u) << info;
    // The offer as it comes, then the old 180 mm typed in.
    dialogs.answers = {"OK", "Cancel"};
    drucke();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    const std::string angeboten = dialogs.shown[1].value;
    // atoi reads the offer's leading digits; it lies below 180 and at least at 100.
    EXPECT_LT(std::atoi(angeboten.c_str()), 180) << "the offer leaves the information no room";
    EXPECT_GE(std::atoi(angeboten.c_str()), 100);
    for (const std::string& eingabe : {angeboten, std::string("180")}) {
        SCOPED_TRACE(eingabe);
        const bool wieAngeboten = eingabe == angeboten;
        dialogs.clear();
        dialogs.answers = {"OK", eingabe, "No"};
        drucke();
        ASSERT_EQ(dialogs.shown.size(), 3u);
        // The offer is the same in every run, whatever was typed before.
        EXPECT_EQ(dialogs.shown[1].value, angeboten);
        const int x = std::atoi(eingabe.c_str());
        // Every text ends within the printable area.
        ui::TPrinter& p = ui::Printer();
        p.setFont("Times new Roman", 12, false);
        for (const ui::PrintedText& t : p.texts) {
            if (t.size != 12) continue; // the head
            EXPECT_LE(t.x + p.TextWidth(t.text), p.PageWidth()) << t.text;
        }
        // Each row's information stands whole in its column: on one line
        // as offered, broken at blanks over as many at 180 mm.
        const std::vector<Gedruckt> s = spalte(x);
        if (wieAngeboten) {
            // At the offered place each row's information fits on one line, at 35 and 41 mm.
            ASSERT_EQ(s.size(), 2u);
            EXPECT_EQ(s[0], (Gedruckt{1, x, 35, info}));
            EXPECT_EQ(s[1], (Gedruckt{1, x, 41, info}));
        } else {
            ASSERT_GT(s.size(), 2u);
            // At 180 mm both rows break into the same number of pieces, so the count is even.
            ASSERT_EQ(s.size() % 2, 0u);
            std::string erste;
            for (size_t i = 0; i < s.size() / 2; ++i) {
                EXPECT_EQ(s[i].y, 35 + 6 * static_cast<int>(i));
                erste += s[i].text;
            }
            // The first row's pieces, joined, give the whole information except for blanks.
            EXPECT_EQ(ohneLeerzeichen(erste), ohneLeerzeichen(info));
            EXPECT_EQ(s[s.size() / 2].y, 35 + 6 * static_cast<int>(s.size() / 2)) << "the next row below";
        }
        // The PDF holds it, the last word included.
        const std::string wort = info.substr(info.find_last_of(' ', info.size() - 2) + 1);
        const std::string text = ausgabe("pdftotext -layout '" + pdf() + "' - 2>&1");
        // pdftotext prints UTF-8, so the grid's bytes are converted before searching.
        EXPECT_NE(text.find(plat::cp1252ToUtf8(plat::text::trim(wort))), std::string::npos) << text;
    }
    // The right edge of the page as printed at 180 mm: a picture to look at.
    std::filesystem::create_directories(SONBRIX_BINARY_DIR "/screenshots");
    const std::string bild = SONBRIX_BINARY_DIR "/screenshots/druck_rechter_rand";
    // A 327 by 150 pixel cut of page 1 at 100 dpi, starting at 500 and 100 pixels, from the PDF of
    // the 180 mm run; system returns 0 on success.
    ASSERT_EQ(std::system(("pdftoppm -png -r 100 -f 1 -l 1 -x 500 -y 100 -W 327 -H 150 -singlefile '" + pdf() + "' '" +
                           bild + "'")
                              .c_str()),
              0)
        << "pdftoppm (poppler-utils, installed by scripts/install-deps)";
    // With -singlefile the image is written as the given name plus .png.
    EXPECT_TRUE(std::filesystem::exists(bild + ".png"));
}

} // namespace
