#pragma once
// The program's own pictures, drawn at build time by dist/bildergen.cpp:
// "logo", "splash0" to "splash22" and "bildervonmir", as PNG bytes.
#include <string_view>

namespace bilder {

// The picture's bytes; empty for an unknown name.
std::string_view daten(std::string_view name);

} // namespace bilder
