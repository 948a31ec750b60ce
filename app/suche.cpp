// The search of the main window.
#include "app/mainunit.h"

void TMainform::SucheMP3() {
    // The index loader and the search are not part of this build yet; with
    // an empty search box the start sequence has nothing to show.
}

void TMainform::suchverfahrenanzeige() {
    TEinstellungen& e = einstellungen;
    if (e.Suchverfahren != 'g' && e.Suchverfahren != 'u' && e.Suchverfahren != 'o') e.Suchverfahren = 'g';
    if (e.Suchquelle != 't' && e.Suchquelle != 'a' && e.Suchquelle != 'g') e.Suchquelle = 't';
}
