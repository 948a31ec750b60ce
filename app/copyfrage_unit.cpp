#include "app/copyfrage_unit.h"

#include "app/dateicopy_unit.h"
#include "app/mainunit.h"
#include "app/status_unit.h"
#include "mp3info/tageditor_unit.h"
#include "mp3info/zusatzinformationenlesen_unit.h"
#include "platform/files.h"
#include "platform/text.h"
#include "ui/app.h"
#include "ui/hooks.h"

#include <cstdlib>
#include <vector>

TCopyFrage* CopyFrage = nullptr;

namespace {

namespace txt = plat::text;

constexpr char kMarkeCopyfrage = '\xD7';

// An index entry names its file relative to the index file's folder unless
// it carries a drive, a share or a root; the file is looked for there, as
// playing it does.
std::string aufgeloest(const std::string& pfad, const std::string& index) {
    const bool absolut = (pfad.size() > 1 && pfad[1] == ':') || (!pfad.empty() && pfad[0] == '\\');
    if (absolut || pfad.empty()) return pfad;
    const size_t cut = index.find_last_of('\\');
    return cut == std::string::npos ? pfad : index.substr(0, cut + 1) + pfad;
}

} // namespace

TCopyFrage::TCopyFrage() : ui::TForm("CopyFrage", "Frage") {
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    resize(420, 130);
    Label1 = std::make_unique<ui::TLabel>(this, "Wollen sie die ausgew\xE4hlten Dateien wirklich nach");
    Label1->setBounds(12, 10, 396, 18);
    Label2 = std::make_unique<ui::TLabel>(this);
    Label2->setBounds(12, 32, 396, 18);
    Label3 = std::make_unique<ui::TLabel>(this, " kopieren ?");
    Label3->setBounds(12, 54, 396, 18);
    Ja = std::make_unique<ui::TButton>(this, "Ja");
    Ja->setBounds(100, 88, 100, 28);
    Ja->OnClick = [this] { JaClick(); };
    Nein = std::make_unique<ui::TButton>(this, "Nein");
    Nein->setBounds(220, 88, 100, 28);
    Nein->OnClick = [this] { NeinClick(); };
    ui::centerOnMainWindow(*this);
}

void TCopyFrage::NeinClick() {
    if (Dateicopy) Dateicopy->Close();
    Close();
}

void TCopyFrage::logzeile(const std::string& text) { Status->Memo1->add(text); }

TCopyFrage::Zeile TCopyFrage::zeilevon(int row) {
    const TMainform& m = *Mainform;
    Zeile z;
    z.r = row;
    z.pfad = m.StringGrid2->cell(0, row);
    z.index = m.StringGrid2->cell(1, row);
    const std::string& anzeige = m.Stringgrid1->cell(0, row);
    // The background reader may have appended its information to the
    // display text: the bare title is the text without it, as the tag
    // editor's rename takes it, also once a move dropped the loaded index.
    z.titel = zeilentitel(row);
    // While the index is loaded it holds the bare title under the row's
    // number.
    size_t i = 0;
    while (i < anzeige.size() && (anzeige[i] == ' ' || anzeige[i] == kMarkeCopyfrage)) ++i;
    const long n = std::strtol(anzeige.c_str() + i, nullptr, 10);
    const ui::TStringGrid& geladen = *m.backupgrid;
    if (n >= 1 && n <= geladen.rowCount() && geladen.cell(1, n - 1) == z.pfad && geladen.cell(2, n - 1) == z.index)
        z.titel = txt::trim(geladen.cell(0, n - 1));
    return z;
}

