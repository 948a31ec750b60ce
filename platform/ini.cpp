/*
 * Reads and writes INI-style settings files, keeping every line as it stands and editing only
 * whole lines. Each query builds an IniDocument from the file on disk unless a batch is open, in
 * which case the batch's single copy is shared. Every edit goes through change, which either saves
 * at once or, inside a batch, only marks the copy so that commitBatch saves it once. Section and
 * key names are compared with namesEqualNoCase, and the first match wins.
 */
#include "platform/ini.h"

#include "platform/errortext.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/winpath.h"

#include <cerrno>
#include <memory>

namespace plat {
namespace {

bool eqNoCase(std::string_view a, std::string_view b) { return namesEqualNoCase(a, b); }

// Section name of a line "[name]", or false. Lines are looked at, not
// copied: a saved line may be megabytes long, and every look-up passes it.
bool sectionOf(std::string_view line, std::string& name) {
    const std::string_view t = text::trimView(line);
    // The name is the trimmed text between '[' and the first ']'; anything after the ']' is
    // ignored, so "[a] x" is section "a".
    if (t.size() < 2 || t[0] != '[') return false;
    size_t close = t.find(']');
    if (close == std::string_view::npos) return false;
    name = iniTrim(t.substr(1, close - 1));
    return true;
}

// Key and value of a line "key=value" (comments and other lines give false).
bool keyOf(std::string_view line, std::string& key, std::string* value) {
    const std::string_view t = text::trimView(line);
    // A line starting with ';' is a comment, and one starting with '[' is never a key, even
    // without a ']'; "=v" has an empty key and gives false.
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    size_t eq = t.find('=');
    if (eq == std::string_view::npos) return false;
    key = iniTrim(t.substr(0, eq));
    // The value is copied only when asked for, so find scans with nullptr and fetches the value of
    // the matching line alone.
    if (value) *value = iniTrim(t.substr(eq + 1));
    return !key.empty();
}

} // namespace

class IniDocument {
public:
    explicit IniDocument(const std::string& path) : path_(path) {
        std::string data;
        // A missing file (ENOENT) leaves an empty document, so the first write creates the file.
        if (readFile(path, data)) {
            // An editor's UTF-8 byte-order mark before the first section.
            if (data.compare(0, 3, "\xEF\xBB\xBF") == 0) data.erase(0, 3);
            lines_ = splitLines(data);
        } else if (errno != ENOENT) {
            // A file that is there but cannot be read is never written over
            // with what little a write would know of it.
            readError_ = errno;
        }
    }

    // [begin, end) of the first section of that name; begin is the header.
    bool findSection(std::string_view section, size_t& begin, size_t& end) const {
        std::string name;
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (sectionOf(lines_[i], name) && eqNoCase(name, section)) {
                begin = i;
                end = i + 1;
                while (end < lines_.size() && !sectionOf(lines_[end], name)) ++end;
                return true;
            }
        }
        return false;
    }

    // Only the first section of that name is searched, so keys in a later duplicate section are
    // never found.
    bool find(std::string_view section, std::string_view key, size_t& idx, std::string* value) const {
        size_t b, e;
        if (!findSection(section, b, e)) return false;
        std::string k;
        for (size_t i = b + 1; i < e; ++i) {
            if (keyOf(lines_[i], k, nullptr) && eqNoCase(k, key)) {
                idx = i;
                if (value) keyOf(lines_[i], k, value);
                return true;
            }
        }
        return false;
    }

    void set(std::string_view section, std::string_view key, std::string_view value) {
        std::string line = std::string(key) + "=" + std::string(value);
        size_t idx;
        if (find(section, key, idx, nullptr)) {
            // The line is rebuilt from the key as passed, so the key's spelling and spacing in the
            // file are replaced.
            lines_[idx] = line;
            return;
        }
        size_t b, e;
        if (findSection(section, b, e)) {
            // After the section's last non-empty line, as the profile writer does.
            size_t at = e;
            while (at > b + 1 && text::blankOnly(lines_[at - 1])) --at;
            lines_.insert(lines_.begin() + static_cast<long>(at), line);
            return;
        }
        // An unknown section is appended at the end of the file with its one key.
        lines_.push_back("[" + std::string(section) + "]");
        lines_.push_back(line);
    }

    void erase(std::string_view section) {
        size_t b, e;
        // Repeats until no section of that name is left, so duplicate sections go too.
        while (findSection(section, b, e)) lines_.erase(lines_.begin() + static_cast<long>(b),
                                                        lines_.begin() + static_cast<long>(e));
    }

    void removeKey(std::string_view section, std::string_view key) {
        size_t idx;
        // Only the first occurrence of the key, in the first section of that name, is removed.
        if (find(section, key, idx, nullptr)) lines_.erase(lines_.begin() + static_cast<long>(idx));
    }

