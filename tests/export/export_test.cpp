// Export of the result list: the window opened from the result list's menu,
// driven by clicks, and the written files compared byte for byte.
#include "export/export_fixture.h"

#include "platform/files.h"

#include <ctime>
#include <regex>

namespace {

// The success message; its leading blanks are part of the text compared.
const std::string kFertig = "      Fertig!";
const std::string kUeberschreiben = "Wollen Sie die vorhandene Datei \xFC" "berschreiben?";
// First question of the data export; the answer decides about doubling double quotes.
const std::string kFrage1 =
    "Sollen alle \" durch 2 \" ersetzt werden?\n\r(evtl. n\xF6tig je nach sp\xE4terer Verwendung der Datei)";
// Second question, the same choice for single quotes.
const std::string kFrage2 =
    "Sollen alle ' durch 2 ' ersetzt werden?\n\r(evtl. n\xF6tig je nach sp\xE4terer Verwendung der Datei)";
const std::string kKeinErgebnis = "Sie m\xFCssen zuerst \xFC" "ber die Suchfunktion MP3s suchen!";

// Export fixture: each export writes liste.txt in the temporary folder, and the file is read back
// raw.
class Export : public ResultList {
protected:
    std::string ziel() const { return dir.win("liste.txt"); }
    std::string inhalt() const { return dir.read("liste.txt"); }

