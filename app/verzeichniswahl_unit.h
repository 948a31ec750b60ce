#pragma once
// The directory chooser: the user picks a folder (or all drives), the walk
// reads it, and the folders and MP3 files found are appended to the lists of
// the window that asked: index creation, or the special functions while
// `spezialverzeichniswahl` is set.
#include "ui/controls.h"
#include "ui/filelists.h"
#include "ui/form.h"

#include <functional>
#include <memory>

// Routes the next reading to the special-functions window; set by the
// special functions before they open the chooser, cleared when it closes.
extern bool spezialverzeichniswahl;

class Tverzeichniswahl : public ui::TForm {
public:
    Tverzeichniswahl();

    void einlesen();
    void okClick();
    void alleClick();
    void netzwerkClick();
    bool FormCloseQuery() override;
    // Each opening shows the folders as they are now (a sort or another
    // program may have made new ones since the last).
    void FormShow() override;

    std::unique_ptr<ui::TDriveComboBox> DriveComboBox1;
    std::unique_ptr<ui::TDirectoryListBox> DirectoryListBox1;
    std::unique_ptr<ui::TFileListBox> FileListBox1;
    std::unique_ptr<ui::TLabel> Dirlabel1;
    std::unique_ptr<ui::TCheckBox> mitunterverz;
    std::unique_ptr<ui::TButton> netzwerk, alle, ok;
    // Every folder read through the chooser, "!" in front when its
    // subfolders were read too.
    std::unique_ptr<ui::TListBox> seldirbackup;

private:
    // A modal chooser closes once the button's handling has ended, so that
    // "alle Laufwerke" reads every drive within one opening.
    void taste(const std::function<void()>& handler);
    int tastentiefe_ = 0;
    bool schliessenangefordert_ = false;
};

extern Tverzeichniswahl* verzeichniswahl;
