/*
 * Connects the header search to real files. Frameheaderdatei forwards size and reads to a
 * plat::FileHandle, and headerOf runs locateframeheader over it, turning a source failure into
 * false plus the platform's error text. getframeheader and readmp3file open a file the same way:
 * one attribute query, a rewrite to the archive attribute, then an open for reading.
 */
#include "mp3info/frameheader.h"

#include "mp3info/mp3read.h"
#include "platform/files.h"

int64_t Frameheaderdatei::size() { return f_.size(); }
long Frameheaderdatei::readAt(int64_t offset, void* buf, size_t len) { return f_.readAt(offset, buf, len); }

namespace {

bool headerOf(plat::FileHandle& f, TFrameheaderinfo& info, const Frameheaderaktion& setaktion,
              std::string* exception) {
    Frameheaderdatei src(f);
    bool ioerror = false;
    const bool ok = locateframeheader(src, info, setaktion, ioerror);
    // An I/O error outranks the search's own answer: the result is then false even if a header was
    // found.
    if (ioerror) {
        if (exception) *exception = plat::lastErrorText();
        return false;
    }
    return ok;
}

} // namespace

bool getframeheader(const std::string& path, TFrameheaderinfo& info,
                    const Frameheaderaktion& setaktion, std::string* exception) {
    if (exception) exception->clear();
    // One attribute query is the existence test (a folder counts as existing
    // and fails at the first read) and the attribute rule.
    const int attr = path.empty() ? -1 : plat::fileGetAttr(path);
    if (attr == -1) return false;
    // Any attribute value other than plain faArchive is rewritten to faArchive before the open.
    if (attr != plat::faArchive) plat::fileSetAttr(path, plat::faArchive);
    plat::FileHandle f;
    if (!f.open(path, plat::FileHandle::Read)) {
        if (exception) *exception = plat::lastErrorText();
        return false;
    }
    return headerOf(f, info, setaktion, exception);
}

Mp3fileread readmp3file(const std::string& path, TID3Tag& v1, TID3v2Tag& v2,
                        TFrameheaderinfo& header, std::string* exception,
                        const Frameheaderaktion& setaktion) {
    Mp3fileread r;
    if (exception) exception->clear();
    const int attr = path.empty() ? -1 : plat::fileGetAttr(path);
    if (attr == -1) {
        v1.error = "Datei " + path + " existiert nicht! (E100)";
        v2.error = "Datei " + path + " exisitiert nicht! (E200)";
        return r;
    }
    if (attr != plat::faArchive) plat::fileSetAttr(path, plat::faArchive);
    plat::FileHandle f;
    if (!f.open(path, plat::FileHandle::Read)) {
        const std::string why = plat::lastErrorText();
        v1.error = why + "(E111)";
        v2.error = why + "(E208)";
        if (exception) *exception = why;
        return r;
    }
    // A failed header search does not stop the tag reads on the same handle.
    r.header = headerOf(f, header, setaktion, exception);
    r.id3v1 = v1.readopen(f);
    // As the tag editor reads: the ID3v2 tag only after the ID3v1 read succeeded.
    r.id3v2 = r.id3v1 && v2.readopen(f);
    return r;
}
