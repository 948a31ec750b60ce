#pragma once
#include "ui/controls.h"
#include "ui/form.h"

#include <memory>

// The feedback window, shown once when the feedback is due.
class Tmeldeform : public ui::TForm {
public:
    Tmeldeform();
    std::unique_ptr<ui::TPanel> GroupBox1;
    std::unique_ptr<ui::TLabel> GroupTitel1, Label1, Label2, Label3, Label4, Label5;
    std::unique_ptr<ui::TEdit> feedback_name, feedback_mail;
    std::unique_ptr<ui::TMemo> feedback_Text;
    std::unique_ptr<ui::TButton> mail_senden, schliessen;
    void anzeigen();
    void mail_sendenClick();
    void schliessenClick();
    // However the window closes, the user count is sent.
    void FormClose() override;
};

extern Tmeldeform* meldeform;
