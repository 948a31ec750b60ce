#include "platform/winpath.h"

#include "platform/cp1252.h"
#include "platform/text.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace plat {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Splits a Windows path into its root ("Z:", "\\host\share") and components.
// False when it is no absolute path that this layer can place.
bool splitWinPath(std::string_view p, std::string& root, std::vector<std::string>& comps) {
    size_t i = 0;
    comps.clear();
    if (p.size() >= 2 && isSeparator(p[0]) && isSeparator(p[1])) {
        // \\host\share
        size_t h = 2;
        while (h < p.size() && !isSeparator(p[h])) ++h;
        size_t s = h + 1;
        size_t e = s;
        while (e < p.size() && !isSeparator(p[e])) ++e;
        if (h == 2 || s >= p.size() || e == s) return false;
        root = "\\\\" + std::string(p.substr(2, h - 2)) + "\\" + std::string(p.substr(s, e - s));
        i = e;
    } else if (p.size() >= 2 && p[1] == ':' &&
               ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) {
        root = text::upperAscii(p.substr(0, 2));
        i = 2;
    } else if (!p.empty() && isSeparator(p[0])) {
        root = "Z:";
    } else {
        return false;
    }
    std::string cur;
    for (; i <= p.size(); ++i) {
        if (i == p.size() || isSeparator(p[i])) {
            if (cur == "..") {
                if (!comps.empty()) comps.pop_back();
            } else if (!cur.empty() && cur != ".") {
                comps.push_back(cur);
            }
            cur.clear();
        } else {
            cur += p[i];
        }
    }
    return true;
}

// The names of a few folders by their folded Windows form. A name that does
// not exist as written is looked for among the folder's names; in a folder
// of 30,000 files each such look reads the whole folder, and loops that
// rename one file after another look up one missing name per file. An entry
// holds while the folder keeps the modification time it was read at (any
// change of its names changes that time); renames through this layer keep
// the entry and its time up to date. A folder changed within the last two
// seconds is not kept when read: a change in the same tick of the clock
// would not show in its time.
struct FolderNames {
    std::string host;
    dev_t dev = 0;
    ino_t ino = 0;
    struct timespec mtime {};
    // Folded name -> the names on disk that fold to it, in the folder's order.
    std::unordered_map<std::string, std::vector<std::string>> byFolded;
    uint64_t used = 0;
};
constexpr size_t kCachedFolders = 4;
std::mutex namesMutex;
std::vector<FolderNames> namesCache;
uint64_t namesTick = 0;

std::string foldedName(std::string_view cp1252) {
    std::string f(cp1252);
    for (char& ch : f) ch = static_cast<char>(foldNameChar(static_cast<unsigned char>(ch)));
    return f;
}

// The folded Windows form of a host name; false when no Windows name can
// spell it (such names are found by no lookup).
bool windowsKey(std::string_view hostName, std::string& key) {
    bool lossless = true;
    std::string w = utf8ToCp1252(hostName, '?', &lossless);
    if (!lossless) return false;
    for (unsigned char ch : w)
        if (isForbiddenNameChar(ch)) return false;
    key = foldedName(w);
    return true;
}

