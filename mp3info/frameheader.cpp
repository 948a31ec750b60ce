// Decoding of MPEG audio frame headers and the search for the first one;
// works on bytes only, the file comes in through a Frameheadersource.
#include "mp3info/frameheader.h"
#include "mp3info/id3v2.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

namespace txt = plat::text;

// kbit/s by index 1..14: MPEG 1 layers I, II, III; MPEG 2 and 2.5 layer I,
// layers II and III.
constexpr int kBitrates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};
// Hz by sampling index 0..2: MPEG 1, 2, 2.5.
constexpr int kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

const char* yesNo(int bit) { return bit ? "ja" : "nein"; }

uint32_t be32(const unsigned char* b) {
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

// Frame count of a Xing/Info or VBRI header in the first frame, 0 without.
uint32_t vbrframes(std::string_view frame, bool mpeg1, bool mono) {
    const auto* f = reinterpret_cast<const unsigned char*>(frame.data());
    const size_t xing = 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
    if (frame.size() >= xing + 12 &&
        (std::memcmp(f + xing, "Xing", 4) == 0 || std::memcmp(f + xing, "Info", 4) == 0)) {
        if (be32(f + xing + 4) & 1) return be32(f + xing + 8);
        return 0;
    }
    constexpr size_t vbri = 4 + 32;
    if (frame.size() >= vbri + 18 && std::memcmp(f + vbri, "VBRI", 4) == 0)
        return be32(f + vbri + 14);
    return 0;
}

// Bytes of the frame that a header begins (padding included); 0 for a
// header without a bit rate or sampling rate of its own.
int64_t framelength(const unsigned char* h) {
    const unsigned version = (h[1] >> 3) & 3, layer = (h[1] >> 1) & 3;
    const unsigned bitrateIndex = h[2] >> 4, rateIndex = (h[2] >> 2) & 3;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
    const int table = version == 3 ? 3 - static_cast<int>(layer) : (layer == 3 ? 3 : 4);
    const int64_t bits = int64_t(kBitrates[table][bitrateIndex]) * 1000;
    const int64_t rate = kRates[version == 3 ? 0 : version == 2 ? 1 : 2][rateIndex];
    const int64_t padding = (h[2] >> 1) & 1;
    if (layer == 3) return (12 * bits / rate + padding) * 4;
    // Layer III of MPEG 2 and 2.5 has half the samples per frame.
    const int64_t factor = layer == 1 && version != 3 ? 72 : 144;
    return factor * bits / rate + padding;
}

std::string minutesSeconds(long long seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld", seconds / 60, seconds % 60);
    return buf;
}

} // namespace

