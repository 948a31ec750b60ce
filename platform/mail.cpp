#include "platform/mail.h"

#include "platform/text.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>
#include <vector>

namespace plat {

namespace {

std::mutex g_hookMutex;
MailTimeouts g_timeouts;
std::string g_caFile;
std::atomic<bool> g_loopbackRemote{false};
thread_local std::string t_lastError;

void mailGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 32 || u == 127;
}

// An address for the envelope and the header: no blank, no control
// character and no angle bracket, so that it can neither end a header line
// nor add a recipient or a command.
bool addressAcceptable(const std::string& a) {
    if (a.empty()) return false;
    for (char c : a)
        if (static_cast<unsigned char>(c) <= 32 || c == 127 || c == '<' || c == '>') return false;
    return true;
}

std::string cleanAddress(const std::string& a) { return std::string(text::trimSpaceTabView(a)); }

struct Server {
    bool smtps = false;
    std::string host; // without brackets
    int port = 25;
    std::string urlHost() const { return host.find(':') != std::string::npos ? "[" + host + "]" : host; }
};

bool hostCharsOk(const std::string& h, bool v6) {
    if (h.empty()) return false;
    for (char c : h) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == '_' || (v6 && c == ':');
        if (!ok) return false;
    }
    return true;
}

bool parseServer(const std::string& setting, Server& s) {
    std::string t(text::trimSpaceTabView(setting));
    bool schemeGiven = false;
    if (text::startsWithNoCaseAscii(t, "smtps://")) {
        s.smtps = true;
        schemeGiven = true;
        t.erase(0, 8);
    } else if (text::startsWithNoCaseAscii(t, "smtp://")) {
        schemeGiven = true;
        t.erase(0, 7);
    }
    while (!t.empty() && t.back() == '/') t.pop_back();
    std::string portText;
    bool v6 = false;
    if (!t.empty() && t.front() == '[') {
        const size_t close = t.find(']');
        if (close == std::string::npos) return false;
        s.host = t.substr(1, close - 1);
        v6 = true;
        const std::string rest = t.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return false;
            portText = rest.substr(1);
        }
    } else {
        const size_t colons = static_cast<size_t>(std::count(t.begin(), t.end(), ':'));
        if (colons == 1) {
            const size_t c = t.find(':');
            s.host = t.substr(0, c);
            portText = t.substr(c + 1);
        } else {
            s.host = t;
            v6 = colons > 1;
        }
    }
    if (!hostCharsOk(s.host, v6)) return false;
    if (!portText.empty()) {
        if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos) return false;
        s.port = std::stoi(portText);
        if (s.port < 1 || s.port > 65535) return false;
        if (s.port == 465 && !schemeGiven) s.smtps = true;
    } else {
        s.port = s.smtps ? 465 : 25;
    }
    return true;
}

bool loopbackAddress(const sockaddr* a) {
    if (a->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(a);
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (a->sa_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a);
        if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) return true;
        if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) return in6->sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

// Every address of the name is a loopback one (and there is at least one).
bool onlyLoopback(const std::string& host) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) return false;
    bool all = true;
    for (addrinfo* p = res; p; p = p->ai_next)
        if (!loopbackAddress(p->ai_addr)) all = false;
    ::freeaddrinfo(res);
    return all;
}

struct Connection {
    // The password goes in clear: only to a loopback address, checked on the
    // address that is connected, whatever the name resolved to before.
    bool loopbackOnly = false;
    bool refused = false;
};

curl_socket_t openSocket(void* user, curlsocktype, curl_sockaddr* a) {
    auto* c = static_cast<Connection*>(user);
    if (c->loopbackOnly && !loopbackAddress(&a->addr)) {
        c->refused = true;
        return CURL_SOCKET_BAD;
    }
    // Close-on-exec, like every socket of the programs.
    return ::socket(a->family, a->socktype | SOCK_CLOEXEC, a->protocol);
}

struct Upload {
    const std::string* data;
    size_t pos = 0;
    bool handedOver = false; // the whole text went to the server
};

size_t readUpload(char* buf, size_t size, size_t n, void* user) {
    auto* u = static_cast<Upload*>(user);
    const size_t take = std::min(size * n, u->data->size() - u->pos);
    std::memcpy(buf, u->data->data() + u->pos, take);
    u->pos += take;
    if (take == 0) u->handedOver = true;
    return take;
}

using Clock = std::chrono::steady_clock;

// The attempt's end: also the wait for the answer to QUIT, which libcurl
// makes outside the transfer's own time-out.
int beyondDeadline(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return Clock::now() >= *static_cast<const Clock::time_point*>(user) ? 1 : 0;
}

