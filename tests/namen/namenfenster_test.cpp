// Both tools through the special-functions window: chosen folders, the
// pages' controls set by keys and clicks, the start buttons, the messages
// read from the dialog handler, real MP3s checked with mutagen; the choice
// rules and the two ID3v2 check boxes as a user meets them; an option file
// loaded and then run.
#include "spezial/spezial_fixture.h"

#include "maintenance/namenlauf.h"
#include "namen/wahllisten.h"
#include "platform/files.h"

#include <QJsonObject>

namespace fs = std::filesystem;

namespace {

// The dialog texts the tests compare against, byte for byte; the escapes keep the non-ASCII
// letters as single bytes, matching the strings the dialog handler records.
const std::string kFrage = "Wollen Sie jetzt wirklich beginnen?";
const std::string kFertig = "          Fertig !             ";
const std::string kKeinOrdner = "Es mu\xDF mindestens ein zu bearbeitendes Laufwerk angegeben werden!";
const std::string kSeparator = "Einer der ben\xF6tigten Separatoren wurde nicht angegeben !";
const std::string kDoppelt = "Ein Tag wurde mehr als einmal ausgew\xE4hlt !";
const std::string kZeichen = "F\xFCr die Option \"Nur Dateinamensreparatur\" m\xFCssen Sie genau ein Zeichen w\xE4hlen!";
// Page indices of the tags-from-names page (4) and the names-from-tags page (5); starte picks the
// start button by comparing with kSeiteNamen, so any other page value clicks the tags button.
constexpr int kSeiteTags = 4, kSeiteNamen = 5;

} // namespace

// Drives the special-functions window in a test tree: the helpers choose list entries and type
// into edits through real key events, start a tool with queued dialog answers, and list the files
// left behind.
class NamenFenster : public Spezial {
protected:
    // The rename hook is global, so it is cleared before the base teardown; otherwise a hook set
    // by one test would fire in the next test's renames.
    void TearDown() override {
        spezial::vorUmbenennen = nullptr;
        Spezial::TearDown();
    }
    // Returns only regular files, sorted by name, so comparisons do not depend on directory order
    // and subfolders are never counted.
    std::vector<std::string> dateien(const std::string& rel = {}) const {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(baum.path(rel)))
            if (e.is_regular_file()) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
    // Chooses a list's entry by keys, as a user does: each step is a choice
    // and runs the list's change handler.
    void waehle(ui::TComboBox& liste, int eintrag) {
        // Focus first, so the arrow keys reach this list and not the control that had focus
        // before.
        liste.setFocus();
        // Each key moves the index by one, and the loops stop once it equals `eintrag`. Going from
        // entry 0 to entry 3 takes three Down presses, so the change handler runs three times.
        QWindow* fenster = s().windowHandle();
        while (liste.itemIndex() < eintrag) drive::taste(fenster, Qt::Key_Down);
        while (liste.itemIndex() > eintrag) drive::taste(fenster, Qt::Key_Up);
    }
    // Selecting everything first makes typed text replace the old contents. An empty text becomes
    // one Delete press on that selection, which leaves the edit empty.
    void tippe(ui::TEdit& feld, const std::string& text) {
        feld.setFocus();
        feld.selectAll();
        if (text.empty()) drive::taste(s().windowHandle(), Qt::Key_Delete);
        else drive::tippe(s().windowHandle(), text);
    }
    // Opens the window, reads the tree, lets `einstellen` set the page and
    // clicks the start button of page `seite`, answering with `antworten`.
    void starte(int seite, const std::function<void()>& einstellen, const std::vector<std::string>& antworten,
                bool ordner = true) {
        // The whole start runs inside the open window; `ordner` false skips choosing a folder,
        // which the "no folder" refusal needs.
        imFenster([&] {
            if (ordner) waehleOrdner(R);
            s().Spezialfunktionenpager->setActivePageIndex(seite);
            // Lets the page-change handlers run before `einstellen` touches that page's controls.
            QCoreApplication::processEvents();
            if (einstellen) einstellen();
            // Loading an option file resets the window to its first page.
            s().Spezialfunktionenpager->setActivePageIndex(seite);
            QCoreApplication::processEvents();
            // Earlier dialogs are dropped, so `dialogs.texts()` holds only what the start button
            // caused; the answers are used in the order given.
            dialogs.clear();
            dialogs.answers = {antworten.begin(), antworten.end()};
            klicke(seite == kSeiteNamen ? *s().dateinamennachtragen_start : *s().id3nachtragen_start);
            // A finished run closes the window and a refused one leaves it open, so tests read
            // success from `offen`.
            offen = s().isVisible();
        });
    }
    bool offen = false;
    // Copies the file outside the tree without a trailing 128-byte block that begins "TAG", then
    // asks mutagen for the frames, so only ID3v2 frames come back. The copy's name holds the
    // process id so parallel test processes do not clash, and the copy is removed afterwards.
    QJsonObject v2(const std::string& rel) {
        std::string d = baum.read(rel);
        if (d.size() >= 128 && d.compare(d.size() - 128, 3, "TAG") == 0) d.resize(d.size() - 128);
        baum.write("../v2-" + std::to_string(::getpid()) + ".bin", d);
        const std::string h = baum.path("../v2-" + std::to_string(::getpid()) + ".bin");
        const QJsonObject f = fx::mutagen(h)["frames"].toObject();
        fs::remove(h);
        return f;
    }
};