bool decodeframeheader(const unsigned char header[4], int64_t position, int64_t filesize,
                       TFrameheaderinfo& info, std::string_view frame) {
    const unsigned b0 = header[0], b1 = header[1], b2 = header[2], b3 = header[3];
    bool result = true;

    const bool sync = b0 == 0xFF && (b1 & 0xE0) == 0xE0;
    info.framesync = yesNo(sync);
    // Junk (and the "3DI" footer of a tag) must not pass for a header.
    if (!sync) result = false;

    const unsigned version = (b1 >> 3) & 3; // 0: 2.5, 1: reserved, 2: 2, 3: 1
    static const char* const versions[4] = {"MPEG Version 2.5", "??", "MPEG Version 2",
                                            "MPEG Version 1"};
    info.MPEGAudioversion = versions[version];
    if (version == 1) result = false;

    const unsigned layer = (b1 >> 1) & 3; // 1: III, 2: II, 3: I
    static const char* const layers[4] = {"??", "Layer III", "Layer II", "Layer I"};
    info.Layer = layers[layer];
    if (layer == 0) result = false;

    info.CRC = (b1 & 1) ? "nein" : "ja";

    const unsigned bitrateIndex = b2 >> 4;
    const unsigned rateIndex = (b2 >> 2) & 3;
    if (version != 1) {
        if (bitrateIndex == 0) {
            info.Bitrate = "frei";
        } else if (bitrateIndex == 15) {
            info.Bitrate = "ung\xFCltig";
        } else if (layer != 0) {
            // A reserved layer has no table: the caption stays as it was.
            const int table = version == 3 ? 3 - static_cast<int>(layer) : (layer == 3 ? 3 : 4);
            info.Bitrate = std::to_string(kBitrates[table][bitrateIndex]) + " kbit";
        }
        if (rateIndex == 3) {
            info.samplingrate = "??";
        } else {
            const int row = version == 3 ? 0 : version == 2 ? 1 : 2;
            info.samplingrate = std::to_string(kRates[row][rateIndex]) + " Hz";
        }
    }
    if (bitrateIndex == 15 || rateIndex == 3) result = false;

    info.padded = yesNo((b2 >> 1) & 1);
    info.privat = yesNo(b2 & 1);

    const unsigned mode = b3 >> 6;
    static const char* const modes[4] = {"Stereo", "Joint stereo", "Dual Channel", "Mono"};
    info.mode = modes[mode];
    const unsigned ext = (b3 >> 4) & 3;
    if (mode != 1) {
        info.extension = "keine";
    } else if (layer == 1) {
        static const char* const l3[4] = {"keine", "Intensity stereo", "MS stereo",
                                          "Intensity&MS stero"};
        info.extension = l3[ext];
    } else {
        static const char* const bands[4] = {"bands 4 to 31", "bands 8 to 31", "bands 12 to 31",
                                             "bands 16 to 31"};
        info.extension = bands[ext];
    }
    info.copyright = yesNo((b3 >> 3) & 1);
    info.original = yesNo((b3 >> 2) & 1);
    static const char* const emphases[4] = {"keine", "50/15 ms", "??", "CCIT J.17"};
    info.emphasis = emphases[b3 & 3];
    if ((b3 & 3) == 2) result = false;

    // The caption's leading number ("128 kbit" gives 128).
    const long kbit = static_cast<long>(txt::leadingDigits(info.Bitrate, 100000000));
    if (kbit == 0 || filesize == 0 || filesize < position) {
        info.Laenge = "??";
        return false;
    }
    // A VBR file's bit rate says nothing about its length; its frame count does.
    uint32_t frames = 0;
    if (result && layer == 1 && rateIndex != 3)
        frames = vbrframes(frame, version == 3, mode == 3);
    long long seconds;
    if (frames > 0) {
        const int rate = kRates[version == 3 ? 0 : version == 2 ? 1 : 2][rateIndex];
        const double samples = version == 3 ? 1152.0 : 576.0;
        seconds = static_cast<long long>(std::nearbyint(frames * samples / rate));
    } else {
        // Rounded twice, halves to the even neighbour (the default FP mode).
        const double bits = std::nearbyint(static_cast<double>(filesize - position) / kbit * 8);
        seconds = static_cast<long long>(std::nearbyint(bits / 1000));
    }
    info.Laenge = minutesSeconds(seconds);
    return result;
}

namespace {

// A candidate of the damaged-file scan is a frame when the next header, one
// frame length behind it, decodes with the same version, layer and sampling
// rate, or (with `endCounts`) when the file ends there. Accidental sync
// bytes in junk rarely have such a successor. -1 on an I/O error.
int confirmed(Frameheadersource& src, int64_t at, const unsigned char* h, int64_t size, bool endCounts = true) {
    const int64_t len = framelength(h);
    if (len <= 0) return 0;
    const int64_t next = at + len;
    if (next + 4 > size) return endCounts ? 1 : 0;
    unsigned char n[4];
    const long got = src.readAt(next, n, sizeof n);
    if (got < 0) return -1;
    if (got < 4) return endCounts ? 1 : 0;
    TFrameheaderinfo probe;
    if (!decodeframeheader(n, 0, size, probe)) return 0;
    const auto same = [&](unsigned shift, unsigned byte, unsigned mask) {
        return ((h[byte] >> shift) & mask) == ((n[byte] >> shift) & mask);
    };
    return same(3, 1, 3) && same(1, 1, 3) && same(2, 2, 3) ? 1 : 0;
}

} // namespace

int64_t id3v2laenge(Frameheadersource& src, const unsigned char* kopf) {
    const int64_t n = int64_t(TID3v2Tag::tagsize(kopf)) + 10;
    if (kopf[3] != 4 || !(kopf[5] & 0x10)) return n;
    char fuss[3];
    const long got = src.readAt(n, fuss, sizeof fuss);
    if (got < 0) return -1;
    return got == 3 && std::memcmp(fuss, "3DI", 3) == 0 ? n + 10 : n;
}