    // Opens the window from the menu, chooses the target through the save
    // dialog and clicks `knopf`; `vorher` sets the window's options.
    bool exportiere(ui::TButton& knopf, const std::function<void()>& vorher = {}) {
        return imExportfenster(
            [&] {
                // Pushed to the front so the save dialog takes the file name before any answers
                // the test has already queued for later questions.
                dialogs.answers.push_front(ziel());
                // Opens the save dialog, which consumes that answer and fills the file name field.
                klickeExport(*exportliste->Datei);
                // Runs after the name is set and before the export button, so option changes apply
                // to this export.
                if (vorher) vorher();
                klickeExport(knopf);
            },
            [&] { menue("Suchergebnis exportieren"); });
    }
    bool fertigGemeldet() const {
        // The success message may come anywhere among the dialogs, but only as an Information.
        for (const auto& d : dialogs.shown)
            if (d.text == kFertig && d.kind == "Information") return true;
        return false;
    }
};

// Today's local date or time in the given strftime format.
std::string heute(const char* format) {
    const std::time_t t = std::time(nullptr);
    std::tm lt{};
    // localtime_r fills the caller's struct instead of a shared one.
    localtime_r(&t, &lt);
    char buf[32];
    std::strftime(buf, sizeof buf, format, &lt);
    return buf;
}

// A 300-character part that shows long rows are not cut in the text export.
const std::string kLang(300, 'x');

TEST_F(Export, TheTextReportGroupsRowsByTheirExactFolder) {
    // Two titles in C:\A, one in c:\a differing only in case, and one in C:\B with non-ASCII bytes
    // and a long text.
    liste({{"A eins", "C:\\A\\1.mp3"}, {"A zwei", "C:\\A\\2.mp3"}, {"klein a", "c:\\a\\3.mp3"},
           {"Mot\xF6rhead - \xDC" "berall " + kLang, "C:\\B\\4.mp3"}});
    // Dates before and after the export are both accepted, so a run across midnight still passes.
    const std::string vorher = heute("%d.%m.%Y");
    ASSERT_TRUE(exportiere(*exportliste->textexport));
    const std::string nachher = heute("%d.%m.%Y");
    EXPECT_TRUE(fertigGemeldet());
    EXPECT_FALSE(exportliste->isVisible());
    EXPECT_EQ(dialogs.shown.front().kind, "Save");
    EXPECT_EQ(dialogs.shown.front().value, "Alle Dateien (*.*)|*.*");
    EXPECT_EQ(exportliste->Dateiname->text(), ziel());

    std::vector<std::string> zeilen;
    const std::string s = inhalt();
    // Splits at CR LF; a trailing piece without CR LF fails the assertion.
    for (size_t p = 0; p < s.size();) {
        const size_t e = s.find("\r\n", p);
        ASSERT_NE(e, std::string::npos) << "every line ends with CR LF";
        zeilen.push_back(s.substr(p, e - p));
        p = e + 2;
    }
    // 15 lines: six head lines, then the groups C:\A (heading, two rows, blank), c:\a (heading,
    // row, blank) and C:\B (heading, row) with no blank at the end.
    ASSERT_EQ(zeilen.size(), 15u);
    EXPECT_TRUE(zeilen[3] == "Datum: " + vorher || zeilen[3] == "Datum: " + nachher) << zeilen[3];
    EXPECT_TRUE(std::regex_match(zeilen[4], std::regex("Zeit:  [0-2][0-9]:[0-5][0-9]:[0-5][0-9]"))) << zeilen[4];
    // The length in parentheses with a blank on each side; a row is "  n. " plus title plus a
    // blank plus this.
    const std::string info = " (3:45) ";
    // c:\a forms its own group, so folders are grouped by exact, case-sensitive text, while the
    // numbering runs on across groups.
    const std::vector<std::string> erwartet = {
        "", "MP3 Liste - Sonbrix Ver. 3.52a", "", zeilen[3], zeilen[4], "",
        "=> C:\\A", "  1. A eins " + info, "  2. A zwei " + info, "",
        "=> c:\\a", "  3. klein a " + info, "",
        "=> C:\\B", "  4. Mot\xF6rhead - \xDC" "berall " + kLang + " " + info};
    EXPECT_EQ(zeilen, erwartet);
}

// Turns AlseigeneSpalte off, so the length is part of the title text.
class ExportWithoutColumn : public Export {
protected:
    bool eigeneSpalte() const override { return false; }
};

TEST_F(ExportWithoutColumn, RowsCarryNoSecondTextAndTheDataLineEndsWithABar) {
    liste({{"Titel", "C:\\MP3\\a.mp3"}});
    ASSERT_TRUE(exportiere(*exportliste->datenexport));
    ASSERT_GE(dialogs.shown.size(), 3u);
    // Fields are number|path|title|information; the title already carries the length, the last
    // field is empty and the line ends in a bar.
    EXPECT_EQ(inhalt(), "1|C:\\MP3\\a.mp3|Titel (3:45)|\r\n");
}

TEST_F(Export, TheDataListDoublesQuotesInPathAndTitleOnlyAndKeepsTheMark) {
    // Title and path each hold both kinds of quote.
    liste({{"Sag \"Hallo\" it's me", "C:\\It's\\\"x\".mp3"}, {"Zweiter", "C:\\MP3\\b.mp3"}});
    w->Stringgrid1->setRow(1);
    // Marks row 1; its number cell then begins with the mark byte followed by 2.
    w->Markieren1Click();
    ASSERT_EQ(w->Stringgrid1->cell(0, 1).substr(0, 2), "\xD7" "2");
    struct Fall {
        const char* antwort1;
        const char* antwort2;
        std::string erste;
    };
    // Yes to the first question doubles each " and Yes to the second doubles each ', both only in
    // path and title; e.g. "Hallo" becomes ""Hallo"".
    const std::vector<Fall> faelle = {
        {"No", "No", "1|C:\\It's\\\"x\".mp3|Sag \"Hallo\" it's me|(3:45)\r\n"},
        {"Yes", "No", "1|C:\\It's\\\"\"x\"\".mp3|Sag \"\"Hallo\"\" it's me|(3:45)\r\n"},
        {"No", "Yes", "1|C:\\It''s\\\"x\".mp3|Sag \"Hallo\" it''s me|(3:45)\r\n"},
        {"Yes", "Yes", "1|C:\\It''s\\\"\"x\"\".mp3|Sag \"\"Hallo\"\" it''s me|(3:45)\r\n"},
    };
    for (const Fall& f : faelle) {
        dialogs.clear();
        // Deleting the target keeps the overwrite question away, so the dialog indices stay fixed.
        plat::deleteFile(ziel());
        // Consumed in order by the two questions; the file name is pushed ahead of them.
        dialogs.answers = {f.antwort1, f.antwort2};
        ASSERT_TRUE(exportiere(*exportliste->datenexport)) << f.antwort1 << f.antwort2;
        ASSERT_GE(dialogs.shown.size(), 4u);
        EXPECT_EQ(dialogs.shown[1].text, kFrage1);
        EXPECT_EQ(dialogs.shown[1].buttons, ui::mbYesNo);
        EXPECT_EQ(dialogs.shown[2].text, kFrage2);
        EXPECT_EQ(dialogs.shown[3].text, kFertig);
        // The marked row writes its mark in place of the plain number.
        EXPECT_EQ(inhalt(), f.erste + "\xD7" "2|C:\\MP3\\b.mp3|Zweiter|(3:45)\r\n") << f.antwort1 << f.antwort2;
    }
}

// One playlist case: the three check box states, the prefix text, the input path and the expected
// path line.
struct Umwandlung {
    const char* name;
    bool korrektur;
    std::string praefix;
    bool konvert;
    bool url;
    std::string pfad;
    std::string erwartet;
};

TEST_F(Export, ThePlaylistConvertsPathsByTheCheckedBoxes) {
    // Korrektur replaces everything up to and including the colon with the prefix: "http:" becomes
    // \\nas, leaving //web/a.mp3; an empty prefix leaves \MP3\a.mp3.
    const std::vector<Umwandlung> faelle = {
        {"nothing", false, "", false, false, "C:\\MP3\\a.mp3", "C:\\MP3\\a.mp3"},
        {"slashes", false, "", true, false, "C:\\MP3\\a.mp3", "C:/MP3/a.mp3"},
        {"drive to a share", true, "\\\\Server\\Musik", false, false, "C:\\MP3\\a.mp3", "\\\\Server\\Musik\\MP3\\a.mp3"},
        {"empty prefix", true, "", false, false, "C:\\MP3\\a.mp3", "\\MP3\\a.mp3"},
        {"url with umlauts and blanks", false, "", false, true, "C:\\MP3\\M\xFCller Lied.mp3",
         "C:/MP3/M%81ller%20Lied.mp3"},
        {"all three", true, "http://host/mp3", true, true, "C:\\Gr\xF6\xDF" "e Hits\\a.mp3",
         "http://host/mp3/Gr%94%E1e%20Hits/a.mp3"},
        {"a web address loses its scheme", true, "\\\\nas", false, false, "http://web/a.mp3", "\\\\nas//web/a.mp3"},
    };
    for (const Umwandlung& f : faelle) {
        dialogs.clear();
        plat::deleteFile(ziel());
        // A fresh one-entry list per case; the deleted target means no overwrite question.
        liste({{"Titel", f.pfad}});
        ASSERT_TRUE(exportiere(*exportliste->Exportieren, [&] {
            // Each click toggles, so a box is clicked only when its state differs; konverturl
            // comes last because checking it also checks konvert, as in the umlaut case where
            // slashes appear without konvert being asked for.
            if (exportliste->Korrektur->checked() != f.korrektur) klickeExport(*exportliste->Korrektur);
            if (exportliste->konvert->checked() != f.konvert) klickeExport(*exportliste->konvert);
            if (exportliste->konverturl->checked() != f.url) klickeExport(*exportliste->konverturl);
            exportliste->M3ukorrektureingabe->setText(f.praefix);
        })) << f.name;
        // The header line #EXTM3U, then the converted path, each ending in CR LF.
        EXPECT_EQ(inhalt(), "#EXTM3U\r\n" + f.erwartet + "\r\n") << f.name;
        EXPECT_EQ(dialogs.texts().back(), kFertig) << f.name;
    }
}

TEST_F(Export, TheOptionsEnableTheirFieldsAndStayForTheNextOpening) {
    liste({{"Titel", "C:\\MP3\\a.mp3"}});
    // The prefix field's default text, present before the window has opened.
    EXPECT_EQ(exportliste->M3ukorrektureingabe->text(), "\\\\Computername\\Pfad");
    ASSERT_TRUE(imExportfenster(
        [&] {
            EXPECT_FALSE(exportliste->M3ukorrektureingabe->enabled());
            // While Korrektur is off the prefix field is disabled and grey; turning it on makes it
            // enabled and white.
            EXPECT_EQ(exportliste->M3ukorrektureingabe->fillColor(), 0xC0C0C0);
            klickeExport(*exportliste->Korrektur);
            EXPECT_TRUE(exportliste->M3ukorrektureingabe->enabled());
            EXPECT_EQ(exportliste->M3ukorrektureingabe->fillColor(), 0xFFFFFF);
            EXPECT_FALSE(exportliste->konvert->checked());
            klickeExport(*exportliste->konverturl);
            // Checking the address escaping checks the slash conversion too.
            EXPECT_TRUE(exportliste->konvert->checked());
            // Unchecking the address escaping leaves the slashes on.
            klickeExport(*exportliste->konverturl);
            EXPECT_TRUE(exportliste->konvert->checked());
            // Closing ends the modal run; the next opening shows the states chosen here.
            exportliste->Close();
        },
        [&] { menue("Suchergebnis exportieren"); }));
    ASSERT_TRUE(imExportfenster(
        [&] {
            EXPECT_TRUE(exportliste->Korrektur->checked());
            EXPECT_TRUE(exportliste->M3ukorrektureingabe->enabled());
            EXPECT_TRUE(exportliste->konvert->checked());
            EXPECT_FALSE(exportliste->konverturl->checked());
        },
        [&] { menue("Suchergebnis exportieren"); }));
}

TEST_F(Export, WithoutAFileNameTheButtonsDoNothing) {
    liste({{"Titel", "C:\\MP3\\a.mp3"}});
    ASSERT_TRUE(imExportfenster(
        [&] {
            // Cancel in the save dialog leaves the file name empty.
            dialogs.answers.push_back("Cancel");
            klickeExport(*exportliste->Datei);
            EXPECT_EQ(exportliste->Dateiname->text(), "");
            // With no name, none of the three buttons writes anything or closes the window.
            for (ui::TButton* b : {exportliste->textexport.get(), exportliste->datenexport.get(),
                                   exportliste->Exportieren.get()})
                klickeExport(*b);
            EXPECT_TRUE(exportliste->isVisible());
        },
        [&] { menue("Suchergebnis exportieren"); }));
    // The save dialog is the only dialog: no question, message or error.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Save");
}

TEST_F(Export, AnExistingFileIsOverwrittenOnlyAfterYes) {
    liste({{"Titel", "C:\\MP3\\a.mp3"}});
    dir.write("liste.txt", "alt");
    // No to the overwrite question.
    dialogs.answers = {"No"};
    ASSERT_TRUE(exportiere(*exportliste->Exportieren));
    // The save dialog shows the name already in the field: empty on the first opening, the earlier
    // target on the second.
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"", kUeberschreiben}));
    EXPECT_EQ(dialogs.shown[1].buttons, ui::mbYesNo);
    // After No the old content stays.
    EXPECT_EQ(inhalt(), "alt");

    dialogs.clear();
    dialogs.answers = {"Yes"};
    ASSERT_TRUE(exportiere(*exportliste->Exportieren));
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{ziel(), kUeberschreiben, kFertig}));
    // After Yes the playlist replaces the file.
    EXPECT_EQ(inhalt(), "#EXTM3U\r\nC:\\MP3\\a.mp3\r\n");
}

