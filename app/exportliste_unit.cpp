/*
 * Writes the main window's result rows to the file named in Dateiname, as a text report, a data
 * list or an M3U playlist. Display text comes from Stringgrid1 and paths from StringGrid2 at the
 * same row index. Each button does nothing while the name is empty. Otherwise zielfrei clears the
 * target, the whole content is built in one string, and schreiben writes it, reports and closes
 * the window. The data and playlist exports pass every path through pfadkonvertieren, which
 * applies its three check boxes in a fixed order: drive, backslash, link.
 */
#include "app/exportliste_unit.h"

#include "app/mainunit.h"
#include "links/downloadunit_unit.h"
#include "platform/files.h"
#include "platform/text.h"
#include "ui/dialogs.h"

#include <cstdio>
#include <ctime>

Texportliste* exportliste = nullptr;

namespace {

namespace txt = plat::text;

// Doubles each occurrence of c, so a"b becomes a""b with c = '"'.
void verdoppeln(std::string& s, char c) {
    std::string r;
    r.reserve(s.size() + 8);
    for (char x : s) {
        r += x;
        if (x == c) r += c;
    }
    s = std::move(r);
}

// Formats the current local time; the 32-byte buffer holds both formats used here, such as 10
// characters for %d.%m.%Y.
std::string jetzt(const char* format) {
    const std::time_t t = std::time(nullptr);
    std::tm lt{};
    localtime_r(&t, &lt);
    char buf[32];
    std::strftime(buf, sizeof buf, format, &lt);
    return buf;
}

constexpr int kSilber = 0xC0C0C0;
constexpr int kWeissExport = 0xFFFFFF;
// Appended to both questions of the data export; it starts with a line break.
const char* const kFrageEnde = "\n\r(evtl. n\xF6tig je nach sp\xE4terer Verwendung der Datei)";

} // namespace

Texportliste::Texportliste() : ui::TForm("exportliste", "Liste exportieren") {
    // No place of its own: it opens over the main window.
    setCentredOnMainWindow(true);
    // Sized so that the second panel, which ends at 122 + 136 = 258, keeps an 8-pixel bottom
    // margin.
    setClientWidth(420);
    setClientHeight(266);
    Label1 = std::make_unique<ui::TLabel>(this, "Dateiname:");
    Label1->setBounds(8, 10, 80, 16);
    Dateiname = std::make_unique<ui::TEdit>(this);
    Dateiname->setBounds(8, 28, 320, 22);
    Dateiname->setReadOnly(true);
    Datei = std::make_unique<ui::TButton>(this, "Datei");
    Datei->setBounds(336, 27, 76, 24);
    Datei->OnClick = [this] { DateiClick(); };

    // Group frames with their title at the top left, as group boxes have it.
    GroupBox1 = std::make_unique<ui::TPanel>(this);
    GroupBox1->setBounds(8, 60, 404, 54);
    // Titles and buttons are children of the panel widget, so their coordinates are relative to
    // that panel.
    GroupTitel1 = std::make_unique<ui::TLabel>(GroupBox1->widget(), "Text-Export");
    GroupTitel1->setBounds(8, 3, 200, 16);
    textexport = std::make_unique<ui::TButton>(GroupBox1->widget(), "Exportieren");
    textexport->setBounds(8, 22, 130, 24);
    textexport->OnClick = [this] { textexportClick(); };

    GroupBox2 = std::make_unique<ui::TPanel>(this);
    GroupBox2->setBounds(8, 122, 404, 136);
    GroupTitel2 = std::make_unique<ui::TLabel>(GroupBox2->widget(), "Spezial-Export");
    GroupTitel2->setBounds(8, 3, 200, 16);
    Exportieren = std::make_unique<ui::TButton>(GroupBox2->widget(), "Playlisten-Export");
    Exportieren->setBounds(8, 22, 130, 24);
    Exportieren->OnClick = [this] { ExportierenClick(); };
    datenexport = std::make_unique<ui::TButton>(GroupBox2->widget(), "DB-Daten-Export");
    datenexport->setBounds(146, 22, 130, 24);
    datenexport->OnClick = [this] { datenexportClick(); };
    Korrektur = std::make_unique<ui::TCheckBox>(GroupBox2->widget(), "konvertiere Laufwerk zu:");
    Korrektur->setBounds(8, 56, 170, 20);
    M3ukorrektureingabe = std::make_unique<ui::TEdit>(GroupBox2->widget());
    M3ukorrektureingabe->setBounds(182, 55, 214, 22);
    M3ukorrektureingabe->setText("\\\\Computername\\Pfad");
    konvert = std::make_unique<ui::TCheckBox>(GroupBox2->widget(), "konvertiere '\\' zu '/'");
    konvert->setBounds(8, 82, 200, 20);
    konverturl = std::make_unique<ui::TCheckBox>(GroupBox2->widget(), "konvertiere zu URL-Link");
    konverturl->setBounds(8, 108, 200, 20);
    Korrektur->OnClick = [this] { KorrekturClick(); };
    konverturl->OnClick = [this] { konverturlClick(); };
    // Runs once so that the edit's enabled state and colour match the box's initial state.
    KorrekturClick();
}