// Three files share artist and title, so the second and third names get counters: a becomes "Abba
// - Waterloo", b "(1)", c "(2)", as the content check on c shows.
TEST_F(NamenFenster, NamesFromTagsWithNumbersThroughTheStartButton) {
    for (const char* n : {"a.mp3", "b.mp3", "c.mp3"}) {
        mp3(n);
        tagge(n, "Abba", "Waterloo");
    }
    mp3("d.mp3");
    tagge("d.mp3", "U2", "One");
    const std::string inhaltC = baum.read("c.mp3");
    starte(kSeiteNamen, {}, {"Yes"});
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{kFrage, kFertig}));
    EXPECT_FALSE(offen);
    EXPECT_EQ(dateien(), (std::vector<std::string>{"Abba - Waterloo(1).mp3", "Abba - Waterloo(2).mp3",
                                                   "Abba - Waterloo.mp3", "U2 - One.mp3"}));
    EXPECT_EQ(baum.read("Abba - Waterloo(2).mp3"), inhaltC);
    // An ended run leaves "--" as the action caption and nothing in the log.
    EXPECT_EQ(statusframe->aktion->caption(), "--");
    EXPECT_TRUE(statusframe->log_memo->lines().empty());
    // The working lists are freed at the end.
    EXPECT_EQ(s().StringGrid2->cell(0, 0), "");
    // A second run finds every file named already and leaves them.
    const auto vorher = dateien();
    // Files whose name already equals the built one are neither renamed nor given a counter.
    starte(kSeiteNamen, {}, {"Yes"});
    EXPECT_EQ(dateien(), vorher);
}

