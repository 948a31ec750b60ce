#pragma once
// Everything a reader needs of one MP3 file, with a single open: the header
// search of getframeheader and readtag of both tag objects, with the same
// results and error texts as the three calls one after another. For readers
// of many files (the background reader), where opening the file three times
// costs more than the reading.
#include <string>

#include "mp3info/frameheader.h"
#include "mp3info/id3v1.h"
#include "mp3info/id3v2.h"

struct Mp3fileread {
    bool header = false; // getframeheader's result
    bool id3v1 = false;  // TID3Tag::readtag's result
    bool id3v2 = false;  // TID3v2Tag::readtag's result; not tried when id3v1 failed
};

// `setaktion` hears the header search's steps, as with getframeheader.
Mp3fileread readmp3file(const std::string& path, TID3Tag& v1, TID3v2Tag& v2,
                        TFrameheaderinfo& header, std::string* exception = nullptr,
                        const Frameheaderaktion& setaktion = {});
