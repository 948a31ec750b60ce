#pragma once
// MP3s tagged as other programs tag them, for the tests of what a save keeps:
// mutagen in ID3v2.3 (UTF-16, Latin-1) and 2.4 (UTF-8), the id3v2 tool, a
// hand-made ID3v2.2 tag and an ID3v2.4 tag of frames the editor does not
// show (fremdtag.py says what each holds).
#include "mp3info/mp3fixtures.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <vector>

namespace fx {

struct Fremdtagfall {
    const char* name;
    // What the editor shows of it (Windows-1252): ID3v2 title and year.
    std::string titel, jahr;
    // mutagen reads the tag as converted to ID3v2.3 (the 2.2 tag).
    bool v23 = false;
};

inline std::vector<Fremdtagfall> fremdtagfaelle() {
    return {
        {"utf16-23", "Live \x96 \x84Hier\x93 \x85 2\xD7 \x80 \xA9\xAE", "2004"},
        {"latin1-23", "Gr\xFC\xDF" "e \xA9 \xAE \xD7 \xB0 \xB1 \xBD", "2004"},
        {"utf8-24", "????? \x96 \x93Night\x94 \x85 \x80", "2004"},
        {"id3v2-tool", "Lied (Live)", "1999"},
        {"v22", "Titel", "1987", true},
        {"versteckt", "", "2011"},
    };
}

// An ID3v2.2 tag as old iTunes wrote it: the twelve text, comment and URL
// frames the editor shows, an album artist and a picture.
inline std::string v22tag() {
    auto f22 = [](const std::string& id, const std::string& d) {
        const size_t n = d.size();
        return id + std::string{static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n)} + d;
    };
    const std::string Z(1, '\0');
    std::string bild = "\x89PNG";
    for (int i = 0; i < 2000; ++i) bild += static_cast<char>(i * 13);
    const std::string frames =
        f22("TT2", Z + "Titel") + f22("TP1", Z + "Band") + f22("TAL", Z + "Platte") + f22("TYE", Z + "1987") +
        f22("TCO", Z + "(17)") + f22("TRK", Z + "4/9") + f22("COM", Z + "deu" + Z + "Kommentar") +
        f22("TCM", Z + "Komponist") + f22("TOA", Z + "Original") + f22("TCR", Z + "(C) 1987") +
        f22("TEN", Z + "iTunes v4.0") + f22("WXX", Z + Z + "http://example.org/") + f22("TP2", Z + "Albumband") +
        f22("PIC", Z + "PNG\x03" + "Bild" + Z + bild);
    const std::string body = frames + std::string(64, '\0');
    return std::string("ID3\x02\0\0", 6) + syncsafe(static_cast<uint32_t>(body.size())) + body;
}

// Tags the untagged MP3 at `host` as the case says; false on failure.
inline bool fremdtaggen(const std::string& fall, const std::string& host) {
    if (fall == "id3v2-tool")
        return run("id3v2 -a 'Die Band' -t 'Lied (Live)' -A Platte -y 1999 -T 3/12 -g 17 -c Kommentar "
                   "--TPE2 Albumband --TPOS 1/2 --TXXX 'replaygain_track_gain:-6.5 dB' "
                   "--COMM 'Beschreibung:Beschriebener Text:eng' --TCOM Komponist " + quote(host)) == 0;
    if (fall == "v22") {
        writeHost(host, v22tag() + readHost(host));
        return true;
    }
    return run("/usr/bin/python3 " SONBRIX_SOURCE_DIR "/tests/mp3info/fremdtag.py " + quote(fall) + " " +
               quote(host)) == 0;
}

// mutagen's whole view of the ID3v2 tag (mutagen_frames.py): "version" and
// "frames", each frame by its key with every field but the text encoding.
inline QJsonObject mutagenFrames(const std::string& host, bool v23 = false) {
    const std::string json = capture("/usr/bin/python3 " SONBRIX_SOURCE_DIR "/tests/mp3info/mutagen_frames.py " +
                                     quote(host) + (v23 ? " v23" : ""));
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
}

// The frames without this program's rating frame.
inline QJsonObject ohneWertung(QJsonObject frames) {
    for (const QString& k : frames.keys())
        if (k.startsWith("PRIV::SONBRIX")) frames.remove(k);
    return frames;
}

// A view as JSON text, for failure messages.
inline std::string json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(); }

} // namespace fx
