#pragma once
// The directory walk: one folder, optionally every folder below it, and the
// MP3 files in them, read breadth first through the window's own folder and
// file lists. The window shows the folder being read and offers the abort.
#include "ui/controls.h"
#include "ui/filelists.h"
#include "ui/form.h"
#include "ui/grid.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Tsubdirectory : public ui::TForm {
public:
    Tsubdirectory();

    // Fills `verzeichnisse` (the root first, then the folders in the order
    // read) and `dateien` (the MP3 files of those folders).
    void Getfilepath(std::string_view wurzel, bool anzeigen, bool unterverzeichnisse);
    void abbrechenClick();

    // Set while "alle Laufwerke" reads every drive: a folder that the user may
    // not read is passed over without the question and named in the crash
    // breadcrumb. The host's whole tree holds dozens of them for a user who is
    // not root (root's home, parts of /etc and /var, other users' folders).
    bool ohneLeserechtUebergehen = false;

    std::unique_ptr<ui::TLabel> aktuellesverzeichnis, aktuelleaktion;
    std::unique_ptr<ui::TButton> abbrechen;
    std::unique_ptr<ui::TDirectoryListBox> DirectoryListBox1;
    std::unique_ptr<ui::TFileListBox> FileListBox1;
    // The result: one-column work grids.
    std::unique_ptr<ui::TStringGrid> dateien = std::make_unique<ui::TStringGrid>(1, 1);
    std::unique_ptr<ui::TStringGrid> verzeichnisse = std::make_unique<ui::TStringGrid>(1, 1);
    // The files and folders passed over because no Windows name can spell
    // theirs, as the lists show them (with "?"; a folder ends with "\").
    std::vector<std::string> uebergangen;
};

extern Tsubdirectory* subdirectory;

class Tstatusframe;

namespace verzeichnislauf {
// Whether a path holds a character that no Windows name holds (the "?"
// the lists show for a host name without a Windows form among them): it
// names no file that can be opened.
bool ohneWindowsnamen(std::string_view pfad);
// One log line in the status window for each name a walk passed over.
void uebergangeneProtokollieren(Tstatusframe& status, const std::vector<std::string>& uebergangen);
// The lines an end message adds for them: how many and (the first ten)
// which; "" when there are none.
std::string uebergangeneMeldung(const std::vector<std::string>& uebergangen);
} // namespace verzeichnislauf
