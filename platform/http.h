#pragma once
// The HTTP client of the downloads: a GET whose response body goes into a
// named file. The transfer runs on a worker thread over libcurl; the caller's
// GET blocks but keeps processing the main thread's events, so windows,
// timers and cancel buttons stay alive. Events are delivered on the main
// thread. Only http and https are spoken, also after a redirect.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace plat {

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Settings of the next GET.
    // Milliseconds without a byte from the server (connect included) after
    // which the transfer gives up; an inactivity time-out, not a total one.
    int timeOutMs = 10000;
    // Windows path of the file that receives the body. It is created (or
    // truncated) once the server answers; a GET that never gets an answer
    // leaves no file.
    std::string bodyFile;
    // The From header; empty sends none.
    std::string from;
    // HTTP Basic authorization; both empty send none. Never sent to another
    // host after a redirect.
    std::string userId, password;
    int maxRedirects = 10;
    // A body beyond this many bytes stops the transfer (TooLarge); so does
    // one beyond the free space of the body file's folder, less a reserve
    // (NoSpace): an endless answer must not fill the disk. The file then
    // holds what came so far. By default only the free space bounds it.
    int64_t maxBodyBytes = std::numeric_limits<int64_t>::max();

    enum class Result { None, Ok, HttpError, Aborted, TimedOut, TooLarge, NoSpace, Failed };

    // Blocking GET; processes pending events while it waits. True for a
    // complete response with a 2xx status. Characters that would change the
    // request ("#", blanks, control characters) are sent percent-encoded, so
    // a file name holding them reaches the server whole.
    bool get(const std::string& url);
    // Stops a running transfer; the GET returns soon after.
    void abort();
    // Stops a running transfer and waits for its thread to end.
    void disconnect();
    // A transfer is running.
    bool connected() const;

    // Counters of the current (or last) transfer; total is 0 while unknown.
    int64_t bytesTotal() const;
    int64_t bytesReceived() const;

    // Outcome of the last GET.
    Result result() const;
    int statusCode() const;          // 0 when no response came
    std::string statusLine() const;  // "HTTP/1.1 404 Not Found"
    std::string errorText() const;   // why a transfer failed; empty on success

    // On the main thread, each time a request of the GET (the first one and
    // every redirect) has its server resolved and connected.
    std::function<void()> onHostResolved;

private:
    struct Transfer;
    class Context;
    struct Poster;
    std::shared_ptr<Transfer> current_;
    std::unique_ptr<Context> ctx_;
    std::shared_ptr<Poster> poster_;
    unsigned serial_ = 0;
    int depth_ = 0;
    void* loop_ = nullptr; // the QEventLoop of the waiting GET
    Result result_ = Result::None;
    int status_ = 0;
    std::string statusLine_, errorText_;
    void finish();
    void deliver(unsigned serial, bool ended);
    void beenden(std::shared_ptr<Transfer> t);
};

} // namespace plat
