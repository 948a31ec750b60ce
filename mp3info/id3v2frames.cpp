// The ID3v2 byte codec: frame parsing and the tag build, no file access.
#include <cstring>
#include <stdexcept>
#include <utility>

#include "mp3info/id3v1.h"
#include "mp3info/id3v2.h"
#include "platform/cp1252.h"
#include "platform/text.h"

const char* const wertungmagic = "SONBRIX";

namespace {

namespace txt = plat::text;

constexpr char kFeldtrenner = '\xA1';

uint32_t frameBe32(const unsigned char* b) {
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

uint32_t syncsafe32(const unsigned char* b) {
    return uint32_t(b[0] & 0x7F) << 21 | uint32_t(b[1] & 0x7F) << 14 |
           uint32_t(b[2] & 0x7F) << 7 | uint32_t(b[3] & 0x7F);
}

// FF 00 stands for FF wherever a writer had to break a false frame sync.
std::string resynchronise(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        r += s[i];
        if (static_cast<unsigned char>(s[i]) == 0xFF && i + 1 < s.size() && s[i + 1] == '\0') ++i;
    }
    return r;
}

void appendCodePoint(std::string& out, char32_t cp) {
    const int b = plat::unicodeToCp1252(cp);
    out += b < 0 ? '?' : static_cast<char>(b);
}

// UTF-16 text; a byte-order mark (at the start or before a later string of a
// list) sets the byte order, big-endian unless a mark says otherwise for
// encoding 2, little-endian for encoding 1 without mark.
std::string fromUtf16(std::string_view s, bool bigEndian) {
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        auto unit = [&](size_t k) -> char32_t {
            return bigEndian ? char32_t(p[2 * k]) << 8 | p[2 * k + 1]
                             : char32_t(p[2 * k + 1]) << 8 | p[2 * k];
        };
        char32_t u = unit(i);
        if (u == 0xFEFF) continue;
        if (u == 0xFFFE) { bigEndian = !bigEndian; continue; }
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            const char32_t lo = unit(i + 1);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                appendCodePoint(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                ++i;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF) { out += '?'; continue; }
        appendCodePoint(out, u);
    }
    return out;
}

// Text of an encoded string as Windows-1252; encoding 0 stays as it stands.
std::string decodeText(unsigned char enc, std::string_view s) {
    switch (enc) {
    case 1: return fromUtf16(s, false);
    case 2: return fromUtf16(s, true);
    case 3: return plat::utf8ToCp1252(s, '?');
    default: return std::string(s);
    }
}

// Length of the description that ends at its terminator; `after` is where
// the next string starts (npos when there is no terminator).
size_t terminated(unsigned char enc, std::string_view s, size_t& after) {
    if (enc == 1 || enc == 2) {
        for (size_t i = 0; i + 1 < s.size(); i += 2)
            if (s[i] == '\0' && s[i + 1] == '\0') { after = i + 2; return i; }
    } else {
        const size_t z = s.find('\0');
        if (z != std::string_view::npos) { after = z + 1; return z; }
    }
    after = std::string_view::npos;
    return s.size();
}

// Frame data as this program writes it (encoding 0, empty descriptions), so
// that the frame rules below see every other writer's frames the same way.
std::string normalised(std::string_view id, const std::string& d) {
    if (d.empty()) return d;
    const unsigned char enc = static_cast<unsigned char>(d[0]);
    if (enc > 3) return d;
    if (id == "COMM") {
        if (d.size() < 4) return d;
        const std::string_view rest = std::string_view(d).substr(4);
        size_t after = 0;
        terminated(enc, rest, after);
        // Without a terminator there is no description: the rest is the
        // comment, all of it (none of its letters is a terminator).
        std::string r;
        r += '\0';
        r.append(d, 1, 3);
        r += '\0';
        r += decodeText(enc, after == std::string_view::npos ? rest : rest.substr(after));
        return r;
    }
    if (id == "WXXX") {
        const std::string_view rest = std::string_view(d).substr(1);
        size_t after = 0;
        const size_t len = terminated(enc, rest, after);
        // The URL follows its description; the description is no part of it.
        if (after != std::string_view::npos)
            return std::string(2, '\0') + std::string(rest.substr(after)); // the URL is always Latin-1
        if (enc == 0) return d;
        return std::string(1, '\0') + decodeText(enc, rest.substr(0, len));
    }
    if (enc == 0) return d;
    if (id[0] == 'T') return std::string(1, '\0') + decodeText(enc, std::string_view(d).substr(1));
    return d;
}

