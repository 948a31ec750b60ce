#include "platform/http.h"

#include "platform/errortext.h"
#include "platform/files.h"
#include "platform/winpath.h"

#include <sys/statvfs.h>

#include <QEventLoop>
#include <QObject>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace plat {

// Room for a body written into `bodyFile`: the free space of its folder
// less a reserve that a download never takes from the other programs; -1
// when the folder cannot be asked.
struct Platz {
    int64_t frei = -1, reserve = 0;
    int64_t nutzbar() const { return frei < 0 ? -1 : frei - reserve; }
};

namespace {

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A header value never carries a line break into the request.
std::string headerSafe(const std::string& s) {
    std::string r;
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) r += c;
    return r;
}

// The address as it goes on the wire: after the host, a "#" would start a
// fragment that is never sent and a blank or control character would end or
// break the request line.
std::string requestUrl(const std::string& url) {
    const size_t scheme = url.find("://");
    const size_t path = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (scheme == std::string::npos || path == std::string::npos) return url;
    std::string r = url.substr(0, path);
    for (size_t i = path; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (c == '#' || c <= 0x20 || c == 0x7F) {
            char b[4];
            std::snprintf(b, sizeof b, "%%%02X", c);
            r += b;
        } else {
            r += url[i];
        }
    }
    return r;
}

Platz platzFuer(const std::string& bodyFile) {
    std::string host = hostPath(bodyFile);
    const size_t slash = host.rfind('/');
    if (slash == std::string::npos) return {};
    host = slash == 0 ? std::string("/") : host.substr(0, slash);
    struct statvfs v;
    if (::statvfs(host.c_str(), &v) != 0) return {};
    Platz p;
    p.frei = static_cast<int64_t>(v.f_bavail) * static_cast<int64_t>(v.f_frsize);
    p.reserve = std::min<int64_t>(int64_t(64) << 20, p.frei / 2);
    return p;
}

// Host and port of an address, for the messages ("" when it has none).
std::string hostUndPort(const std::string& url) {
    std::string r;
    CURLU* u = curl_url();
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* host = nullptr;
        char* port = nullptr;
        if (curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) {
            r = host;
            if (curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK && port)
                r += std::string(":") + port;
        }
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(u);
    return r;
}

// The first name in double quotes of a library text, "" when it has none.
std::string inAnfuehrung(const char* text) {
    const char* a = std::strchr(text, '"');
    const char* b = a ? std::strchr(a + 1, '"') : nullptr;
    return b ? std::string(a + 1, b) : std::string();
}

// Why a transfer failed, in the words of the window: German for the common
// failures, with the library's own text behind them where it tells more
// (which certificate, which step of the handshake).
std::string fehlertext(CURLcode code, const char* errbuf, const std::string& url, long osErrno) {
    const std::string bibliothek = errbuf[0] ? errbuf : curl_easy_strerror(code);
    const std::string ziel = hostUndPort(url);
    const std::string server = ziel.empty() ? std::string("Server") : "Server " + ziel;
    switch (code) {
    case CURLE_COULDNT_CONNECT:
        return "Keine Verbindung zum " + server + (osErrno ? " (" + errorText(static_cast<int>(osErrno)) + ")" : "");
    case CURLE_COULDNT_RESOLVE_HOST: {
        const size_t doppelpunkt = ziel.rfind(':');
        return "Unbekannter Server: der Name " + ziel.substr(0, doppelpunkt) + " kann nicht aufgel\xF6st werden";
    }
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "Unbekannter Proxy: sein Name kann nicht aufgel\xF6st werden";
    case CURLE_OPERATION_TIMEDOUT:
        return "Zeit\xFC" "berschreitung: der " + server + " antwortet nicht";
    case CURLE_UNSUPPORTED_PROTOCOL: {
        const std::string name = inAnfuehrung(bibliothek.c_str());
        return "Das Protokoll " + (name.empty() ? std::string() : "\"" + name + "\" ") +
               "wird nicht unterst\xFCtzt, nur http und https";
    }
    case CURLE_URL_MALFORMAT:
        return "Die Adresse ist ung\xFCltig";
    case CURLE_TOO_MANY_REDIRECTS:
        return "Zu viele Weiterleitungen";
    case CURLE_GOT_NOTHING:
        return "Der " + server + " hat die Verbindung ohne Antwort beendet";
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return "Die Verbindung zum " + server + " ist abgebrochen (" + bibliothek + ")";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
        return "Das Zertifikat des Servers " + (ziel.empty() ? std::string() : ziel + " ") +
               "wird nicht anerkannt (" + bibliothek + ")";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
        return "Die gesicherte Verbindung (TLS) zum " + server + " ist fehlgeschlagen (" + bibliothek + ")";
    default:
        return "Fehler bei der \xDC" "bertragung (" + bibliothek + ")";
    }
}

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Lives on the main thread; the worker posts its events to it. A worker
// that outlives its client (see `beenden`) finds the target gone.
class HttpClient::Context : public QObject {};

