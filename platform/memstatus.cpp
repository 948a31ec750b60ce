/*
 * Fills a MemoryStatus from glibc's mallinfo2 counters and from the VmSize and VmRSS lines of
 * /proc/self/status, which procStatusBytes reads. Differences such as freeBig, overhead and
 * uncommitted are clamped to 0 rather than going negative.
 */
#include "platform/memstatus.h"

#include <malloc.h>

#include <fstream>
#include <iterator>
#include <string>

namespace plat {

int64_t procStatusBytes(std::string_view text, std::string_view key) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // The key must be followed directly by ':', so "VmRSS:   1200 kB" matches "VmRSS" and
        // yields 1200 * 1024 = 1228800.
        if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':') continue;
        int64_t kb = 0;
        bool digits = false;
        for (size_t i = key.size() + 1; i < line.size(); ++i) {
            char c = line[i];
            if (c >= '0' && c <= '9') {
                digits = true;
                kb = kb * 10 + (c - '0');
                // The cap keeps kb * 1024 well inside int64_t.
                if (kb > (int64_t{1} << 50)) return 0; // nonsense, not a size
            } else if (digits) {
                // Stops at the first non-digit after the number, so the "kB" unit is skipped.
                break;
            }
        }
        // Only the first matching line counts; one with no digits gives 0.
        return kb * 1024;
    }
    return 0;
}

MemoryStatus memoryStatus() {
    MemoryStatus s;
    const struct mallinfo2 mi = mallinfo2();
    const auto v = [](size_t x) { return static_cast<int64_t>(x); };
    s.allocated = v(mi.uordblks) + v(mi.hblkhd);
    s.totalAllocated = s.allocated;
    s.totalFree = v(mi.fordblks);
    s.freeSmall = v(mi.fsmblks);
    s.freeBig = s.totalFree > s.freeSmall ? s.totalFree - s.freeSmall : 0;
    s.unused = v(mi.keepcost);
    const int64_t rest = v(mi.arena) - v(mi.uordblks) - v(mi.fordblks);
    s.overhead = rest > 0 ? rest : 0;

    // If the file cannot be opened, the text is empty and both figures stay 0.
    std::ifstream in("/proc/self/status");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    s.addressSpace = procStatusBytes(text, "VmSize");
    s.committed = procStatusBytes(text, "VmRSS");
    s.uncommitted = s.addressSpace > s.committed ? s.addressSpace - s.committed : 0;
    return s;
}

} // namespace plat
