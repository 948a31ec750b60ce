#pragma once
// The journal's lock as the windows show it: a wait for another program's
// lock in the progress window (closing it stops the wait), and a file
// system without locks as a line in the debug log.
#include "maintenance/undojournal.h"

#include <string>

namespace undojournal {

Sperre fenstersperre(const std::string& journal);

} // namespace undojournal
