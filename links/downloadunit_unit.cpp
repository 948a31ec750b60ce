#include "links/downloadunit_unit.h"

Tdownloadunit* downloadunit = nullptr;

Tdownloadunit::Tdownloadunit() : ui::TForm("downloadunit", "Sonbrix-Download-Tool") {}

// No transfer runs before the download queue can start one.
void Tdownloadunit::httpAbort() {}
void Tdownloadunit::httpDisconnect() {}
bool Tdownloadunit::httpConnected() const { return false; }