// Tags as another program writes them (UTF-8 frames): every letter of the
// code page reaches the name; a tag in a script the code page lacks is no
// entry, so a file with nothing else is passed over with a word, never
// renamed "-.mp3".
TEST_F(NamenFenster, LettersOfEveryLanguageStayAndATagInAnotherScriptIsPassedOverWithALogLine) {
    const struct {
        const char* datei;
        const char* artist;
        const char* titel;
    } tags[] = {
        {"a.mp3", "Fran\xC3\xA7ois M\xC3\xBCller", "Caf\xC3\xA9 Cr\xC3\xA8me"},
        {"b.mp3", "\xC3\x91" "and\xC3\xBA & \xC3\x98ystein", "\xC3\x86r\xC3\xB8 \xC3\x85se"},
        {"c.mp3", "\xC5\x92uvre", "\xC5\xA0koda: Live?"},
        {"d.mp3", "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC",
         "\xCE\xA4\xCF\x81\xCE\xB1\xCE\xB3\xCE\xBF\xCF\x8D\xCE\xB4\xCE\xB9"},
        {"e.mp3", "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1", "Stra\xC3\x9F" "e"},
    };
    for (const auto& t : tags) {
        mp3(t.datei);
        // mid3v2 writes UTF-8 frames, unlike the `tagge` helper, so the conversion to the code
        // page is what is tested.
        const std::string cmd = std::string("mid3v2 -a ") + fx::quote(t.artist) + " -t " + fx::quote(t.titel) + " " +
                                fx::quote(baum.path(t.datei));
        ASSERT_EQ(fx::run(cmd), 0) << cmd;
    }
    starte(kSeiteNamen, {}, {"Yes"});
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{kFrage, kFertig}));
    // Expected in sorted byte order, as `dateien` returns them; d.mp3 keeps its old name.
    EXPECT_EQ(dateien(), (std::vector<std::string>{
                             "Fran\xC3\xA7ois M\xC3\xBCller - Caf\xC3\xA9 Cr\xC3\xA8me.mp3",
                             "Stra\xC3\x9F" "e.mp3",
                             "d.mp3",
                             "\xC3\x91" "and\xC3\xBA & \xC3\x98ystein - \xC3\x86r\xC3\xB8 \xC3\x85se.mp3",
                             "\xC5\x92uvre - \xC5\xA0koda  Live.mp3",
                         }));
    // The log as (file, message) pairs.
    std::vector<std::pair<std::string, std::string>> log;
    const std::vector<std::string> z = statusframe->log_memo->lines();
    // The memo holds three lines per entry: the path, the message after one leading character
    // (dropped by `substr(1)`), and a third line that is skipped. With lines {path, " text", ""}
    // this gives one pair. `i + 1 < z.size()` makes sure the message line exists.
    for (size_t i = 0; i + 1 < z.size(); i += 3) log.emplace_back(z[i], z[i + 1].substr(1));
    EXPECT_EQ(log, (std::vector<std::pair<std::string, std::string>>{
                               {R + "\\d.mp3", "Datei \xFC" "bersprungen: Gew\xE4hlte Eintr\xE4ge enthalten nur Zeichen, "
                                               "die kein Dateiname halten kann!"}}));
    EXPECT_TRUE(statusframe->isVisible()) << "the log keeps the status window open";
    statusframe->Close();
}

TEST_F(NamenFenster, PrefixTypedAndListsChosenByKeys) {
    mp3("x.mp3");
    tagge("x.mp3", "Egal", "Intro");
    // Titel in the first list and a blank second list leave only one field, so the first separator
    // is disabled and the name is the typed prefix followed directly by the title.
    starte(kSeiteNamen, [&] {
        Tspezialfunktionen& f = s();
        waehle(*f.n_wahl1, 0);  // Titel
        waehle(*f.n_wahl2, 0);  // blank
        EXPECT_FALSE(f.n_separator1->enabled());
        tippe(*f.n_pretext, "01");
    }, {"Yes"});
    EXPECT_EQ(dateien(), std::vector<std::string>{"01Intro.mp3"});
}