// A COMM frame's description as text; empty when it has none (a frame
// without a terminated description has none). Taggers write an empty UTF-16
// description as a lone byte-order mark (FF FE 00 00 or FE FF 00 00).
std::string commbeschreibung(const std::string& d) {
    if (d.size() < 4) return {};
    const unsigned char enc = static_cast<unsigned char>(d[0]);
    if (enc > 3) return {};
    size_t after = 0;
    const std::string_view rest = std::string_view(d).substr(4);
    const size_t len = terminated(enc, rest, after);
    if (after == std::string_view::npos) return {};
    return decodeText(enc, rest.substr(0, len));
}

// The genre that a TCON of an ID3v2.3 reference alone names: "(17)" is the
// ID3v1 genre 17, "(RX)" and "(CR)" are "Remix" and "Cover". Empty for any
// other text.
std::string genreverweis(std::string_view t) {
    if (t.size() < 3 || t.front() != '(' || t.back() != ')') return {};
    const std::string_view code = t.substr(1, t.size() - 2);
    if (code == "RX") return "Remix";
    if (code == "CR") return "Cover";
    if (code.empty() || code.size() > 3) return {};
    int n = 0;
    for (char c : code) {
        if (c < '0' || c > '9') return {};
        n = n * 10 + (c - '0');
    }
    return n <= id3maxgenre ? id3genres[n] : std::string();
}

// A character that ISO-8859-1 lacks: Windows-1252 puts its dashes, quotes
// and the euro sign where ISO-8859-1 has control codes, so such a value read
// as encoding 00 shows those codes in every other program.
bool ausserhalbLatin1(std::string_view v) {
    for (char c : v)
        if (plat::cp1252ToUnicode(static_cast<unsigned char>(c)) > 0xFF) return true;
    return false;
}

// Encoding 01 of ID3v2.3: UTF-16 with a byte-order mark (little-endian).
std::string alsUtf16(std::string_view v) {
    std::string r = "\xFF\xFE";
    for (char c : v) {
        const char32_t u = plat::cp1252ToUnicode(static_cast<unsigned char>(c));
        r += static_cast<char>(u & 0xFF);
        r += static_cast<char>(u >> 8);
    }
    return r;
}

} // namespace

uint32_t TID3v2Tag::tagsize(const unsigned char* header) { return syncsafe32(header + 6); }
uint32_t TID3v2Tag::framesize(const unsigned char* b) { return frameBe32(b); }
std::string TID3v2Tag::cleanstring(std::string_view s) { return TID3Tag::cleanstring(s); }

std::string* TID3v2Tag::field(std::string_view id) {
    if (id == "TRCK") return &TRCK;
    if (id == "TIT2") return &TIT2;
    if (id == "TPE1") return &TPE1;
    if (id == "TALB") return &TALB;
    if (id == "TYER") return &TYER;
    if (id == "TCON") return &TCON;
    if (id == "COMM") return &COMM;
    if (id == "TOPE") return &TOPE;
    if (id == "TCOM") return &TCOM;
    if (id == "WXXX") return &WXXX;
    if (id == "TCOP") return &TCOP;
    if (id == "TENC") return &TENC;
    if (id == "PRIV") return &PRIV;
    return nullptr;
}

