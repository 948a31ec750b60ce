/*
 * Frames the player's data blocks as a decimal number line followed by content, and writes and
 * reads the state reply. The reply is a fixed header followed by key=value lines. queryPlayer
 * builds block 2 with no content, sends it to a window, and accepts the reply only when the window
 * answered 1 and the text parses with a matching entry count.
 */
#include "player/query.h"

#include <cstdlib>

namespace player {

std::string block(int number, std::string_view content) {
    // block(2, "") gives "2\n": an empty content still keeps the newline that readBlock needs.
    return std::to_string(number) + "\n" + std::string(content);
}

bool readBlock(std::string_view data, int& number, std::string& content) {
    const size_t nl = data.find('\n');
    // At most nine digits, so the number cannot overflow an int; an empty number line or a missing
    // newline fails.
    if (nl == 0 || nl == std::string_view::npos || nl > 9) return false;
    number = 0;
    for (char c : data.substr(0, nl)) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
    }
    // Everything after the first newline, newlines included, is the content.
    content.assign(data.substr(nl + 1));
    return true;
}

std::string formatState(const PlayerState& s) {
    // Entries follow the count line, one entry line each, in playlist order.
    std::string r = "SONBRIXPLAYER 1\n";
    auto line = [&](const char* key, const std::string& value) { r += key + ("=" + value) + "\n"; };
    line("class", s.className);
    line("state", s.state);
    line("volume", std::to_string(s.volume));
    line("current", std::to_string(s.current));
    line("file", s.file);
    line("frames", std::to_string(s.frames));
    line("ended", s.ended ? "1" : "0");
    line("error", s.error);
    line("count", std::to_string(s.playlist.size()));
    for (const std::string& e : s.playlist) line("entry", e);
    return r;
}

std::optional<PlayerState> parseState(std::string_view reply) {
    // The header must match exactly, including its format number.
    constexpr std::string_view head = "SONBRIXPLAYER 1\n";
    if (reply.substr(0, head.size()) != head) return std::nullopt;
    PlayerState s;
    long count = -1;
    size_t at = head.size();
    while (at < reply.size()) {
        size_t nl = reply.find('\n', at);
        // A last line without a trailing newline is taken whole; a trailing newline ends the loop
        // because at then equals the size.
        if (nl == std::string_view::npos) nl = reply.size();
        const std::string_view l = reply.substr(at, nl - at);
        at = nl + 1;
        const size_t eq = l.find('=');
        // Any line without '=', an empty one included, rejects the whole reply.
        if (eq == std::string_view::npos) return std::nullopt;
        const std::string key(l.substr(0, eq));
        const std::string value(l.substr(eq + 1));
        // Unknown keys are skipped; for a repeated scalar key the last value wins, while each
        // entry line appends.
        if (key == "class") s.className = value;
        else if (key == "state") s.state = value;
        else if (key == "volume") s.volume = std::atoi(value.c_str());
        else if (key == "current") s.current = std::atoi(value.c_str());
        else if (key == "file") s.file = value;
        else if (key == "frames") s.frames = std::atol(value.c_str());
        else if (key == "ended") s.ended = value == "1";
        else if (key == "error") s.error = value;
        else if (key == "count") count = std::atol(value.c_str());
        else if (key == "entry") s.playlist.push_back(value);
    }
    // count starts at -1, so a reply without a count line never matches and is rejected.
    if (count != static_cast<long>(s.playlist.size())) return std::nullopt;
    return s;
}

std::optional<PlayerState> queryPlayer(plat::HWND window, int timeoutMs) {
    int64_t result = 0;
    std::string reply;
    // The window's data handler returns 1 only for a block it handled, so any other result means
    // no state.
    if (!plat::sendData(window, block(kBlockQuery, {}), result, &reply, timeoutMs) || result != 1)
        return std::nullopt;
    return parseState(reply);
}

} // namespace player
