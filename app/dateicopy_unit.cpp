/*
 * Builds the copy window and keeps its captions in step with the main window's result grid. The
 * copy/move pair turns the index option on or off. The three row options each report in Label1
 * what they would take. The drive box, folder list, file list and folder label are chained so that
 * one choice of target updates the others. Ok passes the folder label's text and the copy/move
 * choice to `CopyFrage` and shows it modally. Its Ja then reads this window's folder, buttons and
 * checkbox while it runs the copy.
 */
#include "app/dateicopy_unit.h"

#include "app/copyfrage_unit.h"
#include "app/mainunit.h"
#include "platform/files.h"
#include "platform/text.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"

#include <string>

TDateicopy* Dateicopy = nullptr;

namespace {

namespace txt = plat::text;

// The same byte that `CopyFrage` tests, so the count shown here matches the rows its run takes as
// marked.
constexpr char kMarkeDateicopy = '\xD7';

} // namespace

TDateicopy::TDateicopy() : ui::TForm("Dateicopy", "MP3's verschieben / kopieren") {
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    resize(480, 470);

    Label1 = std::make_unique<ui::TLabel>(this);
    Label1->setBounds(8, 8, 464, 18);

    Artbox = std::make_unique<ui::TPanel>(this);
    Artbox->setBounds(8, 32, 464, 30);
    Kopieren = std::make_unique<ui::TRadioButton>(Artbox->widget(), "Kopieren");
    Kopieren->setBounds(8, 5, 100, 20);
    Verschieben = std::make_unique<ui::TRadioButton>(Artbox->widget(), "Verschieben");
    Verschieben->setBounds(112, 5, 110, 20);
    changeMP3Index = std::make_unique<ui::TCheckBox>(Artbox->widget(), "MP3-Index anpassen");
    changeMP3Index->setBounds(240, 5, 200, 20);
    Kopieren->OnClick = [this] { KopierenClick(); };
    Verschieben->OnClick = [this] { VerschiebenClick(); };
    Kopieren->setChecked(true);

    Label2 = std::make_unique<ui::TLabel>(this, "Bitte Zielverzeichniss w\xE4hlen:");
    Label2->setBounds(8, 70, 300, 18);
    DriveComboBox1 = std::make_unique<ui::TDriveComboBox>(this);
    DriveComboBox1->setBounds(8, 92, 224, 24);
    DirectoryListBox1 = std::make_unique<ui::TDirectoryListBox>(this);
    DirectoryListBox1->setBounds(8, 120, 224, 200);
    FileListBox1 = std::make_unique<ui::TFileListBox>(this);
    FileListBox1->setBounds(240, 120, 232, 200);
    FileListBox1->setMask("*.mp3");
    Dirlabel = std::make_unique<ui::TLabel>(this);
    Dirlabel->setBounds(8, 324, 464, 18);
    // The folder list is handed the file list and the label it keeps current, and the drive box
    // drives the folder list, so one pick of drive or folder reaches all three.
    DirectoryListBox1->fileList = FileListBox1.get();
    DirectoryListBox1->dirLabel = Dirlabel.get();
    DriveComboBox1->setDirList(DirectoryListBox1.get());
    // The label is filled by hand once for the start folder; OkClick later shows this caption as
    // the target.
    Dirlabel->setCaption(DirectoryListBox1->directory());
    // Listing the start folder can throw `EInOutError`; it is caught so the window still opens.
    try {
        FileListBox1->setDirectory(DirectoryListBox1->directory());
    } catch (const ui::EInOutError&) {
        // An unreadable start folder leaves the file list empty.
    }

    netzwerk = std::make_unique<ui::TButton>(this, "netzwerk");
    netzwerk->setBounds(240, 90, 110, 26);
    netzwerk->OnClick = [this] { netzwerkClick(); };
    Button1 = std::make_unique<ui::TButton>(this, "Verz. erst.");
    Button1->setBounds(362, 90, 110, 26);
    Button1->OnClick = [this] { Button1Click(); };

    Optionen = std::make_unique<ui::TPanel>(this);
    Optionen->setBounds(8, 348, 340, 80);
    Optionenlabel = std::make_unique<ui::TLabel>(Optionen->widget(), "Optionen");
    Optionenlabel->setBounds(6, 2, 200, 16);
    nuraktuelles = std::make_unique<ui::TRadioButton>(Optionen->widget(), "nur aktuelles MP3");
    nuraktuelles->setBounds(8, 20, 320, 18);
    allemarkierten = std::make_unique<ui::TRadioButton>(Optionen->widget(), "alle markierten MP3s");
    allemarkierten->setBounds(8, 39, 320, 18);
    alleangezeigten = std::make_unique<ui::TRadioButton>(Optionen->widget(), "alle angezeigen MP3s");
    alleangezeigten->setBounds(8, 58, 320, 18);
    nuraktuelles->OnClick = [this] { nuraktuellesClick(); };
    allemarkierten->OnClick = [this] { allemarkiertenClick(); };
    alleangezeigten->OnClick = [this] { alleangezeigtenClick(); };
    // Only the current row is the start choice, which JaClick tests before the other two.
    nuraktuelles->setChecked(true);

    Ok = std::make_unique<ui::TButton>(this, "Ok");
    Ok->setBounds(362, 400, 110, 28);
    Ok->OnClick = [this] { OkClick(); };
    ui::centerOnMainWindow(*this);
}

