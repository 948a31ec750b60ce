// The load button of the main window: a pair or a foreign playlist picked in
// the open dialog, copied into "\Playlists" or used where it lies, imported,
// checked, and made the current index that the next search reads.
#include "search/search_fixture.h"
#include "common/fallname.h"

#include "app/index/indexfile.h"
#include "platform/shellopen.h"

#include <filesystem>
#include <set>

namespace {

// Copy offer, shown as a Yes/No warning right after the file dialog whenever the picked file lies
// outside the "\Playlists" folder. Every message is compared byte for byte, including its "\n\r"
// breaks, so any change to the wording breaks these tests.
const std::string kKopieren =
    "Es wird empfohlen den MP3Index in das Sonbrix-Indexverzeichnis zu kopieren!\n\rWollen Sie dies jetzt tun?";
// Warning for foreign playlist formats. It has only an OK button, which is why each import answers
// "OK" before the import question.
const std::string kKeineAlben = "Dieses Format beinhaltet keinerlei Albeninformationen,\n\r"
                                "d.h der Albenexplorer wird nach dem Import nicht funktionieren !\n\r"
                                "Es wird empfohlen den MP3-Index mit Sonbrix neu zu erstellen !";
// Yes/No question before an import writes anything. No ends the operation with nothing written, as
// DecliningTheImportWritesNothingAndKeepsTheIndexChoice shows.
const std::string kImportieren = "Wollen Sie die Daten aus diesem Format importieren?";
// Offered after the missing-".ALB" message. Yes writes an ".ALB" of kDummyAlbum lines and loads
// the index; No ends the operation with no file written.
const std::string kDummyFrage = "Es ist aber auch m\xF6gliche eine Dummydatei zu erzeugen,\n\r"
                                "der Albenexplorer wird damit aber nicht funktionieren !\n\r"
                                "Wollen Sie dies nun tun ?";
// Text of the closing Information dialog of a successful load. PlatformList appends a note on
// skipped entries to it.
const std::string kFertig = "Fertig !";
// Confirmation asked before an existing pair is replaced. The literal is split after \xFC because
// 'b' is a hex digit, and "\xFCberschreiben" would be read as one longer escape.
const std::string kUeberschreiben = "Wollen Sie die vorhandene Datei \xFC" "berschreiben?";
// One such line per title goes into every generated ".ALB". Searches then show it in the album
// cell of backupgrid.
const std::string kDummyAlbum = "Dummy-Album (by Sonbrix Import)";

// A two-entry PLS. Length1=201 becomes "#EXTINF:201" and Length2=-1 becomes "#EXTINF:-1" in
// kPlsM3U, while NumberOfEntries and Version leave no trace in the result.
const std::string kPls = "[playlist]\r\n"
                         "File1=D:\\MP3\\Alpha - Eins.mp3\r\nTitle1=Alpha - Eins\r\nLength1=201\r\n"
                         "File2=D:\\MP3\\Beta - Zwei.mp3\r\nTitle2=Beta - Zwei\r\nLength2=-1\r\n"
                         "NumberOfEntries=2\r\nVersion=2\r\n";
// Expected import of kPls: the header, then for each FileN an "#EXTINF:<LengthN>,<TitleN>" line
// followed by the path, all with CRLF.
const std::string kPlsM3U = "#EXTM3U\r\n#EXTINF:201,Alpha - Eins\r\nD:\\MP3\\Alpha - Eins.mp3\r\n"
                            "#EXTINF:-1,Beta - Zwei\r\nD:\\MP3\\Beta - Zwei.mp3\r\n";
// Expected ".ALB" of that import: the header, then one dummy album line per imported title, two
// here.
const std::string kPlsALB = "#EXTALB\r\n" + kDummyAlbum + "\r\n" + kDummyAlbum + "\r\n";

// Returns the bare names of every entry directly in a folder, subfolders included. A set ignores
// order, so comparing with a set literal also proves that no extra file appeared. Throws
// std::filesystem::filesystem_error if the folder is missing.
std::set<std::string> dateienIn(const std::string& ordner) {
    std::set<std::string> s;
    for (const auto& e : std::filesystem::directory_iterator(ordner)) s.insert(e.path().filename().string());
    return s;
}

// SearchWindow fixture with its settings text overridden. It adds the folder "ext", which stands
// for any place outside "\Playlists".
class OpenIndex : public SearchWindow {
protected:
    std::string iniZeilen() const override { return "SOFORTSUCHE=0\r\nZusatzinfosladen=0\r\n"; }

    // The base SetUp runs first because dir and its temporary folder come from it.
    void SetUp() override {
        SearchWindow::SetUp();
        std::filesystem::create_directory(dir.path("ext"));
    }

