/*
 * Fills a file's seven display fields from its tags for index creation. The first three bytes
 * decide the path: "ID3" sends the file to the ID3v2 reader. The ID3v1 reader runs when the v2
 * read leaves title, artist and album blank, and for every file without that header; it then
 * overwrites all seven fields. Each file is counted once, in either id3v1anzahl or id3v2anzahl.
 * Read failures are logged only while the status window is visible.
 */
#include "app/mainunit.h"
#include "app/mp3indexerstellen_unit.h"
#include "app/statusframe_unit.h"
#include "mp3info/id3v1.h"
#include "mp3info/id3v2.h"
#include "platform/files.h"

namespace {

void aktion(std::string_view text) {
    if (statusframe) statusframe->setaktion(text);
}

bool statusfensterSichtbar() { return statusframe && statusframe->isVisible(); }

// A field counts as blank when it is empty after the main window's norm with the second argument
// false.
bool blank(std::string_view s) { return TMainform::norm(s, false).empty(); }

} // namespace

void TMainform::ReadHeaderall(const std::string& filename, std::string& title, std::string& artist,
                              std::string& album, std::string& year, std::string& genre, std::string& comment,
                              std::string& track) {
    // All fields start empty, so a failed read leaves them empty rather than holding the previous
    // file's values.
    title.clear();
    artist.clear();
    album.clear();
    year.clear();
    genre.clear();
    comment.clear();
    track.clear();
    aktion("lese ID3 (pr\xFC" "fen)");
    const int attr = plat::fileGetAttr(filename);
    // A file whose attribute value is anything other than archive alone is set to archive alone
    // before the tag readers open it.
    if (attr != plat::faArchive) plat::fileSetAttr(filename, plat::faArchive);

    char kopf[3] = {0, 0, 0};
    bool v2 = false;
    {
        plat::FileHandle f;
        // A file that cannot be opened, or is shorter than three bytes, counts as having no ID3v2
        // header.
        if (f.open(filename, plat::FileHandle::Read)) v2 = f.readAt(0, kopf, 3) == 3 && std::string_view(kopf, 3) == "ID3";
    }
    bool v1lesen = true;
    if (v2) {
        ++id3v2anzahl;
        aktion("lese ID3v2");
        if (id3v2tag->readtag(filename)) {
            title = norm(id3v2tag->TIT2, false);
            artist = norm(id3v2tag->TPE1, false);
            album = norm(id3v2tag->TALB, false);
            year = norm(id3v2tag->TYER, false);
            genre = norm(id3v2tag->TCON, false);
            comment = norm(id3v2tag->COMM, true);
            track = norm(id3v2tag->TRCK, false);
        } else if (statusfensterSichtbar()) {
            statusframe->addlog(filename, "Fehler beim lesen des ID3v2 Tags: (" + id3v2tag->error + ")");
        }
        // A failed ID3v2 read also leaves blank fields, so it falls through to ID3v1 as well. The
        // count then moves from the v2 counter to the v1 counter, which keeps exactly one count
        // per file.
        v1lesen = blank(title) && blank(artist) && blank(album);
        if (v1lesen) {
            ++id3v1anzahl;
            --id3v2anzahl;
            aktion("lese ID3v1 (id3v2 leer)");
        }
    } else {
        aktion("lese ID3v1");
        ++id3v1anzahl;
    }
    if (v1lesen) {
        if (id3tag->readtag(filename)) {
            title = norm(id3tag->title, false);
            artist = norm(id3tag->artist, false);
            album = norm(id3tag->album, false);
            year = norm(id3tag->year, false);
            genre = norm(id3tag->genre, false);
            comment = norm(id3tag->comment, false);
            track = norm(id3tag->track, false);
        } else if (statusfensterSichtbar()) {
            statusframe->addlog(filename, "Fehler beim lesen des ID3v1 Tags: (" + id3tag->error + ")");
        }
    }
    aktion("--");
}