struct HttpClient::Poster {
    std::mutex m;
    QObject* target = nullptr;
    HttpClient* client = nullptr;
    void post(unsigned serial, bool ended) {
        std::lock_guard<std::mutex> l(m);
        if (!target) return;
        HttpClient* c = client;
        QMetaObject::invokeMethod(
            target, [c, serial, ended] { c->deliver(serial, ended); }, Qt::QueuedConnection);
    }
};

struct HttpClient::Transfer {
    unsigned serial = 0;
    std::string url, bodyFile, from, user, password;
    int timeOutMs = 10000;
    int maxRedirects = 10;
    int64_t maxBody = 0;
    Platz platz;
    std::atomic<bool> tooLarge{false}, noSpace{false};
    std::atomic<int64_t> needed{0};

    CURLM* multi = nullptr;
    CURL* easy = nullptr; // the worker's, while it runs
    bool lengthChecked = false;
    std::thread worker;
    std::atomic<bool> abortRequested{false};
    std::atomic<bool> running{true};
    std::atomic<int64_t> total{0}, received{0};
    std::atomic<int64_t> lastActivity{0};

    // Written by the worker, read after it has ended.
    FileHandle file;
    bool fileOpened = false;
    bool fileFailed = false;
    int fileErrno = 0;
    int64_t written = 0;
    Result result = Result::None;
    int status = 0;
    std::string statusLine, errorText;

    ~Transfer() {
        if (multi) curl_multi_cleanup(multi);
    }

    bool openFile() {
        if (fileOpened) return true;
        if (fileFailed) return false;
        if (!file.open(bodyFile, FileHandle::CreateTruncate)) {
            fileFailed = true;
            fileErrno = errno;
            return false;
        }
        fileOpened = true;
        return true;
    }

    static size_t onWrite(char* data, size_t size, size_t n, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t len = size * n;
        t->lastActivity = nowMs();
        // The body's announced length is known with its first bytes: a body
        // beyond the bound is refused before any of it is written.
        if (!t->lengthChecked) {
            t->lengthChecked = true;
            curl_off_t laenge = -1;
            if (curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &laenge) == CURLE_OK && laenge > 0 &&
                t->beyondBound(laenge, true))
                return 0;
        }
        if (t->beyondBound(t->written + static_cast<int64_t>(len), false)) return 0;
        if (!t->openFile()) return 0;
        if (len && !t->file.writeAt(t->written, data, len)) {
            t->fileFailed = true;
            t->fileErrno = errno;
            return 0;
        }
        t->written += static_cast<int64_t>(len);
        return len;
    }

    static size_t onHeader(char* data, size_t size, size_t n, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t len = size * n;
        t->lastActivity = nowMs();
        std::string line(data, len);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        // Each response of a redirect chain begins with its status line; the
        // last one is the answer.
        if (line.rfind("HTTP/", 0) == 0) t->statusLine = line;
        return len;
    }

    static int onProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
        auto* t = static_cast<Transfer*>(self);
        if (dlnow != t->received.load()) t->lastActivity = nowMs();
        t->total = dltotal;
        t->received = dlnow;
        // An announced length beyond the bound ends the transfer at once.
        t->beyondBound(dltotal, true);
        return t->abortRequested || t->tooLarge || t->noSpace ? 1 : 0;
    }

    // True (and the reason noted) when a body of `bytes` would pass the
    // caller's bound or the room on the disk; `announced` for the length
    // the server gave, else for what has come so far.
    bool beyondBound(int64_t bytes, bool announced) {
        if (bytes > maxBody) {
            tooLarge = true;
            return true;
        }
        const int64_t nutzbar = platz.nutzbar();
        if (nutzbar >= 0 && bytes > nutzbar) {
            needed = announced ? bytes : -1;
            noSpace = true;
            return true;
        }
        return false;
    }
};