void TID3v2Tag::parsebody(const unsigned char* header, std::string_view raw) {
    for (const char* id : {"TRCK", "TIT2", "TPE1", "TALB", "TYER", "TCON", "COMM", "TOPE",
                           "TCOM", "WXXX", "TCOP", "TENC", "PRIV"})
        field(id)->clear();
    const unsigned char version = header[3];
    const unsigned char flags = header[5];
    const bool v23 = version == 3, v24 = version == 4;

    // ID3v2.3 unsynchronises the whole tag; its frame sizes count the bytes
    // as they were before. Otherwise the bytes are read where they lie: a
    // tag of a megabyte of pictures is not copied for a few texts.
    std::string resynchronised;
    std::string_view body = raw;
    if (v23 && (flags & 0x80)) {
        resynchronised = resynchronise(raw);
        body = resynchronised;
    }
    size_t pos = 0;
    if ((v23 || v24) && (flags & 0x40) && body.size() >= 4) {
        const auto* b = reinterpret_cast<const unsigned char*>(body.data());
        // 2.3 counts the extended header without its size bytes, 2.4 with them.
        const uint64_t ext = v23 ? uint64_t(frameBe32(b)) + 4 : uint64_t(syncsafe32(b));
        pos = ext > body.size() ? body.size() : static_cast<size_t>(ext);
    }

    // The comment is the last COMM frame without a description; described
    // ones (iTunes' normalisation data and the like) count only while there
    // is none of those.
    bool kommentarohnebeschreibung = false;
    // Players add private frames of their own (owner "WM/..."): once one
    // with this program's rating is read, only another such one replaces it.
    bool privmitwertung = false;
    while (body.size() - pos >= 10) {
        const auto* h = reinterpret_cast<const unsigned char*>(body.data() + pos);
        std::string id(reinterpret_cast<const char*>(h), 4);
        uint64_t size = frameBe32(h + 4);
        // 2.4 sizes are synchsafe; a size with a high bit set cannot be, so
        // the writer put a plain number there.
        if (v24 && !((h[4] | h[5] | h[6] | h[7]) & 0x80)) size = syncsafe32(h + 4);
        const unsigned char fmt = h[9];
        pos += 10;
        if (size > body.size() - pos) break; // an incomplete frame is dropped
        const std::string_view daten = body.substr(pos, static_cast<size_t>(size));
        pos += static_cast<size_t>(size);
        id = txt::trim(id);
        std::string* target = field(id);
        // Other frames (pictures above all) are skipped without a copy.
        if (!target) continue;
        std::string d(daten);

        bool compressed = fmt >= 0x80;
        if (v24) {
            compressed = compressed || (fmt & 0x08);
            if (fmt & 0x01) d.erase(0, d.size() < 4 ? d.size() : 4); // data length indicator
            if ((fmt & 0x02) || (flags & 0x80)) d = resynchronise(d);
        }
        if (id == "COMM") {
            // A compressed frame's description cannot be read: it counts as described.
            const std::string beschreibung = compressed ? std::string() : commbeschreibung(d);
            const bool ohne = !compressed && beschreibung.empty();
            // iTunes files its normalisation, gapless and padding data
            // ("iTunNORM", "iTunSMPB", "iTunPGAP") as described comments:
            // data, never the comment.
            if (beschreibung.rfind("iTun", 0) == 0) continue;
            if (kommentarohnebeschreibung && !ohne) continue;
            kommentarohnebeschreibung = kommentarohnebeschreibung || ohne;
        }
        if (compressed) {
            // A compressed private frame is none of this program's.
            if (!(id == "PRIV" && privmitwertung)) target->clear();
            continue;
        }
        d = normalised(id, d);
        for (char& c : d)
            if (c == '\0') c = ' ';
        if (id == "WXXX" && d.size() > 2) {
            d[0] = d[1] = ' ';
        } else if (id == "COMM") {
            // Encoding, language and the description's terminator are no
            // comment: a frame of no more than these holds the empty one.
            for (size_t i = 0; i < 5 && i < d.size(); ++i) d[i] = ' ';
        } else if (id == "PRIV" && d.size() > 1) {
            d[0] = ' ';
        } else if (id == "TCON") {
            // A reference alone names its genre; text behind a reference is
            // the genre's own text.
            std::string genre = genreverweis(txt::trim(d));
            if (!genre.empty()) {
                d = std::move(genre);
            } else if (d.size() > 4) {
                const size_t p = d.find(')');
                if (p != std::string::npos) {
                    d.erase(0, p);
                    d[0] = ' ';
                }
            }
        }
        std::string value = cleanstring(txt::trim(d));
        if (id == "PRIV") {
            int wertung = 0;
            std::string gruppe;
            const bool mitwertung = readwertunggruppe(value, wertung, gruppe);
            if (privmitwertung && !mitwertung) continue;
            privmitwertung = mitwertung;
        }
        *target = std::move(value);
    }
}

