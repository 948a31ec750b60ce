#pragma once
// The message link's framing, free of any window or socket: an ipcommeldung
// is the sender name, 0xA1 and the fields, ended by CR; no length prefix and
// no escaping.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ipcomframing {

constexpr char feldtrenner = '\xA1';
constexpr char CR = '\r';
constexpr char BS = '\x08';

// Blanks and control characters removed at both ends (the class library's Trim).
std::string trimmed(std::string_view s);
// Sender names compare trimmed and without regard to ASCII letter case.
bool sameSender(std::string_view a, std::string_view b);

// The trimmed name followed by 0xA1, or empty when nothing is left of it.
std::string senderPrefix(std::string_view name);
// One message as it goes on the wire.
std::string frame(std::string_view prefix, std::string_view text);

// Tipcom.datenzerlegen: a final 0xA1 adds no field, two in a row give an
// empty one; each field is trimmed.
std::vector<std::string> split(std::string_view line);

// A line that belongs to HTTP, not to this link: a request line (method,
// blank, target, blank, "HTTP/" digit "." digit) or a request header line
// of a name that browsers send ("Host:", "Origin:", "Content-Type:" ...).
// A web page can make the user's browser send an HTTP request to the link's
// port, and the server splits lines at CR: such a connection must be closed
// before any of its lines is taken for a request. No message of the link
// looks like this, since each begins with a sender name and 0xA1.
bool looksLikeHttp(std::string_view line);

// Collects the bytes of one line until its CR.
class LineCollector {
public:
    // `backspace`: a byte 8 takes back the last byte (the server end);
    // `cap`: the longest line kept. An honest request is a few hundred bytes;
    // a line that outgrows the cap is dropped up to its CR so no peer can
    // make the buffer grow without bound.
    explicit LineCollector(bool backspace, size_t cap = kDefaultCap)
        : backspace_(backspace), cap_(cap) {}

    // Takes bytes of `data` up to and including the first CR. Answers how
    // many it took; `complete` says whether that CR was among them, and then
    // `line` holds the trimmed line and the collector starts anew.
    size_t feed(std::string_view data, bool& complete, std::string& line);
    void clear();
    const std::string& pending() const { return buf_; }
    bool overflowed() const { return dropping_; }

    static constexpr size_t kDefaultCap = 64 * 1024;

private:
    bool backspace_;
    size_t cap_;
    std::string buf_;
    bool dropping_ = false;
};

} // namespace ipcomframing