HttpClient::HttpClient() : ctx_(std::make_unique<Context>()), poster_(std::make_shared<Poster>()) {
    globalInit();
    poster_->target = ctx_.get();
    poster_->client = this;
}

HttpClient::~HttpClient() {
    disconnect();
    onHostResolved = nullptr;
    std::lock_guard<std::mutex> l(poster_->m);
    poster_->target = nullptr;
}

// The worker ends promptly after an abort; one that does not (a resolver
// the system holds up) is left to end on its own, so no caller hangs.
void HttpClient::beenden(std::shared_ptr<Transfer> t) {
    if (!t->worker.joinable()) return;
    const int64_t bis = nowMs() + 2000;
    while (t->running && nowMs() < bis) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (t->running) {
        t->worker.detach();
        if (current_ == t) {
            result_ = Result::Aborted;
            status_ = 0;
            statusLine_.clear();
            errorText_ = "Abgebrochen";
            current_.reset();
        }
        return;
    }
    t->worker.join();
    if (current_ == t) finish();
}

bool HttpClient::connected() const { return current_ && current_->running; }
int64_t HttpClient::bytesTotal() const { return current_ ? current_->total.load() : 0; }
int64_t HttpClient::bytesReceived() const { return current_ ? current_->received.load() : 0; }
HttpClient::Result HttpClient::result() const { return result_; }
int HttpClient::statusCode() const { return status_; }
std::string HttpClient::statusLine() const { return statusLine_; }
std::string HttpClient::errorText() const { return errorText_; }

void HttpClient::abort() {
    if (!current_ || !current_->running) return;
    current_->abortRequested = true;
    if (current_->multi) curl_multi_wakeup(current_->multi);
}

void HttpClient::disconnect() {
    abort();
    if (current_) beenden(current_);
    if (loop_) static_cast<QEventLoop*>(loop_)->quit();
}

void HttpClient::deliver(unsigned serial, bool ended) {
    if (!current_ || current_->serial != serial) return;
    if (ended) {
        if (loop_) static_cast<QEventLoop*>(loop_)->quit();
    } else if (depth_ > 0 && onHostResolved) {
        onHostResolved();
    }
}

// Takes the outcome of the ended worker.
void HttpClient::finish() {
    result_ = current_->result;
    status_ = current_->status;
    statusLine_ = current_->statusLine;
    errorText_ = current_->errorText;
}

