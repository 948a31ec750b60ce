#pragma once
// The process's memory figures, for the memory window: what the allocator
// reports (glibc's mallinfo2) and the process's address space and resident
// size (/proc/self/status). A figure that cannot be read is 0.
#include <cstdint>
#include <string_view>

namespace plat {

struct MemoryStatus {
    int64_t allocated = 0;       // bytes the program holds from the allocator
    int64_t addressSpace = 0;    // the process's virtual address space (VmSize)
    int64_t uncommitted = 0;     // address space not resident in memory
    int64_t committed = 0;       // resident in memory (VmRSS)
    int64_t totalAllocated = 0;  // bytes in use in the allocator's heap and mappings
    int64_t totalFree = 0;       // free bytes inside the heap
    int64_t freeSmall = 0;       // of them, in the small-block lists
    int64_t freeBig = 0;         // the rest of them
    int64_t unused = 0;          // free space at the heap's top that could go back to the system
    int64_t overhead = 0;        // heap space neither in use nor free (bookkeeping)
    int64_t errorCode = 0;       // the allocator reports no error state
};

MemoryStatus memoryStatus();

// A "Vm...:" figure of a /proc/<pid>/status text in bytes (the text gives kB),
// 0 when missing.
int64_t procStatusBytes(std::string_view statusText, std::string_view key);

} // namespace plat
