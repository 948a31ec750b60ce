#pragma once
// The ID3v2 tag at the start of an MP3 file: thirteen known frames. A write
// changes only the frames of the fields whose values differ from what the
// file's tag reads as; every other frame stays as it was, in its place. A
// tag keeps its version (2.3 or 2.4); an ID3v2.2 tag becomes 2.3, and a file
// without one gets 2.3. A new text that ISO-8859-1 can hold goes as Latin-1,
// any other (the dashes, quotes and euro sign of Windows-1252) as UTF-16.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat { class FileHandle; }

class TID3v2Tag {
public:
    std::string TRCK; // track
    std::string TIT2; // title
    std::string TPE1; // artist
    std::string TALB; // album
    std::string TYER; // year
    std::string TCON; // genre (free text)
    std::string COMM; // comment
    std::string TOPE; // original artist
    std::string TCOM; // composer
    std::string WXXX; // URL
    std::string TCOP; // copyright
    std::string TENC; // encoded by
    std::string PRIV; // wertunggruppe payload
    std::string error; // text of the last error (or a note after a read)
    int version = 0;   // major version of the tag read; 0 when the file has none

    // Each answers true or false and never throws; the reason stays in error.
    bool readtag(const std::string& filename);
    bool writetag(const std::string& filename);
    bool deletetag(const std::string& filename);
    bool rewritefile(const std::string& filename, bool deletemode);

    static std::string cleanstring(std::string_view s);
    static bool existsfile(const std::string& filename);
    // readtag on a file its caller has checked and opened (readmp3file).
    bool readopen(plat::FileHandle& f);
    // Header bytes 6-9 (synchsafe) and a frame's four size bytes (big-endian).
    static uint32_t tagsize(const unsigned char* header);
    static uint32_t framesize(const unsigned char* b);

    // The byte codec below the file operations (no file access, fuzzable).
    static constexpr size_t readlimit = 1024000; // most tag bytes read
    // Parses the bytes that follow the 10-byte header into the fields
    // (cleared first). `header` is the tag's 10-byte header: its version and
    // flags say how to undo unsynchronisation and skip an extended header.
    void parsebody(const unsigned char* header, std::string_view body);
    // The complete tag (header, frames, 30 bytes of padding) for the
    // non-empty fields; empty when all thirteen are empty. Trims the fields.
    std::string maketag();
    // The tag that replaces `alt` (the old tag from its header on, empty
    // when the file has none): the old frames, with those of every field
    // whose value differs from what `alt` reads as replaced (a field now
    // empty loses its frame). `neu` is empty when no frame is left.
    // `unveraendert`: no field differs, the old tag stays as it is. False,
    // with the reason in error, for a tag that cannot be rewritten without
    // loss (an ID3v2.2 frame that ID3v2.3 lacks, an unknown version).
    // Trims the fields.
    bool neuertag(std::string_view alt, std::string& neu, bool& unveraendert);
    // Whether writetag would rewrite the file's tag: false, with the reason
    // in error, when it would refuse an older tag it has to convert (ID3v2.3
    // and ID3v2.4 tags pass without a trial).
    bool umschreibbar(const std::string& filename);

    // Direct access to the thirteen fields by frame id (nullptr otherwise).
    std::string* field(std::string_view id);
};

// The rating/group payload of the private frame.
extern const char* const wertungmagic; // "SONBRIX"
std::string wertunggruppe(int rating, std::string_view group);
// Splits a payload; false when its first part is not the magic.
bool readwertunggruppe(std::string_view payload, int& rating, std::string& group);

// The process-wide instance of the main thread (see tagobjects.h).
extern TID3v2Tag* id3v2tag;
