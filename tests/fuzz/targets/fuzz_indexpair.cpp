// The index pair reader over arbitrary files: the input is split into an
// ".M3U" and an ".ALB" file (the first two bytes give the length of the
// first), both are read in step, and what comes out must keep the pair's
// rules. Every record read is also rebuilt through the record builder.
#include "app/index/indexfile.h"
#include "platform/winpath.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

std::string ordner() {
    static const std::string host = [] {
        // In memory where there is such a folder: the dummy writer flushes
        // to the disk, which would cost more than the reading.
        char shm[] = "/dev/shm/sonbrix-fuzz-XXXXXX";
        char tmp[] = "/tmp/sonbrix-fuzz-XXXXXX";
        const char* d = ::mkdtemp(shm);
        if (!d) d = ::mkdtemp(tmp);
        if (!d) std::abort();
        return std::string(d);
    }();
    return host;
}

void schreibe(const std::string& host, const uint8_t* data, size_t n) {
    const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    for (size_t got = 0; got < n;) {
        const ssize_t w = ::write(fd, data + got, n - got);
        if (w <= 0) std::abort();
        got += static_cast<size_t>(w);
    }
    ::close(fd);
}

void pruefe(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t rest = size - 2;
    const size_t m3uLaenge = (static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8) % (rest + 1);
    static const std::string m3uHost = ordner() + "/x.M3U", albHost = ordner() + "/x.alb";
    schreibe(m3uHost, data + 2, m3uLaenge);
    schreibe(albHost, data + 2 + m3uLaenge, rest - m3uLaenge);
    static const std::string m3u = plat::winPath(m3uHost);
    static const std::string alb = mp3index::albName(m3u);

    size_t eintraege = 0;
    std::string err;
    const bool ok = mp3index::readPair(
        m3u, alb,
        [&](std::string&& titel, std::string&& pfad, std::string&& record) {
            ++eintraege;
            // No line end survives into a line, and no title line is taken
            // for a path.
            for (const std::string* s : {&titel, &pfad, &record}) pruefe(s->find_first_of("\r\n") == std::string::npos);
            pruefe(!mp3index::isTitleLine(pfad));
            // Whatever a record holds, the builder makes twelve fields of
            // its first eleven and each reads back as it was cleaned.
            mp3index::Albfelder f;
            std::string* felder[] = {&f.album, &f.laenge, &f.version, &f.layer, &f.modus, &f.samplingrate,
                                     &f.bitrate, &f.wertung, &f.gruppe, &f.datum, &f.track};
            const int nummern[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12};
            for (int i = 0; i < 11; ++i) felder[i]->assign(mp3index::recordField(record, nummern[i]));
            f.album = record; // a whole line with its separators as one field
            const std::string satz = mp3index::albzeile(f);
            size_t trenner = 0;
            for (char c : satz) trenner += c == mp3index::kFeldtrenner;
            pruefe(trenner == 12);
            pruefe(mp3index::recordField(satz, 1) == mp3index::feldtext(record));
            pruefe(mp3index::recordField(satz, 8) == " ");
            for (int i = 1; i < 11; ++i) pruefe(mp3index::recordField(satz, nummern[i]) == *felder[i]);
        },
        err);
    pruefe(ok == err.empty());
    // Every entry came from a line of the ".M3U" after its header.
    size_t zeilen = 0;
    for (size_t i = 0; i < m3uLaenge; ++i) zeilen += data[2 + i] == '\n' || data[2 + i] == '\r';
    pruefe(eintraege <= zeilen + 1);

    // The dummy ".ALB" of any ".M3U" pairs with it, title lines after the
    // last entry included; only a wrong header makes the loader refuse it.
    if (mp3index::writeDummyAlb(m3u, alb)) {
        size_t dummies = 0;
        err.clear();
        pruefe(mp3index::readPair(m3u, alb, [&](std::string&&, std::string&&, std::string&&) { ++dummies; }, err) ||
               err.find("ist ung") != std::string::npos);
    }
    return 0;
}
