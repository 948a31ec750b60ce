// Reading ID3v1, ID3v2 and the first frame header of N generated files,
// compared with TagLib reading the same files in the same run (warm page
// cache, best of three passes each), on two sets: N uniform files (one CBR
// audio, both tags) and a mixed set of N/5 (VBR with a Xing header, ID3v1
// only at MPEG 2, no tag at all, pictures of 100 KB to 1.5 MB in the tag).
// Both sides then write the values they read, and the fields are compared
// one by one. Goal: at most half of TagLib's time on the uniform set.
//
//   bench_mp3info_tags <data dir> [count]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>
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

// Reads the whole file in binary mode through its stream buffer, so the bytes arrive unchanged
// with no newline translation.
std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Appends the low n bytes of v, least significant first, as the WAV header needs; for example v =
// 0x1234 with n = 2 appends 0x34 then 0x12.
void le(std::string& s, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A tone of `seconds`, encoded once by lame with `options`; the files of a
// kind share that audio. `wobble` varies the tone, so a VBR encoding varies
// its frames.
std::string encoded(const fs::path& dir, const std::string& name, const std::string& options, int seconds,
                    bool wobble) {
    // Builds a 16-bit stereo PCM WAV in memory: RIFF size 36 plus the data size, a 16-byte fmt
    // chunk (format 1, 2 channels, rate, byte rate rate × 4, block align 4, 16 bits), then n
    // frames of 4 bytes each. For 2 seconds, n = 88200, the data is 352800 bytes and the RIFF size
    // is 352836.
    const fs::path wav = dir / (name + ".wav"), mp3 = dir / (name + ".mp3");
    const int rate = 44100, n = rate * seconds;
    std::string w = "RIFF";
    le(w, 36 + n * 4, 4);
    w += "WAVEfmt ";
    le(w, 16, 4); le(w, 1, 2); le(w, 2, 2); le(w, rate, 4); le(w, rate * 4, 4); le(w, 4, 2); le(w, 16, 2);
    w += "data";
    le(w, n * 4, 4);
    // A fixed seed makes the noise, and so the encoded audio, repeat from run to run.
    std::mt19937 rng(3);
    for (int i = 0; i < n; ++i) {
        // The base tone's phase jumps by 0.3 every 4000 samples. With wobble, a slow envelope
        // scales it between 0 and 1, and every other half second (odd i / 22050) adds noise in
        // −3000..2999.
        double v = 9000 * __builtin_sin(i * 0.05 + (i / 4000) * 0.3);
        if (wobble) v = v * (0.5 + 0.5 * __builtin_sin(i / 9000.0)) + ((i / 22050) % 2 ? int(rng() % 6000) - 3000 : 0);
        // The peak is at most 9000 + 3000 = 12000, so the cast to int16 never overflows. The same
        // sample goes to both channels.
        const int16_t s16 = static_cast<int16_t>(v);
        le(w, static_cast<uint16_t>(s16), 2);
        le(w, static_cast<uint16_t>(s16), 2);
    }
    // The temporary stream is closed at the end of this statement, so the WAV is complete before
    // lame reads it.
    std::ofstream(wav, std::ios::binary) << w;
    // Paths go in single quotes for the shell. Any nonzero status from lame ends the whole program
    // with status 1.
    const std::string cmd = "lame --quiet " + options + " '" + wav.string() + "' '" + mp3.string() + "'";
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "lame failed\n");
        std::exit(1);
    }
    return readAll(mp3);
}

// Splits a 28-bit value into four 7-bit bytes, high first, as the ID3v2 header size requires; for
// example 300 gives 0, 0, 2, 44 (2 × 128 + 44). Bits above 28 are dropped.
std::string syncsafe(uint32_t v) {
    return {char((v >> 21) & 0x7F), char((v >> 14) & 0x7F), char((v >> 7) & 0x7F), char(v & 0x7F)};
}

// Builds an ID3v2.3 frame: the 4-character id, a plain big-endian size, two zero flag bytes, then
// the data. The data starts with encoding byte 0 (Latin-1), which the size counts, so "Rock" has
// size 5.
std::string textFrame(const std::string& id, const std::string& text) {
    const std::string d = std::string(1, '\0') + text;
    const uint32_t n = static_cast<uint32_t>(d.size());
    return id + char(n >> 24) + char(n >> 16) + char(n >> 8) + char(n) + std::string(2, '\0') + d;
}

