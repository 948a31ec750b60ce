#pragma once
// The settings of a web index: the web server's root folder, the address
// that folder is reached under, and how the access data get into the
// addresses. Kept while the program runs, never saved.
#include "ui/controls.h"
#include "ui/form.h"

#include <memory>

class Twebconfig : public ui::TForm {
public:
    Twebconfig();

    void okClick();

    std::unique_ptr<ui::TLabel> webrootlabel, internetadresselabel, hinweis1, hinweis2, hinweis3, usernamelabel,
        pwdlabel, konfiglabel2;
    std::unique_ptr<ui::TEdit> webroot, internetadresse, username, pwd;
    std::unique_ptr<ui::TPanel> zugangsbox;
    std::unique_ptr<ui::TRadioButton> konfigverwenden, inmp3indexspeichern, keinezugangsdaten;
    std::unique_ptr<ui::TButton> ok;
};

extern Twebconfig* webconfig;