// Every case answers "No", so a refusal shows as the error text alone, without the question. That
// proves each check runs before the question and before any file is touched.
TEST_F(NamenFenster, NamesFromTagsRefusesBeforeTouchingAFile) {
    mp3("a.mp3");
    tagge("a.mp3", "Abba", "Waterloo");
    struct Fall {
        const char* name;
        std::function<void(Tspezialfunktionen&)> einstellen;
        std::vector<std::string> meldungen;
        bool ordner = true;
    } faelle[] = {
        {"no folder", {}, {kKeinOrdner}, false},
        {"separator 1 empty", [&](Tspezialfunktionen& f) { tippe(*f.n_separator1, ""); }, {kSeparator}},
        {"one field twice", [&](Tspezialfunktionen& f) { waehle(*f.n_wahl2, 2); }, {kDoppelt}},
        {"repair without a character",
         [&](Tspezialfunktionen& f) {
             // The click turns the repair option on; only then does an empty character field count
             // as an error.
             klicke(*f.nur_dateinamensrep);
             tippe(*f.nur_dateinamensrep_zeichen, "");
         },
         {kZeichen}},
        {"answered No", {}, {kFrage}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // A fresh window for each case, so settings from one case do not carry into the next.
        starte(kSeiteNamen, [&] { if (fall.einstellen) fall.einstellen(s()); }, {"No"}, fall.ordner);
        EXPECT_EQ(dialogs.texts(), fall.meldungen);
        EXPECT_TRUE(offen) << "the window stays open";
        EXPECT_EQ(dateien(), std::vector<std::string>{"a.mp3"});
    }
    // The snapshot was written even for the refused starts.
    EXPECT_TRUE(fs::exists(dir.path("debug2.tmp")));
}

TEST_F(NamenFenster, ATargetAppearingBeforeTheRenameIsLoggedAndKept) {
    mp3("a.mp3");
    tagge("a.mp3", "Abba", "Waterloo");
    // The hook creates the target file just before the rename, so the run meets an existing name.
    // The foreign file must keep its content, the source must stay, and the log must name both
    // paths and the error.
    spezial::vorUmbenennen = [this](const std::string&) { baum.write("Abba - Waterloo.mp3", "fremd"); };
    starte(kSeiteNamen, {}, {"Yes"});
    EXPECT_EQ(baum.read("Abba - Waterloo.mp3"), "fremd");
    EXPECT_TRUE(fs::exists(baum.path("a.mp3")));
    const std::string log = statusframe->log_memo->text();
    EXPECT_NE(log.find(R + "\\a.mp3 -> " + R + "\\Abba - Waterloo.mp3"), std::string::npos) << log;
    EXPECT_NE(log.find("Fehler beim Umbenennen der Datei!"), std::string::npos) << log;
    EXPECT_TRUE(statusframe->isVisible()) << "the log keeps the status window open";
}

TEST_F(NamenFenster, ClosingTheStatusWindowStopsAfterTheCurrentFile) {
    for (const char* n : {"a.mp3", "b.mp3", "c.mp3"}) {
        mp3(n);
        tagge(n, "Abba", n);
    }
    // Closing the status window during the first rename lets that file finish, then stops the run.
    // The title is the old file name "a.mp3", which gives "Abba - a.mp3.mp3".
    spezial::vorUmbenennen = [](const std::string&) { statusframe->Close(); };
    starte(kSeiteNamen, {}, {"Yes"});
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kFrage}) << "no closing message";
    EXPECT_EQ(dateien(), (std::vector<std::string>{"Abba - a.mp3.mp3", "b.mp3", "c.mp3"}));
    // The working lists are emptied even when the run is stopped early.
    EXPECT_EQ(s().StringGrid2->cell(0, 0), "");
}

TEST_F(NamenFenster, TagsFromNamesThroughTheStartButton) {
    mp3("Abba - Waterloo.mp3");
    mp3("Queen - One Vision.mp3");
    tagge("Queen - One Vision.mp3", "Alt", "Alt");
    const std::string queen = baum.read("Queen - One Vision.mp3");
    // The default choices split each name into artist and title at "-". The tags are written as
    // ID3v2.3 and as ID3v1, as the mutagen checks below require.
    starte(kSeiteTags, {}, {"Yes"});
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{kFrage, kFertig}));
    EXPECT_FALSE(offen);
    const QJsonObject m = fx::mutagen(baum.path("Abba - Waterloo.mp3"));
    EXPECT_EQ(m["version"].toString(), "2.3");
    EXPECT_EQ(m["frames"].toObject()["TIT2"].toString(), "Waterloo");
    EXPECT_EQ(m["frames"].toObject()["TPE1"].toString(), "Abba");
    EXPECT_EQ(m["v1"].toObject()["TIT2"].toString(), "Waterloo");
    EXPECT_EQ(m["v1"].toObject()["TPE1"].toString(), "Abba");
    // A title in its ID3v2 tag and no overwrite: not touched.
    EXPECT_EQ(baum.read("Queen - One Vision.mp3"), queen);
}

