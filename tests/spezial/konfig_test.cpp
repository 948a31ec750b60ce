// The option files: the keys in order as written after a reset, loading
// with its rules and defaults, the folder replay through the chooser, and
// saves that fail halfway.
#include "spezial_fixture.h"

#include "maintenance/spezialkonfig.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

// The file a save right after the reset writes.
const std::string kNachReset =
    "[Spezial1]\r\nautomatik=0\r\nbevorzugen=0\r\nTagsueberschreiben=0\r\nignorieren=1\r\nignore1=Various\r\n"
    "ignore2=Audiotrack\r\nignore3=Track\r\nignore4=\r\nignore5=\r\nignore6=\r\nproz=90\r\nmingroe=10\r\n"
    "Reihenfolge=0\r\nPlausibel=1\r\nPlausibel2=1\r\n"
    "[Spezial2]\r\nTrenn1=-\r\nTrenn2=_\r\nTrenn3=\r\nTrenn4=\r\nMinzeichen=3\r\nzielverzeingabe2=\r\nusequell2=1\r\n"
    "[Spezial3]\r\nWahl1=1\r\nWahl2=1\r\nWahl3=0\r\nWahl4=0\r\nSep1=-\r\nSep2=\r\nSep3=\r\nWahlsonst=0\r\n"
    "ueberschreiben=0\r\nid3v2erstellen=1\r\nid3v2loeschen=0\r\n"
    "[Spezial4]\r\nWahl1=1\r\nWahl2=1\r\nWahl3=0\r\nWahl4=0\r\nPretext=\r\nSep1=-\r\nSep2=\r\nSep3=\r\n"
    "auch_wenn_nicht_alle=1\r\nnur_dateinamensrep=0\r\n"
    "[Sepezial4]\r\nnur_dateinamensrep_zeichen=~\r\n"
    "[Spezial5]\r\nSort=0\r\nzielverzeingabe1=\r\nusequell1=1\r\n"
    "[Spezial6]\r\ninhaltpruefen=1\r\n";

} // namespace

class Konfig : public Spezial {
protected:
    std::string smk(const std::string& name) const { return dir.win("Konfigs\\" + name); }
    // Loads `inhalt` through the button, as a user does, in the open window.
    void lade(const std::string& inhalt, const std::vector<std::string>& antworten = {}) {
        dir.write("Konfigs/test.smk", inhalt);
        imFenster([&] {
            dialogs.answers = {smk("test.smk")};
            dialogs.answers.insert(dialogs.answers.end(), antworten.begin(), antworten.end());
            klicke(*s().Laden);
            EXPECT_TRUE(s().isVisible());
        });
    }
    void speichere(const std::string& name, const std::vector<std::string>& antworten = {}) {
        imFenster([&] {
            dialogs.answers = {smk(name)};
            dialogs.answers.insert(dialogs.answers.end(), antworten.begin(), antworten.end());
            klicke(*s().Speichern);
        });
    }
    std::vector<std::string> ordnerliste() const {
        std::vector<std::string> v;
        for (int r = 0; r < spezialfunktionen->StringGrid1->rowCount(); ++r)
            v.push_back(spezialfunktionen->StringGrid1->cell(0, r));
        return v;
    }
};

TEST_F(Konfig, ASaveRightAfterTheResetWritesEveryKeyInOrder) {
    speichere("neu.smk");
    EXPECT_EQ(dir.read("Konfigs/neu.smk"), kNachReset);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Save");
    EXPECT_EQ(dialogs.shown[0].folder, dir.win("Konfigs"));
    EXPECT_EQ(dialogs.shown[0].value.find("Sonbrix - Spezialmen\xFCkonfig|*.smk") != std::string::npos, true)
        << dialogs.shown[0].value;
    // Saving names nothing as loaded; a name without extension gets ".smk".
    EXPECT_EQ(s().geladenekonfig->caption(), "- -");
    speichere("ohne");
    EXPECT_EQ(dir.read("Konfigs/ohne.smk"), kNachReset);
}

