/*
 * Turns the player's arguments into a command (class name, add or play, paths), makes each path a
 * Windows path, packs a command into a block of NUL-ended fields and unpacks it, and derives the
 * per-class instance lock name. In main, parseCommandLine runs first and playlistPath is applied
 * to each of its paths. encodeCommand writes the layout that decodeCommand reads.
 */
#include "player/cmdline.h"

#include "platform/cp1252.h"
#include "platform/shellopen.h"
#include "platform/winpath.h"

#include <cstdio>

namespace player {

namespace {

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && plat::namesEqualNoCase(s.substr(0, prefix.size()), prefix);
}

bool isWindowsPath(std::string_view s) {
    return (s.size() >= 2 && s[1] == ':') || (!s.empty() && s[0] == '\\');
}

} // namespace

PlayerCommand parseCommandLine(const std::vector<std::string>& raw) {
    std::vector<std::string> args;
    for (const std::string& a : raw) {
        // An argument holding a quote is split again into its pieces by splitCommandLine; any
        // other passes unchanged.
        if (a.find('"') == std::string::npos) {
            args.push_back(a);
        } else {
            for (std::string& piece : plat::splitCommandLine(a)) args.push_back(std::move(piece));
        }
    }
    PlayerCommand c;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.empty()) continue;
        if (startsWithNoCase(a, "/CLASS=")) {
            // "/CLASS= "name"" (the switch with its blank) leaves the name
            // as the next argument.
            if (a.size() > 7) c.className = a.substr(7);
            else if (i + 1 < args.size()) c.className = args[++i];
            continue;
        }
        if (plat::namesEqualNoCase(a, "/ADD")) {
            c.add = true;
            continue;
        }
        // "/ADD" without its blank before a quoted path joins the path.
        if (startsWithNoCase(a, "/ADD") && isWindowsPath(std::string_view(a).substr(4))) {
            // Example: "/ADDC:\x.mp3" sets add and keeps the path "C:\x.mp3", while "/ADDITIONS"
            // leaves "TIONS", which is no Windows path, so the whole argument stays a path.
            c.add = true;
            c.paths.push_back(a.substr(4));
            continue;
        }
        c.paths.push_back(a);
    }
    return c;
}

std::string playlistPath(const std::string& arg, const std::string& cwd) {
    // Drive-letter and backslash paths pass unchanged; others are taken as host UTF-8, made
    // absolute against cwd and converted, so "a.mp3" under "/home/u" becomes
    // winPath("/home/u/a.mp3").
    if (isWindowsPath(arg)) return arg;
    std::string host = plat::cp1252ToUtf8(arg);
    if (host.empty() || host[0] != '/') host = cwd + "/" + host;
    return plat::winPath(host);
}

// Fields end with NUL, which no Windows path can hold: the class, "ADD" or
// "PLAY", then one field per path.
std::string encodeCommand(const PlayerCommand& c) {
    // Class "X" with add and one path "C:\a.mp3" gives "X\0ADD\0C:\a.mp3\0".
    std::string b = c.className + '\0' + (c.add ? "ADD" : "PLAY") + '\0';
    for (const std::string& p : c.paths) b += p + '\0';
    return b;
}

PlayerCommand decodeCommand(std::string_view block) {
    std::vector<std::string> fields;
    size_t at = 0;
    while (at < block.size()) {
        const size_t end = block.find('\0', at);
        if (end == std::string_view::npos) break;  // an unterminated tail is no field
        fields.emplace_back(block.substr(at, end - at));
        at = end + 1;
    }
    PlayerCommand c;
    // With fewer than two fields the answer is a default command: no class, no paths.
    if (fields.size() < 2) {
        c.paths.clear();
        return c;
    }
    c.className = fields[0];
    c.add = fields[1] == "ADD";
    // Empty path fields are dropped.
    for (size_t i = 2; i < fields.size(); ++i)
        if (!fields[i].empty()) c.paths.push_back(fields[i]);
    return c;
}

std::string instanceMutexName(std::string_view className) {
    std::string name = "Sonbrix_Player.";
    for (unsigned char ch : className) {
        const unsigned char f = plat::foldNameChar(ch);
        // Each byte is folded by foldNameChar first, so classes equal under that fold share one
        // lock; any byte outside A-Z, 0-9, '_', '-' and '.' becomes %XX, so a blank becomes "%20".
        if ((f >= 'A' && f <= 'Z') || (f >= '0' && f <= '9') || f == '_' || f == '-' || f == '.') {
            name += static_cast<char>(f);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", f);
            name += hex;
        }
    }
    // File names end at 255 bytes; a long class keeps a unique short form.
    if (name.size() > 200) {
        // A 64-bit FNV-1a hash over the folded class; the result is the name's first 160 bytes,
        // '#' and 16 hex digits, 177 bytes in all.
        uint64_t h = 1469598103934665603ull;
        for (unsigned char ch : className) {
            h ^= plat::foldNameChar(ch);
            h *= 1099511628211ull;
        }
        char hex[20];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
        name = name.substr(0, 160) + "#" + hex;
    }
    return name;
}

} // namespace player
