#include "soundserver/soundserver_NichtDoppeltStarten.h"

#include "platform/mutex.h"
#include "ui/dialogs.h"

bool soundserverNichtDoppeltStarten() {
    if (plat::acquireNamedMutex("SonbrixSoundserver")) return true;
    ui::showMessage("Anwendung l\xE4uft bereits!");
    return false;
}
