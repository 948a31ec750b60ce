#pragma once
// The special functions' cleaner of texts that become folder or file names.
// The download window keeps a cleaner of its own with another set.
#include <string>
#include <string_view>

namespace spezial {

// True for the characters a cleaned name keeps: the blank, "-", "_", the
// digits, "@" and "A" to "Z", "a" to "z" and the German umlauts and sharp s.
bool behalten(unsigned char c);

// s cleaned for use as a folder or file name; empty for a text shorter than
// 4 characters once trimmed or one that names a web source.
std::string str2verzeichnis(std::string_view s);

} // namespace spezial
