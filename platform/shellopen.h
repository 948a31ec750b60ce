#pragma once
// Shell open: what ShellExecuteA gives the programs. An executable named
// without quotes starts with its parameters split by the Windows command-line
// rules; a file in double quotes, or any file that is no executable, is a
// document and opens with the desktop's default application, which never runs
// it as a program. Results as ShellExecuteA: above 32 on success.
#include "platform/winreg.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

constexpr int kShellOk = 42;                 // any success is above 32
constexpr int SE_ERR_OOM = 8;
constexpr int ERROR_FILE_NOT_FOUND = 2;
constexpr int ERROR_PATH_NOT_FOUND = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int ERROR_BAD_FORMAT = 11;
constexpr int SE_ERR_NOASSOC = 31;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

struct ShellRequest {
    HWND parent = 0;
    std::string operation;   // "open" in any case, or empty
    std::string file;        // Windows path, program name, ".URL" file or http address
    std::string parameters;  // one Windows command line
    std::string directory;   // working folder, empty for the caller's
    int showCmd = SW_SHOWNORMAL;  // no host meaning; kept for recorders
    // The desktop's opener runs on after the open has answered (it waits for
    // the application it starts), so it fails later ("no method available"):
    // then this is called on the main thread with the result (31 no
    // association, 2 file not found, 8 not started). Empty: not watched.
    std::function<void(int)> lateFailure;
};

using ShellExecuteFunction = std::function<int(const ShellRequest&)>;

// ShellExecuteA through the function in force (tests replace it).
int shellExecute(const ShellRequest& r);
int shellExecute(HWND parent, std::string_view operation, std::string_view file,
                 std::string_view parameters, std::string_view directory, int showCmd,
                 std::function<void(int)> lateFailure = {});
// nullptr restores the real one.
void setShellExecuteFunction(ShellExecuteFunction f);
// The real one.
int realShellExecute(const ShellRequest& r);

// The arguments of a Windows command line (double quotes group, "" inside
// quotes is a quote, 2n backslashes before a quote are n and the quote
// groups, 2n+1 are n and a literal quote; other backslashes are literal).
std::vector<std::string> splitCommandLine(std::string_view cmdline);

} // namespace plat
