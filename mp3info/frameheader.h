#pragma once
// The first MPEG audio frame header of a file, decoded into the texts of the
// tag editor's "MP3 Infobox". No window here: the editor copies the texts
// into its labels, other readers use them as values.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The captions, "--" when cleared. Decoding overwrites them field by field
// and keeps some of them (see decodeframeheader), so one object carries the
// state that the labels carry in the editor.
struct TFrameheaderinfo {
    std::string framesync = "--";
    std::string MPEGAudioversion = "--";
    std::string Layer = "--";
    std::string CRC = "--";
    std::string Bitrate = "--";
    std::string samplingrate = "--";
    std::string padded = "--";
    std::string privat = "--";
    std::string mode = "--";
    std::string extension = "--";
    std::string copyright = "--";
    std::string original = "--";
    std::string emphasis = "--";
    std::string Laenge = "--";
    std::string headerposition = "--";

    void loeschen() { *this = TFrameheaderinfo(); }
};

// Decodes one candidate header into `info`; true when it is a usable header
// and a length could be computed. `frame` may hold the bytes of the frame
// from its header on: when they carry a Xing/Info or VBRI header with a frame
// count, the length comes from that count instead of the bit rate.
bool decodeframeheader(const unsigned char header[4], int64_t position, int64_t filesize,
                       TFrameheaderinfo& info, std::string_view frame = {});

// Status actions ("Frameheader lesen (0)" ... "--") go here when set.
using Frameheaderaktion = std::function<void(const std::string&)>;

// Random access to the bytes of a file (or a buffer, for tests and fuzzing).
class Frameheadersource {
public:
    virtual ~Frameheadersource() = default;
    virtual int64_t size() = 0;
    // Bytes read at offset (fewer at the end); -1 on an I/O error.
    virtual long readAt(int64_t offset, void* buf, size_t len) = 0;
};

// The search of getframeheader over any source. Answers false when fewer
// than 4 bytes can be read where a header must be; `ioerror` is set when the
// source failed (the caller reports it as "Get-Header-Exception").
bool locateframeheader(Frameheadersource& src, TFrameheaderinfo& info,
                       const Frameheaderaktion& setaktion, bool& ioerror);

// The bytes that an ID3v2 tag at the start of `src` takes, from its 10-byte
// header: the header, the frames and padding its size counts, and the footer
// of an ID3v2.4 tag (flag 0x10), which repeats the header as "3DI" outside
// the size. The footer counts only where "3DI" stands: writers set the flag
// without one, and then the bytes there are audio. -1 when `src` fails.
int64_t id3v2laenge(Frameheadersource& src, const unsigned char* kopf);

namespace plat { class FileHandle; }
// An open file as a source.
class Frameheaderdatei : public Frameheadersource {
public:
    explicit Frameheaderdatei(const plat::FileHandle& f) : f_(f) {}
    int64_t size() override;
    long readAt(int64_t offset, void* buf, size_t len) override;

private:
    const plat::FileHandle& f_;
};

// The first MPEG audio frame of `src` that begins at `from` or up to
// `window` bytes behind it, as the damaged-file scan confirms a candidate:
// a usable header followed, one frame length on, by the header of a frame
// of the same version, layer and sampling rate. Here the successor must be
// there (the scan also takes a candidate that the file ends behind), so
// that a few bytes that merely decode as a header never pass for MPEG
// audio. -1 when there is none, -2 when the source failed.
int64_t erstesframe(Frameheadersource& src, int64_t from, int64_t window);

// Reads the first frame header of a file (Windows path). False only when the
// file cannot be examined; `exception` (optional) then receives the reason
// when it was an I/O failure, for the "Get-Header-Exception: " report.
bool getframeheader(const std::string& path, TFrameheaderinfo& info,
                    const Frameheaderaktion& setaktion = {}, std::string* exception = nullptr);

// The eight-character bit text of a byte, most significant bit first, and back
// (only "1" counts as a set bit).
std::string Byte2bin(unsigned char b);
unsigned char bin2Byte(std::string_view s);
