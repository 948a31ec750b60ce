// The message link's framing over arbitrary bytes: a peer's stream cut into
// arbitrary pieces is collected into lines, and each line split into fields.
// The first byte chooses the collector's kind and cap, the next ones the
// sizes of the pieces.
#include "links/ipcom/ipcom_framing.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
void pruefe(bool ok) {
    if (!ok) std::abort();
}
bool getrimmt(const std::string& s) {
    return s.empty() || (static_cast<unsigned char>(s.front()) > ' ' && static_cast<unsigned char>(s.back()) > ' ');
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool backspace = data[0] & 1;
    const size_t cap = 1 + (data[0] >> 1) * 8; // small caps reach the overflow path
    const size_t stuecke = data[1];
    std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);

    ipcomframing::LineCollector sammler(backspace, cap);
    size_t schnitt = stuecke + 1;
    while (!rest.empty()) {
        std::string_view stueck = rest.substr(0, schnitt);
        schnitt = schnitt * 7 % 61 + 1;
        while (!stueck.empty()) {
            bool komplett = false;
            std::string zeile;
            const size_t genommen = sammler.feed(stueck, komplett, zeile);
            pruefe(genommen > 0 && genommen <= stueck.size());
            // The collector stops at a CR or at the end of the piece, and
            // a line is complete only at its CR.
            const bool cr = stueck[genommen - 1] == ipcomframing::CR;
            pruefe(cr || genommen == stueck.size());
            pruefe(!komplett || cr);
            pruefe(sammler.pending().size() <= cap);
            if (komplett) {
                pruefe(zeile.size() <= cap);
                pruefe(zeile.find(ipcomframing::CR) == std::string::npos);
                pruefe(getrimmt(zeile));
                for (const std::string& feld : ipcomframing::split(zeile)) {
                    pruefe(feld.find(ipcomframing::feldtrenner) == std::string::npos);
                    pruefe(getrimmt(feld));
                }
            }
            stueck.remove_prefix(genommen);
            rest.remove_prefix(genommen);
        }
    }

    // A frame of a sender and a text without separators or CR splits into
    // the sender and the text, as the other end reads it.
    std::string name, text;
    for (char c : std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2))
        if (c != ipcomframing::feldtrenner && c != ipcomframing::CR) (name.size() < 8 ? name : text) += c;
    const std::string prefix = ipcomframing::senderPrefix(name);
    const std::string draht = ipcomframing::frame(prefix, text);
    pruefe(!draht.empty() && draht.back() == ipcomframing::CR);
    const auto felder = ipcomframing::split(std::string_view(draht).substr(0, draht.size() - 1));
    if (!prefix.empty()) {
        pruefe(!felder.empty() && ipcomframing::sameSender(felder[0], name));
        pruefe(felder.size() == 2 || (felder.size() == 1 && text.empty()));
        if (felder.size() == 2) pruefe(felder[1] == ipcomframing::trimmed(text));
    }
    return 0;
}
