// The ID3v2 byte codec: frame parsing and the tag build, no file access.
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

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

namespace {

// The thirteen fields' frames in the order of the data model, and the order
// in which a tag made new lists them.
constexpr const char* kFelder[13] = {"TRCK", "TIT2", "TPE1", "TALB", "TYER", "TCON", "COMM",
                                     "TOPE", "TCOM", "WXXX", "TCOP", "TENC", "PRIV"};
constexpr int kSchreibfolge[13] = {1, 2, 3, 4, 5, 0, 7, 8, 9, 6, 10, 11, 12};
constexpr int kYer = 4, kComm = 6, kWxxx = 9, kPriv = 12;

// ID3v2.2's three-letter frames and their ID3v2.3 names (PIC also changes its
// data, see nach23). Frames without a name here (CRM, LNK, unknown ones) have
// no ID3v2.3 form that keeps them.
struct Id22 {
    const char* alt;
    const char* neu;
};
constexpr Id22 kIds22[] = {
    {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"ETC", "ETCO"}, {"EQU", "EQUA"},
    {"GEO", "GEOB"}, {"IPL", "IPLS"}, {"MCI", "MCDI"}, {"MLL", "MLLT"}, {"PIC", "APIC"}, {"POP", "POPM"},
    {"REV", "RVRB"}, {"RVA", "RVAD"}, {"SLT", "SYLT"}, {"STC", "SYTC"}, {"TAL", "TALB"}, {"TBP", "TBPM"},
    {"TCM", "TCOM"}, {"TCO", "TCON"}, {"TCP", "TCMP"}, {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"},
    {"TEN", "TENC"}, {"TFT", "TFLT"}, {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"},
    {"TMT", "TMED"}, {"TOA", "TOPE"}, {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"}, {"TOT", "TOAL"},
    {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"TPA", "TPOS"}, {"TPB", "TPUB"},
    {"TRC", "TSRC"}, {"TRD", "TRDA"}, {"TRK", "TRCK"}, {"TS2", "TSO2"}, {"TSA", "TSOA"}, {"TSC", "TSOC"},
    {"TSI", "TSIZ"}, {"TSP", "TSOP"}, {"TSS", "TSSE"}, {"TST", "TSOT"}, {"TT1", "TIT1"}, {"TT2", "TIT2"},
    {"TT3", "TIT3"}, {"TXT", "TEXT"}, {"TXX", "TXXX"}, {"TYE", "TYER"}, {"UFI", "UFID"}, {"ULT", "USLT"},
    {"WAF", "WOAF"}, {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"}, {"WPB", "WPUB"},
    {"WXX", "WXXX"},
};

const char* id23von22(std::string_view id) {
    for (const Id22& e : kIds22)
        if (id == e.alt) return e.neu;
    return nullptr;
}

// A frame that the reader may take one of the fields from.
bool feldrahmen(std::string_view id) {
    if (id == "TDRC") return true;
    for (const char* f : kFelder)
        if (id == f) return true;
    return false;
}

// One frame as it stands in the tag.
struct Rahmen {
    std::string id;                // as stored: 3 letters in ID3v2.2, else 4
    unsigned char flags[2] = {0, 0}; // ID3v2.2 has none
    std::string_view daten;        // as stored
};

// The tag body as its frames are read: the whole-tag unsynchronisation of
// 2.2 and 2.3 undone, an extended header skipped.
struct Rumpf {
    unsigned char version = 3, flags = 0;
    std::string speicher; // the resynchronised bytes, when there are any
    std::string_view bytes;
    size_t start = 0;
};

void rumpf(const unsigned char* header, std::string_view raw, Rumpf& r) {
    r.version = header[3];
    r.flags = header[5];
    const bool v24 = r.version == 4;
    // ID3v2.2 and 2.3 unsynchronise the whole tag; their frame sizes count
    // the bytes as they were before. Otherwise the bytes are read where they
    // lie: a tag of a megabyte of pictures is not copied for a few texts.
    r.bytes = raw;
    if (!v24 && (r.flags & 0x80)) {
        r.speicher = resynchronise(raw);
        r.bytes = r.speicher;
    }
    r.start = 0;
    if ((r.version == 3 || v24) && (r.flags & 0x40) && r.bytes.size() >= 4) {
        const auto* b = reinterpret_cast<const unsigned char*>(r.bytes.data());
        // 2.3 counts the extended header without its size bytes, 2.4 with them.
        const uint64_t ext = r.version == 3 ? uint64_t(frameBe32(b)) + 4 : uint64_t(syncsafe32(b));
        r.start = ext > r.bytes.size() ? r.bytes.size() : static_cast<size_t>(ext);
    }
}

// Calls f for every frame in order; ends at the padding (a zero byte where
// an id would begin) and at a frame that does not fit in the body.
template <class F> void rahmenlauf(const Rumpf& r, F&& f) {
    const bool v22 = r.version == 2, v24 = r.version == 4;
    const size_t kopf = v22 ? 6 : 10;
    const std::string_view body = r.bytes;
    size_t pos = r.start;
    while (body.size() - pos >= kopf) {
        const auto* h = reinterpret_cast<const unsigned char*>(body.data() + pos);
        if (h[0] == 0) break;
        Rahmen fr;
        uint64_t size;
        if (v22) {
            fr.id.assign(reinterpret_cast<const char*>(h), 3);
            size = uint64_t(h[3]) << 16 | uint64_t(h[4]) << 8 | h[5];
        } else {
            fr.id.assign(reinterpret_cast<const char*>(h), 4);
            size = frameBe32(h + 4);
            // 2.4 sizes are synchsafe; a size with a high bit set cannot be,
            // so the writer put a plain number there.
            if (v24 && !((h[4] | h[5] | h[6] | h[7]) & 0x80)) size = syncsafe32(h + 4);
            fr.flags[0] = h[8];
            fr.flags[1] = h[9];
        }
        pos += kopf;
        if (size > body.size() - pos) break; // an incomplete frame is dropped
        fr.daten = body.substr(pos, static_cast<size_t>(size));
        pos += static_cast<size_t>(size);
        f(fr);
    }
}

// What the reader took of which frame: the writer replaces those frames of a
// changed field and keeps every other.
struct Quellen {
    long quelle[13] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::string tdrc; // the text of the first TDRC frame
    size_t anzahl = 0; // frames read
};

// Four digits at the start: the year of an ID3v2.4 date.
bool jahrvorne(std::string_view s) {
    if (s.size() < 4) return false;
    for (size_t i = 0; i < 4; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

void auswerten(TID3v2Tag& t, const Rumpf& r, Quellen& q) {
    for (const char* id : kFelder) t.field(id)->clear();
    const bool v24 = r.version == 4;
    // The comment is the last COMM frame without a description; described
    // ones (iTunes' normalisation data and the like) count only while there
    // is none of those.
    bool kommentarohnebeschreibung = false;
    // Players add private frames of their own (owner "WM/..."): once one
    // with this program's rating is read, only another such one replaces it.
    bool privmitwertung = false;
    bool tyer = false, tdrc = false;
    rahmenlauf(r, [&](const Rahmen& fr) {
        const long k = static_cast<long>(q.anzahl++);
        std::string id = txt::trim(fr.id);
        if (r.version == 2) {
            const char* neu = id23von22(id);
            id = neu ? neu : "";
        }
        std::string* target = t.field(id);
        // The year of an ID3v2.4 date where no TYER says it.
        const bool datum = id == "TDRC" && !tdrc;
        // Other frames (pictures above all) are skipped without a copy.
        if (!target && !datum) return;
        if (datum) tdrc = true;
        const int feld = [&] {
            for (int i = 0; i < 13; ++i)
                if (id == kFelder[i]) return i;
            return -1;
        }();
        std::string d(fr.daten);
        const unsigned char fmt = fr.flags[1];
        // Compressed and encrypted frames cannot be read: they are empty.
        bool compressed = fmt >= 0x80 || (r.version == 3 && (fmt & 0x40));
        if (v24) {
            compressed = compressed || (fmt & 0x0C);
            if (fmt & 0x01) d.erase(0, d.size() < 4 ? d.size() : 4); // data length indicator
            if ((fmt & 0x02) || (r.flags & 0x80)) d = resynchronise(d);
        }
        if (datum) {
            if (compressed) return;
            d = normalised("TDRC", d);
            for (char& c : d)
                if (c == '\0') c = ' ';
            q.tdrc = TID3v2Tag::cleanstring(txt::trim(d));
            return;
        }
        if (id == "TYER") tyer = true;
        if (id == "COMM") {
            // A compressed frame's description cannot be read: it counts as described.
            const std::string beschreibung = compressed ? std::string() : commbeschreibung(d);
            const bool ohne = !compressed && beschreibung.empty();
            // iTunes files its normalisation, gapless and padding data
            // ("iTunNORM", "iTunSMPB", "iTunPGAP") as described comments:
            // data, never the comment.
            if (beschreibung.rfind("iTun", 0) == 0) return;
            if (kommentarohnebeschreibung && !ohne) return;
            kommentarohnebeschreibung = kommentarohnebeschreibung || ohne;
        }
        if (compressed) {
            // A compressed private frame is none of this program's.
            if (!(id == "PRIV" && privmitwertung)) {
                target->clear();
                if (id != "PRIV") q.quelle[feld] = k;
            }
            return;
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
        std::string value = TID3v2Tag::cleanstring(txt::trim(d));
        if (id == "PRIV") {
            int wertung = 0;
            std::string gruppe;
            const bool mitwertung = readwertunggruppe(value, wertung, gruppe);
            if (privmitwertung && !mitwertung) return;
            privmitwertung = mitwertung;
            // Only a frame with this program's rating is ever replaced.
            q.quelle[feld] = mitwertung ? k : -1;
        } else {
            q.quelle[feld] = k;
        }
        *target = std::move(value);
    });
    if (!tyer && jahrvorne(q.tdrc)) t.TYER = q.tdrc.substr(0, 4);
}

std::string groesse(uint64_t n, unsigned char version) {
    if (version == 4) {
        if (n > 0x0FFFFFFFu) throw std::length_error("ID3v2-Frame zu gro\xDF");
        return {static_cast<char>((n >> 21) & 0x7F), static_cast<char>((n >> 14) & 0x7F),
                static_cast<char>((n >> 7) & 0x7F), static_cast<char>(n & 0x7F)};
    }
    if (n > 0xFFFFFFFFu) throw std::length_error("ID3v2-Frame zu gro\xDF");
    return {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
            static_cast<char>(n)};
}

std::string rahmenbytes(std::string_view id, unsigned char f0, unsigned char f1, std::string_view d,
                        unsigned char version) {
    std::string r(id);
    r += groesse(d.size(), version);
    r += static_cast<char>(f0);
    r += static_cast<char>(f1);
    r += d;
    return r;
}

// An ID3v2.2 frame in its ID3v2.3 form; false for a frame that has none.
bool nach23(const Rahmen& fr, std::string& out) {
    const char* neu = id23von22(fr.id);
    if (!neu) return false;
    if (fr.id != "PIC") {
        out += rahmenbytes(neu, 0, 0, fr.daten, 3);
        return true;
    }
    // PIC names its picture's format in three letters, APIC by a MIME type.
    if (fr.daten.size() < 4) return false;
    const std::string_view format = fr.daten.substr(1, 3);
    std::string mime;
    if (format == "-->") mime = "-->";
    else if (txt::upperAscii(format) == "JPG") mime = "image/jpeg";
    else mime = "image/" + plat::text::lowerAscii(format);
    std::string d(1, fr.daten[0]);
    d += mime;
    d += '\0';
    d += fr.daten.substr(4);
    out += rahmenbytes(neu, 0, 0, d, 3);
    return true;
}

} // namespace

void TID3v2Tag::parsebody(const unsigned char* header, std::string_view raw) {
    version = header[3];
    Rumpf r;
    rumpf(header, raw, r);
    Quellen q;
    auswerten(*this, r, q);
}

std::string TID3v2Tag::maketag() {
    std::string neu;
    bool unveraendert = false;
    neuertag({}, neu, unveraendert);
    return neu;
}

bool TID3v2Tag::neuertag(std::string_view alt, std::string& neu, bool& unveraendert) {
    neu.clear();
    unveraendert = false;
    bool any = false;
    for (const char* id : kFelder) {
        std::string* f = field(id);
        *f = txt::trim(*f);
        if (!f->empty()) any = true;
    }
    const bool altda = alt.size() >= 10 && alt[0] == 'I' && alt[1] == 'D' && alt[2] == '3';
    const auto* header = reinterpret_cast<const unsigned char*>(alt.data());
    const unsigned char v = altda ? header[3] : 3;
    if (!altda && !any) return true;

    Rumpf r;
    Quellen q;
    TID3v2Tag gelesen;
    std::vector<Rahmen> liste;
    if (altda) {
        const std::string_view body = alt.substr(10, std::min<size_t>(tagsize(header), alt.size() - 10));
        rumpf(header, body, r);
        rahmenlauf(r, [&](const Rahmen& fr) { liste.push_back(fr); });
        // What the reader shows comes from the bytes that it reads.
        Rumpf gelesenerrumpf;
        rumpf(header, body.substr(0, std::min(body.size(), readlimit)), gelesenerrumpf);
        auswerten(gelesen, gelesenerrumpf, q);
    }
    bool geaendert[13];
    bool irgendeins = false;
    for (int i = 0; i < 13; ++i) {
        geaendert[i] = *field(kFelder[i]) != *gelesen.field(kFelder[i]);
        irgendeins = irgendeins || geaendert[i];
    }
    if (altda && !irgendeins) {
        unveraendert = true;
        return true;
    }
    if (v < 2 || v > 4) {
        error = "ID3v2." + std::to_string(v) + "-Tag ist unbekannt und bleibt, wie er ist! (E210)";
        return false;
    }
    if (v == 2 && (header[5] & 0x40)) {
        error = "ID3v2.2-Tag ist komprimiert und bleibt, wie er ist! (E210)";
        return false;
    }
    const unsigned char ziel = v == 4 ? 4 : 3;

    // The frames of the changed fields that the reader read.
    std::vector<int> ersetzt(liste.size(), -1);
    const size_t sichtbar = std::min(liste.size(), q.anzahl);
    for (size_t k = 0; k < sichtbar; ++k) {
        std::string id = txt::trim(liste[k].id);
        if (v == 2) {
            const char* neu23 = id23von22(id);
            id = neu23 ? neu23 : "";
        }
        for (int i = 0; i < 13; ++i) {
            if (!geaendert[i]) continue;
            bool trifft;
            if (i == kComm || i == kWxxx || i == kPriv) trifft = q.quelle[i] == static_cast<long>(k);
            else if (i == kYer) trifft = id == "TYER" || id == "TDRC";
            else trifft = id == kFelder[i];
            if (trifft) ersetzt[k] = i;
        }
    }

    auto neuerrahmen = [&](int i) {
        std::string id = kFelder[i];
        std::string wert = *field(id);
        if (i == kYer && ziel == 4) {
            // ID3v2.4 keeps its date in TDRC: the rest of the old date stays.
            id = "TDRC";
            if (wert.size() == 4 && jahrvorne(wert) && jahrvorne(q.tdrc)) wert += q.tdrc.substr(4);
        }
        // Text that ISO-8859-1 can hold stays in encoding 00, byte for byte;
        // other text goes as UTF-16. The URL is Latin-1 by the standard, the
        // private frame's payload is bytes.
        const bool utf16 = (id[0] == 'T' || i == kComm) && ausserhalbLatin1(wert);
        std::string sprache = "ENG";
        if (i == kComm && q.quelle[kComm] >= 0) {
            const std::string_view alte = liste[static_cast<size_t>(q.quelle[kComm])].daten;
            if (alte.size() >= 4) sprache = std::string(alte.substr(1, 3));
        }
        std::string d;
        if (i == kWxxx)
            d = std::string(2, '\0') + wert;
        else if (i == kComm && utf16)
            d = "\x01" + sprache + std::string("\xFF\xFE\0\0", 4) + alsUtf16(wert);
        else if (i == kComm)
            d = std::string(1, '\0') + sprache + '\0' + wert;
        else if (utf16)
            d = "\x01" + alsUtf16(wert);
        else
            d = std::string(1, '\0') + wert;
        return rahmenbytes(id, 0, 0, d, ziel);
    };

    std::string t("ID3", 3);
    t += static_cast<char>(ziel);
    t.append(6, '\0');
    bool geschrieben[13] = {};
    for (size_t k = 0; k < liste.size(); ++k) {
        const int i = ersetzt[k];
        if (i >= 0) {
            // A changed field's new frame stands where its old one stood.
            if (!geschrieben[i] && !field(kFelder[i])->empty()) t += neuerrahmen(i);
            geschrieben[i] = true;
            continue;
        }
        const Rahmen& fr = liste[k];
        // A frame that asks to go when the tag is altered goes, unless it
        // holds one of the fields, which stay as they were unless changed.
        if (((v == 3 && (fr.flags[0] & 0x80)) || (v == 4 && (fr.flags[0] & 0x40))) &&
            !feldrahmen(txt::trim(fr.id)))
            continue;
        if (v == 2) {
            if (!nach23(fr, t)) {
                error = "ID3v2.2-Tag mit dem Frame " + fr.id + " kann nicht umgeschrieben werden! (E210)";
                return false;
            }
            continue;
        }
        // Behind a 2.4 header that unsynchronised every frame each frame
        // says so itself, as the new header does not.
        const unsigned char f1 = v == 4 && (r.flags & 0x80) ? fr.flags[1] | 0x02 : fr.flags[1];
        t += rahmenbytes(fr.id, fr.flags[0], f1, fr.daten, ziel);
    }
    for (int i : kSchreibfolge)
        if (geaendert[i] && !geschrieben[i] && !field(kFelder[i])->empty()) t += neuerrahmen(i);
    if (t.size() == 10) return true; // nothing left: no tag
    t.append(30, '\0');
    const size_t body = t.size() - 10;
    // The synchsafe size field holds 28 bits.
    if (body > 0x0FFFFFFFu) throw std::length_error("ID3v2-Tag zu gro\xDF");
    t[6] = static_cast<char>((body >> 21) & 0x7F);
    t[7] = static_cast<char>((body >> 14) & 0x7F);
    t[8] = static_cast<char>((body >> 7) & 0x7F);
    t[9] = static_cast<char>(body & 0x7F);
    neu = std::move(t);
    return true;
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