std::string TID3v2Tag::maketag() {
    static const char* const order[] = {"TIT2", "TPE1", "TALB", "TYER", "TCON", "TRCK", "TOPE",
                                        "TCOM", "WXXX", "COMM", "TCOP", "TENC", "PRIV"};
    bool any = false;
    for (const char* id : order) {
        std::string* f = field(id);
        *f = txt::trim(*f);
        if (!f->empty()) any = true;
    }
    if (!any) return {};
    std::string t("ID3\x03\x00\x00\x00\x00\x00\x00", 10);
    for (const char* id : order) {
        const std::string& v = *field(id);
        if (v.empty()) continue;
        // Text that ISO-8859-1 can hold stays in encoding 00, byte for byte;
        // other text goes as UTF-16. The URL is Latin-1 by the standard, the
        // private frame's payload is bytes.
        const bool utf16 = (id[0] == 'T' || std::strcmp(id, "COMM") == 0) && ausserhalbLatin1(v);
        std::string d;
        if (std::strcmp(id, "WXXX") == 0)
            d = std::string(2, '\0') + v;
        else if (std::strcmp(id, "COMM") == 0 && utf16)
            d = std::string("\x01" "ENG" "\xFF\xFE\0\0", 8) + alsUtf16(v);
        else if (std::strcmp(id, "COMM") == 0)
            d = std::string(1, '\0') + "ENG" + '\0' + v;
        else if (utf16)
            d = "\x01" + alsUtf16(v);
        else
            d = std::string(1, '\0') + v;
        if (d.size() > 0xFFFFFFFFu) throw std::length_error("ID3v2-Frame zu gro\xDF");
        const uint32_t n = static_cast<uint32_t>(d.size());
        t += id;
        t += static_cast<char>(n >> 24);
        t += static_cast<char>(n >> 16);
        t += static_cast<char>(n >> 8);
        t += static_cast<char>(n);
        t.append(2, '\0');
        t += d;
    }
    t.append(30, '\0');
    const size_t body = t.size() - 10;
    // The synchsafe size field holds 28 bits.
    if (body > 0x0FFFFFFFu) throw std::length_error("ID3v2-Tag zu gro\xDF");
    t[6] = static_cast<char>((body >> 21) & 0x7F);
    t[7] = static_cast<char>((body >> 14) & 0x7F);
    t[8] = static_cast<char>((body >> 7) & 0x7F);
    t[9] = static_cast<char>(body & 0x7F);
    return t;
}

std::string wertunggruppe(int rating, std::string_view group) {
    std::string s(wertungmagic);
    s += kFeldtrenner;
    s += static_cast<char>('0' + (rating < 1 ? 1 : rating > 5 ? 5 : rating));
    s += kFeldtrenner;
    s += group;
    return s;
}

bool readwertunggruppe(std::string_view payload, int& rating, std::string& group) {
    std::string parts[3];
    size_t k = 0;
    for (char c : payload) {
        if (c == kFeldtrenner) {
            if (++k == 3) break;
        } else {
            parts[k] += c;
        }
    }
    for (auto& p : parts) p = txt::trim(p);
    if (txt::upperAscii(parts[0]) != wertungmagic) return false;
    // A number as a whole (optional sign); anything else counts as 1.
    const std::string& r = parts[1];
    long v = 1;
    size_t i = (!r.empty() && (r[0] == '-' || r[0] == '+')) ? 1 : 0;
    bool ok = i < r.size();
    long acc = 0;
    for (; ok && i < r.size(); ++i) {
        if (r[i] < '0' || r[i] > '9') ok = false;
        else if (acc < 1000000) acc = acc * 10 + (r[i] - '0');
    }
    if (ok) v = r[0] == '-' ? -acc : acc;
    rating = v < 1 ? 1 : v > 5 ? 5 : static_cast<int>(v);
    group = parts[2];
    return true;
}
