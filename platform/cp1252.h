#pragma once
// Every text of the programs is a Windows-1252 byte string; this is the one
// table that turns it into Unicode and back, at the edges only (Qt, host file
// names).
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// Unicode code point of one CP1252 byte; the five bytes Windows leaves
// undefined (0x81 0x8D 0x8F 0x90 0x9D) map to the C1 controls of that number.
char32_t cp1252ToUnicode(unsigned char b);

// CP1252 byte of a code point, or -1 when CP1252 has no such character.
int unicodeToCp1252(char32_t cp);

std::string cp1252ToUtf8(std::string_view s);

// Characters that CP1252 lacks (and invalid UTF-8) become `replacement`.
// `lossless` (optional) reports whether every character was representable.
std::string utf8ToCp1252(std::string_view s, char replacement = '?', bool* lossless = nullptr);

} // namespace plat