// The last mail that the server read whole without confirming it: it may
// have kept it, so the next sending of the same mail is the same message
// (Message-ID and Date), and a mail store that gets both knows the copy.
struct Unconfirmed {
    std::string key, date, id;
};
std::mutex g_unconfirmedMutex;
Unconfirmed g_unconfirmed;

// The body with every line break as CR LF: LF CR and CR LF are one break,
// a lone CR or LF is one too (SMTP knows no other line end).
std::vector<std::string> bodyLines(const std::string& s) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\n' || c == '\r') {
            const char other = c == '\n' ? '\r' : '\n';
            if (i + 1 < s.size() && s[i + 1] == other) ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// Quoted-printable (RFC 2045): lines of at most 76 characters, 8-bit bytes,
// "=" and blanks at a line's end encoded. A line that is a single "." stays
// one: the SMTP layer doubles it on the wire.
std::string quotedPrintable(const std::string& body) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    const std::vector<std::string> lines = bodyLines(body);
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        // The text's last line break ends the data's last line; a text
        // without one gets one, since SMTP data ends with a line break.
        if (n + 1 == lines.size() && line.empty() && n > 0) break;
        std::string cur;
        for (size_t i = 0; i < line.size(); ++i) {
            const auto u = static_cast<unsigned char>(line[i]);
            const bool last = i + 1 == line.size();
            std::string tok;
            if ((u >= 33 && u <= 126 && u != '=') || ((u == ' ' || u == '\t') && !last)) {
                tok = std::string(1, static_cast<char>(u));
            } else {
                tok = {'=', hex[u >> 4], hex[u & 15]};
            }
            if (cur.size() + tok.size() > 75) {
                out += cur + "=\r\n";
                cur.clear();
            }
            cur += tok;
        }
        out += cur + "\r\n";
    }
    return out;
}

// A header text: as it stands when it is printable ASCII, else an encoded
// word in windows-1252. Control characters never get here.
std::string encodedWord(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string r = "=?windows-1252?Q?";
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) r += c;
        else if (u == ' ') r += '_';
        else r += {'=', hex[u >> 4], hex[u & 15]};
    }
    return r + "?=";
}

bool asciiPrintable(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) return false;
    return true;
}

std::string displayName(const std::string& n) {
    if (!asciiPrintable(n)) return encodedWord(n);
    std::string r = "\"";
    for (char c : n) {
        if (c == '"' || c == '\\') r += '\\';
        r += c;
    }
    return r + "\"";
}

std::string subjectText(const std::string& s) { return asciiPrintable(s) ? s : encodedWord(s); }

std::string dateHeader() {
    const std::time_t t = std::time(nullptr);
    std::tm lt{};
    localtime_r(&t, &lt);
    // Day and month names in English, whatever the locale.
    static const char* tage[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* monate[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char zone[8];
    std::strftime(zone, sizeof zone, "%z", &lt);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d %s", tage[lt.tm_wday], lt.tm_mday,
                  monate[lt.tm_mon], lt.tm_year + 1900, lt.tm_hour, lt.tm_min, lt.tm_sec, zone);
    return buf;
}

std::string messageId(const std::string& sender) {
    std::random_device rd;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x%08x.%lx", rd(), rd(), static_cast<unsigned long>(std::time(nullptr)));
    const size_t at = sender.rfind('@');
    const std::string domain = at == std::string::npos || at + 1 == sender.size() ? "sonbrix" : sender.substr(at + 1);
    return "<" + std::string(buf) + "@" + domain + ">";
}

bool fail(const std::string& why) {
    t_lastError = why;
    return false;
}

} // namespace

MailTimeouts mailTimeouts() {
    std::lock_guard<std::mutex> l(g_hookMutex);
    return g_timeouts;
}
void setMailTimeouts(const MailTimeouts& t) {
    std::lock_guard<std::mutex> l(g_hookMutex);
    g_timeouts = t;
}
void setMailCaFile(const std::string& hostPath) {
    std::lock_guard<std::mutex> l(g_hookMutex);
    g_caFile = hostPath;
}
void setMailLoopbackCountsAsRemote(bool on) { g_loopbackRemote = on; }

std::string lastMailError() { return t_lastError; }

bool mailSendable(const std::string& empfaenger, const std::string& absenderadresse, const std::string& mailserver) {
    Server s;
    return addressAcceptable(cleanAddress(empfaenger)) && addressAcceptable(cleanAddress(absenderadresse)) &&
           parseServer(mailserver, s);
}

