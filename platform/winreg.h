#pragma once
// The window registry: what FindWindowA and SendMessageA give the programs.
// A top-level window that others must find registers its class and title in
// the per-user runtime folder and listens there on a Unix-domain socket named
// by its handle; messages reach it on its main thread and wait for its answer.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Handles travel as signed 32-bit decimal text: 1 .. 2^31-1, never 0 or -1.
using HWND = int32_t;

// The longest name a window's socket takes in the runtime folder
// ("/win-<handle>.sock" with a handle of ten digits): the folder's path and
// this must fit a Unix socket's address.
constexpr size_t kWindowSocketNameMax = sizeof("/win-2147483647.sock") - 1;

// The window procedure's answer to one message.
using MessageHandler = std::function<int64_t(uint32_t msg, int64_t wParam, int64_t lParam)>;
// A block of bytes handed to the window (WM_COPYDATA's use: a second start
// passing its command line on); the handler may answer bytes as well.
using DataHandler = std::function<int64_t(const std::string& data, std::string& reply)>;

// One registered window. Lives on the main thread; unregisters when destroyed
// (and, by the kernel's lock release, when its process dies).
class WindowRegistration {
public:
    WindowRegistration();
    ~WindowRegistration();
    WindowRegistration(const WindowRegistration&) = delete;
    WindowRegistration& operator=(const WindowRegistration&) = delete;

    // Answers the new handle, 0 when the runtime folder cannot take it.
    HWND registerWindow(std::string_view className, std::string_view title, MessageHandler onMessage,
                        DataHandler onData = nullptr);
    // SetWindowText: later look-ups by title see the new one.
    bool setTitle(std::string_view title);
    void unregister();
    HWND handle() const;
    // Why the last registerWindow answered 0, for a message (CP1252).
    std::string failure() const;

    struct Impl;  // reached by this file's senders within the process

private:
    std::unique_ptr<Impl> d_;
};

// FindWindowA: the handle of a live window of that class and, when `title`
// is given, that title (both without regard to case); 0 when there is none.
HWND findWindow(std::string_view className, std::optional<std::string_view> title = std::nullopt);

// SendMessageA: delivers the message and waits for the window's answer. A
// dead or unknown handle answers 0, and so does a window that has not
// answered within `timeoutMs`. Such a window is then not waited for again
// by this thread: until its answer comes, messages to it answer 0 at once
// and are not delivered (as Windows does with a hung window).
int64_t sendMessage(HWND handle, uint32_t msg, int64_t wParam, int64_t lParam, int timeoutMs = 5000);

// Hands a block of bytes to the window; false when it could not be
// delivered or answered in time.
bool sendData(HWND handle, std::string_view data, int64_t& result, std::string* reply = nullptr,
              int timeoutMs = 5000);

// The largest block sendData carries.
constexpr size_t kMaxWindowData = 1 << 20;

} // namespace plat