void Texportliste::DateiClick() {
    std::string name = Dateiname->text();
    // name is passed in and out; the edit changes only when the dialog is confirmed.
    if (ui::saveFileDialog("", "Alle Dateien (*.*)|*.*", "", name)) Dateiname->setText(name);
}

void Texportliste::textexportClick() {
    // An empty file name makes all three export buttons do nothing and show no message.
    if (!Dateiname->text().empty()) savefilelist();
}

void Texportliste::datenexportClick() {
    if (!Dateiname->text().empty()) savefilelistdata();
}

void Texportliste::ExportierenClick() {
    if (!Dateiname->text().empty()) savefilelistm3u();
}

void Texportliste::KorrekturClick() {
    const bool an = Korrektur->checked();
    M3ukorrektureingabe->setEnabled(an);
    M3ukorrektureingabe->setFillColor(an ? kWeissExport : kSilber);
}

void Texportliste::konverturlClick() {
    // A URL link implies forward slashes; unchecking konverturl later leaves konvert checked.
    if (konverturl->checked()) konvert->setChecked(true);
}

// Example: C:\Musik\a.mp3 with the edit's default becomes \\Computername\Pfad\Musik\a.mp3, and
// with konvert checked it becomes //Computername/Pfad/Musik/a.mp3. Only text after the first colon
// is kept, and paths without a colon skip the drive step.
std::string Texportliste::pfadkonvertieren(std::string path) const {
    if (Korrektur->checked() && !path.empty()) {
        const size_t doppelpunkt = path.find(':');
        if (doppelpunkt != std::string::npos)
            path = txt::trim(M3ukorrektureingabe->text() + path.substr(doppelpunkt + 1));
    }
    if (konvert->checked() && !path.empty())
        for (char& c : path)
            if (c == '\\') c = '/';
    if (konverturl->checked() && !path.empty()) path = Tdownloadunit::file2link(path);
    return path;
}

// Answering No leaves the file in place, so the final check returns false. A Yes whose deletion
// fails warns and returns false. The result is true only when no file exists at the end.
bool Texportliste::zielfrei(const std::string& datei) {
    if (TMainform::Fileexists2(datei)) {
        if (ui::messageDlg("Wollen Sie die vorhandene Datei \xFC" "berschreiben?", ui::MsgType::Confirmation,
                           ui::mbYesNo) == ui::mrYes &&
            !plat::deleteFile(datei)) {
            ui::messageDlg("Datei konnte nicht gel\xF6scht werden!", ui::MsgType::Warning, ui::mbOK);
            return false;
        }
    }
    return !TMainform::Fileexists2(datei);
}

void Texportliste::schreiben(const std::string& datei, const std::string& inhalt) {
    plat::FileHandle f;
    if (!f.open(datei, plat::FileHandle::CreateTruncate)) {
        ui::messageDlg("E/A-Fehler: " + plat::lastErrorText(), ui::MsgType::Error, ui::mbOK);
        return;
    }
    const bool ok = f.writeAt(0, inhalt.data(), inhalt.size());
    // The error text is taken before close, which could set a new last error.
    const std::string fehler = ok ? std::string() : plat::lastErrorText();
    f.close();
    if (!ok) {
        ui::messageDlg("E/A-Fehler: " + fehler, ui::MsgType::Error, ui::mbOK);
        return;
    }
    ui::messageDlg("      Fertig!", ui::MsgType::Information, ui::mbOK);
    // The window closes only after a successful write; on failure it stays open with the name
    // kept.
    Close();
}

