#include "soundserver/soundserver_NichtDoppeltStarten.h"

#include "platform/mutex.h"
#include "platform/winpath.h"
#include "ui/dialogs.h"

bool soundserverNichtDoppeltStarten() {
    // Without a runtime folder of the user's own the lock cannot be held
    // where no other user reaches it.
    if (plat::runtimeFolder().empty()) {
        ui::warnung(plat::printRuntimeFolderNote("Sonbrix_Soundserver"));
        return false;
    }
    if (plat::acquireNamedMutex("SonbrixSoundserver")) return true;
    ui::showMessage("Anwendung l\xE4uft bereits!");
    return false;
}
