// The reference: a TagLib tag dump of the files named on the command line
// (as `find | xargs` hands them over): the tag fields and the audio
// properties of each file, one line per file on stdout.
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <cstdio>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        TagLib::FileRef f(argv[i], true, TagLib::AudioProperties::Average);
        if (f.isNull()) continue;
        const TagLib::Tag* t = f.tag();
        const TagLib::AudioProperties* p = f.audioProperties();
        std::printf("%s\t%s\t%s\t%s\t%u\t%u\t%s\t%s\t%d\t%d\t%d\n", argv[i], t ? t->title().toCString(true) : "",
                    t ? t->artist().toCString(true) : "", t ? t->album().toCString(true) : "", t ? t->track() : 0,
                    t ? t->year() : 0, t ? t->genre().toCString(true) : "", t ? t->comment().toCString(true) : "",
                    p ? p->lengthInSeconds() : 0, p ? p->bitrate() : 0, p ? p->sampleRate() : 0);
    }
    return 0;
}
