/*
 * Builds a playlist (".M3U") and a matching ".ALB" record file from the rows of StringGrid2, whose
 * first row is the "#EXTM3U" header that anzeigen puts there. The form collects the index name,
 * the folders (StringGrid1) and the options, and doerstellen checks them, asks the web settings
 * through webpruefen when a web index is chosen, then reads each file's details through the tag
 * editor and writes both files through mp3index::Paarschreiber. After a complete write the main
 * window's index list selects the new file. id3v1anzahl, id3v2anzahl and uebergangen are reset at
 * the start of each run and are reported at its end.
 */
#include "app/mp3indexerstellen_unit.h"

#include "app/index/indexfile.h"
#include "app/index/zeilenschreiber.h"
#include "app/mainunit.h"
#include "app/statusframe_unit.h"
#include "app/subdirectory_unit.h"
#include "app/verzeichniswahl_unit.h"
#include "app/webconfig_unit.h"
#include "mp3info/tageditor_unit.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/winpath.h"
#include "ui/dialogs.h"
#include "ui/app.h"
#include "ui/hooks.h"

#include <QRadioButton>

#include <optional>

Tmp3indexerstellen* mp3indexerstellen = nullptr;
// Counted once per file whose title, artist and album were read with all information stored. A
// file counts under version 2 if any of the three came from a version 2 field, and under version 1
// otherwise.
int id3v1anzahl = 0;
int id3v2anzahl = 0;

namespace {

std::string getrimmt(std::string_view s) { return plat::text::trim(s); }

bool leerOrdner(std::string_view s) { return plat::text::blankOnly(s); }

std::string gross(std::string_view s) { return TMainform::strupper1(s); }

// Why the pair could not be written: a name that no file name can hold
// fails before any disk is asked, so the file system's error would name a
// missing file; the walk's words say it instead.
std::string schreibgrund(std::string_view name) {
    // The first forbidden character decides the message; a control character (below 32) is not
    // quoted, since it cannot be shown.
    for (char c : name)
        if (plat::isForbiddenNameChar(static_cast<unsigned char>(c)))
            return static_cast<unsigned char>(c) < 32 ? std::string("Ung\xFCltige Zeichen im Dateinamen")
                                                      : "Ung\xFCltige Zeichen im Dateinamen: \"" + std::string(1, c) + "\"";
    return plat::lastErrorText();
}

using ui::warnung;
using ui::information;

// Runs `handler` when the radio button becomes checked, by the user or by
// code, as the class library's OnClick of a radio button does.
void beiAuswahl(ui::TRadioButton& r, std::function<void()> handler) {
    auto* q = qobject_cast<QRadioButton*>(r.widget());
    // toggled fires for the button that loses the check as well as the one that gains it, so only
    // the true case runs the handler.
    QObject::connect(q, &QRadioButton::toggled, [handler](bool an) {
        if (an) ui::guarded(handler);
    });
}

} // namespace

namespace indexerstellung {

// Reads an "m:ss" length as seconds: " 3:07 " gives 3*60+7 = 187. Without a colon the whole text
// counts as minutes, so "45" gives 2700. Empty text gives 0.
int sekunden(std::string_view laenge) {
    const std::string t = getrimmt(laenge);
    const size_t doppelpunkt = t.find(':');
    auto ziffern = [](std::string_view s) {
        long long n = 0;
        for (char c : s)
            if (c >= '0' && c <= '9' && n < 100000000) n = n * 10 + (c - '0');
        return n;
    };
    const long long minuten = ziffern(std::string_view(t).substr(0, doppelpunkt));
    const long long sek = doppelpunkt == std::string::npos ? 0 : ziffern(std::string_view(t).substr(doppelpunkt + 1));
    const long long s = minuten * 60 + sek;
    return s > 2000000000 ? 2000000000 : static_cast<int>(s);
}

// Used only to tell whether a track field starts with a positive number.
int fuehrendezahl(std::string_view s) {
    return static_cast<int>(plat::text::leadingDigits(plat::text::trimView(s), 100000000));
}

// Cuts the web root off the path by its length alone and turns backslashes into slashes. Example:
// path "D:\MP3\Pop\a.mp3", root "D:\MP3\" and address "A/" give "A/Pop/a.mp3".
std::string webadresse(std::string_view pfad, std::string_view webroot, std::string_view adresse, bool platzhalter) {
    const std::string s = getrimmt(pfad);
    // A path no longer than the root leaves nothing to add, and the address alone is returned.
    std::string rest = webroot.size() < s.size() ? s.substr(webroot.size()) : std::string();
    for (char& c : rest)
        if (c == '\\') c = '/';
    std::string a = std::string(adresse) + rest;
    if (platzhalter) a = "http://$user:$pw@" + (a.size() > 7 ? a.substr(7) : std::string());
    return getrimmt(a);
}

} // namespace indexerstellung

