// Playback of results: play, enqueue, pre-listen, all marked or shown to the
// playlist, next, previous and the file button, all through PlayMP3, which
// resolves the entry's path, asks for the medium or offers to remove a
// missing entry, and hands the file to the player, locally or through the
// sound server.
#include "app/mainunit.h"
#include "app/shellwarnung.h"

#include "app/albenexplorer_unit.h"
#include "links/downloadunit_unit.h"
#include "mp3info/getlength.h"
#include "platform/clock.h"
#include "platform/shellopen.h"
#include "platform/text.h"
#include "ui/dialogs.h"
#include "ui/popupmenu.h"

std::string playerparameter;
int gemerktezeile = 0;

namespace {

namespace txt = plat::text;

// The main window registers no handle of its own; the parent only shows in
// the sound server's log.
constexpr int32_t kHauptfenster = 0;
constexpr int kSwShow = 5;
// A millionth of a day, so that the player takes the entries in order.
constexpr int64_t kPlaylistPauseUs = 86'400;

const char* const kKeinErgebnis = "Sie m\xFCssen zuerst \xFC" "ber die Suchfunktion MP3s suchen!";
constexpr char kMarke = '\xD7';

std::string inAnfuehrungszeichen(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The medium to insert: the index file's name less its extension.
std::string datentraeger(std::string_view indexfile) {
    const size_t cut = indexfile.find_last_of('\\');
    std::string_view name = cut == std::string_view::npos ? indexfile : indexfile.substr(cut + 1);
    return name.size() > 4 ? std::string(name.substr(0, name.size() - 4)) : std::string();
}

void pause86ms() {
    const int64_t start = plat::monotonicUs();
    while (plat::monotonicUs() - start < kPlaylistPauseUs) {
    }
}

} // namespace

std::string pathconvert(std::string_view path, std::string_view from, std::string_view to) {
    const std::string p = txt::trim(path), f = txt::trim(from), t = txt::trim(to);
    if (p.empty() || f.empty() || t.empty() || p.size() <= f.size()) return std::string(path);
    if (txt::upperAscii(p.substr(0, f.size())) != txt::upperAscii(f)) return std::string(path);
    return t + p.substr(f.size());
}

// ------------------------------------------------------------ the wiring

void TMainform::abspielelementeanlegen() {
    PopupMenu1 = std::make_unique<ui::TPopupMenu>();
    PopupMenu1->add("Abspielen (=Doppelklick)", [this] { Abspielen1Click(); });
    PopupMenu1->add("Zu Playlist hinzuf\xFCgen (='#'-Taste)", [this] { zuPlaylist1Click(); });
    PopupMenu1->add("MP3 vorh\xF6ren (='<' Taste)", [this] { MP3vorhren1Click(); });
    PopupMenu1->add("MP3 Info (ID3v1/Id3v2 TAG-Editor)", [this] { MP3Info1Click(); });
    PopupMenu1->add("MP3 Markieren (='+' Taste)", [this] { Markieren1Click(); });
    PopupMenu1->add("Alle markieren", [this] { allemarkieren1Click(); });
    PopupMenu1->add("Alle markierten zu Playliste hinzuf\xFCgen", [this] { allezuPlaylistClick(); });
    PopupMenu1->add("Alle gezeigten zu Playliste hinzuf\xFCgen",
                    [this] { AllegezeigtenzuPlaylistehinzufgen1Click(); });
    PopupMenu1->add("MP3(s) kopieren/verschieben", [this] { MP3skopieren1Click(); });
    PopupMenu1->add("MP3 l\xF6schen", [this] { MP3lschen1Click(); });
    // The folder, print and export commands stand in a second column.
    const int zweiteSpalte = PopupMenu1->add("Verzeichnis im Explorer \xF6" "ffnen", [this] { Verzeichnis1Click(); });
    PopupMenu1->setColumnBreak(zweiteSpalte);
    PopupMenu1->add("Suchergebnis drucken", [this] { MP3ListeDrucken1Click(); });
    PopupMenu1->add("Suchergebnis exportieren", [this] { MP3Listeexportieren1Click(); });
    PopupMenu1->add("Spieldauer ausrechnen", [this] { Spiellngeausrechnen1Click(); });
    Stringgrid1->OnContextPopup = [this](int x, int y) { PopupMenu1->popup(x, y); };
    Stringgrid1->OnDblClick = [this] { Stringgrid1DblClick(); };
}

// ---------------------------------------------------- guard and download

bool TMainform::ergebnisvorhanden() {
    if (!txt::trim(Stringgrid1->cell(0, Stringgrid1->row())).empty()) return true;
    ui::messageDlg(kKeinErgebnis, ui::MsgType::Information, ui::mbOK);
    return false;
}

bool TMainform::checktodownload(std::string& path) {
    path = txt::trim(path);
    if (txt::upperAscii(path.substr(0, 7)) != "HTTP://") return true;
    // The breadcrumb goes into crash reports: no password of an old index line.
    Debug("MP3 herunterladen: " + Tdownloadunit::ohnepasswort(path));
    return downloadunit && downloadunit->download(path);
}

// ------------------------------------------------------------ the commands

void TMainform::Abspielen1Click() {
    if (!ergebnisvorhanden()) return;
    const int r = Stringgrid1->row();
    std::string path = StringGrid2->cell(0, r);
    if (!checktodownload(path)) return;
    Debug("MP3 abspielen: " + path);
    addlog(Stringgrid1->cell(0, r) + " (" + path + ")");
    const std::string index = StringGrid2->cell(1, r);
    if (einstellungen.STANDARDPLAYER) PlayMP3("", "", path, index, false);
    else PlayMP3(einstellungen.MP3PLAYER, playerparameter, path, index, false);
}

void TMainform::zuPlaylist1Click() {
    if (!ergebnisvorhanden()) return;
    const int r = Stringgrid1->row();
    std::string path = StringGrid2->cell(0, r);
    if (!checktodownload(path)) return;
    Debug("MP3 an Playliste anf\xFCgen: " + path);
    addlog(Stringgrid1->cell(0, r) + " (" + path + ")");
    PlayMP3(einstellungen.MP3PLAYER, playerparameter + einstellungen.MP3PLAYERPARAMETERADD, path,
            StringGrid2->cell(1, r), false);
}

void TMainform::Stringgrid1DblClick() {
    if (einstellungen.DOPPELKLICKMP3STARTEN) Abspielen1Click();
    else zuPlaylist1Click();
}

void TMainform::MP3vorhren1Click() {
    if (!ergebnisvorhanden()) return;
    const int r = Stringgrid1->row();
    std::string path = StringGrid2->cell(0, r);
    if (!checktodownload(path)) return;
    Debug("MP3 Pre-Play: " + path);
    addlog(Stringgrid1->cell(0, r) + " (" + path + ")");
    const TEinstellungen& e = einstellungen;
    if (txt::trim(e.MP3PLAYERPRE).empty() || !Fileexists2(e.MP3PLAYERPRE)) {
        ui::messageDlg("Der Pre-Player muss erst richtig konfiguriert werden!\n\r"
                       "Bitte Konfigurationsmen\xFC aufrufen!",
                       ui::MsgType::Warning, ui::mbOK);
        return;
    }
    std::string params = e.MP3PLAYERPREPARAMETERCLASS;
    if (e.PREPARAMETERADDSPACE) params += ' ';
    params += inAnfuehrungszeichen(e.MP3PLAYERPRECLASSNAME) + " ";
    PlayMP3(e.MP3PLAYERPRE, params, path, StringGrid2->cell(1, r), true);
}

void TMainform::allezuPlaylistClick() {
    if (!ergebnisvorhanden()) return;
    const bool alle = allegezeigtenanfordern_;
    allegezeigtenanfordern_ = false;

    // The rows as they stand now: a removal of a missing entry rebuilds the
    // result list while the run goes on, and its rows would then be other
    // entries, or none at all while the search waits for its delay.
    struct Zeile {
        std::string anzeige, pfad, index;
    };
    std::vector<Zeile> zeilen;
    for (int r = 0; r < Stringgrid1->rowCount(); ++r) {
        const std::string& anzeige = Stringgrid1->cell(0, r);
        std::string pfad = txt::trim(StringGrid2->cell(0, r));
        if (pfad.empty() || !(alle || (!anzeige.empty() && anzeige[0] == kMarke))) continue;
        zeilen.push_back({anzeige, std::move(pfad), StringGrid2->cell(1, r)});
    }
    for (Zeile& z : zeilen) {
        if (!checktodownload(z.pfad)) continue;
        Debug("Alle MP3s an Playliste anf\xFCgen: " + z.pfad);
        addlog(z.anzeige + " (" + z.pfad + ")");
        PlayMP3(einstellungen.MP3PLAYER, playerparameter + einstellungen.MP3PLAYERPARAMETERADD, z.pfad, z.index,
                false);
        pause86ms();
    }
}

void TMainform::AllegezeigtenzuPlaylistehinzufgen1Click() {
    if (!ergebnisvorhanden()) return;
    allegezeigtenanfordern_ = true;
    allezuPlaylistClick();
}

void TMainform::zeileabspielen() {
    const int r = Stringgrid1->row();
    const std::string path = StringGrid2->cell(0, r), index = StringGrid2->cell(1, r);
    if (einstellungen.STANDARDPLAYER) PlayMP3("", "", path, index, false);
    else PlayMP3(einstellungen.MP3PLAYER, playerparameter, path, index, false);
}

void TMainform::B_nextClick() {
    if (Stringgrid1->row() < Stringgrid1->rowCount() - 1) Stringgrid1->setRow(Stringgrid1->row() + 1);
    zeileabspielen();
    Stringgrid1->setFocus();
}

void TMainform::B_prevClick() {
    if (Stringgrid1->row() > 0) Stringgrid1->setRow(Stringgrid1->row() - 1);
    zeileabspielen();
    Stringgrid1->setFocus();
}

void TMainform::B_DateiClick() {
    std::string name;
    if (ui::openFileDialog("Audio Datei \xF6" "ffen", "MP3-Datei|*.mp3|Alle Datein|*.*", "", name, "mp3") && !name.empty()) {
        if (einstellungen.STANDARDPLAYER) PlayMP3("", "", name, "- -", false);
        else PlayMP3(einstellungen.MP3PLAYER, playerparameter, name, "- -", false);
    }
    Stringgrid1->setFocus();
}

// ---------------------------------------------------------------- PlayMP3

void TMainform::PlayMP3(const std::string& player, const std::string& params, const std::string& mp3,
                        const std::string& indexfile, bool direct) {
    if (mp3.empty()) return;
    const bool absolut = (mp3.size() > 1 && mp3[1] == ':') || mp3.rfind("\\\\", 0) == 0;
    std::string ordner;
    if (!absolut) {
        const size_t cut = indexfile.find_last_of('\\');
        if (cut != std::string::npos) ordner = indexfile.substr(0, cut + 1);
    }
    const std::string voll = ordner + mp3;

    if (!Fileexists2(voll)) {
        ui::messageDlg("Datei '" + mp3 + "' nicht gefunden!\n\r\n\rBitte Datentr\xE4ger '" +
                           datentraeger(indexfile) + "' einlegen !",
                       ui::MsgType::Information, ui::mbOK);
        // The user may have inserted the medium meanwhile.
        if (!Fileexists2(voll)) {
            if (ui::messageDlg("Wollen Sie diesen Eintrag aus dem MP3-Index entfernen?", ui::MsgType::Confirmation,
                               ui::mbYesNo) == ui::mrYes)
                eintragentfernen(indexfile, mp3);
            return;
        }
    }

    // A failed open on this computer is said, not passed over as success.
    const std::string geoeffnet = player.empty() ? "Die Datei '" + voll + "'" : "Das Programm '" + player + "'";
    if (direct) {
        if (player.empty())
            shellopenwarnung(plat::shellExecute(kHauptfenster, "Open", inAnfuehrungszeichen(voll), "", "", kSwShow,
                                                spaeterewarnung(geoeffnet)),
                             geoeffnet);
        else
            shellopenwarnung(plat::shellExecute(kHauptfenster, "Open", player + " ",
                                                params + inAnfuehrungszeichen(voll), "", kSwShow),
                             geoeffnet);
        return;
    }

    // The sound server's computer sees the collection under other prefixes.
    // The whole resolved path is converted, so that a relative entry reaches
    // the server under its prefixes too and not as this computer's folder.
    std::string datei = voll;
    if (einstellungen.soundserver_verwenden) {
        datei = pathconvert(datei, einstellungen.pconv_v1, einstellungen.pconv_n1);
        datei = pathconvert(datei, einstellungen.pconv_v2, einstellungen.pconv_n2);
        datei = pathconvert(datei, einstellungen.pconv_v3, einstellungen.pconv_n3);
    }
    if (player.empty())
        shellopenwarnung(Shellexecute2(kHauptfenster, "Open", inAnfuehrungszeichen(datei), std::nullopt, std::nullopt,
                                       kSwShow, "Playmp3(1)", spaeterewarnung(geoeffnet)),
                         geoeffnet);
    else
        shellopenwarnung(Shellexecute2(kHauptfenster, "Open", player + " ", params + inAnfuehrungszeichen(datei),
                                       std::nullopt, kSwShow, "Playmp3(2)"),
                         geoeffnet);
}

void TMainform::eintragentfernen(const std::string& indexfile, const std::string& mp3) {
    M3Uchange(indexfile, mp3, "", "");
    gemerktezeile = Stringgrid1->row();

    // The reader writes into the result lists, which are rebuilt now.
    if (getlengththread) getlengththread->anhalten();
    clearstringgrid(*Stringgrid1);
    clearstringgrid(StringGrid2);
    if (AlbenExplorer) clearstringgrid(*AlbenExplorer->ergebnissgrid);
    zeigeeingabesplash(true);
    loescheliste();

    suchenach(Suchbegriffeingabe->text());
    if (Stringgrid1->rowCount() > gemerktezeile) Stringgrid1->setRow(gemerktezeile);
    if (Stringgrid1->rowCount() == gemerktezeile) Stringgrid1->setRow(gemerktezeile - 1);
}
