// The ID3v2 frame parser on any input that starts with a tag header, and the
// tag build on what it read.
#include <algorithm>
#include <cstdint>
#include <string>

#include "mp3info/id3v2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 10) return 0;
    std::string_view body(reinterpret_cast<const char*>(data) + 10, size - 10);
    if (body.size() > TID3v2Tag::readlimit) body = body.substr(0, TID3v2Tag::readlimit);
    TID3v2Tag t;
    t.parsebody(data, body);
    // A tag built from the values reads back as the same values (TCON apart,
    // whose ")" rule changes a value that holds one).
    TID3v2Tag w = t;
    const std::string tag = w.maketag();
    if (tag.empty()) return 0;
    TID3v2Tag r;
    r.parsebody(reinterpret_cast<const unsigned char*>(tag.data()),
                std::string_view(tag).substr(10));
    for (const char* id : {"TRCK", "TIT2", "TPE1", "TALB", "TYER", "COMM", "TOPE", "TCOM", "WXXX",
                           "TCOP", "TENC", "PRIV"})
        if (*r.field(id) != *t.field(id)) __builtin_trap();

    // The input as the old tag of a write that changes the title: the new
    // tag reads the new title, and the other fields as before.
    const size_t n = std::min<size_t>(TID3v2Tag::tagsize(data), body.size());
    TID3v2Tag alt;
    alt.parsebody(data, body.substr(0, n));
    if (alt.TIT2 == "Neu") return 0;
    TID3v2Tag n2 = alt;
    n2.TIT2 = "Neu";
    std::string neu;
    bool unveraendert = false;
    if (!n2.neuertag(std::string_view(reinterpret_cast<const char*>(data), 10 + n), neu, unveraendert)) return 0;
    if (unveraendert || neu.size() < 10) __builtin_trap();
    const auto* kopf = reinterpret_cast<const unsigned char*>(neu.data());
    TID3v2Tag g;
    g.parsebody(kopf, std::string_view(neu).substr(10, TID3v2Tag::tagsize(kopf)));
    if (g.TIT2 != "Neu") __builtin_trap();
    for (const char* id : {"TRCK", "TPE1", "TALB", "TOPE", "TCOM", "TCOP", "TENC"})
        if (*g.field(id) != *alt.field(id)) __builtin_trap();
    return 0;
}
