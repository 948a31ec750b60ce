#pragma once
#include "ui/controls.h"
#include "ui/form.h"

#include <memory>
#include <string>

// The problem report shown after an unclean end.
class Tdebugframe : public ui::TForm {
public:
    Tdebugframe();
    std::unique_ptr<ui::TLabel> Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8;
    std::unique_ptr<ui::TMemo> debugmeldung;
    std::unique_ptr<ui::TEdit> user_name, user_mail, user_system;
    std::unique_ptr<ui::TMemo> debugusermeldung;
    std::unique_ptr<ui::TButton> schliessen, Mailsenden;
    void MailsendenClick();
    void schliessenClick();
    // Removes the breadcrumb files; the window closes whatever happens.
    bool FormCloseQuery() override;
};

extern Tdebugframe* debugframe;

// The warning of "Problem senden" when the mail settings (in the INI file of
// the program folder `programmordner`) cannot carry a mail: what is missing
// and where to set it.
std::string mailEinstellungenFehlen(const std::string& programmordner);