// File names near the limit of 255 bytes get their tags like any other.
TEST_F(NamenFenster, TagsFromNamesUpToTheLimitOfAName) {
    std::vector<std::string> namen;
    // "Abba - " is 7 bytes and ".mp3" 4, so bytes - 11 letters make each name exactly that long;
    // 255 gives 244 w's, and the expected title is those letters, `n.substr(7, n.size() - 11)`.
    for (size_t bytes : {235u, 240u, 254u, 255u}) {
        namen.push_back("Abba - " + std::string(bytes - 11, 'w') + ".mp3");
        mp3(namen.back());
    }
    starte(kSeiteTags, {}, {"Yes"});
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{kFrage, kFertig}));
    EXPECT_TRUE(statusframe->log_memo->lines().empty());
    for (const std::string& n : namen) {
        SCOPED_TRACE(n.size());
        const QJsonObject m = fx::mutagen(baum.path(n));
        EXPECT_EQ(m["frames"].toObject()["TPE1"].toString(), "Abba");
        EXPECT_EQ(m["frames"].toObject()["TIT2"].toString().toStdString(), n.substr(7, n.size() - 11));
    }
    std::sort(namen.begin(), namen.end());
    // A run that left temporary files beside the MP3s would show up here.
    EXPECT_EQ(dateien(), namen) << "nothing beside the files";
}

TEST_F(NamenFenster, TagsFromNamesWithOverwriteRemovalAndFourParts) {
    mp3("07_Abba-Gold#Waterloo.mp3");
    tagge("07_Abba-Gold#Waterloo.mp3", "Alt", "Alt");
    // The name is read as TrackNr "_" Artist "-" Album "#" Titel; the second separator keeps the
    // "-" the choices set. Overwrite is switched on because the file already has the "Alt" tags.
    starte(kSeiteTags, [&] {
        Tspezialfunktionen& f = s();
        waehle(*f.wahl1, 4);  // TrackNr
        waehle(*f.wahl2, 2);  // Artist
        waehle(*f.wahl3, 3);  // Album
        waehle(*f.wahl4, 1);  // Titel
        // Each choice set the separator before it to "-".
        tippe(*f.Separator1, "_");
        tippe(*f.separator3, "#");
        klicke(*f.ueberschreiben);
        klicke(*f.id3v2erstellen); // off, so removal on
        EXPECT_TRUE(f.id3v2loeschen->checked());
    }, {"Yes"});
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{kFrage, kFertig}));
    const QJsonObject m = fx::mutagen(baum.path("07_Abba-Gold#Waterloo.mp3"));
    EXPECT_TRUE(m["version"].toString().startsWith("1.")) << "the ID3v2 tag is gone";
    const QJsonObject v1 = m["v1"].toObject();
    // The track field is "7", not "07".
    EXPECT_EQ(v1["TRCK"].toString(), "7");
    EXPECT_EQ(v1["TPE1"].toString(), "Abba");
    EXPECT_EQ(v1["TALB"].toString(), "Gold");
    EXPECT_EQ(v1["TIT2"].toString(), "Waterloo");
}

