/*
 * Builds the chooser window and links the drive box, folder list, file list and label. Reads
 * folders through the shared subdirectory walk. The Ok and all-drives presses run through taste(),
 * which counts how deeply presses are nested. einlesen() disables the window, runs the walk and
 * appends the walk's folders and files to the index-creation lists or the special-functions lists.
 * It then closes the window, or for a modal window inside a press it leaves the close to the
 * outermost press. Closing clears the walk's lists and the special routing.
 */
#include "app/verzeichniswahl_unit.h"

#include "app/mainunit.h"
#include "app/mp3indexerstellen_unit.h"
#include "app/subdirectory_unit.h"
#include "maintenance/spezialfunktionen_unit.h"
#include "platform/text.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"

#include <string>

Tverzeichniswahl* verzeichniswahl = nullptr;
bool spezialverzeichniswahl = false;

namespace {

namespace txt = plat::text;

bool leerText(const std::string& s) { return txt::blankOnly(s); }

// A list whose only row is blank holds nothing.
bool nurLeerzeile(const ui::TStringGrid& g) { return g.rowCount() <= 1 && leerText(g.cell(0, 0)); }

// Appends the walk's rows (blank ones left out) after the target's; a target
// that holds nothing is written from row 0.
void weitere(std::vector<std::string>& ziel, const std::vector<std::string>& quelle) {
    ziel.insert(ziel.end(), quelle.begin(), quelle.end());
}

// Counts the source's non-blank rows first so the target is resized only once. A source with only
// blank rows leaves the target untouched. Example: a target holding one blank row plus source rows
// "a", "", "b" gives target rows "a", "b".
void anhaengen(ui::TStringGrid& ziel, const ui::TStringGrid& quelle) {
    int neu = 0;
    for (int r = 0; r < quelle.rowCount(); ++r)
        if (!leerText(quelle.cell(0, r))) ++neu;
    if (neu == 0) return;
    int row = nurLeerzeile(ziel) ? 0 : ziel.rowCount();
    ziel.beginUpdate();
    ziel.setRowCount(row + neu);
    for (int r = 0; r < quelle.rowCount(); ++r)
        if (!leerText(quelle.cell(0, r))) ziel.setCell(0, row++, quelle.cell(0, r));
    ziel.endUpdate();
}

// A list with only a blank row counts as 0. Otherwise every row counts, blank ones included.
int eintraege(const ui::TStringGrid& g) { return nurLeerzeile(g) ? 0 : g.rowCount(); }

std::string zaehltext(int dateien, int verzeichnisse) {
    return "=> " + std::to_string(dateien) + " Datei(n) / " + std::to_string(verzeichnisse) + " Verz.";
}

} // namespace

Tverzeichniswahl::Tverzeichniswahl() : ui::TForm("verzeichniswahl", "Bitte Verzeichniss ausw\xE4hlen") {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(470, 420);

    DriveComboBox1 = std::make_unique<ui::TDriveComboBox>(this);
    DriveComboBox1->setBounds(8, 8, 224, 24);
    DirectoryListBox1 = std::make_unique<ui::TDirectoryListBox>(this);
    DirectoryListBox1->setBounds(8, 40, 224, 270);
    FileListBox1 = std::make_unique<ui::TFileListBox>(this);
    FileListBox1->setBounds(240, 40, 222, 270);
    FileListBox1->setMask("*.mp3");
    Dirlabel1 = std::make_unique<ui::TLabel>(this);
    Dirlabel1->setBounds(8, 316, 454, 18);
    DirectoryListBox1->fileList = FileListBox1.get();
    DirectoryListBox1->dirLabel = Dirlabel1.get();
    DriveComboBox1->setDirList(DirectoryListBox1.get());
    // The lists start in the current folder; the links show it everywhere.
    Dirlabel1->setCaption(DirectoryListBox1->directory());
    try {
        FileListBox1->setDirectory(DirectoryListBox1->directory());
    } catch (const ui::EInOutError&) {
        // An unreadable start folder leaves the file list empty.
    }

    mitunterverz = std::make_unique<ui::TCheckBox>(this, "Lese auch Unterverzeichnisse");
    mitunterverz->setBounds(8, 340, 300, 20);
    mitunterverz->setChecked(true);
    netzwerk = std::make_unique<ui::TButton>(this, "netzwerk pfad");
    netzwerk->setBounds(8, 380, 110, 28);
    netzwerk->OnClick = [this] { netzwerkClick(); };
    alle = std::make_unique<ui::TButton>(this, "alle Laufwerke");
    alle->setBounds(126, 380, 110, 28);
    // Ok and all-drives go through taste, so a close requested during their reading waits until
    // the press ends.
    alle->OnClick = [this] { taste([this] { alleClick(); }); };
    ok = std::make_unique<ui::TButton>(this, "Ok");
    ok->setBounds(362, 380, 100, 28);
    ok->OnClick = [this] { taste([this] { okClick(); }); };
    seldirbackup = std::make_unique<ui::TListBox>(this);
    // Kept hidden; it only keeps the record of folders read.
    seldirbackup->hide();
    ui::centerOnDesktop(*this);
}