bool HttpClient::get(const std::string& url) {
    // One transfer at a time: a GET started from an event of a waiting GET
    // is refused.
    if (depth_ > 0) {
        result_ = Result::Failed;
        errorText_ = "Es l\xE4uft bereits eine \xDC" "bertragung";
        return false;
    }
    disconnect();

    auto t = std::make_shared<Transfer>();
    t->serial = ++serial_;
    t->url = requestUrl(url);
    t->bodyFile = bodyFile;
    t->maxBody = maxBodyBytes;
    t->platz = platzFuer(bodyFile);
    t->from = headerSafe(from);
    t->user = userId;
    t->password = password;
    t->timeOutMs = timeOutMs > 0 ? timeOutMs : 10000;
    t->maxRedirects = maxRedirects;
    t->multi = curl_multi_init();
    t->lastActivity = nowMs();
    current_ = t;
    result_ = Result::None;
    status_ = 0;
    statusLine_.clear();
    errorText_.clear();

    const unsigned serial = t->serial;
    // Posts an event to the main thread; it is dropped when the client has
    // started another transfer since, or is gone.
    auto post = [poster = poster_, serial](bool ended) { poster->post(serial, ended); };

    t->worker = std::thread([t, post] {
        CURL* h = curl_easy_init();
        t->easy = h;
        char errbuf[CURL_ERROR_SIZE] = {};
        curl_slist* headers = nullptr;
        if (!t->from.empty()) headers = curl_slist_append(headers, ("From: " + t->from).c_str());
        curl_easy_setopt(h, CURLOPT_URL, t->url.c_str());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        // An abort does not wait for a name lookup that hangs.
        curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L);
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(t->maxRedirects));
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, t.get());
        if (headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
        if (!t->user.empty() || !t->password.empty()) {
            curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
            curl_easy_setopt(h, CURLOPT_USERNAME, t->user.c_str());
            curl_easy_setopt(h, CURLOPT_PASSWORD, t->password.c_str());
        }
        // Every request of the GET, the redirects included.
        struct Prereq {
            std::function<void(bool)> post;
            static int cb(void* self, char*, char*, int, int) {
                static_cast<Prereq*>(self)->post(false);
                return CURL_PREREQFUNC_OK;
            }
        };
        Prereq prereq{post};
        curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, &Prereq::cb);
        curl_easy_setopt(h, CURLOPT_PREREQDATA, &prereq);

        curl_multi_add_handle(t->multi, h);
        CURLcode code = CURLE_OK;
        bool timedOut = false;
        for (;;) {
            int running = 0;
            curl_multi_perform(t->multi, &running);
            if (!running) {
                int left = 0;
                while (CURLMsg* m = curl_multi_info_read(t->multi, &left))
                    if (m->msg == CURLMSG_DONE) code = m->data.result;
                break;
            }
            if (t->abortRequested) break;
            if (nowMs() - t->lastActivity > t->timeOutMs) {
                timedOut = true;
                break;
            }
            curl_multi_poll(t->multi, nullptr, 0, 100, nullptr);
        }
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        t->status = static_cast<int>(status);

        if (t->abortRequested) {
            t->result = Result::Aborted;
            t->errorText = "Abgebrochen";
        } else if (t->tooLarge) {
            t->result = Result::TooLarge;
            t->errorText = "Die Datei ist gr\xF6\xDF" "er als " + std::to_string(t->maxBody) +
                           " Bytes - Download abgebrochen";
        } else if (t->noSpace || (t->fileFailed && t->fileErrno == ENOSPC)) {
            t->result = Result::NoSpace;
            const int64_t noetig = t->noSpace ? t->needed.load() : -1;
            std::string zahlen;
            // A folder whose free space could not be asked has no figures.
            if (t->platz.frei >= 0)
                zahlen = ": frei sind " + std::to_string(t->platz.frei) + " Bytes, davon " +
                         std::to_string(t->platz.reserve) + " Bytes als Reserve, n\xF6tig sind " +
                         (noetig >= 0 ? std::to_string(noetig)
                                      : "mehr als " + std::to_string(std::max<int64_t>(t->platz.nutzbar(), t->written))) +
                         " Bytes";
            t->errorText = "Nicht genug Speicherplatz f\xFCr die Datei" + zahlen + " - Download abgebrochen";
        } else if (timedOut) {
            t->result = Result::TimedOut;
            t->errorText = "Zeit\xFC" "berschreitung: " + std::to_string(t->timeOutMs) + " ms ohne Daten vom Server";
        } else if (code != CURLE_OK) {
            t->result = Result::Failed;
            long osErrno = 0;
            curl_easy_getinfo(h, CURLINFO_OS_ERRNO, &osErrno);
            // After a redirect the failing request is the last one.
            char* zuletzt = nullptr;
            curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &zuletzt);
            t->errorText = fehlertext(code, errbuf, zuletzt ? zuletzt : t->url, osErrno);
            if (t->fileFailed) t->errorText = "Die Zieldatei kann nicht geschrieben werden: " + t->bodyFile;
        } else if (status >= 200 && status < 300) {
            t->result = Result::Ok;
        } else {
            t->result = Result::HttpError;
            t->errorText = t->statusLine;
        }
        // An answer without a body still leaves its (empty) file, so the
        // caller can tell "answered empty" from "no answer".
        if (status > 0 && !t->fileOpened && (t->result == Result::Ok || t->result == Result::HttpError)) {
            t->openFile();
        }
        t->file.close();

        curl_multi_remove_handle(t->multi, h);
        t->easy = nullptr;
        curl_easy_cleanup(h);
        curl_slist_free_all(headers);
        t->running = false;
        post(true);
    });

    QEventLoop loop;
    loop_ = &loop;
    ++depth_;
    if (t->running) loop.exec();
    --depth_;
    loop_ = nullptr;
    // The loop also ends when the application quits; the transfer goes too.
    if (t->running) {
        t->abortRequested = true;
        curl_multi_wakeup(t->multi);
    }
    beenden(t);
    return result_ == Result::Ok;
}

} // namespace plat