bool sameStamp(const FolderNames& f, const struct stat& st) {
    return f.dev == st.st_dev && f.ino == st.st_ino && f.mtime.tv_sec == st.st_mtim.tv_sec &&
           f.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

void stamp(FolderNames& f, const struct stat& st) {
    f.dev = st.st_dev;
    f.ino = st.st_ino;
    f.mtime = st.st_mtim;
}

// The valid entry of a folder, under namesMutex; nullptr when there is none.
FolderNames* validEntry(const std::string& host, const struct stat& st) {
    for (FolderNames& f : namesCache)
        if (f.host == host) {
            if (sameStamp(f, st)) return &f;
            return nullptr;
        }
    return nullptr;
}

void keepEntry(FolderNames&& f) {
    auto same = std::find_if(namesCache.begin(), namesCache.end(), [&](const FolderNames& e) { return e.host == f.host; });
    if (same != namesCache.end()) {
        *same = std::move(f);
        return;
    }
    if (namesCache.size() < kCachedFolders) {
        namesCache.push_back(std::move(f));
        return;
    }
    *std::min_element(namesCache.begin(), namesCache.end(),
                      [](const FolderNames& a, const FolderNames& b) { return a.used < b.used; }) = std::move(f);
}

bool readNames(const std::string& host, FolderNames& f) {
    DIR* d = ::opendir(host.empty() ? "/" : host.c_str());
    if (!d) return false;
    std::string key;
    while (struct dirent* e = ::readdir(d)) {
        std::string_view n(e->d_name);
        if (n == "." || n == "..") continue;
        if (windowsKey(n, key)) f.byFolded[key].emplace_back(n);
    }
    ::closedir(d);
    return true;
}

// The name on disk in folder `host` that equals the Windows name `c` but for
// case; "" when there is none.
std::string findNoCase(const std::string& host, const std::string& c) {
    const char* dir = host.empty() ? "/" : host.c_str();
    struct stat before;
    if (::stat(dir, &before) != 0 || !S_ISDIR(before.st_mode)) return {};
    const std::string key = foldedName(c);
    {
        std::lock_guard<std::mutex> lock(namesMutex);
        if (FolderNames* f = validEntry(host, before)) {
            f->used = ++namesTick;
            auto it = f->byFolded.find(key);
            return it == f->byFolded.end() ? std::string() : it->second.front();
        }
    }
    FolderNames f;
    f.host = host;
    if (!readNames(host, f)) return {};
    auto it = f.byFolded.find(key);
    std::string match = it == f.byFolded.end() ? std::string() : it->second.front();
    struct stat after;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (::stat(dir, &after) == 0 && after.st_dev == before.st_dev && after.st_ino == before.st_ino &&
        after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec &&
        after.st_mtim.tv_sec + 2 < now.tv_sec) {
        stamp(f, after);
        std::lock_guard<std::mutex> lock(namesMutex);
        f.used = ++namesTick;
        keepEntry(std::move(f));
    }
    return match;
}

std::string parentOf(const std::string& host) {
    const size_t slash = host.rfind('/');
    return slash == std::string::npos ? std::string() : host.substr(0, slash);
}

std::string baseOf(const std::string& host) {
    const size_t slash = host.rfind('/');
    return slash == std::string::npos ? host : host.substr(slash + 1);
}

bool exists(const std::string& host) {
    struct stat st;
    return ::lstat(host.empty() ? "/" : host.c_str(), &st) == 0;
}

} // namespace

unsigned char foldNameChar(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    switch (c) {
    case 0x9A: return 0x8A; // š
    case 0x9C: return 0x8C; // œ
    case 0x9E: return 0x8E; // ž
    case 0xFF: return 0x9F; // ÿ
    default: return c;
    }
}

