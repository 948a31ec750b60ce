// The frame header search and decoder on any input taken as a whole file.
#include <cstdint>
#include <cstring>
#include <string>

#include "mp3info/frameheader.h"

namespace {
// Serves the fuzzer's input in place: -1 for a negative offset, 0 at or past the end, and short
// reads near the end.
class Buffer : public Frameheadersource {
public:
    Buffer(const uint8_t* d, size_t n) : d_(d), n_(n) {}
    int64_t size() override { return static_cast<int64_t>(n_); }
    long readAt(int64_t offset, void* buf, size_t len) override {
        if (offset < 0) return -1;
        if (static_cast<uint64_t>(offset) >= n_) return 0;
        const size_t k = std::min(len, n_ - static_cast<size_t>(offset));
        std::memcpy(buf, d_ + offset, k);
        return static_cast<long>(k);
    }

private:
    const uint8_t* d_;
    size_t n_;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Buffer src(data, size);
    TFrameheaderinfo info;
    bool ioerror = false;
    // A successful search must leave a header position text; the trap makes the fuzzer report an
    // empty one as a crash.
    if (locateframeheader(src, info, {}, ioerror) && info.headerposition.empty()) __builtin_trap();
    if (size >= 12) {
        int64_t position = 0, filesize = 0;
        // Input bytes 4 to 7 and 8 to 11 fill only four bytes of each value; the rest stays zero,
        // so position and file size vary with the input.
        std::memcpy(&position, data + 4, 4);
        std::memcpy(&filesize, data + 8, 4);
        TFrameheaderinfo one;
        decodeframeheader(data, position, filesize, one,
                          std::string_view(reinterpret_cast<const char*>(data), size));
    }
    return 0;
}
