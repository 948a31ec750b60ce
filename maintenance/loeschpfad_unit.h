#pragma once
// Chooses one preferred delete folder of the automatic duplicate removal.
#include "ui/controls.h"
#include "ui/filelists.h"
#include "ui/form.h"

#include <memory>

class Tloeschpfad : public ui::TForm {
public:
    Tloeschpfad();

    std::unique_ptr<ui::TDriveComboBox> DriveComboBox1;
    std::unique_ptr<ui::TDirectoryListBox> DirectoryListBox1;
    std::unique_ptr<ui::TLabel> dirlabel, Label1;
    std::unique_ptr<ui::TButton> ok, netzwerk;

    void okClick();
    void netzwerkClick();
};

extern Tloeschpfad* loeschpfad;
