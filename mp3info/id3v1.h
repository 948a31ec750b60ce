#pragma once
// The ID3v1 tag: the 128-byte block at the end of an MP3 file.
#include <cstddef>
#include <string>
#include <string_view>

// Genre numbers 0..id3maxgenre; names map back to numbers only by comparison,
// so the spellings are part of what the program writes.
constexpr int id3maxgenre = 125;
extern const char* const id3genres[id3maxgenre + 1];

namespace plat { class FileHandle; }

class TID3Tag {
public:
    std::string track;
    std::string title;
    std::string artist;
    std::string album;
    std::string year;
    std::string genre;
    std::string comment;
    std::string error; // text of the last error, empty after success

    // Each answers true or false and never throws; the reason stays in error.
    bool readtag(const std::string& filename);
    bool writetag(const std::string& filename);
    bool deletetag(const std::string& filename);

    static std::string cleanstring(std::string_view s);
    static std::string padstring(std::string_view s, int n);
    static bool existsfile(const std::string& filename);
    // readtag on a file its caller has checked and opened (readmp3file).
    bool readopen(plat::FileHandle& f);

    // The byte codec below the file operations (no file access, fuzzable).
    static constexpr size_t blocksize = 128;
    // Fills the seven fields from a block (cleared first); false when the
    // block holds no "TAG" (the fields then stay empty).
    bool readblock(const unsigned char* block);
    // Pads the fields to their on-disk widths (as writetag leaves them) and
    // answers the 128-byte block.
    std::string makeblock();
    static int genrenumber(std::string_view name);
    static int tracknumber(std::string_view text);
};

// The process-wide instance of the main thread; replaced by newtagobjects()
// (tagobjects.h), so users reach it through this pointer at the moment of use.
extern TID3Tag* id3tag;
