// The special functions' folder-name cleaner over arbitrary bytes: it never
// crashes, and what it builds holds only the kept characters, begins and
// ends with no blank, and cannot climb out of the folder it is put in.
#include "maintenance/str2verzeichnis.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
void pruefe(bool ok) {
    if (!ok) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string ein(reinterpret_cast<const char*>(data), size);
    const std::string aus = spezial::str2verzeichnis(ein);
    pruefe(aus.size() <= ein.size());
    for (char c : aus) pruefe(spezial::behalten(static_cast<unsigned char>(c)));
    for (char c : std::string("\\/:*?\"<>|")) pruefe(aus.find(c) == std::string::npos);
    if (!aus.empty()) {
        // Never "." or "..", never hidden, never a name Windows would cut.
        pruefe(aus.front() != ' ' && aus.back() != ' ' && aus.front() != '.' && aus.back() != '.');
        pruefe(aus.find("  ") == std::string::npos || ein.find(' ') != std::string::npos);
    }
    // Cleaning is idempotent for names long enough to stay.
    if (aus.size() >= 4) pruefe(spezial::str2verzeichnis(aus) == aus);
    return 0;
}
