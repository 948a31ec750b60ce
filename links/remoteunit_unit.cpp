#include "links/remoteunit_unit.h"

#include "links/comunit.h"

Tremoteunit* remoteunit = nullptr;

namespace {
int dialogzustand = 0;   // dialogue state of the terminal
std::string zeilenpuffer; // received line so far
bool dosumlaute = false;
} // namespace

Tremoteunit::Tremoteunit() : ui::TForm("remoteunit", "COM-Trace") {}

void Tremoteunit::remotefirst() {
    if (!comport) comport = new TCOM();
    dialogzustand = 0;
    zeilenpuffer.clear();
    dosumlaute = false;
}
