#pragma once
// Named single-instance lock (CreateMutexA's single-instance use): an
// exclusive lock on a lock file of that name in the per-user runtime folder,
// held until the process ends; the kernel drops it when the process dies.
#include <string>

namespace plat {

// True when this process now holds the lock; false when another process
// holds it ("already exists"). The lock lives until the process ends.
bool acquireNamedMutex(const std::string& name);

// The same guard on a folder itself, whatever the environment's runtime
// folder: an exclusive lock on the file `lockName` in `folder` (a Windows
// path), made when missing and held until the process ends. Held: another
// process holds it. Unavailable: the file cannot be made or locked there (a
// missing or read-only folder, a file system without locks); the caller
// goes on, and what it then meets in the folder reports itself.
enum class FolderLock { Acquired, Held, Unavailable };
FolderLock acquireFolderLock(const std::string& folder, const std::string& lockName);

} // namespace plat
