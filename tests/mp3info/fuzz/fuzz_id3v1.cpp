// The ID3v1 block codec on the last 128 bytes of any input.
#include <cstdint>
#include <cstring>
#include <string>

#include "mp3info/id3v1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    unsigned char block[TID3Tag::blocksize] = {};
    const size_t n = size < sizeof block ? size : sizeof block;
    std::memcpy(block, data + (size - n), n);
    TID3Tag t;
    if (!t.readblock(block)) return 0;
    // What was read writes back and reads again as the same values.
    TID3Tag copy = t;
    const std::string again = copy.makeblock();
    TID3Tag r;
    if (!r.readblock(reinterpret_cast<const unsigned char*>(again.data()))) __builtin_trap();
    if (r.title != t.title || r.artist != t.artist || r.album != t.album || r.year != t.year ||
        r.comment != t.comment || r.track != t.track ||
        // a genre byte without a name is written as 0
        r.genre != (t.genre.empty() ? std::string(id3genres[0]) : t.genre))
        __builtin_trap();
    return 0;
}