void TCopyFrage::JaClick() {
    TMainform& m = *Mainform;
    TDateicopy& d = *Dateicopy;
    std::string ordner = d.DirectoryListBox1->directory();
    if (ordner.empty()) return;
    if (ordner.back() != '\\') ordner += '\\';
    Close();
    d.Close();

    TStatus& s = *Status;
    s.Memo1->clear();
    s.Memo1->add("Sonbrix - Dateien Kopieren/Verschieben");
    s.Memo1->add(" ");
    s.Memo1->add(" ");
    s.Show();
    const int zeilen = m.Stringgrid1->rowCount();
    s.Gauge1->setMinValue(0);
    s.Gauge1->setMaxValue(zeilen);
    s.Gauge1->setProgress(0);

    const bool move = d.Verschieben->checked();
    const bool anpassen = d.changeMP3Index->checked();
    const bool alle = d.alleangezeigten->checked();

    // The rows as they stand now: the main window stays usable during the
    // run, and a search there rebuilds the result list under it.
    std::vector<Zeile> auswahl;
    std::vector<bool> genommen;
    if (d.nuraktuelles->checked()) {
        auswahl.push_back(zeilevon(m.Stringgrid1->row()));
    } else {
        for (int r = 0; r < zeilen; ++r) {
            const std::string& a = m.Stringgrid1->cell(0, r);
            const bool nimm = alle || (!a.empty() && a[0] == kMarkeCopyfrage);
            genommen.push_back(nimm);
            if (nimm) auswahl.push_back(zeilevon(r));
        }
    }

    auto eine = [&](const Zeile& z) {
        std::string pfad = z.pfad;
        if (!m.checktodownload(pfad)) return;
        pfad = aufgeloest(pfad, z.index);
        const std::string ziel = ordner + TMainform::Name(pfad) + ".MP3";
        if (KopierenVerschieben(pfad, ziel, move) && anpassen) indexanpassen(z, ziel);
    };

    if (d.nuraktuelles->checked()) {
        eine(auswahl.front());
        s.Gauge1->setProgress(s.Gauge1->maxValue());
    } else {
        auto abgebrochen = [&] {
            // A signal that ends the program stops the copy as its close does.
            if (s.isVisible() && !ui::endingBySignal()) return false;
            s.Memo1->add("");
            s.Memo1->add("*** Kopiervorgang abgebrochen");
            return true;
        };
        size_t k = 0;
        for (int r = 0; r < static_cast<int>(genommen.size()); ++r) {
            s.Gauge1->setProgress(r + 1);
            if (genommen[static_cast<size_t>(r)]) eine(auswahl[k++]);
            if (abgebrochen()) return;
            ui::processMessages();
            // A close while messages were processed takes no further file.
            if (abgebrochen()) return;
        }
    }
    s.Memo1->add("");
    s.Memo1->add("*** Kopiervorgang beendet");
}

bool TCopyFrage::KopierenVerschieben(const std::string& source, const std::string& target, bool move) {
    std::string quelle = source;
    if (!Mainform->checktodownload(quelle)) return false;
    if (TMainform::strupper1(quelle) == TMainform::strupper1(target)) {
        logzeile("Datei befindet sich schon im Zielordner: " + quelle);
        return false;
    }
    if (!plat::copyFile(quelle, target, true)) {
        logzeile("Fehler beim Kopieren der Datei: " + quelle);
        return false;
    }
    if (!move) {
        logzeile(quelle);
        return true;
    }
    // The source goes only once its copy has reached the disk.
    plat::FileHandle kopie;
    if (!kopie.open(target, plat::FileHandle::Read) || !kopie.sync()) {
        kopie.close();
        plat::deleteFile(target);
        logzeile("Fehler beim Kopieren der Datei: " + quelle);
        return false;
    }
    kopie.close();
    if (!plat::deleteFile(quelle)) {
        logzeile("Fehler beim L\xF6schen der Datei: " + quelle);
        return false;
    }
    logzeile(quelle);
    return true;
}

void TCopyFrage::Playlistemanipulieren(int row, const std::string& newpath) { indexanpassen(zeilevon(row), newpath); }

void TCopyFrage::indexanpassen(const Zeile& z, const std::string& newpath) {
    TMainform& m = *Mainform;
    // The rewritten record describes the moved file: the unshown tag editor
    // reads it first.
    if (Tageditor) {
        Tageditor->loeschen(true, true, true);
        Tageditor->laden(newpath, false);
    }
    m.M3Uchange(z.index, z.pfad, z.titel, newpath);
    if (z.r < m.StringGrid2->rowCount() && m.StringGrid2->cell(0, z.r) == z.pfad &&
        m.StringGrid2->cell(1, z.r) == z.index)
        m.StringGrid2->setCell(0, z.r, newpath);
    m.loescheliste();
}
