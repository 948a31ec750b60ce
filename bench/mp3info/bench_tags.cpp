// Reading ID3v1, ID3v2 and the first frame header of N generated files,
// compared with TagLib reading the same files in the same run (warm page
// cache, best of three passes each). Goal: at most half of TagLib's time.
//
//   bench_mp3info_tags <data dir> [count]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "mp3info/frameheader.h"
#include "mp3info/id3v1.h"
#include "mp3info/id3v2.h"
#include "mp3info/mp3read.h"
#include "platform/winpath.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void le(std::string& s, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Two seconds of a tone, encoded once by lame; every file shares that audio.
std::string baseAudio(const fs::path& dir) {
    const fs::path wav = dir / "base.wav", mp3 = dir / "base.mp3";
    const int rate = 44100, n = rate * 2;
    std::string w = "RIFF";
    le(w, 36 + n * 4, 4);
    w += "WAVEfmt ";
    le(w, 16, 4); le(w, 1, 2); le(w, 2, 2); le(w, rate, 4); le(w, rate * 4, 4); le(w, 4, 2); le(w, 16, 2);
    w += "data";
    le(w, n * 4, 4);
    for (int i = 0; i < n; ++i) {
        const int16_t v = static_cast<int16_t>(9000 * __builtin_sin(i * 0.05 + (i / 4000) * 0.3));
        le(w, static_cast<uint16_t>(v), 2);
        le(w, static_cast<uint16_t>(v), 2);
    }
    std::ofstream(wav, std::ios::binary) << w;
    const std::string cmd = "lame --quiet -b 128 '" + wav.string() + "' '" + mp3.string() + "'";
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "lame failed\n");
        std::exit(1);
    }
    return readAll(mp3);
}

std::string syncsafe(uint32_t v) {
    return {char((v >> 21) & 0x7F), char((v >> 14) & 0x7F), char((v >> 7) & 0x7F), char(v & 0x7F)};
}

std::string textFrame(const std::string& id, const std::string& text) {
    const std::string d = std::string(1, '\0') + text;
    const uint32_t n = static_cast<uint32_t>(d.size());
    return id + char(n >> 24) + char(n >> 16) + char(n >> 8) + char(n) + std::string(2, '\0') + d;
}

void generate(const fs::path& dir, int count) {
    fs::create_directories(dir);
    const std::string audio = baseAudio(dir);
    std::mt19937 rng(7);
    for (int i = 0; i < count; ++i) {
        std::string frames = textFrame("TIT2", "Titel Nummer " + std::to_string(i)) +
                             textFrame("TPE1", "K\xFCnstler " + std::to_string(i % 97)) +
                             textFrame("TALB", "Album " + std::to_string(i % 31)) +
                             textFrame("TRCK", std::to_string(1 + i % 20)) +
                             textFrame("TCON", "Rock") +
                             textFrame("COMM", std::string("ENG") + '\0' + "Kommentar");
        frames += std::string(256 + rng() % 2048, '\0'); // padding, as taggers leave it
        std::string file = "ID3" + std::string("\x03\0\0", 3) + syncsafe(uint32_t(frames.size())) + frames;
        file += audio;
        std::string v1(128, '\0');
        v1.replace(0, 3, "TAG");
        const std::string t = "Titel " + std::to_string(i);
        v1.replace(3, t.size(), t);
        v1[126] = char(1 + i % 20);
        v1[127] = 17;
        file += v1;
        std::ofstream(dir / ("f" + std::to_string(i) + ".mp3"), std::ios::binary) << file;
    }
    std::ofstream(dir / (".complete-" + std::to_string(count))) << "ok\n";
}

// The three reads as the tag editor makes them (three opens), or with one
// open as a reader of many files makes them.
double oursOnce(const fs::path& dir, int count, bool single, unsigned long long& sum) {
    sum = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        const std::string win = plat::winPath((dir / ("f" + std::to_string(i) + ".mp3")).string());
        TID3Tag v1;
        TID3v2Tag v2;
        TFrameheaderinfo h;
        bool ok1, ok2, okh;
        if (single) {
            const Mp3fileread r = readmp3file(win, v1, v2, h);
            ok1 = r.id3v1, ok2 = r.id3v2, okh = r.header;
        } else {
            ok1 = v1.readtag(win);
            ok2 = v2.readtag(win);
            okh = getframeheader(win, h);
        }
        if (ok1) sum += v1.title.size() + v1.genre.size();
        if (ok2)
            sum += v2.TIT2.size() + v2.TPE1.size() + v2.TALB.size() + v2.COMM.size() +
                   static_cast<unsigned long long>(std::atoi(v2.TRCK.c_str()));
        if (okh) sum += h.Bitrate.size() + h.samplingrate.size() + h.Laenge.size();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv) {
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::path("mp3bench-data");
    const int count = argc > 2 ? std::atoi(argv[2]) : 10000;
    if (!fs::exists(dir / (".complete-" + std::to_string(count)))) {
        std::printf("generating %d files in %s\n", count, dir.string().c_str());
        generate(dir, count);
    }
    unsigned long long sum = 0;
    oursOnce(dir, count, true, sum); // warms the page cache
    double separate = 1e30, best = 1e30;
    for (int pass = 0; pass < 3; ++pass) {
        separate = std::min(separate, oursOnce(dir, count, false, sum));
        best = std::min(best, oursOnce(dir, count, true, sum));
    }
    std::printf("sonbrix, three opens: %d files in %.3f s (%.1f us per file)\n", count, separate,
                separate / count * 1e6);
    std::printf("sonbrix, one open:    %d files in %.3f s (%.1f us per file), checksum %llu\n",
                count, best, best / count * 1e6, sum);
#ifdef TAGLIB_REFERENCE
    const std::string cmd = std::string(TAGLIB_REFERENCE) + " '" + dir.string() + "' " +
                            std::to_string(count);
    FILE* p = popen(cmd.c_str(), "r");
    double ref = -1;
    unsigned long long refsum = 0;
    if (p) {
        if (std::fscanf(p, "seconds=%lf checksum=%llu", &ref, &refsum) != 2) ref = -1;
        pclose(p);
    }
    if (ref <= 0) {
        std::printf("taglib: reference failed\n");
        return 1;
    }
    std::printf("taglib:               %d files in %.3f s (%.1f us per file)\n", count, ref, ref / count * 1e6);
    const double ratio = best / ref;
    std::printf("ratio sonbrix/taglib: %.3f (goal <= 0.5: %s)\n", ratio, ratio <= 0.5 ? "met" : "missed");
    return 0;
#else
    std::printf("taglib: not built (libtag1-dev missing), no reference\n");
    return 0;
#endif
}