int64_t erstesframe(Frameheadersource& src, int64_t from, int64_t window) {
    const int64_t size = src.size();
    if (size < 0) return -2;
    if (from < 0 || from >= size || window <= 0) return -1;
    // The last candidate's header bytes too.
    std::string buf(static_cast<size_t>(std::min(window, size - from) + 3), '\0');
    const long got = src.readAt(from, buf.data(), buf.size());
    if (got < 0) return -2;
    const auto* p = reinterpret_cast<const unsigned char*>(buf.data());
    const int64_t last = std::min<int64_t>(got - 4, window - 1);
    for (int64_t i = 0; i <= last; ++i) {
        if (p[i] != 0xFF || (p[i + 1] & 0xE0) != 0xE0) continue;
        TFrameheaderinfo probe;
        if (!decodeframeheader(p + i, 0, size, probe)) continue;
        const int ok = confirmed(src, from + i, p + i, size, false);
        if (ok < 0) return -2;
        if (ok) return from + i;
    }
    return -1;
}

bool locateframeheader(Frameheadersource& src, TFrameheaderinfo& info,
                       const Frameheaderaktion& setaktion, bool& ioerror) {
    ioerror = false;
    auto aktion = [&](const char* s) {
        if (setaktion) setaktion(s);
    };
    // Enough of the first frame for a Xing/Info or VBRI header.
    constexpr size_t kFrameHead = 64;
    constexpr size_t kScan = 102400;

    aktion("Frameheader lesen (0)");
    const int64_t size = src.size();
    if (size < 0) { ioerror = true; return false; }
    std::string frame(kFrameHead, '\0');
    auto readFrame = [&](int64_t at) {
        frame.assign(kFrameHead, '\0');
        const long got = src.readAt(at, frame.data(), frame.size());
        if (got < 0) { ioerror = true; return false; }
        frame.resize(static_cast<size_t>(got));
        return got >= 4;
    };
    if (!readFrame(0)) return false;
    int64_t position = 0;
    int64_t scanstart = 0;

    if (frame.compare(0, 3, "ID3") == 0) {
        aktion("Frameheader lesen (1)");
        unsigned char h[10];
        const long got = src.readAt(0, h, sizeof h);
        if (got < 0) { ioerror = true; return false; }
        if (got < 10) return false;
        position = id3v2laenge(src, h);
        if (position < 0) { ioerror = true; return false; }
        // A damaged file is searched behind the tag: tag bytes are no frames.
        scanstart = position;
        if (!readFrame(position)) return false;
    }
    if (frame.compare(0, 4, "RIFF") == 0) {
        aktion("Frameheader lesen (2)");
        std::string buf(kScan, '\0');
        const long got = src.readAt(0, buf.data(), buf.size());
        if (got < 0) { ioerror = true; return false; }
        buf.resize(static_cast<size_t>(got));
        const size_t data = buf.find("data");
        if (data != std::string::npos) {
            position = static_cast<int64_t>(data) + 8;
            if (!readFrame(position)) return false;
        }
    }

    unsigned char shown[4];
    std::memcpy(shown, frame.data(), 4);
    bool damaged = false;
    if (!decodeframeheader(shown, position, size, info, frame)) {
        damaged = true;
        aktion("Frameheader lesen (3)");
        std::string buf(kScan, '\0');
        const long got = src.readAt(scanstart, buf.data(), buf.size());
        if (got < 0) { ioerror = true; return false; }
        const int64_t n = got;
        position = 0;
        const auto* p = reinterpret_cast<const unsigned char*>(buf.data());
        // Each candidate is decoded with position 0: its length counts the
        // whole file.
        for (int64_t i = 0; i <= n - 6; ++i) {
            if (p[i] != 0xFF && p[i] != 0x00) continue;
            std::memcpy(shown, p + i, 4);
            if (!decodeframeheader(p + i, 0, size, info,
                                   std::string_view(buf.data() + i, static_cast<size_t>(n - i))) ||
                scanstart + i == 0)
                continue;
            const int ok = confirmed(src, scanstart + i, p + i, size);
            if (ok < 0) { ioerror = true; return false; }
            if (ok) {
                position = scanstart + i;
                break;
            }
        }
    }

    char hex[16];
    std::snprintf(hex, sizeof hex, "%02X %02X %02X %02X", shown[0], shown[1], shown[2], shown[3]);
    info.headerposition = std::to_string(position) + " (" + hex + ")";
    if (damaged) info.headerposition += " - Datei ist besch\xE4" "digt!";
    aktion("--");
    return true;
}

std::string Byte2bin(unsigned char b) {
    std::string s(8, '0');
    for (int i = 0; i < 8; ++i)
        if (b & (0x80 >> i)) s[static_cast<size_t>(i)] = '1';
    return s;
}

unsigned char bin2Byte(std::string_view s) {
    unsigned v = 0;
    for (size_t i = 0; i < s.size() && i < 8; ++i)
        if (s[i] == '1') v |= 0x80u >> i;
    return static_cast<unsigned char>(v);
}
