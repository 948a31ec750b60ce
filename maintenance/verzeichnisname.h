#pragma once
// The special functions' cleaner of a text into a folder or file name. Pure,
// with no window, so that it can be fuzzed alone.
#include <string>
#include <string_view>

namespace sortierung {

// s without what a name must not hold: letters, digits, "-", "_", "@" and the
// German umlauts stay, every other run of characters becomes one blank; empty
// for fewer than 4 characters or a text that names a web source.
std::string str2verzeichnis(std::string_view s);

// True for the characters that str2verzeichnis keeps.
bool imNamenErlaubt(char c);

} // namespace sortierung
