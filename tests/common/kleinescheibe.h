#pragma once
// A tmpfs of a given size mounted on a folder of its own and taken down
// after: a disk that is nearly full, or one far larger than the test's
// machine offers (a tmpfs takes memory only for what is written). Mounting
// needs root, as CI has.
#include "tempdir.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

class KleineScheibe {
public:
    explicit KleineScheibe(int64_t kib) {
        std::filesystem::permissions(base_.host, std::filesystem::perms::owner_all |
                                                     std::filesystem::perms::group_exec |
                                                     std::filesystem::perms::others_exec);
        mnt_ = base_.path("mnt");
        std::filesystem::create_directory(mnt_);
        const std::string opts = "size=" + std::to_string(kib) + "k,mode=0755";
        if (::mount("tmpfs", mnt_.c_str(), "tmpfs", 0, opts.c_str()) == 0) mounted_ = true;
        else error_ = std::strerror(errno);
    }
    ~KleineScheibe() {
        if (mounted_) ::umount2(mnt_.c_str(), MNT_DETACH);
    }
    KleineScheibe(const KleineScheibe&) = delete;
    KleineScheibe& operator=(const KleineScheibe&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }
    const std::string& host() const { return mnt_; }
    std::string path(const std::string& rel) const { return mnt_ + "/" + rel; }
    // Fills what is left with a file of the caller's, until the disk refuses.
    void fuellen() const {
        std::ofstream f(path("fueller"), std::ios::binary);
        const std::string block(4096, 'f');
        while (f.write(block.data(), static_cast<std::streamsize>(block.size())) && f.flush()) {
        }
    }
    void fuellerWeg() const { std::filesystem::remove(path("fueller")); }

private:
    TempDir base_;
    std::string mnt_;
    bool mounted_ = false;
    std::string error_;
};
