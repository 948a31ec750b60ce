// The result list's information command: the tag editor for the current row.
#include "app/mainunit.h"

#include "mp3info/getlength.h"
#include "mp3info/tageditor_unit.h"
#include "ui/dialogs.h"

void TMainform::MP3Info1Click() {
    if (!ergebnisvorhanden()) return;
    // The reader writes into the result lists, which the editor's save
    // changes; it starts again with the next search.
    Debug("Thread 01:1 stoppen");
    if (getlengththread) getlengththread->anhalten();
    const int r = Stringgrid1->row();
    std::string path = StringGrid2->cell(0, r);
    Debug("MP3 Info: " + path);
    if (!checktodownload(path)) return;
    if (Fileexists2(path)) {
        if (Tageditor) Tageditor->anzeigen(path, r + 1, Stringgrid1->rowCount());
    } else if (path.size() > 1) {
        ui::messageDlg("MP3 nicht auffindbar!\n\r\n\r" + path, ui::MsgType::Information, ui::mbOK);
    }
}