bool namesEqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldNameChar(static_cast<unsigned char>(a[i])) != foldNameChar(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool maskMatches(std::string_view mask, std::string_view name) {
    // Iterative glob with backtracking on the last '*'.
    size_t m = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            star = m++;
            mark = n;
        } else if (m < mask.size() &&
                   (mask[m] == '?' || foldNameChar(static_cast<unsigned char>(mask[m])) ==
                                          foldNameChar(static_cast<unsigned char>(name[n])))) {
            ++m;
            ++n;
        } else if (star != std::string_view::npos) {
            m = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    // "*.*" matches names without a point too, as on Windows.
    if (m + 2 == mask.size() && mask.substr(m) == ".*") return true;
    return m == mask.size();
}

bool isForbiddenNameChar(unsigned char c) {
    return c < 32 || c == '"' || c == '*' || c == '?' || c == '<' || c == '>' || c == '|' || c == ':' ||
           c == '\\' || c == '/';
}

std::vector<DriveMapping> driveTable() {
    std::vector<DriveMapping> t;
    t.push_back({"Z:", ""});
    const char* env = std::getenv("SONBRIX_DRIVES");
    if (!env) return t;
    std::string_view s(env);
    size_t pos = 0;
    while (pos <= s.size()) {
        size_t end = s.find(';', pos);
        if (end == std::string_view::npos) end = s.size();
        std::string_view item = s.substr(pos, end - pos);
        size_t eq = item.find('=');
        if (eq != std::string_view::npos && eq > 0) {
            std::string name(item.substr(0, eq));
            std::string host(item.substr(eq + 1));
            while (host.size() > 1 && host.back() == '/') host.pop_back();
            if (host == "/") host.clear();
            if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
                name = text::upperAscii(name) + ":";
            else if (name.size() == 2 && name[1] == ':')
                name = text::upperAscii(name);
            else if (name.rfind("\\\\", 0) == 0 || name.rfind("//", 0) == 0) {
                for (char& c : name)
                    if (c == '/') c = '\\';
                while (!name.empty() && name.back() == '\\') name.pop_back();
            } else {
                name.clear();
            }
            if (!name.empty() && !host.empty() && host[0] == '/' && name != "Z:") t.push_back({name, host});
        }
        pos = end + 1;
    }
    return t;
}

std::string winName(std::string_view hostName) {
    bool lossless = true;
    std::string w = utf8ToCp1252(hostName, '?', &lossless);
    for (char& c : w)
        if (isForbiddenNameChar(static_cast<unsigned char>(c))) c = '?';
    return w;
}

std::string hostPath(std::string_view win) { return hostPathStat(win, nullptr, nullptr); }

namespace {

// `exactLast`: the last component is taken as written, never as a name that
// differs from it only in case.
std::string resolveHostPath(std::string_view win, struct stat* stOut, bool* found, bool exactLast) {
    if (found) *found = false;
    std::string root;
    std::vector<std::string> comps;
    if (!splitWinPath(win, root, comps)) {
        // Two backslashes begin a network path; without a host and a share
        // ("\\", "\\x") it reaches nothing, as on Windows.
        if (win.empty() || (win.size() >= 2 && isSeparator(win[0]) && isSeparator(win[1]))) return {};
        // A relative name lies in the current folder, as on Windows.
        char cwd[4096];
        if (!::getcwd(cwd, sizeof cwd)) return {};
        std::string w = winPath(cwd);
        if (w.empty()) return {};
        return resolveHostPath(w + "\\" + std::string(win), stOut, found, exactLast);
    }
    std::string base;
    bool mapped = false;
    for (const DriveMapping& d : driveTable()) {
        if (namesEqualNoCase(d.name, root)) {
            base = d.host;
            mapped = true;
        }
    }
    if (!mapped) return {};
    for (const std::string& c : comps)
        for (unsigned char ch : c)
            if (isForbiddenNameChar(ch)) return {};
    // Most names are written as they lie on disk: one query settles them.
    std::string direct = base;
    for (const std::string& c : comps) direct += "/" + cp1252ToUtf8(c);
    if (direct.empty()) direct = "/";
    struct stat st;
    if (::stat(direct.c_str(), &st) == 0) {
        if (stOut) *stOut = st;
        if (found) *found = true;
        return direct;
    }
    if (exists(direct)) return direct; // a link that leads nowhere

    std::string cur = base;
    bool parentExists = true;
    for (size_t i = 0; i < comps.size(); ++i) {
        const std::string& c = comps[i];
        std::string hostComp = cp1252ToUtf8(c);
        std::string candidate = cur + "/" + hostComp;
        if (parentExists && !(exactLast && i + 1 == comps.size()) && !exists(candidate)) {
            // Windows names ignore case: look for the entry among the folder's.
            const std::string match = findNoCase(cur, c);
            if (!match.empty()) candidate = cur + "/" + match;
            else parentExists = false;
        }
        cur = std::move(candidate);
    }
    return cur.empty() ? std::string("/") : cur;
}

} // namespace

std::string hostPathStat(std::string_view win, struct stat* stOut, bool* found) {
    return resolveHostPath(win, stOut, found, false);
}

std::string hostPathExact(std::string_view win) { return resolveHostPath(win, nullptr, nullptr, true); }

std::string winPath(std::string_view host) {
    std::string h(host);
    if (h.empty() || h[0] != '/') {
        char cwd[4096];
        if (!::getcwd(cwd, sizeof cwd)) return {};
        h = std::string(cwd) + "/" + h;
    }
    std::vector<DriveMapping> table = driveTable();
    const DriveMapping* best = nullptr;
    for (const DriveMapping& d : table) {
        bool prefix = d.host.empty() ||
                      (h.compare(0, d.host.size(), d.host) == 0 && (h.size() == d.host.size() || h[d.host.size()] == '/'));
        if (prefix && (!best || d.host.size() > best->host.size())) best = &d;
    }
    if (!best) return {};
    std::string rest = h.substr(best->host.size());
    std::string out = best->name;
    std::string comp;
    std::vector<std::string> parts;
    for (size_t i = 0; i <= rest.size(); ++i) {
        if (i == rest.size() || rest[i] == '/') {
            if (comp == "..") {
                if (!parts.empty()) parts.pop_back();
            } else if (!comp.empty() && comp != ".") {
                parts.push_back(winName(comp));
            }
            comp.clear();
        } else {
            comp += rest[i];
        }
    }
    if (parts.empty()) return out + "\\";
    for (const std::string& p : parts) out += "\\" + p;
    return out;
}

std::string canonicalWinPath(std::string_view win) {
    std::string root;
    std::vector<std::string> comps;
    if (!splitWinPath(win, root, comps)) return {};
    std::string base;
    bool mapped = false;
    for (const DriveMapping& d : driveTable()) {
        if (namesEqualNoCase(d.name, root)) {
            base = d.host;
            root = d.name;
            mapped = true;
        }
    }
    if (!mapped) return {};
    if (comps.empty()) return root + "\\";
    std::string host = hostPath(win);
    if (host.empty()) return {};
    // The host path holds one component per Windows component, each as found.
    std::vector<std::string> found;
    std::string_view rest = std::string_view(host).substr(std::min(base.size(), host.size()));
    size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && rest[i] == '/') ++i;
        size_t e = rest.find('/', i);
        if (e == std::string_view::npos) e = rest.size();
        if (e > i) found.push_back(winName(rest.substr(i, e - i)));
        i = e;
    }
    if (found.size() == comps.size()) comps = std::move(found);
    std::string out = root;
    for (const std::string& c : comps) out += "\\" + c;
    return out;
}

