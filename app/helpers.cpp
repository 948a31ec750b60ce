// The shared text and file helpers of the main window. They keep no state, so
// the background reader may call them beside the main thread.
#include "app/mainunit.h"

#include "platform/files.h"
#include "platform/text.h"

#include <array>

namespace txt = plat::text;

std::string TMainform::strupper1(std::string_view s) { return txt::fold(s); }

// Both texts are cut at their first NUL, and an empty text or part gives false. Only the part is
// trimmed before the case-folded containment test.
bool TMainform::Beinhaltet(std::string_view s, std::string_view part) {
    s = txt::uptoNul(s);
    part = txt::uptoNul(part);
    if (s.empty() || part.empty()) return false;
    return txt::containsFolded(s, txt::trimView(part));
}

// True as soon as any of the six words, each cut at its first NUL and left untrimmed, occurs
// case-folded in s.
bool TMainform::Beinhaltet6(std::string_view s, std::string_view w1, std::string_view w2, std::string_view w3,
                            std::string_view w4, std::string_view w5, std::string_view w6) {
    s = txt::uptoNul(s);
    if (s.empty()) return false;
    for (std::string_view w : {w1, w2, w3, w4, w5, w6})
        if (txt::containsFolded(s, txt::uptoNul(w))) return true;
    return false;
}

bool TMainform::Gleich(std::string_view a, std::string_view b) { return txt::equalsFolded(a, b); }

// Drops bytes below 32, keeping CR and LF when keepcrlf is set, then trims. Bytes of 128 and above
// survive because the test uses the unsigned value.
std::string TMainform::norm(std::string_view s, bool keepcrlf) {
    std::string kept;
    kept.reserve(s.size());
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u >= 32 || (keepcrlf && (u == 10 || u == 13))) kept += c;
    }
    return txt::trim(kept);
}

std::string TMainform::specialtrim(std::string_view s) { return txt::trim(s); }

// Example: C:\M\song.mp3 gives song, assuming a four-character extension. Empty when there is no
// backslash or when the file part has four characters or fewer.
std::string TMainform::Name(std::string_view path) {
    size_t p = path.rfind('\\');
    if (p == std::string_view::npos) return {};
    std::string_view file = path.substr(p + 1);
    if (file.size() <= 4) return {};
    return std::string(file.substr(0, file.size() - 4));
}

// Example: C:\M\a.mp3 gives C:\M; a path without a backslash is returned whole.
std::string TMainform::FilePath2path(std::string_view path) {
    size_t p = path.rfind('\\');
    if (p == std::string_view::npos) return std::string(path);
    return std::string(path.substr(0, p));
}

std::string TMainform::FilePath2file(std::string_view path) {
    size_t p = path.rfind('\\');
    if (p == std::string_view::npos) return {};
    return txt::trim(path.substr(p + 1));
}

bool TMainform::Fileexists2(std::string_view name) { return plat::fileExists(name); }

int32_t TMainform::fileage2(std::string_view name) {
    uint32_t dos = plat::kDos1980;
    // An unreadable age falls back to the 1980 DOS value, so callers always get a date.
    if (!plat::fileAgeDos(name, dos)) dos = plat::kDos1980;
    return static_cast<int32_t>(dos);
}

// The field number is 1-based over feldtrenner: with | as separator, a|b|c and n = 2 give b. A
// number at or below zero, or beyond the last field, gives an empty text.
std::string TMainform::getfield(std::string_view s, int n) {
    if (n <= 0) return {};
    int k = 1;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == feldtrenner) {
            if (k == n) return std::string(s.substr(start, i - start));
            ++k;
            start = i + 1;
        }
    }
    return k == n ? std::string(s.substr(start)) : std::string();
}

// Pads on the left with zeros and keeps only the low digits: int2Hex(255, 4) gives 00FF,
// int2Hex(0x1234, 2) gives 34, and -1 with 8 digits gives FFFFFFFF.
std::string TMainform::int2Hex(int value, int digits) {
    static const char kHex[] = "0123456789ABCDEF";
    int n = digits < 1 ? 1 : digits;
    std::string r(static_cast<size_t>(n), '0');
    // Negative values show their two's complement digits.
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = n - 1; i >= 0 && v != 0; --i) {
        r[static_cast<size_t>(i)] = kHex[v % 16];
        v /= 16;
    }
    return r;
}
