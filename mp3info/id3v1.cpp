/*
 * Reads, writes and deletes the ID3v1 block in the last 128 bytes of a file, with the byte work
 * left to readblock and makeblock. Each public operation clears error, sets the file's attribute
 * to faArchive, opens the file and turns every I/O failure or std::exception into error text with
 * its own code. A file of 200 bytes or fewer is refused. deletetag zeroes the block, and writetag
 * later writes over such a zeroed block instead of adding a second one.
 */
#include "mp3info/id3v1.h"

#include <exception>

#include "platform/files.h"

TID3Tag* id3tag = nullptr;

namespace {

// An I/O failure of the file layer counts as the exception of the operation.
struct IoFailure {};

// Every tag operation first leaves the file with the archive attribute alone;
// false when the file does not exist (one query serves both).
bool archiveOnly(const std::string& filename) {
    const int attr = plat::fileGetAttr(filename);
    if (attr == -1) return false;
    // Any attribute value other than faArchive is replaced by faArchive alone, and this happens
    // before the file is opened.
    if (attr != plat::faArchive) plat::fileSetAttr(filename, plat::faArchive);
    return true;
}

// The code tells the operations apart: E100 for a read, E103 for a write, E107 for a delete.
std::string missing(const std::string& filename, const char* code) {
    return "Datei " + filename + " existiert nicht! " + code;
}

} // namespace

bool TID3Tag::existsfile(const std::string& filename) {
    return plat::fileGetAttr(filename) != -1;
}

bool TID3Tag::readtag(const std::string& filename) {
    error.clear();
    try {
        if (!archiveOnly(filename)) {
            error = missing(filename, "(E100)");
            return false;
        }
        plat::FileHandle f;
        if (!f.open(filename, plat::FileHandle::Read)) throw IoFailure{};
        return readopen(f);
    } catch (const IoFailure&) {
        error = plat::lastErrorText() + "(E111)";
    } catch (const std::exception& e) {
        error = std::string(e.what()) + "(E111)";
    }
    return false;
}

// Answers true whenever 128 bytes could be read, even when readblock finds no "TAG"; the fields
// are then left empty.
bool TID3Tag::readopen(plat::FileHandle& f) {
    error.clear();
    try {
        const int64_t size = f.size();
        if (size < 0) throw IoFailure{};
        if (size <= 200) {
            error = "Datei <= 200 Bytes! (E101)";
            return false;
        }
        track.clear(); title.clear(); artist.clear(); album.clear();
        year.clear(); genre.clear(); comment.clear();
        unsigned char block[blocksize];
        // For example, a 1000-byte file is read from offset 872 to its end.
        const long got = f.readAt(size - static_cast<int64_t>(blocksize), block, blocksize);
        if (got < 0) throw IoFailure{};
        // A short read is reported as E102 rather than as an I/O failure.
        if (got < static_cast<long>(blocksize)) {
            error = "Fehler beim Lesen des ID3-Tags ! (E102)";
            return false;
        }
        readblock(block);
        return true;
    } catch (const IoFailure&) {
        error = plat::lastErrorText() + "(E111)";
    } catch (const std::exception& e) {
        error = std::string(e.what()) + "(E111)";
    }
    return false;
}

bool TID3Tag::writetag(const std::string& filename) {
    error.clear();
    try {
        if (!archiveOnly(filename)) {
            error = missing(filename, "(E103)");
            return false;
        }
        plat::FileHandle f;
        if (!f.open(filename, plat::FileHandle::ReadWrite)) throw IoFailure{};
        const int64_t size = f.size();
        if (size < 0) throw IoFailure{};
        if (size <= 200) {
            error = "Datei <= 200 Bytes! (E104)";
            return false;
        }
        unsigned char old[blocksize];
        const int64_t last = size - static_cast<int64_t>(blocksize);
        const long got = f.readAt(last, old, blocksize);
        if (got < 0) throw IoFailure{};
        if (got < static_cast<long>(blocksize)) {
            error = "Fehler beim Lesen des ID3-Tag Headers! (E105)";
            return false;
        }
        // The old block is overwritten when it is a tag or when it is all zeros, as deletetag
        // leaves it; any other ending is audio and is kept.
        bool reuse = old[0] == 'T' && old[1] == 'A' && old[2] == 'G';
        if (!reuse) {
            reuse = true;
            for (unsigned char c : old)
                if (c != 0) { reuse = false; break; }
        }
        // For a 5000-byte file, a reused block is written at 4872 and the length stays 5000;
        // otherwise the tag is appended at 5000 and the file grows to 5128.
        const int64_t at = reuse ? last : size;
        // makeblock also pads the seven fields in place, so after a write they hold their
        // NUL-padded on-disk widths.
        const std::string block = makeblock();
        if (!f.writeAt(at, block.data(), block.size())) {
            // Never leave a half tag behind: restore the old end of the file.
            if (reuse)
                f.writeAt(last, old, blocksize);
            else
                f.truncate(size);
            // The literal is split so that the letters after the \xFC escape are not read as more
            // hex digits.
            error = "Fehler beim R\xFC" "ckschreiben des neuen ID3 Tags! (E106)";
            return false;
        }
        return true;
    } catch (const IoFailure&) {
        error = plat::lastErrorText() + "(E112)";
    } catch (const std::exception& e) {
        error = std::string(e.what()) + "(E112)";
    }
    return false;
}

bool TID3Tag::deletetag(const std::string& filename) {
    error.clear();
    try {
        if (!archiveOnly(filename)) {
            error = missing(filename, "(E107)");
            return false;
        }
        plat::FileHandle f;
        if (!f.open(filename, plat::FileHandle::ReadWrite)) throw IoFailure{};
        const int64_t size = f.size();
        if (size < 0) throw IoFailure{};
        if (size <= 200) {
            error = "Datei <= 200 Bytes! (E108)";
            return false;
        }
        const int64_t last = size - static_cast<int64_t>(blocksize);
        unsigned char head[3];
        // Only the three marker bytes are needed to decide whether there is a tag to clear.
        const long got = f.readAt(last, head, 3);
        if (got < 0) throw IoFailure{};
        if (got < 3) {
            error = "Fehler beim Lesen des ID3-Tag-Headers! (E109)";
            return false;
        }
        // A file without a tag is left untouched and still counts as success.
        if (head[0] == 'T' && head[1] == 'A' && head[2] == 'G') {
            // Zeroed, not cut: the file keeps its length and a later writetag
            // reuses the block.
            const std::string zeros(blocksize, '\0');
            if (!f.writeAt(last, zeros.data(), zeros.size())) {
                // The literal is split for the same reason as the one in writetag.
                error = "Fehler beim \xFC" "berschreiben des ID3-Tags! (E109)";
                return false;
            }
        }
        return true;
    } catch (const IoFailure&) {
        error = plat::lastErrorText() + "(E110)";
    } catch (const std::exception& e) {
        error = std::string(e.what()) + "(E110)";
    }
    return false;
}
