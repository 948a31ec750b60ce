#pragma once
// The welcome window of the first start.
#include "ui/controls.h"
#include "ui/form.h"

#include <memory>
#include <string>
#include <vector>

class Teinfuehrung : public ui::TForm {
public:
    Teinfuehrung();
    std::unique_ptr<ui::TLabel> Titel;     // "- SONBRIX -"
    std::unique_ptr<ui::TLabel> Entwickler;
    std::unique_ptr<ui::TLabel> Info;      // the version line, filled at the start
    std::unique_ptr<ui::TImage> Image1, Image2;
    std::unique_ptr<ui::TMemo> informationen;
    std::unique_ptr<ui::TButton> schliessen;
    void schliessenClick();

    // The thirteen lines of `informationen`.
    static std::vector<std::string> hinweiszeilen();
};

extern Teinfuehrung* einfuehrung;
