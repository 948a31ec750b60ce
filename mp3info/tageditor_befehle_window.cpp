// The tag editor's commands: OK with the update of the result row and the
// index pair, cancel, removal, copying and swapping of tags, the file name
// as tags, the rename, paging through the result list and the path scroll.
#include "mp3info/tageditor_unit.h"

#include "app/mainunit.h"
#include "mp3info/tagobjects.h"
#include "mp3info/zusatzinformationenlesen_unit.h"
#include "platform/files.h"
#include "platform/text.h"
#include "ui/dialogs.h"

using namespace Tageditor_unit;

namespace {

namespace txt = plat::text;

using ui::warnung;

// Characters that no Windows file name holds, a separator among them: a new
// name with one of them would move the file or name no file at all.
bool gueltigerDateiname(std::string_view s) {
    if (txt::trim(s).empty() || s == "." || s == "..") return false;
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) return false;
    }
    return true;
}

} // namespace

void TTageditor::name2titelartist(std::string_view s, std::string& artist, std::string& title) {
    const size_t strich = s.find('-');
    std::string a, t;
    if (strich == std::string_view::npos) {
        a = std::string(s);
    } else {
        a = std::string(s.substr(0, strich));
        for (char c : s.substr(strich + 1))
            if (c != '-') t += c;
    }
    artist = txt::trim(a);
    title = txt::trim(t);
    if (title.empty()) {
        title = artist;
        artist.clear();
    }
}

// ----------------------------------------------------------------- OK

bool TTageditor::okausfuehren() {
    if (!geaendert) {
        loeschen(true, true, true);
        Close();
        return true;
    }
    speichermsg->show();
    speichermsg->bringToFront();
    const std::string gruppe = txt::trim(this->gruppe());
    if (Mainform && !gruppe.empty()) Mainform->gruppehinzufuegen(gruppe);

    const int r = Mainform ? Mainform->Stringgrid1->row() : -1;
    const std::string zeilenpfad = Mainform ? Mainform->StringGrid2->cell(0, r) : std::string();
    const std::string ansicht = "Tageditor_speichern (Ansicht \xE4ndern): \n\r" + zeilenpfad + " => " + editordatei;
    if (Mainform) Mainform->Debug(ansicht);
    showsavemessage("Aktualisieren der MP3-Datei");
    if (!speichern(editordatei)) {
        speichermsg->hide();
        return false;
    }

    if (Mainform) {
        TMainform& m = *Mainform;
        m.Debug(ansicht);
        showsavemessage("Aktualisieren der Ansicht");
        const std::string name = anzeigename();
        // The leading blanks or mark and the entry's number stay.
        const std::string& alt = m.Stringgrid1->cell(0, r);
        const size_t punkt = alt.find('.');
        const std::string kopf = punkt == std::string::npos ? std::string() : alt.substr(0, punkt);
        m.Stringgrid1->setCell(0, r, kopf + ". " + name);

        m.Debug("Tageditor_speichern (Index-Dateien \xE4ndern): \n\r" + zeilenpfad + " => " + editordatei);
        showsavemessage("Aktualisieren der MP3-Indexdateien");
        // A rewrite that failed wrote no record: the row keeps its own
        // rather than the one of an earlier change.
        letztealbzeile.clear();
        // The entry keeps its path: for a web entry the editor shows the
        // downloaded copy, and the index keeps the address.
        const std::string index = m.StringGrid2->cell(1, r), pfad = m.StringGrid2->cell(0, r);
        m.M3Uchange(index, pfad, name, pfad);
        if (!letztealbzeile.empty()) m.StringGrid2->setCell(2, r, letztealbzeile);
        readadditionalinfo(r + 1);
        m.loescheliste();
    }
    loeschen(true, true, true);
    Close();
    return true;
}

void TTageditor::OkClick() { okausfuehren(); }

void TTageditor::AbbruchClick() {
    loeschen(true, true, true);
    Close();
}

// ------------------------------------------------------ removal of tags

void TTageditor::loescheID3v1Click() {
    geaendert = true;
    if (!id3tag) newtagobjects();
    id3tag->deletetag(editordatei);
    loeschen(true, false, false);
}

void TTageditor::loescheID3v2Click() {
    geaendert = true;
    if (!id3v2tag) newtagobjects();
    id3v2tag->deletetag(editordatei);
    loeschen(false, true, false);
}

// ---------------------------------------------------- copying and swapping

void TTageditor::ID3v1ID3v2Click() {
    id3v2track->setText(id3v1track->text());
    id3v2titel->setText(id3v1titel->text());
    id3v2artist->setText(id3v1artist->text());
    id3v2album->setText(id3v1album->text());
    id3v2jahr->setText(id3v1jahr->text());
    id3v2typ->setItemIndex(ID3v1typ->itemIndex());
    id3v2kommentar->clear();
    id3v2kommentar->add(id3v1kommentar->text());
    geaendert = true;
}

