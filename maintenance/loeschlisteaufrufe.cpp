// The preferred-deletion list of the duplicate page and the commands on the
// last run's journal.
#include "maintenance/loeschpfad_unit.h"
#include "maintenance/spezialfunktionen_unit.h"
#include "maintenance/undobefehle.h"

void Tspezialfunktionen::verz_hinzufuegenClick() {
    if (loeschpfad) loeschpfad->ShowModal();
}

void Tspezialfunktionen::memo_clearClick() { loeschlaufwerke->clear(); }

void Tspezialfunktionen::loeschlaufwerkeDblClick() {
    if (loeschpfad) loeschpfad->Show();
}

void Tspezialfunktionen::undolastClick() { undobefehle::rueckgaengig(); }
void Tspezialfunktionen::delete_dClick() { undobefehle::loeschen(); }
void Tspezialfunktionen::BetrachtenClick() { undobefehle::betrachten(); }