void Texportliste::savefilelist() {
    const std::string datei = Dateiname->text();
    if (!zielfrei(datei)) return;
    const ui::TStringGrid& liste = *Mainform->Stringgrid1;
    const ui::TStringGrid& pfade = *Mainform->StringGrid2;
    const bool spalte = Mainform->einstellungen.AlseigeneSpalte;
    std::string s;
    s += "\r\n";
    s += "MP3 Liste - Sonbrix Ver. " + programmversion + "\r\n";
    s += "\r\n";
    s += "Datum: " + jetzt("%d.%m.%Y") + "\r\n";
    s += "Zeit:  " + jetzt("%H:%M:%S") + "\r\n";
    s += "\r\n";
    // A new "=>" folder header starts whenever consecutive rows change folder; rows in C:\A, C:\A,
    // C:\B give two headers. Unlike the other exports, empty display rows are written too.
    std::string ordner = TMainform::FilePath2path(pfade.cell(0, 0));
    s += "=> " + ordner + "\r\n";
    for (int r = 0; r < liste.rowCount(); ++r) {
        const std::string hier = TMainform::FilePath2path(pfade.cell(0, r));
        if (r > 0 && hier != ordner) {
            ordner = hier;
            s += "\r\n=> " + ordner + "\r\n";
        }
        s += liste.cell(0, r);
        if (spalte) s += " " + liste.cell(1, r);
        s += "\r\n";
    }
    schreiben(datei, s);
}

void Texportliste::savefilelistdata() {
    // Both questions come before the target check, so they are asked even when the overwrite is
    // then declined.
    const bool anfuehrung =
        ui::messageDlg(std::string("Sollen alle \" durch 2 \" ersetzt werden?") + kFrageEnde,
                       ui::MsgType::Confirmation, ui::mbYesNo) == ui::mrYes;
    const bool apostroph = ui::messageDlg(std::string("Sollen alle ' durch 2 ' ersetzt werden?") + kFrageEnde,
                                          ui::MsgType::Confirmation, ui::mbYesNo) == ui::mrYes;
    const std::string datei = Dateiname->text();
    if (!zielfrei(datei)) return;
    const ui::TStringGrid& liste = *Mainform->Stringgrid1;
    const ui::TStringGrid& pfade = *Mainform->StringGrid2;
    std::string s;
    for (int r = 0; r < liste.rowCount(); ++r) {
        const std::string& anzeige = liste.cell(0, r);
        if (anzeige.empty()) continue;
        // Splits at the first dot: "12. Titel" gives number "12" and, after trimming, title
        // "Titel"; without a dot the whole text is the number and the title is empty.
        const size_t punkt = anzeige.find('.');
        const std::string nummer = anzeige.substr(0, punkt);
        std::string titel = punkt == std::string::npos ? std::string() : anzeige.substr(punkt + 1);
        std::string pfad = pfadkonvertieren(pfade.cell(0, r));
        if (anfuehrung) {
            verdoppeln(pfad, '"');
            verdoppeln(titel, '"');
        }
        if (apostroph) {
            verdoppeln(pfad, '\'');
            verdoppeln(titel, '\'');
        }
        // Each line is number|path|title|column 1, with every field trimmed.
        s += txt::trim(nummer) + "|" + txt::trim(pfad) + "|" + txt::trim(titel) + "|" + txt::trim(liste.cell(1, r)) +
             "\r\n";
    }
    schreiben(datei, s);
}

void Texportliste::savefilelistm3u() {
    const std::string datei = Dateiname->text();
    if (!zielfrei(datei)) return;
    const ui::TStringGrid& liste = *Mainform->Stringgrid1;
    const ui::TStringGrid& pfade = *Mainform->StringGrid2;
    // Only the header and one converted path per non-empty row are written, with no title lines.
    std::string s = "#EXTM3U\r\n";
    for (int r = 0; r < liste.rowCount(); ++r) {
        if (liste.cell(0, r).empty()) continue;
        s += pfadkonvertieren(pfade.cell(0, r)) + "\r\n";
    }
    schreiben(datei, s);
}

void TMainform::MP3Listeexportieren1Click() {
    if (!ergebnisvorhanden()) return;
    // Opens modally only when a result exists.
    exportliste->ShowModal();
}
