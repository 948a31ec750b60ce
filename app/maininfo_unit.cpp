#include "app/maininfo_unit.h"

#include "app/mainunit.h"
#include "platform/shellopen.h"

Tmaininfo* maininfo = nullptr;

Tmaininfo::Tmaininfo() : ui::TForm("maininfo", "Produktinformationen") {
    hilfe = std::make_unique<ui::TButton>(this, "Hilfe");
    hilfe->OnClick = [this] { hilfeClick(); };
    Image1 = std::make_unique<ui::TImage>(this);
}

void Tmaininfo::hilfeClick() {
    std::string page = programmverzeichnis + "\\doc\\index.html";
    if (!TMainform::Fileexists2(page)) return;
    plat::shellExecute(0, "Open", "\"" + page + "\"", "", "", 5);
}
