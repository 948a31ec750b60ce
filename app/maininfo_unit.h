#pragma once
// The information window: version, the maker's links, thanks, the help
// button and the rotating logo.
#include "app/tlogo.h"
#include "ui/controls.h"
#include "ui/form.h"

#include <memory>
#include <string>
#include <string_view>

// "Version " + the version up to its first blank + " - " + the date.
std::string infozeile(std::string_view version, std::string_view datum);

class Tmaininfo : public ui::TForm {
public:
    Tmaininfo();
    ~Tmaininfo() override;

    std::unique_ptr<ui::TLabel> Info;
    std::unique_ptr<ui::TLabel> Label5;  // the developer; opens the picture window
    std::unique_ptr<ui::TLabel> Label10; // the web address
    std::unique_ptr<ui::TLabel> Label8;  // the contact address
    std::unique_ptr<ui::TLabel> Label4, Label2;
    std::unique_ptr<ui::TLabel> Label13;
    std::unique_ptr<ui::TLabel> Label14, Label15, Label1;
    std::unique_ptr<ui::TLabel> Label3; // under the logo animation
    std::unique_ptr<ui::TLabel> startinfo;
    std::unique_ptr<ui::TImage> Image1, Image3;
    std::unique_ptr<ui::TButton> schliessen;
    std::unique_ptr<ui::TButton> hilfe;

    // The rotating logo; the Info button starts it.
    TLOGO logoanimation;

    void schliessenClick();
    void hilfeClick();
    void Label10Click();
    void Label8Click();
    void Label5Click();
    bool FormCloseQuery() override;
};

extern Tmaininfo* maininfo;
