// The text toolkit of every layer: trimming, letter case, the search's umlaut
// folding and leading numbers, over Windows-1252 byte strings. Pure functions
// without state, safe on any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat::text {

// A blank is any code from 0 to 32: the rule of the program's trim, which
// also takes control characters and the zero byte for blanks.
constexpr bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view trimView(std::string_view s);
std::string_view trimLeftView(std::string_view s);
std::string_view trimRightView(std::string_view s);
inline std::string trim(std::string_view s) { return std::string(trimView(s)); }
// True when the text holds blanks only (or nothing).
inline bool blankOnly(std::string_view s) { return trimView(s).empty(); }

// Trims blanks and tabs only. Command lines and shortcut files keep other
// control characters, since they are part of what is named there.
std::string_view trimSpaceTabView(std::string_view s);

// The text up to its first zero byte, as a C string of the program ends.
std::string_view uptoNul(std::string_view s);

// ASCII letter case: a-z and A-Z alone, every other byte unchanged. Windows
// names, keys and commands compare this way.
constexpr char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
constexpr char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
std::string upperAscii(std::string_view s);
std::string lowerAscii(std::string_view s);
bool equalsNoCaseAscii(std::string_view a, std::string_view b);
bool startsWithNoCaseAscii(std::string_view s, std::string_view prefix);

// The search's folding: a-z to capitals and the German umlauts ä ö ü to
// Ä Ö Ü; ß and every other byte stay as they are.
const std::array<unsigned char, 256>& foldTable();
inline char fold(char c) { return static_cast<char>(foldTable()[static_cast<unsigned char>(c)]); }
std::string fold(std::string_view s);
// Appends the folded bytes of s, so long loops fold without temporaries.
void appendFolded(std::string& out, std::string_view s);
bool equalsFolded(std::string_view a, std::string_view b);
// True when the folded s holds the folded part; an empty part is no match.
bool containsFolded(std::string_view s, std::string_view part);

// The decimal digits at the very start of s, up to the first other byte; no
// digit gives 0. A number beyond `limit` (>= 0) gives `limit`, so a long run
// of digits can never wrap.
long long leadingDigits(std::string_view s, long long limit);
// As leadingDigits after one optional sign ("+" or "-").
long long leadingSignedDigits(std::string_view s, long long limit);

// The leading decimal number of a version text, after its blanks: digits
// with at most one point and further digits; "3.52a" reads 3.52, no digits 0.
double leadingDecimal(std::string_view s);

// v with exactly `decimals` digits after a point, rounded, as "%.*f" in the
// C locale: the point stays a point under any locale the program runs in.
std::string fixedPoint(double v, int decimals);

} // namespace plat::text
