/*
 * Builds MP3 test fixtures and checks them with outside tools. A synthetic PCM WAV is written into
 * a temporary folder, encoded with the lame command, and the result is read back through a mutagen
 * script or ffprobe, each run through the shell. The shell helpers single-quote their arguments,
 * discard stderr, and return an exit code or the captured stdout. The byte helpers cut the audio
 * out from between the ID3 tags, encode syncsafe sizes and repeat a fixed MPEG frame.
 */
#include "mp3fixtures.h"

#include <QJsonDocument>
#include <QString>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/cp1252.h"
#include "platform/winpath.h"

namespace fx {

// Each embedded quote closes the string, adds an escaped quote and reopens it, so it's becomes
// 'it'\''s'.
std::string quote(const std::string& s) {
    std::string r = "'";
    for (char c : s) {
        if (c == '\'') r += "'\\''";
        else r += c;
    }
    return r + "'";
}

int run(const std::string& cmd) {
    const int rc = std::system((cmd + " >/dev/null 2>&1").c_str());
    // A command that did not exit normally, such as one killed by a signal, yields -1.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::string capture(const std::string& cmd) {
    std::string out;
    // Reads stdout to end of file and ignores the command's exit status; if popen fails the result
    // is empty.
    FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

std::string readHost(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void writeHost(const std::string& path, const std::string& data) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
}

namespace {
// Appends the low `bytes` bytes least significant first, so 0x1234 with 2 bytes gives 0x34 then
// 0x12.
void le(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
} // namespace

std::string wav(double seconds, int rate, int channels) {
    // Truncates the frame count: 3 s at 44100 Hz gives 132300 frames, which in stereo is 529200
    // data bytes.
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    const uint32_t bytes = frames * static_cast<uint32_t>(channels) * 2;
    std::string w = "RIFF";
    // The RIFF size counts the 36 header bytes that follow this field plus the data.
    le(w, 36 + bytes, 4);
    w += "WAVEfmt ";
    le(w, 16, 4);
    le(w, 1, 2);
    le(w, static_cast<uint32_t>(channels), 2);
    le(w, static_cast<uint32_t>(rate), 4);
    le(w, static_cast<uint32_t>(rate * channels * 2), 4);
    le(w, static_cast<uint32_t>(channels * 2), 2);
    le(w, 16, 2);
    w += "data";
    le(w, bytes, 4);
    uint32_t noise = 12345;
    for (uint32_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        // A sweep with bursts of noise: VBR encoders vary their bit rate on it.
        const double f = 220 + 1800 * std::fmod(t, 1.0);
        // A fixed-seed linear congruential generator makes every run produce the same WAV.
        noise = noise * 1103515245u + 12345u;
        // Noise plays only in the first 0.1 s of each half second and lies in [-0.5, 0.5).
        const double burst = std::fmod(t, 0.5) < 0.1 ? ((noise >> 16) & 0x7FFF) / 32768.0 - 0.5 : 0;
        for (int c = 0; c < channels; ++c) {
            // Each channel's tone runs at (c+1) times the sweep frequency, so the channels differ.
            const double v = 0.4 * std::sin(2 * M_PI * f * t * (c + 1)) + 0.5 * burst;
            // The peak is 0.4 + 0.25 = 0.65, and 0.65 times 30000 stays inside the int16 range.
            le(w, static_cast<uint32_t>(static_cast<int16_t>(v * 30000)) & 0xFFFF, 2);
        }
    }
    return w;
}

std::string lame(const TempDir& d, const std::string& name, const std::string& args,
                 double seconds, int rate, int channels) {
    const std::string in = d.path(name + ".wav");
    writeHost(in, wav(seconds, rate, channels));
    const std::string out = d.path(name);
    // On failure the WAV is left in the folder.
    if (run("lame --quiet " + args + " " + quote(in) + " " + quote(out)) != 0) return {};
    std::filesystem::remove(in);
    return out;
}

QJsonObject mutagen(const std::string& hostPath) {
    const std::string json = capture("/usr/bin/python3 " SONBRIX_SOURCE_DIR
                                     "/tests/mp3info/mutagen_dump.py " + quote(hostPath));
    // Empty or malformed output gives an empty object.
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
}

std::string cp1252(const QJsonValue& v) {
    return plat::utf8ToCp1252(v.toString().toStdString());
}

double ffprobeDuration(const std::string& hostPath) {
    const std::string s = capture("ffprobe -v error -show_entries format=duration -of "
                                  "default=noprint_wrappers=1:nokey=1 " + quote(hostPath));
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // Returns -1 when no number parses, for example on empty output.
    return end == s.c_str() ? -1 : v;
}

std::string audioOf(const std::string& data) {
    size_t from = 0;
    if (data.size() >= 10 && data.compare(0, 3, "ID3") == 0) {
        const auto* b = reinterpret_cast<const unsigned char*>(data.data());
        // The size covers the tag without its 10-byte header, so size bytes 00 00 02 01 give 257 +
        // 10 = 267.
        from = 10 + ((size_t(b[6] & 0x7F) << 21) | (size_t(b[7] & 0x7F) << 14) |
                     (size_t(b[8] & 0x7F) << 7) | size_t(b[9] & 0x7F));
    }
    size_t to = data.size();
    if (to >= 128 && data.compare(to - 128, 3, "TAG") == 0) to -= 128;
    // A tag size that runs past the end gives an empty result.
    return from <= to ? data.substr(from, to - from) : std::string();
}

// Bits above 28 are dropped, so 257 becomes 00 00 02 01.
std::string syncsafe(uint32_t v) {
    return {static_cast<char>((v >> 21) & 0x7F), static_cast<char>((v >> 14) & 0x7F),
            static_cast<char>((v >> 7) & 0x7F), static_cast<char>(v & 0x7F)};
}

std::string mpegFrames(int n) {
    std::string frame("\xFF\xFB\x90\x64", 4);
    // A frame is 144 × 128000 / 44100 = 417.96 bytes, truncated to 417 when unpadded.
    frame.resize(417, '\0');
    std::string s;
    for (int i = 0; i < n; ++i) s += frame;
    return s;
}

} // namespace fx