// These starts are answered "Yes", yet only the error text appears and the file stays as it was,
// so each check comes before the question.
TEST_F(NamenFenster, TagsFromNamesRefusals) {
    mp3("Abba - Waterloo.mp3");
    const std::string vorher = baum.read("Abba - Waterloo.mp3");
    struct Fall {
        const char* name;
        std::function<void(Tspezialfunktionen&)> einstellen;
        std::string meldung;
    } faelle[] = {
        {"separator 1 empty", [&](Tspezialfunktionen& f) { tippe(*f.Separator1, ""); }, kSeparator},
        {"separator 2 empty",
         [&](Tspezialfunktionen& f) {
             // The second separator is enabled only once the third list holds a field, so a third
             // field is chosen before it is emptied.
             waehle(*f.wahl3, 3);
             tippe(*f.separator2, "");
         },
         kSeparator},
        {"one field twice", [&](Tspezialfunktionen& f) { waehle(*f.wahl1, 0); }, kDoppelt},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        starte(kSeiteTags, [&] { fall.einstellen(s()); }, {"Yes"});
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{fall.meldung});
        EXPECT_TRUE(offen);
        EXPECT_EQ(baum.read("Abba - Waterloo.mp3"), vorher);
    }
}

TEST_F(NamenFenster, TheSplitReadsThePagesChoices) {
    imFenster([&] {
        Tspezialfunktionen& f = s();
        std::string artist, titel, album, kommentar, track;
        // The page's default choices split on "-"; both fields come out trimmed.
        f.dateinamezerlegen("Artist -- Title", artist, titel, album, kommentar, track);
        EXPECT_EQ(artist, "Artist");
        EXPECT_EQ(titel, "Title");
        // A disabled separator splits nothing: the whole name into wahlsonst.
        f.wahl2->setItemIndex(0);
        // `setItemIndex` alone is followed here by an explicit call to the change handler, which
        // disables the separator as a user's choice would.
        f.wahl2Change();
        f.wahlsonst->setItemIndex(2); // Album
        f.dateinamezerlegen("Artist - Title", artist, titel, album, kommentar, track);
        EXPECT_EQ(artist, "");
        EXPECT_EQ(titel, "");
        EXPECT_EQ(album, "Artist - Title");
    });
}

// The tags page and the names page share the same list contents and enabling rules; each row's
// widgets are checked in turn.
TEST_F(NamenFenster, ChoiceRulesOfBothRowsAsAUserMeetsThem) {
    imFenster([&] {
        Tspezialfunktionen& f = s();
        struct Reihe {
            QWidget* seite;
            ui::TComboBox *l1, *l2, *l3, *l4;
            ui::TEdit *s1, *s2, *s3;
        } reihen[] = {
            {f.Eintragen_id3, f.wahl1.get(), f.wahl2.get(), f.wahl3.get(), f.wahl4.get(), f.Separator1.get(),
             f.separator2.get(), f.separator3.get()},
            {f.TabSheet1, f.n_wahl1.get(), f.n_wahl2.get(), f.n_wahl3.get(), f.n_wahl4.get(), f.n_separator1.get(),
             f.n_separator2.get(), f.n_separator3.get()},
        };
        for (const Reihe& r : reihen) {
            SCOPED_TRACE(r.seite->objectName().toStdString());
            f.Spezialfunktionenpager->setActivePageIndex(r.seite == f.TabSheet1 ? kSeiteNamen : kSeiteTags);
            QCoreApplication::processEvents();
            EXPECT_EQ(r.l1->items(), wahleintraege(1));
            EXPECT_EQ(r.l2->items(), wahleintraege(2));
            EXPECT_EQ(r.l3->items(), wahleintraege(3));
            EXPECT_EQ(r.l4->items(), wahleintraege(4));
            // Filling the third and fourth lists enables the second and third separators, each
            // with "-" and a white fill.
            waehle(*r.l3, 3);
            waehle(*r.l4, 4);
            EXPECT_TRUE(r.s2->enabled());
            EXPECT_TRUE(r.s3->enabled());
            EXPECT_EQ(r.s3->text(), "-");
            EXPECT_EQ(r.s3->fillColor(), 0xFFFFFF);
            // The "+" is typed so the later reset to "-" can be seen.
            tippe(*r.s1, "+");
            // A blank second list blanks the later ones and disables all
            // three separators.
            waehle(*r.l2, 0);
            EXPECT_EQ(r.l3->itemIndex(), 0);
            EXPECT_EQ(r.l4->itemIndex(), 0);
            for (ui::TEdit* e : {r.s1, r.s2, r.s3}) {
                EXPECT_FALSE(e->enabled());
                // Disabled separators are filled grey.
                EXPECT_EQ(e->fillColor(), 0xC0C0C0);
            }
            // A list after a blank one cannot be chosen.
            r.l3->setFocus();
            // A Down key on a list that follows a blank one leaves it at 0.
            drive::taste(f.windowHandle(), Qt::Key_Down);
            EXPECT_EQ(r.l3->itemIndex(), 0);
            // Titel again: only the first separator, set to "-".
            waehle(*r.l2, 1);
            EXPECT_TRUE(r.s1->enabled());
            EXPECT_EQ(r.s1->text(), "-");
            EXPECT_FALSE(r.s2->enabled());
            EXPECT_FALSE(r.s3->enabled());
        }
    });
}

