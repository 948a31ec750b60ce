#pragma once
// Named single-instance lock (CreateMutexA's single-instance use): an
// exclusive lock on a lock file of that name in the per-user runtime folder,
// held until the process ends; the kernel drops it when the process dies.
#include <string>

namespace plat {

// True when this process now holds the lock; false when another process
// holds it ("already exists"). The lock lives until the process ends.
bool acquireNamedMutex(const std::string& name);

} // namespace plat
