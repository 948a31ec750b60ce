#include "platform/protect.h"

#include <sodium.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace plat {
namespace {

using Key = unsigned char[crypto_secretbox_KEYBYTES];

std::string keyFolder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0')
        return {};
    return std::string(home) + "/.config/sonbrix";
}

bool makeFolder(const std::string& path, mode_t mode) {
    if (::mkdir(path.c_str(), mode) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool writeAllBytes(int fd, const unsigned char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// 1: key read, 0: no key file, -1: a key file that cannot be used.
int readKey(const std::string& path, Key key) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT ? 0 : -1;
    size_t got = 0;
    unsigned char extra;
    bool ok = true;
    while (got < crypto_secretbox_KEYBYTES) {
        ssize_t r = ::read(fd, key + got, crypto_secretbox_KEYBYTES - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            ok = false;
            break;
        }
        got += static_cast<size_t>(r);
    }
    // A longer file is not ours; never guess which part is the key.
    if (ok) {
        ssize_t r;
        do {
            r = ::read(fd, &extra, 1);
        } while (r < 0 && errno == EINTR);
        ok = r == 0;
    }
    ::close(fd);
    return ok ? 1 : -1;
}

// The user's key, made on first use. Another process may make it at the same
// moment: the new key is written completely beside the final name and then
// linked to it, which never replaces an existing file, so every process ends
// up reading the one key that won and nobody reads a half-written file.
bool loadKey(Key key, bool create) {
    const std::string folder = keyFolder();
    if (folder.empty())
        return false;
    const std::string path = folder + "/key";
    int r = readKey(path, key);
    if (r != 0 || !create)
        return r == 1;

    const char* home = std::getenv("HOME");
    if (!makeFolder(std::string(home) + "/.config", 0700) || !makeFolder(folder, 0700))
        return false;
    ::chmod(folder.c_str(), 0700);

    std::string tmp = folder + "/key.XXXXXX";
    std::vector<char> tmpl(tmp.begin(), tmp.end());
    tmpl.push_back('\0');
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    tmp.assign(tmpl.data());
    Key fresh;
    randombytes_buf(fresh, sizeof fresh);
    bool written = ::fchmod(fd, 0600) == 0 && writeAllBytes(fd, fresh, sizeof fresh) && ::fsync(fd) == 0;
    sodium_memzero(fresh, sizeof fresh);
    written = (::close(fd) == 0) && written;
    if (written && ::link(tmp.c_str(), path.c_str()) != 0 && errno != EEXIST)
        written = false;
    ::unlink(tmp.c_str());
    if (!written)
        return false;
    // Read back whatever key won the race.
    return readKey(path, key) == 1;
}

bool ready() {
    return sodium_init() >= 0;
}

} // namespace

std::string protectText(std::string_view plain) {
    if (!ready())
        return {};
    Key key;
    if (!loadKey(key, true)) {
        sodium_memzero(key, sizeof key);
        return {};
    }
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    unsigned char* nonce = box.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    int rc = crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                                   reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                                   nonce, key);
    sodium_memzero(key, sizeof key);
    if (rc != 0)
        return {};
    std::string out(sodium_base64_encoded_len(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1); // the terminating zero
    return out;
}

bool unprotectText(std::string_view sealedBase64, std::string& plain) {
    plain.clear();
    if (!ready())
        return false;
    std::vector<unsigned char> box(sealedBase64.size() / 4 * 3 + 3);
    size_t len = 0;
    const char* end = nullptr;
    if (sodium_base642bin(box.data(), box.size(), sealedBase64.data(), sealedBase64.size(), nullptr,
                          &len, &end, sodium_base64_VARIANT_ORIGINAL) != 0
        || end != sealedBase64.data() + sealedBase64.size())
        return false;
    if (len < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return false;
    Key key;
    // Without a key nothing was sealed here; no need to make one.
    if (!loadKey(key, false)) {
        sodium_memzero(key, sizeof key);
        return false;
    }
    const size_t sealedLen = len - crypto_secretbox_NONCEBYTES;
    std::string out(sealedLen - crypto_secretbox_MACBYTES, '\0');
    int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(out.data()),
                                        box.data() + crypto_secretbox_NONCEBYTES, sealedLen, box.data(),
                                        key);
    sodium_memzero(key, sizeof key);
    if (rc != 0)
        return false;
    plain = std::move(out);
    return true;
}

} // namespace plat
