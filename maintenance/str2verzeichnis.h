#pragma once
// The special functions' cleaner of texts that become folder or file names.
// The download window keeps a cleaner of its own with another set.
#include <string>
#include <string_view>

namespace spezial {

// True for the characters a cleaned name keeps: every printable character
// of Windows-1252 that a Windows name can hold (letters of every language
// of the code page, digits, punctuation), the blank included; false for
// control characters and for " * / : < > ? \ |.
bool behalten(unsigned char c);

// s with every character that a name cannot hold turned into a blank (one
// for a run, none at the start), without blanks and dots at either end.
// Empty when nothing of s can stand in a name.
std::string reinigen(std::string_view s);

// s cleaned for use as a folder or file name; empty for a text shorter than
// 4 characters once trimmed or one that names a web source.
std::string str2verzeichnis(std::string_view s);

} // namespace spezial
