#pragma once
// A private folder for one test, removed afterwards; gives host and Windows
// paths.
#include "platform/winpath.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

struct TempDir {
    std::string host;
    // In `base` when given (a memory file system for tests that write much).
    explicit TempDir(const std::string& base = "/tmp") {
        std::string tmpl = base + "/sonbrix-test-XXXXXX";
        host = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(host, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(host, ec);
    }
    std::string win() const { return plat::winPath(host); }
    std::string win(const std::string& rel) const { return plat::winPath(host) + "\\" + rel; }
    std::string path(const std::string& rel) const { return host + "/" + rel; }
    void write(const std::string& rel, const std::string& data) const {
        std::ofstream(path(rel), std::ios::binary) << data;
    }
    std::string read(const std::string& rel) const {
        std::ifstream in(path(rel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};