void TDateicopy::nuraktuellesClick() {
    // Each option handler acts only for the button that is now checked and only while the main
    // window exists; here Label1 names the grid's current row by its display text.
    if (!nuraktuelles->checked() || !Mainform) return;
    const ui::TStringGrid& g = *Mainform->Stringgrid1;
    Label1->setCaption("Datei: " + g.cell(0, g.row()));
}

void TDateicopy::allemarkiertenClick() {
    if (!allemarkierten->checked() || !Mainform) return;
    const ui::TStringGrid& g = *Mainform->Stringgrid1;
    int n = 0;
    // Only rows whose display text starts with the marker count; an empty cell never does. Three
    // rows of which only the first starts with the marker give 1.
    for (int r = 0; r < g.rowCount(); ++r) {
        const std::string& s = g.cell(0, r);
        if (!s.empty() && s[0] == kMarkeDateicopy) ++n;
    }
    Label1->setCaption("Momentan sind " + std::to_string(n) + " Dateien ausgew\xE4hlt.");
}

void TDateicopy::alleangezeigtenClick() {
    if (!alleangezeigten->checked() || !Mainform) return;
    Label1->setCaption("Momentan sind " + std::to_string(Mainform->Stringgrid1->rowCount()) +
                       " Dateien ausgew\xE4hlt.");
}

// Only a move can change where the index finds its files.
void TDateicopy::VerschiebenClick() {
    if (!Verschieben->checked()) return;
    // The index option is set on as well as enabled, so a move adjusts the index unless the user
    // unticks it.
    changeMP3Index->setEnabled(true);
    changeMP3Index->setChecked(true);
}

void TDateicopy::KopierenClick() {
    if (!Kopieren->checked()) return;
    // Unticked before it is disabled, so a copy never reaches JaClick with the index option set.
    changeMP3Index->setChecked(false);
    changeMP3Index->setEnabled(false);
}

void TDateicopy::netzwerkClick() {
    // A template the user overwrites; an empty or one-character answer leaves the folder as it
    // was.
    std::string pfad = "\\\\computername\\pfad";
    if (ui::inputQuery("Netzwerkzugriff", "Bitte Netzwerkpfad eingeben:", pfad) && pfad.size() > 1)
        DirectoryListBox1->setDirectory(pfad);
}

void TDateicopy::Button1Click() {
    std::string name;
    if (!ui::inputQuery("Verzeichnis erstellen", "Bitte Namen eingeben:", name)) return;
    name = txt::trim(name);
    const std::string ordner = DirectoryListBox1->directory();
    if (!name.empty()) {
        // One backslash joins folder and name: "C:\" with "neu" gives "C:\neu", and "C:\Musik"
        // gives "C:\Musik\neu".
        const std::string neu = ordner + (!ordner.empty() && ordner.back() == '\\' ? "" : "\\") + name;
        if (!plat::createDirectory(neu))
            ui::messageDlg("Fehler beim Anlegen des Verzeichnisses!", ui::MsgType::Warning, ui::mbOK);
    }
    // Setting the unchanged folder again lets the list show a newly made subfolder; a blank name
    // creates nothing but still comes here.
    DirectoryListBox1->setDirectory(ordner);
}

void TDateicopy::OkClick() {
    CopyFrage->Label2->setCaption(Dirlabel->caption());
    CopyFrage->Label3->setCaption(Verschieben->checked() ? "verschieben ?" : " kopieren ?");
    // Ja in that question runs the copy from this window's settings; Nein closes both windows.
    CopyFrage->ShowModal();
}
