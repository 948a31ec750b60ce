// The preferred-deletion list of the duplicate page and the commands on the
// last run's journal.
#include "maintenance/spezialfunktionen_unit.h"

void Tspezialfunktionen::verz_hinzufuegenClick() {}
void Tspezialfunktionen::memo_clearClick() {}
void Tspezialfunktionen::loeschlaufwerkeDblClick() {}
void Tspezialfunktionen::undolastClick() {}
void Tspezialfunktionen::delete_dClick() {}
void Tspezialfunktionen::BetrachtenClick() {}
