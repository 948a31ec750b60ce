#include "links/ipcom/ipcom_framing.h"

namespace ipcomframing {

std::string trimmed(std::string_view s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return std::string(s.substr(b, e - b));
}

std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

bool sameSender(std::string_view a, std::string_view b) {
    return upperAscii(trimmed(a)) == upperAscii(trimmed(b));
}

std::string senderPrefix(std::string_view name) {
    std::string n = trimmed(name);
    if (!n.empty()) n += feldtrenner;
    return n;
}

std::string frame(std::string_view prefix, std::string_view text) {
    std::string m;
    m.reserve(prefix.size() + text.size() + 1);
    m.append(prefix);
    m.append(text);
    m += CR;
    return m;
}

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
    buf_.clear();
    dropping_ = false;
}

} // namespace ipcomframing
