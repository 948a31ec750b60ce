#include "app/subdirectory_unit.h"

#include "app/mainunit.h"
#include "app/statusframe_unit.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/text.h"
#include "platform/winpath.h"
#include "ui/app.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"
#include "ui/modal.h"

#include <QElapsedTimer>
#include <QWidget>

#include <exception>
#include <map>
#include <set>
#include <string>

Tsubdirectory* subdirectory = nullptr;

namespace {

namespace txt = plat::text;

// Set by the abort button, read by the running walk after each folder.
bool abbruch = false;

// The list ends with one empty row while it grows: the new text takes that
// row and a new empty one follows.
void zeileAnhaengen(ui::TStringGrid& g, std::string text) {
    const int last = g.rowCount() - 1;
    g.setCell(0, last, std::move(text));
    g.setRowCount(last + 2);
}

// "X:\" or "\\host\share\": a walk of the whole drive.
bool laufwerkswurzel(const std::string& root) {
    if (root.size() == 3 && root[1] == ':') return true;
    if (root.rfind("\\\\", 0) != 0) return false;
    const size_t host = root.find('\\', 2);
    return host != std::string::npos && root.find('\\', host + 1) == root.size() - 1;
}

// The folder and the step being read. One folder's steps follow each other
// without a message processed in between, so only the texts at the end of a
// folder, or when an error shows, can ever be seen: the labels take them
// then, and only when they changed. A folder of a dozen files is read far
// faster than a screen refresh, so the labels repaint at most every 30 ms
// (painting them for every folder took most of the walk); their captions
// are always the current ones.
class Anzeige {
public:
    Anzeige(ui::TLabel& verzeichnis, ui::TLabel& aktion) : verzeichnisLabel_(verzeichnis), aktionLabel_(aktion) {
        verzeichnis_ = gezeigtVerzeichnis_ = verzeichnisLabel_.caption();
        aktion_ = gezeigtAktion_ = aktionLabel_.caption();
        gemalt_.start();
    }
    ~Anzeige() { malen(true); }
    void verzeichnis(std::string t) { verzeichnis_ = std::move(t); }
    void aktion(const char* t) { aktion_ = t; }
    // `sofort`: a dialog is about to show, the labels must name the folder.
    void zeigen(bool sofort = false) {
        malen(sofort || gemalt_.elapsed() >= 30);
        if (verzeichnis_ != gezeigtVerzeichnis_) {
            verzeichnisLabel_.setCaption(verzeichnis_);
            gezeigtVerzeichnis_ = verzeichnis_;
        }
        if (aktion_ != gezeigtAktion_) {
            aktionLabel_.setCaption(aktion_);
            gezeigtAktion_ = aktion_;
        }
    }

private:
    void malen(bool jetzt) {
        for (ui::TLabel* l : {&verzeichnisLabel_, &aktionLabel_}) l->widget()->setUpdatesEnabled(jetzt);
        if (jetzt) gemalt_.restart();
    }
    QElapsedTimer gemalt_;
    ui::TLabel& verzeichnisLabel_;
    ui::TLabel& aktionLabel_;
    std::string verzeichnis_, aktion_, gezeigtVerzeichnis_, gezeigtAktion_;
};

void schliessendeLeerzeileWeg(ui::TStringGrid& g) {
    if (g.rowCount() > 1 && g.cell(0, g.rowCount() - 1).empty()) g.setRowCount(g.rowCount() - 1);
}

} // namespace

Tsubdirectory::Tsubdirectory() : ui::TForm("subdirectory", "Verzeichnisse und Dateien werden ermittelt") {
    // No system buttons: the walk ends through its abort button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(440, 170);
    aktuellesverzeichnis = std::make_unique<ui::TLabel>(this, "--");
    aktuellesverzeichnis->setBounds(12, 12, 416, 18);
    aktuelleaktion = std::make_unique<ui::TLabel>(this, "--");
    aktuelleaktion->setBounds(12, 36, 416, 18);
    abbrechen = std::make_unique<ui::TButton>(this, "abbrechen");
    abbrechen->setBounds(170, 62, 100, 26);
    abbrechen->OnClick = [this] { abbrechenClick(); };
    DirectoryListBox1 = std::make_unique<ui::TDirectoryListBox>(this);
    DirectoryListBox1->setBounds(12, 96, 204, 64);
    DirectoryListBox1->walkMode = true;
    FileListBox1 = std::make_unique<ui::TFileListBox>(this);
    FileListBox1->setBounds(224, 96, 204, 64);
    FileListBox1->setMask("*.mp3");
    ui::centerOnDesktop(*this);
}

void Tsubdirectory::abbrechenClick() { abbruch = true; }