void generate(const fs::path& dir, int count) {
    fs::create_directories(dir);
    const std::string audio = encoded(dir, "base", "-b 128", 2, false);
    std::mt19937 rng(7);
    for (int i = 0; i < count; ++i) {
        // The COMM text after textFrame's encoding byte is the language "ENG", an empty
        // description ended by '\0', and then the comment.
        std::string frames = textFrame("TIT2", "Titel Nummer " + std::to_string(i)) +
                             textFrame("TPE1", "K\xFCnstler " + std::to_string(i % 97)) +
                             textFrame("TALB", "Album " + std::to_string(i % 31)) +
                             textFrame("TRCK", std::to_string(1 + i % 20)) +
                             textFrame("TCON", "Rock") +
                             textFrame("COMM", std::string("ENG") + '\0' + "Kommentar");
        // Padding of 256 to 2303 bytes, from a seeded generator, places the audio at a different
        // offset in each file.
        frames += std::string(256 + rng() % 2048, '\0'); // padding, as taggers leave it
        // The bytes 3, 0, 0 are version 3, revision 0 and no flags. The syncsafe size covers
        // frames and padding but not the 10-byte header.
        std::string file = "ID3" + std::string("\x03\0\0", 3) + syncsafe(uint32_t(frames.size())) + frames;
        file += audio;
        // The title sits at offset 3. Byte 125 stays zero and byte 126 holds the track (ID3v1.1
        // layout); i = 25 gives track 6. Byte 127 is the genre.
        std::string v1(128, '\0');
        v1.replace(0, 3, "TAG");
        const std::string t = "Titel " + std::to_string(i);
        v1.replace(3, t.size(), t);
        v1[126] = char(1 + i % 20);
        v1[127] = 17;
        file += v1;
        std::ofstream(dir / ("f" + std::to_string(i) + ".mp3"), std::ios::binary) << file;
    }
    // The marker is written only after every file, so an interrupted run leaves none and main
    // generates again. Its name carries the count, so a different count also regenerates.
    std::ofstream(dir / (".complete-" + std::to_string(count))) << "ok\n";
}

// Same frame layout as textFrame, but the data is taken as given, so the caller supplies the
// encoding byte (COMM and APIC below).
std::string frame(const std::string& id, const std::string& data) {
    const uint32_t n = static_cast<uint32_t>(data.size());
    return id + char(n >> 24) + char(n >> 16) + char(n >> 8) + char(n) + std::string(2, '\0') + data;
}

// Fills the fixed ID3v1 offsets: title 3, artist 33, album 63, year 93, comment 97, track 126,
// genre 127. Title and artist are cut to 30 bytes. The years used (1970 to 2019) always have four
// digits, which fills the year field exactly.
std::string id3v1(const std::string& title, const std::string& artist, int year, int track, int genre) {
    std::string v1(128, '\0');
    v1.replace(0, 3, "TAG");
    v1.replace(3, std::min<size_t>(title.size(), 30), title.substr(0, 30));
    v1.replace(33, std::min<size_t>(artist.size(), 30), artist.substr(0, 30));
    v1.replace(63, 7, "Sampler");
    const std::string y = std::to_string(year);
    v1.replace(93, 4, y);
    v1.replace(97, 9, "Kommentar");
    v1[126] = char(track);
    v1[127] = char(genre);
    return v1;
}