Tmp3indexerstellen::Tmp3indexerstellen() : ui::TForm("mp3indexerstellen", "Generiere eines MP3-Index (MP3 CD oder Festplatte)") {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(436, 470);

    indexnamelabel = std::make_unique<ui::TLabel>(this, "Name des MP3-Index:");
    indexnamelabel->setBounds(8, 10, 140, 18);
    indexname = std::make_unique<ui::TEdit>(this);
    indexname->setBounds(150, 8, 278, 22);
    // Enter is swallowed (ch set to 0) and starts the build as a click on Erstellen.
    indexname->OnKeyPress = [this](char& ch) {
        if (ch == 13) {
            ch = 0;
            erstellen->click();
        }
    };

    // Each panel is the parent of its own pair of radio buttons, so the name choice and the index
    // type are chosen independently.
    namensbox = std::make_unique<ui::TPanel>(this);
    namensbox->setBounds(8, 36, 420, 50);
    use_datei_check = std::make_unique<ui::TRadioButton>(namensbox->widget(), "Dateiname benutzen");
    use_datei_check->setBounds(6, 4, 400, 20);
    use_id3_check = std::make_unique<ui::TRadioButton>(namensbox->widget(), "ID3v1/ID3v2 verwenden wenn m\xF6glich");
    use_id3_check->setBounds(6, 26, 400, 20);
    use_id3_check->setChecked(true);

    alles_eintragen = std::make_unique<ui::TCheckBox>(
        this, "alle Zusatzinformationen im MP3-Index ablegen (sonst dyn. nachgeladen)");
    alles_eintragen->setBounds(8, 92, 420, 20);
    alles_eintragen->setChecked(true);
    alles_eintragen->OnClick = [this] { alles_eintragenClick(); };

    artbox = std::make_unique<ui::TPanel>(this);
    artbox->setBounds(8, 118, 420, 50);
    Norm_mp3index = std::make_unique<ui::TRadioButton>(artbox->widget(), "MP3-Index f\xFCr Festplatten-, CD- oder LAN-Betrieb");
    Norm_mp3index->setBounds(6, 4, 300, 20);
    Norm_mp3index->setChecked(true);
    web_mp3index = std::make_unique<ui::TRadioButton>(artbox->widget(), "Web-MP3-Index f\xFCr Zugriff \xFC" "ber einen Webserver");
    web_mp3index->setBounds(6, 26, 300, 20);
    // Only the web choice has a handler: choosing it, by the user or by code, shows the hint and
    // opens the web settings.
    beiAuswahl(*web_mp3index, [this] { web_mp3indexClick(); });
    Einstellungen = std::make_unique<ui::TButton>(artbox->widget(), "Einstellungen");
    Einstellungen->setBounds(310, 22, 104, 24);
    Einstellungen->OnClick = [this] { EinstellungenClick(); };

    // StringGrid1 holds the chosen folders, one per row in column 0.
    StringGrid1->createView(this);
    StringGrid1->setBounds(8, 176, 420, 220);
    StringGrid1->setColWidth(0, 400);
    Dateicountlabel = std::make_unique<ui::TLabel>(this);
    Dateicountlabel->setBounds(8, 402, 420, 18);

    hinzufuegen = std::make_unique<ui::TButton>(this, "Verz. hinzuf.");
    hinzufuegen->setBounds(8, 432, 110, 28);
    hinzufuegen->OnClick = [this] { hinzufuegenClick(); };
    erstellen = std::make_unique<ui::TButton>(this, "Erstellen");
    erstellen->setBounds(318, 432, 110, 28);
    erstellen->OnClick = [this] { erstellenClick(); };
    ui::centerOnDesktop(*this);
}