void Tsubdirectory::Getfilepath(std::string_view wurzel, bool anzeigen, bool unterverzeichnisse) {
    if (anzeigen) {
        aktuellesverzeichnis->setCaption("--");
        aktuelleaktion->setCaption("--");
        // Shown from inside the modal chooser, it must stay clickable.
        ui::showAboveModal(this);
    }
    verzeichnisse = std::make_unique<ui::TStringGrid>(1, 1);
    dateien = std::make_unique<ui::TStringGrid>(1, 1);
    uebergangen.clear();

    if (!plat::directoryExists(wurzel)) {
        if (anzeigen) Close();
        return;
    }
    std::string root(wurzel);
    if (root.back() != '\\') root += '\\';
    verzeichnisse->setCell(0, 0, root);
    verzeichnisse->setRowCount(2);
    DirectoryListBox1->hide();
    FileListBox1->hide();
    abbruch = false;
    // A chosen folder is walked with the folders its links lead to (music
    // folders often link to other disks); a whole drive leaves out links,
    // kernel folders and the folders of other drive letters. Neither enters
    // a folder twice, so link loops end.
    DirectoryListBox1->walkMode = laufwerkswurzel(root);
    std::set<plat::FolderIdentity> betreten;
    std::map<uint64_t, bool> kernelGeraete;
    if (plat::FolderIdentity id; plat::folderIdentity(root, id, kernelGeraete)) betreten.insert(id);

    Anzeige anzeige(*aktuellesverzeichnis, *aktuelleaktion);
    // The folder list is the queue of the folders still to read.
    for (int i = 0; i < verzeichnisse->rowCount() - 1 && !abbruch && !ui::endingBySignal(); ++i) {
        std::string d = txt::trim(verzeichnisse->cell(0, i));
        anzeige.verzeichnis(d);
        if (!d.empty()) {
            if (d.back() != '\\') d += '\\';
            try {
                anzeige.aktion("Lese Verzeichnisliste...");
                // One read of the folder serves both lists.
                DirectoryListBox1->setDirectory(d, *FileListBox1);
                anzeige.aktion("Lese Dateiliste...");
                if (unterverzeichnisse) {
                    anzeige.aktion("erfasse Unterverzeichnis");
                    for (const std::string& name : DirectoryListBox1->subfolders()) {
                        // No Windows name reaches it: it cannot be read.
                        if (!DirectoryListBox1->opens(name)) {
                            uebergangen.push_back(d + name + "\\");
                            continue;
                        }
                        plat::FolderIdentity id;
                        if (plat::folderIdentity(d + name, id, kernelGeraete) && (id.kernel || !betreten.insert(id).second))
                            continue;
                        zeileAnhaengen(*verzeichnisse, d + name);
                    }
                }
                anzeige.aktion("erfasse Dateien...");
                for (const std::string& name : FileListBox1->names()) {
                    if (FileListBox1->opens(name)) zeileAnhaengen(*dateien, d + name);
                    else uebergangen.push_back(d + name);
                }
            } catch (const std::exception& e) {
                const auto* io = dynamic_cast<const ui::EInOutError*>(&e);
                if (ohneLeserechtUebergehen && io && io->code == plat::kAccessDenied) {
                    if (Mainform) Mainform->Debug("Verzeichnis ohne Leserecht \xFC" "bergangen: " + d);
                } else {
                    anzeige.zeigen(true);
                    const int antwort = ui::messageDlg(
                        "Fehler beim Einlesen von: \"" + d + "\"\n\r"
                        "H\xE4ufigste Fehlerursache sind ung\xFCltige Zeichen im Verzeichnisnamen! Benennen Sie das "
                        "Verzeichnis um!\n\rWollen Sie jetzt Abbrechen?",
                        ui::MsgType::Warning, ui::mbYesNo);
                    if (antwort == ui::mrYes) {
                        ui::messageDlg(d + "\n\r=> Exception:" + e.what(), ui::MsgType::Information, ui::mbOK);
                        break;
                    }
                }
            }
        }
        // The abort button and the other windows stay responsive.
        anzeige.zeigen();
        ui::processMessages();
    }

    schliessendeLeerzeileWeg(*verzeichnisse);
    schliessendeLeerzeileWeg(*dateien);
    if (isVisible()) {
        DirectoryListBox1->show();
        FileListBox1->show();
    }
    if (anzeigen) {
        aktuellesverzeichnis->setCaption("--");
        aktuelleaktion->setCaption("--");
        Close();
    }
}

namespace verzeichnislauf {

bool ohneWindowsnamen(std::string_view pfad) {
    for (size_t i = 0; i < pfad.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(pfad[i]);
        if (c == '\\' || (c == ':' && i == 1)) continue;
        if (plat::isForbiddenNameChar(c)) return true;
    }
    return false;
}

void uebergangeneProtokollieren(Tstatusframe& status, const std::vector<std::string>& uebergangen) {
    for (const std::string& n : uebergangen)
        status.addlog(n, !n.empty() && n.back() == '\\'
                             ? "Ung\xFCltige Zeichen im Verzeichnisnamen - Verzeichnis \xFC" "bergangen!"
                             : "Ung\xFCltige Zeichen im Dateinamen - Datei \xFC" "bergangen!");
}

std::string uebergangeneMeldung(const std::vector<std::string>& uebergangen) {
    if (uebergangen.empty()) return {};
    constexpr size_t kGenannt = 10;
    std::string t = "\n\r\n\rWegen ung\xFCltiger Zeichen im Namen \xFC" "bergangen: " + std::to_string(uebergangen.size());
    for (size_t i = 0; i < uebergangen.size() && i < kGenannt; ++i) t += "\n\r" + uebergangen[i];
    if (uebergangen.size() > kGenannt) t += "\n\r...";
    return t;
}

} // namespace verzeichnislauf
