/*
 * Converts between CP1252 bytes and Unicode; only the bytes 0x80..0x9F differ from their code
 * points, and only they go through the table. Encoding parses UTF-8 by hand and writes the
 * replacement byte for each malformed sequence and for each character that CP1252 lacks.
 */
#include "platform/cp1252.h"

namespace plat {
namespace {
// 0x80..0x9F; the rest of the bytes are Latin-1.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Picks 1 to 4 bytes by the code point's range; e.g. 0xE9 is below 0x800 and gives 0xC3 0xA9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
} // namespace

char32_t cp1252ToUnicode(unsigned char b) {
    if (b >= 0x80 && b < 0xA0) return kHigh[b - 0x80];
    return b;
}

int unicodeToCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    // A linear scan; an entry found at index i is the byte 0x80 + i.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) return 0x80 + i;
    return -1;
}

std::string cp1252ToUtf8(std::string_view s) {
    std::string out;
    // Reserves a quarter extra, as each byte from 0x80 up grows to two or three UTF-8 bytes.
    out.reserve(s.size() + s.size() / 4);
    for (unsigned char b : s) {
        if (b < 0x80) out += static_cast<char>(b);
        else appendUtf8(out, cp1252ToUnicode(b));
    }
    return out;
}

std::string utf8ToCp1252(std::string_view s, char replacement, bool* lossless) {
    std::string out;
    out.reserve(s.size());
    bool ok = true;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) { out += static_cast<char>(c); ++i; continue; }
        // Lead bytes 0xC2..0xDF, 0xE0..0xEF and 0xF0..0xF7 give lengths 2, 3 and 4; continuation
        // bytes and 0xC0 or 0xC1 give 0.
        int len = (c >= 0xF0 && c < 0xF8) ? 4 : (c >= 0xE0) ? 3 : (c >= 0xC2 && c < 0xE0) ? 2 : 0;
        if (c >= 0xF8) len = 0;
        char32_t cp = 0;
        bool valid = len > 0 && i + len <= s.size();
        if (valid) {
            // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for a length
            // of 2, 3 or 4.
            cp = c & (0x7F >> len);
            for (int k = 1; k < len; ++k) {
                unsigned char cc = static_cast<unsigned char>(s[i + k]);
                if ((cc & 0xC0) != 0x80) { valid = false; break; }
                cp = (cp << 6) | (cc & 0x3F);
            }
            // Overlong forms and surrogates are not characters.
            if (valid && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                          (cp >= 0xD800 && cp <= 0xDFFF)))
                valid = false;
        }
        // Only one byte is consumed, so each following byte is tried again as a start; a lone 0xE2
        // 0x82 at the end gives two replacements.
        if (!valid) { out += replacement; ok = false; ++i; continue; }
        int b = unicodeToCp1252(cp);
        // A well-formed character outside CP1252 consumes its whole sequence but gives one
        // replacement.
        if (b < 0) { out += replacement; ok = false; }
        else out += static_cast<char>(b);
        i += len;
    }
    if (lossless) *lossless = ok;
    return out;
}

} // namespace plat
