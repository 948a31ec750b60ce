// The reference: TagLib reads the same files (both tags and the audio
// properties). Prints the best of three passes: "seconds=<s> checksum=<n>".
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string dir = argv[1];
    const int count = std::atoi(argv[2]);
    double best = 1e30;
    unsigned long long sum = 0;
    for (int pass = 0; pass < 3; ++pass) {
        sum = 0;
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            const std::string path = dir + "/f" + std::to_string(i) + ".mp3";
            TagLib::MPEG::File f(path.c_str(), true, TagLib::AudioProperties::Average);
            if (TagLib::ID3v2::Tag* t = f.ID3v2Tag())
                sum += t->title().size() + t->artist().size() + t->album().size() +
                       t->comment().size() + t->track();
            if (TagLib::ID3v1::Tag* t = f.ID3v1Tag()) sum += t->title().size() + t->genre().size();
            if (const TagLib::AudioProperties* p = f.audioProperties())
                sum += p->bitrate() + p->sampleRate() + p->lengthInSeconds();
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (s < best) best = s;
    }
    std::printf("seconds=%.6f checksum=%llu\n", best, sum);
    return 0;
}