TEST_F(Konfig, OverwriteQuestionAndAFailedSaveKeepTheOldFile) {
    dir.write("Konfigs/alt.smk", "alt");
    speichere("alt.smk", {"No"});
    EXPECT_EQ(meldungen(), std::vector<std::string>{"Wollen Sie die vorhandene Datei \xFC" "berschreiben?"});
    EXPECT_EQ(dir.read("Konfigs/alt.smk"), "alt");

    // Cut off while writing: the error of the write, the old file whole.
    dialogs.clear();
    plat::failFileOperation(plat::FileOp::Write, 1, smk("alt.smk"));
    speichere("alt.smk", {"Yes", "OK"});
    plat::clearFileFaults();
    ASSERT_EQ(meldungen().size(), 2u);
    EXPECT_EQ(dialogs.shown[2].kind, "Error");
    EXPECT_EQ(meldungen()[1].rfind("Fehler beim Schreiben der Datei:\n\r" + smk("alt.smk"), 0), 0u);
    EXPECT_EQ(dir.read("Konfigs/alt.smk"), "alt");
    // A rename that fails: the overwrite warning, the old file whole.
    dialogs.clear();
    plat::failFileOperation(plat::FileOp::Rename, 1, smk("alt.smk"));
    speichere("alt.smk", {"Yes", "OK"});
    plat::clearFileFaults();
    EXPECT_EQ(meldungen(), (std::vector<std::string>{"Wollen Sie die vorhandene Datei \xFC" "berschreiben?",
                                                         "Fehler beim \xFC" "berschreiben der Datei!"}));
    EXPECT_EQ(dir.read("Konfigs/alt.smk"), "alt");
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path("Konfigs")), fs::directory_iterator{}), 1);
    speichere("alt.smk", {"Yes"});
    EXPECT_EQ(dir.read("Konfigs/alt.smk"), kNachReset);
}

TEST_F(Konfig, AFileWithoutSectionsLoadsTheDefaults) {
    // Values unlike the defaults first.
    ignorieren->CheckBox1->setChecked(false);
    ignorieren->Edit2->setText("x");
    Zusatzoptionen->reihenfolgeja->setChecked(true);
    Zusatzoptionen->plausibilitaetspruefungnein->setChecked(true);
    s().usequell_check1->setChecked(false);
    lade("irgendwas=1\r\nkein INI\r\n");
    Tspezialfunktionen& f = s();
    EXPECT_EQ(ordnerliste(), std::vector<std::string>{""});
    EXPECT_TRUE(ignorieren->CheckBox1->checked());
    EXPECT_EQ(ignorieren->Edit1->text(), "Various");
    EXPECT_EQ(ignorieren->Edit2->text(), "Track");
    EXPECT_EQ(ignorieren->Edit3->text(), "Audiotrack");
    EXPECT_EQ(Zusatzoptionen->prozein->text(), "");
    EXPECT_EQ(Zusatzoptionen->mingroeein->text(), "");
    EXPECT_TRUE(Zusatzoptionen->reihenfolgenein->checked());
    EXPECT_TRUE(Zusatzoptionen->plausibilitaetspruefungja->checked());
    EXPECT_TRUE(Zusatzoptionen->plausibilitaetspruefung2ja->checked());
    EXPECT_EQ(f.trennzeichen1->text(), "-");
    EXPECT_EQ(f.trennzeichen2->text(), "_");
    EXPECT_EQ(f.mindestanzzeichen->text(), "3");
    EXPECT_EQ(f.wahl1->itemIndex(), 1);
    EXPECT_EQ(f.wahl2->itemIndex(), 1);
    EXPECT_EQ(f.wahl3->itemIndex(), 0);
    EXPECT_EQ(f.wahl4->itemIndex(), 0);
    EXPECT_EQ(f.Separator1->text(), "-");
    EXPECT_EQ(f.separator2->text(), "-");
    EXPECT_EQ(f.separator3->text(), "-");
    EXPECT_TRUE(f.Separator1->enabled());
    EXPECT_FALSE(f.separator2->enabled());
    EXPECT_EQ(f.n_wahl2->itemIndex(), 1);
    EXPECT_EQ(f.n_separator3->text(), "-");
    EXPECT_TRUE(f.auch_wenn_nicht_alle->checked());
    EXPECT_EQ(f.nur_dateinamensrep_zeichen->text(), "~");
    EXPECT_EQ(f.ID3_sort->itemIndex(), 0);
    EXPECT_TRUE(f.usequell_check1->checked());
    EXPECT_TRUE(f.usequell_check2->checked());
    EXPECT_TRUE(f.inhaltpruefen->checked());
    EXPECT_EQ(f.geladenekonfig->caption(), "test.smk");
    EXPECT_EQ(meldungen(), std::vector<std::string>{});
}

