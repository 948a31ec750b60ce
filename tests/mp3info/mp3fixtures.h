#pragma once
// MP3 fixtures made at test time by independent tools (lame, id3v2, mutagen,
// eyeD3, ffprobe) in a private temporary folder, and bare frames built here.
#include "common/tempdir.h"

#include <QJsonObject>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fx {

// The tests' one private folder (host paths through `path`).
using ::TempDir;

std::string quote(const std::string& s);
// Exit code of a shell command whose output is discarded.
int run(const std::string& cmd);
std::string capture(const std::string& cmd);

std::string readHost(const std::string& path);
void writeHost(const std::string& path, const std::string& data);

// 16-bit PCM WAV of a tone that changes over time (so VBR really varies).
std::string wav(double seconds, int rate, int channels);
// Encodes a tone with lame; `args` are lame's options. Empty on failure.
std::string lame(const TempDir& d, const std::string& name, const std::string& args,
                 double seconds = 3, int rate = 44100, int channels = 2);

// What mutagen reads (see mutagen_dump.py); strings are UTF-8.
QJsonObject mutagen(const std::string& hostPath);
// A mutagen text as the program's CP1252 bytes.
std::string cp1252(const QJsonValue& v);
// ffprobe's duration of the file in seconds, negative when it has none.
double ffprobeDuration(const std::string& hostPath);

// The audio of a file: every byte after an ID3v2 tag and before an ID3v1 block.
std::string audioOf(const std::string& data);

// `n` MPEG 1 Layer III frames of 128 kbit/s at 44.1 kHz (417 bytes each),
// silent: the least that passes for MP3 audio.
std::string mpegFrames(int n);

// A 28-bit number as the four syncsafe bytes of ID3v2 sizes.
std::string syncsafe(uint32_t v);

} // namespace fx