bool sendemail(const std::string& empfaenger, const std::string& absenderadresse, const std::string& absendername,
               const std::string& mailserver, const std::string& konto, const std::string& passwort,
               const std::string& betreff, const std::string& text) {
    t_lastError.clear();
    const std::string to = cleanAddress(empfaenger);
    const std::string from = cleanAddress(absenderadresse);
    Server server;
    if (to.empty() || from.empty() || text::blankOnly(mailserver)) return fail("Mail settings incomplete");
    if (!addressAcceptable(to) || !addressAcceptable(from)) return fail("Address refused");
    if (!parseServer(mailserver, server)) return fail("Mail server refused");
    for (const std::string* h : {&absendername, &betreff})
        for (char c : *h)
            if (isControl(c)) return fail("Header text refused");

    const bool withPassword = !passwort.empty();
    Connection conn;
    long useSsl = CURLUSESSL_NONE;
    if (withPassword && !server.smtps) {
        if (!g_loopbackRemote && onlyLoopback(server.host)) conn.loopbackOnly = true;
        else useSsl = CURLUSESSL_ALL; // the login waits for a STARTTLS that succeeded
    }

    const std::string key = to + '\0' + from + '\0' + absendername + '\0' + betreff + '\0' + text;
    std::string date, id;
    {
        std::lock_guard<std::mutex> l(g_unconfirmedMutex);
        if (g_unconfirmed.key == key) {
            date = g_unconfirmed.date;
            id = g_unconfirmed.id;
        }
    }
    if (id.empty()) {
        date = dateHeader();
        id = messageId(from);
    }
    const std::string message = "Date: " + date + "\r\n" + "From: " + displayName(absendername) + " <" +
                                from + ">\r\n" + "To: <" + to + ">\r\n" + "Subject: " + subjectText(betreff) +
                                "\r\n" + "Message-ID: " + id + "\r\n" + "MIME-Version: 1.0\r\n" +
                                "Content-Type: text/plain; charset=windows-1252\r\n" +
                                "Content-Transfer-Encoding: quoted-printable\r\n" + "\r\n" + quotedPrintable(text);

    mailGlobalInit();
    CURL* h = curl_easy_init();
    if (!h) return fail("libcurl unavailable");
    const MailTimeouts limits = mailTimeouts();
    const long attemptMs = static_cast<long>(limits.connectMs) + 1000L * limits.responseSeconds;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(attemptMs);
    std::string caFile;
    {
        std::lock_guard<std::mutex> l(g_hookMutex);
        caFile = g_caFile;
    }
    const std::string url = std::string(server.smtps ? "smtps://" : "smtp://") + server.urlHost() + ":" +
                            std::to_string(server.port) + "/";
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectMs));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(limits.responseSeconds));
    // The whole attempt: a server that answers each time just in time, or
    // byte by byte, cannot stretch it beyond the sum of the two limits.
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, attemptMs);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, beyondDeadline);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &deadline);
    // An upload that stalls: below one byte a second for that long.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.responseSeconds));
    curl_easy_setopt(h, CURLOPT_USE_SSL, useSsl);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, openSocket);
    curl_easy_setopt(h, CURLOPT_OPENSOCKETDATA, &conn);
    const std::string account = cleanAddress(konto);
    if (withPassword) {
        curl_easy_setopt(h, CURLOPT_USERNAME, account.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, passwort.c_str());
    }
    const std::string mailFrom = "<" + from + ">";
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, mailFrom.c_str());
    curl_slist* rcpt = curl_slist_append(nullptr, ("<" + to + ">").c_str());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt);
    Upload up{&message};
    curl_easy_setopt(h, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(h, CURLOPT_READDATA, &up);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);

    const CURLcode rc = curl_easy_perform(h);
    if (rc == CURLE_OK) {
        // The mail is confirmed; QUIT still goes, but its answer is worth
        // no wait: the connection reads as ended from here.
        curl_socket_t fd = CURL_SOCKET_BAD;
        if (curl_easy_getinfo(h, CURLINFO_ACTIVESOCKET, &fd) == CURLE_OK && fd != CURL_SOCKET_BAD)
            ::shutdown(fd, SHUT_RD);
    }
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(h);
    {
        std::lock_guard<std::mutex> l(g_unconfirmedMutex);
        // An attempt that failed before the text keeps what an earlier one
        // may have delivered.
        if (rc != CURLE_OK && up.handedOver) g_unconfirmed = Unconfirmed{key, date, id};
        else if (rc == CURLE_OK && g_unconfirmed.key == key) g_unconfirmed = Unconfirmed{};
    }
    if (rc != CURLE_OK) {
        if (conn.refused) return fail("Password not sent in clear to a remote address");
        const std::string why = errbuf[0] ? errbuf : curl_easy_strerror(rc);
        return fail(up.handedOver ? "Mail handed over but not confirmed: " + why : why);
    }
    return true;
}

} // namespace plat
