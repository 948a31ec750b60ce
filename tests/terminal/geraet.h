#pragma once
// A pseudo-terminal pair as the device at the far end of the serial line,
// and the terminal's answers with the prompt's clock fixed.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace termtest {

// The far end of the line.
class Geraet {
public:
    Geraet() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        char name[128] = {};
        if (ptsname_r(master_, name, sizeof name) == 0) slave_ = name;
    }
    ~Geraet() {
        if (master_ >= 0) close(master_);
    }
    int master() const { return master_; }
    bool ok() const { return !slave_.empty(); }
    // "/dev/pts/3" as a user types it in the settings: "z:\dev\pts\3".
    std::string port() const {
        std::string s = "z:" + slave_;
        for (char& c : s)
            if (c == '/') c = '\\';
        return s;
    }
    void sende(const std::string& bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // Takes what has arrived, without waiting.
    void sammle() {
        for (;;) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 0) != 1) return;
            char buf[4096];
            const ssize_t r = read(master_, buf, sizeof buf);
            if (r <= 0) return;
            empfangen.append(buf, static_cast<size_t>(r));
        }
    }
    std::string empfangen;

private:
    int master_ = -1;
    std::string slave_;
};

// The prompt's clock as a fixed text, so whole answers can be compared.
inline std::string ohneUhrzeit(const std::string& s) {
    static const std::regex zeit("[0-9]{2}:[0-9]{2}:[0-9]{2}>");
    return std::regex_replace(s, zeit, "hh:nn:ss>");
}
inline const std::string kFrage = "hh:nn:ss>> ";
inline const std::string kBereit = "hh:nn:ss>  ";

inline bool endetMitPrompt(const std::string& s) {
    static const std::regex prompt("[0-9]{2}:[0-9]{2}:[0-9]{2}>(> |  )$");
    return std::regex_search(s, prompt);
}

inline size_t anzahl(const std::string& s, const std::string& teil) {
    size_t n = 0;
    for (size_t p = s.find(teil); p != std::string::npos; p = s.find(teil, p + teil.size())) ++n;
    return n;
}

} // namespace termtest
