// The reference: TagLib reads the same files (both tags and the audio
// properties).
//
//   bench_mp3info_taglib <dir> <prefix> <count> <values file>
//
// Reads <dir>/<prefix>0.mp3 ... three times and prints the best time as
// "seconds=<s>"; then writes the values it read, one line per file and
// field ("<file>\t<field>\t<value>", texts in Latin-1), in the form the
// other side writes them, so the two can be compared field by field.
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string latin1(const TagLib::String& s) { return s.to8Bit(false); }

const char* modus(TagLib::MPEG::Header::ChannelMode m) {
    switch (m) {
    case TagLib::MPEG::Header::Stereo: return "Stereo";
    case TagLib::MPEG::Header::JointStereo: return "Joint stereo";
    case TagLib::MPEG::Header::DualChannel: return "Dual Channel";
    case TagLib::MPEG::Header::SingleChannel: return "Mono";
    }
    return "?";
}

const char* version(TagLib::MPEG::Header::Version v) {
    switch (v) {
    case TagLib::MPEG::Header::Version1: return "MPEG Version 1";
    case TagLib::MPEG::Header::Version2: return "MPEG Version 2";
    case TagLib::MPEG::Header::Version2_5: return "MPEG Version 2.5";
    default: return "?";
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) return 2;
    const std::string dir = argv[1], prefix = argv[2];
    const int count = std::atoi(argv[3]);
    auto name = [&](int i) { return prefix + std::to_string(i) + ".mp3"; };

    double best = 1e30;
    unsigned long long sum = 0;
    for (int pass = 0; pass < 3; ++pass) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            TagLib::MPEG::File f((dir + "/" + name(i)).c_str(), true, TagLib::AudioProperties::Average);
            if (TagLib::ID3v2::Tag* t = f.ID3v2Tag())
                sum += t->title().size() + t->artist().size() + t->album().size() + t->comment().size() +
                       t->genre().size() + t->year() + t->track();
            if (TagLib::ID3v1::Tag* t = f.ID3v1Tag())
                sum += t->title().size() + t->artist().size() + t->album().size() + t->comment().size() +
                       t->genre().size() + t->year() + t->track();
            if (const TagLib::MPEG::Properties* p = f.audioProperties())
                sum += p->bitrate() + p->sampleRate() + p->lengthInSeconds() + p->layer();
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (s < best) best = s;
    }

    std::ofstream out(argv[4], std::ios::binary);
    for (int i = 0; i < count; ++i) {
        TagLib::MPEG::File f((dir + "/" + name(i)).c_str(), true, TagLib::AudioProperties::Average);
        auto put = [&](const char* field, const std::string& value) {
            out << name(i) << '\t' << field << '\t' << value << '\n';
        };
        // An absent tag reads as empty fields, as on the other side.
        const TagLib::ID3v2::Tag* v2 = f.hasID3v2Tag() ? f.ID3v2Tag() : nullptr;
        put("v2.title", v2 ? latin1(v2->title()) : "");
        put("v2.artist", v2 ? latin1(v2->artist()) : "");
        put("v2.album", v2 ? latin1(v2->album()) : "");
        put("v2.year", std::to_string(v2 ? v2->year() : 0));
        put("v2.genre", v2 ? latin1(v2->genre()) : "");
        put("v2.comment", v2 ? latin1(v2->comment()) : "");
        put("v2.track", std::to_string(v2 ? v2->track() : 0));
        const TagLib::ID3v1::Tag* v1 = f.hasID3v1Tag() ? f.ID3v1Tag() : nullptr;
        put("v1.title", v1 ? latin1(v1->title()) : "");
        put("v1.artist", v1 ? latin1(v1->artist()) : "");
        put("v1.album", v1 ? latin1(v1->album()) : "");
        put("v1.year", std::to_string(v1 ? v1->year() : 0));
        put("v1.genre", v1 ? latin1(v1->genre()) : "");
        put("v1.comment", v1 ? latin1(v1->comment()) : "");
        put("v1.track", std::to_string(v1 ? v1->track() : 0));
        const TagLib::MPEG::Properties* p = f.audioProperties();
        put("audio.version", p ? version(p->version()) : "");
        put("audio.layer", p ? std::to_string(p->layer()) : "");
        put("audio.mode", p ? modus(p->channelMode()) : "");
        put("audio.samplerate", p ? std::to_string(p->sampleRate()) : "");
        // The bit rate of the first frame's header, as the other side reads
        // it; TagLib's own bitrate() is the stream's average (bytes over
        // length), another value by definition (130 for a 128 kbit file).
        put("audio.bitrate", p ? std::to_string(TagLib::MPEG::Header(&f, f.firstFrameOffset(), false).bitrate()) : "");
        put("audio.seconds", p ? std::to_string(p->lengthInSeconds()) : "");
    }
    std::printf("seconds=%.6f checksum=%llu\n", best, sum);
    return out ? 0 : 1;
}