    // Clicks the load button; the dialogs answer in this order (the file
    // dialog first). Answers the texts of the messages after the file dialog.
    std::vector<std::string> lade(const std::vector<std::string>& antworten) {
        // Drops answers and records of earlier clicks, so that shown holds only this click's
        // dialogs; tests that call lade twice rely on this.
        dialogs.clear();
        for (const std::string& a : antworten) dialogs.answers.push_back(a);
        // Each dialog the click opens takes the next scripted answer in order.
        klicke(*w->I_B_laden);
        // Answers left over mean the click showed fewer dialogs than the test expected.
        EXPECT_TRUE(dialogs.answers.empty()) << "fewer dialogs than answers";
        EXPECT_FALSE(dialogs.shown.empty());
        std::vector<std::string> t = dialogs.texts();
        // Removes the file dialog's text. For example, lade({"Cancel"}) records one dialog and
        // answers an empty vector, and every message list in these tests starts at the first
        // message after the picker.
        if (!t.empty()) t.erase(t.begin());
        return t;
    }
    // The recent-index list of the index selector, in display order.
    std::vector<std::string> eintraege() const { return w->mp3indexwahl->items(); }
    // Searches the current index for everything.
    std::vector<std::string> alle() {
        // Calls the search-everything handler directly. ergebnis() then returns rows such as "  1.
        // Alpha - Eins", where the number is the title's place in the index.
        w->B_AlleClick();
        return ergebnis();
    }
};

// The picker is an Open dialog starting in "\Playlists" below programmverzeichnis. Its filter is a
// chain of description|pattern pairs, the first of which covers both files of an own pair.
TEST_F(OpenIndex, TheFileDialogAsksForAnIndexOrAPlaylistInThePlaylistsFolder) {
    lade({"Cancel"});
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const ui::DialogRequest& d = dialogs.shown[0];
    EXPECT_EQ(d.kind, "Open");
    // Split after \xF6 because 'f' is a hex digit and would otherwise join the escape.
    EXPECT_EQ(d.title, "MP3-Index \xF6" "ffnen/importieren");
    EXPECT_EQ(d.folder, programmverzeichnis + "\\Playlists");
    EXPECT_EQ(d.value, "Sonbrix MP3-Index (*.m3u; *.alb)|*.m3u; *.alb|"
                       "Winamp 2.x / Sonbrix 2.x Playliste (*.m3u)|*.m3u|"
                       "Standard Playliste (*.pls)|*.pls|"
                       "Winamp 3x Playliste (*.b4s)|*.b4s|"
                       "Alle Dateien (*.*)|*.*");
}

TEST_F(OpenIndex, CancellingChangesNothingAndKeepsTheLoadedIndex) {
    // A loaded index with two titles and a result list of two rows, so the test can see that
    // cancelling touches neither.
    aktuellerIndex("CD01", titel({"Alpha - Eins", "Beta - Zwei"}));
    ASSERT_EQ(alle().size(), 2u);
    const auto vorher = eintraege();
    EXPECT_TRUE(lade({"Cancel"}).empty());
    EXPECT_FALSE(w->indexleer());
    EXPECT_EQ(eintraege(), vorher);
    EXPECT_EQ(w->mp3indexwahl->text(), playlist("CD01.M3U"));
    EXPECT_EQ(ergebnis().size(), 2u);
    // Focus must return to the result list even when nothing was chosen.
    EXPECT_TRUE(listeHatFokus());
    // The button's breadcrumb, then the operation's first.
    EXPECT_NE(dir.read("Debug.TMP").find("Thread 01:6 stoppen"), std::string::npos);
}

// Pressing inside the button and releasing 30 pixels past its right edge opens no dialog. The
// release handler still runs and leaves its breadcrumb in Debug.TMP.
TEST_F(OpenIndex, TheButtonActsOnlyOnAReleaseInsideIt) {
    const ui::TImage& b = *w->I_B_laden;
    // mapTo turns button coordinates into window coordinates, because the events go to the
    // top-level window.
    QTest::mousePress(fenster, Qt::LeftButton, Qt::NoModifier, b.widget()->mapTo(w, QPoint(3, 3)));
    QTest::mouseRelease(fenster, Qt::LeftButton, Qt::NoModifier, b.widget()->mapTo(w, QPoint(b.width() + 30, 3)));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_NE(dir.read("Debug.TMP").find("B_Laden_Mouseup"), std::string::npos);
}

// The ".ALB" of an own pair opens the same index as its ".M3U".
class OwnPairFromElsewhere : public OpenIndex, public ::testing::WithParamInterface<const char*> {};

// Runs three times, picking ".M3U", ".ALB" or ".alb" of the same pair outside "\Playlists".
TEST_P(OwnPairFromElsewhere, IsUsedWhereItLiesWhenTheCopyIsDeclined) {
    schreibeIndex(dir, "ext/CD01", titel({"Alpha - Eins", "Beta - Zwei"}));
    aktuellerIndex("Alt", titel({"Gamma - Drei"}));
    ASSERT_EQ(alle(), std::vector<std::string>{"  1. Gamma - Drei"});

    // Answers: the file dialog gets the path, and the copy offer gets No. The result is only the
    // copy offer and kFertig, with no format warning, because the pair is recognised as the own
    // format.
    EXPECT_EQ(lade({dir.win(std::string("ext\\CD01") + GetParam()), "No"}),
              (std::vector<std::string>{kKopieren, kFertig}));
    EXPECT_EQ(dialogs.shown[1].kind, "Warning");
    EXPECT_EQ(dialogs.shown[1].buttons, ui::mbYesNo);
    EXPECT_EQ(dialogs.shown[2].kind, "Information");
    // The loaded index is dropped; the result list keeps its rows until the
    // next search, which reads the new index.
    EXPECT_TRUE(w->indexleer());
    EXPECT_EQ(ergebnis(), std::vector<std::string>{"  1. Gamma - Drei"});
    const std::string m3u = dir.win("ext\\CD01.M3U");
    // The chosen ".M3U" path is appended to the recent list after the old entry. An ".ALB" pick is
    // listed under its ".M3U" name.
    EXPECT_EQ(eintraege(), (std::vector<std::string>{playlist("Alt.M3U"), m3u}));
    EXPECT_EQ(w->mp3indexwahl->text(), m3u);
    EXPECT_TRUE(listeHatFokus());
    // Declining the copy leaves "\Playlists" exactly as it was.
    EXPECT_TRUE(dateienIn(dir.path("Playlists")) == (std::set<std::string>{"Alt.M3U", "Alt.ALB"}));

    // The hit keeps its index position 2, not its result position, and backupgrid records which
    // ".M3U" it came from.
    EXPECT_EQ(sucheMitEnter("zwei"), std::vector<std::string>{"  2. Beta - Zwei"});
    EXPECT_EQ(w->backupgrid->cell(2, 0), m3u);
    EXPECT_EQ(w->backupgrid->rowCount(), 2);
}

// The third value checks that the suffix is matched in any letter case; Fallname() supplies the
// instance names.
INSTANTIATE_TEST_SUITE_P(PickedFile, OwnPairFromElsewhere, ::testing::Values(".M3U", ".ALB", ".alb"),
                         Fallname());

TEST_F(OpenIndex, AcceptingTheCopyPutsThePairIntoThePlaylistsFolderAndOpensTheCopy) {
    schreibeIndex(dir, "ext/CD01", titel({"Alpha - Eins", "Beta - Zwei"}));
    // Kept to prove that the copy is byte-identical and that the source is neither moved nor
    // altered.
    const std::string m3uVorher = dir.read("ext/CD01.M3U"), albVorher = dir.read("ext/CD01.ALB");
    // An older pair of that name in the folder is replaced once the user
    // agrees.
    schreibeIndex(dir, "Playlists/CD01", titel({"Alt"}));

    // Answers: the path, Yes to the copy, Yes to replacing the older pair. That gives three
    // messages, with the overwrite confirmation between the copy offer and kFertig.
    EXPECT_EQ(lade({dir.win("ext\\CD01.ALB"), "Yes", "Yes"}),
              (std::vector<std::string>{kKopieren, kUeberschreiben, kFertig}));
    EXPECT_EQ(dialogs.shown[2].kind, "Confirmation");
    EXPECT_EQ(dialogs.shown[2].buttons, ui::mbYesNo);
    EXPECT_EQ(dir.read("Playlists/CD01.M3U"), m3uVorher);
    EXPECT_EQ(dir.read("Playlists/CD01.ALB"), albVorher);
    EXPECT_EQ(dir.read("ext/CD01.M3U"), m3uVorher);
    // Only the copied pair is left, which shows the older files were overwritten and not kept
    // beside it.
    EXPECT_TRUE(dateienIn(dir.path("Playlists")) == (std::set<std::string>{"CD01.M3U", "CD01.ALB"}));
    // The copy in "\Playlists" is opened, not the source in "ext".
    EXPECT_EQ(w->mp3indexwahl->text(), playlist("CD01.M3U"));
    EXPECT_EQ(sucheMitEnter("alpha"), std::vector<std::string>{"  1. Alpha - Eins"});
    EXPECT_EQ(w->backupgrid->cell(2, 0), playlist("CD01.M3U"));
}

// The user's own index of the same name is not replaced without asking; No
// ends the operation without a further word and changes nothing.
TEST_F(OpenIndex, ACopyOverAnExistingPairAsksFirstAndNoKeepsIt) {
    // "Alt" is loaded first so the test can show that the current choice survives the refusal.
    aktuellerIndex("Alt", titel({"Gamma - Drei"}));
    schreibeIndex(dir, "ext/CD01", titel({"Alpha - Eins"}));
    schreibeIndex(dir, "Playlists/CD01", titel({"Eigene"}));
    const std::string m3uVorher = dir.read("Playlists/CD01.M3U"), albVorher = dir.read("Playlists/CD01.ALB");
    // No to replacing produces no further message, so kFertig is missing from the result.
    EXPECT_EQ(lade({dir.win("ext\\CD01.M3U"), "Yes", "No"}), (std::vector<std::string>{kKopieren, kUeberschreiben}));
    EXPECT_EQ(dir.read("Playlists/CD01.M3U"), m3uVorher);
    EXPECT_EQ(dir.read("Playlists/CD01.ALB"), albVorher);
    // Both pairs remain, and the existing one is unchanged.
    EXPECT_TRUE(dateienIn(dir.path("Playlists")) == (std::set<std::string>{"CD01.M3U", "CD01.ALB", "Alt.M3U", "Alt.ALB"}));
    EXPECT_EQ(w->mp3indexwahl->text(), playlist("Alt.M3U"));
}

TEST_F(OpenIndex, AnImportOverAnExistingPairAsksFirstAndNoKeepsIt) {
    // The playlist already lies in "\Playlists", so there is no copy offer and the answers begin
    // with the OK for kKeineAlben.
    schreibeIndex(dir, "Playlists/Party", titel({"Eigene"}));
    const std::string m3uVorher = dir.read("Playlists/Party.M3U"), albVorher = dir.read("Playlists/Party.ALB");
    dir.write("Playlists/Party.pls", kPls);
    EXPECT_EQ(lade({playlist("Party.pls"), "OK", "Yes", "No"}),
              (std::vector<std::string>{kKeineAlben, kImportieren, kUeberschreiben}));
    EXPECT_EQ(dialogs.shown[3].kind, "Confirmation");
    EXPECT_EQ(dir.read("Playlists/Party.M3U"), m3uVorher);
    EXPECT_EQ(dir.read("Playlists/Party.ALB"), albVorher);
    // The refused import adds nothing to the recent list.
    EXPECT_TRUE(eintraege().empty());

    // Yes replaces it.
    EXPECT_EQ(lade({playlist("Party.pls"), "OK", "Yes", "Yes"}),
              (std::vector<std::string>{kKeineAlben, kImportieren, kUeberschreiben, kFertig}));
    // The second lade answers Yes to replacing, so the own pair is overwritten with the converted
    // files. The ".pls" stays beside them.
    EXPECT_EQ(dir.read("Playlists/Party.M3U"), kPlsM3U);
    EXPECT_EQ(dir.read("Playlists/Party.ALB"), kPlsALB);
    EXPECT_TRUE(dateienIn(dir.path("Playlists")) == (std::set<std::string>{"Party.pls", "Party.M3U", "Party.ALB"}));
}

// An ".M3U" copied without an ".ALB" must not be paired with the older
// ".ALB" of that name in the folder (equal counts would show wrong albums):
// that one goes with the copy, and the dummy offer comes.
TEST_F(OpenIndex, ACopiedM3UWithoutAlbTakesNoStaleAlbOfTheFolder) {
    // A one-title ".M3U". The older pair created next also has one title, so line counts alone
    // could not tell the stale ".ALB" from a matching one.
    dir.write("ext/CD01.M3U", "#EXTM3U\r\n#EXTINF:1,Alpha - Eins\r\nD:\\MP3\\Alpha - Eins.mp3\r\n");
    schreibeIndex(dir, "Playlists/CD01", titel({"Alt"}));
    const std::string alb = playlist("CD01.ALB");
    // Answers: the path, Yes copy, Yes overwrite, OK to the missing-".ALB" message, Yes to the
    // dummy offer.
    EXPECT_EQ(lade({dir.win("ext\\CD01.M3U"), "Yes", "Yes", "OK", "Yes"}),
              (std::vector<std::string>{kKopieren, kUeberschreiben,
                                        "Albeninformationsdatei " + alb + " fehlt !\n\r\n\r"
                                        "Es wird empfohlen den MP3-Index mit Sonbrix neu erstellen !",
                                        kDummyFrage, kFertig}));
    EXPECT_EQ(dir.read("Playlists/CD01.M3U"), dir.read("ext/CD01.M3U"));
    // The stale ".ALB" is replaced by a one-line dummy matching the copied ".M3U".
    EXPECT_EQ(dir.read("Playlists/CD01.ALB"), "#EXTALB\r\n" + kDummyAlbum + "\r\n");
    EXPECT_EQ(alle(), std::vector<std::string>{"  1. Alpha - Eins"});
    EXPECT_EQ(w->backupgrid->cell(3, 0), kDummyAlbum);

    // The same for an ".ALB" copied without its ".M3U".
    std::filesystem::remove(dir.path("ext/CD01.M3U"));
    // A fresh pair named CD02 in "\Playlists" that only the copied ".ALB" will overwrite.
    schreibeIndex(dir, "Playlists/CD02", titel({"Alt"}));
    dir.write("ext/CD02.ALB", "#EXTALB\r\nNeu\r\n");
    // After the copy, the ".M3U" of that name is reported missing, by its "\Playlists" path.
    EXPECT_EQ(lade({dir.win("ext\\CD02.ALB"), "Yes", "Yes"}),
              (std::vector<std::string>{kKopieren, kUeberschreiben, playlist("CD02.M3U") + " wurde nicht gefunden!"}));
    // The older ".M3U" of the folder is gone and not reused, while the copied ".ALB" stays in
    // place.
    EXPECT_FALSE(std::filesystem::exists(dir.path("Playlists/CD02.M3U")));
    EXPECT_EQ(dir.read("Playlists/CD02.ALB"), "#EXTALB\r\nNeu\r\n");
}

TEST_F(OpenIndex, AFileOfThePlaylistsFolderInAnyLetterCaseGetsNoCopyOffer) {
    schreibeIndex(dir, "Playlists/CD02", titel({"Alpha - Eins"}));
    // Folder name in capitals and file name in small letters; it still counts as inside
    // "\Playlists".
    const std::string f = dir.win("PLAYLISTS\\cd02.m3u");
    // The only message is kFertig: no copy offer and no overwrite question.
    EXPECT_EQ(lade({f}), std::vector<std::string>{kFertig});
    // The shown path keeps the picked folder spelling, but the file name part reads "cd02.M3U".
    EXPECT_EQ(w->mp3indexwahl->text(), dir.win("PLAYLISTS\\cd02.M3U"));
    EXPECT_EQ(alle(), std::vector<std::string>{"  1. Alpha - Eins"});
}

TEST_F(OpenIndex, APlaylistIsCopiedImportedInThePlaylistsFolderAndSearched) {
    dir.write("ext/Party.pls", kPls);
    // Answers: the path, Yes copy, OK to kKeineAlben, Yes import. shown[0] is the file dialog, so
    // shown[2] and shown[3] are the format warning and the import question.
    EXPECT_EQ(lade({dir.win("ext\\Party.pls"), "Yes", "OK", "Yes"}),
              (std::vector<std::string>{kKopieren, kKeineAlben, kImportieren, kFertig}));
    EXPECT_EQ(dialogs.shown[2].kind, "Warning");
    EXPECT_EQ(dialogs.shown[3].kind, "Confirmation");
    EXPECT_EQ(dialogs.shown[3].buttons, ui::mbYesNo);
    EXPECT_EQ(dir.read("Playlists/Party.pls"), kPls);
    EXPECT_EQ(dir.read("Playlists/Party.M3U"), kPlsM3U);
    EXPECT_EQ(dir.read("Playlists/Party.ALB"), kPlsALB);
    // Nothing is written beside the original.
    EXPECT_TRUE(dateienIn(dir.path("ext")) == std::set<std::string>{"Party.pls"});
    EXPECT_TRUE(dateienIn(dir.path("Playlists")) ==
                (std::set<std::string>{"Party.pls", "Party.M3U", "Party.ALB"}));
    EXPECT_EQ(eintraege(), std::vector<std::string>{playlist("Party.M3U")});

    EXPECT_EQ(sucheMitEnter("beta"), std::vector<std::string>{"  2. Beta - Zwei"});
    // The album cell of an imported title holds kDummyAlbum.
    EXPECT_EQ(w->backupgrid->cell(3, 0), kDummyAlbum);
}

TEST_F(OpenIndex, AnXmlPlaylistIsImportedBesideItselfWhenTheCopyIsDeclined) {
    // A two-entry XML list. The "file:" prefix of Playstring is dropped, and the second entry's
    // relative name stays relative.
    dir.write("ext/Mix.b4s", "<?xml version=\"1.0\" encoding='UTF-8'?>\n<WinampXML><playlist num_entries=\"2\">\n"
                             "<entry Playstring=\"file:D:\\MP3\\Alpha - Eins.mp3\"><Name>Alpha - Eins</Name>"
                             "<Length>1500</Length></entry>\n"
                             "<entry Playstring=\"file:Beta - Zwei.mp3\"><Name>Beta - Zwei</Name>"
                             "<Length>2500</Length></entry>\n</playlist></WinampXML>\n");
    // No to the copy, so the pair is written next to Mix.b4s in "ext" and "\Playlists" stays
    // empty.
    EXPECT_EQ(lade({dir.win("ext\\Mix.b4s"), "No", "OK", "Yes"}),
              (std::vector<std::string>{kKopieren, kKeineAlben, kImportieren, kFertig}));
    // The lengths 1500 and 2500 both come out as "#EXTINF:2", so any change in how lengths are
    // scaled or rounded shows here.
    EXPECT_EQ(dir.read("ext/Mix.M3U"), "#EXTM3U\r\n#EXTINF:2,Alpha - Eins\r\nD:\\MP3\\Alpha - Eins.mp3\r\n"
                                       "#EXTINF:2,Beta - Zwei\r\nBeta - Zwei.mp3\r\n");
    EXPECT_EQ(dir.read("ext/Mix.ALB"), kPlsALB);
    EXPECT_TRUE(dateienIn(dir.path("Playlists")).empty());
    EXPECT_EQ(w->mp3indexwahl->text(), dir.win("ext\\Mix.M3U"));
    EXPECT_EQ(alle(), (std::vector<std::string>{"  1. Alpha - Eins", "  2. Beta - Zwei"}));
}

TEST_F(OpenIndex, DecliningTheImportWritesNothingAndKeepsTheIndexChoice) {
    aktuellerIndex("Alt", titel({"Gamma - Drei"}));
    dir.write("ext/Party.pls", kPls);
    // Answers: No copy, OK, No import; only three messages appear.
    EXPECT_EQ(lade({dir.win("ext\\Party.pls"), "No", "OK", "No"}),
              (std::vector<std::string>{kKopieren, kKeineAlben, kImportieren}));
    // Nothing is written beside the list.
    EXPECT_TRUE(dateienIn(dir.path("ext")) == std::set<std::string>{"Party.pls"});
    // The recent list and the current choice both still show "Alt".
    EXPECT_EQ(eintraege(), std::vector<std::string>{playlist("Alt.M3U")});
    EXPECT_EQ(w->mp3indexwahl->text(), playlist("Alt.M3U"));
}

// Playlists come from anywhere: binary bytes, relative and hostile paths and
// a very long line are imported as they stand and written nowhere else.
TEST_F(OpenIndex, AHostilePlaylistIsImportedAsItStandsAndWritesOnlyThePair) {
    // A 200000-character title, which must pass through unchanged.
    const std::string lang(200000, 'z');
    // Entries are ended by a lone CR, a lone LF and CRLF in turn. The header is in capitals, File2
    // carries quotes and trailing text, and File3 holds a NUL kept by the explicit length 3.
    const std::string pls = std::string("[PLAYLIST]\rFile1=..\\..\\..\\etc\\passwd\rTitle1=\xFF\x01 bin\xE4r\r") +
                            "Length1=9\nFile2=\"C:\\x.mp3\" /ADD\nTitle2=" + lang + "\nFile3=" +
                            std::string("a\0b", 3) + "\r\nVersion=2\r\n";
    // The file is written with a UTF-8 name, while the dialog answer spells it with the single
    // byte \xF6; both must reach the same file.
    dir.write("ext/b\xC3\xB6se.pls", pls);
    EXPECT_EQ(lade({dir.win("ext\\b\xF6se.pls"), "No", "OK", "Yes"}),
              (std::vector<std::string>{kKopieren, kKeineAlben, kImportieren, kFertig}));
    // With no Length, the line reads "#EXTINF:,". With no Title (File2's comes from Title2, File3
    // has none), the title part is empty.
    EXPECT_EQ(dir.read("ext/b\xC3\xB6se.M3U"),
              std::string("#EXTM3U\r\n#EXTINF:9,\xFF\x01 bin\xE4r\r\n..\\..\\..\\etc\\passwd\r\n") +
                  "#EXTINF:," + lang + "\r\n\"C:\\x.mp3\" /ADD\r\n#EXTINF:,\r\n" + std::string("a\0b", 3) + "\r\n");
    EXPECT_TRUE(dateienIn(dir.path("ext")) ==
                (std::set<std::string>{"b\xC3\xB6se.pls", "b\xC3\xB6se.M3U", "b\xC3\xB6se.ALB"}));
    // With the copy declined, "\Playlists" stays empty.
    EXPECT_TRUE(dateienIn(dir.path("Playlists")).empty());
    alle();
    // Three index rows, and the path with the NUL survives into the grid intact.
    EXPECT_EQ(w->backupgrid->rowCount(), 3);
    EXPECT_EQ(w->backupgrid->cell(1, 2), std::string("a\0b", 3));
}

TEST_F(OpenIndex, AnUnknownFormatIsNamedByItsFoldedFirstLineAndChangesNoChoice) {
    aktuellerIndex("Alt", titel({"Gamma - Drei"}));
    ASSERT_EQ(alle().size(), 1u);
    // Leading and trailing blanks and tabs are trimmed, the rest is upper-cased (\xF6 to \xD6),
    // and only the first line is shown.
    dir.write("Playlists/notiz.txt", "  hallo w\xF6rld \t\r\nzweite Zeile\r\n");
    EXPECT_EQ(lade({playlist("notiz.txt")}),
              std::vector<std::string>{"Dieses Format ist Sonbrix nicht bekannt !\n\r\n\r(HALLO W\xD6RLD)"});
    EXPECT_EQ(dialogs.shown[1].kind, "Warning");
    EXPECT_EQ(dialogs.shown[1].buttons, ui::mbOK);
    // The loaded index is dropped even though the format is refused, while the choice and recent
    // list stay as they were.
    EXPECT_TRUE(w->indexleer());
    EXPECT_EQ(w->mp3indexwahl->text(), playlist("Alt.M3U"));
    EXPECT_EQ(eintraege().size(), 1u);
    EXPECT_NE(dir.read("Debug.TMP").find("MP3-Index Formatpr\xFC" "fung (01)"), std::string::npos);

    // A binary file's endless first line is shown in part.
    dir.write("Playlists/bild.bmp", std::string(100000, 'q'));
    EXPECT_EQ(lade({playlist("bild.bmp")}),
              std::vector<std::string>{"Dieses Format ist Sonbrix nicht bekannt !\n\r\n\r(" + std::string(200, 'Q') + ")"});
    // A picked name that does not exist gets the not-found message right after the file dialog.
    EXPECT_EQ(lade({playlist("leer.pls")}),
              std::vector<std::string>{playlist("leer.pls") + " wurde nicht gefunden!"});
}

// One invalid pair: name becomes the test name, m3u and alb are the file contents.
struct Ungueltig {
    const char* name;
    std::string m3u, alb;
    // meldung is a name relative to "\Playlists"; the test passes it through playlist().
    std::string meldung; // after the folder of the pair
};

class InvalidPair : public OpenIndex, public ::testing::WithParamInterface<Ungueltig> {};

TEST_P(InvalidPair, IsRefusedWithItsMessage) {
    aktuellerIndex("Alt", titel({"Gamma - Drei"}));
    dir.write("Playlists/X.M3U", GetParam().m3u);
    dir.write("Playlists/X.ALB", GetParam().alb);
    // The only message is the refusal; the current choice and recent list keep "Alt".
    EXPECT_EQ(lade({playlist("X.M3U")}), std::vector<std::string>{playlist(GetParam().meldung)});
    EXPECT_EQ(eintraege(), std::vector<std::string>{playlist("Alt.M3U")});
    EXPECT_EQ(w->mp3indexwahl->text(), playlist("Alt.M3U"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidPair,
    ::testing::Values(
        // Recognised as the own format, but the check wants the capitals.
        Ungueltig{"SmallLetterM3U", "#extm3u\r\nD:\\a.mp3\r\n", "#EXTALB\r\nA\r\n", "X.M3U ist keine g\xFCltiger MP3-Index!"},
        Ungueltig{"SmallLetterALB", "#EXTM3U\r\nD:\\a.mp3\r\n", "#extalb\r\nA\r\n", "X.ALB ist keine g\xFCltige Albenliste !"},
        Ungueltig{"ForeignALB", "#EXTM3U\r\nD:\\a.mp3\r\n", "[PLAYLIST]\r\n", "X.ALB ist keine g\xFCltige Albenliste !"}),
    [](const auto& info) { return std::string(info.param.name); });

// Picking an ".ALB" whose ".M3U" is missing names the ".M3U" path, and nothing is loaded.
TEST_F(OpenIndex, AnAlbFileWhoseM3UIsMissingNamesTheMissingFile) {
    dir.write("Playlists/Y.ALB", "#EXTALB\r\nA\r\n");
    EXPECT_EQ(lade({playlist("Y.ALB")}), std::vector<std::string>{playlist("Y.M3U") + " wurde nicht gefunden!"});
    EXPECT_TRUE(eintraege().empty());
}

TEST_F(OpenIndex, AMissingAlbGetsADummyOnYes) {
    // Two entries, one with "#EXTINF" and one without; the second's title comes from its file
    // name.
    dir.write("Playlists/Ohne.M3U", "#EXTM3U\r\n#EXTINF:1,Alpha - Eins\r\nD:\\a.mp3\r\nD:\\MP3\\Beta - Zwei.mp3\r\n");
    const std::string alb = playlist("Ohne.ALB");
    EXPECT_EQ(lade({playlist("Ohne.M3U"), "OK", "Yes"}),
              (std::vector<std::string>{"Albeninformationsdatei " + alb + " fehlt !\n\r\n\r"
                                        "Es wird empfohlen den MP3-Index mit Sonbrix neu erstellen !",
                                        kDummyFrage, kFertig}));
    EXPECT_EQ(dialogs.shown[2].kind, "Confirmation");
    // One dummy line per entry gives the same two lines as kPlsALB.
    EXPECT_EQ(dir.read("Playlists/Ohne.ALB"), kPlsALB);
    EXPECT_EQ(alle(), (std::vector<std::string>{"  1. Alpha - Eins", "  2. Beta - Zwei"}));
}

TEST_F(OpenIndex, AMissingAlbWithoutADummyEndsTheOperation) {
    dir.write("Playlists/Ohne.M3U", "#EXTM3U\r\nD:\\a.mp3\r\n");
    // Answers: the path, OK to the missing-".ALB" message, No to the dummy.
    const auto t = lade({playlist("Ohne.M3U"), "OK", "No"});
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1], kDummyFrage);
    EXPECT_FALSE(std::filesystem::exists(dir.path("Playlists/Ohne.ALB")));
    EXPECT_TRUE(eintraege().empty());
}

TEST_F(OpenIndex, AFailedCopyNamesItsSourceAndLeavesNothingInThePlaylistsFolder) {
    dir.write("ext/CD03.M3U", "#EXTM3U\r\nD:\\a.mp3\r\n");
    // A folder under the ".ALB" name, so the pair looks complete but the ".ALB" cannot be copied.
    std::filesystem::create_directory(dir.path("ext/CD03.ALB")); // exists, but no file to copy
    EXPECT_EQ(lade({dir.win("ext\\CD03.M3U"), "Yes"}),
              (std::vector<std::string>{kKopieren, "Fehler beim kopieren der Datei " + dir.win("ext\\CD03.ALB")}));
    // The ".M3U" already copied does not remain in "\Playlists" either.
    EXPECT_TRUE(dateienIn(dir.path("Playlists")).empty());
    EXPECT_TRUE(eintraege().empty());
}

// One recent-list case. nachher is the expected list in the same relative form as vorher, and
// gewaehlt is the expected selected index.
struct Merkliste {
    const char* name;
    std::vector<std::string> vorher; // below "\Playlists"
    std::vector<std::string> nachher;
    int gewaehlt;
};

class RecentList : public OpenIndex, public ::testing::WithParamInterface<Merkliste> {};

TEST_P(RecentList, TakesTheOpenedIndex) {
    // The list is filled directly, bypassing lade, to set up its prior state.
    for (const std::string& n : GetParam().vorher) w->mp3indexwahl->addItem(playlist(n));
    w->mp3indexwahl->setItemIndex(0);
    schreibeIndex(dir, "Playlists/Neu", titel({"Alpha - Eins"}));
    EXPECT_EQ(lade({playlist("Neu.M3U")}), std::vector<std::string>{kFertig});
    std::vector<std::string> nachher;
    for (const std::string& n : GetParam().nachher) nachher.push_back(playlist(n));
    EXPECT_EQ(eintraege(), nachher);
    EXPECT_EQ(w->mp3indexwahl->itemIndex(), GetParam().gewaehlt);
    EXPECT_EQ(alle(), std::vector<std::string>{"  1. Alpha - Eins"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecentList,
    ::testing::Values(
        Merkliste{"FiveGetTheNewOneFirstAndDropTheFifth", {"A.M3U", "B.M3U", "C.M3U", "D.M3U", "E.M3U"},
                  {"Neu.M3U", "A.M3U", "B.M3U", "C.M3U", "D.M3U"}, 0},
        Merkliste{"ThreeGetItAppended", {"A.M3U", "B.M3U", "C.M3U"}, {"A.M3U", "B.M3U", "C.M3U", "Neu.M3U"}, 3},
        Merkliste{"AnEntryInOtherLetterCaseIsChosen", {"A.M3U", "NEU.m3u"}, {"A.M3U", "NEU.m3u"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// After saving, AKTUELL and DATEI1 both hold the new index. DATEI2 is empty because the list has
// only one entry.
TEST_F(OpenIndex, TheChoiceIsStoredWithTheSettings) {
    schreibeIndex(dir, "Playlists/Neu", titel({"Alpha - Eins"}));
    lade({playlist("Neu.M3U")});
    w->Konfigspeichern();
    EXPECT_EQ(iniValue("AKTUELL"), playlist("Neu.M3U"));
    EXPECT_EQ(iniValue("DATEI1"), playlist("Neu.M3U"));
    EXPECT_EQ(iniValue("DATEI2"), "");
}

// ---- playlists of programs of this system

// The list a Linux player writes of a music folder: UTF-8 titles and names,
// absolute POSIX paths (plain ASCII too), a relative one, a name of another
// script and a stream.
class PlatformList : public OpenIndex {
protected:
    // Host (POSIX) path of ext/Musik; the lists use it with '/' separators.
    std::string musik; // host path of the music folder
    std::vector<plat::ShellRequest> geoeffnet;

    void SetUp() override {
        OpenIndex::SetUp();
        // Removed so that each test of this fixture starts without that variable set.
        unsetenv("SONBRIX_DRIVES");
        // Beside the lists: a relative entry reaches it only from where the
        // list lies, not from its copy in the index folder.
        std::filesystem::create_directory(dir.path("ext/Musik"));
        musik = dir.path("ext/Musik");
        // File names in UTF-8 bytes that the lists refer to. The files hold only placeholder
        // bytes, since only their existence matters.
        for (const char* n : {"Lena \xC3\x9C" "bel - Wiesengr\xC3\xBCn.mp3", "track07.mp3", "Caf\xC3\xA9 Cr\xC3\xA8me.mp3",
                              "\xCE\x91\xCE\xBB\xCF\x86\xCE\xB1.mp3", "Fran\xC3\xA7ois & \xC3\x98ystein.mp3"})
            dir.write(std::string("ext/Musik/") + n, "mp3");
        // Desktop open requests are recorded and answered with kShellOk, so nothing is really
        // started.
        plat::setShellExecuteFunction([this](const plat::ShellRequest& r) {
            geoeffnet.push_back(r);
            return plat::kShellOk;
        });
    }
    void TearDown() override {
        // Reset before the base TearDown because the hook captures this, and later tests must not
        // call into a destroyed fixture.
        plat::setShellExecuteFunction(nullptr);
        OpenIndex::TearDown();
    }
    std::string vlc() const {
        // LF line ends and UTF-8 titles. One relative entry has no "#EXTINF", the third entry's
        // name is later reported as skipped, and the final entry is a stream.
        return "#EXTM3U\n"
               "#EXTINF:245,Lena \xC3\x9C" "bel - Wiesengr\xC3\xBCn\n" + musik + "/Lena \xC3\x9C" "bel - Wiesengr\xC3\xBCn.mp3\n"
               "#EXTINF:180,track07\n" + musik + "/track07.mp3\n"
               "#EXTINF:200,\xCE\x91\xCE\xBB\xCF\x86\xCE\xB1\n" + musik + "/\xCE\x91\xCE\xBB\xCF\x86\xCE\xB1.mp3\n"
               "Musik/Caf\xC3\xA9 Cr\xC3\xA8me.mp3\n"
               "#EXTINF:-1,Radio\nhttp://radio.example/stream\n";
    }
    // Windows-form path of a file in ext\Musik, as it appears in imported lists and open requests.
    std::string m(const std::string& name) const { return dir.win("ext\\Musik\\" + name); }
    std::string vlcM3U() const {
        // Expected import: CRLF, titles in single bytes, and the relative entry resolved against
        // the list's folder ext into a full path without an "#EXTINF" line.
        return "#EXTM3U\r\n#EXTINF:245,Lena \xDC" "bel - Wiesengr\xFCn\r\n" + m("Lena \xDC" "bel - Wiesengr\xFCn.mp3") +
               "\r\n#EXTINF:180,track07\r\n" + m("track07.mp3") + "\r\n" + m("Caf\xE9 Cr\xE8me.mp3") + "\r\n";
    }
    std::string vlcFertig() const {
        // The count sentence, then each skipped entry as it stood in the list, joined by "\n\r".
        return kFertig + "\n\r\n\r2 Eintr\xE4ge der Playliste nennen keine Datei, die Sonbrix \xF6" "ffnen kann, "
                         "und wurden \xFC" "bergangen:\n\r" + musik + "/????.mp3\n\rhttp://radio.example/stream";
    }
    // Plays result row `r` with Enter; answers the file the desktop was
    // asked to open, "" when nothing was opened.
    std::string spiele(int r) {
        // Cleared so a stale request cannot pass for this row's.
        geoeffnet.clear();
        w->Stringgrid1->setRow(r);
        // Window and grid focus are needed because Enter is sent to the focused widget.
        w->activateWindow();
        w->Stringgrid1->setFocus();
        QCoreApplication::processEvents();
        EXPECT_TRUE(listeHatFokus());
        enter();
        // The first request's file, which the tests expect in quotes.
        return geoeffnet.empty() ? std::string() : geoeffnet[0].file;
    }
};

TEST_F(PlatformList, AUtf8ListWithPosixPathsIsImportedIntoThePlaylistsFolderAndPlays) {
    dir.write("ext/Party.m3u", vlc());
    // Answers: Yes copy, OK, Yes import, and OK for the closing Information with the skip note.
    EXPECT_EQ(lade({dir.win("ext\\Party.m3u"), "Yes", "OK", "Yes", "OK"}),
              (std::vector<std::string>{kKopieren, kKeineAlben, kImportieren, vlcFertig()}));
    EXPECT_EQ(dialogs.shown.back().kind, "Information");
    // The list of the other program stays as it was.
    EXPECT_EQ(dir.read("ext/Party.m3u"), vlc());
    EXPECT_TRUE(dateienIn(dir.path("ext")) == (std::set<std::string>{"Party.m3u", "Musik"}));
    // Only the pair lands in "\Playlists"; the list itself is not copied there as a ".pls" would
    // be.
    EXPECT_TRUE(dateienIn(dir.path("Playlists")) == (std::set<std::string>{"Party.M3U", "Party.ALB"}));
    // The relative entry is resolved from ext, where the list lies, not from its copy's folder.
    EXPECT_EQ(dir.read("Playlists/Party.M3U"), vlcM3U());
    // Three dummy lines for the three kept entries; the skipped two get none.
    EXPECT_EQ(dir.read("Playlists/Party.ALB"), "#EXTALB\r\n" + kDummyAlbum + "\r\n" + kDummyAlbum + "\r\n" +
                                                   kDummyAlbum + "\r\n");
    EXPECT_EQ(w->mp3indexwahl->text(), playlist("Party.M3U"));

    EXPECT_EQ(alle(), (std::vector<std::string>{"  1. Lena \xDC" "bel - Wiesengr\xFCn", "  2. track07",
                                               "  3. Caf\xE9 Cr\xE8me"}));
    EXPECT_EQ(sucheMitEnter("wiesengr\xFCn"), std::vector<std::string>{"  1. Lena \xDC" "bel - Wiesengr\xFCn"});
    nachDerSuche();
    dialogs.clear();
    // Playback opens the stored full path, quoted.
    EXPECT_EQ(spiele(0), "\"" + m("Lena \xDC" "bel - Wiesengr\xFCn.mp3") + "\"");
    alle();
    nachDerSuche();
    EXPECT_EQ(spiele(1), "\"" + m("track07.mp3") + "\"");
    EXPECT_EQ(spiele(2), "\"" + m("Caf\xE9 Cr\xE8me.mp3") + "\"");
    // The streamed text is only evaluated on failure, when shown is non-empty, so texts()[0]
    // exists.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts()[0];
}

// As a file manager or another player writes them: "file://" addresses with
// escapes, a byte-order mark, the ".m3u8" name; in the index folder the
// list gets no copy offer and its pair lies beside it.
TEST_F(PlatformList, AnM3u8WithAByteOrderMarkAndFileAddressesGetsAPairBesideIt) {
    // A byte-order mark first. The first address uses percent escapes, the second names localhost,
    // and the third names another host, so it is skipped.
    const std::string liste = "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:1,Fran\xC3\xA7ois\r\nfile://" + musik +
                              "/Fran%C3%A7ois%20%26%20%C3%98ystein.mp3\r\nfile://localhost" + musik +
                              "/track07.mp3\r\nfile://nas/mp3/x.mp3\r\n";
    // Lying in "\Playlists", the list gets no copy offer, and its pair is written beside it.
    dir.write("Playlists/Mix.m3u8", liste);
    EXPECT_EQ(lade({playlist("Mix.m3u8"), "OK", "Yes", "OK"}),
              (std::vector<std::string>{kKeineAlben, kImportieren,
                                        kFertig + "\n\r\n\r1 Eintrag der Playliste nennt keine Datei, die Sonbrix "
                                                  "\xF6" "ffnen kann, und wurde \xFC" "bergangen:\n\rfile://nas/mp3/x.mp3"}));
    EXPECT_EQ(dir.read("Playlists/Mix.m3u8"), liste);
    // Escapes decoded and the title turned into single bytes; the localhost entry becomes a plain
    // path without "#EXTINF".
    EXPECT_EQ(dir.read("Playlists/Mix.M3U"), "#EXTM3U\r\n#EXTINF:1,Fran\xE7ois\r\n" + m("Fran\xE7ois & \xD8ystein.mp3") +
                                                 "\r\n" + m("track07.mp3") + "\r\n");
    EXPECT_EQ(w->mp3indexwahl->text(), playlist("Mix.M3U"));
    EXPECT_EQ(alle(), (std::vector<std::string>{"  1. Fran\xE7ois", "  2. track07"}));
    nachDerSuche();
    EXPECT_EQ(spiele(0), "\"" + m("Fran\xE7ois & \xD8ystein.mp3") + "\"");
}

// Pure ASCII, as the list: absolute entries are the files they name.
// Used where it lies, the list itself would become the pair's ".M3U": that
// is asked first, and No leaves it as the other program wrote it.
TEST_F(PlatformList, AnAsciiListUsedWhereItLiesIsReplacedOnlyWhenTheUserAgrees) {
    const std::string liste = "#EXTM3U\n#EXTINF:180,track07\n" + musik + "/track07.mp3\n";
    dir.write("ext/Party.m3u", liste);
    // Answers: No copy, OK, Yes import, No overwrite. The pair's ".M3U" would be the list itself,
    // so refusing ends the operation.
    EXPECT_EQ(lade({dir.win("ext\\Party.m3u"), "No", "OK", "Yes", "No"}),
              (std::vector<std::string>{kKopieren, kKeineAlben, kImportieren, kUeberschreiben}));
    EXPECT_EQ(dir.read("ext/Party.m3u"), liste);
    EXPECT_TRUE(dateienIn(dir.path("ext")) == (std::set<std::string>{"Party.m3u", "Musik"}));
    EXPECT_TRUE(eintraege().empty());

    // This time Yes to replacing, and OK to the closing message.
    EXPECT_EQ(lade({dir.win("ext\\Party.m3u"), "No", "OK", "Yes", "Yes", "OK"}),
              (std::vector<std::string>{kKopieren, kKeineAlben, kImportieren, kUeberschreiben, kFertig}));
    // The rewrite lands in the existing Party.m3u, now with CRLF and Windows paths; no second
    // ".M3U" appears beside it.
    EXPECT_EQ(dir.read("ext/Party.m3u"), "#EXTM3U\r\n#EXTINF:180,track07\r\n" + m("track07.mp3") + "\r\n");
    EXPECT_TRUE(dateienIn(dir.path("ext")) == (std::set<std::string>{"Party.m3u", "Party.ALB", "Musik"}));
    // The current choice names the pair by ".M3U", although the file keeps its lowercase suffix.
    EXPECT_EQ(w->mp3indexwahl->text(), dir.win("ext\\Party.M3U"));
    EXPECT_EQ(alle(), std::vector<std::string>{"  1. track07"});
    nachDerSuche();
    EXPECT_EQ(spiele(0), "\"" + m("track07.mp3") + "\"");
}

// A list of the Windows program loads as before: no import, not a byte
// changed, its relative entries still relative to the index.
TEST_F(PlatformList, AWindows1252ListWithWindowsPathsLoadsAsBefore) {
    const std::string liste = "#EXTM3U\r\n#EXTINF:1,M\xFCller\r\nD:\\MP3\\M\xFCller.mp3\r\n#EXTINF:1,Caf\xE9\r\n"
                              "Musik\\Caf\xE9 Cr\xE8me.mp3\r\n";
    dir.write("ext/Alt.M3U", liste);
    const std::string alb = dir.win("ext\\Alt.ALB");
    // A Windows-form ".M3U" is taken as the own format, so no import is offered: only the
    // missing-".ALB" message and the dummy offer.
    EXPECT_EQ(lade({dir.win("ext\\Alt.M3U"), "No", "OK", "Yes"}),
              (std::vector<std::string>{kKopieren,
                                        "Albeninformationsdatei " + alb + " fehlt !\n\r\n\r"
                                        "Es wird empfohlen den MP3-Index mit Sonbrix neu erstellen !",
                                        kDummyFrage, kFertig}));
    // Not a byte of the list changes; only the ".ALB" is added.
    EXPECT_EQ(dir.read("ext/Alt.M3U"), liste);
    EXPECT_EQ(alle(), (std::vector<std::string>{"  1. M\xFCller", "  2. Caf\xE9"}));
    // The index keeps the relative entry as written.
    EXPECT_EQ(w->backupgrid->cell(1, 1), "Musik\\Caf\xE9 Cr\xE8me.mp3");
    nachDerSuche();
    // The relative entry is resolved at play time against the index folder ext.
    EXPECT_EQ(spiele(1), "\"" + m("Caf\xE9 Cr\xE8me.mp3") + "\"");
}

} // namespace