TEST_F(Export, ATargetThatCannotBeDeletedOrWrittenIsReported) {
    liste({{"Titel", "C:\\MP3\\a.mp3"}});
    // A folder of that name: it exists, and a delete never removes a folder.
    std::filesystem::create_directory(dir.path("liste.txt"));
    dialogs.answers = {"Yes"};
    ASSERT_TRUE(exportiere(*exportliste->textexport));
    // Save dialog, overwrite question, then the warning once the delete has failed.
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[2].kind, "Warning");
    EXPECT_EQ(dialogs.shown[2].text, "Datei konnte nicht gel\xF6scht werden!");

    dialogs.clear();
    ASSERT_TRUE(imExportfenster(
        [&] {
            // A target inside a folder that does not exist, so writing the playlist fails.
            dialogs.answers.push_back(dir.win("fehlt\\liste.m3u"));
            klickeExport(*exportliste->Datei);
            klickeExport(*exportliste->Exportieren);
            EXPECT_TRUE(exportliste->isVisible());
        },
        [&] { menue("Suchergebnis exportieren"); }));
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].kind, "Error");
    // An error whose text starts with the 11-character prefix "E/A-Fehler:"; the window stays
    // open.
    EXPECT_EQ(dialogs.shown[1].text.substr(0, 11), "E/A-Fehler:");
}

TEST_F(Export, AnEmptyResultListOpensNoWindow) {
    aktuellerIndex("Liste", titel({"Abba"}));
    // A term that finds nothing leaves the result list empty.
    sucheMitEnter("gibtesnicht");
    nachDerSuche();
    // False means the window was never shown; the only dialog is the empty-list message.
    EXPECT_FALSE(imExportfenster([] {}, [&] { menue("Suchergebnis exportieren"); }));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kKeinErgebnis});
}

TEST_F(Export, ThePlaylistOfAListWithoutTitlesHoldsOnlyItsHeader) {
    liste({{"Titel", "C:\\MP3\\a.mp3"}});
    // The window is reached through a listed title; the list may empty
    // itself while it is open.
    ASSERT_TRUE(exportiere(*exportliste->Exportieren, [&] {
        // Both grids are emptied from inside the open window, before the button is clicked.
        w->clearstringgrid(*w->Stringgrid1);
        w->clearstringgrid(*w->StringGrid2);
    }));
    EXPECT_EQ(inhalt(), "#EXTM3U\r\n");
}

} // namespace
