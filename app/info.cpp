// The main window's information commands: the Info button, the help page
// (F1) and the memory window (Ctrl+M).
#include "app/mainunit.h"

#include "app/maininfo_unit.h"
#include "app/memoryinfo_unit.h"
#include "ui/app.h"
#include "ui/shortcut.h"

void TMainform::infoelementeanlegen() {
    ui::addShortcut(*this, ui::VK_F1, false, [this] { HilfeExecute(); });
    ui::addShortcut(*this, 'M', true, [this] { MeminfoExecute(); });
}

void TMainform::B_InfoClick() {
    if (!maininfo) return;
    ui::beep();
    maininfo->Info->setCaption(infozeile(programmversion, programmdatum));
    ui::TLabel& ort = *maininfo->startinfo;
    ort.setCaption(programmverzeichnis);
    ort.setLeft(static_cast<int>(maininfo->width() / 2.0 - ort.width() / 2.0));
    Debug("Infoframe anzeigen / 3D-Logo-Thrad starten");
    maininfo->logoanimation.start(maininfo, 152, 104, 289, 225);
    maininfo->ShowModal();
    // A close that bypassed the close query must not leave the figure turning.
    maininfo->logoanimation.stop();
}

void TMainform::HilfeExecute() {
    if (maininfo) maininfo->hilfe->click();
}

void TMainform::MeminfoExecute() {
    if (memoryinfo) memoryinfo->Show();
}
