/*
 * Builds and takes apart the link's messages. senderPrefix and frame put a sender name, 0xA1 and a
 * CR around outgoing text; split turns a received line back into trimmed fields. looksLikeHttp
 * judges one line at a time. LineCollector keeps a partial line between feed calls, so bytes may
 * arrive in any pieces and a line comes out each time a CR is reached.
 */
#include "links/ipcom/ipcom_framing.h"

#include "platform/text.h"

namespace ipcomframing {

using plat::text::upperAscii;

std::string trimmed(std::string_view s) { return plat::text::trim(s); }

bool sameSender(std::string_view a, std::string_view b) {
    return plat::text::equalsNoCaseAscii(plat::text::trimView(a), plat::text::trimView(b));
}

std::string senderPrefix(std::string_view name) {
    std::string n = trimmed(name);
    // A name that is blank after trimming gives an empty prefix, so frame then sends the text with
    // no sender field at all.
    if (!n.empty()) n += feldtrenner;
    return n;
}

std::string frame(std::string_view prefix, std::string_view text) {
    std::string m;
    // The extra byte is for the closing CR.
    m.reserve(prefix.size() + text.size() + 1);
    m.append(prefix);
    m.append(text);
    m += CR;
    return m;
}

// Example: a line of "a", 0xA1, " b ", 0xA1, 0xA1 gives the fields "a", "b" and "". An empty line
// gives no fields rather than one empty field.
std::vector<std::string> split(std::string_view line) {
    std::vector<std::string> fields;
    if (line.empty()) return fields;
    std::string cur;
    for (char c : line) {
        if (c == feldtrenner) {
            fields.push_back(trimmed(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The separator the text lacks at its end, added.
    if (line.back() != feldtrenner) fields.push_back(trimmed(cur));
    return fields;
}

namespace {

bool isTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Request headers that browsers and HTTP clients send on their own or that
// a page's request carries.
constexpr std::string_view kHttpHeaders[] = {
    "host", "origin", "content-type", "content-length", "user-agent", "accept", "accept-encoding",
    "accept-language", "accept-charset", "connection", "referer", "cookie", "upgrade", "expect",
    "transfer-encoding", "authorization", "cache-control", "pragma", "te", "dnt", "priority",
    "upgrade-insecure-requests", "if-modified-since", "if-none-match", "range", "x-requested-with",
};

// Example: "GET / HTTP/1.1" passes. A target containing a blank makes the version longer than 8
// characters, and two blanks in a row leave an empty target; both are refused.
bool isRequestLine(std::string_view l) {
    const size_t sp1 = l.find(' ');
    if (sp1 == std::string_view::npos || sp1 == 0) return false;
    for (size_t i = 0; i < sp1; ++i)
        if (!isTokenChar(l[i])) return false;
    const size_t sp2 = l.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos || sp2 == sp1 + 1) return false;
    const std::string_view version = l.substr(sp2 + 1);
    return version.size() == 8 && version.substr(0, 5) == "HTTP/" && isDigit(version[5]) && version[6] == '.' &&
           isDigit(version[7]);
}

// Names are compared upper-cased and exactly as they stand before the colon, so "Host: x" matches
// but "Host : x" does not.
bool isHeaderLine(std::string_view l) {
    const size_t colon = l.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const std::string name = upperAscii(l.substr(0, colon));
    for (std::string_view h : kHttpHeaders)
        if (name == upperAscii(h)) return true;
    // The fetch metadata a browser adds to every request.
    if (name.rfind("SEC-", 0) != 0 || name.size() == 4) return false;
    for (char c : name)
        if (!isTokenChar(c)) return false;
    return true;
}

} // namespace

bool looksLikeHttp(std::string_view line) {
    // Trimming first keeps leading or trailing blanks from hiding a request line.
    const std::string l = trimmed(line);
    return isRequestLine(l) || isHeaderLine(l);
}

// Returns at the first CR so that the caller can leave the following bytes unread. Example with
// cap 3: "abc" then CR gives the line "abc". For "abcd" then CR, the d finds the buffer full, so
// the buffer is emptied and everything up to the CR is dropped; that CR ends the drop with
// complete still false.
size_t LineCollector::feed(std::string_view data, bool& complete, std::string& line) {
    complete = false;
    size_t i = 0;
    while (i < data.size()) {
        const char c = data[i++];
        if (c == CR) {
            if (dropping_) {
                // The end of a line too long to keep: nothing to hand on.
                dropping_ = false;
                buf_.clear();
                return i;
            }
            complete = true;
            line = trimmed(buf_);
            buf_.clear();
            return i;
        }
        if (dropping_) continue;
        // Backspace is handled before the cap check, so it can still shorten a full buffer. On an
        // empty buffer it is ignored.
        if (backspace_ && c == BS) {
            if (!buf_.empty()) buf_.pop_back();
            continue;
        }
        if (buf_.size() >= cap_) {
            buf_.clear();
            dropping_ = true;
            continue;
        }
        buf_ += c;
    }
    return i;
}

void LineCollector::clear() {
    // Also ends an overflow, so the next byte starts a fresh line.
    buf_.clear();
    dropping_ = false;
}

} // namespace ipcomframing
