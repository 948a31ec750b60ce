/*
 * Works on CP1252 byte strings. It trims with views that copy nothing, maps ASCII case and folds
 * text for the search through a 256-entry table built at compile time, with a 16-byte vector path
 * for long texts in appendFolded. It also parses leading numbers with clamping, and writes
 * fixed-point numbers independent of the locale.
 */
#include "platform/text.h"

#include <charconv>
#include <cstring>

namespace plat::text {

namespace {

constexpr std::array<unsigned char, 256> makeFoldTable() {
    std::array<unsigned char, 256> t{};
    // Starts from identity for every byte, then moves a-z and the three umlauts 32 down to their
    // capitals.
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<unsigned char>(i);
    for (int c = 'a'; c <= 'z'; ++c) t[static_cast<size_t>(c)] = static_cast<unsigned char>(c - 32);
    t[0xE4] = 0xC4; // ä
    t[0xF6] = 0xD6; // ö
    t[0xFC] = 0xDC; // ü
    return t;
}
constexpr std::array<unsigned char, 256> kFold = makeFoldTable();

// Each step is checked before it is taken, so the value never passes the
// limit and never overflows, however many digits follow.
long long digitsFrom(std::string_view s, size_t i, long long limit) {
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        const int d = s[i] - '0';
        // Example with limit 255 and "256": v goes 2, then 25, then for d=6 (255-6)/10 is 24 < 25,
        // so v becomes 255. Every later digit fails the test again and keeps 255.
        v = (d <= limit && v <= (limit - d) / 10) ? v * 10 + d : limit;
    }
    return v;
}

} // namespace

std::string_view trimLeftView(std::string_view s) {
    size_t b = 0;
    while (b < s.size() && isBlank(s[b])) ++b;
    return s.substr(b);
}

std::string_view trimRightView(std::string_view s) {
    size_t e = s.size();
    while (e > 0 && isBlank(s[e - 1])) --e;
    return s.substr(0, e);
}

std::string_view trimView(std::string_view s) { return trimRightView(trimLeftView(s)); }

std::string_view trimSpaceTabView(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

std::string_view uptoNul(std::string_view s) {
    const size_t z = s.find('\0');
    // Without a zero byte the whole text is returned.
    return z == std::string_view::npos ? s : s.substr(0, z);
}

std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = upperAscii(c);
    return r;
}

std::string lowerAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = lowerAscii(c);
    return r;
}

bool equalsNoCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    return true;
}

bool startsWithNoCaseAscii(std::string_view s, std::string_view prefix) {
    // A prefix longer than s gives false; an empty prefix gives true.
    return s.size() >= prefix.size() && equalsNoCaseAscii(s.substr(0, prefix.size()), prefix);
}

const std::array<unsigned char, 256>& foldTable() { return kFold; }

std::string fold(std::string_view s) {
    std::string r;
    appendFolded(r, s);
    return r;
}

void appendFolded(std::string& out, std::string_view s) {
    const size_t at = out.size();
    out.resize(at + s.size());
    char* d = out.data() + at;
    // Sixteen bytes at a time: every folded byte (a-z, ä ö ü) lies 32
    // above its capital. The search folds each row's text, so this is its
    // inner loop.
    using Bytes = unsigned char __attribute__((vector_size(16)));
    size_t i = 0;
    for (; i + 16 <= s.size(); i += 16) {
        Bytes x;
        std::memcpy(&x, s.data() + i, 16);
        const Bytes klein = reinterpret_cast<Bytes>((x >= 'a') & (x <= 'z'));
        // Lanes compare as unsigned bytes, so bytes above 127 such as the umlauts are matched
        // correctly.
        const Bytes umlaut = reinterpret_cast<Bytes>((x == 0xE4) | (x == 0xF6) | (x == 0xFC));
        // Example: 'a' (0x61) matches klein and becomes 0x41 'A'; 'A' matches neither mask and
        // stays as it is.
        x -= (klein | umlaut) & 32;
        std::memcpy(d + i, &x, 16);
    }
    // The tail of fewer than 16 bytes goes through the table, giving the same result as the vector
    // path.
    for (; i < s.size(); ++i) d[i] = static_cast<char>(kFold[static_cast<unsigned char>(s[i])]);
}

bool equalsFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

bool containsFolded(std::string_view s, std::string_view p) {
    if (p.empty() || p.size() > s.size()) return false;
    const char first = fold(p[0]);
    // Every start position up to s.size() - p.size() is tried; the folded first byte is compared
    // before the rest.
    for (size_t i = 0; i + p.size() <= s.size(); ++i) {
        if (fold(s[i]) != first) continue;
        size_t k = 1;
        while (k < p.size() && fold(s[i + k]) == fold(p[k])) ++k;
        if (k == p.size()) return true;
    }
    return false;
}

long long leadingDigits(std::string_view s, long long limit) { return digitsFrom(s, 0, limit); }

long long leadingSignedDigits(std::string_view s, long long limit) {
    // A sign counts only at position 0, and "-" negates the clamped value, so -limit is the lowest
    // result; a sign alone gives 0.
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        const long long v = digitsFrom(s, 1, limit);
        return s[0] == '-' ? -v : v;
    }
    return digitsFrom(s, 0, limit);
}

double leadingDecimal(std::string_view text) {
    // The digits accumulate as a double, so long runs lose precision instead of wrapping. Example
    // "3.52a": 3, then + 0.5, then + 0.02. ".5" reads 0.5, while "." and "-1" read 0.
    const std::string_view s = trimLeftView(text);
    size_t i = 0;
    double v = 0;
    bool any = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        v = v * 10 + (s[i] - '0');
        ++i;
        any = true;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            v += (s[i] - '0') * scale;
            scale /= 10;
            ++i;
            any = true;
        }
    }
    return any ? v : 0;
}

std::string fixedPoint(double v, int decimals) {
    char b[400];
    // to_chars ignores the locale. If the text does not fit the 400 bytes, ec is set and the
    // result is empty.
    const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? std::string(b, r.ptr) : std::string();
}

} // namespace plat::text