// The guard lowers the depth even when the handler throws. The press that brings the depth back to
// 0 carries out a close that einlesen requested in the meantime.
void Tverzeichniswahl::taste(const std::function<void()>& handler) {
    ++tastentiefe_;
    struct Ende {
        Tverzeichniswahl* w;
        ~Ende() {
            if (--w->tastentiefe_ == 0 && w->schliessenangefordert_) {
                w->schliessenangefordert_ = false;
                w->Close();
            }
        }
    } ende{this};
    handler();
}

void Tverzeichniswahl::okClick() { einlesen(); }

void Tverzeichniswahl::einlesen() {
    if (!isVisible()) Show();
    setEnabled(false);
    // A failure must not leave the chooser disabled for good.
    struct Freigabe {
        Tverzeichniswahl* w;
        bool fertig = false;
        ~Freigabe() {
            if (!fertig) w->setEnabled(true);
        }
    } freigabe{this};

    const bool mitunter = mitunterverz->checked();
    // Example: a folder D:\Musik read with subfolders is recorded as "!D:\Musik".
    seldirbackup->addItem((mitunter ? "!" : "") + FileListBox1->directory());
    if (Mainform) Mainform->Debug("Dateien u. Unterverzeichnisse einlesen");
    subdirectory->Getfilepath(DirectoryListBox1->directory(), true, mitunter);

    if (spezialverzeichniswahl) {
        anhaengen(*spezialfunktionen->StringGrid1, *subdirectory->verzeichnisse);
        anhaengen(*spezialfunktionen->StringGrid2, *subdirectory->dateien);
        weitere(spezialfunktionen->uebergangen, subdirectory->uebergangen);
        spezialfunktionen->Dateicountlabel->setCaption(
            zaehltext(eintraege(*spezialfunktionen->StringGrid2), eintraege(*spezialfunktionen->StringGrid1)));
    } else {
        anhaengen(*mp3indexerstellen->StringGrid1, *subdirectory->verzeichnisse);
        anhaengen(*mp3indexerstellen->StringGrid2, *subdirectory->dateien);
        weitere(mp3indexerstellen->uebergangen, subdirectory->uebergangen);
        const ui::TStringGrid& dateiliste = *mp3indexerstellen->StringGrid2;
        // Row 0 of the index creation's file list is the "#EXTM3U" header.
        int dateien = eintraege(dateiliste);
        if (dateien > 0 && dateiliste.cell(0, 0) == "#EXTM3U") --dateien;
        mp3indexerstellen->Dateicountlabel->setCaption(zaehltext(dateien, eintraege(*mp3indexerstellen->StringGrid1)));
    }
    freigabe.fertig = true;

    // During alleClick a modal window has to stay open for the next drive, so its close waits for
    // taste's guard.
    if (isModal() && tastentiefe_ > 0) schliessenangefordert_ = true;
    else Close();
}

void Tverzeichniswahl::alleClick() {
    if (Mainform) Mainform->Debug("Einlesen aller Laufwerke");
    // The guard turns off the skipping of unreadable folders again even when a drive fails.
    struct Uebergehen {
        Uebergehen() { subdirectory->ohneLeserechtUebergehen = true; }
        ~Uebergehen() { subdirectory->ohneLeserechtUebergehen = false; }
    } uebergehen;
    for (int i = 0; i < DriveComboBox1->count(); ++i) {
        DriveComboBox1->setItemIndex(i);
        const std::string t = txt::upperAscii(txt::trimView(DriveComboBox1->text()));
        // Drives A and B are floppy drives.
        if (t.size() < 2 || static_cast<unsigned char>(t[0]) < 'C') continue;
        const std::string pfad = t.substr(0, 2) + "\\";
        try {
            DirectoryListBox1->setDirectory(pfad);
            // Each drive's results are appended behind those of the drives before it, because
            // anhaengen writes after the existing rows.
            einlesen();
        } catch (const std::exception& e) {
            const std::string text = e.what();
            // A drive that is not ready (an empty CD drive) is skipped quietly.
            if ((" " + text + " ").find(" 21 ") == std::string::npos)
                ui::messageDlg("Fehler beim Zugriff auf Laufwerk " + pfad + "!\n\r=> " + " " + text + " ",
                               ui::MsgType::Warning, ui::mbOK);
        }
    }
}

void Tverzeichniswahl::netzwerkClick() {
    std::string pfad = "\\\\computername\\pfad";
    // The prefilled text is only a pattern. Cancel, or an entry of at most one character, leaves
    // the folder unchanged.
    if (ui::inputQuery("Netzwerkzugriff", "Bitte Netzwerkpfad eingeben:", pfad) && pfad.size() > 1)
        DirectoryListBox1->setDirectory(pfad);
}

void Tverzeichniswahl::FormShow() { DirectoryListBox1->update(); }

bool Tverzeichniswahl::FormCloseQuery() {
    // Clearing the routing here means a later opening appends to the index-creation lists unless
    // the special functions set it again.
    spezialverzeichniswahl = false;
    if (subdirectory && Mainform) {
        Mainform->clearstringgrid(subdirectory->verzeichnisse);
        Mainform->clearstringgrid(subdirectory->dateien);
    }
    // After a successful reading the window stays disabled, so closing re-enables it for the next
    // opening.
    setEnabled(true);
    return true;
}