// The default index name is the main window's chosen index without its folder and without
// everything from the first dot on: "D:\Playlists\CD07.M3U" gives "CD07". A text of at most one
// character keeps "CD01".
void Tmp3indexerstellen::anzeigen(bool modal) {
    std::string name = "CD01";
    if (Mainform) {
        const std::string t = Mainform->mp3indexwahl->text();
        if (t.size() > 1) {
            const size_t slash = t.rfind('\\');
            name = slash == std::string::npos ? t : t.substr(slash + 1);
            name = name.substr(0, name.find('.'));
        }
    }
    indexname->setText(name);
    Dateicountlabel->setCaption("=> 0 Datei(n) / 0 Verz. ");
    StringGrid1->setRowCount(1);
    StringGrid1->setCell(0, 0, "");
    // The list of entries starts again with just the header row, which doerstellen writes as the
    // playlist's first line.
    StringGrid2->setRowCount(1);
    StringGrid2->setCell(0, 0, "#EXTM3U");
    // Names passed over in an earlier run must not be reported again.
    uebergangen.clear();
    if (modal) ShowModal();
    else Show();
}

void Tmp3indexerstellen::hinzufuegenClick() {
    verzeichniswahl->alle->setEnabled(true);
    verzeichniswahl->FileListBox1->update();
    verzeichniswahl->ShowModal();
}

void Tmp3indexerstellen::erstellenClick() { doerstellen(true); }

void Tmp3indexerstellen::EinstellungenClick() { webconfig->ShowModal(); }

void Tmp3indexerstellen::web_mp3indexClick() {
    information("Hiemit erstellen Sie eine Web-Playliste die es Ihnen erm\xF6glicht \xFC" "ber Webserver auf Ihre MP3s "
                "zuzugreifen!\n\rBitte machen Sie zuerst alle ben\xF6tigten Einstellungen!");
    Einstellungen->click();
}

// The hint appears only when the box is unchecked.
void Tmp3indexerstellen::alles_eintragenClick() {
    if (alles_eintragen->checked()) return;
    information("Sonbrix muss mit dieser Einstellung die MP3-Zusatzinformationen dyn. nachladen!\n\rDiese Einstellung "
                "wird nicht emfohle, au\xDF" "er Sie m\xFCssen extrem Arbeitsspeicher/Festplattenspeicher sparen!");
}

// However the window closes, the status window closes with it.
void Tmp3indexerstellen::FormClose() {
    if (statusframe) statusframe->closeframe();
}