// The mixed set: five kinds in turn, as a real collection mixes them.
void generateMixed(const fs::path& dir, int count) {
    fs::create_directories(dir);
    // Three shared encodings: 3 s CBR at 192 kbit, 4 s VBR of the wobbling tone (so its frame
    // sizes vary), and 3 s mono at 64 kbit resampled to 22.05 kHz.
    const std::string cbr = encoded(dir, "cbr", "-b 192", 3, false);
    const std::string vbr = encoded(dir, "vbr", "-V 4", 4, true);
    const std::string mono = encoded(dir, "mono", "-b 64 -m m --resample 22.05", 3, false);
    std::mt19937 rng(11);
    for (int i = 0; i < count; ++i) {
        // Kinds: 0 is v2 + CBR + v1, 1 is v2 + VBR + v1, 2 is mono with v1 only, 3 is bare VBR
        // with no tag, 4 is like 0 but with a picture in v2.
        const int kind = i % 5;
        // The literal is split so that the escape \xFC does not take the following 'c' as another
        // hex digit.
        const std::string title = "St\xFC" "ck " + std::to_string(i);
        const std::string artist = "Interpret " + std::to_string(i % 53);
        const int year = 1970 + i % 50, track = 1 + i % 18, genre = i % 80;
        // Odd files get a track like "7/18", and two of every three files get "Pop" instead of
        // "(13)Pop", so both forms are read.
        std::string frames = textFrame("TIT2", title) + textFrame("TPE1", artist) +
                             textFrame("TALB", "Album " + std::to_string(i % 17)) +
                             textFrame("TYER", std::to_string(year)) +
                             textFrame("TRCK", std::to_string(track) + (i % 2 ? "/18" : "")) +
                             textFrame("TCON", i % 3 ? "Pop" : "(13)Pop") +
                             frame("COMM", std::string(1, '\0') + "deu" + '\0' + "Anmerkung " + std::to_string(i));
        if (kind == 4) {
            // A cover picture of 100 KB to 1.5 MB, before the texts or after.
            std::string bild(100000 + rng() % 1400000, '\0');
            for (char& c : bild) c = static_cast<char>(rng());
            const std::string apic =
                frame("APIC", std::string(1, '\0') + "image/jpeg" + '\0' + '\x03' + '\0' + bild);
            frames = (i / 5) % 2 ? apic + frames : frames + apic;
        }
        frames += std::string(512, '\0');
        // The v2 tag is built for every kind but used only in kinds 0, 1 and 4.
        const std::string v2 = "ID3" + std::string("\x03\0\0", 3) + syncsafe(uint32_t(frames.size())) + frames;
        std::string file;
        switch (kind) {
        case 0: file = v2 + cbr + id3v1(title, artist, year, track, genre); break;
        case 1: file = v2 + vbr + id3v1(title, artist, year, track, genre); break;
        case 2: file = mono + id3v1(title, artist, year, track, genre); break;
        case 3: file = vbr; break;
        // Only kind 4 reaches this branch.
        default: file = v2 + cbr + id3v1(title, artist, year, track, genre); break;
        }
        std::ofstream(dir / ("m" + std::to_string(i) + ".mp3"), std::ios::binary) << file;
    }
    std::ofstream(dir / (".complete-mixed-" + std::to_string(count))) << "ok\n";
}

std::string fname(const std::string& prefix, int i) { return prefix + std::to_string(i) + ".mp3"; }

