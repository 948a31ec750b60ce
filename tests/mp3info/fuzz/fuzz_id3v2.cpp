// The ID3v2 frame parser on any input that starts with a tag header, and the
// tag build on what it read.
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
    return 0;
}
