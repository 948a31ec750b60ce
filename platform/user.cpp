/*
 * Looks up the effective user id with getpwuid_r, doubling the buffer on ERANGE until it reaches 1
 * MiB, and converts the UTF-8 name to CP1252.
 */
#include "platform/user.h"

#include "platform/cp1252.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace plat {

std::string loginName() {
    long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    size_t size = hint > 0 ? static_cast<size_t>(hint) : 1024;
    std::vector<char> buf(size);
    for (;;) {
        struct passwd pw {};
        struct passwd* result = nullptr;
        int rc = ::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &result);
        // Once the buffer is at the cap, ERANGE falls through and gives an empty name.
        if (rc == ERANGE && buf.size() < (1u << 20)) {
            buf.resize(buf.size() * 2);
            continue;
        }
        if (rc != 0 || result == nullptr || result->pw_name == nullptr)
            return {};
        return utf8ToCp1252(result->pw_name);
    }
}

} // namespace plat