    void save() const {
        // The write is refused for the read's reason, in the usual words.
        if (readError_ != 0)
            throw IniWriteError("Fehler beim Schreiben in " + path_ + " (" + errorText(readError_) + ")");
        std::string data;
        for (const std::string& l : lines_) {
            data += l;
            // Every line, the last one included, ends with CRLF.
            data += "\r\n";
        }
        // Each write replaces the whole file at once, so a crash never leaves
        // half a file.
        if (!replaceFile(path_, data, false)) {
            throw IniWriteError("Fehler beim Schreiben in " + path_ + " (" + lastErrorText() + ")");
        }
    }

    const std::vector<std::string>& lines() const { return lines_; }

    bool changed = false; // in a batch: written since it was read

private:
    std::string path_;
    std::vector<std::string> lines_;
    int readError_ = 0;
};

namespace {

// The file as it is now, or the batch's copy of it.
std::shared_ptr<IniDocument> documentOf(const std::string& path, const std::shared_ptr<IniDocument>& batch) {
    return batch ? batch : std::make_shared<IniDocument>(path);
}

} // namespace

IniFile::~IniFile() = default;

std::string iniTrim(std::string_view s) { return text::trim(s); }

// Accepts an optional sign, then "$" or "0x" for hexadecimal, then digits only; surrounding blanks
// are refused, which is why values are trimmed first.
bool iniParseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    size_t i = 0;
    bool neg = false;
    if (s[i] == '-' || s[i] == '+') {
        neg = s[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size()) return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        int d;
        char c = s[i];
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        v = v * base + d;
        // Hexadecimal may fill all 32 bits; decimal must fit the signed range.
        if (base == 10 && v > 2147483648LL) return false;
        if (base == 16 && v > 0xFFFFFFFFLL) return false;
    }
    if (base == 10) {
        if (neg) v = -v;
        if (v > 2147483647LL || v < -2147483648LL) return false;
        out = static_cast<int>(v);
    } else {
        // Hexadecimal is read as 32 unsigned bits and reinterpreted, so "$FFFFFFFF" gives -1 and
        // "-$1" also gives -1.
        uint32_t u = static_cast<uint32_t>(v);
        int r = static_cast<int>(u);
        out = neg ? -r : r;
    }
    return true;
}

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view def) const {
    // Without a batch, each call reads the whole file anew.
    const auto d = documentOf(path_, batch_);
    size_t idx;
    std::string value;
    if (d->find(section, key, idx, &value)) return value;
    return std::string(def);
}

int IniFile::readInteger(std::string_view section, std::string_view key, int def) const {
    std::string v = readString(section, key, "");
    int r;
    return iniParseInt(v, r) ? r : def;
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool def) const {
    // Any nonzero integer is true; a value that does not parse gives def.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::valueExists(std::string_view section, std::string_view key) const {
    const auto d = documentOf(path_, batch_);
    size_t idx;
    return d->find(section, key, idx, nullptr);
}

bool IniFile::sectionExists(std::string_view section) const {
    const auto d = documentOf(path_, batch_);
    size_t b, e;
    return d->findSection(section, b, e);
}

std::vector<std::string> IniFile::readSection(std::string_view section) const {
    const auto d = documentOf(path_, batch_);
    std::vector<std::string> keys;
    size_t b, e;
    if (!d->findSection(section, b, e)) return keys;
    std::string k;
    for (size_t i = b + 1; i < e; ++i)
        if (keyOf(d->lines()[i], k, nullptr)) keys.push_back(k);
    return keys;
}

void IniFile::change(const std::function<void(IniDocument&)>& how) {
    const auto d = documentOf(path_, batch_);
    how(*d);
    // Inside a batch, nothing reaches the disk until commitBatch; without one, every single write
    // saves the whole file.
    if (batch_) d->changed = true;
    else d->save();
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    change([&](IniDocument& d) { d.set(section, key, value); });
}

void IniFile::beginBatch() {
    // A second beginBatch keeps the existing copy, so the file is read only once per batch.
    if (!batch_) batch_ = std::make_shared<IniDocument>(path_);
}

void IniFile::commitBatch() {
    if (!batch_) return;
    // The batch is cleared before the save, so a save that throws still ends the batch, and its
    // edits are lost.
    const std::shared_ptr<IniDocument> d = std::move(batch_);
    batch_.reset();
    if (d->changed) d->save();
}

// Unsaved edits of the batch are discarded.
void IniFile::dropBatch() { batch_.reset(); }

void IniFile::writeInteger(std::string_view section, std::string_view key, int value) {
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

void IniFile::eraseSection(std::string_view section) {
    change([&](IniDocument& d) { d.erase(section); });
}

void IniFile::deleteKey(std::string_view section, std::string_view key) {
    change([&](IniDocument& d) { d.removeKey(section, key); });
}

} // namespace plat