// Returns true only if the web settings pass every check and the user confirms the previewed
// address. Missing fields reopen the settings dialog; the later checks only warn.
bool Tmp3indexerstellen::webpruefen() {
    Twebconfig& w = *webconfig;
    // The four fields are trimmed in place, so the checks and the later build see the trimmed
    // values.
    for (ui::TEdit* e : {w.webroot.get(), w.internetadresse.get(), w.username.get(), w.pwd.get()})
        e->setText(getrimmt(e->text()));
    if (w.inmp3indexspeichern->checked() && (w.username->text().empty() || w.pwd->text().empty())) {
        warnung("Username und Passwort m\xFCssen je mindestens ein Zeichen haben!");
        Einstellungen->click();
        return false;
    }
    if (w.webroot->text().empty()) {
        warnung("Es muss ein Root-Laufwerk f\xFCr den Webserver angegeben werden!");
        Einstellungen->click();
        return false;
    }
    if (w.internetadresse->text().empty()) {
        warnung("Es muss eine Internetadresse f\xFCr den Webserver angegeben werden!");
        Einstellungen->click();
        return false;
    }
    // Both texts are non-empty after the checks above, so back() is valid. The trailing separators
    // let webadresse join root and address without further handling.
    if (w.webroot->text().back() != '\\') w.webroot->setText(w.webroot->text() + "\\");
    if (w.internetadresse->text().back() != '/') w.internetadresse->setText(w.internetadresse->text() + "/");
    const std::string root = gross(w.webroot->text());
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        const std::string ordner = StringGrid1->cell(0, r);
        if (leerOrdner(ordner)) continue;
        // Compared upper-cased: a folder passes if its text contains the root's text.
        if (gross(ordner).find(root) == std::string::npos) {
            warnung("\"" + gross(ordner) + "\"\n\rliegt nicht unter dem Root-Laufwerk\n\r\"" + root + "\"");
            return false;
        }
    }
    // A text shorter than 7 characters is compared whole and fails.
    if (gross(w.internetadresse->text().substr(0, 7)) != "HTTP://") {
        warnung("Die Internetadresse f\xFCr den Webserver muss mit \"http://\" beginnen!");
        return false;
    }
    // The preview shows the real address form, without placeholders, for the first folder row.
    const std::string erster = getrimmt(StringGrid1->cell(0, 0));
    const std::string vorschau =
        indexerstellung::webadresse(erster, w.webroot->text(), w.internetadresse->text(), false);
    return ui::messageDlg(erster + "\n\rwird konvertiert zu \n\r" + vorschau + "\n\rSind diese Einstellungen korrekt?",
                          ui::MsgType::Confirmation, ui::mbYesNo) == ui::mrYes;
}

