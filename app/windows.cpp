/*
 * Builds every window of the program as a global pointer and tears them down again.
 * createAllWindows allocates each form with new in one fixed order, starting with the main window.
 * destroyAllWindows deletes them in exactly the reverse of that order and sets each pointer back
 * to null. The two are meant as a pair, create before destroy, and a window added to one list
 * needs its mirror entry in the other so the two orders stay reversed.
 */
#include "app/windows.h"

#include "app/albenexplorer_unit.h"
#include "app/autoclosedialog_unit.h"
#include "app/bildervonmir_unit.h"
#include "app/copyfrage_unit.h"
#include "app/dateicopy_unit.h"
#include "app/debugframe_unit.h"
#include "app/einfuehrung_unit.h"
#include "app/exportliste_unit.h"
#include "app/logo_animation_unit.h"
#include "app/maininfo_unit.h"
#include "app/mainunit.h"
#include "app/meldeform_unit.h"
#include "app/memoryinfo_unit.h"
#include "app/mp3indexerstellen_unit.h"
#include "app/pfadkonvertierung_unit.h"
#include "app/registerform_unit.h"
#include "app/sonbrixkonfig_unit.h"
#include "app/status_unit.h"
#include "app/statusframe_unit.h"
#include "app/subdirectory_unit.h"
#include "app/verzeichniswahl_unit.h"
#include "app/webconfig_unit.h"
#include "links/downloadunit_unit.h"
#include "links/ipcom/ipcom_unit.h"
#include "links/remoteunit_unit.h"
#include "maintenance/dateiloeschen_unit.h"
#include "maintenance/doppeltesmp3_unit.h"
#include "maintenance/ignorieren_unit.h"
#include "maintenance/loeschpfad_unit.h"
#include "maintenance/spezialfunktionen_unit.h"
#include "maintenance/zukleinesmp3_unit.h"
#include "maintenance/zusatzoptionen_unit.h"
#include "mp3info/tageditor_unit.h"

// Every global here is overwritten without checking its old value, so a second call without
// destroyAllWindows in between would leave the first set of windows allocated and unreachable.
void createAllWindows() {
    Mainform = new TMainform();
    // The main window's creation step runs right after its constructor, so it has finished before
    // any later window is constructed.
    Mainform->FormCreate();
    maininfo = new Tmaininfo();
    mp3indexerstellen = new Tmp3indexerstellen();
    verzeichniswahl = new Tverzeichniswahl();
    webconfig = new Twebconfig();
    statusframe = new Tstatusframe();
    Tageditor = new TTageditor();
    dateiloeschen = new Tdateiloeschen();
    sonbrixkonfig = new Tsonbrixkonfig();
    spezialfunktionen = new Tspezialfunktionen();
    zukleinesmp3 = new Tzukleinesmp3();
    doppeltesmp3 = new Tdoppeltesmp3();
    ignorieren = new Tignorieren();
    Dateicopy = new TDateicopy();
    CopyFrage = new TCopyFrage();
    Status = new TStatus();
    loeschpfad = new Tloeschpfad();
    subdirectory = new Tsubdirectory();
    bildervonmir = new Tbildervonmir();
    einfuehrung = new Teinfuehrung();
    debugframe = new Tdebugframe();
    Zusatzoptionen = new TZusatzoptionen();
    exportliste = new Texportliste();
    Logo_animation = new TLogo_animation();
    AlbenExplorer = new TAlbenExplorer();
    remoteunit = new Tremoteunit();
    Autoclosedialog = new TAutoclosedialog();
    downloadunit = new Tdownloadunit();
    meldeform = new Tmeldeform();
    registerform = new Tregisterform();
    ipcom = new Tipcom();
    pfadkonvertierung = new Tpfadkonvertierung();
    memoryinfo = new Tmemoryinfo();
}

// Walks the creation list backwards, so a window is always deleted before any window created
// earlier than it. Because each pointer is reset to nullptr right after its delete, a second call
// only deletes null pointers, which the language defines as doing nothing.
void destroyAllWindows() {
    delete memoryinfo;
    memoryinfo = nullptr;
    delete pfadkonvertierung;
    pfadkonvertierung = nullptr;
    delete ipcom;
    ipcom = nullptr;
    delete registerform;
    registerform = nullptr;
    delete meldeform;
    meldeform = nullptr;
    delete downloadunit;
    downloadunit = nullptr;
    delete Autoclosedialog;
    Autoclosedialog = nullptr;
    delete remoteunit;
    remoteunit = nullptr;
    delete AlbenExplorer;
    AlbenExplorer = nullptr;
    delete Logo_animation;
    Logo_animation = nullptr;
    delete exportliste;
    exportliste = nullptr;
    delete Zusatzoptionen;
    Zusatzoptionen = nullptr;
    delete debugframe;
    debugframe = nullptr;
    delete einfuehrung;
    einfuehrung = nullptr;
    delete bildervonmir;
    bildervonmir = nullptr;
    delete subdirectory;
    subdirectory = nullptr;
    delete loeschpfad;
    loeschpfad = nullptr;
    delete Status;
    Status = nullptr;
    delete CopyFrage;
    CopyFrage = nullptr;
    delete Dateicopy;
    Dateicopy = nullptr;
    delete ignorieren;
    ignorieren = nullptr;
    delete doppeltesmp3;
    doppeltesmp3 = nullptr;
    delete zukleinesmp3;
    zukleinesmp3 = nullptr;
    delete spezialfunktionen;
    spezialfunktionen = nullptr;
    delete sonbrixkonfig;
    sonbrixkonfig = nullptr;
    delete dateiloeschen;
    dateiloeschen = nullptr;
    delete Tageditor;
    Tageditor = nullptr;
    delete statusframe;
    statusframe = nullptr;
    delete webconfig;
    webconfig = nullptr;
    delete verzeichniswahl;
    verzeichniswahl = nullptr;
    delete mp3indexerstellen;
    mp3indexerstellen = nullptr;
    delete maininfo;
    maininfo = nullptr;
    // The main window goes last, mirroring its place as the first one created.
    delete Mainform;
    Mainform = nullptr;
}