// One open per file, as a reader of many files makes it.
double oursSet(const fs::path& dir, const std::string& prefix, int count, unsigned long long& sum) {
    // One readmp3file call per file reads all three parts. The sum of field lengths uses the
    // results so the reads cannot be skipped, and only that loop is timed.
    sum = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        TID3Tag v1;
        TID3v2Tag v2;
        TFrameheaderinfo h;
        const Mp3fileread r = readmp3file(plat::winPath((dir / fname(prefix, i)).string()), v1, v2, h);
        if (r.id3v1) sum += v1.title.size() + v1.genre.size() + v1.artist.size() + v1.comment.size();
        if (r.id3v2) sum += v2.TIT2.size() + v2.TPE1.size() + v2.TALB.size() + v2.COMM.size() + v2.TCON.size();
        if (r.header) sum += h.Bitrate.size() + h.samplingrate.size() + h.Laenge.size();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// strtol reads leading digits and stops at the first non-digit, so "7/18" gives 7, and an empty or
// non-numeric text gives 0.
long zahl(const std::string& s) { return std::strtol(s.c_str(), nullptr, 10); }

// Our values in the reference's form: numbers as numbers, the length in
// seconds, the layer as its digit.
void oursValues(const fs::path& dir, const std::string& prefix, int count, const fs::path& out) {
    // All 20 fields are written for each file, whatever the read flags say. Numbers pass through
    // zahl, so an absent tag gives "0", like the reference's 0.
    std::ofstream o(out, std::ios::binary);
    for (int i = 0; i < count; ++i) {
        TID3Tag v1;
        TID3v2Tag v2;
        TFrameheaderinfo h;
        const Mp3fileread r = readmp3file(plat::winPath((dir / fname(prefix, i)).string()), v1, v2, h);
        auto put = [&](const char* field, const std::string& value) {
            o << fname(prefix, i) << '\t' << field << '\t' << value << '\n';
        };
        put("v2.title", v2.TIT2);
        put("v2.artist", v2.TPE1);
        put("v2.album", v2.TALB);
        put("v2.year", std::to_string(zahl(v2.TYER)));
        put("v2.genre", v2.TCON);
        put("v2.comment", v2.COMM);
        put("v2.track", std::to_string(zahl(v2.TRCK)));
        put("v1.title", v1.title);
        put("v1.artist", v1.artist);
        put("v1.album", v1.album);
        put("v1.year", std::to_string(zahl(v1.year)));
        put("v1.genre", v1.genre);
        put("v1.comment", v1.comment);
        put("v1.track", std::to_string(zahl(v1.track)));
        const bool hdr = r.header && h.Laenge != "??";
        put("audio.version", hdr ? h.MPEGAudioversion : "");
        put("audio.layer", !hdr ? "" : h.Layer == "Layer III" ? "3" : h.Layer == "Layer II" ? "2" : h.Layer == "Layer I" ? "1" : "?");
        put("audio.mode", hdr ? h.mode : "");
        put("audio.samplerate", hdr ? std::to_string(zahl(h.samplingrate)) : "");
        put("audio.bitrate", hdr ? std::to_string(zahl(h.Bitrate)) : "");
        // The length is minutes and seconds: "3:05" gives 3 × 60 + 5 = 185, since zahl stops at
        // the colon. A length without a colon gives an empty value.
        const size_t colon = h.Laenge.find(':');
        put("audio.seconds", hdr && colon != std::string::npos
                                 ? std::to_string(zahl(h.Laenge) * 60 + zahl(h.Laenge.substr(colon + 1)))
                                 : "");
    }
}

using Werte = std::map<std::pair<std::string, std::string>, std::string>;

// Keys each line by (file, field). Lines with fewer than two tabs are skipped, a value keeps any
// further tabs, and a repeated key keeps the last value.
Werte readValues(const fs::path& p) {
    Werte w;
    std::ifstream in(p, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        const size_t a = line.find('\t'), b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        w[{line.substr(0, a), line.substr(a + 1, b - a - 1)}] = line.substr(b + 1);
    }
    return w;
}

// Field by field: how many files agree, and a few that do not. Answers the
// number of fields in which some file differs.
int compare(const Werte& ours, const Werte& ref, int files) {
    // Only the reference's keys are walked: a key absent on our side compares as "<missing>", and
    // keys only on our side are ignored. Each field gets an agree count, even when it is 0.
    std::map<std::string, int> gleich;
    std::map<std::string, std::vector<std::string>> anders;
    for (const auto& [key, value] : ref) {
        const auto it = ours.find(key);
        const std::string o = it == ours.end() ? "<missing>" : it->second;
        gleich[key.second] += o == value;
        if (o != value) anders[key.second].push_back(key.first + ": ours \"" + o + "\", TagLib \"" + value + "\"");
    }
    int disagreeing = 0;
    // For each field, prints how many files agree and up to three of the files that differ.
    // Returns the number of fields with at least one difference; files is only printed.
    for (const auto& [field, n] : gleich) {
        const auto it = anders.find(field);
        const size_t bad = it == anders.end() ? 0 : it->second.size();
        std::printf("  %-18s %6d of %d agree%s\n", field.c_str(), n, files, bad ? "  <- differs" : "");
        if (!bad) continue;
        ++disagreeing;
        for (size_t k = 0; k < bad && k < 3; ++k) std::printf("      %s\n", it->second[k].c_str());
    }
    return disagreeing;
}

// The three reads as the tag editor makes them (three opens), or with one
// open as a reader of many files makes them.
double oursOnce(const fs::path& dir, int count, bool single, unsigned long long& sum) {
    // With single set, one readmp3file call; otherwise the three separate reads. The same length
    // sum, plus the track number, keeps the results in use.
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
    // Defaults are the data dir "mp3bench-data" and 10000 files. The mixed set has a fifth as
    // many, at least 50: 10000 gives 2000, 100 gives 50.
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::path("mp3bench-data");
    const int count = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int mixedCount = std::max(50, count / 5);
    if (!fs::exists(dir / (".complete-" + std::to_string(count)))) {
        std::printf("generating %d files in %s\n", count, dir.string().c_str());
        generate(dir, count);
    }
    const fs::path mixedDir = dir / "mixed";
    if (!fs::exists(mixedDir / (".complete-mixed-" + std::to_string(mixedCount)))) {
        std::printf("generating %d mixed files in %s\n", mixedCount, mixedDir.string().c_str());
        generateMixed(mixedDir, mixedCount);
    }
    unsigned long long sum = 0;
    // Untimed first reads of both sets (here and two lines below) load the files into the page
    // cache.
    oursOnce(dir, count, true, sum); // warms the page cache
    double separate = 1e30, best = 1e30, mixedBest = 1e30;
    oursSet(mixedDir, "m", mixedCount, sum);
    // The three timings take turns within each pass, and each keeps its best of three.
    for (int pass = 0; pass < 3; ++pass) {
        separate = std::min(separate, oursOnce(dir, count, false, sum));
        best = std::min(best, oursOnce(dir, count, true, sum));
        mixedBest = std::min(mixedBest, oursSet(mixedDir, "m", mixedCount, sum));
    }
    std::printf("sonbrix, three opens: %d files in %.3f s (%.1f us per file)\n", count, separate,
                separate / count * 1e6);
    std::printf("sonbrix, one open:    %d files in %.3f s (%.1f us per file)\n", count, best, best / count * 1e6);
    std::printf("sonbrix, mixed set:   %d files in %.3f s (%.1f us per file)\n", mixedCount, mixedBest,
                mixedBest / mixedCount * 1e6);
#ifdef TAGLIB_REFERENCE
    // Runs the reference with dir, prefix, count and values path. Returns −1 when popen fails or
    // the output does not begin with "seconds=" and a number; that parse is the only check of the
    // reference.
    auto reference = [&](const fs::path& d, const std::string& prefix, int n, const fs::path& values) {
        const std::string cmd = std::string(TAGLIB_REFERENCE) + " '" + d.string() + "' " + prefix + " " +
                                std::to_string(n) + " '" + values.string() + "'";
        FILE* p = popen(cmd.c_str(), "r");
        double ref = -1;
        if (p) {
            if (std::fscanf(p, "seconds=%lf", &ref) != 1) ref = -1;
            pclose(p);
        }
        return ref;
    };
    // Both reference value files go into the top data dir, beside our own.
    const double ref = reference(dir, "f", count, dir / "taglib-values.txt");
    const double mixedRef = reference(mixedDir, "m", mixedCount, dir / "taglib-values-mixed.txt");
    if (ref <= 0 || mixedRef <= 0) {
        std::printf("taglib: reference failed\n");
        return 1;
    }
    std::printf("taglib, uniform set:  %d files in %.3f s (%.1f us per file)\n", count, ref, ref / count * 1e6);
    std::printf("taglib, mixed set:    %d files in %.3f s (%.1f us per file)\n", mixedCount, mixedRef,
                mixedRef / mixedCount * 1e6);

    // Our values are written after all timing, so writing them does not count in the times.
    oursValues(dir, "f", count, dir / "sonbrix-values.txt");
    oursValues(mixedDir, "m", mixedCount, dir / "sonbrix-values-mixed.txt");
    std::printf("values, uniform set (field: files where both read the same):\n");
    const int d1 = compare(readValues(dir / "sonbrix-values.txt"), readValues(dir / "taglib-values.txt"), count);
    std::printf("values, mixed set:\n");
    const int d2 = compare(readValues(dir / "sonbrix-values-mixed.txt"), readValues(dir / "taglib-values-mixed.txt"),
                           mixedCount);
    // Differing fields are only reported; the exit status stays 0.
    std::printf("fields that differ: %d uniform, %d mixed (see above; the tag rules of this program decide)\n", d1, d2);

    // Compares the one-open time with TagLib's uniform time; 0.8 s against 2.0 s gives 0.4, which
    // meets the goal.
    const double ratio = best / ref;
    std::printf("ratio sonbrix/taglib uniform: %.3f (goal <= 0.5: %s)\n", ratio, ratio <= 0.5 ? "met" : "missed");
    std::printf("ratio sonbrix/taglib mixed:   %.3f\n", mixedBest / mixedRef);
    return 0;
#else
    // Without TAGLIB_REFERENCE only our own timings are printed.
    std::printf("taglib: not built (libtag1-dev missing), no reference\n");
    return 0;
#endif
}
