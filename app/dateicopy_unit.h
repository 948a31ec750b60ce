#pragma once
// The copy window of the result list: target folder, copy or move, and
// which rows to take (the current one, the marked ones or all shown ones).
// Its Ok asks through `CopyFrage`, which runs the copy.
#include "ui/controls.h"
#include "ui/filelists.h"
#include "ui/form.h"

#include <memory>

class TDateicopy : public ui::TForm {
public:
    TDateicopy();

    std::unique_ptr<ui::TLabel> Label1, Label2, Dirlabel, Optionenlabel;
    std::unique_ptr<ui::TPanel> Artbox, Optionen;
    std::unique_ptr<ui::TRadioButton> Verschieben, Kopieren;
    std::unique_ptr<ui::TCheckBox> changeMP3Index;
    std::unique_ptr<ui::TDriveComboBox> DriveComboBox1;
    std::unique_ptr<ui::TDirectoryListBox> DirectoryListBox1;
    std::unique_ptr<ui::TFileListBox> FileListBox1;
    std::unique_ptr<ui::TButton> netzwerk, Button1, Ok;
    std::unique_ptr<ui::TRadioButton> nuraktuelles, allemarkierten, alleangezeigten;

    void nuraktuellesClick();
    void allemarkiertenClick();
    void alleangezeigtenClick();
    void VerschiebenClick();
    void KopierenClick();
    void netzwerkClick();
    void Button1Click();
    void OkClick();
};

extern TDateicopy* Dateicopy;