void TTageditor::ID3v2ID3v1Click() {
    id3v1track->setText(id3v2track->text());
    id3v1titel->setText(id3v2titel->text());
    id3v1artist->setText(id3v2artist->text());
    id3v1album->setText(id3v2album->text());
    id3v1jahr->setText(id3v2jahr->text());
    // The free text of the ID3v2 box may have been typed after a choice:
    // the list position is the one of the text as it stands.
    int pos = id3v2typ->itemIndex();
    const std::string text = id3v2typ->text();
    if (pos < 0 || id3v2typ->item(pos) != text) {
        pos = -1;
        for (int i = 0; i < ID3v1typ->count() && pos < 0; ++i)
            if (TMainform::Gleich(txt::trim(ID3v1typ->item(i)), txt::trim(text))) pos = i;
    }
    ID3v1typ->setItemIndex(pos < 0 ? 0 : pos);
    const std::vector<std::string> zeilen = id3v2kommentar->lines();
    id3v1kommentar->setText(zeilen.empty() ? std::string() : zeilen.front());
    geaendert = true;
}

void TTageditor::dateinameid3v1Click() {
    std::string artist, title;
    name2titelartist(TMainform::Name(editordatei), artist, title);
    id3v1artist->setText(artist);
    id3v1titel->setText(title);
    geaendert = true;
}

void TTageditor::tauschenClick() {
    const std::string t = id3v1titel->text();
    id3v1titel->setText(id3v1artist->text());
    id3v1artist->setText(t);
    geaendert = true;
}

void TTageditor::SpeedButton1Click() {
    const std::string t = id3v2titel->text();
    id3v2titel->setText(id3v2artist->text());
    id3v2artist->setText(t);
    geaendert = true;
}

// ------------------------------------------------------------- rename

void TTageditor::aendernClick() {
    geaendert = true;
    const std::string alt = editordatei;
    const std::string altname = TMainform::FilePath2file(alt);
    std::string neu = altname;
    if (!ui::inputQuery("Umbenennen", "Bitte neuen Namen eingeben:", neu)) return;
    if (neu == altname) return;
    const std::string neuerpfad = TMainform::FilePath2path(alt) + "\\" + neu;
    if (!gueltigerDateiname(neu) || !plat::renameFile(alt, neuerpfad)) {
        warnung("Fehler beim Umbenennen der Datei");
        return;
    }
    editordatei = neuerpfad;
    zeigepfad(neuerpfad);
    name->setHint(neuerpfad);
    Dateibox->setHint(neuerpfad);
    if (!Mainform) return;
    TMainform& m = *Mainform;
    const int r = m.Stringgrid1->row();
    const std::string anzeige = zeilentitel(r);
    const std::string index = m.StringGrid2->cell(1, r), pfad = m.StringGrid2->cell(0, r);
    // A web entry's file is the downloaded copy: the server's file keeps its
    // name and the index its address.
    const bool web = TMainform::strupper1(TMainform::specialtrim(pfad).substr(0, 7)) == "HTTP://";
    m.M3Uchange(index, pfad, anzeige, web ? pfad : neuerpfad);
    if (!web) m.StringGrid2->setCell(0, r, neuerpfad);
    m.loescheliste();
}

// ------------------------------------------------------------- paging

void TTageditor::blaettern(int schritt) {
    // A save that failed keeps the window open with the user's edits.
    if (!okausfuehren()) return;
    Close();
    if (Mainform) {
        ui::TStringGrid& g = *Mainform->Stringgrid1;
        const int ziel = g.row() + schritt;
        if (ziel >= 0 && ziel < g.rowCount()) g.setRow(ziel);
    }
    Inforestarttimer.setEnabled(true);
}

void TTageditor::prevClick() { blaettern(-1); }
void TTageditor::nextClick() { blaettern(1); }

void TTageditor::InforestarttimerTimer() {
    Inforestarttimer.setEnabled(false);
    if (Mainform) Mainform->MP3Info1Click();
}

void TTageditor::scrolltimerTimer() {
    if (!isVisible()) return;
    const std::string s = name->caption();
    if (s.size() <= 75) return;
    name->setCaption(s.substr(1) + s.front());
    name->setWidth(550);
}

// ------------------------------------------------------------- changes

void TTageditor::globchange() { geaendert = true; }

void TTageditor::mp3wertungChange() {
    geaendert = true;
    dummy_mp3wertung->hide();
}

void TTageditor::mp3gruppeChange() {
    geaendert = true;
    dummy_mp3wertung->hide();
}
