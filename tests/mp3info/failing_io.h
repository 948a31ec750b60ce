#pragma once
// Runs a check in a child process under conditions the test process must not
// keep: a file size limit (a full disk for every write that grows a file) or
// another user id (a file that cannot be made writable). The child's verdict
// comes back through its exit code.
#include <functional>
#include <string>

namespace fx {

// Runs `check` in a child whose files cannot grow beyond `limit` bytes; true
// when the check answered true.
bool withFileSizeLimit(long limit, const std::function<bool()>& check);
// Switching to another user needs root.
bool canRunAsNobody();
// Runs `check` as the user nobody; true when the check answered true.
bool asNobody(const std::function<bool()>& check);

} // namespace fx