TEST_F(Konfig, ValuesReadBackExactlyAndTheRulesRun) {
    // A blank separator and blanks around a text survive; the last value of
    // the overwrite option counts; both ID3v2 boxes on load as creation on.
    Tspezialfunktionen& f = s();
    f.n_wahl3->setItemIndex(2);
    f.n_wahl3Change();
    f.n_separator2->setText(" ");
    f.trennzeichen3->setText(" ");
    f.n_pretext->setText("  vor \"x\" ");
    f.ID3_sort->setItemIndex(4);
    f.Automatik->setChecked(true);
    f.loeschlaufwerke->add(R + "\\");
    const std::string gespeichert = f.konfigtext();
    lade(gespeichert);
    EXPECT_EQ(f.n_separator2->text(), " ");
    EXPECT_TRUE(f.n_separator2->enabled());
    EXPECT_EQ(f.n_wahl3->itemIndex(), 2);
    EXPECT_EQ(f.trennzeichen3->text(), " ");
    EXPECT_EQ(f.n_pretext->text(), "  vor \"x\" ");
    EXPECT_EQ(f.ID3_sort->itemIndex(), 4);
    EXPECT_TRUE(f.Automatik->checked());
    EXPECT_TRUE(f.memo_clear->enabled());
    EXPECT_EQ(f.loeschlaufwerke->lines(), std::vector<std::string>{R + "\\"});
    EXPECT_EQ(f.konfigtext(), gespeichert);

    lade("[Spezial1]\r\nTagsueberschreiben=1\r\n[Spezial3]\r\nid3v2erstellen=1\r\nid3v2loeschen=1\r\n");
    EXPECT_FALSE(f.ueberschreiben->checked());
    EXPECT_TRUE(f.id3v2erstellen->checked());
    EXPECT_FALSE(f.id3v2loeschen->checked());

    // The warnings of the rules, and a list position outside the list.
    lade("[Spezial1]\r\nbevorzugen=1\r\n[Spezial3]\r\nWahl1=99\r\nWahlsonst=-7\r\n[Spezial6]\r\ninhaltpruefen=0\r\n",
         {"OK", "OK"});
    EXPECT_EQ(meldungen(), (std::vector<std::string>{
                                   "Diese bevorzugten L\xF6schverzeichnisse werden nur in Verbindung\n\rmit dem "
                                   "automatischen Umbenennen zu \"*.MP3(d)\" benutzt!",
                                   "Es wird nicht empfohlen diese Funktion abzuschalten!"}));
    EXPECT_EQ(f.wahl1->itemIndex(), 1);
    EXPECT_EQ(f.wahlsonst->itemIndex(), 0);
    EXPECT_FALSE(f.inhaltpruefen->checked());
}

TEST_F(Konfig, FoldersReplayThroughTheChooser) {
    mp3("eins/a.mp3");
    mp3("eins/unter/b.mp3");
    mp3("zwei/c.mp3");
    // "!" reads with subfolders; a missing folder warns and is left out;
    // the list ends at the first gap.
    lade("[Spezial1]\r\nVerz1=!" + R + "\\eins\r\nVerz2=" + R + "\\fehlt\r\nVerz3=" + R + "\\zwei\\\r\nVerz5=" + R +
             "\\eins\\unter\r\nbevVerz1=" + R + "\\zwei\r\nbevVerz2=" + R + "\\weg\r\n",
         {"OK", "OK"});
    EXPECT_EQ(meldungen(), (std::vector<std::string>{"Verzeichnis " + R + "\\fehlt\\\n\rexistiert nicht !",
                                                         "Verzeichnis " + R + "\\weg\\\n\rexistiert nicht !"}));
    // The walk names the folders it finds below a chosen one without the
    // final backslash.
    EXPECT_EQ(ordnerliste(), (std::vector<std::string>{R + "\\eins\\", R + "\\eins\\unter", R + "\\zwei\\"}));
    EXPECT_EQ(s().Dateicountlabel->caption(), "=> 3 Datei(n) / 3 Verz.");
    EXPECT_EQ(verzeichniswahl->seldirbackup->items(),
              (std::vector<std::string>{"!" + R + "\\eins", R + "\\zwei"}));
    EXPECT_EQ(s().loeschlaufwerke->lines(), std::vector<std::string>{R + "\\zwei\\"});
    EXPECT_FALSE(verzeichniswahl->isVisible());

    // Keys 1 and 3 without 2: one folder.
    dialogs.clear();
    lade("[Spezial1]\r\nVerz1=" + R + "\\zwei\r\nVerz3=" + R + "\\eins\r\n");
    EXPECT_EQ(ordnerliste(), (std::vector<std::string>{R + "\\zwei\\"}));
}

TEST_F(Konfig, TwelveHundredFoldersSaveAndAThousandLoad) {
    fs::create_directories(baum.path("o"));
    for (int i = 1; i <= 1200; ++i) verzeichniswahl->seldirbackup->addItem(R + "\\o\\");
    const std::string text = s().konfigtext();
    EXPECT_NE(text.find("\r\nVerz1200=" + R + "\\o\\\r\n"), std::string::npos);
    lade(text);
    EXPECT_EQ(verzeichniswahl->seldirbackup->count(), 1000);
}