// Creating and removing the ID3v2 tag exclude each other: removal can only be on while creation is
// off, and switching creation off turns removal on. Both off is allowed.
TEST_F(NamenFenster, TheTwoID3v2BoxesExcludeEachOther) {
    imFenster([&] {
        Tspezialfunktionen& f = s();
        f.Spezialfunktionenpager->setActivePageIndex(kSeiteTags);
        QCoreApplication::processEvents();
        ASSERT_TRUE(f.id3v2erstellen->checked());
        ASSERT_FALSE(f.id3v2loeschen->checked());
        klicke(*f.id3v2loeschen);
        EXPECT_FALSE(f.id3v2loeschen->checked()) << "removal only while creation is off";
        klicke(*f.id3v2erstellen);
        EXPECT_FALSE(f.id3v2erstellen->checked());
        EXPECT_TRUE(f.id3v2loeschen->checked());
        klicke(*f.id3v2loeschen);
        EXPECT_FALSE(f.id3v2loeschen->checked());
        EXPECT_FALSE(f.id3v2erstellen->checked()) << "both off is allowed";
        klicke(*f.id3v2erstellen);
        EXPECT_TRUE(f.id3v2erstellen->checked());
        EXPECT_FALSE(f.id3v2loeschen->checked());
        // Changes made by the program run the same rules.
        f.id3v2erstellen->setChecked(false);
        EXPECT_TRUE(f.id3v2loeschen->checked());
        f.id3v2erstellen->setChecked(true);
        EXPECT_FALSE(f.id3v2loeschen->checked());
        f.id3v2loeschen->setChecked(true);
        EXPECT_FALSE(f.id3v2loeschen->checked());
    });
}

TEST_F(NamenFenster, AnOptionFileLoadedThroughTheRulesRunsAsSaved) {
    mp3("x.mp3");
    tagge("x.mp3", "Abba", "Intro");
    // Wahl4=3 follows a blank Wahl3 and is dropped on loading. The prefix "01 " keeps its trailing
    // blank, and Titel "_" Artist gives "01Intro _ Abba".
    dir.write("Konfigs/namen.smk",
              "[Spezial4]\r\nWahl1=0\r\nWahl2=2\r\nWahl3=0\r\nWahl4=3\r\nPretext=01 \r\nSep1=_\r\nSep2=\r\nSep3=\r\n"
              "auch_wenn_nicht_alle=1\r\nnur_dateinamensrep=0\r\n");
    starte(kSeiteNamen, [&] {
        // The queued answer is the file path the load dialog returns.
        dialogs.answers = {dir.win("Konfigs\\namen.smk")};
        klicke(*s().Laden);
        // The fourth list follows a blank third one and stays blank.
        EXPECT_EQ(s().n_wahl4->itemIndex(), 0);
        EXPECT_FALSE(s().n_separator3->enabled());
        waehleOrdner(R);
    }, {"Yes"});
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{kFrage, kFertig}));
    EXPECT_EQ(dateien(), std::vector<std::string>{"01Intro _ Abba.mp3"});
}
