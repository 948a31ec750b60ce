/*
 * Converts between the 128-byte ID3v1 block and the seven text fields. The block starts with
 * "TAG", followed by fixed-width fields: title, artist and album take 30 bytes each, year 4,
 * comment 29, then one byte for the track and one for the genre. readblock blanks control bytes
 * and cleans each field; makeblock NUL-pads the fields and turns track and genre text back into
 * single bytes.
 */
#include "mp3info/id3v1.h"
#include "platform/text.h"

#include <algorithm>
#include <cstring>

// The genre byte indexes this table directly, and genrenumber searches it by name, so the entries'
// order fixes the numbers written to disk.
const char* const id3genres[id3maxgenre + 1] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge",
    "Hip-Hop", "Jazz", "Metal", "New Age", "Oldies", "Other", "Pop", "R&B",
    "Rap", "Reggae", "Rock", "Techno", "Industrial", "Alternative", "Ska",
    "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient",
    "Trip-Hop", "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical",
    "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise",
    "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative",
    "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic", "Darkwave",
    "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance", "Dream",
    "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40", "Christian Rap",
    "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave",
    "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi", "Tribal",
    "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll",
    "Hard Rock",
    // Winamp extensions
    "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob",
    "Latin", "Revival", "Celtic", "Bluegrass", "Avantgarde", "Gothic Rock",
    "Progressive Rock", "Psychedelic Rock", "Symphonic Rock", "Slow Rock",
    "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech",
    "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony", "Booty Bass",
    "Primus", "Porn Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba",
    "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet",
    "Punk Rock", "Drum Solo", "A Cappella", "Euro-House", "Dance Hall"};

namespace {

namespace txt = plat::text;

// Offsets and widths of the text fields in the block.
constexpr size_t kTitle = 3, kArtist = 33, kAlbum = 63, kYear = 93, kComment = 97;
// The comment runs from 97 to 125, so the track byte follows it directly and the genre byte is the
// block's last.
constexpr size_t kTrack = 126, kGenre = 127;

} // namespace

namespace {

// Every character that Windows-1252 defines, control codes apart: letters,
// punctuation and symbols (dashes, quotes, the euro sign, the ellipsis, the
// copyright, registered and multiplication signs). The five bytes it leaves
// undefined stand for C1 control codes and go with the other controls.
bool cp1252zeichen(unsigned char c) {
    // Printable ASCII is kept; 0x7F and bytes below 0x20 are refused.
    if (c >= 0x20 && c <= 0x7E) return true;
    if (c < 0x80) return false;
    switch (c) {
    case 0x81: case 0x8D: case 0x8F: case 0x90: case 0x9D:
        return false;
    default:
        return true;
    }
}

} // namespace

std::string TID3Tag::cleanstring(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // A tab becomes eight spaces, so "a\tb" turns into "a" and "b" with eight spaces between
        // them. CR and LF are kept, and every other control byte is dropped.
        if (c == 9) {
            r.append(8, ' ');
        } else if (c == 13 || c == 10 || cp1252zeichen(c)) {
            r += ch;
        }
    }
    return txt::trim(r);
}

std::string TID3Tag::padstring(std::string_view s, int n) {
    if (n <= 0) return {};
    // The text is cut at n bytes, then filled with NULs: "1969" stays as it is for n=4, and "99"
    // becomes "99" followed by two NULs.
    std::string r(s.substr(0, static_cast<size_t>(n)));
    r.resize(static_cast<size_t>(n), '\0');
    return r;
}

int TID3Tag::genrenumber(std::string_view name) {
    int n = 0;
    const std::string want = txt::upperAscii(txt::trim(name));
    // The comparison ignores ASCII case and surrounding blanks, so " rock " matches "Rock". When
    // nothing matches, the result stays 0, the number of the first entry.
    for (int i = 0; i <= id3maxgenre; ++i)
        if (txt::upperAscii(txt::trim(id3genres[i])) == want) n = i;
    return n;
}

int TID3Tag::tracknumber(std::string_view text) {
    // Only spaces go before the number; outside a byte it is written as 0.
    const size_t start = std::min(text.find_first_not_of(' '), text.size());
    const long long v = txt::leadingDigits(text.substr(start), 256);
    // The track has a single byte, so a number such as 300 is written as 0.
    return v > 255 ? 0 : static_cast<int>(v);
}

bool TID3Tag::readblock(const unsigned char* block) {
    track.clear(); title.clear(); artist.clear(); album.clear();
    year.clear(); genre.clear(); comment.clear();
    // The copy lets control bytes be blanked without changing the caller's block.
    unsigned char b[blocksize];
    std::memcpy(b, block, blocksize);
    // Control bytes of the text part read as blanks; track and genre stay raw.
    for (size_t i = 0; i < kTrack; ++i)
        if (b[i] < 0x20) b[i] = 0x20;
    // The check comes after the blanking, which cannot touch "TAG", because those letters are all
    // above 0x1F.
    if (std::memcmp(b, "TAG", 3) != 0) return false;
    auto field = [&](size_t off, size_t len) {
        return cleanstring(txt::trim(std::string_view(reinterpret_cast<const char*>(b) + off, len)));
    };
    title = field(kTitle, 30);
    artist = field(kArtist, 30);
    album = field(kAlbum, 30);
    year = field(kYear, 4);
    comment = field(kComment, 29);
    // The raw byte is shown in decimal, so a zero track byte reads as "0", not as an empty string.
    track = cleanstring(std::to_string(b[kTrack]));
    // A genre byte above id3maxgenre, such as 255, leaves the genre empty.
    genre = b[kGenre] <= id3maxgenre ? cleanstring(id3genres[b[kGenre]]) : std::string();
    return true;
}

std::string TID3Tag::makeblock() {
    title = padstring(title, 30);
    artist = padstring(artist, 30);
    album = padstring(album, 30);
    year = padstring(year, 4);
    comment = padstring(comment, 29);
    std::string b(blocksize, '\0');
    // Every replace swaps equal lengths, so the block stays at 128 bytes with each field at its
    // offset.
    b.replace(0, 3, "TAG");
    b.replace(kTitle, 30, title);
    b.replace(kArtist, 30, artist);
    b.replace(kAlbum, 30, album);
    b.replace(kYear, 4, year);
    b.replace(kComment, 29, comment);
    b[kTrack] = static_cast<char>(tracknumber(track));
    // A genre name not found in the table is written as 0.
    b[kGenre] = static_cast<char>(genrenumber(genre));
    return b;
}