std::string programFolder() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string exe(buf, static_cast<size_t>(n));
    std::string w = winPath(exe);
    size_t p = w.rfind('\\');
    return p == std::string::npos ? w : w.substr(0, p);
}

void forgetFolderNames(const std::string& host) {
    const std::string parent = parentOf(host);
    std::lock_guard<std::mutex> lock(namesMutex);
    namesCache.erase(std::remove_if(namesCache.begin(), namesCache.end(),
                                    [&](const FolderNames& f) { return f.host == parent || f.host == host; }),
                     namesCache.end());
}

bool renameHostKeepingNames(const std::string& from, const std::string& to,
                            const std::function<bool(const std::string&, const std::string&)>& rename) {
    const std::string folders[2] = {parentOf(from), parentOf(to)};
    std::lock_guard<std::mutex> lock(namesMutex);
    // Which kept folders are right before the rename: only those are brought
    // up to date after it; any other is read again when next needed.
    bool valid[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        const bool kept = std::any_of(namesCache.begin(), namesCache.end(),
                                      [&](const FolderNames& f) { return f.host == folders[i]; });
        struct stat st;
        valid[i] = kept && ::stat(folders[i].empty() ? "/" : folders[i].c_str(), &st) == 0 && validEntry(folders[i], st);
    }
    if (!rename(from, to)) return false;
    const std::string oldName = baseOf(from), newName = baseOf(to);
    std::string key;
    for (int i = 0; i < 2; ++i) {
        if (!valid[i] || (i == 1 && folders[1] == folders[0])) continue;
        for (FolderNames& f : namesCache) {
            if (f.host != folders[i]) continue;
            struct stat st;
            if (::stat(folders[i].empty() ? "/" : folders[i].c_str(), &st) != 0) {
                f.host.clear(); // unusable: read again
                break;
            }
            if (folders[0] == folders[1] || i == 0) {
                if (windowsKey(oldName, key)) {
                    auto it = f.byFolded.find(key);
                    if (it != f.byFolded.end()) {
                        auto& names = it->second;
                        names.erase(std::remove(names.begin(), names.end(), oldName), names.end());
                        if (names.empty()) f.byFolded.erase(it);
                    }
                }
            }
            if (folders[0] == folders[1] || i == 1) {
                if (windowsKey(newName, key)) f.byFolded[key].push_back(newName);
            }
            stamp(f, st);
            break;
        }
    }
    return true;
}

} // namespace plat
