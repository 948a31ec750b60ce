#pragma once
// A private folder for one test, removed afterwards with all it holds (also
// what a test made read-only); gives host and Windows paths.
#include "platform/winpath.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utime.h>

#include <ctime>

class TempDir {
public:
    std::string host; // the folder itself

    // In `base` when given (a memory file system for tests that write much).
    explicit TempDir(const std::string& base = "/tmp") {
        std::string tmpl = base + "/sonbrix-test-XXXXXX";
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
        host = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(host, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(host, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path(const std::string& rel) const { return host + "/" + rel; }
    // As the programs name it; `rel` is already a Windows path (CP1252, "\").
    std::string win() const { return plat::winPath(host); }
    std::string win(const std::string& rel) const { return plat::winPath(host) + "\\" + rel; }
    void write(const std::string& rel, const std::string& data) const {
        std::ofstream(path(rel), std::ios::binary) << data;
    }
    // Dates the file (modification and access) to that local time.
    bool touch(const std::string& rel, int jahr, int monat, int tag, int stunde = 0, int minute = 0,
               int sekunde = 0) const {
        std::tm tm{};
        tm.tm_year = jahr - 1900;
        tm.tm_mon = monat - 1;
        tm.tm_mday = tag;
        tm.tm_hour = stunde;
        tm.tm_min = minute;
        tm.tm_sec = sekunde;
        tm.tm_isdst = -1;
        struct utimbuf ub {};
        ub.modtime = ub.actime = std::mktime(&tm);
        return ::utime(path(rel).c_str(), &ub) == 0;
    }
    std::string read(const std::string& rel) const {
        std::ifstream in(path(rel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};
