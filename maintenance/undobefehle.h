#pragma once
// The commands of the group "letztes Erg." on the page "Doppelte finden":
// undo the markings, delete the marked files for good, view the journal.
namespace undobefehle {

void rueckgaengig();  // "Rückgängig"
void loeschen();      // "Löschen"
void betrachten();    // "Betrachten"

} // namespace undobefehle
