/*
 * Reads the /proc/self/exe link and turns the running binary's host path into a Windows path.
 */
#include "platform/progfile.h"

#include "platform/winpath.h"

#include <climits>
#include <unistd.h>

namespace plat {

std::string programFile() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    // A failed readlink returns -1, so the result is empty.
    if (n <= 0) return {};
    return winPath(std::string(buf, static_cast<size_t>(n)));
}

} // namespace plat
