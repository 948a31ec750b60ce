#include "mp3info/frameheader.h"

#include "platform/files.h"

namespace {

class FileSource : public Frameheadersource {
public:
    explicit FileSource(plat::FileHandle& f) : f_(f) {}
    int64_t size() override { return f_.size(); }
    long readAt(int64_t offset, void* buf, size_t len) override { return f_.readAt(offset, buf, len); }

private:
    plat::FileHandle& f_;
};

} // namespace

bool getframeheader(const std::string& path, TFrameheaderinfo& info,
                    const Frameheaderaktion& setaktion, std::string* exception) {
    if (exception) exception->clear();
    // A folder counts as existing here and fails at the first read.
    if (path.empty() || !plat::fileExists(path)) return false;
    if (plat::fileGetAttr(path) != plat::faArchive) plat::fileSetAttr(path, plat::faArchive);
    plat::FileHandle f;
    if (!f.open(path, plat::FileHandle::Read)) {
        if (exception) *exception = plat::lastErrorText();
        return false;
    }
    FileSource src(f);
    bool ioerror = false;
    const bool ok = locateframeheader(src, info, setaktion, ioerror);
    if (ioerror) {
        if (exception) *exception = plat::lastErrorText();
        return false;
    }
    return ok;
}
