/*
 * Picks one folder for the duplicate page's preferred delete list. The drive list steers the
 * directory list and the label follows the directory; ok hands the chosen folder on and closes,
 * and the network button moves the directory list to a path typed by hand.
 */
#include "maintenance/loeschpfad_unit.h"

#include "maintenance/spezialseite.h"
#include "ui/app.h"
#include "ui/dialogs.h"

Tloeschpfad* loeschpfad = nullptr;

Tloeschpfad::Tloeschpfad() : ui::TForm("loeschpfad", "L\xF6schverzeichniss w\xE4len") {
    setCentredOnMainWindow(true);
    resize(260, 380);
    DriveComboBox1 = std::make_unique<ui::TDriveComboBox>(this);
    DriveComboBox1->setBounds(8, 8, 244, 24);
    DirectoryListBox1 = std::make_unique<ui::TDirectoryListBox>(this);
    DirectoryListBox1->setBounds(8, 40, 244, 250);
    dirlabel = std::make_unique<ui::TLabel>(this);
    dirlabel->setBounds(8, 296, 244, 16);
    Label1 = std::make_unique<ui::TLabel>(this, "(inklusive Unterverzeichnissen)");
    Label1->setBounds(8, 316, 244, 16);
    ok = std::make_unique<ui::TButton>(this, "ok");
    ok->setBounds(8, 344, 116, 25);
    netzwerk = std::make_unique<ui::TButton>(this, "netzwerk");
    netzwerk->setBounds(136, 344, 116, 25);
    DirectoryListBox1->dirLabel = dirlabel.get();
    DriveComboBox1->setDirList(DirectoryListBox1.get());
    // The starting folder is shown at once.
    dirlabel->setCaption(DirectoryListBox1->directory());
    ok->OnClick = [this] { okClick(); };
    netzwerk->OnClick = [this] { netzwerkClick(); };
}

void Tloeschpfad::okClick() {
    std::string ordner = DirectoryListBox1->directory();
    if (ordner.empty() || ordner.back() != '\\') ordner += '\\';
    spezialseite::loeschordnerhinzufuegen(ordner);
    Close();
}

void Tloeschpfad::netzwerkClick() {
    std::string pfad = "\\\\computername\\pfad";
    // An empty or one-character answer leaves the directory list unchanged.
    if (ui::inputQuery("Netzwerkzugriff", "Bitte Netzwerkpfad eingeben:", pfad) && pfad.size() > 1)
        DirectoryListBox1->setDirectory(pfad);
}