// Returns Abgebrochen on any check failure, refusal, cancel or write failure; OhneEintrag when
// there is nothing but the header; and Geschrieben after the pair is in place. When interactive is
// false, an existing index is overwritten without asking.
Tmp3indexerstellen::Ende Tmp3indexerstellen::doerstellen(bool interactive) {
    // A grid with one blank row means no folder was chosen.
    if (StringGrid1->rowCount() == 1 && leerOrdner(StringGrid1->cell(0, 0))) {
        warnung("Es mu\xDF mindestens ein Laufwerk angegeben werden!");
        hinzufuegen->click();
        return Ende::Abgebrochen;
    }
    const bool web = web_mp3index->checked();
    if (web && !webpruefen()) return Ende::Abgebrochen;

    id3v1anzahl = 0;
    id3v2anzahl = 0;
    Hide();
    Close();

    const std::string name = indexname->text();
    const std::string m3u = programmverzeichnis + "\\Playlists\\" + name + ".M3U";
    const std::string alb = programmverzeichnis + "\\Playlists\\" + name + ".ALB";
    // Asked only when interactive; otherwise the build goes on and replaces the existing pair.
    if (plat::isRegularFile(m3u)) {
        if (interactive &&
            ui::messageDlg("MP3-Index " + name + ".M3U ist bereits vorhanden!\n\r\n\rWollen Sie diese \xFC" "berschreiben?",
                           ui::MsgType::Confirmation, ui::mbYesNo) != ui::mrYes)
            return Ende::Abgebrochen;
    }
    // The old pair stays as it is until the new one is complete and takes
    // its place; an abort or a failure on the way leaves it whole.

    // Names that no Windows name can spell were passed over by the walks;
    // they are named, never written as entries that name no file.
    std::vector<std::string> ohneName = uebergangen;
    // A single row is just the header, so there is nothing to list.
    if (StringGrid2->rowCount() <= 1) {
        if (Mainform) Mainform->speicherfreigeben();
        information("Keine Eintr\xE4ge in der Playliste" + verzeichnislauf::uebergangeneMeldung(ohneName));
        Close();
        statusframe->closeframe();
        return Ende::OhneEintrag;
    }

    Tstatusframe& status = *statusframe;
    status.setCaption("Lese MP3's - Bitte warten");
    status.Show();
    mp3index::Paarschreiber paar(m3u, alb);
    std::string fehlerdatei;
    // Discards the partly written pair and names fehlerdatei, which anlegen, einsetzen or the loop
    // sets before each call.
    auto schreibfehler = [&] {
        paar.verwerfen();
        ui::messageDlg("Die Datei " + fehlerdatei + " konnte nicht geschrieben werden!\n\r" + schreibgrund(name),
                       ui::MsgType::Error, ui::mbOK);
    };
    if (!paar.anlegen(fehlerdatei)) {
        schreibfehler();
        return Ende::Abgebrochen;
    }

    const bool alles = alles_eintragen->checked();
    const bool tags = use_id3_check->checked();
    const std::string webroot = web ? webconfig->webroot->text() : std::string();
    const std::string adresse = web ? webconfig->internetadresse->text() : std::string();
    // With either option checked, addresses carry the placeholders rather than the user name and
    // password.
    const bool platzhalter = web && (webconfig->konfigverwenden->checked() || webconfig->inmp3indexspeichern->checked());
    // The credentials are kept in the main window's settings only when storing them in the index
    // is chosen.
    if (web && webconfig->inmp3indexspeichern->checked() && Mainform) {
        Mainform->einstellungen.SERVER_USER = webconfig->username->text();
        Mainform->einstellungen.SERVER_PW = webconfig->pwd->text();
    }
    TTageditor& ed = *Tageditor;

    // n is the last row's index; the loop runs to it inclusive, and status.pos reports step i of
    // n.
    const int n = StringGrid2->rowCount() - 1;
    for (int i = 0; i <= n; ++i) {
        // The row is copied: the status window's message processing may
        // let other code touch the list.
        const std::string s = StringGrid2->cell(0, i);
        status.setaktion("Datei pr\xFC" "fen");
        if (Mainform) Mainform->Debug("Playliste generieren: " + s);
        // A false answer from the status window discards the pair and ends the run.
        if (!status.pos(i, n, s, false)) {
            paar.verwerfen();
            return Ende::Abgebrochen;
        }
        // The first step begins the status window's log afresh.
        if (i == 0) verzeichnislauf::uebergangeneProtokollieren(status, ohneName);
        // The header row is never checked against Windows names.
        if (s != "#EXTM3U" && verzeichnislauf::ohneWindowsnamen(s)) {
            verzeichnislauf::uebergangeneProtokollieren(status, {s});
            ohneName.push_back(s);
            continue;
        }
        std::string album;
        // The record's fields after the album, when all information is stored.
        std::optional<mp3index::Albfelder> felder;
        int sek = 0;
        std::string anzeige = getrimmt(TMainform::Name(s));
        // A row of at most one character writes nothing to either file.
        if (s.size() <= 1) continue;
        const bool kopf = s == "#EXTM3U";
        if (kopf) {
            album = "#EXTALB";
        } else if (TMainform::Fileexists2(s)) {
            if (alles) {
                status.setaktion("Dateiinf. lesen");
                // The file's DOS time stamp becomes the date as year, month and day.
                const std::string datum = plat::dosToYyyyMmDd(static_cast<uint32_t>(TMainform::fileage2(s)));
                // The editor is cleared and loaded, and its controls then serve as the source of
                // the file's details.
                ed.loeschen(true, true, true);
                ed.laden(s, true);
                status.setaktion("Daten verarbeiten");
                sek = indexerstellung::sekunden(ed.Laenge->caption());
                mp3index::Albfelder& f = felder.emplace();
                f.track = "-";
                // A positive version 2 track wins over version 1; with neither, the track stays
                // "-".
                if (indexerstellung::fuehrendezahl(ed.id3v1track->text()) > 0) f.track = ed.id3v1track->text();
                if (indexerstellung::fuehrendezahl(ed.id3v2track->text()) > 0) f.track = ed.id3v2track->text();
                f.wertung = ed.dummy_mp3wertung->visible() ? "0" : std::to_string(ed.mp3wertung->position());
                f.laenge = ed.Laenge->caption();
                f.version = ed.MPEGAudioversion->caption();
                f.layer = ed.Layer->caption();
                f.modus = ed.mode->caption();
                f.samplingrate = ed.samplingrate->caption();
                f.bitrate = ed.Bitrate->caption();
                f.gruppe = ed.mp3gruppe->text();
                f.datum = datum;
            }
            if (tags) {
                std::string titel, artist, jahr, genre, kommentar, track;
                if (alles) {
                    bool v2 = false;
                    // Takes the version 2 field when it is not blank, else the version 1 field,
                    // and notes whether any version 2 field was used.
                    auto feld = [&v2](const ui::TEdit& e1, const ui::TEdit& e2) {
                        if (!leerOrdner(e2.text())) {
                            v2 = true;
                            return e2.text();
                        }
                        return e1.text();
                    };
                    titel = feld(*ed.id3v1titel, *ed.id3v2titel);
                    artist = feld(*ed.id3v1artist, *ed.id3v2artist);
                    album = feld(*ed.id3v1album, *ed.id3v2album);
                    ++(v2 ? id3v2anzahl : id3v1anzahl);
                } else if (Mainform) {
                    Mainform->ReadHeaderall(s, titel, artist, album, jahr, genre, kommentar, track);
                }
                titel = TMainform::norm(titel, false);
                artist = TMainform::norm(artist, false);
                album = TMainform::norm(album, false);
                // Display text is "artist - title", or whichever of the two exists; without either
                // it stays the file name.
                if (!artist.empty() && !titel.empty()) anzeige = artist + " - " + titel;
                else if (!titel.empty()) anzeige = titel;
                else if (!artist.empty()) anzeige = artist;
            }
        }

        status.setaktion("Playliste schreiben");
        bool gut = true;
        if (!kopf) gut = paar.m3uZeile("#EXTINF:" + std::to_string(sek) + "," + anzeige);
        // With && a failed first line skips the second, so fehlerdatei names the file that failed.
        if (!web || kopf) gut = gut && paar.m3uZeile(getrimmt(s));
        else gut = gut && paar.m3uZeile(indexerstellung::webadresse(s, webroot, adresse, platzhalter));
        if (!gut) {
            fehlerdatei = paar.m3uName();
            schreibfehler();
            return Ende::Abgebrochen;
        }
        // One record is written per playlist entry ("#EXTALB" for the header), so both files step
        // through the same entries in the same order.
        std::string satz;
        if (kopf) {
            satz = album;
        } else if (felder) {
            felder->album = album;
            satz = getrimmt(mp3index::albzeile(*felder));
        } else {
            satz = getrimmt(mp3index::feldtext(album));
        }
        if (!paar.albZeile(satz)) {
            fehlerdatei = paar.albName();
            schreibfehler();
            return Ende::Abgebrochen;
        }
    }
    // A failed rename of the ".ALB" copy leaves it beside the new ".M3U",
    // where the next reader puts it in place; every other failure leaves the
    // old pair.
    if (paar.einsetzen(fehlerdatei) != mp3index::Paarschreiber::Ergebnis::Fertig) {
        schreibfehler();
        return Ende::Abgebrochen;
    }
    Close();
    status.abgeschlossen();

    if (Mainform) {
        ui::TComboBox& liste = *Mainform->mp3indexwahl;
        const std::string f = programmverzeichnis + "\\Playlists\\" + name + ".M3U";
        int stelle = -1;
        // Compared upper-cased, so an entry that differs only in case is found and selected
        // instead of being added.
        for (int k = 0; k < liste.count(); ++k)
            if (gross(liste.item(k)) == gross(f)) stelle = k;
        if (stelle < 0) {
            // Example: with five entries the fifth is removed, and the new file goes to the top
            // and is selected.
            if (liste.count() >= 5) {
                // The newest first; the fifth falls out.
                liste.deleteItem(4);
                liste.insertItem(0, f);
                stelle = 0;
            } else {
                liste.addItem(f);
                stelle = liste.count() - 1;
            }
        }
        liste.setItemIndex(stelle);
        Mainform->clearstringgrid(*Mainform->Stringgrid1);
        Mainform->clearstringgrid(Mainform->StringGrid2);
        Mainform->speicherfreigeben();
    }
    // The counters come from this run only, since they were reset before the build.
    information("MP3 Liste wurde erstellt!\n\r\n\rVerwendete ID3v1Tags/Dateinamen: " + std::to_string(id3v1anzahl) +
                "\n\rVerwendete ID3v2Tags: " + std::to_string(id3v2anzahl) +
                verzeichnislauf::uebergangeneMeldung(ohneName));
    return Ende::Geschrieben;
}
