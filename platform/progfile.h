#pragma once
// The running program's own file (Application.ExeName).
#include <string>

namespace plat {

// Windows path of the running binary; "" when the system does not tell.
std::string programFile();

} // namespace plat
