#pragma once
// The reason a failed system call gives, as the programs show it in their
// messages: German, as a German desktop words it, in CP1252. The programs run
// under any host locale, so the texts are ours and do not depend on the
// C library's message catalogues being installed or chosen.
#include <string>

namespace plat {

// Reason for the errno value `e`; a value without a text of its own reads
// "Unbekannter Fehler <e>".
std::string errorText(int e);

// Reason for a failed name lookup (getaddrinfo's return value).
std::string lookupErrorText(int gaiError);

} // namespace plat
